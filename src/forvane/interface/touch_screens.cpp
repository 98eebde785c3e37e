/*
 * Finds the touch device type for a screen size by comparing it with the installed device model
 * tables.
 */
#include "forvane/interface/touch_screens.h"

#include "forvane/output/device_model_names.h"

#include <algorithm>

namespace Forvane::TouchScreens {

int deviceTypeForScreenSize(const QSize &size)
{
    const DeviceModelNames *names = deviceModelNames();
    if (!names)
        return 0;
    // A portrait 272 × 480 becomes 480 × 272, so both orientations find the same type.
    const QSize landscape(std::max(size.width(), size.height()), std::min(size.width(), size.height()));
    for (const quint8 type : {smallScreenType, mediumScreenType, largeScreenType}) {
        if (names->deviceTypeScreenSize(type) == landscape)
            return type;
    }
    return 0;
}

} // namespace Forvane::TouchScreens
