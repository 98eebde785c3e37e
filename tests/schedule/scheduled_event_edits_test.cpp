/*
 * Checks three pieces of a scheduled event edit: the until date a new recurrence starts with, the
 * swap of an event's start with a held one, and the end dates that follow a moved start. The first
 * is compared with an outside reference, one Python process that works out the whole table. The
 * other two run on tables of cases where applying and reverting are the same swap done again, so
 * the value left in the holder matters as much as the event. In the last test the date swap comes
 * first and the follow-up call second, because the follow-up works on the already changed event.
 */
#include "schedule/scheduled_event_edits.h"

#include "../kiv/usage_test_support.h"

#include "scheduling/event/event_extent.h"
#include "scheduling/event/scheduled_event.h"

#include "orvello_test/run_tool.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Scheduling;

// The until dates a new recurrence gets, against python-dateutil's calendar
// arithmetic: month and year steps that land past the end of a shorter month
// (31 January, 29 February) end on its last day.
TEST(DefaultRecurrenceEnd, AgreesWithDateutil)
{
    struct Case
    {
        RecurrenceType type;
        // Passed to the script as text, for example "months=1", which it splits at the equals
        // sign.
        const char *step; // relativedelta keyword argument, empty: no step
    };
    const std::vector<Case> cases = {
        {RecurrenceType::Daily, "days=7"},          {RecurrenceType::Weekly, "months=1"},
        {RecurrenceType::MonthlyByDay, "months=6"}, {RecurrenceType::MonthlyByDate, "months=6"},
        {RecurrenceType::Yearly, "years=5"},        {RecurrenceType::YearlyByDate, ""},
        {RecurrenceType::YearlyByDay, ""},          {RecurrenceType::Once, ""},
    };
    // Mostly month ends, so that the steps get clamped: 31 August 2023 plus six months is 29
    // February 2024, and 29 February 2096 plus five years is 28 February 2101. 28 December 2024
    // plus seven days crosses into the next year.
    const std::vector<QDate> starts = {QDate(2023, 1, 31), QDate(2024, 1, 31),  QDate(2024, 2, 29),
                                       QDate(2023, 8, 31), QDate(2024, 12, 28), QDate(2096, 2, 29)};

    // With -c, sys.argv[0] is "-c" itself, so the dates start at index 1. Each argument such as
    // "2024-01-31 months=1" gives one line of output in the same order.
    QString script = QStringLiteral("import datetime, sys\n"
                                    "from dateutil.relativedelta import relativedelta\n"
                                    "for line in sys.argv[1:]:\n"
                                    "    day, step = line.split(' ')\n"
                                    "    start = datetime.date.fromisoformat(day)\n"
                                    "    delta = relativedelta(**{step.split('=')[0]: int(step.split('=')[1])})"
                                    " if step != '-' else relativedelta()\n"
                                    "    print((start + delta).isoformat())\n");
    QStringList arguments{QStringLiteral("-c"), script};
    std::vector<QDate> ours;
    for (const QDate &start : starts) {
        for (const Case &c : cases) {
            // The script splits each argument at the space and needs two parts, so a dash takes
            // the place of an empty step.
            arguments << start.toString(Qt::ISODate) + ' ' +
                             (*c.step ? QString::fromLatin1(c.step) : QStringLiteral("-"));
            ours.push_back(defaultRecurrenceEndDate(c.type, start));
        }
    }
    // The system interpreter, which the Debian python3-dateutil package serves.
    const OrvelloTest::ToolResult reference = OrvelloTest::runTool(QStringLiteral("/usr/bin/python3"), arguments);
    ASSERT_EQ(reference.exitCode, 0) << reference.errors.toStdString();
    const QStringList lines = QString::fromUtf8(reference.output).split('\n', Qt::SkipEmptyParts);
    // The loop below pairs results by position, so a missing or extra line has to stop the test
    // here.
    ASSERT_EQ(lines.size(), qsizetype(ours.size()));
    // The first two arguments are "-c" and the script, hence the offset of 2 to name the failing
    // case.
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i].toString(Qt::ISODate), lines[qsizetype(i)]) << arguments[qsizetype(i) + 2].toStdString();

    // The cases that motivate the table, spelled out.
    EXPECT_EQ(defaultRecurrenceEndDate(RecurrenceType::Weekly, QDate(2023, 1, 31)), QDate(2023, 2, 28));
    EXPECT_EQ(defaultRecurrenceEndDate(RecurrenceType::Weekly, QDate(2024, 1, 31)), QDate(2024, 2, 29));
    EXPECT_EQ(defaultRecurrenceEndDate(RecurrenceType::Yearly, QDate(2024, 2, 29)), QDate(2029, 2, 28));
    EXPECT_EQ(defaultRecurrenceEndDate(RecurrenceType::MonthlyByDate, QDate(2024, 2, 29)), QDate(2024, 8, 29));
}

