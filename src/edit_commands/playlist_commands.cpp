/*
 * Turns edits of whole playlists into undoable commands, with the checks in precheck and the
 * record changes in the do and undo runs. Creating, deleting and duplicating each keep one undo
 * record that travels between removePlaylist and restorePlaylist, so a redo restores or removes by
 * that record. Renaming, the panorama and the button images work by exchange: the command's held
 * value and the stored one change places, and the same method serves do, undo and redo. Such a
 * command therefore holds the new value before a run and the old one after it, and relies on its
 * runs alternating.
 */
#include "edit_commands/playlist_commands.h"

#include "edit_commands/edit_access.h"
#include "edit_commands/command_ids.h"
#include "edit_commands/object_created_event.h"
#include "edit_commands/resource_reference.h"
#include "kiv/operations/capacity_checks.h"
#include "kiv/operations/edited_record.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_tracker.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/unique_object_name.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>

#include <optional>
#include <utility>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// The sign is tested before the cast, because -1 would become the unsigned id 4294967295. Callers
// have to test the result, since an empty pointer is how a playlist that does not exist is
// reported.
Archive::ConstObjectPtr<Kiv::Playlist> committedPlaylist(qint32 playlistId)
{
    if (playlistId < 0)
        return {};
    return Archive::getConstObject<Kiv::Playlist>(quint32(playlistId));
}

// A missing directory record and a negative id both give an empty result, so the delete's precheck
// can refuse either without telling them apart.
std::optional<double> committedDirectoryPosition(qint32 playlistId)
{
    const Archive::ConstObjectPtr<Kiv::PlaylistDirectory> directory(
        Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId));
    if (!directory || playlistId < 0)
        return std::nullopt;
    return directory->positionOf(quint32(playlistId));
}

Kiv::Playlist &editedPlaylist(quint32 playlistId)
{
    return KivOperations::editedRecord<Kiv::Playlist>(Kiv::Playlist::arrayId, playlistId);
}

} // namespace

