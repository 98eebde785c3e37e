/*
 * Asks for an image file through a replaceable function: choose() calls whatever installed()
 * holds, which is the file dialog until setChooser puts another in its place.
 */
#include "playlist_views/override_image_chooser.h"

#include "talvik_widgets/dialogs/file_dialogs.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {

QString chooseWithDialog(QWidget *parent)
{
    const Talvik::RememberedPath remembered(QStringLiteral("File/LastOverrideBackground"),
                                            QStandardPaths::PicturesLocation);
    return Talvik::getOpenFileName(parent, remembered, QString(),
                                   QCoreApplication::translate("OrvelloApp", "Select an image"),
                                   QCoreApplication::translate("OrvelloApp", "Image Files (*.png *.jpg *.jpeg *.bmp)"));
}

OverrideImageChooser::Chooser &installed()
{
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static OverrideImageChooser::Chooser chooser = chooseWithDialog;
    return chooser;
}

} // namespace

QString OverrideImageChooser::choose(QWidget *parent)
{
    return installed()(parent);
}

void OverrideImageChooser::setChooser(Chooser chooser)
{
    // Calling an empty std::function throws, so one is never stored.
    installed() = chooser ? std::move(chooser) : Chooser(chooseWithDialog);
}
