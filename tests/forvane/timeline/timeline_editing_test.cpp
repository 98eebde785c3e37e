/*
 * Exercises a TimelineEditor on an in-memory Timeline: elements are added through a small fixture,
 * then moved, trimmed, faded, relinked or removed, and the outcome is read back from the timeline.
 * The checks look at three places an edit has to keep in agreement: the elements, the time-ordered
 * sequence of their starts and ends, and the ChangeSet the edit reports. Times are in milliseconds
 * on a 10 ms grid, and many calls take the wanted time by reference and write another time into
 * it. The last test also needs a database, because it follows an edit through to a stored frame
 * array.
 */
#include "forvane/output/frame_array.h"
#include "forvane/programming/preset_parameter_types.h"
#include "forvane/timeline/timeline_editing.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/edit_transaction.h"

#include "orvello_test/scoped_database.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Forvane;

namespace {

const FixOrGroupKey rowA = FixOrGroupKey::make(FixOrGroupKey::Fixture, 1);
const FixOrGroupKey rowB = FixOrGroupKey::make(FixOrGroupKey::Fixture, 2);

TimelineEl onRow(FixOrGroupKey row, qint32 type = -1)
{
    // A type of -1 skips setPresetType, so the element keeps whatever type a new TimelineEl has.
    TimelineEl element;
    element.linkedRows.insert(row);
    if (type != -1)
        element.setPresetType(type);
    return element;
}

struct EditedTimeline
{
    // Must stay declared before the editor: members are initialised in declaration order, and the
    // editor is constructed from this timeline.
    Timeline timeline;
    TimelineEditor editor{timeline};
    // Keys pile up here over successive edits, so a test that checks the keys of one edit clears
    // the set first.
    ChangeSet changes;

    explicit EditedTimeline(qint32 length = 60000) { timeline.properties().setLength(length); }

