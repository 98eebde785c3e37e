/*
 * Shows colour palettes as wrapping grids of swatches and lets the mouse pick, drag and delete
 * colours. Painting and hit testing share one geometry, worked out afresh from the widget's width
 * and the cell size, so no positions are stored. Mouse events keep a few indices (hover, press,
 * drag source and target, -1 when idle) that painting reads, while edits go to the palette, whose
 * changed signal brings the indices back into range. The library widget stacks one such editor per
 * model row and keeps layout positions equal to row numbers.
 */
#include "talvik_widgets/colour/colour_palette_editor.h"

#include "talvik_widgets/colour/colour_palette.h"
#include "talvik_widgets/colour/rgb_colour.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Talvik {

namespace {

// Some styles answer the layout spacings only per control pair.
int layoutSpacing(const QStyle *style, QStyle::PixelMetric metric, Qt::Orientation orientation)
{
    int spacing = style->pixelMetric(metric);
    if (spacing < 0)
        spacing = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation);
    return spacing < 0 ? 6 : spacing;
}

// The swatch (or the badge at its top right) of a grid cell under an offset
// from the grid's origin, or -1 in a gap.
int cellAt(double dx, double dy, double cellWidth, double cellHeight, int columns, int size)
{
    // Negative offsets must go before the cast: int() truncates towards zero, so -5 / 36 would
    // count as column 0.
    if (dx < 0)
        return -1;
    // With 36 pixel cells and 30 pixel swatches, dx 40 gives column 1, which covers 36 to 66, so
    // it hits; dx 33 gives column 0, which ends at 30, so it is a gap.
    const int column = int(dx / cellWidth);
    if (column >= columns || dx >= column * cellWidth + size)
        return -1;
    if (dy < 0)
        return -1;
    const int row = int(dy / cellHeight);
    if (dy >= row * cellHeight + size)
        return -1;
    // The row has no upper bound here, so callers compare the result with the number of colours.
    return column + columns * row;
}

} // namespace

