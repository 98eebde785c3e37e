#pragma once

#include "kiv/play_action.h"

#include <QtGlobal>

#include <functional>

namespace Kiv {
class MediaMetaDataSource;
class Playlist;
} // namespace Kiv

// The length of a playlist as the playlist and schedule views show it: one
// pass of the main section, in whole seconds. Every clip fades in and out
// (twice the playlist's fade) and the last fade closes the pass; the start
// and end sections are left out.

// Milliseconds of a clip by its id.
using ClipLengthFunction = std::function<qint32(quint32 mediaClipId)>;

// An empty function raises std::bad_function_call at the first media action.
qint64 playlistLengthSeconds(const Kiv::Playlist &playlist, const ClipLengthFunction &clipLength);

// Adds up one walk over play actions.
class LengthVisitor : public Kiv::PlaylistVisitor
{
public:
    LengthVisitor(qint32 fade, const ClipLengthFunction &clipLength) : m_fade(fade), m_clipLength(clipLength) {}
    ~LengthVisitor() override;

    using Kiv::PlaylistVisitor::visit;
    void visit(Kiv::MediaPlayAction &action) override;
    void visit(Kiv::DelayPlayAction &action) override;

    qint64 totalMilliseconds() const { return m_total; }

private:
    qint64 m_total = 0;
    qint32 m_fade;
    const ClipLengthFunction &m_clipLength;
};

namespace KivOperations {

// The length with the clip durations that the metadata source knows; a clip
// whose metadata is not extracted yet counts as 0 until it is.
qint64 getPlaylistLength(Kiv::MediaMetaDataSource &metaData, const Kiv::Playlist &playlist);

} // namespace KivOperations
