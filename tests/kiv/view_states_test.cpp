/*
 * Checks three kinds of saved view state: what a new one holds, whether it survives writing and
 * reading, and, for projects and schedules, which bytes are written. The builders below give
 * filled states to several tests. The values in fullProjectViewState() are repeated by hand in
 * StoredLayouts, so the two must be changed together.
 */
#include "location_record_support.h"

#include "kiv/view_states.h"

#include <gtest/gtest.h>

namespace {

using namespace KivTest;
using Kiv::PanoramaViewState;
using Kiv::ProjectViewState;
using Kiv::ScheduleViewState;

// The tab ids are out of numeric order, so sorting them would show. Tab 12 has a centre and a zoom
// level, tab 0 only a zoom level and tab 3 neither, which covers partly filled entries.
PanoramaViewState fullPanoramaViewState()
{
    PanoramaViewState state;
    state.setTabIds({3, 0, 12});
    state.setCurrentTabId(12);
    state.setItemCentre(12, QPointF(960.5, -540.25));
    state.setItemZoomLevel(12, 35);
    state.setItemZoomLevel(0, 400);
    return state;
}

// Columns 0 and 65535 are the two ends of the quint16 key. Column 4 is set to -1, the width an
// unset column reports, yet it still counts as a stored entry.
ProjectViewState fullProjectViewState()
{
    ProjectViewState state;
    state.setColumnWidth(0, 240);
    state.setColumnWidth(4, -1);
    state.setColumnWidth(65535, 12);
    state.setSortColumn(3);
    state.setSortOrder(false);
    return state;
}

ScheduleViewState fullScheduleViewState()
{
    LocationData site;
    site.latitude = {0, 51, 30, 26};
    site.longitude = {1, 0, 7, 39};
    site.gmtOffset = 60;
    site.ruleName = QStringLiteral("EU");
    site.daylightOn = {3, 7, 0, DaylightSavingRule::UniversalTime, 60};
    site.daylightOff = {10, 7, 0, DaylightSavingRule::UniversalTime, 60};
    site.dstEnabled = true;
    ScheduleViewState state;
    state.setPreviewLocation(site);
    return state;
}

TEST(ViewStatesTest, NewStates)
{
    const ProjectViewState projects;
    EXPECT_EQ(projects.getSortColumn(), 1);
    EXPECT_TRUE(projects.getSortOrder());
    // A column without an entry reads as -1, whatever its number.
    for (quint16 column : {0, 1, 2, 65535})
        EXPECT_EQ(projects.getColumnWidth(column), -1);

    const ScheduleViewState schedule;
    EXPECT_FALSE(schedule.getPreviewLocation().isSet());
    EXPECT_EQ(schedule.getPreviewLocation().latitude.hemisphere, 255);
    EXPECT_EQ(schedule.getPreviewLocation().longitude.hemisphere, 255);
    EXPECT_FALSE(schedule.getPreviewLocation().getTimeZoneRule());

    const PanoramaViewState panoramas;
    EXPECT_TRUE(panoramas.getTabIds().empty());
    EXPECT_EQ(panoramas.getCurrentTabId(), -1);
}

TEST(ViewStatesTest, RoundTrips)
{
    expectRoundTrip(PanoramaViewState());
    expectRoundTrip(fullPanoramaViewState());
    expectRoundTrip(ProjectViewState());
    expectRoundTrip(fullProjectViewState());
    expectRoundTrip(ScheduleViewState());
    expectRoundTrip(fullScheduleViewState());

    // The cast shows that the clone kept its concrete type, and must succeed before the pointer is
    // used.
    const auto copy = fullPanoramaViewState().clone();
    const auto *copied = dynamic_cast<const PanoramaViewState *>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(*copied == fullPanoramaViewState());
    EXPECT_EQ(copied->getObjectId(), Archive::noObjectId);
}

TEST(ViewStatesTest, ColumnWidths)
{
    ProjectViewState state;
    state.setColumnWidth(2, 150);
    EXPECT_EQ(state.getColumnWidth(2), 150);
    state.setColumnWidth(2, 90);
    EXPECT_EQ(state.getColumnWidth(2), 90);
    EXPECT_EQ(state.getColumnWidths().size(), 1u);
}

TEST(ViewStatesTest, StoredLayouts)
{
    // The map frame holds a 32-bit count, then pairs of a 16-bit column and a 32-bit width in
    // ascending column order. The sort column and order follow outside the frame.
    const QByteArray projects = oldObjectBody(TypeCode::KivProjectViewState, currentVersion, [](OutStream &out) {
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(3);
            out.writeUInt16(0).writeInt32(240);
            out.writeUInt16(4).writeInt32(-1);
            out.writeUInt16(65535).writeInt32(12);
        });
        out.writeUInt16(3).writeBool(false);
    });
    EXPECT_EQ(writeObjectBody(fullProjectViewState()), projects);

    const ScheduleViewState schedule = fullScheduleViewState();
    // The location's own bytes come from its write(), so this checks only the frame around them
    // and that nothing else is stored.
    const QByteArray site = oldObjectBody(TypeCode::KivScheduleViewState, currentVersion, [&](OutStream &out) {
        out.writeFramed(TypeCode::LocationData, [&] { schedule.getPreviewLocation().write(out); });
    });
    EXPECT_EQ(writeObjectBody(schedule), site);
}

// A column stored twice keeps the later width.
TEST(ViewStatesTest, RepeatedColumnKeepsTheLaterWidth)
{
    // The count is of stored pairs, not of distinct columns: it says 2 here although only column 1
    // occurs, and one entry is left after reading.
    const auto state = readOldObject<ProjectViewState>(currentVersion, [](OutStream &out) {
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(2);
            out.writeUInt16(1).writeInt32(10);
            out.writeUInt16(1).writeInt32(20);
        });
        out.writeUInt16(1).writeBool(true);
    });
    ASSERT_TRUE(state);
    EXPECT_EQ(state->getColumnWidth(1), 20);
    EXPECT_EQ(state->getColumnWidths().size(), 1u);
}

} // namespace
