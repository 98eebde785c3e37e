/*
 * Runs the user list, user settings, password and login dialogs against a real user array and
 * checks the stored users, the session and the undo stack afterwards. One model, fed by the
 * transponder, is handed to the list dialogs, so an edit made through a dialog comes back to its
 * table as an array change. The logged-in id and level come from UserSession, which a test sets
 * before it builds a dialog. Message prompts are answered by the fixture's prompter and modal
 * dialogs by a ModalDriver; both need their answers queued before the call that opens the window.
 */
#include "controllers_views/edit_users_dialog.h"
#include "controllers_views/login_dialog.h"
#include "controllers_views/password_widgets.h"
#include "controllers_views/user_model.h"
#include "controllers_views/user_settings_dialog.h"

#include "users_test_support.h"

#include "edit_commands/user_commands.h"
#include "talvik_core/archive/transponder.h"

#include "orvello_test/modal_driver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

#include <memory>

namespace {

using Kiv::User;
using OrvelloTest::ModalDriver;
using Talvik::PromptButton;
using UsersTest::UsersLocation;

class UsersDialogs : public UsersLocation
{
protected:
    UsersDialogs() : m_transponder(std::make_unique<Archive::ArrayTransponder>(User::arrayId, locationId()))
    {
        QObject::connect(m_transponder.get(), &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &change) {
                             model.onUserArrayChanged(Archive::ArrayChange<User>(change));
                         });
    }

    // Makes the user's row current by id, so tests do not depend on row order. A failed ASSERT
    // returns only from this helper, not from the test that called it.
    static void select(AbstractUsersDialog &dialog, quint32 userId)
    {
        const QModelIndex index = ArchiveObjectModel::indexForObjectId(dialog.usersTable()->model(), userId);
        ASSERT_TRUE(index.isValid());
        dialog.usersTable()->setCurrentIndex(index);
    }

    // Counts in the archive rather than in the model, so a stale model cannot hide a wrong result.
    static int userCount() { return int(Archive::getArrayObjectCount(User::arrayId, 0)); }

    // No test here calls load(): the rows are there once a list dialog has been built on the
    // model.
    UserModel model{0};

private:
    // Declared after model, so it goes first and no change signal can reach a destroyed model.
    std::unique_ptr<Archive::ArrayTransponder> m_transponder;
};

// One row of the table: who is logged in and which row is selected, then the expected state of the
// three buttons.
struct ActionCase
{
    // 255 goes with user id -1, the state in which nobody is logged in.
    int level;
    bool ownRow;
    bool newEnabled;
    bool editEnabled;
    bool deleteEnabled;
};

// Nobody logged in and level 0 may act on both rows; levels 1 and 2 only on their own. For {1,
// false, true, false, false} the session is Me at level 1 and Ben's row is selected, so New... is
// enabled while Edit... and Delete are not.
TEST_F(UsersDialogs, TheLoggedInLevelDecidesWhichActionsARowOffers)
{
    const quint32 admin = addUser("Ana", User::Admin, 1, "a");
    const quint32 other = addUser("Ben", User::Admin, 2, "b");
    const quint32 own = addUser("Me", User::Override, 3, "m");
    const ActionCase cases[] = {
        // level, own row, New..., Edit..., Delete
        {255, false, true, true, true}, {255, true, true, true, true},  {0, false, true, true, true},
        {0, true, true, true, true},    {1, false, true, false, false}, {1, true, true, true, true},
        {2, false, true, false, false}, {2, true, true, true, true},
    };
    for (const ActionCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.ownRow ? " own row" : " other row"));
        // Me is logged in at both level 1 and level 2 although its stored level stays the same, so
        // the buttons are tested against the session's level and not the record's.
        UserSession::setCurrent(c.level == 255 ? -1 : qint32(c.level == 0 ? admin : own), c.level);
        EditUsersDialog dialog(&model);
        // The dialog is never shown here, so isVisible() would be false for any child;
        // isVisibleTo() tells whether the button would appear along with the dialog.
        EXPECT_FALSE(dialog.form().editButton->isVisibleTo(&dialog)) << "no row is current yet";
        EXPECT_FALSE(dialog.form().deleteButton->isEnabled());
        const quint32 target = c.ownRow ? (c.level == 0 ? admin : own) : other;
        if (c.level == 255 && c.ownRow)
            select(dialog, own);
        else
            select(dialog, target);
        EXPECT_EQ(dialog.form().newButton->isEnabled(), c.newEnabled);
        EXPECT_TRUE(dialog.form().editButton->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.form().editButton->isEnabled(), c.editEnabled);
        EXPECT_EQ(dialog.form().deleteButton->isEnabled(), c.deleteEnabled);
    }
}

