#pragma once

#include "controllers_views/abstract_users_dialog.h"
#include "talvik_widgets/translatable_widget.h"
#include "ui_login_users_dialog.h"

#include <QString>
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
    // The location the login opens, named in the title: a login can come
    // while another location is open, or over nothing at all.
    void setLocationName(const QString &name);

protected:
    void retranslate() override;
    void onItemActivated(const QModelIndex &index) override;
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    quint32 m_databaseId;
    QString m_locationName;
};

// The login at opening: true when the database has no users or the user
// logged in (the logged-in user is then set), false when the login was
// cancelled. The dialog's parent is the active window. Its title names the
// location (its file's name without folder and suffix) when one is given.
bool runLoginDialog(quint32 databaseId, const QString &locationPath = QString());
