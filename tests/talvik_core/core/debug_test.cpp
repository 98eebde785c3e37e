/*
 * Checks what the debug helpers print and whether they return. Printed text goes to the system
 * log, so capturedDebugOutput turns on the log's copy to standard error, captures that stream
 * around an action and returns what arrived. Helpers that end the process run in death tests
 * instead, where the child turns the copy on itself and its standard error is matched against a
 * pattern.
 */
#include "talvik_core/core/debug.h"

#include <string>

#include <gtest/gtest.h>

#include "os/system_log.h"

namespace {

// Sends the system log's copy to standard error while it lives, so that a
// test can read what _gDebugPrint wrote.
class StderrCopyScope
{
public:
    // The old mode is read in the initialiser, before the body replaces it.
    explicit StderrCopyScope(Os::SystemLog::StderrCopy mode) : m_previous(Os::SystemLog::stderrCopy())
    {
        Os::SystemLog::setStderrCopy(mode);
    }
    ~StderrCopyScope() { Os::SystemLog::setStderrCopy(m_previous); }

private:
    Os::SystemLog::StderrCopy m_previous;
};

template<typename Action>
std::string capturedDebugOutput(Action action)
{
    // Lives until the function returns, so the copy stays on for the whole capture.
    StderrCopyScope copy(Os::SystemLog::StderrCopy::Always);
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(Debug, FilePathIsRelativeToSourceRoot)
{
    // The reports quote __FILE__, so the expected texts below depend on the build passing relative
    // paths.
    EXPECT_EQ(std::string(__FILE__), "tests/talvik_core/core/debug_test.cpp");
}

TEST(Debug, PrintCutsLongTextAt511Characters)
{
    const std::string longText(600, 'a');
    const std::string output = capturedDebugOutput([&] { _gDebugPrint("%s", longText.c_str()); });
    // The copy on standard error ends the line that the cut text lacks.
    EXPECT_EQ(output, std::string(511, 'a') + "\n");
}

TEST(Debug, PrintFormatsItsArguments)
{
    const std::string output = capturedDebugOutput([] { _gDebugPrint("%d-%s\n", 42, "x"); });
    EXPECT_EQ(output, "42-x\n");
    // A lone literal 0 is an int argument, not an empty argument list.
    EXPECT_EQ(capturedDebugOutput([] { _gDebugPrint("%d\n", 0); }), "0\n");
}

TEST(Debug, ReportErrorPrintsTheReportLiterallyAndReturns)
{
    bool carriedOn = false;
    const std::string output = capturedDebugOutput([&] {
        // The placeholders belong to the message itself and must come out unchanged, not be filled
        // in as a format.
        reportError("Value %d of %s", 17, "src/a.cpp");
        carriedOn = true;
    });
    EXPECT_TRUE(carriedOn);
    EXPECT_EQ(output, "Error Value %d of %s at line 17 in file src/a.cpp\n");
}

TEST(Debug, LongReportIsCutToTheBuffer)
{
    const QByteArray message(600, 'm');
    const std::string output = capturedDebugOutput([&] { reportError(message, 1, "f.cpp"); });
    // "Error " takes 6 of the 511 characters, which leaves 505 of the message and no room for the
    // line and file.
    const std::string expected = ("Error " + std::string(600, 'm')).substr(0, 511) + "\n";
    EXPECT_EQ(output, expected);
}

TEST(Debug, LogicErrorMacrosReportAndCarryOn)
{
    int value = 2;
    bool fired = false;
    // The macro must stay on the very next line, or the expected number is wrong.
    const unsigned line = __LINE__ + 1;
    std::string output = capturedDebugOutput([&] { fired = TALVIK_LOGIC_ERROR_IF(value > 1); });
    EXPECT_TRUE(fired);
    EXPECT_EQ(output, "Error Logic error: 'value > 1' is TRUE at line " + std::to_string(line) +
                          " in file tests/talvik_core/core/debug_test.cpp\n");

    output = capturedDebugOutput([&] { fired = TALVIK_LOGIC_ERROR_UNLESS(value == 3); });
    EXPECT_TRUE(fired);
    EXPECT_NE(output.find("Error Logic error: 'value == 3' is FALSE at line "), std::string::npos);

    // The first macro yields false, so || goes on to the second; both conditions hold and nothing
    // may be printed.
    output = capturedDebugOutput(
        [&] { fired = TALVIK_LOGIC_ERROR_IF(value == 3) || TALVIK_LOGIC_ERROR_UNLESS(value == 2); });
    EXPECT_FALSE(fired);
    EXPECT_EQ(output, "");
}

TEST(Debug, PassingChecksEvaluateTheirExpressionOnce)
{
    int evaluations = 0;
    // An assertion passes when its expression is true, a trap when it is false. The counter goes
    // to 1 and then 2; a macro that evaluated twice, or not at all, would change the total.
    TALVIK_ASSERT(++evaluations == 1);
    TALVIK_TRAP(++evaluations == 0);
    EXPECT_EQ(evaluations, 2);
}

class DebugDeathTest : public testing::Test
{
protected:
    // The threadsafe style starts the test program afresh for the child instead of only forking,
    // which matters if other threads are running.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DebugDeathTest, FatalErrorEndsTheProcess)
{
    // The mode is set inside the statement, so it changes only the child and needs no restoring.
    EXPECT_DEATH(
        {
            Os::SystemLog::setStderrCopy(Os::SystemLog::StderrCopy::Always);
            fatalError("Something broke", 12, "src/x.cpp");
        },
        "Error Something broke at line 12 in file src/x\\.cpp");
}

TEST_F(DebugDeathTest, AssertionAndTrapNameTheExpressionAndTheSource)
{
    const std::vector<int> values{1, 2};
    EXPECT_DEATH(
        {
            Os::SystemLog::setStderrCopy(Os::SystemLog::StderrCopy::Always);
            TALVIK_ASSERT(values.size() == 3);
        },
        "Error Assert: 'values\\.size\\(\\) == 3' is FALSE at line [0-9]+ in file "
        "tests/talvik_core/core/debug_test\\.cpp");
    // The first value is 1, so the trapped condition is true and the process must end.
    EXPECT_DEATH(
        {
            Os::SystemLog::setStderrCopy(Os::SystemLog::StderrCopy::Always);
            TALVIK_TRAP(values.front() == 1);
        },
        "Error Trap: 'values\\.front\\(\\) == 1' is TRUE at line");
}
