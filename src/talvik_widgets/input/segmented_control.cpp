/*
 * Holds a row of segments and forwards measuring, placing, hit testing and painting to a delegate,
 * keeping the results in the segments themselves. A structural change runs through
 * segmentsChanged(), which drops the cached size hint, measures the minimum widths and then places
 * the segments, in that order because placing reads the widths. Mouse, keyboard and action events
 * are turned into an index and end in setCurrentIndex() or setHoveredIndex(), which keep the flags
 * in the segments in step with m_currentIndex and m_hoveredIndex. The default delegate's
 * measuring, placing and painting share the same paddings and corner radius, so a change to one
 * needs the same change in the others.
 */
#include "talvik_widgets/input/segmented_control.h"

#include "talvik_core/core/debug.h"
#include "talvik_widgets/high_resolution.h"

#include <QAction>
#include <QActionEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace Talvik {

// The default icon is a square as tall as a text line, so with the default delegate an icon does
// not make the bar taller than text alone would.
SegmentedControl::SegmentedControl(std::shared_ptr<Delegate> delegate, QWidget *parent) : QWidget(parent)
{
    TALVIK_ASSERT(delegate);
    m_delegate = std::move(delegate);
    const int lineHeight = int(QFontMetricsF(font()).height());
    m_iconSize = QSize(lineHeight, lineHeight);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events would come only while a button is held, and hovering would go
    // unnoticed.
    setAttribute(Qt::WA_MouseTracking);
}

SegmentedControl::SegmentedControl(QWidget *parent)
    : SegmentedControl(DefaultSegmentedControlDelegate::shared(), parent)
{
}

SegmentedControl::~SegmentedControl() = default;

// Expects a position from 0 to count(), which the callers ensure. With segment 2 current, an
// insertion at 1 makes the current index 3; no currentIndexChanged is emitted, as the selection is
// still the same segment. An index of -1 is below every position and stays as it is.
void SegmentedControl::insertAt(int position, Segment segment)
{
    // The current and hovered segments stay the same segments.
    if (m_currentIndex >= position)
        ++m_currentIndex;
    if (m_hoveredIndex >= position)
        ++m_hoveredIndex;
    m_segments.insert(position, std::move(segment));
    segmentsChanged();
}

// The common end of changes that can alter a width or the number of segments. minimumSizeHint() is
// called for its side effect: with the cache just invalidated, it stores new minimum widths, which
// layoutSegments() then spreads over the control.
void SegmentedControl::segmentsChanged()
{
    invalidateSizeHint();
    // A control whose size the layout keeps (a fixed size, or room to spare)
    // gets no resize event, so the segments are measured and placed now; a
    // resize that follows places them again.
    minimumSizeHint();
    layoutSegments();
    updateGeometry();
    update();
}

// A negative index appends and one past the end is clamped: with three segments, -1 and 7 both
// give position 3. The return value is the position really used.
int SegmentedControl::insertSegment(int index, const QIcon &icon, const QString &text, const QVariant &data)
{
    const int position = index < 0 ? count() : std::min(index, count());
    Segment segment;
    segment.icon = icon;
    segment.text = text;
    segment.data = data;
    insertAt(position, std::move(segment));
    return position;
}

int SegmentedControl::insertSegment(int index, const QString &text, const QVariant &data)
{
    return insertSegment(index, QIcon(), text, data);
}

int SegmentedControl::insertSegment(int index, const QIcon &icon, const QVariant &data)
{
    return insertSegment(index, icon, QString(), data);
}

int SegmentedControl::addSegment(const QString &text, const QVariant &data)
{
    return insertSegment(-1, QIcon(), text, data);
}

int SegmentedControl::addSegment(const QIcon &icon, const QVariant &data)
{
    return insertSegment(-1, icon, QString(), data);
}

int SegmentedControl::addActionSegment(QAction *action)
{
    return insertActionSegment(-1, action);
}

