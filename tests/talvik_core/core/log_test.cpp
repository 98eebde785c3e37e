/*
 * Drives the logging calls and checks what reaches the registered sinks: text, level, time and
 * order. The tests read the results right after the call without waiting, so delivery has to be
 * finished when a log call returns. Sinks are shared by the whole process, so a test that
 * registers one must remove it again, or it would go on receiving the lines of later tests. Scoped
 * objects do this for the console and the log file, while the ordering tests do it by hand.
 */
#include "talvik_core/core/log.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "orvello_test/log_capture.h"
#include "orvello_test/temp_dir.h"
#include "os/system_log.h"

using OrvelloTest::LogCapture;

namespace {

// Turns an ordinary variadic call into a va_list, so that the V functions can be run from a table
// row. The called function may use the list up, so it serves a single call.
void logVia(void (*entry)(unsigned, const char *, va_list), unsigned level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    entry(level, format, args);
    va_end(args);
}

} // namespace

TEST(Log, NewlineRulesAndTheBufferCut)
{
    // These lengths lie around the limit of 511 characters. With 510 there is still a place for
    // the newline; with 511 the text fills the buffer and the newline is left out.
    const std::string text510(510, 'a');
    const std::string text511(511, 'b');
    const std::string text600(600, 'c');
    struct Case
    {
        const char *name;
        std::function<void()> log;
        std::vector<std::string> delivered;
    };
    const char *empty = "";
    // The rows with a reference capture use the long texts above, which therefore have to outlive
    // this table.
    const std::vector<Case> cases = {
        {"line adds newline", [] { logLine(6, "x"); }, {"x\n"}},
        {"line keeps one newline", [] { logLine(6, "x\n"); }, {"x\n"}},
        {"text adds none", [] { logText(6, "x"); }, {"x"}},
        {"line formats", [] { logLine(6, "%d %s", 5, "y"); }, {"5 y\n"}},
        {"line from va_list", [] { logVia(&logLineV, 6, "%s", "v"); }, {"v\n"}},
        {"text from va_list", [] { logVia(&logTextV, 6, "%s", "v"); }, {"v"}},
        {"string is not a format", [] { logString(6, QStringLiteral("50%d %s é")); }, {"50%d %s é\n"}},
        {"510 characters get a newline", [&] { logLine(6, "%s", text510.c_str()); }, {text510 + "\n"}},
        {"511 characters get none", [&] { logLine(6, "%s", text511.c_str()); }, {text511}},
        {"600 characters are cut to 511", [&] { logLine(6, "%s", text600.c_str()); }, {text600.substr(0, 511)}},
        {"empty format delivers nothing", [&] { logLine(6, empty); }, {}},
        {"empty result delivers nothing", [] { logText(6, "%s", ""); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each row keeps the lines of earlier rows out of the comparison.
        LogCapture capture;
        c.log();
        EXPECT_EQ(capture.texts(), c.delivered);
    }
}

TEST(Log, DeliversLevelAndTimeOfTheCall)
{
    LogCapture capture;
    // The clock counts whole seconds and may tick during the calls, so the stamps are checked
    // against a range with both ends included.
    const std::int64_t before = std::time(nullptr);
    logLine(114, "autosave");
    _gDebugTrace(0, "trace %d", 0);
    _gDebugTrace(3, "trace %d", 3);
    const std::int64_t after = std::time(nullptr);

    const std::vector<LogCapture::Entry> entries = capture.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].level, 114u);
    // Trace levels are shifted by 104 on their way to the sinks: 0 arrives as 104 and 3 as 107.
    EXPECT_EQ(entries[1].level, 104u);
    EXPECT_EQ(entries[1].text, "trace 0"); // trace output gets no newline
    EXPECT_EQ(entries[2].level, 107u);
    for (const LogCapture::Entry &entry : entries) {
        EXPECT_GE(entry.time, before);
        EXPECT_LE(entry.time, after);
    }
}

