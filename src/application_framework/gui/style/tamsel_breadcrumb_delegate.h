#pragma once

#include "talvik_widgets/breadcrumb/breadcrumb_widget.h"

#include <QPointer>
#include <QTimer>

namespace Tamsel {

// Draws a breadcrumb path as links with grey arrow separators, and turns a
// drag that rests one second on a crumb other than the last into a click on
// it, so that a drop can travel up the path.
class TamselBreadcrumbDelegate : public Talvik::BreadcrumbWidgetDelegate
{
public:
    TamselBreadcrumbDelegate();
    ~TamselBreadcrumbDelegate() override;

    // Makes this the bar's delegate and lets the bar take drops.
    void attach(Talvik::BreadcrumbWidget *bar);

    void paintCrumb(QPainter *painter, const QRect &rect, const QString &text, const QIcon &icon, int position,
                    QStyle::State state, const Talvik::BreadcrumbWidget *bar) const override;
    void paintSeparator(QPainter *painter, const QRect &rect, const Talvik::BreadcrumbWidget *bar) const override;
    QSize crumbSize(const QString &text, const QIcon &icon, const Talvik::BreadcrumbWidget *bar) const override;
    QSize separatorSize(const Talvik::BreadcrumbWidget *bar) const override;
    void dragHover(int index, int lastIndex) override;
    void dragLeave() override;

    int hoverIndex() const { return m_hoverIndex; }
    bool isWaiting() const { return m_hoverTimer->isActive(); }

private:
    std::unique_ptr<QTimer> m_hoverTimer;
    QPointer<Talvik::BreadcrumbWidget> m_bar;
    int m_hoverIndex = -1;
};

} // namespace Tamsel
