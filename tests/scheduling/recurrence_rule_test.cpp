/*
 * Pins down how a recurrence rule is built, edited, compared and stored. The plain tests use the
 * makers and setters directly, while the stream tests write records field by field, so they can
 * hold older layouts and values that no maker gives. Such a record goes through readBack under a
 * chosen form and format version and comes out as a rule to compare. The parameterised tests run
 * once for the binary form and once for the text form.
 */
#include "scheduling/event/recurrence_rule.h"

#include "scheduling_stream_support.h"

#include <gtest/gtest.h>

using namespace Scheduling;
using SchedulingTest::Form;

namespace {

RecurrenceRule readRule(Form form, quint16 version, const std::function<void(OutStream &)> &write)
{
    RecurrenceRule rule;
    SchedulingTest::readBack(form, version, write, [&](InStream &in) { rule.read(in); });
    return rule;
}

RecurrenceRule readLegacyRule(Form form, const std::function<void(OutStream &)> &write)
{
    RecurrenceRule rule;
    SchedulingTest::readBack(form, 583, write, [&](InStream &in) { rule.readLegacy(in); });
    return rule;
}

// Builds a rule from a bare kind number, which is how the validity table gets kinds such as 8 and
// 255. Only the interval follows the kind, so this does not suit a kind that stores data of its
// own, such as weekly with its day mask.
RecurrenceRule ruleOfKind(quint8 kind)
{
    return readRule(Form::Binary, SchedulingTest::currentVersion, [&](OutStream &out) {
        out.writeUInt8(kind);
        out.writeUInt16(1);
    });
}

} // namespace

TEST(RecurrenceRule, NewRuleIsOnceEveryOne)
{
    const RecurrenceRule rule;
    EXPECT_EQ(rule.getType(), RecurrenceType::Once);
    EXPECT_EQ(rule.getInterval(), 1);
    EXPECT_TRUE(rule.isValid());
    EXPECT_FALSE(rule.isRecurring());
}

