#include "talvik_widgets/wheel_focus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace WheelFocus {

namespace {

bool takesWheelOnlyWithFocus(const QObject *object)
{
    return qobject_cast<const QAbstractSpinBox *>(object) || qobject_cast<const QComboBox *>(object);
}

class ApplicationFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return onEvent(watched, event); }
};

} // namespace

bool onEvent(QObject *watched, QEvent *event)
{
    if (!takesWheelOnlyWithFocus(watched))
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::Polish) {
        // The default wheel focus would hand the field the focus with the
        // very wheel turn that should scroll past it.
        if (widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel || widget->hasFocus())
        return false;
    // Ignored and kept: the application hands the event on to the parents,
    // the scroll area among them.
    event->ignore();
    return true;
}

void install(QApplication &application)
{
    const QString name = QStringLiteral("WheelFocusFilter");
    if (application.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new ApplicationFilter(&application);
    filter->setObjectName(name);
    application.installEventFilter(filter);
}

} // namespace WheelFocus
