/*
 * Creates a location database, makes it current and fills it under one transaction, so that a
 * benchmark gets its data by declaring a BenchLocation and drops it at the end of the scope. The
 * root objects come first, because the view state and the playlist directory are then edited in
 * place. Each playlist goes into its array and into the directory, and the events refer to the
 * playlists by their stored ids.
 */
#pragma once

// The location the Schedule benchmarks run over: Lyon as the preview site,
// the playlists (in the override order) and 1,000 daily events, half at a
// clock time and half at sunset with offsets, spread over the 30 days before
// the first shown date.

#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/root_objects.h"
#include "kiv/view_states.h"
#include "record_kit/stored_types.h"
#include "schedule/scheduled_event_helpers.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"

#include <QDate>

#include <climits>

namespace ScheduleBench {

inline const QDate viewStart(2025, 3, 3);

inline LocationData lyon()
{
    LocationData site;
    site.latitude = {0, 45, 45, 0};
    site.longitude = {0, 4, 50, 0};
    site.gmtOffset = 60;
    site.daylightOn = {3, 7, 0, 2, 60};
    site.daylightOff = {10, 7, 0, 2, 60};
    return site;
}

// A location database, the default while it lives.
class BenchLocation
{
public:
    // With any events at all, playlistCount must be at least 1, as the event loop takes the
    // remainder by it.
    explicit BenchLocation(quint32 playlistCount = 20, quint32 eventCount = 1000)
    {
        registerArchiveTypes();
        m_id = Archive::createDatabase(Archive::makeLocationFormat(INT32_MAX, INT32_MAX),
                                       Archive::locationArrayDefinitions());
        // Has to precede the editObject calls below, which name no database.
        Archive::setCurrentDatabaseId(qint32(m_id));
        Archive::EditTransaction transaction(m_id);
        Kiv::ensureRootObjects();
        Archive::editObject(Kiv::ScheduleViewState::arrayId, Kiv::ScheduleViewState::objectId)
            .as<Kiv::ScheduleViewState>()
            ->setPreviewLocation(lyon());
        auto &directory = *Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                               .as<Kiv::PlaylistDirectory>();
        for (quint32 id = 0; id < playlistCount; ++id) {
            Kiv::Playlist playlist(id + 1, QStringLiteral("Playlist %1").arg(id + 1));
            playlist.setTag(id % 5);
            quint32 objectId = id;
            Archive::addObject(Kiv::Playlist::arrayId, objectId, Archive::ObjectPtr(playlist.clone()), m_id);
            // The sort value rises with the id: playlist 0 gets 1.0, playlist 19 gets 20.0.
            directory.insert(objectId, double(id + 1));
        }
        for (quint32 id = 0; id < eventCount; ++id) {
            // Event 31 starts one day before viewStart at 07:45. As 24 is a multiple of 4, the
            // minutes follow from the hour, which leaves 24 different clock times.
            const QDateTime start(viewStart.addDays(-int(id % 30)), QTime(int(id % 24), int(id % 4) * 15), Qt::UTC);
            auto event = *Scheduling::makeEvent(start, 1800 + (id % 7) * 900).as<Scheduling::Event>();
            if (id % 2) {
                Scheduling::Extent extent = event.getExtent();
                // The offset runs from -3600 to 3600 in steps of 600: event 1 gets -3000, event 19
                // gets 0, event 25 gets 3600.
                extent.setStartAstro({Scheduling::AstroEventKind::Sunset, qint64(id % 13) * 600 - 3600});
                event.setExtent(extent);
            }
            event.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
            event.setRecurrenceEnd(Scheduling::RecurrenceEnd());
            // The stored id, not the id + 1 the playlist was constructed with: event 20 plays
            // playlist 0 when there are 20.
            event.setDataObjectId(qint32(id % playlistCount));
            quint32 objectId = id;
            Archive::addObject(Scheduling::Event::arrayId, objectId, Archive::ObjectPtr(event.clone()), m_id);
        }
        transaction.commit();
    }
    ~BenchLocation() { Archive::destroyDatabase(m_id); }
    BenchLocation(const BenchLocation &) = delete;
    BenchLocation &operator=(const BenchLocation &) = delete;

private:
    quint32 m_id = 0;
};

} // namespace ScheduleBench
