#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <Qt>

#include <memory>

class QEvent;
class QObject;
class QPainter;
class QWidget;

// Light panels with an arrow that float over a window, point at a rectangle
// of an anchor widget and host a content widget that belongs to somebody
// else. Shown popovers form a stack, newest on top; closing always goes from
// the top down, and every event of the process passes filterApplicationEvent
// first, so that presses, keys and wheel turns elsewhere dismiss the newest
// popover or are held back while it is open.

namespace Talvik {

class PopoverWidget;

namespace Popover {

// Draws a popover and decides the room its frame, arrow and close button
// take. The built-in delegate draws a plain panel without arrow.
class WidgetDelegate
{
public:
    virtual ~WidgetDelegate();

    // Told whenever the popover's arrow side changes (0: no arrow), before
    // the margins are asked for.
    virtual void setArrowEdge(Qt::Edge edge);
    // The room between the popover's edge and its content.
    virtual QMargins contentsMargins(bool closable) const;
    // Whether a position, in popover coordinates, lies on the close button.
    virtual bool closeButtonContains(const QRect &popoverRect, const QPoint &position) const;
    // The whole popover: background, frame, arrow and close button. The arrow
    // offset shifts the arrow from the middle of its side, negative toward
    // the left (top and bottom arrows) or the top (left and right arrows).
    virtual void paint(QPainter *painter, const QRect &popoverRect, Qt::Edge arrowEdge, int arrowOffset, bool closable,
                       bool closeHovered) const;
};

// What a view keeps of a popover it opened. It reaches the popover and its
// content only through weak references, so it stays safe after either is
// deleted. Empty when the show was refused.
class Handle
{
public:
    Handle();
    explicit Handle(PopoverWidget *popover);
    Handle(const Handle &other);
    Handle &operator=(const Handle &other);
    ~Handle();

    // True while the popover exists (also after closing, until it is
    // deleted).
    bool isOpen() const;
    // Closes the popover and every newer one. A popover that has closed but
    // is not yet deleted has no content any more, so this closes all.
    void close();
    // The content while both the popover and the content exist.
    QWidget *contentWidget() const;
    PopoverWidget *popover() const;

private:
    std::unique_ptr<QPointer<PopoverWidget>> m_popover;
};

// Shows the content in a new popover on the given side of the anchor
// rectangle (in anchor coordinates), with its arrow on the opposite side.
// A null delegate means the default one. A content that is already visible
// (shown in another popover, say) is refused with an empty handle.
Handle show(QWidget *content, QWidget *anchor, const QRect &anchorRect, Qt::Edge edge, bool closable = true,
            WidgetDelegate *delegate = nullptr);

// Closes popovers from the top down and stops after the one whose content is
// the widget or one of its ancestors; a null widget closes all.
void close(QWidget *widget);
void closeAll();

// The delegate of popovers shown without one of their own; null restores
// the built-in delegate. Popovers already shown keep theirs.
void setDefaultDelegate(WidgetDelegate *delegate);
WidgetDelegate *defaultDelegate();

// The newest open popover, null when none is open.
PopoverWidget *topPopover();
int openCount();

// To be called by the application object at the start of its notify: true
// means the event is swallowed and must not be delivered. Events sent on
// another thread than the GUI thread pass untouched.
bool filterApplicationEvent(QObject *receiver, QEvent *event);

} // namespace Popover
} // namespace Talvik
