/*
 * Exercises the feedback form from the check of the sender's address to the multipart request that
 * reaches the delivery service. The sending tests run a local HTTP server whose handler comes from
 * service(), and point the form at it through deliveryTo(). Sending is asynchronous, so those
 * tests wait for the scripted prompter to record a prompt before they look at the outcome.
 * offlineDelivery() supplies complete settings without a server, for tests that only look at the
 * form.
 */
#include "shell_dialogs/feedback_widget.h"

#include "talvik_widgets/lists/shrink_wrapped_list_view.h"

#include "orvello_test/local_http_server.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using OrvelloTest::CannedReply;
using OrvelloTest::LocalHttpServer;
using OrvelloTest::MultipartPart;
using OrvelloTest::RecordedRequest;

namespace {

const QString kFullName = QStringLiteral("Quenta Orvello");
const QString kRecipient = QStringLiteral("feedback@orvello.test");
const QString kDomain = QStringLiteral("mg.orvello.test");
const QString kApiKey = QStringLiteral("key-feedback-test");

// The delivery service: asks for credentials, then answers with the status
// the test chose.
LocalHttpServer::Handler service(int status)
{
    // The status is captured by value because the handler runs long after service() has returned.
    return [status](const RecordedRequest &request) {
        // The expected header is "Basic " followed by the base64 form of "api:" and the key. A
        // request without the header fails the comparison too and gets the 401.
        if (request.header("Authorization") != "Basic " + ("api:" + kApiKey.toUtf8()).toBase64()) {
            CannedReply reply = CannedReply::text(401, "Unauthorized", "Forbidden");
            // The challenge names the scheme, which a client that waits to be asked needs before
            // it can repeat the request with credentials.
            reply.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"MG API\"")));
            return reply;
        }
        if (status != 200)
            return CannedReply::json(status, "Server Error", R"({"message": "Try again later"})");
        return CannedReply::json(200, "OK", R"({"id": "<1@mg.orvello.test>", "message": "Queued. Thank you."})");
    };
}

// Returns the body of the first part with this name, so it suits fields that occur once;
// attachments share one name and need a loop of their own.
QByteArray partBody(const QList<MultipartPart> &parts, const QByteArray &name)
{
    for (const MultipartPart &part : parts)
        if (part.name == name)
            return part.body;
    // A marker instead of an empty body, so that a part that is absent can be told from one that
    // was sent empty.
    return "<missing>";
}

class FeedbackTest : public ::testing::Test
{
protected:
    // The proxy setting holds for the whole application. Without this, a proxy configured on the
    // machine could take the requests meant for the local server.
    void SetUp() override { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    FeedbackDelivery deliveryTo(const LocalHttpServer &server) const
    {
        return {kRecipient, Net::MailgunSettings{kDomain, kApiKey, server.hostAndPort(), QStringLiteral("http")}};
    }

    // The settings are complete, so Send can become enabled once the address is valid. With an
    // incomplete set it would stay disabled and hide what the address tests check.
    static FeedbackDelivery offlineDelivery()
    {
        return {kRecipient,
                Net::MailgunSettings{kDomain, kApiKey, QStringLiteral("127.0.0.1:9"), QStringLiteral("http")}};
    }

    // Each test gets a new fixture, so the prompt count starts at zero. Both members outlive the
    // forms that are local to a test body.
    OrvelloTest::ScriptedPrompter prompter;
    OrvelloTest::TempDir dir;
};

TEST(FeedbackAddress, Pattern)
{
    struct Case
    {
        const char *address;
        bool valid;
    } cases[] = {
        {"ada@example.com", true},
        {"first.last@mail.example.co.uk", true},
        {"ada+orvello@example.com", true},
        {"a_b%c-d@ex-ample.org", true},
        {"a@..com", false},
        {"a@b..com", false},
        {"a@.b.com", false},
        {"a@example", false},
        {"a@example.c", false},
        {"a@example.", false},
        {"@example.com", false},
        {"ada example.com", false},
        {"ada@exa mple.com", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FeedbackWidget::isValidAddress(QString::fromLatin1(c.address)), c.valid) << c.address;
}

TEST_F(FeedbackTest, SendFollowsEveryChangeOfTheAddress)
{
    // The last argument is a file to attach from the start; an empty string attaches nothing.
    FeedbackWidget form(kFullName, offlineDelivery(), QStringLiteral("Feedback on Orvello"), QString());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QLineEdit *address = form.form().emailAddressEdit;
    QPushButton *send = form.form().sendButton;
    EXPECT_FALSE(send->isEnabled());
    address->setFocus();
    QTest::keyClicks(address, QStringLiteral("ada@example.co"));
    // Still in the field, no editing finished: the first click must find Send ready.
    EXPECT_TRUE(send->isEnabled());
    QTest::keyClick(address, Qt::Key_Backspace);
    EXPECT_FALSE(send->isEnabled());
    QTest::keyClicks(address, QStringLiteral("m"));
    EXPECT_TRUE(send->isEnabled());
}

TEST_F(FeedbackTest, SendsFromOurDomainWithTheUserInReplyToAndEachAttachmentOnce)
{
    LocalHttpServer server;
    server.setHandler(service(200));
    const QString log = dir.writeFile(QStringLiteral("Orvello log.txt"), "line 1\nline 2\n");
    const QString picture = dir.writeFile(QStringLiteral("screen.png"), QByteArray(64, 'p'));

    auto *form = new FeedbackWidget(kFullName, deliveryTo(server), QStringLiteral("Feedback on Orvello"), log);
    // A successful send closes the form, and the test still reads it afterwards. It must therefore
    // not delete itself on closing; the test does that at the end.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    form->addAttachment(picture);
    // The log is attached already through the constructor and the next path does not exist, so
    // neither call may change the list: it stays log, picture.
    form->addAttachment(log);
    form->addAttachment(dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_EQ(form->attachments(), (QStringList{log, picture}));
    form->form().emailAddressEdit->setText(QStringLiteral("zoe+shows@example.org"));
    form->form().messageEdit->setPlainText(QStringLiteral("The sync dialog stays open."));
    QTest::mouseClick(form->form().sendButton, Qt::LeftButton);
    // The request is still under way here. The disabled button keeps a second click from sending
    // the message twice.
    EXPECT_FALSE(form->form().sendButton->isEnabled());

    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return prompter.count() == 1; }, 10000));
    EXPECT_EQ(prompter.summaries(), QStringList{QStringLiteral("Feedback: Message sent ok")});
    EXPECT_FALSE(form->isVisible());

