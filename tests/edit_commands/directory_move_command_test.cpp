/*
 * Exercises the command that moves one playlist inside the ordered directory by comparing
 * letter-to-position maps taken before and after push, undo and redo. place() commits a new order
 * and remembers the ids by letter, move() turns letters into a command, and order() reads the
 * committed positions back. place() has to come first, since the other helpers look letters up in
 * the map it fills. Positions are doubles, so a move normally changes one number, and the later
 * tests cover the case where no double is left between two neighbours.
 */
#include "edit_commands/directory_move_command.h"

#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"

#include "edit_commands_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace EditCommandsTest;

namespace {

using PlaylistMove = MoveObjectInDirectoryCommand<Kiv::PlaylistDirectory>;

class DirectoryMoveTest : public LocationTest
{
protected:
    // Playlists named by letter, entered in the order at the given positions.
    void place(const std::vector<std::pair<char, double>> &entries)
    {
        // One transaction covers the clearing and all inserts, so readers of the committed state
        // see either the old order or the whole new one.
        commitEdit([&] {
            auto &directory = *Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                                   .as<Kiv::PlaylistDirectory>();
            directory.clear();
            for (const auto &[letter, position] : entries) {
                // Starts as no id; what it holds after addObject goes into both the map and the
                // directory, so the two agree.
                quint32 id = Archive::noObjectId;
                Archive::addObject(Kiv::Playlist::arrayId, id,
                                   Archive::ObjectPtr::make<Kiv::Playlist>(0, QString(QLatin1Char(letter))));
                m_ids[letter] = id;
                directory.insert(id, position);
            }
        });
    }

    // at() throws for a letter that was never placed, so a mistyped letter fails the test instead
    // of quietly adding an entry.
    qint32 id(char letter) { return qint32(m_ids.at(letter)); }

    // A target of 0 becomes -1, which asks for the end of the order. The caller owns the result
    // until pushChecked takes it, which deletes it when the precheck fails.
    PlaylistMove *move(char moved, char target, bool before)
    {
        return new PlaylistMove(0, 3, 5, quint32(id(moved)), target ? id(target) : -1, before);
    }

    // Letter → position, from the committed order.
    std::map<char, double> order()
    {
        const auto directory = committedSingletonDirectory();
        std::map<char, double> shown;
        for (const auto &[letter, objectId] : m_ids) {
            // A playlist without a position is left out of the map, so comparing two maps also
            // notices entries that were lost or gained.
            if (const auto position = directory->positionOf(objectId))
                shown[letter] = *position;
        }
        return shown;
    }

    static Archive::ConstObjectPtr<Kiv::PlaylistDirectory> committedSingletonDirectory()
    {
        return Archive::ConstObjectPtr<Kiv::PlaylistDirectory>(
            Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId));
    }

    std::map<char, quint32> m_ids;
};

struct MoveCase
{
    // Used as the suffix of the generated test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char *name;
    char moved;
    char target; // 0: to the end
    bool before;
    bool needed;
    // Read only when needed is true; the rows that move nothing carry 0.0 here.
    double landsAt;
};

// Adds WithParamInterface rather than TestWithParam, because the fixture already derives from
// testing::Test.
class DirectoryMoves : public DirectoryMoveTest, public ::testing::WithParamInterface<MoveCase>
{};

TEST_P(DirectoryMoves, LandHalfwayOrOneBeyondAndUndoExactly)
{
    const MoveCase &c = GetParam();
    place({{'A', 1}, {'B', 2}, {'C', 3}});
    const auto before = order();
    PlaylistMove *command = move(c.moved, c.target, c.before);
    EXPECT_EQ(pushChecked(command), c.needed);
    // The refused command has been deleted by now, so this branch looks only at the stack and the
    // order.
    if (!c.needed) {
        EXPECT_EQ(undoStack().count(), 0);
        EXPECT_EQ(order(), before);
        return;
    }
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Move playlist"));
    EXPECT_EQ(order().at(c.moved), c.landsAt);
    undoStack().undo();
    EXPECT_EQ(order(), before);
    undoStack().redo();
    EXPECT_EQ(order().at(c.moved), c.landsAt);
}

