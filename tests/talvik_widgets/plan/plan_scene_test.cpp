/*
 * Renders the plan scene into small images and reads single pixels to pin down how the grid and
 * the background image are painted. The grid tests share one 100 by 100 scene with one attached
 * view, whose transform must be set before rendering because the grid takes its scale from there.
 * The remaining tests build their own scene and check signals, layer rectangles or selection
 * bounds.
 */
#include "talvik_widgets/plan/plan_scene.h"

#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Talvik::PlanScene;

namespace {

// Paints the scene's background as a view at the scale would: the grid
// reads its scale from the scene's one view.
QImage renderBackground(PlanScene &scene, QGraphicsView &view, double scale)
{
    view.setTransform(QTransform::fromScale(scale, scale));
    const QRectF source = scene.sceneRect();
    // Scene x lands at pixel x times scale; at 0.09 the 100-unit scene shrinks to 9 by 9 pixels.
    QImage image((source.size() * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), source);
    return image;
}

// Spacing 10 with 5 subdivisions gives a fine line every 10 units and a major one every 50. The
// view is declared after the scene it shows, so it is destroyed first.
struct GridFixture : ::testing::Test
{
    GridFixture()
    {
        scene.setSceneRect(0, 0, 100, 100);
        scene.setBackgroundColour(Qt::white);
        scene.setGridStyle(PlanScene::LineGrid);
        scene.setGridSpacing(10);
        scene.setGridSubdivisions(5);
    }
    PlanScene scene;
    QGraphicsView view{&scene};
};

} // namespace

TEST_F(GridFixture, LinesFadeAndDisappearWithTheScale)
{
    const QColor faint(127, 127, 127);
    // The distance between lines in pixels decides. At 1.0 fine lines are 10 apart and faint,
    // major ones 50 apart and black. At 0.4 fine lines would be 4 apart and vanish, while major
    // ones, 20 apart, turn faint. At 0.09 even major lines would be 4.5 apart, so none is drawn.
    const struct
    {
        double scale;
        QColor fineLine; // at scene x 10
        QColor majorLine; // at scene x 50
    } cases[] = {
        {1.0, faint, Qt::black},
        {0.4, Qt::white, faint},
        {0.09, Qt::white, Qt::white},
    };
    for (const auto &c : cases) {
        const QImage image = renderBackground(scene, view, c.scale);
        // Scene y 25 lies midway between the horizontal lines at 20 and 30, so only vertical lines
        // can colour the probed pixels.
        const int y = int(25 * c.scale);
        // Comparing red alone is enough because the expected colours are all greys; the tolerance
        // of 2 absorbs rounding in the blend.
        const auto near = [](QColor a, QColor b) { return std::abs(a.red() - b.red()) <= 2; };
        EXPECT_TRUE(near(image.pixelColor(int(10 * c.scale), y), c.fineLine))
            << c.scale << " fine " << image.pixelColor(int(10 * c.scale), y).name().toStdString();
        EXPECT_TRUE(near(image.pixelColor(int(50 * c.scale), y), c.majorLine))
            << c.scale << " major " << image.pixelColor(int(50 * c.scale), y).name().toStdString();
    }
}

TEST_F(GridFixture, OneSubdivisionMakesEveryLineMajorAndTheBorderStaysClear)
{
    // A major cell is now as large as a fine one, so the lines at 10 and 20, faint with five
    // subdivisions, turn black.
    scene.setGridSubdivisions(1);
    const QImage image = renderBackground(scene, view, 1.0);
    EXPECT_EQ(image.pixelColor(10, 25), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(20, 25), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(0, 25), QColor(Qt::white)) << "no line on the left border";
    EXPECT_EQ(image.pixelColor(25, 0), QColor(Qt::white)) << "no line on the top border";
    EXPECT_EQ(image.pixelColor(99, 25), QColor(Qt::white));

    scene.setAsymmetricGridSpacing(QPoint(0, 0));
    EXPECT_EQ(scene.asymmetricGridSpacing(), QPoint(10, 10)) << "refused";
}

TEST_F(GridFixture, DotsThinOutLikeLinesAndAnUnknownStyleDrawsNothing)
{
    scene.setGridStyle(PlanScene::DotGrid);
    const QImage fine = renderBackground(scene, view, 1.0);
    EXPECT_EQ(fine.pixelColor(10, 10), QColor(Qt::black));
    // This point is on the horizontal line y = 10 but between two dots, so a line grid would have
    // coloured it.
    EXPECT_EQ(fine.pixelColor(15, 10), QColor(Qt::white));
    // Dots closer than the minimum spacing mark the major cells only.
    const QImage major = renderBackground(scene, view, 0.2);
    // At 0.2 fine dots would sit 2 pixels apart, major ones 10 apart.
    EXPECT_EQ(major.pixelColor(2, 2), QColor(Qt::white)) << "no dot at (10, 10)";
    EXPECT_EQ(major.pixelColor(10, 10), QColor(Qt::black)) << "the dot at (50, 50)";
    const QImage none = renderBackground(scene, view, 0.09);
    EXPECT_EQ(none.pixelColor(4, 4), QColor(Qt::white));

    scene.setGridStyle(7);
    const QImage unknown = renderBackground(scene, view, 1.0);
    EXPECT_EQ(unknown.pixelColor(10, 25), QColor(Qt::white));
}

