#include "talvik_widgets/containers/reorderable_widget_container.h"

#include "talvik_widgets/containers/layout_tab_order.h"

#include <QApplication>
#include <QBoxLayout>
#include <QChildEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpacerItem>

#include <algorithm>

namespace Talvik {

namespace {

// The trailing gap (and the drop indicator) is this much longer than the
// layout's spacing.
constexpr int trailingGap = 10;

int along(Qt::Orientation orientation, QPoint point)
{
    return orientation == Qt::Vertical ? point.y() : point.x();
}

} // namespace

ReorderableWidget::ReorderableWidget(ReorderableWidgetContainer *container) : QWidget(container), m_container(container)
{
    if (m_container)
        m_container->addWidget(this);
}

ReorderableWidget::~ReorderableWidget()
{
    if (!m_container || m_container->m_destroying)
        return;
    const int position = m_container->indexOf(this);
    if (position >= 0)
        emit m_container->widgetRemoved(position, this);
}

int ReorderableWidget::index() const
{
    return m_container ? m_container->indexOf(const_cast<ReorderableWidget *>(this)) : -1;
}

void ReorderableWidget::leaveContainerLayout()
{
    if (!m_container)
        return;
    m_container->m_layout->removeWidget(this);
    removeEventFilter(m_container);
}

void ReorderableWidget::removeFromContainer()
{
    leaveContainerLayout();
    setParent(nullptr);
    m_container = nullptr;
}

void ReorderableWidget::setContainer(ReorderableWidgetContainer *container, int index)
{
    Q_ASSERT(container);
    leaveContainerLayout();
    setParent(container);
    m_container = container;
    container->insertWidget(this, index < 0 ? container->count() : index);
    show();
}

bool ReorderableWidget::isContainerDropActive() const
{
    return m_container && m_container->m_placeholderShown;
}

void ReorderableWidget::enterEvent(QEnterEvent *event)
{
    setCursor(Qt::OpenHandCursor);
    QWidget::enterEvent(event);
}

void ReorderableWidget::leaveEvent(QEvent *event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

ReorderableWidgetContainer::ReorderableWidgetContainer(QWidget *parent) : QScrollArea(parent)
{
    setBackgroundRole(QPalette::Base);
    // The rows' own fields take the keys, and the focus on one scrolls its
    // row into view; the area itself, a stop that drew nothing, only hid
    // where the focus was.
    setFocusPolicy(Qt::NoFocus);
    // Tab and Shift+Tab from outside the area enter it without passing
    // through it, and a click on a half-hidden row: each shows the row.
    m_focusWatch.start(this, [this](QWidget *, QWidget *now) { onFocusChanged(now); });
    m_innerWidget = new QWidget(this);
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, m_innerWidget);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    m_trailingSpacer = makeSpacer(m_layout->spacing() + trailingGap);
    m_layout->insertItem(0, m_trailingSpacer);
    setWidget(m_innerWidget);
    setWidgetResizable(true);
    // Drags arrive at the viewport, which hands them to this area's handlers
    // in viewport coordinates; whether they are taken is decided there.
    viewport()->setAcceptDrops(true);
}

ReorderableWidgetContainer::~ReorderableWidgetContainer()
{
    // The rows take the focus with them as they go, and QWidget's destructor
    // moves it again; the handler reads the rows' holder.
    m_focusWatch.stop();
    // The rows go while this object is still whole, so that they see the
    // flag and report nothing.
    m_destroying = true;
    delete m_dragPlaceholder;
    m_dragPlaceholder = nullptr;
    delete takeWidget();
}

QSpacerItem *ReorderableWidgetContainer::makeSpacer(int length) const
{
    if (m_orientation == Qt::Vertical)
        return new QSpacerItem(0, length, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    return new QSpacerItem(length, 0, QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
}

void ReorderableWidgetContainer::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    m_layout->setDirection(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->removeItem(m_trailingSpacer);
    delete m_trailingSpacer;
    m_trailingSpacer = makeSpacer(m_layout->spacing() + trailingGap);
    m_layout->insertItem(m_layout->count() - 1, m_trailingSpacer);
}

void ReorderableWidgetContainer::addWidget(QWidget *widget)
{
    insertWidget(widget, count());
}

void ReorderableWidgetContainer::insertWidget(QWidget *widget, int index)
{
    m_layout->insertWidget(std::clamp(index, 0, count()), widget);
    widget->installEventFilter(this);
}

int ReorderableWidgetContainer::indexOf(QWidget *widget) const
{
    if (!widget || m_destroying)
        return -1;
    return m_layout->indexOf(widget);
}

QWidget *ReorderableWidgetContainer::widgetAt(int index) const
{
    QLayoutItem *item = m_layout->itemAt(index);
    return item ? item->widget() : nullptr;
}

int ReorderableWidgetContainer::count() const
{
    return m_layout->count() - 2;
}

void ReorderableWidgetContainer::clear()
{
    for (int i = m_layout->count() - 1; i >= 0; --i) {
        QWidget *widget = m_layout->itemAt(i)->widget();
        if (!widget)
            continue;
        delete m_layout->takeAt(i);
        widget->hide();
        widget->deleteLater();
    }
}

bool ReorderableWidgetContainer::acceptsMimeFormat(const QString &) const
{
    return false;
}

bool ReorderableWidgetContainer::canAcceptMimeData(const QMimeData *data) const
{
    if (!acceptDrops() || !data)
        return false;
    const QStringList formats = data->formats();
    return std::any_of(formats.begin(), formats.end(),
                       [this](const QString &format) { return acceptsMimeFormat(format); });
}

QWidget *ReorderableWidgetContainer::createWidgetForMimeData(const QMimeData *)
{
    return nullptr;
}

bool ReorderableWidgetContainer::isRow(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && widget != m_innerWidget && widget->parentWidget() == m_innerWidget;
}

int ReorderableWidgetContainer::targetIndex(QPoint point) const
{
    int c = along(m_orientation, point);
    int result = 0;
    // The last item, the stretch, is never looked at.
    for (int i = 0; i < m_layout->count() - 1; ++i) {
        QLayoutItem *item = m_layout->itemAt(i);
        const QRect geometry = item->geometry();
        const int start = along(m_orientation, geometry.topLeft());
        const int extent = m_orientation == Qt::Vertical ? geometry.height() : geometry.width();
        if (item->spacerItem()) {
            // A gap stands where no row counts, so the point is measured as
            // if it were not there.
            c += extent;
            continue;
        }
        if (c < (start + start + extent) / 2)
            break;
        ++result;
    }
    return result;
}

void ReorderableWidgetContainer::moveItem(QLayoutItem *item, int index)
{
    m_layout->removeItem(item);
    m_layout->insertItem(index, item);
    // Geometry now, not at the next layout pass: the next pointer move
    // measures against it.
    m_layout->activate();
}

bool ReorderableWidgetContainer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->inherits("QScrollBar"))
        return false;

    switch (event->type()) {
    case QEvent::ChildRemoved:
        // A row deleted or taken away while it is dragged must not leave its
        // gap behind, nor be put back on the release of another row.
        if (watched == m_innerWidget && isDragging() && static_cast<QChildEvent *>(event)->child() == m_draggedRow)
            cancelRowDrag();
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        m_pressPos = mouse->position().toPoint();
        if (isRow(watched)) {
            auto *row = static_cast<QWidget *>(watched);
            m_dragSourceIndex = indexOf(row);
            row->setCursor(Qt::ClosedHandCursor);
        }
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragSourceIndex == -1)
            break;
        return filterMouseMove(watched, static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (isRow(watched)) {
            auto *row = static_cast<QWidget *>(watched);
            if (isDragging() && row == m_draggedRow)
                finishRowDrag(row);
            row->setCursor(Qt::OpenHandCursor);
        }
        // A press that never became a drag leaves nothing behind either.
        if (!isDragging())
            m_dragSourceIndex = -1;
        return true;
    }
    default: break;
    }
    return QScrollArea::eventFilter(watched, event);
}

