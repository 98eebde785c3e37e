/*
 * Asks the desktop's file manager over D-Bus to show a file, and falls back to opening its folder.
 * The folder URL is worked out first, since two paths need it: at once when there is no
 * application object or bus connection, or later when the asynchronous call comes back with an
 * error.
 */
#include "os/file_manager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace Os {

namespace {

Q_LOGGING_CATEGORY(fileManagerLog, "orvello.os.filemanager")

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kInterface = QStringLiteral("org.freedesktop.FileManager1");

QDBusConnection busAt(const QString &address)
{
    if (address.isEmpty())
        return QDBusConnection::sessionBus();
    // One named connection per address, kept for later requests.
    return QDBusConnection::connectToBus(address, QStringLiteral("orvello-file-manager:") + address);
}

} // namespace

QUrl containingFolderUrl(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absolutePath());
}

void openFolderWithDesktopServices(const QUrl &folder)
{
    // The cast also fails when there is no application object at all, so a console program gets
    // the warning instead of a call into the GUI services.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        qCWarning(fileManagerLog) << "No desktop session to open" << folder.toString();
        return;
    }
    if (!QDesktopServices::openUrl(folder))
        qCWarning(fileManagerLog) << "Could not open" << folder.toString();
}

void revealInFileManager(const QString &path)
{
    revealInFileManager(path, QString(), openFolderWithDesktopServices);
}

void revealInFileManager(const QString &path, const QString &busAddress, FolderOpener openFolder)
{
    const QUrl folder = containingFolderUrl(path);
    QDBusConnection bus = busAt(busAddress);
    // The application object is needed as the watcher's parent below, so without one the fallback
    // runs straight away.
    if (!QCoreApplication::instance() || !bus.isConnected()) {
        openFolder(folder);
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kInterface, QStringLiteral("ShowItems"));
    const QString fileUrl = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    call << QStringList{fileUrl} << QString();

    // The watcher outlives this function; the application owns it until the reply arrives, when
    // the handler schedules its deletion.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    // The handler keeps its own copies of the folder and the opener, because the arguments are
    // gone by the time it runs.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, folder, openFolder = std::move(openFolder)] {
                         if (watcher->isError()) {
                             qCDebug(fileManagerLog) << "File manager unavailable:" << watcher->error().message();
                             openFolder(folder);
                         }
                         watcher->deleteLater();
                     });
}

} // namespace Os
