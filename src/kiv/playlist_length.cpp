#include "kiv/playlist_length.h"

#include "kiv/media_metadata_source.h"
#include "kiv/playlist.h"

#include <algorithm>
#include <limits>

Kiv::MediaMetaDataSource::~MediaMetaDataSource() = default;

LengthVisitor::~LengthVisitor() = default;

void LengthVisitor::visit(Kiv::MediaPlayAction &action)
{
    m_total += 2 * qint64(m_fade);
    m_total += m_clipLength(action.getMediaClipId());
}

void LengthVisitor::visit(Kiv::DelayPlayAction &action)
{
    m_total += action.getDelay();
}

qint64 playlistLengthSeconds(const Kiv::Playlist &playlist, const ClipLengthFunction &clipLength)
{
    LengthVisitor visitor(playlist.getFade(), clipLength);
    // The walk only reads; accept hands the actions out writable.
    const_cast<Kiv::Playlist &>(playlist).accept(Kiv::Playlist::Main, visitor);
    return (visitor.totalMilliseconds() + playlist.getFade()) / 1000;
}

namespace KivOperations {

qint64 getPlaylistLength(Kiv::MediaMetaDataSource &metaData, const Kiv::Playlist &playlist)
{
    return playlistLengthSeconds(playlist, [&metaData](quint32 mediaClipId) -> qint32 {
        const std::optional<Kiv::MediaMetaData> found = metaData.getMetaData(mediaClipId, true);
        if (!found)
            return 0;
        // Clips longer than the 32-bit millisecond range (about 24 days)
        // count as that long rather than wrapping round to a negative length.
        return qint32(std::clamp<qint64>(found->duration, 0, std::numeric_limits<qint32>::max()));
    });
}

} // namespace KivOperations
