/*
 * Paints single rows onto a recording device and checks the recorded pixmaps and texts, so no
 * images are compared. paintRow() builds a model of one item, has the delegate paint it and
 * returns the device's engine, which lists the name before the path. The item's roles decide
 * whether a path and a countdown appear. Widths are measured with the font that paintRow() sets,
 * so the checks do not depend on which font the platform picks for it.
 */
#include "talvik_widgets/recent_file_delegate.h"

#include "orvello_test/paint_recorder.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStandardItemModel>
#include <QTextItem>
#include <gtest/gtest.h>

#include <vector>

using Talvik::RecentFileDelegate;

namespace {

using OrvelloTest::RecordingDevice;
using OrvelloTest::RecordingEngine;

QIcon solidIcon(const QColor &colour)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// An empty path or an invalid secondsLeft leaves its role unset on the item, which is how a row
// without a path or a countdown reaches the delegate.
struct Row
{
    QString name;
    QString path;
    QVariant secondsLeft;
};

// Paints one row of the given width at the top of the device.
const RecordingEngine &paintRow(RecordingDevice &device, const Row &row, int width, bool showPath = true)
{
    QStandardItemModel model;
    auto *item = new QStandardItem(row.name);
    item->setData(solidIcon(Qt::red), Qt::DecorationRole);
    if (!row.path.isEmpty())
        item->setData(row.path, RecentFileDelegate::PathRole);
    // Asks whether there is a number and not how large it is, so 0 seconds would still set the
    // role.
    if (row.secondsLeft.isValid())
        item->setData(row.secondsLeft, RecentFileDelegate::SecondsLeftRole);
    model.appendRow(item);

    RecentFileDelegate delegate;
    delegate.setShowPath(showPath);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, width, 50);
    option.font = QFont("Sans", 10);
    option.fontMetrics = QFontMetrics(option.font);
    QPainter painter(&device);
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    // The reference points into the device, so the caller's device has to outlive it.
    return device.engine;
}

const QString longPath = "/Users/show/Locations/Winter garden/2025 season/projects/archive/opening night.ovl";

} // namespace

TEST(RecentFileDelegate, RowsAre50High)
{
    RecentFileDelegate delegate;
    EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(100, 50));
}

TEST(RecentFileDelegate, TheIconSitsOnePixelInAndTheTextAfterIt)
{
    RecordingDevice device(QSize(600, 50));
    const RecordingEngine &drawn = paintRow(device, {"opening.ovl", "/shows/opening.ovl", {}}, 600);
    ASSERT_EQ(drawn.pixmaps.size(), 1u);
    EXPECT_EQ(drawn.pixmaps[0].target, QRectF(1, 1, 48, 48));

    const RecordingEngine::Text *name = drawn.find("opening.ovl");
    const RecordingEngine::Text *path = drawn.find("/shows/opening.ovl");
    ASSERT_TRUE(name && path);
    // The icon's square takes 1 + 48 + 1 = 50 pixels, and the text has to begin within the two
    // that follow.
    EXPECT_GE(name->position.x(), 50);
    EXPECT_LT(name->position.x(), 52);
    EXPECT_TRUE(name->font.bold());
    // Two points above the 10 of the option's font.
    EXPECT_EQ(name->font.pointSize(), 12);
    // Name in the upper half, path in the lower.
    EXPECT_LE(name->position.y(), 25);
    EXPECT_GT(path->position.y(), 25);
    EXPECT_EQ(drawn.find(QObject::tr("Auto-load in")), nullptr);
}

TEST(RecentFileDelegate, ALongPathLosesItsMiddle)
{
    RecordingDevice device(QSize(300, 50));
    const RecordingEngine &drawn = paintRow(device, {"opening night.ovl", longPath, {}}, 300);
    ASSERT_EQ(drawn.texts.size(), 2u);
    const QString shown = drawn.texts[1].text;
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("/Users")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("opening night.ovl")) << shown.toStdString();
    // The icon's 50 pixels are taken off the row's 300, so the shortened path has to fit into 250.
    EXPECT_LE(QFontMetrics(QFont("Sans", 10)).horizontalAdvance(shown), 300 - 50);
}

TEST(RecentFileDelegate, OnlyTheAutoLoadingRowMakesRoomForTheCountdown)
{
    RecordingDevice plainDevice(QSize(420, 50));
    const RecordingEngine &plain = paintRow(plainDevice, {"opening night.ovl", longPath, {}}, 420);
    // A second device, because both results are references into their devices and are compared
    // with each other below.
    RecordingDevice countingDevice(QSize(420, 50));
    const RecordingEngine &counting = paintRow(countingDevice, {"opening night.ovl", longPath, 7}, 420);

    ASSERT_EQ(plain.texts.size(), 2u);
    ASSERT_EQ(counting.texts.size(), 4u);
    const QFontMetrics metrics(QFont("Sans", 10));
    EXPECT_LT(metrics.horizontalAdvance(counting.texts[1].text), metrics.horizontalAdvance(plain.texts[1].text));

    const RecordingEngine::Text *caption = counting.find(RecentFileDelegate::tr("Auto-load in"));
    const RecordingEngine::Text *seconds = counting.find("7");
    ASSERT_TRUE(caption && seconds);
    // The countdown's column is the caption's width plus 10 and ends one pixel before the row
    // does. A caption 80 wide would put its left edge at 420 - 1 - 90 = 329, which leaves 329 - 50
    // = 279 for the path.
    const double columnLeft = 420 - 1 - (metrics.horizontalAdvance(caption->text) + 10);
    EXPECT_GE(caption->position.x(), columnLeft - 1);
    EXPECT_GT(seconds->position.x(), caption->position.x());
    EXPECT_LT(caption->position.y(), seconds->position.y());
    EXPECT_EQ(seconds->font.pointSize(), 18);
    EXPECT_LE(metrics.horizontalAdvance(counting.texts[1].text), columnLeft - 50);
}

TEST(RecentFileDelegate, ARowWithoutAPathShowsItsNameAlone)
{
    RecordingDevice device(QSize(400, 50));
    const RecordingEngine &drawn = paintRow(device, {"Browse for an existing file...", {}, {}}, 400);
    ASSERT_EQ(drawn.texts.size(), 1u);
    EXPECT_EQ(drawn.texts[0].text, "Browse for an existing file...");
    // The bold name goes with having a path under it; alone it keeps the normal weight.
    EXPECT_FALSE(drawn.texts[0].font.bold());
    EXPECT_EQ(drawn.pixmaps.size(), 1u);
}

TEST(RecentFileDelegate, AFileWithoutAPlatformIconGetsTheKitsDrawing)
{
    const QFileIconProvider provider;
    const QIcon icon = RecentFileDelegate::fileIcon(provider, "/nowhere/opening.ovl");
    ASSERT_FALSE(icon.isNull());
    // An icon that is not null can still yield no pixmap, so it is rendered at the row's icon size
    // as well.
    EXPECT_FALSE(icon.pixmap(48, 48).isNull());
}
