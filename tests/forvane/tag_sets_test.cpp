/*
 * Covers the tag set family, a shared base with several kinds derived from it, and the weekly
 * periods that one kind holds. Current objects are written and read back in both stream forms,
 * while writeOldBase builds the shared part of older versions and the reader's conversions are
 * checked against it. Tables list what each kind answers and starts with. The remaining tests work
 * in memory on the tag list, the arithmetic of periods that cross midnight or the end of the week,
 * and lookups by id.
 */
#include "forvane/tag_sets.h"

#include "record_kit/record_stream.h"
#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

// Works for any kind because it uses just the setters of the base. Fields that belong to one kind
// are set by the caller afterwards.
template<class T>
T filled()
{
    T set;
    set.setNumber(3);
    set.setName(QStringLiteral("Hall"));
    set.setFlag1(false);
    set.setValue1(0xFFFFFFFF);
    set.setFadeTime(1234);
    set.setOption(9);
    set.setValue2(77);
    // The defaults of these flags differ from kind to kind, so each is inverted rather than set to
    // a fixed value. That way it always differs from what a fresh object holds.
    set.setFlag2(!set.getFlag2());
    set.setFlag3(!set.getFlag3());
    set.setFlag4(!set.getFlag4());
    // A repeated id and -1 are included: the list is stored as it is, without sorting, filtering
    // or merging.
    set.setTagIds({4, -1, 4, 800});
    return set;
}

class TagSetRoundTrip : public ::testing::TestWithParam<StreamForm>
{
protected:
    // Runs once before the first test of the suite, so both stream forms find the types
    // registered.
    static void SetUpTestSuite() { registerArchiveTypes(); }
};

TEST_P(TagSetRoundTrip, EveryKindDefaultAndFilled)
{
    const StreamForm form = GetParam();
    // Being generic, the lambda keeps the concrete type of its arguments, so each kind is compared
    // as itself and not as a plain TagSet.
    const auto both = [form](const auto &fresh, auto set) {
        expectRoundTrip(form, fresh);
        expectRoundTrip(form, set);
    };
    both(TagSet(), filled<TagSet>());
    both(DayNightTagSet(), filled<DayNightTagSet>());
    both(TwentyFourHourRhythmTagSet(), filled<TwentyFourHourRhythmTagSet>());
    both(RotaryDialTagSet(), filled<RotaryDialTagSet>());
    both(HardwareInputTagSet(), filled<HardwareInputTagSet>());

    auto occupancy = filled<OccupancyTagSet>();
    // From here on the field a kind adds is moved away from its default too, here from true to
    // false. Otherwise a kind that forgot to store it would still pass.
    occupancy.setOccupancyFlag(false);
    both(OccupancyTagSet(), occupancy);
    auto typeOfDay = filled<TypeOfDayTagSet>();
    // The 250 milliseconds check that the time is stored with more than whole seconds.
    typeOfDay.setTimeOfDay(QTime(6, 30, 15, 250));
    both(TypeOfDayTagSet(), typeOfDay);
    auto season = filled<SeasonTagSet>();
    season.setTimeOfDay(QTime(23, 59, 59));
    both(SeasonTagSet(), season);
    auto emergency = filled<EmergencyTagSet>();
    emergency.setEmergencyValue(0x01020304);
    both(EmergencyTagSet(), emergency);
    auto zephra = filled<ZephraOutputTagSet>();
    zephra.setOutputValue(255);
    both(ZephraOutputTagSet(), zephra);
    auto custom = filled<CustomTagSet>();
    custom.setCustomText(QStringLiteral("Stage\nstates"));
    both(CustomTagSet(), custom);
    auto opening = filled<OpeningTimesTagSet>();
    opening.addPeriod(1, QTime(9, 0), 1, QTime(17, 30));
    // Three periods of different shape: one within a day without an id, one from day 6 into day 0
    // with id 12, and a default-constructed one.
    opening.setPeriods({opening.getPeriods()[0], OpenPeriod(6, QTime(22, 0), 0, QTime(2, 0), 12), OpenPeriod()});
    both(OpeningTimesTagSet(), opening);
}

