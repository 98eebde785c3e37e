#pragma once

#include "controllers_views/abstract_users_dialog.h"
#include "controllers_views/user_session.h"
#include "talvik_widgets/translatable_widget.h"
#include "ui_edit_users_dialog.h"

class UserModel;

// The users of the open location, behind "Security...": listed, created,
// edited and deleted, each change an undoable command. Who may do what
// follows the logged-in user as it was when the dialog was made.
class EditUsersDialog : public Talvik::TranslatableWidget<AbstractUsersDialog, Ui::EditUsersDialog>
{
    Q_OBJECT
public:
    explicit EditUsersDialog(UserModel *model, QWidget *parent = nullptr);

    const Ui::EditUsersDialog &form() const { return ui; }

    void newUser();
    void editUser();
    void deleteUser();

protected:
    void onItemActivated(const QModelIndex &index) override;
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void showUsersOrEmptyPage();

    UserSession::LoggedInUser m_loggedIn;
};