// The cell sizes are built from the spacings, so the spacings must stay declared before them in
// the class: members initialise in declaration order.
ColourPaletteEditorWidget::ColourPaletteEditorWidget(QWidget *parent)
    : QWidget(parent),
      m_horizontalSpacing(layoutSpacing(style(), QStyle::PM_LayoutHorizontalSpacing, Qt::Horizontal)),
      m_verticalSpacing(layoutSpacing(style(), QStyle::PM_LayoutVerticalSpacing, Qt::Vertical)),
      m_cellWidth(SwatchSize + m_horizontalSpacing),
      m_cellHeight(SwatchSize + m_verticalSpacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, moves arrive only while a button is down and nothing would react to
    // hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ColourPaletteEditorWidget::setPalette(ColourPalette *palette)
{
    if (palette == m_palette)
        return;
    if (m_palette)
        disconnect(m_palette, nullptr, this, nullptr);
    m_palette = palette;
    if (m_palette)
        connect(m_palette, &ColourPalette::changed, this, &ColourPaletteEditorWidget::onPaletteChanged);
    // Indices count within one palette, so none may outlive the switch, and a drag in progress is
    // dropped.
    m_hoverIndex = m_pressedIndex = m_dragFrom = m_dragTo = -1;
    m_hoverOnDelete = false;
    updateCursor();
    updateGeometry();
    update();
}

void ColourPaletteEditorWidget::onPaletteChanged()
{
    // With five colours and the hover at 4, one removal leaves a count of 4, so the hover is
    // dropped; a smaller index stays.
    if (m_hoverIndex >= colourCount()) {
        m_hoverIndex = -1;
        m_hoverOnDelete = false;
        updateCursor();
    }
    // A colour removed while it was pressed or dragged is no longer there to
    // select or to move.
    if (m_pressedIndex >= colourCount())
        m_pressedIndex = -1;
    if (m_dragFrom >= colourCount() || m_dragTo >= colourCount()) {
        m_dragFrom = m_dragTo = -1;
        updateCursor();
    }
    updateGeometry();
    update();
}

void ColourPaletteEditorWidget::setEditEnabled(bool enabled)
{
    if (enabled == m_editEnabled)
        return;
    m_editEnabled = enabled;
    // Badges are neither drawn nor hit outside edit mode, so a hover left on one would suppress
    // the swatch highlight.
    if (!enabled)
        m_hoverOnDelete = false;
    updateCursor();
    update();
}

int ColourPaletteEditorWidget::colourCount() const
{
    return m_palette ? m_palette->count() : 0;
}

int ColourPaletteEditorWidget::columnCount(int width) const
{
    // One spacing is the left margin and each cell brings its own right gap: 294 pixels with
    // spacing 6 give 288 / 36 = 8 columns. At least one column is kept because callers divide by
    // the result.
    return std::max(1, int((width - m_horizontalSpacing) / m_cellWidth));
}

int ColourPaletteEditorWidget::heightForWidth(int width) const
{
    const int n = colourCount();
    if (n <= 0)
        return 0;
    const int columns = columnCount(width);
    // Rounds up, so a part-filled row counts: 17 colours in 8 columns give 24 / 8 = 3 rows, and
    // with 36 pixel cells and spacing 6 a height of 114.
    const int rows = (n + columns - 1) / columns;
    return int(rows * m_cellHeight + m_verticalSpacing);
}

QSize ColourPaletteEditorWidget::sizeHint() const
{
    const int width = int(m_horizontalSpacing + 8 * m_cellWidth);
    return QSize(width, heightForWidth(width));
}

QRect ColourPaletteEditorWidget::swatchRect(int index) const
{
    const int columns = columnCount();
    return QRect(int(m_horizontalSpacing + m_cellWidth * (index % columns)),
                 int(m_verticalSpacing + m_cellHeight * (index / columns)), SwatchSize, SwatchSize);
}

int ColourPaletteEditorWidget::indexAt(const QPoint &point, bool clampToLast) const
{
    const int k = cellAt(point.x() - m_horizontalSpacing, point.y() - m_verticalSpacing, m_cellWidth, m_cellHeight,
                         columnCount(), SwatchSize);
    if (k < 0)
        return -1;
    if (k < colourCount())
        return k;
    // A drop beyond the last colour lands at the end. An empty palette still gives -1, since 0 - 1
    // is -1.
    return clampToLast ? colourCount() - 1 : -1;
}

int ColourPaletteEditorWidget::deleteBadgeAt(const QPoint &point) const
{
    // Badges repeat at the same pitch as swatches but start 30 - 12 = 18 pixels further right, so
    // shifting the origin lets cellAt test them as 12 pixel squares.
    const int k = cellAt(point.x() - m_horizontalSpacing - (SwatchSize - BadgeSize), point.y() - m_verticalSpacing,
                         m_cellWidth, m_cellHeight, columnCount(), BadgeSize);
    return k >= 0 && k < colourCount() ? k : -1;
}

void ColourPaletteEditorWidget::updateCursor()
{
    if (isDragging())
        setCursor(Qt::ClosedHandCursor);
    else if (m_editEnabled && m_hoverIndex >= 0 && !m_hoverOnDelete)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void ColourPaletteEditorWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press that arrives without a move before it (a touch, a window that
    // just appeared under the pointer) still acts on what is under it.
    updateHover(event->position().toPoint());
    // Passing this check also means the palette exists: updateHover has just tested the point
    // against the colour count, which is 0 without a palette.
    if (m_hoverIndex < 0)
        return;
    if (m_hoverOnDelete) {
        m_palette->removeColourAt(m_hoverIndex);
    } else if (m_editEnabled) {
        // In edit mode a press starts a drag, so no colourSelected follows on release; source and
        // target start equal.
        m_dragFrom = m_dragTo = m_hoverIndex;
        updateCursor();
    } else {
        m_pressedIndex = m_hoverIndex;
    }
    update();
}

void ColourPaletteEditorWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (isDragging()) {
        const int k = indexAt(point, true);
        // Over a gap or outside the grid the last target stands, so a release there still drops at
        // that place.
        if (k < 0 || k == m_dragTo)
            return;
        m_dragTo = k;
        update();
        return;
    }

    updateHover(point);
}

void ColourPaletteEditorWidget::updateHover(const QPoint &point)
{
    // The badge lies inside its swatch, so it has to be tested first; indexAt would claim the
    // point for the swatch.
    const int badge = m_editEnabled ? deleteBadgeAt(point) : -1;
    if (badge >= 0) {
        m_hoverIndex = badge;
        m_hoverOnDelete = true;
    } else {
        const int k = indexAt(point, false);
        if (k == m_hoverIndex && !m_hoverOnDelete)
            return;
        m_hoverIndex = k;
        m_hoverOnDelete = false;
    }
    updateCursor();
    update();
}

void ColourPaletteEditorWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (isDragging()) {
        if (m_dragTo >= 0 && m_palette)
            m_palette->moveColour(m_dragFrom, m_dragTo);
        m_dragFrom = m_dragTo = -1;
        updateCursor();
        update();
    }
    if (m_pressedIndex >= 0) {
        // Wherever the release is: the press chose the colour.
        const RGBData colour = m_palette ? m_palette->colourAt(m_pressedIndex) : RGBData();
        // Cleared before the signal, so a slot that gets back into this widget finds no press
        // pending.
        m_pressedIndex = -1;
        update();
        emit colourSelected(colour);
    }
}

void ColourPaletteEditorWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (isDragging() || m_hoverIndex < 0)
        return;
    m_hoverIndex = -1;
    m_hoverOnDelete = false;
    updateCursor();
    update();
}

void ColourPaletteEditorWidget::paintSwatch(QPainter &painter, const QRect &cell, const RGBData &colour, bool hovered,
                                            bool pressed)
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = cell;
    // Replaces the flags initFrom took from the widget, so focus or a hover over the widget as a
    // whole does not show on each swatch.
    option.state = QStyle::State_Enabled;
    if (hovered)
        option.state |= QStyle::State_MouseOver;
    option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);

    const QRect area = cell.adjusted(4, 4, -4, -4);
    const QColor shown = toQColor(colour);
    if (colour.alpha != 255)
        painter.fillRect(area, m_checkerboard.brush());
    if (shown.isValid())
        painter.fillRect(area, shown);
}

void ColourPaletteEditorWidget::paintDeleteBadge(QPainter &painter, const QRect &cell)
{
    // QRect::right() is left + width - 1, hence the + 1; the badge starts 18 pixels into a 30
    // pixel cell, where deleteBadgeAt looks for it.
    const QRect badge(cell.right() + 1 - BadgeSize, cell.top(), BadgeSize, BadgeSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(badge);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QPoint origin = badge.topLeft();
    painter.drawLine(origin + QPoint(3, 3), origin + QPoint(9, 9));
    painter.drawLine(origin + QPoint(9, 3), origin + QPoint(3, 9));
    painter.restore();
}

void ColourPaletteEditorWidget::paintEvent(QPaintEvent *)
{
    if (!m_palette)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    if (m_hoverIndex >= 0 && m_hoverIndex < colourCount()) {
        setToolTip(rgbTexts(tr("rgb(%1,%2,%3)"), m_palette->colourAt(m_hoverIndex)));
    } else {
        setToolTip(QString());
        QToolTip::hideText();
    }

    const int n = colourCount();
    for (int i = 0; i < n; ++i) {
        if (i == m_dragFrom)
            continue;
        // The others make room where the dragged colour would land.
        int shift = 0;
        // Dragging 1 to 3 moves colours 2 and 3 back to cells 1 and 2 and frees cell 3; dragging 3
        // to 1 moves 1 and 2 on to cells 2 and 3.
        if (isDragging() && m_dragTo <= i && i < m_dragFrom)
            shift = 1;
        else if (isDragging() && m_dragFrom < i && i <= m_dragTo)
            shift = -1;
        const QRect cell = swatchRect(i + shift);
        paintSwatch(painter, cell, m_palette->colourAt(i), i == m_hoverIndex && !m_hoverOnDelete, i == m_pressedIndex);
        if (m_editEnabled)
            paintDeleteBadge(painter, cell);
    }
    // Drawn last and 2 pixels larger on each side, so it lies over its neighbours. The palette
    // itself is not reordered until the release.
    if (isDragging() && m_dragTo >= 0)
        paintSwatch(painter, swatchRect(m_dragTo).adjusted(-2, -2, 2, 2), m_palette->colourAt(m_dragFrom), true, false);
}

ColourPaletteLibraryWidget::ColourPaletteLibraryWidget(QWidget *parent) : SemiScrollArea(Qt::Vertical, parent)
{
    auto *content = new QWidget;
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Short palettes stay at the top of a tall page.
    m_layout->addStretch(1);
    setWidget(content);
    setFillViewport(true);

    ColourPaletteModel *model = ColourPaletteModel::instance();
    // Rows that exist already are built here and later ones through the signals. Inserting at the
    // row number keeps the stretch last.
    for (int row = 0; row < model->rowCount(); ++row)
        m_layout->insertWidget(row, makeEditor(row));
    connect(model, &QAbstractItemModel::rowsInserted, this, &ColourPaletteLibraryWidget::rowsInserted);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &ColourPaletteLibraryWidget::rowsAboutToBeRemoved);
}

