#include "os/data_flush.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Os {

void startWriteBack(int fd)
{
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool waitForData(int fd)
{
    if (::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) ==
        0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ESPIPE)
        return false;
    return ::fdatasync(fd) == 0;
}

} // namespace Os
