#pragma once

#include <QString>

// The kit's own pictures. They are reached through the "talvik" search path
// ("talvik:/talvik_widgets/icons/..."), which the application points at the
// resource root; the kit points it there itself when nobody has, so that the
// widgets also find their pictures in programs without the application.

namespace Talvik {

enum class KitIcon {
    Document,
    LaunchNew,
    LaunchOpen,
    LaunchExit,
};

// Registers the kit's resources and the search path; cheap to call again.
void initialiseKitResources();

// The path of one of the kit's pictures (resources registered first).
QString kitIconPath(KitIcon icon);

} // namespace Talvik
