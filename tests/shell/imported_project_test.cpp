#include "shell_application.h"

#include "forvane/output/controller.h"
#include "kiv/operations/project_revisions.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "controllers_views/controller_model.h"
#include "controllers_views/projects_view_widget.h"
#include "talvik_widgets/popover/popover_widget_action.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "talvik_core/archive/edit_transaction.h"
#include "application_framework/gui/widgets/progress_overlay_widget.h"
#include "media_sync/sync/sync_server.h"
#include "project_loading/forvane_project_store.h"
#include "project_loading/forvane_project_watcher.h"
#include "shell/kiv_preferences.h"
#include "edit_commands/project_commands.h"
#include "media_sync/media/media_metadata_provider.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/project_file_builder.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/small_file_system.h"
#include "orvello_test/wait_until.h"

#include <QAction>
#include <QLabel>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <utility>
#include <initializer_list>
#include <vector>
#include <QUndoStack>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ShellTest;
using Talvik::PromptButton;

namespace {

class ImportedProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
    }
    void TearDown() override { closeLocation(); }

    // A saved location that imports one project file, closed again.
    QString locationWithProject(const QString &projectFile)
    {
        const QString path = m_temp.filePath(QStringLiteral("imports.ovl"));
        EXPECT_TRUE(app().newProject());
        auto *command = new ImportForvaneProjectsCommand(*app().metaDataProvider(), QStringList{projectFile});
        EXPECT_TRUE(command->precheck());
        UndoController::instance()->push(command);
        EXPECT_EQ(Archive::getArrayObjectCount(Kiv::Project::arrayId), 1u);
        m_prompter.answerSaveFile(path);
        EXPECT_TRUE(app().saveProject());
        closeLocation();
        return path;
    }

    // One revision of a show with the given controllers, always the same
    // project.
    // A show of the revision written under the name in the temporary
    // folder, imported into a new location that is then opened; the show's
    // path, or empty when a step fails.
    QString openedShow(const QString &name, qint32 revision, std::initializer_list<quint32> controllers)
    {
        const QString projectFile = m_temp.filePath(name);
        if (!writeShow(projectFile, revision, controllers))
            return {};
        return app().openProjectFile(locationWithProject(projectFile)) ? projectFile : QString();
    }

    static bool writeShow(const QString &path, qint32 revision, std::initializer_list<quint32> controllers)
    {
        OrvelloTest::ProjectFileSpec spec;
        spec.header.revision = revision;
        const std::vector<quint32> ids(controllers);
        spec.fill = [ids](uint32_t databaseId) {
            for (const quint32 id : ids)
                OrvelloTest::commitRecord(Forvane::Controller::arrayId, Forvane::Controller(), id, databaseId);
        };
        return OrvelloTest::writeProjectFile(path, spec);
    }

    // The title each main window's progress display shows last.
    static QStringList progressTitles()
    {
        QStringList titles;
        if (OrvelloGui *gui = OrvelloGui::instance()) {
            for (KivWindow *window : gui->windows()) {
                for (const ProgressOverlayWidget *overlay : window->findChildren<ProgressOverlayWidget *>())
                    titles.append(overlay->titleLabel()->text());
            }
        }
        return titles;
    }

    OrvelloTest::TempDir m_temp;
    OrvelloTest::ScriptedPrompter m_prompter;
};

} // namespace

