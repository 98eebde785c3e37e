/*
 * Draws the rows of a recent-file list directly with a painter. paint() lays a row out from left
 * to right: hover background and focus frame, the icon, the name with the path under it, and the
 * countdown at the right edge. Texts, icon and seconds come from the model index on each call;
 * between calls the delegate keeps only the path switch and its icon provider. Fixed lengths pass
 * through scaledLength(), and the rest is derived from the row's height and font.
 */
#include "talvik_widgets/recent_file_delegate.h"

#include "talvik_widgets/high_resolution.h"
#include "talvik_widgets/kit_resources.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace Talvik {

RecentFileDelegate::RecentFileDelegate(QObject *parent) : QAbstractItemDelegate(parent)
{
}

void RecentFileDelegate::setShowPath(bool show)
{
    // Only stores the flag; rows already on screen change when their view next paints them.
    m_showPath = show;
}

QSize RecentFileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The height hint is the same for each row, with or without a path, and leaves 2 units around
    // the 48-unit icon that paint() draws.
    return QSize(100, int(scaledLength(50.0)));
}

// Without an icon theme the platform has no icon for a file, not even a
// generic one, and a row would show a gap where its icon belongs.
QIcon RecentFileDelegate::fileIcon(const QFileIconProvider &provider, const QString &path)
{
    QIcon icon = provider.icon(QFileInfo(path));
    if (icon.isNull())
        icon = provider.icon(QFileIconProvider::File);
    if (icon.isNull())
        icon = iconFromFiles({kitIconPath(KitIcon::Document)});
    return icon;
}

void RecentFileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect row = option.rect;
    const int height = row.height();
    // Pen and font are changed below, so each way out of this method has to restore the painter,
    // the two early returns included.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, option.palette.color(QPalette::AlternateBase));

    if ((option.state & QStyle::State_HasFocus) && option.version > 0 && option.type == QStyleOption::SO_ViewItem) {
        QStyleOptionFocusRect focus;
        // Copies only the part common to all style options, such as rectangle, state and palette;
        // the focus background is worked out separately below.
        static_cast<QStyleOption &>(focus) = option;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup group =
            (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor = option.palette.color(
            group, (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }

    const QString name = index.data(Qt::DisplayRole).toString();
    const QString path = index.data(PathRole).toString();
    const QVariant decoration = index.data(Qt::DecorationRole);
    // An icon from the model wins; a decoration that is absent or no icon leaves this null and
    // leads to the file's own icon.
    QIcon icon = decoration.canConvert<QIcon>() ? decoration.value<QIcon>() : QIcon();
    if (icon.isNull())
        icon = fileIcon(m_iconProvider, path);

    const int iconSize = int(scaledLength(48.0));
    const int reserveGap = int(scaledLength(10.0));
    const QPixmap pixmap = icon.pixmap(QSize(iconSize, iconSize), QIcon::Normal, QIcon::Off);
    // The pixmap's width is in device pixels, so it is divided by the ratio first: in a 50-high
    // row, a 96-pixel pixmap at ratio 2 counts as 48 and gets a margin of 1 on the left and at the
    // top. A smaller 32-wide icon gets 9, which also moves the text further right.
    const int margin = int((height - pixmap.width() / pixmap.devicePixelRatio()) * 0.5);
    painter->drawPixmap(row.left() + margin, row.top() + margin, pixmap);

    QRect textArea = row;
    textArea.setLeft(row.left() + 2 * margin + iconSize);

    if (path.isEmpty()) {
        painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->restore();
        return;
    }

    const QVariant secondsLeft = index.data(SecondsLeftRole);
    const QString autoLoadCaption = tr("Auto-load in");
    // The name and path give up the width of the caption plus a gap, so that a long path is elided
    // before it reaches the countdown.
    if (secondsLeft.isValid())
        textArea.setRight(textArea.right() - (option.fontMetrics.horizontalAdvance(autoLoadCaption) + reserveGap));

    QFont nameFont = option.font;
    nameFont.setWeight(QFont::Bold);
    nameFont.setPointSize(int(option.font.pointSizeF() * 1.25));
    QRect upper = textArea;
    // QRect's bottom is inclusive: a 50-high row at 0 gives the name 0 to 24, and the path starts
    // at 25.
    if (m_showPath)
        upper.setBottom(upper.top() + height / 2 - 1);
    painter->setFont(nameFont);
    painter->drawText(upper, Qt::AlignLeft | (m_showPath ? Qt::AlignBottom : Qt::AlignVCenter), name);
    // The path is measured with option.fontMetrics, so it has to be drawn in that same font.
    painter->setFont(option.font);

    if (m_showPath) {
        QRect lower = upper;
        lower.moveTop(upper.bottom() + 1);
        QString shownPath = path;
        if (option.fontMetrics.horizontalAdvance(path) > lower.width())
            shownPath = option.fontMetrics.elidedText(path, Qt::ElideMiddle, lower.width());
        painter->drawText(lower, Qt::AlignLeft | Qt::AlignTop, shownPath);
    }

    if (!secondsLeft.isValid()) {
        painter->restore();
        return;
    }
    // The caption takes the upper 40 percent and the count the rest: 0 to 19 and 20 to 49 in a
    // 50-high row.
    QRect caption(QPoint(textArea.right(), row.top()), QPoint(row.width() - 1, row.top() + int(height * 0.4) - 1));
    painter->drawText(caption, Qt::AlignBottom | Qt::AlignHCenter, autoLoadCaption);
    QRect count(QPoint(caption.left(), caption.bottom() + 1), QPoint(caption.right(), row.bottom()));
    QFont countFont = option.font;
    countFont.setPointSize(int(option.font.pointSizeF() * 1.8));
    painter->setFont(countFont);
    painter->drawText(count, Qt::AlignTop | Qt::AlignHCenter, QString::number(secondsLeft.toUInt()));
    painter->restore();
}

} // namespace Talvik
