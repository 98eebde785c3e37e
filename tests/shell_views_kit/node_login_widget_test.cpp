/*
 * Drives NodeLoginWidget against simulated controllers on loopback addresses, with a real
 * NodeController in between. A test starts a simulator through addController, opens the overlay
 * for the returned key, enters a login and then waits until the overlay has closed or enabled OK
 * again. Outcomes are read from three sides: the widget's own state and signals, the logins passed
 * to its handler, and the messages the simulator received. The tests cover user name support by
 * software version, keyboard focus, refused, unanswered and cancelled logins, a change of
 * controller and a change of language.
 */
#include "shell_views_kit/node_login_widget.h"

#include "application_framework/gui/password/password_widget.h"
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/messages/net_message.h"
#include "controller_network/messages/session_messages.h"
#include "controller_network/node_controller.h"

#include "orvello_test/sim_controller.h"
#include "orvello_test/wait_until.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using Forvane::NodeKey;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;
using OrvelloTest::waitUntil;

namespace {

// One call of the overlay's login handler, kept so that a test can tell which login was reported,
// or that none was.
struct Login
{
    NodeKey key;
    QString user;
    QString password;
};

// Holds the controller side and the widget side of a login. Members are destroyed in reverse
// order, so host, on which the overlay is created, goes before the simulators and the
// NodeController that the overlay was given.
class NodeLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installDeviceModelTables();
        host.resize(640, 480);
        overlay = new NodeLoginWidget(&controller, &host);
        overlay->setLoginHandler([this](const NodeKey &key, const QString &user, const QString &password) {
            logins.push_back({key, user, password});
        });
        // isVisible() is true only while the ancestors are shown too, so without this every
        // visibility check on the overlay would fail.
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // A controller on its own loopback address, found and ready.
    NodeKey addController(int address, SimOptions options)
    {
        // The address serves as the last part of the loopback IP and, padded to four digits, as
        // the serial: 72 gives "0072". It must therefore differ between controllers of one test,
        // or their keys and addresses would coincide.
        options.serial = QStringLiteral("%1").arg(address, 4, 10, QLatin1Char('0'));
        sims.push_back(std::make_unique<SimController>(options));
        SimController &sim = *sims.back();
        EXPECT_TRUE(sim.listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(address))));
        QSet<QString> addresses;
        // The set is rebuilt from all simulators, so a controller added earlier in the test stays
        // in the list when the next one joins.
        for (const auto &each : sims)
            addresses << each->address().toString() + QLatin1Char(':') + QString::number(each->port());
        controller.setDirectAddresses(addresses);
        const NodeKey key(Forvane::HardwareType(options.deviceType), options.serial);
        // EXPECT rather than ASSERT, since the fatal form can only be used in functions returning
        // void.
        EXPECT_TRUE(waitUntil(
            [&] { return controller.hasNode(key) && controller.getNodeInfo(key).has(NodeInfo::Connected); }, 5000));
        return key;
    }

    void open(const NodeKey &key)
    {
        // The node is set before showing, so the overlay appears with that controller's texts and
        // rows; the short wait lets pending events run.
        overlay->setNode(key);
        overlay->show();
        QTest::qWait(10);
    }

    // The login sent from the overlay has had its answer: the overlay closed
    // or gave OK back.
    bool waitAnswered()
    {
        // An idle overlay with complete fields meets this condition at once, so the call says
        // something only right after a login was sent. The limit is a multiple of the controller's
        // own login wait, which leaves time for an unanswered login to run out.
        return waitUntil([&] { return !overlay->isVisible() || overlay->okButton()->isEnabled(); },
                         4 * NodeController::kLoginWaitMs);
    }

    NodeController controller;
    std::vector<std::unique_ptr<SimController>> sims;
    QWidget host;
    NodeLoginWidget *overlay = nullptr;
    std::vector<Login> logins;
};

