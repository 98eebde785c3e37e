/*
 * Runs the project import command against real files in a test folder and checks what it leaves in
 * the location, the project store, the undo stack, the prompts and the output build hooks. An
 * import has two stages: the precheck reads the files, asks the user and loads databases, then the
 * push runs the command and records the projects. Several tests change a file or fill the project
 * array between the stages, or before a redo, to see that a failure unloads what was loaded. After
 * most steps expectDatabasesAsRecorded() compares the two sides, so a leaked or lost database
 * shows at the step that caused it.
 */
#include "project_test_support.h"

#include "edit_commands/edit_hooks.h"
#include "edit_commands/object_created_event.h"
#include "edit_commands/project_commands.h"
#include "kiv/view_states.h"
#include "talvik_core/core/prompt.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/project_file_header.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <set>
#include <vector>
#include <utility>

namespace {

using namespace EditCommandsTest;
using Talvik::PromptButton;
using Kind = OrvelloTest::ScriptedPrompter::Kind;

// Counts the calls of the two build hooks and offers the import in both its forms, with the files
// chosen in a dialog or handed over. Answers for the scripted user must be queued before the
// import starts, because the prompts come up inside the precheck.
class ImportProjectsTest : public ProjectLocationTest
{
protected:
    ImportProjectsTest()
    {
        EditCommands::setOutputBuildHooks({[this] { ++cancels; }, [this] { ++rebuilds; }});
    }
    // The hooks capture this, so they are taken out before the counters they write to are gone.
    ~ImportProjectsTest() override { EditCommands::setOutputBuildHooks({}); }

    // The projects view's import: the files come from the dialog.
    bool importChosen(const QStringList &files)
    {
        // An empty list plays the user who cancels the dialog.
        prompter.answerFiles(files);
        // The QString argument selects the constructor that asks for files; the QStringList one
        // below takes them as given.
        return pushChecked(new ImportForvaneProjectsCommand(metaData, QString()));
    }

    // The project-changed flow: the files are given.
    bool importGiven(const QStringList &files)
    {
        return pushChecked(new ImportForvaneProjectsCommand(metaData, files));
    }

    // For files whose bytes the test makes up itself, such as broken headers; whole projects go
    // through write().
    QString writeBytes(const QString &fileName, const QByteArray &bytes) { return dir.writeFile(fileName, bytes); }

    // The prompts after the file choice.
    std::vector<OrvelloTest::ScriptedPrompter::Prompt> boxes()
    {
        // Returned by value, so a result kept by a test survives a later prompter.clear().
        std::vector<OrvelloTest::ScriptedPrompter::Prompt> found;
        for (const auto &prompt : prompter.prompts()) {
            if (prompt.kind != Kind::FileChoice)
                found.push_back(prompt);
        }
        return found;
    }

    // Some effects of an import, such as clearing the undo history, wait in the event queue and
    // show only after this call.
    void deliverPostedEvents() { QCoreApplication::sendPostedEvents(); }

    int cancels = 0;
    int rebuilds = 0;
};

TEST_F(ImportProjectsTest, CancellingTheDialogEndsWithoutAWord)
{
    EXPECT_FALSE(importChosen({}));
    // The file dialog is the only prompt: cancelling brings up no message after it.
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.prompts()[0].kind, Kind::FileChoice);
    EXPECT_EQ(prompter.prompts()[0].fileChoice.caption, "Select a project to import");
    EXPECT_EQ(prompter.prompts()[0].fileChoice.filters,
              (QStringList{"Forvane project (*.fv2 *.FV2)", "Other project (*.kf2 *.KF2)"}));
    expectDatabasesAsRecorded();
}

