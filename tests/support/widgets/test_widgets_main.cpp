#include "orvello_test/sanitizer_defaults.h"
#include "orvello_test/hang_report.h"
#include "orvello_test/application_factory.h"
#include "orvello_test/child_process.h"

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

// For widget programs: a widget application on the offscreen platform, so that
// QTest can click, type and drag without a display. A program that tests an
// application base builds its own application object (application_factory.h).
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // An application object may keep only some of the options (the
    // application's own factory keeps none): a child's mode is read from the
    // command line as given.
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given.append(QString::fromLocal8Bit(argv[i]));
    const std::unique_ptr<QApplication> app = OrvelloTest::makeApplication(argc, argv);
    if (const std::optional<int> code = OrvelloTest::runChildModeIfAsked(given))
        return *code;
    ::testing::InitGoogleTest(&argc, argv);
    OrvelloTest::startHangReport();
    return RUN_ALL_TESTS();
}