INSTANTIATE_TEST_SUITE_P(Forms, TagSetRoundTrip, bothStreamForms(), streamFormParamName);

TEST(TagSetTest, KindsAnswerAndDefault)
{
    struct Case
    {
        std::function<std::unique_ptr<TagSet>()> make;
        quint8 type;
        bool effectiveFlag3;
        bool hasDefaultTag;
        bool kindFlag1;
        bool kindFlag2;
        quint32 fadeTime;
        quint32 value1;
        quint8 option;
        bool flag2;
        bool flag3;
        bool flag4;
    };
    // The captured object serves only to carry its type: decltype(kind) names the class, and every
    // call constructs a fresh default object of it.
    const auto make = [](auto kind) {
        return [kind]() -> std::unique_ptr<TagSet> { return std::make_unique<decltype(kind)>(); };
    };
    // The columns follow the order of the members of Case. effectiveFlag3 and flag3 are separate
    // answers: in the 24-hour row the stored flag3 is false while the effective one is true.
    const std::vector<Case> cases = {
        {make(TagSet()), 255, true, true, true, false, 0, 0, 0, true, true, false},
        {make(OccupancyTagSet()), 0, false, true, true, false, 200, 900, 0, true, false, false},
        {make(DayNightTagSet()), 1, true, true, true, false, 30000, 0, 0, true, true, true},
        {make(TwentyFourHourRhythmTagSet()), 2, true, false, true, false, 30000, 0, 1, true, false, false},
        {make(TypeOfDayTagSet()), 3, true, false, true, false, 30000, 0, 0, true, true, false},
        {make(OpeningTimesTagSet()), 4, true, true, true, false, 30000, 0, 0, true, true, false},
        {make(EmergencyTagSet()), 5, false, true, false, false, 100, 0, 2, true, false, false},
        {make(SeasonTagSet()), 6, true, false, true, false, 30000, 0, 0, true, true, false},
        {make(RotaryDialTagSet()), 8, false, true, false, true, 100, 0, 0, false, false, false},
        {make(HardwareInputTagSet()), 9, true, true, true, false, 0, 0, 0, true, true, false},
        {make(ZephraOutputTagSet()), 10, false, true, true, false, 30000, 0, 0, false, false, false},
        {make(CustomTagSet()), 254, true, true, true, false, 0, 0, 0, true, true, false},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<TagSet> set = c.make();
        SCOPED_TRACE(int(set->typeCode()));
        EXPECT_EQ(set->type(), c.type);
        EXPECT_EQ(set->effectiveFlag3(), c.effectiveFlag3);
        EXPECT_EQ(set->hasDefaultTag(), c.hasDefaultTag);
        EXPECT_EQ(set->kindFlag1(), c.kindFlag1);
        EXPECT_EQ(set->kindFlag2(), c.kindFlag2);
        EXPECT_EQ(set->getFadeTime(), c.fadeTime);
        EXPECT_EQ(set->getValue1(), c.value1);
        EXPECT_EQ(set->getOption(), c.option);
        EXPECT_EQ(set->getFlag2(), c.flag2);
        EXPECT_EQ(set->getFlag3(), c.flag3);
        EXPECT_EQ(set->getFlag4(), c.flag4);
        EXPECT_TRUE(set->getFlag1());
        EXPECT_EQ(set->getValue2(), 0u);

        // Every kind, the shared one and the read-only one included, copies.
        set->setObjectId(8);
        set->insertTag(5);
        const std::unique_ptr<Archive::ObjectBase> copy = set->clone();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->typeCode(), set->typeCode());
        EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
        EXPECT_EQ(static_cast<const TagSet &>(*copy).getTagIds(), std::vector<qint32>{5});
    }
    EXPECT_EQ(SeasonTagSet::defaultFadeTime, 30000u);
    EXPECT_EQ(TypeOfDayTagSet::defaultFadeTime, 30000u);
    EXPECT_EQ(OccupancyTagSet().getOccupancyFlag(), true);
    EXPECT_EQ(EmergencyTagSet().getEmergencyValue(), 5u);
    EXPECT_EQ(ZephraOutputTagSet().getOutputValue(), 16);
    EXPECT_EQ(SeasonTagSet().getTimeOfDay(), QTime(0, 0));
    EXPECT_EQ(TypeOfDayTagSet().getTimeOfDay(), QTime(0, 0));
}

