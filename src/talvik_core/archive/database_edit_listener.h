#pragma once

#include "talvik_core/archive/object_base.h"

#include <cstdint>

namespace Archive {

// An observer of everything a database does to its slots and ids. Calls are
// made on the thread that edits or commits, with the database's locks held:
// a listener must not edit the database.
class EditListener
{
public:
    virtual ~EditListener() = default;

    virtual void beginCommit(uint32_t commitTime) = 0;
    virtual void commitSucceeded() = 0;
    virtual void commitFailed() = 0;
    virtual void idAllocated(uint32_t arrayId, uint32_t objectId) = 0;
    virtual void idReleased(uint32_t arrayId, uint32_t objectId) = 0;
    virtual void objectModified(uint32_t arrayId, const ObjectPtr &object) = 0;
    virtual void objectAdded(uint32_t arrayId, const ObjectPtr &object) = 0;
    virtual void objectRemoved(uint32_t arrayId, uint32_t objectId, uint32_t sequence) = 0;
};

} // namespace Archive
