/*
 * Runs the reveal call against a private message bus, in three situations: a file manager answers,
 * the bus has none, and the bus cannot be reached. PrivateBus starts the daemon and can register
 * FakeFileManager on it, which records the call it receives. The fallback callback records the
 * folder instead, and waitUntil runs the event loop until one of the two has been filled in.
 */
#include "os/file_manager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtDBus/QDBusConnection>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Stands in for the desktop's file manager on a private bus.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Empty until the first call arrives, which keeps "never called" apart from "called with an
    // empty list".
    std::optional<QStringList> shown;
    QString startupId;

public slots:
    void ShowItems(const QStringList &uris, const QString &startup)
    {
        shown = uris;
        startupId = startup;
    }
};

// A message bus of the test's own, so that nothing reaches the desktop of
// whoever runs the tests.
class PrivateBus
{
public:
    PrivateBus()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // An early return leaves the address empty, which the tests take as the sign to skip.
        if (program.isEmpty())
            return;
        m_daemon.start(program,
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted(10000))
            return;
        QDeadlineTimer deadline(10000);
        // The daemon prints its address as one line once it is listening, so a full line is
        // awaited for up to ten seconds.
        while (!m_daemon.canReadLine() && !deadline.hasExpired())
            m_daemon.waitForReadyRead(100);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    ~PrivateBus()
    {
        // Qt keeps connections by name for the whole process; without this, a later bus would be
        // handed the old connection.
        QDBusConnection::disconnectFromBus(kServerConnection);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    QString address() const { return m_address; }

    bool serve(FakeFileManager *fileManager)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, kServerConnection);
        // The object is registered before the service name, so whoever sees the name also finds
        // the object.
        return bus.isConnected() &&
               bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), fileManager,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }

private:
    static inline const QString kServerConnection = QStringLiteral("fake-file-manager");
    QProcess m_daemon;
    QString m_address;
};

template<typename Done>
void waitUntil(Done done)
{
    QDeadlineTimer deadline(10000);
    // Running out of time is not reported here, so callers must assert the result afterwards.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

TEST(FileManager, AsksTheFileManagerWithTheFileUrl)
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available to start a private message bus";
    FakeFileManager fileManager;
    ASSERT_TRUE(bus.serve(&fileManager));

    QTemporaryDir dir;
    // Quotes, blanks and shell syntax in a name must reach the file manager
    // as part of the name and nothing else.
    const QString path = dir.filePath(QStringLiteral("it's \"odd\" $(touch x); `y` & name #1.txt"));
    std::optional<QUrl> openedFolder;
    Os::revealInFileManager(path, bus.address(), [&](const QUrl &folder) { openedFolder = folder; });
    // Waiting for either outcome makes a wrong fallback fail at once instead of after ten seconds.
    waitUntil([&] { return fileManager.shown || openedFolder; });

    ASSERT_TRUE(fileManager.shown.has_value());
    ASSERT_EQ(fileManager.shown->size(), 1);
    // Compared after decoding the URL: an unescaped # would start a fragment and cut the name
    // short.
    EXPECT_EQ(QUrl(fileManager.shown->first()).toLocalFile(), path);
    EXPECT_TRUE(fileManager.startupId.isEmpty());
    EXPECT_FALSE(openedFolder.has_value());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x"))));
}

TEST(FileManager, OpensTheFolderWhenNoFileManagerAnswers)
{
    // The bus runs but serve() is not called, so the request finds no file manager.
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available to start a private message bus";

    const QString path = QStringLiteral("/some/folder/file.mov");
    std::optional<QUrl> openedFolder;
    Os::revealInFileManager(path, bus.address(), [&](const QUrl &folder) { openedFolder = folder; });
    waitUntil([&] { return openedFolder.has_value(); });

    ASSERT_TRUE(openedFolder.has_value());
    EXPECT_EQ(openedFolder->toLocalFile(), QStringLiteral("/some/folder"));
}

TEST(FileManager, OpensTheFolderWithoutABus)
{
    std::optional<QUrl> openedFolder;
    Os::revealInFileManager(QStringLiteral("/some/folder/file.mov"), QStringLiteral("unix:path=/nonexistent/bus"),
                            [&](const QUrl &folder) { openedFolder = folder; });
    // There is no wait here: with no bus to connect to, the callback must have run before the call
    // returns.
    ASSERT_TRUE(openedFolder.has_value());
    EXPECT_EQ(*openedFolder, Os::containingFolderUrl(QStringLiteral("/some/folder/file.mov")));
}

#include "file_manager_test.moc"
