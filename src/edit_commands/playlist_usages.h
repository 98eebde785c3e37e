#pragma once

#include <QtGlobal>

namespace Kiv {
class MediaMetaDataSource;
class Playlist;
} // namespace Kiv

// What a stored playlist's play actions use, kept in step when a stored
// playlist changes from one version to another: the use counts of its
// clips and one media resource per media action with a clip and content
// instance of its panorama. Both run inside the caller's edit transaction
// on the default database.
namespace EditCommands {

// Only what changed between the versions is touched, which keeps the edit
// small on a panorama of many content instances. Both versions must play on
// the same panorama. A null metadata source gives new resources length 0,
// as a clip without metadata has.
void updatePlaylistUsagesByDifference(Kiv::MediaMetaDataSource *metaData, quint32 playlistId,
                                      const Kiv::Playlist &before, const Kiv::Playlist &after);

// Any two versions: by difference on the same panorama, else everything of
// the old version withdrawn and everything of the new one registered.
void updatePlaylistUsages(Kiv::MediaMetaDataSource *metaData, quint32 playlistId, const Kiv::Playlist &before,
                          const Kiv::Playlist &after);

} // namespace EditCommands
