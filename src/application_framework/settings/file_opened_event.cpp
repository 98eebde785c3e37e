/*
 * Carries a path in an event whose Qt type number is reserved at run time.
 */
#include "application_framework/settings/file_opened_event.h"

FileOpenedEvent::FileOpenedEvent(const QString &path) : QEvent(eventType()), m_path(path)
{
}

QEvent::Type FileOpenedEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
