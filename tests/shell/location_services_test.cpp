// What the running application does while a location is open, seen through
// its own paths: archive commits reach the content build, activation sets the
// stacking counters, and long operations drive the windows' progress.
#include "shell_application.h"

#include "application_framework/gui/widgets/progress_overlay_widget.h"
#include "application_framework/settings/versioned_settings.h"
#include "edit_commands/content_instance_commands.h"
#include "forvane/object_folder.h"
#include "kiv/operations/folder_operations.h"
#include "media_library_views/preset_list_view.h"
#include "schedule_views/schedule_view_widget.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "shell/gui/view_kinds.h"
#include "kiv/content_instance.h"
#include "kiv/media_resource.h"
#include "media_library_views/media_library_widget.h"
#include "panorama_views/panorama_view_widget.h"
#include "media_library_views/media_clip_model.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "kiv/issues/abstract_issue_tracker.h"
#include "edit_commands/media_clip_commands.h"
#include "edit_commands/playlist_usages.h"
#include "media_sync/build/playlist_builder.h"
#include "shell/background_images.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/orvello_project.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/edit_transaction.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"
#include "orvello_test/media_clips.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QMutex>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace ShellTest;

namespace {

// Drives a location through the running application and its windows. The windows and the build
// function belong to the whole process and not to one test, so what a test changes in them has to
// be put back in TearDown.
class LocationServices : public ::testing::Test
{
protected:
    void SetUp() override { ensureLaunched(); }
    void TearDown() override
    {
        closeLocation();
        // An empty function takes out the one that a test put in. It must not outlive the test, as
        // it may refer to variables on that test's stack.
        PlaylistBuilder::setBuildFunctionForTesting({});
    }

    // Gives null when there is no gui or it has no window, so callers check before they use it.
    // The pointer is asked for again after a location is closed and another opened, rather than
    // kept across the change.
    static KivWindow *primaryWindow()
    {
        OrvelloGui *gui = OrvelloGui::instance();
        return gui && !gui->windows().empty() ? gui->windows().front() : nullptr;
    }

    OrvelloTest::ScriptedPrompter m_prompter;
    OrvelloTest::TempDir m_folder;
};

} // namespace

TEST_F(LocationServices, AMediaResourceAddedWhileTheLocationIsOpenIsBuilt)
{
    QMutex mutex;
    QList<PlaylistBuilder::BuildRequest> requests;
    // Stands in for the real build and only notes what it was asked for, so the resource needs no
    // media file behind it. The mutex guards the list between this function and the check below,
    // so the two may run on different threads.
    PlaylistBuilder::setBuildFunctionForTesting(
        [&](const PlaylistBuilder::BuildRequest &request, PlaylistBuilder::MediaResourceData &) {
            QMutexLocker lock(&mutex);
            requests.append(request);
        });
    ASSERT_TRUE(app().newProject());

    const Kiv::MediaResourceKey key(11, 12, 13);
    auto resource = std::make_shared<Kiv::MediaResource>();
    resource->setKey(key);
    resource->setMediaClipId(5);
    resource->setUuid(QUuid::createUuid());
    const QUuid uuid = resource->getUuid();
    {
        // The test never calls the builder about this resource: the commit is what has to lead to
        // the job. Without the commit the waits below would run into their timeout.
        Archive::EditTransaction transaction(0);
        quint32 id = Archive::noObjectId;
        Archive::addObject(Kiv::MediaResource::arrayId, id, Archive::ObjectPtr(resource), 0);
        transaction.commit();
    }

    // qWaitFor keeps the event loop running while it waits, for up to 10 seconds, so work that is
    // queued there can go on. A plain sleep would hold it up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(PlaylistBuilder::findJob(key) != nullptr); }, 10000))
        << "waiting for: PlaylistBuilder::findJob(key) != nullptr";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QMutexLocker lock(&mutex);
            // A job alone doesn't show that the right thing is built, so the request is compared
            // in full: the resource's own UUID and the clip id 5 set above.
            return requests.contains(PlaylistBuilder::BuildRequest{uuid, 5});
        },
        10000))
        << "waiting for the build request of the new resource";
    // The build function refers to this test's mutex and list, so the jobs are cancelled while
    // both still exist.
    PlaylistBuilder::cancelAll();
}

