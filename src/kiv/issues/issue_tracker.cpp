/*
 * Works out what is wrong with scheduled events, playlists and media clips, and names the objects
 * for the issues list. The base class passes a changed object to checkObject, which picks the
 * check by array id; a full rebuild runs checkAll instead. A check reads the record, collects one
 * sentence per problem in a fresh entry and ends in setIssue. An entry without problems drops the
 * object's earlier issue, so a repaired or deleted object needs no separate path.
 */
#include "kiv/issues/issue_tracker.h"

#include "forvane/media_clip.h"
#include "kiv/display_names.h"
#include "kiv/playlist.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_tracker.h"
#include "kiv/view_states.h"
#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"

#include <QFileInfo>

#include <vector>

using Forvane::MediaClip;

namespace {

constexpr quint32 issueMediaClipArrayId = MediaClip::locationArrayId;
constexpr quint32 issuePlaylistArrayId = Kiv::Playlist::arrayId;
// The schedule's preview site, where astronomical start and end times of
// the events are resolved; unset when the location has no schedule state.
LocationData issuePreviewLocation()
{
    const Archive::ConstObjectPtr<Kiv::ScheduleViewState> state(
        Archive::getObject(Kiv::ScheduleViewState::arrayId, Kiv::ScheduleViewState::objectId));
    return state ? state->getPreviewLocation() : LocationData();
}

// The ids of the committed records of type T in the array, ascending.
template<class T>
std::vector<quint32> committedIssueRecordIds(quint32 arrayId)
{
    // Only ids are gathered here, so the callers' loops run after the iteration has ended. An id
    // may outlive its record, which the checks tolerate.
    std::vector<quint32> ids;
    for (Archive::ArrayIterator<T> it(Archive::getArray(arrayId)); it.advance();)
        ids.push_back(it.objectId());
    return ids;
}

} // namespace

IssueTracker::IssueTracker(QObject *parent) : AbstractIssueTracker(parent)
{
}

IssueTracker::~IssueTracker() = default;

void IssueTracker::checkScheduledEvent(quint32 eventId)
{
    // The entry starts without problems and stays so when the event no longer exists, so setIssue
    // then removes what was recorded for it.
    IssueEntry entry;
    const Archive::ConstObjectPtr<Scheduling::Event> event(Archive::getObject(Scheduling::Event::arrayId, eventId));
    if (event) {
        const LocationData site = issuePreviewLocation();
        const Scheduling::Extent &extent = event->getExtent();
        // One sun-based end is enough to need a site: an event from 08:00 until sunset counts, as
        // does one from sunrise until 20:00. An event with fixed times never needs one and goes
        // straight to the duration test, whether a site is set or not.
        const bool sunTimes = extent.isStartAstro() || extent.getEndType() == Scheduling::EventEndType::Astro;
        if (sunTimes && !site.isSet()) {
            // Without a site there is no sunrise or sunset to start or end
            // at: the event has a length, the calendar cannot place it.
            entry.problems.append(tr("A scheduled event starts or ends at a sun time, but no calendar locale is "
                                     "set. Set one with Set Calendar Locale..."));
        } else {
            // Start and end are resolved with the same calculator and site, so they can be
            // compared. An unset site reaches this point only for events that do not use sun
            // times.
            AstronomicalEventCalculator calculator;
            calculator.setLocation(site);
            const QDateTime start = event->calculateStart(calculator);
            const QDateTime end = event->calculateEnd(calculator);
            // Equal times fail as well as reversed ones: 10:00 to 10:00 is reported, 10:00 to
            // 10:01 is not.
            if (!(start < end))
                entry.problems.append(tr("A scheduled event has no duration."));
        }
        // The recurrence and playlist tests stand outside the branches above, so one event can
        // collect up to three sentences, shown together as one issue.
        if (!event->getRecurrenceRule().isValid())
            entry.problems.append(tr("A scheduled event has invalid recurrence settings."));
        if (event->getDataObjectId() == -1)
            entry.problems.append(tr("A scheduled event has no playlist set."));
    }
    setIssue(Scheduling::Event::arrayId, eventId, entry);
}

