#include "shell/program_entry.h"

#include "shell/orvello_app.h"
#include "shell/product_identity.h"
#include "shell/startup_timing.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace {

int reportStartFailure(int &argc, char **argv, const QString &what)
{
    const QString text = QStringLiteral("%1 could not start: %2").arg(ProductIdentity::productName(), what);
    logLine(LogLevel::Critical, "%s", qPrintable(text));
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (QCoreApplication::instance()) {
        Talvik::showError(QCoreApplication::translate("OrvelloApp", "Error"), text);
        return 1;
    }
    // The failed application took its QApplication with it: a bare one shows
    // the box, so that a start from the desktop does not end without a word.
    QApplication application(argc, argv);
    QMessageBox::critical(nullptr, ProductIdentity::productName(), text);
    return 1;
}

} // namespace

int runOrvello(int &argc, char **argv, const ApplicationMaker &make)
{
    StartupTiming::begin();
    OrvelloApp *app = nullptr;
    try {
        app = make(argc, argv);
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
