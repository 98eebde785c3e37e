/*
 * Asks the user for a background picture through one shared dialog; only the settings key tells
 * the two kinds apart, so each needs its own.
 */
#include "shell/background_images.h"

#include "talvik_widgets/dialogs/file_dialogs.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {

QString chooseImage(QWidget *parent, const char *settingsKey)
{
    const Talvik::RememberedPath remembered(QString::fromLatin1(settingsKey), QStandardPaths::PicturesLocation);
    // A free function has no translation context, so the texts name one, which the translation
    // files must match.
    return Talvik::getOpenFileName(parent, remembered, QString(),
                                   QCoreApplication::translate("OrvelloApp", "Select an image"),
                                   QCoreApplication::translate("OrvelloApp", "Image Files (*.png *.jpg *.jpeg *.bmp)"));
}

} // namespace

QString getPanoramaBackgroundImageFile(QWidget *parent)
{
    return chooseImage(parent, "File/LastPanoramaBackground");
}

QString getOverrideBackgroundImageFile(QWidget *parent)
{
    return chooseImage(parent, "File/LastOverrideBackground");
}
