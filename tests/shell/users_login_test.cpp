#include "shell_application.h"

#include "controllers_views/edit_users_dialog.h"
#include "controllers_views/login_dialog.h"
#include "controllers_views/password_widgets.h"
#include "controllers_views/user_model.h"
#include "controllers_views/user_session.h"
#include "controllers_views/user_settings_dialog.h"
#include "edit_commands/object_folder_commands.h"
#include "edit_commands/panorama_commands.h"
#include "edit_commands/property_commands.h"
#include "edit_commands/user_commands.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "shell/gui/kiv_window.h"
#include "talvik_core/archive/undo_controller.h"
#include "kiv/user.h"
#include "shell/application_events.h"
#include "shell/gui/orvello_gui.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/password_hash.h"
#include "talvik_core/archive/archive_project.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/wait_until.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QUndoStack>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace ShellTest;
using OrvelloTest::ModalDriver;
using Talvik::PromptButton;

namespace {

class UsersLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        m_path = m_temp.filePath(QStringLiteral("guarded.ovl"));
    }
    void TearDown() override { closeLocation(); }

    static quint32 addUser(const QString &name, quint8 level, quint8 number, const QString &password)
    {
        Kiv::User user;
        user.setName(name);
        user.setAccessLevel(level);
        user.setNumber(number);
        user.setPasswordHash(hashControllerPassword(password));
        return OrvelloTest::commitRecord(Kiv::User::arrayId, user);
    }

    // A saved location with two Admins and a Schedule user, closed again.
    void makeGuardedLocation()
    {
        ASSERT_TRUE(app().newProject());
        m_ana = addUser("Ana", Kiv::User::Admin, 1, "ana");
        m_ben = addUser("Ben", Kiv::User::Schedule, 2, "ben");
        m_cy = addUser("Cy", Kiv::User::Admin, 3, "cy");
        m_prompter.answerSaveFile(m_path);
        ASSERT_TRUE(app().saveProject());
        closeLocation();
        ASSERT_EQ(app().currentAccessLevel(), Kiv::noRightsLevel);
    }

    // Picks the user in the login dialog and presses "Login...".
    static ModalDriver::Step loginAs(quint32 userId)
    {
        return [userId](QWidget *modal) {
            auto *login = qobject_cast<LoginUsersDialog *>(modal);
            ASSERT_NE(login, nullptr) << modal->metaObject()->className();
            const QModelIndex index = ArchiveObjectModel::indexForObjectId(login->usersTable()->model(), userId);
            ASSERT_TRUE(index.isValid());
            login->usersTable()->setCurrentIndex(index);
            login->form().loginButton->click();
        };
    }

    // Types each password in turn into the password dialog and presses "&Ok";
    // all but the last must leave it open.
    static ModalDriver::Step typePasswords(QStringList passwords)
    {
        return [passwords](QWidget *modal) {
            auto *dialog = qobject_cast<PasswordDialog *>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            auto *widget = static_cast<EnterPasswordWidget *>(dialog->passwordWidget());
            for (const QString &password : passwords) {
                widget->form().passwordEdit->setText(password);
                dialog->okButton()->click();
                if (&password != &passwords.last()) {
                    EXPECT_TRUE(dialog->isVisible()) << "a wrong password keeps the dialog open";
                }
            }
        };
    }

    OrvelloTest::TempDir m_temp;
    OrvelloTest::ScriptedPrompter m_prompter;
    QString m_path;
    quint32 m_ana = 0;
    quint32 m_ben = 0;
    quint32 m_cy = 0;
};

TEST_F(UsersLogin, OpeningAGuardedLocationTakesTheRightPasswordOnly)
{
    makeGuardedLocation();
    ModalDriver driver;
    driver.then(loginAs(m_ben)).then(typePasswords({"ana", "", "ben"}));
    ASSERT_TRUE(app().openProjectFile(m_path));
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(driver.unexpected().isEmpty());
    EXPECT_EQ(app().currentUserId(), qint32(m_ben));
    EXPECT_EQ(app().currentAccessLevel(), int(Kiv::User::Schedule));
    EXPECT_EQ(app().userModel()->rowCount(), 3);
    EXPECT_TRUE(OrvelloGui::instance()->securityAction()->isVisible()) << "everyone keeps their own account";

    closeLocation();
    EXPECT_EQ(app().currentUserId(), -1);
    EXPECT_EQ(app().currentAccessLevel(), Kiv::noRightsLevel);
}

