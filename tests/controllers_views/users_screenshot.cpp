/*
 * Brings each user dialog into a fixed state and compares it with a named reference picture. Users
 * are added first, then the model and the dialog are built, because the models here are not
 * connected to a transponder and would not follow later additions. The last test also measures the
 * distances between widgets, before and after the password fields open.
 */
#include "controllers_views/edit_users_dialog.h"
#include "controllers_views/login_dialog.h"
#include "controllers_views/password_widgets.h"
#include "controllers_views/user_model.h"
#include "controllers_views/user_settings_dialog.h"

#include "users_test_support.h"

#include "orvello_test/screenshot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTableView>

#include <memory>

namespace {

class UsersScreenshot : public UsersTest::UsersLocation
{
protected:
    // Called by the tests that need users rather than by the constructor, because one test
    // pictures the empty list. The unnamed third user brings the numbered fallback into the
    // picture.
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
    // Nothing here calls load(); the rows come with building the dialog, so the index is taken
    // after that.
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
    // Declared before the dialog, which receives its address, so that it is destroyed after it.
    QByteArray hash = hashControllerPassword("right");
    std::unique_ptr<PasswordDialog> dialog(
        makePasswordDialog(&hash, EnterPasswordKind, QStringLiteral("Ana"), nullptr));
    auto *widget = static_cast<EnterPasswordWidget *>(dialog->passwordWidget());
    widget->form().passwordEdit->setText("wrong");
    // Pressing OK with a wrong password is what brings up the error message in the picture.
    dialog->onOkPressed();
    OrvelloTest::expectScreenshot(*dialog, QStringLiteral("enter_password_dialog"), QSize(300, 160));
}

TEST_F(UsersScreenshot, UserSettingsDialog)
{
    addUsers();
    UserSettingsDialog dialog(-1, false);
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("user_settings_dialog"), QSize(340, 300));
}

// Editing a user who has a password: the dialog shows the name, the level,
// "Change password" and its buttons one after the other, without an empty
// band; "Change password" makes room for the fields it opens.
TEST_F(UsersScreenshot, EditUserDialogHasNoEmptyGap)
{
    addUsers();
    UserSession::setCurrent(qint32(m_ana), 0);
    UserSettingsDialog dialog(qint32(m_ana), false);
    dialog.show();
    // Positions and sizes are measured below, so the window has to be on screen with its layout
    // applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto *level = dialog.findChild<QWidget *>(QStringLiteral("accessLevelCombo"));
    const auto *change = dialog.findChild<QPushButton *>(QStringLiteral("changePasswordButton"));
    const auto *update = dialog.findChild<QPushButton *>(QStringLiteral("applyButton"));
    ASSERT_TRUE(level && change && update);
    ASSERT_TRUE(change->isVisible());
    const int spacing = dialog.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    const int margin = dialog.style()->pixelMetric(QStyle::PM_LayoutBottomMargin);
    // Positions are mapped to the dialog because the widgets may have different parents, whose own
    // coordinates could not be compared.
    const auto top = [&](const QWidget *w) { return w->mapTo(&dialog, QPoint(0, 0)).y(); };
    const auto bottom = [&](const QWidget *w) { return top(w) + w->height(); };
    // Allows two layout spacings and 2 pixels of tolerance: with a spacing of 6 the gap may be at
    // most 14. A hidden widget that still took up room would exceed that.
    EXPECT_LE(top(change) - bottom(level), 2 * spacing + 2);
    EXPECT_LE(top(update) - bottom(change), 2 * spacing + 2);
    EXPECT_LE(dialog.height() - bottom(update), margin + 2) << "an empty band below the buttons";
    // Uses the size the dialog chose itself, since a fixed size could bring back the band being
    // tested for.
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("edit_user_dialog"), dialog.size());

    QTest::mouseClick(const_cast<QPushButton *>(change), Qt::LeftButton);
    auto *fields = dialog.findChild<QWidget *>(QStringLiteral("passwordWidget"));
    ASSERT_TRUE(fields && fields->isVisible());
    // The dialog may grow only once events are processed, so the test waits for the height to
    // reach the size hint before measuring.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.height() >= dialog.sizeHint().height(); }));
    EXPECT_GE(top(update), bottom(fields)) << "the password fields run under the buttons";
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("edit_user_dialog_changing_password"), dialog.size());
}

} // namespace
