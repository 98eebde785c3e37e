#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QEvent;
class QWidget;

// Runs the action once, on the first turn of the event loop after the
// watched widget's window was first exposed (and so drawn) on screen: work
// that the start can leave until the user sees a window goes there. A
// widget shown already counts from its window's next exposure, or from now
// when it is exposed.
class OnScreenThen : public QObject
{
public:
    OnScreenThen(QWidget *watched, std::function<void()> action, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_widget;
    std::function<void()> m_action;
};