TEST_F(ImportProjectsTest, ANewProjectComesAndGoesWithItsContent)
{
    // Made before the import and not part of it, so it is there to take the project's content
    // later.
    const quint32 panorama = addPanoramaWithPlaylist();
    const ProjectFile file;
    const QString path = write("show.fv2", file);
    ASSERT_TRUE(importChosen({path}));
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(idsIn(Kiv::Project::arrayId).size(), 1u);
    const qint32 project = qint32(idsIn(Kiv::Project::arrayId).front());
    EXPECT_EQ(committed<Kiv::Project>(quint32(project))->getProjectUuid(), file.uuid);
    EXPECT_EQ(committed<Kiv::Project>(quint32(project))->getName(), "Show");
    expectDatabasesAsRecorded();
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().undoText(), "Import Project");
    // Each run stops the output builds and starts them again, so one run gives one call of each
    // hook.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(rebuilds, 1);
    // Takes the events out of the queue, so the check at the end of the test sees only what undo
    // and redo post.
    const auto created = takePostedEvents<ObjectCreatedEvent>();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->arrayId, Kiv::Project::arrayId);
    EXPECT_EQ(created[0]->singleObjectId(), quint32(project));

    // The content is added after the import's first run, yet undoing the import has to remove it
    // with the project and redoing has to bring it back under the same ids.
    const quint32 instance = place(panorama, project);
    const std::vector<quint32> resources = idsIn(Kiv::MediaResource::arrayId);
    ASSERT_EQ(resources.size(), 1u);

    undoStack().undo();
    EXPECT_TRUE(idsIn(Kiv::Project::arrayId).empty());
    EXPECT_TRUE(idsIn(Kiv::PanoramaContentInstance::arrayId).empty());
    EXPECT_TRUE(idsIn(Kiv::MediaResource::arrayId).empty());
    expectDatabasesAsRecorded();
    undoStack().redo();
    EXPECT_EQ(idsIn(Kiv::Project::arrayId), std::vector<quint32>{quint32(project)});
    EXPECT_EQ(idsIn(Kiv::PanoramaContentInstance::arrayId), std::vector<quint32>{instance});
    EXPECT_EQ(idsIn(Kiv::MediaResource::arrayId), resources);
    expectDatabasesAsRecorded();
    // Push, undo and redo each rebuild once, which makes three.
    EXPECT_EQ(rebuilds, 3);
    EXPECT_TRUE(takePostedEvents<ObjectCreatedEvent>().empty()) << "only the first run tells";
}

TEST_F(ImportProjectsTest, EachFileThatCannotBeImportedIsListedUnderItsPath)
{
    // Each header below differs from a usable one in one respect, so each case reaches its own
    // check in the loader. The last one has a good header and fails only at the data behind it.
    OrvelloTest::ProjectHeaderFields nullUuid;
    nullUuid.uuid = QUuid();
    OrvelloTest::ProjectHeaderFields otherCreator;
    otherCreator.uuid = QUuid::createUuid();
    otherCreator.creatorKind = 2;
    OrvelloTest::ProjectHeaderFields tooOld;
    tooOld.uuid = QUuid::createUuid();
    tooOld.revision = 0;
    OrvelloTest::ProjectHeaderFields noArchive;
    noArchive.uuid = QUuid::createUuid();
    const QString missing = dir.filePath("missing.fv2");
    QFile missingFile(missing);
    // Expected to fail: opening the missing file here yields the system's own error text, which
    // the first case then expects word for word.
    missingFile.open(QIODevice::ReadOnly);

    struct Case
    {
        const char *name;
        QString path;
        // Empty: whatever the loader said last, as long as it said something.
        QString message;
    };
    // The order matters: the end of the test picks the missing file as cases[0] and the other
    // creator's as cases[4].
    const Case cases[] = {
        {"a file that cannot be opened", missing, "Failed to open the project file: " + missingFile.errorString()},
        {"no project", writeBytes("text.fv2", "just some text, long enough to be read as a header"),
         "The project header is not valid"},
        {"a short file", writeBytes("short.fv2", "Vesk"), "The project header is not valid"},
        {"a null project id", writeBytes("null.fv2", OrvelloTest::projectHeaderBytes(nullUuid) + "rest"),
         "The project header is not valid"},
        {"another product's", writeBytes("other.fv2", OrvelloTest::projectHeaderBytes(otherCreator) + "rest"),
         "The project was not created by Forvane"},
        {"no revision", writeBytes("old.fv2", OrvelloTest::projectHeaderBytes(tooOld) + "rest"),
         "The project is too old to be used with Orvello, it must be saved in Forvane 2.5 or later"},
        {"nothing packed behind the header",
         writeBytes("empty.fv2", OrvelloTest::projectHeaderBytes(noArchive) + "not a gzip stream"), QString()},
    };
    const ProjectFile valid;
    const QString validPath = write("valid.fv2", valid);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        // With no good file beside it there is nothing to go on with, so the user gets a message
        // and not a question.
        EXPECT_FALSE(importChosen({c.path}));
        auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, Kind::Message);
        EXPECT_EQ(shown[0].message.title, "Import Project");
        EXPECT_EQ(shown[0].message.text, "It wasn't possible to import the selected project(s).");
        const QString details = shown[0].message.detailedText;
        EXPECT_TRUE(details.startsWith(c.path + ":\n")) << details.toStdString();
        EXPECT_TRUE(details.endsWith("\n\n"));
        // The report wraps a message in \":\\n\" before and \"\\n\\n\" after, four characters in
        // all; anything longer than the path plus 4 therefore contains some text.
        if (!c.message.isEmpty())
            EXPECT_EQ(details, c.path + ":\n" + c.message + "\n\n");
        else
            EXPECT_GT(details.size(), c.path.size() + 4) << "the loader's last message";
        expectDatabasesAsRecorded();

        // Beside a good file, the user is asked whether to go on without it.
        prompter.clear();
        prompter.answer(PromptButton::Cancel);
        // The good file is loaded by the precheck before the user is asked, so answering Cancel
        // has to unload it again.
        EXPECT_FALSE(importChosen({validPath, c.path}));
        shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, Kind::Question);
        EXPECT_EQ(shown[0].message.text, "It wasn't possible to import some of the selected project(s).");
        EXPECT_EQ(shown[0].message.informativeText, "Do you want to import the other projects?");
        EXPECT_EQ(shown[0].message.yesButtonText, "Continue");
        EXPECT_EQ(shown[0].buttons, PromptButton::Yes | PromptButton::Cancel);
        // The same text as when the file was chosen alone, so the good file adds nothing to the
        // report.
        EXPECT_EQ(shown[0].message.detailedText, details);
        EXPECT_EQ(Kiv::databaseIdForProject(valid.uuid), -1) << "the good file's database is unloaded again";
        expectDatabasesAsRecorded();
        // Nothing may stay on the stack or in the store, since the next case starts from the same
        // location.
        EXPECT_EQ(undoStack().count(), 0);
    }

    prompter.clear();
    prompter.answer(PromptButton::Yes);
    // The files are given as valid, other, missing, while the report is expected with missing.fv2
    // ahead of other.fv2, so the order of choosing does not show in it.
    EXPECT_TRUE(importChosen({validPath, cases[4].path, cases[0].path}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].message.detailedText,
              cases[0].path + ":\n" + cases[0].message + "\n\n" + cases[4].path + ":\n" + cases[4].message + "\n\n")
        << "in the order of the paths";
    EXPECT_EQ(idsIn(Kiv::Project::arrayId).size(), 1u);
    expectDatabasesAsRecorded();
}

