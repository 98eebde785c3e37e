#pragma once

#include <QtGlobal>

class QWidget;

namespace Talvik {
class ColourButton;
namespace Popover {
class Handle;
}
} // namespace Talvik

// What the override page's two properties panels share.
namespace OverridePanels {

// Shows the button's tool tip at once, as a hover would after a while.
void popUpToolTip(QWidget *button);
// Shows a stored colour on its button, and in its picker when that is open,
// without either telling it back as an edit.
void showColour(Talvik::ColourButton *button, const Talvik::Popover::Handle &picker, quint32 argb);

} // namespace OverridePanels