TEST_F(NodeLoginTest, TheUserRowFollowsTheControllersSoftware)
{
    struct Case
    {
        // The user row starts with 2.9.0 beta 3: beta 2 lacks it, while the release candidate and
        // the plain 2.9.0 have it. 2.8.5 stays below despite its higher last number, and 2.16.4
        // counts as newer although it would sort before 2.9 as text.
        SoftwareVersion version;
        bool userRow;
    } cases[] = {
        {{2, 9, 0, SoftwareVersion::Beta | 2}, false},
        {{2, 9, 0, SoftwareVersion::Beta | 3}, true},
        {{2, 9, 0, SoftwareVersion::ReleaseCandidate | 1}, true},
        {{2, 9, 0}, true},
        {{2, 9, 1}, true},
        {{2, 8, 5}, false},
        {{2, 16, 4}, true},
    };
    int address = 40;
    for (const Case &c : cases) {
        SimOptions options;
        options.version = c.version;
        options.grantedGroups = 4;
        const NodeKey key = addController(address++, options);
        open(key);
        const QString version = SoftwareVersion::toString(c.version);
        EXPECT_EQ(overlay->userRow()->isVisible(), c.userRow) << version.toStdString();
        EXPECT_EQ(overlay->usernamesApply(), c.userRow) << version.toStdString();
        EXPECT_TRUE(overlay->messageLabel()->text().startsWith(QStringLiteral("Security is enabled on ")));
        EXPECT_TRUE(overlay->messageLabel()->text().endsWith(key.getSerial()));

        // Without a user row the password alone has to be enough to enable OK.
        if (c.userRow)
            QTest::keyClicks(overlay->userEdit(), QStringLiteral("op"));
        QTest::keyClicks(overlay->passwordEdit()->lineEdit(), QStringLiteral("pw"));
        ASSERT_TRUE(overlay->okButton()->isEnabled());
        EXPECT_EQ(overlay->userEdit()->isEnabled(), c.userRow);
        // Firmware other than the one the network speaks gets no session, so
        // its login would go by multicast, which stays off the test
        // machine's interfaces here.
        if (!controller.isReady(key))
            continue;
        QTest::mouseClick(overlay->okButton(), Qt::LeftButton);
        ASSERT_TRUE(waitAnswered()) << version.toStdString();
        ASSERT_FALSE(logins.empty()) << version.toStdString();
        // Where no user name can be entered, the login is reported under "admin".
        EXPECT_EQ(logins.back().user, c.userRow ? QStringLiteral("op") : QStringLiteral("admin"));
        EXPECT_EQ(logins.back().key, key);
        EXPECT_FALSE(overlay->isVisible());
        // The newest simulator belongs to this case, so its last authentication message is the one
        // just sent. Its user name is compared only for versions that take one.
        const auto frame = sims.back()->lastOf(NetMessage::Authentication);
        ASSERT_TRUE(frame);
        if (c.userRow) {
            EXPECT_EQ(NetMessage::readAuthUserName(*frame), QStringLiteral("op"));
        }
    }
}

TEST_F(NodeLoginTest, OkWaitsForTheFields)
{
    SimOptions options;
    options.version = {2, 16, 4};
    const NodeKey key = addController(60, options);
    open(key);
    struct Step
    {
        // Each field is tried alone before both together; only the last step may enable OK.
        const char *user;
        const char *password;
        bool ok;
    } steps[] = {{"", "", false}, {"op", "", false}, {"", "pw", false}, {"op", "pw", true}};
    for (const Step &step : steps) {
        overlay->userEdit()->setText(QString::fromLatin1(step.user));
        overlay->passwordEdit()->setText(QString::fromLatin1(step.password));
        EXPECT_EQ(overlay->okButton()->isEnabled(), step.ok) << step.user << "/" << step.password;
    }
    // Return with the fields incomplete sends nothing.
    overlay->passwordEdit()->setText(QString());
    // The last step left "op" in the user field, so only the password is missing here. Return must
    // respect that as the disabled button does.
    QTest::keyClick(overlay->userEdit(), Qt::Key_Return);
    EXPECT_EQ(sims.back()->countOf(NetMessage::Authentication), 0);
}

// The veiled page takes no keys while the panel is up: Tab and Shift+Tab go
// round the panel's own fields, from whichever field they start, with the
// page's controls beside the overlay in the focus chain.
TEST_F(NodeLoginTest, TabAndShiftTabGoRoundThePanelAndNeverUnderTheVeil)
{
    for (const QString &name : {QStringLiteral("Load"), QStringLiteral("Sync")}) {
        auto *underneath = new QPushButton(name, &host);
        // Children created later are stacked on top, so the buttons are lowered to lie beneath the
        // overlay as a page's controls would.
        underneath->lower();
        underneath->show();
    }
    // QApplication::focusWidget() is null while no window of the application is active, and the
    // key presses below go to that widget.
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    SimOptions options;
    options.version = {2, 16, 4};
    open(addController(61, options));
    // A disabled button is passed over by Tab, so OK belongs to the round only when both fields
    // are filled; both states are walked in both directions.
    for (bool withOk : {false, true}) {
        overlay->userEdit()->setText(withOk ? QStringLiteral("op") : QString());
        overlay->passwordEdit()->setText(withOk ? QStringLiteral("pw") : QString());
        for (const Qt::KeyboardModifier direction : {Qt::NoModifier, Qt::ShiftModifier}) {
            overlay->userEdit()->setFocus(Qt::TabFocusReason);
            std::vector<QWidget *> visited;
            for (int press = 0; press < 12; ++press) {
                // Each press goes to whichever widget has the focus now, so the walk continues
                // from where the previous one ended.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, direction);
                QWidget *now = QApplication::focusWidget();
                // isAncestorOf is false for the overlay itself as well, so focus must rest on one
                // of its descendants, not on the page, the bare overlay or nothing.
                ASSERT_TRUE(now && overlay->isAncestorOf(now))
                    << "Tab " << press << " went to " << (now ? now->metaObject()->className() : "nothing")
                    << (withOk ? " with OK enabled" : "") << (direction ? " backwards" : "");
                visited.push_back(now);
            }
            const auto reached = [&](QWidget *widget) {
                return std::find(visited.begin(), visited.end(), widget) != visited.end();
            };
            EXPECT_TRUE(reached(overlay->userEdit()));
            EXPECT_TRUE(reached(overlay->cancelButton()));
            EXPECT_EQ(reached(overlay->okButton()), withOk);
        }
    }
}

