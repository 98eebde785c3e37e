// The orvello program as a user starts it, on a real X server: each start
// with runtime, settings and data folders of its own and in a network
// namespace of its own (only the loopback), so that its controller discovery
// reaches no real interface. Windows are found and keys typed with xdotool;
// the screen is read back from the server.
#include "damaged_database.h"
#include "overfull_location.h"
#include "shell/orvello_project.h"
#include "kiv/operations/media_clip_operations.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/root_objects.h"
#include "kiv/view_states.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/password_hash.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"

#include "orvello_test/child_process.h"
#include "orvello_test/descriptors_used_up.h"
#include "orvello_test/media_clips.h"
#include "orvello_test/netns.h"
#include "orvello_test/sanitizer_environment.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/sim_frames.h"
#include "orvello_test/wait_until.h"
#include "orvello_test/forged_discovery.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using OrvelloTest::discoveryReply;
using OrvelloTest::udpSocketBoundTo;

namespace {

QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

bool haveTools(QString *why)
{
    for (const char *tool : {"xdotool", "unshare"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            *why = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
            return false;
        }
    }
    int code = 0;
    run(QStringLiteral("unshare"), {QStringLiteral("-rn"), QStringLiteral("true")}, &code);
    if (code != 0) {
        *why = QStringLiteral("network namespaces are not permitted here");
        return false;
    }
    return true;
}

// The window ids whose title matches the pattern (a regular expression).
QStringList windows(const QString &pattern)
{
    const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--name"), pattern});
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

QStringList windowNames()
{
    QStringList names;
    for (const QString &id : windows(QStringLiteral(".")))
        names.append(run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}));
    return names;
}

QString waitForWindow(const QString &pattern, int timeoutMs = 20000)
{
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        const QStringList found = windows(pattern);
        if (!found.isEmpty())
            return found.first();
        QTest::qWait(100);
    }
    return QString();
}

void typeKeys(const QString &window, const QString &keys)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                    QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

// One start of the program: the folders are shared by the copies of one
// test, which is what makes the second copy meet the first.
class Starts
{
public:
    Starts()
    {
        for (const char *name : {"runtime", "config", "data", "cache", "home"})
            QDir().mkpath(m_root.filePath(QString::fromLatin1(name)));
        QFile::setPermissions(m_root.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~Starts()
    {
        for (auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // The descriptors the next starts may hold (the shell's ulimit -n); 0:
    // the test's own limit.
    int descriptorLimit = 0;

    // In the named network namespace (one that "ip netns add" made) instead
    // of a namespace of its own with only the loopback. The program gets the
    // "NAME=value" entries of extraEnvironment on top; a module to preload goes
    // behind the ones the build preloads.
    QProcess &start(const QStringList &arguments, const QString &netns = QString(),
                    const QStringList &extraEnvironment = {}, const QString &preload = QString())
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_root.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("HOME"), m_root.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The program is no test program: it gets the test mains' sanitizer
        // settings of this build here (LeakSanitizer's suppressions list
        // libdbus's buffers, ThreadSanitizer's the libraries built without it).
        EXPECT_TRUE(OrvelloTest::addSanitizerSettings(environment, m_root.path()));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(m_channels);
        // The program itself, through env when it is preloaded: unshare, sh
        // and ip are no programs of the sanitizer's.
        QStringList program{QStringLiteral(ORVELLO_PROGRAM)};
        QStringList preloaded;
#ifdef ORVELLO_PROGRAM_PRELOAD
        preloaded.append(QStringLiteral(ORVELLO_PROGRAM_PRELOAD));
#endif
        if (!preload.isEmpty())
            preloaded.append(preload);
        QStringList settings = extraEnvironment;
        if (!preloaded.isEmpty())
            settings.append(QStringLiteral("LD_PRELOAD=") + preloaded.join(QLatin1Char(':')));
        if (!settings.isEmpty())
            program = QStringList{QStringLiteral("env")} + settings + program;
        const QString limit = descriptorLimit > 0 ? QStringLiteral("ulimit -n %1 && ").arg(descriptorLimit) : QString();
        QStringList all{QStringLiteral("-rn"), QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("ip link set lo up 2>/dev/null; %1exec \"$0\" \"$@\"").arg(limit)};
        all += program + arguments;
        if (netns.isEmpty()) {
            process->start(QStringLiteral("unshare"), all);
        } else {
            all = QStringList{QStringLiteral("netns"), QStringLiteral("exec"), netns} + program + arguments;
            process->start(QStringLiteral("ip"), all);
        }
        EXPECT_TRUE(process->waitForStarted(10000));
        m_processes.push_back(std::move(process));
        return *m_processes.back();
    }

    QString path(const QString &name) const
    {
        return m_root.filePath(name);
    }
    // The output of the starts that follow: forwarded to the test's, or
    // kept in their processes to be read.
    void setChannels(QProcess::ProcessChannelMode channels)
    {
        m_channels = channels;
    }

private:
    QTemporaryDir m_root;
    QProcess::ProcessChannelMode m_channels = QProcess::ForwardedChannels;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

bool finished(QProcess &process, int *code)
{
    if (!OrvelloTest::waitForExit(process, 20000))
        return false;
    *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return true;
}

// Ctrl+Q in the window, as the user quits: the program ends of itself, with
// exit code 0.
void quitEndsCleanly(const QString &window, QProcess &process)
{
    typeKeys(window, QStringLiteral("ctrl+q"));
    int code = -2;
    ASSERT_TRUE(finished(process, &code));
    EXPECT_EQ(code, 0);
}

// A saved location with its root objects, written as the program writes one;
// the media files become clips of the library's top folder, and the
// playlists coloured buttons in the user's override order.
bool writeLocation(const QString &path, bool withIssue = false, const QStringList &mediaFiles = {}, int playlists = 0,
                   int panoramas = 0)
{
    return ShellTest::writeLocationFile(path, [&](uint32_t id) {
        if (withIssue) {
            // A scheduled event without a playlist: the issues list has
            // something to say about it.
            quint32 eventId = Archive::noObjectId;
            Archive::addObject(Scheduling::Event::arrayId, eventId,
                               Archive::ObjectPtr(std::make_shared<Scheduling::Event>()), id);
        }
        if (!mediaFiles.isEmpty()) {
            // The clip operations edit the default database.
            const qint32 previous = Archive::getCurrentDatabaseId();
            Archive::setCurrentDatabaseId(qint32(id));
            for (const QString &file : mediaFiles) {
                KivOperations::MediaClipUndoData undoData(0, -1);
                KivOperations::createMediaClip(file, QFileInfo(file).completeBaseName(), undoData);
            }
            Archive::setCurrentDatabaseId(previous);
        }
        // Playlists in the user's override order, coloured buttons.
        auto *order = Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId, id)
                          .as<Kiv::PlaylistDirectory>();
        const quint32 colours[] = {0xFFE57373u, 0xFF64B5F6u, 0xFF81C784u, 0xFFFFD54Fu, 0xFFBA68C8u};
        for (int n = 0; n < playlists; ++n) {
            auto playlist = std::make_shared<Kiv::Playlist>(quint32(n + 1), QString());
            playlist->setBackgroundColour(colours[n % 5]);
            quint32 playlistId = Archive::noObjectId;
            Archive::addObject(Kiv::Playlist::arrayId, playlistId, Archive::ObjectPtr(playlist), id);
            order->insert(playlistId, double(n + 1));
        }
        if (playlists > 0) {
            Archive::editObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId, id)
                .as<Kiv::OverrideProperties>()
                ->setPlaylistSort(Kiv::OverrideProperties::User);
        }
        // Panoramas, each in a tab of the panorama page, the last one shown.
        for (int n = 0; n < panoramas; ++n) {
            quint32 panoramaId = Archive::noObjectId;
            Archive::addObject(Kiv::Panorama::arrayId, panoramaId,
                               Archive::ObjectPtr(std::make_shared<Kiv::Panorama>(quint32(n + 1), QString())), id);
            auto *tabs = Archive::editObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId, id)
                             .as<Kiv::PanoramaViewState>();
            tabs->insertTab(quint32(n), qint32(panoramaId));
            tabs->setCurrentTabId(qint32(panoramaId));
        }
    });
}

// A window xdotool already sees may not have been painted yet on a busy
// machine: grab until the screen shows more than one colour, for a while.
QImage grabScreen()
{
    QImage image;
    for (int i = 0; i < 100; ++i) {
        QTest::qWait(100);
        image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        if (i >= 4 && !image.isNull() && !OrvelloTest::isFlatColour(image))
            break;
    }
    return image;
}

// The screen's part at place once it differs from before (a popover or menu
// opened by the last click has been painted), or as it is after the time.
QImage grabOnceChanged(const QImage &before, const QRect &place, int timeoutMs = 20000)
{
    QImage now;
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        now = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(place);
        if (now != before)
            break;
        QTest::qWait(50);
    }
    return now;
}

void saveScreen(const QImage &image, const QString &name)
{
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(OrvelloTest::isFlatColour(image)) << name.toStdString();
    QDir().mkpath(OrvelloTest::screenshotDirectory());
    EXPECT_TRUE(image.save(OrvelloTest::screenshotDirectory() + QLatin1Char('/') + name + QStringLiteral(".png")));
}

class Program : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        if (!haveTools(&why))
            GTEST_SKIP() << why.toStdString();
    }
};

} // namespace

TEST_F(Program, ShowsTheLaunchDialogThenThePrimaryWindowAfterNew)
{
    Starts starts;
    QProcess &first = starts.start({});
    const QString dialog = waitForWindow(QStringLiteral("^Orvello - "));
    ASSERT_FALSE(dialog.isEmpty());
    saveScreen(grabScreen(), QStringLiteral("orvello_launch_dialog"));

    typeKeys(dialog, QStringLiteral("ctrl+n"));
    const QString window = waitForWindow(QStringLiteral("^Controllers - Unsaved - Orvello \\[Primary Window\\]"));
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(windows(QStringLiteral("^Orvello - ")).isEmpty());
    saveScreen(grabScreen(), QStringLiteral("orvello_after_new"));
    first.kill();
}

TEST_F(Program, ALocationNamedAtTheStartOpensWithoutTheDialogAndQuitsCleanly)
{
    Starts starts;
    const QString path = starts.path(QStringLiteral("named.ovl"));
    ASSERT_TRUE(writeLocation(path));
    QProcess &first = starts.start({path});
    const QString window = waitForWindow(QStringLiteral("^Controllers - named\\.ovl - Orvello"));
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(windows(QStringLiteral("^Orvello - ")).isEmpty());

    ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(window, first));
}

// The open location serves its content to the controllers. Quit takes the
// window away first, then the process ends without waiting out the web
// server's idle polls; the program runs where the loopback carries no
// traffic, so nothing can knock the server awake.
TEST_F(Program, QuitWithALocationServingEndsTheProcessAfterTheWindowGoes)
{
    Starts starts;
    const QString path = starts.path(QStringLiteral("serving.ovl"));
    ASSERT_TRUE(writeLocation(path));
    QProcess &program = starts.start({path});
    const QString pattern = QStringLiteral("^Controllers - serving\\.ovl - Orvello");
    const QString window = waitForWindow(pattern);
    ASSERT_FALSE(window.isEmpty());

    typeKeys(window, QStringLiteral("ctrl+q"));
    bool gone = false;
    for (int waited = 0; waited < 20000 && !gone; waited += 50) {
        gone = windows(pattern).isEmpty();
        if (!gone)
            QTest::qWait(50);
    }
    ASSERT_TRUE(gone) << "the window stayed after Quit";
    int code = -2;
    ASSERT_TRUE(finished(program, &code)) << "the process outlived its window";
    EXPECT_EQ(code, 0);
}

