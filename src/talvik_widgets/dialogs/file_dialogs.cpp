#include "talvik_widgets/dialogs/file_dialogs.h"

#include "application_framework/settings/versioned_settings.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

namespace Talvik {

namespace {

// The translation tools file tr() calls here under the namespace's name.
QString tr(const char *text)
{
    return QCoreApplication::translate("Talvik", text);
}

void remember(const RememberedPath &path, const QString &value)
{
    if (!path.settingsKey.isEmpty())
        VersionedSettings::instance().setValue(path.settingsKey, value);
}

QString fallbackFolder(const RememberedPath &path)
{
    QString folder = QStandardPaths::writableLocation(path.fallbackLocation);
    if (path.subFolder.isEmpty())
        return folder;
    folder += QLatin1Char('/') + path.subFolder;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        logString(LogLevel::Warning, QStringLiteral("Cannot make the folder %1 for a file dialog").arg(folder));
    return folder;
}

// The folder, or the closest folder above it that exists; the home folder
// when none does. Empty stays empty.
QString nearestExistingFolder(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    QFileInfo info(folder);
    for (int depth = 0; depth < 256 && !info.isDir(); ++depth) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return QDir::homePath();
        info = QFileInfo(parent);
    }
    return info.isDir() ? info.absoluteFilePath() : QDir::homePath();
}

// Where a dialog opens: an existing file stays (the dialog preselects it),
// anything else becomes the nearest existing folder. The dialog reads a path
// that is not there as the name to propose, so a fresh account's missing
// "Documents" would stand typed in the name box.
QString openableStart(const QString &path)
{
    if (path.isEmpty() || QFileInfo(path).isFile())
        return path;
    return nearestExistingFolder(path);
}

// The files named in the dialog's file name field, as the user sees them
// there: one name, or several in double quotes; relative names are in the
// dialog's folder. Empty when the field is empty or the dialog is not Qt's
// own.
QStringList namedFiles(const QFileDialog &dialog)
{
    const auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!field)
        return {};
    const QString text = field->text().trimmed();
    QStringList names;
    if (!text.contains(QLatin1Char('"'))) {
        if (!text.isEmpty())
            names.append(text);
    } else {
        const QStringList parts = text.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < parts.size(); i += 2) {
            if (!parts[i].isEmpty())
                names.append(parts[i]);
        }
    }
    const QDir folder = dialog.directory();
    QStringList files;
    for (const QString &name : std::as_const(names))
        files.append(QDir::cleanPath(folder.absoluteFilePath(name)));
    return files;
}

// Runs the dialog and gives the chosen files; none when cancelled.
QStringList runDialog(QFileDialog &dialog, QString *selectedFilter)
{
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    // Qt's dialog answers with the files selected in its list once any is,
    // and a name typed beside them that the list does not show (hidden by
    // the name filter, or not listed yet) is left out without a word. The
    // file name field holds every file the user chose, clicked or typed:
    // each of them goes to the caller, which says what it makes of each.
    const QFileDialog::FileMode mode = dialog.fileMode();
    if (dialog.acceptMode() == QFileDialog::AcceptOpen &&
        (mode == QFileDialog::ExistingFiles || mode == QFileDialog::ExistingFile)) {
        const QStringList named = namedFiles(dialog);
        if (mode == QFileDialog::ExistingFiles ? !named.isEmpty() : named.size() == 1)
            return named;
    }
    return dialog.selectedFiles();
}

