/*
 * Draws single style elements into images filled with a known colour and reads pixels back to
 * check tabs, progress bars, arrows and focus frames; scroll bars are checked by their rectangles
 * and combo boxes also by their cache key. Options are filled in by hand, and expected colours
 * come from the style's own standard palette, so the checks follow a changed palette. The fixture
 * creates a new style per test, so state such as a busy bar's animation does not pass from one
 * test to the next.
 */
#include "application_framework/gui/style/tamsel_style.h"
#include "talvik_widgets/utilities/style_animation.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using Tamsel::TamselStyle;

namespace {

const QColor background(0x12, 0x34, 0x56);

class TamselStyleDrawingTest : public ::testing::Test
{
protected:
    std::unique_ptr<TamselStyle> style = std::make_unique<TamselStyle>();

    // Each picture made here starts from the same filled image, so two drawings can be compared as
    // wholes.
    QImage draw(QSize size, const std::function<void(QPainter &)> &paint) const
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        QPainter painter(&image);
        paint(painter);
        return image;
    }

    QImage drawTab(QTabBar::Shape shape, QSize size, bool selected, QStyleOptionTab::TabPosition position,
                   Qt::LayoutDirection direction = Qt::LeftToRight) const
    {
        QStyleOptionTab tab;
        tab.rect = QRect(QPoint(0, 0), size);
        tab.shape = shape;
        tab.position = position;
        tab.direction = direction;
        tab.palette = style->standardPalette();
        tab.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        return draw(size, [&](QPainter &painter) { style->drawControl(QStyle::CE_TabBarTabShape, &tab, &painter); });
    }

    // Equal limits, as in 0 and 0, make a busy bar without a range; vertical bars clear
    // State_Horizontal afterwards.
    QStyleOptionProgressBar progressOption(QSize size, int minimum, int maximum, int progress) const
    {
        QStyleOptionProgressBar bar;
        bar.rect = QRect(QPoint(0, 0), size);
        bar.minimum = minimum;
        bar.maximum = maximum;
        bar.progress = progress;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.palette = style->standardPalette();
        return bar;
    }

    QImage drawProgress(const QStyleOptionProgressBar &bar) const
    {
        return draw(bar.rect.size(),
                    [&](QPainter &painter) { style->drawControl(QStyle::CE_ProgressBarContents, &bar, &painter); });
    }

    QColor dark() const { return style->standardPalette().color(QPalette::Dark); }
    QColor button() const { return style->standardPalette().color(QPalette::Button); }
    QColor link() const { return style->standardPalette().color(QPalette::Link); }
};

QColor at(const QImage &image, int x, int y)
{
    // pixel() gives the colour with its alpha unmultiplied, and fromRgba keeps that alpha, where
    // the QColor constructor taking a QRgb would drop it.
    return QColor::fromRgba(image.pixel(x, y));
}

TEST_F(TamselStyleDrawingTest, selectedNorthTabHasItsNotchUnderTheMiddle)
{
    // 60 × 30: body rows 0–21, notch rows 22–29 around column 29.
    const QImage image = drawTab(QTabBar::RoundedNorth, QSize(60, 30), true, QStyleOptionTab::End);
    // The notch takes the lowest 8 of the 30 rows, leaving 22 for the body. With 14 pixels around
    // column 29 its base spans about columns 22 to 36, so 24 and 34 are inside, 20 and 38 outside.
    EXPECT_EQ(at(image, 1, 1), dark());
    EXPECT_EQ(at(image, 59, 21), dark()); // the last tab keeps its full width
    EXPECT_EQ(at(image, 29, 22), dark());
    EXPECT_EQ(at(image, 29, 26), dark());
    EXPECT_EQ(at(image, 24, 22), dark()); // 14 wide at its base
    EXPECT_EQ(at(image, 34, 22), dark());
    EXPECT_EQ(at(image, 20, 22), background);
    EXPECT_EQ(at(image, 38, 22), background);
    EXPECT_EQ(at(image, 29, 29).alpha() < 255 || at(image, 29, 29) != dark(), true); // 8 deep: only the tip
    EXPECT_EQ(at(image, 5, 25), background);
}