TEST_F(LocationServices, AfterOpeningNewContentLandsInFrontOfTheStoredContent)
{
    const QString path = m_folder.filePath(QStringLiteral("stacked.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, path));
    {
        Archive::EditTransaction transaction(0);
        auto instance = std::make_shared<Kiv::PanoramaContentInstance>();
        // An order well above 0, so that the check after the reopen can tell a counter set from
        // the stored content from one that simply starts low.
        instance->setZOrder(40);
        // Content on no output is taken for invalid and removed on open.
        instance->setCompositionId(1);
        quint32 id = Archive::noObjectId;
        Archive::addObject(Kiv::PanoramaContentInstance::arrayId, id, Archive::ObjectPtr(instance), 0);
        transaction.commit();
    }
    ASSERT_TRUE(app().saveProject());
    closeLocation();

    // A location opened earlier may have left the counters anywhere.
    ASSERT_TRUE(app().newProject());
    closeLocation();
    ASSERT_TRUE(app().openProjectFile(path));
    // With 40 stored, the next order has to be 41 or more, or new content would land behind or
    // level with the old. The lowest order must be 0 or less, so the stored 40 must not have
    // pulled it up.
    EXPECT_GT(nextStackingOrder(), 40);
    EXPECT_LE(lowestStackingOrder(), 0);
}

// Saves and opens that end within the framework's report delay never show
// the overlay; whatever they showed must be gone when they return.
TEST_F(LocationServices, NewSaveAndOpenLeaveNoOverlayUp)
{
    const QString path = m_folder.filePath(QStringLiteral("progress.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, path));
    KivWindow *window = primaryWindow();
    ASSERT_NE(window, nullptr);
    // isVisibleTo asks whether the overlay would show if the window did. isVisible would be false
    // for any window that isn't on screen, and the check would pass without saying anything.
    EXPECT_FALSE(window->progressOverlay()->isVisibleTo(window)) << "new and save as";

    // Marks the location as changed before it is saved once more; the first save has just brought
    // the file up to date.
    OrvelloApp::markLocationModified();
    ASSERT_TRUE(app().saveProject());
    EXPECT_FALSE(window->progressOverlay()->isVisibleTo(window)) << "save";

    closeLocation();
    ASSERT_TRUE(app().openProjectFile(path));
    // The window is looked up again, since the location was closed and opened in between and the
    // pointer from before may no longer be good.
    ASSERT_NE(primaryWindow(), nullptr);
    EXPECT_FALSE(primaryWindow()->progressOverlay()->isVisibleTo(primaryWindow())) << "open";
}

TEST_F(LocationServices, TheApplicationsProgressDrivesEveryWindowAndAFailedStageTakesItDown)
{
    ASSERT_TRUE(app().newProject());
    KivWindow *window = primaryWindow();
    ASSERT_NE(window, nullptr);
    {
        // The handler lives to the end of this block, and its destructor is what has to take the
        // overlay down. No popStage is called, so nothing else could have done it.
        ProgressHandler progress = app().createProgressHandler();
        progress.setTitle(QStringLiteral("Open location"));
        progress.pushStage(4);
        progress.setPosition(1);
        EXPECT_TRUE(window->progressOverlay()->isVisibleTo(window));
        EXPECT_EQ(window->progressOverlay()->titleLabel()->text(), QStringLiteral("Open location"));
        // The bar shows the position within the stage as it was given, 1 out of 4, and not a
        // percentage.
        EXPECT_EQ(window->progressOverlay()->progressBar()->value(), 1);
        // Left open, as an operation that throws half-way leaves it.
    }
    EXPECT_FALSE(window->progressOverlay()->isVisibleTo(window));
}

TEST_F(LocationServices, TheOverlaysCancelReachesTheOperationAndStopsPacking)
{
    const QString path = m_folder.filePath(QStringLiteral("cancel.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, path));
    KivWindow *window = primaryWindow();
    ASSERT_NE(window, nullptr);
    // writeContents is called on OrvelloProject, while project() hands out a more general type;
    // the cast gives null if the open project is of another kind.
    auto *project = dynamic_cast<OrvelloProject *>(app().project());
    ASSERT_NE(project, nullptr);

    ProgressHandler progress = app().createProgressHandler();
    EXPECT_FALSE(progress.isCancelled());
    // The cancel button is looked for only once a stage is open, as the handler's stages are what
    // bring up the overlay that holds it.
    progress.pushStage(2);
    ASSERT_TRUE(window->progressOverlay()->cancelButton()->isVisibleTo(window));
    QTest::mouseClick(window->progressOverlay()->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(progress.isCancelled());
    // Closes the test's own stage, so that an empty list further down speaks for the stage that
    // packing opened. The cancelled state outlasts the stage, and writeContents depends on that.
    progress.popStage();

    QFile cancelled(m_folder.filePath(QStringLiteral("cancelled.pack")));
    ASSERT_TRUE(cancelled.open(QIODevice::WriteOnly));
    quint64 size = 0;
    // Packing is handed a handler that was cancelled beforehand, so it has to stop on its own and
    // answer false. The title and detail show that it had begun to report before it stopped.
    EXPECT_FALSE(project->writeContents(&cancelled, size, &progress));
    EXPECT_TRUE(progress.stages().empty()) << "the packing stage stays open";
    EXPECT_EQ(progress.title(), QStringLiteral("Saving location"));
    EXPECT_EQ(progress.detail(), QStringLiteral("Saving archive..."));

    // A new handler starts out not cancelled, so the same project can be packed in full right
    // after a cancelled try. The test shows that the cancel belongs to the handler and leaves
    // nothing behind in the project.
    ProgressHandler fresh = app().createProgressHandler();
    QFile packed(m_folder.filePath(QStringLiteral("packed.pack")));
    ASSERT_TRUE(packed.open(QIODevice::WriteOnly));
    EXPECT_TRUE(project->writeContents(&packed, size, &fresh));
    EXPECT_GT(size, 0u);
    EXPECT_TRUE(fresh.stages().empty());
}

TEST_F(LocationServices, BackgroundPicturesRememberTheirOwnLastChoice)
{
    // The files hold a single letter and are no pictures. That is enough, since the functions
    // under test hand back and remember a path.
    const QString panorama = m_folder.writeFile(QStringLiteral("pictures/stage.png"), "x");
    const QString override = m_folder.writeFile(QStringLiteral("pictures/override.jpg"), "x");
    QString caption;
    QStringList filters;
    // The dialogs are modal and block the call that opens them, so the steps are laid down
    // beforehand and taken in order: the first answers the panorama's dialog, the second the
    // override's.
    OrvelloTest::ModalDriver driver;
    driver
        .then(OrvelloTest::ModalDriver::inspect(
            [&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                // A failed ASSERT in here leaves only the lambda. Caption and filters then stay
                // empty, and the comparisons after the dialogs fail as well.
                ASSERT_TRUE(dialog);
                caption = dialog->windowTitle();
                filters = dialog->nameFilters();
            },
            OrvelloTest::ModalDriver::choose(panorama)))
        .then(OrvelloTest::ModalDriver::choose(override));

    EXPECT_EQ(getPanoramaBackgroundImageFile(nullptr), panorama);
    EXPECT_EQ(caption, QStringLiteral("Select an image"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Image Files (*.png *.jpg *.jpeg *.bmp)")});
    EXPECT_EQ(getOverrideBackgroundImageFile(nullptr), override);
    // Both settings are read after both choices were made. With one shared key, the second choice
    // would have overwritten the first and this line would find override.jpg.
    EXPECT_EQ(VersionedSettings::instance().value(QStringLiteral("File/LastPanoramaBackground")).toString(), panorama);
    EXPECT_EQ(VersionedSettings::instance().value(QStringLiteral("File/LastOverrideBackground")).toString(), override);
}

// A clip whose file goes away on disk while the location is open: the
// library marks it at once, and the issues list (which the sync dialog
// shows) names it while a playlist plays it, until the file is back.
TEST_F(LocationServices, AClipWhoseFileGoesIsMarkedInTheLibraryAndNamedInTheIssues)
{
    ASSERT_TRUE(app().newProject());
    OrvelloTest::VideoClipOptions options;
    options.width = 64;
    options.height = 48;
    const QString path = OrvelloTest::makeVideoClip(m_folder.path(), QStringLiteral("Opening.mp4"), options);
    ASSERT_FALSE(path.isEmpty());
    const Talvik::Result<std::vector<quint32>> imported = importMediaClips({path}, 0, -1);
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported.value().size(), 1u);
    const quint32 clip = imported.value().front();
    // The helper's result is only checked for failure and isn't used as the playlist's id. The
    // playlist is found by going through the array and keeping the last id; the location is new,
    // so the helper's playlist is the one to find.
    const quint32 playlist = addEventPlayingANewPlaylist() == Archive::noObjectId ? Archive::noObjectId : [] {
        quint32 last = Archive::noObjectId;
        for (Archive::ArrayIterator<Kiv::Playlist> it(Archive::getArray(Kiv::Playlist::arrayId)); it.advance();)
            last = it.objectId();
        return last;
    }();
    ASSERT_NE(playlist, Archive::noObjectId);
    {
        // As the playlist editor's Save does: the playlist and what it uses.
        Archive::EditTransaction transaction(Archive::getCurrentDatabaseId());
        auto *stored = Archive::editObject(Kiv::Playlist::arrayId, playlist).as<Kiv::Playlist>();
        // A copy and not a reference: updatePlaylistUsages is given the state before and after the
        // edit, and with a reference the two would be the same object.
        const Kiv::Playlist before = *stored;
        stored->insertPlayAction(Kiv::MediaPlayAction(clip), Kiv::Playlist::Main, 0xFFFFFFFFu);
        EditCommands::updatePlaylistUsages(nullptr, playlist, before, *stored);
        transaction.commit();
    }
    // The issues list names a missing clip only while something plays it, so this has to hold
    // before the file is moved. Otherwise the waits below would time out for a reason that has
    // nothing to do with the file.
    ASSERT_TRUE(Kiv::UsageTracker::isMediaClipUsed(clip));
    OrvelloGui &gui = *OrvelloGui::instance();
    auto *panorama = dynamic_cast<PanoramaViewWidget *>(gui.panoramaView());
    ASSERT_NE(panorama, nullptr);
    MediaLibraryWidget *library = panorama->mediaLibrary();
    // The row is looked up on each call, as the models may change while the test waits and an
    // index kept from before could go stale. A clip that the filter hides gives an invalid index,
    // whose data reads as false.
    const auto missing = [&] {
        const QModelIndex row = app().mediaClipModel()->indexOfObject(Archive::ObjectTag(0, 3, clip));
        return library->currentFilterModel()->mapFromSource(row).data(ObjectFolderModel::MediaMissingRole).toBool();
    };
    // The tracker is told to update before it is asked, so the answer doesn't hang on when it
    // would next do so by itself. A clip without an issue gives null, which counts as not named.
    const auto named = [&] {
        gui.issueTracker()->updateNow();
        const auto *issue = gui.issueTracker()->findIssue(Archive::ObjectTag(0, 3, clip));
        return issue && issue->problems.contains(QStringLiteral("Source media not found")) &&
               issue->title == QStringLiteral("Opening.mp4");
    };
    // Settles the starting point. Only from a clip that is neither marked nor named does the
    // change after the rename show that the missing file caused it.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !missing(); }));
    EXPECT_FALSE(named());

    // The file is renamed and not deleted, so that the same content can be put back under the old
    // name for the second half of the test.
    const QString aside = path + QStringLiteral(".moved");
    ASSERT_TRUE(QFile::rename(path, aside));
    EXPECT_TRUE(OrvelloTest::waitUntil(missing)) << "marked in the library";
    EXPECT_TRUE(OrvelloTest::waitUntil(named, 15000)) << "named in the issues list";
    EXPECT_TRUE(gui.issueTracker()->hasIssues());

    ASSERT_TRUE(QFile::rename(aside, path));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return !missing(); })) << "no longer marked";
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return !named(); }, 15000)) << "no longer named";
}

// Clips imported from files of one content share the resource manager's
// entry, which names the first file; each is still checked for its own file:
// the issues list names the clip whose file went, and only that one.
TEST_F(LocationServices, ClipsOfOneContentAreEachNamedInTheIssuesForTheirOwnFile)
{
    ASSERT_TRUE(app().newProject());
    OrvelloTest::VideoClipOptions options;
    options.width = 64;
    options.height = 48;
    const QString dock = OrvelloTest::makeVideoClip(m_folder.path(), QStringLiteral("dock.mov"), options);
    ASSERT_FALSE(dock.isEmpty());
    const QString toDelete = m_folder.filePath(QStringLiteral("todelete.mov"));
    const QString broadcast = m_folder.filePath(QStringLiteral("\u00E9mission.mov"));
    // Copies made byte by byte, so the three files differ in name and place alone, which is what
    // makes them one content. One of the names has a letter outside ASCII.
    ASSERT_TRUE(QFile::copy(dock, toDelete));
    ASSERT_TRUE(QFile::copy(dock, broadcast));
    m_prompter.answer(Talvik::PromptButton::Yes); // Import Again
    // The order matters: dock comes first, and so is the file that the shared entry names. The
    // titles gathered below follow the order of the ids that come back.
    const Talvik::Result<std::vector<quint32>> imported = importMediaClips({dock, toDelete, broadcast}, 0, -1);
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported.value().size(), 3u);
    ASSERT_EQ(m_prompter.prompts(Talvik::PromptSeverity::Question).size(), 1u) << "asked within the one import";
    ASSERT_NE(addEventPlayingANewPlaylist(), Archive::noObjectId);
    quint32 playlist = Archive::noObjectId;
    for (Archive::ArrayIterator<Kiv::Playlist> it(Archive::getArray(Kiv::Playlist::arrayId)); it.advance();)
        playlist = it.objectId();
    ASSERT_NE(playlist, Archive::noObjectId);
    {
        // As the playlist editor's Save does: the playlist and what it uses.
        Archive::EditTransaction transaction(Archive::getCurrentDatabaseId());
        auto *stored = Archive::editObject(Kiv::Playlist::arrayId, playlist).as<Kiv::Playlist>();
        const Kiv::Playlist before = *stored;
        for (quint32 clip : imported.value())
            stored->insertPlayAction(Kiv::MediaPlayAction(clip), Kiv::Playlist::Main, 0xFFFFFFFFu);
        EditCommands::updatePlaylistUsages(nullptr, playlist, before, *stored);
        transaction.commit();
    }
    OrvelloGui &gui = *OrvelloGui::instance();
    // The titles of the clips the issues list names as missing.
    const auto namedMissing = [&] {
        gui.issueTracker()->updateNow();
        QStringList titles;
        for (quint32 clip : imported.value()) {
            const auto *issue = gui.issueTracker()->findIssue(Archive::ObjectTag(0, 3, clip));
            if (issue && issue->problems.contains(QStringLiteral("Source media not found")))
                titles.append(issue->title);
        }
        return titles;
    };
    EXPECT_TRUE(namedMissing().isEmpty());

    ASSERT_TRUE(QFile::rename(dock, dock + QStringLiteral(".moved")));
    // dock.mov is the file named by the shared entry. If the check went by that entry, all three
    // clips would be listed here; by their own files it is just this one.
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return namedMissing() == QStringList{"dock.mov"}; }, 15000))
        << namedMissing().join(", ").toStdString();
    // Now a file that the entry doesn't name. Its clip has to join the list while the third, whose
    // file is still in place, stays out of it.
    ASSERT_TRUE(QFile::remove(toDelete));
    EXPECT_TRUE(OrvelloTest::waitUntil(
        [&] {
            return namedMissing() == (QStringList{"dock.mov", "todelete.mov"});
        },
        15000))
        << namedMissing().join(", ").toStdString();
}

