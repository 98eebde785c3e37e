/*
 * Confines theme image reading to one folder per thread. A scope object sets the folder and puts
 * the previous one back when it ends, so scopes nest. The resolver reduces folder and path to
 * canonical form and compares them; the reader opens a file only when the resolver reports it as
 * inside.
 */
#include "forvane/interface/themes/theme_image_path.h"

#include "talvik_core/core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Forvane {

namespace {

thread_local QString themeImageFolder;

} // namespace

ThemeImageFolderScope::ThemeImageFolderScope(const QString &folder) : m_previous(themeImageFolder)
{
    themeImageFolder = folder;
}

ThemeImageFolderScope::~ThemeImageFolderScope()
{
    themeImageFolder = m_previous;
}

QString ThemeImageFolderScope::currentFolder()
{
    return themeImageFolder;
}

ThemeImagePath resolveThemeImagePath(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString folder = themeImageFolder;
    // Canonical because it is compared with a canonical path below. A folder that does not exist
    // gives an empty root, and then no path can come out as Inside.
    const QString root = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
    const QString absolute = QDir::isAbsolutePath(path) || root.isEmpty() ? path : QDir(root).filePath(path);
    // Resolves "..", "." and every symbolic link on the way; empty when the
    // file does not exist.
    const QString resolved = QFileInfo(absolute).canonicalFilePath();
    if (resolved.isEmpty())
        return {};
    // The added slash keeps sibling folders apart: with root /a/proj, the file /a/project/x.png
    // does not match.
    if (!root.isEmpty() && resolved.startsWith(root + QLatin1Char('/')))
        return {ThemeImagePath::Inside, resolved};
    logString(
        LogLevel::Warning,
        QStringLiteral("Theme image \"%1\" lies outside the project folder \"%2\"; it is not read.").arg(path, folder));
    return {ThemeImagePath::Refused, QString()};
}

std::optional<QByteArray> readThemeImageFile(const QString &path)
{
    const ThemeImagePath resolved = resolveThemeImagePath(path);
    if (resolved.status != ThemeImagePath::Inside)
        return std::nullopt;
    QFile file(resolved.path);
    if (!file.open(QIODevice::ReadOnly)) {
        logString(LogLevel::Warning,
                  QStringLiteral("Theme image \"%1\" cannot be read: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace Forvane
