#include "orvello_test/child_process.h"
#include "orvello_test/hang_report.h"
#include "orvello_test/wait_until.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

// Where the child below hangs; the report must name it.
[[gnu::noinline]] void orvelloTestChildHangsHere()
{
    for (;;)
        pause();
}

namespace {

// A program with a time limit of four seconds that hangs in a function of
// its own.
const OrvelloTest::ChildMode hangingChild("hang-past-its-limit", [](const QStringList &) {
    qputenv("ORVELLO_TEST_TIMEOUT", "4");
    OrvelloTest::startHangReport();
    orvelloTestChildHangsHere();
    return 0;
});

// A test that hangs says where before CTest kills it: the standard error
// holds the stack of the thread that hangs, down to the function it waits in.
TEST(HangReport, AProgramNearItsTimeLimitWritesTheStackOfTheThreadThatHangs)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--orvello-child"), QStringLiteral("hang-past-its-limit")});
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
    QByteArray said;
    const auto named = [&] { return said.contains("orvelloTestChildHangsHere") && said.contains("Thread 2"); };
    // The report ends with gdb, which says so where it could not write it.
    EXPECT_TRUE(OrvelloTest::waitUntil(
        [&] {
            said += child.readAllStandardError();
            return named() || said.contains("gdb did not write the stacks");
        },
        60000));
    child.kill();
    child.waitForFinished();
    // Where the system lets no process trace another (a container without
    // the right, Yama's strictest modes), gdb says so.
    if (!named() && said.contains("ptrace:"))
        GTEST_SKIP() << "gdb may not attach to a process here: " << said.toStdString();
    EXPECT_TRUE(named()) << said.toStdString();
    EXPECT_TRUE(said.contains("near its time limit")) << said.toStdString();
}

} // namespace
