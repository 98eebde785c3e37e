#include "application_framework/gui/views/recent_files_delegate.h"
#include "application_framework/gui/views/splitter_geometry_manager.h"

#include "orvello_test/settings_scope.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSplitter>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QSplitter> twoPanes()
{
    auto splitter = std::make_unique<QSplitter>();
    splitter->addWidget(new QLabel(QStringLiteral("left")));
    splitter->addWidget(new QLabel(QStringLiteral("right")));
    splitter->resize(600, 200);
    return splitter;
}

} // namespace

TEST(SplitterGeometry, SizesTravelFromSplittersToSettingsAndBack)
{
    OrvelloTest::SettingsScope settings;
    SplitterGeometryManager &manager = *SplitterGeometryManager::instance();
    auto left = twoPanes();
    auto right = twoPanes();
    manager.addSplitter(left.get(), 0, QStringLiteral("Test/LeftWidth"), 150);
    manager.addSplitter(left.get(), 1, QStringLiteral("Test/Other"), 99);
    manager.addSplitter(right.get(), 1, QStringLiteral("Test/RightWidth"), 220);

    // Nothing stored: the defaults; the second registration changed nothing.
    manager.restoreSizes();
    // The other pane is asked for 1 pixel; the splitter's own rules (here
    // the labels' minimum widths) share out the rest.
    EXPECT_EQ(manager.size(left.get()), 150);
    EXPECT_EQ(manager.size(right.get()), 220);
    EXPECT_GT(left->sizes().value(0), left->sizes().value(1));
    EXPECT_GT(right->sizes().value(1), right->sizes().value(0));

    // Saving after a restore without moves writes back the restored sizes.
    manager.saveSizes();
    EXPECT_EQ(settings.store().value(QStringLiteral("Test/LeftWidth")).toInt(), 150);
    EXPECT_EQ(settings.store().value(QStringLiteral("Test/RightWidth")).toInt(), 220);
    EXPECT_FALSE(settings.store().value(QStringLiteral("Test/Other")).isValid());

    // A stored size wins over the default; a destroyed splitter is skipped.
    settings.store().setValue(QStringLiteral("Test/LeftWidth"), 300);
    right.reset();
    manager.restoreSizes();
    EXPECT_EQ(manager.size(left.get()), 300);
    manager.saveSizes();
    EXPECT_EQ(settings.store().value(QStringLiteral("Test/RightWidth")).toInt(), 220);

    // A move is taken from the splitter's own sizes, and saved only later.
    left->setSizes({200, 400});
    QMetaObject::invokeMethod(left.get(), "splitterMoved", Q_ARG(int, 200), Q_ARG(int, 1));
    EXPECT_EQ(manager.size(left.get()), left->sizes().value(0));
    EXPECT_EQ(settings.store().value(QStringLiteral("Test/LeftWidth")).toInt(), 300);
    manager.saveSizes();
    EXPECT_EQ(settings.store().value(QStringLiteral("Test/LeftWidth")).toInt(), left->sizes().value(0));

    // A view built again: its new splitter under the destroyed one's key is
    // the one saved, whatever order the two have in memory.
    auto rebuilt = twoPanes();
    manager.addSplitter(rebuilt.get(), 1, QStringLiteral("Test/RightWidth"), 220);
    manager.restoreSizes();
    rebuilt->setSizes({400, 200});
    QMetaObject::invokeMethod(rebuilt.get(), "splitterMoved", Q_ARG(int, 400), Q_ARG(int, 1));
    manager.saveSizes();
    EXPECT_EQ(settings.store().value(QStringLiteral("Test/RightWidth")).toInt(), rebuilt->sizes().value(1));
}

TEST(RecentFilesDelegate, ThreeLinesForAFileAndTheBaseLookWithout)
{
    QListWidget list;
    auto *plain = new QListWidgetItem(QStringLiteral("Browse..."), &list);
    auto *file = new QListWidgetItem(QStringLiteral("show"), &list);
    file->setData(RecentFilesDelegate::PathRole, QStringLiteral(ORVELLO_SOURCE_DIR "/CMakeLists.txt"));
    RecentFilesDelegate delegate;
    QStyledItemDelegate base;
    QStyleOptionViewItem option;
    option.initFrom(&list);
    const QModelIndex plainIndex = list.model()->index(0, 0);
    const QModelIndex fileIndex = list.model()->index(1, 0);
    EXPECT_EQ(delegate.sizeHint(option, plainIndex), base.sizeHint(option, plainIndex));
    EXPECT_EQ(delegate.sizeHint(option, fileIndex), QSize(200, 3 * QFontMetrics(option.font).height() + 10));
    (void)plain;
    (void)file;

    QImage image(200, delegate.sizeHint(option, fileIndex).height(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    option.rect = image.rect();
    {
        QPainter painter(&image);
        delegate.paint(&painter, option, fileIndex);
    }
    // Something was drawn on each of the three lines.
    const int h = QFontMetrics(option.font).height();
    for (int line = 0; line < 3; ++line) {
        bool inked = false;
        for (int y = 5 + line * h; y < 5 + (line + 1) * h && !inked; ++y)
            for (int x = 5; x < 195 && !inked; ++x)
                inked = image.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_TRUE(inked) << line;
    }
}