TEST(PlanScene, GridSettersEmitOnlyOnChange)
{
    PlanScene scene;
    QSignalSpy spacing(&scene, &PlanScene::gridSpacingChanged);
    QSignalSpy asymmetricSpacing(&scene, &PlanScene::asymmetricGridSpacingChanged);
    QSignalSpy subdivisions(&scene, &PlanScene::gridSubdivisionsChanged);
    QSignalSpy asymmetricSubdivisions(&scene, &PlanScene::asymmetricGridSubdivisionsChanged);
    std::vector<QString> order;
    // Both lambdas append to one list, since separate spies count signals but cannot show their
    // order relative to each other.
    QObject::connect(&scene, &PlanScene::asymmetricGridSpacingChanged, [&] { order.push_back("asymmetric"); });
    QObject::connect(&scene, &PlanScene::gridSpacingChanged, [&] { order.push_back("spacing"); });

    // 0x80000000 is one more than the largest int, and QPoint stores its coordinates as int.
    for (uint refused : {0u, 10u, 0x80000000u})
        scene.setGridSpacing(refused);
    EXPECT_EQ(spacing.count() + asymmetricSpacing.count(), 0);
    scene.setGridSpacing(12);
    EXPECT_EQ(scene.asymmetricGridSpacing(), QPoint(12, 12));
    EXPECT_EQ(order, (std::vector<QString>{"asymmetric", "spacing"}));
    EXPECT_EQ(spacing.last().at(0).toUInt(), 12u);

    scene.setGridSubdivisions(0);
    scene.setGridSubdivisions(1);
    EXPECT_EQ(subdivisions.count(), 0);
    scene.setAsymmetricGridSubdivisions(QPoint(1, 3));
    EXPECT_EQ(asymmetricSubdivisions.count(), 1);
    // The single-number setter compares with the horizontal count only, so asking for 1 after (1,
    // 3) is no change and the vertical 3 survives.
    scene.setGridSubdivisions(1);
    EXPECT_EQ(subdivisions.count(), 0) << "equal to the horizontal count";
    EXPECT_EQ(scene.asymmetricGridSubdivisions(), QPoint(1, 3));
    // Unlike the plain 1 above, this is applied to both axes: (1, 3) becomes (1, 1) and both
    // signals fire.
    scene.setGridSubdivisions(0x80000000u);
    EXPECT_EQ(scene.asymmetricGridSubdivisions(), QPoint(1, 1)) << "a huge count counts as 1";
    EXPECT_EQ(subdivisions.count(), 1);
    // One negative coordinate rejects the whole pair; the valid 4 is not taken over and nothing is
    // emitted.
    scene.setAsymmetricGridSubdivisions(QPoint(-1, 4));
    EXPECT_EQ(scene.asymmetricGridSubdivisions(), QPoint(1, 1));
    EXPECT_EQ(asymmetricSubdivisions.count(), 2);
}

TEST(PlanScene, BackgroundImageLayerFollowsTheSceneRect)
{
    PlanScene scene;
    EXPECT_EQ(scene.backgroundImageRect(), QRect(0, 0, -1, -1));
    QTemporaryDir dir;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath("plan.png");
    ASSERT_TRUE(image.save(path));

    scene.setSceneRect(0, 0, 200, 100);
    scene.setBackgroundImage(path);
    // The image rectangle keeps the picture's own 40 by 30 pixels, while the layer's rectangle
    // spans the scene and has to follow its changes.
    EXPECT_EQ(scene.backgroundImageRect(), QRect(0, 0, 40, 30));
    EXPECT_EQ(scene.backgroundImageLayer()->rect(), QRectF(0, 0, 200, 100));
    scene.setSceneRect(0, 0, 300, 100);
    EXPECT_EQ(scene.backgroundImageLayer()->rect(), QRectF(0, 0, 300, 100));
    scene.setBackgroundImageMultiply(true);
    EXPECT_EQ(scene.backgroundImageLayer()->compositionMode(), int(QPainter::CompositionMode_Multiply));
    scene.setBackgroundImageScaling(Talvik::ImageLayer::Stretch);

    QGraphicsView view(&scene);
    QImage target(300, 100, QImage::Format_RGB32);
    target.fill(Qt::white);
    scene.setBackgroundColour(Qt::white);
    QPainter painter(&target);
    scene.render(&painter, QRectF(target.rect()), scene.sceneRect());
    painter.end();
    // Pixel (250, 80) lies outside the unscaled 40 by 30 image, so red there needs the stretch.
    // Multiplying red by white leaves it red.
    EXPECT_EQ(target.pixelColor(250, 80), QColor(Qt::red)) << "stretched over the scene, multiplied on white";

    auto other = std::make_shared<Talvik::LayerCompositor>();
    scene.setLayerCompositor(other);
    EXPECT_EQ(scene.layerCompositor(), other);
}

TEST(PlanScene, SelectionRectIsCachedUntilTheSelectionChanges)
{
    PlanScene scene;
    auto *a = scene.addRect(QRectF(0, 0, 10, 10));
    auto *b = scene.addRect(QRectF(50, 50, 10, 10));
    a->setFlag(QGraphicsItem::ItemIsSelectable);
    b->setFlag(QGraphicsItem::ItemIsSelectable);
    a->setSelected(true);
    b->setSelected(true);
    // The default pen is 1 wide and adds half a unit on each side, so the union runs from -0.5 to
    // 60.5, which is 61 units.
    EXPECT_EQ(scene.selectionBoundingRect(), QRectF(-0.5, -0.5, 61, 61));
    b->setSelected(false);
    EXPECT_EQ(scene.selectionBoundingRect(), QRectF(-0.5, -0.5, 11, 11));
}
