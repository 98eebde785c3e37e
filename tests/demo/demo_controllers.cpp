// Two simulated show controllers and the show they run, for scripts/run
// --demo: the show file to Load, and the controllers at loopback addresses,
// each asking for a login and fetching what a Sync sends it with the real
// zsync client. It prints what to type, then a line "ready", and runs until
// it is told to stop (SIGTERM or SIGINT).
#include "controller_network/messages/session_messages.h"
#include "orvello_test/harbour_show.h"
#include "orvello_test/media_clips.h"
#include "orvello_test/sim_controller.h"
#include "talvik_core/core/password_hash.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Used both by the login check and by the printed instructions, so what the user is told to type
// is what the controllers accept.
const QString controllerPassword = QStringLiteral("harbour");

// The read end is index 0, watched by the event loop; the write end is index 1, used by the signal
// handler. It has file scope because a signal handler is given nothing but the signal number.
int stopPipe[2] = {-1, -1};

// Just passes the signal on to the event loop. write() may be called from a signal handler, while
// QCoreApplication::quit() may not.
void onStopSignal(int)
{
    // The value does not matter: that there is something to read is the whole message.
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated show controllers for trying Orvello."));
    parser.addHelpOption();
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Where the show file goes."),
                                          QStringLiteral("folder"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The controllers' port (0: any free one)."),
                                        QStringLiteral("port"), QStringLiteral("38008"));
    parser.addOption(folderOption);
    parser.addOption(portOption);
    // Ends the program itself for --help or an unknown option.
    parser.process(app);
    // The option has no default, so leaving it out gives an empty string, which the next test
    // refuses. A folder that already exists is accepted by mkpath().
    const QString folder = parser.value(folderOption);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        std::fprintf(stderr, "orvello_demo_controllers: --folder names no folder it can use\n");
        return 2;
    }
    const quint16 port = quint16(parser.value(portOption).toUInt());

    // One show for every run, so that a location saved in one demo finds its
    // project again in the next.
    const QUuid showUuid(QStringLiteral("{3f6c2a71-8d4e-4b0a-9a57-0c1e2d3b4a58}"));
    const QString showPath = QDir(folder).filePath(QStringLiteral("harbour.fv2"));
    // The file is written on every start, with the same project id the controllers report below.
    if (!OrvelloTest::writeHarbourShow(showPath, showUuid)) {
        std::fprintf(stderr, "orvello_demo_controllers: the show file could not be written\n");
        return 1;
    }
    // Clips for the media library's Import... (ffmpeg's test pictures).
    const QString clips = QDir(folder).filePath(QStringLiteral("clips"));
    QDir().mkpath(clips);
    OrvelloTest::VideoClipOptions wide;
    wide.width = 640;
    wide.height = 360;
    wide.seconds = 5;
    // Clips left by an earlier run in the same folder are kept, so they are made once per folder.
    if (!QFileInfo::exists(QDir(clips).filePath(QStringLiteral("harbour-lights.mp4"))))
        OrvelloTest::makeVideoClip(clips, QStringLiteral("harbour-lights.mp4"), wide);
    if (!QFileInfo::exists(QDir(clips).filePath(QStringLiteral("harbour-still.png"))))
        OrvelloTest::makeStillImage(clips, QStringLiteral("harbour-still.png"), 640, 360);

    // Held until main() returns, so the controllers stay alive for as long as the event loop runs.
    std::vector<std::unique_ptr<OrvelloTest::SimController>> controllers;
    std::vector<QString> addresses;
    for (const QString &serial : {QStringLiteral("0201"), QStringLiteral("0202")}) {
        OrvelloTest::SimOptions options;
        options.deviceType = OrvelloTest::HarbourShow::controllerKind;
        options.serial = serial;
        options.projectUuid = showUuid;
        options.projectRevision = 1;
        options.statusOnConnect = true;
        options.sessionGroups = 0;
        options.grantedGroups = NetMessage::authenticatedGroup;
        // The expected response depends on the session key, so it is worked out per login and
        // looked for anywhere in the frame. The user name is not examined.
        options.acceptLogin = [](const QByteArray &frame, quint32 sessionKey) {
            return frame.contains(makeControllerLoginResponse(controllerPassword, sessionKey));
        };
        options.syncAnswer = OrvelloTest::SimOptions::SyncAnswer::Fetch;
        options.reportPlaylists = true;
        // A folder per serial, such as controller-0201, keeps the two controllers' fetched files
        // apart.
        options.fetchFolder = QDir(folder).filePath(QStringLiteral("controller-") + serial);
        QDir().mkpath(options.fetchFolder);
        auto controller = std::make_unique<OrvelloTest::SimController>(options);
        // 127.0.0.2 for 0201, 127.0.0.3 for 0202.
        const QHostAddress address(QStringLiteral("127.0.0.%1").arg(serial.toInt() - 199));
        // If the wanted port is taken, a free one is tried. With port 0 the first try already
        // asked for a free one, so there is no second.
        if (!controller->listen(address, port) && !(port != 0 && controller->listen(address, 0))) {
            std::fprintf(stderr, "orvello_demo_controllers: cannot listen on %s\n", qPrintable(address.toString()));
            return 1;
        }
        addresses.push_back(controller->port() == 38008
                                ? address.toString()
                                : address.toString() + QLatin1Char(':') + QString::number(controller->port()));
        controllers.push_back(std::move(controller));
    }

    // Both controllers listen by now and the loop has filled two addresses. Qt::endl flushes, so a
    // script reading through a pipe sees "ready" at once.
    QTextStream out(stdout);
    out << "Show file to Load:   " << showPath << "\n"
        << "Clips to Import:     " << clips << "\n"
        << "Controller 0201:     " << addresses[0] << "\n"
        << "Controller 0202:     " << addresses[1] << "\n"
        << "Controller password: " << controllerPassword << " (any user name)\n"
        << "What the controllers fetch on Sync lands in " << folder << "/controller-*\n"
        << "ready" << Qt::endl;

    // The pipe has to exist before the handlers are installed, because they write to it.
    if (::pipe(stopPipe) != 0)
        return 1;
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGINT, onStopSignal);
    // Turns the byte from the handler into an ordinary event, so quit() runs inside the event loop
    // and main() returns normally, destroying the controllers.
    QSocketNotifier stop(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    return app.exec();
}
