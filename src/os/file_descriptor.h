/*
 * Gives a descriptor exactly one owner: copying is disabled, and both moves go through release(),
 * which leaves -1 behind so that the source's destructor closes nothing.
 */
#pragma once

#include <utility>

namespace Os {

// An owned POSIX file descriptor, closed when the owner goes; -1 owns none.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        // Without this check a self-move would close the descriptor in reset() and end up owning
        // none.
        if (this != &other) {
            reset();
            m_fd = other.release();
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset();

private:
    int m_fd = -1;
};

} // namespace Os
