/*
 * Paints a list entry that carries a file path as three stacked text lines, and hands entries
 * without a path to the base class. Measuring and painting both pass the option through
 * initStyleOption, so they work from the same font and the height fits the lines drawn. The file's
 * time is looked up on disk during painting and not taken from the model.
 */
#include "application_framework/gui/views/recent_files_delegate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>

namespace {

QString pathOf(const QModelIndex &index)
{
    return index.data(RecentFilesDelegate::PathRole).toString();
}

} // namespace

void RecentFilesDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The base class calls this virtual too, so entries without a path get the hover colour as
    // well.
    if (option->state & QStyle::State_MouseOver)
        option->backgroundBrush = option->palette.brush(QPalette::Current, QPalette::Highlight);
}

QSize RecentFilesDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (pathOf(index).isEmpty())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem styled(option);
    initStyleOption(&styled, index);
    // Three lines plus the 5 pixel margin that paint leaves above and below: a font 16 pixels high
    // gives 58.
    return QSize(200, 3 * QFontMetrics(styled.font).height() + 10);
}

void RecentFilesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString path = pathOf(index);
    if (path.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem styled(option);
    initStyleOption(&styled, index);
    painter->save();
    painter->fillRect(styled.rect, styled.backgroundBrush);

    const QRect text = styled.rect.adjusted(5, 5, -5, -5);
    const int lineHeight = QFontMetrics(styled.font).height();
    QRect line(text.left(), text.top(), text.width(), lineHeight);
    const int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QFileInfo info(path);

    QFont bold = styled.font;
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    painter->setPen(styled.palette.color(QPalette::Current, QPalette::Text));
    // completeBaseName cuts only the last suffix, so plan.v2.txt shows as plan.v2. Bold text can
    // be wider, so the bold font's own metrics decide where to elide.
    painter->drawText(line, alignment,
                      QFontMetrics(bold).elidedText(info.completeBaseName(), Qt::ElideMiddle, text.width()));

    line.translate(0, lineHeight);
    painter->setFont(styled.font);
    painter->setPen(styled.palette.color(QPalette::Current, QPalette::WindowText));
    painter->drawText(line, alignment, QFontMetrics(styled.font).elidedText(path, Qt::ElideMiddle, text.width()));

    line.translate(0, lineHeight);
    const QString modified =
        QLocale::system().toString(info.fileTime(QFileDevice::FileModificationTime), QLocale::ShortFormat);
    painter->drawText(line, alignment,
                      QCoreApplication::translate("QStyledItemDelegate", "Last modified: ") + modified);

    painter->drawLine(styled.rect.bottomLeft(), styled.rect.bottomRight());
    painter->restore();
}