TEST_F(UsersDialogs, TheLastAdminIsNeitherDeletedNorDemoted)
{
    const quint32 admin = addUser("Ana", User::Admin, 1, "a");
    addUser("Ben", User::Schedule, 2, "b");
    // The rule holds for the admin itself and also when nobody is logged in, the state that
    // otherwise permits every action.
    for (qint32 loggedIn : {qint32(admin), -1}) {
        SCOPED_TRACE(loggedIn);
        // The prompter belongs to the fixture and lives through both rounds; without clearing it
        // the second round would count two prompts.
        prompter.clear();
        UserSession::setCurrent(loggedIn, loggedIn == -1 ? 255 : 0);
        EditUsersDialog dialog(&model);
        select(dialog, admin);
        dialog.deleteUser();
        ASSERT_EQ(prompter.count(), 1u);
        EXPECT_EQ(prompter.prompts()[0].message.text, QStringLiteral("The last admin user account cannot be deleted."));
        EXPECT_TRUE(user(admin));
        // The refusal comes before a command is pushed, so there is nothing to undo.
        EXPECT_EQ(undoStack().count(), 0);
    }

    UserSettingsDialog settings(qint32(admin), false);
    // With one admin left its level is locked, but the rest of the form still works: the new name
    // is stored and the level stays Admin.
    EXPECT_FALSE(settings.form().accessLevelCombo->isEnabled());
    settings.form().nameEdit->setText("Anna");
    settings.apply();
    EXPECT_EQ(user(admin)->getAccessLevel(), User::Admin);
    EXPECT_EQ(user(admin)->getName(), QStringLiteral("Anna"));
}

// Three attempts on the same account: cancelled, confirmed with a failing save, and confirmed with
// a working one. Ana is a second admin, so the last-admin rule does not step in first.
TEST_F(UsersDialogs, DeletingOnesOwnAccountAsksThenSavesAndCloses)
{
    addUser("Ana", User::Admin, 1, "a");
    const quint32 me = addUser("Me", User::Admin, 2, "m");
    UserSession::setCurrent(qint32(me), 0);
    int closes = 0;
    bool saveWorks = false;
    // The callback captures by reference, so setting saveWorks later changes its answer without
    // installing it again.
    UserSession::setSaveAndClose([&] {
        ++closes;
        return saveWorks;
    });

    EditUsersDialog dialog(&model);
    dialog.show();
    select(dialog, me);
    // The answer is queued first because deleteUser() shows its prompt and uses the reply before
    // it returns.
    prompter.answer(PromptButton::Cancel);
    dialog.deleteUser();
    EXPECT_TRUE(user(me)) << "Cancel keeps the account";
    EXPECT_EQ(closes, 0);
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.prompts()[0].message.text, QStringLiteral("Attempting to delete the current user"));
    EXPECT_EQ(prompter.prompts()[0].message.informativeText,
              QStringLiteral("If you proceed, the project will be closed and you will be locked out."));

    prompter.answer(PromptButton::Ok);
    dialog.deleteUser();
    // The user is deleted even though the save then fails; the callback's false only stops the
    // dialog from closing.
    EXPECT_FALSE(user(me));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialog.isVisible()) << "a failed save keeps the location and the dialog open";

    // Undo brings the account back under the same id, so me is still valid. Its row was removed in
    // between and has to be selected again.
    undoStack().undo();
    select(dialog, me);
    saveWorks = true;
    prompter.answer(PromptButton::Ok);
    dialog.deleteUser();
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(prompter.hasUnscriptedPrompts());
}

// The session is still the fixture's, with nobody logged in, and Ben is not an admin, so the
// deletion runs without a prompt.
TEST_F(UsersDialogs, DeletingAnotherUserLeavesTheRestAndShowsTheEmptyPageWhenNoneRemain)
{
    const quint32 ben = addUser("Ben", User::Override, 2, "b");
    EditUsersDialog dialog(&model);
    // Page 1 holds the table and page 0 the label for an empty list; the page follows the model as
    // its last row goes.
    EXPECT_EQ(dialog.form().stackedWidget->currentIndex(), 1);
    select(dialog, ben);
    dialog.deleteUser();
    EXPECT_EQ(userCount(), 0);
    EXPECT_EQ(prompter.count(), 0u);
    EXPECT_EQ(dialog.form().stackedWidget->currentIndex(), 0);
    EXPECT_EQ(dialog.form().emptyLabel->text(), QStringLiteral("No users available"));
}

