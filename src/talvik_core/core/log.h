#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "talvik_core/core/debug.h"

class QTextStream;

// The process-wide log. Any thread formats a line at a numbered level and the
// line goes, with a time stamp, to every registered sink. Nothing is
// registered by default, so until something calls addLogSink every line is
// formatted and dropped.
//
// Levels: the low three bits are a syslog severity ("emergency" .. "debug");
// the bits above group levels. 104 to 111 are the trace levels (trace level n
// is 104 + n); other groups carry the severity in the same low bits.

namespace LogLevel {
constexpr unsigned Emergency = 0;
constexpr unsigned Alert = 1;
constexpr unsigned Critical = 2;
constexpr unsigned Error = 3;
constexpr unsigned Warning = 4;
constexpr unsigned Notice = 5;
constexpr unsigned Info = 6;
constexpr unsigned Debug = 7;
constexpr unsigned TraceBase = 104;
} // namespace LogLevel

// A sink receives the level, the time in seconds since the epoch, the text
// (NUL-terminated, already carrying its newline when the entry point added
// one) and its user pointer. Sinks are called one at a time, under the log's
// mutex: a sink must not log, add or remove sinks.
using LogSink = void (*)(unsigned level, std::int64_t time, const char *text, void *user);

// The sinks form a set ordered by callback address, then user pointer; a pair
// is held at most once, and removing an absent pair is ignored.
void addLogSink(LogSink callback, void *user);
void removeLogSink(LogSink callback, void *user);

// The one formatting routine: formats into 512 bytes; with newline set, adds
// "\n" when the text has at most 510 characters and does not end in one (a
// cut text never gets one); an empty text or a formatting error reaches no sink.
void logMessage(unsigned level, bool newline, const char *format, va_list args);

void logLine(unsigned level, const char *format, ...) TALVIK_PRINTF_FORMAT(2, 3);
void logLineV(unsigned level, const char *format, va_list args);
void logText(unsigned level, const char *format, ...) TALVIK_PRINTF_FORMAT(2, 3);
void logTextV(unsigned level, const char *format, va_list args);
// The string is the text itself (sent as UTF-8), never a format; adds a newline.
void logString(unsigned level, const QString &text);

// The name of a level's low three bits: "emergency" to "debug".
const char *logLevelName(unsigned level);

// Prints through _gDebugPrint: trace levels 105..111 as the text alone, 104 as
// "TRACE <text>", every other level as "Log[<name>] <text>".
void consoleLogSink(unsigned level, std::int64_t time, const char *text, void *user);

// The time as local time through strftime with the given pattern (the C
// library's locale decides the texts). Falls back to an ISO date and time
// when the pattern's text cannot be made.
QByteArray formatLocalTime(std::int64_t time, const char *pattern);

// A file sink: registers itself when its file opens, writes
// "<local date> <local time> - <text>" per line and flushes at once.
class LogFile
{
public:
    LogFile(const QString &path, bool append);
    ~LogFile();

    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    bool isOpen() const { return m_stream != nullptr; }
    QString errorString() const { return m_file.errorString(); }

    static void callback(unsigned level, std::int64_t time, const char *text, void *user);
    void write(unsigned level, std::int64_t time, const char *text);

private:
    QFile m_file;
    std::unique_ptr<QTextStream> m_stream;
};

// Receives user-facing reports (the loaders' and importers' messages).
// Derived classes that override one form should bring the other into scope
// with `using MessageHandler::message;`.
class MessageHandler
{
public:
    virtual ~MessageHandler();
    virtual void message(const QString &text) = 0;
    // Forwards the text alone by default.
    virtual void message(const QString &context, const QString &text);
};

// Turns reports into log lines at one level.
class LoggingMessageHandler : public MessageHandler
{
public:
    explicit LoggingMessageHandler(unsigned level) : m_level(level) {}

    // The text, in the local 8-bit encoding, is the line itself, not a format.
    void message(const QString &text) override;
    // "[<context>] <text>".
    void message(const QString &context, const QString &text) override;

    unsigned level() const { return m_level; }

private:
    unsigned m_level;
};
