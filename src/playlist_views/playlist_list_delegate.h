#pragma once

#include "talvik_widgets/delegates/decorated_delegate.h"

#include <QColor>

#include <utility>

class QAbstractItemView;

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// The outline and fill colours of a playlist tag (0 blue, 1 green, 2 yellow,
// 3 red, anything else, no playlist included, grey): the colours of the
// playlist's square in the lists and of its events in the calendars.
std::pair<QColor, QColor> playlistTagColours(int tag);

// The rows of the lists of playlists (the playlist picker, the playlist
// list): the playlist's name, a small square at the left in its tag colour
// that is filled when the schedule uses the playlist, and, when asked for,
// a delete button at the right, shown under the mouse. Each row carries its
// playlist's object id in role 257.
class PlaylistItemDelegate : public Talvik::DecoratedDelegate::Delegate
{
    Q_OBJECT

public:
    static constexpr int ObjectIdRole = Qt::UserRole + 1;

    class IndicatorDecoration : public Talvik::DecoratedDelegate::Decoration
    {
    public:
        explicit IndicatorDecoration(int size);

        void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    };

    class DeleteButtonDecoration : public Talvik::DecoratedDelegate::HoverIcon
    {
    public:
        DeleteButtonDecoration(const QIcon &icon, int size, Kiv::MediaMetaDataSource *metaData);

        void setEnabled(bool enabled) { m_enabled = enabled; }
        bool isEnabled() const { return m_enabled; }

        void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
        bool editorEvent(QMouseEvent *event, const QModelIndex &index) override;

    private:
        Kiv::MediaMetaDataSource *m_metaData;
        bool m_enabled = true;
    };

    // The metadata source is the application's, handed to the delete
    // command (the commands' installed source when null).
    PlaylistItemDelegate(Kiv::MediaMetaDataSource *metaData, bool withDeleteButton, QAbstractItemView *view);

    void setDeleteEnabled(bool enabled);
    void setMinimumRowHeight(int height) { m_minimumRowHeight = height; }
    int minimumRowHeight() const { return m_minimumRowHeight; }
    // Null without a delete button.
    DeleteButtonDecoration *deleteDecoration() const { return m_deleteDecoration; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_minimumRowHeight = 0;
    DeleteButtonDecoration *m_deleteDecoration = nullptr;
};
