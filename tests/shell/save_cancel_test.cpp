#include "shell_application.h"

#include "application_framework/gui/widgets/progress_overlay_widget.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/orvello_project.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/io/staged_write.h"

#include "orvello_test/screenshot.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMouseEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

using namespace ShellTest;

namespace {

// Runs the callable once, as soon as the watched widget is shown.
class OnShow : public QObject
{
public:
    OnShow(QWidget *watched, std::function<void()> action) : m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }
    bool fired() const { return m_fired; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_fired) {
            m_fired = true;
            m_action();
        }
        return false;
    }

private:
    std::function<void()> m_action;
    bool m_fired = false;
};

class SaveCancel : public ::testing::Test
{
protected:
    void SetUp() override { ensureLaunched(); }
    void TearDown() override { closeLocation(); }

    static KivWindow *primaryWindow()
    {
        OrvelloGui *gui = OrvelloGui::instance();
        return gui && !gui->windows().empty() ? gui->windows().front() : nullptr;
    }

    // A saved location whose database folder holds a large file, so that
    // packing it lasts well past the report delay and the overlay shows.
    // Sparse: it takes no room on the disk, and its zeros pack fast.
    void saveLargeLocation(const QString &path, qint64 size = qint64(4) << 30)
    {
        ASSERT_TRUE(saveNewLocation(m_prompter, path));
        QFile large(app().getWorkingFolderPath() + QStringLiteral("/archive.dreb/large.bin"));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.resize(size));
        large.close();
        OrvelloApp::markLocationModified();
    }

    // A location file with a large file in it, saved whole, and a copy of
    // it under another name: the copy has no working folder yet, so that
    // opening it unpacks everything afresh. The location left open is a
    // small one of its own.
    QString largeLocationToUnpack()
    {
        const QString saved = m_folder.filePath(QStringLiteral("unpack.ovl"));
        saveLargeLocation(saved, kUnpackedSize);
        if (::testing::Test::HasFatalFailure())
            return {};
        // A little noise in every 64 KiB keeps it below the unpack's ratio
        // ceiling; the rest stays a hole.
        QFile large(app().getWorkingFolderPath() + QStringLiteral("/archive.dreb/large.bin"));
        if (!large.open(QIODevice::ReadWrite))
            return {};
        QRandomGenerator noise(7);
        QByteArray bytes(640, Qt::Uninitialized);
        for (qint64 at = 0; at < kUnpackedSize; at += 64 * 1024) {
            noise.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            if (!large.seek(at) || large.write(bytes) != bytes.size())
                return {};
        }
        large.close();
        if (!app().saveProject())
            return {};
        const QString copy = m_folder.filePath(QStringLiteral("unpack-copy.ovl"));
        m_unpackedSizes = databaseFileSizes(app().getWorkingFolderPath());
        m_unpackedFolder = OrvelloProject::cacheRoot() + WorkingFolder::folderName(copy, app().project()->getUuid());
        if (!QFile::copy(saved, copy) || !saveNewLocation(m_prompter, m_folder.filePath(QStringLiteral("small.ovl"))))
            return {};
        return copy;
    }

    // The files of a working folder's database by relative path, with their
    // sizes; the manifest stays with the folder and never travels.
    static std::map<QString, qint64> databaseFileSizes(const QString &workingFolder)
    {
        std::map<QString, qint64> sizes;
        const QString database = workingFolder + QStringLiteral("/archive.dreb");
        QDirIterator it(database, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString relative = QDir(database).relativeFilePath(it.filePath());
            if (relative != QLatin1String(Archive::kLocationManifestFileName))
                sizes.emplace(relative, it.fileInfo().size());
        }
        return sizes;
    }

    // Whether the unpack of largeLocationToUnpack's copy has written all of it.
    bool unpackWrittenWhole() const { return databaseFileSizes(m_unpackedFolder) == m_unpackedSizes; }
    bool unpackStarted() const { return QFileInfo::exists(m_unpackedFolder + QStringLiteral("/archive.dreb")); }

    // Runs the action, which must last until the overlay shows and then let
    // input through; by then a window close, a click elsewhere and a New
    // come to nothing, and the overlay's Cancel ends the action.
    void expectNothingElseGetsInDuring(const std::function<bool()> &action)
    {
        KivWindow *window = primaryWindow();
        ASSERT_NE(window, nullptr);
        ProgressOverlayWidget *overlay = window->progressOverlay();
        const QString workingFolder = app().getWorkingFolderPath();
        bool closeAccepted = true;
        bool newStarted = true;
        int otherClicks = 0;
        QPushButton other(QStringLiteral("Other"), window);
        QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
        other.show();
        OnShow onShow(overlay, [&] {
            QTimer::singleShot(0, overlay, [&] {
                QCloseEvent close;
                QCoreApplication::sendEvent(window, &close);
                closeAccepted = close.isAccepted();
                newStarted = app().newProject().ok();
                QTest::mouseClick(&other, Qt::LeftButton);
                QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
            });
        });

        EXPECT_FALSE(action());

        EXPECT_TRUE(onShow.fired());
        EXPECT_FALSE(closeAccepted);
        EXPECT_FALSE(newStarted);
        EXPECT_EQ(otherClicks, 0);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(app().getWorkingFolderPath(), workingFolder);
        // Afterwards the window takes input again.
        QTest::mouseClick(&other, Qt::LeftButton);
        EXPECT_EQ(otherClicks, 1);
    }

    static constexpr qint64 kUnpackedSize = qint64(512) << 20;

    static QStringList stagedLeftovers(const QString &folder)
    {
        QStringList staged;
        for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (StagedWrite::isStagedName(name))
                staged.append(name);
        return staged;
    }

    OrvelloTest::ScriptedPrompter m_prompter;
    OrvelloTest::TempDir m_folder;
    std::map<QString, qint64> m_unpackedSizes;
    QString m_unpackedFolder;
};

} // namespace