// The import shows its progress in the main windows. The project file is
// saved again with a controller fewer: opening the location takes the new
// revision through the application's own open, and the address the location
// kept for the lost controller goes with it; the record's outputs are those
// of the new file.
TEST_F(ImportedProject, AProjectSavedAgainUpdatesItsOutputsWhenTheLocationOpens)
{
    const QString projectFile = m_temp.filePath(QStringLiteral("outputs.fv2"));
    ASSERT_TRUE(writeShow(projectFile, 1, {3, 4}));
    const QString path = m_temp.filePath(QStringLiteral("outputs.ovl"));
    ASSERT_TRUE(app().newProject());
    ASSERT_NE(OrvelloGui::instance(), nullptr);
    ASSERT_FALSE(OrvelloGui::instance()->windows().isEmpty());
    auto *command = new ImportForvaneProjectsCommand(*app().metaDataProvider(), QStringList{projectFile});
    ASSERT_TRUE(command->precheck());
    UndoController::instance()->push(command);
    ASSERT_EQ(Archive::getArrayObjectCount(Kiv::Project::arrayId), 1u);
    for (const QString &title : progressTitles())
        EXPECT_EQ(title, QStringLiteral("Importing projects"));
    EXPECT_FALSE(progressTitles().isEmpty());

    Archive::ArrayHandle projects = Archive::getArray(Kiv::Project::arrayId);
    ASSERT_TRUE(projects.next());
    const quint32 projectId = projects.current()->getObjectId();
    {
        Archive::EditTransaction transaction(0);
        auto *project = Archive::editObject(Kiv::Project::arrayId, projectId).as<Kiv::Project>();
        project->setControllerAddress(3, 0, QStringLiteral("10.0.0.3"));
        project->setControllerAddress(4, 0, QStringLiteral("10.0.0.4"));
        transaction.commit();
    }
    m_prompter.answerSaveFile(path);
    ASSERT_TRUE(app().saveProject());
    closeLocation();

    ASSERT_TRUE(writeShow(projectFile, 2, {4}));
    ASSERT_TRUE(app().openProjectFile(path));
    const auto *project = Archive::getObject(Kiv::Project::arrayId, projectId).as<Kiv::Project>();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getRevision(), 2u);
    EXPECT_EQ(project->getControllerAddresses(), (Kiv::Project::ControllerAddresses{{{4, 0}, "10.0.0.4"}}));
    const qint32 databaseId = Kiv::databaseIdForProject(project->getProjectUuid());
    ASSERT_NE(databaseId, -1);
    EXPECT_EQ(project->getObjectVersions(), KivOperations::getProjectTargets(databaseId));
}

TEST_F(ImportedProject, ALocationThatImportsAProjectOpensWithItLoadedAndSyncOn)
{
    const QString projectFile = m_temp.filePath(QStringLiteral("show.fv2"));
    ASSERT_TRUE(OrvelloTest::writeProjectFile(projectFile));
    const QString path = locationWithProject(projectFile);

    ASSERT_TRUE(app().openProjectFile(path));
    ForvaneProjectStore &store = ForvaneProjectStore::instance();
    ASSERT_NE(store.current(), nullptr);
    EXPECT_EQ(store.current()->projects().size(), 1u);
    EXPECT_TRUE(store.current()->root().startsWith(app().getWorkingFolderPath()));
    EXPECT_TRUE(app().syncAction()->isEnabled());
    EXPECT_TRUE(SyncServer::instance().isRunning());
    EXPECT_EQ(UndoController::instance()->stack()->count(), 0);

    closeLocation();
    EXPECT_FALSE(app().syncAction()->isEnabled());
    EXPECT_TRUE(store.current() == nullptr || store.current()->projects().empty());
}

TEST_F(ImportedProject, AMissingProjectFileThatIsNotLocatedRefusesTheLocation)
{
    const QString projectFile = m_temp.filePath(QStringLiteral("gone.fv2"));
    ASSERT_TRUE(OrvelloTest::writeProjectFile(projectFile));
    const QString path = locationWithProject(projectFile);
    ASSERT_TRUE(QFile::remove(projectFile));

    m_prompter.clear();
    EXPECT_FALSE(app().openProjectFile(path));
    EXPECT_FALSE(app().hasOpenProject());
    EXPECT_FALSE(m_prompter.prompts().empty());
}

