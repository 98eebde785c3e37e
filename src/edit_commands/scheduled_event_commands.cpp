/*
 * Carries out the undoable edits on whole scheduled events: storing, removing and repointing them,
 * with or without a playlist made for the event. The first run builds or changes things and notes
 * what undo needs; a redo works from those notes instead of building again, and state() tells the
 * two apart. An event names its playlist and the playlist's set names the event, so repointEvent
 * changes both sides together.
 */
#include "edit_commands/scheduled_event_commands.h"

#include "edit_commands/edit_access.h"
#include "edit_commands/object_created_event.h"
#include "kiv/operations/capacity_checks.h"
#include "kiv/usage_tracker.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"

#include <QCoreApplication>

#include <iterator>
#include <utility>

namespace {

// The context has to be the one given to QT_TRANSLATE_NOOP where the texts are marked, or the
// lookup would not find the translation.
QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// The writable copy of the event in the running transaction; null when the
// event is gone (a view may hold an id that another edit removed).
Scheduling::Event *editedEvent(quint32 eventId)
{
    if (!Archive::getCurrentObject(Scheduling::eventArrayId, eventId).as<Scheduling::Event>())
        return nullptr;
    return Archive::editObject(Scheduling::eventArrayId, eventId).as<Scheduling::Event>();
}

// A negative playlist id means no playlist. Without the test, -1 would be cast to 4294967295 and
// taken for an id.
void markEvent(qint32 playlistId, quint32 eventId, bool used)
{
    if (playlistId >= 0)
        Kiv::UsageTracker::setPlaylistEventUsage(quint32(playlistId), eventId, used);
}

// Moves the event and its mark to the playlist; gives the playlist it had.
qint32 repointEvent(Scheduling::Event &event, quint32 eventId, qint32 playlistId)
{
    // The old mark is cleared before the new one is set, so pointing an event at the playlist it
    // already has leaves it marked: for 5 and 5 the mark goes off, then on.
    const qint32 previous = event.getDataObjectId();
    markEvent(previous, eventId, false);
    markEvent(playlistId, eventId, true);
    event.setDataObjectId(playlistId);
    return previous;
}

Archive::ObjectPtr newEvent(const QDateTime &start, qint64 durationSeconds, qint32 playlistId)
{
    Archive::ObjectPtr event = Scheduling::makeEvent(start, durationSeconds);
    event.as<Scheduling::Event>()->setDataObjectId(playlistId);
    return event;
}

} // namespace

// ---- CreateScheduledEventCommand ----

CreateScheduledEventCommand::CreateScheduledEventCommand(const QDateTime &start, qint64 durationSeconds,
                                                         qint32 playlistId, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "New Scheduled Event")), parent),
      m_start(start),
      m_durationSeconds(durationSeconds),
      m_playlistId(playlistId)
{
    setAccessArea(EditAccess::ScheduleArea);
}

bool CreateScheduledEventCommand::precheck()
{
    return Scheduling::checkEventCapacity();
}

void CreateScheduledEventCommand::doArchiveEdit()
{
    if (state() != NotRun) {
        m_event.restore();
        return;
    }
    m_event.add(newEvent(m_start, m_durationSeconds, m_playlistId));
}

void CreateScheduledEventCommand::undoArchiveEdit()
{
    m_event.remove();
}

void CreateScheduledEventCommand::afterEdit()
{
    // The creation is announced after the first run but not after a redo, which brings back a
    // known event.
    if (state() == NotRun)
        postObjectCreated(Scheduling::eventArrayId, quint32(m_event.getEventId()));
}

// ---- CreateScheduledEventAndPlaylistCommand ----

CreateScheduledEventAndPlaylistCommand::CreateScheduledEventAndPlaylistCommand(Kiv::MediaMetaDataSource &metaData,
                                                                               const QDateTime &start,
                                                                               qint64 durationSeconds,
                                                                               QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "New Scheduled Event")), parent),
      m_metaData(metaData),
      m_start(start),
      m_durationSeconds(durationSeconds)
{
    setAccessArea(EditAccess::ScheduleArea);
}

bool CreateScheduledEventAndPlaylistCommand::precheck()
{
    // The playlist check runs only when there is room for the event, so a refused command does not
    // report both shortages at once.
    return Scheduling::checkEventCapacity() && KivOperations::checkPlaylistCapacity(1, true);
}

void CreateScheduledEventAndPlaylistCommand::doArchiveEdit()
{
    if (state() != NotRun) {
        // The event went out with its playlist and comes back with it.
        KivOperations::restorePlaylist(m_metaData, m_playlist);
        return;
    }
    // The playlist is made first because the event needs its id. Undo removes the playlist by what
    // is noted in m_playlist here.
    const KivOperations::AddedPlaylist added =
        KivOperations::createPlaylist(m_metaData, KivOperations::withMediaActionFlag);
    m_playlist.playlistId = added.playlistId;
    m_playlist.directoryNumber = added.directoryNumber;
    m_event.add(newEvent(m_start, m_durationSeconds, added.playlistId));
}

void CreateScheduledEventAndPlaylistCommand::undoArchiveEdit()
{
    // True takes the event out along with its playlist, so m_event is not removed separately.
    KivOperations::removePlaylist(m_playlist, true);
}

void CreateScheduledEventAndPlaylistCommand::afterEdit()
{
    if (state() == NotRun)
        postObjectCreated(Scheduling::eventArrayId, quint32(m_event.getEventId()));
}

// ---- AddScheduledEventCommand ----

