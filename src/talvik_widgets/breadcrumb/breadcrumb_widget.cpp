/*
 * Shows a path as a row of crumbs, measured when added, collapsed to fit the width and reported
 * when clicked. Each change to the list goes through crumbsChanged, which redoes the collapsing
 * and asks for a new size and a repaint; a resize redoes the collapsing alone. Painting, hit
 * testing and crumbRect walk the row from the left with the same widths, so they have to be
 * changed together. Mouse handlers keep the hovered and pressed indexes that painting turns into
 * delegate states. A delegate that sizes crumbs has to be set before they are added, since a crumb
 * is measured once.
 */
#include "talvik_widgets/breadcrumb/breadcrumb_widget.h"

#include "talvik_widgets/high_resolution.h"

#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Talvik {

namespace {

int collapsedWidth()
{
    return scaledLength(25);
}

int defaultSeparatorWidth()
{
    return scaledLength(4);
}

int iconSide()
{
    return scaledLength(16);
}

int iconGap()
{
    return scaledLength(2);
}

// Zero is a valid size: a delegate may return a separator 0 wide to close the gaps, and only a
// negative side falls back to the built-in measure.
bool isValidSize(const QSize &size)
{
    return size.width() >= 0 && size.height() >= 0;
}

} // namespace

BreadcrumbWidgetDelegate::~BreadcrumbWidgetDelegate() = default;

void BreadcrumbWidgetDelegate::paintCrumb(QPainter *, const QRect &, const QString &, const QIcon &, int, QStyle::State,
                                          const BreadcrumbWidget *) const
{
}

void BreadcrumbWidgetDelegate::paintSeparator(QPainter *, const QRect &, const BreadcrumbWidget *) const
{
}

QSize BreadcrumbWidgetDelegate::crumbSize(const QString &, const QIcon &, const BreadcrumbWidget *) const
{
    return QSize(-1, -1);
}

QSize BreadcrumbWidgetDelegate::separatorSize(const BreadcrumbWidget *) const
{
    return QSize(-1, -1);
}

void BreadcrumbWidgetDelegate::dragHover(int, int)
{
}

void BreadcrumbWidgetDelegate::dragLeave()
{
}

struct BreadcrumbWidget::Private
{
    struct Crumb
    {
        QString text;
        QIcon icon;
        QVariant data;
        // The full size, kept while the crumb is collapsed so that layoutCrumbs can tell when it
        // fits again.
        QSize size;
        bool collapsed = false;
    };

    int displayedWidth(const Crumb &crumb) const { return crumb.collapsed ? collapsedWidth() : crumb.size.width(); }

    QList<Crumb> crumbs;
    Qt::MouseButton pressedButton = Qt::NoButton;
    // The indexes are −1 when no crumb is hovered or pressed.
    int hoverIndex = -1;
    int pressedIndex = -1;
    // A cache filled by the const minimumSizeHint; a negative side means it has to be worked out
    // again.
    mutable QSize minimumSize{-1, -1};
    // The width with nothing collapsed: full crumb widths plus one separator between neighbours.
    // Crumbs of 40, 60 and 50 with separators of 4 give 150 + 8 = 158.
    int totalWidth = 0;
    BreadcrumbWidgetDelegate *delegate = nullptr;
};

