/*
 * Registers the widget layer's tool tip builder with the undo controller of the core library.
 */
#include "talvik_widgets/widget_kit.h"

#include "talvik_widgets/utilities/widget_utilities.h"

#include "talvik_core/archive/undo_controller.h"

namespace Talvik {

void initialiseWidgetKit()
{
    UndoController::setToolTipFunction(&setActionToolTip);
}

} // namespace Talvik
