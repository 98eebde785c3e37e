/*
 * Checks the repairs of schedule ends, a retired view state and the project properties, mostly one
 * step at a time on a small database made for the case. The usual path is to commit records as an
 * old file would hold them, call runGuardedStep() at a chosen version and read the records back.
 * That call looks up the step's guard in the real sequence and may skip the step, so cases on both
 * sides of a guard test the guard along with the repair. The dates of sun events come from a
 * Python process, so that test needs the interpreter and its astral module installed.
 */
#include "repair_test_support.h"

#include "forvane/output/controller.h"
#include "forvane/project_properties.h"
#include "forvane/view_states/other_view_states.h"
#include "forvane/view_states/tab_bar_view_states.h"
#include "orvello_test/run_tool.h"
#include "scheduling/event/scheduled_event.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

using namespace ProjectRepair;
using RepairTest::RepairDatabase;

namespace {

// Events are committed to and read from this array by number, while the properties find their
// array through their type.
constexpr quint32 kScheduleArray = 52;

// Without an argument the site is a default-built LocationData, which serves below as a project
// that has no site.
Forvane::ProjectProperties propertiesAt(const LocationData &site = {})
{
    Forvane::ProjectProperties properties;
    properties.setSiteLocation(site);
    return properties;
}

// The static pointer keeps the record alive after the return. The next call replaces it, so read
// what you need from one result before asking for another.
const Forvane::ProjectProperties &committedProperties(const RepairDatabase &database)
{
    static Archive::ConstObjectPtr<Forvane::ProjectProperties> held;
    held = database.get<Forvane::ProjectProperties>(0);
    EXPECT_TRUE(held);
    return *held;
}

// Oslo, its clock kept at UTC so that the independent calculation needs no
// time-zone rules.
LocationData osloAtUtc()
{
    // 59 degrees 54 minutes north and 10 degrees 45 minutes east, the same place the script writes
    // as 59 + 54 / 60 = 59.9 and 10 + 45 / 60 = 10.75. Change both together, or the two
    // calculations describe different places.
    LocationData site;
    site.latitude = GeoCoord{0, 59, 54, 0};
    site.longitude = GeoCoord{0, 10, 45, 0};
    return site;
}

// Prints, per argument "date time kind offset", the date of the first sun
// event of that kind from the date on that lies after the start, as astral
// computes it for the site of osloAtUtc(). The system's Python, where the
// Debian package puts the module.
const char kSunScript[] = R"PY(
import sys, datetime, astral
sun = astral.Astral()
latitude, longitude = 59 + 54 / 60, 10 + 45 / 60
kinds = {"sunrise": lambda d: sun.sunrise_utc(d, latitude, longitude),
         "sunset": lambda d: sun.sunset_utc(d, latitude, longitude),
         "dawn": lambda d: sun.dawn_utc(d, latitude, longitude, depression=6),
         "dusk": lambda d: sun.dusk_utc(d, latitude, longitude, depression=6)}
for arg in sys.argv[1:]:
    day, clock, kind = arg.split()
    start = datetime.datetime.fromisoformat(day + "T" + clock).replace(tzinfo=datetime.timezone.utc)
    date = start.date()
    while kinds[kind](date) <= start:
        date += datetime.timedelta(days=1)
    print(date.isoformat())
)PY";

// One event end, described twice: kind is the word the script looks up and astro the value the
// repair reads, so the two must name the same sun event. The offset goes into the stored event
// only and is not passed to the script.
struct EndCase
{
    const char *startDate;
    const char *startTime;
    const char *kind;
    Scheduling::AstroEventKind astro;
    qint64 offset;
};

