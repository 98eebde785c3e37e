#include "orvello_test/sanitizer_defaults.h"
#include "orvello_test/scripted_prompter.h"

#include "shell/gui/orvello_gui.h"
#include "shell/kiv_preferences.h"
#include "shell/orvello_app.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The walkthrough's program: the real application object on a real X server
// (the test runs under xvfb-run), with runtime, settings and data folders of
// its own, so that neither the single-instance key nor the user's settings
// are shared with anything else running.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        fprintf(stderr, "the walkthrough needs an X server; run it under xvfb-run\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir root;
    for (const char *variable : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = root.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, folder.toLocal8Bit());
    }
    // Controllers are given by address: discovery would speak to every
    // real interface.
    OrvelloApp::options().startControllerNetwork = false;
    // The test program's own options are not the application's.
    static int appArgc = 1;
    static char *appArgv[] = {argv[0], nullptr};
    std::unique_ptr<QApplication> app(OrvelloApp::create(appArgc, appArgv));
    if (!app) {
        fprintf(stderr, "the application could not be made\n");
        return 2;
    }
    // Any free port for the sync web server, as a user would set it in
    // Preferences. No server address, as a new user leaves it: the
    // simulated controllers fetch from where their sessions reach this
    // machine, the loopback.
    KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
    ::testing::InitGoogleTest(&argc, argv);
    const int code = RUN_ALL_TESTS();
    // A session cut short by a failure may leave changes unsaved: the close
    // then discards them rather than wait for an answer nobody gives.
    OrvelloTest::ScriptedPrompter closing;
    closing.answer(Talvik::PromptButton::Discard);
    // As orvello's own entry ends: the windows go before the application
    // whose services they use.
    OrvelloGui::destroyInstance();
    return code;
}
