#pragma once

#include "media_library_views/preset_list_view.h"

#include <QStyledItemDelegate>

class MediaLibraryWidget;
class QFontMetricsF;

// Draws the media library's items: grid names wrapped into at most three
// lines, and in the list a clip's bold name above its detail lines.
class MediaLibraryItemPainter : public PresetListViewItemPainter
{
public:
    explicit MediaLibraryItemPainter(int mode = 3) : m_mode(mode) {}

    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    // The mode for a tab type of the library.
    void setTabType(int tabType);

    void paintGridItem(QPainter *painter, const QRectF &rect, const QModelIndex &index) override;
    void paintSelectedGridItem(QPainter *painter, const QRectF &rect, const QModelIndex &index,
                               const QBrush &highlight) override;
    void paintListItem(QPainter *painter, const QRectF &rect, const QModelIndex &index) override;

    // Breaks the text into lines of at most width at spaces (which become
    // the line feeds) and before full stops, splitting words wider than a
    // line; with a height, the last line that fits ends elided. A text
    // narrower than width comes back unchanged.
    static QString wrapName(double width, double height, const QString &text, const QFontMetricsF &metrics);

private:
    int m_mode;
};

// Renames library items in place: a growing multi-line editor over the
// item's stored name.
class MediaLibraryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MediaLibraryDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}

    void setWidget(MediaLibraryWidget *widget) { m_widget = widget; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    void editingStarted() const;

private:
    MediaLibraryWidget *m_widget = nullptr;
};
