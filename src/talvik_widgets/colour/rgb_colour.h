#pragma once

#include "talvik_core/core/rgb_data.h"

#include <QColor>
#include <QString>

namespace Talvik {

// The colour editors draw a value only when red, green, blue and alpha are
// all set; anything less is an invalid QColor, which callers show as "no
// colour" (a bare checkerboard or a plain button face).
inline QColor toQColor(const RGBData &colour)
{
    if (!colour.hasDisplayColour())
        return QColor();
    return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

// The tool tips of colour buttons and palette swatches: the levels of the
// colour as a QColor, so a colour without a display form reads 0, 0, 0.
inline QString rgbTexts(const QString &pattern, const RGBData &colour)
{
    const QColor shown = toQColor(colour);
    return pattern.arg(shown.isValid() ? shown.red() : 0)
        .arg(shown.isValid() ? shown.green() : 0)
        .arg(shown.isValid() ? shown.blue() : 0);
}

} // namespace Talvik
