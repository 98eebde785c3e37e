#pragma once

#include "talvik_core/containers/bit_vector.h"

#include <QEvent>

namespace KivOperations {

// Posted to the application after a media library command ran for the
// first time. An open playlist or scheduled-event dialog edits copies that
// the command did not see: the application hands the event on to it, so
// that it can follow the clips the command deleted.
class MediaCommandEvent : public QEvent
{
public:
    MediaCommandEvent();
    explicit MediaCommandEvent(BitSet deletedMediaClipIds);
    ~MediaCommandEvent() override;

    // Registered with Qt once, on first use.
    static QEvent::Type type();

    // The media clips the command deleted; empty for commands that delete
    // none.
    const BitSet &getMediaClipIds() const { return m_mediaClipIds; }

private:
    BitSet m_mediaClipIds;
};

} // namespace KivOperations
