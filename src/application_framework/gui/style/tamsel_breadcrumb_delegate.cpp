/*
 * Paints a breadcrumb bar's crumbs and separators and turns a resting drag into a click. attach()
 * connects the single-shot timer to the bar; dragHover() then starts it whenever the drag reaches
 * a new crumb, and its timeout emits breadcrumbClicked with the stored index. m_hoverIndex is -1
 * while no crumb is waiting. The painting and size methods read only their arguments, so the hover
 * state does not affect them.
 */
#include "application_framework/gui/style/tamsel_breadcrumb_delegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOption>

namespace Tamsel {

namespace {

constexpr int dragHoverMilliseconds = 1000;
constexpr int separatorWidth = 14;
constexpr int separatorInset = 4;

} // namespace

TamselBreadcrumbDelegate::TamselBreadcrumbDelegate() : m_hoverTimer(std::make_unique<QTimer>())
{
    m_hoverTimer->setSingleShot(true);
}

TamselBreadcrumbDelegate::~TamselBreadcrumbDelegate() = default;

void TamselBreadcrumbDelegate::attach(Talvik::BreadcrumbWidget *bar)
{
    m_bar = bar;
    // The bar is the connection's context, so the connection ends with it.
    QObject::connect(m_hoverTimer.get(), &QTimer::timeout, bar, [this] {
        if (m_bar)
            emit m_bar->breadcrumbClicked(m_hoverIndex);
        // The next move over the same crumb starts a new second.
        m_hoverIndex = -1;
    });
    bar->setDelegate(this);
    bar->setAcceptDrops(true);
}

void TamselBreadcrumbDelegate::paintCrumb(QPainter *painter, const QRect &rect, const QString &text, const QIcon &,
                                          int position, QStyle::State state, const Talvik::BreadcrumbWidget *bar) const
{
    const bool active = state & (QStyle::State_MouseOver | Talvik::BreadcrumbWidget::PressedState);
    const bool visited = position != Talvik::BreadcrumbWidgetDelegate::Last && active && bar->count() > 1;
    painter->save();
    painter->setPen(bar->palette().color(visited ? QPalette::LinkVisited : QPalette::Link));
    painter->drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

void TamselBreadcrumbDelegate::paintSeparator(QPainter *painter, const QRect &rect,
                                              const Talvik::BreadcrumbWidget *bar) const
{
    QStyleOption option;
    option.initFrom(bar);
    // A separator 14 pixels wide less 4 on either side leaves 6 for the arrow.
    option.rect = rect.adjusted(separatorInset, 0, -separatorInset, 0);
    bar->style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &option, painter, bar);
}

QSize TamselBreadcrumbDelegate::crumbSize(const QString &text, const QIcon &, const Talvik::BreadcrumbWidget *bar) const
{
    const QFontMetrics metrics(bar->font());
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

QSize TamselBreadcrumbDelegate::separatorSize(const Talvik::BreadcrumbWidget *bar) const
{
    return QSize(separatorWidth, QFontMetrics(bar->font()).height());
}

void TamselBreadcrumbDelegate::dragHover(int index, int lastIndex)
{
    // Moves within one crumb must not restart the timer, or a slightly shaking hand would keep it
    // from running out.
    if (index == m_hoverIndex)
        return;
    // Off the crumbs (-1) or on the last one nothing is to be clicked; elsewhere start() also
    // restarts a timer still running for the previous crumb.
    if (index == -1 || index == lastIndex)
        m_hoverTimer->stop();
    else
        m_hoverTimer->start(dragHoverMilliseconds);
    m_hoverIndex = index;
}

void TamselBreadcrumbDelegate::dragLeave()
{
    m_hoverIndex = -1;
    m_hoverTimer->stop();
}

} // namespace Tamsel