// Any index that is not an existing segment's appends. An action can be bound only once, because
// indexOfAction() has to lead from an action event to a single segment.
int SegmentedControl::insertActionSegment(int index, QAction *action)
{
    if (!action || indexOfAction(action) >= 0)
        return -1;
    const int position = isValidIndex(index) ? index : count();
    Segment segment;
    segment.text = action->text();
    segment.icon = action->icon();
    segment.data = action->data();
    segment.action = action;
    // The segment has to exist before the action is added and made checkable: those calls can send
    // action events to this widget, and event() looks the segment up by its action.
    insertAt(position, std::move(segment));
    QWidget::addAction(action);
    action->setCheckable(true);
    // An action that is already checked brings its selection along. If an ActionChanged event has
    // selected the segment in the meantime, this call returns early.
    if (action->isChecked())
        setCurrentIndex(position);
    return position;
}

// Indexes behind the removed segment move down by one: with segment 3 current, removing 1 makes it
// 2. If the current or hovered segment itself goes, its index becomes -1, so that it does not slip
// to the neighbour taking its place.
void SegmentedControl::removeSegment(int index)
{
    if (!isValidIndex(index))
        return;
    if (m_currentIndex == index)
        m_currentIndex = -1;
    else if (m_currentIndex > index)
        --m_currentIndex;
    if (m_hoveredIndex == index)
        m_hoveredIndex = -1;
    else if (m_hoveredIndex > index)
        --m_hoveredIndex;
    m_segments.removeAt(index);
    segmentsChanged();
}

// Takes a valid index or -1 for no selection; anything else is ignored, as is the present index,
// so the signal means a real change. Whether the segment is enabled is not checked here:
// clickSegment() and keyPressEvent() do that before they call.
void SegmentedControl::setCurrentIndex(int index)
{
    if (index == m_currentIndex || (index != -1 && !isValidIndex(index)))
        return;
    if (isValidIndex(m_currentIndex))
        m_segments[m_currentIndex].checked = false;
    m_currentIndex = index;
    if (index != -1)
        m_segments[index].checked = true;
    // Emitted after both flags and the index are updated, so that a slot reading the control sees
    // the new selection.
    emit currentIndexChanged(index);
    update();
}

QVariant SegmentedControl::currentData() const
{
    return segmentData(m_currentIndex);
}

// The selection changes before clicked is emitted, so a slot of clicked already reads the new
// currentIndex(). Clicking the current segment again emits clicked without currentIndexChanged.
void SegmentedControl::clickSegment(int index)
{
    if (!isValidIndex(index))
        return;
    if (m_segments[index].enabled && index != m_currentIndex)
        setCurrentIndex(index);
    emit clicked(index);
    if (QAction *action = m_segments[index].action)
        action->activate(QAction::Trigger);
}

void SegmentedControl::setSegmentText(int index, const QString &text)
{
    if (!isValidIndex(index) || m_segments[index].text == text)
        return;
    m_segments[index].text = text;
    segmentsChanged();
}

// QIcon has no equality operator, so unlike the text an icon is measured and laid out again even
// if it is the same one.
void SegmentedControl::setSegmentIcon(int index, const QIcon &icon)
{
    if (!isValidIndex(index))
        return;
    m_segments[index].icon = icon;
    segmentsChanged();
}

// The default delegate neither measures nor draws the tip; event() reads it when a tip is
// requested, so no layout or repaint is needed.
void SegmentedControl::setSegmentToolTip(int index, const QString &text)
{
    if (isValidIndex(index))
        m_segments[index].toolTip = text;
}

void SegmentedControl::setSegmentData(int index, const QVariant &value)
{
    if (isValidIndex(index))
        m_segments[index].data = value;
}

QVariant SegmentedControl::segmentData(int index) const
{
    return isValidIndex(index) ? m_segments[index].data : QVariant();
}

// The default delegate's widths do not depend on this flag, so a repaint is enough.
void SegmentedControl::setSegmentEnabled(int index, bool enabled)
{
    if (!isValidIndex(index) || m_segments[index].enabled == enabled)
        return;
    m_segments[index].enabled = enabled;
    update();
}

// The first match wins. Segments without data hold an invalid QVariant, so searching for an
// invalid one finds the first of them.
int SegmentedControl::findData(const QVariant &value) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_segments[i].data == value)
            return i;
    }
    return -1;
}

