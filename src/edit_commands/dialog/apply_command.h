#pragma once

#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/object_base.h"

#include <QtGlobal>

#include <limits>
#include <memory>

namespace Kiv {
class MediaMetaDataSource;
class Playlist;
} // namespace Kiv

namespace Scheduling {
class Event;
} // namespace Scheduling

// Writes an editing dialog's working copies back to the location as one
// undo step: creates or replaces the stored playlist and scheduled event,
// and keeps in step what follows from them (the override page order, the
// playlist numbers, the playlist's set of events, the clip use counts and
// the media resources on the panorama's content instances). Between runs
// it holds the version that is not in the archive.
//
// The archive never gets the dialog's own objects: the first run stores
// copies, so the dialog can go on editing (or keep its edits after a
// failed write) without reaching a stored object.
class ApplyCommand : public ArchiveCommand
{
public:
    // Shared with the dialog that made the command. -1: the object exists
    // and is replaced; -8: the command creates it, and after the first run
    // the id the archive gave it.
    struct NewIds
    {
        qint32 playlistId = -1;
        qint32 scheduledEventId = -1;
        // Set by a run that was committed. A failed first run drops the
        // command from the stack, so the dialog learns it only here.
        bool written = false;
    };
    // The id of an object that the dialog created and that is not stored.
    static constexpr qint32 newObjectMarker = -8;

    ApplyCommand(Kiv::MediaMetaDataSource *metaData, std::shared_ptr<NewIds> newIds);
    ~ApplyCommand() override;

    // The working copies to write and the ids of the stored objects they
    // replace (ignored for a created object).
    void setPlaylist(Archive::ConstObjectPtr<Kiv::Playlist> playlist, qint32 playlistId);
    void setScheduledEvent(Archive::ConstObjectPtr<Scheduling::Event> event, qint32 eventId);

    // True while it holds a working copy to write.
    bool precheck() override;

    qint32 playlistId() const { return m_playlistId; }
    qint32 scheduledEventId() const { return m_scheduledEventId; }
    double directoryPosition() const { return m_directoryPosition; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    // Hands the ids of created objects to the dialog.
    void afterEdit() override;
    // Lets go of the dialog's copies: later edits in the dialog cannot
    // reach the command.
    void finish() override;

private:
    bool createsPlaylist() const { return m_newIds->playlistId != -1; }
    bool createsEvent() const { return m_newIds->scheduledEventId != -1; }
    void redoPlaylist();
    void redoEvent();
    void pointAtCreatedPlaylist(const Archive::ObjectPtr &event) const;
    void swapPlaylist();
    void swapEvent();

    Kiv::MediaMetaDataSource *m_metaData;
    qint32 m_playlistId = -1;
    // Place of a created playlist in the override page order.
    double m_directoryPosition = std::numeric_limits<double>::infinity();
    Archive::ObjectPtr m_storedPlaylist;
    Archive::ConstObjectPtr<Kiv::Playlist> m_newPlaylist;
    qint32 m_scheduledEventId = -1;
    Archive::ObjectPtr m_storedEvent;
    Archive::ConstObjectPtr<Scheduling::Event> m_newEvent;
    std::shared_ptr<NewIds> m_newIds;
};
