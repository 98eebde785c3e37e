/*
 * Exercises a playlist that keeps its play actions in numbered slots and, apart from them, a play
 * order made of slot ids. Two bounds cut that order into start, main and end sections. Most checks
 * build a playlist through insert, move, remove and loop calls, then compare slot contents, the
 * ids per section and what a visitor meets. Others write a stream body by hand, field by field, to
 * reach older layouts, unknown flag bits and damaged bounds. An action id is a slot number, while
 * a position counts places inside a section, and the two must not be mixed up.
 */
#include "location_record_samples.h"
#include "location_record_support.h"

#include "kiv/content_instance.h"
#include "kiv/playlist.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace KivTest;
using Kiv::Playlist;

// What a visit saw: the kind visited and the action id the playlist set.
class RecordingVisitor : public Kiv::PlaylistVisitor
{
public:
    // Pairs stand in visiting order, so a comparison checks the order of play as well as which
    // slots were passed over.
    std::vector<std::pair<quint8, qint32>> seen;

    // The overloads share one note() because the kind comes from the action itself and not from
    // the overload that was picked.
    void visit(Kiv::JumpPlayAction &a) override { note(a); }
    void visit(Kiv::MediaPlayAction &a) override { note(a); }
    void visit(Kiv::DelayPlayAction &a) override { note(a); }
    void visit(Kiv::TriggerPlayAction &a) override { note(a); }
    void visit(Kiv::TimelinePlayAction &a) override { note(a); }
    void visit(Kiv::IntensityPlayAction &a) override { note(a); }

private:
    // currentActionId belongs to the base visitor and changes from one visited action to the next,
    // so it has to be read during the visit.
    void note(const Kiv::PlayAction &a) { seen.emplace_back(a.playActionKind(), currentActionId); }
};

// Shows what the playlist hands out during a walk, which can differ from getPlayActionIds(). With
// two media actions and the loop on, this gives 0, 1, 2 for the main section, because the loop
// jump is visited, while getPlayActionIds() gives 0, 1. Ids without a slot are left out here but
// listed there. The ids are signed because the visitor's are.
std::vector<qint32> visitedIds(Playlist &playlist, qint32 section)
{
    RecordingVisitor visitor;
    playlist.accept(section, visitor);
    std::vector<qint32> ids;
    for (const auto &[kind, id] : visitor.seen)
        ids.push_back(id);
    return ids;
}

using Ids = std::vector<quint32>;

// These values matter for stored playlists too: a body from a version that lacks the background or
// text colour fields must leave the same defaults in place.
TEST(PlaylistTest, NewPlaylistHasItsDefaults)
{
    Playlist playlist;
    EXPECT_EQ(playlist.getNumber(), 0u);
    EXPECT_TRUE(playlist.getUserName().isEmpty());
    EXPECT_FALSE(playlist.hasSection(Playlist::Start));
    EXPECT_FALSE(playlist.hasSection(Playlist::End));
    EXPECT_TRUE(playlist.hasSection(Playlist::Main));
    EXPECT_TRUE(playlist.getPlayOrder().empty());
    EXPECT_EQ(playlist.getFade(), 2000);
    EXPECT_EQ(playlist.getPriority(), Playlist::Normal);
    EXPECT_EQ(playlist.getTag(), 0u);
    EXPECT_EQ(playlist.getPanoramaId(), -1);
    EXPECT_EQ(playlist.getBackgroundColour(), 0xFFFFFFFFu);
    EXPECT_EQ(playlist.getTextColour(), 0xFF000000u);
    EXPECT_TRUE(playlist.getBackgroundImageResourceKey().isNull());
    EXPECT_FALSE(playlist.isLoopEnabled());
    EXPECT_FALSE(playlist.isHidden());
}

