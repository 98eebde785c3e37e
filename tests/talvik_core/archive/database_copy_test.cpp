/*
 * Copies a saved database to folders, single files, packed archives and one-array exports, then
 * loads the results and compares them slot by slot with the source. SavedDatabase builds and saves
 * the source, and expectSameStoredSlots makes the comparison. A plain copy must leave the source's
 * path, ids, flags and modified mark as they were, while saving under a new path moves the
 * database there. Failures are forced through the arrayWritten hook, occupied or absent targets
 * and a full device, and the tests then check that the old state and files are still in place.
 */
#include "database_disk_test_support.h"

#include "talvik_core/archive/database_copy.h"
#include "talvik_core/archive/database_file.h"
#include "talvik_core/io/file_archive.h"

#include <orvello_test/temp_dir.h>

#include <QDateTime>

#include <sys/stat.h>

using namespace DiskTest;
using Archive::ObjectPtr;
namespace Error = Archive::Error;

namespace {

// A database saved in its folder, with records in every stored form.
class SavedDatabase
{
public:
    // Removing id 0 leaves an empty slot in kEntries. Id 130 lands in the chunk file 100-199, and
    // id 9 gets a file of its own. The save comes last, so tests start with an unmodified
    // database, and hooks passed in already run during this constructor.
    explicit SavedDatabase(const OrvelloTest::TempDir &dir, const Archive::DatabaseHooks *hooks = nullptr)
        : m_path(dir.filePath("home"))
    {
        Archive::LoadRequest created = newRequest(m_path);
        created.headerData = "header";
        created.hooks = hooks;
        Archive::loadDatabase(created, m_database.id());
        addEntry(id(), kEntries, 1);
        addEntry(id(), kEntries, 2);
        removeEntry(id(), kEntries, 0);
        addEntry(id(), kChunked, 3, 130);
        addEntry(id(), kSingles, 4, 9);
        addEntry(id(), kScratch, 5);
        Archive::saveDatabase(id());
    }

    uint32_t id() const { return m_database.id(); }
    Archive::Database &database() const { return *m_database; }
    const QString &path() const { return m_path; }

private:
    ScopedDatabase m_database;
    QString m_path;
};

// Lists the flags in arrayList order, so two results can be compared directly to see whether a
// copy changed an array's storage kind.
std::vector<uint32_t> flagsOf(const Archive::Database &database)
{
    std::vector<uint32_t> flags;
    for (uint32_t arrayId : database.arrayList())
        flags.push_back(database.array(arrayId).storageFlags());
    return flags;
}

// kScratch is never stored with the database, so it is left out of the comparison and must be
// empty in the loaded copy although the source has records there.
void expectSameStoredSlots(uint32_t expected, uint32_t actual)
{
    for (uint32_t arrayId : {kEntries, kChunked, kSingles, kSmall})
        EXPECT_EQ(slotsOf(actual, arrayId), slotsOf(expected, arrayId)) << "array " << arrayId;
    EXPECT_EQ(Archive::getArrayObjectCount(kScratch, actual), 0u);
}

// Sets an environment variable for the length of a scope.
class ScopedEnvironment
{
public:
    // m_had is kept beside the old value because qgetenv returns an empty array both for an unset
    // variable and for one set to nothing.
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(DatabaseCopy, WriteToAFolderNeedsOneWithoutVisibleEntries)
{
    OrvelloTest::TempDir dir;
    SavedDatabase saved(dir);
    const QUuid uuid = saved.database().uuid();

    const QString empty = dir.filePath("empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    // With 0, 0 the copy keeps the source's own form, here a folder. The returned uuid is the one
    // written, and without a given one it is the source's.
    EXPECT_EQ(saved.database().writeTo(empty, kVersion, 0, 0), uuid);
    EXPECT_TRUE(QFileInfo(empty + "/.test_project").isFile());

    const QString hidden = dir.filePath("hidden");
    // A name with a leading dot is hidden, so this folder still counts as free.
    dir.writeFile("hidden/.leftover", "x");
    EXPECT_EQ(saved.database().writeTo(hidden, kVersion, 0, 0), uuid);

    const QString occupied = dir.filePath("occupied");
    dir.writeFile("occupied/notes.txt", "x");
    EXPECT_EQ(errorCodeOf([&] { saved.database().writeTo(occupied, kVersion, 0, 0); }), Error::FileSaveError);
    // Hidden entries are listed too, so a header or staged file left by the refused copy would
    // show up here.
    EXPECT_EQ(QDir(occupied).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"notes.txt"});

    // A copy leaves the database's own state alone, dirty marks included.
    EXPECT_EQ(saved.database().path(), saved.path());
    EXPECT_EQ(saved.database().uuid(), uuid);
    EXPECT_FALSE(saved.database().isModified());

    ScopedDatabase loaded;
    const Archive::LoadRequest request = loadExisting(loaded.id(), empty);
    EXPECT_EQ(loaded->uuid(), uuid);
    // The save uuid belongs to the home database and is not handed on to a copy.
    EXPECT_TRUE(loaded->saveUuid().isNull());
    EXPECT_EQ(request.headerData, QByteArray("header"));
    expectSameStoredSlots(saved.id(), loaded.id());
}

TEST(DatabaseCopy, WriteToOneFileChecksTheExtension)
{
    OrvelloTest::TempDir dir;
    SavedDatabase saved(dir);
    const QUuid given = QUuid::createUuid();

    // 1, 1 asks for one binary file, whose extension is .vesk. The .veskt name stands for text, so
    // the call is refused before a file appears.
    EXPECT_EQ(
        errorCodeOf([&] { Archive::writeDatabaseCopy(dir.filePath("copy.veskt"), kVersion, 1, 1, given, saved.id()); }),
        Error::FileSaveError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("copy.veskt")));