// Old files left astronomical ends without a date; the repair gives each the
// date of the first sun event after the start, the next day's when the
// event of the start's day lies before it (whatever the offset adds).
TEST(ScheduleSettingsRepairs, AstronomicalEndDatesAgreeWithAnIndependentSunCalculation)
{
    using Kind = Scheduling::AstroEventKind;
    // At this site the June sunset falls between 12:00 and 21:30 UTC, so the first row ends on
    // June 10 and the second on June 11. The third repeats the second with an offset of 7200 and
    // must get June 11 as well, since the offset has no part in choosing the day.
    const EndCase cases[] = {
        {"2024-06-10", "12:00:00", "sunset", Kind::Sunset, 0},
        {"2024-06-10", "21:30:00", "sunset", Kind::Sunset, 0},
        {"2024-06-10", "21:30:00", "sunset", Kind::Sunset, 7200},
        {"2024-06-10", "05:00:00", "sunrise", Kind::Sunrise, -600},
        {"2024-12-01", "10:00:00", "sunset", Kind::Sunset, 0},
        {"2024-12-01", "03:00:00", "dawn", Kind::CivilDawn, 0},
        {"2024-12-01", "16:00:00", "dusk", Kind::CivilDusk, 0},
        {"2024-12-01", "17:00:00", "dusk", Kind::CivilDusk, 0},
    };
    // The switch and the script take the first two places, so case i is argument i + 2, which the
    // trace in the checking loop counts on.
    QStringList arguments{"-c", kSunScript};
    for (const EndCase &c : cases)
        arguments << QStringLiteral("%1 %2 %3").arg(c.startDate, c.startTime, c.kind);
    const OrvelloTest::ToolResult sun = OrvelloTest::runTool("/usr/bin/python3", arguments);
    // A missing module or a script error ends Python with a non-zero code. Stopping here shows its
    // error text instead of a row of wrong dates.
    ASSERT_EQ(sun.exitCode, 0) << sun.errors.toStdString();
    // The script ends each date with a newline, so without skipping empty parts the eight dates
    // would split into nine pieces and fail the size check.
    const QStringList expected = QString::fromUtf8(sun.output).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), qsizetype(std::size(cases)));

    // 367 is the guard of the step and 368 the first version past it, so the same events are
    // repaired in one round and left alone in the other.
    for (const quint16 version : {quint16(367), quint16(368)}) {
        SCOPED_TRACE(version);
        RepairDatabase database;
        // The step takes the site from the properties, so they have to be stored before it runs.
        database.commit(propertiesAt(osloAtUtc()), 0);
        quint32 id = 0;
        for (const EndCase &c : cases) {
            Quorl::SchedulingEvent event;
            Scheduling::Extent extent;
            extent.setStartDate(QDate::fromString(c.startDate, Qt::ISODate));
            extent.setStartTime(QTime::fromString(c.startTime, Qt::ISODate));
            extent.setEndAstro({c.astro, c.offset});
            event.setExtent(extent);
            database.commit(kScheduleArray, event, id++);
        }

        database.runGuardedStep(version, &repairAstronomicalEndDates);

        for (quint32 i = 0; i < id; ++i) {
            SCOPED_TRACE(arguments[int(i) + 2].toStdString());
            const auto *event = Archive::getObject(kScheduleArray, i, database.id()).as<Scheduling::Event>();
            ASSERT_NE(event, nullptr);
            // The repair only adds the date: the end must still be tied to the sun event and not
            // become a fixed clock time.
            EXPECT_EQ(event->getExtent().getEndType(), Scheduling::EventEndType::Astro);
            // An invalid QDate stands for "still open" and equals another invalid one, so at 368
            // this checks that the skipped step wrote nothing.
            const QDate expectedDate = version == 367 ? QDate::fromString(expected[int(i)], Qt::ISODate) : QDate();
            EXPECT_EQ(event->getExtent().getEndDate(), expectedDate);
        }
    }
}