ColourPaletteEditorWidget *ColourPaletteLibraryWidget::makeEditor(int row)
{
    auto *editor = new ColourPaletteEditorWidget;
    ColourPaletteModel *model = ColourPaletteModel::instance();
    editor->setPalette(ColourPaletteModel::palette(model->index(row, 0)));
    editor->setEditEnabled(m_editEnabled);
    connect(editor, &ColourPaletteEditorWidget::colourSelected, this, &ColourPaletteLibraryWidget::colourSelected);
    return editor;
}

int ColourPaletteLibraryWidget::editorCount() const
{
    return m_layout->count() - 1;
}

ColourPaletteEditorWidget *ColourPaletteLibraryWidget::editor(int index) const
{
    QLayoutItem *item = m_layout->itemAt(index);
    return item ? qobject_cast<ColourPaletteEditorWidget *>(item->widget()) : nullptr;
}

void ColourPaletteLibraryWidget::saveColour(RGBData colour)
{
    ColourPaletteModel *model = ColourPaletteModel::instance();
    if (model->rowCount() == 0)
        return;
    if (ColourPalette *palette = ColourPaletteModel::palette(model->index(0, 0)))
        palette->addColour(colour);
}

void ColourPaletteLibraryWidget::setPaletteEditEnabled(bool enabled)
{
    m_editEnabled = enabled;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto *editor = qobject_cast<ColourPaletteEditorWidget *>(m_layout->itemAt(i)->widget()))
            editor->setEditEnabled(enabled);
    }
}

void ColourPaletteLibraryWidget::rowsInserted(const QModelIndex &, int start, int end)
{
    for (int row = start; row <= end; ++row)
        m_layout->insertWidget(row, makeEditor(row));
}

void ColourPaletteLibraryWidget::rowsAboutToBeRemoved(const QModelIndex &, int start, int end)
{
    for (int i = start; i <= end; ++i) {
        // Taking an item shifts the rest down, so the next one to go is at start again: for rows 1
        // to 2, position 1 is taken twice.
        QLayoutItem *item = m_layout->takeAt(start);
        if (!item)
            return;
        // A taken item belongs to the caller, and deleting it does not delete its widget, so both
        // are freed here.
        delete item->widget();
        delete item;
    }
}

} // namespace Talvik