int SegmentedControl::indexOfAction(const QAction *action) const
{
    // Segments without an action store null, so a null argument would otherwise match the first of
    // those.
    if (!action)
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (m_segments[i].action == action)
            return i;
    }
    return -1;
}

int SegmentedControl::indexAt(const QPoint &point) const
{
    return m_delegate->indexAt(point.x(), this, m_segments);
}

void SegmentedControl::setIconSize(const QSize &size)
{
    if (size == m_iconSize)
        return;
    m_iconSize = size;
    segmentsChanged();
}

void SegmentedControl::setDelegate(std::shared_ptr<Delegate> delegate)
{
    // A null delegate selects the shared default, which keeps m_delegate usable without null
    // checks elsewhere.
    m_delegate = delegate ? std::move(delegate) : DefaultSegmentedControlDelegate::shared();
    segmentsChanged();
}

// A size of (-1, -1) is invalid to QSize and marks the cache as stale; the next minimumSizeHint()
// then measures again.
void SegmentedControl::invalidateSizeHint()
{
    m_sizeHint = QSize(-1, -1);
    updateGeometry();
}

// Measures in two steps: the delegate's widths are stored in the segments first, since its
// minimumSizeHint() sums them up. Until the cache is invalidated, later calls return the stored
// size.
QSize SegmentedControl::minimumSizeHint() const
{
    if (m_sizeHint.isValid())
        return m_sizeHint;
    // The widths are a cache of the delegate's measurement, so they may be
    // stored from this const function.
    auto &segments = const_cast<QVector<Segment> &>(m_segments);
    const QVector<int> minimumSegmentWidths = m_delegate->minimumSegmentWidths(this, segments);
    TALVIK_ASSERT(minimumSegmentWidths.size() == segments.size());
    for (int i = 0; i < segments.size(); ++i)
        segments[i].minimumWidth = minimumSegmentWidths[i];
    m_sizeHint = m_delegate->minimumSizeHint(this, segments);
    // The positions in the segments were computed from the former minimum widths, so they have to
    // be placed again before the next painting.
    m_layoutDirty = true;
    return m_sizeHint;
}

QSize SegmentedControl::sizeHint() const
{
    return minimumSizeHint();
}

// Depends on the control's present width as well as on the minimum widths, hence the call on every
// resize.
void SegmentedControl::layoutSegments()
{
    const QVector<Segment> &segments = m_segments;
    const QVector<std::pair<double, double>> segmentGeometries = m_delegate->segmentGeometries(this, segments);
    TALVIK_ASSERT(segmentGeometries.size() == segments.size());
    for (int i = 0; i < m_segments.size(); ++i) {
        m_segments[i].x = segmentGeometries[i].first;
        m_segments[i].width = segmentGeometries[i].second;
    }
    m_layoutDirty = false;
}

// Expects -1 or a valid index and does not check it; mouseMoveEvent() reduces everything else to
// -1 first.
void SegmentedControl::setHoveredIndex(int index)
{
    if (index == m_hoveredIndex)
        return;
    if (isValidIndex(m_hoveredIndex))
        m_segments[m_hoveredIndex].hovered = false;
    m_hoveredIndex = index;
    if (index != -1)
        m_segments[index].hovered = true;
    update();
}

