/*
 * Runs the folder create, delete and rename commands against a small media library and checks
 * stored records, prompts, posted events and the undo stack. A command goes through pushChecked,
 * which reports whether it was accepted; accepted ones are then undone and redone, and the library
 * is compared with its earlier state. Prompter answers must be queued before the push, because the
 * question comes up while the command is being checked. The delete tests share a nested folder
 * tree and a playlist that plays its clips, so that removal also has to clear references and media
 * resources.
 */
#include "media_library_test_support.h"

#include "edit_commands/media_clip_commands.h"
#include "edit_commands/object_created_event.h"
#include "edit_commands/object_folder_commands.h"
#include "kiv/operations/media_command_event.h"

namespace {

using namespace EditCommandsTest;
using Forvane::MediaClip;
using Forvane::ObjectFolder;
using Talvik::PromptButton;

// The leading 0 is the database part of the tag. A selection tag with 3 in that place is expected
// to be refused, even though the folder index in it exists.
Archive::ObjectTag folderTag(quint32 id)
{
    return Archive::ObjectTag(0, ObjectFolder::locationArrayId, id);
}

Archive::ObjectTag clipTag(quint32 id)
{
    return Archive::ObjectTag(0, MediaClip::locationArrayId, id);
}

class ObjectFolderCommandsTest : public MediaLibraryTest
{};

// --- Create -----------------------------------------------------------------

TEST_F(ObjectFolderCommandsTest, CreateAppendsANewFolderAndRedoBringsTheSameIdBack)
{
    const quint32 parent = addFolder(0, "Parent");
    const quint32 first = addFolder(parent, "First");
    // The raw pointer is kept because the new folder's id is read from the command after the push.
    // ASSERT_TRUE ends the test first if the push was refused.
    auto *command = new CreateObjectFolderCommand(qint32(parent));
    ASSERT_TRUE(pushChecked(command));
    const quint32 id = quint32(command->folderId());
    EXPECT_EQ(subfoldersOf(parent), (std::vector<quint32>{first, id}));
    EXPECT_EQ(folder(id)->getUserName(), "New Folder");
    EXPECT_EQ(folder(id)->parentId, parent);
    EXPECT_EQ(undoStack().undoText(), "New Folder");

    const auto created = takePostedEvents<ObjectCreatedEvent>();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->arrayId, ObjectFolder::locationArrayId);
    // The bit vector is just long enough for the new id: a folder with id 3 gives size 4, with bit
    // 3 as its single set bit.
    EXPECT_EQ(created[0]->objectIds.size(), std::size_t(id) + 1);
    EXPECT_EQ(created[0]->objectIds.count(), 1u);
    EXPECT_TRUE(created[0]->objectIds.test(id));
    EXPECT_EQ(takePostedEvents<KivOperations::MediaCommandEvent>().size(), 1u);

    undoStack().undo();
    EXPECT_FALSE(folder(id));
    EXPECT_EQ(subfoldersOf(parent), std::vector<quint32>{first});
    undoStack().redo();
    EXPECT_TRUE(folder(id));
    EXPECT_EQ(subfoldersOf(parent), (std::vector<quint32>{first, id}));
    // The event from the push was taken earlier, so an empty list here means that neither undo nor
    // redo announced the folder again.
    EXPECT_TRUE(takePostedEvents<ObjectCreatedEvent>().empty());
}

TEST_F(ObjectFolderCommandsTest, CreateIsRefusedWhenFullOrWithoutAParent)
{
    // Neither 77 nor -1 names an existing folder. These refusals are silent, unlike the full
    // library below, which raises a prompt.
    EXPECT_FALSE(pushChecked(new CreateObjectFolderCommand(77)));
    EXPECT_FALSE(pushChecked(new CreateObjectFolderCommand(-1)));
    EXPECT_EQ(prompter.count(), 0u);
    // With 255 folders added, the remaining capacity is 0, and that is the number the prompt's
    // second text has to show.
    for (int i = 0; i < 255; ++i)
        addFolder(0, QStringLiteral("F%1").arg(i));
    EXPECT_FALSE(pushChecked(new CreateObjectFolderCommand(0)));
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.prompts()[0].message.text, "There is insufficient capacity to create these folders.");
    EXPECT_EQ(prompter.prompts()[0].message.informativeText,
              "You can only create 0 more folder(s) in this location file.");
}

