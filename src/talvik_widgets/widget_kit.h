#pragma once

// What the widget kit installs into the layers below it. The application
// calls it once, after making its QApplication and before building any view.

namespace Talvik {

// Undo and Redo get the kit's tool tips, which name their shortcuts.
void initialiseWidgetKit();

} // namespace Talvik