bool SegmentedControl::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = m_delegate->indexAt(help->pos().x(), this, m_segments);
        // Over a separator or a rounded end there is no segment, and QWidget handles the event
        // with the control's own tip.
        if (!isValidIndex(index))
            break;
        const Segment &segment = m_segments[index];
        if (!segment.toolTip.isEmpty()) {
            // The rectangle ties the tip to its segment: Qt hides it once the pointer leaves that
            // area.
            QToolTip::showText(help->globalPos(), segment.toolTip, this,
                               QRect(int(segment.x), 0, int(segment.width), height()));
        }
        // A segment without a tip shows none, not the control's own.
        return true;
    }
    case QEvent::ActionChanged:
    // ActionRemoved also comes when a bound QAction is deleted, so its segment goes before the
    // unowned pointer would dangle. Actions not bound to a segment are left to QWidget.
    case QEvent::ActionRemoved: {
        auto *actionEvent = static_cast<QActionEvent *>(event);
        const int index = indexOfAction(actionEvent->action());
        if (index < 0)
            break;
        if (event->type() == QEvent::ActionRemoved) {
            removeSegment(index);
        } else {
            m_segments[index].text = actionEvent->action()->text();
            m_segments[index].icon = actionEvent->action()->icon();
            // Only a checked action moves the selection; an unchecked one leaves the current
            // segment as it is.
            if (actionEvent->action()->isChecked())
                setCurrentIndex(index);
        }
        segmentsChanged();
        return true;
    }
    default: break;
    }
    return QWidget::event(event);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    // Measuring comes before the layout check because it sets m_layoutDirty itself.
    if (!m_sizeHint.isValid())
        minimumSizeHint();
    if (m_layoutDirty)
        layoutSegments();
    QPainter painter(this);
    m_delegate->paint(this, m_segments, &painter);
    // The control takes the arrow keys: reached by Tab, it shows so, in
    // the style's own way, whatever its delegate draws.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void SegmentedControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSegments();
}

void SegmentedControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_layoutDirty)
        layoutSegments();
}

// Selects on the press, not on the release. The fractional position is rounded to the whole pixel
// that indexAt() takes, so 10.6 counts as 11.
void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    const int index = m_delegate->indexAt(int(std::lround(event->position().x())), this, m_segments);
    if (isValidIndex(index))
        clickSegment(index);
}

void SegmentedControl::mouseMoveEvent(QMouseEvent *event)
{
    int index = m_delegate->indexAt(int(std::lround(event->position().x())), this, m_segments);
    if (isValidIndex(index) && !m_segments[index].enabled)
        index = -1;
    // A delegate may answer with any number for a miss; setHoveredIndex() uses whatever is not -1
    // as a subscript.
    if (!isValidIndex(index))
        index = -1;
    setHoveredIndex(index);
}

// No move event follows once the pointer is outside, so the hover has to be cleared here.
void SegmentedControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_hoveredIndex != -1)
        setHoveredIndex(-1);
}

// Moves to the nearest enabled segment in the arrow's direction: from 0, with 1 disabled, Right
// goes to 2. There is no wrapping at the ends and no start without a current segment; such keys go
// to QWidget, so that a parent can use them. Neither clicked nor the segment's action is
// triggered.
void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    int target = -1;
    if (event->key() == Qt::Key_Right && m_currentIndex >= 0) {
        for (int i = m_currentIndex + 1; i < count() && target < 0; ++i) {
            if (m_segments[i].enabled)
                target = i;
        }
    } else if (event->key() == Qt::Key_Left && m_currentIndex > 0) {
        for (int i = m_currentIndex - 1; i >= 0 && target < 0; --i) {
            if (m_segments[i].enabled)
                target = i;
        }
    }
    if (target < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    setCurrentIndex(target);
}

std::shared_ptr<SegmentedControl::Delegate> DefaultSegmentedControlDelegate::shared()
{
    static const std::shared_ptr<SegmentedControl::Delegate> delegate =
        std::make_shared<DefaultSegmentedControlDelegate>();
    return delegate;
}

namespace {

// The space kept free at each end of the bar. The size hint, the placing and the painting all take
// it from here, so that the segments fit exactly between the ends.
double cornerRadius()
{
    return scaledLength(4.0);
}

} // namespace

// Each segment gets 4 pixels of padding on either side, and 4 more between icon and text if it has
// both. An icon 16 wide with a text of 30.2 gives 16 + 31 + 4 + 8 = 59. paint() subtracts the same
// amounts to find the free space.
QVector<int>
DefaultSegmentedControlDelegate::minimumSegmentWidths(const SegmentedControl *control,
                                                      const QVector<SegmentedControl::Segment> &segments) const
{
    const QFontMetricsF metrics(control->font());
    QVector<int> widths;
    widths.reserve(segments.size());
    for (const SegmentedControl::Segment &segment : segments) {
        int content = segment.icon.isNull() ? 0 : control->iconSize().width();
        if (!segment.text.isEmpty()) {
            // Rounded up: a segment a fraction of a pixel narrower than its
            // text cuts the text's last pixel.
            content += int(std::ceil(metrics.horizontalAdvance(segment.text)));
            if (!segment.icon.isNull())
                content += 4;
        }
        widths.append(content + 8);
    }
    return widths;
}