// What each level does through the dialogs, as its user clicks: New...
// adds a user at most at the creator's own level (an empty password is a
// password like any other), Edit... changes the own account, and another's
// account is neither edited nor deleted below Admin.
TEST_F(UsersDialogs, EveryLevelAddsUsersUpToItsOwnLevelAndKeepsItsOwnAccount)
{
    const quint32 ana = addUser("Ana", User::Admin, 1, "a");
    const quint32 ben = addUser("Ben", User::Schedule, 2, "b");
    const struct
    {
        // The level logged in with, the highest level its combo may offer, and whether it may edit
        // and delete other users.
        quint8 level;
        quint8 highestOffered;
        bool managesOthers;
    } cases[] = {{User::Admin, User::Admin, true},
                 {User::Schedule, User::Schedule, false},
                 {User::Override, User::Override, false}};
    // Starting at 10 keeps the added users clear of the numbers 1 and 2 that Ana and Ben have.
    quint8 number = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.level));
        const quint32 me = addUser(QStringLiteral("Me %1").arg(c.level), c.level, number++, "m");
        UserSession::setCurrent(qint32(me), c.level);
        EditUsersDialog dialog(&model);
        dialog.show();

        const QString newName = QStringLiteral("New %1").arg(c.level);
        {
            ModalDriver driver;
            // The step is queued before the click, because the click returns only after the modal
            // dialog has closed. A pending() of zero afterwards proves that the step ran;
            // otherwise its expectations could be skipped unnoticed.
            driver.then([&](QWidget *modal) {
                auto *settings = qobject_cast<UserSettingsDialog *>(modal);
                ASSERT_NE(settings, nullptr) << modal->metaObject()->className();
                QComboBox *combo = settings->form().accessLevelCombo;
                ASSERT_GT(combo->count(), 0);
                // The combo lists the highest permitted level first, so item 0 is the upper limit
                // for this user.
                EXPECT_EQ(combo->itemData(0).toInt(), int(c.highestOffered));
                combo->setCurrentIndex(0);
                settings->form().nameEdit->setText(newName);
                QTest::mouseClick(settings->form().applyButton, Qt::LeftButton);
            });
            ASSERT_TRUE(dialog.form().newButton->isEnabled());
            QTest::mouseClick(dialog.form().newButton, Qt::LeftButton);
            EXPECT_EQ(driver.pending(), 0u);
        }
        // After adding, the dialog makes the new user's row current, which is how the test learns
        // the new id.
        const QModelIndex added = dialog.usersTable()->currentIndex();
        ASSERT_TRUE(added.isValid());
        const auto created = user(added.data(ArchiveObjectModel::ObjectIdRole).toUInt());
        ASSERT_TRUE(created);
        EXPECT_EQ(created->getName(), newName);
        EXPECT_EQ(created->getAccessLevel(), c.highestOffered);
        // The password fields were left empty, and the digest of the empty password is stored
        // rather than no hash.
        EXPECT_EQ(created->getPasswordHash(), hashControllerPassword(QString()));

        // The own account: renamed and, below Admin, set to the lowest level.
        select(dialog, me);
        ASSERT_TRUE(dialog.form().editButton->isEnabled());
        {
            ModalDriver driver;
            driver.then([&](QWidget *modal) {
                auto *settings = qobject_cast<UserSettingsDialog *>(modal);
                ASSERT_NE(settings, nullptr);
                settings->form().nameEdit->setText(QStringLiteral("Renamed %1").arg(c.level));
                QComboBox *combo = settings->form().accessLevelCombo;
                // Looked up by value because the position shifts with the levels offered: Override
                // is at index 2 when all three are listed and at 0 when it is the only one.
                combo->setCurrentIndex(combo->findData(int(User::Override)));
                QTest::mouseClick(settings->form().applyButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog.form().editButton, Qt::LeftButton);
            EXPECT_EQ(driver.pending(), 0u);
        }
        EXPECT_EQ(user(me)->getName(), QStringLiteral("Renamed %1").arg(c.level));
        // The Admin round can demote itself because Ana remains as another admin.
        EXPECT_EQ(user(me)->getAccessLevel(), User::Override);
        EXPECT_EQ(user(me)->getPasswordHash(), hashControllerPassword("m")) << "the password stays";

        // Another's account.
        select(dialog, ben);
        // In the Admin round the stored level is already Override, yet Ben's buttons are enabled:
        // the level given to setCurrent() still decides.
        EXPECT_EQ(dialog.form().editButton->isEnabled(), c.managesOthers);
        EXPECT_EQ(dialog.form().deleteButton->isEnabled(), c.managesOthers);
        if (!c.managesOthers) {
            ModalDriver driver;
            // Called directly, past the disabled buttons, to show that the methods refuse by
            // themselves. The driver has no step queued and only records whether a window opened.
            dialog.editUser();
            dialog.deleteUser();
            EXPECT_TRUE(driver.seen().isEmpty());
            EXPECT_TRUE(user(ben));
            EXPECT_EQ(user(ben)->getName(), QStringLiteral("Ben"));
        }
    }
    EXPECT_EQ(user(ana)->getAccessLevel(), User::Admin);
    EXPECT_FALSE(prompter.hasUnscriptedPrompts());
}

