#include "shell_application.h"

#include "controllers_views/login_dialog.h"
#include "edit_commands/panorama_commands.h"
#include "edit_commands/playlist_commands.h"
#include "edit_commands/scheduled_event_commands.h"
#include "edit_commands/user_commands.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/user.h"
#include "media_sync/media/media_metadata_provider.h"
#include "scheduling/event/scheduled_event.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_object_model.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/wait_until.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace ShellTest;
using OrvelloTest::ModalDriver;
using Talvik::PromptButton;

namespace {

QUndoStack &history()
{
    return *UndoController::instance()->stack();
}

// A step as the user makes it, and the array whose records tell whether it
// is in the location.
struct StepKind
{
    const char *name;
    std::function<QUndoCommand *()> make;
    quint32 arrayId;
};

const StepKind userStep{"user",
                        [] { return new CreateUserCommand(QStringLiteral("Dan"), Kiv::User::Admin, QByteArray()); },
                        Kiv::User::arrayId};
const StepKind playlistStep{"playlist", [] { return new CreatePlaylistCommand(*app().metaDataProvider()); },
                            Kiv::Playlist::arrayId};
const StepKind panoramaStep{"panorama", [] { return new CreatePanoramaCommand(QSize(640, 480)); },
                            Kiv::Panorama::arrayId};
const StepKind scheduleStep{
    "schedule", [] { return new CreateScheduledEventCommand(QDateTime(QDate(2026, 6, 15), QTime(20, 0)), 3600, -1); },
    Scheduling::Event::arrayId};

struct RefusedCase
{
    const StepKind &step;
    int level;
    const char *levelName;
    bool undo;
};

class RefusedSteps : public ::testing::TestWithParam<RefusedCase>
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        m_path = m_temp.filePath(QStringLiteral("refused.ovl"));
    }
    void TearDown() override { closeLocation(); }

    std::size_t count(quint32 arrayId) const { return Archive::getArrayObjectCount(arrayId); }

    // A saved location with an Admin and an account of the level, neither
    // with a password, worked in by the Admin.
    void openAsAdmin(int level)
    {
        ASSERT_TRUE(app().newProject());
        Kiv::User admin;
        admin.setName(QStringLiteral("Ana"));
        admin.setAccessLevel(Kiv::User::Admin);
        admin.setNumber(1);
        m_admin = OrvelloTest::commitRecord(Kiv::User::arrayId, admin);
        Kiv::User other;
        other.setName(QStringLiteral("Lee"));
        other.setAccessLevel(quint8(level));
        other.setNumber(2);
        m_other = OrvelloTest::commitRecord(Kiv::User::arrayId, other);
        app().setCurrentUser(qint32(m_admin), Kiv::User::Admin);
        save();
    }

    void save()
    {
        m_prompter.answerSaveFile(m_path);
        ASSERT_TRUE(app().saveProject());
        ASSERT_FALSE(app().project()->isModified());
    }

    OrvelloTest::TempDir m_temp;
    OrvelloTest::ScriptedPrompter m_prompter;
    QString m_path;
    quint32 m_admin = 0;
    quint32 m_other = 0;
};

