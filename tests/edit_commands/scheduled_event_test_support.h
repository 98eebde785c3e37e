#pragma once

// A location for the scheduled-event commands and operations: playlists and
// events stored as the commands store them, and the playlists' sets of event
// ids as they stand next to the sets a fresh usage rebuild finds.

#include "edit_commands_test_support.h"

#include "kiv/media_metadata_source.h"
#include "kiv/operations/edited_record.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/playlist.h"
#include "kiv/usage_records.h"
#include "kiv/usage_tracker.h"
#include "kiv/view_states.h"
#include "schedule/scheduled_event_helpers.h"
#include "scheduling/event/scheduled_event.h"

#include <QDateTime>

#include <map>
#include <ostream>
#include <optional>
#include <vector>

namespace Scheduling {

// What a failed comparison of two events shows.
inline void PrintTo(const Event &event, std::ostream *out)
{
    const Extent &x = event.getExtent();
    const auto astro = [](const AstroTime &a) {
        return QStringLiteral("sun%1%2%3").arg(int(a.kind)).arg(a.offset < 0 ? "" : "+").arg(a.offset);
    };
    QString text = x.getStartDate().toString(Qt::ISODate) + ' ' +
                   (x.isStartAstro() ? astro(x.getStartAstro()) : x.getStartTime().toString(Qt::ISODate));
    switch (x.getEndType()) {
    case EventEndType::Duration: text += QStringLiteral(" for %1 s").arg(x.getDuration()); break;
    case EventEndType::Time: text += QStringLiteral(" to ") + x.getEnd().toString(Qt::ISODate); break;
    case EventEndType::Astro:
        text += QStringLiteral(" to ") + x.getEndDate().toString(Qt::ISODate) + ' ' + astro(x.getEndAstro());
        break;
    default: text += QStringLiteral(" open"); break;
    }
    const RecurrenceEnd &end = event.getRecurrenceEnd();
    text += QStringLiteral(", rule %1/%2, end %3 %4 %5, %6 exceptions, playlist %7")
                .arg(int(event.getRecurrenceRule().getType()))
                .arg(event.getRecurrenceRule().getInterval())
                .arg(int(end.getType()))
                .arg(end.getDate().toString(Qt::ISODate))
                .arg(end.getCount())
                .arg(event.getExceptionRanges().size())
                .arg(event.getDataObjectId());
    *out << text.toStdString();
}

} // namespace Scheduling

namespace EditCommandsTest {

// The events of each playlist that has any, as ascending ids.
using EventSets = std::map<quint32, std::vector<quint32>>;

inline EventSets nonEmptySets(const Kiv::PlaylistUsage &usage)
{
    EventSets sets;
    for (const auto &[playlistId, bits] : usage.getEventSets()) {
        for (const std::size_t id : BitVector::setBits(bits))
            sets[playlistId].push_back(quint32(id));
    }
    return sets;
}

inline EventSets committedEventSets()
{
    return nonEmptySets(*committedSingleton<Kiv::PlaylistUsage>());
}

// What a rebuild of the usage records from the events finds; rolled back.
inline EventSets rebuiltEventSets()
{
    Archive::EditTransaction transaction;
    Kiv::UsageTracker::activateProjectInternal();
    EventSets sets = nonEmptySets(KivOperations::editedRecord<Kiv::PlaylistUsage>());
    transaction.rollback();
    return sets;
}

inline QDateTime wallClock(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

class ScheduledEventTest : public LocationTest
{
protected:
    struct NoMetaData : Kiv::MediaMetaDataSource
    {
        std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
    };

    // A playlist stored as the playlist commands store one.
    qint32 addPlaylist()
    {
        qint32 id = -1;
        commitEdit(
            [&] { id = KivOperations::createPlaylist(metaData, KivOperations::withMediaActionFlag).playlistId; });
        return id;
    }

    // A committed event marked in its playlist's set.
    quint32 storeEvent(const Scheduling::Event &event)
    {
        quint32 id = Archive::noObjectId;
        commitEdit([&] {
            Archive::addObject(Scheduling::eventArrayId, id, Archive::ObjectPtr(event.clone()));
            if (event.getDataObjectId() >= 0)
                Kiv::UsageTracker::setPlaylistEventUsage(quint32(event.getDataObjectId()), id, true);
        });
        return id;
    }

    quint32 storeEvent(const QDateTime &start, qint64 seconds, qint32 playlistId = -1)
    {
        Scheduling::Event event = *Scheduling::makeEvent(start, seconds).as<Scheduling::Event>();
        event.setDataObjectId(playlistId);
        return storeEvent(event);
    }

    static Scheduling::Event storedEvent(quint32 id)
    {
        const auto event = committed<Scheduling::Event>(id);
        EXPECT_TRUE(event) << "no event " << id;
        return event ? Scheduling::Event(*event) : Scheduling::Event();
    }

    // The site whose sun times the schedule's edits resolve.
    void setPreviewSite(const LocationData &site)
    {
        commitEdit([&] { KivOperations::editedRecord<Kiv::ScheduleViewState>().setPreviewLocation(site); });
    }

    NoMetaData metaData;
};

} // namespace EditCommandsTest
