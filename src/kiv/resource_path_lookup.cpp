/*
 * Finds the archive record in the lookup's fixed slot and asks it for a key's path.
 */
#include "kiv/resource_path_lookup.h"

#include "talvik_core/archive/archive_api.h"

namespace Kiv {

QString findResourcePath(const QUuid &key)
{
    if (key.isNull())
        return QString();
    const Archive::ObjectPtr manager =
        Archive::getCurrentObject(ResourcePathLookup::arrayId, ResourcePathLookup::objectId);
    // A record without this interface casts to null.
    const auto *lookup = dynamic_cast<const ResourcePathLookup *>(manager.object());
    return lookup ? lookup->findResource(key) : QString();
}

} // namespace Kiv
