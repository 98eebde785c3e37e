#pragma once

#include <QSize>
#include <QtGlobal>

namespace Forvane {

// The maker's touch devices by their screens, as the device model tables
// that the controller network installs give them (device_model_names.h).
namespace TouchScreens {

// The touch device types: 480 × 272, 800 × 480 and 1024 × 768.
inline constexpr quint8 smallScreenType = 116;
inline constexpr quint8 mediumScreenType = 117;
inline constexpr quint8 largeScreenType = 118;

// The device type whose screen has the size, the larger side taken as the
// width; 0 for any other size, and while no tables are installed.
int deviceTypeForScreenSize(const QSize &size);

} // namespace TouchScreens

} // namespace Forvane