TEST_F(NodeLoginTest, ARefusedLoginKeepsTheOverlayWithThePasswordSelected)
{
    SimOptions options;
    // With zero granted groups the simulator's answer is a refusal.
    options.grantedGroups = 0;
    const NodeKey key = addController(61, options);
    open(key);
    QSignalSpy accepted(overlay, &NodeLoginWidget::accepted);
    overlay->userEdit()->setText(QStringLiteral("op"));
    overlay->passwordEdit()->setText(QStringLiteral("wrong"));
    QTest::mouseClick(overlay->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitAnswered());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->okButton()->isEnabled());
    // With the whole password selected, the next typing replaces it.
    EXPECT_EQ(overlay->passwordEdit()->lineEdit()->selectedText(), QStringLiteral("wrong"));
    EXPECT_TRUE(logins.empty());
    EXPECT_EQ(accepted.count(), 0);
}

// A failed login says why, as the location's own login does; the overlay
// opened again starts without it.
TEST_F(NodeLoginTest, AFailedLoginSaysWhy)
{
    struct Case
    {
        const char *name;
        // Zero stands for a refusal and an empty optional for no answer at all, two failures that
        // must give different texts.
        std::optional<quint32> grantedGroups;
        const char *text;
    } cases[] = {
        {"refused", 0u, "Incorrect user name or password entered"},
        {"unanswered", std::nullopt, "The controller did not answer the login. Please try again."},
    };
    int address = 70;
    for (const Case &c : cases) {
        SimOptions options;
        options.grantedGroups = c.grantedGroups;
        const NodeKey key = addController(address++, options);
        open(key);
        EXPECT_FALSE(overlay->errorLabel()->isVisible()) << c.name;
        QTest::keyClicks(overlay->userEdit(), QStringLiteral("op"));
        QTest::keyClicks(overlay->passwordEdit()->lineEdit(), QStringLiteral("wrong"));
        // Return in the password field submits, the same as a click on OK.
        QTest::keyClick(overlay->passwordEdit()->lineEdit(), Qt::Key_Return);
        ASSERT_TRUE(waitAnswered()) << c.name;
        EXPECT_TRUE(overlay->isVisible()) << c.name;
        EXPECT_TRUE(overlay->errorLabel()->isVisible()) << c.name;
        EXPECT_TRUE(overlay->errorLabel()->text().contains(QString::fromUtf8(c.text)))
            << c.name << ": " << overlay->errorLabel()->text().toStdString();
        // Closes the overlay so that opening it for the same controller starts afresh; the old
        // error must not come back with it.
        overlay->cancel();
        open(key);
        EXPECT_FALSE(overlay->errorLabel()->isVisible()) << c.name;
        overlay->cancel();
    }
}

TEST_F(NodeLoginTest, ASuccessAfterCancelIsIgnored)
{
    struct Case
    {
        const char *how;
    } cases[] = {{"cancel"}, {"escape"}};
    int address = 62;
    for (const Case &c : cases) {
        SimOptions options;
        options.grantedGroups = 4;
        // The answer takes 600 ms and the user gives up after 150 ms, so the cancel falls while
        // the login is still under way.
        options.loginDelayMs = 600;
        const NodeKey key = addController(address++, options);
        open(key);
        QSignalSpy accepted(overlay, &NodeLoginWidget::accepted);
        QSignalSpy rejected(overlay, &NodeLoginWidget::rejected);
        overlay->userEdit()->setText(QStringLiteral("op"));
        overlay->passwordEdit()->setText(QStringLiteral("pw"));
        const std::string how = c.how;
        // Armed before the click, so it fires whether the click returns at once or runs an event
        // loop until the login ends. The lambda refers to locals of this round, which stay alive
        // because the wait below lasts until the delayed answer is in.
        QTimer::singleShot(150, overlay, [&] {
            if (how == "cancel")
                QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
            else
                QTest::keyClick(overlay, Qt::Key_Escape);
        });
        QTest::mouseClick(overlay->okButton(), Qt::LeftButton);
        // The login came back successful, after the user had given up on it:
        // the overlay, closed, only takes OK back for a later login.
        ASSERT_TRUE(waitUntil([&] { return controller.isAuthenticated(key) && overlay->okButton()->isEnabled(); },
                              4 * NodeController::kLoginWaitMs))
            << how;
        EXPECT_TRUE(logins.empty()) << how;
        EXPECT_EQ(accepted.count(), 0) << how;
        // Exactly one rejection: the cancel itself emits it, and the late success must add neither
        // a second one nor an acceptance.
        EXPECT_EQ(rejected.count(), 1) << how;
        EXPECT_FALSE(overlay->isVisible()) << how;
    }
}

