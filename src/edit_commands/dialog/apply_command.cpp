/*
 * Writes up to two working copies, a playlist and a scheduled event, into the archive and can take
 * the write back. Each half has two modes: with an id other than -1 in NewIds the object is added,
 * and later removed or restored; otherwise the stored version and the held one trade places on
 * each run. The playlist goes first on redo because the event may need the id it receives, and
 * last on undo. Usage sets, clip counts and playlist numbers change in the same run as the object
 * they follow.
 */
#include "edit_commands/dialog/apply_command.h"

#include "edit_commands/edit_access.h"
#include "edit_commands/playlist_usages.h"
#include "kiv/operations/edited_record.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/usage_tracker.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"

#include <optional>
#include <stdexcept>

namespace {

Kiv::PlaylistDirectory &editPlaylistDirectory()
{
    return KivOperations::editedRecord<Kiv::PlaylistDirectory>(Kiv::playlistDirectoryArrayId,
                                                               Kiv::playlistDirectoryObjectId);
}

template<class T>
Archive::ObjectPtr copyOf(const Archive::ConstObjectPtr<T> &object)
{
    return Archive::ObjectPtr(object->clone());
}

// Throws instead of returning null, so callers use the result unchecked. The reference points into
// the handle's object, so the handle must be kept while it is used.
template<class T>
const T &recordOf(const Archive::ObjectPtr &handle)
{
    const T *record = handle.as<T>();
    if (!record)
        throw std::logic_error("The write-back holds no record of the expected kind");
    return *record;
}

void setEventUsage(qint32 playlistId, quint32 eventId, bool used)
{
    // Negative ids name no stored playlist: -1 is none and -8 a new one without an id yet. Cast to
    // unsigned, -1 would become playlist 4294967295.
    if (playlistId < 0)
        return;
    Kiv::UsageTracker::setPlaylistEventUsage(quint32(playlistId), eventId, used);
}

} // namespace

// Without a NewIds from the caller it makes its own, so m_newIds can be used unchecked; both ids
// are then -1 and the command replaces rather than creates.
ApplyCommand::ApplyCommand(Kiv::MediaMetaDataSource *metaData, std::shared_ptr<NewIds> newIds)
    : m_metaData(metaData), m_newIds(newIds ? std::move(newIds) : std::make_shared<NewIds>())
{
    // The editor's playlist or event, written back whole.
    setAccessArea(EditAccess::ScheduleArea);
}

ApplyCommand::~ApplyCommand() = default;

void ApplyCommand::setPlaylist(Archive::ConstObjectPtr<Kiv::Playlist> playlist, qint32 playlistId)
{
    m_newPlaylist = std::move(playlist);
    m_playlistId = playlistId;
}

void ApplyCommand::setScheduledEvent(Archive::ConstObjectPtr<Scheduling::Event> event, qint32 eventId)
{
    m_newEvent = std::move(event);
    m_scheduledEventId = eventId;
}

bool ApplyCommand::precheck()
{
    return bool(m_newPlaylist) || bool(m_newEvent);
}

void ApplyCommand::doArchiveEdit()
{
    redoPlaylist();
    redoEvent();
}

void ApplyCommand::redoPlaylist()
{
    if (!createsPlaylist()) {
        // Only the first run clones; later runs find the version that the last swap left in
        // m_storedPlaylist.
        if (m_newPlaylist && !m_storedPlaylist.isObject())
            m_storedPlaylist = copyOf(m_newPlaylist);
        if (m_storedPlaylist.isObject())
            swapPlaylist();
        return;
    }
    Kiv::PlaylistDirectory &directory = editPlaylistDirectory();
    if (!m_storedPlaylist.isObject()) {
        Archive::ObjectPtr playlist = copyOf(m_newPlaylist);
        quint32 id = Archive::noObjectId;
        // The call fills in the id and returns the position. m_playlistId must be set before
        // redoEvent runs, which writes it into the event.
        m_directoryPosition = KivOperations::addPlaylistAt(directory, playlist, id, m_directoryPosition);
        m_playlistId = qint32(id);
        m_storedPlaylist = playlist;
    } else {
        KivOperations::restorePlaylistAt(directory, m_storedPlaylist, m_directoryPosition);
    }
    const Kiv::Playlist &playlist = recordOf<Kiv::Playlist>(m_storedPlaylist);
    // The use counts follow every playlist, with or without a panorama, as
    // the usage rebuild counts them; resources come only with a panorama.
    EditCommands::updatePlaylistUsagesByDifference(m_metaData, quint32(m_playlistId), Kiv::Playlist(), playlist);
    if (playlist.getNumber() != 0)
        Kiv::UsageTracker::reserveNumber(Kiv::UsageTracker::playlistNumberKind, playlist.getNumber(), true);
}

void ApplyCommand::redoEvent()
{
    if (!createsEvent()) {
        if (m_newEvent && !m_storedEvent.isObject())
            m_storedEvent = copyOf(m_newEvent);
        if (!m_storedEvent.isObject())
            return;
        // An event written with a playlist created in the same step plays
        // that playlist's new id.
        pointAtCreatedPlaylist(m_storedEvent);
        swapEvent();
        return;
    }
    if (!m_storedEvent.isObject()) {
        Archive::ObjectPtr event = copyOf(m_newEvent);
        pointAtCreatedPlaylist(event);
        quint32 id = Archive::noObjectId;
        Archive::addObject(Scheduling::Event::arrayId, id, event);
        m_scheduledEventId = qint32(id);
        m_storedEvent = event;
    } else {
        Archive::restoreObject(Scheduling::Event::arrayId, m_storedEvent, m_storedEvent.getSequence());
    }
    // Read from the stored record, not m_newEvent, since pointAtCreatedPlaylist may have replaced
    // -8 by the real id.
    setEventUsage(recordOf<Scheduling::Event>(m_storedEvent).getDataObjectId(), quint32(m_scheduledEventId), true);
}

