#pragma once

#include <QString>
#include <QtGlobal>

namespace Forvane {
class ContourParameters;
}

// Small texts of the imported model for views and labels. Names are
// translated; a value outside its enumeration gives an empty text.
namespace Kiv {

// 0 "Linear" to 6 "Bilinear".
QString contourTypeName(quint32 type);
// 0 "None", 1 "Sawtooth", 2 "Triangle".
QString contourRepeatName(quint32 style);
// 0 "Immediately", 1 "On Loop", 2 "On Release".
QString textChangeBehaviourName(quint32 value);
// 0 "Critical" to 5 "Debug".
QString logLevelName(quint32 value);
// 0 "System" to 7 "DALI".
QString logCategoryName(quint32 value);

// One line naming the contour and the fields its type uses, such as
// "Radial, Repeat Style Triangle, Repeat Count 2.5". Empty for a type
// without a name.
QString contourDescription(const Forvane::ContourParameters &contour);

// "<n> bytes" below 1 KB, else the size in KB, MB or GB with at most two
// decimals ("1.43MB"); sizes in KB count whole kilobytes only.
QString fileSizeText(quint64 size);
// The size in units: a whole number without decimals, else two decimals,
// the suffix right after it.
QString scaledSizeText(quint64 size, quint64 unit, const QString &suffix);

// "<" and ">" escaped and line feeds turned into "<br>", for rich-text
// labels; "&" and quotes stay as they are.
QString escapeHtml(QString text);

// One empty text for functions that hand out references.
const QString &sharedEmptyText();

} // namespace Kiv