TEST(PlaylistTest, RoundTripsEveryField)
{
    expectRoundTrip(Playlist());

    // Binary only: in the text form every play action carries the same
    // element name as the playlist, so the slots cannot be told apart.
    const Playlist full = fullPlaylist();
    // The sample needs a free slot among its seven; without one the round trip would not show that
    // empty slots keep their place.
    ASSERT_EQ(full.getSlotCount(), 7u);
    EXPECT_FALSE(full.hasPlayAction(0));
    const QByteArray first = writeObjectBody(full);
    const auto back = readObjectBody<Playlist>(first);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == full);
    // Writing the copy again and comparing bytes also covers a written field that operator== might
    // not compare.
    EXPECT_EQ(writeObjectBody(*back), first);
    EXPECT_EQ(back->getPlayActionIds(Playlist::All), full.getPlayActionIds(Playlist::All));
    // A value other than the default 0xFF000000 proves that the colour was read back, not just
    // left alone on both sides.
    EXPECT_EQ(back->getTextColour(), 0xFFEEDDCCu);
}

// A clone must hold its own action objects. If the pointers were shared, an edit of the copy would
// show up in the original.
TEST(PlaylistTest, CopiesOwnTheirActions)
{
    Playlist original = fullPlaylist();
    const auto copy = original.clone();
    auto *copied = dynamic_cast<Playlist *>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(*copied == original);
    EXPECT_EQ(copied->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(copied->getTextColour(), 0xFFEEDDCCu);

    const quint32 mediaId = copied->getPlayActionIds(Playlist::Main).front();
    // Different pointers for the same id show that the slot numbers are kept while the actions
    // behind them are duplicated.
    ASSERT_NE(copied->getPlayAction(mediaId), original.getPlayAction(mediaId));
    // The cast relies on the first main action of the sample being a media action. Clip id 99 goes
    // into the copy, and the original has to stay at 7.
    static_cast<Kiv::MediaPlayAction *>(copied->getPlayAction(mediaId))->setMediaClipId(99);
    EXPECT_EQ(static_cast<const Kiv::MediaPlayAction *>(original.getPlayAction(mediaId))->getMediaClipId(), 7u);
}

// One row per kind of play action: how to make it and what it must report about itself.
struct KindCase
{
    const char *name;
    // A factory and not a ready unique_ptr, since the rows are built from an initializer list,
    // which copies its elements, and a unique_ptr cannot be copied.
    std::function<std::unique_ptr<Kiv::PlayAction>()> make;
    // The type code written to the stream, a different numbering from the small kind that visitors
    // record.
    quint32 code;
    quint8 kind;
    // Expected isImmediate(); false for media and delay, true for the other four kinds.
    bool immediate;
};

// The arguments are picked to stand apart from defaults, such as media clip 5 against 0xFFFFFFFF
// and jump target 2 against 2147483647, so that a value lost in cloning or storing would be
// noticed.
std::vector<KindCase> kindCases()
{
    return {
        {"media", [] { return std::make_unique<Kiv::MediaPlayAction>(5); }, 358, Kiv::PlayAction::Media, false},
        {"delay", [] { return std::make_unique<Kiv::DelayPlayAction>(250); }, 359, Kiv::PlayAction::Delay, false},
        {"jump", [] { return std::make_unique<Kiv::JumpPlayAction>(2); }, 357, Kiv::PlayAction::Jump, true},
        {"trigger", [] { return std::make_unique<Kiv::TriggerPlayAction>(trigger("Go", 4)); }, 360,
         Kiv::PlayAction::Trigger, true},
        {"timeline",
         [] { return std::make_unique<Kiv::TimelinePlayAction>(timeline("Walls", 6, Kiv::TimelinePlayAction::Stop)); },
         361, Kiv::PlayAction::Timeline, true},
        {"intensity", [] { return std::make_unique<Kiv::IntensityPlayAction>(intensity(65)); }, 362,
         Kiv::PlayAction::Intensity, true},
    };
}

// Each kind is cloned through the base class, sent through the stream behind a free slot and then
// visited, so the class, its value and its slot number are all checked.
TEST(PlaylistTest, SixKindsOfPlayActionTravelInTheirSlots)
{
    for (const KindCase &c : kindCases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Kiv::PlayAction> action = c.make();
        EXPECT_EQ(action->typeCode(), c.code);
        EXPECT_EQ(action->playActionKind(), c.kind);
        EXPECT_EQ(action->isImmediate(), c.immediate);
        EXPECT_TRUE(Kiv::samePlayAction(*action->clonePlayAction(), *action));

        Playlist playlist;
        // A stand-by delay takes slot 0 so that the action under test lands in slot 1. Removing
        // the delay leaves a hole in front, and a reader that closed the hole would give the
        // action id 0.
        playlist.insertPlayAction(Kiv::DelayPlayAction(), Playlist::Main, 0);
        playlist.insertPlayAction(*action, Playlist::Main, 1);
        playlist.removePlayAction(0);
        const auto back = readObjectBody<Playlist>(writeObjectBody(playlist));
        ASSERT_TRUE(back);
        EXPECT_FALSE(back->hasPlayAction(0));
        ASSERT_TRUE(back->hasPlayAction(1));
        EXPECT_TRUE(Kiv::samePlayAction(*back->getPlayAction(1), *action));

        RecordingVisitor visitor;
        back->accept(Playlist::Main, visitor);
        // The outer parentheses keep the commas of the braced list from being taken as separators
        // of macro arguments.
        EXPECT_EQ(visitor.seen, (std::vector<std::pair<quint8, qint32>>{{c.kind, 1}}));
    }
}

// The insert returns the position inside the section, not the id. The two agree while actions are
// just appended and part ways once a freed slot is used again.
TEST(PlaylistTest, ActionIdsAreSlotsReusedLowestFirst)
{
    Playlist playlist;
    EXPECT_EQ(playlist.insertPlayAction(Kiv::MediaPlayAction(), Playlist::Main, Playlist::notFound), 0u);
    // Braces choose the initializer list constructor, so Ids{0} is a list holding the single id 0
    // and not an empty vector.
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::Main), Ids{0});
    EXPECT_EQ(playlist.insertPlayAction(Kiv::MediaPlayAction(), Playlist::Main, Playlist::notFound), 1u);
    playlist.insertPlayAction(Kiv::MediaPlayAction(), Playlist::Main, Playlist::notFound);
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::Main), (Ids{0, 1, 2}));

    EXPECT_TRUE(playlist.removePlayAction(1));
    EXPECT_FALSE(playlist.hasPlayAction(1));
    // Slot 1 is free, so the delay gets id 1, yet it goes to position 0 and 0 is returned. The
    // order turns from 0, 2 into 1, 0, 2 with still three slots.
    EXPECT_EQ(playlist.insertPlayAction(Kiv::DelayPlayAction(), Playlist::Main, 0), 0u);
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::Main), (Ids{1, 0, 2}));
    EXPECT_EQ(playlist.getSlotCount(), 3u);
    EXPECT_EQ(playlist.getPlayAction(1)->playActionKind(), Kiv::PlayAction::Delay);
}

