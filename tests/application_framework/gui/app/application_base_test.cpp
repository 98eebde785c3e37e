/*
 * Drives the application object through new, open, save, close and file-open requests and checks
 * the hooks it calls, the questions it asks and the state it is left in. The fixture resets that
 * shared object around each test and gives it a fresh folder. Tests script the answers on the
 * prompter before the call that will ask for them, then compare the recorded prompts. Two measures
 * recur: the recorded hook calls, cleared just before the step of interest, and the number of
 * registered databases, which shows whether an opening or a failure left one behind.
 */
#include "test_application.h"

#include "application_framework/settings/file_opened_event.h"
#include "application_framework/settings/recent_files.h"
#include "talvik_core/archive/edit_transaction.h"

#include "orvello_test/application_factory.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/settings_scope.h"
#include "orvello_test/temp_dir.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

using namespace AppTest;
using OrvelloTest::ScriptedPrompter;
using Talvik::PromptButton;

namespace {

// Constructed during static initialisation, this hands over only the means of making the
// application; the lambda itself runs later, when it is called with argc and argv.
const OrvelloTest::ApplicationFactory factory([](int &argc, char **argv) -> std::unique_ptr<QApplication> {
    return std::make_unique<TestApplication>(argc, argv);
});

// Probes the ids 1 to 255 one by one, so a database registered under an id outside that range
// would not be counted.
int registeredDatabases()
{
    int count = 0;
    for (uint32_t id = 1; id < 256; ++id)
        count += Archive::hasDatabase(id) ? 1 : 0;
    return count;
}

class ApplicationBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app().reset(m_temp.filePath(QStringLiteral("projects")));
        // The application object is shared between tests, so it is launched only if that has not
        // happened yet.
        if (!app().isLaunched()) {
            ProgressHandler progress;
            app().applicationLaunched(progress);
        }
        app().getRecentFiles()->clear();
    }
    // TearDown runs before the fixture's members are destroyed, so the application is reset while
    // the folder, the settings scope and the prompter still exist.
    void TearDown() override { app().reset(m_temp.filePath(QStringLiteral("projects"))); }

    // A new location with one cue, saved as the file.
    QString savedLocation(const QString &name)
    {
        // The location stays open when this returns, and callers build on that. The checks are
        // EXPECT because the ASSERT macros cannot be used in a function that returns a value.
        const QString path = m_temp.filePath(name);
        EXPECT_TRUE(app().newProject());
        m_prompter.answerSaveFile(path);
        EXPECT_TRUE(app().saveProject());
        EXPECT_TRUE(QFile::exists(path));
        return path;
    }

    // Members are destroyed in reverse order, so the folder outlives both the settings scope and
    // the prompter.
    OrvelloTest::TempDir m_temp;
    OrvelloTest::SettingsScope m_settings;
    ScriptedPrompter m_prompter;
};

} // namespace