    quint16 add(qint32 start, qint32 end, FixOrGroupKey row = rowA, qint32 type = -1)
    {
        // The two zeros leave the element without fades, and -1 as the requested id lets the
        // editor choose. On a new timeline the ids then run 0, 1, 2, which the tests below rely on
        // when they name a blocker or neighbour by number.
        return editor.addElement(onRow(row, type), start, end, 0, 0, -1, TimelineFragment::noFrameArray, changes);
    }
    const TimelineFragment &at(quint16 id) const { return timeline.elements().at(id); }
};

// The limits follow from three rules: truncate to 10 ms, keep the element at least 100 ms long,
// and do not cross the end of an earlier element on a shared row. For [1000, 2000] and a wanted
// 2500, the latest start is 2000 - 100 = 1900.
TEST(TimelineEditing, StartConstraint)
{
    struct Case
    {
        const char *what;
        qint32 start;
        qint32 end;
        qint32 wanted;
        // Not the same as "the start differs": the element that already touches its neighbour gets
        // true with a result of 1000, its present start. False is for a wanted time that comes to
        // the present start without a neighbour being involved, such as 1009, truncated to 1000.
        bool changed;
        qint32 result;
        FixOrGroupKey neighbourRow;
        // Id of the element in the way, or -1. It is set only when a neighbour stops the move, not
        // when the 100 ms minimum does.
        qint32 blocker;
    };
    // The neighbour is [0, 1000], id 0; the element under test id 1.
    const Case cases[] = {
        {"later, kept 100 ms long", 1000, 2000, 2500, true, 1900, rowB, -1},
        {"truncated to the grid", 1000, 2000, 1234, true, 1230, rowB, -1},
        {"100 ms long cannot shrink", 1000, 1100, 1050, false, 0, rowB, -1},
        {"same time", 1000, 2000, 1009, false, 0, rowB, -1},
        {"earlier on a shared row", 1000, 3000, 500, true, 1000, rowA, 0},
        {"earlier on another row", 1000, 3000, 500, true, 500, rowB, -1},
        {"earlier, stopped at the neighbour's end", 1500, 3000, 500, true, 1000, rowA, 0},
        {"beyond 24 hours", 1000, 3000, 90000000, true, 2900, rowB, -1},
    };
    for (const Case &c : cases) {
        EditedTimeline t;
        t.add(0, 1000, c.neighbourRow);
        const quint16 id = t.add(c.start, c.end);
        qint32 time = c.wanted;
        qint32 blocker = -1;
        EXPECT_EQ(t.editor.startConstraint(t.at(id), time, &blocker), c.changed) << c.what;
        if (c.changed) {
            // Checked only for a true answer; the table's 0 in the other rows is a filler, not an
            // expected time.
            EXPECT_EQ(time, c.result) << c.what;
        }
        EXPECT_EQ(blocker, c.blocker) << c.what;
        // Takes the raw wanted time, not the constrained one, and has to name the same blocker as
        // startConstraint.
        EXPECT_EQ(t.editor.blockingElement(id, c.wanted), c.blocker) << c.what;
    }
}

TEST(TimelineEditing, EndConstraint)
{
    struct Case
    {
        const char *what;
        qint32 wanted;
        bool changed;
        qint32 result;
        qint32 blocker;
        // The length after the call. Working out a constraint must not alter the timeline; growing
        // the length belongs to moveElementEnd.
        qint32 length;
    };
    // The element is [1000, 2000] on row A; [5000, 6000] on row A follows,
    // [3000, 4000] on row B.
    const Case cases[] = {
        {"later, up to the next start on the row", 9000, true, 5000, 1, 60000},
        {"later, before the next on the row", 4567, true, 4560, -1, 60000},
        {"earlier, kept 100 ms long", 500, true, 1100, -1, 60000},
        {"same time", 2005, false, 2000, -1, 60000},
    };
    for (const Case &c : cases) {
        EditedTimeline t;
        const quint16 id = t.add(1000, 2000);
        t.add(5000, 6000);
        // Starts nearer than the element at 5000 but on another row, so a wanted end of 9000
        // passes over it and stops at 5000 with blocker 1.
        t.add(3000, 4000, rowB);
        qint32 time = c.wanted;
        qint32 blocker = -1;
        EXPECT_EQ(t.editor.endConstraint(t.at(id), time, &blocker), c.changed) << c.what;
        if (c.changed) {
            EXPECT_EQ(time, c.result) << c.what;
        }
        EXPECT_EQ(blocker, c.blocker) << c.what;
        EXPECT_EQ(t.timeline.getProperties().getLength(), c.length) << c.what;
    }

    // At exactly 100 ms there is nothing left to trim: a wanted end of 1000 is raised to 1100, the
    // present end, and the answer is false. The null pointer shows that the blocker output is
    // optional.
    EditedTimeline shortest;
    const quint16 id = shortest.add(1000, 1100);
    qint32 time = 1000;
    EXPECT_FALSE(shortest.editor.endConstraint(shortest.at(id), time, nullptr));
}

// An end may go past the timeline's length, which then follows it, up to 24 hours. 90000000 is cut
// to 86400000 and 70005 to 70000, and both the length and the element's end take that value. An
// end at the present length leaves the length alone.
TEST(TimelineEditing, TheLengthGrowsWithAnEndMovedBeyondIt)
{
    struct Case
    {
        qint32 length;
        qint32 wanted;
        qint32 grown;
    };
    const Case cases[] = {{60000, 90000000, 86400000}, {60000, 70005, 70000}, {1000, 1000, 1000}};
    for (const Case &c : cases) {
        EditedTimeline t(c.length);
        const quint16 id = t.add(0, 500);
        qint32 time = c.wanted;
        EXPECT_EQ(t.editor.moveElementEnd(id, time, t.changes), 1) << c.wanted;
        // The time passed in comes back as the old end, not as the end that was reached; that one
        // has to be read from the element.
        EXPECT_EQ(time, 500);
        EXPECT_EQ(t.timeline.getProperties().getLength(), c.grown) << c.wanted;
        EXPECT_EQ(t.at(id).getEnd(), c.grown) << c.wanted;
        EXPECT_TRUE(t.timeline.sequence().contains(c.grown));
        // Nothing else starts or ends at 500, so the point has to leave the sequence along with
        // the end.
        EXPECT_FALSE(t.timeline.sequence().contains(500));
    }
}

TEST(TimelineEditing, MovingStartsKeepsTheIndex)
{
    EditedTimeline t;
    const quint16 first = t.add(0, 1000);
    const quint16 second = t.add(1000, 3000);
    qint32 time = 500;
    // The neighbour ends at 1000, so the start stays where it was, yet the call answers true as
    // startConstraint does.
    EXPECT_TRUE(t.editor.moveElementStart(second, time, t.changes));
    EXPECT_EQ(t.at(second).getStart(), 1000);

    EditedTimeline apart;
    apart.add(0, 1000);
    const quint16 other = apart.add(1000, 3000, rowB);
    // Needed again because the previous call may have overwritten it; moves write the old start
    // back, as the check for 1000 below shows.
    time = 500;
    EXPECT_TRUE(apart.editor.moveElementStart(other, time, apart.changes));
    EXPECT_EQ(time, 1000);
    EXPECT_EQ(apart.at(other).getStart(), 500);
    EXPECT_EQ(apart.timeline.sequence().at(500).starts, std::vector<qint32>{other});
    // Time 1000 was shared by the moved start and the end of element 0. Only the start may be
    // taken out; dropping the whole point would lose the other element's end.
    EXPECT_EQ(apart.timeline.sequence().at(1000).ends, std::vector<qint32>{0});
    EXPECT_TRUE(apart.timeline.sequence().at(1000).starts.empty());

    // A DALI interface row cannot move its start.
    EditedTimeline dali;
    const quint16 onInterface = dali.add(1000, 2000, FixOrGroupKey::make(TimelineEditor::daliInterfaceRowKind, 1));
    time = 500;
    EXPECT_THROW(dali.editor.moveElementStart(onInterface, time, dali.changes), std::logic_error);
    EXPECT_EQ(dali.at(onInterface).getStart(), 1000);
    // Only ids 0 and 1 exist here. An unknown id is a runtime_error, while the forbidden row kind
    // above is a logic_error.
    EXPECT_THROW(t.editor.moveElementStart(7, time, t.changes), std::runtime_error);
    (void)first;
}

// A whole move keeps the duration of 1000 ms and stops against neighbours on either side. Going
// later, it is the end that meets the neighbour: a wanted start of 4800 would end at 5800, so the
// element halts at [4000, 5000].
TEST(TimelineEditing, MovingWholeElements)
{
    struct Case
    {
        const char *what;
        qint32 wanted;
        bool moved;
        qint32 start;
        qint32 end;
    };
    // The element is [2000, 3000] on row A, between [0, 1000] and
    // [5000, 6000] on row A.
    const Case cases[] = {
        {"earlier, stopped at the previous end", 200, true, 1000, 2000},
        {"later, stopped at the next start", 4800, true, 4000, 5000},
        {"free", 2505, true, 2500, 3500},
        {"nowhere", 2000, false, 2000, 3000},
    };
    for (const Case &c : cases) {
        EditedTimeline t;
        t.add(0, 1000);
        const quint16 id = t.add(2000, 3000);
        t.add(5000, 6000);
        qint32 start = c.wanted;
        EXPECT_EQ(t.editor.moveElement(id, start, t.changes), c.moved) << c.what;
        EXPECT_EQ(t.at(id).getStart(), c.start) << c.what;
        EXPECT_EQ(t.at(id).getEnd(), c.end) << c.what;
        if (c.moved) {
            // As with single ends, the reference returns the start from before the move.
            EXPECT_EQ(start, 2000) << c.what;
            EXPECT_FALSE(t.timeline.sequence().contains(3000)) << c.what;
            // In the case that ends at 5000 the next element starts at the same time, so one
            // sequence point carries a start and an end of different elements.
            EXPECT_EQ(t.timeline.sequence().at(c.end).ends.back(), id) << c.what;
        }
    }
}

TEST(TimelineEditing, BatchMovesHandleWaitingBlockersFirst)
{
    EditedTimeline t;
    const quint16 a = t.add(0, 1000);
    const quint16 b = t.add(1000, 2000);
    // Moving a past b needs b out of the way first.
    std::map<quint16, qint32> wanted{{a, 1000}, {b, 3000}};
    std::map<quint16, int> result;
    qint32 earliest = 0;
    qint32 latest = 0;
    t.editor.moveElements(wanted, result, earliest, latest, t.changes);
    EXPECT_EQ(t.at(a).getStart(), 1000);
    EXPECT_EQ(t.at(b).getStart(), 3000);
    // Both maps are keyed by element id. The result holds the answer per moved element, and the
    // wanted map has been rewritten with the starts from before the batch.
    EXPECT_EQ(result, (std::map<quint16, int>{{a, 1}, {b, 1}}));
    EXPECT_EQ(wanted, (std::map<quint16, qint32>{{a, 0}, {b, 1000}}));
    // The range is that of the new positions: a now starts at 1000 and b ends at 3000 + 1000 =
    // 4000.
    EXPECT_EQ(earliest, 1000);
    EXPECT_EQ(latest, 4000);
}

// Here no order of moves helps, since either element waits for the other. The batch has to end
// rather than keep retrying, and both elements drop out of the two maps, so what is left in them
// describes real moves only.
TEST(TimelineEditing, BatchMovesThatBlockEachOtherEndUnmoved)
{
    EditedTimeline t;
    const quint16 a = t.add(0, 1000);
    const quint16 b = t.add(1000, 2000);
    // a wants to go later (blocked by b), b earlier (blocked by a).
    std::map<quint16, qint32> wanted{{a, 500}, {b, 200}};
    std::map<quint16, int> result;
    qint32 earliest = 0;
    qint32 latest = 0;
    t.editor.moveElements(wanted, result, earliest, latest, t.changes);
    EXPECT_TRUE(wanted.empty());
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(t.at(a).getStart(), 0);
    EXPECT_EQ(t.at(b).getStart(), 1000);
    EXPECT_EQ(earliest, 0);
    // The range is still filled in from elements that stayed put: b ends at 2000.
    EXPECT_EQ(latest, 2000);
}

TEST(TimelineEditing, TextElementsTakeSlotsUpToAHundred)
{
    EditedTimeline t;
    // All hundred share one row and one time span. Adding does not refuse overlaps, so the slot
    // limit is the only thing that can stop the next one.
    for (int i = 0; i < 100; ++i)
        t.add(0, 1000, rowA, Timeline::textPresetType);
    EXPECT_EQ(t.timeline.textSlots().size(), 100u);
    try {
        t.add(0, 1000, rowA, Timeline::textPresetType);
        ADD_FAILURE() << "the 101st text element was added";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Unable to create any more dynamic text elements on timeline");
    }
    // The refused element must not be left behind half added.
    EXPECT_EQ(t.timeline.elements().size(), 100u);

    // Slots were handed out in order, so element 42 holds slot 42. Removing it reports the slot's
    // key and makes 42 the one free slot, which the next text element then has to get.
    t.editor.removeElement(42, t.changes);
    EXPECT_TRUE(t.changes.contains(ChangeKey::textSlot(42)));
    const quint16 again = t.add(0, 1000, rowA, Timeline::textPresetType);
    EXPECT_EQ(t.at(again).getTimelineEl().params.payload()->number("textSlot"), 42u);
    EXPECT_EQ(t.timeline.textSlots().at(42), again);

    // A text element turned into another preset gives its slot back.
    t.editor.setElementContent(again, onRow(rowA, 6), TimelineFragment::noFrameArray, t.changes);
    EXPECT_FALSE(t.timeline.textSlots().contains(42));
    EXPECT_TRUE(t.timeline.freeTextSlots().test(42));

    // Back to text it takes the lowest free slot; text to text keeps it.
    for (int round = 0; round < 2; ++round) {
        t.editor.setElementContent(again, onRow(rowA, Timeline::textPresetType), TimelineFragment::noFrameArray,
                                   t.changes);
        EXPECT_EQ(t.at(again).getTimelineEl().params.payload()->number("textSlot"), 42u) << round;
        EXPECT_EQ(t.timeline.textSlots().at(42), again) << round;
        EXPECT_FALSE(t.timeline.freeTextSlots().test(42)) << round;
    }
}

TEST(TimelineEditing, TheEndRuleAddsKeysOfTheLastTime)
{
    struct Case
    {
        const char *what;
        bool endRule;
        ChangeSet expected;
    };
    // For the first element on an empty timeline both settings give the same keys, its start and
    // its end; the rule adds nothing new here.
    const Case cases[] = {
        {"with the end rule", true, {ChangeKey::time(0), ChangeKey::time(5000)}},
        {"without it", false, {ChangeKey::time(0), ChangeKey::time(5000)}},
    };
    for (const Case &c : cases) {
        EditedTimeline t;
        t.timeline.options().optionBits = c.endRule ? TimelineEditor::endRuleBit : 0;
        t.add(0, 5000);
        EXPECT_EQ(t.changes, c.expected) << c.what;
    }

    // The rule's own keys: the earlier of the old and new last times.
    EditedTimeline t;
    t.timeline.options().optionBits = TimelineEditor::endRuleBit;
    t.add(1000, 2000);
    const quint16 later = t.add(3000, 5000, rowB);
    // Drops the keys of the two adds, so that the comparison below covers the move alone.
    t.changes.clear();
    qint32 time = 8000;
    t.editor.moveElementEnd(later, time, t.changes);
    EXPECT_EQ(t.changes, (ChangeSet{ChangeKey::time(3000), ChangeKey::time(5000), ChangeKey::time(8000)}));
    t.changes.clear();
    t.editor.removeElement(later, t.changes);
    // The removed element spans 3000 to 8000, which accounts for two keys. 2000 is the rule's: the
    // last time falls from 8000 to 2000 and the earlier of the two is reported.
    EXPECT_EQ(t.changes, (ChangeSet{ChangeKey::time(2000), ChangeKey::time(3000), ChangeKey::time(8000)}));
}

// When an end moves in, the step time is cut so that a full run fits the new duration. Back and
// forth over 4 colours takes 2 * 4 - 2 = 6 steps, so 3000 / 6 = 500; forward takes 4, so 750;
// random uses its count, 4000 / 8 = 500. A step time that already fits is kept: 4 * 500 = 2000 is
// below 3000.
TEST(TimelineEditing, ShorteningFitsChaseAndRandomSteps)
{
    struct Case
    {
        const char *what;
        qint32 type;
        int colours;
        quint32 mode;
        quint32 count;
        quint32 stepTime;
        qint32 newEnd;
        quint32 fitted;
        // These presets answer 9 where a plain element answers 1, even when the step time did not
        // need fitting.
        int answer;
    };
    const Case cases[] = {
        {"chase back and forth", 6, 4, 2, 0, 1000, 3000, 500, 9},
        {"chase forward", 6, 4, 0, 0, 1000, 3000, 750, 9},
        {"chase that still fits", 6, 4, 0, 0, 500, 3000, 500, 9},
        {"chase of one colour in mode 2", 6, 1, 2, 0, 5000, 3000, 3000, 9},
        {"random", 2, 1, 0, 8, 1000, 4000, 500, 9},
    };
    for (const Case &c : cases) {
        EditedTimeline t;
        TimelineEl preset = onRow(rowA, c.type);
        // A reference into the preset, so the settings below must be written before the preset
        // goes to addElement.
        PresetPayload &payload = *preset.params.payload();
        payload.colourList("colours").assign(std::size_t(c.colours), RGBData());
        payload.timing().value = c.stepTime;
        if (c.type == 6)
            payload.setNumber("modeA", c.mode);
        else
            payload.setNumber("count", c.count);
        const quint16 id = t.editor.addElement(preset, 0, 10000, 0, 0, -1, TimelineFragment::noFrameArray, t.changes);
        qint32 time = c.newEnd;
        EXPECT_EQ(t.editor.moveElementEnd(id, time, t.changes), c.answer) << c.what;
        EXPECT_EQ(t.at(id).getTimelineEl().params.payload()->timing().value, c.fitted) << c.what;
    }
}

// A fade-out may fill only the gap after the element, up to the next start on a shared row or the
// end of the timeline. From 2000 to 2500 leaves 500; the start at 2200 is on row B and does not
// count. Unlike the moves, these setters write back the value that was applied.
TEST(TimelineEditing, FadeTimes)
{
    EditedTimeline t;
    const quint16 id = t.add(1000, 2000);
    t.add(2500, 3000);
    t.add(2200, 3000, rowB);
    qint32 time = 5000;
    EXPECT_TRUE(t.editor.setFadeOutTime(id, time, t.changes));
    EXPECT_EQ(time, 500);
    EXPECT_EQ(t.at(id).getFadeOut(), 500);
    time = 500;
    EXPECT_FALSE(t.editor.setFadeOutTime(id, time, t.changes));

    EditedTimeline alone(3000);
    const quint16 last = alone.add(1000, 2000);
    time = 5000;
    EXPECT_TRUE(alone.editor.setFadeOutTime(last, time, alone.changes));
    // With no follower the timeline's length is the limit: 3000 - 2000 = 1000.
    EXPECT_EQ(time, 1000);

    time = 700;
    EXPECT_TRUE(t.editor.setFadeInTime(id, time, t.changes));
    EXPECT_EQ(t.at(id).getFadeIn(), 700);
    time = 90000000;
    EXPECT_TRUE(t.editor.setFadeInTime(id, time, t.changes));
    // A fade-in beyond 24 hours becomes 0 instead of being cut to the maximum. The next call
    // passes that 0 again and is refused as no change.
    EXPECT_EQ(time, 0);
    EXPECT_FALSE(t.editor.setFadeInTime(id, time, t.changes));
}

TEST(TimelineEditing, RowsCompositionsAndBrokenPreconditions)
{
    EditedTimeline t;
    const quint16 onController = t.add(0, 1000, FixOrGroupKey::make(FixOrGroupKey::Controller, 12));
    const quint16 onFixture = t.add(0, 1000, rowA);
    // Maps controller ids to compositions. The entry for 1 has the same number as the fixture on
    // row A, so the row's kind must be compared too, or the fixture's element would wrongly get
    // 88.
    t.editor.applyControllerCompositions({{12, 77}, {1, 88}});
    EXPECT_EQ(t.at(onController).getTimelineEl().composition, 77);
    EXPECT_EQ(t.at(onFixture).getTimelineEl().composition, -1);

    t.editor.linkElementRow(onFixture, rowB, t.changes);
    EXPECT_TRUE(TimelineEditor::sharesRow(t.at(onFixture), t.at(t.add(2000, 3000, rowB))));
    t.editor.unlinkElementRow(onFixture, rowB, t.changes);
    EXPECT_EQ(t.at(onFixture).getTimelineEl().linkedRows.size(), 1u);

    struct Broken
    {
        const char *what;
        qint32 start;
        qint32 end;
        qint32 requestedId;
    };
    // Adding is stricter than moving: times are neither truncated nor is the length grown, and a
    // breach throws a logic_error. Id 0 is taken by the controller's element.
    const Broken broken[] = {
        {"end beyond the length", 0, 60010, -1},
        {"start off the grid", 5, 1000, -1},
        {"end off the grid", 0, 1005, -1},
        {"requested id taken", 0, 1000, 0},
    };
    for (const Broken &c : broken) {
        const std::size_t before = t.timeline.elements().size();
        // A copy, so that it still shows the state before the attempt when compared afterwards.
        const TimelineSequence sequence = t.timeline.sequence();
        EXPECT_THROW(t.editor.addElement(onRow(rowA), c.start, c.end, 0, 0, c.requestedId,
                                         TimelineFragment::noFrameArray, t.changes),
                     std::logic_error)
            << c.what;
        EXPECT_EQ(t.timeline.elements().size(), before) << c.what;
        EXPECT_EQ(t.timeline.sequence(), sequence) << c.what;
    }
    EXPECT_THROW(t.editor.removeElement(999, t.changes), std::runtime_error);
}

} // namespace

