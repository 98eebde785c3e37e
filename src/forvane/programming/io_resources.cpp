/*
 * Registers the four I/O resource types with Qt's meta-type system from a static initialiser.
 */
#include "forvane/programming/io_resources.h"

namespace Forvane {

void registerIoResourceMetaTypes()
{
    qRegisterMetaType<DigitalInputResource>("DigitalInputResource");
    qRegisterMetaType<DigitalOutputResource>("DigitalOutputResource");
    qRegisterMetaType<AnalogInputResource>("AnalogInputResource");
    qRegisterMetaType<SerialResource>("SerialResource");
}

namespace {

// Nothing reads this constant; it exists for the call its initialiser makes during static
// initialisation.
[[maybe_unused]] const bool ioResourceMetaTypesRegistered = [] {
    registerIoResourceMetaTypes();
    return true;
}();

} // namespace

} // namespace Forvane
