/*
 * Holds the throwing ends of the container's checks, outside the templates that call them; a
 * failed assertion is also logged first.
 */
#include "talvik_core/containers/sortvector.h"

#include "talvik_core/core/debug.h"

#include <stdexcept>
#include <string>

namespace SortVectorDetail {

void assertionFailed(const char *expression, unsigned line)
{
    const std::string message = std::string("Assert: '") + expression + "' is FALSE";
    // The line number was taken in the header, so the header's path goes with it.
    reportError(QByteArray::fromStdString(message), line, "talvik_core/containers/sortvector.h");
    throw std::logic_error(message);
}

void unlinkFailed()
{
    throw std::logic_error("poly_list unlink failed as object not in list");
}

void iteratorInvalid()
{
    throw std::logic_error("poly_list iterator invalid");
}

} // namespace SortVectorDetail
