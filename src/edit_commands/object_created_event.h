#pragma once

#include "talvik_core/archive/archive_object_model.h"
#include "talvik_core/containers/bit_vector.h"

#include <QtGlobal>

// Posted to the application object after a command's first run created
// records, so that the views can select or open them. Later runs of the
// command (redo after undo) bring the same records back and post nothing.
class ObjectCreatedEvent : public ArchiveObjectEvent
{
public:
    // The id set holds exactly that id.
    ObjectCreatedEvent(quint32 arrayId, quint32 objectId);
    ObjectCreatedEvent(quint32 arrayId, BitSet objectIds);
    ~ObjectCreatedEvent() override;

    // Registered with Qt once, on first use.
    static QEvent::Type type();
};

// Posts the event for one created record to the application object; nothing
// without an application.
void postObjectCreated(quint32 arrayId, quint32 objectId);
void postObjectCreated(quint32 arrayId, BitSet objectIds);
