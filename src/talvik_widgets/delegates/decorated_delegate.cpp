/*
 * Draws list rows with strips of small decorations at both sides and passes mouse releases to the
 * decoration under the pointer. The setters store decorations and spacing, and updateMetrics
 * derives from them the strip widths and minimum height that painting, size hints and hit testing
 * share. Painting and hit testing walk the strips with the same steps, a gap and then a
 * decoration's width, so a change to one must be made in the other.
 */
#include "talvik_widgets/delegates/decorated_delegate.h"

#include "talvik_widgets/high_resolution.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cstdlib>

namespace Talvik::DecoratedDelegate {

namespace {

// The outermost proxy is used so that a proxy style's overrides take part in the drawing. An
// option without a widget falls back to the application's style.
const QStyle *styleFor(const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    return style->proxy();
}

} // namespace

Decoration::Decoration(int width, int height) : m_width(width), m_height(height)
{
}

Decoration::~Decoration() = default;

bool Decoration::editorEvent(QMouseEvent *, const QModelIndex &)
{
    return false;
}

HoverIcon::HoverIcon(const QIcon &icon, int size)
    : Decoration(size, size), m_pixmap(icon.pixmap(QSize(size, size), QIcon::Normal, QIcon::Off))
{
}

void HoverIcon::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    if (option.state & QStyle::State_MouseOver)
        painter->drawPixmap(0, 0, m_pixmap);
}

Delegate::Delegate(QObject *parent)
    : QStyledItemDelegate(parent), m_spacing(int(scaledLength(2.0))), m_margin(int(scaledLength(2.0)))
{
    updateMetrics();
}

Delegate::~Delegate() = default;

void Delegate::setLeftDecoration(Decoration *decoration)
{
    Decorations decorations;
    // A null decoration leaves the list empty, which removes the strip of this side.
    if (decoration)
        decorations.emplace_back(decoration);
    setLeftDecorations(std::move(decorations));
}

void Delegate::setRightDecoration(Decoration *decoration)
{
    Decorations decorations;
    if (decoration)
        decorations.emplace_back(decoration);
    setRightDecorations(std::move(decorations));
}

void Delegate::setLeftDecorations(Decorations decorations)
{
    m_left = std::move(decorations);
    updateMetrics();
}

void Delegate::setRightDecorations(Decorations decorations)
{
    m_right = std::move(decorations);
    updateMetrics();
}

void Delegate::setSpacing(int spacing, int margin)
{
    m_spacing = spacing;
    m_margin = margin;
    updateMetrics();
}

int Delegate::stripWidth(const Decorations &decorations) const
{
    if (decorations.empty())
        return 0;
    // One gap more than there are decorations: two of width 16 with spacing 2 take 3 * 2 + 32 =
    // 38. An empty strip takes no gap at all.
    int width = int(decorations.size() + 1) * m_spacing;
    for (const auto &decoration : decorations)
        width += decoration->width();
    return width;
}

// Must run after every change to the decorations, spacing or margin, since the cached values are
// not checked for being current when used.
void Delegate::updateMetrics()
{
    m_leftWidth = stripWidth(m_left);
    m_rightWidth = stripWidth(m_right);
    int tallest = 0;
    for (const Decorations *side : {&m_left, &m_right}) {
        for (const auto &decoration : *side)
            tallest = std::max(tallest, decoration->height());
    }
    m_minimumHeight = tallest + 2 * m_margin;
}

void Delegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem row(option);
    initStyleOption(&row, index);
    if (m_left.empty() && m_right.empty()) {
        paintContent(painter, row, index);
        return;
    }

    // The background first, over the whole row, so that selection and hover
    // reach under the decorations.
    styleFor(row)->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, row.widget);

    // The content gets a narrowed copy; the decorations and the focus frame still need the full
    // row rectangle.
    QStyleOptionViewItem content(row);
    content.rect.setLeft(content.rect.left() + m_leftWidth);
    content.rect.setRight(content.rect.right() - m_rightWidth);
    // The focus frame goes round the whole row, below: round the text alone,
    // beside a button, it made the row look like a field to type into.
    content.state &= ~QStyle::State_HasFocus;
    paintContent(painter, content, index);

    const QTransform saved = painter->transform();
    painter->translate(row.rect.topLeft());
    auto drawStrip = [&](const Decorations &decorations) {
        for (const auto &decoration : decorations) {
            // Centres the decoration in the row. The shift is undone after painting, so that
            // decorations of different heights do not push one another down.
            const int dy = (row.rect.height() - decoration->height()) / 2;
            painter->translate(m_spacing, dy);
            decoration->paint(painter, row, index);
            painter->translate(decoration->width(), -dy);
        }
    };
    drawStrip(m_left);
    // The left strip ends without its closing gap, which is added here. In a row of 200 with one
    // decoration of 16 on each side and spacing 2, the painter stands at 18, and 18 + 160 + 2 =
    // 180 is where the right strip begins.
    painter->translate(content.rect.width() + (m_left.empty() ? 0 : m_spacing), 0);
    drawStrip(m_right);
    // The view goes on using this painter for other rows, so the translations must not remain.
    painter->setTransform(saved);

    if (row.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Assigning just the base part takes over the rectangle, state and palette of the row; the
        // background colour belongs to the focus option and is set separately.
        focus.QStyleOption::operator=(row);
        focus.backgroundColor =
            row.palette.color((row.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Base);
        styleFor(row)->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, row.widget);
    }
}

void Delegate::paintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    styleFor(option)->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
}

QSize Delegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    hint.setWidth(std::max(hint.width(), 0));
    // Leaves room for the tallest decoration: with height 16 and margin 2, a text row of 14
    // becomes 20.
    hint.setHeight(std::max(hint.height(), m_minimumHeight));
    return hint;
}

// The edge comes in as the left side of the first decoration, and x must not lie before it. With
// spacing 2 and two decorations of 16 starting at 2, x = 18 still hits the first, 19 falls into
// the gap and gives null, and 20 hits the second. A point in the right column but too far above or
// below also ends with null.
Decoration *Delegate::hitInStrip(const Decorations &decorations, int edge, int x, int dy) const
{
    for (const auto &decoration : decorations) {
        edge += decoration->width();
        if (x <= edge && dy <= decoration->height() / 2)
            return decoration.get();
        edge += m_spacing;
        if (x < edge)
            return nullptr;
    }
    return nullptr;
}

bool Delegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                           const QModelIndex &index)
{
    // Only releases reach decorations; the base handling (toggling check
    // boxes and the like) is deliberately not used.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint position = mouse->position().toPoint();
    const int x = position.x() - option.rect.left();
    // The distance from the row's middle is enough for the vertical test, as decorations are
    // painted centred.
    const int dy = std::abs(position.y() - (option.rect.top() + option.rect.bottom()) / 2);

    Decoration *hit = nullptr;
    if (x < m_leftWidth) {
        if (x > m_spacing)
            hit = hitInStrip(m_left, m_spacing, x, dy);
    } else {
        // The first right decoration starts one gap into its strip: a row of 200 with a strip of
        // 20 and spacing 2 gives 182.
        const int edge = option.rect.width() - m_rightWidth + m_spacing;
        if (x >= edge)
            hit = hitInStrip(m_right, edge, x, dy);
    }
    // False, for a miss or a decoration that declines, leaves the release to the view.
    return hit && hit->editorEvent(mouse, index);
}

} // namespace Talvik::DecoratedDelegate
