#include "orvello_test/sanitizer_defaults.h"
#include "orvello_test/hang_report.h"
#include "orvello_test/child_process.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// For engine programs whose objects hand out actions or icons: those need a
// GUI application, which the test environment runs on the offscreen platform.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const std::optional<int> code = OrvelloTest::runChildModeIfAsked(app.arguments()))
        return *code;
    ::testing::InitGoogleTest(&argc, argv);
    OrvelloTest::startHangReport();
    return RUN_ALL_TESTS();
}
