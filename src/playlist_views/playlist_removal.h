#pragma once

#include <QtGlobal>

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// How many scheduled events play the playlist.
int scheduledEventCount(qint32 playlistId);

// Removes the playlist, with the scheduled events that play it, as one undo
// step. Events go with it silently otherwise, so when there are any the user
// is asked first and told how many. The metadata source is the
// application's (the commands' installed source when null). False when
// nothing was removed.
bool removePlaylistAsking(Kiv::MediaMetaDataSource *metaData, qint32 playlistId);