// Follows the two section bounds through inserts and removals in all three sections. Positions
// passed in and returned are relative to the section, so the bounds must shift whenever an earlier
// section grows or shrinks.
TEST(PlaylistTest, SectionsKeepTheirBounds)
{
    Playlist playlist;
    EXPECT_TRUE(playlist.addSection(Playlist::Start));
    EXPECT_TRUE(playlist.addSection(Playlist::End));
    // Adding fails for a section already there, for main, which exists from the start, and for a
    // number that names no section.
    EXPECT_FALSE(playlist.addSection(Playlist::End));
    EXPECT_FALSE(playlist.addSection(Playlist::Main));
    EXPECT_FALSE(playlist.addSection(7));

    // Ids follow the order of the inserts below, since no slot is freed in between; they say
    // nothing about the place in the play order.
    const quint32 main0 = 0, main1 = 1, start0 = 2, end0 = 3, start1 = 4;
    playlist.insertPlayAction(Kiv::MediaPlayAction(1), Playlist::Main, Playlist::notFound);
    playlist.insertPlayAction(Kiv::MediaPlayAction(2), Playlist::Main, Playlist::notFound);
    EXPECT_EQ(playlist.insertPlayAction(intensity(10), Playlist::Start, Playlist::notFound), 0u);
    // Position 5 lies beyond the empty end section and is cut to its end. The action sits at index
    // 3 of the whole order, after one start and two main actions, but the returned position is 0.
    EXPECT_EQ(playlist.insertPlayAction(trigger("t", 1), Playlist::End, 5), 0u);
    // Inserting in front of start0 pushes the main and end sections back by one; the order becomes
    // 4, 2, 0, 1, 3.
    EXPECT_EQ(playlist.insertPlayAction(intensity(20), Playlist::Start, 0), 0u);

    EXPECT_EQ(playlist.getPlayActionIds(Playlist::Start), (Ids{start1, start0}));
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::Main), (Ids{main0, main1}));
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::End), (Ids{end0}));
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::All), (Ids{start1, start0, main0, main1, end0}));
    EXPECT_TRUE(playlist.getPlayActionIds(5).empty());
    EXPECT_EQ(playlist.getSectionSize(Playlist::Start), 2u);
    EXPECT_EQ(playlist.getSectionSize(Playlist::Main), 2u);
    EXPECT_EQ(playlist.getSectionSize(Playlist::End), 1u);
    EXPECT_EQ(playlist.getSectionSize(Playlist::All), 5u);
    EXPECT_EQ(playlist.getSectionSize(9), 0u);
    // The index counts over the whole play order and not inside the section: 4, 2 and 0 stand
    // before id 1, which gives 3.
    EXPECT_EQ(playlist.indexOfPlayAction(main1), 3u);
    EXPECT_EQ(playlist.indexOfPlayAction(42), Playlist::notFound);

    // Only an empty start or end section can be switched off.
    EXPECT_FALSE(playlist.removeSection(Playlist::Start));
    EXPECT_FALSE(playlist.removeSection(Playlist::End));
    // Emptying the outer sections must pull the main bounds along; the main ids are compared
    // afterwards to show that none slipped into a neighbouring section.
    EXPECT_TRUE(playlist.removePlayAction(start0));
    EXPECT_TRUE(playlist.removePlayAction(start1));
    EXPECT_TRUE(playlist.removePlayAction(end0));
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::Main), (Ids{main0, main1}));
    EXPECT_TRUE(playlist.removeSection(Playlist::Start));
    EXPECT_TRUE(playlist.removeSection(Playlist::End));
    EXPECT_FALSE(playlist.removeSection(Playlist::End));
    EXPECT_FALSE(playlist.removeSection(Playlist::Main));

    // The insert does not look at the section bits; a section value that
    // names none is refused without taking a slot.
    EXPECT_EQ(playlist.insertPlayAction(Kiv::DelayPlayAction(), 3, 0), Playlist::notFound);
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::All), (Ids{main0, main1}));
}