TEST_F(ImportProjectsTest, TwoRevisionsOfOneProjectStopTheImport)
{
    ProjectFile first;
    const QString a = write("a.fv2", first);
    const QString other = write("other.fv2", ProjectFile{});
    // Only the revision changes and the project id stays, which makes a.fv2 and b.fv2 two
    // revisions of one project.
    first.revision = 2;
    const QString b = write("b.fv2", first);
    EXPECT_FALSE(importChosen({other, a, b}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].message.text, "Multiple revisions of the same project have been selected.\nYou can only "
                                       "import one revision of a project.");
    EXPECT_EQ(boxes()[0].message.title, "Import Project");
    expectDatabasesAsRecorded();
    // The unrelated third file was fine, but the clash stops the whole import, so its database
    // must not stay open either.
    EXPECT_EQ(openedDatabases().size(), 0u);

    // Both changed revisions of a held project.
    ASSERT_TRUE(importChosen({a}));
    // The location now holds revision 1, and neither given file matches it. The clash between
    // revisions 2 and 3 has to be found even though both would be updates.
    first.revision = 3;
    const QString c = write("c.fv2", first);
    prompter.clear();
    EXPECT_FALSE(importGiven({b, c}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].message.text.left(27), "Multiple revisions of the s");
    expectDatabasesAsRecorded();
}

TEST_F(ImportProjectsTest, FilesOfTheHeldRevisionAreUpToDate)
{
    const ProjectFile one;
    const ProjectFile two;
    const QString a = write("a.fv2", one);
    const QString b = write("b.fv2", two);
    ASSERT_TRUE(importChosen({a, b}));
    struct Case
    {
        QStringList files;
        QString text;
    };
    // The wording follows the number of files, so both the singular and the plural are tried.
    for (const Case &c : {Case{{a}, "The project is up to date."}, Case{{a, b}, "The projects are up to date."}}) {
        prompter.clear();
        EXPECT_FALSE(importChosen(c.files));
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].message.text, c.text);
        EXPECT_EQ(boxes()[0].kind, Kind::Message);
    }
    // Only the step of the first import is there; the refused ones were deleted without reaching
    // the stack.
    EXPECT_EQ(undoStack().count(), 1);
    expectDatabasesAsRecorded();
}

