/*
 * Maps each picker icon to the path of its picture, first making sure the resources are
 * registered, so callers asking for a path need no set-up call.
 */
#include "talvik_widgets/colour_picker/colour_picker_icons.h"

#include "talvik_widgets/kit_resources.h"

// Resources of a static library are registered only when something names
// their initialiser, outside any namespace.
static void registerColourPickerIcons()
{
    Q_INIT_RESOURCE(colour_picker_icons);
}

namespace Talvik {

void initialiseColourPickerIcons()
{
    // The comma expression gives the static a value, so registration runs once, on the first call.
    static const bool registered = (registerColourPickerIcons(), true);
    (void)registered;
    initialiseKitResources();
}

QString colourPickerIconPath(ColourPickerIcon icon)
{
    initialiseColourPickerIcons();
    switch (icon) {
    case ColourPickerIcon::HSPicker: return "talvik:/talvik_widgets/icons/colour_picker/hs_picker.svg";
    case ColourPickerIcon::RGBSliders: return "talvik:/talvik_widgets/icons/colour_picker/rgb_sliders.svg";
    case ColourPickerIcon::CMYSliders: return "talvik:/talvik_widgets/icons/colour_picker/cmy_sliders.svg";
    case ColourPickerIcon::Palettes: return "talvik:/talvik_widgets/icons/colour_picker/palettes.svg";
    }
    // A value matching no case, such as a newly added enumerator, gives a null string.
    return QString();
}

} // namespace Talvik
