/*
 * Formats debug text into a fixed buffer and hands it to the system log. Both error reporters
 * print through the same path; they differ in that one aborts afterwards and the other returns.
 */
#include "talvik_core/core/debug.h"

#include <cstdio>
#include <cstdlib>

#include "os/system_log.h"

namespace {

void printReport(const QByteArray &message, unsigned line, const char *file)
{
    // The message is passed as an argument, so percent signs in it print literally. It shares the
    // 511 characters with the rest, so a long message pushes out the line and file.
    _gDebugPrint("Error %s at line %d in file %s\n", message.constData(), static_cast<int>(line), file ? file : "");
}

} // namespace

void Talvik::Detail::debugPrintV(const char *format, va_list args)
{
    if (!format)
        return;
    char buffer[512];
    buffer[0] = '\0';
    // A longer text is cut at 511 characters; the debug output makes nothing more of it.
    if (std::vsnprintf(buffer, sizeof buffer, format, args) < 0)
        buffer[0] = '\0';
    Os::SystemLog::write(buffer);
}

void _gDebugPrint(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    Talvik::Detail::debugPrintV(format, args);
    va_end(args);
}

void fatalError(const QByteArray &message, unsigned line, const char *file)
{
    printReport(message, line, file);
    std::abort();
}

void reportError(const QByteArray &message, unsigned line, const char *file)
{
    printReport(message, line, file);
}
