#pragma once

#include "forvane/interface/themes/interface_theme.h"
#include "forvane/interface/themes/theme_resource_store.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Forvane {

// The fixed names of a theme's image slots.
QString themeSplashImageName(qint32 orientation);
QString themeImageName(quint32 key);
QString themeIconName(quint32 key);
QString themeControlImageName(quint32 key);
QString themeSkinImageName(quint32 key);
// 1 stays 1; any other orientation files a splash image as portrait (2).
qint32 normaliseImageOrientation(qint32 orientation);

// Moving theme images into the resource store of a working folder, under
// its "resources" sub-folder. Image files are read only from inside the
// working folder (theme_image_path.h): any other path gives a cleared
// record, and the refusal is logged.

// Empty bytes give a cleared record and touch nothing on disk.
ThemeImageSourceLookup importThemeImageData(ThemeResourceStore &store, const QByteArray &bytes,
                                            const QString &workingFolderPath, qint32 orientation);
// A source with a resource key passes unchanged; one naming a file gets the
// file stored and its key, or is cleared when the file cannot be read. The
// working folder is the calling thread's theme image folder when one is set,
// else the folder that holds the resources folder.
ThemeImageSourceLookup importThemeImage(const QString &resourcesFolderPath, ThemeResourceStore &store,
                                        const ThemeImageSourceLookup &source);
// Every splash image and table entry of the theme through importThemeImage.
void importThemeImages(InterfaceTheme &theme, const QString &workingFolderPath, ThemeResourceStore &store);

} // namespace Forvane
