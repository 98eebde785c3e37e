#pragma once

#include "orvello_test/sanitizer_options.h"

#include <QDir>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace OrvelloTest {

// While it lives the process cannot open one more descriptor: the soft limit
// is lowered to the descriptors the process holds, and any free number below
// it is taken. The limit and the numbers are given back at the end.
class DescriptorsUsedUp
{
public:
    DescriptorsUsedUp()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        int highest = STDERR_FILENO;
        const QStringList names =
            QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        for (const QString &name : names)
            highest = std::max(highest, name.toInt());
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(highest) + 1;
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
        for (int fd = ::dup(STDERR_FILENO); fd >= 0; fd = ::dup(STDERR_FILENO))
            m_held.push_back(fd);
    }
    ~DescriptorsUsedUp()
    {
        for (int fd : m_held)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    DescriptorsUsedUp(const DescriptorsUsedUp &) = delete;
    DescriptorsUsedUp &operator=(const DescriptorsUsedUp &) = delete;

    bool lowered() const { return m_lowered; }

    // UBSan checks an object's dynamic type by writing the memory before its
    // vtable into a pipe that it opens for the purpose: with no descriptor
    // left, every check it has not cached fails, and it reports objects of
    // the right type as of another. Under it the tests that use descriptors
    // up skip, with this reason; empty elsewhere.
    static const char *unusableReason()
    {
        return orvelloUbsanBuild() ? "UBSan's type checks need free descriptors of their own (a pipe per check)" : "";
    }

private:
    rlimit m_saved{};
    bool m_lowered = false;
    std::vector<int> m_held;
};

} // namespace OrvelloTest
