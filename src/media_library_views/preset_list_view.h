#pragma once

#include <QAbstractItemView>
#include <QFont>
#include <QPersistentModelIndex>
#include <QPoint>

class QBrush;
class QMimeData;
class QPainter;

// Draws the items of a PresetListView; the view owns it. Each operation
// works with its own copy of the style's 9-point font.
class PresetListViewItemPainter
{
public:
    PresetListViewItemPainter();
    virtual ~PresetListViewItemPainter();

    virtual void paintGridItem(QPainter *painter, const QRectF &rect, const QModelIndex &index);
    virtual void paintSelectedGridItem(QPainter *painter, const QRectF &rect, const QModelIndex &index,
                                       const QBrush &highlight);
    virtual void paintListItem(QPainter *painter, const QRectF &rect, const QModelIndex &index);
    virtual void paintIcon(QPainter *painter, const QModelIndex &index, const QRectF &rect);

    static QFont itemFont();
};

// The items of a flat model as fixed-size cells: a grid of icons with their
// names below, or a list of rows of a small icon and the name. Read-only, a
// click asks for the item to be used and a drag hands the item over; editable,
// it selects several items, takes drops and renames in place. Drags are never
// run here: dragStarted hands the data to the owner.
class PresetListView : public QAbstractItemView
{
    Q_OBJECT

public:
    enum ViewMode { GridMode = 0, ListMode = 1 };

    static constexpr double iconSize = 32;
    static constexpr double cellWidth = 48;
    static constexpr double cellHeight = 72;
    static constexpr double rowHeight = 40;

    explicit PresetListView(QWidget *parent = nullptr);
    ~PresetListView() override;

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    PresetListViewItemPainter *itemPainter() const { return m_painter.get(); }
    void setItemPainter(PresetListViewItemPainter *painter);
    int columnCount() const { return m_columns; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    using QAbstractItemView::edit;

    // The height one row of items takes in the present mode.
    double rowPitch() const { return m_viewMode == GridMode ? cellHeight : listPitch(); }
    // The height of one row in list mode, whichever mode is shown.
    double listPitch() const { return rowHeight - listRowInset; }

    // Taken off the list row height (40) wherever list rows are laid out,
    // hit-tested or scrolled to; the scroll range still counts 40 a row.
    double listRowInset = 0;

signals:
    void presetPaintRequest(const QModelIndex &index);
    void dragStarted(QWidget *source, QMimeData *data);

public slots:
    void editorDestroyed(QObject *editor) override;
    // Gives the scroll bar back as soon as the editor closes, before the
    // editor itself is deleted.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void onEditingStarted();
    void updateGeometries() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void applyReadOnly();
    int itemCount() const;
    void relayout(int firstRemoved = -1, int lastRemoved = -1);
    void updateScrollBars(int firstRemoved, int lastRemoved);

    bool m_readOnly = true;
    ViewMode m_viewMode = GridMode;
    int m_columns = 0;
    QPoint m_pressPosition;
    QPersistentModelIndex m_pressedIndex;
    QPersistentModelIndex m_pendingScrollIndex;
    QPersistentModelIndex m_lastEditIndex;
    std::unique_ptr<PresetListViewItemPainter> m_painter;
    // The rectangle of the single selected grid item whose overlay was
    // drawn last, so that the overlay is repainted on a change only.
    QRect m_overlayRect;
};