    // The service answers 401 to a request without credentials, so there may be more than one. The
    // last is the one it accepted.
    const RecordedRequest request = server.requests().last();
    const QList<MultipartPart> parts = OrvelloTest::parseMultipart(request.body, request.header("Content-Type"));
    EXPECT_EQ(partBody(parts, "from"), "Orvello Feedback <feedback@mg.orvello.test>");
    EXPECT_EQ(partBody(parts, "h:Reply-To"), "zoe+shows@example.org");
    EXPECT_EQ(partBody(parts, "to"), kRecipient.toUtf8());
    EXPECT_EQ(partBody(parts, "subject"), "Feedback on Orvello");
    EXPECT_EQ(partBody(parts, "text"), "The sync dialog stays open.");
    // Collecting every attachment part shows duplicates as well: a log attached twice would make a
    // third entry and fail the comparison.
    QList<QByteArray> attached;
    for (const MultipartPart &part : parts)
        if (part.name == "attachment")
            attached << part.fileName;
    EXPECT_EQ(attached,
              (QList<QByteArray>{QFileInfo(log).fileName().toUtf8(), QFileInfo(picture).fileName().toUtf8()}));
    delete form;
}

TEST_F(FeedbackTest, AFailedSendEnablesSendAgain)
{
    LocalHttpServer server;
    server.setHandler(service(500));
    FeedbackWidget form(kFullName, deliveryTo(server), QStringLiteral("Feedback on Orvello"), QString());
    form.show();
    form.form().emailAddressEdit->setText(QStringLiteral("ada@example.com"));
    form.form().messageEdit->setPlainText(QStringLiteral("Hello"));
    // Calls send() directly, so the disabled button checked next is the work of send() itself and
    // not of a click.
    form.send();
    EXPECT_FALSE(form.form().sendButton->isEnabled());
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return prompter.count() == 1; }, 10000));
    EXPECT_EQ(prompter.summaries(), QStringList{QStringLiteral("Feedback: Message send failed")});
    EXPECT_EQ(prompter.prompts().front().message.severity, Talvik::PromptSeverity::Warning);
    // After a failure the form stays open with the message in it, so the user can try again
    // without retyping.
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.form().sendButton->isEnabled());
    EXPECT_EQ(form.form().messageEdit->toPlainText(), QStringLiteral("Hello"));
}