BreadcrumbWidget::BreadcrumbWidget(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

BreadcrumbWidget::~BreadcrumbWidget() = default;

int BreadcrumbWidget::separatorWidth() const
{
    if (d->delegate) {
        const QSize size = d->delegate->separatorSize(this);
        if (isValidSize(size))
            return size.width();
    }
    return defaultSeparatorWidth();
}

void BreadcrumbWidget::addBreadcrumb(const QString &text, const QVariant &data)
{
    addBreadcrumb(text, QIcon(), data);
}

void BreadcrumbWidget::addBreadcrumb(const QString &text, const QIcon &icon, const QVariant &data)
{
    Private::Crumb crumb{text, icon, data, QSize(), false};
    QSize size = d->delegate ? d->delegate->crumbSize(text, icon, this) : QSize(-1, -1);
    if (!isValidSize(size)) {
        const QFontMetrics metrics(font());
        size = QSize(metrics.horizontalAdvance(text), metrics.height());
        if (!icon.isNull()) {
            const QPixmap pixmap = icon.pixmap(QSize(iconSide(), iconSide()), QIcon::Normal, QIcon::Off);
            if (!pixmap.isNull()) {
                // The gap is added only between text and icon. With a side of 16 and a gap of 2,
                // text 30 wide gives 48, and an icon alone gives 16.
                if (size.width() > 0)
                    size.rwidth() += iconGap();
                size.rwidth() += iconSide();
            }
        }
    }
    crumb.size = size;
    d->crumbs.append(crumb);
    d->totalWidth += size.width();
    // The new crumb is already in the list, so a count of two or more means it has a neighbour on
    // its left and brings a separator with it.
    if (d->crumbs.size() >= 2)
        d->totalWidth += separatorWidth();
    crumbsChanged();
}

void BreadcrumbWidget::popBack()
{
    if (d->crumbs.isEmpty())
        return;
    d->totalWidth -= d->crumbs.last().size.width();
    d->crumbs.removeLast();
    // Mirrors addBreadcrumb: the separator goes with the crumb unless that was the only one, which
    // had none.
    if (!d->crumbs.isEmpty())
        d->totalWidth -= separatorWidth();
    crumbsChanged();
}

void BreadcrumbWidget::clear()
{
    d->crumbs.clear();
    d->totalWidth = 0;
    d->hoverIndex = -1;
    d->pressedIndex = -1;
    crumbsChanged();
}

void BreadcrumbWidget::emitClick(int index)
{
    emit breadcrumbClicked(index);
}

void BreadcrumbWidget::crumbsChanged()
{
    // Has to come before updateGeometry, or the parent's layout could be answered from the old
    // cached minimum.
    d->minimumSize = QSize(-1, -1);
    layoutCrumbs();
    updateGeometry();
    update();
}

int BreadcrumbWidget::count() const
{
    return int(d->crumbs.size());
}

QVariant BreadcrumbWidget::data(int index) const
{
    if (index < 0 || index >= count())
        return QVariant();
    return d->crumbs.at(index).data;
}

void BreadcrumbWidget::setData(int index, const QVariant &data)
{
    // The data is not drawn or measured, so no layout or repaint follows.
    if (index >= 0 && index < count())
        d->crumbs[index].data = data;
}

bool BreadcrumbWidget::isCollapsed(int index) const
{
    return index >= 0 && index < count() && d->crumbs.at(index).collapsed;
}

BreadcrumbWidgetDelegate *BreadcrumbWidget::delegate() const
{
    return d->delegate;
}

void BreadcrumbWidget::setDelegate(BreadcrumbWidgetDelegate *delegate)
{
    if (delegate == d->delegate)
        return;
    d->delegate = delegate;
    update();
}

void BreadcrumbWidget::layoutCrumbs()
{
    auto &crumbs = d->crumbs;
    const int n = int(crumbs.size());
    // A crumb that was in the middle becomes the last one after popBack and may still be marked
    // collapsed, so both ends are reset before the early return below.
    if (n > 0) {
        crumbs.first().collapsed = false;
        crumbs.last().collapsed = false;
    }
    if (n < 3)
        return;
    // Middle crumbs expand from the one before the last towards the left for
    // as long as they fit; separators are not counted.
    int used = crumbs.first().size.width() + crumbs.last().size.width() + collapsedWidth() * (n - 2);
    bool collapsing = false;
    // Starts with all middle crumbs counted as collapsed and swaps in full widths one by one. With
    // a width of 220, ends of 50 and 60, middles of 70 and 60 and a collapsed width of 25, used
    // starts at 160. The right middle gives 135 + 60 = 195 and expands; the left one would give
    // 170 + 70 = 240 and stays collapsed.
    for (int i = n - 2; i >= 1; --i) {
        used -= collapsedWidth();
        if (!collapsing && used + crumbs[i].size.width() <= width()) {
            crumbs[i].collapsed = false;
            used += crumbs[i].size.width();
        } else {
            // Once one crumb does not fit, those to its left collapse too, even if narrower, so
            // the collapsed crumbs form one run right after the first.
            collapsing = true;
            crumbs[i].collapsed = true;
            used += collapsedWidth();
        }
    }
}

int BreadcrumbWidget::crumbAt(const QPointF &point) const
{
    const int x = int(std::round(point.x()));
    const int y = int(std::round(point.y()));
    if (y < 0 || y >= height())
        return -1;
    const int separator = separatorWidth();
    int left = 0;
    for (int i = 0; i < count(); ++i) {
        const int displayed = d->displayedWidth(d->crumbs.at(i));
        // Only right edges are compared, so a point on a separator belongs to the crumb after it.
        // With a first crumb of 40 and a separator of 4, x = 42 fails 42 < 40 and then matches
        // crumb 1, which starts at 44.
        if (x < left + displayed)
            return i;
        left += displayed + separator;
    }
    return -1;
}

QRect BreadcrumbWidget::crumbRect(int index) const
{
    const int separator = separatorWidth();
    int left = 0;
    for (int i = 0; i < count(); ++i) {
        const int displayed = d->displayedWidth(d->crumbs.at(i));
        if (i == index)
            return QRect(left, 0, displayed, height());
        left += displayed + separator;
    }
    // An index outside the path gives a null rectangle.
    return QRect();
}

QSize BreadcrumbWidget::minimumSizeHint() const
{
    if (d->minimumSize.width() >= 0 && d->minimumSize.height() >= 0)
        return d->minimumSize;
    const auto &crumbs = d->crumbs;
    int width = 0;
    int height = 0;
    // The same sum that layoutCrumbs starts from: both ends in full and each middle crumb
    // collapsed. Four crumbs with ends of 50 and 60 and a collapsed width of 25 need 160. An empty
    // path gives 0 by 0.
    if (!crumbs.isEmpty()) {
        width = crumbs.first().size.width();
        if (crumbs.size() >= 2)
            width += crumbs.last().size.width() + collapsedWidth() * int(crumbs.size() - 2);
    }
    for (const auto &crumb : crumbs)
        height = std::max(height, crumb.size.height());
    d->minimumSize = QSize(width, height);
    return d->minimumSize;
}

QSize BreadcrumbWidget::sizeHint() const
{
    return QSize(d->totalWidth, minimumSizeHint().height());
}

void BreadcrumbWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int separator = separatorWidth();
    const int n = count();
    int left = 0;
    for (int i = 0; i < n; ++i) {
        const auto &crumb = d->crumbs.at(i);
        const int displayed = d->displayedWidth(crumb);
        const QRect rect(left, 0, displayed, height());
        const QString text = crumb.collapsed ? QStringLiteral("...") : crumb.text;
        const QIcon icon = crumb.collapsed ? QIcon() : crumb.icon;
        if (d->delegate) {
            // The first test wins for a path of one crumb, which is therefore First and not Last.
            const int position = i == 0       ? BreadcrumbWidgetDelegate::First
                                 : i == n - 1 ? BreadcrumbWidgetDelegate::Last
                                              : BreadcrumbWidgetDelegate::Middle;
            QStyle::State state = QStyle::State_None;
            // A pressed crumb shows as pressed only while the pointer is on it, and nothing shows
            // as hovered during a press. After pressing crumb 1 and moving to crumb 2, neither is
            // marked.
            if (i == d->pressedIndex && i == d->hoverIndex)
                state = PressedState;
            else if (i == d->hoverIndex && d->pressedIndex < 0)
                state = QStyle::State_MouseOver;
            d->delegate->paintCrumb(&painter, rect, text, icon, position, state, this);
        } else {
            painter.fillRect(rect, palette().brush(QPalette::Button));
            painter.setPen(palette().color(QPalette::Text));
            QRect textRect = rect;
            if (!icon.isNull()) {
                const QPixmap pixmap = icon.pixmap(QSize(iconSide(), iconSide()), QIcon::Normal, QIcon::Off);
                if (!pixmap.isNull()) {
                    const QSize size = pixmap.deviceIndependentSize().toSize();
                    painter.drawPixmap(rect.left(), (rect.height() - size.height()) / 2, pixmap);
                    // The text is centred in what is left beside the icon, not in the whole crumb.
                    textRect.setLeft(textRect.left() + size.width() + iconGap());
                }
            }
            painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
        }
        if (i + 1 < n) {
            // Without a delegate the separator is just a gap in which the widget's background
            // shows.
            if (d->delegate)
                d->delegate->paintSeparator(&painter, QRect(left + displayed, 0, separator, height()), this);
            left += displayed + separator;
        }
    }
}

void BreadcrumbWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCrumbs();
}

void BreadcrumbWidget::mousePressEvent(QMouseEvent *event)
{
    // True when another button is already down; the first press then stays the one being followed.
    if (event->buttons() != event->button())
        return;
    d->pressedButton = event->button();
    // Other buttons are remembered but set no pressed crumb, so releasing them does not count as a
    // click.
    if (event->button() == Qt::LeftButton)
        d->pressedIndex = crumbAt(event->position());
    update();
}

void BreadcrumbWidget::mouseMoveEvent(QMouseEvent *event)
{
    const int index = crumbAt(event->position());
    if (index == d->hoverIndex)
        return;
    d->hoverIndex = index;
    update();
}

void BreadcrumbWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing a button other than the one being followed leaves the press in progress.
    if (event->button() != d->pressedButton)
        return;
    const int index = crumbAt(event->position());
    // A click needs press and release on the same crumb. The test for a negative index keeps a
    // press and release that both missed the crumbs, −1 and −1, from matching.
    if (index >= 0 && index == d->pressedIndex)
        emit breadcrumbClicked(index);
    d->pressedIndex = -1;
    d->pressedButton = Qt::NoButton;
    update();
}

void BreadcrumbWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (d->hoverIndex == -1)
        return;
    d->hoverIndex = -1;
    update();
}

void BreadcrumbWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptDrops() || !d->delegate || !event->mimeData())
        return;
    const QStringList accepted = d->delegate->acceptedFormats();
    const QStringList formats = event->mimeData()->formats();
    // One format in common is enough. Without a delegate there is no list to compare with, so the
    // drag is not accepted here.
    if (std::any_of(formats.begin(), formats.end(), [&](const QString &format) { return accepted.contains(format); }))
        event->acceptProposedAction();
}

void BreadcrumbWidget::dragMoveEvent(QDragMoveEvent *event)
{
    const int index = crumbAt(event->position());
    if (index < 0 || !d->delegate)
        return;
    const int last = count() - 1;
    // The last crumb refuses the drop, and so does the only crumb of a path of one, but the
    // delegate is told of the hover either way.
    event->setAccepted(index != last);
    d->delegate->dragHover(index, last);
}

void BreadcrumbWidget::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    if (d->delegate)
        d->delegate->dragLeave();
}

} // namespace Talvik
