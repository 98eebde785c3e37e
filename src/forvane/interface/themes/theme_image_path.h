#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Forvane {

// Theme images name files by path, and an imported project is outside data:
// a crafted project could name "../../somewhere", an absolute path or a
// symbolic link, and have a local file copied into the project or probed for
// existence. So theme images are read only from inside one folder, the
// project's own working folder, which the code that imports or repairs the
// project sets for the calling thread with this scope. Without a scope no
// theme image file is read at all.
class ThemeImageFolderScope
{
public:
    explicit ThemeImageFolderScope(const QString &folder);
    ~ThemeImageFolderScope();
    ThemeImageFolderScope(const ThemeImageFolderScope &) = delete;
    ThemeImageFolderScope &operator=(const ThemeImageFolderScope &) = delete;

    // The calling thread's folder; empty without a scope.
    static QString currentFolder();

private:
    QString m_previous;
};

// Where a theme image path leads, with "..", symbolic links and the relative
// form resolved (a relative path is taken inside the folder).
struct ThemeImagePath
{
    enum Status {
        // The file exists inside the calling thread's folder: path is it.
        Inside,
        // No file there (or an empty path).
        Missing,
        // The file lies outside the folder, or no folder is set: refused,
        // and the refusal is logged.
        Refused,
    };
    Status status = Missing;
    QString path;
};
ThemeImagePath resolveThemeImagePath(const QString &path);

// The content of a theme image file inside the folder; none when it lies
// elsewhere, is missing or cannot be read.
std::optional<QByteArray> readThemeImageFile(const QString &path);

} // namespace Forvane
