/*
 * Gives each event class its own type number, registered with Qt on first use and then kept.
 */
#include "shell/application_events.h"

QEvent::Type ApplicationLaunchedEvent::type()
{
    static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

QEvent::Type ShowLaunchDialogEvent::type()
{
    static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}
