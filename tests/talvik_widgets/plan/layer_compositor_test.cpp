/*
 * Checks how layers are painted, how they report changes and how an image is placed in its layer.
 * A layer announces the area a change touches through its invalidated signal; the compositor
 * passes that on for the layers it holds and adds reports of its own when the list changes.
 * Painting runs the other way, from the compositor to its layers in list order, so the last layer
 * ends up on top. The image tests write a small picture to a temporary directory and check its
 * placement, clipping and reading.
 */
#include "talvik_widgets/plan/layer_compositor.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Talvik::CompositableLayer;
using Talvik::ImageLayer;
using Talvik::LayerCompositor;

namespace {

// Paints its rectangle in one colour and counts its paints.
class SolidLayer : public CompositableLayer
{
public:
    explicit SolidLayer(QColor colour = Qt::red) : colour(colour) {}
    void paint(QPainter &painter) override
    {
        ++paints;
        painter.fillRect(rect(), colour);
    }
    QColor colour;
    int paints = 0;
};

// The file name is fixed, so a second call with the same directory overwrites the first image. The
// directory must outlive the use of the path, as QTemporaryDir deletes its contents when
// destroyed.
QString writeImage(const QTemporaryDir &dir, QSize size, QColor colour = Qt::blue)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath("background.png");
    EXPECT_TRUE(image.save(path));
    return path;
}

// Without a signal an empty rectangle comes back, so a comparison fails instead of reading from an
// empty list.
QRectF lastRect(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QRectF() : spy.last().at(0).toRectF();
}

} // namespace

TEST(LayerCompositor, PaintsOnlyVisibleOpaqueLayersThatMeetTheArea)
{
    LayerCompositor compositor;
    auto shown = compositor.addLayer<SolidLayer>(Qt::red);
    shown->setRect(QRectF(0, 0, 10, 10));
    auto hidden = compositor.addLayer<SolidLayer>();
    hidden->setRect(QRectF(0, 0, 10, 10));
    hidden->setVisible(false);
    auto transparent = compositor.addLayer<SolidLayer>();
    transparent->setRect(QRectF(0, 0, 10, 10));
    transparent->setOpacity(0);
    auto elsewhere = compositor.addLayer<SolidLayer>();
    elsewhere->setRect(QRectF(50, 50, 10, 10));
    auto clipped = compositor.addLayer<SolidLayer>(Qt::green);
    clipped->setRect(QRectF(5, 0, 20, 20));

    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    // Pixels outside this 1 × 1 clip are expected to be painted below, so the compositor's area
    // replaces the clip instead of narrowing it, and the old clip is restored afterwards.
    painter.setClipRect(QRect(0, 0, 1, 1));
    compositor.paint(painter, QRectF(0, 0, 8, 8));
    EXPECT_FALSE(painter.hasClipping() && painter.clipBoundingRect() != QRectF(0, 0, 1, 1))
        << "the painter's state comes back";
    painter.end();

    EXPECT_EQ(shown->paints, 1);
    EXPECT_EQ(hidden->paints, 0);
    EXPECT_EQ(transparent->paints, 0);
    EXPECT_EQ(elsewhere->paints, 0);
    EXPECT_EQ(clipped->paints, 1);
    EXPECT_EQ(target.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(6, 6), QColor(Qt::green)) << "the upper layer paints last";
    // (9, 9) lies in the green layer, which spans (5, 0) to (25, 20), but outside the 8 × 8 area.
    EXPECT_EQ(target.pixelColor(9, 9), QColor(Qt::white)) << "painting is clipped to the area";
}

TEST(LayerCompositor, OpacityIsClampedAndOnlyChangesEmit)
{
    SolidLayer layer;
    QSignalSpy spy(&layer, &CompositableLayer::invalidated);
    // The opacity starts at 1, so 1.7 clamped to 1 is no change and emits nothing.
    layer.setOpacity(1.7);
    EXPECT_EQ(layer.opacity(), 1.0);
    EXPECT_EQ(spy.count(), 0);
    layer.setOpacity(-0.2);
    EXPECT_EQ(layer.opacity(), 0.0);
    EXPECT_EQ(spy.count(), 1);

    layer.setRect(QRectF(0, 0, 10, 10));
    ASSERT_EQ(spy.count(), 2);
    layer.setRect(QRectF(0, 0, 10, 10 + 1e-14));
    EXPECT_EQ(spy.count(), 2) << "fuzzy equal rectangles change nothing";
    layer.setPosition(QPointF(5, 0));
    EXPECT_EQ(lastRect(spy), QRectF(0, 0, 15, 10)) << "old and new together";
    layer.setSize(QSizeF(20, 20));
    EXPECT_EQ(lastRect(spy), QRectF(5, 0, 20, 20));
    layer.setCompositionMode(QPainter::CompositionMode_Multiply);
    EXPECT_EQ(spy.count(), 5);
    layer.setCompositionMode(QPainter::CompositionMode_Multiply);
    EXPECT_EQ(spy.count(), 5);
}