bool ReorderableWidgetContainer::filterMouseMove(QObject *watched, QMouseEvent *event)
{
    if (!isRow(watched))
        return true;
    auto *row = static_cast<QWidget *>(watched);
    const QPoint position = event->position().toPoint();
    if (!isDragging() && (position - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return true;

    // The grabbed point stays under the pointer.
    const QPoint corner = row->pos() + (position - m_pressPos);
    if (!isDragging())
        startRowDrag(row);
    const int target = targetIndex(corner);

    if (m_orientation == Qt::Vertical) {
        const int lowest = std::max(0, m_innerWidget->height() - row->height());
        row->move(0, std::clamp(corner.y(), 0, lowest));
    } else {
        const int rightmost = std::max(0, m_innerWidget->width() - row->width());
        row->move(std::clamp(corner.x(), 0, rightmost), 0);
    }

    if (target != m_placeholderIndex) {
        m_placeholderIndex = target;
        moveItem(m_dragPlaceholder, target);
    }
    return true;
}

void ReorderableWidgetContainer::startRowDrag(QWidget *row)
{
    const int spacing = std::max(0, m_layout->spacing());
    const int length = (m_orientation == Qt::Vertical ? row->height() : row->width()) + spacing;
    m_layout->removeWidget(row);
    m_draggedRow = row;
    row->raise();
    m_placeholderShown = true;
    m_dragPlaceholder = makeSpacer(length);
    m_placeholderIndex = m_dragSourceIndex;
    m_layout->insertItem(m_placeholderIndex, m_dragPlaceholder);
    m_layout->activate();
}

void ReorderableWidgetContainer::finishRowDrag(QWidget *row)
{
    m_layout->removeItem(m_dragPlaceholder);
    delete m_dragPlaceholder;
    m_dragPlaceholder = nullptr;
    m_layout->insertWidget(m_placeholderIndex, row);
    const int from = m_dragSourceIndex;
    const int to = m_placeholderIndex;
    m_draggedRow = nullptr;
    m_placeholderShown = false;
    m_dragSourceIndex = -1;
    m_placeholderIndex = -1;
    if (from != to)
        emit widgetReordered(from, to);
}

void ReorderableWidgetContainer::cancelRowDrag()
{
    m_layout->removeItem(m_dragPlaceholder);
    delete m_dragPlaceholder;
    m_dragPlaceholder = nullptr;
    m_draggedRow = nullptr;
    m_placeholderShown = false;
    m_dragSourceIndex = -1;
    m_placeholderIndex = -1;
    m_layout->activate();
}

void ReorderableWidgetContainer::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptDrops() || !canAcceptMimeData(event->mimeData())) {
        event->ignore();
        return;
    }
    dragMoveEvent(event);
}

