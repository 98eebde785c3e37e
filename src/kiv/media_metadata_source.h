#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace Kiv {

// What the media processing knows of a clip once it has looked into its
// file.
struct MediaMetaData
{
    // Content bits.
    enum : quint8 {
        Audio = 1,
        Video = 2,
    };

    // Milliseconds.
    qint64 duration = 0;
    // The name of the decoder that reads the file.
    QString format;
    // Average frames per second of the video; 0 when unknown.
    double frameRate = 0;
    // kbit/s; 0 when unknown.
    double bitrate = 0;
    qint32 width = 0;
    qint32 height = 0;
    quint8 content = 0;
    // Never found by looking into the file; a user may set it.
    std::optional<qint32> beatsPerMinute;
    // Hz, for clips of sound only.
    qint32 sampleRate = 0;

    // Nothing was learnt of the file (content, tempo and rate aside).
    bool isEmpty() const
    {
        return format.isEmpty() && frameRate == 0 && duration == 0 && bitrate == 0 && width == 0 && height == 0;
    }

    friend bool operator==(const MediaMetaData &, const MediaMetaData &) = default;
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