TEST_F(Program, ASecondCopyHandsItsFileOverOrBringsTheRunningOneForward)
{
    Starts starts;
    const QString path = starts.path(QStringLiteral("forwarded.ovl"));
    ASSERT_TRUE(writeLocation(path));
    QProcess &first = starts.start({});
    ASSERT_FALSE(waitForWindow(QStringLiteral("^Orvello - ")).isEmpty());

    QProcess &withFile = starts.start({path});
    int code = -2;
    ASSERT_TRUE(finished(withFile, &code));
    EXPECT_EQ(code, 0);
    const QString window = waitForWindow(QStringLiteral("^Controllers - forwarded\\.ovl - Orvello"));
    if (window.isEmpty()) {
        ADD_FAILURE() << "the running copy did not open the forwarded file; windows: "
                      << windowNames().join(QStringLiteral(", ")).toStdString();
        saveScreen(grabScreen(), QStringLiteral("orvello_forward_failure"));
    }

    // Started again without a file, the program brings the running copy
    // forward and ends without a box.
    QProcess &withoutFile = starts.start({});
    ASSERT_TRUE(finished(withoutFile, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(windows(QStringLiteral("^Error$")).isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    if (!window.isEmpty())
        typeKeys(window, QStringLiteral("ctrl+q"));
    ASSERT_TRUE(finished(first, &code));
    EXPECT_EQ(code, 0);
}

// The running copy shows a message box about a file handed over (one it
// cannot read) while the later start that sent it goes away; after the
// answer it still runs, and opens the next file it is given.
TEST_F(Program, AFileHandedOverWhileABoxIsOpenDoesNotEndTheRunningCopy)
{
    Starts starts;
    const QString first = starts.path(QStringLiteral("first.ovl"));
    const QString second = starts.path(QStringLiteral("second.ovl"));
    const QString broken = starts.path(QStringLiteral("broken.ovl"));
    ASSERT_TRUE(writeLocation(first));
    ASSERT_TRUE(writeLocation(second));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    QProcess &running = starts.start({first});
    const QString window = waitForWindow(QStringLiteral("^Controllers - first\\.ovl - Orvello"));
    ASSERT_FALSE(window.isEmpty());

    for (int round = 0; round < 3; ++round) {
        QProcess &withBroken = starts.start({broken});
        int code = -2;
        ASSERT_TRUE(finished(withBroken, &code));
        EXPECT_EQ(code, 0);
        // The box: a window of the running copy that is not the main window.
        QString box;
        for (int waited = 0; waited < 20000 && box.isEmpty(); waited += 100) {
            for (const QString &id : windows(QStringLiteral("."))) {
                const QString name = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id});
                if (!name.isEmpty() && !name.startsWith(QLatin1String("Controllers - ")))
                    box = id;
            }
            if (box.isEmpty())
                QTest::qWait(100);
        }
        ASSERT_FALSE(box.isEmpty()) << "no box; windows: " << windowNames().join(QStringLiteral(", ")).toStdString();
        if (round == 0)
            saveScreen(grabScreen(), QStringLiteral("orvello_handed_over_file_box"));
        typeKeys(box, QStringLiteral("Return"));
        for (int waited = 0; waited < 20000 && windows(QStringLiteral(".")).contains(box); waited += 100)
            QTest::qWait(100);
        ASSERT_EQ(running.state(), QProcess::Running) << "round " << round;
    }

    QProcess &withSecond = starts.start({second});
    int code = -2;
    ASSERT_TRUE(finished(withSecond, &code));
    EXPECT_EQ(code, 0);
    const QString opened = waitForWindow(QStringLiteral("^Controllers - second\\.ovl - Orvello"));
    ASSERT_FALSE(opened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    typeKeys(opened, QStringLiteral("ctrl+q"));
    ASSERT_TRUE(finished(running, &code));
    EXPECT_EQ(code, 0);
}

namespace {

// The window's place on the screen, from the X server.
QRect windowGeometry(const QString &window)
{
    const QString out =
        run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QRect rect;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X=")))
            rect.moveLeft(value.toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            rect.moveTop(value.toInt());
        else if (line.startsWith(QLatin1String("WIDTH=")))
            rect.setWidth(value.toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            rect.setHeight(value.toInt());
    }
    return rect;
}

void clickAt(const QString &window, QPoint point)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(point.x()),
         QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

TEST_F(Program, ThePrimaryWindowShowsEachViewItsMenuAndAPopOut)
{
    Starts starts;
    const QString path = starts.path(QStringLiteral("stage.ovl"));
    ASSERT_TRUE(writeLocation(path));
    QProcess &first = starts.start({path});
    QString window = waitForWindow(QStringLiteral("^Controllers - stage\\.ovl - Orvello \\[Primary Window\\]"));
    ASSERT_FALSE(window.isEmpty());
    const QRect place = windowGeometry(window);
    EXPECT_EQ(place.size(), QSize(1024, 768));
    saveScreen(grabScreen().copy(place), QStringLiteral("orvello_window_controllers"));

    struct Tab
    {
        const char *key;
        const char *title;
        const char *shot;
    };
    const Tab tabs[] = {{"F2", "^Panorama - stage\\.ovl", "orvello_window_panorama"},
                        {"F3", "^Schedule - stage\\.ovl", "orvello_window_schedule"},
                        {"F4", "^Override - stage\\.ovl", "orvello_window_override"},
                        {"F1", "^Controllers - stage\\.ovl", "orvello_window_controllers_again"},
                        {"F4", "^Override - stage\\.ovl", "orvello_window_override_again"},
                        {"F1", "^Controllers - stage\\.ovl", "orvello_window_controllers_third"}};
    for (const Tab &tab : tabs) {
        typeKeys(window, QString::fromLatin1(tab.key));
        // The window stays the native window it was first shown as, through
        // every page the Qt Quick override page too: window managers and
        // tools follow a window by its id.
        const QString shown = waitForWindow(QString::fromLatin1(tab.title));
        ASSERT_FALSE(shown.isEmpty()) << tab.key;
        ASSERT_EQ(shown.toStdString(), window.toStdString()) << tab.key << " made the window anew";
        saveScreen(grabScreen().copy(place), QString::fromLatin1(tab.shot));
    }

    // The File menu of the window's own menu bar.
    const QImage beforeMenu = grabScreen().copy(place);
    clickAt(window, QPoint(20, 10));
    const QImage menu = grabOnceChanged(beforeMenu, place);
    EXPECT_NE(menu, beforeMenu) << "the File menu did not open";
    saveScreen(menu, QStringLiteral("orvello_window_file_menu"));
    typeKeys(window, QStringLiteral("Escape"));

    // Dragging the Panorama tab out past the tab column opens it in a window
    // of its own.
    const int tabY = 115;
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("30"), QString::number(tabY),
         QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int x = 60; x <= 420; x += 60) {
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                        QString::number(x), QString::number(tabY)});
        QTest::qWait(30);
    }
    run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    const QString popOut = waitForWindow(QStringLiteral("^Panorama - stage\\.ovl - Orvello$"), 5000);
    if (popOut.isEmpty()) {
        saveScreen(grabScreen(), QStringLiteral("orvello_pop_out_failure"));
        ADD_FAILURE() << "no pop-out; windows: " << windowNames().join(QStringLiteral(", ")).toStdString();
    } else {
        saveScreen(grabScreen(), QStringLiteral("orvello_pop_out"));
        // The override page taken into the pop-out keeps it the same window.
        typeKeys(popOut, QStringLiteral("F4"));
        const QString shown = waitForWindow(QStringLiteral("^Override - stage\\.ovl - Orvello$"));
        EXPECT_EQ(shown.toStdString(), popOut.toStdString())
            << "the pop-out was made anew; windows: " << windowNames().join(QStringLiteral(", ")).toStdString();
        saveScreen(grabScreen(), QStringLiteral("orvello_pop_out_override"));
    }

    ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(window, first));
}

// Each page's media library lists the location's clips, with the thumbnails
// the program makes of them once it has looked into the files.
TEST_F(Program, BothPagesShowTheMediaLibraryWithThumbnails)
{
    Starts starts;
    OrvelloTest::VideoClipOptions options;
    options.width = 320;
    options.height = 180;
    const QStringList media{
        OrvelloTest::makeVideoClip(starts.path(QString()), QStringLiteral("Opening titles.mp4"), options),
        OrvelloTest::makeAudioClip(starts.path(QString()), QStringLiteral("Walk-in music.wav")),
        OrvelloTest::makeStillImage(starts.path(QString()), QStringLiteral("Backdrop.png"))};
    for (const QString &file : media)
        ASSERT_FALSE(file.isEmpty());
    const QString path = starts.path(QStringLiteral("library.ovl"));
    ASSERT_TRUE(writeLocation(path, false, media));
    QProcess &first = starts.start({path});
    const QString window = waitForWindow(QStringLiteral("^Controllers - library\\.ovl - Orvello \\[Primary Window\\]"));
    ASSERT_FALSE(window.isEmpty());
    const QRect place = windowGeometry(window);
    const struct
    {
        const char *key;
        const char *title;
        const char *shot;
    } pages[] = {{"F2", "^Panorama - library\\.ovl", "orvello_media_library_panorama"},
                 {"F3", "^Schedule - library\\.ovl", "orvello_media_library_schedule"}};
    for (const auto &page : pages) {
        typeKeys(window, QString::fromLatin1(page.key));
        ASSERT_FALSE(waitForWindow(QString::fromLatin1(page.title)).isEmpty()) << page.key;
        // The thumbnails come from the decoder's threads: the page is taken
        // once two grabs in a row agree.
        QImage shot = grabScreen().copy(place);
        for (int round = 0; round < 50; ++round) {
            const QImage next = grabScreen().copy(place);
            if (next == shot)
                break;
            shot = next;
        }
        saveScreen(shot, QString::fromLatin1(page.shot));
    }
    ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(window, first));
}

TEST_F(Program, TheIssuesButtonOpensTheListOfASeededIssue)
{
    Starts starts;
    const QString path = starts.path(QStringLiteral("issues.ovl"));
    ASSERT_TRUE(writeLocation(path, true));
    QProcess &first = starts.start({path});
    const QString window = waitForWindow(QStringLiteral("^Controllers - issues\\.ovl - Orvello \\[Primary Window\\]"));
    ASSERT_FALSE(window.isEmpty());
    const QRect place = windowGeometry(window);
    const QImage before = grabScreen().copy(place);
    // The issues button is the first of the main toolbar, left of Help.
    clickAt(window, QPoint(place.width() - 158, 38));
    const QImage after = grabOnceChanged(before, place);
    EXPECT_NE(before, after) << "the issues popover did not open";
    saveScreen(after, QStringLiteral("orvello_issues_popover"));
    typeKeys(window, QStringLiteral("Escape"));
    ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(window, first));
}

