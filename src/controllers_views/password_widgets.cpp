#include "controllers_views/password_widgets.h"

#include "talvik_core/core/password_hash.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

void prepareErrorLabel(QLabel *label)
{
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setTextFormat(Qt::RichText);
    QSizePolicy policy = label->sizePolicy();
    // The layout must not jump when an error appears.
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    label->hide();
}

void showError(QLabel *label, const QString &message)
{
    label->setText(passwordErrorText(message));
    label->show();
}

void refocus(QLineEdit *edit)
{
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

} // namespace

QString passwordErrorText(const QString &message)
{
    return QStringLiteral("<font color='red'>%1</font>").arg(message.toHtmlEscaped());
}

// --- NewPasswordWidget -----------------------------------------------------

NewPasswordWidget::NewPasswordWidget(QWidget *parent) : TranslatableWidget(parent)
{
    setFocusProxy(ui.newPasswordEdit);
    prepareErrorLabel(ui.mismatchErrorLabel);
}

bool NewPasswordWidget::checkPassword(QByteArray &hash)
{
    const QString password = ui.newPasswordEdit->text();
    if (password != ui.repeatPasswordEdit->text()) {
        showError(ui.mismatchErrorLabel, tr("Passwords do not match"));
        refocus(ui.repeatPasswordEdit);
        return false;
    }
    // An empty password is hashed like any other: the account then has a
    // password, only an empty one.
    hash = hashControllerPassword(password);
    return true;
}

void NewPasswordWidget::retranslate()
{
    ui.mismatchErrorLabel->setText(passwordErrorText(tr("Passwords do not match")));
}

// --- ChangePasswordWidget --------------------------------------------------

ChangePasswordWidget::ChangePasswordWidget(QWidget *parent) : TranslatableWidget(parent)
{
    setFocusProxy(ui.oldPasswordEdit);
    prepareErrorLabel(ui.oldPasswordErrorLabel);
    prepareErrorLabel(ui.mismatchErrorLabel);
}

bool ChangePasswordWidget::checkPassword(QByteArray &hash)
{
    if (!verifyControllerPassword(ui.oldPasswordEdit->text(), hash)) {
        showError(ui.oldPasswordErrorLabel, tr("Incorrect password entered"));
        refocus(ui.oldPasswordEdit);
        return false;
    }
    const QString password = ui.newPasswordEdit->text();
    if (password != ui.repeatPasswordEdit->text()) {
        refocus(ui.repeatPasswordEdit);
        showError(ui.mismatchErrorLabel, tr("New passwords do not match"));
        return false;
    }
    hash = hashControllerPassword(password);
    return true;
}

void ChangePasswordWidget::retranslate()
{
    ui.oldPasswordErrorLabel->setText(passwordErrorText(tr("Incorrect password entered")));
    ui.mismatchErrorLabel->setText(passwordErrorText(tr("New passwords do not match")));
}

// --- EnterPasswordWidget ---------------------------------------------------

EnterPasswordWidget::EnterPasswordWidget(QWidget *parent) : TranslatableWidget(parent)
{
    setFocusProxy(ui.passwordEdit);
    prepareErrorLabel(ui.passwordErrorLabel);
    m_defaultPrompt = tr("Enter password");
    ui.promptLabel->setText(m_defaultPrompt);
}

bool EnterPasswordWidget::checkPassword(QByteArray &hash)
{
    if (verifyControllerPassword(ui.passwordEdit->text(), hash))
        return true;
    showError(ui.passwordErrorLabel, tr("Incorrect password entered"));
    refocus(ui.passwordEdit);
    return false;
}

void EnterPasswordWidget::setUserName(const QString &name)
{
    m_userName = name;
    ui.promptLabel->setText(name.isNull() ? m_defaultPrompt : tr("Enter password for %1").arg(name));
}

void EnterPasswordWidget::retranslate()
{
    m_defaultPrompt = tr("Enter password");
    setUserName(m_userName);
    ui.passwordErrorLabel->setText(passwordErrorText(tr("Incorrect password entered")));
}

// --- PasswordDialog --------------------------------------------------------

PasswordDialog::PasswordDialog(QByteArray *hash, AbstractPasswordWidget *widget, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_hash(hash),
      m_widget(widget)
{
    // The fields come before the buttons in the focus chain, and the first
    // field has the focus when the dialog opens: a user types the password
    // and presses Return without reaching for the mouse.
    m_widget->setParent(this);
    m_okButton = new QPushButton(this);
    m_cancelButton = new QPushButton(this);
    m_widget->setFocus(Qt::OtherFocusReason);
    setObjectName(QStringLiteral("PasswordDialog"));
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_okButton->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_widget);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_okButton, &QPushButton::clicked, this, &PasswordDialog::onOkPressed);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);
    retranslate();
}

void PasswordDialog::onOkPressed()
{
    if (m_hash && m_widget->checkPassword(*m_hash))
        accept();
}

bool PasswordDialog::event(QEvent *event)
{
    // A window system makes a new window active some time after it shows:
    // an X server once it has mapped the window, a window manager when it
    // grants the request. Until then the keyboard is still with the window
    // the login came from; at the first activation the field takes the
    // focus, whatever held it in the dialog meanwhile.
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        m_widget->setFocus(Qt::ActiveWindowFocusReason);
    }
    return QDialog::event(event);
}

void PasswordDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // However it came (a login over the launch dialog's place, over another
    // location's window, or over nothing), the dialog asks for the keyboard
    // and its field is the one to have the focus: the password typed once
    // the dialog is up goes there.
    activateWindow();
    m_widget->setFocus(Qt::ActiveWindowFocusReason);
}

void PasswordDialog::hideEvent(QHideEvent *event)
{
    m_activated = false;
    QDialog::hideEvent(event);
}

void PasswordDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void PasswordDialog::retranslate()
{
    m_okButton->setText(tr("&Ok"));
    m_cancelButton->setText(tr("&Cancel"));
}

PasswordDialog *makePasswordDialog(QByteArray *hash, int kind, const QString &userName, QWidget *parent)
{
    PasswordDialog *dialog = nullptr;
    switch (kind) {
    case ChangePasswordKind:
        dialog = new PasswordDialog(hash, new ChangePasswordWidget, parent);
        dialog->setWindowTitle(QCoreApplication::translate("PasswordDialog", "Change Password"));
        break;
    case NewPasswordKind:
        dialog = new PasswordDialog(hash, new NewPasswordWidget, parent);
        dialog->setWindowTitle(QCoreApplication::translate("PasswordDialog", "Enter New Password"));
        break;
    case EnterPasswordKind: {
        auto *widget = new EnterPasswordWidget;
        widget->setUserName(userName);
        dialog = new PasswordDialog(hash, widget, parent);
        dialog->setWindowTitle(QCoreApplication::translate("PasswordDialog", "Enter Password"));
        break;
    }
    default: break;
    }
    return dialog;
}