// Having a type number doesn't imply having a name: 9 and 255 belong to kinds in the table above
// and still give empty text, just as the unlisted 11 does.
TEST(TagSetTest, TypeNames)
{
    EXPECT_EQ(TagSet::typeName(0), "Occupancy");
    EXPECT_EQ(TagSet::typeName(1), "Day or night");
    EXPECT_EQ(TagSet::typeName(2), "24-hour rhythm");
    EXPECT_EQ(TagSet::typeName(7), "Daylight");
    EXPECT_EQ(TagSet::typeName(10), "Zephra Output");
    EXPECT_EQ(TagSet::typeName(254), "Custom");
    EXPECT_TRUE(TagSet::typeName(9).isEmpty());
    EXPECT_TRUE(TagSet::typeName(11).isEmpty());
    EXPECT_TRUE(TagSet::typeName(255).isEmpty());
}

// The shared part as a file of that format wrote it.
void writeOldBase(OutStream &out, quint32 storedFade, bool storedFlag4)
{
    out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(4).writeString(QStringLiteral("Rooms")); });
    out.writeBool(false).writeUInt32(7).writeUInt32(storedFade).writeUInt8(3);
    // Present from version 361 on, as the cases below show. Leaving it out or writing it too early
    // would shift the flags and the tag list behind it.
    if (out.since(TagSet::value2Version))
        out.writeUInt32(11);
    out.writeBool(false).writeBool(false);
    writeIntVector(out, {5, 6});
    if (out.since(TagSet::flag4Version))
        out.writeBool(storedFlag4);
}

class TagSetOldLayouts : public ::testing::TestWithParam<StreamForm>
{
protected:
    static void SetUpTestSuite() { registerArchiveTypes(); }
};

TEST_P(TagSetOldLayouts, SharedPartByVersion)
{
    struct Case
    {
        quint16 version;
        quint32 storedFade;
        quint32 fadeTime;
        quint32 value2;
        bool flag4;
    };
    // Up to 433 the stored fade time is multiplied by 100, so 25 becomes 2500; from 434 it is
    // taken unchanged. The product is a 32-bit unsigned one and wraps: 0x7FFFFFFF times 100 gives
    // 4294967196. The stored flag 4 is always true, but before 735 it isn't in the file and the
    // default false remains.
    const std::vector<Case> cases = {
        {360, 25, 2500, 0, false},  {361, 25, 2500, 11, false},
        {433, 25, 2500, 11, false}, {433, 0x7FFFFFFF, 0x7FFFFFFFu * 100u, 11, false},
        {434, 25, 25, 11, false},   {734, 25, 25, 11, false},
        {735, 25, 25, 11, true},    {780, 25, 25, 11, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto set = readOldObject<TagSet>(GetParam(), c.version,
                                               [&](OutStream &out) { writeOldBase(out, c.storedFade, true); });
        ASSERT_TRUE(set);
        EXPECT_EQ(set->getNumber(), 4);
        EXPECT_EQ(set->getName(), QStringLiteral("Rooms"));
        EXPECT_FALSE(set->getFlag1());
        EXPECT_EQ(set->getValue1(), 7u);
        EXPECT_EQ(set->getFadeTime(), c.fadeTime);
        EXPECT_EQ(set->getOption(), 3);
        EXPECT_EQ(set->getValue2(), c.value2);
        EXPECT_FALSE(set->getFlag2());
        EXPECT_FALSE(set->getFlag3());
        EXPECT_EQ(set->getTagIds(), (std::vector<qint32>{5, 6}));
        EXPECT_EQ(set->getFlag4(), c.flag4);
    }
}

TEST_P(TagSetOldLayouts, DayNightFlag4IsOnUpTo735)
{
    // False is passed for the flag each time. Version 700 doesn't store it, so the kind's default
    // true stays. Version 735 stores false and is still read as true. From 736 on the stored false
    // counts.
    for (quint16 version : {700, 735, 736}) {
        SCOPED_TRACE(version);
        const auto set =
            readOldObject<DayNightTagSet>(GetParam(), version, [&](OutStream &out) { writeOldBase(out, 25, false); });
        ASSERT_TRUE(set);
        EXPECT_EQ(set->getFlag4(), version <= 735);
    }
    // Other kinds keep what the file says.
    const auto rotary =
        readOldObject<RotaryDialTagSet>(GetParam(), 735, [&](OutStream &out) { writeOldBase(out, 25, false); });
    ASSERT_TRUE(rotary);
    EXPECT_FALSE(rotary->getFlag4());
}

TEST_P(TagSetOldLayouts, HardwareInputSkipsItsWordAndWritesOne)
{
    const auto set = readOldObject<HardwareInputTagSet>(GetParam(), 600, [&](OutStream &out) {
        writeOldBase(out, 25, false);
        // This kind has one more word after the shared part. It must be consumed although no
        // getter checked here returns it.
        out.writeUInt32(0x1234);
    });
    ASSERT_TRUE(set);
    EXPECT_EQ(set->getTagIds(), (std::vector<qint32>{5, 6}));

    // Written back in the layout the reader takes, so a saved project loads.
    const std::unique_ptr<HardwareInputTagSet> again = expectRoundTrip(GetParam(), *set);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *set);
}

