#include "orvello_test/sanitizer_defaults.h"
#include "orvello_test/hang_report.h"
#include "orvello_test/child_process.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Engine tests need an application object for event loops, timers and
// queued signals, but never a display.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const std::optional<int> code = OrvelloTest::runChildModeIfAsked(app.arguments()))
        return *code;
    ::testing::InitGoogleTest(&argc, argv);
    OrvelloTest::startHangReport();
    return RUN_ALL_TESTS();
}
