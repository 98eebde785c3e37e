/*
 * Runs the remove and replace edits on small in-memory playlists and reads the result back as a
 * list of delays. The playlists start as 0, 100, 200 and so on, so a missing, moved or swapped
 * action shows in that list alone. An edit is built from a section and its positions, can be asked
 * whether it fits a playlist, and is then run on it. The edit object keeps what it took out, which
 * is why the same object also serves for undo and redo.
 */
#include "kiv/operations/play_action_edits.h"

#include "kiv/play_action.h"
#include "kiv/playlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kiv::DelayPlayAction;
using Kiv::MediaPlayAction;
using Kiv::Playlist;
using KivOperations::PlayActionPosition;
using KivOperations::RemovePlayActionsData;
using KivOperations::ReplacePlayActionsData;

// A main section of delays 0, 100, 200, ... so that each action names its
// original position.
Playlist playlistOfDelays(int count)
{
    Playlist playlist;
    // Passing notFound as the position appends, so the order of the loop becomes the order of the
    // section: a count of 3 gives 0, 100, 200.
    for (int i = 0; i < count; ++i)
        playlist.insertPlayAction(DelayPlayAction(i * 100), Playlist::Main, Playlist::notFound);
    return playlist;
}

// Follows the ids in section order. An action of another kind gives -1, a delay that
// playlistOfDelays never makes, so a wrong action fails the comparison and is not dereferenced as
// null.
std::vector<qint32> delaysOf(const Playlist &playlist, qint32 section = Playlist::Main)
{
    std::vector<qint32> delays;
    for (quint32 id : playlist.getPlayActionIds(section)) {
        const auto *delay = dynamic_cast<const DelayPlayAction *>(playlist.getPlayAction(id));
        delays.push_back(delay ? delay->getDelay() : -1);
    }
    return delays;
}

TEST(RemovePlayActionsTest, RemovesFromTheBackAndRestoresInOrder)
{
    Playlist playlist = playlistOfDelays(5);
    // Removal has to work from the highest position down. Taking out 1 first would move 300 from
    // position 3 to 2 and 400 to 3, so the second removal would hit 400 in place of 300.
    RemovePlayActionsData data(Playlist::Main, std::vector<PlayActionPosition>{3, 1});
    ASSERT_TRUE(data.isValid(playlist));

    data.remove(playlist);
    EXPECT_EQ(delaysOf(playlist), (std::vector<qint32>{0, 200, 400}));
    // Between remove and restore the data is what holds the removed actions, so each entry must
    // have one.
    for (const auto &[position, action] : data.getRemovedActions())
        EXPECT_NE(action, nullptr) << "position " << position;

    data.restore(playlist);
    EXPECT_EQ(delaysOf(playlist), (std::vector<qint32>{0, 100, 200, 300, 400}));
    // Restoring hands the actions back to the playlist. The entries stay with their positions but
    // hold null, and that is what the next remove fills again.
    for (const auto &[position, action] : data.getRemovedActions())
        EXPECT_EQ(action, nullptr) << "position " << position;

    // Redo after undo takes the same actions out again.
    data.remove(playlist);
    EXPECT_EQ(delaysOf(playlist), (std::vector<qint32>{0, 200, 400}));
}

TEST(RemovePlayActionsTest, ValidOnlyWithPositionsInsideTheSection)
{
    Playlist playlist = playlistOfDelays(3);
    // The loop is turned on so that its hidden jump exists. The delays take positions 0 to 2, and
    // position 3 must still be refused.
    playlist.setLoopEnabled(true);
    playlist.addSection(Playlist::Start);
    playlist.insertPlayAction(Kiv::TriggerPlayAction(), Playlist::Start, 0);

    struct Case
    {
        RemovePlayActionsData data;
        bool valid;
    };
    // A removal without any position is not valid, whether the bit set has no bits or eight clear
    // ones. The End section was not added to this playlist, so even its position 0 is outside.
    const Case cases[] = {
        {RemovePlayActionsData(Playlist::Main, BitSet()), false},
        {RemovePlayActionsData(Playlist::Main, BitSet(8)), false},
        {RemovePlayActionsData(Playlist::Main, PlayActionPosition(2)), true},
        // The hidden loop jump is no position of the main section.
        {RemovePlayActionsData(Playlist::Main, PlayActionPosition(3)), false},
        {RemovePlayActionsData(Playlist::Start, PlayActionPosition(0)), true},
        {RemovePlayActionsData(Playlist::Start, PlayActionPosition(1)), false},
        {RemovePlayActionsData(Playlist::End, PlayActionPosition(0)), false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].data.isValid(playlist), cases[i].valid) << "case " << i;

    // Each set bit is one position: bits 0 and 2 out of eight give two entries, both inside the
    // section of three.
    BitSet bits(8);
    bits.set(0).set(2);
    RemovePlayActionsData fromBits(Playlist::Main, bits);
    EXPECT_EQ(fromBits.getRemovedActions().size(), 2u);
    EXPECT_TRUE(fromBits.isValid(playlist));
}

TEST(RemovePlayActionsTest, PositionsBeyondTheSectionAreLeftAlone)
{
    Playlist playlist = playlistOfDelays(2);
    // Only position 0 exists here, so 100 is left. Nothing was taken out for 9, and restore has to
    // pass over that entry as well.
    RemovePlayActionsData data(Playlist::Main, std::vector<PlayActionPosition>{0, 9});
    data.remove(playlist);
    EXPECT_EQ(delaysOf(playlist), (std::vector<qint32>{100}));
    data.restore(playlist);
    EXPECT_EQ(delaysOf(playlist), (std::vector<qint32>{0, 100}));
}

