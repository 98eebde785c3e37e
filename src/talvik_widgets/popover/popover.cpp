#include "talvik_widgets/popover/popover.h"

#include "talvik_widgets/popover/popover_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QThread>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

namespace Talvik {
namespace {

Popover::WidgetDelegate &builtInDelegate()
{
    static Popover::WidgetDelegate delegate;
    return delegate;
}

Popover::WidgetDelegate *&defaultDelegatePointer()
{
    static Popover::WidgetDelegate *delegate = &builtInDelegate();
    return delegate;
}

// Shown popovers, oldest first. Every closing path closes from the top down.
QList<PopoverWidget *> &openPopovers()
{
    static QList<PopoverWidget *> popovers;
    return popovers;
}

// Closes the newest popover. It leaves the stack when it hides; one that
// was somehow no longer shown is taken off here, so that no loop over the
// stack can run for ever.
void closeTop()
{
    QList<PopoverWidget *> &popovers = openPopovers();
    if (popovers.isEmpty())
        return;
    PopoverWidget *top = popovers.last();
    top->close();
    // Out of the window's children at once; it deletes itself later.
    top->setParent(nullptr);
    popovers.removeOne(top);
}

bool holds(const PopoverWidget *popover, const QWidget *widget)
{
    const QWidget *content = popover->contentWidget();
    return widget && content && content->isAncestorOf(widget);
}

// The stops of Tab inside a popover, in the order of the focus chain: the
// shown, enabled widgets that take focus by Tab. A widget that only hands
// its focus on to the ones inside it (the content of a form) is no stop of
// its own: it would show no focus.
QList<QWidget *> tabStops(PopoverWidget *popover)
{
    QList<QWidget *> stops;
    QList<QWidget *> containers;
    for (QWidget *widget = popover->nextInFocusChain(); widget && widget != popover;
         widget = widget->nextInFocusChain()) {
        if (!popover->isAncestorOf(widget) || !widget->isVisibleTo(popover) || !widget->isEnabled() ||
            !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        stops.append(widget);
    }
    for (QWidget *stop : std::as_const(stops)) {
        for (QWidget *other : std::as_const(stops)) {
            if (other != stop && stop->isAncestorOf(other)) {
                containers.append(stop);
                break;
            }
        }
    }
    for (QWidget *container : std::as_const(containers))
        stops.removeOne(container);
    return stops;
}

// Tab and Shift+Tab inside the newest popover go round its own stops: the
// focus never walks out into the window under it, which the popover
// covers, nor onto stops that show no focus. False when the key came from
// outside the popover.
bool tabWithin(PopoverWidget *popover, QWidget *from, bool forward)
{
    if (from != popover && !popover->isAncestorOf(from))
        return false;
    const QList<QWidget *> stops = tabStops(popover);
    if (stops.isEmpty())
        return true;
    qsizetype at = stops.indexOf(from);
    if (at < 0) {
        // From a container or a part that is no stop: the stop after it.
        at = forward ? -1 : 0;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            if (from->isAncestorOf(stops[i]) || stops[i]->isAncestorOf(from)) {
                at = forward ? i - 1 : i;
                break;
            }
        }
    }
    const qsizetype count = stops.size();
    const qsizetype next = ((forward ? at + 1 : at - 1) % count + count) % count;
    stops[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool containsGlobal(const QWidget *widget, const QPoint &global)
{
    return widget->rect().contains(widget->mapFromGlobal(global));
}

Qt::Edge oppositeEdge(Qt::Edge edge)
{
    switch (edge) {
    case Qt::TopEdge: return Qt::BottomEdge;
    case Qt::BottomEdge: return Qt::TopEdge;
    case Qt::LeftEdge: return Qt::RightEdge;
    case Qt::RightEdge: return Qt::LeftEdge;
    }
    return Qt::TopEdge;
}

// Placement along the axis across the anchor's side: "before" is above or
// left of the anchor, "after" below or right of it. The choice counts two
// pixels more room after the anchor than the placement then grants, as the
// popovers always have.
struct Span
{
    bool after = true;
    int position = 0;
    int length = 0;
};

std::optional<Span> placeAcross(int low, int high, int total, int current, int hint, int minimum, bool preferAfter)
{
    const int before = low;
    const int after = total - 1 - high;
    const int reach = total + 1 - high;
    if (before < minimum && reach < minimum)
        return std::nullopt;
    bool goAfter = preferAfter;
    if (preferAfter && (reach < minimum || (reach < hint && before > reach)))
        goAfter = false;
    else if (!preferAfter && (before < minimum || (before < hint && before < reach)))
        goAfter = true;
    Span span;
    span.after = goAfter;
    if (goAfter) {
        span.position = high + 1;
        span.length = std::min(current, after);
    } else if (low - current < 0) {
        span.position = 0;
        span.length = low;
    } else {
        span.position = low - current;
        span.length = current;
    }
    return span;
}

// Placement along the anchor's side: centred on the anchor, pushed inside
// the window, with the arrow moved by as much as the popover was pushed.
struct Centred
{
    int position = 0;
    int length = 0;
    int arrowOffset = 0;
};

Centred centreAlong(int low, int high, int total, int current, int minimum)
{
    Centred centred;
    centred.length = std::min(current, total);
    if (centred.length <= minimum)
        centred.length = minimum;
    centred.position = (low + high) / 2 - centred.length / 2;
    if (centred.position < 0) {
        centred.arrowOffset = centred.position;
        centred.position = 0;
    } else if (centred.position + centred.length >= total) {
        centred.arrowOffset = centred.position + centred.length - total;
        centred.position = total - centred.length;
    }
    return centred;
}

} // namespace

namespace Popover {

WidgetDelegate::~WidgetDelegate() = default;

void WidgetDelegate::setArrowEdge(Qt::Edge)
{
}

QMargins WidgetDelegate::contentsMargins(bool) const
{
    return {};
}

bool WidgetDelegate::closeButtonContains(const QRect &, const QPoint &) const
{
    return false;
}

void WidgetDelegate::paint(QPainter *painter, const QRect &popoverRect, Qt::Edge, int, bool, bool) const
{
    painter->fillRect(popoverRect, QApplication::palette().brush(QPalette::Window));
}

Handle::Handle() = default;

Handle::Handle(PopoverWidget *popover) : m_popover(std::make_unique<QPointer<PopoverWidget>>(popover))
{
}

Handle::Handle(const Handle &other)
    : m_popover(other.m_popover ? std::make_unique<QPointer<PopoverWidget>>(*other.m_popover) : nullptr)
{
}

Handle &Handle::operator=(const Handle &other)
{
    if (this != &other)
        m_popover = other.m_popover ? std::make_unique<QPointer<PopoverWidget>>(*other.m_popover) : nullptr;
    return *this;
}

Handle::~Handle() = default;

PopoverWidget *Handle::popover() const
{
    return m_popover ? m_popover->data() : nullptr;
}

bool Handle::isOpen() const
{
    return popover() != nullptr;
}

void Handle::close()
{
    PopoverWidget *shown = popover();
    if (!shown)
        return;
    Popover::close(shown->contentWidget());
}

QWidget *Handle::contentWidget() const
{
    PopoverWidget *shown = popover();
    return shown ? shown->contentWidget() : nullptr;
}

Handle show(QWidget *content, QWidget *anchor, const QRect &anchorRect, Qt::Edge edge, bool closable,
            WidgetDelegate *delegate)
{
    if (!content || !anchor || content->isVisible())
        return {};
    auto *popover = new PopoverWidget(delegate ? delegate : defaultDelegate(), anchor);
    popover->setClosable(closable);
    popover->setContentWidget(content);
    popover->setArrowEdge(oppositeEdge(edge));
    popover->adjustSize();
    QWidget *window = anchor->window();
    popover->setAnchorRect(
        QRect(anchor->mapTo(window, anchorRect.topLeft()), anchor->mapTo(window, anchorRect.bottomRight())));
    popover->raise();
    popover->show();
    return Handle(popover);
}

void close(QWidget *widget)
{
    QList<PopoverWidget *> &popovers = openPopovers();
    while (!popovers.isEmpty()) {
        const bool last = holds(popovers.last(), widget);
        closeTop();
        if (last)
            return;
    }
}

void closeAll()
{
    while (!openPopovers().isEmpty())
        closeTop();
}

void setDefaultDelegate(WidgetDelegate *delegate)
{
    defaultDelegatePointer() = delegate ? delegate : &builtInDelegate();
}

WidgetDelegate *defaultDelegate()
{
    return defaultDelegatePointer();
}

PopoverWidget *topPopover()
{
    const QList<PopoverWidget *> &popovers = openPopovers();
    return popovers.isEmpty() ? nullptr : popovers.last();
}

int openCount()
{
    return int(openPopovers().size());
}

bool filterApplicationEvent(QObject *receiver, QEvent *event)
{
    // notify runs on whichever thread sends an event (a sync's workers
    // among them), while the stack of popovers belongs to the GUI thread,
    // which changes it; events of other threads never concern a widget.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    PopoverWidget *top = topPopover();
    if (!top)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The window system hands a press to the window object first and
        // then to the widget under it; only the widget counts, or a single
        // press would close two nested popovers.
        if (!receiver->isWidgetType())
            return false;
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (receiver == top) {
            if (top->isCloseHovered())
                closeTop();
            return false;
        }
        if (containsGlobal(top, global))
            return false;
        // A menu or a combo box list opened from the content.
        if (QWidget *popup = QApplication::activePopupWidget(); popup && containsGlobal(popup, global))
            return false;
        QWidget *window = top->parentWidget();
        const QRect anchorRect = top->anchorRect();
        closeTop();
        // A press on the anchor only closes: the button under it must not
        // open the popover again.
        return window && anchorRect.contains(window->mapFromGlobal(global));
    }
    case QEvent::MouseMove: {
        if (!top->isClosable() || !receiver->isWidgetType())
            return false;
        if (receiver == top) {
            const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
            top->setCloseHovered(top->delegate()->closeButtonContains(top->rect(), position));
        } else {
            top->setCloseHovered(false);
        }
        return false;
    }
    case QEvent::KeyPress:
        if (const auto *key = static_cast<QKeyEvent *>(event);
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return receiver->isWidgetType() && !QApplication::activePopupWidget() &&
                   tabWithin(top, static_cast<QWidget *>(receiver),
                             key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        // With a menu of the content open the Escape is the menu's.
        if (QApplication::activePopupWidget())
            return false;
        closeTop();
        // The Escape was meant for the popover: a dialog under it must not
        // take it as its own and close as well.
        return true;
    case QEvent::Wheel: return !containsGlobal(top, static_cast<QWheelEvent *>(event)->globalPosition().toPoint());
    case QEvent::Resize:
    case QEvent::Close:
    case QEvent::NonClientAreaMouseButtonPress:
        if (receiver == top->window())
            closeAll();
        return false;
    default: return false;
    }
}

} // namespace Popover

PopoverWidget::PopoverWidget(Popover::WidgetDelegate *delegate, QWidget *anchor)
    : QWidget(anchor ? anchor->window() : nullptr),
      m_anchor(anchor),
      m_delegate(delegate ? delegate : Popover::defaultDelegate()),
      m_layout(new QVBoxLayout(this))
{
    setArrowEdge(Qt::TopEdge);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    if (anchor)
        anchor->installEventFilter(this);
}

PopoverWidget::~PopoverWidget()
{
    openPopovers().removeOne(this);
    // The content belongs to somebody else: never delete it with the panel,
    // also when the window goes away under an open popover.
    releaseContent();
}

void PopoverWidget::setClosable(bool closable)
{
    if (closable == m_closable)
        return;
    m_closable = closable;
    setMouseTracking(closable);
    applyMargins();
    update();
}

void PopoverWidget::setContentWidget(QWidget *content)
{
    if (content == m_content)
        return;
    releaseContent();
    m_content = content;
    if (!content)
        return;
    m_contentParent = content->parentWidget();
    m_layout->addWidget(content);
    content->show();
}

void PopoverWidget::setArrowEdge(int edge)
{
    if (edge == m_arrowEdge)
        return;
    m_arrowEdge = edge;
    m_delegate->setArrowEdge(Qt::Edge(edge));
    applyMargins();
}

void PopoverWidget::setAnchorRect(const QRect &rect)
{
    m_anchorRect = rect;
    place();
}

void PopoverWidget::setCloseHovered(bool hovered)
{
    if (hovered == m_closeHovered)
        return;
    m_closeHovered = hovered;
    update();
}

void PopoverWidget::place()
{
    QWidget *window = parentWidget();
    if (!window) {
        setArrowEdge(0);
        m_arrowOffset = 0;
        move(0, 0);
        resize(sizeHint());
        return;
    }
    const QSize current = size();
    const QSize hint = sizeHint();
    const QSize minimum = minimumSizeHint();
    const QRect &a = m_anchorRect;
    int edge = m_arrowEdge;
    QRect geometry(QPoint(0, 0), current);
    int offset = 0;
    if (edge == Qt::TopEdge || edge == Qt::BottomEdge) {
        const std::optional<Span> span = placeAcross(a.top(), a.bottom(), window->height(), current.height(),
                                                     hint.height(), minimum.height(), edge == Qt::TopEdge);
        if (!span) {
            edge = 0;
        } else {
            const Centred centred = centreAlong(a.left(), a.right(), window->width(), current.width(), minimum.width());
            edge = span->after ? Qt::TopEdge : Qt::BottomEdge;
            geometry = QRect(centred.position, span->position, centred.length, span->length);
            offset = centred.arrowOffset;
        }
    } else if (edge == Qt::LeftEdge || edge == Qt::RightEdge) {
        const std::optional<Span> span = placeAcross(a.left(), a.right(), window->width(), current.width(),
                                                     hint.width(), minimum.width(), edge == Qt::LeftEdge);
        if (!span) {
            edge = 0;
        } else {
            const Centred centred =
                centreAlong(a.top(), a.bottom(), window->height(), current.height(), minimum.height());
            edge = span->after ? Qt::LeftEdge : Qt::RightEdge;
            geometry = QRect(span->position, centred.position, span->length, centred.length);
            offset = centred.arrowOffset;
        }
    } else {
        edge = 0;
    }
    m_arrowOffset = offset;
    setArrowEdge(edge);
    move(geometry.topLeft());
    resize(geometry.size());
}

bool PopoverWidget::event(QEvent *event)
{
    // A closed popover, out of its window and waiting to be deleted, has
    // nothing left to place: the request comes from its content leaving.
    if (event->type() == QEvent::LayoutRequest && m_content && parentWidget()) {
        const QSize before = size();
        adjustSize();
        if (size() != before)
            place();
        return true;
    }
    return QWidget::event(event);
}

bool PopoverWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_anchor && event->type() == QEvent::Hide && openPopovers().contains(this)) {
        // This popover and every one opened after it.
        while (openPopovers().contains(this))
            closeTop();
    }
    return QWidget::eventFilter(watched, event);
}

void PopoverWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    openPopovers().removeOne(this);
    openPopovers().append(this);
    if (m_content && m_content->focusPolicy() != Qt::NoFocus)
        m_content->setFocus(Qt::OtherFocusReason);
}

void PopoverWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    openPopovers().removeOne(this);
    releaseContent();
    // Hidden with its window rather than closed, it would come back empty
    // when the window shows again: a popover that hides is finished.
    deleteLater();
}

void PopoverWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_delegate->paint(&painter, rect(), Qt::Edge(m_arrowEdge), m_arrowOffset, m_closable, m_closeHovered);
}

void PopoverWidget::applyMargins()
{
    m_layout->setContentsMargins(m_delegate->contentsMargins(m_closable));
}

void PopoverWidget::releaseContent()
{
    QPointer<QWidget> content = m_content;
    m_content = nullptr;
    if (content && content->parentWidget() == this)
        content->setParent(m_contentParent);
    m_contentParent = nullptr;
}

} // namespace Talvik
