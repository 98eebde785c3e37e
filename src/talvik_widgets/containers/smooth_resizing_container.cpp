/*
 * Grows and shrinks by animating the size hint it reports, while sizeWidget fits the hosted widget
 * separately. Events lead to updateSizeHint, which takes the widget's hint as the new target and
 * either starts the animation or writes the value at once. Both ways end in setCurrentSizeHint,
 * whose updateGeometry() makes the surrounding layout ask again; a resize that follows comes back
 * as an event and refits the widget.
 */
#include "talvik_widgets/containers/smooth_resizing_container.h"

#include <QChildEvent>
#include <QPropertyAnimation>

#include <algorithm>
#include <cstdlib>

namespace Talvik {
namespace {

// Below this many pixels a change applies at once: small layout jitters must
// not start an animation.
constexpr int AnimatedChange = 6;

} // namespace

SmoothResizingContainer::SmoothResizingContainer(QWidget *parent)
    : QFrame(parent), m_animation(new QPropertyAnimation(this, "currentSizeHint", this))
{
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { updateGeometry(); });
}

void SmoothResizingContainer::setWidget(QWidget *widget)
{
    if (widget == m_widget)
        return;
    if (m_widget)
        clearWidget();
    if (!widget)
        return;
    m_widget = widget;
    widget->setParent(this);
    // Must come before updateSizeHint(), which counts a widget hidden by the reparenting as 0x0.
    widget->show();
    updateSizeHint(true);
}

void SmoothResizingContainer::clearWidget()
{
    if (m_widget)
        disconnect(m_widget, nullptr, this, nullptr);
    m_widget = nullptr;
    updateGeometry();
}

void SmoothResizingContainer::setEasingCurve(QEasingCurve::Type type)
{
    m_animation->setEasingCurve(type);
}

void SmoothResizingContainer::setCurrentSizeHint(const QSize &size)
{
    if (size == m_currentSizeHint)
        return;
    m_currentSizeHint = size;
    updateGeometry();
}

void SmoothResizingContainer::updateSizeHint(bool withAnimation)
{
    QSize target(0, 0);
    if (m_widget) {
        if (m_widget->isVisibleTo(this))
            target = m_widget->sizeHint();
        sizeWidget();
    }
    if (target == m_targetSizeHint)
        return;
    // The larger difference from the previous target decides: 200x100 to 203x104 gives 4 and
    // applies at once, while 203x110 gives 10 and can animate.
    const int change = std::max(std::abs(target.width() - m_targetSizeHint.width()),
                                std::abs(target.height() - m_targetSizeHint.height()));
    m_targetSizeHint = target;
    m_animation->stop();
    if (isVisible() && withAnimation && change >= AnimatedChange) {
        m_animation->setDuration(m_duration);
        // Starting from the hint reached so far lets a target that changes in mid-animation be
        // followed without a jump.
        m_animation->setStartValue(m_currentSizeHint);
        m_animation->setEndValue(target);
        m_animation->start();
        return;
    }
    setCurrentSizeHint(target);
}

void SmoothResizingContainer::setVisible(bool visible)
{
    // The hint applies at once here: the container is not visible yet.
    if (visible && !isVisible())
        updateSizeHint(true);
    QFrame::setVisible(visible);
}

bool SmoothResizingContainer::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize: sizeWidget(); break;
    case QEvent::LayoutRequest: updateSizeHint(true); break;
    // isVisible() is already true when this event comes, so the false is what keeps the hint from
    // animating on show.
    case QEvent::Show: updateSizeHint(false); break;
    default: break;
    }
    return QFrame::event(event);
}

void SmoothResizingContainer::childEvent(QChildEvent *event)
{
    QFrame::childEvent(event);
    // The child may be partly destroyed by now, so its pointer is compared and not used further.
    if (event->removed() && event->child() == m_widget) {
        // A child in its destructor has no connections left to drop.
        m_widget = nullptr;
        updateGeometry();
    }
}

void SmoothResizingContainer::sizeWidget()
{
    if (!m_widget)
        return;
    // Never smaller than the container, and never larger than needed to
    // reach the smaller of the widget's hint and its minimum.
    const QSize hint = m_widget->sizeHint();
    const QSize minimum = m_widget->minimumSizeHint();
    const QSize box = size();
    // A container of 100 with hint 180 and minimum 150 gives 150, so the widget is clipped rather
    // than squeezed further; a container of 200 gives 200.
    const auto fit = [](int container, int hinted, int least) {
        return std::min(std::max(container, hinted), std::max(container, least));
    };
    if (m_fillWidget)
        m_widget->resize(fit(box.width(), hint.width(), minimum.width()),
                         fit(box.height(), hint.height(), minimum.height()));
    else
        m_widget->resize(hint);
}

} // namespace Talvik
