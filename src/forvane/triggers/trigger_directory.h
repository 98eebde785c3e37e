#pragma once

#include "forvane/triggers/trigger.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/directory.h"

template<>
struct DirectoryTypeCode<Forvane::Trigger, Forvane::Trigger::arrayId>
{
    static constexpr quint32 value = TypeCode::TriggerDirectory;
};

namespace Forvane {

// The order of an imported project's triggers: the project's singleton in
// object 7 of array 0.
using TriggerDirectory = ArchiveDirectory<Trigger, Trigger::arrayId>;

inline constexpr quint32 triggerDirectoryArrayId = 0;
inline constexpr quint32 triggerDirectoryObjectId = 7;

} // namespace Forvane
