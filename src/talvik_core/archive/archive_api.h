#pragma once

// The archive as the rest of the system sees it: free functions that reach a
// database by id, always the last argument, 0 meaning the current default
// database. An id that is not registered raises code 3.

#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/undo_data.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace Archive {

class Array;

// Database state.
void clearDatabase(uint32_t databaseId = 0);
bool isDatabaseModified(uint32_t databaseId = 0);
QUuid getDatabaseUuid(uint32_t databaseId = 0);
QUuid getSaveUuid(uint32_t databaseId = 0);
// Marks the database modified and asks for an autosave.
void setDatabaseUuid(const QUuid &uuid, uint32_t databaseId = 0);

// Reading committed records. Beyond the slots: a null handle; an empty slot:
// a null handle carrying the slot's word and time; code 8 for an absent array.
ObjectPtr getObject(uint32_t arrayId, uint32_t objectId, uint32_t databaseId = 0);
ObjectPtr getObject(const ObjectTag &tag);
// The record as the calling thread sees it inside its transaction.
ObjectPtr getCurrentObject(uint32_t arrayId, uint32_t objectId, uint32_t databaseId = 0);
ObjectPtr getCurrentObject(const ObjectTag &tag);

// The committed T with that id; empty when absent or of another type.
template<class T>
ConstObjectPtr<T> getConstObject(uint32_t objectId, uint32_t databaseId = 0)
{
    return ConstObjectPtr<T>(getObject(RecordArrayId<T>::value, objectId, databaseId));
}

// Walks over the committed objects, or over the calling thread's view.
ArrayHandle getArray(uint32_t arrayId, uint32_t databaseId = 0);
ArrayHandle getCurrentArray(uint32_t arrayId, uint32_t databaseId = 0);
// The array, or null when the database or the array is absent.
Array *findArray(uint32_t arrayId, uint32_t databaseId = 0);
// These never raise: an absent database or array gives an empty name or 0.
QString getArrayName(uint32_t arrayId, uint32_t databaseId = 0);
uint64_t getArrayCapacity(uint32_t arrayId, uint32_t databaseId = 0);
uint32_t getArraySlotCount(uint32_t arrayId, uint32_t databaseId = 0);
uint32_t getArrayObjectCount(uint32_t arrayId, uint32_t databaseId = 0);

// Editing, inside the calling thread's transaction (code 14 without one).
ObjectPtr editObject(uint32_t arrayId, uint32_t objectId, uint32_t databaseId = 0);
ObjectPtr editObject(const ObjectTag &tag);
// A walk over the calling thread's view that edits through editObject;
// code 15 on the delivering thread.
ArrayHandle editArray(uint32_t arrayId, uint32_t databaseId = 0);
// objectId 0xFFFFFFFF takes any free id; the id used is written back.
ObjectPtr addObject(uint32_t arrayId, uint32_t &objectId, ObjectPtr object, uint32_t databaseId = 0);
void removeObject(uint32_t arrayId, const ObjectPtr &object, uint32_t databaseId = 0);
// The commit fails (code 1) when another commit changed the array meanwhile.
void guardArray(uint32_t arrayId, uint32_t databaseId = 0);
void restoreObject(uint32_t arrayId, const ObjectPtr &object, uint32_t priorSequence, uint32_t databaseId = 0);
void replaceObject(uint32_t arrayId, uint32_t objectId, uint32_t expectedSequence, ObjectPtr object,
                   uint32_t databaseId = 0);
bool isEditing(uint32_t databaseId = 0);
bool isTransponderThread(uint32_t databaseId = 0);

// Undo data: before images of records.
EditUndoData getEditUndoData(uint32_t databaseId = 0);
void applyEditUndoData(const EditUndoData &undoData, uint32_t databaseId = 0);
void beginRecordingEdits(uint32_t databaseId = 0);
// Code 33 when the thread is not recording.
EditUndoData endRecordingEdits(uint32_t databaseId = 0);
// The ids the undo data holds for the array without a record that exist now
// in the current default database, ascending.
std::vector<uint32_t> addedSinceUndoData(const EditUndoData &undoData, uint32_t arrayId);

} // namespace Archive