TEST(ScheduleSettingsRepairs, OnlyAstronomicalEndsWithoutADateChange)
{
    RepairDatabase database;
    database.commit(propertiesAt(osloAtUtc()), 0);
    const QDate start(2024, 6, 10);

    // Its end date of June 20 is well after the first sunset following the start, so a step that
    // worked the date out again would visibly change it.
    Scheduling::Extent dated;
    dated.setStartDate(start);
    dated.setStartTime(QTime(12, 0));
    dated.setEndAstro({Scheduling::AstroEventKind::Sunset, 0});
    dated.setEndDate(QDate(2024, 6, 20));

    Scheduling::Extent clock;
    clock.setStartDate(start);
    clock.setStartTime(QTime(12, 0));
    clock.setEnd(QDateTime(QDate(2024, 6, 11), QTime(1, 0), Qt::UTC));

    Scheduling::Extent duration;
    duration.setStartDate(start);
    duration.setStartTime(QTime(12, 0));
    duration.setDuration(3600);

    Scheduling::Extent noSite;
    noSite.setStartDate(start);
    noSite.setStartTime(QTime(12, 0));
    noSite.setEndAstro({Scheduling::AstroEventKind::Sunset, 0});

    const Scheduling::Extent extents[] = {dated, clock, duration};
    quint32 id = 0;
    for (const Scheduling::Extent &extent : extents) {
        Quorl::SchedulingEvent event;
        event.setExtent(extent);
        database.commit(kScheduleArray, event, id++);
    }

    // Version 0 is within the guard of 367, so the step does run and the extents stay equal
    // because of what they hold, not because it was skipped.
    database.runGuardedStep(0, &repairAstronomicalEndDates);

    for (quint32 i = 0; i < id; ++i) {
        const auto *event = Archive::getObject(kScheduleArray, i, database.id()).as<Scheduling::Event>();
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->getExtent(), extents[i]) << i;
    }

    // A project without a site resolves no sun event: the end stays open.
    RepairDatabase unset;
    unset.commit(propertiesAt(), 0);
    Quorl::SchedulingEvent event;
    event.setExtent(noSite);
    unset.commit(kScheduleArray, event, 0);
    unset.runGuardedStep(100, &repairAstronomicalEndDates);
    EXPECT_FALSE(
        Archive::getObject(kScheduleArray, 0, unset.id()).as<Scheduling::Event>()->getExtent().getEndDate().isValid());
}