// Removal is refused for a slot already freed as well as for an id beyond the slots, and neither
// call may disturb the remaining action.
TEST(PlaylistTest, RemovingAnActionNotInThePlayOrderChangesNothing)
{
    Playlist playlist;
    playlist.insertPlayAction(Kiv::MediaPlayAction(), Playlist::Main, 0);
    playlist.insertPlayAction(Kiv::MediaPlayAction(), Playlist::Main, 1);
    playlist.removePlayAction(0);
    EXPECT_FALSE(playlist.removePlayAction(0));
    EXPECT_FALSE(playlist.removePlayAction(17));
    // A freed slot stays in the count. Dropping it would renumber the action in slot 1 and break
    // the ids held by the play order.
    EXPECT_EQ(playlist.getSlotCount(), 2u);
    EXPECT_TRUE(playlist.hasPlayAction(1));
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::All), Ids{1});
}

// The loop is an ordinary jump action with a slot of its own, kept behind the other main actions.
// Its target is the index where the main section begins, so changes to the start section have to
// update it.
TEST(PlaylistTest, LoopJumpStaysLastInTheMainSection)
{
    Playlist playlist;
    playlist.addSection(Playlist::Start);
    playlist.insertPlayAction(Kiv::MediaPlayAction(1), Playlist::Main, Playlist::notFound);
    playlist.insertPlayAction(Kiv::MediaPlayAction(2), Playlist::Main, Playlist::notFound);

    playlist.setLoopEnabled(true);
    EXPECT_TRUE(playlist.isLoopEnabled());
    // Slots 0 and 1 hold the media actions, so the jump takes the next one.
    const quint32 jumpId = 2;
    ASSERT_TRUE(playlist.hasPlayAction(jumpId));
    // Fetches the action anew on each call, so no pointer is kept across inserts and removals. The
    // cast holds as long as slot 2 contains the jump.
    const auto jumpTarget = [&] {
        return static_cast<const Kiv::JumpPlayAction *>(playlist.getPlayAction(jumpId))->getTarget();
    };
    EXPECT_EQ(jumpTarget(), 0);
    // The size and id list of the main section leave the jump out, while a visit includes it,
    // because playing has to reach it.
    EXPECT_EQ(playlist.getSectionSize(Playlist::Main), 2u);
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::Main), (Ids{0, 1}));
    EXPECT_EQ(visitedIds(playlist, Playlist::Main), (std::vector<qint32>{0, 1, 2}));
    // A visit takes one section at a time; asking for the combined value visits nothing.
    EXPECT_TRUE(visitedIds(playlist, Playlist::All).empty());

    // Appending stops short of the jump: the delay gets position 2 and id 3, and the order is 0,
    // 1, 3, 2.
    EXPECT_EQ(playlist.insertPlayAction(Kiv::DelayPlayAction(5), Playlist::Main, Playlist::notFound), 2u);
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::All), (Ids{0, 1, 3, jumpId}));

    // One action in the start section moves the main begin from 0 to 1 and the jump target with
    // it; the next one makes it 2.
    playlist.insertPlayAction(intensity(50), Playlist::Start, 0);
    EXPECT_EQ(playlist.getMainBegin(), 1u);
    EXPECT_EQ(jumpTarget(), 1);
    playlist.insertPlayAction(intensity(60), Playlist::Start, Playlist::notFound);
    EXPECT_EQ(jumpTarget(), 2);
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::All).back(), jumpId);

    // Taking a start action away lowers the target again. Left at 2, the jump would skip the first
    // main action.
    playlist.removePlayAction(playlist.getPlayActionIds(Playlist::Start).front());
    EXPECT_EQ(jumpTarget(), 1);

    // A second "on" adds no second jump.
    playlist.setLoopEnabled(true);
    // The combined section does count the jump: one start action, three main actions and the jump
    // make 5.
    EXPECT_EQ(playlist.getSectionSize(Playlist::All), 5u);

    playlist.setLoopEnabled(false);
    EXPECT_FALSE(playlist.isLoopEnabled());
    EXPECT_FALSE(playlist.hasPlayAction(jumpId));
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::Main), (Ids{0, 1, 3}));
    EXPECT_EQ(visitedIds(playlist, Playlist::Main), (std::vector<qint32>{0, 1, 3}));
    // Switching off twice must leave the order alone; a second call that simply dropped the last
    // main action would lose the delay with id 3.
    const Ids before = playlist.getPlayActionIds(Playlist::All);
    playlist.setLoopEnabled(false);
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::All), before);
}

