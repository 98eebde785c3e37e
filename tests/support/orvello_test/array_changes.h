#pragma once

#include "talvik_core/archive/array_change_set.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/transponder.h"

#include <memory>

namespace OrvelloTest {

// A change signal of one commit on database 0 that added one record of type
// T (a default one) as the given object, as a transponder delivers it.
template<class T>
Archive::ArrayChangeSignal addedRecordSignal(quint32 arrayId, quint32 objectId = 1)
{
    Archive::ArrayObjectChange added;
    added.objectId = objectId;
    added.newObject = Archive::ObjectPtr(std::make_shared<T>());
    return {0, arrayId,
            std::make_shared<Archive::ArrayChangeSet>(std::initializer_list<Archive::ArrayObjectChange>{added})};
}

} // namespace OrvelloTest
