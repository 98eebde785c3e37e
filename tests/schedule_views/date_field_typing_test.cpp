#include "../edit_commands/scheduled_event_test_support.h"
#include "undo_dialog_script.h"

#include "edit_commands_widgets/undo_dialog.h"
#include "schedule_views/date_list_widget.h"
#include "schedule_views/remove_schedule_range_widget.h"
#include "schedule_views/schedule_item_editor.h"
#include "schedule_views/schedule_view_widget.h"
#include "schedule_views/scheduled_event_edit_widget.h"
#include "talvik_widgets/date_field_typing.h"

#include "orvello_test/time_zone_scope.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// Typing into the date fields of the schedule, as a user does it: a click
// into the day, the month or the year, then the digits or the month's name,
// in the date form of each of the interface's languages.

namespace {

using namespace EditCommandsTest;
using ScheduleViewsTest::whenEventEditorOpens;

struct Language
{
    const char *name;
    QLocale locale;
};

const Language languages[] = {
    {"English, C system", QLocale::c()},    {"English, US system", QLocale(QLocale::English, QLocale::UnitedStates)},
    {"French", QLocale(QLocale::French)},   {"Japanese", QLocale(QLocale::Japanese)},
    {"Chinese", QLocale(QLocale::Chinese)},
};

// The point in the field's text that is inside the section.
std::optional<QPoint> pointInSection(QDateTimeEdit *field, QDateTimeEdit::Section section)
{
    auto *line = field->findChild<QLineEdit *>();
    if (!line)
        return std::nullopt;
    const QString format = field->displayFormat();
    // Where the section's text stands: select it once, read, forget.
    field->setSelectedSection(section);
    const int start = line->selectionStart();
    const int length = int(line->selectedText().size());
    line->deselect();
    line->setCursorPosition(0);
    if (start < 0 || length == 0)
        return std::nullopt;
    // Right of the section's first character: a click there leaves the
    // cursor inside it (or after a one-character section).
    for (int x = 0; x < line->width(); ++x) {
        const int at = line->cursorPositionAt(QPoint(x, line->height() / 2));
        if (at == start + 1)
            return line->mapTo(field, QPoint(x, line->height() / 2));
    }
    return std::nullopt;
}

// The user's click into the section and the keys typed there.
void typeIntoSection(QDateTimeEdit *field, QDateTimeEdit::Section section, const QString &keys)
{
    const std::optional<QPoint> at = pointInSection(field, section);
    ASSERT_TRUE(at) << "no place for the section in " << field->text().toStdString();
    auto *line = field->findChild<QLineEdit *>();
    QTest::mouseClick(line, Qt::LeftButton, {}, line->mapFrom(field, *at));
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), keys);
}

// Each section of the field typed over in turn: the day, the month (by
// number, or by name where the form names it) and the year each take
// what is typed. The dates stay after the given earliest one.
void checkTyping(QDateTimeEdit *field, const QDate &start)
{
    SCOPED_TRACE(field->objectName().toStdString() + " as " + field->displayFormat().toStdString());
    ASSERT_TRUE(field->isVisible());
    const QString format = field->displayFormat();
    const bool monthByName = format.contains(QLatin1String("MMM"));
    const QString monthName = QLocale().monthName(11, QLocale::ShortFormat);
    const struct
    {
        QDateTimeEdit::Section section;
        QString keys;
        QDate expected;
    } steps[] = {
        {QDateTimeEdit::DaySection, QStringLiteral("28"), QDate(start.year(), start.month(), 28)},
        {QDateTimeEdit::MonthSection, monthByName ? monthName : QStringLiteral("11"),
         QDate(start.year(), 11, start.day())},
        {QDateTimeEdit::YearSection, QStringLiteral("2031"), QDate(2031, start.month(), start.day())},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.keys.toStdString());
        field->setDate(start);
        typeIntoSection(field, step.section, step.keys);
        EXPECT_EQ(field->date(), step.expected) << field->text().toStdString();
    }
}

class DateFieldTypingTest : public ScheduledEventTest
{
protected:
    DateFieldTypingTest() { DateFieldTyping::install(*qApp); }
    ~DateFieldTypingTest() override { QLocale::setDefault(QLocale::c()); }

    // A daily event with a fixed end, so that every date field of the
    // editor shows.
    quint32 storeRecurringEvent()
    {
        Scheduling::Event event = *Scheduling::makeEvent(wallClock(2026, 3, 10, 12), 3600).as<Scheduling::Event>();
        Scheduling::Extent extent = event.getExtent();
        extent.setEnd(wallClock(2026, 3, 10, 14));
        event.setExtent(extent);
        event.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
        event.setRecurrenceEnd(Scheduling::RecurrenceEnd::makeDate(QDate(2027, 6, 30)));
        event.setDataObjectId(addPlaylist());
        return storeEvent(event);
    }
};

