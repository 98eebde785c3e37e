#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <memory>

class QLocalServer;
class QLockFile;

namespace Talvik {

// Only one copy of the application runs at a time for one user on one
// display (or, without a display, in one login session). The first copy
// takes a lock file named by the key, the user and the display in the user's
// runtime folder (a copy that crashed leaves a lock that the next start takes
// over, as the process that held it is gone) and listens on a local socket of
// the same name. A later
// copy finds the lock held: it hands the file it was started for to the
// running copy (sendFile), or asks it to come forward (sendActivation), and
// ends.
//
// A request is read whole and only then reported, from the event loop: a
// receiver that asks the user a question in a nested loop must not run while
// the socket is still inside its own read.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    class InstanceNotUniqueException : public std::exception
    {
    public:
        const char *what() const noexcept override { return "Another instance is running"; }
    };

    explicit SingleInstance(const QString &key, bool throwIfNotUnique = false, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True while this process holds the key.
    bool isUnique() const;
    // From a copy that is not unique: passes the path to the running copy.
    // False when none answered.
    bool sendFile(const QString &path, int timeoutMs = 5000) const;
    // From a copy that is not unique, started without a file: asks the
    // running copy to bring its window forward. False when none answered.
    bool sendActivation(int timeoutMs = 5000) const;

    const QString &key() const { return m_key; }

signals:
    // In the running copy: another start asked for the file.
    void fileOpenRequested(const QString &path);
    // In the running copy: another start without a file wants it in front.
    void activationRequested();

private:
    void onNewConnection();
    bool sendLine(const QByteArray &line, int timeoutMs) const;
    // Reports the request of one line once control is back in the event loop.
    void deliver(const QString &line);

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace Talvik
