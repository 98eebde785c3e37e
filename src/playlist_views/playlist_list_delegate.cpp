/*
 * Paints the rows of the playlist lists and handles the delete button on them. The delegate puts
 * two decorations beside the content its base class draws: a tag square on the left and, when
 * asked for, a button on the right. Both find their playlist through the object id in the row's
 * data. The square looks the playlist and its schedule use up again whenever it is painted, so
 * neither is kept here.
 */
#include "playlist_views/playlist_list_delegate.h"

#include "playlist_views/playlist_removal.h"

#include "kiv/media_metadata_source.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "talvik_core/archive/archive_api.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>

#include <memory>

namespace {

quint32 playlistIdOf(const QModelIndex &index)
{
    return index.data(PlaylistItemDelegate::ObjectIdRole).toUInt();
}

} // namespace

std::pair<QColor, QColor> playlistTagColours(int tag)
{
    // Alpha 200 of 255 lets a little of the row's background show through.
    const auto fill = [](int r, int g, int b) { return QColor(r, g, b, 200); };
    switch (tag) {
    case 0: return {QColor(0x2c, 0x68, 0x99), fill(0xc0, 0xe3, 0xff)};
    case 1: return {QColor(0x21, 0x7b, 0x4c), fill(0x6d, 0xcc, 0xa7)};
    case 2: return {QColor(0xa2, 0x86, 0x0a), fill(0xff, 0xe8, 0x80)};
    case 3: return {QColor(0x80, 0x26, 0x27), fill(0xff, 0xa4, 0xa5)};
    default: return {QColor(0x64, 0x64, 0x64), fill(0xc0, 0xc0, 0xc0)};
    }
}

PlaylistItemDelegate::IndicatorDecoration::IndicatorDecoration(int size) : Decoration(size, size)
{
}

void PlaylistItemDelegate::IndicatorDecoration::paint(QPainter *painter, const QStyleOptionViewItem &,
                                                      const QModelIndex &index) const
{
    const quint32 id = playlistIdOf(index);
    // Without an open database, or without a playlist for the id, the tag stays -1 and the square
    // comes out grey and unscheduled.
    int tag = -1;
    bool scheduled = false;
    if (Archive::getCurrentDatabaseId() >= 0) {
        if (const auto playlist = Archive::getConstObject<Kiv::Playlist>(id)) {
            tag = int(playlist->getTag());
            scheduled = Kiv::UsageTracker::getPlaylistEventUsage(id).any();
        }
    }
    const auto [outline, fill] = playlistTagColours(tag);
    const QRect square(0, 0, width(), height());
    painter->save();
    painter->setPen(outline);
    // The rectangle is one pixel short because a one pixel pen adds a pixel at the right and
    // bottom: for size 8 it is 7 by 7, and the outline covers pixels 0 to 7. An unscheduled
    // playlist's square is solid in the outline colour.
    painter->fillRect(square.adjusted(0, 0, -1, -1), scheduled ? fill : outline);
    painter->drawRect(square.adjusted(0, 0, -1, -1));
    painter->restore();
}

PlaylistItemDelegate::DeleteButtonDecoration::DeleteButtonDecoration(const QIcon &icon, int size,
                                                                     Kiv::MediaMetaDataSource *metaData)
    : HoverIcon(icon, size), m_metaData(metaData)
{
}

void PlaylistItemDelegate::DeleteButtonDecoration::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                                         const QModelIndex &index) const
{
    if (m_enabled)
        HoverIcon::paint(painter, option, index);
}

bool PlaylistItemDelegate::DeleteButtonDecoration::editorEvent(QMouseEvent *, const QModelIndex &index)
{
    // A disabled button is not painted, so it must not act on events either.
    if (!m_enabled)
        return false;
    removePlaylistAsking(m_metaData, qint32(playlistIdOf(index)));
    return true;
}

PlaylistItemDelegate::PlaylistItemDelegate(Kiv::MediaMetaDataSource *metaData, bool withDeleteButton,
                                           QAbstractItemView *view)
    : Delegate(view)
{
    // Both decorations follow the font: a height of 16 gives a button of 14 and a square of 8.
    const int h = QFontMetrics(view ? view->font() : QFont()).height();
    if (withDeleteButton) {
        m_deleteDecoration =
            new DeleteButtonDecoration(QIcon(QStringLiteral("qnta:/icons/remove.svg")), h - 2, metaData);
        setRightDecoration(m_deleteDecoration);
    }
    setLeftDecoration(new IndicatorDecoration(h / 2));
}

void PlaylistItemDelegate::setDeleteEnabled(bool enabled)
{
    if (m_deleteDecoration)
        m_deleteDecoration->setEnabled(enabled);
}

QSize PlaylistItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = Delegate::sizeHint(option, index);
    // This can only raise the row: a hint of 20 with a minimum of 32 gives 32, and the default 0
    // keeps the hint.
    size.setHeight(std::max(size.height(), m_minimumRowHeight));
    return size;
}