// The login names the location it opens: it may come over another open
// location's window, or over none.
TEST_F(UsersLogin, TheLoginNamesTheLocationItOpens)
{
    makeGuardedLocation();
    ModalDriver driver;
    QString title;
    const ModalDriver::Step login = loginAs(m_ana);
    driver
        .then([&title, login](QWidget *modal) {
            title = modal->windowTitle();
            OrvelloTest::keepScreenshot(*modal, QStringLiteral("login_names_its_location"), modal->size());
            login(modal);
        })
        .then(typePasswords({"ana"}));
    ASSERT_TRUE(app().openProjectFile(m_path));
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_EQ(title, QStringLiteral("Login \u2014 guarded"));
}

// As a user does it: the password dialog opens ready for typing, and Return
// after the password logs in.
TEST_F(UsersLogin, ThePasswordIsTypedStraightAwayAndReturnLogsIn)
{
    makeGuardedLocation();
    ModalDriver driver;
    QString focusedAtOpen;
    driver.then(loginAs(m_cy)).then([&focusedAtOpen](QWidget *modal) {
        auto *dialog = qobject_cast<PasswordDialog *>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        focusedAtOpen = focus->objectName();
        QTest::keyClicks(focus, QStringLiteral("cy"));
        QTest::keyClick(focus, Qt::Key_Return);
    });
    ASSERT_TRUE(app().openProjectFile(m_path));
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    EXPECT_EQ(focusedAtOpen, QStringLiteral("passwordEdit"));
    EXPECT_EQ(app().currentUserId(), qint32(m_cy));
    EXPECT_EQ(app().currentAccessLevel(), int(Kiv::User::Admin));
}

// Saved as a new file, the location is the same one, worked in by the same
// user: the login's level stays, in the pages and in the edits they make.
TEST_F(UsersLogin, SaveAsKeepsTheLoggedInUserAndTheLevel)
{
    makeGuardedLocation();
    ModalDriver driver;
    driver.then(loginAs(m_ben)).then(typePasswords({"ben"}));
    ASSERT_TRUE(app().openProjectFile(m_path));
    ASSERT_EQ(app().currentAccessLevel(), int(Kiv::User::Schedule));
    const QString copy = m_temp.filePath(QStringLiteral("copy.ovl"));
    m_prompter.answerSaveFile(copy);
    ASSERT_TRUE(app().saveProjectAs());
    ASSERT_EQ(QFileInfo(app().getProjectPath()), QFileInfo(copy));
    EXPECT_EQ(app().currentUserId(), qint32(m_ben));
    EXPECT_EQ(app().currentAccessLevel(), int(Kiv::User::Schedule));
    EXPECT_EQ(OrvelloGui::instance()->accessLevel(), int(Kiv::User::Schedule));
}

TEST_F(UsersLogin, AWrongPasswordThenCancelRefusesTheLocation)
{
    makeGuardedLocation();
    ModalDriver driver;
    driver.then(loginAs(m_ana)).then([](QWidget *modal) {
        auto *dialog = qobject_cast<PasswordDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        static_cast<EnterPasswordWidget *>(dialog->passwordWidget())->form().passwordEdit->setText("ben");
        dialog->okButton()->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->cancelButton()->click();
        // Back in the login, which stays open until it is cancelled too.
        auto *login = qobject_cast<LoginUsersDialog *>(dialog->parentWidget());
        ASSERT_NE(login, nullptr);
        QTimer::singleShot(0, login, [login] {
            EXPECT_TRUE(login->isVisible());
            login->form().cancelButton->click();
        });
    });
    EXPECT_FALSE(app().openProjectFile(m_path));
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_EQ(driver.seen(), (QStringList{"Login \u2014 guarded", "Enter Password"}));
    EXPECT_FALSE(app().hasOpenProject());
    EXPECT_EQ(app().currentUserId(), -1);
    EXPECT_EQ(app().currentAccessLevel(), Kiv::noRightsLevel);
}