TEST_F(ImportProjectsTest, ANewerRevisionIsConfirmedAndClearsTheHistory)
{
    ProjectFile file;
    file.controllers = {3, 4};
    ASSERT_TRUE(importChosen({write("r1.fv2", file)}));
    const qint32 project = qint32(idsIn(Kiv::Project::arrayId).front());
    // Kept to tell the databases apart: a cancelled update must leave this id in place, and a
    // completed one must give the project another.
    const qint32 firstDatabase = Kiv::databaseIdForProject(file.uuid);
    file.revision = 2;
    file.name = "Show, second revision";
    const QString second = write("r2.fv2", file);

    prompter.clear();
    prompter.answer(PromptButton::Cancel);
    // Cancel is also the question's default button, so an update happens only on an explicit
    // Continue.
    EXPECT_FALSE(importChosen({second}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].message.text, "The project has changed since it was last imported.\nUpdating projects cannot "
                                       "be undone and the undo history will be cleared.");
    EXPECT_EQ(boxes()[0].message.yesButtonText, "Continue");
    EXPECT_EQ(boxes()[0].defaultButton, PromptButton::Cancel);
    EXPECT_EQ(Kiv::databaseIdForProject(file.uuid), firstDatabase) << "the held revision stays loaded";
    EXPECT_EQ(committed<Kiv::Project>(quint32(project))->getRevision(), 1u);

    prompter.clear();
    prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(importChosen({second}));
    EXPECT_EQ(committed<Kiv::Project>(quint32(project))->getRevision(), 2u);
    EXPECT_EQ(committed<Kiv::Project>(quint32(project))->getName(), "Show, second revision");
    EXPECT_NE(Kiv::databaseIdForProject(file.uuid), firstDatabase);
    // The one step left is the first import. The history is cleared by a posted event, so the
    // count drops to 0 only once the events are delivered.
    EXPECT_EQ(undoStack().count(), 1) << "the update itself never reaches the stack";
    deliverPostedEvents();
    EXPECT_EQ(undoStack().count(), 0) << "and the history before it is gone";
    expectDatabasesAsRecorded();

    // Several files, some changed: the plural text; through the
    // project-changed flow, no question at all.
    const ProjectFile another;
    const QString anotherPath = write("another.fv2", another);
    file.revision = 3;
    const QString third = write("r3.fv2", file);
    prompter.clear();
    prompter.answer(PromptButton::Cancel);
    // One file is an update and the other a new project, which is what calls for the \"Some of the
    // projects\" wording.
    EXPECT_FALSE(importChosen({third, anotherPath}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(
        boxes()[0].message.text.startsWith("Some of the projects have changed since they were last imported.\n"));
    expectDatabasesAsRecorded();
    prompter.clear();
    // No answer is queued, and the empty list of boxes below shows that given files are updated
    // without asking.
    ASSERT_TRUE(importGiven({third, anotherPath}));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(committed<Kiv::Project>(quint32(project))->getRevision(), 3u);
    EXPECT_EQ(idsIn(Kiv::Project::arrayId).size(), 2u);
    deliverPostedEvents();
    // An import with an update in it cannot be undone as a whole, so the new project beside it
    // leaves no step either.
    EXPECT_EQ(undoStack().count(), 0);
    expectDatabasesAsRecorded();
}

TEST_F(ImportProjectsTest, TwoNewProjectsDoNotFitBeside199)
{
    commitEdit([] {
        // The records are added directly, without files or databases, so openedDatabases() counts
        // only what the imports load.
        for (int i = 0; i < 199; ++i) {
            quint32 id = Archive::noObjectId;
            Archive::addObject(Kiv::Project::arrayId, id, Archive::ObjectPtr::make<Kiv::Project>());
        }
    });
    const QString a = write("a.fv2", ProjectFile{});
    const QString b = write("b.fv2", ProjectFile{});
    EXPECT_FALSE(importChosen({a, b}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].message.text, "There is insufficient capacity to import these projects.");
    // The array takes 200 projects: 199 + 2 would be 201, and 200 - 199 leaves the 1 named in the
    // text.
    EXPECT_EQ(boxes()[0].message.informativeText, "You can only create 1 more projects(s).");
    EXPECT_TRUE(openedDatabases().empty()) << "both databases are unloaded again";

    prompter.clear();
    // A single project fills the last place exactly, so the limit itself is still allowed.
    EXPECT_TRUE(importChosen({a}));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(openedDatabases().size(), 1u);
}

TEST_F(ImportProjectsTest, AFailedFirstRunUnloadsWhatThePrecheckLoaded)
{
    // Checked and pushed by hand instead of through pushChecked, because the array has to fill up
    // between the two steps.
    auto *command = new ImportForvaneProjectsCommand(metaData, QStringList{write("a.fv2", ProjectFile{})});
    ASSERT_TRUE(command->precheck());
    // The precheck leaves the database open for the run to use, so a run that fails has to close
    // it.
    EXPECT_EQ(openedDatabases().size(), 1u);
    // The array fills up between the check and the run.
    commitEdit([] {
        for (int i = 0; i < 200; ++i) {
            quint32 id = Archive::noObjectId;
            Archive::addObject(Kiv::Project::arrayId, id, Archive::ObjectPtr::make<Kiv::Project>());
        }
    });
    // Pushing runs the command. It fails and leaves the stack, so the pointer must not be used
    // after this line.
    UndoController::instance()->push(command);
    EXPECT_EQ(undoStack().count(), 0) << "the failed command left the stack";
    EXPECT_EQ(idsIn(Kiv::Project::arrayId).size(), 200u);
    EXPECT_TRUE(openedDatabases().empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].message.title, "Edit error");
    EXPECT_EQ(rebuilds, 1) << "the builds stopped for the run are started again";
}

TEST_F(ImportProjectsTest, TheFirstImportGivesTheScheduleItsSite)
{
    ProjectFile sited;
    sited.latitude = 52;
    ProjectFile other;
    other.latitude = 10;
    // Reads the committed state anew on each call, so the same lambda serves before and after undo
    // and redo.
    const auto preview = [] { return committedSingleton<Kiv::ScheduleViewState>()->getPreviewLocation(); };
    // The import fills in the site only where none is set, so the test means something only if it
    // starts unset.
    ASSERT_FALSE(preview().latitude.isSet());

    // By path other.fv2 would come first, so the expected 52 shows that the order of the given
    // list decides.
    ASSERT_TRUE(importChosen({write("sited.fv2", sited), write("other.fv2", other)}));
    EXPECT_EQ(preview().latitude.degrees, 52) << "the first file's site";
    undoStack().undo();
    EXPECT_FALSE(preview().latitude.isSet());
    undoStack().redo();
    EXPECT_EQ(preview().latitude.degrees, 52);

    ProjectFile later;
    later.latitude = 20;
    ASSERT_TRUE(importGiven({write("later.fv2", later)}));
    EXPECT_EQ(preview().latitude.degrees, 52) << "a site once taken stays";
    expectDatabasesAsRecorded();
}

TEST_F(ImportProjectsTest, ARedoThatCannotLoadEveryProjectUnloadsTheOnesItLoaded)
{
    const QString a = write("a.fv2", ProjectFile{});
    const QString b = write("b.fv2", ProjectFile{});
    ASSERT_TRUE(importChosen({a, b}));
    undoStack().undo();
    expectDatabasesAsRecorded();
    // Cut to 20 bytes while the import is undone, so the redo, which loads the files again,
    // succeeds with one file and fails with the other.
    ASSERT_TRUE(QFile(b).resize(20)) << "the second file is damaged meanwhile";

    OrvelloTest::LogCapture log;
    // Called on the controller, not on the stack, because its result tells whether the run went
    // through.
    EXPECT_FALSE(UndoController::instance()->redo());
    EXPECT_TRUE(log.contains("Loading a project: ")) << "the loader's reason is kept in the log";
    EXPECT_TRUE(idsIn(Kiv::Project::arrayId).empty()) << "the redo was rolled back";
    EXPECT_TRUE(openedDatabases().empty()) << "the first project went again";
    EXPECT_EQ(undoStack().count(), 1) << "the step waits to be redone";
    // Index 0 with a count of 1 means the step stands undone, just as before the failed redo.
    EXPECT_EQ(undoStack().index(), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].message.title, "Edit error");
}