TEST_F(TamselStyleDrawingTest, tabsLeaveTwoPixelGapsButTheLast)
{
    struct Case
    {
        QStyleOptionTab::TabPosition position;
        Qt::LayoutDirection direction;
        bool fullWidth;
    };
    // In a tab 60 wide the gap takes columns 58 and 59. Which tab goes without it depends on the
    // direction: from right to left the first tab lies at the right end, so Beginning is full and
    // End is not.
    const Case cases[] = {
        {QStyleOptionTab::Beginning, Qt::LeftToRight, false}, {QStyleOptionTab::Middle, Qt::LeftToRight, false},
        {QStyleOptionTab::End, Qt::LeftToRight, true},        {QStyleOptionTab::OnlyOneTab, Qt::LeftToRight, true},
        {QStyleOptionTab::Beginning, Qt::RightToLeft, true},  {QStyleOptionTab::End, Qt::RightToLeft, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " direction " << c.direction);
        const QImage image = drawTab(QTabBar::RoundedNorth, QSize(60, 30), false, c.position, c.direction);
        EXPECT_EQ(at(image, 57, 10), button());
        EXPECT_EQ(at(image, 58, 10), c.fullWidth ? button() : background);
        EXPECT_EQ(at(image, 59, 10), c.fullWidth ? button() : background);
        EXPECT_EQ(at(image, 10, 24), background); // no notch under an unselected tab
    }
}

TEST_F(TamselStyleDrawingTest, notchPointsAtThePageOnEverySide)
{
    // South: the notch on top. West: on the right. East: on the left.
    const QImage south = drawTab(QTabBar::RoundedSouth, QSize(60, 30), true, QStyleOptionTab::End);
    // Row 3 crosses the notch's strip: the tab colour at the middle, the background near the
    // corner. The body starts below it.
    EXPECT_EQ(at(south, 29, 3), dark());
    EXPECT_EQ(at(south, 5, 3), background);
    EXPECT_EQ(at(south, 5, 20), dark());

    const QImage west = drawTab(QTabBar::RoundedWest, QSize(30, 60), true, QStyleOptionTab::End);
    EXPECT_EQ(at(west, 26, 29), dark());
    EXPECT_EQ(at(west, 26, 5), background);
    EXPECT_EQ(at(west, 5, 5), dark());

    const QImage east = drawTab(QTabBar::RoundedEast, QSize(30, 60), true, QStyleOptionTab::End);
    EXPECT_EQ(at(east, 3, 29), dark());
    EXPECT_EQ(at(east, 3, 5), background);
    EXPECT_EQ(at(east, 20, 5), dark());

    // Vertical bars lose their gap at the bottom of the tab.
    const QImage westMiddle = drawTab(QTabBar::RoundedWest, QSize(30, 60), false, QStyleOptionTab::Middle);
    // Height 60 leaves row 57 as the last of the body and rows 58 and 59 as the gap.
    EXPECT_EQ(at(westMiddle, 5, 57), button());
    EXPECT_EQ(at(westMiddle, 5, 58), background);
}

