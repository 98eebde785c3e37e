/*
 * Checks a ruler that spaces its labels by zoom and shows a box at the cursor. The scale sets the
 * pixel distance between grid lines, and from it and the measured label width comes the stride,
 * the number of grid lines from one label to the next, with 0 for no labels. The range shifts
 * cursor positions into the widget, where the box is kept within the ruler's edges.
 */
#include "talvik_widgets/plan/plan_ruler_widget.h"

#include <QImage>
#include <gtest/gtest.h>

using Talvik::PlanRulerWidget;

TEST(PlanRulerWidget, LabelsThinOutAsTheZoomShrinks)
{
    PlanRulerWidget ruler(Qt::Horizontal);
    ASSERT_GT(ruler.minimumLabelSpacing(), 10);
    const int width = ruler.minimumLabelSpacing();
    // Scales chosen relative to the measured label width, so the table holds
    // for any font: step = 10 × scale pixels between grid lines.
    const struct
    {
        double step;
        // The smallest of 1, 5, 10, 20 and 40 that leaves room for a label: at width / 5 a stride
        // of 5 just fits, and half a pixel less needs 10. At half of width / 40 not even 40 fits,
        // which gives 0.
        int stride;
    } cases[] = {
        {width * 1.2, 1},        {width * 1.0, 1},   {width * 0.9, 5},   {width / 5.0, 5},
        {width / 5.0 - 0.5, 10}, {width / 20.0, 20}, {width / 40.0, 40}, {width / 40.0 - 0.5 * width / 40.0, 0},
    };
    for (const auto &c : cases) {
        // The small addition keeps steps that are exactly on a limit from falling below it through
        // rounding.
        ruler.setScale((c.step + 1e-6) / 10);
        EXPECT_EQ(ruler.labelStride(), c.stride) << "step " << c.step;
    }
    ruler.setScale(1);
    ruler.setSubdivisions(0);
    EXPECT_EQ(ruler.labelStride(), width <= 10 ? 1 : 0);
}

TEST(PlanRulerWidget, TheCursorBoxStaysInsideTheRuler)
{
    for (auto orientation : {Qt::Horizontal, Qt::Vertical}) {
        PlanRulerWidget ruler(orientation);
        const bool horizontal = orientation == Qt::Horizontal;
        ruler.resize(horizontal ? QSize(400, ruler.thickness()) : QSize(ruler.thickness(), 400));
        ruler.setRange(20, 380);
        EXPECT_TRUE(ruler.cursorBox().isNull());

        ruler.setCursor(-50);
        QRect box = ruler.cursorBox();
        EXPECT_EQ(horizontal ? box.left() : box.top(), 0);
        ruler.setCursor(5000);
        box = ruler.cursorBox();
        EXPECT_LE(horizontal ? box.right() : box.bottom(), 399);
        EXPECT_TRUE(ruler.rect().contains(box)) << orientation;
        ruler.setCursor(100);
        box = ruler.cursorBox();
        // The range starts at 20, so cursor 100 lies at 120; multiplying by the bool picks the
        // coordinate along the ruler.
        EXPECT_NEAR(box.center().x() * horizontal + box.center().y() * !horizontal, 120, 2);

        ruler.setCursor(PlanRulerWidget::NoCursor);
        EXPECT_TRUE(ruler.cursorBox().isNull());
    }
}

TEST(PlanRulerWidget, PaintsLabelsAndTheCursor)
{
    PlanRulerWidget ruler(Qt::Horizontal);
    ruler.resize(300, ruler.thickness());
    ruler.setRange(0, 300);
    ruler.setScale(3);
    QImage empty(ruler.size(), QImage::Format_ARGB32);
    ruler.setSubdivisions(1000);
    ruler.setScale(0.0001);
    ruler.render(&empty);
    ruler.setScale(3);
    QImage labelled(ruler.size(), QImage::Format_ARGB32);
    ruler.render(&labelled);
    EXPECT_NE(empty, labelled);
    ruler.setCursor(40);
    QImage withCursor(ruler.size(), QImage::Format_ARGB32);
    ruler.render(&withCursor);
    const QRect box = ruler.cursorBox();
    EXPECT_EQ(withCursor.pixelColor(box.left() + 1, box.top() + 1), QColor(Qt::white));
}