QSize DefaultSegmentedControlDelegate::minimumSizeHint(const SegmentedControl *control,
                                                       const QVector<SegmentedControl::Segment> &segments) const
{
    double sum = 0;
    for (const SegmentedControl::Segment &segment : segments)
        sum += segment.minimumWidth;
    // Two rounded ends, the segments and one pixel for each separator between them: with a radius
    // of 4 and widths of 40 and 60 this is 8 + 100 + 1 = 109.
    const int width = int(2 * cornerRadius() + sum + (segments.size() - 1));
    const qreal lineHeight = QFontMetricsF(control->font()).height();
    // The 8 pixels are the 4 above and 4 below the content at which paint() places icon and text.
    const int height = int(std::max<qreal>(lineHeight, control->iconSize().height()) + 8);
    return QSize(width, height);
}

// Shares the width beyond the minimum evenly and gives the remainder, pixel by pixel, to the first
// segments: 11 spare pixels over three segments become 4, 4 and 3. A control narrower than its
// minimum has no spare width, and its segments keep their minimum widths.
QVector<std::pair<double, double>>
DefaultSegmentedControlDelegate::segmentGeometries(const SegmentedControl *control,
                                                   const QVector<SegmentedControl::Segment> &segments) const
{
    QVector<std::pair<double, double>> geometries;
    const int n = int(segments.size());
    // Also guards the divisions by n below.
    if (n == 0)
        return geometries;
    const int extra = std::max(0, control->width() - control->minimumSizeHint().width());
    double x = cornerRadius();
    for (int i = 0; i < n; ++i) {
        const int share = extra / n + (i < extra % n ? 1 : 0);
        const double width = segments[i].minimumWidth + share;
        geometries.append({x, width});
        x += width + 1; // the separator
    }
    return geometries;
}

// Each segment owns its left edge but not its right one: at x 4 with a width of 40 it covers
// pixels 4 to 43. Pixel 44 is the separator and, like the rounded ends, gives -1.
int DefaultSegmentedControlDelegate::indexAt(int x, const SegmentedControl *,
                                             const QVector<SegmentedControl::Segment> &segments) const
{
    for (int i = 0; i < segments.size(); ++i) {
        if (segments[i].x <= x && x < segments[i].x + segments[i].width)
            return i;
    }
    return -1;
}

