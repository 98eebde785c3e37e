/*
 * Gives the base's virtual destructor its single out-of-line definition.
 */
#include "kiv/operations/undo_data.h"

namespace KivOperations {

UndoData::~UndoData() = default;

} // namespace KivOperations