    const QString path = dir.filePath("copy.vesk");
    EXPECT_EQ(Archive::writeDatabaseCopy(path, kVersion, 1, 1, given, saved.id()), given);
    // The copy is a single file, but the source must still regard itself as a folder.
    EXPECT_FALSE(saved.database().isSingleFile());

    ScopedDatabase loaded;
    loadExisting(loaded.id(), path);
    EXPECT_TRUE(loaded->isSingleFile());
    EXPECT_TRUE(loaded->isBinary());
    EXPECT_EQ(loaded->uuid(), given);
    EXPECT_TRUE(loaded->saveUuid().isNull());
    expectSameStoredSlots(saved.id(), loaded.id());
}

TEST(DatabaseCopy, TextCopyPutsTheArraysKindBackAlsoWhenItFailsPartWay)
{
    OrvelloTest::TempDir dir;
    bool fail = false;
    Archive::DatabaseHooks hooks;
    // Throws once kSingles has been written, when the text copy is already under way. The flag is
    // captured by reference and still false while the fixture saves itself.
    hooks.arrayWritten = [&](uint32_t, uint32_t arrayId, uint32_t) {
        if (fail && arrayId == kSingles)
            throw std::runtime_error("disk gone");
    };
    SavedDatabase saved(dir, &hooks);
    const std::vector<uint32_t> before = flagsOf(saved.database());

    const QString text = dir.filePath("text");
    // 2, 2 asks for a text folder. The arrays are switched to text for the writing, which is why
    // the flags are compared with those taken before.
    saved.database().writeTo(text, kVersion, 2, 2);
    EXPECT_TRUE(QFileInfo(text + "/entries.veskt").isFile());
    EXPECT_TRUE(QFileInfo(text + "/chunked/100-199.veskt").isFile());
    EXPECT_EQ(flagsOf(saved.database()), before);
    {
        ScopedDatabase loaded;
        loadExisting(loaded.id(), text);
        EXPECT_FALSE(loaded->array(kEntries).isBinary());
        EXPECT_FALSE(loaded->array(kChunked).isBinary());
        // Only the kind changes to text; the division into chunks of 100 is kept.
        EXPECT_EQ(loaded->array(kChunked).chunkSize(), 100u);
        expectSameStoredSlots(saved.id(), loaded.id());
    }

    fail = true;
    // The hook's runtime_error comes out as FileSaveError, and the flags must be back even though
    // the writing stopped in the middle.
    EXPECT_EQ(errorCodeOf([&] { saved.database().writeTo(dir.filePath("broken"), kVersion, 2, 2); }),
              Error::FileSaveError);
    EXPECT_EQ(flagsOf(saved.database()), before);
}

TEST(DatabaseCopy, SaveAsMakesTheCopyTheHome)
{
    OrvelloTest::TempDir dir;
    std::vector<bool> notifications;
    Archive::DatabaseHooks hooks;
    hooks.saveNotification = [&](uint32_t, bool starting) { notifications.push_back(starting); };
    SavedDatabase saved(dir, &hooks);
    // Drops what the fixture's own save reported, so the lists below hold only the calls under
    // test.
    notifications.clear();
    const QUuid oldSaveUuid = saved.database().saveUuid();

    dir.writeFile("taken/file", "x");
    EXPECT_EQ(
        errorCodeOf([&] { Archive::saveDatabaseAs(dir.filePath("taken"), kVersion, 0, 0, std::nullopt, saved.id()); }),
        Error::FileSaveError);
    // A failed save reports its start but no end: true without the closing false.
    EXPECT_EQ(notifications, std::vector<bool>{true});
    EXPECT_EQ(saved.database().path(), saved.path());

    notifications.clear();
    // Makes the database modified, so the later isModified check shows that saving under a new
    // path clears the mark.
    addEntry(saved.id(), kEntries, 9);
    const QString path = dir.filePath("moved.veskt");
    const QUuid uuid = QUuid::createUuid();
    // 2, 1 asks for one text file, hence the .veskt name. The older format version must stay with
    // the database for later saves too.
    Archive::saveDatabaseAs(path, kVersion - 1, 2, 1, uuid, saved.id());
    EXPECT_EQ(notifications, (std::vector<bool>{true, false}));
    EXPECT_EQ(saved.database().path(), path);
    EXPECT_TRUE(saved.database().isSingleFile());
    EXPECT_FALSE(saved.database().isBinary());
    EXPECT_EQ(saved.database().formatVersion(), kVersion - 1);
    EXPECT_EQ(saved.database().uuid(), uuid);
    EXPECT_NE(saved.database().saveUuid(), oldSaveUuid);
    EXPECT_FALSE(saved.database().saveUuid().isNull());
    EXPECT_FALSE(saved.database().isModified());

    // A fixed time far from the present shows that getDatabaseFileTime reads the file's own
    // modification time, in seconds. The file has to be open for setFileTime.
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1600000000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(Archive::getDatabaseFileTime(saved.id()), 1600000000u);

    // The new generation reaches the disk with the next save in place.
    addEntry(saved.id(), kEntries, 10);
    Archive::saveDatabase(saved.id());
    ScopedDatabase loaded;
    const Archive::LoadRequest request = loadExisting(loaded.id(), path);
    EXPECT_EQ(loaded->saveUuid(), saved.database().saveUuid());
    // The save in place kept the version chosen by the save under the new path.
    EXPECT_EQ(request.fileVersion, kVersion - 1);
    expectSameStoredSlots(saved.id(), loaded.id());
}

TEST(DatabaseCopy, PackedCopyHoldsTheHeaderFileBesideTheArrays)
{
    OrvelloTest::TempDir dir;
    SavedDatabase saved(dir);
    const QString packed = dir.filePath("packed.tgz");
    ASSERT_TRUE(Archive::saveDatabasePacked(packed, kVersion, 0, 0, saved.id()));

    const std::optional<QStringList> entries = FileArchive::listArchiveEntries(packed);
    ASSERT_TRUE(entries);
    // One name for each stored form: the header, a whole array, the single record 9, and the chunk
    // that holds record 130.
    for (const char *name : {".test_project", "entries.vesk", "singles/9.vesk", "chunked/100-199.vesk"})
        EXPECT_TRUE(entries->contains(name)) << name;

    const QString unpacked = dir.filePath("unpacked");
    ASSERT_TRUE(FileArchive::extractArchive(packed, unpacked));
    ScopedDatabase loaded;
    loadExisting(loaded.id(), unpacked);
    EXPECT_EQ(loaded->uuid(), saved.database().uuid());
    expectSameStoredSlots(saved.id(), loaded.id());

    // One file, named after the packed file.
    const QString single = dir.filePath("location.pack");
    // A single file inside the archive takes the archive's base name with the extension of its
    // kind, so location.pack holds location.vesk.
    ASSERT_TRUE(Archive::saveDatabasePacked(single, kVersion, 1, 1, saved.id()));
    EXPECT_EQ(FileArchive::listArchiveEntries(single), QStringList{"location.vesk"});
    EXPECT_EQ(saved.database().path(), saved.path());
    EXPECT_FALSE(saved.database().isSingleFile());
}

TEST(DatabaseCopy, PackingFailuresKeepThePreviousPackedFile)
{
    OrvelloTest::TempDir dir;
    OrvelloTest::TempDir scratch;
    // The copy is made in the system's temporary folder; this test's own one
    // lets the hook below find it and spoil it before it is packed.
    ScopedEnvironment temporary("TMPDIR", QFile::encodeName(scratch.path()));
    // Read by the hook through a reference, so each step below picks its failure by assigning it.
    enum class Spoil { Nothing, Fifo, Throw } spoil = Spoil::Nothing;
    Archive::DatabaseHooks hooks;
    // Acts once kEntries has been written, while the copy is still in the scratch folder and not
    // yet packed.
    hooks.arrayWritten = [&](uint32_t, uint32_t arrayId, uint32_t) {
        if (arrayId != kEntries || spoil == Spoil::Nothing)
            return;
        if (spoil == Spoil::Throw)
            throw std::runtime_error("disk gone");
        // The copy is written under a staged name beside "database" and
        // takes that name once complete.
        for (const QFileInfo &folder : QDir(scratch.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QFileInfo &copy : QDir(folder.filePath()).entryInfoList({"database*"}, QDir::Dirs)) {
                const QByteArray fifo = QFile::encodeName(copy.filePath() + "/zz.fifo");
                // A failed ASSERT returns from the lambda only; the test body goes on, with the
                // failure recorded.
                ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
            }
        }
    };
    SavedDatabase saved(dir, &hooks);
    const QString packed = dir.filePath("packed.tgz");
    ASSERT_TRUE(Archive::saveDatabasePacked(packed, kVersion, 0, 0, saved.id()));
    // The bytes of a good archive, which must survive each failure that follows.
    const QByteArray previous = fileBytes(packed);
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());