void DefaultSegmentedControlDelegate::paint(const SegmentedControl *control,
                                            const QVector<SegmentedControl::Segment> &segments, QPainter *painter) const
{
    // Without segments there are no ends to take colours from.
    if (segments.isEmpty())
        return;
    const double r = cornerRadius();
    const double w = control->width();
    const double h = control->height();
    const QPalette::ColorGroup group = control->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QPalette &palette = control->palette();
    const bool hoverable = control->testAttribute(Qt::WA_UnderMouse) && control->isEnabled();
    // A checked segment keeps the highlight colour even under the pointer. The hovered flag counts
    // only while the pointer is really over an enabled control.
    const auto fill = [&](const SegmentedControl::Segment &segment) {
        if (segment.checked)
            return palette.color(group, QPalette::Highlight);
        if (segment.hovered && hoverable)
            return palette.color(group, QPalette::Light);
        return palette.color(group, QPalette::Base);
    };
    const QColor outline = palette.color(group, QPalette::Button);

    painter->save();
    painter->setPen(outline);
    painter->setRenderHint(QPainter::Antialiasing, true);

    // The ends lie outside the segments' rectangles and are drawn first, in the colours of the
    // first and last segment, so that these seem to reach to the rounded edge. The half-pixel
    // offsets centre the one-pixel outline on a pixel row. The paths stay open towards the middle,
    // so no outline is drawn there.
    QPainterPath left;
    left.moveTo(r, 0.5);
    left.arcTo(QRectF(0.5, 0.5, 2 * r, 2 * r), 90, 90);
    left.lineTo(0.5, h - r - 0.5);
    left.arcTo(QRectF(0.5, h - 2 * r - 0.5, 2 * r, 2 * r), 180, 90);
    painter->setBrush(fill(segments.first()));
    painter->drawPath(left);

    QPainterPath right;
    right.moveTo(w - 2 * r - 0.5, 0.5);
    right.arcTo(QRectF(w - 2 * r - 0.5, 0.5, 2 * r, 2 * r), 90, -90);
    right.lineTo(w - 0.5, h - r - 0.5);
    right.arcTo(QRectF(w - 2 * r - 0.5, h - 2 * r - 0.5, 2 * r, 2 * r), 0, -90);
    painter->setBrush(fill(segments.last()));
    painter->drawPath(right);

    // The straight lines are drawn without antialiasing, which keeps them one sharp pixel wide.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawLine(QPointF(r, 0.5), QPointF(w - r - 0.5, 0.5));
    painter->drawLine(QPointF(r, h - 0.5), QPointF(w - r - 0.5, h - 0.5));

    const QFontMetricsF metrics(control->font());
    const QSize iconSize = control->iconSize();
    // x is advanced by hand and not taken from segment.x; over one segment the steps have to add
    // up to its width plus the separator, or painting and hit testing drift apart.
    double x = r;
    for (int i = 0; i < segments.size(); ++i) {
        const SegmentedControl::Segment &segment = segments[i];
        // Leaves the top and bottom pixel rows to the outline drawn above.
        painter->fillRect(QRectF(x, 1, segment.width, h - 2), fill(segment));
        x += 4;
        const bool hasText = !segment.text.isEmpty();
        const double textWidth = hasText ? metrics.horizontalAdvance(segment.text) : 0;
        // The free space is split in halves around the content to centre it. For a width of 79, a
        // 16-pixel icon and a text of 30, free is 79 - 8 - 30 - 16 - 4 = 21 and half is 10.5, so
        // the icon starts 14.5 and the text 34.5 pixels into the segment.
        double free = segment.width - 8 - textWidth;
        float half = 0;
        if (!segment.icon.isNull()) {
            free -= iconSize.width();
            if (hasText)
                free -= 4;
            half = float(free / 2);
            QIcon::Mode mode = QIcon::Normal;
            if (!control->isEnabled() || !segment.enabled)
                mode = QIcon::Disabled;
            else if (segment.hovered)
                mode = QIcon::Active;
            QPixmap pixmap = segment.icon.pixmap(iconSize, mode, segment.checked ? QIcon::On : QIcon::Off);
            // QIcon::pixmap() may return less than the size asked for but does not enlarge, so a
            // small icon is scaled up here.
            if (iconSize.width() > pixmap.width())
                pixmap = pixmap.scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter->drawPixmap(QPointF(x + half, 4), pixmap);
            x += half + iconSize.width();
            if (hasText)
                x += 4;
        } else {
            half = float(free / 2);
            x += half;
        }
        if (hasText) {
            QColor pen;
            if (segment.checked)
                pen = palette.color(group, QPalette::HighlightedText);
            else if (segment.enabled)
                pen = palette.color(group, QPalette::Text);
            else
                pen = palette.color(QPalette::Disabled, QPalette::Text);
            painter->setPen(pen);
            painter->drawText(QRectF(x, 4, textWidth, h - 8), Qt::AlignCenter, segment.text);
            // The separator below is drawn with the current pen, which must be the outline colour
            // again.
            painter->setPen(outline);
            x += textWidth;
        }
        x += (free - half) + 4;
        if (i + 1 < segments.size()) {
            painter->drawLine(QPointF(x + 0.5, 0.5), QPointF(x + 0.5, h - 0.5));
            x += 1;
        }
    }
    painter->restore();
}

} // namespace Talvik
