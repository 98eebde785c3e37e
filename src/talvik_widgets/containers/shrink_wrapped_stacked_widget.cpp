/*
 * Reports the current page's size hints as those of the whole stack, but takes an axis from the
 * base class, which considers all pages, where its flag is set. The hints are computed on request,
 * so a page switch, new flags or a layout request from a page must call updateGeometry() to make
 * the surrounding layout ask again.
 */
#include "talvik_widgets/containers/shrink_wrapped_stacked_widget.h"

#include "talvik_widgets/utilities/layout_utilities.h"

#include <QEvent>

namespace Talvik {

ShrinkWrappedStackedWidget::ShrinkWrappedStackedWidget(QWidget *parent) : QStackedWidget(parent)
{
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

void ShrinkWrappedStackedWidget::setFullSizeOrientations(int orientations)
{
    if (orientations == m_fullSizeOrientations)
        return;
    m_fullSizeOrientations = orientations;
    updateGeometry();
}

QSize ShrinkWrappedStackedWidget::sizeHint() const
{
    const QWidget *page = currentWidget();
    QSize hint = page ? page->sizeHint() : QSize(0, 0);
    // With a current page of 200x100 and another of 300x50, Horizontal alone gives 300x100.
    // Without flags or a page the hint is 0x0.
    if (m_fullSizeOrientations) {
        const QSize full = QStackedWidget::sizeHint();
        if (m_fullSizeOrientations & Horizontal)
            hint.setWidth(full.width());
        if (m_fullSizeOrientations & Vertical)
            hint.setHeight(full.height());
    }
    return hint;
}

QSize ShrinkWrappedStackedWidget::minimumSizeHint() const
{
    const QWidget *page = currentWidget();
    QSize hint = page ? smartMinimumSize(page) : QSize(0, 0);
    if (m_fullSizeOrientations) {
        const QSize full = QStackedWidget::minimumSizeHint();
        if (m_fullSizeOrientations & Horizontal)
            hint.setWidth(full.width());
        if (m_fullSizeOrientations & Vertical)
            hint.setHeight(full.height());
    }
    return hint;
}

bool ShrinkWrappedStackedWidget::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QStackedWidget::event(event);
}

} // namespace Talvik
