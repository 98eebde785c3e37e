#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

namespace Talvik {

// Scrolls its one content widget along a single axis and makes it exactly as
// long as the viewport along the other. The scroll range never cuts back a
// value beyond the content, so that shrinking content does not make the view
// jump; the range shrinks once the user scrolls back.
class SemiScrollArea : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit SemiScrollArea(Qt::Orientation orientation, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation);

    QWidget *widget() const { return m_widget; }
    // Takes the widget; a previous content is deleted at once.
    void setWidget(QWidget *widget);

    bool fillViewport() const { return m_fillViewport; }
    // Content shorter than the viewport along the axis is stretched to it.
    void setFillViewport(bool fill);

    // Scrolls as little as needed to show the position (content coordinates
    // along the axis) with the margin around it.
    void ensureVisible(int position, int margin);
    void ensureWidgetVisible(QWidget *descendant, int margin);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScrollBar *axisScrollBar() const;
    int viewportExtent() const;
    int contentExtent() const;
    void sizeContent();
    void updateScrollBar();
    void positionContent();

    QPointer<QWidget> m_widget;
    Qt::Orientation m_orientation;
    bool m_fillViewport = false;
    bool m_rangeOverhang = false;
};

} // namespace Talvik
