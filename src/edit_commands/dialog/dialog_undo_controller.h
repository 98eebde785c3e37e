#pragma once

#include "kiv/playlist.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/object_base.h"

#include <QDateTime>
#include <QObject>
#include <QtGlobal>

#include <memory>

class DialogCommand;
class QAction;

namespace KivOperations {
class MediaCommandEvent;
} // namespace KivOperations
class QUndoStack;

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// The working copies of a modal playlist or scheduled-event editor and the
// dialog's own undo stack. Dialog commands change only the copies; the
// dialog writes them back to the location as one command on the
// application's stack when the user saves or applies.
//
// Each load, create, copy or drop clears the stack, so no dialog command
// outlives the copy it was made for. The edit counts tell whether there is
// anything to write back: they return to 0 when every edit is undone.
class DialogUndoController : public QObject
{
    Q_OBJECT

public:
    // The id of a working copy that is new and not stored yet; a working
    // event's playlist id names the new playlist of the same dialog by it.
    static constexpr qint32 newObjectId = -8;
    static constexpr int DefaultUndoLimit = 20;

    // The metadata source is handed on to the write-back, which takes clip
    // lengths from it; not owned, may be null.
    explicit DialogUndoController(Kiv::MediaMetaDataSource *mediaMetaData, QObject *parent = nullptr);
    ~DialogUndoController() override;

    Kiv::MediaMetaDataSource *mediaMetaData() const { return m_mediaMetaData; }
    QUndoStack *undoStack() const { return m_undoStack; }
    void setUndoLimit(int limit);

    // The Undo and Redo actions of the dialog's stack, made on the first
    // call and kept. Actions need a GUI application: without one these give
    // null.
    QAction *createUndoAction();
    QAction *createRedoAction();

    // The working copies; null when there is none.
    Archive::ConstObjectPtr<Kiv::Playlist> getPlaylist() const;
    Archive::ConstObjectPtr<Scheduling::Event> getScheduledEvent() const;
    // The same copies for the dialog commands to change.
    Kiv::Playlist *editPlaylist() const { return m_playlist.get(); }
    Scheduling::Event *editScheduledEvent() const { return m_scheduledEvent.get(); }

    // -1 without a copy, newObjectId for a new one, else the stored id.
    qint32 getPlaylistId() const { return m_playlistId; }
    qint32 getScheduledEventId() const { return m_scheduledEventId; }
    int getPlaylistEditCount() const { return m_playlistEditCount; }
    int getScheduledEventEditCount() const { return m_scheduledEventEditCount; }
    // The number the playlist copy has or will take when written back.
    qint32 getPlaylistNumber() const { return m_playlistNumber; }

    // Runs the command's precheck and, when it passes, puts the command on
    // the dialog's stack, which runs it; a refused command is deleted here.
    // Returns the precheck's answer.
    bool push(std::unique_ptr<DialogCommand> command);
    // Counts a run of a dialog command on the copy of the array (5 or 6)
    // and shows the copy; other arrays are ignored.
    void notifyEdited(quint32 arrayId, bool undone);
    // Every dialog command says when it goes, so that push can tell a
    // command the stack merged (and deleted) from one it kept.
    void onCommandDestroyed(const DialogCommand *command);

    // Makes a clone of the stored playlist (array 5) or scheduled event
    // (array 6) the working copy and starts a new history. Object id
    // newObjectId keeps the copy that the caller put in place. Other arrays
    // change nothing.
    void load(const Archive::ObjectTag &tag);
    // A new playlist as working copy. False, after the capacity message,
    // when the location has no room for one more playlist.
    bool createPlaylist();
    // A new playlist copied from the stored one, with a new number when it
    // has one. False when there is no room or no such playlist.
    bool copyPlaylist(qint32 playlistId);
    // A new event at the start, lasting the duration, playing a new playlist
    // or the stored playlist with the lowest id. False when there is no
    // room for the event, or for the new playlist (the event copy then stays
    // in place).
    bool newScheduledEvent(const QDateTime &start, qint64 durationSeconds, bool withNewPlaylist);
    // A new event copied from the stored one. False when there is no room or
    // no such event.
    bool copyScheduledEvent(qint32 eventId);
    // Gives up the playlist copy; a working event that played the new
    // playlist then plays none.
    void dropPlaylist();

    // Writes the copies that need it (an edited copy, a new one, and an
    // event whose playlist is new) back to the location as one command on
    // the application's stack, then starts a new history. False when the
    // write failed: the copies, the history and the edit counts then stay,
    // so that nothing is lost and closing still asks before discarding.
    bool apply();
    // apply, then gives up both copies (the ids stay). False, keeping
    // everything, when the write failed.
    bool save();
    // Gives up both copies and the history, as Cancel does.
    void discard();
    // A media library command ran from inside the dialog: the dialog's stack
    // gets a step that undoes and redoes it, and that takes the clips it
    // deleted out of the playlist copy. Accepts the event.
    void relayMedia(KivOperations::MediaCommandEvent &event);

    // For the dialog that owns the controller: the copies it installs
    // itself (a copy coming back from a write-back, say).
    void setPlaylistCopy(std::shared_ptr<Kiv::Playlist> playlist) { m_playlist = std::move(playlist); }
    void setScheduledEventCopy(std::shared_ptr<Scheduling::Event> event) { m_scheduledEvent = std::move(event); }

signals:
    void playlistChanged(Archive::ConstObjectPtr<Kiv::Playlist> playlist);
    void scheduledEventChanged(Archive::ConstObjectPtr<Scheduling::Event> event);

private:
    void onUndoTextChanged(const QString &text);
    void onRedoTextChanged(const QString &text);
    void adjustEditCount(quint32 arrayId, int delta);

    Kiv::MediaMetaDataSource *m_mediaMetaData;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QUndoStack *m_undoStack;
    qint32 m_playlistId = -1;
    std::shared_ptr<Kiv::Playlist> m_playlist;
    int m_playlistEditCount = 0;
    qint32 m_scheduledEventId = -1;
    std::shared_ptr<Scheduling::Event> m_scheduledEvent;
    int m_scheduledEventEditCount = 0;
    qint32 m_playlistNumber = 0;
    // The command push is handing to the stack, and whether the stack
    // deleted it meanwhile.
    const DialogCommand *m_pushedCommand = nullptr;
    bool m_pushedCommandDropped = false;
};

Q_DECLARE_METATYPE(Archive::ConstObjectPtr<Kiv::Playlist>)
Q_DECLARE_METATYPE(Archive::ConstObjectPtr<Scheduling::Event>)