TEST_F(TamselStyleDrawingTest, progressBarsFillFromTheirStart)
{
    struct Case
    {
        const char *name;
        QSize size;
        Qt::LayoutDirection direction;
        bool vertical;
        QPoint filled;
        QPoint empty;
    };
    // Half full: the chunk covers the starting half only.
    const Case cases[] = {
        {"left to right", QSize(100, 20), Qt::LeftToRight, false, QPoint(25, 10), QPoint(75, 10)},
        {"right to left", QSize(100, 20), Qt::RightToLeft, false, QPoint(75, 10), QPoint(25, 10)},
        {"vertical", QSize(20, 100), Qt::LeftToRight, true, QPoint(10, 75), QPoint(10, 25)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A progress of 50 in 0 to 100 fills half the length, and the probes at a quarter and
        // three quarters stay clear of the boundary at 50. Vertical bars fill from the bottom, so
        // y = 75 is filled.
        QStyleOptionProgressBar bar = progressOption(c.size, 0, 100, 50);
        bar.direction = c.direction;
        if (c.vertical)
            bar.state &= ~QStyle::State_Horizontal;
        const QImage image = drawProgress(bar);
        EXPECT_EQ(at(image, c.filled.x(), c.filled.y()), link());
        EXPECT_NE(at(image, c.empty.x(), c.empty.y()), link());
    }
    // At the minimum only the groove shows.
    const QImage empty = drawProgress(progressOption(QSize(100, 20), 0, 100, 0));
    EXPECT_NE(at(empty, 10, 10), link());
}

TEST_F(TamselStyleDrawingTest, busyStripesMoveOnePixelPerStepAndStopWithARange)
{
    QProgressBar target;
    QStyleOptionProgressBar bar = progressOption(QSize(120, 20), 0, 0, 0);
    // The animation is looked up by this object and becomes its child, so a busy bar needs one
    // here although nothing else of the widget is used.
    bar.styleObject = &target;

    const QImage first = drawProgress(bar);
    QPointer<Talvik::ProgressStyleAnimation> animation = style->animation(&target);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->parent(), &target);
    // Paused, the animation moves only by setCurrentTime, so the elapsed time of a slow run cannot
    // shift the stripes.
    animation->pause();
    animation->setCurrentTime(0);
    const QImage atZero = drawProgress(bar);
    // 1000 / 60 is 16 in integers, and 16 ms has to count as step 1 already.
    animation->setCurrentTime(1000 / 60); // one step
    ASSERT_EQ(animation->animationStep(), 1);
    const QImage atOne = drawProgress(bar);
    EXPECT_NE(atZero, atOne);
    // The stripes moved one pixel to the right on a row in the middle.
    const int row = 10;
    // Columns 30 to 89 at step 0 must equal columns 31 to 90 at step 1. The 60 columns keep away
    // from both ends of the 120-pixel bar.
    int matching = 0;
    for (int x = 30; x < 90; ++x)
        matching += at(atOne, x + 1, row) == at(atZero, x, row);
    EXPECT_EQ(matching, 60);
    EXPECT_EQ(first, atZero);

    // A bar that gets a range loses its animation.
    bar.maximum = 100;
    bar.progress = 30;
    drawProgress(bar);
    // The animation is let go with a deferred delete, which no running event loop handles here, so
    // it is flushed by hand. The QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(animation);
    // The style's own record must be gone as well, or it would hand out a dangling pointer.
    EXPECT_EQ(style->animation(&target), nullptr);
}

TEST_F(TamselStyleDrawingTest, arrowsNeedTwoPixels)
{
    QStyleOption option;
    option.palette = style->standardPalette();
    // One pixel wide, which is too narrow for an arrow: nothing at all may be painted.
    option.rect = QRect(5, 0, 1, 16);
    const QImage thin = draw(QSize(16, 16), [&](QPainter &painter) {
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter);
    });
    EXPECT_EQ(thin, draw(QSize(16, 16), [](QPainter &) {}));

    option.rect = QRect(0, 0, 16, 16);
    const QImage arrow = draw(QSize(16, 16), [&](QPainter &painter) {
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter);
    });
    EXPECT_NE(arrow, thin);
}

TEST_F(TamselStyleDrawingTest, focusFrameOnlyWithKeyboardFocus)
{
    QStyleOptionFocusRect focus;
    focus.palette = style->standardPalette();
    focus.rect = QRect(0, 0, 20, 20);
    // Assigned, not or-ed: QStyleOptionFocusRect's constructor turns State_KeyboardFocusChange on,
    // which has to be off for a focus from the mouse.
    focus.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    const QImage blank = draw(QSize(20, 20), [](QPainter &) {});
    const QImage mouse = draw(
        QSize(20, 20), [&](QPainter &painter) { style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter); });
    EXPECT_EQ(mouse, blank);
    focus.state |= QStyle::State_KeyboardFocusChange;
    const QImage keyboard = draw(
        QSize(20, 20), [&](QPainter &painter) { style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter); });
    EXPECT_NE(keyboard, blank);
}

