#pragma once

#include <cstdarg>
#include <type_traits>

#include <QByteArray>

// Debug output and the reporters of broken internal assumptions. This is the
// lowest layer of the core library: it does not use the log facility (the
// console log sink prints through _gDebugPrint instead).

#if defined(__GNUC__)
#define TALVIK_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define TALVIK_PRINTF_FORMAT(formatIndex, firstArg)
#endif

namespace Talvik::Detail {

// The type a va_list parameter has inside a function (an array va_list
// decays to a pointer). The va_list forms below accept exactly that type, so
// that a call such as _gDebugPrint("%d", 0) cannot take the literal 0 for a
// null argument list and pick the wrong form.
template<typename T>
struct FirstParameter;
template<typename R, typename A>
struct FirstParameter<R(A)>
{
    using type = A;
};
using VaListParameter = FirstParameter<void(va_list)>::type;

template<typename T>
concept VaList = std::is_same_v<T, VaListParameter>;

void debugPrintV(const char *format, va_list args);
void debugTraceV(int traceLevel, const char *format, va_list args);

} // namespace Talvik::Detail

// Formats into 512 bytes (longer texts are cut at 511 characters) and writes
// the text to the system log. No newline is added: end the format with "\n".
// Safe from any thread.
void _gDebugPrint(const char *format, ...) TALVIK_PRINTF_FORMAT(1, 2);

template<Talvik::Detail::VaList Args>
inline void _gDebugPrint(const char *format, Args args)
{
    Talvik::Detail::debugPrintV(format, args);
}

// Hands the text to the log facility at level traceLevel + 104, without
// adding a newline (see log.h).
void _gDebugTrace(int traceLevel, const char *format, ...) TALVIK_PRINTF_FORMAT(2, 3);

template<Talvik::Detail::VaList Args>
inline void _gDebugTrace(int traceLevel, const char *format, Args args)
{
    Talvik::Detail::debugTraceV(traceLevel, format, args);
}

// Prints "Error <message> at line <line> in file <file>" and ends the process
// with abort(): no clean-up, no exception, no message box.
[[noreturn]] void fatalError(const QByteArray &message, unsigned line, const char *file);

// The same report for a survivable fault; returns to the caller.
void reportError(const QByteArray &message, unsigned line, const char *file);

namespace Talvik::Detail {

inline bool reportWhen(bool fired, const char *message, unsigned line, const char *file)
{
    if (fired)
        reportError(message, line, file);
    return fired;
}

} // namespace Talvik::Detail

// __FILE__ is relative to the source root: the build maps the prefix away.
// The macros take __VA_ARGS__ so that expressions with commas (template
// arguments) need no extra parentheses.

// Ends the process with "Assert: '<expression>' is FALSE" when the expression is false.
#define TALVIK_ASSERT(...)                                                                                             \
    ((__VA_ARGS__) ? static_cast<void>(0) : ::fatalError("Assert: '" #__VA_ARGS__ "' is FALSE", __LINE__, __FILE__))

// Ends the process with "Trap: '<expression>' is TRUE" when the expression holds.
#define TALVIK_TRAP(...)                                                                                               \
    ((__VA_ARGS__) ? ::fatalError("Trap: '" #__VA_ARGS__ "' is TRUE", __LINE__, __FILE__) : static_cast<void>(0))

// Reports "Logic error: '<expression>' is TRUE" when the expression holds and
// carries on; evaluates to whether it was reported, so that the caller can
// leave early: if (TALVIK_LOGIC_ERROR_IF(row < 0)) return;
#define TALVIK_LOGIC_ERROR_IF(...)                                                                                     \
    ::Talvik::Detail::reportWhen(static_cast<bool>(__VA_ARGS__), "Logic error: '" #__VA_ARGS__ "' is TRUE", __LINE__,  \
                                 __FILE__)

// Reports "Logic error: '<expression>' is FALSE" when the expression is false
// and carries on; evaluates to whether it was reported.
#define TALVIK_LOGIC_ERROR_UNLESS(...)                                                                                 \
    ::Talvik::Detail::reportWhen(!static_cast<bool>(__VA_ARGS__), "Logic error: '" #__VA_ARGS__ "' is FALSE",          \
                                 __LINE__, __FILE__)

// Failures with their own wording (an unhandled variant index, say).
#define TALVIK_FATAL(message) ::fatalError((message), __LINE__, __FILE__)
#define TALVIK_REPORT(message) ::reportError((message), __LINE__, __FILE__)
