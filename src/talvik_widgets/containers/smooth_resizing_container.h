#pragma once

#include <QEasingCurve>
#include <QFrame>
#include <QSize>

class QPropertyAnimation;

namespace Talvik {

// Hosts one widget and moves its own size hint toward the widget's in a
// short animation, so that the surrounding layout grows and shrinks
// smoothly when the widget changes size or is hidden. Changes under 6
// pixels, and any change while the container is hidden, apply at once.
class SmoothResizingContainer : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QSize currentSizeHint READ sizeHint WRITE setCurrentSizeHint)
public:
    explicit SmoothResizingContainer(QWidget *parent = nullptr);

    QWidget *widget() const { return m_widget; }
    // The widget becomes the container's child; a previous one is forgotten
    // but stays a child.
    void setWidget(QWidget *widget);
    void clearWidget();

    int duration() const { return m_duration; }
    void setDuration(int milliseconds) { m_duration = milliseconds; }
    void setEasingCurve(QEasingCurve::Type type);

    QSize targetSizeHint() const { return m_targetSizeHint; }
    void setCurrentSizeHint(const QSize &size);
    void updateSizeHint(bool withAnimation);

    QSize sizeHint() const override { return m_currentSizeHint; }
    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void sizeWidget();

    // A plain pointer: the child's removal, also by its deletion, is seen in
    // childEvent, where a weak reference would already read null.
    QWidget *m_widget = nullptr;
    bool m_fillWidget = true;
    int m_duration = 200;
    QSize m_currentSizeHint{-1, -1};
    QSize m_targetSizeHint{-1, -1};
    QPropertyAnimation *m_animation;
};

} // namespace Talvik
