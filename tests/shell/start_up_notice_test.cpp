#include "shell_application.h"

#include "os/build_secrets.h"
#include "talvik_core/core/log.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/system_log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ShellTest;

// The start names each feature that the build's development secrets leave
// out, in the system log (which the terminal gets a copy of) and in the
// process log; a build with its secrets says nothing.
TEST(StartUpNotice, TheLaunchSaysWhatTheBuildsSecretsCannotServe)
{
    if (app().isLaunched())
        GTEST_SKIP() << "an earlier test of this process did the launch work";
    OrvelloTest::LogCapture log;
    const std::string systemLog = OrvelloTest::capturedSystemLog([] { ensureLaunched(); });
    ASSERT_TRUE(app().isLaunched());

    const QStringList warnings = Os::BuildSecrets::developmentWarnings();
    EXPECT_EQ(warnings.isEmpty(),
              !Os::BuildSecrets::controllerSaltsAreDevelopment() && !Os::BuildSecrets::feedbackIsDevelopment());
    const std::vector<std::string> logged = log.textsAtLevel(LogLevel::Warning);
    for (const QString &warning : warnings) {
        const std::string text = warning.toStdString();
        EXPECT_NE(systemLog.find(text), std::string::npos) << text;
        EXPECT_EQ(std::count(logged.begin(), logged.end(), text + "\n"), 1) << text;
    }
    for (const char *feature : {"development password salts", "feedback cannot be sent"}) {
        const bool announced = systemLog.find(feature) != std::string::npos;
        EXPECT_EQ(announced, warnings.join(QLatin1Char(' ')).contains(QString::fromLatin1(feature))) << feature;
    }
}

// The program's own log is read in the system log: every line goes there,
// with its level; only warnings and errors are also for the terminal.
TEST(StartUpNotice, TheProgramsLogGoesToTheSystemLog)
{
    ensureLaunched();
    const std::string systemLog = OrvelloTest::capturedSystemLog([] {
        logLine(LogLevel::Info, "a notice of a normal session");
        logLine(LogLevel::Error, "a fault the user must be able to find");
    });
    EXPECT_NE(systemLog.find("Log[info] a notice of a normal session"), std::string::npos) << systemLog;
    EXPECT_NE(systemLog.find("Log[error] a fault the user must be able to find"), std::string::npos) << systemLog;
}