// Work autosaved in a location with users, left by an instance that ended
// with it open: the login comes first, and only a user who logged in is
// asked whether to recover it. Cancelling the login leaves the work as it
// was, so the question comes again; Discard opens the file without a second
// login for the same account.
TEST_F(UsersLogin, LeftWorkIsOnlyOfferedAfterTheLogin)
{
    makeGuardedLocation();
    // A session that autosaves a new user and ends without closing: its
    // working folder as it was before its closing tidied it.
    QString folder;
    const QString copy = m_temp.filePath(QStringLiteral("left"));
    {
        ModalDriver driver;
        driver.then(loginAs(m_ana)).then(typePasswords({"ana"}));
        ASSERT_TRUE(app().openProjectFile(m_path));
        addUser("Dee", Kiv::User::Override, 4, "dee");
        Archive::saveDatabase(uint32_t(app().project()->getDatabaseId()), 0);
        folder = app().project()->workingFolder();
        ASSERT_TRUE(FileUtils::copyPath(folder, copy));
        closeLocation();
        ASSERT_TRUE(FileUtils::removePath(folder));
        ASSERT_TRUE(FileUtils::copyPath(copy, folder));
        QFile::remove(folder + QStringLiteral("/.lock"));
    }
    const auto recoverQuestions = [this] {
        int asked = 0;
        for (const auto &prompt : m_prompter.prompts())
            asked += prompt.message.title == QLatin1String("Recover Changes") ? 1 : 0;
        return asked;
    };

    // Cancelled at the login: nothing asked, nothing changed.
    {
        ModalDriver driver;
        driver.then([](QWidget *modal) {
            auto *login = qobject_cast<LoginUsersDialog *>(modal);
            ASSERT_NE(login, nullptr) << modal->metaObject()->className();
            login->form().cancelButton->click();
        });
        EXPECT_FALSE(app().openProjectFile(m_path));
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_EQ(recoverQuestions(), 0);
        EXPECT_FALSE(app().hasOpenProject());
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/.opened")));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/archive.dreb/.kiv_saved")));
    }
    // Logged in: asked, and Recover opens the work, to be saved.
    {
        ModalDriver driver;
        driver.then(loginAs(m_ben)).then(typePasswords({"ben"}));
        m_prompter.answer(PromptButton::Yes);
        ASSERT_TRUE(app().openProjectFile(m_path));
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_EQ(recoverQuestions(), 1);
        EXPECT_EQ(app().currentUserId(), qint32(m_ben));
        EXPECT_EQ(app().userModel()->rowCount(), 4);
        EXPECT_TRUE(app().project()->isModified());
        // Ended again without closing.
        const QString record = folder + QStringLiteral("/.opened");
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray left = file.readAll();
        file.close();
        closeLocation();
        QFile again(record);
        ASSERT_TRUE(again.open(QIODevice::WriteOnly));
        again.write(left);
    }
    // Logged in, Discard: the file as it was saved, without a second login.
    {
        ModalDriver driver;
        driver.then(loginAs(m_ana)).then(typePasswords({"ana"}));
        m_prompter.answer(PromptButton::Discard);
        ASSERT_TRUE(app().openProjectFile(m_path));
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_TRUE(driver.unexpected().isEmpty());
        EXPECT_EQ(recoverQuestions(), 2);
        EXPECT_EQ(app().currentUserId(), qint32(m_ana));
        EXPECT_EQ(app().userModel()->rowCount(), 3);
        EXPECT_FALSE(app().project()->isModified());
    }
}