namespace {

// The settings file the program writes, under the start's own config folder.
QString settingsFile(const Starts &starts)
{
    QDirIterator found(starts.path(QStringLiteral("config")), {QStringLiteral("*.conf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    return found.hasNext() ? found.next() : QString();
}

// The stored key of the form "<version>/Geometry/<window>/<what>" that ends in
// the given part, or an empty string.
QString geometryKey(QSettings &settings, const QString &what)
{
    for (const QString &key : settings.allKeys())
        if (key.contains(QLatin1String("/Geometry/")) && key.endsWith(QLatin1Char('/') + what))
            return key;
    return QString();
}

} // namespace

// The window's place is stored when the program quits, and a place larger
// than the screen (saved on a bigger one) comes back inside the screen.
TEST_F(Program, TheWindowsPlaceSurvivesQuitAndComesBackInsideTheScreen)
{
    Starts starts;
    const QString path = starts.path(QStringLiteral("placed.ovl"));
    ASSERT_TRUE(writeLocation(path));
    QProcess &first = starts.start({path});
    QString window = waitForWindow(QStringLiteral("^Controllers - placed\\.ovl - Orvello"));
    ASSERT_FALSE(window.isEmpty());
    run(QStringLiteral("xdotool"),
        {QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("900"), QStringLiteral("700")});
    for (int waited = 0; waited < 20000 && windowGeometry(window).size() != QSize(900, 700); waited += 100)
        QTest::qWait(100);
    ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(window, first));

    const QString file = settingsFile(starts);
    ASSERT_FALSE(file.isEmpty());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        QSettings settings(file, QSettings::NativeFormat);
        const QString sizeKey = geometryKey(settings, QStringLiteral("Size"));
        ASSERT_FALSE(sizeKey.isEmpty()) << settings.allKeys().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(settings.value(sizeKey).toSize(), QSize(900, 700));
        // As a larger screen would have left it.
        settings.setValue(sizeKey, screen.size() + QSize(400, 300));
        settings.setValue(geometryKey(settings, QStringLiteral("Position")),
                          QPoint(screen.width() - 300, screen.height() - 300));
    }

    QProcess &again = starts.start({path});
    window = waitForWindow(QStringLiteral("^Controllers - placed\\.ovl - Orvello"));
    ASSERT_FALSE(window.isEmpty());
    QRect place = windowGeometry(window);
    for (int waited = 0; waited < 20000 && !screen.contains(place); waited += 100) {
        QTest::qWait(100);
        place = windowGeometry(window);
    }
    EXPECT_TRUE(screen.contains(place)) << place.x() << "," << place.y() << " " << place.width() << "x"
                                        << place.height() << " on " << screen.width() << "x" << screen.height();
    saveScreen(grabScreen(), QStringLiteral("orvello_window_fitted_%1x%2").arg(screen.width()).arg(screen.height()));
    ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(window, again));
}

namespace {

// A saved location previewed at London with one weekly event that starts 15
// minutes before sunset and plays no playlist yet (so the issues list names
// it).
bool writeSunsetEventLocation(const QString &path)
{
    return ShellTest::writeLocationFile(path, [&](uint32_t id) {
        LocationData london;
        london.latitude = GeoCoord{0, 51, 30, 0};
        london.longitude = GeoCoord{1, 0, 7, 0};
        Archive::editObject(Kiv::ScheduleViewState::arrayId, Kiv::ScheduleViewState::objectId, id)
            .as<Kiv::ScheduleViewState>()
            ->setPreviewLocation(london);
        auto event = std::make_shared<Scheduling::Event>();
        Scheduling::Extent extent;
        extent.setStartDate(QDate(2026, 6, 15));
        extent.setStartAstro({Scheduling::AstroEventKind::Sunset, -900});
        extent.setDuration(7200);
        event->setExtent(extent);
        event->setRecurrenceRule(Scheduling::RecurrenceRule::makeWeekly(0x15));
        event->setRecurrenceEndDate(QDate(2026, 8, 31));
        event->addException(QDate(2026, 7, 1));
        quint32 eventId = Archive::noObjectId;
        Archive::addObject(Scheduling::Event::arrayId, eventId, Archive::ObjectPtr(event), id);
    });
}

} // namespace

// Double-clicking a scheduled event's issue opens the event editor on it.
TEST_F(Program, AScheduledEventsIssueOpensTheEventEditor)
{
    Starts starts;
    const QString path = starts.path(QStringLiteral("events.ovl"));
    ASSERT_TRUE(writeSunsetEventLocation(path));
    QProcess &first = starts.start({path});
    const QString window = waitForWindow(QStringLiteral("^Controllers - events\\.ovl - Orvello \\[Primary Window\\]"));
    ASSERT_FALSE(window.isEmpty());
    const QRect place = windowGeometry(window);
    QString editor;
    // The popover lists the one issue under its heading; its row takes the
    // double-click once the popover is up.
    for (int attempt = 0; attempt < 5 && editor.isEmpty(); ++attempt) {
        const QImage before = grabScreen().copy(place);
        clickAt(window, QPoint(place.width() - 158, 38));
        grabOnceChanged(before, place);
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(place.width() - 224),
             QStringLiteral("216"), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        editor = waitForWindow(QStringLiteral("^Scheduled Event Editor$"), 3000);
        if (editor.isEmpty())
            typeKeys(window, QStringLiteral("Escape"));
    }
    ASSERT_FALSE(editor.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    const QRect dialogPlace = windowGeometry(editor);
    saveScreen(grabScreen().copy(dialogPlace), QStringLiteral("orvello_event_editor_sunset_weekly"));
    // Close, at the right end of the button row, where the editor stands
    // now: it takes the height its panel asks for once shown. Nothing was
    // edited: the dialog closes without a question.
    bool closed = false;
    for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
        const QRect now = windowGeometry(editor);
        clickAt(editor, QPoint(now.width() - 40, now.height() - 18));
        for (int i = 0; i < 40 && !closed; ++i) {
            closed = windows(QStringLiteral("^Scheduled Event Editor$")).isEmpty();
            if (!closed)
                QTest::qWait(100);
        }
    }
    EXPECT_TRUE(closed);
    ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(window, first));
}

// The Override view of the real program: the page of playlist buttons in
// run mode, shown in the window it was first shown as, at the first switch
// and again after another page; then in edit mode with its side panel and a
// selected button.
TEST_F(Program, TheOverridePageShowsItsButtonsAndItsEditMode)
{
    Starts starts;
    const QString path = starts.path(QStringLiteral("buttons.ovl"));
    ASSERT_TRUE(writeLocation(path, false, {}, 7));
    QProcess &first = starts.start({path});
    const QString window = waitForWindow(QStringLiteral("^Controllers - buttons\\.ovl - Orvello"));
    ASSERT_FALSE(window.isEmpty());
    const QRect place = windowGeometry(window);
    const QImage controllers = grabScreen().copy(place);
    typeKeys(window, QStringLiteral("F4"));
    ASSERT_EQ(waitForWindow(QStringLiteral("^Override - buttons\\.ovl - Orvello")).toStdString(), window.toStdString())
        << "the first switch made the window anew";
    const QImage running = grabScreen().copy(place);
    saveScreen(running, QStringLiteral("orvello_override_run_mode"));
    // The first button's colour (the first of the location's playlists),
    // away from its name: the page is drawn, not only the window around it.
    EXPECT_EQ(running.pixelColor(150, 210), QColor(0xE5, 0x73, 0x73));

    typeKeys(window, QStringLiteral("F1"));
    ASSERT_EQ(waitForWindow(QStringLiteral("^Controllers - buttons\\.ovl - Orvello")).toStdString(),
              window.toStdString());
    typeKeys(window, QStringLiteral("F4"));
    ASSERT_EQ(waitForWindow(QStringLiteral("^Override - buttons\\.ovl - Orvello")).toStdString(), window.toStdString())
        << "the second switch made the window anew";
    QImage again = grabScreen().copy(place);
    for (int round = 0; round < 50 && again == controllers; ++round)
        again = grabScreen().copy(place);
    saveScreen(again, QStringLiteral("orvello_override_run_mode_again"));
    EXPECT_EQ(again.pixelColor(150, 210), QColor(0xE5, 0x73, 0x73));

    // "Edit..." sits after the view's caption in the tool bar.
    clickAt(window, QPoint(215, 42));
    QImage editing;
    for (int waited = 0; waited < 20000; waited += 100) {
        editing = grabScreen().copy(place);
        if (editing != running)
            break;
    }
    ASSERT_NE(editing, running) << "edit mode never showed";
    // The first button, then the panel shows its look.
    clickAt(window, QPoint(150, 150));
    QImage selected;
    for (int waited = 0; waited < 20000; waited += 100) {
        selected = grabScreen().copy(place);
        if (selected != editing)
            break;
    }
    saveScreen(selected, QStringLiteral("orvello_override_edit_mode"));

    ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(window, first));
}

// The program in a network namespace of the test's own, on the far side of
// which a hostile controller answers its discovery: it takes a session,
// changes its device type from answer to answer, floods the session with
// frames and closes it mid-frame, while forged replies name a thousand new
// controllers a second. The program is still running afterwards, its window
// answers, and it quits cleanly.
TEST_F(Program, AHostileControllerOnTheNetworkCannotEndTheProgram)
{
    QString why;
    auto pair = OrvelloTest::NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    constexpr int kSources = 32;
    const quint32 firstSource = QHostAddress(QStringLiteral("10.213.0.100")).toIPv4Address();
    for (int i = 0; i < kSources; ++i)
        ASSERT_TRUE(pair->ipInB({QStringLiteral("addr"), QStringLiteral("add"),
                                 QHostAddress(firstSource + quint32(i)).toString() + QStringLiteral("/24"),
                                 QStringLiteral("dev"), QString::fromLatin1(OrvelloTest::NetnsPair::kInterfaceB)}));
    const QHostAddress sideB(QString::fromLatin1(OrvelloTest::NetnsPair::kAddressB));

    OrvelloTest::SimOptions options;
    options.serial = QStringLiteral("0666");
    options.hostile.nodeInfoTypes = {101, 2, 1};
    options.hostile.afterLogin = false;
    options.hostile.floodFrame = OrvelloTest::SimFrames::nodeStatus(QUuid::createUuid(), 1) +
                                 OrvelloTest::SimFrames::authSession(4, 0x1234) +
                                 OrvelloTest::SimFrames::frame(0x7FF0, QByteArray(64, 'x'));
    options.hostile.floodMs = 6000;
    options.hostile.closeAfterFlood = true;
    std::unique_ptr<OrvelloTest::SimController> sim;
    {
        OrvelloTest::NetnsScope inB(pair->nameB());
        sim = std::make_unique<OrvelloTest::SimController>(options);
        ASSERT_TRUE(sim->listen(sideB));
    }
    // The controller's own replies, flapping between two device types, and
    // the forged ones, for as long as the attack lasts.
    std::atomic<bool> stop = false;
    std::atomic<int> requests = 0;
    std::atomic<int> forged = 0;
    std::thread network([&, port = sim->port()] {
        OrvelloTest::NetnsScope inB(pair->nameB());
        const int listener = udpSocketBoundTo(INADDR_ANY, 38007);
        ip_mreq membership{};
        membership.imr_multiaddr.s_addr = htonl(0xEFC02607u);
        membership.imr_interface.s_addr = htonl(sideB.toIPv4Address());
        setsockopt(listener, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
        const int answer = udpSocketBoundTo(sideB.toIPv4Address(), 0);
        std::vector<int> sources;
        for (int i = 0; i < kSources; ++i)
            sources.push_back(udpSocketBoundTo(firstSource + quint32(i), 0));
        sockaddr_in requester{};
        bool heard = false;
        pollfd waiting{listener, POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int n = 0; !stop && std::chrono::steady_clock::now() < end; ++n) {
            if (poll(&waiting, 1, heard ? 1 : 100) > 0) {
                char packet[64];
                sockaddr_in from{};
                socklen_t size = sizeof from;
                if (recvfrom(listener, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&from), &size) >= 2 &&
                    packet[1] == 1) {
                    requester = from;
                    heard = true;
                    const char *type = requests++ % 2 == 0 ? "KMQ" : "KMQX";
                    const QByteArray reply =
                        discoveryReply(QStringLiteral("(type=%1),(serial=0666),(version=2.16.4),(subnet=24),(port=%2)")
                                           .arg(QString::fromLatin1(type))
                                           .arg(port)
                                           .toLatin1());
                    sendto(answer, reply.constData(), size_t(reply.size()), 0,
                           reinterpret_cast<const sockaddr *>(&requester), sizeof requester);
                }
            }
            if (!heard || forged >= 15000)
                continue;
            const QByteArray reply = discoveryReply(
                QStringLiteral("(type=KMQ),(serial=F%1),(version=2.16.4),(subnet=24),(port=9)").arg(n).toLatin1());
            sendto(sources[size_t(n % kSources)], reply.constData(), size_t(reply.size()), 0,
                   reinterpret_cast<const sockaddr *>(&requester), sizeof requester);
            ++forged;
        }
        for (int handle : sources)
            close(handle);
        close(answer);
        close(listener);
    });
    struct Joiner
    {
        std::atomic<bool> &stop;
        std::thread &thread;
        ~Joiner()
        {
            stop = true;
            thread.join();
        }
    } joiner{stop, network};

    Starts starts;
    QProcess &program = starts.start({}, pair->nameA());
    const QString dialog = waitForWindow(QStringLiteral("^Orvello - "));
    ASSERT_FALSE(dialog.isEmpty());
    // A location open: the Controllers page lists what the network says.
    typeKeys(dialog, QStringLiteral("ctrl+n"));
    const QString window = waitForWindow(QStringLiteral("^Controllers - Unsaved - Orvello \\[Primary Window\\]"));
    ASSERT_FALSE(window.isEmpty());

    // The attack: the session flooded and closed mid-frame, the forged
    // replies sent. The program opens the controller's session again at
    // once, and the controller floods each one it gets.
    const auto attacked = [&] { return sim->floodsClosedMidFrame() > 0 && forged >= 15000; };
    for (int waited = 0; waited < 40000 && !attacked() && program.state() == QProcess::Running; waited += 100)
        QTest::qWait(100);
    EXPECT_TRUE(attacked()) << "sessions " << sim->acceptedCount() << ", flood bytes " << sim->floodBytes()
                            << ", floods closed mid-frame " << sim->floodsClosedMidFrame() << ", forged replies "
                            << forged.load();
    // A few more discovery rounds with the flapping controller.
    const int requestsAfter = requests + 2;
    for (int waited = 0; waited < 15000 && requests < requestsAfter && program.state() == QProcess::Running;
         waited += 100)
        QTest::qWait(100);
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended under the attack";
    saveScreen(grabScreen(), QStringLiteral("orvello_after_hostile_controller"));

    ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(window, program));
}

