#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace Os {

// Shows the file selected in the desktop's file manager. The request goes to
// the file manager as a D-Bus call carrying the file's URL, never through a
// shell; when no file manager answers, the folder that holds the file is
// opened instead. Returns at once: the outcome is not waited for.
void revealInFileManager(const QString &path);

using FolderOpener = std::function<void(const QUrl &folder)>;

// The same through the bus at busAddress (empty for the session bus), with
// the fallback given: openFolder receives the URL of the containing folder
// when the file manager cannot be asked. Needs a running event loop for the
// fallback to be taken after a failed call.
void revealInFileManager(const QString &path, const QString &busAddress, FolderOpener openFolder);

// The folder that holds the file, as a local-file URL.
QUrl containingFolderUrl(const QString &path);

// The fallback of the one-argument form: opens the URL through the desktop
// services of the running QGuiApplication; does nothing without one.
void openFolderWithDesktopServices(const QUrl &folder);

} // namespace Os