// An update whose new file does not load leaves the store and the location
// as they were: each project keeps its database under its id, in the
// store's index and in the location's, also the project whose update in
// the same run had gone through. The next import of a revision then finds
// the held project.
TEST_F(ImportProjectsTest, AFailedUpdateLeavesTheStoreAndTheLocationAsBefore)
{
    ProjectFile first;
    ProjectFile second;
    ASSERT_TRUE(importGiven({write("a1.fv2", first), write("b1.fv2", second)}));
    // Copies, not references, so that the comparison after the failed update is against the state
    // before it.
    const std::map<qint32, QUuid> storeBefore = store.current()->projects();
    const std::set<qint32> recordedBefore = recordedDatabases();
    // Lists the revisions by ascending project id, so both vectors compared below have the same
    // order.
    const auto revisions = [this] {
        std::vector<quint32> found;
        for (const quint32 id : idsIn(Kiv::Project::arrayId))
            found.push_back(committed<Kiv::Project>(id)->getRevision());
        return found;
    };
    ASSERT_EQ(revisions(), (std::vector<quint32>{1, 1}));

    first.revision = 2;
    second.revision = 2;
    const QString a2 = write("a2.fv2", first);
    const QString b2 = write("b2.fv2", second);
    auto *command = new ImportForvaneProjectsCommand(metaData, QStringList{a2, b2});
    ASSERT_TRUE(command->precheck());
    // The header passed the precheck, so the damage comes to light only during the run.
    ASSERT_TRUE(QFile(b2).resize(40)) << "the second file is damaged after its header was checked";
    prompter.clear();
    UndoController::instance()->push(command);

    // The user reads why the file could not be loaded, as for a new import,
    // not an unknown edit error.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].message.title, "Import Project");
    EXPECT_TRUE(boxes()[0].message.text.startsWith("It wasn't possible to import the selected"))
        << boxes()[0].message.text.toStdString();
    // The report opens with the damaged file, so the one that loaded is not listed ahead of it.
    EXPECT_TRUE(boxes()[0].message.detailedText.startsWith(b2 + ":\n"))
        << boxes()[0].message.detailedText.toStdString();
    // Both are back at 1: the update of the first project is taken back together with the failed
    // second one.
    EXPECT_EQ(revisions(), (std::vector<quint32>{1, 1}));
    EXPECT_EQ(store.current()->projects(), storeBefore);
    // A database set aside during an update must be put back or dropped by the end, or the store
    // would go on holding it.
    EXPECT_TRUE(store.current()->detachedProjects().empty());
    EXPECT_EQ(recordedDatabases(), recordedBefore);
    expectDatabasesAsRecorded();
    for (const auto &[databaseId, uuid] : storeBefore)
        EXPECT_TRUE(QFileInfo(store.projectFolderPath(uuid)).isDir()) << "working folder of " << databaseId;

    // Writes the whole second revision again under the same path, so the same two files can be
    // given once more.
    write("b2.fv2", second);
    prompter.clear();
    // A repeat that works shows that the failed run left nothing behind to block the next one.
    ASSERT_TRUE(importGiven({a2, b2}));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(revisions(), (std::vector<quint32>{2, 2}));
    expectDatabasesAsRecorded();
}

