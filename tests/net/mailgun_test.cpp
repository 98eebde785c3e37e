/*
 * Sends mail through Mailgun to a local HTTP server and checks both the requests the server
 * recorded and the results reported by the mailStatus signals. The fixture points Mailgun at that
 * server over plain http and collects the signals in m_result, which the tests wait on before they
 * look at the recorded form. For each mail the bool signal has to come before the one with code
 * and text, so waiting for the second covers both. The URL rules and the build's defaults are
 * checked without a server.
 */
#include "net/mailgun.h"

#include "orvello_test/local_http_server.h"
#include "orvello_test/temp_dir.h"

#include "os/build_secrets.h"

#include <QFileInfo>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <mutex>

using namespace Net;
using OrvelloTest::CannedReply;
using OrvelloTest::LocalHttpServer;
using OrvelloTest::MultipartPart;
using OrvelloTest::RecordedRequest;

namespace {

const QString kDomain = QStringLiteral("mg.orvello.test");
const QString kApiKey = QStringLiteral("key-0123456789abcdef0123456789abcdef");
// Contains the text of kDomain, so the two must be changed together.
const QByteArray kMessagesPath = "/v3/mg.orvello.test/messages";

// HTTP Basic credentials: the user name api and the key as password, joined by a colon and encoded
// in Base64.
QByteArray expectedAuthorization()
{
    return "Basic " + ("api:" + kApiKey.toUtf8()).toBase64();
}

// The service's answer to a message: 401 with a challenge until the request
// carries the credentials, then the queued message.
CannedReply serviceReply(const RecordedRequest &request)
{
    if (request.header("Authorization") != expectedAuthorization()) {
        CannedReply reply = CannedReply::text(401, "Unauthorized", "Forbidden");
        // Qt looks for credentials when a 401 carries a challenge. Without this header there would
        // be no second request.
        reply.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"MG API\"")));
        return reply;
    }
    return CannedReply::json(200, "OK", R"({"id": "<20240101.1@mg.orvello.test>", "message": "Queued. Thank you."})");
}

// Both lists are in order of arrival. The pair holds the error code, 0 for success, and the
// message text.
struct MailResult
{
    QList<bool> statuses;
    QList<QPair<uint, std::string>> messages;
};

class MailgunTest : public ::testing::Test
{
protected:
    // Keeps a proxy configured on the machine from receiving the requests meant for the local
    // server.
    void SetUp() override { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    // The connected lambdas write to this fixture, so the returned object must not outlive it; the
    // tests keep it in a local variable.
    std::unique_ptr<Mailgun> makeMailgun(const LocalHttpServer &server)
    {
        MailgunSettings settings{kDomain, kApiKey, server.hostAndPort(), QStringLiteral("http")};
        auto mailgun = std::make_unique<Mailgun>(settings);
        QObject::connect(mailgun.get(), qOverload<bool>(&Mailgun::mailStatus),
                         [this](bool success) { m_result.statuses.append(success); });
        QObject::connect(mailgun.get(), qOverload<uint, std::string>(&Mailgun::mailStatus),
                         [this](uint code, const std::string &message) {
                             // Checks the order of the two signals. For the first mail, one status
                             // and no message are stored at this point, so 1 must equal 0 + 1.
                             EXPECT_EQ(m_result.statuses.size(), m_result.messages.size() + 1)
                                 << "the bool signal comes first";
                             m_result.messages.append({code, message});
                         });
        return mailgun;
    }

    // Waits for the second signal of each mail. Callers assert the result, because
    // messages.first() must not be called on an empty list.
    bool waitForResults(int count)
    {
        return OrvelloTest::waitUntil([&] { return m_result.messages.size() >= count; });
    }

    // The form of the last request the server received.
    static QList<MultipartPart> lastForm(const LocalHttpServer &server)
    {
        // Needs at least one recorded request, so it is called after the result has arrived. When
        // the service asked for credentials, the last request is the one that carried them.
        const RecordedRequest request = server.requests().last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, kMessagesPath);
        EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data"));
        return OrvelloTest::parseMultipart(request.body, request.header("Content-Type"));
    }

    // Collects over the whole test. A test that sends several mails clears it before each one, or
    // waitForResults would return at once with the old result.
    MailResult m_result;
    OrvelloTest::TempDir m_dir;
};

// Global because a Qt message handler is a plain function with no object to write to, and locked
// because any thread may log.
std::mutex g_messagesMutex;
QStringList g_messages;

// Only records; nothing is passed on to the previous handler, so Qt's messages are not printed
// while this one is installed.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::lock_guard lock(g_messagesMutex);
    g_messages.append(message);
}

} // namespace

