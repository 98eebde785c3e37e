#include "application_framework/gui/style/look_resources.h"

#include <QDir>

// Resources compiled into a static library are registered only when something
// names their initialiser, which has to happen outside any namespace.
static void registerLookResources()
{
    Q_INIT_RESOURCE(tamsel_look);
}

namespace Tamsel {

void initialiseLookResources()
{
    static const bool registered = (registerLookResources(), true);
    (void)registered;
    if (QDir::searchPaths("qnta").isEmpty())
        QDir::setSearchPaths("qnta", {":/light", ":/"});
}

} // namespace Tamsel
