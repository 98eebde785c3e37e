/*
 * Builds one form for both creating and editing a user, and turns its entries into an undoable
 * command. The constructor looks the user up, and whether it was found decides the password
 * widget, the captions and the command that apply() makes. The access levels on offer are cut down
 * to what the logged-in user may grant. The password widget has to exist before the tab order is
 * set and before apply() can run, as both use it without a null check.
 */
#include "controllers_views/user_settings_dialog.h"

#include "controllers_views/abstract_users_dialog.h"
#include "controllers_views/password_widgets.h"
#include "controllers_views/user_session.h"
#include "edit_commands/user_commands.h"
#include "kiv/usage_records.h"
#include "kiv/user.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLayout>
#include <QPushButton>

#include <optional>

namespace {

// A negative id is turned away before the cast, which would make 4294967295 of -1. A failed read
// is logged and looks to the caller like a user that does not exist.
Archive::ConstObjectPtr<Kiv::User> lookUpUser(qint32 userId)
{
    if (userId < 0)
        return {};
    try {
        return Archive::getConstObject<Kiv::User>(quint32(userId), 0);
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "User %d cannot be read: %s", userId, error.what());
        return {};
    }
}

// Reads the counter without advancing it, as the number is just a hint in the name field. It is 1
// when there is no record or the read fails.
quint32 nextUserNumberShown()
{
    try {
        const auto usage = Archive::getConstObject<Kiv::UserUsage>(Kiv::UserUsage::objectId, 0);
        return usage ? usage->getNextUserNumber() : 1;
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "The user counter cannot be read: %s", error.what());
        return 1;
    }
}

} // namespace

UserSettingsDialog::UserSettingsDialog(qint32 userId, bool firstUser, QWidget *parent)
    : TranslatableWidget(parent, AbstractUsersDialog::dialogFlags()), m_userId(userId)
{
    setObjectName(QStringLiteral("UserSettingsDialog"));
    QComboBox *combo = ui.accessLevelCombo;
    // The level number goes in as item data, so lookups and the final choice do not depend on the
    // translated text.
    for (quint8 level : {Kiv::User::Admin, Kiv::User::Schedule, Kiv::User::Override})
        combo->addItem(Kiv::accessLevelName(level), int(level));
    const int loggedInLevel = UserSession::current().accessLevel;
    // A Schedule user cannot grant Admin, so two entries remain, Schedule and Override.
    if (loggedInLevel == Kiv::User::Schedule) {
        combo->removeItem(combo->findData(int(Kiv::User::Admin)));
    } else if (loggedInLevel != Kiv::User::Admin && loggedInLevel != Kiv::noUsersLevel) {
        // Override, and anyone the program gives no rights: no level above
        // the lowest.
        combo->removeItem(combo->findData(int(Kiv::User::Schedule)));
        combo->removeItem(combo->findData(int(Kiv::User::Admin)));
        combo->setEnabled(false);
    }

    // The password widget is made further down. The lambda reads the member when the button is
    // pressed, so connecting first is fine. Showing the widget is also what tells apply() that a
    // new password is wanted.
    connect(ui.changePasswordButton, &QPushButton::pressed, this, [this] {
        m_passwordWidget->show();
        ui.changePasswordButton->hide();
    });
    connect(ui.applyButton, &QPushButton::clicked, this, &UserSettingsDialog::apply);
    connect(ui.cancelButton, &QPushButton::clicked, this, &QDialog::close);

    const Archive::ConstObjectPtr<Kiv::User> user = lookUpUser(userId);
    // Taken from the lookup and not from the id: an id whose user cannot be found opens the form
    // for a new user.
    m_existing = bool(user);
    if (!m_existing) {
        m_passwordWidget = new NewPasswordWidget(this);
        ui.changePasswordButton->hide();
        const int wanted = firstUser ? int(Kiv::User::Admin) : int(Kiv::User::Override);
        const int index = combo->findData(wanted);
        // The wanted level may have been removed above. The last entry then stands in, which is
        // Override, since the levels were added from Admin down.
        combo->setCurrentIndex(index >= 0 ? index : combo->count() - 1);
        if (firstUser)
            combo->setEnabled(false);
    } else {
        if (user->hasPassword()) {
            m_passwordWidget = new ChangePasswordWidget(this);
            m_passwordWidget->hide();
        } else {
            m_passwordWidget = new NewPasswordWidget(this);
            ui.changePasswordButton->hide();
        }
        ui.nameEdit->setText(user->getName());
        const int index = combo->findData(int(user->getAccessLevel()));
        if (index >= 0)
            combo->setCurrentIndex(index);
        // With one Admin left, lowering that level would leave the location without any, so the
        // choice is locked here and selectedLevel() answers Admin whatever the box shows.
        m_lastAdmin = user->getAccessLevel() == Kiv::User::Admin && Kiv::countAdminUsers(0) == 1;
        if (m_lastAdmin)
            combo->setEnabled(false);
    }
    m_passwordWidget->setObjectName(QStringLiteral("passwordWidget"));
    ui.passwordLayout->addWidget(m_passwordWidget);
    orderTabs();
    retranslate();
    // Editing a user with a password shows one button where a new user has
    // its password fields: the dialog is as tall as what it shows, with no
    // empty band in it.
    // The fields that "Change password" opens grow it as they need.
    ui.layout->setSizeConstraint(QLayout::SetMinimumSize);
    // Comes after retranslate(), so that the size takes the final captions into account.
    adjustSize();
}