// The program quits while a controller floods its session with frames, and
// again just after a controller that flooded closed the session mid-frame:
// each time the process ends cleanly, with its code 0, not by a signal.
TEST_F(Program, QuittingWhileAControllerFloodsItsSessionEndsCleanly)
{
    QString why;
    auto pair = OrvelloTest::NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    const QHostAddress sideB(QString::fromLatin1(OrvelloTest::NetnsPair::kAddressB));

    // The controller's discovery replies, naming the port of the one that
    // stands now.
    std::atomic<quint16> simPort = 0;
    std::atomic<bool> stop = false;
    std::thread network([&] {
        OrvelloTest::NetnsScope inB(pair->nameB());
        const int listener = udpSocketBoundTo(INADDR_ANY, 38007);
        ip_mreq membership{};
        membership.imr_multiaddr.s_addr = htonl(0xEFC02607u);
        membership.imr_interface.s_addr = htonl(sideB.toIPv4Address());
        setsockopt(listener, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
        const int answer = udpSocketBoundTo(sideB.toIPv4Address(), 0);
        pollfd waiting{listener, POLLIN, 0};
        while (!stop) {
            if (poll(&waiting, 1, 100) <= 0)
                continue;
            char packet[64];
            sockaddr_in from{};
            socklen_t size = sizeof from;
            if (recvfrom(listener, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&from), &size) < 2 ||
                packet[1] != 1)
                continue;
            const QByteArray reply =
                discoveryReply(QStringLiteral("(type=KMQ),(serial=0667),(version=2.16.4),(subnet=24),(port=%1)")
                                   .arg(simPort.load())
                                   .toLatin1());
            sendto(answer, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<const sockaddr *>(&from),
                   sizeof from);
        }
        close(answer);
        close(listener);
    });
    struct Joiner
    {
        std::atomic<bool> &stop;
        std::thread &thread;
        ~Joiner()
        {
            stop = true;
            thread.join();
        }
    } joiner{stop, network};

    struct Case
    {
        const char *when;
        int floodMs;
        bool duringFlood;
    };
    const Case cases[] = {
        {"during the flood", 120000, true},
        {"during the flood, again", 120000, true},
        {"just after the close mid-frame", 1500, false},
        {"just after the close mid-frame, again", 1500, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when);
        OrvelloTest::SimOptions options;
        options.serial = QStringLiteral("0667");
        options.hostile.floodFrame = OrvelloTest::SimFrames::nodeStatus(QUuid::createUuid(), 1) +
                                     OrvelloTest::SimFrames::authSession(4, 0x1234) +
                                     OrvelloTest::SimFrames::frame(0x7FF0, QByteArray(64, 'x'));
        options.hostile.floodMs = c.floodMs;
        options.hostile.closeAfterFlood = true;
        std::unique_ptr<OrvelloTest::SimController> sim;
        {
            OrvelloTest::NetnsScope inB(pair->nameB());
            sim = std::make_unique<OrvelloTest::SimController>(options);
            ASSERT_TRUE(sim->listen(sideB));
        }
        simPort = sim->port();

        Starts starts;
        QProcess &program = starts.start({}, pair->nameA());
        const QString dialog = waitForWindow(QStringLiteral("^Orvello - "));
        ASSERT_FALSE(dialog.isEmpty());
        typeKeys(dialog, QStringLiteral("ctrl+n"));
        const QString window = waitForWindow(QStringLiteral("^Controllers - Unsaved - Orvello \\[Primary Window\\]"));
        ASSERT_FALSE(window.isEmpty());

        const auto ready = [&] {
            return c.duringFlood ? sim->isFlooding() && sim->floodBytes() > 1000000
                                 : sim->floodBytes() > 0 && !sim->isFlooding();
        };
        for (int waited = 0; waited < 40000 && !ready() && program.state() == QProcess::Running; waited += 20)
            QTest::qWait(20);
        ASSERT_TRUE(ready()) << "sessions " << sim->acceptedCount() << ", flood bytes " << sim->floodBytes();
        ASSERT_EQ(program.state(), QProcess::Running) << "the program ended under the flood";

        typeKeys(window, QStringLiteral("ctrl+q"));
        int code = -2;
        ASSERT_TRUE(finished(program, &code));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(code, 0);
    }
}

namespace {

// The working folder of the one location a start has opened, under its own
// data folder; empty while there is none.
QString workingFolderOf(const Starts &starts)
{
    QDirIterator found(starts.path(QStringLiteral("data")), {QStringLiteral("locations")}, QDir::Dirs,
                       QDirIterator::Subdirectories);
    if (!found.hasNext())
        return QString();
    const QDir locations(found.next());
    const QStringList folders = locations.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    return folders.size() == 1 ? locations.filePath(folders.first()) : QString();
}

// The working folder that the next open of the file at path takes up: the
// one named after the path, or the folder that name leads to; empty when
// there is none.
QString workingFolderFor(const Starts &starts, const QString &path)
{
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Md5).toHex());
    QDirIterator found(starts.path(QStringLiteral("data")), {QStringLiteral("locations")}, QDir::Dirs,
                       QDirIterator::Subdirectories);
    if (!found.hasNext())
        return QString();
    const QDir locations(found.next());
    // Names of two identities may lead to one folder.
    QStringList folders;
    for (const QString &name : locations.entryList({QStringLiteral("{*}-") + digest}, QDir::Dirs))
        folders.append(QFileInfo(locations.filePath(name)).canonicalFilePath());
    folders.removeDuplicates();
    return folders.size() == 1 ? folders.first() : QString();
}

QDateTime headerTime(const QString &database)
{
    return QFileInfo(database + QStringLiteral("/.kiv_project")).lastModified();
}

// The panoramas of the location database in that folder, -1 when it does
// not load.
int panoramasIn(const QString &database)
{
    const uint32_t id =
        Archive::createDatabase(Archive::makeLocationFormat(5000, 60000), Archive::locationArrayDefinitions());
    int count = -1;
    try {
        Archive::LoadRequest request;
        request.path = database;
        request.formatVersion = Archive::kDataVersion;
        request.openExisting = true;
        Archive::loadDatabase(request, id);
        count = int(Archive::getArrayObjectCount(Kiv::Panorama::arrayId, id));
    } catch (const std::exception &error) {
        ADD_FAILURE() << database.toStdString() << " does not load: " << error.what();
    }
    Archive::clearDatabase(id);
    Archive::destroyDatabase(id);
    return count;
}

// The panoramas of a saved location file, expanded here.
int panoramasInFile(const QString &path)
{
    OrvelloProject project(false);
    if (project.open(path, nullptr) != WorkingFolder::Opened) {
        ADD_FAILURE() << path.toStdString() << " does not open: " << project.lastError().toStdString();
        return -1;
    }
    return panoramasIn(project.workingFolder() + QStringLiteral("/archive.dreb"));
}

// The user's change: the shown panorama duplicated on the panorama page.
QString duplicatePanorama(const QString &window, const QString &fileName)
{
    typeKeys(window, QStringLiteral("F2"));
    const QString page =
        waitForWindow(QStringLiteral("^Panorama - %1 - Orvello").arg(QRegularExpression::escape(fileName)));
    if (page.isEmpty())
        return page;
    // The page's keys reach it once it has the focus: a click on its canvas.
    clickAt(page, QPoint(400, 400));
    typeKeys(page, QStringLiteral("ctrl+d"));
    return page;
}

// Until the autosave has replaced the database since the given time: its
// header file is newer, and the save has put away the copy it replaced.
bool waitForAutosave(const QString &database, const QDateTime &before)
{
    const QDir folder = QFileInfo(database).absoluteDir();
    const QString stagedPattern = QFileInfo(database).fileName() + QStringLiteral(".*");
    for (int waited = 0; waited < 60000; waited += 50) {
        if (headerTime(database) > before && folder.entryList({stagedPattern}, QDir::AllEntries).isEmpty())
            return true;
        QTest::qWait(50);
    }
    return false;
}

// The box the program opens at the start, or its primary window, whichever
// shows first.
QString waitForBoxOrWindow(const QString &box, const QString &window, bool *isBox)
{
    for (int waited = 0; waited < 30000; waited += 100) {
        if (const QStringList found = windows(box); !found.isEmpty()) {
            *isBox = true;
            return found.first();
        }
        if (const QStringList found = windows(window); !found.isEmpty()) {
            *isBox = false;
            return found.first();
        }
        QTest::qWait(100);
    }
    return QString();
}

QString windowName(const QString &window)
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
}

// Whether the window's title marks the location modified, once the program
// has settled on it.
bool titleMarksModified(const QString &window, bool expected)
{
    for (int waited = 0; waited < 10000; waited += 100) {
        if (windowName(window).endsWith(QLatin1Char('*')) == expected)
            return expected;
        QTest::qWait(100);
    }
    return !expected;
}

// The recovery tests take an autosave each (5 s after the change): a run of
// their own.
class ProgramRecovery : public Program
{
protected:
    // Starts the location at the path (its main window matched by the
    // pattern), adds a panorama, waits for the autosave and kills the
    // program: the database of the work it left in its working folder.
    void leaveAutosavedWork(Starts &starts, const QString &path, const QString &mainWindow, QString *database)
    {
        QProcess &first = starts.start({path});
        const QString window = waitForWindow(mainWindow);
        ASSERT_FALSE(window.isEmpty());
        const QString folder = workingFolderOf(starts);
        ASSERT_FALSE(folder.isEmpty());
        *database = folder + QStringLiteral("/archive.dreb");
        const QDateTime opened = headerTime(*database);
        ASSERT_FALSE(duplicatePanorama(window, QFileInfo(path).fileName()).isEmpty());
        ASSERT_TRUE(waitForAutosave(*database, opened)) << "no autosave";
        first.kill();
        ASSERT_TRUE(OrvelloTest::waitForExit(first, 20000));
    }
};

