#include "shell/gui/shell_gui_resources.h"

#include <QtCore/qglobal.h>

// Resources compiled into a static library are registered only when something
// names their initialiser, which has to happen outside any namespace.
static void registerShellGuiResources()
{
    Q_INIT_RESOURCE(shell_gui);
}

void initialiseShellGuiResources()
{
    static const bool registered = (registerShellGuiResources(), true);
    (void)registered;
}
