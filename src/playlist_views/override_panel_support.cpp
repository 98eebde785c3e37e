/*
 * Sends a button a made-up tool tip event, and copies a stored colour to a colour button, signals
 * blocked, and to its open picker.
 */
#include "playlist_views/override_panel_support.h"

#include "application_framework/gui/colour_popover/colour_picker_widget.h"
#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/popover/popover.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QSignalBlocker>

namespace OverridePanels {

void popUpToolTip(QWidget *button)
{
    QHelpEvent help(QEvent::ToolTip, QPoint(0, 0), button->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::sendEvent(button, &help);
}

void showColour(Talvik::ColourButton *button, const Talvik::Popover::Handle &picker, quint32 argb)
{
    const RGBData colour = RGBData::fromArgb(argb);
    {
        const QSignalBlocker quiet(button);
        button->setColour(colour);
    }
    // With no picker as content widget the cast gives null, and only the button changes.
    if (auto *open = qobject_cast<ColourPickerWidget *>(picker.contentWidget()))
        open->setColour(colour);
}

} // namespace OverridePanels