INSTANTIATE_TEST_SUITE_P(Forms, TagSetOldLayouts, bothStreamForms(), streamFormParamName);

TEST(TagSetTest, WrittenLayout)
{
    OpeningTimesTagSet set;
    set.setNumber(2);
    set.setTagIds({9});
    RawBody expected;
    // Fixes the order in the file: number and name in their own frame, flag 1, value 1, fade time,
    // option, value 2, flags 2 and 3, the tag ids, flag 4, and then the kind's own periods. A
    // vector is a tag, a 32-bit count and its elements.
    expected.tag(TypeCode::OpeningTimesTagSet).tag(TypeCode::UserObjectId).put(quint32(2)).put(QString());
    expected.put(true).put(quint32(0)).put(quint32(30000)).put(quint8(0)).put(quint32(0)).put(true).put(true);
    expected.tag(TypeCode::Vector).put(quint32(1)).put(quint32(9));
    expected.put(false);
    expected.tag(TypeCode::Vector).put(quint32(0));
    EXPECT_EQ(writeObjectBody(StreamForm::Binary, set), expected.bytes());

    set.setTagIds({});
    set.setPeriods({OpenPeriod(1, QTime(8, 0), 2, QTime(1, 0), 4)});
    QByteArray withPeriod = writeObjectBody(StreamForm::Binary, set);
    RawBody period;
    period.tag(TypeCode::Vector).put(quint32(1)).tag(TypeCode::OpenPeriod);
    period.put(quint8(1)).put(QTime(8, 0)).put(quint8(2)).put(QTime(1, 0)).put(quint32(4));
    // The periods are the last thing written, so comparing the end of the body is enough. The id
    // comes after both times and takes 32 bits.
    EXPECT_TRUE(withPeriod.endsWith(period.bytes()));
}

TEST(TagSetTest, DefaultTag)
{
    CustomTagSet custom;
    // The default tag is the first in the list, or -1 when there is none. Kinds whose
    // hasDefaultTag is false, such as the two below, answer -1 even with tags present.
    EXPECT_EQ(custom.defaultTag(), -1);
    custom.setTagIds({7, 8});
    EXPECT_EQ(custom.defaultTag(), 7);
    SeasonTagSet season;
    season.setTagIds({7, 8});
    EXPECT_EQ(season.defaultTag(), -1);
    TypeOfDayTagSet typeOfDay;
    typeOfDay.setTagIds({7, 8});
    EXPECT_EQ(typeOfDay.defaultTag(), -1);
}

