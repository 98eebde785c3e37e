/*
 * Checks how icon files are picked, loaded and painted on dense screens. The path tests write
 * small PNGs into a temporary directory and compare the path chosen for a device pixel ratio. The
 * later tests cover icons built from file lists, the screen's resolution figures and a pixmap
 * drawn pixel for pixel.
 */
#include "talvik_widgets/high_resolution.h"
#include "talvik_widgets/kit_resources.h"

#include "orvello_test/temp_dir.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Encodes a plain square of colour through an in-memory buffer, so a test can write real image
// files without shipping any.
QByteArray pngOfSize(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(HighResolutionPath, TheTwinServesOnlyDenseScreensAndOnlyWhenItExists)
{
    OrvelloTest::TempDir dir;
    const QString icon = dir.writeFile("icons/icon.png", pngOfSize(16, 16, Qt::red));
    const QString iconTwin = dir.writeFile("icons/icon@2x.png", pngOfSize(32, 32, Qt::red));
    const QString lonely = dir.writeFile("icons/lonely.png", pngOfSize(16, 16, Qt::red));
    // The archives hold no image: choosing a path goes by file names, so the content does not
    // matter here.
    const QString archive = dir.writeFile("icons/data.tar.gz", "x");
    const QString archiveTwin = dir.writeFile("icons/data@2x.tar.gz", "x");

    struct Case
    {
        QString path;
        double ratio;
        QString expected;
    };
    // The switch to the twin lies between 1.5 and 1.6. A file without a twin, or one that does not
    // exist, comes back as it was given.
    const Case cases[] = {
        {icon, 1.0, icon},
        {icon, 1.5, icon},
        {icon, 1.6, iconTwin},
        {icon, 2.0, iconTwin},
        {lonely, 2.0, lonely},
        // Everything after the first dot stays behind the infix.
        {archive, 2.0, archiveTwin},
        {dir.filePath("icons/missing.png"), 2.0, dir.filePath("icons/missing.png")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Talvik::highResolutionPath(c.path, c.ratio), c.expected) << c.path.toStdString() << " " << c.ratio;
}

TEST(HighResolutionPath, FindsTheKitsTwinsThroughItsSearchPath)
{
    const QString document = Talvik::kitIconPath(Talvik::KitIcon::Document);
    EXPECT_TRUE(document.startsWith("talvik:/"));
    EXPECT_EQ(Talvik::highResolutionPath(document, 2.0), "talvik:/talvik_widgets/icons/document@2x.png");
    EXPECT_EQ(Talvik::loadPixmap(document).size(), QSize(48, 48));
}

TEST(IconFromFiles, HoldsTheFilesThatExist)
{
    OrvelloTest::TempDir dir;
    const QString small = dir.writeFile("small.png", pngOfSize(16, 16, Qt::blue));
    EXPECT_TRUE(Talvik::iconFromFiles({dir.filePath("missing.png")}).isNull());
    EXPECT_TRUE(Talvik::iconFromFiles({}).isNull());

    // A missing path in the list is skipped and does not empty the icon, as long as another file
    // exists.
    const QIcon icon = Talvik::iconFromFiles({dir.filePath("missing.png"), small});
    ASSERT_FALSE(icon.isNull());
    const QPixmap pixmap = Talvik::pixmapFromPath(small, 16);
    EXPECT_EQ(pixmap.size(), QSize(16, 16));
    EXPECT_EQ(pixmap.toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_TRUE(Talvik::pixmapFromPath(dir.filePath("missing.png"), 16).isNull());
}

TEST(ScreenResolution, AnswersWholeMultiplesOf96)
{
    EXPECT_GT(Talvik::screenDpi(), 0);
    EXPECT_EQ(Talvik::screenDpiX() % 96, 0);
    EXPECT_EQ(Talvik::screenDpiY() % 96, 0);
    EXPECT_GE(Talvik::screenDpiX(), 96);
    EXPECT_EQ(Talvik::scaledLength(17), 17);
    EXPECT_EQ(Talvik::scaledLength(2.5), 2.5);
}

TEST(DrawPixmapAtPixelSize, IgnoresTheDevicePixelRatio)
{
    QPixmap pixmap(20, 10);
    pixmap.fill(Qt::green);
    pixmap.setDevicePixelRatio(2.0);
    QImage target(40, 40, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    Talvik::drawPixmapAtPixelSize(painter, pixmap, 5.0, 5.0);
    painter.end();
    // Drawn at (5, 5), the 20 by 10 pixels cover x 5 to 24 and y 5 to 14, so (24, 14) is the last
    // green pixel and the other two probes lie just outside. Honouring the ratio of 2 would shrink
    // the picture to 10 by 5 and leave (24, 14) black.
    EXPECT_EQ(target.pixelColor(24, 14), QColor(Qt::green));
    EXPECT_EQ(target.pixelColor(25, 5), QColor(Qt::black));
    EXPECT_EQ(target.pixelColor(5, 15), QColor(Qt::black));
}