TEST_F(ImportedProject, ChangedProjectFilesAreOfferedOnceWithTheSingleProjectText)
{
    const QString projectFile = m_temp.filePath(QStringLiteral("changed.fv2"));
    ASSERT_TRUE(app().newProject());
    // Two reports of the same file before the user comes back: one entry.
    ForvaneProjectChangeEvent first({projectFile});
    ForvaneProjectChangeEvent second({projectFile});
    QCoreApplication::sendEvent(&app(), &first);
    QCoreApplication::sendEvent(&app(), &second);

    m_prompter.answer(PromptButton::Cancel);
    QEvent activate(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(&app(), &activate);
    const auto questions = m_prompter.prompts(Talvik::PromptSeverity::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions.front().message.title, QStringLiteral("Project modified"));
    EXPECT_EQ(questions.front().message.text,
              QStringLiteral("The project, %1, has changed since it was last imported.").arg(projectFile));
    EXPECT_EQ(questions.front().message.yesButtonText, QStringLiteral("Update"));

    // Cancelled: the paths are forgotten.
    QCoreApplication::sendEvent(&app(), &activate);
    EXPECT_EQ(m_prompter.prompts(Talvik::PromptSeverity::Question).size(), 1u);
}

namespace {

// Counts the change reports of the project watcher that reach the
// application.
class ProjectChangeCounter : public QObject
{
public:
    ProjectChangeCounter() { qApp->installEventFilter(this); }
    ~ProjectChangeCounter() override { qApp->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == ForvaneProjectChangeEvent::type())
            ++count;
        return false;
    }
};

// A user who reads the question for a while: meanwhile the program that
// saves the project is still writing it.
class UserWhoTakesTheirTime : public OrvelloTest::ScriptedPrompter
{
public:
    std::function<void()> whileAsked;

    Talvik::PromptButton question(const Talvik::PromptMessage &message, Talvik::PromptButtons buttons,
                                  Talvik::PromptButton defaultButton) override
    {
        if (whileAsked && message.title == QStringLiteral("Project modified"))
            whileAsked();
        return ScriptedPrompter::question(message, buttons, defaultButton);
    }
};

} // namespace

// The project file is saved again in place, and its writer is not done when
// the question comes up. The user answers Update once: the new revision is
// imported and nothing asks again.
TEST_F(ImportedProject, OneSaveOfAnImportedProjectIsOfferedOnce)
{
    const QString projectFile = openedShow(QStringLiteral("watched.fv2"), 1, {3});
    ASSERT_FALSE(projectFile.isEmpty());

    ProjectChangeCounter changes;
    UserWhoTakesTheirTime user;
    user.answer(PromptButton::Yes);
    bool laterWriteSeen = false;
    bool written = false;
    user.whileAsked = [&] {
        if (std::exchange(written, true))
            return;
        const int before = changes.count;
        // The writer's last step, a little later on the clock.
        QFile file(projectFile);
        const QDateTime written = QFileInfo(projectFile).lastModified();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written.addSecs(2), QFileDevice::FileModificationTime));
        file.close();
        laterWriteSeen = OrvelloTest::waitUntil([&] { return changes.count > before; });
    };

    ASSERT_TRUE(writeShow(projectFile, 2, {3}));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return changes.count > 0; }));
    QEvent activate(QEvent::ApplicationActivate);
    if (user.prompts(Talvik::PromptSeverity::Question).empty())
        QCoreApplication::sendEvent(&app(), &activate);
    ASSERT_EQ(user.prompts(Talvik::PromptSeverity::Question).size(), 1u);
    EXPECT_TRUE(laterWriteSeen) << "the later write reached the application while the question was open";

    QCoreApplication::sendEvent(&app(), &activate);
    QCoreApplication::processEvents();
    EXPECT_EQ(user.prompts(Talvik::PromptSeverity::Question).size(), 1u) << user.summaries().join('\n').toStdString();
    for (const auto &prompt : user.prompts()) {
        EXPECT_FALSE(prompt.message.text.contains(QStringLiteral("up to date"))) << prompt.message.text.toStdString();
    }
    Archive::ArrayHandle projects = Archive::getArray(Kiv::Project::arrayId);
    ASSERT_TRUE(projects.next());
    const Archive::ObjectPtr stored = Archive::getObject(Kiv::Project::arrayId, projects.current()->getObjectId());
    const auto *project = stored.as<Kiv::Project>();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getRevision(), 2u);
}