// A library left opened into a folder of one location: the next location's
// library, on each page that has one, starts at its top folder, and New
// Folder makes a folder there (a folder of the location before is no
// parent in this one).
TEST_F(LocationServices, ALibraryLeftInAFolderStartsTheNextLocationAtItsTopFolder)
{
    struct Page
    {
        const char *name;
        int kind;
        // The library shows on the page without further steps.
        bool shown;
        // A function and not a pointer, so that the library is asked for again after the next
        // location has been made and not taken over from the one before.
        std::function<MediaLibraryWidget *()> library;
    };
    OrvelloGui &gui = *OrvelloGui::instance();
    const Page pages[] = {
        {"Panorama", panoramaViewKind, true,
         [&gui] { return static_cast<PanoramaViewWidget *>(gui.panoramaView())->mediaLibrary(); }},
        {"Schedule", scheduleViewKind, false,
         [&gui] { return static_cast<ScheduleViewWidget *>(gui.scheduleView())->mediaLibrary(); }},
    };
    const auto folders = [] { return Archive::getArrayObjectCount(Forvane::ObjectFolder::locationArrayId); };
    for (const Page &page : pages) {
        SCOPED_TRACE(page.name);
        ASSERT_TRUE(app().newProject());
        KivWindow *window = primaryWindow();
        ASSERT_NE(window, nullptr);
        window->resize(1280, 800);
        window->show();
        gui.tabBar(window)->selectTab(page.kind);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // createObjectFolder fills this in with the new folder's id, which is then used to find
        // the folder's row in the library.
        KivOperations::FolderUndoData folder(0);
        {
            Archive::EditTransaction transaction(Archive::getCurrentDatabaseId());
            KivOperations::createObjectFolder(QStringLiteral("Stills"), folder);
            transaction.commit();
        }
        MediaLibraryWidget *library = page.library();
        ASSERT_NE(library, nullptr);
        const auto folderRow = [&] {
            return library->currentFilterModel()->mapFromSource(
                app().mediaClipModel()->indexOfFolder(qint32(folder.getFolderId()), 0));
        };
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return folderRow().isValid(); })) << "the folder is listed";
        if (page.shown) {
            // A valid index isn't enough for a mouse click: the view must have laid the row out,
            // or its rectangle is empty and the double-click would miss it.
            ASSERT_TRUE(OrvelloTest::waitUntil([&] {
                return library->isVisible() && library->itemView()->visualRect(folderRow()).isValid();
            })) << "the folder is shown";
            QTest::mouseDClick(library->itemView()->viewport(), Qt::LeftButton, {},
                               library->itemView()->visualRect(folderRow()).center());
        } else {
            // The event's playlist editor holds this one, shown only with
            // an event: the double-click its view hands on.
            emit library->itemView()->doubleClicked(folderRow());
        }
        // The path counts the top folder as well, so 2 means one step down: the top and Stills.
        // Without this the check for 1 further on would pass for a library that was never opened
        // into a folder.
        ASSERT_EQ(library->currentPath().size(), 2) << "opened into the folder";

        // The new location is made without closing the first, so the library goes straight from
        // one to the other, with its folder still open.
        ASSERT_TRUE(app().newProject());
        gui.tabBar(primaryWindow())->selectTab(page.kind);
        library = page.library();
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->currentPath().size(), 1) << "the next location's library is in a folder of the one before";
        // Counted just before the click and not taken to be 0, so the check holds whatever folders
        // a new location starts with.
        const quint32 before = folders();
        auto *button = library->findChild<QPushButton *>(QStringLiteral("newFolderButton"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        // A simulated mouse click needs a button that is on screen. click() works on a hidden one
        // too, but does nothing if it is disabled, which is why isEnabled is asserted first.
        if (page.shown)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            button->click();
        EXPECT_EQ(folders(), before + 1) << "New Folder made no folder";
        closeLocation();
    }
}