// The click on the overlay's Cancel arrives while the save runs on the GUI
// thread; the save stops, says nothing, and the file from before stays.
TEST_F(SaveCancel, ACancelClickedDuringASaveStopsItAndKeepsThePreviousFile)
{
    const QString path = m_folder.filePath(QStringLiteral("large.ovl"));
    saveLargeLocation(path);
    const QByteArray before = OrvelloTest::TempDir::readFile(path);
    ASSERT_FALSE(before.isEmpty());
    KivWindow *window = primaryWindow();
    ASSERT_NE(window, nullptr);
    ProgressOverlayWidget *overlay = window->progressOverlay();
    bool clicked = false;
    // The click is queued when the overlay shows: it can only be delivered
    // while the save is still running if the save lets input through.
    OnShow onShow(overlay, [&] {
        QTimer::singleShot(0, overlay, [&] {
            QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
            clicked = true;
        });
    });
    m_prompter.clear();

    const Talvik::Result<> saved = app().saveProject();

    EXPECT_TRUE(onShow.fired()) << "the overlay never showed";
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(saved.error().isEmpty()) << saved.error().toStdString();
    EXPECT_EQ(m_prompter.count(), 0u) << m_prompter.summaries().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(OrvelloTest::TempDir::readFile(path), before);
    EXPECT_TRUE(stagedLeftovers(QFileInfo(path).absolutePath()).isEmpty());
    EXPECT_FALSE(overlay->isVisibleTo(window));
    // Still open and still to be saved.
    EXPECT_TRUE(app().hasOpenProject());
    EXPECT_TRUE(app().project()->isModified());
    EXPECT_EQ(app().getProjectPath(), path);
}

