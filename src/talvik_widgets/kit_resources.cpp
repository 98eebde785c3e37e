#include "talvik_widgets/kit_resources.h"

#include <QDir>

// Resources compiled into a static library are registered only when something
// names their initialiser, which has to happen outside any namespace.
static void registerLaunchDialogIcons()
{
    Q_INIT_RESOURCE(launch_dialog_icons);
}

namespace Talvik {

void initialiseKitResources()
{
    static const bool registered = (registerLaunchDialogIcons(), true);
    (void)registered;
    if (QDir::searchPaths("talvik").isEmpty())
        QDir::setSearchPaths("talvik", {":/"});
}

QString kitIconPath(KitIcon icon)
{
    initialiseKitResources();
    switch (icon) {
    case KitIcon::Document: return "talvik:/talvik_widgets/icons/document.png";
    case KitIcon::LaunchNew: return "talvik:/talvik_widgets/icons/launch_dialog/new.png";
    case KitIcon::LaunchOpen: return "talvik:/talvik_widgets/icons/launch_dialog/open.png";
    case KitIcon::LaunchExit: return "talvik:/talvik_widgets/icons/launch_dialog/exit.png";
    }
    return QString();
}

} // namespace Talvik
