#pragma once

#include "talvik_core/archive/archive_object_model.h"

// Asks the views to open one stored object for editing; posted to the
// application object by the issues list.
class ObjectEditRequestEvent : public ArchiveObjectEvent
{
public:
    ObjectEditRequestEvent(quint32 arrayId, quint32 objectId);

    // Registered with Qt once, on first use.
    static QEvent::Type type();
};
