#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace Tamsel {

// The tab bars' pictures: drawings compiled into the framework and found,
// like the rest of the look, through the "qnta" search path. Registers them
// and the look's own resources; cheap to call again.
void initialiseTabArt();

// The drawing at the path rendered at its size in device-independent pixels
// for a screen of the given pixel ratio; null when it cannot be read, which
// is logged once per path.
QPixmap tabArtPixmap(const QString &path, QSize size, qreal devicePixelRatio);

} // namespace Tamsel