TEST(PlayActionEditTextsTest, SingularForOneEntryPluralOtherwise)
{
    // The text depends on the number of entries alone. No playlist is involved, so position 4 need
    // not exist anywhere.
    const DelayPlayAction delay(5);
    EXPECT_EQ(KivOperations::getRemovePlayActionsText(RemovePlayActionsData(Playlist::Main, PlayActionPosition(4))),
              "Remove play action");
    EXPECT_EQ(KivOperations::getRemovePlayActionsText(
                  RemovePlayActionsData(Playlist::Main, std::vector<PlayActionPosition>{1, 2})),
              "Remove play actions");
    EXPECT_EQ(KivOperations::getReplacePlayActionsText(ReplacePlayActionsData(Playlist::Main, false, 0, delay)),
              "Replace play action");
    EXPECT_EQ(KivOperations::getReplacePlayActionsText(
                  ReplacePlayActionsData(Playlist::Main, false, std::vector<PlayActionPosition>{0, 1}, delay)),
              "Replace play actions");
}

TEST(ReplacePlayActionsTest, SwapsAndASecondRunPutsTheFormerActionsBack)
{
    Playlist playlist = playlistOfDelays(4);
    const Playlist original = playlist;
    DelayPlayAction seven(7);
    DelayPlayAction nine(9);
    // The map gives each position a replacement of its own: 100 at position 1 becomes 7 and 300 at
    // position 3 becomes 9. The false asks for replacements of the same kind as the actions they
    // replace.
    ReplacePlayActionsData data(Playlist::Main, false,
                                std::map<PlayActionPosition, const Kiv::PlayAction *>{{1, &seven}, {3, &nine}});
    // The data holds copies: the caller's actions stay its own.
    seven.setDelay(70);
    ASSERT_TRUE(data.isValid(playlist));

    // A replacement takes over the id of the action it replaces, so whatever refers to an action
    // by id still finds the one at that position.
    const std::vector<quint32> idsBefore = playlist.getPlayActionIds(Playlist::Main);
    KivOperations::replacePlayActions(data, playlist);
    EXPECT_EQ(delaysOf(playlist), (std::vector<qint32>{0, 7, 200, 9}));
    EXPECT_EQ(playlist.getPlayActionIds(Playlist::Main), idsBefore);

    // The first run left 100 and 300 in the data in exchange for 7 and 9. Running it again swaps
    // them back, so undo and redo are the same call.
    KivOperations::replacePlayActions(data, playlist);
    EXPECT_EQ(playlist, original);
}

TEST(ReplacePlayActionsTest, KindsMustMatchUnlessAllowedToChange)
{
    Playlist playlist = playlistOfDelays(2);
    const MediaPlayAction media(4);
    EXPECT_FALSE(ReplacePlayActionsData(Playlist::Main, false, 1, media).isValid(playlist));
    EXPECT_TRUE(ReplacePlayActionsData(Playlist::Main, false, 1, DelayPlayAction(1)).isValid(playlist));

    // With true the kind may change, so the media action that was refused above is now accepted in
    // place of a delay.
    ReplacePlayActionsData changing(Playlist::Main, true, 1, media);
    ASSERT_TRUE(changing.isValid(playlist));
    KivOperations::replacePlayActions(changing, playlist);
    const auto *now =
        dynamic_cast<const MediaPlayAction *>(playlist.getPlayAction(playlist.getPlayActionIds(Playlist::Main)[1]));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getMediaClipId(), 4u);
}

TEST(ReplacePlayActionsTest, EmptyDataIsValidAndPositionsBeyondTheSectionAreSkipped)
{
    Playlist playlist = playlistOfDelays(2);
    const Playlist original = playlist;

    // Four clear bits give no entries. Unlike a removal, a replacement with nothing to do is valid
    // and leaves the playlist equal to its copy.
    ReplacePlayActionsData empty(Playlist::Main, false, BitSet(4), DelayPlayAction(1));
    EXPECT_TRUE(empty.isValid(playlist));
    KivOperations::replacePlayActions(empty, playlist);
    EXPECT_EQ(playlist, original);

    // One position outside the section makes the whole edit invalid, yet running it still replaces
    // those inside: position 1 changes from 100 to 3, and position 2 is skipped.
    ReplacePlayActionsData beyond(Playlist::Main, false, std::vector<PlayActionPosition>{1, 2}, DelayPlayAction(3));
    EXPECT_FALSE(beyond.isValid(playlist));
    KivOperations::replacePlayActions(beyond, playlist);
    EXPECT_EQ(delaysOf(playlist), (std::vector<qint32>{0, 3}));
    // The skipped entry still holds its replacement.
    EXPECT_EQ(dynamic_cast<const DelayPlayAction &>(*beyond.getActions().at(2)).getDelay(), 3);

    // A null replacement is refused by the constructor, before a playlist comes into play.
    EXPECT_THROW(ReplacePlayActionsData(Playlist::Main, false,
                                        std::map<PlayActionPosition, const Kiv::PlayAction *>{{0, nullptr}}),
                 std::invalid_argument);
}

} // namespace