namespace {

using Delivery = std::pair<int, void *>; // which callback, which user pointer
// A sink is a plain function and can capture nothing, so the deliveries are collected in a global.
// Tests clear it before each line they log, since it outlives them.
std::vector<Delivery> g_deliveries;

void firstSink(unsigned, std::int64_t, const char *, void *user)
{
    g_deliveries.emplace_back(1, user);
}

void secondSink(unsigned, std::int64_t, const char *, void *user)
{
    g_deliveries.emplace_back(2, user);
}

} // namespace

TEST(Log, SinksRunInOrderOfCallbackThenUserPointer)
{
    // Only the addresses of these elements are used, as three distinct user pointers; the values
    // are not read.
    int users[3];
    // The same callback with another user pointer is a separate registration. The mixed order
    // makes sure that delivery in order of registration would not pass by chance on account of the
    // callbacks being grouped.
    const std::vector<std::pair<LogSink, void *>> registrations = {
        {&secondSink, &users[2]}, {&firstSink, &users[1]}, {&secondSink, &users[0]},
        {&firstSink, &users[2]},  {&firstSink, &users[0]},
    };
    for (const auto &[callback, user] : registrations)
        addLogSink(callback, user);

    g_deliveries.clear();
    logLine(6, "ordered");
    for (const auto &[callback, user] : registrations)
        removeLogSink(callback, user);

    // Addresses differ from one build or run to the next, so the expected order is worked out
    // here. They are compared as integers because < between unrelated pointers has no guaranteed
    // order.
    auto key = [](LogSink callback, void *user) {
        return std::make_pair(reinterpret_cast<std::uintptr_t>(callback), reinterpret_cast<std::uintptr_t>(user));
    };
    std::vector<std::pair<LogSink, void *>> sorted = registrations;
    std::sort(sorted.begin(), sorted.end(),
              [&](const auto &a, const auto &b) { return key(a.first, a.second) < key(b.first, b.second); });
    std::vector<Delivery> expected;
    for (const auto &[callback, user] : sorted)
        expected.emplace_back(callback == &firstSink ? 1 : 2, user);
    EXPECT_EQ(g_deliveries, expected);

    g_deliveries.clear();
    logLine(6, "after removal");
    EXPECT_TRUE(g_deliveries.empty());
}

TEST(Log, DuplicateRegistrationDeliversOnce)
{
    int user = 0;
    addLogSink(&firstSink, &user);
    addLogSink(&firstSink, &user);
    g_deliveries.clear();
    logLine(6, "once");
    // Callback and user pointer together identify a registration, so adding the same pair again
    // does not make a second one.
    EXPECT_EQ(g_deliveries.size(), 1u);

    removeLogSink(&firstSink, &user);
    removeLogSink(&firstSink, &user); // absent now: ignored
    g_deliveries.clear();
    logLine(6, "never");
    EXPECT_TRUE(g_deliveries.empty());
}

TEST(Log, LevelNames)
{
    // The names repeat every eight levels: 114 is 14 * 8 + 2 and reads as critical, 132 is 16 * 8
    // + 4 and reads as warning.
    const std::vector<std::pair<unsigned, const char *>> names = {
        {0, "emergency"}, {1, "alert"}, {2, "critical"}, {3, "error"},      {4, "warning"},
        {5, "notice"},    {6, "info"},  {7, "debug"},    {114, "critical"}, {132, "warning"},
    };
    for (const auto &[level, name] : names)
        EXPECT_STREQ(logLevelName(level), name) << level;
}