TEST(LayerCompositor, ListChangesReportTheirArea)
{
    LayerCompositor compositor;
    QSignalSpy spy(&compositor, &LayerCompositor::invalidated);
    auto a = compositor.addLayer<SolidLayer>();
    EXPECT_EQ(spy.count(), 0) << "an empty rectangle is not reported";
    a->setRect(QRectF(0, 0, 10, 10));
    EXPECT_EQ(spy.count(), 1) << "a layer's own signal reaches the compositor";
    auto b = compositor.addLayer<SolidLayer>();
    b->setRect(QRectF(20, 0, 10, 10));
    auto c = compositor.addLayer<SolidLayer>();
    c->setRect(QRectF(0, 20, 10, 10));
    EXPECT_EQ(compositor.boundingRect(), QRectF(0, 0, 30, 30));

    spy.clear();
    compositor.removeLayer(std::make_shared<SolidLayer>());
    EXPECT_EQ(spy.count(), 0) << "a stranger is not removed";

    // With one argument the layer goes to the end of the list; with a second one it goes directly
    // before that layer.
    compositor.moveLayer(a);
    EXPECT_EQ(compositor.layers(), (std::vector<LayerCompositor::LayerPointer>{b, c, a}));
    EXPECT_EQ(lastRect(spy), QRectF(0, 0, 10, 10));
    compositor.moveLayer(a, b);
    EXPECT_EQ(compositor.layers(), (std::vector<LayerCompositor::LayerPointer>{a, b, c}));

    compositor.removeLayer(b);
    EXPECT_EQ(lastRect(spy), QRectF(20, 0, 10, 10));
    spy.clear();
    // The test still holds a pointer to the layer, so it lives on after its removal.
    b->setOpacity(0.5);
    EXPECT_EQ(spy.count(), 0) << "a removed layer is disconnected";

    compositor.clear();
    // The union of the two layers left, (0, 0, 10, 10) and (0, 20, 10, 10).
    EXPECT_EQ(lastRect(spy), QRectF(0, 0, 10, 30));
    EXPECT_TRUE(compositor.layers().empty());
}

TEST(ImageLayer, PlacementByScalingMode)
{
    QTemporaryDir dir;
    ImageLayer layer;
    layer.setRect(QRectF(100, 100, 800, 800));
    layer.setImagePath(writeImage(dir, QSize(400, 200)));
    EXPECT_EQ(layer.imageSize(), QSize(400, 200));

    const struct
    {
        // The image is 400 × 200 and the layer 800 × 800 at (100, 100). Fit scales by the smaller
        // factor, 2, to 800 × 400 and centres it: y = 100 + (800 - 400) / 2 = 300. Fill scales by
        // the larger, 4, to 1600 × 800: x = 100 - (1600 - 800) / 2 = -300. An unknown mode such as
        // 7 gives empty rectangles.
        int mode;
        QRectF target;
        QRectF bounding;
    } cases[] = {
        {ImageLayer::OwnSize, {100, 100, 400, 200}, {100, 100, 400, 200}},
        {ImageLayer::Fit, {100, 300, 800, 400}, {100, 300, 800, 400}},
        {ImageLayer::Fill, {-300, 100, 1600, 800}, {-300, 100, 1600, 800}},
        {ImageLayer::Stretch, {100, 100, 800, 800}, {100, 100, 800, 800}},
        {7, {}, {}},
    };
    for (const auto &c : cases) {
        layer.setScalingMode(c.mode);
        EXPECT_EQ(layer.targetRect(), c.target) << c.mode;
        EXPECT_EQ(layer.boundingRect(), c.bounding) << c.mode;
    }

    layer.setScalingMode(ImageLayer::OwnSize);
    layer.setSize(QSizeF(300, 300));
    EXPECT_EQ(layer.boundingRect(), QRectF(100, 100, 300, 200)) << "cut to the rectangle";
}

TEST(ImageLayer, PaintsTheImageWithinTheCompositorClip)
{
    QTemporaryDir dir;
    LayerCompositor compositor;
    auto layer = compositor.addLayer<ImageLayer>();
    layer->setRect(QRectF(0, 0, 80, 80));
    layer->setImagePath(writeImage(dir, QSize(40, 20)));
    layer->setScalingMode(ImageLayer::Fill);

    QImage target(100, 100, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    compositor.paint(painter, QRectF(0, 0, 100, 100));
    painter.end();
    EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(78, 78), QColor(Qt::blue));
    // Filling scales the image by 4 to 160 × 80, centred from x = -40 to 120, so x = 85 would be
    // blue without the cut.
    EXPECT_EQ(target.pixelColor(85, 40), QColor(Qt::white)) << "a fill is cut at the rectangle";
}

TEST(ImageLayer, AMissingFilePaintsNothingAndTheSameImageIsNotReadAgain)
{
    QTemporaryDir dir;
    const QString path = writeImage(dir, QSize(40, 20));
    ImageLayer layer;
    layer.setRect(QRectF(0, 0, 80, 80));
    QSignalSpy spy(&layer, &CompositableLayer::invalidated);

    layer.setImage(path, QRect(0, 0, 10, 10));
    EXPECT_EQ(layer.imageSize(), QSize(10, 10)) << "the clip rectangle is read";
    EXPECT_EQ(spy.count(), 1);
    // With the file gone, reading again would lose the image, so a kept size proves that no read
    // took place.
    QFile::remove(path);
    layer.setImage(path, QRect(0, 0, 10, 10));
    EXPECT_EQ(layer.imageSize(), QSize(10, 10)) << "unchanged: not read again";
    EXPECT_EQ(spy.count(), 1);

    // A changed clip rectangle does cause a read, which now fails and leaves a null pixmap.
    layer.setClipRect(QRect());
    EXPECT_TRUE(layer.pixmap().isNull());
    EXPECT_FALSE(layer.imageSize().isValid());
    EXPECT_EQ(spy.count(), 2);

    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    layer.paint(painter);
    painter.end();
    EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::white));
}
