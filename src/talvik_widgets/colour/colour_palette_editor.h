#pragma once

#include "talvik_core/core/rgb_data.h"
#include "talvik_widgets/checkerboard_brush.h"
#include "talvik_widgets/containers/semi_scroll_area.h"

#include <QModelIndex>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace Talvik {

class ColourPalette;

// The colours of one palette as a grid of small swatches. A click selects a
// colour; in edit mode a swatch can be dragged to a new place and removed
// with the badge at its corner.
class ColourPaletteEditorWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SwatchSize = 30;
    static constexpr int BadgeSize = 12;

    explicit ColourPaletteEditorWidget(QWidget *parent = nullptr);

    ColourPalette *palette() const { return m_palette; }
    void setPalette(ColourPalette *palette);

    bool isEditEnabled() const { return m_editEnabled; }
    void setEditEnabled(bool enabled);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The grid at the widget's width: how many swatches a row holds, where
    // swatch k stands, and which swatch (or badge) lies under a point, -1
    // for none. With clampToLast a point on the grid past the last colour
    // means the last one.
    int columnCount() const { return columnCount(width()); }
    QRect swatchRect(int index) const;
    int indexAt(const QPoint &point, bool clampToLast) const;
    int deleteBadgeAt(const QPoint &point) const;

    int hoverIndex() const { return m_hoverIndex; }
    bool isHoverOnDelete() const { return m_hoverOnDelete; }

signals:
    void colourSelected(RGBData colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int columnCount(int width) const;
    int colourCount() const;
    bool isDragging() const { return m_dragFrom >= 0; }
    void onPaletteChanged();
    void updateCursor();
    void updateHover(const QPoint &point);
    void paintSwatch(QPainter &painter, const QRect &cell, const RGBData &colour, bool hovered, bool pressed);
    void paintDeleteBadge(QPainter &painter, const QRect &cell);

    QPointer<ColourPalette> m_palette;
    int m_hoverIndex = -1;
    bool m_hoverOnDelete = false;
    int m_pressedIndex = -1;
    int m_dragFrom = -1;
    int m_dragTo = -1;
    bool m_editEnabled = false;
    CheckerboardBrush m_checkerboard{10};
    int m_horizontalSpacing;
    int m_verticalSpacing;
    double m_cellWidth;
    double m_cellHeight;
};

// One palette editor per palette of ColourPaletteModel, stacked in model
// order in a vertically scrolling area that follows the model's rows.
class ColourPaletteLibraryWidget : public SemiScrollArea
{
    Q_OBJECT

public:
    explicit ColourPaletteLibraryWidget(QWidget *parent = nullptr);

    void setPaletteEditEnabled(bool enabled);

    int editorCount() const;
    ColourPaletteEditorWidget *editor(int index) const;

public slots:
    // Adds the colour to the first palette, if there is any.
    void saveColour(RGBData colour);

signals:
    void colourSelected(RGBData colour);

private slots:
    void rowsInserted(const QModelIndex &parent, int start, int end);
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end);

private:
    ColourPaletteEditorWidget *makeEditor(int row);

    QVBoxLayout *m_layout;
    // Palettes registered while editing arrive editable.
    bool m_editEnabled = false;
};

} // namespace Talvik
