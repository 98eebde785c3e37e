#include "application_framework/gui/single_instance/single_instance.h"

#include "talvik_core/core/log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

namespace Talvik {

namespace {

// The lock and the socket lie side by side in the user's runtime folder: a
// bare socket name would be made in the shared temporary folder, where
// another user's copy (or a copy with another runtime folder) could take the
// files handed to this one.
QString runtimePath(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

// Where the user works: the display the windows go to, or, with none, the
// login session. Without XDG_RUNTIME_DIR every copy of one user shares Qt's
// fallback folder in the temporary folder; a copy started on another display
// or in another login must not hand its file to a window out of its sight.
QString sessionPlace()
{
    if (const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY"); !wayland.isEmpty())
        return QStringLiteral("wayland:") + wayland;
    if (QString display = qEnvironmentVariable("DISPLAY"); !display.isEmpty()) {
        // ":0", ":0.0" and "unix:0" are one display: the screen number and
        // the local transport's name do not tell displays apart.
        static const QRegularExpression screen(QStringLiteral("\\.\\d+$"));
        display.remove(screen);
        if (display.startsWith(QStringLiteral("unix:")))
            display.remove(0, 4);
        return QStringLiteral("x11:") + display;
    }
    if (const QString session = qEnvironmentVariable("XDG_SESSION_ID"); !session.isEmpty())
        return QStringLiteral("session:") + session;
    return QString();
}

// The key as the files are named: the application's key for this user in
// this place.
QString sessionKey(const QString &key)
{
    const QByteArray place = QByteArray::number(qulonglong(::getuid())) + '\n' + sessionPlace().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(place, QCryptographicHash::Sha1).toHex().left(12);
    return key + QLatin1Char('-') + QString::fromLatin1(digest);
}

QString lockPath(const QString &key)
{
    return runtimePath(sessionKey(key) + QStringLiteral(".lock"));
}

// Socket paths are short (about a hundred bytes), the keys are not: the
// socket is named by a digest of the key.
QString socketPath(const QString &key)
{
    const QByteArray digest =
        QCryptographicHash::hash(sessionKey(key).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return runtimePath(QString::fromLatin1(digest) + QStringLiteral(".sock"));
}

} // namespace

SingleInstance::SingleInstance(const QString &key, bool throwIfNotUnique, QObject *parent)
    : QObject(parent), m_key(key), m_lock(std::make_unique<QLockFile>(lockPath(key)))
{
    // A lock whose process is gone counts as stale at once; a live holder's
    // lock never goes stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        if (throwIfNotUnique)
            throw InstanceNotUniqueException();
        return;
    }
    m_server = new QLocalServer(this);
    // A crashed holder leaves its socket behind; the lock says it is ours now.
    QLocalServer::removeServer(socketPath(key));
    if (!m_server->listen(socketPath(key)))
        logLine(LogLevel::Warning, "Other starts cannot hand files to this one: %s",
                qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isUnique() const
{
    return m_lock != nullptr;
}

bool SingleInstance::sendFile(const QString &path, int timeoutMs) const
{
    // A path never holds a line break that matters; one inside would split
    // the request in two.
    QString line = path;
    line.remove(QLatin1Char('\n'));
    if (line.trimmed().isEmpty())
        return false;
    return sendLine(line.toUtf8(), timeoutMs);
}

bool SingleInstance::sendActivation(int timeoutMs) const
{
    // An empty line: older copies ignored empty lines, so this one is free.
    return sendLine(QByteArray(), timeoutMs);
}

bool SingleInstance::sendLine(const QByteArray &line, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(m_key));
    if (!socket.waitForConnected(timeoutMs)) {
        logLine(LogLevel::Warning, "The running copy did not answer: %s", qPrintable(socket.errorString()));
        return false;
    }
    socket.write(line + '\n');
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

void SingleInstance::deliver(const QString &line)
{
    // Queued, so that the receiver runs from the event loop and not from
    // inside the socket's read: a question it asks runs a nested loop in
    // which the sender's disconnection would delete the socket under it.
    QMetaObject::invokeMethod(
        this,
        [this, line] {
            if (line.isEmpty())
                emit activationRequested();
            else
                emit fileOpenRequested(line);
        },
        Qt::QueuedConnection);
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        QPointer<QLocalSocket> guarded(socket);
        const auto readLines = [this, guarded] {
            while (guarded && guarded->canReadLine())
                deliver(QString::fromUtf8(guarded->readLine()).trimmed());
        };
        // A copy that starts while this one is busy may have written its
        // path and gone before the socket is looked at: read what arrived
        // at once, and once more when it goes, so that no path is lost.
        connect(socket, &QLocalSocket::readyRead, this, readLines);
        connect(socket, &QLocalSocket::disconnected, this, [readLines, guarded] {
            readLines();
            if (guarded)
                guarded->deleteLater();
        });
        readLines();
    }
}

} // namespace Talvik
