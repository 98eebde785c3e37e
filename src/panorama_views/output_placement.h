#pragma once
// Whether an output of an imported project can be placed on a panorama at its
// own size, for every way the user places one (Add to Panorama, a drop onto
// the plan).
#include <QSize>
#include <QtGlobal>

namespace PanoramaPlacement {

// True when the output can be placed. Otherwise the reason has gone where it
// belongs: an output whose size was not found to the log, one larger than a
// panorama can be to the user.
bool outputCanBePlaced(QSize outputSize, qint32 projectId, qint32 outputId, quint8 contentTarget);

} // namespace PanoramaPlacement