// --- Delete -----------------------------------------------------------------

// A folder F at index 1 of the root, holding the subfolder S (with the
// clips s1, s2) and the clip f1; the playlist P plays s1 in its start
// section and f1 and s2 in its main section, with media resources on two
// content instances; the clip k stays and is played too.
class DeleteFolderTest : public ObjectFolderCommandsTest
{
protected:
    void SetUp() override
    {
        addPanoramaWithContent();
        before = addFolder(0, "Before");
        f = addFolder(0, "F");
        // A sibling behind F makes its position matter: undo has to put F back at index 1, and
        // appending it to the root would fail the comparison.
        after = addFolder(0, "After");
        s = addFolder(f, "S");
        f1 = addClip(f, file("f1.mp4"));
        s1 = addClip(s, file("s1.mp4"));
        s2 = addClip(s, file("s2.mp4"));
        k = addClip(0, file("k.mp4"));
        p = addPlaylistPlaying({s1, f1, s2, k}, true);
        // Takes away events posted while the library was built, so that a test counts just those
        // of its own command.
        takePostedEvents<KivOperations::MediaCommandEvent>();
        resourcesBefore = idsIn(Kiv::MediaResource::arrayId);
        // Four played clips on two content instances give 4 x 2 = 8 media resources. Deleting f1,
        // s1 and s2 removes six of them and leaves the two of k.
        ASSERT_EQ(resourcesBefore.size(), 8u);
    }

    struct Layout
    {
        std::vector<quint32> rootFolders, fFolders, fClips, sClips, rootClips, playlistClips, resources;
        // The defaulted comparison goes through the vectors element by element, so a folder or
        // clip restored at the wrong position counts as a difference.
        friend bool operator==(const Layout &, const Layout &) = default;
    };

    Layout layout()
    {
        Layout l{subfoldersOf(0), {}, {}, {}, clipsIn(0), clipIdsOf(p), idsIn(Kiv::MediaResource::arrayId)};
        // The lists inside F and S are read only while the folder exists; for a deleted folder
        // they stay empty.
        if (folder(f)) {
            l.fFolders = subfoldersOf(f);
            l.fClips = clipsIn(f);
        }
        if (folder(s))
            l.sClips = clipsIn(s);
        return l;
    }

    quint32 before = 0, f = 0, after = 0, s = 0, f1 = 0, s1 = 0, s2 = 0, k = 0, p = 0;
    std::vector<quint32> resourcesBefore;
};