TEST_F(DateFieldTypingTest, TheEventEditorsDateFieldsTakeTypedDatesInEveryLanguage)
{
    const quint32 id = storeRecurringEvent();
    for (const Language &language : languages) {
        SCOPED_TRACE(language.name);
        QLocale::setDefault(language.locale);
        ScheduleViewWidget view(nullptr, nullptr);
        prompter.clear();
        prompter.answer(Talvik::PromptButton::Discard);
        bool checked = false;
        whenEventEditorOpens([&](UndoDialog &dialog, ScheduleEditWidget &panel) {
            ScheduleEditWidget *editor = &panel;
            const Ui::ScheduleEditWidget &form = editor->form();
            const QDate start(2026, 3, 10);
            checkTyping(form.startDateEdit, start);
            form.startDateEdit->setDate(start);
            checkTyping(form.recurrenceEndEdit, QDate(2027, 6, 30));
            // At their lower bound, the start: the digits typed pass through
            // dates before it ("2" of "28", "1" of "11").
            checkTyping(form.recurrenceEndEdit, start);
            checkTyping(editor->fixedEndEdit(), start);

            // A date typed below the bound and left there: the field told
            // nothing below it, and holds the bound.
            QDateTimeEdit *end = editor->fixedEndEdit();
            end->setDate(start);
            const QDateTime bound = end->minimumDateTime();
            QSignalSpy told(end, &QDateTimeEdit::dateTimeChanged);
            typeIntoSection(end, QDateTimeEdit::DaySection, QStringLiteral("05"));
            EXPECT_EQ(end->date(), QDate(2026, 3, 5)) << "the typing shows";
            QTest::keyClick(end, Qt::Key_Tab);
            EXPECT_GE(end->dateTime(), bound);
            for (const QList<QVariant> &signal : told)
                EXPECT_GE(signal.at(0).toDateTime(), bound);
            EXPECT_GE(editor->currentEvent()->getExtent().getEnd(), bound);

            // The exception pop-up's date box, which offers the days of the
            // series: up to a late end, for the year typed below.
            form.recurrenceEndEdit->setDate(QDate(2032, 6, 30));
            DateListWidget *exceptions = editor->exceptionList();
            QTest::mouseClick(exceptions->addButton(), Qt::LeftButton);
            QDateEdit *box = exceptions->dateBox();
            ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }, 5000));
            box->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
            checkTyping(box, QDate(2026, 4, 15));
            checked = true;
        });
        view.editScheduledEvent(int(id));
        EXPECT_TRUE(checked);
    }
}

// The whole Until field selected and a date typed over it, in a language
// whose short form names the month, on a computer east and west of UTC:
// the stored end is the date typed.
TEST_F(DateFieldTypingTest, ADateTypedOverTheWholeUntilFieldIsTheDateStored)
{
    const quint32 id = storeRecurringEvent();
    const struct
    {
        const char *zone;
        QLocale locale;
        const char *keys;
    } cases[] = {
        {"UTC0", QLocale::c(), "26 Feb 2027"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", QLocale::c(), "26 Feb 2027"},
        {"EST5EDT,M3.2.0,M11.1.0", QLocale(QLocale::English, QLocale::UnitedKingdom), "26/02/2027"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", QLocale(QLocale::French), "26/02/2027"},
        {"JST-9", QLocale(QLocale::Japanese), "2027/02/26"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(testing::Message() << test.zone << " " << test.keys);
        const OrvelloTest::TimeZoneScope timeZone(test.zone);
        QLocale::setDefault(test.locale);
        ScheduleViewWidget view(nullptr, nullptr);
        prompter.clear();
        prompter.answer(Talvik::PromptButton::Discard);
        bool checked = false;
        whenEventEditorOpens([&](UndoDialog &dialog, ScheduleEditWidget &panel) {
            ScheduleEditWidget *editor = &panel;
            QDateEdit *until = editor->form().recurrenceEndEdit;
            ASSERT_TRUE(until->isVisible());
            auto *line = until->findChild<QLineEdit *>();
            ASSERT_TRUE(line);
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() / 2, line->height() / 2));
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            ASSERT_EQ(line->selectedText(), line->text());
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(test.keys));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(until->date(), QDate(2027, 2, 26)) << until->text().toStdString();
            EXPECT_EQ(editor->currentEvent()->getRecurrenceEndDate(), QDate(2027, 2, 26));
            checked = true;
        });
        view.editScheduledEvent(int(id));
        EXPECT_TRUE(checked);
    }
}

TEST_F(DateFieldTypingTest, TheRangeRemovalsDatesTakeTypedDatesInEveryLanguage)
{
    for (const Language &language : languages) {
        SCOPED_TRACE(language.name);
        QLocale::setDefault(language.locale);
        ScheduleViewWidget view(nullptr, nullptr);
        RemoveScheduleRangeWidget *range = view.rangeWidget();
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(range, &change);
        range->show();
        range->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(range));
        auto *from = range->findChild<QCheckBox *>(QStringLiteral("fromCheckBox"));
        ASSERT_TRUE(from);
        QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(from->height() / 2, from->height() / 2));
        ASSERT_TRUE(range->fromEdit()->isEnabled());
        checkTyping(range->fromEdit(), QDate(2026, 3, 10));
        checkTyping(range->toEdit(), QDate(2026, 3, 10));
        range->hide();
    }
}

} // namespace
