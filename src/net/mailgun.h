#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <string>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;

namespace Net {

// Where and as whom Mailgun sends. The defaults are the build's own values,
// which come from the secrets file kept outside the repository.
struct MailgunSettings
{
    QString domain; // the sending domain
    QString apiKey; // the password of the basic authentication; never logged
    QString host; // the API host, optionally with ":port"
    // "https". Plain "http" is accepted only for a loopback host (a local
    // stand-in for the service), so the key never crosses a network in clear.
    QString scheme = QStringLiteral("https");

    static MailgunSettings fromBuild();
};

// Sends e-mail with attachments through Mailgun's messages API: one
// multipart form POST per message. The outcome of each send comes through the
// two mailStatus signals, in the order in which the replies finish.
//
// The API key is given only when the configured host asks for credentials,
// and redirects are never followed, so the key cannot be sent elsewhere.
// Texts go out as UTF-8.
class Mailgun : public QObject
{
    Q_OBJECT

public:
    using HeaderEntry = QPair<QString, QString>;

    // Attachments that would take the message over this many bytes are left out.
    static constexpr qint64 kMaxAttachmentBytes = 0x17FFFFF;

    explicit Mailgun(QObject *parent = nullptr);
    // The API host comes from the build.
    Mailgun(const QString &domain, const QString &apiKey, QObject *parent = nullptr);
    explicit Mailgun(const MailgunSettings &settings, QObject *parent = nullptr);
    ~Mailgun() override;

    // Empty when the settings give no usable URL (see MailgunSettings::scheme).
    QUrl messagesUrl() const { return m_messagesUrl; }

    // Attachment paths that cannot be opened, or that would take the total
    // over kMaxAttachmentBytes, are left out. Empty cc addresses and tags, and
    // header entries with an empty name, add nothing.
    void sendMail(const QString &from, const QString &to, const QString &subject, const QString &text,
                  const QStringList &attachmentPaths = {}, const QStringList &ccAddresses = {},
                  const QStringList &tags = {}, const QList<HeaderEntry> &headers = {});

signals:
    // Whether the request finished without a network error.
    void mailStatus(bool success);
    // The reply's network error code (0 when none) and the service's own
    // message when it answered with one in JSON, else the error text.
    void mailStatus(uint statusCode, std::string message);

private slots:
    void onReplyFinished(QNetworkReply *reply);
    void onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator);

private:
    void reportRefusedSend(const QString &message);

    QNetworkAccessManager *m_network = nullptr;
    QUrl m_messagesUrl;
    QString m_apiKey;
};

} // namespace Net
