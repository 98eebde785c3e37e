#pragma once

#include <QString>

// The pictures of the colour picker's mode buttons, reached through the
// "talvik" search path like the rest of the kit's pictures.

namespace Talvik {

enum class ColourPickerIcon {
    HSPicker,
    RGBSliders,
    CMYSliders,
    Palettes,
};

// Registers the pictures and the search path; cheap to call again.
void initialiseColourPickerIcons();

QString colourPickerIconPath(ColourPickerIcon icon);

} // namespace Talvik