TEST(TagSetTest, ListOperations)
{
    struct Move
    {
        int from;
        int to;
        std::vector<qint32> result;
        std::pair<int, int> positions;
    };
    const std::vector<qint32> abcd = {10, 11, 12, 13};
    // The target is a gap counted before the tag is taken out. Moving 0 to 3 puts 10 in front of
    // 13, and as its old place closes up it lands at index 2. The result is that index and the one
    // after it, here 2 and 3. Moving 1 to 1 or to 2 names a gap beside the tag itself and changes
    // nothing, and 4 is the gap behind the last tag.
    const std::vector<Move> moves = {
        {0, 3, {11, 12, 10, 13}, {2, 3}}, {3, 0, {13, 10, 11, 12}, {0, 1}}, {1, 2, abcd, {1, 2}}, {1, 1, abcd, {1, 2}},
        {0, 4, {11, 12, 13, 10}, {3, 4}}, {2, 1, {10, 12, 11, 13}, {1, 2}},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(testing::Message() << m.from << " to " << m.to);
        TagSet set;
        set.setTagIds(abcd);
        EXPECT_EQ(set.moveTag(m.from, m.to), m.positions);
        EXPECT_EQ(set.getTagIds(), m.result);
    }

    TagSet set;
    // Without a position, or with -1, a tag is appended; otherwise it goes in front of the tag at
    // that index. The list grows as 1, then 1 2, then 0 1 2, then 0 1 2 9, and finally 0 1 5 2 9.
    set.insertTag(1);
    set.insertTag(2, -1);
    set.insertTag(0, 0);
    set.insertTag(9, 3);
    set.insertTag(5, 2);
    EXPECT_EQ(set.getTagIds(), (std::vector<qint32>{0, 1, 5, 2, 9}));
    // Duplicates are allowed. removeTag takes out the first match and returns its index, so the 1
    // appended here stays at the end.
    set.insertTag(1);
    EXPECT_EQ(set.removeTag(1), 1);
    EXPECT_EQ(set.getTagIds(), (std::vector<qint32>{0, 5, 2, 9, 1}));
    EXPECT_EQ(set.removeTag(42), -1);
    EXPECT_EQ(set.tagCount(), 5);
    EXPECT_EQ(set.tagAt(0), 0);
    EXPECT_EQ(set.tagAt(4), 1);
    // Positions outside the list give -1 instead of failing, on either side.
    EXPECT_EQ(set.tagAt(5), -1);
    EXPECT_EQ(set.tagAt(-1), -1);
}

TEST(OpenPeriodTest, SpanAndDuration)
{
    struct Case
    {
        OpenPeriod period;
        quint8 span;
        qint64 duration;
    };
    // The span counts days from start to end around the week: from 6 to 0 is 1, from 5 to 1 is 3.
    // On the same day it is 0 if the end is later than the start, otherwise 7, so equal times mean
    // a full week. The duration is in seconds, the span times 86400 plus the difference of the
    // times: 22:00 to 2:00 gives 86400 - 72000 = 14400.
    const std::vector<Case> cases = {
        {OpenPeriod(1, QTime(22, 0), 2, QTime(2, 0)), 1, 14400},
        {OpenPeriod(1, QTime(10, 0), 1, QTime(12, 0)), 0, 7200},
        {OpenPeriod(1, QTime(10, 0), 1, QTime(10, 0)), 7, 604800},
        {OpenPeriod(1, QTime(12, 0), 1, QTime(10, 0)), 7, 604800 - 7200},
        {OpenPeriod(6, QTime(20, 0), 0, QTime(4, 0)), 1, 28800},
        {OpenPeriod(5, QTime(9, 0), 1, QTime(9, 0)), 3, 3 * 86400},
        {OpenPeriod(1, QTime(9, 0), 0, QTime(8, 0)), 6, 6 * 86400 - 3600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.period.startDay) << ' ' << c.period.startTime.toString().toStdString()
                                        << " - " << int(c.period.endDay) << ' '
                                        << c.period.endTime.toString().toStdString());
        EXPECT_EQ(c.period.daySpan(), c.span);
        EXPECT_EQ(c.period.duration(), c.duration);
    }
}