void ReorderableWidgetContainer::dragMoveEvent(QDragMoveEvent *event)
{
    // Viewport coordinates; the rows are laid out in the scrolled content.
    const QPoint content =
        event->position().toPoint() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int target = targetIndex(content);
    m_placeholderShown = true;
    if (target != m_placeholderIndex) {
        m_placeholderIndex = target;
        moveItem(m_trailingSpacer, target);
    }
    event->accept();
}

void ReorderableWidgetContainer::dragLeaveEvent(QDragLeaveEvent *)
{
    removeDropIndicator();
}

void ReorderableWidgetContainer::removeDropIndicator()
{
    if (!m_placeholderShown)
        return;
    // Counted after it is out: just before the stretch.
    m_layout->removeItem(m_trailingSpacer);
    m_layout->insertItem(m_layout->count() - 1, m_trailingSpacer);
    m_layout->activate();
    m_placeholderShown = false;
    m_placeholderIndex = -1;
}

void ReorderableWidgetContainer::dropEvent(QDropEvent *event)
{
    if (!acceptDrops() || !canAcceptMimeData(event->mimeData())) {
        event->ignore();
        removeDropIndicator();
        return;
    }
    QWidget *widget = createWidgetForMimeData(event->mimeData());
    // A drop without a move before it has no indicator: it goes at the end.
    const int index = m_placeholderIndex < 0 ? count() : std::min(m_placeholderIndex, count());
    removeDropIndicator();
    if (!widget) {
        event->ignore();
        return;
    }
    insertWidget(widget, index);
    event->acceptProposedAction();
    emit widgetDropped(index);
}

void ReorderableWidgetContainer::chainTabOrder()
{
    chainTabOrderInLayoutOrder(this);
}

void ReorderableWidgetContainer::onFocusChanged(QWidget *now)
{
    if (!now || !m_innerWidget->isAncestorOf(now))
        return;
    QWidget *row = now;
    while (row->parentWidget() != m_innerWidget)
        row = row->parentWidget();
    ensureWidgetVisible(row, 0, 0);
}

} // namespace Talvik
