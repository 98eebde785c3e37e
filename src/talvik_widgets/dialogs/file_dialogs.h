#pragma once

#include "talvik_core/core/prompt.h"

#include <QStandardPaths>
#include <QString>
#include <QStringList>

class QWidget;

// The file dialogs of the application. Each opens where the user last was:
// the last chosen path is kept under a settings key of the caller's choosing
// in the versioned settings, and until there is one a standard folder of the
// platform is used.
namespace Talvik {

struct RememberedPath
{
    // A bare key means that key with the documents folder, which is where
    // locations, imported projects and attachments start.
    RememberedPath(const QString &settingsKey = QString(),
                   QStandardPaths::StandardLocation fallbackLocation = QStandardPaths::DocumentsLocation,
                   const QString &subFolder = QString())
        : settingsKey(settingsKey), fallbackLocation(fallbackLocation), subFolder(subFolder)
    {
    }
    RememberedPath(const char *settingsKey) : RememberedPath(QString::fromUtf8(settingsKey)) {}

    // Empty: nothing is remembered.
    QString settingsKey;
    QStandardPaths::StandardLocation fallbackLocation;
    // Appended to the fallback folder, which is then made when missing.
    QString subFolder;
};

// Where a dialog starts: for a file dialog the remembered file when it still
// exists (so that it is preselected), else its folder; for a folder dialog
// the remembered folder, or the folder of a remembered file.
QString startFolder(const RememberedPath &path, bool forFolder);

// The open dialogs start in dir, or where the path remembers when dir is
// empty, and remember the (first) chosen file. Empty when cancelled.
QString getOpenFileName(QWidget *parent, const RememberedPath &path, const QString &dir = QString(),
                        const QString &caption = QString(), const QString &filter = QString(),
                        QString *selectedFilter = nullptr);
QStringList getOpenFileNames(QWidget *parent, const RememberedPath &path, const QString &dir = QString(),
                             const QString &caption = QString(), const QString &filter = QString(),
                             QString *selectedFilter = nullptr);

// Remembers the parent of the chosen folder, so that the next dialog opens
// one level above with the last folder in view.
QString getExistingDirectory(QWidget *parent, const RememberedPath &path, const QString &dir = QString(),
                             const QString &caption = QString());

enum SaveFileFlag {
    // Ask before a path that names an existing file is returned.
    ConfirmOverwrite = 1,
};

enum class SaveFileStatus {
    Chosen = 0,
    Cancelled = 2,
    OverwriteDeclined = 3,
};

// The save dialog: starts in the remembered folder with the default name,
// offers "<filterName> (*.<suffix>)", cleans the chosen name of characters
// that file names must not hold, makes it end in "." and the suffix (exactly
// as given) and remembers it, even when the user then declines to replace an
// existing file. An existing file is never removed here: a writer replaces it
// through a save file or a temporary name and a rename, so that a failed
// write leaves the old file whole. Empty unless the status is Chosen.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &filterName, const QString &suffix,
                        const QString &defaultName, const RememberedPath &path, int flags = ConfirmOverwrite,
                        SaveFileStatus *status = nullptr);
// The same for an engine's save choice: its filters as given, its key with
// the documents folder.
QString getSaveFileName(QWidget *parent, const SaveFileChoice &choice, int flags = ConfirmOverwrite,
                        SaveFileStatus *status = nullptr);

enum class OverwriteAnswer {
    Overwrite = 0,
    Skip = 1,
    Cancel = 2,
};

// "<path> already exists." with Overwrite, an optional Skip, and Cancel;
// closing the box cancels.
OverwriteAnswer askOverwrite(const QString &path, bool offerSkip, QWidget *parent);

// The same path, or two files whose contents have the same SHA-1 digest.
// False when either cannot be read.
bool sameFileContents(const QString &first, const QString &second);

} // namespace Talvik
