#pragma once

// A location with its singletons in place, scheduled events and playlists
// committed through the archive, the change sets the archive broadcasts for
// them, and clip lengths from a fixed table, for the schedule model tests.

#include "../kiv/known_durations.h"
#include "../kiv/usage_test_support.h"

#include "kiv/media_metadata_source.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/transponder.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>
#include <map>
#include <optional>

namespace ScheduleTest {

inline constexpr quint32 eventArrayId = Scheduling::Event::arrayId;
inline constexpr quint32 unstored = 0xFFFFFFFFu;

inline QDateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// An event from the start for a number of seconds, repeating by the rule
// (never ending unless told), playing the playlist.
inline Scheduling::Event timedEvent(const QDateTime &start, qint64 seconds, const Scheduling::RecurrenceRule &rule = {},
                                    qint32 playlistId = -1)
{
    Scheduling::Event event;
    Scheduling::Extent extent;
    extent.setStartDate(start.date());
    extent.setStartTime(start.time());
    extent.setDuration(seconds);
    event.setExtent(extent);
    event.setRecurrenceEnd(Scheduling::RecurrenceEnd());
    event.setRecurrenceRule(rule);
    event.setDataObjectId(playlistId);
    return event;
}

// An event without an explicit end: it lasts as long as its playlist.
inline Scheduling::Event openEvent(const QDateTime &start, qint32 playlistId,
                                   const Scheduling::RecurrenceRule &rule = {})
{
    Scheduling::Event event = timedEvent(start, 0, rule, playlistId);
    Scheduling::Extent extent;
    extent.setStartDate(start.date());
    extent.setStartTime(start.time());
    event.setExtent(extent);
    return event;
}

inline Kiv::Playlist playlistOf(quint32 number, const QString &name, std::initializer_list<quint32> clips)
{
    Kiv::Playlist playlist = KivUsageTest::playlistPlaying(number, clips);
    playlist.setUserName(name);
    playlist.setFade(0);
    return playlist;
}

// Captures the change set of each commit to one array.
class ChangeRecorder
{
public:
    explicit ChangeRecorder(quint32 arrayId) : m_transponder(arrayId)
    {
        m_transponder.setCallback([this](const Archive::ArrayChangeSignal &signal) { m_last = signal; });
    }

    Archive::ArrayChangeSignal take()
    {
        Archive::ArrayChangeSignal signal = m_last;
        m_last = Archive::ArrayChangeSignal();
        return signal;
    }

private:
    Archive::ArrayTransponder m_transponder;
    Archive::ArrayChangeSignal m_last;
};

// The location database with the scheduled events and playlists that the
// tests commit, and the change sets of their commits.
class ScheduleLocation : public KivUsageTest::UsageLocation
{
public:
    quint32 addPlaylist(const Kiv::Playlist &playlist)
    {
        quint32 playlistId = Archive::noObjectId;
        KivUsageTest::commitEdit(
            [&] { Archive::addObject(Kiv::Playlist::arrayId, playlistId, Archive::ObjectPtr(playlist.clone())); });
        return playlistId;
    }

    void editPlaylist(quint32 playlistId, const std::function<void(Kiv::Playlist &)> &edit)
    {
        KivUsageTest::commitEdit(
            [&] { edit(*Archive::editObject(Kiv::Playlist::arrayId, playlistId).as<Kiv::Playlist>()); });
    }

    void removePlaylist(quint32 playlistId)
    {
        KivUsageTest::commitEdit([&] {
            Archive::removeObject(Kiv::Playlist::arrayId, Archive::getObject(Kiv::Playlist::arrayId, playlistId));
        });
    }

    quint32 addEvent(const Scheduling::Event &event)
    {
        quint32 eventId = Archive::noObjectId;
        KivUsageTest::commitEdit([&] {
            Archive::addObject(eventArrayId, eventId, Archive::ObjectPtr(event.clone()));
            if (event.getDataObjectId() >= 0)
                Kiv::UsageTracker::setPlaylistEventUsage(quint32(event.getDataObjectId()), eventId, true);
        });
        return eventId;
    }

    void editEvent(quint32 eventId, const std::function<void(Scheduling::Event &)> &edit)
    {
        KivUsageTest::commitEdit([&] {
            auto *event = Archive::editObject(eventArrayId, eventId).as<Scheduling::Event>();
            const qint32 oldPlaylist = event->getDataObjectId();
            edit(*event);
            if (oldPlaylist == event->getDataObjectId())
                return;
            if (oldPlaylist >= 0)
                Kiv::UsageTracker::setPlaylistEventUsage(quint32(oldPlaylist), eventId, false);
            if (event->getDataObjectId() >= 0)
                Kiv::UsageTracker::setPlaylistEventUsage(quint32(event->getDataObjectId()), eventId, true);
        });
    }

    void removeEvent(quint32 eventId)
    {
        KivUsageTest::commitEdit(
            [&] { Archive::removeObject(eventArrayId, Archive::getObject(eventArrayId, eventId)); });
    }

    Archive::ConstObjectPtr<Scheduling::Event> event(quint32 eventId) const
    {
        return Archive::ConstObjectPtr<Scheduling::Event>(Archive::getObject(eventArrayId, eventId));
    }
};

} // namespace ScheduleTest