TEST(Log, ConsoleSinkFormsPerLevel)
{
    // Puts the console sink in place for one row and takes it away again, with the process-wide
    // stderr setting restored.
    struct ConsoleScope
    {
        // A member initialiser runs before the constructor body, so this saves the setting before
        // it is changed.
        Os::SystemLog::StderrCopy previous = Os::SystemLog::stderrCopy();
        ConsoleScope()
        {
            // The printed text is read from stderr, so the copy there has to be switched on
            // whatever the setting was.
            Os::SystemLog::setStderrCopy(Os::SystemLog::StderrCopy::Always);
            addLogSink(&consoleLogSink, nullptr);
        }
        ~ConsoleScope()
        {
            removeLogSink(&consoleLogSink, nullptr);
            Os::SystemLog::setStderrCopy(previous);
        }
    };
    struct Case
    {
        std::function<void()> log;
        std::string printed;
    };
    // There are three forms. Trace level 0 gets the TRACE prefix, the higher trace levels shown
    // are printed bare, and other lines carry their level name. Level 112 lies just past the eight
    // trace levels 104 to 111 and is back in the named form.
    const std::vector<Case> cases = {
        {[] { logLine(3, "disk %s", "full"); }, "Log[error] disk full\n"},
        {[] { logLine(114, "Error autosaving database"); }, "Log[critical] Error autosaving database\n"},
        {[] { logLine(6, "%s", "50%d"); }, "Log[info] 50%d\n"},
        {[] { _gDebugTrace(0, "step\n"); }, "TRACE step\n"},
        {[] { _gDebugTrace(3, "plain\n"); }, "plain\n"},
        {[] { _gDebugTrace(7, "last\n"); }, "last\n"},
        {[] { logLine(112, "grouped"); }, "Log[emergency] grouped\n"},
    };
    for (const Case &c : cases) {
        ConsoleScope console;
        // A capture has to be ended by fetching its text before the next one may begin, so the two
        // calls stay paired within one pass.
        testing::internal::CaptureStderr();
        c.log();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    }
}

TEST(Log, LogFileWritesStampedLinesUntilItEnds)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("run.log");
    {
        // The object receives log lines for as long as it lives. The inner block ends it early, so
        // that the line logged afterwards can be shown to be missing.
        LogFile file(path, false);
        ASSERT_TRUE(file.isOpen());
        logLine(6, "first %d", 1);
        logText(3, "second\n");
        // Flushed at once: readable while the sink lives.
        EXPECT_TRUE(OrvelloTest::TempDir::readFile(path).endsWith(" - second\n"));
    }
    logLine(6, "after the file ended");

    const QList<QByteArray> lines = OrvelloTest::TempDir::readFile(path).split('\n');
    // A third line in the file would raise this count to 4, so it also proves that nothing was
    // written after the block.
    ASSERT_EQ(lines.size(), 3); // two lines and what follows the last newline
    EXPECT_TRUE(lines[0].endsWith(" - first 1"));
    EXPECT_TRUE(lines[1].endsWith(" - second"));
    EXPECT_TRUE(lines[2].isEmpty());
    // The stamp (locale date and time) comes first and is not empty.
    EXPECT_GT(lines[0].indexOf(" - first"), 0);
}

TEST(Log, LogFileAppendsOrReplaces)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.writeFile("run.log", "earlier\n");
    {
        // The second argument chooses between appending and starting the file anew; the block
        // further down passes false and loses the earlier text.
        LogFile file(path, true);
        logLine(6, "appended");
    }
    QByteArray contents = OrvelloTest::TempDir::readFile(path);
    EXPECT_TRUE(contents.startsWith("earlier\n"));
    EXPECT_TRUE(contents.endsWith(" - appended\n"));
    {
        LogFile file(path, false);
        logLine(6, "fresh");
    }
    contents = OrvelloTest::TempDir::readFile(path);
    EXPECT_FALSE(contents.contains("earlier"));
    EXPECT_TRUE(contents.endsWith(" - fresh\n"));
}

TEST(Log, LogFileThatCannotOpenStaysSilent)
{
    OrvelloTest::TempDir dir;
    // The parent folders do not exist, so the file cannot be opened.
    const QString path = dir.filePath("missing/folder/run.log");
    LogCapture capture;
    {
        LogFile file(path, false);
        EXPECT_FALSE(file.isOpen());
        logLine(6, "still logged elsewhere");
    }
    EXPECT_FALSE(QFile::exists(path));
    // The failed file must not disturb the other sinks, which still get the line exactly once.
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"still logged elsewhere\n"});
}