void UserSettingsDialog::orderTabs()
{
    // The password fields are made after the form: without this Tab would
    // reach them only after Add and Cancel.
    QList<QWidget *> fields;
    // Follows the focus chain until it leaves the password widget. The fields are collected first
    // because setTabOrder() rewires the very chain being walked.
    for (QWidget *next = m_passwordWidget->nextInFocusChain(); m_passwordWidget->isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            fields.append(next);
    }
    QWidget *previous = ui.accessLevelCombo;
    for (QWidget *next :
         QList<QWidget *>{ui.changePasswordButton} + fields + QList<QWidget *>{ui.applyButton, ui.cancelButton}) {
        // Links each widget to the one before it, starting at the level box. A hidden button may
        // stay in the chain, as Tab passes over it.
        setTabOrder(previous, next);
        previous = next;
    }
}

void UserSettingsDialog::retranslate()
{
    setWindowTitle(m_existing ? tr("Edit User") : tr("New User"));
    ui.applyButton->setText(m_existing ? tr("Update") : tr("Add"));
    if (!m_existing) {
        ui.nameEdit->setPlaceholderText(QCoreApplication::translate("QObject", "User") + QLatin1Char(' ') +
                                        QString::number(nextUserNumberShown()));
    }
    QComboBox *combo = ui.accessLevelCombo;
    // Changes the texts in place; clearing and refilling the box would lose the current selection.
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, Kiv::accessLevelName(quint8(combo->itemData(i).toInt())));
}

int UserSettingsDialog::selectedLevel() const
{
    if (m_lastAdmin)
        return Kiv::User::Admin;
    return ui.accessLevelCombo->currentData().toInt();
}

void UserSettingsDialog::apply()
{
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false
    // whenever the dialog is not on screen.
    const bool passwordShown = !m_passwordWidget->isHidden();
    if (!m_existing) {
        QByteArray hash;
        if (passwordShown && !m_passwordWidget->checkPassword(hash))
            return;
        // The command is deleted here when its precheck fails, since it is not handed to the undo
        // controller then. The dialog closes in both cases.
        auto *command = new CreateUserCommand(ui.nameEdit->text(), selectedLevel(), hash);
        if (command->precheck())
            UndoController::instance()->push(command);
        else
            delete command;
        accept();
        return;
    }
    // Stays without a value when the password fields were not opened, which is different from an
    // empty hash.
    std::optional<QByteArray> hash;
    if (passwordShown) {
        // Read again at this point, so the check starts from the hash stored now and not from the
        // one at opening. The same variable carries the stored hash in and the new one out.
        const Archive::ConstObjectPtr<Kiv::User> user = lookUpUser(m_userId);
        QByteArray checked = user ? user->getPasswordHash() : QByteArray();
        if (!m_passwordWidget->checkPassword(checked))
            return;
        hash = checked;
    }
    auto *command = new EditUserCommand(m_userId, ui.nameEdit->text(), selectedLevel(), hash);
    if (command->precheck())
        UndoController::instance()->push(command);
    else
        delete command;
    accept();
}