TEST_F(DeleteFolderTest, NestedFolderWithUsedClipsAsksClearsReferencesAndUndoRestoresEverything)
{
    const Layout original = layout();
    prompter.answer(PromptButton::Ok);
    auto *command = new DeleteObjectFolderCommand({folderTag(f)});
    EXPECT_TRUE(command->itemsInUse());
    // Descendants come before their parent, so S is removed before the F that contains it.
    EXPECT_EQ(command->folderOrder(), (std::vector<quint32>{s, f}));
    ASSERT_TRUE(pushChecked(command));

    ASSERT_EQ(prompter.count(), 1u);
    const auto question = prompter.prompts()[0];
    EXPECT_EQ(question.message.title, "Items are in use");
    EXPECT_EQ(question.message.text, "Some of the selected items are used in this location.");
    EXPECT_EQ(question.message.informativeText, "Do you wish to delete these items?");
    EXPECT_EQ(question.buttons, PromptButton::Ok | PromptButton::Cancel);
    EXPECT_EQ(question.defaultButton, PromptButton::Ok);

    const Layout deleted{{before, after},
                         {},
                         {},
                         {},
                         {k},
                         {Archive::noObjectId, Archive::noObjectId, Archive::noObjectId, Archive::noObjectId, k},
                         {}};
    Layout now = layout();
    EXPECT_EQ(now.rootFolders, deleted.rootFolders);
    EXPECT_EQ(now.rootClips, deleted.rootClips);
    EXPECT_FALSE(folder(f));
    EXPECT_FALSE(folder(s));
    for (quint32 id : {f1, s1, s2})
        EXPECT_FALSE(clip(id)) << id;
    std::vector<quint32> played = now.playlistClips;
    // Sorting makes the check independent of the section a clip was played in. The played slots of
    // deleted clips remain and hold noObjectId, which compares greater than k and so ends up
    // behind it.
    std::sort(played.begin(), played.end());
    EXPECT_EQ(played, (std::vector<quint32>{k, Archive::noObjectId, Archive::noObjectId, Archive::noObjectId,
                                            Archive::noObjectId}));
    EXPECT_EQ(now.resources.size(), 2u); // k's two resources stay
    expectMatchesRebuild();

    const auto events = takePostedEvents<KivOperations::MediaCommandEvent>();
    // One event covers the whole delete. It names f1 from the selected folder as well as s1 and s2
    // from the nested one, in ascending id order.
    ASSERT_EQ(events.size(), 1u);
    std::vector<std::size_t> eventIds;
    for (std::size_t id : BitVector::setBits(events[0]->getMediaClipIds()))
        eventIds.push_back(id);
    EXPECT_EQ(eventIds, (std::vector<std::size_t>{f1, s1, s2}));
    EXPECT_EQ(events[0]->getMediaClipIds().size(), 200u);

    undoStack().undo();
    EXPECT_EQ(layout(), original);
    expectMatchesRebuild();
    // The second redo must reach the same state as the first push, and the undo after it the
    // original again. This catches a command that loses its saved data after one round.
    undoStack().redo();
    EXPECT_EQ(layout().playlistClips, now.playlistClips);
    EXPECT_EQ(layout().resources, now.resources);
    expectMatchesRebuild();
    undoStack().undo();
    EXPECT_EQ(layout(), original);
    expectMatchesRebuild();
    EXPECT_TRUE(takePostedEvents<KivOperations::MediaCommandEvent>().empty());
}

TEST_F(DeleteFolderTest, CancelDeletesNothing)
{
    // The clip s1 is played by P, so the delete asks, and the queued Cancel makes the push fail
    // without leaving an undo step.
    prompter.answer(PromptButton::Cancel);
    const Layout original = layout();
    EXPECT_FALSE(pushChecked(new DeleteObjectFolderCommand({clipTag(s1)})));
    EXPECT_EQ(layout(), original);
    EXPECT_EQ(undoStack().count(), 0);
}

TEST_F(DeleteFolderTest, AnUnusedClipGoesWithoutAQuestion)
{
    // No playlist plays this clip, so there is nothing to ask about. It was added last, and undo
    // must return it behind s1 and s2.
    const quint32 loose = addClip(s, file("loose.mp4"));
    ASSERT_TRUE(pushChecked(new DeleteObjectFolderCommand({clipTag(loose)})));
    EXPECT_EQ(prompter.count(), 0u);
    EXPECT_EQ(clipsIn(s), (std::vector<quint32>{s1, s2}));
    undoStack().undo();
    EXPECT_EQ(clipsIn(s), (std::vector<quint32>{s1, s2, loose}));
    expectMatchesRebuild();
}

