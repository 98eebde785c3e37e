/*
 * Takes the event's type number from Qt on first use and passes it to the base class.
 */
#include "shell_views_kit/object_edit_request_event.h"

ObjectEditRequestEvent::ObjectEditRequestEvent(quint32 arrayId, quint32 objectId)
    : ArchiveObjectEvent(type(), arrayId, objectId)
{
}

QEvent::Type ObjectEditRequestEvent::type()
{
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
}
