#include "application_framework/gui/style/look_resources.h"
#include "shell/orvello_app.h"
#include "talvik_core/core/log.h"
#include "talvik_widgets/kit_resources.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace {

// A failure while the application object is built leaves no application to
// show it: a bare one shows the box, so that a start from the desktop does
// not end without a word.
int reportStartFailure(int &argc, char **argv, const QString &what)
{
    logLine(LogLevel::Critical, "Orvello could not start: %s", qPrintable(what));
    std::fprintf(stderr, "Orvello could not start: %s\n", qPrintable(what));
    if (!QCoreApplication::instance()) {
        QApplication application(argc, argv);
        QMessageBox::critical(nullptr, QStringLiteral("Orvello"), QStringLiteral("Orvello could not start.\n%1").arg(what));
    }
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    Tamsel::initialiseLookResources();
    Talvik::initialiseKitResources();
    OrvelloApp *app = nullptr;
    try {
        app = OrvelloApp::create(argc, argv);
    } catch (const std::exception &error) {
        return reportStartFailure(argc, argv, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return reportStartFailure(argc, argv, QStringLiteral("unknown error"));
    }
    if (!app)
        return 0;
    const int code = app->exec();
    OrvelloApp::destroyInstance();
    return code;
}
