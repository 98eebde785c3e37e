#pragma once

// Clicks on a segmented control as the user makes them. Header only: the
// programs that use it link the widget library that holds the control.

#include "talvik_widgets/input/segmented_control.h"

#include <QTest>
#include <gtest/gtest.h>

namespace OrvelloTest {

// A click in the middle of the segment, where the user would click.
inline void clickSegment(Talvik::SegmentedControl *control, int index)
{
    const Talvik::SegmentedControl::Segment &segment = control->segments().at(index);
    const QPoint point(int(segment.x + segment.width / 2), control->height() / 2);
    ASSERT_EQ(control->indexAt(point), index) << "segment " << index << " is not under its own middle";
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, point);
}

} // namespace OrvelloTest