    // Something in the copy that cannot be packed.
    spoil = Spoil::Fifo;
    // A failure while packing returns false, whereas a failure while writing the copy throws, as
    // the Throw step shows. Both must remove the temporary copy.
    EXPECT_FALSE(Archive::saveDatabasePacked(packed, kVersion, 0, 0, saved.id()));
    EXPECT_EQ(fileBytes(packed), previous);
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());

    // A copy that cannot be written.
    spoil = Spoil::Throw;
    EXPECT_EQ(errorCodeOf([&] { Archive::saveDatabasePacked(packed, kVersion, 0, 0, saved.id()); }),
              Error::FileSaveError);
    EXPECT_EQ(fileBytes(packed), previous);
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());

    // A target that cannot be written.
    spoil = Spoil::Nothing;
    // Two targets that cannot be opened for writing: one in a folder that does not exist, the
    // other a folder itself.
    EXPECT_FALSE(Archive::saveDatabasePacked(dir.filePath("absent/packed.tgz"), kVersion, 0, 0, saved.id()));
    EXPECT_FALSE(Archive::saveDatabasePacked(dir.path(), kVersion, 0, 0, saved.id()));
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
    // Files only, so the database's own folder "home" is not listed. A partly written archive
    // beside packed.tgz would be.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"packed.tgz"});
}

