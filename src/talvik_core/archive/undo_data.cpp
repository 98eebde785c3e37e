/*
 * Gathers the record images that undo needs and puts them back. getEditUndoData takes them from
 * the committed slots of what the pending edit touches, while recordUndo collects them in the
 * recording frames that are open. Frames nest: each endRecordingEdits hands back the frame opened
 * last. Images from either source have the form applyEditUndoData takes.
 */
#include "talvik_core/archive/undo_data.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"

namespace Archive {

EditUndoData Database::getEditUndoData() const
{
    EditUndoData undoData;
    const EditContext *pending = context();
    if (!pending)
        return undoData;

    DatabaseLockGuard object(m_objectLock);
    for (const auto &[key, record] : pending->records) {
        if (record.kind == EditKind::ArrayGuard)
            continue;
        const Array *target = findArray(key.arrayId);
        if (!target)
            continue;
        ObjectPtr committed = target->slot(key.objectId);
        // An object without a committed version still gets an entry, with a null handle;
        // applyEditUndoData then removes the object.
        undoData[key.arrayId].emplace(key.objectId, committed.isObject() ? committed : ObjectPtr());
    }
    return undoData;
}

void Database::applyEditUndoData(const EditUndoData &undoData)
{
    for (const auto &[arrayId, images] : undoData) {
        for (const auto &[objectId, before] : images) {
            const ObjectPtr committed = getObject(arrayId, objectId);
            const bool hadObject = before.isObject();
            const bool hasObject = committed.isObject();
            // An object absent both before and now matches none of the three cases and is left
            // alone.
            if (hadObject && !hasObject)
                restoreObject(arrayId, before, noObjectId);
            else if (hadObject && hasObject)
                replaceObject(arrayId, objectId, committed.getSequence(), before);
            else if (hasObject)
                removeObject(arrayId, committed);
        }
    }
}

void Database::beginRecordingEdits()
{
    RecordingStack *stack = m_undoRecordings.get();
    if (!stack)
        stack = &m_undoRecordings.create();
    stack->emplace_front();
}

EditUndoData Database::endRecordingEdits()
{
    RecordingStack *stack = m_undoRecordings.get();
    if (!stack)
        throwError(Error::NotRecordingEdits, noObjectId, noObjectId);
    EditUndoData frame = std::move(stack->front());
    stack->pop_front();
    // isRecordingEdits only asks whether the stack exists, so an empty one has to go.
    if (stack->empty())
        m_undoRecordings.drop();
    return frame;
}

bool Database::isRecordingEdits() const
{
    return m_undoRecordings.get() != nullptr;
}

void Database::recordUndo(uint32_t arrayId, uint32_t objectId, const ObjectPtr &previous)
{
    RecordingStack *stack = m_undoRecordings.get();
    if (!stack)
        return;
    // Every open frame gets the image, but emplace keeps the first per object: after A to B to C a
    // frame holds A, and one opened at B holds B.
    for (EditUndoData &frame : *stack)
        frame[arrayId].emplace(objectId, previous);
}

} // namespace Archive