int channelStep(const QColor &a, const QColor &b)
{
    // The largest difference among red, green and blue, without alpha: #123456 against black gives
    // 18, 52 and 86, so 86.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The keyboard focus frame stands out from whatever it lies on by a quarter
// of the scale at least, and keeps its faint look over the window, where it
// already did: over a selected cell it had come out nearly the highlight.
TEST_F(TamselStyleDrawingTest, theFocusFrameStandsOutFromWhatItLiesOn)
{
    const QPalette palette = style->standardPalette();
    // The hard rows are the frame's own colour, where a fixed translucent pen would vanish, and
    // the extremes, where a channel can move in one direction only.
    const struct
    {
        const char *under;
        QColor colour;
    } cases[] = {
        {"window", palette.color(QPalette::Window)},
        {"selected cell", palette.color(QPalette::Highlight)},
        {"button face", palette.color(QPalette::Button)},
        {"the frame's own colour", palette.color(QPalette::LinkVisited)},
        {"black", Qt::black},
        {"white", Qt::white},
        {"dark selection", QColor(0x00, 0x40, 0x80)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.under);
        QStyleOptionFocusRect focus;
        focus.palette = palette;
        focus.rect = QRect(0, 0, 20, 20);
        focus.state = QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        // Tells the style what lies below; it has to match the fill for the measured step to mean
        // anything.
        focus.backgroundColor = c.colour;
        QImage image(QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
        image.fill(c.colour);
        {
            QPainter painter(&image);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter);
        }
        // The left column halfway down crosses the frame's side. A quarter of 255 is about 64, and
        // the limit of 60 leaves 4 for rounding.
        const QColor edge = at(image, 0, 10);
        // A quarter of the scale, give or take the rounding of the blend.
        EXPECT_GE(channelStep(edge, c.colour), 60) << edge.name().toStdString();
    }

    // Over the window the frame is as faint as it always was.
    QStyleOptionFocusRect focus;
    // backgroundColor stays unset here, so it is invalid and the style has to manage without being
    // told what lies below.
    focus.palette = palette;
    focus.rect = QRect(0, 0, 20, 20);
    focus.state = QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    const QColor window = palette.color(QPalette::Window);
    QImage image(QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
    image.fill(window);
    {
        QPainter painter(&image);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter);
    }
    QImage faint(QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    faint.fill(window);
    {
        QPainter painter(&faint);
        QColor pen = palette.color(QPalette::LinkVisited);
        // Alpha 80 of 255 mixes about 31 percent of LinkVisited into the window colour; the frame
        // may differ from that by at most 4 in a channel.
        pen.setAlpha(80);
        painter.fillRect(QRect(0, 0, 1, 1), pen);
    }
    EXPECT_LE(channelStep(at(image, 0, 10), at(faint, 0, 0)), 4);
}

// A push button and a closed combo box with the keyboard focus show the
// focus frame as every other control does; their panel only tinted its
// outline with the highlight, which this palette makes nearly the outline's
// own colour. A focus from the mouse draws no frame.
TEST_F(TamselStyleDrawingTest, aButtonOrAComboBoxWithTheKeyboardFocusShowsTheFocusFrame)
{
    const QSize size(90, 26);
    QPushButton button(QStringLiteral("Cancel"));
    // setStyle does not take ownership: the fixture keeps the style, which outlives these local
    // widgets.
    button.setStyle(style.get());
    QComboBox box;
    box.setStyle(style.get());
    const struct
    {
        const char *what;
        std::function<void(QPainter &, QStyle::State)> draw;
    } cases[] = {
        {"push button",
         [&](QPainter &painter, QStyle::State state) {
             QStyleOptionButton option;
             option.initFrom(&button);
             option.palette = style->standardPalette();
             option.text = button.text();
             option.rect = QRect(QPoint(0, 0), size);
             // Replaces the state taken from the widget, so that nothing but the flags handed in
             // tells the drawings apart.
             option.state = QStyle::State_Enabled | QStyle::State_Raised | state;
             style->drawControl(QStyle::CE_PushButton, &option, &painter, &button);
         }},
        {"combo box",
         [&](QPainter &painter, QStyle::State state) {
             QStyleOptionComboBox option;
             option.initFrom(&box);
             option.palette = style->standardPalette();
             option.rect = QRect(QPoint(0, 0), size);
             option.editable = false;
             option.subControls = QStyle::SC_All;
             option.state = QStyle::State_Enabled | state;
             style->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, &box);
         }},
    };
    // Counts the pixels that changed by 60 or more in a channel. A faint tint of the outline stays
    // below that and is not taken for a frame.
    const auto seen = [](const QImage &one, const QImage &other) {
        int pixels = 0;
        for (int y = 0; y < one.height(); ++y) {
            for (int x = 0; x < one.width(); ++x) {
                if (channelStep(at(one, x, y), at(other, x, y)) >= 60)
                    ++pixels;
            }
        }
        return pixels;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto drawn = [&](QStyle::State state) {
            return draw(size, [&](QPainter &painter) { c.draw(painter, state); });
        };
        const QImage plain = drawn({});
        // The outer edge of 90 × 26 has 2 × (90 + 26) - 4 = 228 pixels, so 40 asks for a good part
        // of a frame without fixing its exact place.
        EXPECT_GE(seen(drawn(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange), plain), 40)
            << "the focus frame is not seen";
        EXPECT_EQ(seen(drawn(QStyle::State_HasFocus), plain), 0) << "a mouse focus draws a frame";
    }
}

TEST_F(TamselStyleDrawingTest, scrollBarsHaveNoStepButtons)
{
    QScrollBar bar(Qt::Vertical);
    bar.setStyle(style.get());
    bar.setRange(0, 100);
    bar.setPageStep(10);
    bar.resize(14, 200);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 100;
    option.pageStep = 10;
    // At the maximum, so the slider lies at the very end and the top of the groove is free for the
    // hit test.
    option.sliderPosition = 100;
    option.rect = QRect(0, 0, 14, 200);
    option.subControls = QStyle::SC_All;
    for (QStyle::SubControl button : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_FALSE(style->subControlRect(QStyle::CC_ScrollBar, &option, button, &bar).isValid());
    // Where Fusion puts its buttons the groove's pages are hit.
    EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(7, 2), &bar),
              QStyle::SC_ScrollBarSubPage);
    const QRect slider = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    // Length 199 less 3 usable, a slider of 196 × 10 / 110 = 17 at the end.
    EXPECT_EQ(slider.top(), 181);
    EXPECT_EQ(slider.bottom(), 197);

    // The same formula would give 196 × 10 / (2^30 + 10), which is 0 in integers, so the slider
    // falls back to its least length of 10.
    option.maximum = 1 << 30;
    const QRect huge = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    EXPECT_EQ(huge.height(), 10);
}

TEST_F(TamselStyleDrawingTest, comboBoxCacheKeyFollowsTheState)
{
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 120, 24);
    combo.palette = style->standardPalette();
    combo.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxArrow;
    combo.state = QStyle::State_Enabled;
    // The key ends with words in a fixed order: raised or sunken, editable, enabled. A flag that
    // is off adds no word, so the disabled box ends at raised.
    const QString enabled = Tamsel::comboBoxCacheKey(combo);
    EXPECT_TRUE(enabled.endsWith("-raised-enabled"));
    combo.state = QStyle::State_None;
    const QString disabled = Tamsel::comboBoxCacheKey(combo);
    EXPECT_NE(enabled, disabled);
    EXPECT_TRUE(disabled.endsWith("-raised"));

    combo.subControls = QStyle::SC_ComboBoxArrow;
    combo.editable = true;
    // State_On is enough to make the box sunken here; State_Sunken is not set.
    combo.state = QStyle::State_Enabled | QStyle::State_On;
    EXPECT_TRUE(Tamsel::comboBoxCacheKey(combo).endsWith("-sunken-editable-enabled"));
}

} // namespace