TEST_F(ApplicationBase, NewOpenAndCloseCallTheHooksInTheirOrder)
{
    // Connected before the first New, so that the signal sent by that call is counted.
    QSignalSpy paths(&app(), &TalvikApp::projectPathChanged);
    ASSERT_TRUE(app().newProject());
    // The whole list is compared, so a missing, an additional or a moved hook call fails the test.
    // The lists further down work the same way.
    EXPECT_EQ(app().calls,
              (QStringList{"createProjectInitialiser", "createProgressHandler", "createProject", "databaseParameters",
                           "createDatabase", "ensureRootObjects", "initialiseNewProject", "afterProjectLoaded",
                           "projectIdentityChanged", "projectActivated", "archiveListeners", "showProject(1)",
                           "updateModifiedIndicator(false)"}));
    // Untouched, a new location has nothing to save, but Save names it.
    EXPECT_FALSE(app().project()->isModified());
    EXPECT_TRUE(app().project()->projectPath().isEmpty());
    // A new location has no file, yet the change is announced, once and with an empty path.
    ASSERT_EQ(paths.count(), 1);
    EXPECT_EQ(paths.at(0).at(0).toString(), QString());
    EXPECT_TRUE(app().action(TalvikApp::SaveAction)->isEnabled());
    EXPECT_TRUE(app().action(TalvikApp::CloseAction)->isEnabled());

    // The first save asks for the file and remembers it.
    const QString path = m_temp.filePath(QStringLiteral("first.ovtest"));
    m_prompter.answerSaveFile(path);
    ASSERT_TRUE(app().saveProject());
    EXPECT_EQ(app().getRecentFiles()->files(), QStringList{path});
    EXPECT_FALSE(app().action(TalvikApp::SaveAction)->isEnabled());

    // New over an unmodified location: the old one closes only after the new
    // one has loaded.
    app().calls.clear();
    ASSERT_TRUE(app().newProject());
    // Everything up to afterProjectLoaded belongs to the new location and projectDeactivated to
    // the old one. A load that fails before that point therefore still has the old location to
    // keep.
    EXPECT_EQ(app().calls,
              (QStringList{"createProjectInitialiser", "createProgressHandler", "createProject", "databaseParameters",
                           "createDatabase", "ensureRootObjects", "initialiseNewProject", "afterProjectLoaded",
                           "projectText(16)", "projectDeactivated", "projectIdentityChanged(empty)",
                           "updateModifiedIndicator(false)", "projectIdentityChanged", "projectActivated",
                           "archiveListeners", "showProject(1)", "updateModifiedIndicator(false)"}));

    // Opening the file over the new location, once changed, asks the save
    // question.
    app().setProjectModified(true);
    // Cleared after the flag is set, so that hooks called by setting it do not enter the
    // comparison below.
    app().calls.clear();
    m_prompter.answer(PromptButton::Discard);
    ASSERT_TRUE(app().openProjectFile(path));
    // Compared with New, the two initialiser hooks are gone, and the saved version is read and
    // checked between creating the database and ensuring the root objects.
    EXPECT_EQ(app().calls,
              (QStringList{"createProgressHandler", "createProject", "databaseParameters", "createDatabase",
                           "readSavedVersion", "formatVersion", "ensureRootObjects", "afterProjectLoaded",
                           "projectText(16)", "projectDeactivated", "projectIdentityChanged(empty)",
                           "updateModifiedIndicator(false)", "projectIdentityChanged", "projectActivated",
                           "archiveListeners", "showProject(1)", "updateModifiedIndicator(false)"}));
    EXPECT_EQ(app().getProjectPath(), path);
    EXPECT_FALSE(app().project()->isModified());
    EXPECT_EQ(m_prompter.prompts().back().message.title, QStringLiteral("Project is modified"));

    app().calls.clear();
    ASSERT_TRUE(app().closeProject());
    EXPECT_EQ(app().calls,
              (QStringList{"createProgressHandler", "projectText(5)", "projectDeactivated",
                           "projectIdentityChanged(empty)", "updateModifiedIndicator(false)", "showProject(-1)"}));
    EXPECT_EQ(app().project(), nullptr);
    // With no location open there is no current database, which is reported as −1.
    EXPECT_EQ(Archive::getCurrentDatabaseId(), -1);
    for (TalvikApp::Action action :
         {TalvikApp::SaveAction, TalvikApp::SaveAsAction, TalvikApp::ArchiveAction, TalvikApp::CloseAction})
        EXPECT_FALSE(app().action(action)->isEnabled());
    EXPECT_FALSE(m_prompter.hasUnscriptedPrompts());
}