// With nothing else in the main section the jump takes slot 0 and is still visited, although the
// section reports size 0.
TEST(PlaylistTest, LoopOnAnEmptyMainSectionJumpsToItsStart)
{
    Playlist playlist;
    playlist.setLoopEnabled(true);
    EXPECT_EQ(playlist.getSectionSize(Playlist::Main), 0u);
    EXPECT_TRUE(playlist.getPlayActionIds(Playlist::Main).empty());
    EXPECT_EQ(visitedIds(playlist, Playlist::Main), std::vector<qint32>{0});
    // Position 4 is cut to 0, the last place in front of the jump. The media action gets id 1, so
    // the order is 1, 0.
    EXPECT_EQ(playlist.insertPlayAction(Kiv::MediaPlayAction(), Playlist::Main, 4), 0u);
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::All), (Ids{1, 0}));
}

// A move changes the play order and keeps the ids. It has to name the section the action is
// already in.
TEST(PlaylistTest, MovesStayInsideTheirSection)
{
    Playlist playlist;
    playlist.addSection(Playlist::Start);
    for (quint32 clip = 0; clip < 3; ++clip)
        playlist.insertPlayAction(Kiv::MediaPlayAction(clip), Playlist::Main, Playlist::notFound);
    playlist.insertPlayAction(intensity(1), Playlist::Start, 0);
    playlist.setLoopEnabled(true);
    // Play order: 3 | 0 1 2 jump(4)

    EXPECT_TRUE(playlist.movePlayAction(0, Playlist::Main, Playlist::notFound));
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::All), (Ids{3, 1, 2, 0, 4}));
    EXPECT_TRUE(playlist.movePlayAction(0, Playlist::Main, 0));
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::All), (Ids{3, 0, 1, 2, 4}));
    // Position 9 is past the end and is cut to the last place, so the single start action stays
    // where it is.
    EXPECT_TRUE(playlist.movePlayAction(3, Playlist::Start, 9));
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::Start), Ids{3});

    // Refused in turn: a section the action is not in, the loop jump itself, the end section, a
    // number that names no section and an id without a slot. The order is compared afterwards to
    // show that a refusal has no side effect.
    EXPECT_FALSE(playlist.movePlayAction(3, Playlist::Main, 0));
    EXPECT_FALSE(playlist.movePlayAction(4, Playlist::Main, 0));
    EXPECT_FALSE(playlist.movePlayAction(0, Playlist::End, 0));
    EXPECT_FALSE(playlist.movePlayAction(0, 12, 0));
    EXPECT_FALSE(playlist.movePlayAction(9, Playlist::Main, 0));
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::All), (Ids{3, 0, 1, 2, 4}));
}

