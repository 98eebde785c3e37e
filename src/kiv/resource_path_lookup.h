#pragma once

#include <QString>
#include <QUuid>

namespace Kiv {

// What the location's records ask of the resource manager, the location's
// derived record in object 0 of array 10: the path of the file that a
// resource key names. The manager implements it; a record that needs a path
// finds the manager in the archive and asks through this, so the records do
// not depend on the manager's index.
class ResourcePathLookup
{
public:
    static constexpr quint32 arrayId = 10;
    static constexpr quint32 objectId = 0;

    // The path of the key's file, or an empty text for a key without entry.
    virtual QString findResource(const QUuid &key) const = 0;

protected:
    ResourcePathLookup() = default;
    ResourcePathLookup(const ResourcePathLookup &) = default;
    ResourcePathLookup &operator=(const ResourcePathLookup &) = default;
    ~ResourcePathLookup() = default;
};

// The path that the resource manager of the default database, as the
// calling thread sees it, gives for the key; empty when there is no manager
// or no entry.
QString findResourcePath(const QUuid &key);

} // namespace Kiv