const QString kRecoverBox = QStringLiteral("^Recover Changes$");

} // namespace

// A panorama added, autosaved, and the program killed: the next start asks
// whether to recover the change. Recover opens the location with it, marked
// modified, and Save writes it to the file; Discard opens the file as it was
// saved.
TEST_F(ProgramRecovery, WorkAutosavedBeforeAKillIsRecoveredOrDiscardedAtTheNextOpen)
{
    struct Case
    {
        const char *answer;
        QStringList keys;
        bool recovered;
        const char *shot;
        // The interface language of the start after the kill; null: English.
        const char *language;
        const char *boxTitle;
    };
    const Case cases[] = {
        {"Recover", {QStringLiteral("Return")}, true, "orvello_recover_changes_question", nullptr, "^Recover Changes$"},
        // Discard is the other button of the box.
        {"Discard", {QStringLiteral("Tab"), QStringLiteral("space")}, false, nullptr, nullptr, "^Recover Changes$"},
        {"Recover, in French",
         {QStringLiteral("Return")},
         true,
         "orvello_recover_changes_question_fr",
         "fr-FR",
         "^Récupérer les modifications$"},
        {"Discard, in Japanese",
         {QStringLiteral("Tab"), QStringLiteral("space")},
         false,
         "orvello_recover_changes_question_ja",
         "ja-JP",
         "^変更の復元$"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        Starts starts;
        const QString path = starts.path(QStringLiteral("crashed.ovl"));
        ASSERT_TRUE(writeLocation(path, false, {}, 0, 1));
        const QString mainWindow = QStringLiteral("^Controllers - crashed\\.ovl - Orvello \\[Primary Window\\]");
        const QString box = QString::fromUtf8(c.boxTitle);
        QString languageKey;
        if (c.language) {
            // The language is a stored preference: a start and a quit leave
            // the settings it goes into.
            QProcess &plain = starts.start({path});
            const QString window = waitForWindow(mainWindow);
            ASSERT_FALSE(window.isEmpty());
            typeKeys(window, QStringLiteral("ctrl+q"));
            int code = -2;
            ASSERT_TRUE(finished(plain, &code));
            QSettings settings(settingsFile(starts), QSettings::NativeFormat);
            const QString geometry = geometryKey(settings, QStringLiteral("Size"));
            ASSERT_FALSE(geometry.isEmpty()) << settings.allKeys().join(QStringLiteral(", ")).toStdString();
            languageKey = geometry.section(QLatin1Char('/'), 0, 0) + QStringLiteral("/Preference/Language");
        }

        QString database;
        ASSERT_NO_FATAL_FAILURE(leaveAutosavedWork(starts, path, mainWindow, &database));
        ASSERT_EQ(panoramasIn(database), 2);
        if (c.language) {
            QSettings settings(settingsFile(starts), QSettings::NativeFormat);
            settings.setValue(languageKey, QString::fromLatin1(c.language));
        }

        QProcess &second = starts.start({path});
        const QString question = waitForWindow(box);
        ASSERT_FALSE(question.isEmpty()) << "no question; windows: "
                                         << windowNames().join(QStringLiteral(", ")).toStdString();
        if (c.shot)
            saveScreen(grabScreen().copy(windowGeometry(question)), QString::fromLatin1(c.shot));
        QStringList keys{QStringLiteral("windowfocus"), QStringLiteral("--sync"),           question,
                         QStringLiteral("key"),         QStringLiteral("--clearmodifiers"), QStringLiteral("--delay"),
                         QStringLiteral("100")};
        run(QStringLiteral("xdotool"), keys + c.keys);
        // The primary window, by the words every language keeps.
        const QString reopened = waitForWindow(c.language ? QStringLiteral("crashed\\.ovl - Orvello") : mainWindow);
        ASSERT_FALSE(reopened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(windows(box).isEmpty());
        EXPECT_EQ(panoramasIn(database), c.recovered ? 2 : 1);
        EXPECT_EQ(titleMarksModified(reopened, c.recovered), c.recovered) << windowName(reopened).toStdString();

        const QDateTime saved = QFileInfo(path).lastModified();
        if (c.recovered) {
            typeKeys(reopened, QStringLiteral("ctrl+s"));
            for (int waited = 0; waited < 30000 && QFileInfo(path).lastModified() == saved; waited += 100)
                QTest::qWait(100);
            EXPECT_FALSE(titleMarksModified(reopened, false)) << "still modified after Save";
        }
        typeKeys(reopened, QStringLiteral("ctrl+q"));
        int code = -2;
        ASSERT_TRUE(finished(second, &code)) << windowNames().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(code, 0);
        EXPECT_EQ(QFileInfo(path).lastModified() != saved, c.recovered);
        EXPECT_EQ(panoramasInFile(path), c.recovered ? 2 : 1);
    }
}

// The program killed while its open unpacks the location, before entries
// at the start, the middle and the end of the body, and once with its
// flushes doing nothing and a power loss played after the kill: the next
// start asks nothing, says nothing, and the location is whole.
TEST_F(ProgramRecovery, AKilledOpenIsNoWorkAndTheNextStartOpensTheWholeFile)
{
    Starts probe;
    const QString probePath = probe.path(QStringLiteral("killed.ovl"));
    ASSERT_TRUE(writeLocation(probePath, false, {}, 0, 1));
    const QString data = QFileInfo(probe.path(QStringLiteral("data"))).canonicalFilePath();
    // Which creations of a whole open are the body's entries.
    QStringList entries;
    {
        const QString log = probe.path(QStringLiteral("created.log"));
        QProcess &open = probe.start(
            {probePath}, QString(),
            {QStringLiteral("ORVELLO_TEST_KILL_UNDER=") + data, QStringLiteral("ORVELLO_TEST_CREATED_LOG=") + log},
            QStringLiteral(ORVELLO_KILL_AT_CREATE));
        const QString window =
            waitForWindow(QStringLiteral("^Controllers - killed\\.ovl - Orvello \\[Primary Window\\]"));
        ASSERT_FALSE(window.isEmpty());
        typeKeys(window, QStringLiteral("ctrl+q"));
        int code = -2;
        ASSERT_TRUE(finished(open, &code));
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        entries = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    std::vector<int> bodyCreations;
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).contains(QLatin1String("/archive.dreb/")))
            bodyCreations.push_back(i + 1);
    ASSERT_GE(bodyCreations.size(), 10u) << entries.join(QLatin1Char('\n')).toStdString();

    struct Case
    {
        const char *name;
        int creation;
        bool powerLoss;
    };
    const Case cases[] = {
        {"before the first entry", bodyCreations.front(), false},
        {"before an entry in the middle", bodyCreations[bodyCreations.size() / 2], false},
        {"before the last entry", bodyCreations.back(), false},
        {"in the middle, flushes dropped, then a power loss", bodyCreations[bodyCreations.size() / 2], true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Starts starts;
        const QString path = starts.path(QStringLiteral("killed.ovl"));
        ASSERT_TRUE(QFile::copy(probePath, path));
        const QString mainWindow = QStringLiteral("^Controllers - killed\\.ovl - Orvello \\[Primary Window\\]");
        const QString created = starts.path(QStringLiteral("created.log"));
        QProcess &first =
            starts.start({path}, QString(),
                         {QStringLiteral("ORVELLO_TEST_KILL_UNDER=") +
                              QFileInfo(starts.path(QStringLiteral("data"))).canonicalFilePath(),
                          QStringLiteral("ORVELLO_TEST_KILL_AT_CREATE=") + QString::number(c.creation),
                          QStringLiteral("ORVELLO_TEST_CREATED_LOG=") + created,
                          QStringLiteral("ORVELLO_TEST_DROP_FLUSHES=") + QLatin1String(c.powerLoss ? "1" : "0")},
                         QStringLiteral(ORVELLO_KILL_AT_CREATE));
        ASSERT_TRUE(OrvelloTest::waitForExit(first, 60000)) << "the open never reached the entry";
        EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
        if (c.powerLoss) {
            QFile log(created);
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            for (const QString &name : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QFileInfo info(name);
                if (info.isFile() && !info.isSymLink())
                    QFile(name).resize(0);
            }
        }

        QProcess &second = starts.start({path});
        bool asked = false;
        const QString shown = waitForBoxOrWindow(kRecoverBox, mainWindow, &asked);
        ASSERT_FALSE(shown.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(asked);
        const QString reopened = waitForWindow(mainWindow);
        ASSERT_FALSE(reopened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        for (const QString &name : windowNames())
            EXPECT_TRUE(name.startsWith(QLatin1String("Controllers - "))) << name.toStdString();
        const QString database = workingFolderOf(starts) + QStringLiteral("/archive.dreb");
        EXPECT_EQ(panoramasIn(database), panoramasInFile(path));
        EXPECT_FALSE(titleMarksModified(reopened, false));
        ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(reopened, second));
    }
}

// An autosave, a kill, and then the database's largest file cut in half:
// the next start does not offer the work, says why in a box of its own (kept
// as a screenshot) and opens the file as it was saved.
TEST_F(ProgramRecovery, AnAutosaveDamagedSinceIsNotOfferedAndTheUserIsToldWhy)
{
    Starts starts;
    const QString path = starts.path(QStringLiteral("damaged.ovl"));
    ASSERT_TRUE(writeLocation(path, false, {}, 0, 1));
    const QString mainWindow = QStringLiteral("^Controllers - damaged\\.ovl - Orvello \\[Primary Window\\]");
    QString database;
    ASSERT_NO_FATAL_FAILURE(leaveAutosavedWork(starts, path, mainWindow, &database));

    const QString largest = ShellTest::halveLargestDatabaseFile(database);
    ASSERT_FALSE(largest.isEmpty());

    QProcess &second = starts.start({path});
    bool asked = false;
    const QString shown = waitForBoxOrWindow(kRecoverBox, mainWindow, &asked);
    ASSERT_TRUE(asked) << windowNames().join(QStringLiteral(", ")).toStdString();
    saveScreen(grabScreen().copy(windowGeometry(shown)), QStringLiteral("orvello_unrecoverable_work"));
    typeKeys(shown, QStringLiteral("Return"));
    const QString reopened = waitForWindow(mainWindow);
    ASSERT_FALSE(reopened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(windows(kRecoverBox).isEmpty());
    EXPECT_EQ(panoramasIn(database), 1);
    EXPECT_FALSE(titleMarksModified(reopened, false));
    ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(reopened, second));
}

// The program killed at points inside the autosave itself: the database is
// replaced all at once, so the next start finds either the database it
// opened (and asks nothing) or the whole new one (and offers it), and the
// location opens either way.
TEST_F(ProgramRecovery, AKillInsideTheAutosaveLeavesADatabaseThatOpens)
{
    struct Case
    {
        const char *point;
        bool asked;
        int panoramas;
        // The point is the swap of two folders' names, which some file
        // systems cannot do (the save then renames twice).
        bool atTheSwap;
    };
    const Case cases[] = {
        {"flush:1", false, 1, false},
        {"switch", false, 1, true},
        {"switched", true, 2, true},
    };
    const bool swaps = [] {
        Starts probe;
        const QByteArray first = QFile::encodeName(probe.path(QStringLiteral("runtime")));
        const QByteArray second = QFile::encodeName(probe.path(QStringLiteral("home")));
        return ::renameat2(AT_FDCWD, first.constData(), AT_FDCWD, second.constData(), RENAME_EXCHANGE) == 0;
    }();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.point);
        if (c.atTheSwap && !swaps) {
            std::printf("Not killed at \"%s\": the temporary folder's file system cannot swap two names\n", c.point);
            continue;
        }
        Starts starts;
        const QString path = starts.path(QStringLiteral("killed.ovl"));
        ASSERT_TRUE(writeLocation(path, false, {}, 0, 1));
        const QString mainWindow = QStringLiteral("^Controllers - killed\\.ovl - Orvello \\[Primary Window\\]");

        QProcess &first = starts.start({path}, QString(), {QStringLiteral("ORVELLO_TEST_KILL_IN_SAVE=") + c.point},
                                       QStringLiteral(ORVELLO_KILL_IN_SAVE));
        const QString window = waitForWindow(mainWindow);
        ASSERT_FALSE(window.isEmpty());
        ASSERT_FALSE(duplicatePanorama(window, QStringLiteral("killed.ovl")).isEmpty());
        ASSERT_TRUE(OrvelloTest::waitForExit(first, 60000)) << "the autosave never reached the point";
        EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
        const QString database = workingFolderOf(starts) + QStringLiteral("/archive.dreb");

        QProcess &second = starts.start({path});
        bool asked = false;
        const QString shown = waitForBoxOrWindow(kRecoverBox, mainWindow, &asked);
        ASSERT_FALSE(shown.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(asked, c.asked);
        if (asked)
            typeKeys(shown, QStringLiteral("Return"));
        const QString reopened = waitForWindow(mainWindow);
        ASSERT_FALSE(reopened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        // No box about the open: the primary window is all there is.
        for (const QString &name : windowNames())
            EXPECT_TRUE(name.startsWith(QLatin1String("Controllers - "))) << name.toStdString();
        EXPECT_EQ(panoramasIn(database), c.panoramas);
        EXPECT_EQ(titleMarksModified(reopened, asked), asked);
        second.kill();
        ASSERT_TRUE(OrvelloTest::waitForExit(second, 20000));
    }
}

namespace {

// Saves the open location under a new name through the save dialog that
// the keys open (ctrl+s for a location never saved, ctrl+shift+s for Save
// As); true once the window shows the new name.
bool saveThroughTheDialog(const QString &window, const QString &keys, const QString &path)
{
    typeKeys(window, keys);
    const QString dialog = waitForWindow(QStringLiteral("^Choose a disk location for this file$"));
    if (dialog.isEmpty())
        return false;
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog,
                                    QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), path});
    typeKeys(dialog, QStringLiteral("Return"));
    const QString title = QStringLiteral("^Controllers - %1 - Orvello \\[Primary Window\\]")
                              .arg(QRegularExpression::escape(QFileInfo(path).fileName()));
    return !waitForWindow(title).isEmpty() && QFileInfo::exists(path);
}

} // namespace

