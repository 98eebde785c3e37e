#pragma once

#include <QString>
#include <QtGlobal>

namespace Forvane {
class MediaClip;
}
namespace Kiv {
class Playlist;
}

// The names that views, the issue list and the schedule show for the
// location's records: the user's name, or a made-up one when the user left
// it empty. A record that is not found shows as the empty text. Records are
// read committed, from the current default database unless a database is
// given.

// "Unnamed Folder" for an empty name.
QString getObjectFolderName(qint32 folderId);
// The name, else the file name of the clip's source path, else
// "Media <number>".
QString getMediaClipDisplayName(qint32 mediaClipId, quint32 databaseId = 0);
QString getMediaClipDisplayName(const Forvane::MediaClip &clip);
QString getPlaylistDisplayName(qint32 playlistId);
// "Playlist <number>" for an empty name.
QString getPlaylistDisplayName(const Kiv::Playlist &playlist);
// The composition of an imported project's database: its name, else
// "Composition <number>"; with the number, "<number>: " before it. When
// found and asked for, nameIsMadeUp tells whether the name was empty.
QString getCompositionDisplayName(qint32 compositionId, bool withNumber, bool *nameIsMadeUp, quint32 databaseId);
// "<composition> - <content target>", or the pixel matrix's name, from the
// imported project's database.
QString getContentInstanceDisplayName(qint32 contentInstanceId, qint32 projectDatabaseId);