TEST_F(MailgunTest, SendsEveryFieldAsAFormWithCredentialsOnRequest)
{
    LocalHttpServer server;
    server.setHandler(serviceReply);
    auto mailgun = makeMailgun(server);

    // The length is given because the data contains a NUL: two lines of 11 bytes and 2 more make
    // 24, while a plain C string would end after 22.
    const QByteArray contents("log line 1\nlog line 2\n\x00\xFF", 24);
    const QString attachment = m_dir.writeFile(QStringLiteral("logs/Orvello log.txt"), contents);
    const QString subject = QString::fromUtf8("Café – フィードバック");
    const QString text = QString::fromUtf8("Ça plante quand je synchronise.\n同步时崩溃。\n");

    // Installed before sending and removed once the result is in, so that it catches what is
    // logged during the whole exchange.
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    // Each list holds one entry to skip and one to send: a missing file, an empty copy address, an
    // empty tag and a header without a name. None of them may make the mail fail.
    mailgun->sendMail(
        QStringLiteral("Zoë <zoe@example.org>"), QStringLiteral("feedback@orvello.test"), subject, text,
        {attachment, m_dir.filePath(QStringLiteral("missing.txt"))}, {QString(), QStringLiteral("cc@example.org")},
        {QString(), QStringLiteral("feedback")},
        {{QString(), QStringLiteral("dropped")}, {QStringLiteral("X-Orvello-Version"), QStringLiteral("1.0")}});
    ASSERT_TRUE(waitForResults(1));
    qInstallMessageHandler(previous);

    EXPECT_EQ(m_result.statuses, QList<bool>{true});
    // Code 0 is QNetworkReply::NoError; the text is the message from the JSON reply.
    EXPECT_EQ(m_result.messages.first(), (QPair<uint, std::string>{0u, "Queued. Thank you."}));

    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2) << "credentials only after the service asks";
    EXPECT_TRUE(requests[0].header("Authorization").isEmpty());
    EXPECT_EQ(requests[1].header("Authorization"), expectedAuthorization());

    const QList<MultipartPart> parts = lastForm(server);
    QList<QByteArray> names;
    for (const MultipartPart &part : parts)
        names.append(part.name);
    // The order is fixed, and each skipped entry leaves no part behind. Tags are named o:tag, and
    // custom headers get the prefix h: before their name.
    EXPECT_EQ(names,
              (QList<QByteArray>{"from", "to", "subject", "text", "cc", "attachment", "o:tag", "h:X-Orvello-Version"}));
    ASSERT_EQ(parts.size(), 8);
    EXPECT_EQ(parts[0].body, QByteArray("Zo\xC3\xAB <zoe@example.org>"));
    EXPECT_EQ(parts[1].body, "feedback@orvello.test");
    EXPECT_EQ(parts[2].body, subject.toUtf8()) << "texts go as UTF-8, not Latin-1 with question marks";
    EXPECT_EQ(parts[3].body, text.toUtf8());
    EXPECT_EQ(parts[4].body, "cc@example.org");
    EXPECT_TRUE(parts[5].hasFileName);
    EXPECT_EQ(parts[5].fileName, QByteArray("Orvello log.txt")) << "the file's name, never its folders";
    EXPECT_EQ(parts[5].header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(parts[5].body, contents);
    EXPECT_EQ(parts[6].body, "feedback");
    EXPECT_EQ(parts[7].body, "1.0");
    // The exact comparison shows that an ordinary field has no file name or other parameter in its
    // Content-Disposition.
    for (const MultipartPart &part : parts) {
        if (!part.hasFileName) {
            EXPECT_EQ(part.header("Content-Disposition"), "form-data; name=\"" + part.name + '"');
        }
    }

    std::lock_guard lock(g_messagesMutex);
    for (const QString &message : g_messages)
        EXPECT_FALSE(message.contains(kApiKey)) << "the key must never be logged";
}

TEST_F(MailgunTest, AttachmentsStopAtTheSizeLimit)
{
    LocalHttpServer server;
    auto mailgun = makeMailgun(server);

    // 20 MiB, a second 20 MiB that would pass the limit, then exactly what
    // is left up to the limit, then one byte too many.
    const qint64 big = 20 * 1024 * 1024;
    const QString first = m_dir.writeFile(QStringLiteral("first.bin"), QByteArray(big, 'a'));
    const QString second = m_dir.writeFile(QStringLiteral("second.bin"), QByteArray(big, 'b'));
    const QString third =
        m_dir.writeFile(QStringLiteral("third.bin"), QByteArray(Mailgun::kMaxAttachmentBytes - big, 'c'));
    const QString fourth = m_dir.writeFile(QStringLiteral("fourth.bin"), QByteArray(1, 'd'));

    // The limit applies to the running total, and a file that would exceed it is skipped without
    // ending the search. So third.bin is still sent after second.bin was left out, and the mail
    // counts as a success.
    mailgun->sendMail(QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QStringLiteral("s"),
                      QStringLiteral("t"), {first, second, third, fourth});
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(m_result.statuses, QList<bool>{true});

    QList<QByteArray> fileNames;
    qint64 total = 0;
    for (const MultipartPart &part : lastForm(server)) {
        if (part.name != "attachment")
            continue;
        fileNames.append(part.fileName);
        total += part.body.size();
    }
    EXPECT_EQ(fileNames, (QList<QByteArray>{"first.bin", "third.bin"}));
    EXPECT_EQ(total, Mailgun::kMaxAttachmentBytes);
}