// With A, B, C at 1, 2, 3: before the first gives 1 - 1 = 0, after the last gives 3 + 1 = 4, and
// between B and C gives (2 + 3) / 2 = 2.5. Rows whose playlist already stands at the wanted place
// expect no command at all.
INSTANTIATE_TEST_SUITE_P(Cases, DirectoryMoves,
                         ::testing::Values(MoveCase{"CBeforeA", 'C', 'A', true, true, 0.0},
                                           MoveCase{"AAfterC", 'A', 'C', false, true, 4.0},
                                           MoveCase{"ABeforeC", 'A', 'C', true, true, 2.5},
                                           MoveCase{"AAfterB", 'A', 'B', false, true, 2.5},
                                           MoveCase{"BBeforeC", 'B', 'C', true, false, 0.0},
                                           MoveCase{"BAfterA", 'B', 'A', false, false, 0.0},
                                           MoveCase{"CToTheEnd", 'C', 0, false, false, 0.0},
                                           MoveCase{"AToTheEnd", 'A', 0, false, true, 4.0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DirectoryMoveTest, ATargetOutsideTheOrderMovesNothing)
{
    place({{'A', 1}, {'B', 2}});
    // B leaves the directory but stays in m_ids, so the move still names a real playlist that
    // merely has no position.
    commitEdit([&] { Archive::editObject(0, 3).as<Kiv::PlaylistDirectory>()->remove(quint32(id('B'))); });
    EXPECT_FALSE(pushChecked(move('A', 'B', false)));
    EXPECT_EQ(undoStack().count(), 0);
}

// Each move between the first playlist and the one after it halves that
// gap, until the halfway point is one of the two: the next run renumbers.
TEST_F(DirectoryMoveTest, AClosedGapRenumbersOnceAndUndoRestoresEveryPosition)
{
    place({{'A', 1}, {'B', 2}, {'C', 3}});
    char later = 'C';
    char earlier = 'B';
    PlaylistMove *last = nullptr;
    // The first move puts C at 1.5, the next B at 1.25, and so on towards 1. A double near 1 has
    // 52 fraction bits, so the gap closes after some fifty moves; 200 only bounds the loop.
    for (int moves = 0; moves < 200; ++moves) {
        last = move(later, earlier, true);
        ASSERT_TRUE(pushChecked(last));
        // Swapped before the check, so after the break earlier names the playlist moved last.
        std::swap(later, earlier);
        if (last->renumbers())
            break;
    }
    ASSERT_TRUE(last->renumbers());
    const auto afterRenumber = order();
    // Whole numbers from floor(highest + 1) in the order, with the moved
    // playlist halfway between its new neighbours.
    std::vector<std::pair<double, char>> sorted;
    for (const auto &[letter, position] : afterRenumber)
        sorted.emplace_back(position, letter);
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].second, 'A');
    EXPECT_EQ(sorted[1].second, earlier);
    EXPECT_EQ(sorted[2].second, later);
    // The highest position was below 2 by then, so numbering starts at 2: A gets 2, the target 3,
    // and the moved playlist goes to 2.5.
    EXPECT_EQ(sorted[0].first, 2.0);
    EXPECT_EQ(sorted[1].first, 2.5);
    EXPECT_EQ(sorted[2].first, 3.0);

    undoStack().undo();
    const auto beforeLast = order();
    EXPECT_EQ(beforeLast.at('A'), 1.0);
    undoStack().redo();
    EXPECT_EQ(order(), afterRenumber);
    undoStack().undo();
    EXPECT_EQ(order(), beforeLast);
}

TEST_F(DirectoryMoveTest, RenumberingGivesWholeNumbersAboveTheHighest)
{
    const double a = 1.0;
    // The very next double after 1, so no value lies between A and B and the first move already
    // has to renumber.
    const double b = std::nextafter(a, 2.0);
    place({{'A', a}, {'B', b}, {'C', 3}});
    PlaylistMove *command = move('C', 'A', false);
    ASSERT_TRUE(pushChecked(command));
    EXPECT_TRUE(command->renumbers());
    // 1, 1+ulp and 3 became 4, 5 and 6, then C went between A and B.
    const std::map<char, double> expected{{'A', 4.0}, {'B', 5.0}, {'C', 4.5}};
    EXPECT_EQ(order(), expected);
    undoStack().undo();
    const std::map<char, double> original{{'A', a}, {'B', b}, {'C', 3.0}};
    EXPECT_EQ(order(), original);
    undoStack().redo();
    EXPECT_EQ(order(), expected);
}

// Entries left behind by playlists that are gone keep their places; moves
// next to them and renumberings around them keep the playlists' order.
class StaleEntries : public DirectoryMoveTest
{
protected:
    void addStale(double position)
    {
        commitEdit([&] { Archive::editObject(0, 3).as<Kiv::PlaylistDirectory>()->insert(staleId, position); });
    }
    // Must not be the id of a placed playlist, or the entry would not be stale.
    static constexpr quint32 staleId = 150;
};

TEST_F(StaleEntries, AMoveAfterATargetWhoseNeighbourIsStaleLandsBetweenThem)
{
    place({{'A', 1}, {'B', 3}});
    addStale(2);
    // The stale entry at 2 counts as A's neighbour, giving (1 + 2) / 2 = 1.5. If it were skipped,
    // B would already follow A and the precheck would refuse the move.
    ASSERT_TRUE(pushChecked(move('B', 'A', false)));
    EXPECT_EQ(order().at('B'), 1.5);
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(StaleEntries, ARenumberingPastAStaleFirstEntryKeepsThePlaylistsOrder)
{
    place({{'A', 1}, {'B', std::nextafter(1.0, 2.0)}, {'C', 3}});
    addStale(0.5);
    PlaylistMove *command = move('C', 'A', false);
    ASSERT_TRUE(pushChecked(command));
    EXPECT_TRUE(command->renumbers());
    EXPECT_EQ(prompter.count(), 0u);
    // 0.5, 1, 1+ulp and 3 became 4, 5, 6 and 7; C went between A and B.
    const std::map<char, double> expected{{'A', 5.0}, {'B', 6.0}, {'C', 5.5}};
    // order() does not list the stale entry; its new position 4 shows only in A starting at 5.
    EXPECT_EQ(order(), expected);
    undoStack().undo();
    EXPECT_EQ(order().at('A'), 1.0);
    EXPECT_EQ(order().at('C'), 3.0);
}

// An order changed behind the command's back (a position recorded by the
// command taken by another entry) fails the run, which changes nothing.
TEST_F(DirectoryMoveTest, ATakenRecordedPositionFailsTheRunAndChangesNothing)
{
    place({{'A', 1}, {'B', 2}, {'C', 3}});
    ASSERT_TRUE(pushChecked(move('C', 'A', true)));
    undoStack().undo();
    // Something else now sits where the redo would put C.
    commitEdit([&] { Archive::editObject(0, 3).as<Kiv::PlaylistDirectory>()->insert(quint32(id('B')), 0.0); });
    // Taken after the outside change, so the comparison below shows that the failed redo itself
    // altered nothing.
    const auto before = order();
    undoStack().redo();
    EXPECT_EQ(order(), before);
    EXPECT_EQ(prompter.count(), 1u);
}

} // namespace