TEST(Log, TimeStampKeepsLongLocaleTexts)
{
    const std::int64_t time = 1700000000;
    const char *longPattern = "%A %d %B %Y %H:%M:%S"; // well over 20 bytes in any locale
    std::tm local{};
    const std::time_t seconds = time;
    // The conversion uses the local time zone, as the stamp does, so both sides of the comparison
    // agree wherever the test runs.
    localtime_r(&seconds, &local);
    char expected[256];
    const std::size_t length = std::strftime(expected, sizeof expected, longPattern, &local);
    // Shows that the sample is long enough for the test to mean anything. It also catches strftime
    // returning 0, which it does when the text does not fit.
    ASSERT_GT(length, 20u);
    EXPECT_EQ(formatLocalTime(time, longPattern), QByteArray(expected, static_cast<qsizetype>(length)));

    // Japanese and Chinese date and time texts overflow a small buffer; where
    // such a locale is installed the stamp must still be complete.
    const std::string previous = std::setlocale(LC_TIME, nullptr);
    for (const char *name : {"ja_JP.UTF-8", "zh_CN.UTF-8"}) {
        // A locale that is not installed gives null and leaves the current one in force, so it is
        // skipped without failing the test.
        if (!std::setlocale(LC_TIME, name))
            continue;
        const std::size_t localeLength = std::strftime(expected, sizeof expected, "%x %X", &local);
        EXPECT_EQ(formatLocalTime(time, "%x %X"), QByteArray(expected, static_cast<qsizetype>(localeLength))) << name;
    }
    // The locale belongs to the whole process, so later tests would see the last one set here.
    std::setlocale(LC_TIME, previous.c_str());
}

namespace {

// Overriding one message overload hides the others of the base class, and the using declaration
// brings them back.
class LastTextHandler : public MessageHandler
{
public:
    using MessageHandler::message;
    void message(const QString &text) override { last = text; }
    QString last;
};

} // namespace

TEST(Log, MessageHandlers)
{
    LastTextHandler plain;
    // Calls the two-argument form through the base class. Without an override of its own it drops
    // the context and passes only the text on.
    static_cast<MessageHandler &>(plain).message(QStringLiteral("context"), QStringLiteral("text only"));
    EXPECT_EQ(plain.last, QStringLiteral("text only"));

    LogCapture capture;
    LoggingMessageHandler handler(4);
    // The percent signs must come through untouched, which shows that the text is not taken as a
    // format.
    handler.message(QStringLiteral("100% %s done"));
    handler.message(QStringLiteral("Import"), QStringLiteral("file %d missing"));
    const std::vector<LogCapture::Entry> entries = capture.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, 4u);
    EXPECT_EQ(entries[0].text, "100% %s done\n");
    EXPECT_EQ(entries[1].text, "[Import] file %d missing\n");
}

TEST(Log, LinesFromManyThreadsArriveWhole)
{
    LogCapture capture;
    constexpr int threadCount = 4;
    constexpr int linesPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The thread number is captured by value, because the loop variable changes while the
        // threads are already running.
        threads.emplace_back([t] {
            for (int i = 0; i < linesPerThread; ++i)
                logLine(6, "thread %d line %d", t, i);
        });
    }
    // Reading starts only after all threads have ended, otherwise lines could still be missing.
    for (std::thread &thread : threads)
        thread.join();

    const std::vector<std::string> texts = capture.texts();
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(threadCount * linesPerThread));
    // Holds the line number expected next from each thread. Lines of different threads may mix
    // freely, so one overall order cannot be checked.
    std::vector<int> next(threadCount, 0);
    for (const std::string &text : texts) {
        int t = -1;
        int i = -1;
        // Both numbers have to be found; a line cut or mixed with another would normally fail here
        // or in the checks below.
        ASSERT_EQ(std::sscanf(text.c_str(), "thread %d line %d\n", &t, &i), 2) << text;
        // These range checks are fatal because t is used as an index right after them.
        ASSERT_GE(t, 0);
        ASSERT_LT(t, threadCount);
        EXPECT_EQ(i, next[t]++); // each thread's lines in its own order
    }
}