AddScheduledEventCommand::AddScheduledEventCommand(Archive::ObjectPtr event, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Add New Scheduled Event")), parent),
      m_newEvent(std::move(event))
{
    setAccessArea(EditAccess::ScheduleArea);
}

bool AddScheduledEventCommand::precheck()
{
    return Scheduling::checkEventCapacity();
}

void AddScheduledEventCommand::doArchiveEdit()
{
    // By the time of a redo, afterEdit has let go of m_newEvent, so the event can come only from
    // the record.
    if (state() != NotRun) {
        m_record.restore();
        return;
    }
    m_record.add(m_newEvent);
}

void AddScheduledEventCommand::undoArchiveEdit()
{
    m_record.remove();
}

void AddScheduledEventCommand::afterEdit()
{
    // Only once the location holds the event: a first run that rolled back
    // must still have it for the next try.
    if (state() == NotRun)
        m_newEvent.reset();
}

// ---- DeleteScheduledEventCommand ----

DeleteScheduledEventCommand::DeleteScheduledEventCommand(qint32 eventId, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Delete Scheduled Event")), parent)
{
    setAccessArea(EditAccess::ScheduleArea);
    m_records.emplace_back(eventId);
}

DeleteScheduledEventCommand::DeleteScheduledEventCommand(const BitSet &eventIds, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Delete Scheduled Events")), parent)
{
    setAccessArea(EditAccess::ScheduleArea);
    // The set bits are walked twice, once to count them for the reserve and once to fill the list.
    const auto ids = BitVector::setBits(eventIds);
    m_records.reserve(std::size_t(std::distance(ids.begin(), ids.end())));
    for (const std::size_t id : ids)
        m_records.emplace_back(qint32(id));
}

// An event another edit removed meanwhile has nothing left to delete; left
// in, it would fail the whole delete with an edit error.
bool DeleteScheduledEventCommand::precheck()
{
    // The list is trimmed only before the first run; afterwards undo and redo need the same
    // records. With ids 3, 7 and 9 and event 7 gone, 3 and 9 are left. The negative test comes
    // first, so -1 is not cast to an unsigned id.
    if (state() == NotRun) {
        std::erase_if(m_records, [](const ScheduledEventUndoData &record) {
            return record.getEventId() < 0 ||
                   !Archive::getObject(Scheduling::eventArrayId, quint32(record.getEventId())).as<Scheduling::Event>();
        });
    }
    return !m_records.empty();
}

void DeleteScheduledEventCommand::doArchiveEdit()
{
    for (ScheduledEventUndoData &record : m_records)
        record.remove();
}

void DeleteScheduledEventCommand::undoArchiveEdit()
{
    for (ScheduledEventUndoData &record : m_records)
        record.restore();
}

// ---- SetSchedulePlaylistCommand ----

SetSchedulePlaylistCommand::SetSchedulePlaylistCommand(qint32 eventId, qint32 playlistId, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set schedule playlist")), parent),
      m_eventId(quint32(eventId)),
      m_playlistId(playlistId)
{
    setAccessArea(EditAccess::ScheduleArea);
}

void SetSchedulePlaylistCommand::doArchiveEdit()
{
    exchange();
}

void SetSchedulePlaylistCommand::undoArchiveEdit()
{
    exchange();
}

void SetSchedulePlaylistCommand::exchange()
{
    // m_playlistId holds the playlist to set next. If the event plays 4 and the command holds 9,
    // the event gets 9 and the command keeps 4; the next call turns that round.
    if (Scheduling::Event *event = editedEvent(m_eventId))
        m_playlistId = repointEvent(*event, m_eventId, m_playlistId);
}

// ---- MakeAndSetPlaylistCommand ----

MakeAndSetPlaylistCommand::MakeAndSetPlaylistCommand(Kiv::MediaMetaDataSource &metaData, qint32 eventId,
                                                     QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Create new playlist")), parent),
      m_metaData(metaData),
      m_eventId(quint32(eventId))
{
    setAccessArea(EditAccess::ScheduleArea);
}

bool MakeAndSetPlaylistCommand::precheck()
{
    return KivOperations::checkPlaylistCapacity(1, true);
}

void MakeAndSetPlaylistCommand::doArchiveEdit()
{
    // The event is looked up before anything is made, so a missing one does not leave behind a
    // playlist made for it.
    Scheduling::Event *event = editedEvent(m_eventId);
    if (!event)
        return;
    if (state() == NotRun) {
        m_savedPlaylistId = event->getDataObjectId();
        const KivOperations::AddedPlaylist added =
            KivOperations::createPlaylist(m_metaData, KivOperations::withMediaActionFlag);
        m_playlist.playlistId = added.playlistId;
        m_playlist.directoryNumber = added.directoryNumber;
        repointEvent(*event, m_eventId, added.playlistId);
        m_playlistIn = true;
        return;
    }
    // There is nothing to restore while the playlist is still in, or when the first run found no
    // event and so made none.
    if (m_playlistIn || !m_playlist.keptPlaylist.isObject())
        return;
    // The restore brings the event back into the new playlist's set and
    // points it there.
    KivOperations::restorePlaylist(m_metaData, m_playlist);
    // The event must also leave the old playlist's set, or deleting that playlist would take the
    // event with it.
    markEvent(m_savedPlaylistId, m_eventId, false);
    m_playlistIn = true;
}

void MakeAndSetPlaylistCommand::undoArchiveEdit()
{
    if (!m_playlistIn)
        return;
    // With the event gone, undo stops before it touches the playlist, and m_playlistIn stays true
    // so that a redo restores nothing.
    Scheduling::Event *event = editedEvent(m_eventId);
    if (!event)
        return;
    // False keeps the event in the schedule: it was there before the command and only loses its
    // new playlist.
    KivOperations::removePlaylist(m_playlist, false);
    event = editedEvent(m_eventId);
    event->setDataObjectId(m_savedPlaylistId);
    markEvent(m_savedPlaylistId, m_eventId, true);
    m_playlistIn = false;
}