// A Save packs the file beside the window, which turns throughout: the
// overlay shows the packing's own title and detail and the count of what it
// packed, and its Cancel stops the Save, which says nothing, keeps the file
// from before and leaves the location to be saved.
TEST_F(SaveCancel, TheOverlayShowsTheSavesPackingAndItsCancelStopsIt)
{
    const QString path = m_folder.filePath(QStringLiteral("large.ovl"));
    saveLargeLocation(path);
    const QByteArray before = OrvelloTest::TempDir::readFile(path);
    KivWindow *window = primaryWindow();
    ASSERT_NE(window, nullptr);
    ProgressOverlayWidget *overlay = window->progressOverlay();
    QString detail;
    int shownCount = 0;
    bool clicked = false;
    // Each turn of the window's loop looks: once the overlay shows the
    // packing, it is kept as a screenshot and its Cancel clicked.
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (clicked || !overlay->isVisible() || overlay->titleLabel()->text() != QLatin1String("Saving location"))
            return;
        detail = overlay->detailLabel()->text();
        shownCount = overlay->progressBar()->value();
        OrvelloTest::keepScreenshot(*window, QStringLiteral("save_packing_progress"), window->size());
        QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
        clicked = true;
    });
    turns.start(0);
    m_prompter.clear();

    app().action(TalvikApp::SaveAction)->trigger();
    turns.stop();

    ASSERT_TRUE(clicked) << "the packing never showed in the overlay";
    EXPECT_EQ(detail, QStringLiteral("Saving archive..."));
    EXPECT_GT(shownCount, 0) << "no count of the packing reached the overlay";
    EXPECT_EQ(m_prompter.count(), 0u) << m_prompter.summaries().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(OrvelloTest::TempDir::readFile(path), before);
    EXPECT_TRUE(stagedLeftovers(m_folder.path()).isEmpty());
    EXPECT_FALSE(overlay->isVisibleTo(window));
    EXPECT_TRUE(app().project()->isModified());
    EXPECT_EQ(app().getProjectPath(), path);
}

// While the save lets input through, the rest of the window takes none and
// no other document action starts: a window close, a click elsewhere and a
// New asked for by a timer all come to nothing.
TEST_F(SaveCancel, WhileASaveLetsInputThroughNoOtherActionOrInputGetsIn)
{
    saveLargeLocation(m_folder.filePath(QStringLiteral("guarded.ovl")));
    expectNothingElseGetsInDuring([] { return app().saveProject().ok(); });
}

// Opening a location unpacks it beside the GUI thread: the window goes on
// painting, its progress once the overlay shows, and the overlay's Cancel
// stops the open, which says nothing and leaves the location that was open
// as it was.
TEST_F(SaveCancel, ACancelClickedDuringAFreshUnpackStopsTheOpenAndKeepsTheOpenLocation)
{
    const QString copy = largeLocationToUnpack();
    ASSERT_FALSE(copy.isEmpty());
    const QString openBefore = app().getProjectPath();
    const QString workingFolder = app().getWorkingFolderPath();
    KivWindow *window = primaryWindow();
    ASSERT_NE(window, nullptr);
    ProgressOverlayWidget *overlay = window->progressOverlay();
    bool clicked = false;
    bool painted = false;
    OnShow onShow(overlay, [&] {
        QTimer::singleShot(0, overlay, [&] {
            // What the window shows at this moment, with the unpack under way.
            OrvelloTest::keepScreenshot(*window, QStringLiteral("open_unpack_progress"), window->size());
            painted = true;
            QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
            clicked = true;
        });
    });
    // The GUI thread's timers run from the open's start on, and the overlay
    // with its Cancel is there from the first of them.
    bool opening = false;
    int turnsBeforeTheOverlay = 0;
    int turnsWithTheOverlay = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (opening)
            ++(overlay->isVisible() ? turnsWithTheOverlay : turnsBeforeTheOverlay);
    });
    turns.start(0);
    m_prompter.clear();

    opening = true;
    const Talvik::Result<> opened = app().openProjectFile(copy);
    opening = false;

    EXPECT_EQ(turnsBeforeTheOverlay, 0);
    EXPECT_GT(turnsWithTheOverlay, 0);
    EXPECT_TRUE(onShow.fired()) << "the overlay never showed";
    EXPECT_TRUE(painted);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(opened.error().isEmpty()) << opened.error().toStdString();
    EXPECT_EQ(m_prompter.count(), 0u) << m_prompter.summaries().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(overlay->isVisibleTo(window));
    EXPECT_EQ(app().getProjectPath(), openBefore);
    EXPECT_EQ(app().getWorkingFolderPath(), workingFolder);

    // The same choice again, left to run: the open completes.
    const Talvik::Result<> reopened = app().openProjectFile(copy);
    ASSERT_TRUE(reopened) << reopened.error().toStdString();
    EXPECT_EQ(app().getProjectPath(), copy);
    EXPECT_EQ(QFileInfo(app().getWorkingFolderPath() + QStringLiteral("/archive.dreb/large.bin")).size(),
              kUnpackedSize);
}