TEST(RecurrenceRule, Validity)
{
    struct Case
    {
        const char *name;
        RecurrenceRule rule;
        bool valid;
    };
    // The maker keeps an interval of 0 as given, and that makes the rule invalid. Reading a daily
    // record of format 684 turns the same 0 into 1.
    RecurrenceRule zeroInterval = RecurrenceRule::makeDaily(0);
    // The argument order differs between two makers: makeMonthlyByDay takes ordinals and then
    // weekdays, makeYearlyByDay takes months, weekdays and then ordinals. Leaving any one of the
    // tested masks empty makes the rule invalid, since it could match no date.
    const Case cases[] = {
        {"daily", RecurrenceRule::makeDaily(3), true},
        {"daily interval 0", zeroInterval, false},
        {"weekly Monday", RecurrenceRule::makeWeekly(0x01), true},
        {"weekly no day", RecurrenceRule::makeWeekly(0), false},
        {"monthly by day", RecurrenceRule::makeMonthlyByDay(0x10, 0x40), true},
        {"monthly by day no ordinal", RecurrenceRule::makeMonthlyByDay(0, 0x40), false},
        {"monthly by day no weekday", RecurrenceRule::makeMonthlyByDay(0x10, 0), false},
        {"monthly on 31", RecurrenceRule::makeMonthlyByDate(31), true},
        {"monthly on 32 stores 0", RecurrenceRule::makeMonthlyByDate(32), false},
        {"monthly on 0", RecurrenceRule::makeMonthlyByDate(0), false},
        {"yearly", RecurrenceRule::makeYearly(), true},
        {"yearly by date", RecurrenceRule::makeYearlyByDate(0x002, 29, 1), true},
        {"yearly by date no month", RecurrenceRule::makeYearlyByDate(0, 29, 1), false},
        {"yearly by date day 40", RecurrenceRule::makeYearlyByDate(0x002, 40, 1), false},
        {"yearly by day", RecurrenceRule::makeYearlyByDay(0x800, 0x01, 0x01, 2), true},
        {"yearly by day no ordinal", RecurrenceRule::makeYearlyByDay(0x800, 0x01, 0, 2), false},
        {"kind 8", ruleOfKind(8), false},
        {"kind 255", ruleOfKind(255), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.rule.isValid(), c.valid) << c.name;
    // A day past 31 is not clamped but stored as 0, and that 0 is what isValid rejects.
    EXPECT_EQ(RecurrenceRule::makeMonthlyByDate(32).getDayOfMonth(), 0);
}

TEST(RecurrenceRule, SetTypeResetsIntervalWhileDataSettersKeepIt)
{
    RecurrenceRule rule = RecurrenceRule::makeWeekly(0x05);
    rule.setInterval(3);

    RecurrenceRule switched = rule;
    // Changing to a different kind clears both data and interval: the weekly mask 0x05 does not
    // turn into a day of the month, and the 3 goes back to 1.
    switched.setType(RecurrenceType::MonthlyByDate);
    EXPECT_EQ(switched.getDayOfMonth(), 0);
    EXPECT_EQ(switched.getInterval(), 1);

    RecurrenceRule byDate = rule;
    // Also changes the kind, but carries the interval of 3 over, unlike setType.
    byDate.setDayOfMonth(12);
    EXPECT_EQ(byDate.getType(), RecurrenceType::MonthlyByDate);
    EXPECT_EQ(byDate.getDayOfMonth(), 12);
    EXPECT_EQ(byDate.getInterval(), 3);

    RecurrenceRule same = rule;
    // Setting the kind the rule already has changes nothing, so mask and interval both survive.
    same.setType(RecurrenceType::Weekly);
    EXPECT_EQ(same.getInterval(), 3);
    EXPECT_EQ(same.getWeekDays(), 0x05);

    RecurrenceRule yearly = rule;
    // The yearly setter does not carry the interval over: the weekly 3 becomes 1 here.
    yearly.setYearlyByDate(0x001, 5);
    EXPECT_EQ(yearly.getInterval(), 1);
    // The day sits above the 16 bits of the month mask: 5 << 16 with mask 0x001 gives 0x050001.
    EXPECT_EQ(yearly.getYearlyByDate(), 0x050001u);
}

TEST(RecurrenceRule, BitEditorsAndGetters)
{
    RecurrenceRule rule = RecurrenceRule::makeDaily(4);
    // Editing a weekday turns a daily rule into a weekly one, and the daily interval of 4 is
    // dropped for 1. The index is a bit number: 2 stands for 0x04 and 6 for 0x40, so setting both
    // and clearing 2 leaves 0x40.
    rule.setWeekDay(2, true);
    EXPECT_EQ(rule.getType(), RecurrenceType::Weekly);
    EXPECT_EQ(rule.getInterval(), 1);
    rule.setWeekDay(6, true);
    rule.setWeekDay(2, false);
    EXPECT_EQ(rule.getWeekDays(), 0x40);
    EXPECT_EQ(rule.getDayMask(), 0x40);
    EXPECT_EQ(rule.getMonthlyDay(), 0);

    rule.setInterval(2);
    // Going from weekly to monthly by day keeps the interval of 2 but empties the day mask.
    rule.setOrdinals(0x12);
    EXPECT_EQ(rule.getType(), RecurrenceType::MonthlyByDay);
    EXPECT_EQ(rule.getDayMask(), 0) << "a weekly rule's days do not carry over";
    EXPECT_EQ(rule.getInterval(), 2);

    rule.setMonthlyWeekDay(0, true);
    rule.setMonthlyOrdinal(0, true);
    // Ordinals fill the high byte and weekdays the low one. Ordinals 0x12 plus bit 0 make 0x13,
    // and weekday bit 0 makes 0x01. setDayMask then replaces the low byte alone, giving 0x1321.
    EXPECT_EQ(rule.getMonthlyDay(), 0x1301);
    rule.setDayMask(0x21);
    EXPECT_EQ(rule.getMonthlyDay(), 0x1321);
    // getWeekDays answers for weekly rules only, whereas getDayMask serves both kinds that have
    // weekdays.
    EXPECT_EQ(rule.getWeekDays(), 0);

    RecurrenceRule once;
    // A rule without weekdays ignores the mask instead of changing kind.
    once.setDayMask(0x7F);
    EXPECT_EQ(once.getType(), RecurrenceType::Once);
    EXPECT_EQ(once, RecurrenceRule());
}

// A weekly rule with interval 1 is settled by its mask alone. From interval 2 on, the start date
// decides which weeks count, and a plain yearly rule takes its very date from the start.
TEST(RecurrenceRule, DependsOnStartDate)
{
    RecurrenceRule weekly = RecurrenceRule::makeWeekly(0x01);
    EXPECT_FALSE(weekly.dependsOnStartDate());
    weekly.setInterval(2);
    EXPECT_TRUE(weekly.dependsOnStartDate());
    EXPECT_TRUE(RecurrenceRule::makeDaily(1).dependsOnStartDate());
    EXPECT_TRUE(RecurrenceRule::makeYearly().dependsOnStartDate());
    EXPECT_FALSE(RecurrenceRule::makeMonthlyByDate(4).dependsOnStartDate());
    EXPECT_FALSE(RecurrenceRule().dependsOnStartDate());
}

TEST(RecurrenceRule, EqualityIgnoresBytesTheKindDoesNotUse)
{
    RecurrenceRule fromMonthly = RecurrenceRule::makeMonthlyByDay(0x1F, 0x7F);
    fromMonthly.setWeekDays(0x03); // leaves the ordinal byte behind
    EXPECT_EQ(fromMonthly, RecurrenceRule::makeWeekly(0x03));

    RecurrenceRule other = RecurrenceRule::makeWeekly(0x03);
    other.setInterval(2);
    EXPECT_FALSE(fromMonthly == other);
    EXPECT_FALSE(RecurrenceRule::makeWeekly(0x03) == RecurrenceRule::makeWeekly(0x07));
    EXPECT_FALSE(RecurrenceRule::makeYearly() == RecurrenceRule::makeDaily(1));
}

// The legacy numbering starts with daily at 0, where the current record has daily at 1, so the two
// must not be mixed. Numbers without a legacy meaning, here 5 and 200, become Once.
TEST(RecurrenceRule, LegacyKindNumbers)
{
    EXPECT_EQ(RecurrenceRule::fromLegacyKind(0), RecurrenceType::Daily);
    EXPECT_EQ(RecurrenceRule::fromLegacyKind(4), RecurrenceType::Yearly);
    EXPECT_EQ(RecurrenceRule::fromLegacyKind(5), RecurrenceType::Once);
    EXPECT_EQ(RecurrenceRule::fromLegacyKind(200), RecurrenceType::Once);
}

class RecurrenceRuleStream : public ::testing::TestWithParam<Form>
{};

TEST_P(RecurrenceRuleStream, EveryKindRoundTrips)
{
    RecurrenceRule weekly = RecurrenceRule::makeWeekly(0x55);
    weekly.setInterval(3);
    const RecurrenceRule rules[] = {
        RecurrenceRule(),
        RecurrenceRule::makeDaily(9),
        weekly,
        RecurrenceRule::makeMonthlyByDay(0x11, 0x22),
        RecurrenceRule::makeMonthlyByDate(31),
        RecurrenceRule::makeYearly(),
        RecurrenceRule::makeYearlyByDate(0x0A01, 17, 4),
        RecurrenceRule::makeYearlyByDay(0x0FFF, 0x41, 0x18, 2),
    };
    for (const RecurrenceRule &rule : rules) {
        const QByteArray body = SchedulingTest::writeBody(GetParam(), [&](OutStream &out) { out.write(rule); });
        const auto in = SchedulingTest::openBody(GetParam(), body);
        const auto back = in->read<RecurrenceRule>();
        EXPECT_EQ(back, rule) << int(rule.getType());
        EXPECT_EQ(back.getInterval(), rule.getInterval());
        const QByteArray again = SchedulingTest::writeBody(GetParam(), [&](OutStream &out) { out.write(back); });
        // Equality skips bytes the kind does not use, so a second write must also give the same
        // body byte for byte.
        EXPECT_EQ(again, body);
    }
}

TEST_P(RecurrenceRuleStream, OlderFormsByVersion)
{
    // Up to format 684 the record has no interval field; a daily rule keeps
    // its interval in its data, where 0 means 1.
    const RecurrenceRule daily0 = readRule(GetParam(), 684, [](OutStream &out) {
        out.writeUInt8(1);
        out.writeUInt16(0);
    });
    EXPECT_EQ(daily0.getType(), RecurrenceType::Daily);
    EXPECT_EQ(daily0.getInterval(), 1);

    const RecurrenceRule daily5 = readRule(GetParam(), 684, [](OutStream &out) {
        out.writeUInt8(1);
        out.writeUInt16(5);
    });
    EXPECT_EQ(daily5.getInterval(), 5);

    const RecurrenceRule weekly = readRule(GetParam(), 684, [](OutStream &out) {
        out.writeUInt8(2);
        out.writeUInt8(0x09);
    });
    EXPECT_EQ(weekly, RecurrenceRule::makeWeekly(0x09));

    // From format 685 the interval stands between the kind and its data. The day 40 is out of
    // range and becomes 0, yet the interval of 6 is still taken.
    const RecurrenceRule monthly = readRule(GetParam(), 685, [](OutStream &out) {
        out.writeUInt8(4);
        out.writeUInt16(6);
        out.writeUInt8(40);
    });
    EXPECT_EQ(monthly.getType(), RecurrenceType::MonthlyByDate);
    EXPECT_EQ(monthly.getDayOfMonth(), 0);
    EXPECT_EQ(monthly.getInterval(), 6);
}

TEST_P(RecurrenceRuleStream, LegacyRecord)
{
    const RecurrenceRule daily = readLegacyRule(GetParam(), [](OutStream &out) {
        out.writeUInt8(0);
        out.writeUInt16(0);
    });
    EXPECT_EQ(daily.getType(), RecurrenceType::Daily);
    EXPECT_EQ(daily.getInterval(), 0) << "the legacy record keeps the interval as read";

    // The legacy record has the weekday byte before the ordinal byte, the reverse of the arguments
    // of makeMonthlyByDay.
    const RecurrenceRule monthly = readLegacyRule(GetParam(), [](OutStream &out) {
        out.writeUInt8(2);
        out.writeUInt8(0x04);
        out.writeUInt8(0x10);
    });
    EXPECT_EQ(monthly, RecurrenceRule::makeMonthlyByDay(0x10, 0x04));

    const RecurrenceRule kind7 = readLegacyRule(GetParam(), [](OutStream &out) { out.writeUInt8(7); });
    EXPECT_EQ(kind7.getType(), RecurrenceType::Once);

    // The legacy writer and reader agree for the kinds the old form knows.
    const RecurrenceRule rules[] = {RecurrenceRule::makeDaily(3), RecurrenceRule::makeWeekly(0x22),
                                    RecurrenceRule::makeMonthlyByDate(8), RecurrenceRule::makeYearly()};
    for (const RecurrenceRule &rule : rules) {
        const RecurrenceRule back = readLegacyRule(GetParam(), [&](OutStream &out) { rule.writeLegacy(out); });
        EXPECT_EQ(back, rule);
    }
    // Yearly by date has no counterpart in the legacy form, so writing it there loses the rule and
    // Once comes back.
    const RecurrenceRule yearlyByDate =
        readLegacyRule(GetParam(), [](OutStream &out) { RecurrenceRule::makeYearlyByDate(1, 1, 1).writeLegacy(out); });
    EXPECT_EQ(yearlyByDate.getType(), RecurrenceType::Once);
}

INSTANTIATE_TEST_SUITE_P(Forms, RecurrenceRuleStream, ::testing::Values(Form::Binary, Form::Text),
                         [](const auto &info) { return std::string(SchedulingTest::formName(info.param)); });