namespace {

// The file cut inside its packed contents, as a copy that stopped short.
// The packer pads its compressed stream with zeros to a whole block: the
// cut goes a little before the stream's last byte, not into the padding.
bool cutShort(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    return end > 64 && file.resize(end - 64);
}

// A later modification time, as a writer's last step leaves it.
bool touchLater(const QString &path, int seconds)
{
    QFile file(path);
    const QDateTime written = QFileInfo(path).lastModified();
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(written.addSecs(seconds), QFileDevice::FileModificationTime);
}

bool anyPromptSays(const OrvelloTest::ScriptedPrompter &prompter, const QString &text)
{
    for (const auto &prompt : prompter.prompts()) {
        if (prompt.message.text.contains(text) || prompt.message.informativeText.contains(text) ||
            prompt.message.detailedText.contains(text))
            return true;
    }
    return false;
}

// The user comes back to the program after the show's file was written
// again: once the watcher has seen the change, the activation asks about it.
// The file's time is moved on, as a writer's last step leaves it.
void returnAfterSave(const QString &projectFile, int seconds, const ProjectChangeCounter &changes)
{
    const int before = changes.count;
    ASSERT_TRUE(touchLater(projectFile, seconds));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return changes.count > before; }));
    QEvent activate(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(&app(), &activate);
    QCoreApplication::processEvents();
}

// The one warning of an import refused with the reason given, and the
// location still at revision 4.
void expectImportRefused(const OrvelloTest::ScriptedPrompter &prompter, const QString &projectFile,
                         const QString &reason)
{
    EXPECT_FALSE(anyPromptSays(prompter, QStringLiteral("unknown error")))
        << prompter.summaries().join('\n').toStdString();
    const auto warnings = prompter.prompts(Talvik::PromptSeverity::Warning);
    ASSERT_EQ(warnings.size(), 1u) << prompter.summaries().join('\n').toStdString();
    EXPECT_TRUE(warnings.front().message.text.startsWith(QStringLiteral("It wasn't possible to import the selected")))
        << warnings.front().message.text.toStdString();
    EXPECT_TRUE(warnings.front().message.detailedText.contains(projectFile + ":\n"));
    EXPECT_TRUE(warnings.front().message.detailedText.contains(reason))
        << warnings.front().message.detailedText.toStdString();

    Archive::ArrayHandle projects = Archive::getArray(Kiv::Project::arrayId);
    ASSERT_TRUE(projects.next());
    const Archive::ObjectPtr stored = Archive::getObject(Kiv::Project::arrayId, projects.current()->getObjectId());
    ASSERT_NE(stored.as<Kiv::Project>(), nullptr);
    EXPECT_EQ(stored.as<Kiv::Project>()->getRevision(), 4u);
}

} // namespace