TEST_F(FeedbackTest, WithoutDeliverySettingsTheFormSaysItCannotSend)
{
    // Each row lacks exactly one needed setting: the recipient, the domain, then the key.
    const FeedbackDelivery incomplete[] = {
        {QString(), Net::MailgunSettings{kDomain, kApiKey, QStringLiteral("api.example"), QStringLiteral("https")}},
        {kRecipient, Net::MailgunSettings{QString(), kApiKey, QStringLiteral("api.example"), QStringLiteral("https")}},
        {kRecipient, Net::MailgunSettings{kDomain, QString(), QStringLiteral("api.example"), QStringLiteral("https")}},
    };
    for (const FeedbackDelivery &delivery : incomplete) {
        FeedbackWidget form(kFullName, delivery, QStringLiteral("Feedback on Orvello"), QString());
        form.show();
        // The address is valid, so only the missing setting can be what keeps Send disabled.
        form.form().emailAddressEdit->setText(QStringLiteral("ada@example.com"));
        EXPECT_FALSE(form.form().sendButton->isEnabled());
        EXPECT_TRUE(form.form().headerLabel->text().contains(QStringLiteral("cannot send")));
        // The direct call goes past the disabled button; send() has to hold back by itself and
        // raise no prompt.
        form.send();
        EXPECT_EQ(prompter.count(), 0u);
    }
}

TEST_F(FeedbackTest, TitleAndHeaderSurviveRetranslation)
{
    FeedbackWidget form(kFullName, offlineDelivery(), QStringLiteral("Feedback on Orvello"), QString());
    form.show();
    // The first pass checks the texts as constructed, the second checks them after the language
    // change. The subject was passed in by the caller, so retranslation must not replace it.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Send Feedback"));
        const QString header = form.form().headerLabel->text();
        EXPECT_TRUE(header.startsWith(QStringLiteral("Thank you for sending feedback on Quenta Orvello.")));
        EXPECT_TRUE(header.endsWith(QStringLiteral("please send email to feedback@orvello.test")));
        EXPECT_EQ(form.form().subjectEdit->text(), QStringLiteral("Feedback on Orvello"));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&form, &change);
    }
}

TEST_F(FeedbackTest, AttachmentRowsComeAndGo)
{
    const QString first = dir.writeFile(QStringLiteral("a.txt"), "a");
    const QString second = dir.writeFile(QStringLiteral("b.txt"), "b");
    FeedbackWidget form(kFullName, offlineDelivery(), QStringLiteral("Feedback on Orvello"), QString());
    form.resize(572, 464);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Talvik::ShrinkWrappedListView *list = form.form().attachmentsListView;
    EXPECT_FALSE(list->isVisible());
    form.addAttachment(first);
    form.addAttachment(second);
    EXPECT_TRUE(list->isVisible());
    // Lets the event loop run briefly so that pending layout work is done before the row's
    // rectangle is read.
    QTest::qWait(10);

    // A press beside the button leaves the row; on the button removes it.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    EXPECT_EQ(row.height(), 22);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
    EXPECT_EQ(form.attachments().size(), 2);
    // buttonRect() works out the button's place from the row's rectangle, so the click follows the
    // delegate's own geometry instead of a copied offset.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, FeedbackAttachmentsDelegate::buttonRect(row).center());
    EXPECT_EQ(form.attachments(), QStringList{second});
    // With the first file gone, the second has moved up to row 0, and its rectangle must be read
    // anew.
    const QRect next = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, FeedbackAttachmentsDelegate::buttonRect(next).center());
    EXPECT_TRUE(form.attachments().isEmpty());
    EXPECT_FALSE(list->isVisible());
    // Adds a file that was removed before: it is not taken for a duplicate, and the hidden list
    // appears again.
    form.addAttachment(first);
    EXPECT_TRUE(list->isVisible());
}

} // namespace

namespace {

// Tab in the message moves on to the next field instead of typing a tab.
TEST_F(FeedbackTest, TabLeavesTheMessage)
{
    FeedbackWidget form(kFullName, offlineDelivery(), QStringLiteral("Feedback on Orvello"), QString());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QPlainTextEdit *message = form.form().messageEdit;
    // A widget reports focus only in the active window. Without this the last check could pass
    // although Tab moved nothing.
    QApplication::setActiveWindow(&form);
    message->setFocus();
    QTest::keyClicks(message, QStringLiteral("Hi"));
    QTest::keyClick(message, Qt::Key_Tab);
    EXPECT_EQ(message->toPlainText(), QStringLiteral("Hi"));
    EXPECT_FALSE(message->hasFocus());
}

} // namespace