TEST_F(DeleteFolderTest, SelectionsAreRefusedOrOrderedDescendantsFirst)
{
    // Makes a chain of three levels: F holds S, and S holds Deeper.
    const quint32 deeper = addFolder(s, "Deeper");
    struct Case
    {
        const char *name;
        std::set<Archive::ObjectTag> selection;
        bool accepted;
        std::vector<quint32> order;
    };
    // Refused selections leave the folder order empty. An accepted one lists each folder once,
    // deepest first, and adds unselected descendants: choosing F and Deeper also brings in S,
    // giving Deeper, S, F.
    const std::vector<Case> cases{
        {"Nothing", {}, false, {}},
        {"GoneRecords", {folderTag(200), clipTag(150)}, false, {}},
        {"OtherDatabase", {Archive::ObjectTag(3, ObjectFolder::locationArrayId, f)}, false, {}},
        {"TheRootStays", {folderTag(0)}, false, {}},
        {"FolderAndItsSubfolder", {folderTag(f), folderTag(s)}, true, {deeper, s, f}},
        {"SubfolderOnly", {folderTag(s)}, true, {deeper, s}},
        {"DeepestAndTop", {folderTag(f), folderTag(deeper)}, true, {deeper, s, f}},
    };
    for (const Case &c : cases) {
        // The command is only prechecked and never pushed, so the library is unchanged for the
        // next case.
        DeleteObjectFolderCommand command(c.selection);
        prompter.answer(PromptButton::Ok);
        EXPECT_EQ(command.precheck(), c.accepted) << c.name;
        EXPECT_EQ(command.folderOrder(), c.order) << c.name;
        // Clearing the prompter keeps the prompts of one case out of the next.
        prompter.clear();
    }

    // The subfolder selected beside its parent is still removed once.
    prompter.answer(PromptButton::Ok);
    ASSERT_TRUE(pushChecked(new DeleteObjectFolderCommand({folderTag(f), folderTag(s), clipTag(s1)})));
    EXPECT_FALSE(folder(deeper));
    expectMatchesRebuild();
    undoStack().undo();
    EXPECT_EQ(subfoldersOf(s), std::vector<quint32>{deeper});
    EXPECT_EQ(subfoldersOf(0), (std::vector<quint32>{before, f, after}));
    expectMatchesRebuild();
}

TEST_F(ObjectFolderCommandsTest, AParentChainInACircleIsNoReasonToThrow)
{
    const quint32 a = addFolder(0, "A");
    const quint32 b = addFolder(0, "B");
    const quint32 c = addFolder(0, "C");
    // A damaged location: B and C name each other as parent.
    commitEdit([&] {
        // After this edit, following parentId upwards from B or C goes round between the two and
        // never reaches the root.
        KivOperations::editedRecord<ObjectFolder>(ObjectFolder::locationArrayId, b).parentId = c;
        KivOperations::editedRecord<ObjectFolder>(ObjectFolder::locationArrayId, c).parentId = b;
    });

    std::unique_ptr<DeleteObjectFolderCommand> command;
    ASSERT_NO_THROW(command = std::make_unique<DeleteObjectFolderCommand>(
                        std::set<Archive::ObjectTag>{folderTag(a), folderTag(c)}));
    // The command still lists the two selected folders. B is left out although its parentId now
    // names C.
    EXPECT_EQ(command->folderOrder(), (std::vector<quint32>{a, c}));

    // Nothing goes into a folder whose place in the tree cannot be told.
    MediaFolderContents moved{"", 1, {{"A", 0, {}, 0, {}, qint32(a)}}, 0, {}, 0};
    // Starts as true, so that the expectation below passes only if the push itself returned false.
    bool pushed = true;
    ASSERT_NO_THROW(pushed = pushChecked(new MoveMediaClipCommand(moved, qint32(c))));
    EXPECT_FALSE(pushed);
    EXPECT_EQ(folder(a)->parentId, 0u);
}

// --- Rename -----------------------------------------------------------------

TEST_F(ObjectFolderCommandsTest, RenameExchangesTheNameAndRefusesNoChange)
{
    const quint32 id = addFolder(0, "Clips");
    struct Case
    {
        qint32 id;
        QString name;
        bool pushed;
        QString stored;
    };
    // The cases run in order on one folder, each starting from the name the last one stored. A
    // line break becomes a space, so the third case's "New\nname" equals the stored "New name" and
    // is refused as no change. Id 120 does not exist.
    const std::vector<Case> cases{
        {qint32(id), "Clips", false, "Clips"},
        {qint32(id), "New\nname", true, "New name"},
        {qint32(id), "New\nname", false, "New name"},
        {120, "Gone", false, "New name"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pushChecked(new RenameObjectFolderCommand(c.id, c.name)), c.pushed) << c.name.toStdString();
        EXPECT_EQ(folder(id)->getUserName(), c.stored);
    }
    EXPECT_EQ(undoStack().undoText(), "Set Object Folder Name");
    // One case was accepted, so a single undo leads back to "Clips".
    undoStack().undo();
    EXPECT_EQ(folder(id)->getUserName(), "Clips");
    undoStack().redo();
    EXPECT_EQ(folder(id)->getUserName(), "New name");
}

} // namespace
