/*
 * Posts each message as a multipart form and reports the outcome by signals. The constructor
 * settles the target URL and the key once; when the URL is unusable, sendMail queues a failure
 * report instead of a request. Otherwise sendMail hands the parts to the network manager and
 * returns without waiting, onAuthenticationRequired supplies the key if the configured origin asks
 * for it, and onReplyFinished turns the reply into a pair of mailStatus signals. Attached files
 * belong to the multipart body and that belongs to the reply, so deleting the reply frees them
 * all.
 */
#include "net/mailgun.h"

#include "os/build_secrets.h"

#include <QAuthenticator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QHttpPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <optional>

namespace Net {

namespace {

// QHostAddress parses numeric addresses and does no name lookup, so any name other than localhost
// gives a null address and counts as remote.
bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// An empty URL means refused, and sendMail tests for just that. The scheme and host are checked on
// the parsed URL rather than on the settings' text, so the decision concerns the host that will
// really be contacted, with any port split off.
QUrl buildMessagesUrl(const MailgunSettings &settings)
{
    if (settings.host.isEmpty())
        return {};
    const QUrl url(QStringLiteral("%1://%2/v3/%3/messages").arg(settings.scheme, settings.host, settings.domain),
                   QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    if (url.scheme() == QLatin1String("https"))
        return url;
    if (url.scheme() == QLatin1String("http") && isLoopbackHost(url.host()))
        return url;
    return {};
}

// A name or file name inside a quoted form-data parameter, encoded the way
// browsers do it, so that no quote or line break can end the header early.
QByteArray quotedParameter(const QString &value)
{
    // The name a"b.txt becomes "a%22b.txt", with the outer quotes included. A percent sign is left
    // as it is.
    QByteArray bytes = value.toUtf8();
    bytes.replace("\"", "%22");
    bytes.replace("\r", "%0D");
    bytes.replace("\n", "%0A");
    return '"' + bytes + '"';
}

QHttpPart textPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quotedParameter(name));
    part.setBody(value.toUtf8());
    return part;
}

// A missing port counts as the scheme's default, so an https URL without a port matches one that
// spells out 443, but not one with 8443.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

bool isRedirect(const QNetworkReply *reply)
{
    // Without an HTTP status, as after a failed connection, the attribute is invalid and toInt
    // gives 0, which is no redirect.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400;
}

// The service's own "message" text, when it answered with one in JSON.
std::optional<QString> serviceMessage(QNetworkReply *reply)
{
    if (!reply->isReadable())
        return std::nullopt;
    if (!reply->header(QNetworkRequest::ContentTypeHeader).toString().contains(QLatin1String("application/json")))
        return std::nullopt;
    // Reading consumes the reply's body, so a second call would find nothing. Broken JSON, or JSON
    // that is no object, gives an empty object here and ends in nullopt below.
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    const QJsonValue message = document.object().value(QLatin1String("message"));
    if (!message.isString())
        return std::nullopt;
    return message.toString();
}

} // namespace

MailgunSettings MailgunSettings::fromBuild()
{
    MailgunSettings settings;
    settings.domain = Os::BuildSecrets::mailgunDomain();
    settings.apiKey = Os::BuildSecrets::mailgunApiKey();
    settings.host = Os::BuildSecrets::mailgunHost();
    return settings;
}

Mailgun::Mailgun(QObject *parent) : Mailgun(MailgunSettings::fromBuild(), parent)
{
}

Mailgun::Mailgun(const QString &domain, const QString &apiKey, QObject *parent)
    : Mailgun(MailgunSettings{domain, apiKey, Os::BuildSecrets::mailgunHost()}, parent)
{
}

// The other constructors end up here. Both connections are on the manager, not on single replies,
// so they cover every request sent through it.
Mailgun::Mailgun(const MailgunSettings &settings, QObject *parent)
    : QObject(parent),
      m_network(new QNetworkAccessManager(this)),
      m_messagesUrl(buildMessagesUrl(settings)),
      m_apiKey(settings.apiKey)
{
    connect(m_network, &QNetworkAccessManager::finished, this, &Mailgun::onReplyFinished);
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this, &Mailgun::onAuthenticationRequired);
}

Mailgun::~Mailgun() = default;

