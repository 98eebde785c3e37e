#include "shell_application.h"

#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/archive/edit_transaction.h"
#include "kiv/playlist.h"

#include "orvello_test/thread_cpu.h"
#include "orvello_test/screenshot.h"

#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>

#include <sys/resource.h>

using namespace ShellTest;

namespace {

// While it lives, no file of the process may grow past a few bytes: every
// write of a save fails as on a full disk (with EFBIG, the signal ignored).
// Root is bound by it too.
class TinyFileLimit
{
public:
    TinyFileLimit()
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_held = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        rlimit tiny = m_previous;
        tiny.rlim_cur = 1;
        m_held = m_held && ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    }
    ~TinyFileLimit()
    {
        if (m_held)
            ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    TinyFileLimit(const TinyFileLimit &) = delete;
    TinyFileLimit &operator=(const TinyFileLimit &) = delete;
    bool held() const { return m_held; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_held = false;
};

// A change of the open location as an edit makes it: a new playlist.
void changeTheLocation()
{
    Archive::EditTransaction transaction;
    quint32 id = Archive::noObjectId;
    Archive::addObject(Kiv::Playlist::arrayId, id, Archive::ObjectPtr::make<Kiv::Playlist>());
    transaction.commit();
}

class AutoSaveInTheWindow : public ::testing::Test
{
protected:
    void SetUp() override { ensureLaunched(); }
    void TearDown() override { closeLocation(); }

    static KivWindow *primaryWindow()
    {
        OrvelloGui *gui = OrvelloGui::instance();
        return gui && !gui->windows().empty() ? gui->windows().front() : nullptr;
    }

    OrvelloTest::ScriptedPrompter m_prompter;
    OrvelloTest::TempDir m_folder;
};

} // namespace

// An autosave that cannot write (a full disk) is said in the window, above
// the page, for as long as the changes are not on the disk; the next
// autosave that succeeds takes the notice away.
TEST_F(AutoSaveInTheWindow, AFailedAutosaveIsShownUntilASaveSucceeds)
{
    ASSERT_TRUE(saveNewLocation(m_prompter, m_folder.filePath(QStringLiteral("notice.ovl"))));
    KivWindow *window = primaryWindow();
    ASSERT_NE(window, nullptr);
    window->resize(1100, 700);
    window->show();
    QLabel *notice = window->autoSaveNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisibleTo(window));
    const uint32_t id = uint32_t(app().project()->getDatabaseId());

    {
        TinyFileLimit full;
        ASSERT_TRUE(full.held());
        changeTheLocation();
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisibleTo(window), 60000);
    }
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("The location could not be saved automatically: ")))
        << notice->text().toStdString();
    EXPECT_TRUE(Archive::isDatabaseModified(id));
    EXPECT_GT(notice->geometry().width(), 0);
    OrvelloTest::keepScreenshot(*window, QStringLiteral("autosave_failed_notice"), window->size());

    changeTheLocation();
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisibleTo(window), 60000);
    EXPECT_FALSE(Archive::isDatabaseModified(id));

    // A failure is its location's: the next location opens without it.
    {
        TinyFileLimit full;
        changeTheLocation();
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisibleTo(window), 60000);
    }
    ASSERT_TRUE(saveNewLocation(m_prompter, m_folder.filePath(QStringLiteral("next.ovl"))));
    EXPECT_FALSE(notice->isVisibleTo(window));
}

// The first autosave after a large file came into the location's folder
// reads all of it for the save's record, on the save's worker thread: the
// process reads the whole file meanwhile, the window's thread none of it, so
// that thread's event loop stays free. The gaps it leaves are measured in
// the benchmark (BM_AutoSaveGaps).
TEST_F(AutoSaveInTheWindow, AnAutosaveThatReadsALargeFileReadsItOffTheWindowsThread)
{
    ASSERT_TRUE(saveNewLocation(m_prompter, m_folder.filePath(QStringLiteral("large.ovl"))));
    constexpr qint64 size = qint64(1) << 30;
    QFile large(app().getWorkingFolderPath() + QStringLiteral("/archive.dreb/large.bin"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(size));
    // Noise in every 64 KiB, the rest a hole: little disk, all of it read.
    QRandomGenerator noise(11);
    QByteArray bytes(256, Qt::Uninitialized);
    for (qint64 at = 0; at < size; at += 64 * 1024) {
        noise.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        ASSERT_TRUE(large.seek(at) && large.write(bytes) == bytes.size());
    }
    large.close();
    const uint32_t id = uint32_t(app().project()->getDatabaseId());
    // This test runs on the window's thread.
    ASSERT_EQ(QThread::currentThread(), qApp->thread());

    const std::optional<qint64> processBefore = OrvelloTest::bytesRead(QStringLiteral("/proc/self/io"));
    const std::optional<qint64> windowBefore = OrvelloTest::bytesRead(QStringLiteral("/proc/thread-self/io"));
    ASSERT_TRUE(processBefore && windowBefore);
    changeTheLocation();
    QTRY_VERIFY_WITH_TIMEOUT(!Archive::isDatabaseModified(id), 120000);
    const std::optional<qint64> processAfter = OrvelloTest::bytesRead(QStringLiteral("/proc/self/io"));
    const std::optional<qint64> windowAfter = OrvelloTest::bytesRead(QStringLiteral("/proc/thread-self/io"));
    ASSERT_TRUE(processAfter && windowAfter);

    // The process's count holds the threads that have ended too.
    EXPECT_GE(*processAfter - *processBefore, size) << "the autosave did not read the large file";
    EXPECT_LT(*windowAfter - *windowBefore, size / 2) << "the window's thread read the large file";
}