// A user from an older file has no password: renaming and re-levelling it
// goes through with the password fields left empty, which stores the digest
// of the empty password; that user then logs in with an empty entry.
TEST_F(UsersDialogs, AUserWithoutAPasswordIsRenamedAndRelevelled)
{
    const quint32 ana = addUser("Ana", User::Admin, 1, "a");
    const struct
    {
        // Names the round in failure messages; byAdmin chooses who is logged in, and level is what
        // the combo is set to.
        const char *name;
        bool byAdmin;
        quint8 level;
    } cases[] = {{"an Admin re-levels it", true, User::Schedule}, {"its user renames it", false, User::Override}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // No password argument leaves the hash unset, which hasPassword() reports as false. Each
        // round adds its own user, since the first round gives its user a hash.
        const quint32 old = addUser("Old", User::Override, 2);
        ASSERT_FALSE(user(old)->hasPassword());
        UserSession::setCurrent(qint32(c.byAdmin ? ana : old), c.byAdmin ? User::Admin : User::Override);
        UserSettingsDialog dialog(qint32(old), false);
        dialog.show();
        // With no password to replace, the fields are open from the start and there is no button
        // to open them. A user who has a password gets the reverse.
        EXPECT_FALSE(dialog.passwordWidget()->isHidden());
        EXPECT_TRUE(dialog.form().changePasswordButton->isHidden());
        dialog.form().nameEdit->setText(QStringLiteral("Older"));
        QComboBox *combo = dialog.form().accessLevelCombo;
        combo->setCurrentIndex(combo->findData(int(c.level)));
        QTest::mouseClick(dialog.form().applyButton, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(user(old)->getName(), QStringLiteral("Older"));
        EXPECT_EQ(user(old)->getAccessLevel(), c.level);
        EXPECT_EQ(user(old)->getPasswordHash(), hashControllerPassword(QString()));
    }
}

// With no users yet, the new-user form fixes the level at Admin, so that a location's first user
// can manage the later ones.
TEST_F(UsersDialogs, TheFirstUserIsAnAdminAndIsSelected)
{
    EditUsersDialog dialog(&model);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Users"));
    EXPECT_EQ(dialog.form().stackedWidget->currentIndex(), 0);
    ModalDriver driver;
    driver.then([](QWidget *modal) {
        auto *settings = qobject_cast<UserSettingsDialog *>(modal);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->windowTitle(), QStringLiteral("New User"));
        EXPECT_EQ(settings->form().applyButton->text(), QStringLiteral("Add"));
        EXPECT_EQ(settings->form().accessLevelCombo->currentData().toInt(), int(User::Admin));
        EXPECT_FALSE(settings->form().accessLevelCombo->isEnabled());
        // The placeholder shows the name the list falls back to if the field stays empty; the
        // added row does read "User 1".
        EXPECT_EQ(settings->form().nameEdit->placeholderText(), QStringLiteral("User 1"));
        EXPECT_TRUE(settings->form().changePasswordButton->isHidden());
        // A new user has no old password to confirm, so the form holds a NewPasswordWidget. The
        // cast is unchecked and relies on the dialog having been opened for a new user.
        auto *password = static_cast<NewPasswordWidget *>(settings->passwordWidget());
        password->form().newPasswordEdit->setText("pw");
        // The first click compares "pw" with an empty repeat field and is refused; after the
        // repeat is filled in, the second click adds the user and lets newUser() return.
        settings->form().applyButton->click();
        EXPECT_TRUE(settings->isVisible()) << "entries that differ are refused";
        password->form().repeatPasswordEdit->setText("pw");
        settings->form().applyButton->click();
    });
    dialog.newUser();
    EXPECT_EQ(driver.pending(), 0u);
    ASSERT_EQ(userCount(), 1);
    const QModelIndex current = dialog.usersTable()->currentIndex();
    ASSERT_TRUE(current.isValid());
    const quint32 id = current.data(ArchiveObjectModel::ObjectIdRole).toUInt();
    EXPECT_EQ(user(id)->getAccessLevel(), User::Admin);
    EXPECT_EQ(user(id)->getPasswordHash(), hashControllerPassword("pw"));
    EXPECT_EQ(current.data().toString(), QStringLiteral("User 1"));
    EXPECT_EQ(dialog.form().stackedWidget->currentIndex(), 1);
}

