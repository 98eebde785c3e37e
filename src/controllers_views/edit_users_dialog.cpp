/*
 * Shows the accounts of database 0, or an empty page when there are none, and lets the logged-in
 * user add, edit and delete them. The model's signals lead to refresh(), which works out the
 * buttons from the current row and the page from the stored count, so changes made elsewhere show
 * as well. Editing and deleting ask UserSession::canEditUser() again when they run. Deletion goes
 * through an undo command, after checks that keep the last Admin and confirm the loss of one's own
 * account.
 */
#include "controllers_views/edit_users_dialog.h"

#include "controllers_views/user_model.h"
#include "controllers_views/user_settings_dialog.h"
#include "edit_commands/user_commands.h"
#include "kiv/user.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QPushButton>
#include <QTableView>

namespace {

// A count that fails is logged and given as 0, which showUsersOrEmptyPage() shows as the empty
// page.
int userCount()
{
    try {
        return int(Archive::getArrayObjectCount(Kiv::User::arrayId, 0));
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "The users cannot be counted: %s", error.what());
        return 0;
    }
}

Archive::ConstObjectPtr<Kiv::User> committedUser(qint32 userId)
{
    // Tested before the cast: -1, which stands for no user, would otherwise become id 4294967295.
    if (userId < 0)
        return {};
    return Archive::getConstObject<Kiv::User>(quint32(userId), 0);
}

} // namespace

EditUsersDialog::EditUsersDialog(UserModel *model, QWidget *parent) : TranslatableWidget(model, parent)
{
    setObjectName(QStringLiteral("EditUsersDialog"));
    // Appended behind the form's own pages; showUsersOrEmptyPage() counts on the table having
    // index 1.
    ui.stackedWidget->addWidget(usersTable());
    if (model) {
        // A new account becomes the current row, so that the buttons apply to it at once.
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int) {
            usersTable()->setCurrentIndex(userModel()->index(first, 0));
            refresh();
        });
        // An undo or redo, here or in a main window, adds and removes
        // accounts too: the page shows what the location holds.
        connect(model, &QAbstractItemModel::rowsRemoved, this, &EditUsersDialog::refresh);
        connect(model, &QAbstractItemModel::modelReset, this, &EditUsersDialog::refresh);
        connect(model, &QAbstractItemModel::dataChanged, this, &EditUsersDialog::refresh);
    }
    ui.editButton->hide();
    // Anyone may add accounts: the settings dialog offers no level above the
    // creator's own.
    ui.newButton->setEnabled(true);
    ui.deleteButton->setEnabled(false);
    connect(ui.editButton, &QPushButton::clicked, this, &EditUsersDialog::editUser);
    connect(ui.newButton, &QPushButton::clicked, this, &EditUsersDialog::newUser);
    connect(ui.deleteButton, &QPushButton::clicked, this, &EditUsersDialog::deleteUser);
    showUsersOrEmptyPage();
}

void EditUsersDialog::showUsersOrEmptyPage()
{
    ui.stackedWidget->setCurrentIndex(userCount() > 0 ? 1 : 0);
}

void EditUsersDialog::refresh()
{
    // A change in the model need not move the current row, so the buttons are worked out anew
    // here. The previous index is ignored and may be invalid.
    onCurrentChanged(usersTable()->currentIndex(), QModelIndex());
    showUsersOrEmptyPage();
}

void EditUsersDialog::followAccessLevel(int level)
{
    if (level < 0) {
        reject();
        return;
    }
    refresh();
}

void EditUsersDialog::onCurrentChanged(const QModelIndex &current, const QModelIndex &)
{
    // Without a current row the id is -1 and canEditUser() is not asked: Edit disappears, while
    // Delete is merely disabled.
    const qint32 id = current.isValid() ? qint32(current.data(ArchiveObjectModel::ObjectIdRole).toUInt()) : -1;
    const bool allowed = current.isValid() && UserSession::canEditUser(UserSession::current(), id);
    ui.editButton->setVisible(current.isValid());
    ui.editButton->setEnabled(allowed);
    ui.deleteButton->setEnabled(allowed);
}

void EditUsersDialog::onItemActivated(const QModelIndex &)
{
    editUser();
}

void EditUsersDialog::editUser()
{
    const qint32 id = currentUserId();
    // Activating a row comes here without passing the button, so the right is checked again.
    if (id < 0 || !UserSession::canEditUser(UserSession::current(), id))
        return;
    UserSettingsDialog dialog(id, false, this);
    dialog.exec();
}

void EditUsersDialog::newUser()
{
    UserSettingsDialog dialog(-1, userCount() == 0, this);
    dialog.exec();
    showUsersOrEmptyPage();
}

void EditUsersDialog::deleteUser()
{
    const qint32 id = currentUserId();
    // One copy of the session serves both the check of the right and the test for the user's own
    // account.
    const UserSession::LoggedInUser loggedIn = UserSession::current();
    if (id < 0 || !UserSession::canEditUser(loggedIn, id))
        return;
    Archive::ConstObjectPtr<Kiv::User> user;
    try {
        user = committedUser(id);
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "User %d cannot be read: %s", id, error.what());
        return;
    }
    if (!user)
        return;
    // Without an Admin nobody could manage the accounts any more.
    if (user->getAccessLevel() == Kiv::User::Admin && Kiv::countAdminUsers(0) <= 1) {
        Talvik::PromptMessage message;
        message.severity = Talvik::PromptSeverity::Warning;
        message.text = tr("The last admin user account cannot be deleted.");
        Talvik::prompter().message(message);
        return;
    }
    const bool ownAccount = id == loggedIn.userId;
    if (ownAccount) {
        Talvik::PromptMessage message;
        message.severity = Talvik::PromptSeverity::Warning;
        message.text = tr("Attempting to delete the current user");
        message.informativeText = tr("If you proceed, the project will be closed and you will be locked out.");
        const Talvik::PromptButton answer = Talvik::prompter().question(
            message, Talvik::PromptButton::Ok | Talvik::PromptButton::Cancel, Talvik::PromptButton::Cancel);
        if (answer != Talvik::PromptButton::Ok)
            return;
    }
    // Until it is pushed the command belongs to this method, which deletes it when the precheck
    // fails.
    auto *command = new DeleteUserCommand(id);
    if (!command->precheck()) {
        delete command;
        return;
    }
    UndoController::instance()->push(command);
    // Reading the account back tells whether the deletion took effect; if the account is still
    // there, the dialog stays open and is refreshed.
    if (ownAccount && !committedUser(id)) {
        // The location goes with the account; a failed save keeps both open
        // so that nothing is lost.
        if (UserSession::saveAndCloseLocation())
            accept();
        return;
    }
    refresh();
}
