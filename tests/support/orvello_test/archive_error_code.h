#pragma once

#include "talvik_core/archive/archive_exception.h"

#include <functional>

namespace OrvelloTest {

// The archive error code a callable raises, or -1 when it raises none.
inline int errorCodeOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Archive::archive_exception &error) {
        return error.code();
    }
    return -1;
}

} // namespace OrvelloTest
