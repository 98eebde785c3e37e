#pragma once

// The device type codes live in a library of their own, below both the
// controller network and the project loading that share them.
#include "device_types/device_types.h"
