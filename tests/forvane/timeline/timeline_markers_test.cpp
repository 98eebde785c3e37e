/*
 * Exercises TimelineMarkers, which edits what a Timeline holds besides the elements' content:
 * flags, waypoint sections, the loop region, rows, names and settings. The object works on a
 * Timeline it is given, and the tests read results back both through it and from the timeline.
 * Flags, waypoints and the loop target also appear in the time-ordered sequence, so adding, moving
 * and removing them is checked there as well as in their own stores. Edits report the times they
 * touched in a ChangeSet that grows until it is cleared.
 */
#include "forvane/timeline/timeline_markers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Forvane;

namespace {

struct MarkedTimeline
{
    // Declared before the markers because they are constructed from it, and members are
    // initialised in declaration order.
    Timeline timeline;
    TimelineMarkers markers{timeline};
    ChangeSet changes;

    explicit MarkedTimeline(qint32 length = 60000) { timeline.properties().setLength(length); }
};

TEST(TimelineFlags, AddRefusesTakenTimesAndTimesBeyondTheLength)
{
    struct Case
    {
        qint32 time;
        quint32 expected;
        const char *what;
    };
    // The cases run in order on one timeline and depend on each other: 1239 is refused only
    // because 1234 already took 1230. The expected ids 0, 1 and 2 also show that refused flags use
    // up no id.
    const Case cases[] = {
        {1234, 0, "truncated to 1230"},   {1239, TimelineMarkers::none, "1230 is taken"},
        {60000, 1, "the length itself"},  {60010, TimelineMarkers::none, "beyond the length"},
        {-5, 2, "truncated toward zero"},
    };
    MarkedTimeline t;
    for (const Case &c : cases)
        EXPECT_EQ(t.markers.addFlag(c.time, TimelineMarkers::none, t.changes), c.expected) << c.what;
    EXPECT_EQ(t.markers.flagTime(0), 1230);
    // -5 truncates toward zero, so the flag sits at 0 and not at -10.
    EXPECT_EQ(t.markers.flagAt(0), 2u);
    EXPECT_EQ(t.timeline.sequence().at(1230).flagId, 0);
    // Holds the three accepted times only; a refused flag reports nothing.
    EXPECT_EQ(t.changes, (ChangeSet{ChangeKey::time(0), ChangeKey::time(1230), ChangeKey::time(60000)}));
}

TEST(TimelineFlags, MoveMayGoBeyondTheLengthButNotOntoAnotherFlag)
{
    MarkedTimeline t;
    const quint32 first = t.markers.addFlag(1000, TimelineMarkers::none, t.changes);
    const quint32 second = t.markers.addFlag(2000, TimelineMarkers::none, t.changes);
    EXPECT_TRUE(t.markers.moveFlag(first, 60010, t.changes));
    EXPECT_EQ(t.markers.flagTime(first), 60010);
    // 60015 is truncated before the comparison, so it lands on the first flag's 60010.
    EXPECT_FALSE(t.markers.moveFlag(second, 60015, t.changes));
    // An unknown id is answered with false, not with an exception.
    EXPECT_FALSE(t.markers.moveFlag(7, 3000, t.changes));
    EXPECT_EQ(t.markers.flagTime(second), 2000);
    // The old point went with the flag; the new one carries it.
    EXPECT_FALSE(t.timeline.sequence().contains(1000));
    EXPECT_EQ(t.timeline.sequence().at(60010).flagId, qint32(first));
}

// Ids and numbers are handed out differently. The id is one above the highest in use, so it
// returns to 0 once no flag is left, while the number goes on to 2 even though 1 is free again.
TEST(TimelineFlags, NumbersRotateThroughTheAllocator)
{
    MarkedTimeline t;
    EXPECT_EQ(t.markers.addFlag(100, TimelineMarkers::none, t.changes), 0u);
    EXPECT_EQ(t.markers.flagNumber(0), 1u);
    EXPECT_TRUE(t.markers.removeFlag(0, t.changes));
    EXPECT_FALSE(t.markers.isFlagNumberUsed(1));
    EXPECT_TRUE(t.timeline.sequence().empty());
    EXPECT_EQ(t.markers.addFlag(100, TimelineMarkers::none, t.changes), 0u);
    EXPECT_EQ(t.markers.flagNumber(0), 2u);

    // A given number is taken as it is; the ids continue after the highest.
    EXPECT_EQ(t.markers.addFlag(200, TimelineMarkers::none, t.changes, 40), 1u);
    EXPECT_EQ(t.markers.flagNumber(1), 40u);
    EXPECT_EQ(t.markers.flagForNumber(40), 1u);
    EXPECT_EQ(t.markers.flagForNumber(41), TimelineMarkers::none);
    EXPECT_EQ(t.markers.addFlag(300, 9, t.changes), 9u);
    // Follows the explicitly requested id 9, not the number of flags.
    EXPECT_EQ(t.markers.addFlag(400, TimelineMarkers::none, t.changes), 10u);
}

TEST(TimelineFlags, NumbersAndNamesChangeOnlyOnFlagsWithAnEntry)
{
    MarkedTimeline t;
    const quint32 a = t.markers.addFlag(100, TimelineMarkers::none, t.changes);
    const quint32 b = t.markers.addFlag(200, TimelineMarkers::none, t.changes);
    t.markers.setFlagNumber(a, 2); // b's number
    // A number held by another flag is refused and the old one stays.
    EXPECT_EQ(t.markers.flagNumber(a), 1u);
    t.markers.setFlagNumber(a, 7);
    EXPECT_EQ(t.markers.flagNumber(a), 7u);
    // Taking 7 has to release 1, or the number would stay reserved without a flag.
    EXPECT_FALSE(t.markers.isFlagNumberUsed(1));
    t.markers.setFlagNumber(99, 8);
    // Setting a number on a missing flag must not reserve it as a side effect.
    EXPECT_FALSE(t.markers.isFlagNumberUsed(8));

    t.markers.setFlagName(b, "Chorus");
    t.markers.setFlagName(99, "Nobody");
    EXPECT_EQ(t.markers.flagName(b).getName(), "Chorus");
    EXPECT_EQ(t.markers.flagName(99).getNumber(), 0);
    // Lists named flags only: a exists but has no name, and the name for 99 was dropped.
    EXPECT_EQ(t.markers.flagNames(), (std::map<quint32, QString>{{b, "Chorus"}}));
}

// A waypoint code has the section in its upper 16 bits and the position in the lower 16: 0 is the
// section's start, 0xFFFF its end, and the values between are its waypoints. So 0x1FFFF is the end
// of section 1, and plain 1 is the first waypoint of section 0.
TEST(TimelineWaypoints, SectionsAndWaypointsTakeCodesAndTimes)
{
    MarkedTimeline t;
    EXPECT_EQ(t.markers.addSection(1000, 5000, TimelineMarkers::anySection, t.changes), 0);
    EXPECT_EQ(t.markers.waypointAt(1000), 0u);
    EXPECT_EQ(t.markers.waypointAt(5000), 0xFFFFu);
    EXPECT_EQ(t.markers.addWaypoint(3, 44, 2005, 0, TimelineMarkers::anyIndex, t.changes), 1u);
    EXPECT_EQ(t.markers.addWaypoint(4, 55, 3000, 0, TimelineMarkers::anyIndex, t.changes), 2u);
    // There is no section 5, and 3000 is already taken by waypoint 2.
    EXPECT_EQ(t.markers.addWaypoint(1, 1, 3000, 5, TimelineMarkers::anyIndex, t.changes), TimelineMarkers::none);
    EXPECT_EQ(t.markers.waypointTime(1), 2000);
    EXPECT_EQ(t.timeline.sequence().at(2000).waypointCode, 1);

    EXPECT_EQ(t.markers.addSection(8000, 9000, TimelineMarkers::anySection, t.changes), 1);
    EXPECT_EQ(t.markers.waypointAt(9000), 0x1FFFFu);

    // The start itself does not count as inside; the section begins one grid step later, at 1010.
    EXPECT_EQ(t.markers.sectionAt(1000), TimelineMarkers::noSection);
    EXPECT_EQ(t.markers.sectionAt(1010), 0);
    EXPECT_EQ(t.markers.sectionAt(8500), 1);
    EXPECT_EQ(t.markers.waypointValue1(2), 4);
    EXPECT_EQ(t.markers.waypointValue2(2), 55);
    // 255 and 32767 are the answers for a code without a waypoint, so callers cannot tell them
    // from stored values of the same size.
    EXPECT_EQ(t.markers.waypointValue1(3), 255);
    EXPECT_EQ(t.markers.waypointValue2(3), 32767);
    EXPECT_TRUE(t.markers.hasWaypointValues(3, 44));
    // Both values exist, but on different waypoints; the pair has to match within one.
    EXPECT_FALSE(t.markers.hasWaypointValues(3, 55));
    t.markers.setWaypointValue2(1, 66);
    EXPECT_TRUE(t.markers.hasWaypointValues(3, 66));
}

// A marker may move up to one 10 ms step short of its neighbours in time, whatever section they
// belong to. For the end at 5000 these are the waypoint at 2000 and the next section's start at
// 8000, giving 2010 to 7990. Without a neighbour the limit is 0 or the length.
TEST(TimelineWaypoints, LimitsFreeRangesAndTouchingRanges)
{
    MarkedTimeline t;
    t.markers.addSection(1000, 5000, TimelineMarkers::anySection, t.changes);
    t.markers.addWaypoint(0, 0, 2000, 0, TimelineMarkers::anyIndex, t.changes);
    t.markers.addSection(8000, 9000, TimelineMarkers::anySection, t.changes);

    struct Limits
    {
        quint32 code;
        bool found;
        qint32 low;
        qint32 high;
    };
    const Limits limits[] = {
        {0x00000, true, 0, 1990}, // the first code
        {0x0FFFF, true, 2010, 7990}, // between the waypoint and the next section
        {0x1FFFF, true, 8010, 60000}, // the last code
        {0x00001, true, 1010, 4990}, // inside its section
        {0x20000, false, 0, 0}, // no such section start
        {0x20001, false, 0, 0}, // no such section
    };
    for (const Limits &c : limits) {
        qint32 low = 0;
        qint32 high = 0;
        EXPECT_EQ(t.markers.waypointLimits(c.code, low, high), c.found) << c.code;
        // For an unknown code only the answer counts; the two outputs are not checked.
        if (c.found) {
            EXPECT_EQ(low, c.low) << c.code;
            EXPECT_EQ(high, c.high) << c.code;
        }
    }

    qint32 low = -1;
    qint32 high = -1;
    t.markers.freeRangeAt(6000, low, high);
    // The same margin of one step applies to free ranges: 5000 + 10 and 8000 - 10.
    EXPECT_EQ(low, 5010);
    EXPECT_EQ(high, 7990);
    t.markers.freeRangeAt(500, low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 990);

    struct Touch
    {
        qint32 a;
        qint32 b;
        bool touches;
    };
    // Section bounds count as touched, so a range ending exactly at 8000 touches, while one
    // starting at 9010, a step after the end, does not.
    const Touch touches[] = {
        {6000, 7000, false}, {6000, 8000, true}, {3000, 3500, true}, {9010, 9500, false}, {0, 100, false},
    };
    for (const Touch &c : touches)
        EXPECT_EQ(t.markers.rangeTouchesSection(c.a, c.b), c.touches) << c.a << ".." << c.b;
}

TEST(TimelineWaypoints, MovingBoundsMovesTheSectionAndRemovingRestores)
{
    MarkedTimeline t;
    t.markers.addSection(1000, 5000, TimelineMarkers::anySection, t.changes);
    t.markers.addWaypoint(7, 8, 2000, 0, TimelineMarkers::anyIndex, t.changes);
    EXPECT_TRUE(t.markers.moveWaypoint(0, 1505, t.changes));
    EXPECT_TRUE(t.markers.moveWaypoint(0xFFFF, 6000, t.changes));
    // The section's end was moved to 6000 just before, so the waypoint cannot go there.
    EXPECT_FALSE(t.markers.moveWaypoint(1, 6000, t.changes));
    WaypointSection section;
    ASSERT_TRUE(t.markers.getSection(0, section));
    // Moving codes 0 and 0xFFFF must change the section's own bounds as well as the time index.
    EXPECT_EQ(section.start, 1500);
    EXPECT_EQ(section.end, 6000);

    // Copies of both stores, taken before the removal, to compare with the state after restoring.
    const Timeline::Sections sectionsBefore = t.timeline.waypointSections();
    const TimelineSequence sequenceBefore = t.timeline.sequence();
    TimelineMarkers::CodeTimes removed;
    ASSERT_TRUE(t.markers.removeSection(0, removed, t.changes));
    // Receives the time of each removed code, bounds included. Together with the saved section
    // this is what restoreSection needs to put the markers back.
    EXPECT_EQ(removed, (TimelineMarkers::CodeTimes{{0, 1500}, {1, 2000}, {0xFFFF, 6000}}));
    EXPECT_TRUE(t.timeline.sequence().empty());
    EXPECT_TRUE(t.timeline.waypoints().empty());
    // Gets the same map that is restored from below, so a refused removal has to leave its
    // contents alone.
    EXPECT_FALSE(t.markers.removeSection(0, removed, t.changes));

    t.markers.restoreSection(0, sectionsBefore.at(0), removed, t.changes);
    EXPECT_EQ(t.timeline.waypointSections(), sectionsBefore);
    EXPECT_EQ(t.timeline.sequence(), sequenceBefore);

    // Works only if restoring gave the waypoint its old code back.
    EXPECT_TRUE(t.markers.removeWaypoint(1, t.changes));
    EXPECT_FALSE(t.markers.removeWaypoint(1, t.changes));
    EXPECT_TRUE(t.timeline.waypointSections().at(0).waypoints.empty());
}

// Replaces everything at once: the markers of the old section at 1000 and 5000 must leave the
// sequence, which ends up with the two new points only. The index and the sections are passed
// separately, so the caller has to keep their codes and times in agreement.
TEST(TimelineWaypoints, StateIsReplacedWithItsMarkers)
{
    MarkedTimeline t;
    t.markers.addSection(1000, 5000, TimelineMarkers::anySection, t.changes);
    TimeMarkers index;
    index.insert(200, 0x30000);
    index.insert(400, 0x3FFFF);
    Timeline::Sections sections;
    sections[3].start = 200;
    sections[3].end = 400;
    t.markers.setWaypointState(index, sections, t.changes);
    EXPECT_EQ(t.timeline.waypoints(), index);
    EXPECT_EQ(t.timeline.sequence().size(), 2u);
    EXPECT_EQ(t.timeline.sequence().at(400).waypointCode, 0x3FFFF);
}

AbLoopRegion loop(qint32 start, qint32 end)
{
    AbLoopRegion region;
    region.start = start;
    region.end = end;
    return region;
}

// The sequence point at the loop's end stores the loop's start as the time to go back to. Both
// bounds are truncated to the grid, so 2005 and 8009 give a target of 2000 stored at 8000.
TEST(TimelineLoop, TheLoopTargetFollowsTheRegionsEnd)
{
    MarkedTimeline t;
    t.markers.setLoopRegion(loop(1000, 9000), t.changes);
    EXPECT_EQ(t.timeline.sequence().at(9000).loopTarget, 1000);
    t.changes.clear();
    t.markers.setLoopRegion(loop(2005, 8009), t.changes);
    EXPECT_FALSE(t.timeline.sequence().contains(9000));
    EXPECT_EQ(t.timeline.sequence().at(8000).loopTarget, 2000);
    // The old and the new end are reported; the starts are not, as the target is kept at the end.
    EXPECT_EQ(t.changes, (ChangeSet{ChangeKey::time(8000), ChangeKey::time(9000)}));

    // An unset region leaves no target behind.
    t.markers.setLoopRegion({}, t.changes);
    EXPECT_TRUE(t.timeline.sequence().empty());
}

TEST(TimelineRows, AppendInsertAndRemove)
{
    Timeline timeline;
    TimelineMarkers markers(timeline);
    EXPECT_EQ(markers.lastRow(), TimelineMarkers::none);
    for (quint32 i = 0; i < 3; ++i)
        EXPECT_EQ(markers.appendRow(), i);
    markers.insertRow(7);
    // The argument is the row's value, not a position: 7 goes in directly before the last row,
    // which stays last.
    EXPECT_EQ(timeline.rows(), (std::vector<quint32>{0, 1, 7, 2}));
    EXPECT_TRUE(markers.isLastRow(2));
    EXPECT_FALSE(markers.isLastRow(7));
    markers.removeRow(1);
    EXPECT_EQ(timeline.rows(), (std::vector<quint32>{0, 7, 2}));

    Timeline full;
    TimelineMarkers fullMarkers(full);
    for (quint32 i = 0; i < 1024; ++i)
        ASSERT_EQ(fullMarkers.appendRow(), i);
    // 1024 rows is the limit; the next append answers none and leaves the list as it was.
    EXPECT_EQ(fullMarkers.appendRow(), TimelineMarkers::none);
    EXPECT_EQ(full.rows().size(), 1024u);
}

TEST(TimelineSettings, LengthFrameRateAndStartTimes)
{
    struct Length
    {
        qint32 wanted;
        qint32 length;
    };
    // Lengths are truncated to 10 ms and held between 100 ms and 24 hours, so zero and negative
    // values become 100.
    const Length lengths[] = {{105, 100}, {0, 100}, {-500, 100}, {110, 110}, {123456, 123450}, {100000000, 86400000}};
    for (const Length &c : lengths) {
        Timeline timeline;
        TimelineMarkers(timeline).setLength(c.wanted);
        EXPECT_EQ(timeline.getProperties().getLength(), c.length) << c.wanted;
    }

    struct Rate
    {
        quint8 source;
        quint16 code;
        int rate;
    };
    // The rate depends on both values. Sources 99 and 112 give 0 although the same codes give 24
    // and 25 with sources 100 and 111, and codes 2 and 4 both give 30.
    const Rate rates[] = {{100, 0, 24}, {111, 1, 25}, {105, 2, 30}, {105, 4, 30}, {99, 0, 0}, {112, 1, 0}};
    for (const Rate &c : rates) {
        Timeline timeline;
        timeline.options().timingSource = c.source;
        timeline.properties().setFrameRateCode(c.code);
        EXPECT_EQ(TimelineMarkers(timeline).frameRate(), c.rate) << int(c.source) << "/" << c.code;
    }

    struct Start
    {
        quint8 kind;
        qint32 minutes;
        qint64 ms;
    };
    // The kind picks a base time to which the minutes are added. Kinds 0 and 1 count from 6:00 and
    // 18:00, 2 and 7 from midnight. Kinds 3 and 5 start 24 and 48 minutes before 6:00, so 10
    // minutes with kind 3 is 14 before. Kinds 4 and 6 start as much after 18:00: 64800000 + 34 *
    // 60000 = 66840000.
    const Start starts[] = {{0, 10, 22200000},
                            {1, 0, 64800000},
                            {2, 90, 5400000},
                            {3, 10, 21600000 - 14 * 60000},
                            {4, 10, 66840000},
                            {5, 0, 21600000 - 48 * 60000},
                            {6, 1, 64800000 + 49 * 60000},
                            {7, 10, 600000}};
    for (const Start &c : starts)
        EXPECT_EQ(TimelineMarkers::startTimeOfDay(c.kind, c.minutes), c.ms) << int(c.kind);

    Timeline timeline;
    TimelineMarkers markers(timeline);
    markers.setOption4(true);
    markers.setOption8(true);
    markers.setOption4(false);
    // Clearing one option must leave the other's bit set.
    EXPECT_EQ(timeline.getOptions().optionBits, 0x8u);
}

TEST(TimelineSettings, LookFadeTimeGoesToTheLookInTensOfMs)
{
    MarkedTimeline t;
    qint32 time = 1234;
    t.markers.setLookFadeTime(time, t.changes);
    EXPECT_EQ(t.markers.lookFadeTime(), 1230);
    // An empty look changes no content.
    EXPECT_TRUE(t.changes.empty());

    // One step above 24 hours. The result is 0, not the maximum, and it is written back to the
    // caller's variable too.
    time = 86400010;
    t.markers.setLookFadeTime(time, t.changes);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(t.markers.lookFadeTime(), 0);
}

TEST(TimelineMarkerIndex, ClearingAMissingPointThrows)
{
    MarkedTimeline t;
    EXPECT_THROW(t.markers.clearFlagMarker(500, t.changes), std::logic_error);
    EXPECT_THROW(t.markers.recordWaypoint(505, 0, t.changes), std::logic_error);
    // addSection throws for a time off the grid, where addWaypoint truncates it. The two checks
    // below make sure the failed call left neither a section nor a marker behind.
    EXPECT_THROW(t.markers.addSection(1005, 2000, TimelineMarkers::anySection, t.changes), std::logic_error);
    EXPECT_TRUE(t.timeline.waypointSections().empty());
    EXPECT_TRUE(t.timeline.sequence().empty());
}

TEST(TimelineNames, ElementNamesAndTextSlots)
{
    Timeline timeline;
    TimelineMarkers markers(timeline);
    markers.setElementName(3, "Intro");
    EXPECT_EQ(markers.elementName(3), "Intro");
    EXPECT_EQ(markers.elementName(4), QString());
    // -1 means that no element holds the slot; 0 could not serve, as it is a valid element id.
    EXPECT_EQ(markers.elementForSlot(0), -1);
}

} // namespace
