#include "orvello_test/sanitizer_defaults.h"
#include "orvello_test/hang_report.h"
#include <QApplication>
#include <gtest/gtest.h>

// For screenshot programs: a widget application on a real X server (the test
// runs under xvfb-run), so that grabs read what the server shows.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        fprintf(stderr, "screenshot programs need an X server; run them under xvfb-run\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    OrvelloTest::startHangReport();
    return RUN_ALL_TESTS();
}