TEST_F(MailgunTest, FileNamesCannotBreakThePartHeader)
{
    LocalHttpServer server;
    auto mailgun = makeMailgun(server);
    // Put into the header as it is, the quote would end the file name early and the line break
    // would start a new header, "X: y.txt".
    const QString odd = m_dir.writeFile(QStringLiteral("say \"hi\"\r\nX: y.txt"), "x");
    mailgun->sendMail(QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QStringLiteral("s"),
                      QStringLiteral("t"), {odd});
    ASSERT_TRUE(waitForResults(1));
    const QList<MultipartPart> parts = lastForm(server);
    // The four fields from, to, subject and text come first, which puts the attachment at index 4.
    ASSERT_EQ(parts.size(), 5);
    QByteArray encoded = QFileInfo(odd).fileName().toUtf8();
    // Only quotes, CR and LF are percent-encoded, so the expected name is say %22hi%22%0D%0AX:
    // y.txt, with its spaces and colon unchanged.
    encoded.replace("\"", "%22").replace("\r", "%0D").replace("\n", "%0A");
    EXPECT_EQ(parts[4].fileName, encoded);
    EXPECT_EQ(parts[4].body, "x");
}

TEST_F(MailgunTest, ReplyMessages)
{
    struct Case
    {
        const char *name;
        CannedReply reply;
        bool success;
        uint code;
        const char *message; // nullptr: Qt's error text for the reply
    };
    // The HTTP status decides success and code. The reply's text is used only when the body is
    // declared as JSON and is an object whose message is a string; otherwise Qt's error text
    // stands in.
    const Case cases[] = {
        {"queued", CannedReply::json(200, "OK", R"({"message": "Queued. Thank you."})"), true, 0, "Queued. Thank you."},
        {"refused with a message", CannedReply::json(400, "Bad Request", R"({"message": "'to' parameter is missing"})"),
         false, QNetworkReply::ProtocolInvalidOperationError, "'to' parameter is missing"},
        {"JSON without a message", CannedReply::json(200, "OK", R"({"id": "x"})"), true, 0, nullptr},
        {"message that is no string", CannedReply::json(200, "OK", R"({"message": 5})"), true, 0, nullptr},
        {"JSON array", CannedReply::json(200, "OK", R"(["message"])"), true, 0, nullptr},
        {"broken JSON", CannedReply::json(500, "Internal Server Error", "{\"message\": "), false,
         QNetworkReply::InternalServerError, nullptr},
        {"text body", CannedReply::text(500, "Internal Server Error", R"({"message": "not JSON by type"})"), false,
         QNetworkReply::InternalServerError, nullptr},
    };
    for (const Case &c : cases) {
        // Cleared for each case, or waitForResults(1) would be satisfied by the previous one.
        m_result = {};
        LocalHttpServer server;
        const CannedReply reply = c.reply;
        server.setHandler([reply](const RecordedRequest &) { return reply; });
        auto mailgun = makeMailgun(server);
        mailgun->sendMail(QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QStringLiteral("s"),
                          QStringLiteral("t"));
        ASSERT_TRUE(waitForResults(1)) << c.name;
        EXPECT_EQ(m_result.statuses, QList<bool>{c.success}) << c.name;
        EXPECT_EQ(m_result.messages.first().first, c.code) << c.name;
        const std::string message = m_result.messages.first().second;
        if (c.message) {
            EXPECT_EQ(message, c.message) << c.name;
        } else if (c.success) {
            // This is what Qt's error text says for a reply that had no error.
            EXPECT_EQ(message, "Unknown error") << c.name;
        } else {
            // Matches the reason phrase of the 500 replies, the only failing cases without a
            // message of their own. A new case with another status needs its own text here.
            EXPECT_NE(message.find("server replied: Internal Server Error"), std::string::npos)
                << c.name << ": " << message;
        }
    }
}

