/*
 * Prepares the environment of a child process for the sanitizers of this build. Suppression texts
 * compiled in as strings are written to files in the folder, and the variables are then extended
 * with options or with a file's path. The preprocessor settles which blocks exist, except for
 * UBSan, which is detected at run time. A list that fails to write turns the result false, but the
 * environment is still changed.
 */
#include "orvello_test/sanitizer_environment.h"

#include "orvello_test/sanitizer_options.h"

#include <QDir>
#include <QFile>

#if defined(__SANITIZE_THREAD__)
#define ORVELLO_TSAN_SETTINGS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVELLO_TSAN_SETTINGS 1
#endif
#endif

#ifdef ORVELLO_TSAN_SETTINGS
#include "orvello_test/tsan_suppressions.h"
#endif
#include "orvello_test/ubsan_suppressions.h"

#ifdef __SANITIZE_ADDRESS__
#include "orvello_test/lsan_suppressions.h"
#endif

namespace OrvelloTest {

namespace {

[[maybe_unused]] bool writeList(const QString &path, const char *text)
{
    QFile file(path);
    // The flush brings a write error, such as a full disk, out here; left to the destructor it
    // would go unnoticed.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) >= 0 && file.flush();
}

// The variable's options with the given ones in front (the later option of
// a name wins).
[[maybe_unused]] void prependOptions(QProcessEnvironment &environment, const QString &name, const QString &options)
{
    const QString own = environment.value(name);
    environment.insert(name, own.isEmpty() ? options : options + QLatin1Char(':') + own);
}

// The variable's options with the given ones behind.
[[maybe_unused]] void appendOptions(QProcessEnvironment &environment, const QString &name, const QString &options)
{
    const QString own = environment.value(name);
    environment.insert(name, own.isEmpty() ? options : own + QLatin1Char(':') + options);
}

} // namespace

bool addSanitizerSettings([[maybe_unused]] QProcessEnvironment &environment, [[maybe_unused]] const QString &folder)
{
    bool written = true;
#ifdef __SANITIZE_ADDRESS__
    const QString leaks = QDir(folder).filePath(QStringLiteral("lsan.supp"));
    // The write stands before the && so that it runs whatever the earlier result was.
    written = writeList(leaks, orvelloLsanSuppressions) && written;
    // Goes behind because the last suppressions= wins: "a=1" becomes
    // "a=1:suppressions=<folder>/lsan.supp".
    appendOptions(environment, QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + leaks);
    prependOptions(environment, QStringLiteral("ASAN_OPTIONS"), QString::fromLatin1(orvelloAsanOptions));
#endif
    if (orvelloUbsanBuild())
        appendOptions(environment, QStringLiteral("UBSAN_OPTIONS"), QString::fromLatin1(orvelloUbsanOptions));
#ifdef ORVELLO_TSAN_SETTINGS
    const QString all = environment.value(QStringLiteral("ORVELLO_TSAN_ALL_REPORTS"));
    // Unset, empty and anything starting with 0 keep the settings; "1" leaves TSAN_OPTIONS as it
    // came.
    if (all.isEmpty() || all.startsWith(QLatin1Char('0'))) {
        const QString races = QDir(folder).filePath(QStringLiteral("tsan.supp"));
        written = writeList(races, orvelloTsanSuppressions) && written;
        prependOptions(environment, QStringLiteral("TSAN_OPTIONS"), QString::fromLatin1(orvelloTsanOptions));
        appendOptions(environment, QStringLiteral("TSAN_OPTIONS"), QStringLiteral("suppressions=") + races);
    }
#endif
    return written;
}

} // namespace OrvelloTest
