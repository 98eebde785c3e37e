/*
 * Checks that the caption header takes its fixed size from the picture's device-independent size
 * and its caption, and that it paints the caption over the picture. With no picture set, the size
 * hint is invalid, (-1, -1).
 */
#include "talvik_widgets/captioned_pixmap.h"

#include <QImage>
#include <gtest/gtest.h>

using Talvik::CaptionedPixmap;

TEST(CaptionedPixmap, AsksForThePicturesLogicalSize)
{
    CaptionedPixmap header;
    EXPECT_EQ(header.sizeHint(), QSize(-1, -1));
    EXPECT_EQ(header.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(header.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // At a device pixel ratio of 2, 400 by 120 pixels cover 200 by 60 logical ones.
    QPixmap dense(400, 120);
    dense.fill(Qt::blue);
    dense.setDevicePixelRatio(2.0);
    header.setPixmap(dense);
    EXPECT_EQ(header.sizeHint(), QSize(200, 60));

    // Halving 401 by 121 gives 200.5 by 60.5, and the hint must go up to 201 by 61.
    QPixmap odd(401, 121);
    odd.setDevicePixelRatio(2.0);
    header.setPixmap(odd);
    EXPECT_EQ(header.sizeHint(), QSize(201, 61));
}

TEST(CaptionedPixmap, ACaptionWiderThanThePictureWidensItAndIsDrawnOverIt)
{
    QPixmap picture(100, 60);
    picture.fill(Qt::blue);
    CaptionedPixmap header;
    header.setPixmap(picture);
    header.setCaption("A caption much wider than the picture under it");
    header.setCaptionColour(Qt::red);
    const QSize hint = header.sizeHint();
    EXPECT_GT(hint.width(), 100);
    EXPECT_EQ(hint.height(), 60);
    EXPECT_EQ(header.palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::red));

    header.resize(hint);
    const QImage image = header.grab().toImage();
    // Where the glyphs fall depends on the font, so reddish pixels are counted over the top half
    // of the picture.
    int redOverPicture = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 150 && colour.blue() < 100)
                ++redOverPicture;
        }
    }
    EXPECT_GT(redOverPicture, 0);
    EXPECT_EQ(image.pixelColor(50, 55), QColor(Qt::blue));
}
