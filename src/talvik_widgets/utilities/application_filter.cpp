/*
 * Wraps a callback in an event filter object and installs it on the application, which owns it as
 * a direct child. The object name is the only mark of an earlier installation: a repeated call
 * finds it and drops the new callback, so the first one stays in force.
 */
#include "talvik_widgets/utilities/application_filter.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <utility>

namespace Talvik {

namespace {

class ApplicationFilter : public QObject
{
public:
    ApplicationFilter(std::function<bool(QObject *, QEvent *)> onEvent, QObject *parent)
        : QObject(parent), m_onEvent(std::move(onEvent))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_onEvent(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_onEvent;
};

} // namespace

void installApplicationFilter(QCoreApplication &application, const QString &name,
                              std::function<bool(QObject *watched, QEvent *event)> onEvent)
{
    if (application.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new ApplicationFilter(std::move(onEvent), &application);
    // The search above relies on this name; without it a second call would add a second filter.
    filter->setObjectName(name);
    application.installEventFilter(filter);
}

} // namespace Talvik
