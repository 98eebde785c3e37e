/*
 * Moves theme images into a resource store and builds the fixed names of image slots. The
 * whole-theme import sets the folder scope, then passes the splash images and the four tables
 * through the single-image import, which reads each file under that scope and hands its bytes to
 * the store. The resulting record carries the store's key and the path the store gives for it.
 */
#include "forvane/interface/themes/theme_utils.h"

#include "forvane/interface/themes/theme_image_path.h"
#include "record_kit/stored_types.h"
#include "talvik_core/core/debug.h"

#include <QDir>
#include <QFileInfo>

namespace Forvane {

namespace {

// The absolute path of the working folder's resources folder, made when
// missing. A folder that cannot be made shows later, as a store that cannot
// write its file.
QString ensureResourcesFolder(const QString &workingFolderPath)
{
    const QString name = ResourceFolders::name(ResourceFolders::resources);
    QDir folder(workingFolderPath);
    if (!folder.exists(name))
        folder.mkpath(name);
    return QFileInfo(folder.filePath(name)).absoluteFilePath();
}

ThemeImageSourceLookup storedImage(ThemeResourceStore &store, const QString &resourcesFolderPath,
                                   const QByteArray &bytes, qint32 orientation)
{
    // The import must come first, as the path can only be looked up by the key it returns. The
    // record's constructor then applies the folder check to that path, so callers hold a
    // ThemeImageFolderScope around this call.
    const QUuid key = store.importData(resourcesFolderPath, bytes);
    return ThemeImageSourceLookup(key, store.findResource(key), orientation);
}

} // namespace

QString themeSplashImageName(qint32 orientation)
{
    return orientation == 1 ? QStringLiteral("landscape_splash_image") : QStringLiteral("portrait_splash_image");
}

QString themeImageName(quint32 key)
{
    return QStringLiteral("image_") + QString::number(key);
}

QString themeIconName(quint32 key)
{
    return QStringLiteral("icon_") + QString::number(key);
}

QString themeControlImageName(quint32 key)
{
    return QStringLiteral("control_image_") + QString::number(key);
}

QString themeSkinImageName(quint32 key)
{
    return QStringLiteral("skin_image_") + QString::number(key);
}

qint32 normaliseImageOrientation(qint32 orientation)
{
    return orientation == 1 ? 1 : 2;
}

ThemeImageSourceLookup importThemeImageData(ThemeResourceStore &store, const QByteArray &bytes,
                                            const QString &workingFolderPath, qint32 orientation)
{
    if (bytes.isEmpty())
        return ThemeImageSourceLookup();
    const ThemeImageFolderScope scope(workingFolderPath);
    return storedImage(store, ensureResourcesFolder(workingFolderPath), bytes, orientation);
}

ThemeImageSourceLookup importThemeImage(const QString &resourcesFolderPath, ThemeResourceStore &store,
                                        const ThemeImageSourceLookup &source)
{
    if (!source.resourceKey.isNull())
        return source;
    // A folder already set by a caller such as importThemeImages wins. Otherwise it is derived
    // from the resources folder: /w/resources gives /w.
    QString workingFolder = ThemeImageFolderScope::currentFolder();
    if (workingFolder.isEmpty())
        workingFolder = QFileInfo(resourcesFolderPath).absolutePath();
    const ThemeImageFolderScope scope(workingFolder);
    const std::optional<QByteArray> bytes = readThemeImageFile(source.filePath);
    // The cleared record also loses the source's path and orientation.
    if (!bytes)
        return ThemeImageSourceLookup();
    return storedImage(store, resourcesFolderPath, *bytes, source.orientation);
}

void importThemeImages(InterfaceTheme &theme, const QString &workingFolderPath, ThemeResourceStore &store)
{
    // Without a working folder there is nowhere to store the images, and
    // nothing to confine their paths to: the theme stays as it is.
    if (TALVIK_LOGIC_ERROR_UNLESS(!workingFolderPath.isEmpty()))
        return;
    const ThemeImageFolderScope scope(workingFolderPath);
    const QString resources = ensureResourcesFolder(workingFolderPath);
    for (const qint32 orientation : {1, 2})
        theme.setSplashImage(orientation, importThemeImage(resources, store, theme.getSplashImage(orientation)));
    for (const auto table :
         {InterfaceTheme::Images, InterfaceTheme::Icons, InterfaceTheme::ControlImages, InterfaceTheme::SkinImages}) {
        // Collected in a separate map because getImageTable returns a reference to the theme's own
        // table, which is replaced only after the loop. Keys are kept, and an image that could not
        // be read stays under its key as a cleared record.
        InterfaceTheme::ImageMap imported;
        for (const auto &[key, source] : theme.getImageTable(table))
            imported.emplace(key, importThemeImage(resources, store, source));
        theme.setImageTable(table, imported);
    }
}

} // namespace Forvane
