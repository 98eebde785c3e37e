#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace OrvelloTest {

// Sets the process's TZ for the life of the object (a zone name or a POSIX
// rule, which needs no zone database), so that a result that depends on the
// computer's zone shows it. Each test runs in its own process under CTest.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char *zone)
    {
        if (const char *old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    std::optional<std::string> m_old;
};

} // namespace OrvelloTest
