#include "shell_dialogs/shell_dialogs_resources.h"

#include <QtCore/qglobal.h>

// Resources compiled into a static library are registered only when something
// names their initialiser, which has to happen outside any namespace.
static void registerShellDialogsResources()
{
    Q_INIT_RESOURCE(shell_dialogs);
}

void initialiseShellDialogsResources()
{
    static const bool registered = (registerShellDialogsResources(), true);
    (void)registered;
}