TEST_F(ApplicationBase, OpenAsksTheSaveQuestionAndARecentEntryTheRevertQuestion)
{
    const QString path = savedLocation(QStringLiteral("show.ovtest"));
    // Drops the prompts recorded while the file was being saved, so that the summaries below list
    // only those of this test.
    m_prompter.clear();

    // Open of the open file: the save question when modified, no revert
    // question, and the open location stays as it is, its changes kept:
    // loading it again would close it first.
    app().setProjectModified(true);
    // Two answers are needed because Open asks twice: first whether to save, then which file.
    m_prompter.answer(PromptButton::Discard);
    m_prompter.answerFiles({path});
    ArchiveProject *before = app().project();
    app().calls.clear();
    // False here does not stand for an error: the chosen file is already open, so nothing was
    // loaded.
    EXPECT_FALSE(app().openProject());
    EXPECT_EQ(m_prompter.summaries(),
              (QStringList{"Project is modified: The project is modified. Do you want to save changes?",
                           "Choose a project to open"}));
    EXPECT_EQ(app().project(), before);
    EXPECT_TRUE(app().project()->isModified());
    EXPECT_FALSE(app().calls.contains(QStringLiteral("projectDeactivated"))) << app().calls.join(", ").toStdString();
    app().setProjectModified(false);

    // Through a recent entry, unmodified, the file is loaded again without a
    // question: there is nothing to lose.
    m_prompter.clear();
    ASSERT_TRUE(app().openProjectFile(path));
    EXPECT_EQ(m_prompter.count(), 0u);
    EXPECT_EQ(app().getProjectPath(), path);
    // A second database here would mean that the reload had left the earlier copy registered.
    EXPECT_EQ(registeredDatabases(), 1);

    // Modified, the revert question comes; Cancel leaves everything as it
    // was.
    app().setProjectModified(true);
    m_prompter.clear();
    before = app().project();
    // The id is compared as well as the pointer, because a reloaded project could happen to be
    // allocated at the same address.
    const int32_t id = before->getDatabaseId();
    m_prompter.answer(PromptButton::Cancel);
    EXPECT_FALSE(app().openProjectFile(path));
    ASSERT_EQ(m_prompter.count(), 1u);
    EXPECT_EQ(m_prompter.prompts().front().message.title, QStringLiteral("Revert project"));
    EXPECT_EQ(app().project(), before);
    EXPECT_EQ(app().project()->getDatabaseId(), id);

    m_prompter.clear();
    m_prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(app().openProjectFile(path));
    // One prompt in all: once the user has agreed to revert, the save question does not follow.
    EXPECT_EQ(m_prompter.count(), 1u);
    EXPECT_EQ(app().getProjectPath(), path);
    EXPECT_EQ(registeredDatabases(), 1);
    EXPECT_FALSE(app().project()->isModified());
}

