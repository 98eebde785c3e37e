// The schedule model's items over a year of two large schedules (the model
// benchmark's and the expansion benchmark's mixed one) against reference data
// recorded before the expansion was made faster: instance for instance, with
// rule dates, starts, lengths, days and overlap counts. Each line of the data
// file holds one event: how many items it has and a hash of their text.
//
// To record the data again (only after a deliberate change of results):
//   ORVELLO_WRITE_REFERENCE=1 schedule_test --gtest_filter='ScheduleModelReference.*'

#include "../scheduling/mixed_schedule.h"
#include "../scheduling/scheduling_sites.h"
#include "model_schedule.h"
#include "schedule_test_support.h"

#include "schedule/schedule_model.h"

#include "orvello_test/reference_table.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace ScheduleTest;

const QString referencePath = QStringLiteral(ORVELLO_TEST_DATA_DIR "/schedule_model_items.txt");

struct Summary
{
    qint64 count = 0;
    quint64 hash = 14695981039346656037ull;

    void add(const QString &line)
    {
        ++count;
        for (const char byte : line.toUtf8() + '\n') {
            hash ^= quint8(byte);
            hash *= 1099511628211ull;
        }
    }
};

// Items in the model's order, summed up per event.
void summarise(const QString &schedule, const ScheduleModel &model, std::map<QString, QString> &lines)
{
    std::map<quint32, Summary> perEvent;
    for (const ScheduleModelItem &item : model.items()) {
        const Scheduling::EventInstance &instance = *item.instance;
        perEvent[item.getEventId()].add(
            QStringLiteral("%1 %2 %3 %4 %5")
                .arg(instance.getOccurrenceDate().toString(Qt::ISODate), instance.getStart().toString(Qt::ISODate))
                .arg(instance.getDuration())
                .arg(item.day)
                .arg(item.overlapCount));
    }
    for (const auto &[eventId, summary] : perEvent)
        lines[QStringLiteral("%1 %2").arg(schedule).arg(eventId, 4, 10, QLatin1Char('0'))] =
            QStringLiteral("%1 %2").arg(summary.count).arg(summary.hash, 16, 16, QLatin1Char('0'));
    lines[schedule + QStringLiteral(" items")] = QStringLiteral("%1 -").arg(model.getItemCount());
}

class ScheduleModelReference : public ::testing::Test
{
protected:
    // Clips 0-3 last ten seconds each; playlist n plays clips 0 to n % 4.
    void addPlaylists(quint32 count)
    {
        for (quint32 clip = 0; clip < 4; ++clip)
            durations.durations[clip] = 10000;
        KivUsageTest::commitEdit([&] {
            for (quint32 id = 0; id < count; ++id) {
                Kiv::Playlist playlist(id + 1, QString());
                for (quint32 clip = 0; clip <= id % 4; ++clip)
                    playlist.insertPlayAction(Kiv::MediaPlayAction(clip), Kiv::Playlist::Main, 0xFFFFFFFFu);
                quint32 objectId = id;
                Archive::addObject(Kiv::Playlist::arrayId, objectId, Archive::ObjectPtr(playlist.clone()));
            }
        });
    }

    void addEvents(const std::vector<Scheduling::Event> &events)
    {
        KivUsageTest::commitEdit([&] {
            for (quint32 id = 0; id < events.size(); ++id) {
                quint32 objectId = id;
                Archive::addObject(eventArrayId, objectId, Archive::ObjectPtr(events[id].clone()));
            }
        });
    }

    ScheduleLocation location;
    KivTest::KnownDurations durations;
};

TEST_F(ScheduleModelReference, ItemsOverAYearAsRecorded)
{
    std::map<QString, QString> actual;
    {
        std::vector<Scheduling::Event> events;
        for (quint32 index = 0; index < modelScheduleEventCount; ++index)
            events.push_back(modelScheduleEvent(index));
        addPlaylists(modelSchedulePlaylistCount);
        addEvents(events);
        ScheduleModel model(&durations);
        model.setOverlapCounting(true);
        model.setDateRange(modelScheduleViewStart, modelScheduleViewStart.addDays(365));
        summarise(QStringLiteral("model"), model, actual);
    }
    {
        ScheduleLocation mixedLocation;
        addPlaylists(50);
        addEvents(SchedulingTest::makeMixedSchedule());
        ScheduleModel model(&durations);
        model.setOverlapCounting(true);
        model.setLocation(SchedulingTest::lyon());
        model.setDateRange(SchedulingTest::mixedScheduleRangeStart,
                           SchedulingTest::mixedScheduleRangeStart.addDays(365));
        summarise(QStringLiteral("mixed"), model, actual);
    }

    OrvelloTest::expectReferenceTable(referencePath, actual);
}

} // namespace