QStringList openFiles(QWidget *parent, const RememberedPath &path, const QString &dir, const QString &caption,
                      const QString &filter, QString *selectedFilter, QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent, caption, openableStart(dir.isEmpty() ? startFolder(path, false) : dir), filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList files = runDialog(dialog, selectedFilter);
    if (!files.isEmpty())
        remember(path, files.first());
    return files;
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &filter, const QString &suffix,
                     const QString &defaultName, const RememberedPath &path, int flags, SaveFileStatus *status)
{
    const auto finish = [status](SaveFileStatus result, const QString &chosen = QString()) {
        if (status)
            *status = result;
        return chosen;
    };

    // A folder that does not exist (a fresh account without "Documents")
    // would be read by the dialog as the file name it proposes: start in
    // the nearest folder that exists instead.
    QString start = nearestExistingFolder(startFolder(path, true));
    if (!start.isEmpty() && !defaultName.isEmpty()) {
        const QFileInfo info(start);
        start = QDir(info.isFile() ? info.absolutePath() : start).filePath(defaultName);
    }

    QFileDialog dialog(parent, caption, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The question is asked below, once the suffix is on the name: the
    // dialog's own would ask about a name the file will not have.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList chosen = runDialog(dialog, nullptr);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return finish(SaveFileStatus::Cancelled);

    QString result = chosen.first();
    const QFileInfo chosenInfo(result);
    QString name = chosenInfo.fileName();
    const QString original = name;
    if (FileUtils::sanitiseFileName(name, QLatin1Char('_')) != original)
        result = QDir(chosenInfo.absolutePath()).filePath(name);
    if (!suffix.isEmpty() && !result.endsWith(QLatin1Char('.') + suffix))
        result += QLatin1Char('.') + suffix;

    // Before the question: a declined replacement still moves the next
    // dialog to where the user was.
    remember(path, QFileInfo(result).absoluteFilePath());

    if ((flags & ConfirmOverwrite) && QFileInfo::exists(result) &&
        askOverwrite(result, false, parent) != OverwriteAnswer::Overwrite)
        return finish(SaveFileStatus::OverwriteDeclined);
    return finish(SaveFileStatus::Chosen, result);
}

std::optional<QByteArray> sha1Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

} // namespace

QString startFolder(const RememberedPath &path, bool forFolder)
{
    const QString stored = path.settingsKey.isEmpty()
                               ? QString()
                               : VersionedSettings::instance().value(path.settingsKey, QString(), true).toString();
    if (stored.isEmpty())
        return fallbackFolder(path);
    const QFileInfo info(stored);
    if (forFolder)
        return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return info.exists() ? stored : info.absolutePath();
}

QString getOpenFileName(QWidget *parent, const RememberedPath &path, const QString &dir, const QString &caption,
                        const QString &filter, QString *selectedFilter)
{
    return openFiles(parent, path, dir, caption, filter, selectedFilter, QFileDialog::ExistingFile).value(0);
}

QStringList getOpenFileNames(QWidget *parent, const RememberedPath &path, const QString &dir, const QString &caption,
                             const QString &filter, QString *selectedFilter)
{
    return openFiles(parent, path, dir, caption, filter, selectedFilter, QFileDialog::ExistingFiles);
}

QString getExistingDirectory(QWidget *parent, const RememberedPath &path, const QString &dir, const QString &caption)
{
    QFileDialog dialog(parent, caption, nearestExistingFolder(dir.isEmpty() ? startFolder(path, true) : dir));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QString chosen = runDialog(dialog, nullptr).value(0);
    if (!chosen.isEmpty())
        remember(path, QFileInfo(chosen).absolutePath());
    return chosen;
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &filterName, const QString &suffix,
                        const QString &defaultName, const RememberedPath &path, int flags, SaveFileStatus *status)
{
    const QString filter =
        filterName.isEmpty() ? QString() : filterName + QStringLiteral(" (*.") + suffix + QLatin1Char(')');
    return saveFileName(parent, caption, filter, suffix, defaultName, path, flags, status);
}

QString getSaveFileName(QWidget *parent, const SaveFileChoice &choice, int flags, SaveFileStatus *status)
{
    return saveFileName(parent, choice.caption, choice.filters.join(QStringLiteral(";;")), choice.suffix,
                        choice.suggestedName, RememberedPath(choice.settingsKey), flags, status);
}

OverwriteAnswer askOverwrite(const QString &path, bool offerSkip, QWidget *parent)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(tr("Overwrite"));
    box.setText(tr("%1 already exists.").arg(path));
    box.setInformativeText(tr("Do you want to overwrite it?"));
    QPushButton *overwrite = box.addButton(tr("Overwrite"), QMessageBox::YesRole);
    QPushButton *skip = offerSkip ? box.addButton(tr("Skip"), QMessageBox::NoRole) : nullptr;
    // Return must not replace a file by accident.
    box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    box.exec();
    if (box.clickedButton() == overwrite)
        return OverwriteAnswer::Overwrite;
    if (skip && box.clickedButton() == skip)
        return OverwriteAnswer::Skip;
    return OverwriteAnswer::Cancel;
}

bool sameFileContents(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    if (first == second)
        return true;
    const std::optional<QByteArray> a = sha1Of(first);
    const std::optional<QByteArray> b = sha1Of(second);
    return a && b && *a == *b;
}

} // namespace Talvik
