/*
 * Builds the event that names newly created records and puts it on the application's event queue.
 * Both postObjectCreated overloads pass a new event to post, which owns it from then on: Qt
 * deletes it after delivery, and with no application to receive it, it is logged and deleted on
 * the spot.
 */
#include "edit_commands/object_created_event.h"

#include "talvik_core/core/log.h"

#include <QCoreApplication>

#include <utility>

ObjectCreatedEvent::ObjectCreatedEvent(quint32 arrayId, quint32 objectId)
    : ArchiveObjectEvent(type(), arrayId, objectId)
{
}

ObjectCreatedEvent::ObjectCreatedEvent(quint32 arrayId, BitSet objectIds)
    : ArchiveObjectEvent(type(), arrayId, Archive::noObjectId)
{
    // The parameter hides the inherited member of the same name, so the left side needs this->.
    this->objectIds = std::move(objectIds);
}

ObjectCreatedEvent::~ObjectCreatedEvent() = default;

QEvent::Type ObjectCreatedEvent::type()
{
    static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

namespace {

void post(ObjectCreatedEvent *event)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        logString(LogLevel::Warning,
                  QStringLiteral("No application to tell of records created in array %1").arg(event->arrayId));
        delete event;
        return;
    }
    QCoreApplication::postEvent(application, event);
}

} // namespace

void postObjectCreated(quint32 arrayId, quint32 objectId)
{
    post(new ObjectCreatedEvent(arrayId, objectId));
}

void postObjectCreated(quint32 arrayId, BitSet objectIds)
{
    post(new ObjectCreatedEvent(arrayId, std::move(objectIds)));
}