TEST(OpenPeriodTest, MoveStartKeepsTheDuration)
{
    struct Case
    {
        OpenPeriod period;
        quint8 day;
        QTime time;
        OpenPeriod moved;
    };
    // The end follows from the new start plus the old duration, with days wrapping after 6. Two
    // hours from 10:00 moved to day 3 at 23:00 end on day 4 at 1:00, and three days from day 5 end
    // on day 1. The id stays as it was.
    const std::vector<Case> cases = {
        // Across midnight, before and after the move.
        {OpenPeriod(1, QTime(22, 0), 2, QTime(2, 0), 5), 3, QTime(23, 0),
         OpenPeriod(3, QTime(23, 0), 4, QTime(3, 0), 5)},
        {OpenPeriod(1, QTime(10, 0), 1, QTime(12, 0)), 3, QTime(23, 0), OpenPeriod(3, QTime(23, 0), 4, QTime(1, 0))},
        // Across the end of the week.
        {OpenPeriod(5, QTime(18, 0), 6, QTime(6, 0)), 6, QTime(20, 0), OpenPeriod(6, QTime(20, 0), 0, QTime(8, 0))},
        {OpenPeriod(1, QTime(9, 0), 4, QTime(9, 0)), 5, QTime(12, 0), OpenPeriod(5, QTime(12, 0), 1, QTime(12, 0))},
        // A whole week stays a whole week.
        {OpenPeriod(1, QTime(10, 0), 1, QTime(10, 0)), 6, QTime(12, 0), OpenPeriod(6, QTime(12, 0), 6, QTime(12, 0))},
    };
    for (const Case &c : cases) {
        OpenPeriod period = c.period;
        // Taken before the move, because moveStart changes the period in place.
        const qint64 before = period.duration();
        period.moveStart(c.day, c.time);
        EXPECT_EQ(period, c.moved);
        EXPECT_EQ(period.duration(), before);
    }
}

TEST(OpeningTimesTagSetTest, Periods)
{
    OpeningTimesTagSet set;
    set.addPeriod(1, QTime(9, 0), 1, QTime(17, 0));
    set.addPeriod(2, QTime(9, 0), 2, QTime(17, 0));
    // addPeriod gives no id of its own, so new periods all share noId until the caller assigns
    // one.
    EXPECT_EQ(set.getPeriods()[1].id, OpenPeriod::noId);

    // The list is edited as a copy and takes effect only through setPeriods. Giving two periods
    // the same id 3 is deliberate here: it shows which of them the lookups pick.
    std::vector<OpenPeriod> periods = set.getPeriods();
    periods[0].id = 3;
    periods[1].id = 3;
    periods.push_back(OpenPeriod(4, QTime(9, 0), 4, QTime(12, 0), 8));
    set.setPeriods(periods);

    ASSERT_TRUE(set.findPeriod(3));
    // With a repeated id the first period in the list is found. The 4 below is a start day and not
    // an id, so looking it up as an id finds nothing.
    EXPECT_EQ(set.findPeriod(3)->startDay, 1);
    EXPECT_FALSE(set.findPeriod(4));
    ASSERT_TRUE(set.findPeriodByStart(4, QTime(9, 0)));
    EXPECT_EQ(set.findPeriodByStart(4, QTime(9, 0))->id, 8);
    EXPECT_FALSE(set.findPeriodByStart(4, QTime(9, 1)));

    // Removes just the first period with this id; the other one with id 3 moves to the front. An
    // unknown id such as 99 leaves the list alone.
    set.removePeriod(3);
    ASSERT_EQ(set.getPeriods().size(), 2u);
    EXPECT_EQ(set.getPeriods()[0].startDay, 2);
    set.removePeriod(99);
    EXPECT_EQ(set.getPeriods().size(), 2u);

    EXPECT_EQ(OpenPeriod(WeeklyTimeRange{1, QTime(9, 0), 2, QTime(1, 0)}), OpenPeriod(1, QTime(9, 0), 2, QTime(1, 0)));
    // The id takes part in the comparison, so equal times alone don't make two periods equal.
    EXPECT_NE(OpenPeriod(1, QTime(9, 0), 2, QTime(1, 0), 1), OpenPeriod(1, QTime(9, 0), 2, QTime(1, 0), 2));
}

} // namespace