TEST_F(NodeLoginTest, ReturnStaysAndTheVeilFollowsTheParent)
{
    const NodeKey key = addController(70, SimOptions{});
    open(key);
    QSignalSpy rejected(overlay, &NodeLoginWidget::rejected);
    // The key goes to the overlay itself with both fields empty, so it must neither close it nor
    // count as a rejection.
    QTest::keyClick(overlay, Qt::Key_Return);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(rejected.count(), 0);
    host.resize(900, 700);
    QTest::qWait(10);
    // The overlay has to cover the whole host after a resize, not keep the 640x480 the host
    // started with.
    EXPECT_EQ(overlay->size(), QSize(900, 700));
}

TEST_F(NodeLoginTest, ASecondControllerResetsTheOverlay)
{
    SimOptions old;
    old.version = {2, 9, 0, SoftwareVersion::Beta | 2};
    SimOptions recent;
    const NodeKey first = addController(71, recent);
    const NodeKey second = addController(72, old);
    open(first);
    overlay->userEdit()->setText(QStringLiteral("op"));
    overlay->passwordEdit()->setText(QStringLiteral("pw"));
    // Switched while visible, without closing first: what was typed for the first controller must
    // not carry over to the second, whose 2.9.0 beta 2 has no user row.
    overlay->setNode(second);
    EXPECT_TRUE(overlay->userEdit()->text().isEmpty());
    EXPECT_TRUE(overlay->passwordEdit()->text().isEmpty());
    EXPECT_FALSE(overlay->userRow()->isVisible());
    EXPECT_TRUE(overlay->messageLabel()->text().endsWith(QStringLiteral("0072")));
    // No controller with this key was added, so there is nothing to name and the message becomes
    // empty.
    overlay->setNode(NodeKey(Forvane::HardwareType(1), QStringLiteral("9999")));
    EXPECT_TRUE(overlay->messageLabel()->text().isEmpty());
}

} // namespace

namespace {

// Supplies a few German texts from code, so the language test needs no translation file.
class GermanTexts : public QTranslator
{
public:
    // A QTranslator without loaded data reports itself empty, and installing an empty one sends no
    // LanguageChange event.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string means "no translation here", so Qt goes on to other translators or the
        // source text. Other contexts and unlisted texts thus stay as they are.
        if (qstrcmp(context, "NodeLoginWidget") != 0)
            return {};
        const QString text = QString::fromLatin1(source);
        if (text == QLatin1String("Login required"))
            return QStringLiteral("Anmeldung erforderlich");
        if (text == QLatin1String("Cancel"))
            return QStringLiteral("Abbrechen");
        // The placeholders must be kept, since the widget puts its values in after the lookup.
        if (text == QLatin1String("Security is enabled on %1 %2"))
            return QStringLiteral("Sicherheit ist auf %1 %2 aktiviert");
        return {};
    }
};

TEST_F(NodeLoginTest, ALanguageChangeRenamesTheOverlaysTexts)
{
    const NodeKey key = addController(80, SimOptions{});
    open(key);
    GermanTexts german;
    QCoreApplication::installTranslator(&german);
    // The application posts the language change to its top-level widgets, so the texts are renewed
    // only once events have run.
    QCoreApplication::processEvents();
    const QList<QLabel *> labels = overlay->findChildren<QLabel *>();
    // The title is found by its text among all labels, so the check does not depend on its place
    // in the layout.
    const bool titled = std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
        return label->text() == QStringLiteral("Anmeldung erforderlich");
    });
    EXPECT_TRUE(titled);
    EXPECT_EQ(overlay->cancelButton()->text(), QStringLiteral("Abbrechen"));
    EXPECT_TRUE(overlay->messageLabel()->text().startsWith(QStringLiteral("Sicherheit ist auf ")));
    // Removing the translator sends another language change, which must bring the source texts
    // back.
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->cancelButton()->text(), QStringLiteral("Cancel"));
}

} // namespace