TEST(DatabaseCopy, PackingReportsAFullDevice)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    OrvelloTest::TempDir dir;
    SavedDatabase saved(dir);
    // Opening /dev/full succeeds and writing to it fails for lack of space. QFile buffers its
    // output, so the error may appear only when the buffer is flushed.
    QFile full("/dev/full");
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    EXPECT_FALSE(Archive::packDatabaseCopy(full, saved.path()));

    QFile file(dir.filePath("good.tgz"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The same folder packs into an ordinary file, so the refusal above came from the device.
    EXPECT_TRUE(Archive::packDatabaseCopy(file, saved.path()));
}

TEST(DatabaseCopy, ArrayExportIsOneFileWhateverTheChunkSize)
{
    OrvelloTest::TempDir dir;
    SavedDatabase saved(dir);
    const QString folder = dir.filePath("published");
    ASSERT_TRUE(QDir().mkpath(folder));
    addEntry(saved.id(), kScratch, 6);

    // One array that is normally split into chunk files and one that is never stored with the
    // database: both must come out as a single file named after the array.
    for (const auto &[arrayId, name] : {std::pair{kChunked, "chunked.vesk"}, std::pair{kScratch, "scratch.vesk"}}) {
        SCOPED_TRACE(name);
        const uint32_t flags = saved.database().array(arrayId).storageFlags();
        ASSERT_TRUE(Archive::saveArrayToFolder(arrayId, folder, saved.id()));
        // The export must put back the flags it changes to write a chunked or unstored array as
        // one file.
        EXPECT_EQ(saved.database().array(arrayId).storageFlags(), flags);

        ScopedDatabase reader;
        std::unique_ptr<InStream> in = Archive::DatabaseFiles::openInput(folder + "/" + name, true, kVersion);
        // The file holds just elements, so any array of the same record type can take them.
        // kEntries in an empty database serves for both exports.
        Archive::DatabaseFiles::readElements(reader->array(kEntries), *in, kVersion);
        EXPECT_EQ(slotsOf(reader.id(), kEntries), slotsOf(saved.id(), arrayId));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"chunked.vesk", "scratch.vesk"}));
    EXPECT_EQ(errorCodeOf([&] { Archive::saveArrayToFolder(77, folder, saved.id()); }), Error::ArrayNotPresent);
    const uint32_t flags = saved.database().array(kChunked).storageFlags();
    // The folder is missing, so the write fails, and the chunked flags must be restored on this
    // path as well.
    EXPECT_EQ(errorCodeOf([&] { Archive::saveArrayToFolder(kChunked, dir.filePath("absent"), saved.id()); }),
              Error::FileSaveError);
    EXPECT_EQ(saved.database().array(kChunked).storageFlags(), flags);
}

} // namespace
