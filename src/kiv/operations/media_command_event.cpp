/*
 * Carries a bit set of deleted media clip ids as a Qt event, under one type number that the
 * instances share through type().
 */
#include "kiv/operations/media_command_event.h"

#include <utility>

namespace KivOperations {

MediaCommandEvent::MediaCommandEvent() : QEvent(type())
{
}

MediaCommandEvent::MediaCommandEvent(BitSet deletedMediaClipIds)
    : QEvent(type()), m_mediaClipIds(std::move(deletedMediaClipIds))
{
}

MediaCommandEvent::~MediaCommandEvent() = default;

QEvent::Type MediaCommandEvent::type()
{
    static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

} // namespace KivOperations
