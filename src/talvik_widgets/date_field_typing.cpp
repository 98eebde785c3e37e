#include "talvik_widgets/date_field_typing.h"

#include "talvik_widgets/utilities/application_filter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVariant>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>

namespace DateFieldTyping {

namespace {

// While the user types a date that passes below the field's lower bound on
// its way ("2" of "28", the 10th being the least), the bound is set aside;
// these hold it and the value last told, until the date typed is whole.
const char *const boundProperty = "dateFieldTypingBound";
const char *const toldProperty = "dateFieldTypingTold";

bool delivering = false;

// The key as the field takes it, without this filter; whether it changed
// the text.
bool deliver(QDateTimeEdit *field, QKeyEvent *key)
{
    const QString before = field->text();
    delivering = true;
    key->setAccepted(false);
    QCoreApplication::sendEvent(field, key);
    delivering = false;
    return field->text() != before;
}

void setBound(QDateTimeEdit *field, const QDateTime &bound)
{
    const QSignalBlocker quiet(field);
    if (bound.isValid())
        field->setMinimumDateTime(bound);
    else
        field->clearMinimumDateTime();
}

// The change the field kept to itself while its bound was aside.
void tell(QDateTimeEdit *field, const QDateTime &told)
{
    const QDateTime now = field->dateTime();
    if (now == told)
        return;
    QMetaObject::invokeMethod(field, "dateTimeChanged", Q_ARG(QDateTime, now));
    if (now.date() != told.date())
        QMetaObject::invokeMethod(field, "dateChanged", Q_ARG(QDate, now.date()));
    if (now.time() != told.time())
        QMetaObject::invokeMethod(field, "timeChanged", Q_ARG(QTime, now.time()));
}

// The bound back in place: a date typed below it becomes the bound, as the
// field would have made it, and is told.
void restoreBound(QDateTimeEdit *field)
{
    const QVariant bound = field->property(boundProperty);
    if (!bound.isValid())
        return;
    field->setProperty(boundProperty, QVariant());
    field->setProperty(toldProperty, QVariant());
    field->setMinimumDateTime(bound.toDateTime());
}

bool onKey(QDateTimeEdit *field, QKeyEvent *key)
{
    const QString text = key->text();
    const bool typed = !text.isEmpty() && text.at(0).isLetterOrNumber() &&
                       !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typed && !text.isEmpty() && text.at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // A separator typed moves on to the next section; its text is
        // selected there, so that what follows replaces it as after a
        // click.
        // A section filled by its digits has moved on by itself: the
        // separator written after it is already behind.
        if (auto *line = field->findChild<QLineEdit *>(); line && line->hasSelectedText()) {
            const int start = line->selectionStart();
            if (start > 0 && line->text().at(start - 1) == text.at(0))
                return true;
        }
        const QDateTimeEdit::Section before = field->currentSection();
        deliver(field, key);
        if (field->currentSection() != before && field->currentSection() != QDateTimeEdit::NoSection)
            field->setSelectedSection(field->currentSection());
        return true;
    }
    if (!typed) {
        // The keys that leave the date as it stands, or step it, end the
        // typing.
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: restoreBound(field); break;
        default: break;
        }
        return false;
    }
    // The whole text selected (a triple click, Ctrl+A) is typed over as a
    // date is written: from the first section on, each separator moving to
    // the next. The field alone would take the first digit for the whole
    // text and refuse it, or keep a part of the date it showed.
    if (auto *line = field->findChild<QLineEdit *>();
        line && field->sectionCount() > 0 && line->hasSelectedText() && line->selectedText() == line->text())
        field->setSelectedSection(field->sectionAt(0));
    if (field->property(boundProperty).isValid()) {
        const QDateTime bound = field->property(boundProperty).toDateTime();
        const QDateTime told = field->property(toldProperty).toDateTime();
        {
            const QSignalBlocker quiet(field);
            deliver(field, key);
        }
        if (field->dateTime() >= bound) {
            field->setProperty(boundProperty, QVariant());
            field->setProperty(toldProperty, QVariant());
            setBound(field, bound);
            tell(field, told);
        }
        return true;
    }
    if (deliver(field, key))
        return true;
    // Refused: perhaps only because the date on its way lies below the
    // bound.
    const QDateTime bound = field->minimumDateTime();
    const QDateTime told = field->dateTime();
    setBound(field, QDateTime());
    if (field->minimumDateTime() == bound)
        return true;
    bool taken = false;
    {
        const QSignalBlocker quiet(field);
        taken = deliver(field, key);
    }
    if (!taken || field->dateTime() >= bound) {
        setBound(field, bound);
        if (taken)
            tell(field, told);
        return true;
    }
    field->setProperty(boundProperty, bound);
    field->setProperty(toldProperty, told);
    return true;
}

} // namespace

bool onEvent(QObject *watched, QEvent *event)
{
    if (delivering)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *field = qobject_cast<QDateTimeEdit *>(watched);
        return field && !field->isReadOnly() && onKey(field, static_cast<QKeyEvent *>(event));
    }
    if (event->type() == QEvent::FocusOut) {
        if (auto *field = qobject_cast<QDateTimeEdit *>(watched))
            restoreBound(field);
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *line = qobject_cast<QLineEdit *>(watched);
    auto *field = line ? qobject_cast<QDateTimeEdit *>(line->parentWidget()) : nullptr;
    if (!field || field->isReadOnly() || !field->isEnabled())
        return false;
    if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    // The press has put the cursor where the user clicked; a stroke that
    // selected text by itself is the user's own selection.
    if (line->hasSelectedText())
        return false;
    const QDateTimeEdit::Section section = field->currentSection();
    if (section != QDateTimeEdit::NoSection)
        field->setSelectedSection(section);
    return false;
}

void install(QApplication &application)
{
    Talvik::installApplicationFilter(application, QStringLiteral("DateFieldTypingFilter"), onEvent);
}

} // namespace DateFieldTyping
