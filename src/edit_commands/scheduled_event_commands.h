#pragma once

#include "kiv/operations/playlist_operations.h"
#include "schedule/scheduled_event_helpers.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QDateTime>
#include <QtGlobal>

#include <vector>

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// Whole scheduled events of the location (array 6): made, added, deleted and
// pointed at another playlist from the schedule views and the event editor.
// Changes of an event's times, recurrence and exceptions are operations on
// the event instead.
//
// Each command keeps the playlists' sets of event ids in step with the
// events, because a playlist delete takes the events of its set with it.
// The media metadata source is the application's media clip model; it must
// outlive the commands that keep it.

// A single event from the start lasting the duration, playing the playlist
// (-1: none).
class CreateScheduledEventCommand : public ArchiveCommand
{
public:
    CreateScheduledEventCommand(const QDateTime &start, qint64 durationSeconds, qint32 playlistId,
                                QUndoCommand *parent = nullptr);

    // Room for one more event, else the user is told.
    bool precheck() override;
    // -1 until the first run.
    qint32 eventId() const { return m_event.getEventId(); }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    QDateTime m_start;
    qint64 m_durationSeconds;
    qint32 m_playlistId;
    ScheduledEventUndoData m_event;
};

// A single event and a new playlist with one empty media action for it to
// play; undo takes both away.
class CreateScheduledEventAndPlaylistCommand : public ArchiveCommand
{
public:
    CreateScheduledEventAndPlaylistCommand(Kiv::MediaMetaDataSource &metaData, const QDateTime &start,
                                           qint64 durationSeconds, QUndoCommand *parent = nullptr);

    // Room for one more event and one more playlist, else the user is told.
    bool precheck() override;
    qint32 eventId() const { return m_event.getEventId(); }
    qint32 playlistId() const { return m_playlist.playlistId; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    Kiv::MediaMetaDataSource &m_metaData;
    QDateTime m_start;
    qint64 m_durationSeconds;
    ScheduledEventUndoData m_event;
    KivOperations::PlaylistUndoData m_playlist;
};

// Stores an event its caller built (a pasted or dropped copy) under a new
// id. The command holds the event until it is stored; from then on the
// location owns it.
class AddScheduledEventCommand : public ArchiveCommand
{
public:
    // The handle must hold a Scheduling::Event that is not stored.
    explicit AddScheduledEventCommand(Archive::ObjectPtr event, QUndoCommand *parent = nullptr);

    bool precheck() override;
    qint32 eventId() const { return m_record.getEventId(); }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    Archive::ObjectPtr m_newEvent;
    ScheduledEventUndoData m_record;
};

// Takes events out of the schedule; undo brings them back under their ids.
class DeleteScheduledEventCommand : public ArchiveCommand
{
public:
    DeleteScheduledEventCommand(qint32 eventId, QUndoCommand *parent = nullptr);
    // The set form names itself in the plural whatever its count.
    DeleteScheduledEventCommand(const BitSet &eventIds, QUndoCommand *parent = nullptr);

    // Leaves out the events that are gone; true when any is left.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    // Ascending ids: removed and restored in this order.
    std::vector<ScheduledEventUndoData> m_records;
};

// Points an event at another playlist (-1: none). Redo and undo are the
// same exchange; an event that is gone is left alone.
class SetSchedulePlaylistCommand : public ArchiveCommand
{
public:
    SetSchedulePlaylistCommand(qint32 eventId, qint32 playlistId, QUndoCommand *parent = nullptr);

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    quint32 m_eventId;
    qint32 m_playlistId;
};

// A new playlist with one empty media action, played by the event from now
// on; undo removes the playlist and gives the event its old one back.
class MakeAndSetPlaylistCommand : public ArchiveCommand
{
public:
    MakeAndSetPlaylistCommand(Kiv::MediaMetaDataSource &metaData, qint32 eventId, QUndoCommand *parent = nullptr);

    // Room for one more playlist, else the user is told.
    bool precheck() override;
    // -1 until the first run made the playlist.
    qint32 playlistId() const { return m_playlist.playlistId; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    Kiv::MediaMetaDataSource &m_metaData;
    quint32 m_eventId;
    qint32 m_savedPlaylistId = -1;
    KivOperations::PlaylistUndoData m_playlist;
    // Whether the new playlist is in the location now; an event that was
    // gone when the command ran leaves everything as it was.
    bool m_playlistIn = false;
};
