/*
 * Sizes open-ended events by their playlist. The overrides tell the base class whether an instance
 * lacks an end and how long it then lasts, a length that getPlaylistLength takes from the cache or
 * computes on a miss. The same length decides how far before the range getExtraDates looks for
 * occurrences still running. For work on another thread, useKnownLengthsOnly must come before the
 * expansion and useSharedLengths after it has ended; between them nothing is computed.
 */
#include "schedule/event_instance_model.h"

#include "kiv/media_metadata_source.h"
#include "kiv/playlist.h"
#include "kiv/playlist_length.h"
#include "scheduling/event/location_data.h"
#include "scheduling/event/occurrence_expansion.h"
#include "talvik_core/archive/archive_api.h"

#include <QTime>

#include <algorithm>

EventInstanceModel::EventInstanceModel(Kiv::MediaMetaDataSource *mediaClipModel, PlaylistLengths *playlistLengths,
                                       QObject *parent)
    // The base only keeps the calculator's address until populate runs.
    : Scheduling::ArchiveModel(eventArrayId, &m_calculator, parent),
      m_mediaClipModel(mediaClipModel),
      m_playlistLengths(playlistLengths ? playlistLengths : &m_ownLengths)
{
}

EventInstanceModel::~EventInstanceModel() = default;

void EventInstanceModel::setLocation(const LocationData &location)
{
    m_calculator.setLocation(location);
    refresh();
}

qint64 EventInstanceModel::getPlaylistLength(const Scheduling::Event &event)
{
    const qint32 playlistId = event.getDataObjectId();
    if (playlistId < 0)
        return 0;
    const auto cached = m_playlistLengths->find(playlistId);
    if (cached != m_playlistLengths->end() && cached->second != computeAgain)
        return cached->second;
    // As an automatic duration the 0 returned here drops the instance, so lackedLength has to be
    // checked before the expansion's result is used.
    if (m_knownLengthsOnly) {
        // A playlist that is gone has no length on any thread.
        if (Archive::getConstObject<Kiv::Playlist>(quint32(playlistId)))
            m_lackedLength = true;
        return 0;
    }
    return computePlaylistLength(playlistId);
}

void EventInstanceModel::useKnownLengthsOnly(const PlaylistLengths &known)
{
    // Copied, not referenced, so the main thread can go on changing the shared cache while the
    // expansion reads this one.
    m_ownLengths = known;
    m_playlistLengths = &m_ownLengths;
    m_knownLengthsOnly = true;
    m_lackedLength = false;
}

void EventInstanceModel::useSharedLengths(PlaylistLengths *playlistLengths)
{
    m_ownLengths.clear();
    m_playlistLengths = playlistLengths ? playlistLengths : &m_ownLengths;
    m_knownLengthsOnly = false;
    m_lackedLength = false;
}

qint64 EventInstanceModel::computePlaylistLength(qint32 playlistId)
{
    const auto playlist = Archive::getConstObject<Kiv::Playlist>(quint32(playlistId));
    if (!playlist)
        return 0;
    const qint64 seconds = m_mediaClipModel ? KivOperations::getPlaylistLength(*m_mediaClipModel, *playlist)
                                            : playlistLengthSeconds(*playlist, [](quint32) { return 0; });
    // A 12-second playlist is stored as 60. One that is gone has returned 0 above without touching
    // the cache, so the next call looks it up again.
    const qint64 length = qMax(seconds, minimumPlaylistSeconds);
    (*m_playlistLengths)[playlistId] = length;
    return length;
}

qint64 EventInstanceModel::getAutomaticDuration(const Scheduling::EventInstance &instance)
{
    const auto event = findEvent(instance.getEventId());
    return event ? getPlaylistLength(*event) : 0;
}

bool EventInstanceModel::hasAutomaticDuration(const Scheduling::EventInstance &instance)
{
    const auto event = findEvent(instance.getEventId());
    if (!event)
        return false;
    // The extent, not the occurrence: an excluded start date that the
    // expansion flag keeps would otherwise count as open-ended and take the
    // playlist's length instead of its own.
    return event->getOccurrenceExtent(instance.getOccurrenceDate()).getEndType() == Scheduling::EventEndType::None;
}

bool EventInstanceModel::mayHaveAutomaticDuration(const Scheduling::Event &event)
{
    // Each occurrence's extent is the event's own or a modified one.
    if (event.getExtent().getEndType() == Scheduling::EventEndType::None)
        return true;
    const auto &modified = event.getModifiedOccurrences();
    return std::any_of(modified.begin(), modified.end(), [](const auto &occurrence) {
        return occurrence.second.getEndType() == Scheduling::EventEndType::None;
    });
}

std::optional<QList<QDate>> EventInstanceModel::getExtraDates(const Scheduling::Event &event, const QDate &from)
{
    // With a length of 7200 seconds and a range from 10 March this gives 22:00 on 9 March, hence 9
    // March: an occurrence starting at 23:00 that day still reaches into the range.
    const QDate earliest = QDateTime(from, QTime(0, 0), Qt::UTC).addSecs(-getPlaylistLength(event)).date();
    std::optional<QList<QDate>> dates;
    if (event.getExtent().getEndType() == Scheduling::EventEndType::None)
        dates = Scheduling::getOccurrenceDatesWithStart(Scheduling::EventAndCalculator{event, getCalculator()},
                                                        earliest, from.addDays(1), false);
    // Runs even when the event itself has an end, since a single modified occurrence may be open.
    // The window is tested on the modified start, which can lie on another day than the rule date
    // that goes into the list.
    for (const auto &[ruleDate, extent] : event.getModifiedOccurrences()) {
        if (extent.getEndType() != Scheduling::EventEndType::None)
            continue;
        if (extent.getStartDate() < earliest || extent.getStartDate() > from)
            continue;
        if (!dates)
            dates.emplace();
        dates->append(ruleDate);
    }
    return dates;
}

// Neither version is compared: a modified event counts as changed in its details whenever the
// model holds instances of it.
bool EventInstanceModel::eventDetailsChanged(const Scheduling::Event &, const Scheduling::Event &newEvent)
{
    return hasInstancesOfEvent(newEvent.getObjectId());
}
