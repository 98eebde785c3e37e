#include "talvik_widgets/wheel_focus.h"

#include "talvik_widgets/utilities/application_filter.h"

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
    Talvik::installApplicationFilter(application, QStringLiteral("WheelFocusFilter"), onEvent);
}

} // namespace WheelFocus