namespace {

// A moved start invalidates the frames of the element, which shows as a new identity under -1 in
// the stored array, while the identity under 0 has to survive. The edits run inside an
// EditTransaction, and its commit comes before the identities are read again.
TEST(TimelineEditing, RenewingAFrameArrayGivesItANewIdentity)
{
    static const Archive::ArraySchema schema[] = {
        {FrameArray::arrayId, 0, "frame_array", 1000},
        {Archive::kSchemaEnd, 0, QString(), 0},
    };
    const OrvelloTest::ScopedDatabase database(OrvelloTest::projectDatabaseFormat("frames", 780), schema,
                                               Archive::kChooseDatabaseId,
                                               OrvelloTest::ScopedDatabase::Default::Become);
    FrameArray frames;
    // Gives both keys a value up front, so that the comparison of old and new has something to
    // differ from.
    frames.renewIdentity(-1);
    frames.renewIdentity(0);
    database.commit(FrameArray::arrayId, frames, 3);
    // Fetches the object anew at each call, so the values are those in the archive and not those
    // of the local array.
    const auto identities = [&] {
        const auto stored = Archive::getConstObject<FrameArray>(3, database.id());
        return std::pair(stored->identity(-1), stored->identity(0));
    };
    const auto before = identities();

    EditedTimeline t;
    quint16 id = 0;
    {
        Archive::EditTransaction edit(database.id());
        id = t.editor.addElement(onRow(rowA), 1000, 2000, 0, 0, -1, 3, t.changes);
        // Clears what the add reported, so the frame array key checked at the end can only come
        // from the move.
        t.changes.clear();
        qint32 time = 1500;
        EXPECT_TRUE(t.editor.moveElementStart(id, time, t.changes));
        edit.commit();
    }
    const auto after = identities();
    EXPECT_NE(after.first, before.first);
    EXPECT_FALSE(after.first.isNull());
    EXPECT_EQ(after.second, before.second) << "only identity -1 is renewed";
    EXPECT_TRUE(t.changes.contains(ChangeKey::frameArray(3, id)));

    // An element whose frame array is gone still reports its key.
    {
        Archive::EditTransaction edit(database.id());
        // Nothing was stored under 7, so there is no array to renew, but the move still succeeds.
        const quint16 orphan = t.editor.addElement(onRow(rowB), 3000, 4000, 0, 0, -1, 7, t.changes);
        t.changes.clear();
        qint32 time = 3500;
        EXPECT_TRUE(t.editor.moveElementStart(orphan, time, t.changes));
        EXPECT_TRUE(t.changes.contains(ChangeKey::frameArray(7, orphan)));
        edit.commit();
    }
}

} // namespace
