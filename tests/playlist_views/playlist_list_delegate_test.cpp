/*
 * Exercises a list delegate that paints a small coloured square in a row and, if asked for, a
 * delete button at the right. The model rows carry just a label and a playlist id, so the tests
 * change the archive and paint the same row again to see the effect. Painting is judged from
 * pixels of a transparent image, deletion from the undo stack and the committed archive. Mouse
 * events go straight to the delegate, with a hand-made row rectangle in place of a view's layout.
 */
#include "playlist_views/playlist_list_delegate.h"

#include "playlist_test_support.h"

#include "edit_commands/playlist_commands.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

using namespace PlaylistViewsTest;

// The delegate's colours are written with 8 bits a channel.
::testing::AssertionResult sameColour(const QColor &a, const QColor &b)
{
    // Both colours are cut to 8 bits first, then each channel, alpha included, may be off by one:
    // 127 matches 128 but not 129.
    const QRgb x = a.rgba();
    const QRgb y = b.rgba();
    if (std::abs(qRed(x) - qRed(y)) <= 1 && std::abs(qGreen(x) - qGreen(y)) <= 1 &&
        std::abs(qBlue(x) - qBlue(y)) <= 1 && std::abs(qAlpha(x) - qAlpha(y)) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.name(QColor::HexArgb).toStdString() << " is not "
                                         << b.name(QColor::HexArgb).toStdString();
}

class PlaylistItemDelegateTest : public PlaylistLocationTest
{
protected:
    // The id is not looked up, so a row may name a playlist that does not exist. The model owns
    // the item once it is appended.
    QModelIndex rowFor(qint32 playlistId)
    {
        auto *item = new QStandardItem(QStringLiteral("Playlist"));
        item->setData(quint32(playlistId), PlaylistItemDelegate::ObjectIdRole);
        model.appendRow(item);
        // Only an item that is already in the model has a valid index, so this comes after
        // appendRow.
        return model.indexFromItem(item);
    }

    // The indicator as it draws itself, and the colour in its middle.
    QColor indicatorColour(PlaylistItemDelegate::IndicatorDecoration &indicator, const QModelIndex &index)
    {
        QImage image(indicator.width(), indicator.height(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it must be cleared before painting.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        indicator.paint(&painter, QStyleOptionViewItem(), index);
        painter.end();
        // At a width of 12 this reads x = 6, away from the edges, where smoothing could alter the
        // colour.
        return image.pixelColor(indicator.width() / 2, indicator.height() / 2);
    }

    // Changes only the archive; the row's index stays as it was, so the next paint must find the
    // new tag through the id.
    void setTag(qint32 playlistId, quint32 tag)
    {
        EditCommandsTest::commitEdit(
            [&] { Archive::editObject(Kiv::Playlist::arrayId, quint32(playlistId)).as<Kiv::Playlist>()->setTag(tag); });
    }

    QStandardItemModel model;
    QListView view;
};

TEST_F(PlaylistItemDelegateTest, TheSquareShowsTheTagColourAndWhetherTheScheduleUsesThePlaylist)
{
    const qint32 playlist = addPlaylist();
    const QModelIndex index = rowFor(playlist);
    PlaylistItemDelegate::IndicatorDecoration indicator(12);
    // Tags 0 to 3 each have their own colours; higher ones, such as 4 and 200, fall back to entry
    // -1.
    const struct
    {
        quint32 tag;
        int colours;
    } tags[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, -1}, {200, -1}};
    for (const auto &t : tags) {
        setTag(playlist, t.tag);
        EXPECT_TRUE(sameColour(indicatorColour(indicator, index), playlistTagColours(t.colours).first)) << t.tag;
    }
    setTag(playlist, 1);
    // The loop expected the first colour of each pair, as no event used the playlist. With this
    // event stored, tag 1 must give the second.
    storeEvent(EditCommandsTest::wallClock(2025, 3, 3, 9), 3600, playlist);
    EXPECT_TRUE(sameColour(indicatorColour(indicator, index), playlistTagColours(1).second));
    // A row whose playlist is gone is grey.
    EXPECT_TRUE(sameColour(indicatorColour(indicator, rowFor(150)), playlistTagColours(-1).first));
}

TEST_F(PlaylistItemDelegateTest, TheDeleteButtonDeletesThePlaylistWhileEnabled)
{
    const qint32 playlist = addPlaylist();
    const QModelIndex index = rowFor(playlist);
    PlaylistItemDelegate delegate(&metaData, true, &view);
    ASSERT_NE(delegate.deleteDecoration(), nullptr);
    const int h = QFontMetrics(view.font()).height();
    EXPECT_EQ(delegate.deleteDecoration()->width(), h - 2);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 240, delegate.minimumHeight());
    // QRect's right edge is inclusive: 239 for this row. With a rightWidth of 20 the click lands
    // at x = 229, the middle of the button's area.
    const QPoint onButton(option.rect.right() - delegate.rightWidth() / 2, option.rect.center().y());
    const auto release = [&] {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(onButton), QPointF(onButton), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
        return delegate.editorEvent(&event, &model, option, index);
    };

    // While disabled, the release is reported as not handled and no command reaches the undo
    // stack.
    delegate.setDeleteEnabled(false);
    EXPECT_FALSE(release());
    EXPECT_EQ(EditCommandsTest::undoStack().count(), 0);
    delegate.setDeleteEnabled(true);
    EXPECT_TRUE(release());
    EXPECT_EQ(EditCommandsTest::undoStack().text(0), QStringLiteral("Delete playlist"));
    EXPECT_FALSE(EditCommandsTest::committed<Kiv::Playlist>(quint32(playlist)));
    // Gone already: the click is still taken, no second command.
    EXPECT_TRUE(release());
    EXPECT_EQ(EditCommandsTest::undoStack().count(), 1);
}

TEST_F(PlaylistItemDelegateTest, TheIconShowsOnlyUnderTheMouseAndNotWhileDisabled)
{
    // The application's icons come through the "qnta" search path; here a
    // folder of this test gives the one icon the delegate asks for.
    QTemporaryDir icons;
    ASSERT_TRUE(QDir(icons.path()).mkpath(QStringLiteral("icons")));
    QFile svg(icons.filePath(QStringLiteral("icons/remove.svg")));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
              "<circle cx=\"8\" cy=\"8\" r=\"7\" fill=\"#8a8a8a\"/></svg>");
    svg.close();
    // Search paths are shared by the whole process, so the old list is kept and put back as soon
    // as the delegate is built.
    const QStringList previous = QDir::searchPaths(QStringLiteral("qnta"));
    QDir::setSearchPaths(QStringLiteral("qnta"), {icons.path()});
    const QModelIndex index = rowFor(addPlaylist());
    PlaylistItemDelegate delegate(&metaData, true, &view);
    QDir::setSearchPaths(QStringLiteral("qnta"), previous);
    auto *button = delegate.deleteDecoration();
    // Paints the button on a transparent image and tells whether any pixel changed.
    const auto drawn = [&](bool hovered) {
        QImage image(button->width(), button->height(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        if (hovered)
            option.state |= QStyle::State_MouseOver;
        button->paint(&painter, option, index);
        painter.end();
        return image != [&] {
            QImage empty(image.size(), QImage::Format_ARGB32);
            empty.fill(Qt::transparent);
            return empty;
        }();
    };
    // Without an icon nothing would ever be drawn, and the checks that expect an empty image would
    // pass for the wrong reason.
    ASSERT_FALSE(button->pixmap().isNull());
    EXPECT_FALSE(drawn(false));
    EXPECT_TRUE(drawn(true));
    delegate.setDeleteEnabled(false);
    // The mouse is still over the button here, so being disabled is enough by itself to hide the
    // icon.
    EXPECT_FALSE(drawn(true));
}

TEST_F(PlaylistItemDelegateTest, WithoutDeleteButtonOnlyTheIndicatorAndTheMinimumRowHeight)
{
    const QModelIndex index = rowFor(addPlaylist());
    PlaylistItemDelegate delegate(&metaData, false, &view);
    EXPECT_EQ(delegate.deleteDecoration(), nullptr);
    EXPECT_EQ(delegate.rightWidth(), 0);
    EXPECT_GT(delegate.leftWidth(), 0);
    delegate.setDeleteEnabled(true); // nothing to enable
    QStyleOptionViewItem option;
    option.font = view.font();
    const QSize plain = delegate.sizeHint(option, index);
    // The minimum can raise a row but not shrink it: with a plain height of 20, a minimum of 40
    // gives 40 and a minimum of 1 gives 20. The width stays the same.
    delegate.setMinimumRowHeight(plain.height() + 20);
    EXPECT_EQ(delegate.sizeHint(option, index), QSize(plain.width(), plain.height() + 20));
    delegate.setMinimumRowHeight(1);
    EXPECT_EQ(delegate.sizeHint(option, index), plain);
}

} // namespace