// A free slot and an id beyond the slots are different cases: the first gives a null pointer, the
// second throws. hasPlayAction() answers false for both.
TEST(PlaylistTest, ActionSlotsAreCheckedOnAccess)
{
    Playlist playlist;
    playlist.insertPlayAction(Kiv::MediaPlayAction(1), Playlist::Main, 0);
    playlist.insertPlayAction(Kiv::MediaPlayAction(2), Playlist::Main, 1);
    playlist.removePlayAction(0);

    EXPECT_EQ(playlist.getPlayAction(0), nullptr);
    EXPECT_FALSE(playlist.hasPlayAction(2));
    // Written out as try and catch because the message is compared too, which EXPECT_THROW would
    // not do.
    try {
        playlist.getPlayAction(2);
        ADD_FAILURE() << "no error for an id beyond the slots";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "actionId out of range");
    }
    // The const overload is a separate method and needs its own check of the range.
    const Playlist &constPlaylist = playlist;
    EXPECT_THROW(constPlaylist.getPlayAction(2), std::runtime_error);

    // Replaces what a used slot holds and keeps its id and place in the order. A free slot or an
    // id past the end is refused with false, without throwing and without filling the slot.
    EXPECT_TRUE(playlist.setPlayAction(1, Kiv::DelayPlayAction(300)));
    EXPECT_EQ(playlist.getPlayAction(1)->playActionKind(), Kiv::PlayAction::Delay);
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::All), Ids{1});
    EXPECT_FALSE(playlist.setPlayAction(0, Kiv::DelayPlayAction(300)));
    EXPECT_FALSE(playlist.hasPlayAction(0));
    EXPECT_FALSE(playlist.setPlayAction(2, Kiv::DelayPlayAction(300)));
}

TEST(PlaylistTest, PlayActionFieldRules)
{
    Kiv::IntensityPlayAction level;
    EXPECT_EQ(level.getLevel(), 100u);
    level.setLevel(40);
    // A level above 100 is ignored, not cut to 100, so the earlier 40 remains; 100 itself is
    // accepted below.
    level.setLevel(101);
    EXPECT_EQ(level.getLevel(), 40u);
    level.setLevel(100);
    EXPECT_EQ(level.getLevel(), 100u);

    EXPECT_EQ(Kiv::TimelinePlayAction::modeName(0), "Start");
    EXPECT_EQ(Kiv::TimelinePlayAction::modeName(1), "Stop");
    EXPECT_EQ(Kiv::TimelinePlayAction::modeName(2), "Toggle");
    EXPECT_TRUE(Kiv::TimelinePlayAction::modeName(3).isEmpty());
    EXPECT_TRUE(Kiv::TimelinePlayAction::modeName(-1).isEmpty());

    EXPECT_EQ(Kiv::JumpPlayAction().getTarget(), 2147483647);
    EXPECT_EQ(Kiv::MediaPlayAction().getMediaClipId(), 0xFFFFFFFFu);
    EXPECT_EQ(Kiv::TriggerPlayAction().getTriggerId(), 0xFFFFFFFFu);
    EXPECT_EQ(Kiv::TimelinePlayAction().getTimelineId(), 0xFFFFFFFFu);

    Playlist playlist;
    // The tag keeps the low eight bits: 0x1203 becomes 3. It is stored as a single byte.
    playlist.setTag(0x1203);
    EXPECT_EQ(playlist.getTag(), 3u);
    playlist.setUserName(QStringLiteral("Two\nlines"));
    EXPECT_EQ(playlist.getUserName(), "Two lines");
}

