#include "application_framework/gui/single_instance/single_instance.h"

#include "talvik_core/core/log.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>

namespace Talvik {

namespace {

QString lockPath(const QString &key)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(key + QStringLiteral(".lock"));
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
    QLocalServer::removeServer(key);
    if (!m_server->listen(key))
        logLine(LogLevel::Warning, "Other starts cannot hand files to this one: %s",
                qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isUnique() const { return m_lock != nullptr; }

bool SingleInstance::sendFile(const QString &path, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(timeoutMs)) {
        logLine(LogLevel::Warning, "The running copy did not answer: %s", qPrintable(socket.errorString()));
        return false;
    }
    socket.write(path.toUtf8() + '\n');
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<QLocalSocket> guarded(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, guarded] {
            while (guarded && guarded->canReadLine()) {
                const QString path = QString::fromUtf8(guarded->readLine()).trimmed();
                if (!path.isEmpty())
                    emit fileOpenRequested(path);
            }
        });
    }
}

} // namespace Talvik
