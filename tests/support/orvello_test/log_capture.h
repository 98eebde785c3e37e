#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace OrvelloTest {

// Collects every log line delivered while it lives: registers itself as a log
// sink on construction and removes itself on destruction.
class LogCapture
{
public:
    struct Entry
    {
        unsigned level;
        std::int64_t time;
        std::string text; // as delivered, with the newline the entry point added
    };

    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::vector<Entry> entries() const;
    std::vector<std::string> texts() const;
    // Whether any delivered text contains the fragment.
    bool contains(const std::string &fragment) const;
    // Lines delivered at exactly that level.
    std::vector<std::string> textsAtLevel(unsigned level) const;
    void clear();

private:
    static void sink(unsigned level, std::int64_t time, const char *text, void *user);

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace OrvelloTest