// A session at level 1 is offered {1, 2}, and at level 2 just {2}, where the combo is disabled as
// there is nothing to choose. The edited user is an Override, so the lock on the last admin plays
// no part.
TEST_F(UsersDialogs, TheComboOffersNoMoreThanTheLoggedInLevel)
{
    const struct
    {
        int level;
        std::vector<int> offered;
        bool enabled;
    } cases[] = {{255, {0, 1, 2}, true}, {0, {0, 1, 2}, true}, {1, {1, 2}, true}, {2, {2}, false}};
    const quint32 me = addUser("Me", User::Override, 1, "m");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        UserSession::setCurrent(qint32(me), c.level);
        UserSettingsDialog dialog(qint32(me), false);
        std::vector<int> offered;
        for (int i = 0; i < dialog.form().accessLevelCombo->count(); ++i)
            offered.push_back(dialog.form().accessLevelCombo->itemData(i).toInt());
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(dialog.form().accessLevelCombo->isEnabled(), c.enabled);
    }
}

TEST_F(UsersDialogs, EditingWithoutChangesPushesNothingButAChangedPasswordIsStored)
{
    const quint32 ana = addUser("Ana", User::Admin, 1, "old");
    {
        UserSettingsDialog dialog(qint32(ana), false);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit User"));
        EXPECT_TRUE(dialog.passwordWidget()->isHidden());
        // Nothing was altered, so the dialog is accepted without pushing a command, and no empty
        // step lands on the undo stack.
        dialog.apply();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(undoStack().count(), 0);
    }
    UserSettingsDialog dialog(qint32(ana), false);
    // Shown because the refusal is recognised below by the dialog still being visible.
    dialog.show();
    // Press and release are sent apart because the fields must open on the press already; a full
    // click would not tell the two moments apart.
    QTest::mousePress(dialog.form().changePasswordButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.passwordWidget()->isHidden());
    EXPECT_TRUE(dialog.form().changePasswordButton->isHidden());
    QTest::mouseRelease(dialog.form().changePasswordButton, Qt::LeftButton);
    // A user with a password gets the widget that also asks for the old one. The unchecked cast
    // holds just for that case.
    auto *change = static_cast<ChangePasswordWidget *>(dialog.passwordWidget());
    change->form().oldPasswordEdit->setText("wrong");
    change->form().newPasswordEdit->setText("new");
    change->form().repeatPasswordEdit->setText("new");
    dialog.apply();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(user(ana)->getPasswordHash(), hashControllerPassword("old"));
    // Correcting the old password is enough; the new entries survive the refusal.
    change->form().oldPasswordEdit->setText("old");
    dialog.apply();
    EXPECT_EQ(user(ana)->getPasswordHash(), hashControllerPassword("new"));
    // One command in all: neither the unchanged dialog nor the refused attempt left one behind.
    EXPECT_EQ(undoStack().count(), 1);
}

