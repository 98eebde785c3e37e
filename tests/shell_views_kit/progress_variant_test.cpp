/*
 * Checks how a ProgressVariant becomes a progress bar: its text and percentage, the bar's
 * rectangle in a cell, the trip through QVariant and the painted pixels. The first two tests pin
 * progressBarContent() and progressBarRect() to tables of numbers. The painting test then builds
 * its reference image with progressBarRect() itself, so an error in the rectangle shows in the
 * table test and not there.
 */
#include "shell_views_kit/progress_variant.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStyleOptionViewItem>
#include <QVariant>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ProgressVariant, BarTextAndPercentage)
{
    // Percentages are cut off, not rounded: 2 of 3 is 66.67 and gives 66. A maximum of 0 gives no
    // number at all, though a label keeps the space that would have come before it.
    struct Case
    {
        ProgressVariant progress;
        QString text;
        // -1 when the maximum is 0. In the last case max() / 2 rounds down to just under half,
        // hence 49 and not 50.
        int bar;
    } cases[] = {
        {{1, 3, QStringLiteral("Sending")}, QStringLiteral("Sending 33%"), 33},
        {{200, 200, QString()}, QStringLiteral("100%"), 100},
        {{5, 0, QStringLiteral("Waiting")}, QStringLiteral("Waiting "), -1},
        {{0, 0, QString()}, QString(), -1},
        {{2, 3, QString()}, QStringLiteral("66%"), 66},
        // Past the ends: held to the range rather than wrapped round.
        {{-5, 100, QString()}, QStringLiteral("0%"), 0},
        {{300, 200, QString()}, QStringLiteral("100%"), 100},
        // Large byte counts whose value x 100 does not fit in 64 bits.
        {{std::numeric_limits<qint64>::max() / 2, std::numeric_limits<qint64>::max(), QString()},
         QStringLiteral("49%"),
         49},
    };
    for (const Case &c : cases) {
        const ProgressBarContent content = progressBarContent(c.progress);
        EXPECT_EQ(content.text, c.text) << c.progress.value << "/" << c.progress.maximum;
        EXPECT_EQ(content.progress, c.bar) << c.progress.value << "/" << c.progress.maximum;
    }
}

TEST(ProgressVariant, BarIsInsetAndCentredEvenInAShortCell)
{
    struct Case
    {
        // The bar is 4 narrower than the cell on each side and 8 higher than the font. A font
        // height of 14 gives 22, centred in 30 with 4 above; in a cell only 10 high at y 50 it
        // starts at 50 - 6 = 44.
        QRect cell;
        int fontHeight;
        QRect bar;
    } cases[] = {
        {QRect(0, 0, 200, 30), 14, QRect(4, 4, 192, 22)},
        {QRect(10, 100, 100, 21), 13, QRect(14, 100, 92, 21)},
        // Shorter than the bar: it overflows the cell equally.
        {QRect(0, 50, 100, 10), 14, QRect(4, 44, 92, 22)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(progressBarRect(c.cell, c.fontHeight), c.bar) << c.cell.height();
}

TEST(ProgressVariant, RegisteredByNameAndConvertedFromTheVariant)
{
    // A lookup by name succeeds only for a type that has been registered at run time.
    EXPECT_TRUE(QMetaType::fromName("ProgressVariant").isValid());
    const QVariant variant = QVariant::fromValue(ProgressVariant{1, 3, QStringLiteral("x")});
    EXPECT_TRUE(variant.canConvert<ProgressVariant>());
    EXPECT_EQ(variant.value<ProgressVariant>(), (ProgressVariant{1, 3, QStringLiteral("x")}));
    // Ordinary text must not convert, or a delegate that asks canConvert() would draw it as a bar.
    EXPECT_FALSE(QVariant(QStringLiteral("Sync complete")).canConvert<ProgressVariant>());
}

// What the painter draws is the style's own progress bar for those values.
TEST(ProgressVariant, PaintsTheStylesProgressBar)
{
    struct Case
    {
        ProgressVariant progress;
        int expected;
        QString text;
    } cases[] = {
        {{1, 3, QStringLiteral("Sending")}, 33, QStringLiteral("Sending 33%")},
        {{200, 200, QString()}, 100, QStringLiteral("100%")},
        {{7, 0, QStringLiteral("Waiting")}, -1, QStringLiteral("Waiting ")},
    };
    for (const Case &c : cases) {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 240, 32);
        // The bar's height follows from these metrics, so the reference below uses the same ones.
        option.fontMetrics = QFontMetrics(QApplication::font());
        option.palette = QApplication::palette();

        QImage painted(240, 32, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::white);
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&painted);
            paintProgressVariant(QVariant::fromValue(c.progress), &painter, option);
        }
        QImage expected(240, 32, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            QStyleOptionProgressBar bar;
            bar.rect = progressBarRect(option.rect, option.fontMetrics.height());
            bar.state = QStyle::State_Horizontal;
            bar.minimum = 0;
            bar.maximum = 100;
            bar.progress = c.expected;
            bar.text = c.text;
            bar.textVisible = true;
            bar.fontMetrics = option.fontMetrics;
            bar.palette = option.palette;
            QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, &painter, nullptr);
        }
        EXPECT_EQ(painted, expected) << c.text.toStdString();
        // Something was drawn at all.
        int drawn = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                drawn += painted.pixel(x, y) != qRgb(255, 255, 255);
        // Two untouched white images would be equal as well, so the comparison alone proves
        // nothing without this count.
        EXPECT_GT(drawn, 100) << c.text.toStdString();
    }
}

} // namespace
