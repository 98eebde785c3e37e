/*
 * Asks for a controller's credentials on a veil drawn over the parent widget and sends them
 * through NodeController. setNode picks the controller and decides whether a user name is wanted;
 * after that the edits feed validate, which guards the OK button, and accept sends the login. The
 * answer arrives in loginAnswered, which drops it if the user cancelled, sent a newer login or was
 * moved to another controller. The owner's handler may delete the overlay, so members are touched
 * after it only behind a QPointer check.
 */
#include "shell_views_kit/node_login_widget.h"

#include "application_framework/gui/password/password_widget.h"
#include "application_framework/gui/style/look_resources.h"
#include "controller_network/node_controller.h"
#include "talvik_core/core/log.h"
#include "talvik_widgets/high_resolution.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <qdrawutil.h>

// Resources compiled into a static library are registered only when something
// names their initialiser, which has to happen outside any namespace.
static void registerShellViewsKitResources()
{
    Q_INIT_RESOURCE(shell_views_kit);
}

namespace {

// Software before this takes no user names: its one account is "admin".
constexpr SoftwareVersion kUserNamesVersion{2, 9, 0, SoftwareVersion::Beta | 3};
// The constructor's grid margins and panelRect both use this, so the panel stays inside the widget
// even at the smallest size.
constexpr int kFrame = 36;
// Border of the panel picture that keeps its size: of 48 pixels a side, 12 at either end stay as
// they are and the middle 24 stretch.
constexpr int kPatchMargin = 12;

// Draws the picture once, on first use, and keeps it until the program ends. A picture that cannot
// be read gives a transparent pixmap and one log line, not one for each paint.
const QPixmap &panelPixmap()
{
    static const QPixmap pixmap = [] {
        static const bool registered = (registerShellViewsKitResources(), true);
        (void)registered;
        Tamsel::initialiseLookResources();
        const QString path = QStringLiteral("qnta:/theme/images/tamsel_dialog_overlay.svg");
        QSvgRenderer renderer(path);
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (!renderer.isValid()) {
            logLine(LogLevel::Error, "Overlay panel picture %s cannot be read", qPrintable(path));
            return QPixmap::fromImage(image);
        }
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        return QPixmap::fromImage(image);
    }();
    return pixmap;
}

} // namespace

