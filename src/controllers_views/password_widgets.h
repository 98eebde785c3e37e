#pragma once

#include "talvik_widgets/translatable_widget.h"
#include "ui_change_password_widget.h"
#include "ui_enter_password_widget.h"
#include "ui_new_password_widget.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// A field group through which a user password is typed. The widgets keep
// no password once they have answered: what leaves them is the salted
// digest of Kiv::User, never the text.
class AbstractPasswordWidget : public QWidget
{
public:
    using QWidget::QWidget;

    // hash carries the stored digest in where the widget checks against one
    // and the new digest out on success. A refusal is shown in the widget,
    // with the field concerned focused and selected.
    virtual bool checkPassword(QByteArray &hash) = 0;
};

// Two entries of a new password that must agree; empty ones agree too.
class NewPasswordWidget : public Talvik::TranslatableWidget<AbstractPasswordWidget, Ui::NewPasswordWidget>
{
    Q_OBJECT
public:
    explicit NewPasswordWidget(QWidget *parent = nullptr);

    bool checkPassword(QByteArray &hash) override;
    void retranslate() override;

    const Ui::NewPasswordWidget &form() const { return ui; }
};

// The old password, checked against the stored digest, and a new one typed
// twice.
class ChangePasswordWidget : public Talvik::TranslatableWidget<AbstractPasswordWidget, Ui::ChangePasswordWidget>
{
    Q_OBJECT
public:
    explicit ChangePasswordWidget(QWidget *parent = nullptr);

    bool checkPassword(QByteArray &hash) override;
    void retranslate() override;

    const Ui::ChangePasswordWidget &form() const { return ui; }
};

// One password, checked against the stored digest; the digest is left as
// it was.
class EnterPasswordWidget : public Talvik::TranslatableWidget<AbstractPasswordWidget, Ui::EnterPasswordWidget>
{
    Q_OBJECT
public:
    explicit EnterPasswordWidget(QWidget *parent = nullptr);

    bool checkPassword(QByteArray &hash) override;
    // A null name shows the plain prompt; any other, even an empty one,
    // names the user.
    void setUserName(const QString &name);
    void retranslate() override;

    const Ui::EnterPasswordWidget &form() const { return ui; }

private:
    QString m_defaultPrompt;
    QString m_userName;
};

// Frames a password widget with "&Ok" and "&Cancel"; "&Ok" accepts only when
// the widget accepts its entries against the caller's digest.
class PasswordDialog : public QDialog
{
    Q_OBJECT
public:
    PasswordDialog(QByteArray *hash, AbstractPasswordWidget *widget, QWidget *parent = nullptr);

    AbstractPasswordWidget *passwordWidget() const { return m_widget; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void onOkPressed();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QByteArray *m_hash;
    // Whether the window system has made the dialog active since it last
    // showed.
    bool m_activated = false;
    AbstractPasswordWidget *m_widget;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// The kinds of makePasswordDialog.
enum PasswordDialogKind { ChangePasswordKind = 0, NewPasswordKind = 1, EnterPasswordKind = 2 };

// A dialog of the kind, owned by the parent and run by the caller with exec;
// null for an unknown kind. The user name only serves the enter kind.
PasswordDialog *makePasswordDialog(QByteArray *hash, int kind, const QString &userName, QWidget *parent);

// The red rich text of an error label.
QString passwordErrorText(const QString &message);