TEST(StartExchange, TwoExchangesGiveBackEitherKindOfStart)
{
    const AstroTime sunset{AstroEventKind::Sunset, -900};
    const AstroTime dawn{AstroEventKind::CivilDawn, 60};
    struct Case
    {
        // Either a clock time or an astronomical time is filled in; the last case below has
        // neither, an event whose start was never set.
        StartValue event;
        StartValue held;
    };
    const std::vector<Case> cases = {
        {{QTime(20, 0), {}}, {QTime(), sunset}}, // clock to sun
        {{QTime(), sunset}, {QTime(7, 30), {}}}, // sun to clock
        {{QTime(20, 0), {}}, {QTime(21, 5), {}}}, // clock to clock
        {{QTime(), dawn}, {QTime(), sunset}}, // sun to sun
        {{QTime(), {}}, {QTime(6, 0), {}}}, // no start yet
    };
    for (const Case &c : cases) {
        Extent extent;
        extent.setStartDate(QDate(2024, 5, 1));
        // The extent takes its start through one of two setters, and an event without any start
        // goes through the clock setter with an invalid time.
        if (c.event.astro.isNone())
            extent.setStartTime(c.event.time);
        else
            extent.setStartAstro(c.event.astro);
        const Extent before = extent;

        StartValue held = c.held;
        exchangeStart(extent, held);
        // After one exchange each side has the other's value; after the second both are back.
        // Comparing the whole extent with its copy also shows that the start date was not touched.
        EXPECT_EQ(startOf(extent), c.held);
        EXPECT_EQ(held, c.event);
        exchangeStart(extent, held);
        EXPECT_EQ(extent, before);
        EXPECT_EQ(held, c.held);
    }
}

// A start edit's ends: the first apply moves what the new start overtook,
// revert gives back exactly what was there (even an end that lay before the
// start already), and a later apply repeats the first.
TEST(StartFollowUp, RevertAndApplyGiveBackWhatEachFound)
{
    KivUsageTest::UsageLocation location;
    struct Case
    {
        const char *name;
        QDateTime start;
        QDateTime end;
        QDate until;
        QDate newStart;
        QDateTime movedEnd;
        QDate movedUntil;
    };
    const auto at = [](int month, int day, int hour) {
        return QDateTime(QDate(2024, month, day), QTime(hour, 0), Qt::UTC);
    };
    // Traced for "overtaken": the start moves to 1 June 10:00, past the end on 1 May 12:00, so the
    // end keeps its time and lands on 1 June 12:00, while the until date goes to the day after the
    // new start, 2 June.
    const std::vector<Case> cases = {
        {"overtaken", at(5, 1, 10), at(5, 1, 12), QDate(2024, 5, 10), QDate(2024, 6, 1), at(6, 1, 12),
         QDate(2024, 6, 2)},
        {"still after", at(5, 1, 10), at(5, 9, 12), QDate(2024, 7, 1), QDate(2024, 5, 3), at(5, 9, 12),
         QDate(2024, 7, 1)},
        {"before already", at(5, 8, 10), at(5, 1, 12), QDate(2024, 5, 2), QDate(2024, 5, 4), at(5, 4, 12),
         QDate(2024, 5, 5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Event event;
        Extent extent;
        extent.setStartDate(c.start.date());
        extent.setStartTime(c.start.time());
        extent.setEnd(c.end);
        event.setExtent(extent);
        event.setRecurrenceRule(RecurrenceRule::makeDaily(1));
        event.setRecurrenceEnd(RecurrenceEnd::makeDate(c.until));
        const Event before = event;

        // One object serves all calls of a case, since it has to carry the replaced ends from an
        // apply to the next revert and back.
        StartFollowUp followUp;
        QDate held = c.newStart;
        // Swaps the start date with the held one and leaves the ends alone, so the same call both
        // applies and reverts the edit.
        const auto exchangeDate = [&] {
            Extent changed = event.getExtent();
            const QDate previous = changed.getStartDate();
            changed.setStartDate(held);
            held = previous;
            event.setExtent(changed);
        };
        exchangeDate();
        followUp.afterApply(event);
        EXPECT_EQ(event.getExtent().getEnd(), c.movedEnd);
        EXPECT_EQ(event.getRecurrenceEnd().getDate(), c.movedUntil);
        const Event applied = event;
        // A second round shows that reverting and applying again leave the follow-up's own state
        // fit for further use.
        for (int round = 0; round < 2; ++round) {
            exchangeDate();
            followUp.afterRevert(event);
            EXPECT_EQ(event, before);
            exchangeDate();
            followUp.afterApply(event);
            EXPECT_EQ(event, applied);
        }
    }
}

} // namespace
