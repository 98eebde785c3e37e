#pragma once

#include <QtGlobal>

#include <optional>

namespace Kiv {

// What the media processing knows of a clip once it has looked into its
// file.
struct MediaMetaData
{
    // Milliseconds.
    qint64 duration = 0;
};

// The clip metadata of the media processing, which lives above the project
// model and implements this. Lengths of playlists are worked out from it.
class MediaMetaDataSource
{
public:
    virtual ~MediaMetaDataSource();
    // The clip's cached metadata; empty while it has not been extracted.
    // With extraction allowed, a missing entry may start its extraction.
    virtual std::optional<MediaMetaData> getMetaData(quint32 mediaClipId, bool extractionAllowed) = 0;
};

} // namespace Kiv