// The fields after the header, as every format wrote them: one media action
// in slot 1 behind a free slot 0, main section [0, 1), the given flags.
void writeOldPlaylistBody(OutStream &out, quint32 flags)
{
    // The order is fixed by the stream: priority, panorama id, tag, flags and fade. The -1 reads
    // back as BelowNormal.
    out.writeInt8(-1).writeUInt32(3).writeUInt8(2).writeUInt32(flags).writeInt32(900);
    // The slots come as a count followed by one item per slot, with a null for the free slot 0, so
    // the media action with clip id 44 ends up with id 1.
    out.writeFramed(TypeCode::Vector, [&] {
        out.writeUInt32(2);
        out.writeNull();
        out.writeFramed(TypeCode::KivMediaPlayAction, [&] { out.writeUInt32(44); });
    });
    // The play order has one entry, id 1, and the two numbers after it bound the main section to
    // that entry.
    out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(1).writeUInt32(1); });
    out.writeUInt32(0).writeUInt32(1);
}

// Tells which parts the layout of a version has, so that one loop can write the matching body and
// pick the expected values.
struct OldPlaylistCase
{
    quint16 version;
    bool framedHeader;
    bool background;
    bool textColour;
};

TEST(PlaylistTest, OlderLayoutsKeepTheDefaultsOfFieldsTheyLack)
{
    // Versions stand on both sides of each change: 190 and 191 for the background, 195 and 196 for
    // the text colour, 299 and 300 for the framed header.
    const OldPlaylistCase cases[] = {
        {150, false, false, false}, {190, false, false, false}, {191, false, true, false}, {195, false, true, false},
        {196, false, true, true},   {299, false, true, true},   {300, true, true, true},   {780, true, true, true},
    };
    for (const OldPlaylistCase &c : cases) {
        SCOPED_TRACE(c.version);
        const auto playlist = readOldObject<Playlist>(c.version, [&](OutStream &out) {
            if (c.framedHeader)
                out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(8).writeString("Late\nshow"); });
            else
                out.writeUInt32(8).writeString("Late\nshow");
            writeOldPlaylistBody(out, 0xABCD0000u | Playlist::HiddenFlag);
            if (c.background)
                out.writeUInt32(0xFF112233).writeUuid(imageKey).writeString("/img.png");
            if (c.textColour)
                out.writeUInt32(0xFF445566);
        });
        ASSERT_TRUE(playlist);
        EXPECT_EQ(playlist->getNumber(), 8u);
        // An old name is made one line; the framed header is taken as stored.
        EXPECT_EQ(playlist->getUserName(), c.framedHeader ? "Late\nshow" : "Late show");
        EXPECT_EQ(playlist->getPriority(), Playlist::BelowNormal);
        EXPECT_EQ(playlist->getPanoramaId(), 3);
        EXPECT_EQ(playlist->getTag(), 2u);
        EXPECT_EQ(playlist->getFlags(), 0xABCD0000u | Playlist::HiddenFlag);
        EXPECT_TRUE(playlist->isHidden());
        EXPECT_EQ(playlist->getFade(), 900);
        EXPECT_EQ(playlist->getSlotCount(), 2u);
        EXPECT_EQ(playlist->getPlayActionIds(Playlist::Main), Ids{1});
        EXPECT_EQ(static_cast<const Kiv::MediaPlayAction *>(playlist->getPlayAction(1))->getMediaClipId(), 44u);
        // A field that the layout lacks must come out as the default of a new playlist and not
        // take bytes that belong to something else.
        EXPECT_EQ(playlist->getBackgroundColour(), c.background ? 0xFF112233u : 0xFFFFFFFFu);
        EXPECT_EQ(playlist->getBackgroundImageResourceKey(), c.background ? imageKey : QUuid());
        EXPECT_EQ(playlist->getBackgroundImagePath(), c.background ? QStringLiteral("/img.png") : QString());
        EXPECT_EQ(playlist->getTextColour(), c.textColour ? 0xFF445566u : 0xFF000000u);
    }
}