TEST_F(MailgunTest, RedirectsAreNotFollowed)
{
    LocalHttpServer elsewhere;
    // This server would accept the mail if it were asked, so its request count of 0 shows that no
    // redirect was followed.
    elsewhere.setHandler(serviceReply);
    // A client that follows 307 or 308 repeats the POST with its body, so the whole mail would go
    // to the new address.
    for (const int status : {302, 307, 308}) {
        m_result = {};
        LocalHttpServer server;
        const QByteArray location = elsewhere.url(QString::fromLatin1(kMessagesPath)).toEncoded();
        server.setHandler([status, location](const RecordedRequest &request) {
            // The challenge comes first, so the redirect answers a request that already carries
            // the credentials.
            if (request.header("Authorization") != expectedAuthorization())
                return serviceReply(request);
            return CannedReply{status, "Redirect", {{"Location", location}}, {}};
        });
        auto mailgun = makeMailgun(server);
        mailgun->sendMail(QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QStringLiteral("s"),
                          QStringLiteral("t"));
        ASSERT_TRUE(waitForResults(1)) << status;
        EXPECT_EQ(m_result.statuses, QList<bool>{false}) << status;
        // A redirect means that the mail was not accepted here, so it is reported as a failure
        // with this code for each of the three statuses.
        EXPECT_EQ(m_result.messages.first().first, uint(QNetworkReply::ProtocolFailure)) << status;
    }
    EXPECT_EQ(elsewhere.requestCount(), 0);
}

TEST_F(MailgunTest, PlainHttpOnlyToALoopbackHost)
{
    struct Case
    {
        const char *scheme;
        const char *host;
        const char *url; // empty: refused
    };
    const Case cases[] = {
        {"https", "api.mailgun.net", "https://api.mailgun.net/v3/mg.orvello.test/messages"},
        {"https", "api.eu.mailgun.net:8443", "https://api.eu.mailgun.net:8443/v3/mg.orvello.test/messages"},
        {"http", "127.0.0.1:8080", "http://127.0.0.1:8080/v3/mg.orvello.test/messages"},
        {"http", "localhost", "http://localhost/v3/mg.orvello.test/messages"},
        {"http", "[::1]:80", "http://[::1]:80/v3/mg.orvello.test/messages"},
        {"http", "api.mailgun.net", ""},
        {"http", "10.0.0.1", ""},
        {"ftp", "127.0.0.1", ""},
        {"https", "", ""},
    };
    for (const Case &c : cases) {
        const Mailgun mailgun(
            MailgunSettings{kDomain, kApiKey, QString::fromLatin1(c.host), QString::fromLatin1(c.scheme)});
        // A refused combination gives an empty URL, whose text is the empty string in the table.
        EXPECT_EQ(mailgun.messagesUrl().toString(), QString::fromLatin1(c.url)) << c.scheme << "://" << c.host;
    }

    // Connected by hand because makeMailgun needs a running server, and here no request may go
    // out.
    auto refused = std::make_unique<Mailgun>(
        MailgunSettings{kDomain, kApiKey, QStringLiteral("mail.example.org"), QStringLiteral("http")});
    MailResult result;
    QObject::connect(refused.get(), qOverload<bool>(&Mailgun::mailStatus),
                     [&](bool success) { result.statuses.append(success); });
    QObject::connect(refused.get(), qOverload<uint, std::string>(&Mailgun::mailStatus),
                     [&](uint code, const std::string &message) {
                         result.messages.append({code, message});
                     });
    refused->sendMail(QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QStringLiteral("s"),
                      QStringLiteral("t"));
    // Even a refusal known at once is reported later, so a caller never gets the signal while it
    // is still inside sendMail.
    EXPECT_TRUE(result.statuses.isEmpty()) << "the result comes after sendMail returns";
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !result.messages.isEmpty(); }));
    EXPECT_EQ(result.statuses, QList<bool>{false});
    // Differs from the ProtocolFailure given for redirects, so the two kinds of failure can be
    // told apart.
    EXPECT_EQ(result.messages.first().first, uint(QNetworkReply::ProtocolUnknownError));
}

TEST_F(MailgunTest, DefaultsComeFromTheBuild)
{
    const MailgunSettings settings = MailgunSettings::fromBuild();
    EXPECT_EQ(settings.apiKey, Os::BuildSecrets::mailgunApiKey());
    EXPECT_EQ(settings.domain, Os::BuildSecrets::mailgunDomain());
    EXPECT_EQ(settings.host, Os::BuildSecrets::mailgunHost());
    EXPECT_EQ(settings.scheme, QStringLiteral("https"));

    // This constructor takes only domain and key; scheme and host must come from the build, as in
    // fromBuild.
    const Mailgun withDomain(kDomain, kApiKey);
    EXPECT_EQ(withDomain.messagesUrl().scheme(), QStringLiteral("https"));
    EXPECT_EQ(withDomain.messagesUrl().path(), QStringLiteral("/v3/mg.orvello.test/messages"));
    // authority() would include a user name, password or port, so equality with the host also
    // shows that no credentials are in the URL.
    EXPECT_EQ(withDomain.messagesUrl().authority(), Os::BuildSecrets::mailgunHost());
}
