#pragma once

#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QtGlobal>

#include <limits>
#include <memory>
#include <vector>

namespace Kiv {
class MediaMetaDataSource;
class MediaResourceUsage;
class Playlist;
struct MediaResourceKey;
} // namespace Kiv

template<class T, quint32 ArrayId>
class ArchiveDirectory;

// A playlist enters and leaves the location only through these operations,
// which keep in step with it: its place in the override page order (the
// playlist directory), its number in the number allocator, the scheduled
// events that play it, the use counts of its clips and the media resources
// its media actions need on the content instances of its panorama.
//
// All of them edit the default database inside the caller's edit
// transaction; archive errors pass to the caller, which rolls back.
namespace KivOperations {

// What a playlist command keeps between its runs, so that undo and redo
// bring back the same playlist under the same id at the same place.
struct PlaylistUndoData
{
    // Id in the playlist array; -1 before the first create.
    qint32 playlistId = -1;
    // Place in the override page order; +infinity until known.
    double directoryNumber = std::numeric_limits<double>::infinity();
    // The playlist while it is removed.
    Archive::ObjectPtr keptPlaylist;
    // The scheduled events removed together with the playlist.
    std::vector<Archive::ObjectPtr> keptEvents;
    // The scheduled events that played the playlist (the bit set carries
    // its size).
    BitSet eventIds;
};

struct AddedPlaylist
{
    qint32 playlistId = -1;
    double directoryNumber = 0.0;
};

// Flag bit 0 of makeNewPlaylist and createPlaylist: start with one media
// action without clip.
inline constexpr qint32 withMediaActionFlag = 0x1;

// A playlist with its defaults, not stored: assigned to the location's
// panorama when there is exactly one.
std::shared_ptr<Kiv::Playlist> makeNewPlaylist(qint32 flags);
// A new playlist with the next free number, stored at the end of the order.
AddedPlaylist createPlaylist(Kiv::MediaMetaDataSource &metaData, qint32 flags);
// Stores a copy of a prepared playlist at the end of the order and registers
// what it uses.
AddedPlaylist addPlaylist(Kiv::MediaMetaDataSource &metaData, const Kiv::Playlist &playlist);

// Takes the playlist of undoData.playlistId out of undoData.directoryNumber
// and keeps it in the undo data; its events are removed with it when
// deleteEvents is set, otherwise they are left playing no playlist. A
// number that does not hold that playlist raises code 31 before anything
// changes.
void removePlaylist(PlaylistUndoData &undoData, bool deleteEvents);
// Puts a removed playlist back at its number with its events; a number
// taken meanwhile raises code 29. The undo data keeps what it holds until
// the restore has gone through, so a rolled-back restore can be tried
// again.
void restorePlaylist(Kiv::MediaMetaDataSource &metaData, PlaylistUndoData &undoData);

// The use counts of the stored playlist's clips (unless skipped) and one
// media resource per media action and content instance of its panorama.
void addPlaylistUsages(Kiv::MediaMetaDataSource &metaData, const Kiv::Playlist &playlist, bool skipClipCounts);
void removePlaylistUsages(const Kiv::Playlist &playlist, bool keepClipCounts);

// The override page order alone, for a caller that keeps the usages itself
// (the playlist dialog's write-back). The directory is the writable copy of
// the current edit.
//
// Stores the playlist record under a new id, written to playlistId, and
// enters it at the position: +infinity takes the lowest free whole number
// from 1 up. A finite position already taken raises code 28 before
// anything changes. Returns the position used.
double addPlaylistAt(ArchiveDirectory<Kiv::Playlist, 5> &directory, const Archive::ObjectPtr &playlist,
                     quint32 &playlistId, double position);
// Takes the playlist entered at the position out of the archive and the
// directory and returns it; an empty handle when the position is free.
Archive::ObjectPtr removePlaylistAt(ArchiveDirectory<Kiv::Playlist, 5> &directory, double position);
// Puts a removed playlist back under its old id at the position; a taken
// position raises code 28.
void restorePlaylistAt(ArchiveDirectory<Kiv::Playlist, 5> &directory, const Archive::ObjectPtr &playlist,
                       double position);

// The media resource of one play action on one content instance, added to
// the archive and to the usage index in the current edit, or removed from
// both (a resource already gone is logged and passed over).
void addPlaylistMediaResource(Kiv::MediaResourceUsage &resourceUsage, const Kiv::MediaResourceKey &key,
                              quint32 mediaClipId, qint64 length);
void removePlaylistMediaResource(Kiv::MediaResourceUsage &resourceUsage, const Kiv::MediaResourceKey &key);

// Points each scheduled event of the set at the playlist (-1: none).
void setEventsPlaylist(const BitSet &eventIds, qint32 playlistId);

} // namespace KivOperations
