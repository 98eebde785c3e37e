#pragma once

#include <QEvent>

// Posted once by the application's constructor: the launch work builds the
// user interface, then shows the launch dialog when no location was named.
class ApplicationLaunchedEvent : public QEvent
{
public:
    explicit ApplicationLaunchedEvent(bool showLaunchDialog) : QEvent(type()), m_showLaunchDialog(showLaunchDialog) {}
    static QEvent::Type type();
    bool showLaunchDialog() const { return m_showLaunchDialog; }

private:
    bool m_showLaunchDialog;
};

// Shows the launch dialog unless a location is open by the time it arrives.
class ShowLaunchDialogEvent : public QEvent
{
public:
    ShowLaunchDialogEvent() : QEvent(type()) {}
    static QEvent::Type type();
};
