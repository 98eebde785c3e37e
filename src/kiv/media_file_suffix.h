#pragma once

#include <QString>
#include <QStringList>

namespace Kiv {

// The suffix under which the media built from a clip is published: the
// suffix of the clip file's own name (after its last "."), and only when it
// is made of ASCII letters and digits; anything else gives an empty suffix.
// A dot in a folder name never counts, and no character that a file name on
// a controller could trip over gets through. The suffix stored in a media
// resource and the name of the rendition built for it both come from here,
// so they cannot disagree.
QString mediaFileSuffix(const QString &path);

// The suffixes (without the dot) of the media files that the media library's
// import dialogs offer, in the order they list them. The content build has
// to make a rendition the controllers play for each.
const QStringList &importedMediaSuffixes();

} // namespace Kiv
