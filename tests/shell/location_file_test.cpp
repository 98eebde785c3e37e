/*
 * Checks how a location is written to one file and unpacked into a working folder: the file's
 * header, what reopening and Save As carry over, and how a bad header, a held lock, overlong paths
 * or too many records are met. The tests drive the running application through app(); a few call
 * OrvelloProject directly for its header, lock and folder steps. Dialogs are answered by a
 * scripted prompter: an answer must be given before the call that asks, and its record cleared
 * before prompts are counted afresh. The application outlives the single test, so the fixture
 * closes the location after each one.
 */
#include "overfull_location.h"
#include "shell_application.h"

#include "kiv/panorama.h"
#include "kiv/resource_manager.h"
#include "scheduling/event/scheduled_event.h"
#include "shell/orvello_project.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/core/file_utils.h"

#include "orvello_test/child_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace ShellTest;

namespace {

class LocationFile : public ::testing::Test
{
protected:
    void SetUp() override { ensureLaunched(); }
    // Runs after a failed ASSERT too, so a test that stops half-way doesn't leave its location
    // open, and its working folder locked, for the next one.
    void TearDown() override { closeLocation(); }

    // The path is taken from the location open at the moment of the call. After Save As or a
    // reopen the same relative name can therefore lead to another folder, which the tests use to
    // see what was carried over.
    static QString workingFile(const QString &relative)
    {
        return app().getWorkingFolderPath() + QLatin1Char('/') + relative;
    }
    // Puts a file straight into the open location's working folder, past the application. A failed
    // ASSERT in here returns from this helper alone; the test that called it goes on.
    static void writeWorkingFile(const QString &relative, const QByteArray &contents)
    {
        const QString path = workingFile(relative);
        // QFile doesn't create missing parent folders, so without this a nested name such as
        // content/cache/marker would fail to open.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    OrvelloTest::TempDir m_temp;
    OrvelloTest::ScriptedPrompter m_prompter;
};

// The header is 4 bytes of mark, 2 zero bytes and the 16 bytes of the location's UUID: 4 + 2 + 16
// = 22. The gzipped tar archive starts right behind it, so it has to be skipped before libarchive
// reads the rest.
constexpr qint64 identityHeaderBytes = 22;

// The location at from again, with one more file in its database folder,
// at the end of the given folders. Written with libarchive, as no file
// system path can reach such a file.
bool copyWithEntry(const QString &from, const QString &to, const QStringList &folders)
{
    const QByteArray bytes = OrvelloTest::TempDir::readFile(from);
    if (bytes.size() <= identityHeaderBytes)
        return false;
    archive *reader = archive_read_new();
    archive_read_support_filter_gzip(reader);
    archive_read_support_format_tar(reader);
    archive *writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    archive_write_set_format_gnutar(writer);
    // libarchive writes into this buffer and can't enlarge it, so the room must be there from the
    // start: the size of the old file plus 65536 bytes for the added entry and for any difference
    // in how the data packs. The final length is reported in used.
    QByteArray packed(bytes.size() + (1 << 16), '\0');
    size_t used = 0;
    bool done = archive_read_open_memory(reader, bytes.constData() + identityHeaderBytes,
                                         size_t(bytes.size() - identityHeaderBytes)) == ARCHIVE_OK &&
                archive_write_open_memory(writer, packed.data(), size_t(packed.size()), &used) == ARCHIVE_OK;
    archive_entry *entry = nullptr;
    // Copies entry by entry, header first and then its data blocks, as the tar format needs. The
    // loop ends at the end of the archive, or as soon as a write fails and done turns false.
    while (done && archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        done = archive_write_header(writer, entry) == ARCHIVE_OK;
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        while (done && archive_read_data_block(reader, &block, &size, &offset) == ARCHIVE_OK)
            done = archive_write_data(writer, block, size) == la_ssize_t(size);
    }
    const QByteArray contents("deep");
    const QString name = QStringLiteral("archive.dreb/") + folders.join(u'/') + QStringLiteral("/deep.txt");
    archive_entry *deep = archive_entry_new();
    archive_entry_copy_pathname(deep, name.toUtf8().constData());
    archive_entry_set_filetype(deep, AE_IFREG);
    archive_entry_set_perm(deep, 0644);
    // A tar header carries the entry's size, so the size must be set before the header is written,
    // and exactly that many bytes must follow.
    archive_entry_set_size(deep, contents.size());
    done = done && archive_write_header(writer, deep) == ARCHIVE_OK &&
           archive_write_data(writer, contents.constData(), size_t(contents.size())) == contents.size();
    archive_entry_free(deep);
    // The close stands to the left of the && so that it runs even when an earlier step failed. It
    // writes out what the gzip filter still holds, so used is the full length only after this
    // line.
    done = archive_write_close(writer) == ARCHIVE_OK && done;
    archive_write_free(writer);
    archive_read_free(reader);
    QFile out(to);
    // The first 22 bytes are taken over unchanged, so the copy carries the same UUID as the
    // location it was made from. Only the packed part differs.
    return done && out.open(QIODevice::WriteOnly) &&
           out.write(bytes.left(identityHeaderBytes)) == identityHeaderBytes &&
           out.write(packed.constData(), qint64(used)) == qint64(used);
}

// Whether the file lies at the end of the folders below base, walked one
// name at a time.
bool existsBelow(const QString &base, const QStringList &folders, const char *fileName)
{
    // At most one folder is held open between steps: each round opens the next folder relative to
    // fd, closes fd and moves on. With an empty list the file is looked for in base itself.
    int fd = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QString &folder : folders) {
        if (fd < 0)
            return false;
        // The kernel is handed one folder name at a time, so its limit on the length of a path
        // applies to that name and not to the whole chain. Joined into one path, the same folders
        // would be refused as too long.
        const int next = ::openat(fd, QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    const bool found = fd >= 0 && ::faccessat(fd, fileName, F_OK, 0) == 0;
    if (fd >= 0)
        ::close(fd);
    return found;
}

} // namespace

// Saves a new location and compares the raw bytes with the project in memory, so a change to the
// layout shows here before it makes existing files unreadable.
TEST_F(LocationFile, StartsWithTheIdentityHeader)
{
    const QString path = m_temp.filePath(QStringLiteral("header.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, path));
    const QUuid uuid = app().project()->getUuid();
    ASSERT_FALSE(uuid.isNull());
    const QByteArray bytes = OrvelloTest::TempDir::readFile(path);
    ASSERT_GT(bytes.size(), 22);
    EXPECT_EQ(bytes.left(4), QByteArray("Dreb"));
    EXPECT_EQ(bytes.mid(4, 2), QByteArray(2, '\0'));
    // Bytes 6 to 21 hold the UUID in its binary RFC 4122 form, which is big-endian, and not as
    // text.
    EXPECT_EQ(bytes.mid(6, 16), uuid.toRfc4122());
    EXPECT_TRUE(app().getWorkingFolderPath().startsWith(OrvelloProject::cacheRoot()));
    EXPECT_TRUE(
        OrvelloProject::cacheRoot().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)));
}

// The markers are written into the working folder after the save, so the location file knows
// nothing of them. They can only be there after the reopen if the folder itself was kept and used
// again.
TEST_F(LocationFile, ReopeningKeepsTheImportedProjectsAndTheContentCache)
{
    const QString path = m_temp.filePath(QStringLiteral("kept.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, path));
    const QUuid uuid = app().project()->getUuid();
    writeWorkingFile(QStringLiteral("forvane_projects/marker"), "projects");
    writeWorkingFile(QStringLiteral("content/cache/marker"), "content");
    closeLocation();

    ASSERT_TRUE(app().openProjectFile(path));
    EXPECT_EQ(app().project()->getUuid(), uuid);
    EXPECT_EQ(OrvelloTest::TempDir::readFile(workingFile(QStringLiteral("forvane_projects/marker"))), "projects");
    EXPECT_EQ(OrvelloTest::TempDir::readFile(workingFile(QStringLiteral("content/cache/marker"))), "content");
    // Shows that the database was loaded along with the kept folder: the saved location has its
    // one panorama, no more and no fewer.
    EXPECT_EQ(Archive::getArrayObjectCount(Kiv::Panorama::arrayId), 1u);
}

TEST_F(LocationFile, SaveAsTakesTheStoreAndTheCacheAlongButNothingElse)
{
    const QString first = m_temp.filePath(QStringLiteral("first.ovl"));
    const QString second = m_temp.filePath(QStringLiteral("second.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, first));
    writeWorkingFile(QStringLiteral("forvane_projects/marker"), "projects");
    writeWorkingFile(QStringLiteral("content/marker"), "content");
    writeWorkingFile(QStringLiteral("elsewhere/marker"), "other");
    const QString firstFolder = app().getWorkingFolderPath();

    // The answer has to be waiting before saveProjectAs asks for a file name, as the call doesn't
    // return in between.
    m_prompter.answerSaveFile(second);
    ASSERT_TRUE(app().saveProjectAs());
    ASSERT_EQ(app().getProjectPath(), second);
    // Must hold before the markers are read: were the folder still the first one, the two files
    // would be found where they were written and would prove nothing about copying.
    ASSERT_NE(app().getWorkingFolderPath(), firstFolder);
    EXPECT_EQ(OrvelloTest::TempDir::readFile(workingFile(QStringLiteral("forvane_projects/marker"))), "projects");
    EXPECT_EQ(OrvelloTest::TempDir::readFile(workingFile(QStringLiteral("content/marker"))), "content");
    EXPECT_FALSE(QFile::exists(workingFile(QStringLiteral("elsewhere/marker"))));
    // The resource index follows the location to its new folder.
    const auto *resources =
        Archive::getObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId).as<Kiv::ResourceManager>();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->getFolder(), app().getWorkingFolderPath());
    const QByteArray bytes = OrvelloTest::TempDir::readFile(second);
    EXPECT_EQ(bytes.left(4), QByteArray("Dreb"));
    EXPECT_EQ(bytes.mid(6, 16), app().project()->getUuid().toRfc4122());
}

TEST_F(LocationFile, AFileThatIsNoLocationFailsAtItsHeader)
{
    // 64 bytes are more than the 22 of a header, so the file isn't refused for being short. It is
    // refused because it starts with x and not with the mark.
    const QString path = m_temp.writeFile(QStringLiteral("not-a-location.ovl"), QByteArray(64, 'x'));
    const Talvik::Result<> opened = app().openProjectFile(path);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(app().hasOpenProject());
    const auto errors = m_prompter.prompts(Talvik::PromptSeverity::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().message.title, QStringLiteral("Open location"));
    // The caller and the user get the same text: the returned error is compared with what the box
    // showed. Exactly one box is expected, so a second report further up would fail the test.
    EXPECT_EQ(errors.front().message.text, opened.error());
    EXPECT_TRUE(opened.error().startsWith(QStringLiteral("Failed to open the location \u201C%1\u201D: ").arg(path)))
        << qPrintable(opened.error());
    EXPECT_TRUE(opened.error().endsWith(QStringLiteral("or restore a backup of the file.")))
        << qPrintable(opened.error());

    // A file that is gone says so, and where to look for it.
    m_prompter.clear();
    const QString gone = m_temp.filePath(QStringLiteral("gone.ovl"));
    const Talvik::Result<> missing = app().openProjectFile(gone);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error(), QStringLiteral("Failed to open the location \u201C%1\u201D: the file does not exist. It "
                                              "may have been moved, renamed or deleted; choose it again with Open.")
                                   .arg(gone));
    ASSERT_EQ(m_prompter.prompts(Talvik::PromptSeverity::Error).size(), 1u);

    // The reader's answer for a file that ends inside the header.
    OrvelloProject project(false);
    // The right mark but only 4 of the 22 bytes, so the reader must notice the missing rest. It
    // answers with a negative number and fills in the error text.
    QFile shortFile(m_temp.writeFile(QStringLiteral("short.ovl"), QByteArray("Dreb")));
    ASSERT_TRUE(shortFile.open(QIODevice::ReadOnly));
    QString error;
    EXPECT_LT(project.readHeader(&shortFile, error), 0);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LocationFile, AFolderInUseIsOnlyTakenOverWhenTheUserBreaksTheLock)
{
    const QString path = m_temp.filePath(QStringLiteral("locked.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, path));
    closeLocation();
    ASSERT_TRUE(app().openProjectFile(path));
    m_prompter.clear();

    // The open location holds its working folder's lock.
    OrvelloProject second(true);
    // Cancel declines to break the lock, and open must answer with OpenDeclined rather than with a
    // failure. The lock stays with the application, whose location is still open while this second
    // project asks for it.
    m_prompter.answer(Talvik::PromptButton::Cancel);
    EXPECT_EQ(second.open(path, nullptr), WorkingFolder::OpenDeclined);
    const auto questions = m_prompter.prompts(Talvik::PromptSeverity::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions.front().message.title, QStringLiteral("Location is locked"));
    EXPECT_EQ(questions.front().message.text,
              QStringLiteral("This location is open in another instance of Quenta Orvello. Do you want to break "
                             "the lock?"));
    EXPECT_EQ(questions.front().message.yesButtonText, QStringLiteral("Break Lock"));
    EXPECT_EQ(questions.front().buttons, Talvik::PromptButton::Yes | Talvik::PromptButton::Cancel);
}

// Declining to break the lock of a location that another instance holds
// opens nothing and says where the location stays open, not that the file
// failed.
TEST_F(LocationFile, DecliningToBreakTheLockSaysTheLocationStaysOpenInTheOtherInstance)
{
    const QString path = m_temp.filePath(QStringLiteral("held.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, path));
    closeLocation();
    ASSERT_TRUE(app().openProjectFile(path));
    // The folder is only known while the location is open, so it is opened once to learn the path
    // and closed again to give up the lock, which the test then takes itself.
    const QString folder = app().project()->workingFolder();
    closeLocation();
    // Another instance holds the folder: a lock of a process that runs.
    QLockFile held(folder + QStringLiteral("/.lock"));
    ASSERT_TRUE(held.tryLock(0));
    m_prompter.clear();
    m_prompter.answer(Talvik::PromptButton::Cancel);
    const Talvik::Result<> opened = app().openProjectFile(path);
    EXPECT_FALSE(opened);
    // A failed result with an empty error is how a declined open differs from a broken one: the
    // caller sees that nothing was opened, but has no failure to report.
    EXPECT_TRUE(opened.error().isEmpty()) << opened.error().toStdString();
    EXPECT_FALSE(app().hasOpenProject());
    ASSERT_EQ(m_prompter.prompts(Talvik::PromptSeverity::Question).size(), 1u);
    EXPECT_TRUE(m_prompter.prompts(Talvik::PromptSeverity::Error).empty())
        << m_prompter.summaries().join('\n').toStdString();
    const auto told = m_prompter.prompts(Talvik::PromptSeverity::Information);
    ASSERT_EQ(told.size(), 1u) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(told.front().message.text, QStringLiteral("The location stays open in the other instance."));
}

namespace {

// Another instance: it holds the lock file named until it is killed.
[[maybe_unused]] const OrvelloTest::ChildMode holdLock("hold-lock", [](const QStringList &arguments) {
    QLockFile lock(arguments.value(0));
    if (!lock.tryLock(0))
        return 1;
    std::printf("held\n");
    // Standard output into a pipe is buffered in blocks, so without the flush the line would stay
    // in this process while it sleeps and the parent would wait for it in vain.
    std::fflush(stdout);
    // pause returns after a signal that was handled, so it is called again and again; the process
    // keeps the lock until it is killed.
    for (;;)
        ::pause();
    return 0;
});

} // namespace

// Break Lock on a lock whose instance still runs says what became of it:
// the instance keeps the lock, and nothing is blamed on the disk.
TEST_F(LocationFile, BreakingTheLockOfALiveInstanceSaysWhatItDid)
{
    const QString path = m_temp.filePath(QStringLiteral("broken.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, path));
    closeLocation();
    ASSERT_TRUE(app().openProjectFile(path));
    const QString folder = app().project()->workingFolder();
    closeLocation();
    std::unique_ptr<QProcess> other =
        OrvelloTest::startChild(QStringLiteral("hold-lock"), {folder + QStringLiteral("/.lock")});
    // The child needs time to start. Opening the location before it has reported the lock could
    // find the folder free, and the test would then see a plain open.
    ASSERT_TRUE(OrvelloTest::waitForChildLine(*other, "held"));
    m_prompter.clear();
    m_prompter.answer(Talvik::PromptButton::Yes);
    const Talvik::Result<> opened = app().openProjectFile(path);
    EXPECT_FALSE(opened);
    ASSERT_EQ(m_prompter.prompts(Talvik::PromptSeverity::Question).size(), 1u);
    const auto errors = m_prompter.prompts(Talvik::PromptSeverity::Error);
    ASSERT_EQ(errors.size(), 1u) << m_prompter.summaries().join('\n').toStdString();
    // The first arg fills %1 with the path and the second fills %2 with the child's process
    // number, so the message has to name the very process that holds the lock.
    EXPECT_EQ(errors.front().message.text,
              QStringLiteral("Failed to open the location \u201C%1\u201D: The lock couldn't be broken: the "
                             "instance that holds it still runs (process %2). Its working folder is left as it "
                             "is; open it again once the cause is gone, or close the location in the instance "
                             "that holds it.")
                  .arg(path)
                  .arg(other->processId()));
    EXPECT_FALSE(app().hasOpenProject());
    // The child is killed only after the checks, as the message depends on it still running.
    // Waiting for its end makes sure that it has gone before the QProcess is destroyed.
    other->kill();
    other->waitForFinished();
}

TEST_F(LocationFile, AWorkingFolderWithoutItsDatabaseHasNoTime)
{
    OrvelloProject project(false);
    const QString folder = m_temp.filePath(QStringLiteral("cached"));
    // The folder doesn't exist yet, and the answer is an invalid QDateTime rather than an error.
    // Once the identity file is written, the folder's time is that file's time of change.
    EXPECT_EQ(project.folderTime(folder), QDateTime());
    const QString identity = m_temp.writeFile(QStringLiteral("cached/archive.dreb/.kiv_project"), "x");
    EXPECT_EQ(project.folderTime(folder), QFileInfo(identity).lastModified());

    // Reusing the folder removes only the database.
    m_temp.writeFile(QStringLiteral("cached/content/kept"), "y");
    QString error;
    EXPECT_EQ(project.prepareExisting(folder, error), 0);
    EXPECT_FALSE(QFile::exists(identity));
    EXPECT_TRUE(QFile::exists(m_temp.filePath(QStringLiteral("cached/content/kept"))));
}

// A location whose database holds a file under folders of long names, a
// path several times the system's limit: closing keeps its working folder,
// and every later open must still be able to clear the old database away.
TEST_F(LocationFile, FolderNamesPastThePathLimitNeverLockTheLocationOut)
{
    const QString plain = m_temp.filePath(QStringLiteral("plain.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, plain));
    closeLocation();
    QStringList folders;
    // Twenty names of 250 characters, from a to t. Each is within the usual limit of 255 for one
    // name, but joined they are 20 * 250 + 19 = 5019 characters, past the 4096 of a path.
    for (int i = 0; i < 20; ++i)
        folders << QString(250, QChar(u'a' + i));
    ASSERT_GT(folders.join(u'/').size(), 4096);
    const QString deep = m_temp.filePath(QStringLiteral("deep.ovl"));
    ASSERT_TRUE(copyWithEntry(plain, deep, folders));

    QString workingFolder;
    // More than one round is needed: the second and third opens meet the deep folders that the
    // round before left behind, and have to clear them before they unpack again.
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        const Talvik::Result<> opened = app().openProjectFile(deep);
        const qint64 openMs = timer.elapsed();
        ASSERT_TRUE(opened) << "open " << round << ": " << qPrintable(opened.error());
        workingFolder = app().getWorkingFolderPath();
        EXPECT_TRUE(existsBelow(workingFolder + QStringLiteral("/archive.dreb"), folders, "deep.txt"));
        EXPECT_EQ(Archive::getArrayObjectCount(Kiv::Panorama::arrayId), 1u);
        timer.restart();
        closeLocation();
        // The times are recorded under a key for each round, such as open_0_ms, and aren't
        // compared with a limit, so a slow machine doesn't fail the test.
        RecordProperty(QStringLiteral("open_%1_ms").arg(round).toStdString(), int(openMs));
        RecordProperty(QStringLiteral("close_%1_ms").arg(round).toStdString(), int(timer.elapsed()));
        EXPECT_TRUE(m_prompter.prompts(Talvik::PromptSeverity::Error).empty());
        // Kept for the next open, as every location's working folder is.
        EXPECT_TRUE(QFileInfo(workingFolder).isDir());
    }
    // The working folder lies under the application's cache root and not in m_temp, so it has to
    // be removed here. That also checks removePath on a tree deeper than the path limit.
    EXPECT_TRUE(FileUtils::removePath(workingFolder));
}

// A schedule filled to its table's capacity opens whole; one with more events
// than the table has room for is refused at once, the box naming the file,
// the table's file, how many events it holds and how many it has room for,
// and nothing of it stays open.
TEST_F(LocationFile, ALocationPastItsTablesCapacityIsRefusedWithTheCount)
{
    int64_t capacity = 0;
    // The table of arrays has no length; it ends with the entry whose id is kSchemaEnd. If the
    // event array isn't in it, capacity stays 0 and the next ASSERT stops the test.
    for (const Archive::ArrayDefinition *entry = Archive::locationArrayDefinitions();
         entry->arrayId != Archive::kSchemaEnd; ++entry)
        if (entry->arrayId == Scheduling::Event::arrayId)
            capacity = entry->capacity;
    ASSERT_EQ(capacity, 1000);
    struct Case
    {
        int events;
        bool opens;
    };
    // The edge and what lies beyond it: exactly full, one too many, and ten times the capacity.
    // The number 1000 is asserted above, so a changed capacity stops the test there and these
    // cases must be changed with it.
    const Case cases[] = {{1000, true}, {1001, false}, {10000, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.events);
        m_prompter.clear();
        const QString path = m_temp.filePath(QStringLiteral("events-%1.ovl").arg(c.events));
        ASSERT_TRUE(writeLocationWithEvents(path, c.events));
        const Talvik::Result<> opened = app().openProjectFile(path);
        if (c.opens) {
            ASSERT_TRUE(opened) << qPrintable(opened.error());
            EXPECT_EQ(Archive::getArrayObjectCount(Scheduling::Event::arrayId, 0), quint32(c.events));
            EXPECT_TRUE(m_prompter.prompts(Talvik::PromptSeverity::Error).empty());
            // Closed before the next case, so that a refused open is seen to leave nothing open
            // and can't be confused with the location of the case before.
            closeLocation();
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_FALSE(app().hasOpenProject());
        const auto errors = m_prompter.prompts(Talvik::PromptSeverity::Error);
        ASSERT_EQ(errors.size(), 1u);
        const QString text = errors.front().message.text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Failed to open the location \u201C%1\u201D: ").arg(path)))
            << qPrintable(text);
        // For 1001 events the text must contain "it holds 1001 records", the full count in the
        // file and not the number at which reading stopped.
        EXPECT_TRUE(text.contains(
            QStringLiteral("schedule.vesk: it holds %1 records; the array has room for 1000").arg(c.events)))
            << qPrintable(text);
    }
}