TEST(ScheduleSettingsRepairs, RetiredIoModuleViewStateIsRemovedUpTo140)
{
    struct Case
    {
        // The first two rows sit on each side of the guard, 140. The last runs at version 0, where
        // the step is let through, so only the type of the record can save it.
        quint16 version;
        bool ioModuleState;
        bool remains;
    } cases[] = {{140, true, false}, {141, true, true}, {0, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        // Another record under the same id is no view state of the retired
        // manager and stays.
        if (c.ioModuleState)
            database.commit(Forvane::IoMManagerState(), Forvane::IoMManagerState::objectId);
        else
            database.commit(Forvane::PlanItemMaskState::arrayId, Forvane::PlanItemMaskState(),
                            Forvane::IoMManagerState::objectId);

        database.runGuardedStep(c.version, &removeIoModuleViewState);

        EXPECT_EQ(
            Archive::getObject(Forvane::viewStateArrayId, Forvane::IoMManagerState::objectId, database.id()).isObject(),
            c.remains);
    }
}

TEST(ScheduleSettingsRepairs, ControllerReferenceNamesAnExistingController)
{
    struct Case
    {
        // A reference to a stored controller is kept, and any other moves to the lowest id
        // present: 4 with controllers 2 and 7 becomes 2. With no controller left it becomes
        // noObjectId.
        const char *name;
        std::vector<quint32> controllers;
        quint32 named;
        quint32 expected;
    } cases[] = {
        {"none left", {}, 5, Archive::noObjectId},
        {"deleted one", {2, 7}, 4, 2},
        {"existing one", {2, 7}, 7, 7},
        {"none named", {3}, Archive::noObjectId, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepairDatabase database;
        Forvane::ProjectProperties properties;
        properties.setControllerId(c.named);
        database.commit(properties, 0);
        for (const quint32 id : c.controllers)
            database.commit(Forvane::Controller(), id);

        // This step is guarded by kEveryLoad, so even a version above all the numbered guards runs
        // it.
        database.runGuardedStep(780, &repairControllerReference);

        EXPECT_EQ(committedProperties(database).getControllerId(), c.expected);
    }
}

// Plan figures of old files are in tenths of the current unit.
TEST(ScheduleSettingsRepairs, PlanFiguresOfFilesUpTo303AreScaled)
{
    // Both figures are multiplied by ten up to version 303, signs and zero included: 800 becomes
    // 8000 and -3 becomes -30. In the last row 300000000 would give 3000000000, more than an int
    // holds, so it ends at 2147483647. The lower end is written as a subtraction because the
    // literal 2147483648 does not fit an int.
    struct Case
    {
        quint16 version;
        QSize size;
        QPoint grid;
        QSize expectedSize;
        QPoint expectedGrid;
    } cases[] = {
        {303, {800, 600}, {24, 24}, {8000, 6000}, {240, 240}},
        {304, {800, 600}, {24, 24}, {800, 600}, {24, 24}},
        {1, {-3, 0}, {7, -5}, {-30, 0}, {70, -50}},
        // Figures beyond a tenth of the 32-bit range stop at its ends.
        {303, {300000000, 1}, {-300000000, 2}, {2147483647, 10}, {-2147483647 - 1, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        Forvane::ProjectProperties properties;
        LayoutProperties layout;
        layout.size = c.size;
        layout.gridSpacing = c.grid;
        properties.setLayout(layout);
        database.commit(properties, 0);

        database.runGuardedStep(c.version, &scalePlanSize);

        EXPECT_EQ(committedProperties(database).getLayout().size, c.expectedSize);
        EXPECT_EQ(committedProperties(database).getLayout().gridSpacing, c.expectedGrid);
    }
}

TEST(ScheduleSettingsRepairs, PropertySettingsByVersion)
{
    // A setting of 0 is raised to 1 at either version, while 2 and 4 stay. Bit 7 is 0x80, so at
    // 607 the flags 0x102 become 0x182 and at 608 they do not change. The last row has the bit
    // already and must keep it, which a toggle would fail.
    struct Case
    {
        quint16 version;
        quint16 setting;
        quint32 flags;
        quint16 expectedSetting;
        quint32 expectedFlags;
    } cases[] = {
        {607, 0, 0x102, 1, 0x182},
        {608, 0, 0x102, 1, 0x102},
        {780, 4, 0x1, 4, 0x1},
        {100, 2, 0x80, 2, 0x80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        Forvane::ProjectProperties properties;
        properties.setCount19(c.setting);
        properties.setOptionFlags(c.flags);
        database.commit(properties, 0);

        // Each call has its own transaction, so the second step works on the properties the first
        // one committed and must leave the raised setting as it is.
        database.runGuardedStep(c.version, &repairMinimumSetting);
        database.runGuardedStep(c.version, &setPropertiesFlagBit7);

        EXPECT_EQ(committedProperties(database).getCount19(), c.expectedSetting);
        EXPECT_EQ(committedProperties(database).getOptionFlags(), c.expectedFlags);
    }
}

// Files before the identifier get a random one on every load; one chance in
// four billion that a draw repeats the stored value.
TEST(ScheduleSettingsRepairs, FilesUpTo653GetAFreshIdentifierOnEveryLoad)
{
    constexpr quint32 stored = 0x12345678u;
    for (const quint16 version : {quint16(653), quint16(654)}) {
        SCOPED_TRACE(version);
        // Holds the identifier each load ended with. Three loads that keep the stored value leave
        // one element, while three fresh draws leave three.
        std::set<quint32> seen;
        for (int load = 0; load < 3; ++load) {
            RepairDatabase database;
            Forvane::ProjectProperties properties;
            properties.setTextKey(stored);
            database.commit(properties, 0);
            database.runGuardedStep(version, &addProjectIdentifier);
            seen.insert(committedProperties(database).getTextKey());
        }
        if (version == 654)
            EXPECT_EQ(seen, std::set<quint32>{stored});
        else
            EXPECT_EQ(seen.size(), 3u);
    }
}

// A file whose properties were never written reaches the steps with the
// defaults made in the same transaction; without them the steps pass.
TEST(ScheduleSettingsRepairs, StepsReadNoMissingProperties)
{
    RepairDatabase database;
    // runStep() ignores the guards, so each of these steps really meets the empty database,
    // whatever its place in the sequence.
    for (const RepairStepFunction step :
         {&repairAstronomicalEndDates, &removeIoModuleViewState, &repairControllerReference, &scalePlanSize,
          &repairMinimumSetting, &setPropertiesFlagBit7, &addProjectIdentifier})
        EXPECT_NO_THROW(database.runStep(0, step));
    // The steps must not create the properties they miss either; that is left to
    // createDefaultObjects().
    EXPECT_FALSE(Archive::getObject(0, 0, database.id()).isObject());

    RepairDatabase defaults;
    // One transaction covers the defaults and the steps, so the steps have to see objects that are
    // not committed yet.
    defaults.run(0, [&](RepairContext &context) {
        createDefaultObjects(context.databaseId);
        repairControllerReference(context);
        scalePlanSize(context);
        repairMinimumSetting(context);
    });
    EXPECT_EQ(committedProperties(defaults).getControllerId(), Archive::noObjectId);
    // scalePlanSize() is called directly and multiplies by ten here too, so the default plan it
    // met was 8000 by 6000.
    EXPECT_EQ(committedProperties(defaults).getLayout().size, QSize(80000, 60000));
}

} // namespace
