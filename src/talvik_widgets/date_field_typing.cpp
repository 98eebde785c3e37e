#include "talvik_widgets/date_field_typing.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>

namespace DateFieldTyping {

namespace {

class ApplicationFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return onEvent(watched, event); }
};

} // namespace

bool onEvent(QObject *watched, QEvent *event)
{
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
    const QString name = QStringLiteral("DateFieldTypingFilter");
    if (application.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new ApplicationFilter(&application);
    filter->setObjectName(name);
    application.installEventFilter(filter);
}

} // namespace DateFieldTyping