namespace {

// A location file whose database header cannot be read.
QString writeDamagedLocation(const OrvelloTest::TempDir &temp)
{
    const QString folder = temp.filePath(QStringLiteral("damaged/archive.dreb"));
    QDir().mkpath(folder);
    QFile header(folder + QStringLiteral("/.kiv_project"));
    EXPECT_TRUE(header.open(QIODevice::WriteOnly));
    header.write(QByteArray(7, '\x7f'));
    // Closed before the folder is archived, so that the buffered bytes are on disk when addPath
    // reads them.
    header.close();
    const QString path = temp.filePath(QStringLiteral("damaged.ovtest"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The identity and the archive go into the same open file, one after the other. Both are
    // written properly, so that the opening gets as far as the unreadable header inside.
    EXPECT_TRUE(LocationIdentity::write(QUuid::createUuid(), &file));
    FileArchive archive;
    EXPECT_TRUE(archive.open(FileArchive::WriteMode, &file, FileArchive::TarGzipFormat));
    EXPECT_TRUE(archive.addPath(folder));
    EXPECT_TRUE(archive.close());
    return path;
}

} // namespace

TEST_F(ApplicationBase, AFailedNewOrOpenLeavesThePreviousLocationOpen)
{
    const QString saved = savedLocation(QStringLiteral("good.ovtest"));
    const QString previous = savedLocation(QStringLiteral("previous.ovtest"));
    const QString damaged = writeDamagedLocation(m_temp);
    // An ordinary file, not a folder: no path beneath it can be created, which makes the working
    // folder case fail.
    QFile blocker(m_temp.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // A backup that saving left beside the damaged file.
    const QString damagedBackup = m_temp.filePath(QStringLiteral("damaged_bak_2026-01-01_00-00-00.ovtest"));
    // Only the name and presence of this file matter. The error text is expected to point to it,
    // and its content is not opened.
    m_temp.writeFile(QFileInfo(damagedBackup).fileName(), "older");
    const QString missing = m_temp.filePath(QStringLiteral("missing.ovtest"));
    const auto quoted = [](const QString &path) { return QStringLiteral("\u201C%1\u201D").arg(path); };

    // The failure is shown once, with the text the operation returns; the
    // text names the file, the reason and what to do.
    struct Case
    {
        // One way for New or Open to fail. An empty title means that no prompt may appear, and
        // empty textParts mean that the returned error must be empty. dropsRecent tells whether
        // the attempt takes one entry off the recent files.
        const char *name;
        // Run from the loop rather than at once, so that the failure it sets up and the answers it
        // scripts come after the loop's reset and clear.
        std::function<Talvik::Result<>()> run;
        QString title;
        QStringList textParts;
        bool dropsRecent;
    };
    // The missing file of the expansion case is not put on the recent list by this test, so that
    // case expects the count to stay as it was.
    const std::vector<Case> cases{
        {"working folder",
         [&] {
             app().projectsFolder = blocker.fileName() + QStringLiteral("/projects");
             return app().newProject();
         },
         "New project",
         {"Failed to create the project: ",
          "Check that " + quoted(blocker.fileName() + "/projects") + " can be written"},
         false},
        {"expansion",
         [&] { return app().openProjectFile(missing); },
         "Open project",
         {"Failed to open the project " + quoted(missing) + ": the file does not exist.", "choose it again with Open"},
         false},
        {"archive error",
         [&] { return app().openProjectFile(damaged); },
         "Open project",
         {"Failed to open the project " + quoted(damaged) + ": its data is damaged (",
          "Open its newest backup, " + quoted(damagedBackup) + ", instead."},
         true},
        {"newer version",
         [&] {
             // The format number runs downwards: one below kDataVersion counts as a newer file,
             // and one above it, as in the next case, as an older one.
             app().writtenFormat = Archive::kDataVersion - 1;
             return app().openProjectFile(saved);
         },
         "Open project",
         {QStringLiteral("The project %1 was saved in a newer version of %2.")
              .arg(quoted(saved), QCoreApplication::applicationName()),
          "You must use version "},
         true},
        {"older version declined",
         [&] {
             app().writtenFormat = Archive::kDataVersion + 1;
             // Declining the backup is the user's own choice. The opening stops, but no error text
             // is returned and the recent entry stays.
             m_prompter.answer(PromptButton::Cancel);
             return app().openProjectFile(saved);
         },
         "Save a backup",
         {},
         false},
        {"refused check",
         [&] {
             // A refused check is silent, with neither a prompt nor an error text, yet it still
             // takes the file off the recent list.
             app().failures.checkResult = 1;
             return app().openProjectFile(saved);
         },
         QString(),
         {},
         true},
        {"archive error in the check",
         [&] {
             // ensureRootObjects comes after createDatabase, so this failure strikes when the new
             // database already exists and has to be removed again.
             app().failures.rootObjectsThrow = true;
             return app().newProject();
         },
         "New project",
         {"Failed to create the project. There was an error detected while validating the project.\n"},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts afresh. Without the reset, a format or a failure set by the case before
        // would still be in force when the previous location is opened on the next line.
        app().reset(m_temp.filePath(QStringLiteral("projects")));
        ASSERT_TRUE(app().openProjectFile(previous));
        // Both files are put on the list after the opening and before the count is taken, so that
        // a dropped entry shows as exactly one fewer.
        app().getRecentFiles()->add(damaged);
        app().getRecentFiles()->add(saved);
        m_prompter.clear();
        ArchiveProject *before = app().project();
        const int32_t id = before->getDatabaseId();
        const int databases = registeredDatabases();
        const qsizetype recentBefore = app().getRecentFiles()->count();

        const Talvik::Result<> result = c.run();
        EXPECT_FALSE(result);
        // The project object, its id, the current database and the number of databases must all be
        // as they were. The current id matters by itself, since loading another location could
        // have switched it.
        EXPECT_EQ(app().project(), before);
        EXPECT_EQ(app().project()->getDatabaseId(), id);
        EXPECT_EQ(Archive::getCurrentDatabaseId(), id);
        EXPECT_EQ(registeredDatabases(), databases);
        EXPECT_TRUE(app().action(TalvikApp::CloseAction)->isEnabled());
        if (!c.title.isEmpty()) {
            // At least one prompt is enough here; the cases that expect an error text are held to
            // exactly one further down.
            ASSERT_GE(m_prompter.count(), 1u);
            EXPECT_EQ(m_prompter.prompts().front().message.title, c.title);
        } else {
            EXPECT_EQ(m_prompter.count(), 0u);
        }
        if (!c.textParts.isEmpty()) {
            ASSERT_EQ(m_prompter.count(), 1u);
            // The prompt shows the same text as the returned error, so a caller that displayed the
            // result would be telling the user twice.
            EXPECT_EQ(m_prompter.prompts().front().message.text, result.error());
            for (const QString &part : c.textParts)
                EXPECT_TRUE(result.error().contains(part))
                    << qPrintable(result.error()) << "\nlacks " << qPrintable(part);
        } else {
            EXPECT_TRUE(result.error().isEmpty()) << qPrintable(result.error());
        }
        const QStringList recent = app().getRecentFiles()->files();
        // With three entries on the list, the damaged file must leave two and the missing one all
        // three.
        EXPECT_EQ(recent.size(), recentBefore - (c.dropsRecent ? 1 : 0));
    }
}

// Activation comes after the old location has been closed, as the hook lists above show, so here
// there is nothing to go back to. The new location is closed as well, and the application ends
// with no project and no database.
TEST_F(ApplicationBase, AFailedActivationClosesEverything)
{
    savedLocation(QStringLiteral("good.ovtest"));
    app().failures.activationThrows = true;
    m_prompter.clear();
    const Talvik::Result<> result = app().newProject();
    EXPECT_FALSE(result);
    EXPECT_EQ(app().project(), nullptr);
    EXPECT_EQ(registeredDatabases(), 0);
    EXPECT_EQ(Archive::getCurrentDatabaseId(), -1);
    EXPECT_FALSE(app().action(TalvikApp::CloseAction)->isEnabled());
    ASSERT_EQ(m_prompter.count(), 1u);
    EXPECT_EQ(m_prompter.prompts().front().message.title, QStringLiteral("New project"));
    EXPECT_EQ(m_prompter.prompts().front().message.text, result.error());
    EXPECT_TRUE(result.error().startsWith(
        QStringLiteral("Failed to create the project. An error occurred while opening the project: ")))
        << qPrintable(result.error());
    // The hook called last turns the modified indicator off, so no mark of the failed location
    // stays behind.
    EXPECT_EQ(app().calls.back(), QStringLiteral("updateModifiedIndicator(false)"));
}

TEST_F(ApplicationBase, AnOldFormatCanBeBackedUpOrOpenedAsItIs)
{
    const QString saved = savedLocation(QStringLiteral("old.ovtest"));
    // Read before the file is opened again, so that the backup can be compared with exactly what
    // was saved.
    const QByteArray bytes = OrvelloTest::TempDir::readFile(saved);
    // Closed first, so that the next opening is an ordinary one and not a reload of the file
    // already open.
    ASSERT_TRUE(app().closeProject());
    app().writtenFormat = Archive::kDataVersion + 1;

    // Ignore: opened without a copy, and modified.
    m_prompter.answer(PromptButton::Ignore);
    ASSERT_TRUE(app().openProjectFile(saved));
    EXPECT_TRUE(app().project()->isModified());
    // Opening the old format has by itself marked the location modified; without this, closing
    // would bring the save question, for which no answer is scripted.
    app().setProjectModified(false);
    ASSERT_TRUE(app().closeProject());

    // Save onto an existing file: it is replaced by the copy.
    const QString backup = m_temp.filePath(QStringLiteral("old-backup.ovtest"));
    // Given other content beforehand, so that equality with the saved bytes proves the
    // replacement.
    m_temp.writeFile(QStringLiteral("old-backup.ovtest"), "stale");
    m_prompter.clear();
    m_prompter.answer(PromptButton::Save);
    m_prompter.answerSaveFile(backup);
    ASSERT_TRUE(app().openProjectFile(saved));
    // Equal byte for byte: the backup is a copy of the old file, not the loaded project saved
    // afresh.
    EXPECT_EQ(OrvelloTest::TempDir::readFile(backup), bytes);
    const auto prompts = m_prompter.prompts();
    // The first prompt offers the backup and the second asks where to put it. For old.ovtest the
    // suggested name keeps the base name and the extension, with a .bck_ part in between.
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(prompts[0].message.text.startsWith(QStringLiteral("The project %1 was last saved").arg(saved)));
    EXPECT_TRUE(prompts[1].saveFileChoice.suggestedName.startsWith(QStringLiteral("old.bck_")));
    EXPECT_TRUE(prompts[1].saveFileChoice.suggestedName.endsWith(QStringLiteral(".ovtest")));
}

namespace {

// Answers the first question by trying to start New from inside it, as a
// click on a menu while the box is up would.
class ReentrantPrompter : public ScriptedPrompter
{
public:
    PromptButton question(const Talvik::PromptMessage &message, Talvik::PromptButtons buttons,
                          PromptButton defaultButton) override
    {
        // The nested New runs while the outer one is still waiting for its answer, which is the
        // moment the test is about.
        nestedResult = app().newProject().ok();
        ++nested;
        // Called to have the question recorded; the answer it returns is ignored, and the outer
        // New gets Cancel.
        ScriptedPrompter::question(message, buttons, defaultButton);
        return PromptButton::Cancel;
    }
    int nested = 0;
    // Starts as true, so that the check for a refusal cannot pass when the nested New was not
    // tried.
    bool nestedResult = true;
};

} // namespace

TEST_F(ApplicationBase, ANewInsideAModalQuestionIsRefused)
{
    ASSERT_TRUE(app().newProject());
    app().setProjectModified(true);
    // The test relies on this later prompter receiving the question in place of the fixture's,
    // which has no answer scripted.
    ReentrantPrompter prompter;
    ArchiveProject *before = app().project();
    EXPECT_FALSE(app().newProject());
    // One question only: the nested New was turned away before it could ask a question of its own.
    EXPECT_EQ(prompter.nested, 1);
    EXPECT_FALSE(prompter.nestedResult);
    EXPECT_EQ(app().project(), before);
    // The outer New was cancelled too, and must still give up its busy state, or later operations
    // would be refused as well.
    EXPECT_EQ(app().isBusy(), false);
}

TEST_F(ApplicationBase, AWorkerThreadCommitReachesTheGuiThreadOnce)
{
    ASSERT_TRUE(app().newProject());
    // Delivers what the New has left in the event queue, so that the counters cleared next see the
    // worker's commit alone.
    QCoreApplication::processEvents();
    app().archiveEdits = 0;
    app().editThreads.clear();

    std::thread worker([] {
        Archive::EditTransaction transaction(0);
        uint32_t id = Archive::noObjectId;
        Archive::addObject(kCues, id, Archive::ObjectPtr::make<Cue>(QStringLiteral("from a worker")), 0);
        transaction.commit();
    });
    // After the join the commit is complete, but this thread has not processed events since. A
    // count of 0 therefore shows that the notice was queued and not delivered on the worker.
    worker.join();
    EXPECT_EQ(app().archiveEdits, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(app().archiveEdits, 1);
    ASSERT_EQ(app().editThreads.size(), 1u);
    EXPECT_EQ(app().editThreads.front(), app().thread());
}

TEST_F(ApplicationBase, ALaterListenerForAnArrayReplacesTheEarlierOne)
{
    int first = 0;
    int second = 0;
    int object = 0;
    // Set before New, because the archiveListeners hook is called while the location is being
    // opened. The third listener watches a single object, number 0 of another array, and must not
    // be affected by the replacement among the first two.
    app().listeners = {
        ArchiveListener(kCues, [&](const Archive::ArrayChangeSignal &) { ++first; }),
        ArchiveListener(kCues, [&](const Archive::ArrayChangeSignal &) { ++second; }),
        ArchiveListener(kSettings, 0, [&](const Archive::ObjectChangeSignal &) { ++object; }),
    };
    ASSERT_TRUE(app().newProject());
    {
        Archive::EditTransaction transaction(0);
        uint32_t id = Archive::noObjectId;
        Archive::addObject(kCues, id, Archive::ObjectPtr::make<Cue>(QStringLiteral("one")), 0);
        // Has to be 0, the object number that the third listener was made for.
        uint32_t settingId = 0;
        Archive::addObject(kSettings, settingId, Archive::ObjectPtr::make<Cue>(QStringLiteral("setting")), 0);
        transaction.commit();
    }
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(object, 1);
}

TEST_F(ApplicationBase, AFileOpenRequestBeforeLaunchWaitsAndThenLoadsDirectly)
{
    const QString path = savedLocation(QStringLiteral("requested.ovtest"));
    // With nothing open, the path checked below can only have come from the posted event.
    ASSERT_TRUE(app().closeProject());
    // postEvent takes ownership of the event, which is why it is created with new; it is delivered
    // by processEvents on the next line.
    QCoreApplication::postEvent(&app(), new FileOpenedEvent(path));
    QCoreApplication::processEvents();
    EXPECT_EQ(app().getProjectPath(), path);

    // After launch a request for the open file (another start of the
    // program on it) leaves it as it is, changes and all, asking nothing; a
    // recent-file entry of it still asks the revert question.
    app().setProjectModified(true);
    m_prompter.clear();
    app().requestFileOpen(path);
    EXPECT_EQ(m_prompter.count(), 0u);
    EXPECT_EQ(app().getProjectPath(), path);
    EXPECT_TRUE(app().project()->isModified());
    // Scripted only after the request, which therefore had to manage without an answer.
    m_prompter.answer(PromptButton::Cancel);
    EXPECT_FALSE(app().openProjectFile(path));
    // Still one in total, and it comes from the recent entry; the request added none.
    EXPECT_EQ(m_prompter.count(), 1u);
    EXPECT_TRUE(app().project()->isModified());
}

TEST_F(ApplicationBase, ResourceFilesAreFoundInTheSourceTree)
{
    EXPECT_EQ(TalvikApp::findResourceFile(QStringLiteral("no/such/file.htm")), QString());
    const QString found = TalvikApp::findResourceFile(QStringLiteral("src/application_framework/CMakeLists.txt"));
    // Checked before the paths are compared: canonicalFilePath is empty for a file that does not
    // exist, and two empty paths would be equal.
    EXPECT_TRUE(QFile::exists(found));
    // The canonical forms are compared because the search may return the path with links or dots
    // in it.
    EXPECT_EQ(
        QFileInfo(found).canonicalFilePath(),
        QFileInfo(QStringLiteral(ORVELLO_SOURCE_DIR "/src/application_framework/CMakeLists.txt")).canonicalFilePath());
}

TEST_F(ApplicationBase, TextsAndErrorDetails)
{
    EXPECT_EQ(app().projectText(TalvikApp::TextLockKept),
              QStringLiteral("The project stays open in the other instance."));
    // A number without a text gives three question marks rather than an empty string.
    EXPECT_EQ(app().projectText(30), QStringLiteral("???"));
    EXPECT_EQ(app().action(TalvikApp::NewAction)->text(), QStringLiteral("New Project..."));
    ASSERT_TRUE(app().newProject());
    m_prompter.clear();
    // The exception is given an object number but neither a database nor an array, so the details
    // name those two as INVALID and the object as 5.
    app().showArchiveError(QStringLiteral("T"), QStringLiteral("X"),
                           Archive::archive_exception(Archive::Error::InternalError, 5));
    ASSERT_EQ(m_prompter.count(), 1u);
    EXPECT_TRUE(m_prompter.prompts().front().message.informativeText.endsWith(
        QStringLiteral("\nDatabase INVALID Array INVALID Object 5")));
}