TEST_F(UsersLogin, DeletingOnesOwnAccountSavesAndClosesAndLocksThatUserOut)
{
    makeGuardedLocation();
    {
        ModalDriver driver;
        driver.then(loginAs(m_cy)).then(typePasswords({"cy"}));
        ASSERT_TRUE(app().openProjectFile(m_path));
    }
    ASSERT_EQ(app().currentAccessLevel(), 0);
    ASSERT_TRUE(OrvelloGui::instance()->securityAction()->isVisible());

    {
        // Gone before the login dialog below: a driver without steps left
        // closes any modal widget it sees, and its timer may see that one
        // first.
        ModalDriver driver;
        driver.then([this](QWidget *modal) {
            auto *dialog = qobject_cast<EditUsersDialog *>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            dialog->usersTable()->setCurrentIndex(
                ArchiveObjectModel::indexForObjectId(dialog->usersTable()->model(), m_cy));
            dialog->form().deleteButton->click();
        });
        m_prompter.answer(PromptButton::Ok);
        OrvelloGui::instance()->securityAction()->trigger();
        EXPECT_EQ(driver.pending(), 0u);
    }
    EXPECT_FALSE(app().hasOpenProject()) << "the location was saved and closed";
    EXPECT_EQ(app().currentAccessLevel(), Kiv::noRightsLevel);
    // The launch dialog that follows a close is not this test's business.
    QCoreApplication::removePostedEvents(&app(), ShowLaunchDialogEvent::type());

    // The saved file no longer knows Cy: only Ana and Ben are offered.
    ModalDriver again;
    again.then([this](QWidget *modal) {
        auto *login = qobject_cast<LoginUsersDialog *>(modal);
        ASSERT_NE(login, nullptr) << modal->metaObject()->className() << " " << modal->windowTitle().toStdString();
        EXPECT_EQ(login->usersTable()->model()->rowCount(), 2);
        EXPECT_FALSE(ArchiveObjectModel::indexForObjectId(login->usersTable()->model(), m_cy).isValid());
        login->reject();
    });
    EXPECT_FALSE(app().openProjectFile(m_path));
    EXPECT_EQ(again.pending(), 0u);
}

// The access level column of the login and security dialogs shows its
// header and every level whole in each language, however long the words.
TEST_F(UsersLogin, TheAccessLevelColumnFitsItsTextsInEveryLanguage)
{
    makeGuardedLocation();
    const auto english = qScopeGuard([] { app().setLanguage(QString()); });
    // The column holds its header and its cells, and the header is the
    // language's own.
    const auto levelColumnFits = [](QTableView *table, const QString &language) {
        QHeaderView *header = table->horizontalHeader();
        const QString title = table->model()->headerData(1, Qt::Horizontal).toString();
        const QString where = language + QStringLiteral(" \"") + title + QStringLiteral("\"");
        if (!language.isEmpty()) {
            EXPECT_NE(title, QStringLiteral("Access Level")) << where.toStdString();
        }
        EXPECT_GE(header->sectionSize(1), header->sectionSizeHint(1)) << where.toStdString();
        EXPECT_GE(header->sectionSize(1), static_cast<QAbstractItemView *>(table)->sizeHintForColumn(1))
            << where.toStdString();
        const QFontMetrics metrics(table->font());
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QString level = table->model()->index(row, 1).data().toString();
            EXPECT_GT(header->sectionSize(1), metrics.horizontalAdvance(level))
                << (where + QStringLiteral(": ") + level).toStdString();
        }
    };
    for (const QString language : {"", "fr-FR", "ja-JP"}) {
        app().setLanguage(language);
        {
            ModalDriver driver;
            driver
                .then([&](QWidget *modal) {
                    auto *login = qobject_cast<LoginUsersDialog *>(modal);
                    ASSERT_NE(login, nullptr) << modal->metaObject()->className();
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
                    levelColumnFits(login->usersTable(), language);
                    loginAs(m_cy)(modal);
                })
                .then(typePasswords({"cy"}));
            ASSERT_TRUE(app().openProjectFile(m_path)) << language.toStdString();
            EXPECT_EQ(driver.pending(), 0u);
        }
        {
            ModalDriver driver;
            driver.then([&](QWidget *modal) {
                auto *dialog = qobject_cast<EditUsersDialog *>(modal);
                ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
                levelColumnFits(dialog->usersTable(), language);
                dialog->reject();
            });
            OrvelloGui::instance()->securityAction()->trigger();
            EXPECT_EQ(driver.pending(), 0u);
        }
        closeLocation();
    }
}

} // namespace