TEST_F(ImportProjectsTest, TheProgressNamesEachFileAsItIsRecorded)
{
    // The tracker takes a plain function and a pointer, so the static record() gets its object
    // back through self.
    struct Texts
    {
        std::vector<std::pair<QString, QString>> seen;
        static void record(const QString *title, const QString *detail, void *self)
        {
            // Copies both strings, since the pointers are known to be valid only during the call.
            static_cast<Texts *>(self)->seen.emplace_back(*title, *detail);
        }
    } texts;
    // The factory holds a reference to the local texts, so it is reset right after the import,
    // while texts still exists.
    EditCommands::setProgressTrackerFactory([&texts] { return ProgressTracker(nullptr, &Texts::record, &texts); });
    const QString a = write("first.fv2", ProjectFile{});
    const QString b = write("second.fv2", ProjectFile{});
    ASSERT_TRUE(importChosen({a, b}));
    EditCommands::setProgressTrackerFactory({});
    // Counts exact pairs of title and detail, so a file name reported under another title would
    // not be counted.
    const auto saw = [&texts](const QString &detail) {
        return std::count(texts.seen.begin(), texts.seen.end(),
                          std::pair<QString, QString>("Importing projects", detail));
    };
    EXPECT_GE(saw(""), 2) << "the precheck and the run start without a detail";
    // Exactly one: of the precheck and the run, only one may name the file.
    EXPECT_EQ(saw("first.fv2"), 1);
    EXPECT_EQ(saw("second.fv2"), 1);
}

} // namespace
