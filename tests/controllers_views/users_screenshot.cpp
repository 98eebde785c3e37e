#include "controllers_views/edit_users_dialog.h"
#include "controllers_views/login_dialog.h"
#include "controllers_views/password_widgets.h"
#include "controllers_views/user_model.h"
#include "controllers_views/user_settings_dialog.h"

#include "users_test_support.h"

#include "orvello_test/screenshot.h"

#include <QLineEdit>
#include <QTableView>

#include <memory>

namespace {

class UsersScreenshot : public UsersTest::UsersLocation
{
protected:
    void addUsers()
    {
        m_ana = addUser("Ana", Kiv::User::Admin, 1, "a");
        addUser("Front desk", Kiv::User::Schedule, 2, "b");
        addUser(QString(), Kiv::User::Override, 3, "c");
    }

    quint32 m_ana = 0;
};

TEST_F(UsersScreenshot, EditUsersDialog)
{
    addUsers();
    UserSession::setCurrent(qint32(m_ana), 0);
    UserModel model(0);
    EditUsersDialog dialog(&model);
    dialog.usersTable()->setCurrentIndex(model.index(1, 0));
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("edit_users_dialog"), QSize(420, 320));
}

TEST_F(UsersScreenshot, EditUsersDialogWithoutUsers)
{
    UserModel model(0);
    EditUsersDialog dialog(&model);
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("edit_users_dialog_empty"), QSize(420, 320));
}

TEST_F(UsersScreenshot, LoginDialog)
{
    addUsers();
    UserModel model(0);
    LoginUsersDialog dialog(&model, 0);
    dialog.usersTable()->setCurrentIndex(model.index(0, 0));
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("login_users_dialog"), QSize(360, 280));
}

TEST_F(UsersScreenshot, PasswordDialogWithItsError)
{
    QByteArray hash = hashControllerPassword("right");
    std::unique_ptr<PasswordDialog> dialog(
        makePasswordDialog(&hash, EnterPasswordKind, QStringLiteral("Ana"), nullptr));
    auto *widget = static_cast<EnterPasswordWidget *>(dialog->passwordWidget());
    widget->form().passwordEdit->setText("wrong");
    dialog->onOkPressed();
    OrvelloTest::expectScreenshot(*dialog, QStringLiteral("enter_password_dialog"), QSize(300, 160));
}

TEST_F(UsersScreenshot, UserSettingsDialog)
{
    addUsers();
    UserSettingsDialog dialog(-1, false);
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("user_settings_dialog"), QSize(340, 300));
}

} // namespace
