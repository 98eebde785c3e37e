#include "schedule_views/schedule_views_resources.h"

#include <QtCore/qglobal.h>

// Resources compiled into a static library are registered only when something
// names their initialiser, which has to happen outside any namespace.
static void registerScheduleViewsResources()
{
    Q_INIT_RESOURCE(schedule_views);
}

void initialiseScheduleViewsResources()
{
    static const bool registered = (registerScheduleViewsResources(), true);
    (void)registered;
}
