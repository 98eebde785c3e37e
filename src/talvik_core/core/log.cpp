/*
 * Formats log texts into a fixed buffer and hands them to the registered sinks, which can be a
 * console printer or a file writer. The line, text and trace entry points all end in logMessage,
 * which formats without the lock and then holds the registry's mutex while it calls the sinks.
 * Adding and removing take the same mutex, so once a removal returns, that sink is no longer
 * running and its user object may be destroyed. The logging message handler feeds the same path.
 */
#include "talvik_core/core/log.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>

#include <QTextStream>

namespace {

struct SinkEntry
{
    LogSink callback;
    void *user;
};

struct SinkOrder
{
    bool operator()(const SinkEntry &a, const SinkEntry &b) const
    {
        // The addresses are compared as integers because < on unrelated pointers has no specified
        // order. Two LogFile objects share one callback and differ by their user pointer alone.
        const auto ca = reinterpret_cast<std::uintptr_t>(a.callback);
        const auto cb = reinterpret_cast<std::uintptr_t>(b.callback);
        if (ca != cb)
            return ca < cb;
        return reinterpret_cast<std::uintptr_t>(a.user) < reinterpret_cast<std::uintptr_t>(b.user);
    }
};

struct SinkRegistry
{
    std::mutex mutex;
    std::set<SinkEntry, SinkOrder> sinks;
};

// Never destroyed: threads and static destructors may still log while the
// process ends.
SinkRegistry &sinkRegistry()
{
    static SinkRegistry *const registry = new SinkRegistry;
    return *registry;
}

constexpr std::size_t LogBufferSize = 512;

} // namespace

void addLogSink(LogSink callback, void *user)
{
    if (!callback)
        return;
    SinkRegistry &registry = sinkRegistry();
    std::lock_guard lock(registry.mutex);
    registry.sinks.insert({callback, user});
}

void removeLogSink(LogSink callback, void *user)
{
    SinkRegistry &registry = sinkRegistry();
    std::lock_guard lock(registry.mutex);
    registry.sinks.erase({callback, user});
}

void logMessage(unsigned level, bool newline, const char *format, va_list args)
{
    if (!format)
        return;
    char buffer[LogBufferSize];
    // The result is the length of the whole text, not of what fitted: 600 characters leave 511 in
    // the buffer while length stays 600, so the test below sees the cut.
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (length < 1)
        return;
    // A cut text (511 characters or more) is passed on as it is.
    if (newline && length <= static_cast<int>(LogBufferSize) - 2 && buffer[length - 1] != '\n') {
        // At the limit of 510 characters the newline goes to index 510 and the NUL to 511, the
        // last byte.
        buffer[length] = '\n';
        buffer[length + 1] = '\0';
    }
    // Taken once for all sinks and before the lock, so lines from two threads can arrive with
    // their stamps out of order.
    const std::int64_t now = std::time(nullptr);

    SinkRegistry &registry = sinkRegistry();
    // The mutex is not recursive, so a sink that logged would try to lock it again on the same
    // thread.
    std::lock_guard lock(registry.mutex);
    for (const SinkEntry &sink : registry.sinks)
        sink.callback(level, now, buffer, sink.user);
}

void logLineV(unsigned level, const char *format, va_list args)
{
    logMessage(level, true, format, args);
}

void logLine(unsigned level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    logMessage(level, true, format, args);
    va_end(args);
}

void logTextV(unsigned level, const char *format, va_list args)
{
    logMessage(level, false, format, args);
}

void logText(unsigned level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    logMessage(level, false, format, args);
    va_end(args);
}

void logString(unsigned level, const QString &text)
{
    // Passing the text as an argument keeps its percent signs from being read as conversions. The
    // temporary UTF-8 bytes live until the call returns.
    logLine(level, "%s", text.toUtf8().constData());
}

void Talvik::Detail::debugTraceV(int traceLevel, const char *format, va_list args)
{
    // No newline is added, so a trace text brings its own if it wants one.
    logMessage(static_cast<unsigned>(traceLevel) + LogLevel::TraceBase, false, format, args);
}

void _gDebugTrace(int traceLevel, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    Talvik::Detail::debugTraceV(traceLevel, format, args);
    va_end(args);
}

const char *logLevelName(unsigned level)
{
    static const char *const names[8] = {"emergency", "alert",  "critical", "error",
                                         "warning",   "notice", "info",     "debug"};
    // The mask keeps the index within 0 to 7 for any level: 107 & 7 is 3, "error".
    return names[level & 7u];
}

void consoleLogSink(unsigned level, std::int64_t, const char *text, void *)
{
    if (level > LogLevel::TraceBase && level <= LogLevel::TraceBase + 7) {
        _gDebugPrint("%s", text);
        return;
    }
    if (level == LogLevel::TraceBase) {
        _gDebugPrint("TRACE %s", text);
        return;
    }
    _gDebugPrint("Log[%s] %s", logLevelName(level), text);
}

QByteArray formatLocalTime(std::int64_t time, const char *pattern)
{
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm local{};
    // localtime_r fills the caller's struct, so threads share no static result. It fails when the
    // year does not fit, and then the bare number is returned.
    if (!localtime_r(&seconds, &local))
        return QByteArray::number(static_cast<qlonglong>(time));
    // Date and time texts of some locales (Japanese, Chinese) take far more
    // bytes than the Latin ones; strftime gives 0 when the text does not fit.
    char buffer[256];
    // A pattern that yields an empty text also gives 0 and so gets the fallback.
    std::size_t length = std::strftime(buffer, sizeof buffer, pattern, &local);
    if (length == 0)
        length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return QByteArray(buffer, static_cast<qsizetype>(length));
}

LogFile::LogFile(const QString &path, bool append)
{
    m_file.setFileName(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (append)
        mode |= QIODevice::Append;
    // A failed open leaves m_stream null and registers nothing, which isOpen reports as false.
    if (!m_file.open(mode))
        return;
    m_stream = std::make_unique<QTextStream>(&m_file);
    // Registering comes last, because another thread may deliver a line at once and write needs
    // the stream.
    addLogSink(&LogFile::callback, this);
}

LogFile::~LogFile()
{
    // Removing first waits for a delivery in progress on another thread.
    removeLogSink(&LogFile::callback, this);
    // The stream writes to m_file, so it must go while the file is still open.
    m_stream.reset();
    m_file.close();
}

void LogFile::callback(unsigned level, std::int64_t time, const char *text, void *user)
{
    static_cast<LogFile *>(user)->write(level, time, text);
}

void LogFile::write(unsigned, std::int64_t time, const char *text)
{
    if (!m_stream || !text)
        return;
    *m_stream << QString::fromLocal8Bit(formatLocalTime(time, "%x %X")) << " - " << QString::fromUtf8(text);
    m_stream->flush();
}

MessageHandler::~MessageHandler() = default;

void MessageHandler::message(const QString &, const QString &text)
{
    message(text);
}

void LoggingMessageHandler::message(const QString &text)
{
    logLine(m_level, "%s", text.toLocal8Bit().constData());
}

void LoggingMessageHandler::message(const QString &context, const QString &text)
{
    // Context and text share one 511-character limit, so a long context leaves less room for the
    // text.
    logLine(m_level, "[%s] %s", context.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}
