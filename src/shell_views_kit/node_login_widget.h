#pragma once

#include "forvane/output/node_key.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class NodeController;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace Talvik {
class PasswordWidget;
}

// Asks for the credentials of a controller on which security is enabled. It
// is no dialog window: it lies over its parent, veils it and holds a panel in
// the middle. On a successful login the owner's handler gets the credentials.
class NodeLoginWidget : public QWidget
{
    Q_OBJECT
public:
    using LoginHandler = std::function<void(const Forvane::NodeKey &, const QString &user, const QString &password)>;

    NodeLoginWidget(NodeController *controller, QWidget *parent);
    ~NodeLoginWidget() override;

    void setNode(const Forvane::NodeKey &key);
    const Forvane::NodeKey &node() const { return m_key; }
    bool usernamesApply() const { return m_usernamesApply; }
    void setLoginHandler(LoginHandler handler) { m_loginHandler = std::move(handler); }

    QLabel *messageLabel() const { return m_messageLabel; }
    // Why the last login failed; hidden until one does.
    QLabel *errorLabel() const { return m_errorLabel; }
    QWidget *userRow() const { return m_userRow; }
    QLineEdit *userEdit() const { return m_userEdit; }
    Talvik::PasswordWidget *passwordEdit() const { return m_passwordEdit; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    // The panel as painted: the form's area grown by the frame.
    QRect panelRect() const;

signals:
    void accepted();
    void rejected();

public slots:
    void accept();
    void cancel();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void validate();
    void setTexts();
    void setNodeMessage();
    void showFailure(int result);
    // What the login sent as the serial's came back with.
    void loginAnswered(quint64 serial, const Forvane::NodeKey &key, const QString &user, const QString &password,
                       int result);
    void clearFailure();

    QPointer<NodeController> m_controller;
    Forvane::NodeKey m_key;
    bool m_usernamesApply = false;
    // Set by Cancel and Escape; a login still waiting for its answer then
    // comes back to an overlay that no longer wants it.
    bool m_cancelled = false;
    quint64 m_loginSerial = 0;
    // The result of the failed login that errorLabel explains; -1 none.
    int m_failure = -1;
    LoginHandler m_loginHandler;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_userLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QWidget *m_userRow = nullptr;
    QLineEdit *m_userEdit = nullptr;
    Talvik::PasswordWidget *m_passwordEdit = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QVBoxLayout *m_form = nullptr;
};