// The open location opened again by its recent-file entry: the saved version
// takes its place and its login is asked again, in front, with no launch
// dialog over it (the location is closed while the login waits). When that
// login is cancelled, no location is left and the launch dialog comes, once
// the open has ended.
TEST_F(UsersLogin, OpeningTheOpenLocationAgainAsksItsLoginWithNoLaunchDialogOverIt)
{
    makeGuardedLocation();
    {
        ModalDriver driver;
        driver.then(loginAs(m_ana)).then(typePasswords({"ana"}));
        ASSERT_TRUE(app().openProjectFile(m_path));
        ASSERT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    }
    {
        ModalDriver driver;
        driver.then(loginAs(m_ben)).then(typePasswords({"ben"}));
        ASSERT_TRUE(app().openProjectFile(m_path));
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
        EXPECT_EQ(app().currentUserId(), qint32(m_ben));
        // What the run left to the event loop shows nothing either.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(app().launchDialog(), nullptr);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    }
    ModalDriver driver;
    QStringList order;
    driver
        .then([&order](QWidget *modal) {
            order.append(modal->metaObject()->className());
            auto *login = qobject_cast<LoginUsersDialog *>(modal);
            ASSERT_NE(login, nullptr) << modal->metaObject()->className();
            login->form().cancelButton->click();
        })
        .then([&order](QWidget *modal) {
            order.append(modal->metaObject()->className());
            EXPECT_EQ(app().isBusy(), false) << "the launch dialog came while the open ran";
            QTest::keyClick(modal, Qt::Key_Escape);
        });
    EXPECT_FALSE(app().openProjectFile(m_path));
    EXPECT_FALSE(app().hasOpenProject());
    ASSERT_TRUE(OrvelloTest::waitUntil([&driver] { return driver.pending() == 0; }, 10000));
    EXPECT_TRUE(takeExitRequest());
    EXPECT_EQ(order, QStringList({"LoginUsersDialog", "Talvik::LaunchDialog"}));
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
}

namespace {

// Opens Security... and runs the step in the Edit Users dialog; the step
// queues the dialogs it opens on the same driver.
void inEditUsers(const std::function<void(EditUsersDialog *, ModalDriver &)> &step)
{
    ModalDriver driver;
    driver.then([step, &driver](QWidget *modal) {
        auto *dialog = qobject_cast<EditUsersDialog *>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        step(dialog, driver);
        if (dialog->isVisible())
            dialog->reject();
    });
    OrvelloGui::instance()->securityAction()->trigger();
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
}

// Another location's row in the table, picked as the user picks it.
void pick(EditUsersDialog *dialog, quint32 userId)
{
    const QModelIndex index = ArchiveObjectModel::indexForObjectId(dialog->usersTable()->model(), userId);
    ASSERT_TRUE(index.isValid());
    dialog->usersTable()->setCurrentIndex(index);
}

// Whether an edit that only an Admin (or a location without users) may make
// goes through now: a new panorama, taken back at once.
bool adminEditGoesThrough()
{
    const std::size_t before = Archive::getArrayObjectCount(Kiv::Panorama::arrayId);
    UndoController::instance()->push(new CreatePanoramaCommand(QSize(640, 480)));
    const bool made = Archive::getArrayObjectCount(Kiv::Panorama::arrayId) > before;
    if (made)
        UndoController::instance()->stack()->undo();
    return made;
}

// Whether an edit that every logged-in user may make goes through now: one
// more row on the override page, taken back at once.
bool openEditGoesThrough()
{
    const auto rows = [] {
        return Archive::getConstObject<Kiv::OverrideProperties>(Kiv::OverrideProperties::objectId)->getRowCount();
    };
    const int before = rows();
    UndoController::instance()->push(new SetPropertyCommand<Kiv::OverrideProperties, quint8>(
        Kiv::OverrideProperties::objectId, quint8(before + 1), &Kiv::OverrideProperties::getRowCount,
        QStringLiteral("Rows"), &Kiv::OverrideProperties::setRowCount));
    const bool made = rows() != before;
    if (made)
        UndoController::instance()->stack()->undo();
    return made;
}

} // namespace

// An Admin who makes his own account Override works as an Override user at
// once: the open users dialog, the pages, the Preferences and the gate; Undo
// would make him Admin again, which an Override user may not.
TEST_F(UsersLogin, AnAdminWhoMakesHimselfOverrideIsOverrideAtOnce)
{
    makeGuardedLocation();
    {
        ModalDriver driver;
        driver.then(loginAs(m_ana)).then(typePasswords({"ana"}));
        ASSERT_TRUE(app().openProjectFile(m_path));
    }
    ASSERT_EQ(app().currentAccessLevel(), int(Kiv::User::Admin));
    ASSERT_TRUE(adminEditGoesThrough());
    inEditUsers([this](EditUsersDialog *dialog, ModalDriver &settings) {
        pick(dialog, m_ben);
        ASSERT_TRUE(dialog->form().deleteButton->isEnabled()) << "an Admin deletes any account";
        pick(dialog, m_ana);
        settings.then([](QWidget *modal) {
            auto *edit = qobject_cast<UserSettingsDialog *>(modal);
            ASSERT_NE(edit, nullptr) << modal->metaObject()->className();
            QComboBox *level = edit->form().accessLevelCombo;
            ASSERT_TRUE(level->isEnabled()) << "another Admin remains";
            level->setCurrentIndex(level->findData(int(Kiv::User::Override)));
            QTest::mouseClick(edit->form().applyButton, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->form().editButton, Qt::LeftButton);
        EXPECT_EQ(settings.pending(), 0u);
        // The dialog still open follows at once.
        EXPECT_EQ(app().currentAccessLevel(), int(Kiv::User::Override));
        pick(dialog, m_ben);
        EXPECT_FALSE(dialog->form().deleteButton->isEnabled()) << "an Override user deletes only his own account";
        EXPECT_FALSE(dialog->form().editButton->isEnabled());
        OrvelloTest::keepScreenshot(*dialog, QStringLiteral("users_after_demoting_oneself"), dialog->size());
        // Undo inside the dialog: the step that would make him Admin again
        // is refused.
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QUndoStack &history = *UndoController::instance()->stack();
        const auto historyBefore = std::tuple(history.count(), history.index(), history.isClean());
        QAction *undo = UndoController::instance()->createUndoAction();
        EXPECT_FALSE(undo->isEnabled()) << "an Undo the level may not make is not offered";
        EXPECT_TRUE(undo->toolTip().contains(QStringLiteral("Override"))) << qPrintable(undo->toolTip());
        QTest::keyClick(dialog->usersTable(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Archive::getConstObject<Kiv::User>(m_ana)->getAccessLevel(), Kiv::User::Override);
        EXPECT_EQ(std::tuple(history.count(), history.index(), history.isClean()), historyBefore)
            << "the refused step stays in the history";
    });
    EXPECT_EQ(app().currentAccessLevel(), int(Kiv::User::Override));
    EXPECT_EQ(OrvelloGui::instance()->accessLevel(), int(Kiv::User::Override));
    EXPECT_FALSE(app().action(TalvikApp::PreferencesAction)->isVisible());
    EXPECT_FALSE(adminEditGoesThrough()) << "the gate still took him for an Admin";
    EXPECT_TRUE(openEditGoesThrough());
}

// The last Admin cannot make himself anything else: the settings dialog
// offers no other level, and the command pushed all the same is refused.
TEST_F(UsersLogin, TheLastAdminStaysAdmin)
{
    makeGuardedLocation();
    {
        ModalDriver driver;
        driver.then(loginAs(m_cy)).then(typePasswords({"cy"}));
        ASSERT_TRUE(app().openProjectFile(m_path));
    }
    UndoController::instance()->push(new EditUserCommand(qint32(m_ana), "Ana", Kiv::User::Schedule, std::nullopt));
    ASSERT_EQ(Kiv::countAdminUsers(0), 1);
    inEditUsers([this](EditUsersDialog *dialog, ModalDriver &settings) {
        pick(dialog, m_cy);
        settings.then([](QWidget *modal) {
            auto *edit = qobject_cast<UserSettingsDialog *>(modal);
            ASSERT_NE(edit, nullptr) << modal->metaObject()->className();
            EXPECT_FALSE(edit->form().accessLevelCombo->isEnabled());
            edit->reject();
        });
        QTest::mouseClick(dialog->form().editButton, Qt::LeftButton);
        EXPECT_EQ(settings.pending(), 0u);
    });
    UndoController::instance()->push(new EditUserCommand(qint32(m_cy), "Cy", Kiv::User::Override, std::nullopt));
    EXPECT_EQ(Archive::getConstObject<Kiv::User>(m_cy)->getAccessLevel(), Kiv::User::Admin);
    EXPECT_EQ(app().currentAccessLevel(), int(Kiv::User::Admin));
}

// The only account undone in the users dialog of a location without users:
// the dialog shows its empty page again, "No users available".
TEST_F(UsersLogin, UndoingTheOnlyUserShowsNoUsersAvailable)
{
    ASSERT_TRUE(app().newProject());
    ASSERT_EQ(app().currentAccessLevel(), int(Kiv::noUsersLevel));
    inEditUsers([](EditUsersDialog *dialog, ModalDriver &settings) {
        ASSERT_EQ(dialog->form().stackedWidget->currentIndex(), 0);
        settings.then([](QWidget *modal) {
            auto *edit = qobject_cast<UserSettingsDialog *>(modal);
            ASSERT_NE(edit, nullptr) << modal->metaObject()->className();
            QTest::keyClicks(edit->form().nameEdit, QStringLiteral("Ana"));
            QTest::mouseClick(edit->form().applyButton, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->form().newButton, Qt::LeftButton);
        ASSERT_EQ(settings.pending(), 0u);
        ASSERT_EQ(dialog->form().stackedWidget->currentIndex(), 1);
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog->usersTable(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Archive::getArrayObjectCount(Kiv::User::arrayId), 0u);
        EXPECT_EQ(dialog->form().stackedWidget->currentIndex(), 0);
        auto *empty = dialog->form().stackedWidget->currentWidget()->findChild<QLabel *>(QStringLiteral("emptyLabel"));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->text(), QStringLiteral("No users available"));
        EXPECT_TRUE(empty->isVisible());
        OrvelloTest::keepScreenshot(*dialog, QStringLiteral("users_only_user_undone"), dialog->size());
        // And redone: the table again.
        QTest::keyClick(dialog, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(dialog->form().stackedWidget->currentIndex(), 1);
    });
}

// Ctrl+Z and Ctrl+Y in the login of another location undo nothing of the
// location still open; Cancel leaves it as it was, changes and all.
TEST_F(UsersLogin, TheLoginOfAnotherLocationUndoesNothingOfTheOpenOne)
{
    makeGuardedLocation();
    const QString other = m_temp.filePath(QStringLiteral("other.ovl"));
    ASSERT_TRUE(QFile::copy(m_path, other));
    {
        ModalDriver driver;
        driver.then(loginAs(m_ana)).then(typePasswords({"ana"}));
        ASSERT_TRUE(app().openProjectFile(m_path));
    }
    ArchiveProject *open = app().project();
    const std::size_t panoramas = Archive::getArrayObjectCount(Kiv::Panorama::arrayId);
    UndoController::instance()->push(new CreatePanoramaCommand(QSize(640, 480)));
    ASSERT_EQ(Archive::getArrayObjectCount(Kiv::Panorama::arrayId), panoramas + 1);
    ASSERT_TRUE(app().project()->isModified());

    ModalDriver driver;
    std::size_t whileLoggingIn = 0;
    driver.then([&whileLoggingIn](QWidget *modal) {
        auto *login = qobject_cast<LoginUsersDialog *>(modal);
        ASSERT_NE(login, nullptr) << modal->metaObject()->className();
        QApplication::setActiveWindow(login);
        ASSERT_TRUE(QTest::qWaitForWindowActive(login));
        QTest::keyClick(login->usersTable(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(login->usersTable(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(login->usersTable(), Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(login->usersTable(), Qt::Key_Z, Qt::ControlModifier);
        whileLoggingIn = Archive::getArrayObjectCount(Kiv::Panorama::arrayId);
        login->form().cancelButton->click();
    });
    m_prompter.answer(PromptButton::Discard);
    EXPECT_FALSE(app().openProjectFile(other));
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_EQ(whileLoggingIn, panoramas + 1) << "the login undid a step of the open location";
    EXPECT_EQ(app().project(), open);
    EXPECT_EQ(Archive::getArrayObjectCount(Kiv::Panorama::arrayId), panoramas + 1);
    EXPECT_TRUE(app().project()->isModified());
    EXPECT_TRUE(UndoController::instance()->stack()->canUndo());
}

// A location with users in which nobody is logged in (the account deleted,
// and the save that was to close the location failed) gives no rights at
// all: not an Admin's, not a location without users'.
TEST_F(UsersLogin, ALocationWithUsersAndNobodyLoggedInActsWithNoRights)
{
    makeGuardedLocation();
    {
        ModalDriver driver;
        driver.then(loginAs(m_cy)).then(typePasswords({"cy"}));
        ASSERT_TRUE(app().openProjectFile(m_path));
    }
    UserSession::setSaveAndClose([] { return false; });
    const auto restore = qScopeGuard([] { UserSession::setSaveAndClose({}); });
    inEditUsers([this](EditUsersDialog *dialog, ModalDriver &) {
        pick(dialog, m_cy);
        m_prompter.answer(PromptButton::Ok);
        QTest::mouseClick(dialog->form().deleteButton, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << "the dialog kept serving nobody";
    });
    ASSERT_TRUE(app().hasOpenProject()) << "the failed save keeps the location open";
    ASSERT_GT(Archive::getArrayObjectCount(Kiv::User::arrayId), 0u);
    EXPECT_EQ(app().currentAccessLevel(), Kiv::noRightsLevel);
    EXPECT_EQ(OrvelloGui::instance()->accessLevel(), Kiv::noRightsLevel);
    EXPECT_FALSE(app().action(TalvikApp::PreferencesAction)->isVisible());
    EXPECT_FALSE(adminEditGoesThrough());
    EXPECT_FALSE(openEditGoesThrough()) << "nobody logged in edited what every user may";
    UndoController::instance()->push(new CreateUserCommand("Eve", Kiv::User::Admin, "h"));
    EXPECT_EQ(Archive::getArrayObjectCount(Kiv::User::arrayId), 2u) << "nobody logged in added an account";
}

// File > Open of the file that is open leaves it as it is: no login over a
// closed location, the window, the user and the history stay.
TEST_F(UsersLogin, CtrlOOfTheOpenFileLeavesItOpenAsItIs)
{
    makeGuardedLocation();
    {
        ModalDriver driver;
        driver.then(loginAs(m_ben)).then(typePasswords({"ben"}));
        ASSERT_TRUE(app().openProjectFile(m_path));
    }
    KivWindow *window = OrvelloGui::instance()->primaryWindow();
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ArchiveProject *open = app().project();
    UndoController::instance()->push(new CreateObjectFolderCommand(0));
    ModalDriver driver;
    m_prompter.answerFiles({m_path});
    QTest::keySequence(window, app().action(TalvikApp::OpenAction)->shortcut());
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.unexpected().isEmpty()) << "a login came: " << driver.unexpected().join(", ").toStdString();
    EXPECT_EQ(app().project(), open);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(app().currentUserId(), qint32(m_ben));
    EXPECT_TRUE(UndoController::instance()->stack()->canUndo());
}