// Only an event that names the dialog's new playlist: one the user pointed
// at another playlist meanwhile keeps that choice.
void ApplyCommand::pointAtCreatedPlaylist(const Archive::ObjectPtr &event) const
{
    auto *record = event.as<Scheduling::Event>();
    // With m_playlistId 17 after redoPlaylist, an event copy holding -8 now names 17, while one
    // holding 4 stays at 4.
    if (createsPlaylist() && record && record->getDataObjectId() == newObjectMarker)
        record->setDataObjectId(m_playlistId);
}

void ApplyCommand::afterEdit()
{
    // For a replaced object the id stays -1, which tells the controller to keep the id it has.
    if (createsPlaylist())
        m_newIds->playlistId = m_playlistId;
    if (createsEvent())
        m_newIds->scheduledEventId = m_scheduledEventId;
    m_newIds->written = true;
}

void ApplyCommand::undoArchiveEdit()
{
    // The event first: its playlist's set is left as the playlist had it.
    if (m_storedEvent.isObject()) {
        if (!createsEvent()) {
            swapEvent();
        } else {
            // The event as it is now, not as first written, is kept for redo, and its current
            // playlist is the one whose set it leaves.
            const Archive::ObjectPtr current =
                Archive::getCurrentObject(Scheduling::Event::arrayId, quint32(m_scheduledEventId));
            setEventUsage(recordOf<Scheduling::Event>(current).getDataObjectId(), quint32(m_scheduledEventId), false);
            Archive::removeObject(Scheduling::Event::arrayId, current);
            m_storedEvent = current;
        }
    }
    if (!m_storedPlaylist.isObject())
        return;
    if (!createsPlaylist()) {
        swapPlaylist();
        return;
    }
    // The current record decides what is released, since its number and clips may differ from what
    // the first run wrote.
    const Archive::ObjectPtr current = Archive::getCurrentObject(Kiv::Playlist::arrayId, quint32(m_playlistId));
    const Kiv::Playlist &playlist = recordOf<Kiv::Playlist>(current);
    if (playlist.getNumber() != 0)
        Kiv::UsageTracker::releaseNumber(Kiv::UsageTracker::playlistNumberKind, playlist.getNumber());
    KivOperations::removePlaylistUsages(playlist, false);
    // The user may have moved the playlist in the order since; it is taken
    // out where it is now, never another playlist from its first place.
    Kiv::PlaylistDirectory &directory = editPlaylistDirectory();
    const std::optional<double> position = directory.positionOf(quint32(m_playlistId));
    if (!position)
        throw Archive::archive_exception(Archive::Error::DirectoryNumberNotUsed, quint32(m_playlistId),
                                         Kiv::Playlist::arrayId);
    m_storedPlaylist = KivOperations::removePlaylistAt(directory, *position);
    m_directoryPosition = *position;
}

// The same steps serve first write, undo and redo: the held version goes into the archive and the
// one it displaces is held for the next run. Going from number 4 to 7 releases 4 and reserves 7,
// and the next swap does the reverse; a side with number 0 is skipped.
void ApplyCommand::swapPlaylist()
{
    const Archive::ObjectPtr current = Archive::getCurrentObject(Kiv::Playlist::arrayId, quint32(m_playlistId));
    const Kiv::Playlist &before = recordOf<Kiv::Playlist>(current);
    const Kiv::Playlist &after = recordOf<Kiv::Playlist>(m_storedPlaylist);
    Archive::replaceObject(Kiv::Playlist::arrayId, quint32(m_playlistId), current.getSequence(), m_storedPlaylist);
    if (before.getNumber() != after.getNumber()) {
        if (before.getNumber() != 0)
            Kiv::UsageTracker::releaseNumber(Kiv::UsageTracker::playlistNumberKind, before.getNumber());
        if (after.getNumber() != 0)
            Kiv::UsageTracker::reserveNumber(Kiv::UsageTracker::playlistNumberKind, after.getNumber(), false);
    }
    EditCommands::updatePlaylistUsages(m_metaData, quint32(m_playlistId), before, after);
    // This comes last because after refers to the record this handle held until now.
    m_storedPlaylist = current;
}

void ApplyCommand::swapEvent()
{
    const Archive::ObjectPtr current =
        Archive::getCurrentObject(Scheduling::Event::arrayId, quint32(m_scheduledEventId));
    const qint32 before = recordOf<Scheduling::Event>(current).getDataObjectId();
    const qint32 after = recordOf<Scheduling::Event>(m_storedEvent).getDataObjectId();
    // Moving from playlist 3 to 5 takes the event out of 3's set and adds it to 5's; moving to -1
    // only takes it out.
    if (before != after) {
        setEventUsage(before, quint32(m_scheduledEventId), false);
        setEventUsage(after, quint32(m_scheduledEventId), true);
    }
    Archive::replaceObject(Scheduling::Event::arrayId, quint32(m_scheduledEventId), current.getSequence(),
                           m_storedEvent);
    m_storedEvent = current;
}

// Runs after the first take their versions from m_storedPlaylist and m_storedEvent, so these
// copies are not read again.
void ApplyCommand::finish()
{
    m_newPlaylist = {};
    m_newEvent = {};
}
