#pragma once

#include <QtGlobal>

namespace Kiv {
class MediaMetaDataSource;
class PanoramaContentInstance;
} // namespace Kiv

// The media resources of one content instance: one per media action with a
// clip of every playlist on the instance's panorama, keyed by (playlist id,
// action id, instance id). They follow the instance through these
// operations, inside the caller's edit transaction on the default database;
// archive errors pass to the caller, which rolls back.
namespace KivOperations {

enum class ContentResourceUpdate : quint8 {
    // Makes the resources of a newly placed instance.
    Add = 0,
    // Takes the resources of an instance that is going away.
    Remove = 1,
    // Gives each resource a new UUID, so that its media is built again for
    // the instance's new rectangle.
    GeometryChanged = 2,
};

// The playlists seen are those of the running edit, so an instance removed
// together with a playlist in the same edit is handled against what is left.
void updateContentInstanceResources(Kiv::MediaMetaDataSource &metaData, const Kiv::PanoramaContentInstance &instance,
                                    ContentResourceUpdate update);

} // namespace KivOperations
