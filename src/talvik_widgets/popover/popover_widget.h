#pragma once

#include "talvik_widgets/popover/popover.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QVBoxLayout;

namespace Talvik {

// The panel of a popover: a child widget of the anchor's top-level window,
// not a window of its own, so that it moves with the window and never
// takes the activation from it. It deletes itself after closing and hands
// its content back to the content's previous parent when it hides.
class PopoverWidget : public QWidget
{
    Q_OBJECT
public:
    PopoverWidget(Popover::WidgetDelegate *delegate, QWidget *anchor);
    ~PopoverWidget() override;

    bool isClosable() const { return m_closable; }
    void setClosable(bool closable);

    QWidget *contentWidget() const { return m_content; }
    void setContentWidget(QWidget *content);

    // A Qt::Edge value, 0 for no arrow.
    int arrowEdge() const { return m_arrowEdge; }
    void setArrowEdge(int edge);
    int arrowOffset() const { return m_arrowOffset; }

    // In the coordinates of the anchor's top-level window.
    QRect anchorRect() const { return m_anchorRect; }
    void setAnchorRect(const QRect &rect);

    QWidget *anchor() const { return m_anchor; }
    Popover::WidgetDelegate *delegate() const { return m_delegate; }

    bool isCloseHovered() const { return m_closeHovered; }
    void setCloseHovered(bool hovered);

    // Moves and sizes the popover beside the anchor rectangle, on the side of
    // the current arrow edge when there is room, else on the other side.
    void place();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyMargins();
    void releaseContent();

    bool m_closable = false;
    bool m_closeHovered = false;
    QPointer<QWidget> m_anchor;
    QRect m_anchorRect;
    int m_arrowEdge = 0;
    int m_arrowOffset = 0;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_contentParent;
    Popover::WidgetDelegate *m_delegate;
    QVBoxLayout *m_layout;
};

} // namespace Talvik