void IssueTracker::onPreviewLocationChanged()
{
    // The events are only queued here, not checked. They run with the next pending checks, so a
    // site changed several times in a row costs one check per event.
    for (quint32 eventId : committedIssueRecordIds<Scheduling::Event>(Scheduling::Event::arrayId))
        scheduleCheck(Scheduling::Event::arrayId, eventId);
}

void IssueTracker::checkPlaylist(quint32 playlistId)
{
    IssueEntry entry;
    const auto playlist = Archive::getConstObject<Kiv::Playlist>(playlistId);
    // A panorama id of -1 means none is assigned. A deleted playlist skips the test and loses its
    // issue below.
    if (playlist && playlist->getPanoramaId() == -1)
        entry.problems.append(tr("Not assigned to a panorama"));
    setIssue(issuePlaylistArrayId, playlistId, entry);
}

void IssueTracker::checkMediaClip(quint32 mediaClipId)
{
    IssueEntry entry;
    const Archive::ConstObjectPtr<MediaClip> clip(Archive::getObject(issueMediaClipArrayId, mediaClipId));
    // A clip without a source key has no file to miss, and an unused clip is not reported even if
    // its file is gone. The use counts must therefore be up to date before this runs. The order
    // also keeps the file system lookup for clips that pass all three tests.
    if (clip && !clip->getSourceResourceKey().isNull() && Kiv::UsageTracker::isMediaClipUsed(mediaClipId)) {
        const Archive::ConstObjectPtr<Kiv::ResourceManager> manager(
            Archive::getObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId));
        // Clips of one content in several files share the key, which names
        // the first of them: each clip is missing its own file.
        QString path = clip->getSourcePath();
        // The key lookup is only the fallback for a clip that has no path of its own. Without a
        // resource manager the path stays empty and the clip is reported as missing.
        if (path.isEmpty() && manager)
            path = manager->findResource(clip->getSourceResourceKey());
        // A key the index does not know has no file either.
        if (path.isEmpty() || !QFileInfo::exists(path))
            entry.problems.append(tr("Source media not found"));
    }
    setIssue(issueMediaClipArrayId, mediaClipId, entry);
}

void IssueTracker::checkAll()
{
    // These checks run directly instead of through the pending queue, so their results are
    // recorded when this returns.
    for (quint32 eventId : committedIssueRecordIds<Scheduling::Event>(Scheduling::Event::arrayId))
        checkScheduledEvent(eventId);
    for (quint32 clipId : committedIssueRecordIds<MediaClip>(issueMediaClipArrayId))
        checkMediaClip(clipId);
}

// Every event gets the same title, so two faulty events appear as two rows named Schedule. An
// array without a case here gives an empty title.
QString IssueTracker::objectName(const Archive::ObjectTag &tag) const
{
    switch (tag.arrayId) {
    case issueMediaClipArrayId: return getMediaClipDisplayName(qint32(tag.objectId));
    case issuePlaylistArrayId: return getPlaylistDisplayName(qint32(tag.objectId));
    case Scheduling::Event::arrayId: return tr("Schedule");
    default: return QString();
    }
}

void IssueTracker::checkObject(const Archive::ObjectTag &tag)
{
    // Must cover each array whose changes are fed to the tracker: an object of any other array is
    // silently ignored, and an issue it already has stays.
    switch (tag.arrayId) {
    case issueMediaClipArrayId: checkMediaClip(tag.objectId); break;
    case issuePlaylistArrayId: checkPlaylist(tag.objectId); break;
    case Scheduling::Event::arrayId: checkScheduledEvent(tag.objectId); break;
    default: break;
    }
}

void IssueTracker::rebuildAll()
{
    checkAll();
}

QString IssueTracker::objectTitle(const Archive::ObjectTag &tag, const IssueEntry &) const
{
    return objectName(tag);
}
