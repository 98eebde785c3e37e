/*
 * Checks the item's change signals and the button pictures drawn by the image provider, without
 * loading a page. A picture request is a single string: a state prefix, checked or not_checked
 * with dimmed_ in front for a running playlist, then directly the file's path, raw or
 * percent-encoded. The requested size sets the size of the pixmap returned, while the
 * out-parameter reports the picture's own. The drawing tests save a half-filled PNG and sample
 * single pixels of the result.
 */
#include "playlist_views/override_page_item.h"

#include "orvello_test/temp_dir.h"

#include <QImage>
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

TEST(PlaylistOverrideItem, SettersSignalOnlyChanges)
{
    PlaylistOverrideItem item;
    EXPECT_EQ(item.rowCount(), 3);
    EXPECT_EQ(item.columnCount(), 4);
    EXPECT_FALSE(item.masterStatusVisible());
    EXPECT_FALSE(item.backgroundColour().isValid());
    QSignalSpy colours(&item, &PlaylistOverrideItem::backgroundColourChanged);
    item.setBackgroundColour(QColor(Qt::red));
    // An equal value must not emit again, so two calls leave the count at one.
    item.setBackgroundColour(QColor(Qt::red));
    EXPECT_EQ(colours.count(), 1);
    QSignalSpy sources(&item, &PlaylistOverrideItem::backgroundImageSourceChanged);
    item.setBackgroundImageSource(QStringLiteral("file:///a/b c.png"));
    item.setBackgroundImageSource(QStringLiteral("file:///a/b c.png"));
    ASSERT_EQ(sources.count(), 1);
    EXPECT_EQ(sources.at(0).at(0).toUrl().toLocalFile(), QStringLiteral("/a/b c.png"));
}

QColor pixel(const QPixmap &pixmap, int x, int y)
{
    return pixmap.toImage().pixelColor(x, y);
}

TEST(PlaylistImageProvider, DrawsThePictureWithThePatternWhenSelected)
{
    PlaylistImageProvider provider;
    QSize size;
    // No picture: nothing unselected, a half-transparent checkerboard
    // selected.
    const QPixmap none = provider.requestPixmap(QStringLiteral("not_checked"), &size, QSize(-1, -1));
    // With no picture to take a size from, a requested size of -1 by -1 falls back to 20 by 20.
    EXPECT_EQ(size, QSize(20, 20));
    EXPECT_EQ(pixel(none, 5, 5).alpha(), 0);
    const QPixmap pattern = provider.requestPixmap(QStringLiteral("checked"), &size, QSize(100, 60));
    EXPECT_EQ(pattern.size(), QSize(100, 60));
    EXPECT_NEAR(pixel(pattern, 1, 1).alpha(), 128, 2);
    // The samples lie ten pixels apart, on squares of different colour; rgb() leaves the alpha out
    // of the comparison.
    EXPECT_NE(pixel(pattern, 1, 1).rgb(), pixel(pattern, 11, 1).rgb());

    OrvelloTest::TempDir folder;
    const QString path = folder.path() + QStringLiteral("/button.png");
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixelColor(x, y, Qt::blue);
    ASSERT_TRUE(picture.save(path));
    const QPixmap plain = provider.requestPixmap(QStringLiteral("not_checked") + path, &size, QSize(-1, -1));
    EXPECT_EQ(size, QSize(40, 30));
    EXPECT_EQ(pixel(plain, 5, 5), QColor(Qt::blue));
    // The pattern lies over the picture only where the picture is.
    const QPixmap selected = provider.requestPixmap(QStringLiteral("checked") + path, &size, QSize(80, 60));
    EXPECT_EQ(selected.size(), QSize(80, 60));
    EXPECT_EQ(size, QSize(40, 30));
    // Going from 40 x 30 to 80 x 60 doubles the coordinates: (10, 10) shows source pixel (5, 5),
    // which is blue, and (70, 10) shows (35, 5), which is transparent.
    EXPECT_EQ(pixel(selected, 10, 10).alpha(), 255);
    EXPECT_NE(pixel(selected, 10, 10), QColor(Qt::blue));
    EXPECT_EQ(pixel(selected, 70, 10).alpha(), 0);

    // A picture that cannot be read gives nothing.
    EXPECT_TRUE(provider.requestPixmap(QStringLiteral("checked/no/such.png"), nullptr, QSize(10, 10)).isNull());
}

// While its playlist runs, the button's picture comes darkened as a gamma of
// one half darkens it, each channel squared, its shape and size kept; so
// does the pattern of a selected one.
TEST(PlaylistImageProvider, DarkensThePictureOfARunningPlaylist)
{
    OrvelloTest::TempDir folder;
    const QString path = folder.path() + QStringLiteral("/button # 100%.png");
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixelColor(x, y, QColor(128, 200, 255));
    ASSERT_TRUE(picture.save(path));
    // Encoding turns each slash into %2F, the # into %23 and the % into %25, so the provider has
    // to decode the path before it can open the file.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(path));

    PlaylistImageProvider provider;
    QSize size;
    const QPixmap plain = provider.requestPixmap(QStringLiteral("not_checked") + encoded, &size, QSize(-1, -1));
    const QPixmap dark = provider.requestPixmap(QStringLiteral("dimmed_not_checked") + encoded, &size, QSize(80, 60));
    EXPECT_EQ(size, QSize(40, 30));
    EXPECT_EQ(dark.size(), QSize(80, 60));
    EXPECT_EQ(pixel(plain, 5, 5), QColor(128, 200, 255));
    // 128 * 128 / 255 is 64.3 and 200 * 200 / 255 is 156.9, rounded to 64 and 157; 255 stays 255.
    EXPECT_EQ(pixel(dark, 10, 10), QColor(64, 157, 255));
    EXPECT_EQ(pixel(dark, 70, 10).alpha(), 0);

    const QPixmap selected = provider.requestPixmap(QStringLiteral("checked") + encoded, nullptr, QSize(-1, -1));
    const QPixmap selectedDark =
        provider.requestPixmap(QStringLiteral("dimmed_checked") + encoded, nullptr, QSize(-1, -1));
    ASSERT_EQ(selectedDark.size(), selected.size());
    const QColor light = pixel(selected, 1, 1);
    const QColor darkened = pixel(selectedDark, 1, 1);
    EXPECT_EQ(darkened.alpha(), light.alpha());
    // Adding 127 makes the integer division round to the nearest value.
    EXPECT_NEAR(darkened.red(), (light.red() * light.red() + 127) / 255, 2);
    EXPECT_LT(darkened.green(), light.green());
}

} // namespace
