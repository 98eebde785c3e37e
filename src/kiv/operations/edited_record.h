#pragma once

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"

#include <QtGlobal>

namespace KivOperations {

// The calling thread's writable copy of a record of type T in the default
// database; the transaction keeps it alive until it ends. A missing record,
// or one of another class, raises the archive's find error instead of
// handing out a null record.
template<class T>
T &editedRecord(quint32 arrayId, quint32 objectId)
{
    const Archive::ObjectPtr handle = Archive::editObject(arrayId, objectId);
    T *record = handle.as<T>();
    if (!record)
        throw Archive::archive_exception(Archive::Error::FindError, objectId, arrayId);
    return *record;
}

// The same for a singleton record, one that names its own array and object.
template<class T>
T &editedRecord()
{
    return editedRecord<T>(T::arrayId, T::objectId);
}

// The record as the calling thread sees it, for keeping in undo data; the
// same find error when it is missing or of another class.
template<class T>
Archive::ObjectPtr currentRecordHandle(quint32 arrayId, quint32 objectId)
{
    Archive::ObjectPtr handle = Archive::getCurrentObject(arrayId, objectId);
    if (!handle.as<T>())
        throw Archive::archive_exception(Archive::Error::FindError, objectId, arrayId);
    return handle;
}

} // namespace KivOperations
