#pragma once

#include "schedule/archive_model.h"
#include "scheduling/event/astronomical_event_calculator.h"

#include <QtGlobal>

#include <map>

struct LocationData;

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// The location's schedule as instances: the scheduled events of the
// location, where an event without an explicit end lasts as long as one pass
// of its playlist (at least a minute). Playlist lengths come from the clips'
// metadata and are kept in a cache that the schedule model owns and clears
// when playlists change.
class EventInstanceModel : public Scheduling::ArchiveModel
{
    Q_OBJECT

public:
    // The location's array of scheduled events.
    static constexpr quint32 eventArrayId = Scheduling::Event::arrayId;
    // Shorter playlists still get an instance the views can show.
    static constexpr qint64 minimumPlaylistSeconds = 60;

    // Playlist id to seconds; computeAgain marks an entry to compute again.
    using PlaylistLengths = std::map<qint32, qint64>;

    // Neither pointer is owned. Without a metadata source every clip counts
    // as empty; without a cache the model keeps its own.
    EventInstanceModel(Kiv::MediaMetaDataSource *mediaClipModel, PlaylistLengths *playlistLengths,
                       QObject *parent = nullptr);
    ~EventInstanceModel() override;

    // The site whose sun times resolve astronomical starts and ends; refreshes.
    void setLocation(const LocationData &location);

    // Seconds of the event's playlist (0 without one), from the cache when
    // it holds a current value.
    qint64 getPlaylistLength(const Scheduling::Event &event);

    // For an expansion on another thread: the lengths come from a copy of
    // the cache alone, as the metadata source belongs to the main thread;
    // a length the copy lacks makes the expansion incomplete. The shared
    // cache again once the model is back.
    void useKnownLengthsOnly(const PlaylistLengths &known);
    void useSharedLengths(PlaylistLengths *playlistLengths);
    bool lackedLength() const { return m_lackedLength; }

protected:
    qint64 getAutomaticDuration(const Scheduling::EventInstance &instance) override;
    bool hasAutomaticDuration(const Scheduling::EventInstance &instance) override;
    bool mayHaveAutomaticDuration(const Scheduling::Event &event) override;
    std::optional<QList<QDate>> getExtraDates(const Scheduling::Event &event, const QDate &from) override;
    bool eventDetailsChanged(const Scheduling::Event &oldEvent, const Scheduling::Event &newEvent) override;

private:
    qint64 computePlaylistLength(qint32 playlistId);

    AstronomicalEventCalculator m_calculator;
    Kiv::MediaMetaDataSource *m_mediaClipModel;
    PlaylistLengths m_ownLengths;
    PlaylistLengths *m_playlistLengths;
    bool m_knownLengthsOnly = false;
    bool m_lackedLength = false;
};