// An Admin makes a step (and, for a redo, takes it back); then the location
// is worked in at a level that may not run that step's undo or redo. Every
// way the user asks for it leaves the history and its saved point as they
// were: the step stays, the window keeps its "*", Quit asks, and what Save
// writes is what the history shows.
TEST_P(RefusedSteps, ARefusedStepKeepsTheHistoryAndTheUnsavedMark)
{
    const RefusedCase &c = GetParam();
    openAsAdmin(c.level);
    KivWindow *window = OrvelloGui::instance()->primaryWindow();
    ASSERT_NE(window, nullptr);
    const std::size_t recordsBefore = count(c.step.arrayId);
    UndoController::instance()->push(c.step.make());
    ASSERT_EQ(count(c.step.arrayId), recordsBefore + 1);
    if (!c.undo) {
        // Saved with the step, then taken back: its redo is what is refused.
        save();
        ASSERT_TRUE(UndoController::instance()->undo());
        ASSERT_EQ(count(c.step.arrayId), recordsBefore);
    }
    ASSERT_TRUE(app().project()->isModified());
    const std::size_t recordsShown = count(c.step.arrayId);

    app().setCurrentUser(qint32(m_other), c.level);
    ASSERT_EQ(app().currentAccessLevel(), c.level);
    const auto state = [&] {
        return std::tuple(history().count(), history().index(), history().isClean(), window->isWindowModified(),
                          count(c.step.arrayId));
    };
    const auto before = state();
    ASSERT_TRUE(std::get<3>(before)) << "the window shows its unsaved mark";

    UndoController &undo = *UndoController::instance();
    QAction *action = c.undo ? undo.createUndoAction() : undo.createRedoAction();
    ASSERT_NE(action, nullptr);
    // Not offered: the action is off and says why, naming the level.
    EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(action->toolTip().contains(QString::fromUtf8(c.levelName))) << qPrintable(action->toolTip());
    EXPECT_TRUE(action->statusTip().contains(QString::fromUtf8(c.levelName))) << qPrintable(action->statusTip());

    // The shortcut in the window.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    if (c.undo)
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    else
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state(), before) << "after the shortcut";

    // The Edit menu's command, clicked.
    auto *editMenu = window->findChild<QMenu *>(QStringLiteral("EditMenu"));
    ASSERT_NE(editMenu, nullptr);
    ASSERT_TRUE(editMenu->actions().contains(action));
    editMenu->popup(window->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return editMenu->isVisible(); }));
    QTest::mouseClick(editMenu, Qt::LeftButton, {}, editMenu->actionGeometry(action).center());
    editMenu->hide();
    EXPECT_EQ(state(), before) << "after the Edit menu";

    // Asked for all the same (as a view's own key would): refused, and said
    // in the window where the user works, naming the level.
    EXPECT_FALSE(c.undo ? undo.undo() : undo.redo());
    EXPECT_EQ(state(), before) << "after the controller's own call";
    EXPECT_TRUE(window->statusMessage()->isVisible());
    EXPECT_TRUE(window->statusMessage()->text().contains(QString::fromUtf8(c.levelName)))
        << qPrintable(window->statusMessage()->text());
    OrvelloTest::keepScreenshot(*window,
                                QStringLiteral("refused_%1_%2_%3")
                                    .arg(QString::fromUtf8(c.step.name), QString::fromUtf8(c.levelName),
                                         c.undo ? QStringLiteral("undo") : QStringLiteral("redo")),
                                window->size());

    // Quit asks whether to save; Cancel keeps everything.
    m_prompter.clear();
    m_prompter.answer(PromptButton::Cancel);
    EXPECT_FALSE(app().quit());
    ASSERT_EQ(m_prompter.count(), 1u);
    EXPECT_EQ(m_prompter.prompts().front().kind, OrvelloTest::ScriptedPrompter::Kind::Question);
    EXPECT_EQ(state(), before) << "after Quit was cancelled";

    // Saved and opened again, the file holds what the history shows.
    app().action(TalvikApp::SaveAction)->trigger();
    EXPECT_FALSE(app().project()->isModified());
    EXPECT_FALSE(window->isWindowModified());
    closeLocation();
    {
        ModalDriver driver;
        driver.then([this](QWidget *modal) {
            auto *login = qobject_cast<LoginUsersDialog *>(modal);
            ASSERT_NE(login, nullptr) << modal->metaObject()->className();
            login->usersTable()->setCurrentIndex(
                ArchiveObjectModel::indexForObjectId(login->usersTable()->model(), m_admin));
            login->form().loginButton->click();
        });
        ASSERT_TRUE(app().openProjectFile(m_path));
    }
    EXPECT_EQ(count(c.step.arrayId), recordsShown);
}

// Each level that lacks the right to a kind of step, for its undo and its
// redo: the accounts of others for Schedule and Override, the panoramas for
// both, the playlists and the schedule for Override.
const RefusedCase refusedCases[] = {
    {userStep, Kiv::User::Schedule, "Schedule", true},     {userStep, Kiv::User::Schedule, "Schedule", false},
    {userStep, Kiv::User::Override, "Override", true},     {userStep, Kiv::User::Override, "Override", false},
    {panoramaStep, Kiv::User::Schedule, "Schedule", true}, {panoramaStep, Kiv::User::Schedule, "Schedule", false},
    {panoramaStep, Kiv::User::Override, "Override", true}, {panoramaStep, Kiv::User::Override, "Override", false},
    {playlistStep, Kiv::User::Override, "Override", true}, {playlistStep, Kiv::User::Override, "Override", false},
    {scheduleStep, Kiv::User::Override, "Override", true}, {scheduleStep, Kiv::User::Override, "Override", false},
};

INSTANTIATE_TEST_SUITE_P(LevelsAndSteps, RefusedSteps, ::testing::ValuesIn(refusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase> &info) {
                             return std::string(info.param.step.name) + "_" + info.param.levelName + "_" +
                                    (info.param.undo ? "undo" : "redo");
                         });

} // namespace
