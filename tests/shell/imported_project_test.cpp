#include "shell_application.h"

#include "kiv/project_revision.h"
#include "media_sync/sync/sync_server.h"
#include "project_loading/forvane_project_store.h"
#include "project_loading/forvane_project_watcher.h"
#include "shell/kiv_preferences.h"
#include "edit_commands/project_commands.h"
#include "media_sync/media/media_metadata_provider.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/project_file_builder.h"

#include <QAction>
#include <QFileInfo>
#include <QUndoStack>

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

    OrvelloTest::TempDir m_temp;
    OrvelloTest::ScriptedPrompter m_prompter;
};

} // namespace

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
