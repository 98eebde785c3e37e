#pragma once

#include <QStyledItemDelegate>

// Draws an entry of a list of recent files as three lines: the file's name
// in bold, its full path, and when it was last changed. The path comes from
// the role Qt::UserRole + 1; an item without one is drawn as usual. Not to
// be confused with Talvik::RecentFileDelegate, the launch dialog's painter
// with icons and the auto-load countdown.
class RecentFilesDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int PathRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