// The show is saved again as it was: the location is not asked to update
// anything. Then the file is damaged in place: the one question that
// change brings is answered Update, and the damaged file is refused with
// its cause; the location keeps its revision.
TEST_F(ImportedProject, AShowSavedAgainUnchangedAsksNothingAndADamagedOneIsRefusedWithItsCause)
{
    const QString projectFile = openedShow(QStringLiteral("again.fv2"), 4, {3});
    ASSERT_FALSE(projectFile.isEmpty());
    QEvent activate(QEvent::ApplicationActivate);

    ProjectChangeCounter changes;
    m_prompter.clear();
    m_prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(writeShow(projectFile, 4, {3}));
    ASSERT_TRUE(touchLater(projectFile, 2));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return changes.count > 0; }));
    QCoreApplication::sendEvent(&app(), &activate);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_prompter.prompts().empty()) << m_prompter.summaries().join('\n').toStdString();

    const int before = changes.count;
    ASSERT_TRUE(cutShort(projectFile));
    ASSERT_TRUE(touchLater(projectFile, 4));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return changes.count > before; }));
    QCoreApplication::sendEvent(&app(), &activate);
    QCoreApplication::processEvents();
    const auto questions = m_prompter.prompts(Talvik::PromptSeverity::Question);
    ASSERT_EQ(questions.size(), 1u) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(questions.front().message.title, QStringLiteral("Project modified"));
    const auto warnings = m_prompter.prompts(Talvik::PromptSeverity::Warning);
    ASSERT_EQ(warnings.size(), 1u) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_TRUE(warnings.front().message.text.startsWith(QStringLiteral("It wasn't possible to import the selected")))
        << warnings.front().message.text.toStdString();
    EXPECT_TRUE(warnings.front().message.detailedText.contains(projectFile));
    EXPECT_TRUE(warnings.front().message.detailedText.contains(QStringLiteral("Failed to read the project contents")))
        << warnings.front().message.detailedText.toStdString();
    EXPECT_FALSE(anyPromptSays(m_prompter, QStringLiteral("up to date")));

    Archive::ArrayHandle projects = Archive::getArray(Kiv::Project::arrayId);
    ASSERT_TRUE(projects.next());
    const Archive::ObjectPtr stored = Archive::getObject(Kiv::Project::arrayId, projects.current()->getObjectId());
    ASSERT_NE(stored.as<Kiv::Project>(), nullptr);
    EXPECT_EQ(stored.as<Kiv::Project>()->getRevision(), 4u);
}

