#pragma once

#include <QObject>
#include <QPoint>

class QAbstractScrollArea;

namespace Talvik {

// Scrolls a view while the pointer is held in a band near or beyond one of
// its edges during a drag, faster the farther beyond the edge it is, and
// reports each step so that the dragged thing can follow.
class AutoScrollController : public QObject
{
    Q_OBJECT

public:
    enum Axis { Horizontal = 1, Vertical = 2, BothAxes = Horizontal | Vertical };

    explicit AutoScrollController(QAbstractScrollArea *view, QObject *parent = nullptr);
    ~AutoScrollController() override;

    bool isInBand(const QPoint &viewportPosition) const;
    void start(int axes);
    void stop(int axes = BothAxes);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return m_interval; }
    void setInterval(int milliseconds) { m_interval = milliseconds; }
    void setMargins(int left, int top, int right, int bottom);
    void setRampDistance(int pixels) { m_rampDistance = pixels; }
    void setSteps(int minimum, int maximum);

    int activeAxes() const { return m_activeAxes; }
    bool isActive() const { return m_timer != 0; }

    // One tick as the timer runs it, for callers that step by hand.
    void tick();

signals:
    // The step requested of the scroll bars, also when a bar at the end of
    // its range could not follow it.
    void scrolled(QPoint delta);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int step(int beyond) const;

    QAbstractScrollArea *m_view;
    int m_activeAxes = 0;
    bool m_enabled = true;
    int m_leftMargin = 16;
    int m_topMargin = 16;
    int m_rightMargin = 16;
    int m_bottomMargin = 16;
    int m_rampDistance = 64;
    int m_minimumStep = 16;
    int m_maximumStep = 64;
    int m_timer = 0;
    int m_interval = 50;
};

} // namespace Talvik
