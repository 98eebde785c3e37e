// Preloaded into the program that a test starts under AddressSanitizer, as
// the test programs define it themselves (orvello_test/sanitizer_defaults.h):
// every library stays loaded to the end of the process, so that the leak
// check at exit still sees the memory that a library's globals point to
// (Mesa's software driver is unloaded with the X connection before it).

#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) int dlclose(void *) noexcept
{
    return 0;
}
