#pragma once

#include "controllers_views/abstract_users_dialog.h"
#include "talvik_widgets/translatable_widget.h"
#include "ui_login_users_dialog.h"

#include <QtGlobal>

class UserModel;

// The login into a location that has users. Only a successful login
// accepts it, after which the application knows the logged-in user;
// "Cancel" rejects it, and the opening fails.
class LoginUsersDialog : public Talvik::TranslatableWidget<AbstractUsersDialog, Ui::LoginUsersDialog>
{
    Q_OBJECT
public:
    LoginUsersDialog(UserModel *model, quint32 databaseId, QWidget *parent = nullptr);

    const Ui::LoginUsersDialog &form() const { return ui; }

    void login();

protected:
    void onItemActivated(const QModelIndex &index) override;
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    quint32 m_databaseId;
};

// The login at opening: true when the database has no users or the user
// logged in (the logged-in user is then set), false when the login was
// cancelled. The dialog's parent is the active window.
bool runLoginDialog(quint32 databaseId);