TEST_F(UsersDialogs, TheLoginTakesOnlyTheRightPassword)
{
    addUser("Ana", User::Admin, 1, "a");
    const quint32 ben = addUser("Ben", User::Schedule, 2, "right");
    LoginUsersDialog dialog(&model, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Login"));
    EXPECT_FALSE(dialog.form().loginButton->isEnabled());
    select(dialog, ben);
    EXPECT_TRUE(dialog.form().loginButton->isEnabled());

    // Builds a step that checks the prompt names Ben, enters the given password and presses OK.
    auto typeAndOk = [](const char *password) {
        return [password](QWidget *modal) {
            auto *passwordDialog = qobject_cast<PasswordDialog *>(modal);
            ASSERT_NE(passwordDialog, nullptr);
            EXPECT_EQ(static_cast<EnterPasswordWidget *>(passwordDialog->passwordWidget())->form().promptLabel->text(),
                      QStringLiteral("Enter password for Ben"));
            static_cast<EnterPasswordWidget *>(passwordDialog->passwordWidget())
                ->form()
                .passwordEdit->setText(password);
            passwordDialog->okButton()->click();
            // A wrong password leaves the dialog open, so the step has to cancel it or login()
            // would not return. The right one closes it by itself.
            if (QString::fromLatin1(password) != QLatin1String("right")) {
                EXPECT_TRUE(passwordDialog->isVisible());
                passwordDialog->cancelButton()->click();
            }
        };
    };
    {
        ModalDriver driver;
        driver.then(typeAndOk("wrong"));
        dialog.login();
        EXPECT_EQ(driver.pending(), 0u);
        // The id is still the -1 set by the fixture, so the failed attempt did not touch the
        // session.
        EXPECT_EQ(UserSession::current().userId, -1) << "a wrong password logs nobody in";
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    ModalDriver driver;
    driver.then(typeAndOk("right"));
    // The same login dialog is used again: a failed attempt does not end it.
    dialog.login();
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(UserSession::current().userId, qint32(ben));
    EXPECT_EQ(UserSession::current().accessLevel, int(User::Schedule));
}

TEST_F(UsersDialogs, ALocationWithoutUsersNeedsNoLogin)
{
    ModalDriver driver;
    // With no users the call returns true at once, and the driver, which has no step queued, sees
    // no window.
    EXPECT_TRUE(runLoginDialog(locationId()));
    EXPECT_TRUE(driver.seen().isEmpty());
}

TEST_F(UsersDialogs, CancellingTheLoginRefusesTheLocation)
{
    addUser("Ana", User::Admin, 1, "a");
    ModalDriver driver;
    // Cancel makes the call return false, which tells the caller not to open the location; the
    // session keeps the fixture's 255.
    driver.then(ModalDriver::click(QStringLiteral("Cancel")));
    EXPECT_FALSE(runLoginDialog(locationId()));
    EXPECT_EQ(driver.seen(), QStringList{QStringLiteral("Login")});
    EXPECT_EQ(UserSession::current().accessLevel, 255);
}

} // namespace

// Tab goes from the name and the level through the password fields to Add
// and Cancel, and each label's key names its field.
TEST_F(UsersDialogs, TabGoesThroughTheFormInTheOrderItShows)
{
    // An id of -1 opens the form for a new user, hence the NewPasswordWidget below.
    UserSettingsDialog dialog(-1, false);
    const auto *password = static_cast<NewPasswordWidget *>(dialog.passwordWidget());
    QList<QWidget *> order;
    QWidget *next = dialog.form().nameEdit;
    // The focus chain is a ring that also holds widgets Tab skips, such as labels and containers.
    // The loop goes round once from the name field and keeps those that take Tab focus and would
    // be visible; contains() guards against listing one twice.
    do {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(&dialog) && !order.contains(next))
            order.append(next);
        next = next->nextInFocusChain();
    } while (next != dialog.form().nameEdit);
    EXPECT_EQ(order, (QList<QWidget *>{dialog.form().nameEdit, dialog.form().accessLevelCombo,
                                       password->form().newPasswordEdit, password->form().repeatPasswordEdit,
                                       dialog.form().applyButton, dialog.form().cancelButton}));
    // A label's shortcut key moves the focus to its buddy, so a missing buddy would leave the key
    // without effect.
    EXPECT_EQ(dialog.form().usernameLabel->buddy(), dialog.form().nameEdit);
    EXPECT_EQ(dialog.form().accessLevelLabel->buddy(), dialog.form().accessLevelCombo);
}