namespace {

// The temporary folder of the running program, for as long as it lives, on
// a small disk that has no room left.
class FullTemporaryFolder
{
public:
    FullTemporaryFolder() : m_disk(256 << 10), m_saved(qgetenv("TMPDIR")), m_wasSet(qEnvironmentVariableIsSet("TMPDIR"))
    {
        if (!m_disk.isMounted())
            return;
        QFile filler(m_disk.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {}
        filler.close();
        qputenv("TMPDIR", QFile::encodeName(m_disk.path()));
        m_full = true;
    }
    ~FullTemporaryFolder()
    {
        if (!m_full)
            return;
        if (m_wasSet)
            qputenv("TMPDIR", m_saved);
        else
            qunsetenv("TMPDIR");
    }
    FullTemporaryFolder(const FullTemporaryFolder &) = delete;
    FullTemporaryFolder &operator=(const FullTemporaryFolder &) = delete;

    bool isFull() const { return m_full; }
    QString why() const { return m_disk.isMounted() ? QStringLiteral("cannot fill the small disk") : m_disk.error(); }

private:
    OrvelloTest::SmallFileSystem m_disk;
    QByteArray m_saved;
    bool m_wasSet;
    bool m_full = false;
};

} // namespace

// The check of a file saved again writes nothing: with no room left in the
// temporary folder the unchanged show still asks nothing, and a damaged one
// is still found damaged.
TEST_F(ImportedProject, TheCheckOfASavedShowNeedsNoRoomInTheTemporaryFolder)
{
    const QString projectFile = openedShow(QStringLiteral("roomless.fv2"), 4, {3});
    ASSERT_FALSE(projectFile.isEmpty());

    ProjectChangeCounter changes;
    m_prompter.clear();
    ASSERT_TRUE(writeShow(projectFile, 4, {3}));
    const QString copy = m_temp.filePath(QStringLiteral("roomless-copy.fv2"));
    ASSERT_TRUE(QFile::copy(projectFile, copy));
    ASSERT_TRUE(cutShort(copy));
    FullTemporaryFolder full;
    if (!full.isFull())
        GTEST_SKIP() << full.why().toStdString();
    returnAfterSave(projectFile, 2, changes);
    EXPECT_TRUE(m_prompter.prompts().empty()) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_TRUE(holdsLoadedRevision(projectFile));
    EXPECT_FALSE(holdsLoadedRevision(copy));
    EXPECT_EQ(projectContentsDamage(copy), QStringLiteral("Failed to read the project contents"));
}

// A later revision of the show arrives damaged: the update the user agreed
// to is refused with the file's cause, as a new import of it would be, and
// the location keeps the revision it has.
TEST_F(ImportedProject, ADamagedNewRevisionIsRefusedWithItsCause)
{
    const QString projectFile = openedShow(QStringLiteral("next.fv2"), 4, {3});
    ASSERT_FALSE(projectFile.isEmpty());

    ProjectChangeCounter changes;
    m_prompter.clear();
    m_prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(writeShow(projectFile, 5, {3, 4}));
    ASSERT_TRUE(cutShort(projectFile));
    returnAfterSave(projectFile, 2, changes);

    const auto questions = m_prompter.prompts(Talvik::PromptSeverity::Question);
    ASSERT_EQ(questions.size(), 1u) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(questions.front().message.title, QStringLiteral("Project modified"));
    expectImportRefused(m_prompter, projectFile, QStringLiteral("Failed to read the project contents"));
}

// A later revision whose packing is whole but whose database is not: the
// update the user agreed to fails as it loads, and the user reads the
// loader's reason, as a new import of the file would give it; the location
// keeps the revision it has.
TEST_F(ImportedProject, ARevisionDamagedInsideIsRefusedWithTheLoadersCause)
{
    const QString projectFile = openedShow(QStringLiteral("inside.fv2"), 4, {3});
    ASSERT_FALSE(projectFile.isEmpty());

    ProjectChangeCounter changes;
    m_prompter.clear();
    m_prompter.answer(PromptButton::Yes);
    OrvelloTest::ProjectFileSpec spec;
    spec.header.revision = 5;
    spec.databaseFiles = {{QStringLiteral("group.vesk"), QByteArray("not a stream")}};
    ASSERT_TRUE(OrvelloTest::writeProjectFile(projectFile, spec));
    returnAfterSave(projectFile, 2, changes);

    ASSERT_EQ(m_prompter.prompts(Talvik::PromptSeverity::Question).size(), 1u)
        << m_prompter.summaries().join('\n').toStdString();
    expectImportRefused(m_prompter, projectFile, QStringLiteral("group.vesk"));
}

// A copy of the show that stopped short, chosen with the Controllers page's
// Load button: the header still names the revision the location holds, but
// the file is refused with its cause rather than called up to date.
TEST_F(ImportedProject, ATruncatedCopyOfTheShowIsRefusedWithItsCause)
{
    const QString projectFile = openedShow(QStringLiteral("whole.fv2"), 2, {3, 4});
    ASSERT_FALSE(projectFile.isEmpty());
    const QString copy = m_temp.filePath(QStringLiteral("copy.fv2"));
    ASSERT_TRUE(QFile::copy(projectFile, copy));
    ASSERT_TRUE(cutShort(copy));

    ProjectsViewWidget *page = nullptr;
    for (KivWindow *window : OrvelloGui::instance()->windows()) {
        if (!page)
            page = window->findChild<ProjectsViewWidget *>();
    }
    ASSERT_NE(page, nullptr);
    QToolButton *load = nullptr;
    for (QToolButton *button : page->toolbarWidget()->findChildren<QToolButton *>()) {
        if (button->defaultAction() == page->importAction())
            load = button;
    }
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(load->isEnabled());
    m_prompter.clear();
    m_prompter.answerFiles({copy});
    QTest::mouseClick(load, Qt::LeftButton);

    const auto warnings = m_prompter.prompts(Talvik::PromptSeverity::Warning);
    ASSERT_EQ(warnings.size(), 1u) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_TRUE(warnings.front().message.text.startsWith(QStringLiteral("It wasn't possible to import the selected")))
        << warnings.front().message.text.toStdString();
    EXPECT_TRUE(warnings.front().message.detailedText.contains(copy));
    EXPECT_TRUE(warnings.front().message.detailedText.contains(QStringLiteral("Failed to read the project contents")))
        << warnings.front().message.detailedText.toStdString();
    EXPECT_FALSE(anyPromptSays(m_prompter, QStringLiteral("up to date")));
    EXPECT_EQ(UndoController::instance()->stack()->count(), 0);
}

// On the Controllers page: Manage is offered only once there is a project to
// manage, and F1 to F4 show their pages from every cell of the table, the
// Address too: the table edits with Return and a double-click, never with a
// page key.
TEST_F(ImportedProject, ManageWaitsForAProjectAndThePageKeysLeaveTheControllersTable)
{
    const QString projectFile = m_temp.filePath(QStringLiteral("serials.fv2"));
    ASSERT_TRUE(writeOneControllerProject(projectFile));
    ASSERT_TRUE(app().newProject());
    KivWindow *window = OrvelloGui::instance()->primaryWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(OrvelloGui::instance()->windowViewKind(window), 0);
    auto *page = window->findChild<ProjectsViewWidget *>();
    ASSERT_NE(page, nullptr);
    const auto buttonOf = [page](QAction *action) -> QToolButton * {
        for (QToolButton *button : page->toolbarWidget()->findChildren<QToolButton *>()) {
            if (button->defaultAction() == action)
                return button;
        }
        return nullptr;
    };
    QToolButton *manage = buttonOf(page->manageAction());
    ASSERT_NE(manage, nullptr);
    EXPECT_FALSE(manage->isEnabled()) << "no project: nothing to manage";

    m_prompter.answerFiles({projectFile});
    QTest::mouseClick(buttonOf(page->importAction()), Qt::LeftButton);
    ASSERT_EQ(Archive::getArrayObjectCount(Kiv::Project::arrayId), 1u);
    EXPECT_TRUE(manage->isEnabled());

    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTableView *table = page->tableView();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return table->isVisible(); }));
    ASSERT_EQ(table->model()->rowCount(), 1);
    const auto clickCell = [table](int column) {
        const QModelIndex cell = table->model()->index(0, column);
        table->scrollTo(cell);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        table->setFocus();
        return cell;
    };
    OrvelloGui &gui = *OrvelloGui::instance();
    const Qt::Key pageKeys[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4};
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        for (int kind = 1; kind < 4; ++kind) {
            SCOPED_TRACE(testing::Message() << "column " << column << ", F" << kind + 1);
            const QModelIndex cell = clickCell(column);
            ASSERT_EQ(table->currentIndex(), cell);
            ASSERT_TRUE(OrvelloTest::waitUntil([&] { return table->hasFocus(); }));
            QTest::keyClick(table, pageKeys[kind]);
            EXPECT_TRUE(OrvelloTest::waitUntil([&] { return gui.windowViewKind(window) == kind; }))
                << "the key stayed on the Controllers page";
            EXPECT_EQ(table->viewport()->findChild<QLineEdit *>(), nullptr) << "a page key opened an editor";
            QTest::keyClick(window, Qt::Key_F1);
            ASSERT_TRUE(OrvelloTest::waitUntil([&] { return gui.windowViewKind(window) == 0; }));
        }
    }

    // Return edits the Address, and so does a double-click.
    const QModelIndex address = clickCell(ControllerModel::AddressColumn);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return table->hasFocus(); }));
    QTest::keyClick(table, Qt::Key_Return);
    auto *editor = table->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "Return opens no editor";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(gui.windowViewKind(window), 0);
    QTest::keyClicks(editor, QStringLiteral("127.0.0.31"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return address.data().toString() == QStringLiteral("127.0.0.31"); }));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !table->viewport()->findChild<QLineEdit *>(); }));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(address).center());
    editor = table->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "a double-click opens no editor";
    QTest::keyClick(editor, Qt::Key_Escape);
    OrvelloTest::keepScreenshot(*window, QStringLiteral("controllers_table_page_keys"), window->size());
}