// While the unpack lets input through, the rest of the window takes none and
// no other document action starts.
TEST_F(SaveCancel, WhileAnUnpackLetsInputThroughNoOtherActionOrInputGetsIn)
{
    const QString copy = largeLocationToUnpack();
    ASSERT_FALSE(copy.isEmpty());
    expectNothingElseGetsInDuring([&] { return app().openProjectFile(copy).ok(); });
}

// Whatever a timer does on the GUI thread while the unpack runs (an autosave
// of the open location once did its whole save there), it may hold the
// window until the unpack is over, with the user's Cancel waiting in the
// queue behind it. The Cancel still stops the open, which leaves the open
// location as it was.
TEST_F(SaveCancel, ACancelThatATimerHeldUntilTheUnpackEndedStillStopsTheOpen)
{
    const QString copy = largeLocationToUnpack();
    ASSERT_FALSE(copy.isEmpty());
    const QString openBefore = app().getProjectPath();
    const QString workingFolder = app().getWorkingFolderPath();
    KivWindow *window = primaryWindow();
    ASSERT_NE(window, nullptr);
    QPushButton *cancel = window->progressOverlay()->cancelButton();
    bool held = false;
    bool heldToTheEnd = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (held || !unpackStarted() || !cancel->isVisible())
            return;
        held = true;
        // The click as the window system delivers it: queued, behind the
        // timer that holds the thread.
        const QPointF centre = QRectF(cancel->rect()).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                cancel,
                new QMouseEvent(type, centre, cancel->mapToGlobal(centre), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (!unpackWrittenWhole() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        heldToTheEnd = unpackWrittenWhole();
    });
    timer.start(0);
    m_prompter.clear();

    const Talvik::Result<> opened = app().openProjectFile(copy);
    timer.stop();

    ASSERT_TRUE(held) << "the timer never ran during the unpack";
    EXPECT_TRUE(heldToTheEnd) << "the unpack did not finish while the timer held the window";
    EXPECT_FALSE(opened) << "the Cancel was not honoured";
    EXPECT_TRUE(opened.error().isEmpty()) << opened.error().toStdString();
    EXPECT_EQ(m_prompter.count(), 0u) << m_prompter.summaries().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(window->progressOverlay()->isVisibleTo(window));
    EXPECT_EQ(app().getProjectPath(), openBefore);
    EXPECT_EQ(app().getWorkingFolderPath(), workingFolder);
}

// A progress of its own that something starts and ends while the unpack
// runs (its end takes the overlays down for a moment) leaves the overlay's
// Cancel with the open.
TEST_F(SaveCancel, AProgressThatComesAndGoesDuringTheUnpackLeavesTheCancelWithTheOpen)
{
    const QString copy = largeLocationToUnpack();
    ASSERT_FALSE(copy.isEmpty());
    const QString openBefore = app().getProjectPath();
    KivWindow *window = primaryWindow();
    ASSERT_NE(window, nullptr);
    QPushButton *cancel = window->progressOverlay()->cancelButton();
    int step = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!unpackStarted() || !cancel->isVisible())
            return;
        if (step == 0) {
            ProgressHandler other = app().createProgressHandler();
            other.pushStage(2);
            other.advance();
            step = 1;
        } else if (step == 1) {
            QTest::mouseClick(cancel, Qt::LeftButton);
            step = 2;
        }
    });
    timer.start(0);
    m_prompter.clear();

    const Talvik::Result<> opened = app().openProjectFile(copy);
    timer.stop();

    ASSERT_EQ(step, 2) << "the Cancel was never clicked during the unpack";
    EXPECT_FALSE(opened) << "the Cancel was not honoured";
    EXPECT_TRUE(opened.error().isEmpty()) << opened.error().toStdString();
    EXPECT_EQ(m_prompter.count(), 0u) << m_prompter.summaries().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(app().getProjectPath(), openBefore);
}
