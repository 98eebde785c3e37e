#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// The suppressions compiled into the test programs hide only what happens
// inside other libraries: a race in our own code whose stack passes through
// Qt Core (a QTimer's slot) is still reported.
TEST(ThreadSanitizerSuppressions, ARaceInOurCodeThroughAQTimerIsReported)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the list compiled into the program counts here.
    environment.remove(QStringLiteral("ORVELLO_TSAN_ALL_REPORTS"));
    environment.remove(QStringLiteral("TSAN_OPTIONS"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(ORVELLO_TIMER_RACE), {});
    ASSERT_TRUE(child.waitForStarted(60000)) << child.errorString().toStdString();
    ASSERT_TRUE(child.waitForFinished(120000)) << child.errorString().toStdString();
    const QByteArray output = child.readAll();
    const std::string shown = output.toStdString();
    EXPECT_TRUE(output.contains("WARNING: ThreadSanitizer: data race")) << shown;
    EXPECT_TRUE(output.contains("orvelloRaceFromTimer")) << shown;
    EXPECT_TRUE(output.contains("orvelloRaceFromThread")) << shown;
    EXPECT_NE(child.exitCode(), 0) << shown;
}

} // namespace
