/*
 * Closes an owned descriptor and then marks the owner empty, so that a repeated reset does
 * nothing.
 */
#include "os/file_descriptor.h"

#include <unistd.h>

namespace Os {

void FileDescriptor::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace Os
