/*
 * Checks that checkerboard brushes with the same colours and square size share one tile texture,
 * and that the texture is dropped when its last user goes. Pixmap cache keys tell shared tiles
 * from separate ones, and single pixels show which colour fills which square.
 */
#include "talvik_widgets/checkerboard_brush.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

using Talvik::CheckerboardBrush;

namespace {

QColor pixelAt(const CheckerboardBrush &brush, int x, int y)
{
    return brush.brush().texture().toImage().pixelColor(x, y);
}

} // namespace

TEST(CheckerboardBrush, BrushesOfOneKindShareTheirTextureUntilTheLastGoes)
{
    // The key outlives the inner scope, while the brushes and the local pixmap copy, which could
    // keep the tile alive, end with it.
    qint64 sharedKey = 0;
    {
        CheckerboardBrush first(10);
        CheckerboardBrush second(10);
        const QPixmap texture = first.brush().texture();
        EXPECT_EQ(texture.size(), QSize(20, 20));
        EXPECT_EQ(texture.cacheKey(), second.brush().texture().cacheKey());
        sharedKey = texture.cacheKey();

        // The top-left and bottom-right squares carry the second colour.
        EXPECT_EQ(pixelAt(first, 0, 0), QColor(192, 192, 192));
        EXPECT_EQ(pixelAt(first, 9, 9), QColor(192, 192, 192));
        EXPECT_EQ(pixelAt(first, 10, 0), QColor(128, 128, 128));
        EXPECT_EQ(pixelAt(first, 0, 10), QColor(128, 128, 128));
        EXPECT_EQ(pixelAt(first, 19, 19), QColor(192, 192, 192));
    }
    // A new key proves that the tile was built again and not kept after its last brush.
    CheckerboardBrush third(10);
    EXPECT_NE(third.brush().texture().cacheKey(), sharedKey);
    EXPECT_EQ(pixelAt(third, 0, 0), QColor(192, 192, 192));
}

TEST(CheckerboardBrush, ColoursAndSizeMakeTheKind)
{
    // The second colour fills the top-left square, so pixel (0, 0) is 192 grey here and 128 grey
    // once the colours are swapped.
    CheckerboardBrush plain(QColor(128, 128, 128), QColor(192, 192, 192), 10);
    CheckerboardBrush swapped(QColor(192, 192, 192), QColor(128, 128, 128), 10);
    CheckerboardBrush larger(QColor(128, 128, 128), QColor(192, 192, 192), 4);
    EXPECT_NE(plain.brush().texture().cacheKey(), swapped.brush().texture().cacheKey());
    EXPECT_EQ(pixelAt(swapped, 0, 0), QColor(128, 128, 128));
    EXPECT_EQ(larger.brush().texture().size(), QSize(8, 8));

    // Usable wherever a brush is expected.
    QImage image(8, 8, QImage::Format_RGB32);
    // Squares of 4 make an 8 by 8 tile, so the image holds exactly one tile and x = 4 starts its
    // second square.
    QPainter painter(&image);
    painter.fillRect(image.rect(), larger);
    painter.end();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(4, 0), QColor(128, 128, 128));
}
