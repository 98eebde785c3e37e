/*
 * Keeps a copy of each log entry that reaches its sink, from construction to destruction, for
 * tests to search. The logger calls a static function, which finds its object through the user
 * pointer; one mutex guards the entries between that function and the readers.
 */
#include "orvello_test/log_capture.h"

#include "talvik_core/core/log.h"

namespace OrvelloTest {

LogCapture::LogCapture()
{
    // The object's address is registered with the logger, so it must stay in place until the
    // destructor removes the same pair.
    addLogSink(&LogCapture::sink, this);
}

LogCapture::~LogCapture()
{
    removeLogSink(&LogCapture::sink, this);
}

void LogCapture::sink(unsigned level, std::int64_t time, const char *text, void *user)
{
    auto *capture = static_cast<LogCapture *>(user);
    std::lock_guard lock(capture->m_mutex);
    // The text is copied, and a null text is kept as an empty one.
    capture->m_entries.push_back({level, time, text ? std::string(text) : std::string()});
}

std::vector<LogCapture::Entry> LogCapture::entries() const
{
    // Returns a copy, which later messages or clear() do not change.
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<std::string> LogCapture::texts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    result.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        result.push_back(entry.text);
    return result;
}

bool LogCapture::contains(const std::string &fragment) const
{
    std::lock_guard lock(m_mutex);
    for (const Entry &entry : m_entries) {
        if (entry.text.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

std::vector<std::string> LogCapture::textsAtLevel(unsigned level) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    for (const Entry &entry : m_entries) {
        if (entry.level == level)
            result.push_back(entry.text);
    }
    return result;
}

void LogCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace OrvelloTest