// The flags are read and then written once more, since bits could be dropped on either way.
TEST(PlaylistTest, FlagBitsWithoutMeaningAreKept)
{
    const auto playlist = readOldObject<Playlist>(currentVersion, [](OutStream &out) {
        out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(1).writeString(""); });
        writeOldPlaylistBody(out, 0xF0F0FFF0u);
        // The current layout ends with background colour, image key, image path and text colour,
        // in this order.
        out.writeUInt32(0xFFFFFFFF).writeUuid(QUuid()).writeString("").writeUInt32(0xFF000000);
    });
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->getFlags(), 0xF0F0FFF0u);
    const auto again = readObjectBody<Playlist>(writeObjectBody(*playlist));
    EXPECT_EQ(again->getFlags(), 0xF0F0FFF0u);
}

TEST(PlaylistTest, SlotsHoldOnlyPlayActions)
{
    // The body stops after the slots, because reading is expected to fail at the first one. Type
    // 363 is a registered record type, so an unknown code is not the reason; its class is simply
    // not a play action.
    const QByteArray body = oldObjectBody(TypeCode::KivPlaylist, currentVersion, [](OutStream &out) {
        out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(1).writeString(""); });
        out.writeInt8(0).writeUInt32(0xFFFFFFFF).writeUInt8(0).writeUInt32(0).writeInt32(2000);
        out.writeFramed(TypeCode::Vector, [&] {
            out.writeUInt32(1);
            out.writeFramed(TypeCode::KivPanoramaContentInstance, [&] { Kiv::PanoramaContentInstance().write(out); });
        });
    });
    try {
        readObjectBody<Playlist>(body);
        ADD_FAILURE() << "a content instance was taken for a play action";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Unexpected type 363 in stream");
    }
}

TEST(PlaylistTest, SectionBoundsOfADamagedFileStayInsideThePlayOrder)
{
    const auto playlist = readOldObject<Playlist>(currentVersion, [](OutStream &out) {
        out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(1).writeString(""); });
        out.writeInt8(0).writeUInt32(0xFFFFFFFF).writeUInt8(0).writeUInt32(0).writeInt32(2000);
        out.writeFramed(TypeCode::Vector, [&] {
            out.writeUInt32(1);
            out.writeFramed(TypeCode::KivDelayPlayAction, [&] { out.writeInt32(5); });
        });
        // Ids 0 and 5 (an id without a slot); bounds far beyond the order.
        out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(2).writeUInt32(0).writeUInt32(5); });
        // Both bounds exceed the two entries of the order and are cut to 2. The start section then
        // covers everything and the main section is empty.
        out.writeUInt32(7).writeUInt32(9);
        out.writeUInt32(0xFFFFFFFF).writeUuid(QUuid()).writeString("").writeUInt32(0xFF000000);
    });
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->getMainBegin(), 2u);
    EXPECT_EQ(playlist->getMainEnd(), 2u);
    EXPECT_EQ(playlist->getPlayActionIds(Playlist::Start), (Ids{0, 5}));
    EXPECT_TRUE(playlist->getPlayActionIds(Playlist::Main).empty());
    // Id 5 stays listed in the order, but a visit passes over it because there is no action to
    // hand out.
    EXPECT_EQ(visitedIds(*playlist, Playlist::Start), std::vector<qint32>{0});
    // The empty main section must still take an insert, which it could not do in a valid place if
    // the bounds had stayed at 7 and 9.
    EXPECT_EQ(playlist->insertPlayAction(Kiv::MediaPlayAction(), Playlist::Main, 0), 0u);
}

} // namespace