NodeLoginWidget::NodeLoginWidget(NodeController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    m_titleLabel = new QLabel(this);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = font();
    titleFont.setPointSize(16);
    m_titleLabel->setFont(titleFont);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setAlignment(Qt::AlignCenter);

    auto *userLabel = m_userLabel = new QLabel(this);
    userLabel->setAlignment(Qt::AlignCenter);
    m_userEdit = new QLineEdit(this);
    connect(m_userEdit, &QLineEdit::textChanged, this, &NodeLoginWidget::validate);
    connect(m_userEdit, &QLineEdit::returnPressed, this, &NodeLoginWidget::accept);

    auto *passwordLabel = m_passwordLabel = new QLabel(this);
    passwordLabel->setAlignment(Qt::AlignCenter);
    m_passwordEdit = new Talvik::PasswordWidget(this);
    connect(m_passwordEdit, &Talvik::PasswordWidget::textChanged, this, &NodeLoginWidget::validate);
    connect(m_passwordEdit, &Talvik::PasswordWidget::returnPressed, this, &NodeLoginWidget::accept);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("loginErrorLabel"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setTextFormat(Qt::RichText);
    m_errorLabel->setWordWrap(true);
    // The panel keeps its size when a failure is explained.
    QSizePolicy errorPolicy = m_errorLabel->sizePolicy();
    errorPolicy.setRetainSizeWhenHidden(true);
    m_errorLabel->setSizePolicy(errorPolicy);
    m_errorLabel->hide();

    m_okButton = new QPushButton(this);
    m_okButton->setEnabled(false);
    connect(m_okButton, &QPushButton::clicked, this, &NodeLoginWidget::accept);
    m_cancelButton = new QPushButton(this);
    setTexts();
    connect(m_cancelButton, &QPushButton::clicked, this, &NodeLoginWidget::cancel);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch();
    buttonRow->addWidget(m_okButton);
    buttonRow->addWidget(m_cancelButton);

    const int spacing = int(Talvik::scaledLength(12.0));
    // Label, edit and the gap below share one widget, so that setNode can take all three away by
    // hiding it.
    m_userRow = new QWidget(this);
    auto *userLayout = new QVBoxLayout(m_userRow);
    userLayout->setContentsMargins(0, 0, 0, 0);
    userLabel->setParent(m_userRow);
    m_userEdit->setParent(m_userRow);
    userLayout->addWidget(userLabel);
    userLayout->addWidget(m_userEdit);
    userLayout->addSpacing(spacing);

    m_form = new QVBoxLayout;
    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->addWidget(m_titleLabel);
    m_form->addSpacing(spacing);
    m_form->addWidget(m_messageLabel);
    m_form->addSpacing(spacing);
    m_form->addWidget(m_userRow);
    m_form->addWidget(passwordLabel);
    m_form->addWidget(m_passwordEdit);
    m_form->addWidget(m_errorLabel);
    m_form->addSpacing(spacing);
    m_form->addLayout(buttonRow);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(kFrame, kFrame, kFrame, kFrame);
    grid->addLayout(m_form, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // The overlay copies the parent's size here and follows later resizes through eventFilter.
    if (parent) {
        parent->installEventFilter(this);
        resize(parent->size());
    }
    hide();

    setTabOrder(m_userEdit, m_passwordEdit);
    setTabOrder(m_passwordEdit, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);
}

NodeLoginWidget::~NodeLoginWidget() = default;

void NodeLoginWidget::setTexts()
{
    m_titleLabel->setText(tr("Login required"));
    m_userLabel->setText(tr("Username"));
    m_passwordLabel->setText(tr("Password"));
    m_okButton->setText(tr("OK"));
    m_cancelButton->setText(tr("Cancel"));
}

void NodeLoginWidget::changeEvent(QEvent *event)
{
    // The controllers view keeps its overlay for later logins, so it follows
    // the interface language like the rest of the window.
    if (event->type() == QEvent::LanguageChange) {
        setTexts();
        if (!m_messageLabel->text().isEmpty())
            setNodeMessage();
        if (m_failure != -1)
            showFailure(m_failure);
    }
    QWidget::changeEvent(event);
}

void NodeLoginWidget::setNode(const Forvane::NodeKey &key)
{
    m_key = key;
    const NodeInfo info = m_controller ? m_controller->getNodeInfo(key) : NodeInfo();
    // Has to be known before the fields are cleared: their textChanged signals run validate, which
    // reads it. Version 2.8.0 gets the password field alone; 2.9.0 beta 3 itself already gets
    // both.
    m_usernamesApply = !(info.firmwareVersion < kUserNamesVersion);
    setNodeMessage();
    m_userRow->setVisible(m_usernamesApply);
    m_userEdit->setEnabled(m_usernamesApply);
    m_userEdit->clear();
    m_passwordEdit->setText(QString());
    clearFailure();
}

// The result is kept in m_failure so that changeEvent can build the text again in a new language.
// Refused and unauthenticated logins blame the credentials; other results, NothingSent among them,
// say that no answer came.
void NodeLoginWidget::showFailure(int result)
{
    m_failure = result;
    QString text;
    if (result == NodeController::LoginRefused || result == NodeController::NotAuthenticated)
        text = m_usernamesApply ? tr("Incorrect user name or password entered") : tr("Incorrect password entered");
    else
        text = tr("The controller did not answer the login. Please try again.");
    m_errorLabel->setText(QStringLiteral("<font color='red'>%1</font>").arg(text.toHtmlEscaped()));
    m_errorLabel->show();
}

void NodeLoginWidget::clearFailure()
{
    m_failure = -1;
    m_errorLabel->clear();
    m_errorLabel->hide();
}

// With neither an address nor a host name known the message is emptied, and changeEvent then
// leaves it so.
void NodeLoginWidget::setNodeMessage()
{
    const NodeInfo info = m_controller ? m_controller->getNodeInfo(m_key) : NodeInfo();
    if (info.configuredAddress.ip().isNull() && info.host.isEmpty())
        m_messageLabel->clear();
    else
        m_messageLabel->setText(
            tr("Security is enabled on %1 %2").arg(m_key.getModelName(info.variant, false), m_key.getSerial()));
}

// Without user names only the password counts. With an empty user name and password x, OK is
// enabled for an old controller and disabled for one that takes user names.
void NodeLoginWidget::validate()
{
    m_okButton->setEnabled(!m_passwordEdit->text().isEmpty() && (!m_usernamesApply || !m_userEdit->text().isEmpty()));
}

void NodeLoginWidget::accept()
{
    // Return in a field reaches here with OK disabled while a login waits,
    // or before the fields are complete.
    if (!m_okButton->isEnabled())
        return;
    // Off until the answer comes or a field is edited, so a second Return does not send the same
    // login twice.
    m_okButton->setEnabled(false);
    // Copies, because the fields and m_key can change before the answer, and the handler must get
    // what was really sent.
    const Forvane::NodeKey key = m_key;
    const QString user = m_usernamesApply ? m_userEdit->text() : QStringLiteral("admin");
    const QString password = m_passwordEdit->text();
    m_cancelled = false;
    // Numbers the logins from 1. If login 1 is still waiting when an edited password goes out as
    // login 2, the answer to 1 no longer matches m_loginSerial and is dropped.
    const quint64 serial = ++m_loginSerial;

    // The answer comes from the event loop: the user can cancel meanwhile,
    // another controller can be set, and the overlay's owner can delete it
    // (the answer then goes nowhere).
    const bool sent = m_controller && m_controller->login(key, user, password, this, [=, this](int result) {
        loginAnswered(serial, key, user, password, result);
    });
    // Nothing went out, so no answer will come: the failure is reported here, which also gives OK
    // back.
    if (!sent)
        loginAnswered(serial, key, user, password, NodeController::NothingSent);
}

void NodeLoginWidget::loginAnswered(quint64 serial, const Forvane::NodeKey &key, const QString &user,
                                    const QString &password, int result)
{
    if (m_cancelled || serial != m_loginSerial || !(m_key == key)) {
        if (m_cancelled)
            logLine(LogLevel::Info, "A login answered after it was cancelled is ignored");
        // The fields may have changed since, so OK follows their contents and is not simply
        // switched on.
        validate();
        return;
    }
    // The handler and the slots of accepted are the owner's code and may delete the overlay; self
    // is then null and no member may be touched.
    const QPointer<NodeLoginWidget> self(this);
    if (result == NodeController::Authenticated) {
        hide();
        if (m_loginHandler)
            m_loginHandler(key, user, password);
        if (self)
            emit accepted();
    } else {
        // The location's own login says when a password was wrong; this
        // one does too, so that a retry is not a guess.
        showFailure(result);
        m_passwordEdit->lineEdit()->selectAll();
        m_passwordEdit->setFocus(Qt::OtherFocusReason);
    }
    if (self)
        m_okButton->setEnabled(true);
}

void NodeLoginWidget::cancel()
{
    // The login itself is not called back; its answer is dropped in loginAnswered. The next accept
    // clears the flag.
    m_cancelled = true;
    hide();
    emit rejected();
}

QRect NodeLoginWidget::panelRect() const
{
    return m_form->geometry().adjusted(-kFrame, -kFrame, kFrame, kFrame);
}

void NodeLoginWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor veil = palette().color(QPalette::Dark);
    veil.setAlpha(128);
    painter.fillRect(rect(), veil);
    const QPixmap &pixmap = panelPixmap();
    const QMargins margins(kPatchMargin, kPatchMargin, kPatchMargin, kPatchMargin);
    qDrawBorderPixmap(&painter, panelRect(), margins, pixmap, pixmap.rect(), margins);
}

// Each showing starts from empty fields and no failure, whatever the last login left.
void NodeLoginWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_userEdit->clear();
    m_passwordEdit->setText(QString());
    clearFailure();
    if (m_usernamesApply)
        m_userEdit->setFocus(Qt::OtherFocusReason);
    else
        m_passwordEdit->setFocus(Qt::OtherFocusReason);
}

void NodeLoginWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // The edits have already turned Return into accept; taking the key here keeps it from reaching
    // the page below.
    case Qt::Key_Return:
    case Qt::Key_Enter: event->accept(); return;
    case Qt::Key_Escape:
        event->accept();
        cancel();
        return;
    default: QWidget::keyPressEvent(event);
    }
}

// The page under the veil takes no keys while the panel is up, as a dialog's
// window would not: Tab and Shift+Tab go round the panel's own fields.
bool NodeLoginWidget::focusNextPrevChild(bool next)
{
    QWidget *current = focusWidget();
    if (!current || !isAncestorOf(current))
        return QWidget::focusNextPrevChild(next);
    QWidget *candidate = current;
    do {
        // Goes once round the window's chain at most: with Cancel focused, Tab passes the page's
        // widgets and comes back to the first usable field. The continue below jumps to the loop's
        // condition, so the walk still ends at current.
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!isAncestorOf(candidate))
            continue;
        // A hidden user row is passed over here, as its edit is not visible to the overlay.
        if (candidate->isVisibleTo(this) && candidate->isEnabled() && !candidate->focusProxy() &&
            (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != current);
    // No other field can take the focus; true still uses up the key, so the focus does not leave
    // the panel.
    return true;
}

// The base class's answer is returned, so the parent still handles its own resize.
bool NodeLoginWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        resize(static_cast<QResizeEvent *>(event)->size());
    return QWidget::eventFilter(watched, event);
}
