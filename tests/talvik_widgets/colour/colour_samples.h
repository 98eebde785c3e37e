#pragma once

// The colours, and the filling of palettes, that the colour tests share.

#include "talvik_core/core/rgb_data.h"
#include "talvik_widgets/colour/colour_palette.h"

#include <initializer_list>

namespace ColourSamples {

inline RGBData opaque(quint8 red, quint8 green, quint8 blue)
{
    return RGBData(red, green, blue, 255, 128, RGBData::AllSet);
}

// Five distinct colours, a to e.
inline const RGBData a = opaque(255, 0, 0), b = opaque(0, 255, 0), c = opaque(0, 0, 255), d = opaque(255, 255, 0),
                     e = opaque(0, 255, 255);

inline void fill(Talvik::ColourPalette &palette, std::initializer_list<RGBData> colours)
{
    for (const RGBData &colour : colours)
        palette.addColour(colour);
}

} // namespace ColourSamples
