/*
 * Drives an AstroTimeEdit both through setTime and through its two child boxes, and compares what
 * the boxes show with what time() returns. Setting a time from code stays silent, while a change
 * in either box emits timeChanged carrying the kind and the offset together. Offsets are seconds
 * in AstroTime but minutes in the spin box.
 */
#include "schedule_views/astronomical_time_widget.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Scheduling::AstroEventKind;
using Scheduling::AstroTime;

TEST(AstroTimeEdit, ShowsKindsInOrderAndStartsOnNauticalDawn)
{
    AstroTimeEdit edit;
    const QStringList texts{"Nautical dawn", "Civil dawn", "Sunrise", "Sunset", "Civil dusk", "Nautical dusk"};
    ASSERT_EQ(edit.kindBox()->count(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(edit.kindBox()->itemText(i), texts[i]);
        // The item data equals the row, so row 3, picked in a test below, is Sunset.
        EXPECT_EQ(edit.kindBox()->itemData(i).toInt(), i);
    }
    EXPECT_EQ(edit.time(), (AstroTime{AstroEventKind::NauticalDawn, 0}));
    EXPECT_EQ(edit.offsetBox()->suffix(), " min");
}

// Offsets show in whole minutes toward zero and within four hours.
TEST(AstroTimeEdit, ShowsOffsetsInWholeMinutes)
{
    const struct
    {
        qint64 offset;
        // 20000 s would be 333 minutes and is held at 240.
        int minutes;
    } cases[] = {{0, 0}, {90, 1}, {-90, -1}, {59, 0}, {3600, 60}, {-14400, -240}, {20000, 240}, {-20000, -240}};
    AstroTimeEdit edit;
    QSignalSpy changed(&edit, &AstroTimeEdit::timeChanged);
    for (const auto &c : cases) {
        edit.setTime({AstroEventKind::Sunset, c.offset});
        EXPECT_EQ(edit.offsetBox()->value(), c.minutes) << c.offset;
        // Reading back gives the shown minutes: 90 s set comes back as 60 s.
        EXPECT_EQ(edit.time(), (AstroTime{AstroEventKind::Sunset, qint64(c.minutes) * 60})) << c.offset;
    }
    EXPECT_EQ(changed.count(), 0);
}

TEST(AstroTimeEdit, NoneShowsEmptyBoxesAndReadsTheFirstKind)
{
    AstroTimeEdit edit;
    edit.setTime({AstroEventKind::CivilDusk, 600});
    edit.setTime({AstroEventKind::None, 0});
    EXPECT_EQ(edit.kindBox()->currentIndex(), -1);
    EXPECT_TRUE(edit.offsetBox()->cleanText().isEmpty());
    // The offset is still the 600 s set first, not the 0 that came with None.
    EXPECT_EQ(edit.time(), (AstroTime{AstroEventKind::NauticalDawn, 600}));
}

TEST(AstroTimeEdit, ReportsEachChangeWithTheShownValue)
{
    AstroTimeEdit edit;
    edit.setTime({AstroEventKind::Sunrise, 0});
    QSignalSpy changed(&edit, &AstroTimeEdit::timeChanged);
    edit.kindBox()->setCurrentIndex(3);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).value<AstroTime>(), (AstroTime{AstroEventKind::Sunset, 0}));
    edit.offsetBox()->setFocus();
    // Five steps down from 0 are five minutes, hence -300 s.
    edit.offsetBox()->stepBy(-5);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).value<AstroTime>(), (AstroTime{AstroEventKind::Sunset, -300}));
}

} // namespace
