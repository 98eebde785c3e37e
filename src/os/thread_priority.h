#pragma once

namespace Os {

// Puts the calling thread in the kernel's idle scheduling class, so that it
// runs only on time no other thread wants. Qt's lowest thread priority does
// nothing for threads of the normal class on Linux. False when the kernel
// refuses; the thread then keeps its class.
bool makeCurrentThreadIdle();

}  // namespace Os