CreatePlaylistCommand::CreatePlaylistCommand(Kiv::MediaMetaDataSource &metaData, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Create new playlist")), parent), m_metaData(metaData)
{
    setAccessArea(EditAccess::ScheduleArea);
}

bool CreatePlaylistCommand::precheck()
{
    return KivOperations::checkPlaylistCapacity(1, true);
}

void CreatePlaylistCommand::doArchiveEdit()
{
    // A redo hands the record of the first run to restorePlaylist, with its id and directory
    // number, instead of creating a second playlist.
    if (state() != NotRun) {
        KivOperations::restorePlaylist(m_metaData, m_record);
        return;
    }
    const KivOperations::AddedPlaylist added =
        KivOperations::createPlaylist(m_metaData, KivOperations::withMediaActionFlag);
    // Both values must be in the record before the run ends: the undo and a later redo work from
    // it, and afterEdit reads the new id from it.
    m_record.playlistId = added.playlistId;
    m_record.directoryNumber = added.directoryNumber;
}

void CreatePlaylistCommand::undoArchiveEdit()
{
    KivOperations::removePlaylist(m_record, false);
}

void CreatePlaylistCommand::afterEdit()
{
    // The state is still NotRun while the first run finishes, so the event goes out for the
    // creation and not for a redo.
    if (state() == NotRun)
        postObjectCreated(Kiv::Playlist::arrayId, quint32(m_record.playlistId));
}

DeletePlaylistCommand::DeletePlaylistCommand(Kiv::MediaMetaDataSource &metaData, qint32 playlistId,
                                             QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Delete playlist")), parent), m_metaData(metaData)
{
    setAccessArea(EditAccess::ScheduleArea);
    m_record.playlistId = playlistId;
}

bool DeletePlaylistCommand::precheck()
{
    if (!committedPlaylist(m_record.playlistId))
        return false;
    const std::optional<double> position = committedDirectoryPosition(m_record.playlistId);
    if (!position)
        return false;
    // Has to be set before the run, since doArchiveEdit passes the record on as it stands and
    // nothing later in this class fills in the place.
    m_record.directoryNumber = *position;
    return true;
}

void DeletePlaylistCommand::doArchiveEdit()
{
    KivOperations::removePlaylist(m_record, true);
}

void DeletePlaylistCommand::undoArchiveEdit()
{
    KivOperations::restorePlaylist(m_metaData, m_record);
}

DuplicatePlaylistCommand::DuplicatePlaylistCommand(Kiv::MediaMetaDataSource &metaData, qint32 sourcePlaylistId,
                                                   QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Duplicate playlist")), parent), m_metaData(metaData)
{
    setAccessArea(EditAccess::ScheduleArea);
    m_record.playlistId = sourcePlaylistId;
}

bool DuplicatePlaylistCommand::precheck()
{
    const Archive::ConstObjectPtr<Kiv::Playlist> source = committedPlaylist(m_record.playlistId);
    if (!source)
        return false;
    // Kept for doArchiveEdit, which clones this object instead of looking the source up again. The
    // capacity check comes after it, so that a missing source is refused before the user could be
    // told about room.
    m_record.keptPlaylist = Archive::getObject(Kiv::Playlist::arrayId, quint32(m_record.playlistId));
    return KivOperations::checkPlaylistCapacity(1, true);
}

void DuplicatePlaylistCommand::doArchiveEdit()
{
    if (state() != NotRun) {
        KivOperations::restorePlaylist(m_metaData, m_record);
        return;
    }
    const auto *source = m_record.keptPlaylist.as<Kiv::Playlist>();
    // Without a kept source there is nothing to clone; the exception ends the run before this
    // method has changed any record.
    if (!source) {
        throw Archive::archive_exception(Archive::Error::FindError, quint32(m_record.playlistId),
                                         Kiv::Playlist::arrayId);
    }
    // The clone comes back in an owner of a wider type, so it is released, cast and put under a
    // new owner in one statement. The copy is then freed even if a later step throws, and in the
    // normal case when this run ends, after addPlaylist has read it.
    const std::unique_ptr<Kiv::Playlist> copy(static_cast<Kiv::Playlist *>(source->clone().release()));
    if (!copy->getUserName().isEmpty()) {
        copy->setUserName(
            Talvik::makeUniqueObjectName<Kiv::Playlist>(copy->getUserName(), &Kiv::Playlist::getUserName));
        // A named playlist that still carries a number (older locations have
        // some) must not hand the same number to its copy: the allocator
        // counts it once, and deleting either would free it for the other.
        copy->setNumber(0);
    } else {
        // The clone still carries the source's number at this point. Left alone, a copy of unnamed
        // playlist 7 would show as 7 as well.
        copy->setNumber(Kiv::UsageTracker::allocateNumber(Kiv::UsageTracker::playlistNumberKind));
    }
    const KivOperations::AddedPlaylist added = KivOperations::addPlaylist(m_metaData, *copy);
    // Overwrites the source's id, so from here on the record describes the copy. That is why a
    // redo cannot clone again and takes the restore path above.
    m_record.playlistId = added.playlistId;
    m_record.directoryNumber = added.directoryNumber;
    m_record.keptPlaylist.reset();
}

void DuplicatePlaylistCommand::undoArchiveEdit()
{
    KivOperations::removePlaylist(m_record, false);
}

// Not translated: the playlist editor's own text.
RenamePlaylistCommand::RenamePlaylistCommand(qint32 playlistId, const QString &name, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Rename playlist")), parent),
      m_playlistId(quint32(playlistId)),
      m_name(name)
{
    setAccessArea(EditAccess::ScheduleArea);
}

bool RenamePlaylistCommand::precheck()
{
    // The cast back restores the sign: a playlist id of -1 is held as 4294967295 and becomes -1
    // again, which committedPlaylist answers with no playlist.
    const Archive::ConstObjectPtr<Kiv::Playlist> playlist = committedPlaylist(qint32(m_playlistId));
    // Clearing the name of an unnamed playlist would only renumber it.
    return playlist && playlist->getUserName() != m_name;
}

// The undo stack tries a merge when two neighbouring commands return the same id other than -1, so
// this id is what makes it call mergeWith.
int RenamePlaylistCommand::id() const
{
    return compressibleCommandId<RenamePlaylistCommand>();
}

// Returning true lets the stack drop the later command. Renaming A to B leaves A held here and
// renaming B to C leaves B held in the other; after the merge C is stored and A is held, so one
// undo goes straight from C to A.
bool RenamePlaylistCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id())
        return false;
    const auto *rename = dynamic_cast<const RenamePlaylistCommand *>(other);
    // Every run is an exchange with the stored playlist, so this command
    // undoes the later one's change along with its own, unchanged.
    return rename && rename->m_playlistId == m_playlistId;
}

// The number travels with the name. For an unnamed playlist 7 and the new name "Foyer", the first
// run stores "Foyer" with number 0 and keeps an empty name and 7 here. The undo finds the held
// name empty, clears the stored one and takes 7 back if it is still free, else another number.
void RenamePlaylistCommand::exchange()
{
    using namespace Kiv::UsageTracker;
    Kiv::Playlist &playlist = editedPlaylist(m_playlistId);
    if (!m_name.isEmpty()) {
        // From one name to another the number is not touched, even if the named playlist still
        // carries one, so the undo finds it unchanged.
        if (!playlist.getUserName().isEmpty()) {
            QString old = playlist.getUserName();
            playlist.setUserName(m_name);
            m_name = std::move(old);
            return;
        }
        playlist.setUserName(m_name);
        m_name.clear();
        // Saved even when it is 0, which tells the clearing branch that there is no earlier number
        // to ask for.
        m_savedNumber = playlist.getNumber();
        if (m_savedNumber != 0)
            releaseNumber(playlistNumberKind, m_savedNumber);
        playlist.setNumber(0);
        return;
    }

    m_name = playlist.getUserName();
    playlist.setUserName(QString());
    const quint32 held = playlist.getNumber();
    quint32 number = m_savedNumber;
    // A missing allocator is treated like a number that is taken: the saved number is not
    // reserved, and allocateNumber chooses one.
    const Forvane::IdAllocator *allocator = editNumberAllocator(playlistNumberKind);
    if (number != 0 && number == held) {
        // Holds it already.
    } else if (number != 0 && allocator && allocator->isFree(number)) {
        reserveNumber(playlistNumberKind, number, false);
    } else {
        // Never had one, or another playlist has it now: two playlists must
        // not show the same number.
        number = allocateNumber(playlistNumberKind);
    }
    // A merged step can end unnamed with a number of its own; the number
    // given back replaces it, and the one it held must not stay taken.
    if (held != 0 && held != number)
        releaseNumber(playlistNumberKind, held);
    playlist.setNumber(number);
}

void RenamePlaylistCommand::doArchiveEdit()
{
    exchange();
}

void RenamePlaylistCommand::undoArchiveEdit()
{
    exchange();
}

SetPlaylistPanoramaCommand::SetPlaylistPanoramaCommand(Kiv::MediaMetaDataSource &metaData, qint32 playlistId,
                                                       qint32 panoramaId, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Playlist Panorama")), parent),
      m_metaData(metaData),
      m_playlistId(quint32(playlistId)),
      m_panoramaId(panoramaId)
{
    setAccessArea(EditAccess::ScheduleArea);
}

bool SetPlaylistPanoramaCommand::precheck()
{
    const Archive::ConstObjectPtr<Kiv::Playlist> playlist = committedPlaylist(qint32(m_playlistId));
    return playlist && playlist->getPanoramaId() != m_panoramaId;
}

// The usages belong to the content instances of the panorama the playlist names, so they are
// removed before the id changes and added after it. With 3 stored and 8 held, the resources for 3
// go, 8 is stored and registered, and 3 is held for the undo.
void SetPlaylistPanoramaCommand::exchange()
{
    Kiv::Playlist &playlist = editedPlaylist(m_playlistId);
    // The clip counts do not depend on the panorama; only the media
    // resources made for its content instances change.
    KivOperations::removePlaylistUsages(playlist, true);
    const qint32 old = playlist.getPanoramaId();
    playlist.setPanoramaId(m_panoramaId);
    m_panoramaId = old;
    KivOperations::addPlaylistUsages(m_metaData, playlist, true);
}

void SetPlaylistPanoramaCommand::doArchiveEdit()
{
    exchange();
}

void SetPlaylistPanoramaCommand::undoArchiveEdit()
{
    exchange();
}

SetPlaylistBackgroundImagePathCommand::SetPlaylistBackgroundImagePathCommand(const BitSet &playlistIds,
                                                                             const QString &imagePath,
                                                                             QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Playlist Button Background Image")), parent)
{
    for (const std::size_t bit : BitVector::setBits(playlistIds)) {
        const Archive::ConstObjectPtr<Kiv::Playlist> playlist = committedPlaylist(qint32(bit));
        if (!playlist) {
            logLine(LogLevel::Warning, "Playlist %u is gone; its button image is left alone", unsigned(bit));
            continue;
        }
        // A given path is not compared with the present image, so setting the same path again
        // still counts as an edit.
        if (!playlist->getBackgroundImageResourceKey().isNull() || !imagePath.isEmpty())
            m_images.emplace(quint32(bit), Held{QUuid(), imagePath});
    }
}

bool SetPlaylistBackgroundImagePathCommand::precheck()
{
    return !m_images.empty();
}

// Each playlist has its own held pair because the earlier images can differ: one path goes to all
// of them in the first run, and afterwards each entry holds what its own playlist had.
void SetPlaylistBackgroundImagePathCommand::exchange()
{
    for (auto &[playlistId, held] : m_images) {
        swapResourceReference(editedPlaylist(playlistId), &Kiv::Playlist::getBackgroundImageResourceKey,
                              &Kiv::Playlist::setBackgroundImageResourceKey, &Kiv::Playlist::getBackgroundImagePath,
                              &Kiv::Playlist::setBackgroundImagePath, held.resourceKey, held.imagePath,
                              ::ResourceManager::PlaylistBackground);
    }
}

void SetPlaylistBackgroundImagePathCommand::doArchiveEdit()
{
    exchange();
}

void SetPlaylistBackgroundImagePathCommand::undoArchiveEdit()
{
    exchange();
}