// A location given its file by its first Save (a new one), or by Save As
// to a new folder (an opened one), then changed, autosaved and killed: the
// next start on that file asks whether to recover the change, and Recover
// opens the location with it.
TEST_F(ProgramRecovery, WorkAutosavedAfterTheSaveThatGaveTheFileIsRecovered)
{
    struct Case
    {
        const char *name;
        bool opened;
        const char *keys;
    };
    const Case cases[] = {
        {"a new location, its first Save", false, "ctrl+s"},
        {"a new location, Save As", false, "ctrl+shift+s"},
        {"an opened location, Save As to a new folder", true, "ctrl+shift+s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Starts starts;
        QDir().mkpath(starts.path(QStringLiteral("shows/new")));
        const QString path = starts.path(QStringLiteral("shows/new/Dock.ovl"));
        QString window;
        QProcess *first = nullptr;
        if (c.opened) {
            const QString opened = starts.path(QStringLiteral("opened.ovl"));
            ASSERT_TRUE(writeLocation(opened, false, {}, 0, 1));
            first = &starts.start({opened});
            window = waitForWindow(QStringLiteral("^Controllers - opened\\.ovl - Orvello \\[Primary Window\\]"));
        } else {
            first = &starts.start({});
            const QString dialog = waitForWindow(QStringLiteral("^Orvello - "));
            ASSERT_FALSE(dialog.isEmpty());
            typeKeys(dialog, QStringLiteral("ctrl+n"));
            window = waitForWindow(QStringLiteral("^Controllers - Unsaved - Orvello \\[Primary Window\\]"));
        }
        ASSERT_FALSE(window.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        ASSERT_TRUE(saveThroughTheDialog(window, QString::fromLatin1(c.keys), path))
            << windowNames().join(QStringLiteral(", ")).toStdString();
        // The folder that the next open of the file takes up is known by now.
        const QString folder = workingFolderFor(starts, path);
        ASSERT_FALSE(folder.isEmpty()) << "no working folder for " << path.toStdString();
        const QString database = folder + QStringLiteral("/archive.dreb");
        ASSERT_EQ(panoramasIn(database), 1);
        const QDateTime saved = headerTime(database);
        ASSERT_FALSE(duplicatePanorama(window, QStringLiteral("Dock.ovl")).isEmpty());
        ASSERT_TRUE(waitForAutosave(database, saved)) << "no autosave";
        ASSERT_EQ(panoramasIn(database), 2);
        first->kill();
        ASSERT_TRUE(OrvelloTest::waitForExit(*first, 20000));
        EXPECT_EQ(panoramasInFile(path), 1);

        QProcess &second = starts.start({path});
        const QString mainWindow = QStringLiteral("^Controllers - Dock\\.ovl - Orvello \\[Primary Window\\]");
        bool asked = false;
        const QString shown = waitForBoxOrWindow(kRecoverBox, mainWindow, &asked);
        ASSERT_TRUE(asked) << "no question; windows: " << windowNames().join(QStringLiteral(", ")).toStdString();
        typeKeys(shown, QStringLiteral("Return"));
        const QString reopened = waitForWindow(mainWindow);
        ASSERT_FALSE(reopened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(panoramasIn(workingFolderFor(starts, path) + QStringLiteral("/archive.dreb")), 2);
        EXPECT_TRUE(titleMarksModified(reopened, true));
        second.kill();
        ASSERT_TRUE(OrvelloTest::waitForExit(second, 20000));
    }
}

// A location given a new file by Save As takes a new identity for the file
// while its database keeps its own, which the next open takes up: opened
// again, changed and saved, then changed, autosaved and killed, the next
// start still finds the work and asks.
TEST_F(ProgramRecovery, WorkAutosavedAfterASaveOfALocationMadeBySaveAsIsRecovered)
{
    Starts starts;
    QDir().mkpath(starts.path(QStringLiteral("shows/new")));
    const QString opened = starts.path(QStringLiteral("opened.ovl"));
    const QString path = starts.path(QStringLiteral("shows/new/Dock.ovl"));
    ASSERT_TRUE(writeLocation(opened, false, {}, 0, 1));
    const QString mainWindow = QStringLiteral("^Controllers - Dock\\.ovl - Orvello \\[Primary Window\\]");
    {
        QProcess &first = starts.start({opened});
        const QString window =
            waitForWindow(QStringLiteral("^Controllers - opened\\.ovl - Orvello \\[Primary Window\\]"));
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(saveThroughTheDialog(window, QStringLiteral("ctrl+shift+s"), path));
        ASSERT_NO_FATAL_FAILURE(quitEndsCleanly(waitForWindow(mainWindow), first));
    }
    QProcess &second = starts.start({path});
    const QString window = waitForWindow(mainWindow);
    ASSERT_FALSE(window.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(windows(kRecoverBox).isEmpty());
    // A change saved into the file, and one autosaved after it.
    ASSERT_FALSE(duplicatePanorama(window, QStringLiteral("Dock.ovl")).isEmpty());
    const QDateTime before = QFileInfo(path).lastModified();
    typeKeys(window, QStringLiteral("ctrl+s"));
    for (int waited = 0; waited < 30000 && QFileInfo(path).lastModified() == before; waited += 100)
        QTest::qWait(100);
    ASSERT_FALSE(titleMarksModified(window, false)) << "still modified after Save";
    ASSERT_EQ(panoramasInFile(path), 2);
    const QString folder = workingFolderFor(starts, path);
    ASSERT_FALSE(folder.isEmpty()) << "no working folder for " << path.toStdString();
    const QString database = folder + QStringLiteral("/archive.dreb");
    const QDateTime saved = headerTime(database);
    ASSERT_FALSE(duplicatePanorama(window, QStringLiteral("Dock.ovl")).isEmpty());
    ASSERT_TRUE(waitForAutosave(database, saved)) << "no autosave";
    ASSERT_EQ(panoramasIn(database), 3);
    second.kill();
    ASSERT_TRUE(OrvelloTest::waitForExit(second, 20000));

    QProcess &third = starts.start({path});
    bool asked = false;
    const QString shown = waitForBoxOrWindow(kRecoverBox, mainWindow, &asked);
    ASSERT_TRUE(asked) << "no question; windows: " << windowNames().join(QStringLiteral(", ")).toStdString();
    typeKeys(shown, QStringLiteral("Return"));
    const QString reopened = waitForWindow(mainWindow);
    ASSERT_FALSE(reopened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(panoramasIn(workingFolderFor(starts, path) + QStringLiteral("/archive.dreb")), 3);
    third.kill();
    ASSERT_TRUE(OrvelloTest::waitForExit(third, 20000));
}

// The program killed inside a Save, just before the file takes its name and
// just after it (before the working folder's record says which save the file
// holds), for an opened location and for a new one's first Save: the next
// start asks only when the file lacks the work, and the location opens with
// the change either way.
TEST_F(ProgramRecovery, AKillAroundTheFilesRenameInASaveAsksOnlyForWorkTheFileLacks)
{
    struct Case
    {
        const char *name;
        bool opened;
        // Counted from the file's rename: 1 is the rename itself.
        int step;
        bool asked;
    };
    const Case cases[] = {
        {"opened, before the file's rename", true, 1, true},
        {"opened, after the file's rename", true, 2, false},
        {"new, after the file's rename", false, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Starts starts;
        const QString root = QFileInfo(starts.path(QString())).canonicalFilePath();
        const QString path = root + QStringLiteral("/Dock.ovl");
        const QString mainWindow = QStringLiteral("^Controllers - Dock\\.ovl - Orvello \\[Primary Window\\]");
        const QStringList kill{QStringLiteral("ORVELLO_TEST_KILL_UNDER=") + root,
                               QStringLiteral("ORVELLO_TEST_COUNT_FROM=") + path,
                               QStringLiteral("ORVELLO_TEST_COUNT_REPLACING=1"),
                               QStringLiteral("ORVELLO_TEST_KILL_AT_CREATE=") + QString::number(c.step)};
        QString window;
        QProcess *first = nullptr;
        if (c.opened) {
            ASSERT_TRUE(writeLocation(path, false, {}, 0, 1));
            first = &starts.start({path}, QString(), kill, QStringLiteral(ORVELLO_KILL_AT_CREATE));
            window = waitForWindow(mainWindow);
        } else {
            first = &starts.start({}, QString(), kill, QStringLiteral(ORVELLO_KILL_AT_CREATE));
            const QString dialog = waitForWindow(QStringLiteral("^Orvello - "));
            ASSERT_FALSE(dialog.isEmpty());
            typeKeys(dialog, QStringLiteral("ctrl+n"));
            window = waitForWindow(QStringLiteral("^Controllers - Unsaved - Orvello \\[Primary Window\\]"));
        }
        ASSERT_FALSE(window.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        const QString folder = workingFolderOf(starts);
        ASSERT_FALSE(folder.isEmpty());
        const QString database = folder + QStringLiteral("/archive.dreb");
        const QDateTime before = headerTime(database);
        ASSERT_FALSE(
            duplicatePanorama(window, c.opened ? QStringLiteral("Dock.ovl") : QStringLiteral("Unsaved")).isEmpty());
        ASSERT_TRUE(waitForAutosave(database, before)) << "no autosave";
        if (c.opened) {
            typeKeys(window, QStringLiteral("ctrl+s"));
        } else {
            typeKeys(window, QStringLiteral("ctrl+s"));
            const QString dialog = waitForWindow(QStringLiteral("^Choose a disk location for this file$"));
            ASSERT_FALSE(dialog.isEmpty());
            run(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog, QStringLiteral("type"),
                 QStringLiteral("--delay"), QStringLiteral("20"), path});
            typeKeys(dialog, QStringLiteral("Return"));
        }
        ASSERT_TRUE(OrvelloTest::waitForExit(*first, 60000)) << "the Save never reached the step";
        EXPECT_EQ(first->exitStatus(), QProcess::CrashExit);
        ASSERT_TRUE(QFileInfo::exists(path));

        QProcess &second = starts.start({path});
        bool asked = false;
        const QString shown = waitForBoxOrWindow(kRecoverBox, mainWindow, &asked);
        ASSERT_FALSE(shown.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(asked, c.asked);
        if (asked)
            typeKeys(shown, QStringLiteral("Return"));
        const QString reopened = waitForWindow(mainWindow);
        ASSERT_FALSE(reopened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        for (const QString &name : windowNames())
            EXPECT_TRUE(name.startsWith(QLatin1String("Controllers - "))) << name.toStdString();
        EXPECT_EQ(panoramasIn(workingFolderFor(starts, path) + QStringLiteral("/archive.dreb")), 2);
        EXPECT_EQ(panoramasInFile(path), c.asked ? 1 : 2);
        second.kill();
        ASSERT_TRUE(OrvelloTest::waitForExit(second, 20000));
    }
}

// The location's working folder cannot be read at the open after a kill
// because the program has no descriptor left (a preloaded module makes the
// opens of the database's header file fail so), once when the open checks
// the work against its manifest and once when it loads it: the work is kept,
// the user is told so (a screenshot), and the next start offers it and
// Recover gives it.
TEST_F(ProgramRecovery, WorkThatCannotBeReadForWantOfDescriptorsStaysForTheNextOpen)
{
    struct Case
    {
        const char *name;
        // The check of the work reads the header file once; the load next.
        const char *failFrom;
        const char *shot;
    };
    const Case cases[] = {
        {"the check", "1", "orvello_left_work_kept_unchecked"},
        {"the load", "2", "orvello_left_work_kept"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Starts starts;
        const QString path = starts.path(QStringLiteral("short.ovl"));
        ASSERT_TRUE(writeLocation(path, false, {}, 0, 1));
        const QString mainWindow = QStringLiteral("^Controllers - short\\.ovl - Orvello \\[Primary Window\\]");
        QString database;
        ASSERT_NO_FATAL_FAILURE(leaveAutosavedWork(starts, path, mainWindow, &database));

        QProcess &short_ = starts.start({path}, QString(),
                                        {QStringLiteral("ORVELLO_TEST_KILL_UNDER=") +
                                             QFileInfo(starts.path(QStringLiteral("data"))).canonicalFilePath(),
                                         QStringLiteral("ORVELLO_TEST_EMFILE_OPENING=.kiv_project"),
                                         QStringLiteral("ORVELLO_TEST_EMFILE_FROM=") + QLatin1String(c.failFrom)},
                                        QStringLiteral(ORVELLO_KILL_AT_CREATE));
        const QString box = waitForWindow(QStringLiteral("^Open location$"));
        ASSERT_FALSE(box.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(windows(kRecoverBox).isEmpty());
        saveScreen(grabScreen().copy(windowGeometry(box)), QString::fromLatin1(c.shot));
        typeKeys(box, QStringLiteral("Return"));
        ASSERT_FALSE(waitForWindow(QStringLiteral("^Orvello - ")).isEmpty())
            << windowNames().join(QStringLiteral(", ")).toStdString();
        short_.kill();
        ASSERT_TRUE(OrvelloTest::waitForExit(short_, 20000));
        EXPECT_EQ(panoramasIn(database), 2);

        QProcess &third = starts.start({path});
        bool asked = false;
        const QString shown = waitForBoxOrWindow(kRecoverBox, mainWindow, &asked);
        ASSERT_TRUE(asked) << windowNames().join(QStringLiteral(", ")).toStdString();
        typeKeys(shown, QStringLiteral("Return"));
        const QString reopened = waitForWindow(mainWindow);
        ASSERT_FALSE(reopened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(panoramasIn(database), 2);
        third.kill();
        ASSERT_TRUE(OrvelloTest::waitForExit(third, 20000));
    }
}

// The program started with room for 30 descriptors (ulimit -n 30) after a
// kill left autosaved work: whatever it can do, it never asks about a lock
// that no instance holds, nor gives the work up; the next start with the
// limit restored offers the work.
TEST_F(ProgramRecovery, AStartWithoutDescriptorsToSpareAsksNoLockQuestionAndKeepsTheWork)
{
    // The program is of this build: under UBSan its type checks fail with
    // the descriptors.
    if (const char *why = OrvelloTest::DescriptorsUsedUp::unusableReason(); *why != '\0')
        GTEST_SKIP() << why;
    Starts starts;
    const QString path = starts.path(QStringLiteral("limited.ovl"));
    ASSERT_TRUE(writeLocation(path, false, {}, 0, 1));
    const QString mainWindow = QStringLiteral("^Controllers - limited\\.ovl - Orvello \\[Primary Window\\]");
    QString database;
    ASSERT_NO_FATAL_FAILURE(leaveAutosavedWork(starts, path, mainWindow, &database));

    // Around 30 the descriptors run out at different steps of the open: at
    // the check of the work, at the lock (32 here), at the load. Below 30
    // the program cannot start at all.
    for (const int limit : {30, 31, 32, 33}) {
        SCOPED_TRACE(limit);
        starts.descriptorLimit = limit;
        QProcess &limited = starts.start({path});
        starts.descriptorLimit = 0;
        // What it shows first: the question about the working copy it cannot
        // read, or the location itself when it could; never the lock question.
        // At the least of these limits a start may find no descriptor for the
        // toolkit's own event pipes and end before any window: it then asked
        // nothing either.
        const QString pattern = QStringLiteral("^(Location is locked|Open location|Recover Changes|Orvello - .*)$|"
                                               "Primary Window");
        QString shownFirst;
        ASSERT_TRUE(OrvelloTest::waitUntil(
            [&] {
                const QStringList found = windows(pattern);
                shownFirst = found.value(0);
                return !shownFirst.isEmpty() || limited.state() == QProcess::NotRunning;
            },
            60000))
            << windowNames().join(QStringLiteral(", ")).toStdString();
        if (shownFirst.isEmpty()) {
            std::printf("with %d descriptors the program ended before a window: %s\n", limit,
                        qPrintable(QString::fromLocal8Bit(limited.readAllStandardError()).right(300)));
            continue;
        }
        const QString shownName = windowName(shownFirst);
        std::printf("with %d descriptors the program showed \"%s\" first\n", limit, qPrintable(shownName));
        EXPECT_NE(shownName, QStringLiteral("Location is locked"));
        EXPECT_TRUE(windows(QStringLiteral("^Location is locked$")).isEmpty());
        // Killed unanswered, as a user may end a program that cannot paint.
        limited.kill();
        ASSERT_TRUE(OrvelloTest::waitForExit(limited, 20000));
    }

    QProcess &restored = starts.start({path});
    bool asked = false;
    const QString shown = waitForBoxOrWindow(kRecoverBox, mainWindow, &asked);
    ASSERT_TRUE(asked) << windowNames().join(QStringLiteral(", ")).toStdString();
    typeKeys(shown, QStringLiteral("Return"));
    const QString reopened = waitForWindow(mainWindow);
    ASSERT_FALSE(reopened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(panoramasIn(workingFolderOf(starts) + QStringLiteral("/archive.dreb")), 2);
    restored.kill();
    ASSERT_TRUE(OrvelloTest::waitForExit(restored, 20000));
}

// A location whose schedule holds ten times the events a location has room
// for: the open is refused with a box that names the file and the cause, and
// once it is answered the launch dialog offers the next choice.
TEST_F(Program, ALocationPastItsTablesCapacityIsRefusedAndTheLaunchDialogFollows)
{
    Starts starts;
    const QString path = starts.path(QStringLiteral("overfull.ovl"));
    ASSERT_TRUE(ShellTest::writeLocationWithEvents(path, 10000));
    QProcess &program = starts.start({path});
    const QString box = waitForWindow(QStringLiteral("^Open location$"));
    ASSERT_FALSE(box.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(windows(QStringLiteral("^Controllers - ")).isEmpty());
    saveScreen(grabScreen(), QStringLiteral("orvello_location_past_capacity"));

    typeKeys(box, QStringLiteral("Return"));
    const QString dialog = waitForWindow(QStringLiteral("^Orvello - "));
    ASSERT_FALSE(dialog.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(windows(QStringLiteral("^Controllers - ")).isEmpty());
    program.kill();
}

namespace {

QString focusedWindow()
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
}

// A window of the test's own in front of the program's, holding the focus,
// as a terminal does when the user starts the program again from it.
class OtherWindow
{
public:
    OtherWindow()
    {
        m_widget.setWindowTitle(QStringLiteral("Terminal"));
        m_widget.resize(800, 600);
        m_widget.show();
        m_id = waitForWindow(QStringLiteral("^Terminal$"));
        if (!m_id.isEmpty())
            run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_id});
    }
    const QString &id() const { return m_id; }

private:
    QWidget m_widget;
    QString m_id;
};

// A double click on the login's first user, who has no password.
void logInAsTheFirstUser(const QString &login)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), login, QStringLiteral("30"), QStringLiteral("47"),
         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
}

bool waitForFocus(const QString &window, int timeoutMs = 20000)
{
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (focusedWindow() == window)
            return true;
        QTest::qWait(100);
    }
    return false;
}

} // namespace

// Started again without a file while another window is in front, the
// program says on standard error that it asked the running copy, and the
// running copy's window comes forward with the focus.
// The running copy shows its about box, a modal window, when a later start
// hands it another location: the location waits behind the box, the window
// says so in its notice band, and it opens once the box is closed.
TEST_F(Program, ASecondStartBehindAModalWindowWaitsForItToClose)
{
    Starts starts;
    const QString first = starts.path(QStringLiteral("first.ovl"));
    const QString second = starts.path(QStringLiteral("second.ovl"));
    ASSERT_TRUE(writeLocation(first));
    ASSERT_TRUE(writeLocation(second));
    QProcess &running = starts.start({first});
    const QString window = waitForWindow(QStringLiteral("^Controllers - first\\.ovl - Orvello"));
    ASSERT_FALSE(window.isEmpty());
    // Help, then its last item, About.
    typeKeys(window, QStringLiteral("alt+h"));
    run(QStringLiteral("xdotool"),
        {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Up"), QStringLiteral("Return")});
    const QString box = waitForWindow(QStringLiteral("^About Orvello"));
    ASSERT_FALSE(box.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();

    QProcess &later = starts.start({second});
    int code = -2;
    ASSERT_TRUE(finished(later, &code));
    EXPECT_EQ(code, 0);
    // The notice's band, or (the fault) the other location open behind the
    // box.
    const QRect place = windowGeometry(window);
    const auto noticeShown = [&] {
        const QImage shown = grabScreen().copy(place).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < shown.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                if ((line[x] & 0xFFFFFFu) == 0xDCEAF8u)
                    return true;
        }
        return false;
    };
    bool shown = false;
    for (int waited = 0; waited < 20000 && !shown; waited += 100) {
        shown = noticeShown() || !windows(QStringLiteral("^Controllers - second\\.ovl - Orvello")).isEmpty();
        if (!shown)
            QTest::qWait(100);
    }
    saveScreen(grabScreen(), QStringLiteral("orvello_second_start_behind_a_modal_window"));
    EXPECT_TRUE(windows(QStringLiteral("^Controllers - second\\.ovl - Orvello")).isEmpty())
        << "the other location opened behind the box";
    EXPECT_FALSE(windows(QStringLiteral("^Controllers - first\\.ovl - Orvello")).isEmpty());
    EXPECT_FALSE(windows(QStringLiteral("^About Orvello")).isEmpty()) << "the box went";
    EXPECT_TRUE(shown) << "the window never said that a location waits";

    typeKeys(box, QStringLiteral("Escape"));
    const QString opened = waitForWindow(QStringLiteral("^Controllers - second\\.ovl - Orvello"));
    ASSERT_FALSE(opened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    typeKeys(opened, QStringLiteral("ctrl+q"));
    ASSERT_TRUE(finished(running, &code));
    EXPECT_EQ(code, 0);
}

TEST_F(Program, ASecondStartWithoutAFileBringsTheRunningWindowForward)
{
    Starts starts;
    const QString path = starts.path(QStringLiteral("harbour.ovl"));
    ASSERT_TRUE(writeLocation(path));
    QProcess &running = starts.start({path});
    const QString window = waitForWindow(QStringLiteral("^Controllers - harbour\\.ovl - Orvello"));
    ASSERT_FALSE(window.isEmpty());
    OtherWindow other;
    ASSERT_FALSE(other.id().isEmpty());
    ASSERT_TRUE(waitForFocus(other.id()));

    starts.setChannels(QProcess::SeparateChannels);
    QProcess &again = starts.start({});
    int code = -2;
    ASSERT_TRUE(finished(again, &code));
    EXPECT_EQ(code, 0);
    const QString said = QString::fromLocal8Bit(again.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("Orvello is already running; it was asked to bring its window forward.")))
        << said.toStdString();
    EXPECT_TRUE(waitForFocus(window)) << "the focus is on " << focusedWindow().toStdString() << ", not on "
                                      << window.toStdString();
    saveScreen(grabScreen(), QStringLiteral("orvello_second_start_brings_window_forward"));
    EXPECT_EQ(running.state(), QProcess::Running);
    running.kill();
}

// The program started again on the location it has open, while another
// window is in front: the running window comes forward as it is, with no
// login and no launch dialog; started again on another location, the
// running copy opens that one with its login in front, and the launch dialog
// never comes between.
TEST_F(Program, ASecondStartOnTheOpenLocationBringsItForwardAsItIs)
{
    Starts starts;
    const QString harbour = starts.path(QStringLiteral("Harbour.ovl"));
    const QString pier = starts.path(QStringLiteral("Pier.ovl"));
    ASSERT_TRUE(ShellTest::writeLocationWithEvents(harbour, 3, {QStringLiteral("Ana")}));
    ASSERT_TRUE(ShellTest::writeLocationWithEvents(pier, 3, {QStringLiteral("Ben")}));
    QProcess &running = starts.start({harbour});
    // The login names the location it opens.
    const QString login = waitForWindow(QStringLiteral("^Login \u2014 Harbour$"));
    ASSERT_FALSE(login.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    logInAsTheFirstUser(login);
    const QString window = waitForWindow(QStringLiteral("^Controllers - Harbour\\.ovl - Orvello"));
    ASSERT_FALSE(window.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    OtherWindow other;
    ASSERT_FALSE(other.id().isEmpty());
    ASSERT_TRUE(waitForFocus(other.id()));

    starts.setChannels(QProcess::SeparateChannels);
    QProcess &again = starts.start({harbour});
    int code = -2;
    ASSERT_TRUE(finished(again, &code));
    EXPECT_EQ(code, 0);
    const QString said = QString::fromLocal8Bit(again.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("Orvello is already running; it was asked to open %1.").arg(harbour)))
        << said.toStdString();
    EXPECT_TRUE(waitForFocus(window)) << "the focus is on " << focusedWindow().toStdString();

    // The running copy takes the requests in turn: once the next file's
    // login shows, the first request is done with.
    QProcess &withPier = starts.start({pier});
    ASSERT_TRUE(finished(withPier, &code));
    EXPECT_EQ(code, 0);
    const QString pierLogin = waitForWindow(QStringLiteral("^Login \u2014 Pier$"));
    ASSERT_FALSE(pierLogin.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(windows(QStringLiteral("^Login")).size(), 1) << "a login of the open location came again";
    EXPECT_TRUE(windows(QStringLiteral("^Orvello - ")).isEmpty()) << "the launch dialog came";
    EXPECT_TRUE(waitForFocus(pierLogin)) << "the login is not in front; the focus is on "
                                         << focusedWindow().toStdString();
    saveScreen(grabScreen(), QStringLiteral("orvello_second_start_other_location_login"));
    logInAsTheFirstUser(pierLogin);
    const QString opened = waitForWindow(QStringLiteral("^Controllers - Pier\\.ovl - Orvello"));
    ASSERT_FALSE(opened.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(windows(QStringLiteral("^Orvello - ")).isEmpty()) << "the launch dialog came";
    EXPECT_TRUE(windows(QStringLiteral("^Login")).isEmpty());
    EXPECT_EQ(running.state(), QProcess::Running);
    typeKeys(opened, QStringLiteral("ctrl+q"));
    ASSERT_TRUE(finished(running, &code));
    EXPECT_EQ(code, 0);
}

// From the launch dialog, as a user opens a location whose user has a
// password: Open, the file typed into the file dialog, the user picked; the
// password typed straight away (into whatever has the keyboard focus) logs
// in.
TEST_F(Program, ThePasswordTypedStraightAwayAfterOpeningFromTheLaunchDialogLogsIn)
{
    Starts starts;
    const QString quay = starts.path(QStringLiteral("Quay.ovl"));
    ASSERT_TRUE(ShellTest::writeLocationWithEvents(quay, 3, {QStringLiteral("Ana")}, 0,
                                                   hashControllerPassword(QStringLiteral("ana"))));
    QProcess &running = starts.start({});
    const QString launch = waitForWindow(QStringLiteral("^Orvello - "));
    ASSERT_FALSE(launch.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    typeKeys(launch, QStringLiteral("ctrl+o"));
    const QString files = waitForWindow(QStringLiteral("^Choose a location to open"));
    ASSERT_FALSE(files.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(waitForFocus(files)) << "the file dialog has no focus; it is on " << focusedWindow().toStdString();
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), quay});
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    const QString login = waitForWindow(QStringLiteral("^Login \u2014 Quay$"));
    ASSERT_FALSE(login.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    logInAsTheFirstUser(login);
    const QString password = waitForWindow(QStringLiteral("^Enter Password$"));
    ASSERT_FALSE(password.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(waitForFocus(password)) << "the focus is on " << focusedWindow().toStdString();
    saveScreen(grabScreen(), QStringLiteral("orvello_password_after_the_launch_dialog"));
    run(QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("ana")});
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    const QString opened = waitForWindow(QStringLiteral("^Controllers - Quay\\.ovl - Orvello"));
    EXPECT_FALSE(opened.isEmpty()) << "the password typed went nowhere; windows: "
                                   << windowNames().join(QStringLiteral(", ")).toStdString();
    running.kill();
}

namespace {

// The window as the screen shows it once its open has ended and what the
// open left to draw has been drawn. The window's title names a location only
// once the open has ended (the one before closed, this one's pages built),
// so the caller's wait for the title is the wait for the open; two grabs in
// a row that agree then say that the last paint has reached the screen.
QImage settledWindowImage(const QString &window)
{
    const QRect place = windowGeometry(window);
    QImage last;
    for (int i = 0; i < 200; ++i) {
        const QImage now = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(place);
        if (!now.isNull() && now == last && !OrvelloTest::isFlatColour(now))
            return now;
        last = now;
        QTest::qWait(100);
    }
    return last;
}

} // namespace

// An Override user works in one location while the program is started again
// with another file, whose one user is a Schedule user: after its login the
// window gives exactly that user's rights (the login reached the location it
// names, not the one open before), and a location without users in between
// changes nothing of that. Each location holds the same things (a playlist
// and its events, and for the guarded ones one user without a password), so
// the windows differ only where the rights do.
TEST_F(Program, ASecondStartWithAnotherFileWhileAnOverrideUserWorksGivesThatLocationsLoginItsOwnRights)
{
    Starts starts;
    const QString harbour = starts.path(QStringLiteral("Harbour.ovl"));
    const QString pier = starts.path(QStringLiteral("Pier.ovl"));
    const QString dock = starts.path(QStringLiteral("Dock.ovl"));
    ASSERT_TRUE(ShellTest::writeLocationWithEvents(harbour, 3, {QStringLiteral("Cy")}, 2));
    // Pier's one user is a Schedule user: his pages differ from the Override
    // user's and from those of nobody logged in, so the window tells whether
    // his login went to Pier, the location it names.
    ASSERT_TRUE(ShellTest::writeLocationWithEvents(pier, 3, {QStringLiteral("Ben")}, 1));
    ASSERT_TRUE(ShellTest::writeLocationWithEvents(dock, 3));
    QProcess &running = starts.start({harbour});
    const QString login = waitForWindow(QStringLiteral("^Login \u2014 Harbour$"));
    ASSERT_FALSE(login.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    logInAsTheFirstUser(login);
    const QString first = waitForWindow(QStringLiteral("^Controllers - Harbour\\.ovl - Orvello"));
    ASSERT_FALSE(first.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
    // The login from the start has always given the Override user's pages.
    const QImage readOnly = settledWindowImage(first);
    saveScreen(readOnly, QStringLiteral("orvello_override_user_harbour"));

    // Another start hands over each file in turn; the running copy opens it
    // with its own login.
    const auto openFromAnotherStart = [&](const QString &path, bool withLogin) -> QString {
        starts.setChannels(QProcess::SeparateChannels);
        QProcess &again = starts.start({path});
        int code = -2;
        EXPECT_TRUE(finished(again, &code));
        EXPECT_EQ(code, 0);
        if (withLogin) {
            const QString nextLogin =
                waitForWindow(QStringLiteral("^Login \u2014 %1$")
                                  .arg(QRegularExpression::escape(QFileInfo(path).completeBaseName())));
            if (nextLogin.isEmpty()) {
                ADD_FAILURE() << "no login; windows: " << windowNames().join(QStringLiteral(", ")).toStdString();
                return QString();
            }
            logInAsTheFirstUser(nextLogin);
        }
        const QString name = QFileInfo(path).fileName();
        const QString window =
            waitForWindow(QStringLiteral("^Controllers - %1 - Orvello").arg(QRegularExpression::escape(name)));
        EXPECT_FALSE(window.isEmpty()) << windowNames().join(QStringLiteral(", ")).toStdString();
        return window;
    };

    const QString second = openFromAnotherStart(pier, true);
    ASSERT_FALSE(second.isEmpty());
    const QImage scheduleUser = settledWindowImage(second);
    saveScreen(scheduleUser, QStringLiteral("orvello_schedule_user_pier_after_harbour"));
    EXPECT_NE(scheduleUser, readOnly) << "Pier's login did not reach Pier: its pages give no Schedule user's rights";

    const QString open = openFromAnotherStart(dock, false);
    ASSERT_FALSE(open.isEmpty());
    const QImage withoutUsers = settledWindowImage(open);
    saveScreen(withoutUsers, QStringLiteral("orvello_location_without_users"));
    EXPECT_NE(withoutUsers, readOnly) << "a location without users shows its pages as an Override user's";

    const QString third = openFromAnotherStart(pier, true);
    ASSERT_FALSE(third.isEmpty());
    const QImage afterOpen = settledWindowImage(third);
    saveScreen(afterOpen, QStringLiteral("orvello_schedule_user_pier_after_location_without_users"));
    EXPECT_EQ(afterOpen, scheduleUser) << "the open pages of the location before survived the login";
    EXPECT_NE(afterOpen, withoutUsers) << "the login to Pier gave the rights of a location without users";

    typeKeys(third, QStringLiteral("ctrl+q"));
    int code = -2;
    ASSERT_TRUE(finished(running, &code));
    EXPECT_EQ(code, 0);
}