void Mailgun::sendMail(const QString &from, const QString &to, const QString &subject, const QString &text,
                       const QStringList &attachmentPaths, const QStringList &ccAddresses, const QStringList &tags,
                       const QList<HeaderEntry> &headers)
{
    if (m_messagesUrl.isEmpty()) {
        reportRefusedSend(tr("The e-mail service is not configured with a secure address."));
        return;
    }

    QNetworkRequest request(m_messagesUrl);
    // Leaves a 3xx answer to onReplyFinished, which reports it as a failure; a policy that follows
    // redirects would send the request on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);

    multiPart->append(textPart(QStringLiteral("from"), from));
    multiPart->append(textPart(QStringLiteral("to"), to));
    multiPart->append(textPart(QStringLiteral("subject"), subject));
    multiPart->append(textPart(QStringLiteral("text"), text));
    for (const QString &cc : ccAddresses) {
        if (!cc.isEmpty())
            multiPart->append(textPart(QStringLiteral("cc"), cc));
    }

    qint64 total = 0;
    for (const QString &path : attachmentPaths) {
        // The upload reads the file after sendMail has returned, so the file has to live as long
        // as the multipart body that owns it.
        auto *file = new QFile(path, multiPart);
        // A file that does not fit is skipped without ending the loop, so a later, smaller one may
        // still go: of 20, 10 and 2 MiB, the first and last are sent. Only kept files count
        // towards the total.
        if (!file->open(QIODevice::ReadOnly) || total + file->size() > kMaxAttachmentBytes) {
            delete file;
            continue;
        }
        QHttpPart part;
        part.setRawHeader("Content-Type", "application/octet-stream");
        // Only the file's own name: the folders it lies in say nothing the
        // recipient needs and may carry the user's account name.
        part.setRawHeader("Content-Disposition",
                          "form-data; name=\"attachment\"; filename=" + quotedParameter(QFileInfo(path).fileName()));
        part.setBodyDevice(file);
        multiPart->append(part);
        total += file->size();
    }

    for (const QString &tag : tags) {
        if (!tag.isEmpty())
            multiPart->append(textPart(QStringLiteral("o:tag"), tag));
    }
    for (const HeaderEntry &header : headers) {
        if (!header.first.isEmpty())
            multiPart->append(textPart(QStringLiteral("h:") + header.first, header.second));
    }

    // The multipart body is not copied and must outlive the transfer. The reply exists only after
    // this call, so ownership can pass to it only then.
    QNetworkReply *reply = m_network->post(request, multiPart);
    multiPart->setParent(reply);
}

void Mailgun::onReplyFinished(QNetworkReply *reply)
{
    // Deferred because the reply is still in use by the signal that led here; it stays readable
    // for the rest of this function.
    reply->deleteLater();
    // Qt reports an unfollowed redirect as no error, yet the message was not accepted. This test
    // therefore comes before the general one, which would announce success.
    if (reply->error() == QNetworkReply::NoError && isRedirect(reply)) {
        emit mailStatus(false);
        emit mailStatus(uint(QNetworkReply::ProtocolFailure),
                        tr("The e-mail service answered with a redirect, which is not followed.").toStdString());
        return;
    }

    emit mailStatus(reply->error() == QNetworkReply::NoError);
    // Error replies are searched for a message too, since the service's own text tells more than
    // the general network error.
    const QString message = serviceMessage(reply).value_or(reply->errorString());
    emit mailStatus(uint(reply->error()), message.toStdString());
}

void Mailgun::onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // Leaving the authenticator untouched makes the request fail with an
    // authentication error instead of handing the key to another server.
    if (!sameOrigin(reply->url(), m_messagesUrl))
        return;
    // Runs only after the server has asked for credentials, so the first attempt of a request goes
    // out without the key.
    authenticator->setUser(QStringLiteral("api"));
    authenticator->setPassword(m_apiKey);
}

void Mailgun::reportRefusedSend(const QString &message)
{
    // Like a finished request: the result comes after sendMail returns.
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            // Sends the same pair in the same order as onReplyFinished. The text is captured by
            // value because the caller's string may be gone by now, and with this as the context
            // the call is dropped if the object is destroyed first. The object's thread needs a
            // running event loop for it to arrive.
            emit mailStatus(false);
            emit mailStatus(uint(QNetworkReply::ProtocolUnknownError), message.toStdString());
        },
        Qt::QueuedConnection);
}

} // namespace Net
