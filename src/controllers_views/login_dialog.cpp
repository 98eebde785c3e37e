/*
 * Admits a user to the database being opened. runLoginDialog() lets a database without accounts
 * through at once and otherwise runs LoginUsersDialog over a model of its accounts. There the
 * button and the activation of a row both lead to login(), which reads the chosen account from
 * that database, has a PasswordDialog check the password if the account has one, and sets the
 * session before accepting. An account that cannot be read, or a password dialog given up, leaves
 * the list open for another try.
 */
#include "controllers_views/login_dialog.h"

#include "controllers_views/password_widgets.h"
#include "controllers_views/user_model.h"
#include "controllers_views/user_session.h"
#include "kiv/user.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/core/log.h"
#include "talvik_widgets/utilities/widget_utilities.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>

#include <memory>

LoginUsersDialog::LoginUsersDialog(UserModel *model, quint32 databaseId, QWidget *parent)
    : TranslatableWidget(model, parent), m_databaseId(databaseId)
{
    setObjectName(QStringLiteral("LoginUsersDialog"));
    // The shared Undo and Redo act on the location open now, which may be
    // another one: the keys here act on the history of the location this
    // login opens, which holds nothing before the login.
    for (QAction *action : actions())
        removeAction(action);
    auto *history = new QUndoStack(this);
    QAction *undo = history->createUndoAction(this);
    undo->setObjectName(QStringLiteral("loginUndoAction"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = history->createRedoAction(this);
    redo->setObjectName(QStringLiteral("loginRedoAction"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    addActions({undo, redo});
    ui.layout->insertWidget(0, usersTable());
    ui.loginButton->setEnabled(false);
    connect(ui.loginButton, &QPushButton::clicked, this, &LoginUsersDialog::login);
    connect(ui.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void LoginUsersDialog::setLocationName(const QString &name)
{
    m_locationName = name;
    retranslate();
}

void LoginUsersDialog::retranslate()
{
    // The form's own title, "Login", with the location's name.
    if (!m_locationName.isEmpty())
        setWindowTitle(QStringLiteral("%1 \u2014 %2")
                           .arg(QCoreApplication::translate("LoginUsersDialog", "Login"), m_locationName));
}

void LoginUsersDialog::onCurrentChanged(const QModelIndex &current, const QModelIndex &)
{
    ui.loginButton->setEnabled(current.isValid());
}

void LoginUsersDialog::onItemActivated(const QModelIndex &)
{
    // Comes here without the button's gating, so login() itself turns away a negative id.
    login();
}

void LoginUsersDialog::login()
{
    const qint32 id = currentUserId();
    if (id < 0)
        return;
    Archive::ConstObjectPtr<Kiv::User> user;
    try {
        user = Archive::getConstObject<Kiv::User>(quint32(id), m_databaseId);
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "User %d of database %u cannot be read: %s", id, m_databaseId, error.what());
        return;
    }
    if (!user)
        return;
    // Accounts from files older than stored digests have no password.
    if (user->hasPassword()) {
        // The password dialog keeps a pointer to this copy, which is declared first and so
        // outlives it.
        QByteArray hash = user->getPasswordHash();
        std::unique_ptr<PasswordDialog> dialog(
            makePasswordDialog(&hash, EnterPasswordKind, Kiv::getUserDisplayName(quint32(id), m_databaseId), this));
        if (dialog->exec() != QDialog::Accepted)
            return;
    }
    logLine(LogLevel::Info, "User %d logged in to database %u", id, m_databaseId);
    // Set before accept(), so the session is known by the time exec() returns to runLoginDialog().
    UserSession::setCurrent(id, user->getAccessLevel());
    accept();
}

bool runLoginDialog(quint32 databaseId, const QString &locationPath)
{
    try {
        if (Archive::getArrayObjectCount(Kiv::User::arrayId, databaseId) == 0)
            return true;
    } catch (const Archive::archive_exception &error) {
        // A failed count refuses the opening as a cancelled login does, rather than passing for a
        // database without users.
        logLine(LogLevel::Error, "The users of database %u cannot be read: %s", databaseId, error.what());
        return false;
    }
    // Declared before the dialog, so the model still exists while the dialog that shows it is
    // destroyed.
    UserModel model(databaseId);
    LoginUsersDialog dialog(&model, databaseId, Talvik::dialogParent());
    // Drops the folder and the last suffix: "site/hall.v2.dat" gives "hall.v2". An empty path
    // gives an empty name, for which retranslate() leaves the title alone.
    dialog.setLocationName(QFileInfo(locationPath).completeBaseName());
    return dialog.exec() == QDialog::Accepted;
}
