/*
 * Exercises saving archive databases to disk and loading them back, as a folder of array files, as
 * one binary file and as one text file. The usual path is a temporary folder, a database filled by
 * fill() and stored by saveFilled(), a change made straight to the files, and a load into a second
 * database whose slots, flags or raised error are then checked. Streams written by hand through
 * writeArrayFile() and writeHeader() provide contents that an ordinary save of these databases
 * would not give. The kill test needs a second process, so a save loop is registered as a child
 * mode during static initialisation, started by name, and followed through the lines it prints.
 */
#include "database_disk_test_support.h"

#include "talvik_core/archive/array_classes.h"
#include "talvik_core/archive/load_failure.h"

#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/database_file.h"
#include "talvik_core/core/progress_tracker.h"

#include <orvello_test/child_process.h>
#include <orvello_test/descriptors_used_up.h>
#include <orvello_test/log_capture.h>
#include <orvello_test/temp_dir.h>

#include <QDataStream>
#include <QThread>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <csignal>
#include <set>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace DiskTest;
using Archive::ObjectPtr;
namespace Error = Archive::Error;

namespace {

// A database with records in every stored form, an empty slot left by a
// removal, and a never-stored array.
void fill(uint32_t databaseId)
{
    // Three adds and one removal leave 2 live records here. With 2 in the chunked array and 1 each
    // in the singles and small arrays, the stored arrays hold 6 records, a total that
    // RecordsReadWithTheirObjectAndArrayIds relies on. Change the counts in both places together.
    for (int value = 0; value < 3; ++value)
        addEntry(databaseId, kEntries, value);
    removeEntry(databaseId, kEntries, 1);
    // Ids 0 and 149 lie in different runs of 100, so this array needs two files, 0-99 and 100-199.
    // It also has 150 slots for only two records, which shows that the gap between them survives a
    // load.
    addEntry(databaseId, kChunked, 10, 0);
    addEntry(databaseId, kChunked, 11, 149);
    addEntry(databaseId, kSingles, 20, 5);
    addEntry(databaseId, kSmall, 40);
    // The scratch array is never stored, so this record must leave no file behind and must be
    // absent after a load.
    addEntry(databaseId, kScratch, 30);
}

// Fills a new database at path and stores it with `store`, an ordinary save
// unless told otherwise.
void saveFilled(
    const QString &path, const std::function<void(const ScopedDatabase &)> &store = [](const ScopedDatabase &saved) {
        Archive::saveDatabase(saved.id());
    })
{
    ScopedDatabase saved;
    startNew(saved.id(), path);
    fill(saved.id());
    // The callback runs while the filled database still exists. Once this function returns, the
    // database has gone out of scope and only its files remain, so whatever a test sees afterwards
    // must have come from disk.
    store(saved);
}

uint16_t streamVersionOf(const QString &path)
{
    // Takes the version from the opened stream itself, so a test sees what a file was really
    // written with and not what a database reports about it. The file has to exist and be in the
    // binary form.
    return Archive::DatabaseFiles::openInput(path, true, 0xFFFF)->version();
}

TEST(DatabaseDisk, FolderFormKeepsEverySlotAndIdentity)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("db.dreb");
    ScopedDatabase saved;
    // headerData travels both ways in a request. On creation it supplies the bytes to store in the
    // header; on a load the database keeps the caller's bytes and the request is handed back those
    // found in the file.
    Archive::LoadRequest created = newRequest(path);
    created.headerData = "header bytes";
    Archive::loadDatabase(created, saved.id());
    EXPECT_FALSE(saved->uuid().isNull());
    EXPECT_TRUE(saved->isModified());
    fill(saved.id());
    Archive::saveDatabase(saved.id(), Archive::kSaveWithNewSaveUuid);
    EXPECT_FALSE(saved->isModified());

    // File names carry the id range with both ends included: id 149 belongs to 100-199, while a
    // chunk of one id is named by that id alone, as in 5.vesk. The header sits in its own file
    // beside the arrays.
    for (const char *file :
         {".test_project", "entries.vesk", "chunked/0-99.vesk", "chunked/100-199.vesk", "singles/5.vesk", "small.vesk"})
        EXPECT_TRUE(QFileInfo(path + "/" + file).isFile()) << file;
    EXPECT_FALSE(QFileInfo::exists(path + "/scratch.vesk"));
    // Slots 0 to 4 of the singles array were never used, so they get no files of their own, even
    // though they lie below the stored id 5.
    EXPECT_EQ(QDir(path + "/singles").entryList(QDir::Files), QStringList{"5.vesk"});

    ScopedDatabase loaded;
    Archive::LoadRequest request = openRequest(path);
    std::vector<std::pair<uint64_t, uint64_t>> reports;
    // The callback gets its state through the user pointer and captures nothing. reports is
    // declared before the tracker and so outlives it.
    ProgressTracker progress(
        [](uint64_t done, uint64_t total, void *user) {
            static_cast<std::vector<std::pair<uint64_t, uint64_t>> *>(user)->emplace_back(done, total);
        },
        nullptr, &reports);
    request.progress = &progress;
    request.context = QStringLiteral("per-load state");
    request.headerData = "caller bytes";
    Archive::loadDatabase(request, loaded.id());

    // An empty stage list shows that the load closed the progress stages it opened. The first
    // report must also lie below its total, so that progress is seen during the load and not just
    // at its end.
    EXPECT_TRUE(progress.stages().empty());
    ASSERT_FALSE(reports.empty());
    EXPECT_LT(reports.front().first, reports.front().second);
    // The two sides have been exchanged: the request, which went in with "caller bytes", now holds
    // the bytes stored by the first database, while the loaded database holds the caller's.
    EXPECT_EQ(request.headerData, QByteArray("header bytes"));
    EXPECT_EQ(loaded->headerData(), QByteArray("caller bytes"));
    EXPECT_EQ(request.fileVersion, kVersion);
    EXPECT_EQ(loaded->uuid(), saved->uuid());
    EXPECT_EQ(loaded->saveUuid(), saved->saveUuid());
    EXPECT_FALSE(loaded->saveUuid().isNull());
    EXPECT_FALSE(loaded->isModified());
    EXPECT_FALSE(loaded->isSingleFile());
    EXPECT_EQ(loaded->path(), path);
    // Compares whole slot images and not just live records, so the slot emptied by the removal has
    // to come back as it was too. The scratch array is left out because it is not stored.
    for (uint32_t arrayId : {kEntries, kChunked, kSingles, kSmall})
        EXPECT_EQ(slotsOf(loaded.id(), arrayId), slotsOf(saved.id(), arrayId)) << "array " << arrayId;
    EXPECT_EQ(Archive::getArraySlotCount(kChunked, loaded.id()), 150u);
    EXPECT_EQ(Archive::getArrayObjectCount(kEntries, loaded.id()), 2u);
    EXPECT_EQ(Archive::getArrayObjectCount(kScratch, loaded.id()), 0u);
    EXPECT_EQ(loaded->array(kChunked).checksum(), saved->array(kChunked).checksum());
    const Entry *entry = Archive::getObject(kEntries, 0, loaded.id()).as<Entry>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, "0");
    // The context given in the load request was visible to the record while it was being read, and
    // is compared here as the record kept it.
    EXPECT_EQ(entry->loadContext, QVariant(QStringLiteral("per-load state")));
    EXPECT_EQ(entry->getObjectId(), 0u);
}

struct Form
{
    bool singleFile;
    bool binary;
    const char *name;
};

void PrintTo(const Form &form, std::ostream *os)
{
    *os << form.name;
}

// Changes only the two form flags, so the schema and the rest of the test format stay alike in the
// databases being compared.
Archive::DatabaseFormat formatOf(const Form &form)
{
    Archive::DatabaseFormat format = testFormat();
    format.singleFile = form.singleFile;
    format.binary = form.binary;
    return format;
}

// In the folder form each array's files keep the kind they were found in (the
// schema's for new ones); only a single file takes the database's kind.
class DatabaseDiskForms : public ::testing::TestWithParam<Form>
{};

TEST_P(DatabaseDiskForms, SaveInPlaceAndLoadBack)
{
    const Form form = GetParam();
    OrvelloTest::TempDir dir;
    const Archive::DatabaseFormat format = formatOf(form);
    const QString path = dir.filePath(form.name);

    ScopedDatabase saved(format);
    Archive::LoadRequest created = newRequest(path);
    created.headerData = "stamp";
    Archive::loadDatabase(created, saved.id());
    fill(saved.id());
    Archive::saveDatabase(saved.id());
    EXPECT_EQ(QFileInfo(path).isFile(), form.singleFile);

    // The loading database is given the plain test format and not the form under test, so the
    // single-file and binary flags checked below must have been taken from what lies on disk.
    ScopedDatabase loaded(testFormat());
    const Archive::LoadRequest request = loadExisting(loaded.id(), path);
    EXPECT_EQ(loaded->isSingleFile(), form.singleFile);
    EXPECT_EQ(loaded->isBinary(), form.binary);
    if (form.singleFile) {
        EXPECT_EQ(request.headerData, QByteArray("stamp"));
    }
    EXPECT_EQ(loaded->uuid(), saved->uuid());
    for (uint32_t arrayId : {kEntries, kChunked, kSingles, kSmall})
        EXPECT_EQ(slotsOf(loaded.id(), arrayId), slotsOf(saved.id(), arrayId)) << "array " << arrayId;
    EXPECT_EQ(Archive::getArrayObjectCount(kScratch, loaded.id()), 0u);
}

// Each record reads knowing its own object id and array id.
TEST_P(DatabaseDiskForms, RecordsReadWithTheirObjectAndArrayIds)
{
    const Form form = GetParam();
    OrvelloTest::TempDir dir;
    const Archive::DatabaseFormat format = formatOf(form);
    const QString path = dir.filePath(form.name);
    {
        ScopedDatabase saved(format);
        startNew(saved.id(), path);
        fill(saved.id());
        Archive::saveDatabase(saved.id());
    }

    ScopedDatabase loaded(testFormat());
    loadExisting(loaded.id(), path);
    // Counts the records met, because the loop skips empty slots and would pass without checking a
    // thing if the load gave no records. fill() leaves 2 + 2 + 1 + 1 = 6 in these four arrays.
    int entries = 0;
    for (uint32_t arrayId : {kEntries, kChunked, kSingles, kSmall}) {
        for (uint32_t id = 0; id < Archive::getArraySlotCount(arrayId, loaded.id()); ++id) {
            const Entry *entry = Archive::getObject(arrayId, id, loaded.id()).as<Entry>();
            if (!entry)
                continue;
            ++entries;
            EXPECT_EQ(entry->objectIdContext, QVariant::fromValue<quint32>(id)) << arrayId << "/" << id;
            EXPECT_EQ(entry->arrayIdContext, QVariant::fromValue<quint32>(arrayId)) << arrayId << "/" << id;
        }
    }
    EXPECT_EQ(entries, 6);
}

INSTANTIATE_TEST_SUITE_P(Forms, DatabaseDiskForms,
                         ::testing::Values(Form{false, true, "binary.dreb"}, Form{true, true, "single.vesk"},
                                           Form{true, false, "single.veskt"}),
                         [](const auto &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, so the file names with their dots will
                             // not do. The three forms become FolderBinary, SingleBinary and
                             // SingleText.
                             return std::string(info.param.singleFile ? "Single" : "Folder") +
                                    (info.param.binary ? "Binary" : "Text");
                         });

TEST(DatabaseDisk, ChunkSizeComesFromTheFileNames)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("db");
    {
        ScopedDatabase saved;
        startNew(saved.id(), path);
        addEntry(saved.id(), kSingles, 7, 7);
        addEntry(saved.id(), kChunked, 1, 0);
        // Below the capacity of either array: ids past an array's capacity
        // are refused on load.
        addEntry(saved.id(), kChunked, 2, 40);
        Archive::saveDatabase(saved.id());
    }
    // The chunked array's folder of 100-id runs becomes the single-id array's
    // and the other way round.
    ASSERT_TRUE(QDir(path).rename("chunked", "hundreds"));
    // The swap goes through a third name, since a folder cannot be renamed onto another that still
    // has files in it. The order matters: each target name must have been vacated by the step
    // before.
    ASSERT_TRUE(QDir(path).rename("singles", "chunked"));
    ASSERT_TRUE(QDir(path).rename("hundreds", "singles"));

    ScopedDatabase loaded;
    loadExisting(loaded.id(), path);
    // The names found on disk win over the chunk sizes in the schema: a file 7.vesk means runs of
    // one id, and 0-99.vesk means runs of 100. The records then turn up under the array whose
    // folder they were moved into.
    EXPECT_EQ(loaded->array(kChunked).chunkSize(), 1u);
    EXPECT_EQ(loaded->array(kSingles).chunkSize(), 100u);
    EXPECT_EQ(valueOf(Archive::getObject(kChunked, 7, loaded.id())), 7);
    EXPECT_EQ(valueOf(Archive::getObject(kSingles, 40, loaded.id())), 2);
}

TEST(DatabaseDisk, SaveInPlaceRewritesOnlyChangedFiles)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("db");
    ScopedDatabase database;
    startNew(database.id(), path);
    fill(database.id());
    Archive::saveDatabase(database.id());

    // The first chunk's bytes are kept to show later that it was rewritten. The second is read
    // only to show that it existed with contents before it is deleted.
    const QByteArray firstChunk = fileBytes(path + "/chunked/0-99.vesk");
    const QByteArray secondChunk = fileBytes(path + "/chunked/100-199.vesk");
    EXPECT_GT(secondChunk.size(), 0);
    // Files that a save must not touch are removed: a rewrite brings them back.
    for (const char *file : {"chunked/100-199.vesk", "entries.vesk", "small.vesk"})
        ASSERT_TRUE(QFile::remove(path + "/" + file));

    // Object 0 lies in the run 0-99, so of the chunked array's two files only that one is due. The
    // singles change makes 5.vesk due; the three deleted files belong to unchanged data and must
    // stay away.
    setValue(database.id(), kChunked, 0, 99);
    setValue(database.id(), kSingles, 5, 98);
    Archive::saveDatabase(database.id());

    EXPECT_NE(fileBytes(path + "/chunked/0-99.vesk"), firstChunk);
    EXPECT_TRUE(QFileInfo::exists(path + "/singles/5.vesk"));
    for (const char *file : {"chunked/100-199.vesk", "entries.vesk", "small.vesk"})
        EXPECT_FALSE(QFileInfo::exists(path + "/" + file)) << file;
    EXPECT_TRUE(database->array(kChunked).dirtyMarks().none());

    // Write-all rewrites everything and keeps the marks of changes, so the
    // next ordinary save still writes them.
    setValue(database.id(), kEntries, 0, 97);
    // The deleted files come back here although their contents never changed. The database no
    // longer counts as modified afterwards, yet the mark on the entries array remains, so the two
    // kinds of state have to be kept apart.
    Archive::saveDatabase(database.id(), Archive::kSaveEvenIfUnmodified);
    for (const char *file : {"chunked/100-199.vesk", "entries.vesk", "small.vesk"})
        EXPECT_TRUE(QFileInfo::exists(path + "/" + file)) << file;
    EXPECT_TRUE(database->array(kEntries).dirtyMarks().any());
    EXPECT_FALSE(database->isModified());
}

TEST(DatabaseDisk, MissingArrayFileLoadsEmptyAndIsWrittenOnceChanged)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("db");
    saveFilled(path);
    ASSERT_TRUE(QFile::remove(path + "/entries.vesk"));

    ScopedDatabase loaded;
    loadExisting(loaded.id(), path);
    // An absent array file is no damage: the array simply loads with no slots. This differs from a
    // file that exists but is empty, which ADamagedArrayFileNamesItselfAndTheReason expects to be
    // refused.
    EXPECT_EQ(Archive::getArraySlotCount(kEntries, loaded.id()), 0u);

    // A change to another array gives the save something to do without touching the entries array.
    // The absent file must not be created by that save, only by the one after a record is added to
    // the array itself.
    setValue(loaded.id(), kSingles, 5, 1);
    Archive::saveDatabase(loaded.id());
    EXPECT_FALSE(QFileInfo::exists(path + "/entries.vesk"));
    addEntry(loaded.id(), kEntries, 1);
    Archive::saveDatabase(loaded.id());
    EXPECT_TRUE(QFileInfo::exists(path + "/entries.vesk"));
}

TEST(DatabaseDisk, FilesOfAnotherVersionAreRewrittenInTheCurrentOne)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("db");
    // Writes through writeTo() with a version of its own, since an ordinary save writes the
    // current one. The check below confirms that the files really carry the older number; without
    // it the rest could pass on current files.
    saveFilled(path, [&](const ScopedDatabase &saved) { saved->writeTo(path, kVersion - 10, 0, 0); });
    ASSERT_EQ(streamVersionOf(path + "/entries.vesk"), kVersion - 10);

    ScopedDatabase loaded;
    const Archive::LoadRequest request = loadExisting(loaded.id(), path);
    EXPECT_EQ(request.fileVersion, kVersion - 10);
    // Loading older files marks their slots as changed, and those marks are what make the later
    // save choose these files, although no record was edited.
    EXPECT_TRUE(loaded->array(kEntries).dirtyMarks().any());

    // The marks set by the load say which files to write but are not an edit, so the modified flag
    // is raised by hand before the ordinary save.
    loaded->setModified();
    Archive::saveDatabase(loaded.id());
    for (const char *file : {"entries.vesk", "chunked/0-99.vesk", "chunked/100-199.vesk", "singles/5.vesk"})
        EXPECT_EQ(streamVersionOf(path + "/" + file), kVersion) << file;
}

TEST(DatabaseDisk, NewerFilesRaiseTheVersionError)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("db");
    saveFilled(path, [&](const ScopedDatabase &saved) { saved->writeTo(path, kVersion + 1, 0, 0); });
    ScopedDatabase loaded;
    Archive::LoadRequest request = openRequest(path);
    // A version one above the current is reported with its own exception type and not as a damaged
    // file, so a caller can tell newer work from broken work. The database keeps no path and no
    // UUID from the attempt.
    EXPECT_THROW(Archive::loadDatabase(request, loaded.id()), version_exception);
    EXPECT_TRUE(loaded->path().isEmpty());
    EXPECT_TRUE(loaded->uuid().isNull());
}

// A folder saved from a filled database, damaged by the case's own step.
struct Damage
{
    const char *name;
    std::function<QString(const QString &folder)> damage; // gives the path to load
};

// Writes the header fields in the order the loader reads them: header bytes, database UUID, then
// the save UUID if asked for. The ASSERT inside ends only this helper on failure and not the
// calling test, and it requires the function to return void.
void writeHeader(const QString &path, const QUuid &uuid, bool withSaveUuid)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QDataStream out(&file);
    out << QByteArray("header") << uuid;
    if (withSaveUuid)
        out << QUuid::createUuid();
}

// Writes an array file with the current version, so a load gets past the version check and judges
// the body. The body is responsible for the frames and counts, which is how a test can write
// contents the library would refuse.
void writeArrayFile(const QString &path, const std::function<void(OutStream &)> &body)
{
    BinaryOutStream out(kVersion);
    out.open(path);
    body(out);
    out.close();
}

// Grows an existing file to size without writing its data: a file of holes.
void makeSparse(const QString &path, qint64 size)
{
    // Opening for reading and writing keeps the bytes already there, whereas writing alone would
    // empty the file. The original data therefore still stands at the front and the hole follows
    // it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << qPrintable(path);
    ASSERT_TRUE(file.resize(size)) << qPrintable(path);
}

// An array file of one empty slot with that id.
void writeOneEmptySlot(const QString &path, quint32 id)
{
    // The order is fixed by the format: an array frame with the number of slots, then per slot a
    // frame with the id, two further numbers and the object. A null in place of the object makes
    // the slot empty.
    writeArrayFile(path, [id](OutStream &out) {
        out.writeFramed(TypeCode::ArchiveArray, [&] {
            out.writeUInt32(1);
            out.writeFramed(TypeCode::ObjectBase, [&] {
                out.writeUInt32(id).writeUInt32(0x01000001).writeUInt32(1);
                out.writeNull();
            });
        });
    });
}

TEST(DatabaseDisk, DamagedFoldersFailWithFileOpenErrorAndLeaveTheDatabaseAsItWas)
{
    const std::vector<Damage> cases{
        {"missing path", [](const QString &folder) { return folder + "/absent"; }},
        {"single file with another suffix",
         [](const QString &folder) {
             // The copied contents are a sound array file, so what makes this path unusable is the
             // suffix.
             QFile::copy(folder + "/entries.vesk", folder + "/database.bin");
             return folder + "/database.bin";
         }},
        {"missing header file",
         [](const QString &folder) {
             QFile::remove(folder + "/.test_project");
             return folder;
         }},
        {"null database UUID",
         [](const QString &folder) {
             // The header is complete and readable here; only the null database UUID makes it
             // unacceptable.
             writeHeader(folder + "/.test_project", QUuid(), true);
             return folder;
         }},
        {"garbage array file",
         [](const QString &folder) {
             QFile file(folder + "/entries.vesk");
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write("not a stream at all");
             return folder;
         }},
        {"truncated array file",
         [](const QString &folder) {
             // The bytes are read before the file is opened, because opening it with Truncate
             // empties it at once.
             const QByteArray bytes = fileBytes(folder + "/entries.vesk");
             QFile file(folder + "/entries.vesk");
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write(bytes.left(bytes.size() - 5));
             return folder;
         }},
        {"two records under one id",
         [](const QString &folder) {
             // Both 5.vesk and 5-5.vesk name the run that holds just id 5, and both hold a record
             // for that id. The load must refuse this and not let one file silently replace the
             // other.
             QFile::copy(folder + "/singles/5.vesk", folder + "/singles/5-5.vesk");
             return folder;
         }},
        {"unknown record type",
         [](const QString &folder) {
             writeArrayFile(folder + "/small.vesk", [](OutStream &out) {
                 out.writeFramed(TypeCode::ArchiveArray, [&] {
                     out.writeUInt32(1);
                     out.writeFramed(TypeCode::ObjectBase, [&] {
                         out.writeUInt32(0).writeUInt32(0x01000001).writeUInt32(1);
                         out.writeFramed(64399, [] {});
                     });
                 });
             });
             return folder;
         }},
        {"object id far beyond the array",
         [](const QString &folder) {
             // The id still fits in 32 bits, so it can be written, but a loader that grew the
             // array to reach it would need four billion slots. It must be refused before any such
             // growth.
             writeOneEmptySlot(folder + "/small.vesk", 4000000000u);
             return folder;
         }},
        {"slot at the array's capacity",
         [](const QString &folder) {
             // The small array has a capacity of 5, so its ids run from 0 to 4 and 5 is the first
             // one outside. An empty slot there is refused as well, not just one that holds a
             // record.
             writeOneEmptySlot(folder + "/small.vesk", 5);
             return folder;
         }},
        {"more slots than the array's capacity",
         [](const QString &folder) {
             writeArrayFile(folder + "/small.vesk", [](OutStream &out) {
                 out.writeFramed(TypeCode::ArchiveArray, [&] {
                     // The count agrees with the slots that follow, so the stream itself is well
                     // formed. What is wrong is that 1000 slots cannot fit an array of capacity 5,
                     // though they are all empty.
                     out.writeUInt32(1000);
                     for (quint32 id = 0; id < 1000; ++id) {
                         out.writeFramed(TypeCode::ObjectBase, [&] {
                             out.writeUInt32(id).writeUInt32(0).writeUInt32(0);
                             out.writeNull();
                         });
                     }
                 });
             });
             return folder;
         }},
        {"chunk past the array's capacity",
         [](const QString &folder) {
             writeOneEmptySlot(folder + "/singles/60.vesk", 60);
             return folder;
         }},
        {"array file with holes",
         [](const QString &folder) {
             // Four GiB in length with next to nothing stored. The qint64 comes before the shift
             // because 4 << 30 does not fit in a 32-bit int.
             makeSparse(folder + "/entries.vesk", qint64(4) << 30);
             return folder;
         }},
        {"array file larger than the array can hold",
         [](const QString &folder) {
             // Capacity 5: at most a few slots' worth of megabytes.
             QFile file(folder + "/small.vesk");
             file.open(QIODevice::Append);
             const QByteArray block(1 << 20, 'x');
             // These blocks are really written, unlike the holes above, so it is the size that
             // must cause the refusal. The loop runs until more than 5 times the largest slot size
             // has been added behind the sound contents.
             for (qint64 written = 0; written <= 5 * Archive::DatabaseFiles::kMaxSlotBytes; written += block.size())
                 file.write(block);
             return folder;
         }},
        {"header file with holes",
         [](const QString &folder) {
             makeSparse(folder + "/.test_project", qint64(1) << 30);
             return folder;
         }},
        {"chunk name that would mark the array unstored",
         [](const QString &folder) {
             // Both ends of the range count, so the name claims a run of 1073741822 - 0 + 1 =
             // 1073741823 ids. A chunk size taken from it would make the array look like one that
             // is not stored, so the name itself must be refused.
             QFile::rename(folder + "/singles/5.vesk", folder + "/singles/0-1073741822.vesk");
             return folder;
         }},
        {"chunk name that is no number",
         [](const QString &folder) {
             QFile::rename(folder + "/singles/5.vesk", folder + "/singles/five.vesk");
             return folder;
         }},
    };

    for (const Damage &damage : cases) {
        SCOPED_TRACE(damage.name);
        // Each case starts from a freshly saved folder, so one damage cannot hide behind another.
        // The step returns the path to load because two of the cases point somewhere other than
        // the folder itself.
        OrvelloTest::TempDir dir;
        const QString folder = dir.filePath("db");
        saveFilled(folder);
        const QString path = damage.damage(folder);

        ScopedDatabase loaded;
        Archive::LoadRequest request = openRequest(path);
        ProgressTracker progress;
        request.progress = &progress;
        try {
            Archive::loadDatabase(request, loaded.id());
            // Reached only if nothing was thrown. An exception of a type unrelated to
            // archive_exception is not caught below and fails the test by escaping from it.
            ADD_FAILURE() << "the load succeeded";
        } catch (const Archive::archive_exception &error) {
            EXPECT_EQ(error.code(), Error::FileOpenError);
            EXPECT_EQ(error.databaseId(), loaded.id());
        }
        EXPECT_TRUE(loaded->path().isEmpty());
        EXPECT_TRUE(loaded->uuid().isNull());
        // The arrays that are whole in the damaged folder must be empty as well: a load takes
        // effect completely or not at all, whatever was read before the failure.
        for (uint32_t arrayId : {kEntries, kChunked, kSingles, kSmall}) {
            EXPECT_EQ(Archive::getArraySlotCount(arrayId, loaded.id()), 0u);
            EXPECT_TRUE(loaded->array(arrayId).isBinary());
        }
        // The chunk size and the binary flag can be changed by what a load finds on disk, so they
        // are checked along with the slots. A value left from a failed load would affect how the
        // next save names its files.
        EXPECT_EQ(loaded->array(kSingles).chunkSize(), 1u);
        EXPECT_TRUE(progress.stages().empty());
    }
}

// A damaged array file names itself and what was wrong with it, so that the
// message to the user can say more than "File open error".
TEST(DatabaseDisk, ADamagedArrayFileNamesItselfAndTheReason)
{
    struct Case
    {
        const char *name;
        const char *file;
        uint32_t arrayId;
        std::function<void(const QString &path)> damage;
    };
    const std::vector<Case> cases{
        {"truncated", "entries.vesk", kEntries,
         [](const QString &path) {
             const QByteArray bytes = fileBytes(path);
             QFile file(path);
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write(bytes.left(bytes.size() - 5));
         }},
        {"slot past capacity", "small.vesk", kSmall, [](const QString &path) { writeOneEmptySlot(path, 5); }},
        // What a torn unpack or a power loss leaves: never an empty array.
        {"cut in half", "entries.vesk", kEntries,
         [](const QString &path) {
             const QByteArray bytes = fileBytes(path);
             QFile file(path);
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write(bytes.left(bytes.size() / 2));
         }},
        {"zeroed", "entries.vesk", kEntries,
         [](const QString &path) {
             // The size has to be taken before the open truncates the file, or the zeros written
             // would number none and this case would be the same as the empty one below.
             const qint64 size = QFileInfo(path).size();
             QFile file(path);
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write(QByteArray(size, '\0'));
         }},
        {"empty", "entries.vesk", kEntries,
         [](const QString &path) {
             QFile file(path);
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
         }},
        {"unreadable: a folder in its place", "entries.vesk", kEntries,
         [](const QString &path) {
             // A folder under the file's name cannot be read as a file. This holds even for a
             // process running as root, which permission bits would not stop.
             QFile::remove(path);
             QDir().mkpath(path);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvelloTest::TempDir dir;
        const QString folder = dir.filePath("db");
        saveFilled(folder);
        c.damage(folder + "/" + c.file);
        ScopedDatabase loaded;
        Archive::LoadRequest request = openRequest(folder);
        try {
            Archive::loadDatabase(request, loaded.id());
            ADD_FAILURE() << "the load succeeded";
        } catch (const Archive::archive_exception &error) {
            EXPECT_EQ(error.code(), Error::FileOpenError);
            // Only the file name is looked for here; the exact wording of the reasons is checked
            // by AFailedLoadNamesTheFileAndTheReason.
            EXPECT_TRUE(error.cause().contains(QString::fromLatin1(c.file))) << error.cause().toStdString();
            EXPECT_FALSE(error.cause().isEmpty());
        }
    }
}

// A second record class, the only one declared for the small array of the
// databases named below.
class SmallEntry : public Archive::Record<SmallEntry, 64301>
{
public:
    // Reading and writing must use the same fixed-width type: the stream holds a 32-bit number
    // here, whatever the size of int is.
    void read(InStream &in) override { in.readAs<qint32>(value); }
    void write(OutStream &out) const override { out.writeAs<qint32>(value); }

    int value = 0;
};

// The class declaration is tied to this database name. It must stay above smallEntryRegistered,
// since objects at namespace scope in one file are initialised from top to bottom and the
// initialiser below uses it.
const QString oneClassDatabase = QStringLiteral("disk test, one class in the small array");

// The variable exists so that the lambda runs before the tests start: the type must be registered
// before a stream can create such a record, and the class declared before a database of that name
// loads.
const bool smallEntryRegistered = [] {
    TypeRegistry::registerType(SmallEntry::registration("DiskTestSmallEntry"));
    Archive::declareArrayClass(oneClassDatabase, kSmall, SmallEntry::staticTypeCode());
    return true;
}();

// An array declared for one class takes only records of that class from its
// files: a record of another class there is damage, not a record a reader
// could take for one of the array's own. Undeclared arrays, and the same
// array in a database of another name, still take any class.
TEST(DatabaseDisk, ArraysDeclaredForOneClassRefuseRecordsOfOtherClasses)
{
    Archive::DatabaseFormat strict = testFormat();
    strict.name = oneClassDatabase;
    // Saves through a database with the ordinary name, for which no class is declared. That is how
    // a record of the other class gets into the small array's file in the first place.
    const auto save = [](const QString &folder, std::unique_ptr<Archive::ObjectBase> record) {
        ScopedDatabase saved;
        startNew(saved.id(), folder);
        Archive::EditTransaction transaction(saved.id());
        uint32_t id = 0;
        Archive::addObject(kSmall, id, Archive::ObjectPtr(std::move(record)), saved.id());
        transaction.commit();
        // A record in an array without a declaration goes along, to show below that the strict
        // database still reads any class there.
        addEntry(saved.id(), kEntries, 7);
        Archive::saveDatabase(saved.id());
    };
    OrvelloTest::TempDir dir;

    const QString own = dir.filePath("own");
    auto small = std::make_unique<SmallEntry>();
    small->value = 3;
    save(own, std::move(small));
    {
        ScopedDatabase loaded(strict);
        loadExisting(loaded.id(), own);
        const SmallEntry *read = Archive::getObject(kSmall, 0, loaded.id()).as<SmallEntry>();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->value, 3);
        EXPECT_EQ(valueOf(Archive::getObject(kEntries, 0, loaded.id())), 7);
    }

    const QString foreign = dir.filePath("foreign");
    save(foreign, std::make_unique<Entry>(5));
    {
        // The same folder loads under the ordinary name. The refusal further down is therefore due
        // to the declaration and not to a faulty file.
        ScopedDatabase lenient;
        loadExisting(lenient.id(), foreign);
        EXPECT_EQ(valueOf(Archive::getObject(kSmall, 0, lenient.id())), 5);
    }
    ScopedDatabase loaded(strict);
    EXPECT_EQ(errorCodeOf([&] { loadExisting(loaded.id(), foreign); }), Error::FileOpenError);
    EXPECT_EQ(Archive::getArraySlotCount(kSmall, loaded.id()), 0u);
}

// A failed load says which file of the database failed and why.
TEST(DatabaseDisk, AFailedLoadNamesTheFileAndTheReason)
{
    // The detail is compared whole, so a change to the wording of these messages has to be made
    // here as well. It begins with the file's path relative to the database folder, as in
    // singles/5.vesk.
    const struct
    {
        const char *name;
        std::function<void(const QString &)> damage;
        QString detail;
    } cases[] = {
        {"garbage array file",
         [](const QString &folder) {
             QFile file(folder + "/entries.vesk");
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write("not a stream at all");
         },
         "entries.vesk: Error file not in valid format"},
        {"chunk file cut short",
         [](const QString &folder) {
             const QByteArray bytes = fileBytes(folder + "/singles/5.vesk");
             QFile file(folder + "/singles/5.vesk");
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             // Three bytes are cut from the end, where the last value takes 4. That leaves 4 - 3 =
             // 1 byte of it, which is the number the expected message reports.
             file.write(bytes.left(bytes.size() - 3));
         },
         "singles/5.vesk: Error reading from file: the file ends before the data it announces (a value of 4 bytes, "
         "1 left)"},
        {"two records under one id",
         [](const QString &folder) { QFile::copy(folder + "/singles/5.vesk", folder + "/singles/5-5.vesk"); },
         "singles/5.vesk: Array load error"},
        {"empty header file",
         [](const QString &folder) {
             QFile file(folder + "/.test_project");
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
         },
         ".test_project: Error reading file header"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OrvelloTest::TempDir dir;
        const QString folder = dir.filePath("db");
        saveFilled(folder);
        c.damage(folder);
        ScopedDatabase loaded;
        try {
            loadExisting(loaded.id(), folder);
            ADD_FAILURE() << "the load succeeded";
        } catch (const Archive::load_exception &error) {
            EXPECT_EQ(error.code(), Error::FileOpenError);
            EXPECT_EQ(error.detail(), c.detail) << error.detail().toStdString();
        }
    }
}

// A load that fails for a reason that passes (the process has no
// descriptor left) says so and carries the system's error, so that work
// that is whole is not taken for damaged; a damaged file carries none.
TEST(DatabaseDisk, ALoadFailingForWantOfDescriptorsSaysSoAndIsNoDamage)
{
    // The reason is an empty string when the limit can be used, so its first character decides
    // whether to skip. A skipped test shows up with the reason and does not count as passed.
    if (const char *reason = OrvelloTest::DescriptorsUsedUp::unusableReason(); *reason)
        GTEST_SKIP() << reason;
    OrvelloTest::TempDir dir;
    const QString folder = dir.filePath("db");
    saveFilled(folder);
    {
        ScopedDatabase loaded;
        // Holds the shortage only to the end of this block. It is created after the folder is
        // saved and the database made, so the load alone meets the shortage, and it must be gone
        // before the file below can be opened.
        const OrvelloTest::DescriptorsUsedUp usedUp;
        ASSERT_TRUE(usedUp.lowered());
        try {
            loadExisting(loaded.id(), folder);
            ADD_FAILURE() << "the load succeeded";
        } catch (const Archive::load_exception &error) {
            // EMFILE is the system's code for a process that has used up its own descriptors. The
            // folder is untouched at this point, so the same load could succeed later.
            EXPECT_EQ(error.passingError(), EMFILE);
            EXPECT_TRUE(error.detail().contains("Too many open files")) << error.detail().toStdString();
        }
    }
    {
        QFile file(folder + "/entries.vesk");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a stream at all");
    }
    ScopedDatabase loaded;
    try {
        loadExisting(loaded.id(), folder);
        ADD_FAILURE() << "the load succeeded";
    } catch (const Archive::load_exception &error) {
        // The code of 0 is what tells lasting damage from a passing trouble, so a caller can
        // decide whether trying again makes sense.
        EXPECT_EQ(error.passingError(), 0);
    }
}

// The text form names the file and the reason as the binary form does.
TEST(DatabaseDisk, AFailedLoadOfTheTextFormNamesTheFileAndTheReason)
{
    const struct
    {
        const char *name;
        std::function<QByteArray(const QByteArray &)> damage;
        QString detail;
    } cases[] = {
        {"cut short", [](const QByteArray &bytes) { return bytes.left(bytes.size() * 2 / 3); },
         "single.veskt: Error reading from file: the file ends before the data it announces"},
        {"a number that is not one",
         [](const QByteArray &bytes) {
             QByteArray damaged = bytes;
             // The literal takes 8 bytes with its closing zero, so 1 is taken off to give the 7 of
             // the tag itself. The position is thus just behind the tag, and a number such as 12
             // becomes x12.
             const qsizetype value = damaged.indexOf("<int32>") + qsizetype(sizeof "<int32>") - 1;
             return value > 0 ? damaged.insert(value, "x") : damaged;
         },
         "single.veskt: Error reading from file: the text \"x%1\" where a whole number was expected"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OrvelloTest::TempDir dir;
        const QString path = dir.filePath("single.veskt");
        {
            Archive::DatabaseFormat format = testFormat();
            format.singleFile = true;
            format.binary = false;
            ScopedDatabase saved(format);
            startNew(saved.id(), path);
            fill(saved.id());
            Archive::saveDatabase(saved.id());
        }
        const QByteArray bytes = fileBytes(path);
        const qsizetype value = bytes.indexOf("<int32>");
        // Makes sure that the saved text has a number tag at all, since both the damage and the
        // expected message are built on its position.
        ASSERT_GT(value, 0);
        // Cuts out the digits between the tag and the next '<'. With the tag at 100 and the number
        // 12, the text starts at 107 and the next '<' is at 109, so the length is 109 - 100 - 7 =
        // 2.
        const QByteArray firstNumber = bytes.mid(value + 7, bytes.indexOf('<', value + 7) - value - 7);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.damage(bytes));
        }
        ScopedDatabase loaded;
        try {
            loadExisting(loaded.id(), path);
            ADD_FAILURE() << "the load succeeded";
        } catch (const Archive::load_exception &error) {
            EXPECT_EQ(error.code(), Error::FileOpenError);
            // The message quotes the number as it stood in the file, which is known only once the
            // file has been written. The case that cuts the file short has no place marker and is
            // used as it is.
            const QString expected =
                c.detail.contains("%1") ? c.detail.arg(QString::fromLatin1(firstNumber)) : c.detail;
            EXPECT_EQ(error.detail(), expected) << error.detail().toStdString();
        }
    }
}

TEST(DatabaseDisk, LoadRefusals)
{
    OrvelloTest::TempDir dir;
    // This database was never given a format or schema, so both loading and saving must be refused
    // before they come to look at the path.
    Archive::Database unset;
    Archive::LoadRequest request = newRequest(dir.filePath("db"));
    EXPECT_EQ(errorCodeOf([&] { unset.load(request); }), Error::DatabaseNotInitialised);
    EXPECT_EQ(errorCodeOf([&] { unset.save(true, false); }), Error::DatabaseNotInitialised);

    ScopedDatabase database;
    // A request for a new database names a folder that already exists. It is refused and does not
    // take over what is there, and the database is not left marked as modified.
    Archive::LoadRequest existing = newRequest(dir.path());
    EXPECT_EQ(errorCodeOf([&] { Archive::loadDatabase(existing, database.id()); }), Error::FileOpenError);
    EXPECT_FALSE(database->isModified());
    EXPECT_EQ(errorCodeOf([&] { Archive::loadDatabase(request, 4242); }), Error::DatabaseNotPresent);
}

TEST(DatabaseDisk, HeaderWithoutSaveUuidGivesANullSaveUuid)
{
    OrvelloTest::TempDir dir;
    const QString folder = dir.filePath("db");
    saveFilled(folder,
               [](const ScopedDatabase &saved) { Archive::saveDatabase(saved.id(), Archive::kSaveWithNewSaveUuid); });
    const QUuid uuid = QUuid::createUuid();
    // The folder was saved with a save UUID, so the null one expected below can only come from the
    // replaced header. The new database UUID proves that this header is the one that was read.
    writeHeader(folder + "/.test_project", uuid, false);

    ScopedDatabase loaded;
    const Archive::LoadRequest request = loadExisting(loaded.id(), folder);
    EXPECT_EQ(loaded->uuid(), uuid);
    EXPECT_TRUE(loaded->saveUuid().isNull());
    EXPECT_EQ(request.headerData, QByteArray("header"));
}

TEST(DatabaseDisk, OldSingleFilesHoldOnlyTheDatabaseUuid)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("old.vesk");
    const QUuid uuid = QUuid::createUuid();
    const Entry entry(5);
    // The file is built by hand because it uses the older layout under its own type code. In it
    // the database frame starts with a single UUID, and array ids with their contents follow until
    // the end mark.
    BinaryOutStream out(kVersion - 100);
    out.open(path, "old header");
    out.writeFramed(TypeCode::OldFormatArchiveDatabase, [&] {
        out.writeUuid(uuid);
        out.writeUInt32(kSmall);
        out.writeFramed(TypeCode::ArchiveArray, [&] {
            out.writeUInt32(1);
            out.writeFramed(TypeCode::ObjectBase, [&] {
                out.writeUInt32(0).writeUInt32(0x01000003).writeUInt32(1234);
                out.writeObject(&entry);
            });
        });
        // An array that is not stored is present by its id alone, with no frame behind it. The
        // reader has to know this from the schema, or it would take the end mark for the array's
        // contents.
        out.writeUInt32(kScratch);
        out.writeUInt32(Archive::kSchemaEnd);
    });
    out.close();

    ScopedDatabase loaded;
    const Archive::LoadRequest request = loadExisting(loaded.id(), path);
    EXPECT_EQ(loaded->uuid(), uuid);
    EXPECT_TRUE(loaded->saveUuid().isNull());
    EXPECT_EQ(request.headerData, QByteArray("old header"));
    EXPECT_EQ(request.fileVersion, kVersion - 100);
    // The numbers written into the slot must come back unchanged: id 0, the two words that follow
    // it, and the value 5 of the record. The array is also marked as changed, so that a later save
    // brings it to the current layout.
    EXPECT_EQ(slotsOf(loaded.id(), kSmall), (std::vector<SlotImage>{{0, 0x01000003, 1234, 5}}));
    EXPECT_TRUE(loaded->array(kSmall).dirtyMarks().any());
}

TEST(DatabaseDisk, RetiredIdsStayRetiredAcrossSaveAndLoad)
{
    OrvelloTest::TempDir dir;
    const QString folder = dir.filePath("db");
    {
        ScopedDatabase saved;
        startNew(saved.id(), folder);
        // Every add counts the id's re-use; after 255 the slot can never be
        // added to again.
        for (int round = 0; round < 255; ++round) {
            // Adds to slot 2 by name each time, so all 255 uses fall on one slot and the others
            // stay fresh.
            addEntry(saved.id(), kSmall, round, 2);
            removeEntry(saved.id(), kSmall, 2);
        }
        ASSERT_TRUE(saved->array(kSmall).isRetired(2));
        addEntry(saved.id(), kSmall, 7, 3);
        Archive::saveDatabase(saved.id());
    }

    ScopedDatabase loaded;
    loadExisting(loaded.id(), folder);
    // The top byte of the sequence carries the count of uses, and 255 is 0xFF, the most it can
    // hold. It has to be stored even for an empty slot, or the id would come back into use after a
    // load.
    EXPECT_EQ(Archive::getObject(kSmall, 2, loaded.id()).getSequence() >> 24, 0xFFu);
    EXPECT_FALSE(loaded->array(kSmall).allocator().isFree(2));
    EXPECT_EQ(errorCodeOf([&] { addEntry(loaded.id(), kSmall, 1, 2); }), Error::IdAllocationFailedOnAdd);

    // The capacity of 5 allows ids 0 to 4. Id 2 is retired and id 3 is taken, which leaves 0, 1
    // and 4. They are sorted first because the order in which they are given out is not part of
    // the check.
    std::vector<uint32_t> given;
    for (int i = 0; i < 3; ++i)
        given.push_back(addEntry(loaded.id(), kSmall, i));
    std::sort(given.begin(), given.end());
    EXPECT_EQ(given, (std::vector<uint32_t>{0, 1, 4}));
    EXPECT_EQ(errorCodeOf([&] { addEntry(loaded.id(), kSmall, 9); }), Error::IdAllocationFailedOnAdd);
}

TEST(DatabaseDisk, FailedSaveKeepsThePreviousFilesAndTheModifiedFlag)
{
    OrvelloTest::TempDir dir;
    const QString folder = dir.filePath("db");
    ScopedDatabase database;
    startNew(database.id(), folder);
    fill(database.id());
    Archive::saveDatabase(database.id());
    const QByteArray header = fileBytes(folder + "/.test_project");
    const QByteArray singles = fileBytes(folder + "/singles/5.vesk");

    // A folder where the array's file belongs cannot be replaced by a file.
    ASSERT_TRUE(QFile::remove(folder + "/small.vesk"));
    ASSERT_TRUE(QDir(folder).mkdir("small.vesk"));
    setValue(database.id(), kSingles, 5, 77);
    addEntry(database.id(), kSmall, 1);
    // Asks for a new save UUID on purpose: a successful save would have changed the header, so its
    // unchanged bytes below show that no part of the failed one reached the folder.
    const int code = errorCodeOf([&] { Archive::saveDatabase(database.id(), Archive::kSaveWithNewSaveUuid); });
    EXPECT_EQ(code, Error::FileSaveError);
    EXPECT_TRUE(database->isModified());
    EXPECT_EQ(fileBytes(folder + "/.test_project"), header);
    EXPECT_TRUE(database->array(kSmall).dirtyMarks().any());

    // A save is one unit: the arrays written before the failing one are not
    // on disk either, and stay marked for the next save.
    EXPECT_EQ(fileBytes(folder + "/singles/5.vesk"), singles);
    EXPECT_TRUE(database->array(kSingles).dirtyMarks().any());
    // Only the database folder may remain in the parent, hidden entries included. A staged copy
    // left behind by the failed save would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"db"});
    ASSERT_TRUE(QDir(folder).rmdir("small.vesk"));
    // With the obstacle gone, the same database saves without any further edit. This works because
    // the failure kept both the modified flag and the marks of the changed arrays; had either been
    // cleared, the changes would be missing from disk.
    Archive::saveDatabase(database.id());
    EXPECT_FALSE(database->isModified());
    EXPECT_NE(fileBytes(folder + "/.test_project"), header);
    EXPECT_NE(fileBytes(folder + "/singles/5.vesk"), singles);
    EXPECT_TRUE(QFileInfo(folder + "/small.vesk").isFile());
}

// A failed save says why in the log.
TEST(DatabaseDisk, FailedSaveIsLogged)
{
    OrvelloTest::TempDir dir;
    const QString folder = dir.filePath("db");
    ScopedDatabase database;
    Archive::LoadRequest created = newRequest(folder);
    Archive::loadDatabase(created, database.id());
    fill(database.id());
    Archive::saveDatabase(database.id());

    ASSERT_TRUE(QFile::remove(folder + "/small.vesk"));
    ASSERT_TRUE(QDir(folder).mkdir("small.vesk"));
    addEntry(database.id(), kSmall, 1);
    // The capture starts after the first, successful save, so that the message looked for can only
    // come from the failing one.
    OrvelloTest::LogCapture log;
    EXPECT_EQ(errorCodeOf([&] { Archive::saveDatabase(database.id(), Archive::kSaveWithNewSaveUuid); }),
              Error::FileSaveError);
    EXPECT_TRUE(log.contains("Writing database")) << "the reason of a failed save reaches the log";
}

TEST(DatabaseDisk, FailedSingleFileSaveKeepsThePreviousFile)
{
    OrvelloTest::TempDir dir;
    Archive::DatabaseFormat format = testFormat();
    format.singleFile = true;
    const QString path = dir.filePath("db.vesk");
    ScopedDatabase database(format);
    // The hook reads this flag by reference, so the first save goes through and the later one
    // breaks off once the small array is reached, with part of the file already written.
    bool failWrites = false;
    Archive::DatabaseHooks hooks;
    hooks.arrayWritten = [&](uint32_t, uint32_t arrayId, uint32_t) {
        if (failWrites && arrayId == kSmall)
            throw std::runtime_error("disk gone");
    };
    Archive::LoadRequest created = newRequest(path);
    created.hooks = &hooks;
    Archive::loadDatabase(created, database.id());
    fill(database.id());
    Archive::saveDatabase(database.id());
    const QByteArray before = fileBytes(path);
    ASSERT_FALSE(before.isEmpty());

    failWrites = true;
    setValue(database.id(), kEntries, 0, 5);
    EXPECT_EQ(errorCodeOf([&] { Archive::saveDatabase(database.id()); }), Error::FileSaveError);
    EXPECT_EQ(fileBytes(path), before);
    // A temporary file left by the broken save would be listed here, hidden or not. The previous
    // file itself must be unchanged to the byte.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"db.vesk"});
    EXPECT_TRUE(database->isModified());
}

TEST(DatabaseDisk, LoadInstallsHooksThatSavesCall)
{
    OrvelloTest::TempDir dir;
    ScopedDatabase database;
    std::vector<std::string> calls;
    Archive::DatabaseHooks hooks;
    // The hooks are installed by the load and not by the save, and the strings record the order of
    // the calls. Only the array that was changed is reported between the start and end notices.
    hooks.saveNotification = [&](uint32_t, bool starting) { calls.push_back(starting ? "start" : "end"); };
    hooks.arrayWritten = [&](uint32_t, uint32_t arrayId, uint32_t count) {
        calls.push_back("array " + std::to_string(arrayId) + " of " + std::to_string(count));
    };
    int objects = 0;
    hooks.objectWritten = [&](uint32_t, uint32_t, uint32_t) { ++objects; };
    Archive::LoadRequest created = newRequest(dir.filePath("db"));
    created.hooks = &hooks;
    Archive::loadDatabase(created, database.id());
    addEntry(database.id(), kEntries, 1);
    addEntry(database.id(), kEntries, 2);
    Archive::saveDatabase(database.id());
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "array 1 of 2", "end"}));
    EXPECT_EQ(objects, 2);
}

TEST(DatabaseDisk, FileTimeIsTheHeaderFilesTime)
{
    OrvelloTest::TempDir dir;
    const QString folder = dir.filePath("db");
    ScopedDatabase database;
    // A database without a path has no header file to ask, and gives 0.
    EXPECT_EQ(Archive::getDatabaseFileTime(database.id()), 0u);
    startNew(database.id(), folder);
    Archive::saveDatabase(database.id());

    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1500000000);
    QFile header(folder + "/.test_project");
    // Opens the header without truncating it, as setFileTime() needs an open file. It is closed
    // before the query so that nothing is still pending that could touch the time again.
    ASSERT_TRUE(header.open(QIODevice::ReadWrite));
    ASSERT_TRUE(header.setFileTime(stamp, QFileDevice::FileModificationTime));
    header.close();
    EXPECT_EQ(Archive::getDatabaseFileTime(database.id()), 1500000000u);
}

TEST(DatabaseDisk, ClearKeepsSaveUuidAndHeaderData)
{
    OrvelloTest::TempDir dir;
    ScopedDatabase database;
    Archive::LoadRequest created = newRequest(dir.filePath("first"));
    created.headerData = "kept";
    Archive::loadDatabase(created, database.id());
    fill(database.id());
    Archive::saveDatabase(database.id(), Archive::kSaveWithNewSaveUuid);
    const QUuid saveUuid = database->saveUuid();
    const QUuid firstUuid = database->uuid();

    Archive::clearDatabase(database.id());
    // Clearing drops the path, the database UUID and the records but keeps the save UUID and the
    // header bytes. Code that reuses a cleared database therefore cannot take a save UUID that is
    // set as a sign that something is loaded.
    EXPECT_TRUE(database->path().isEmpty());
    EXPECT_TRUE(database->uuid().isNull());
    EXPECT_EQ(database->saveUuid(), saveUuid);
    EXPECT_EQ(database->headerData(), QByteArray("kept"));
    EXPECT_EQ(Archive::getArraySlotCount(kEntries, database.id()), 0u);

    startNew(database.id(), dir.filePath("second"));
    EXPECT_FALSE(database->uuid().isNull());
    EXPECT_NE(database->uuid(), firstUuid);
}

TEST(DatabaseDisk, SingleObjectFiles)
{
    OrvelloTest::TempDir dir;
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const QString path = dir.filePath(binary ? "object.vesk" : "object.veskt");
        ASSERT_TRUE(Archive::saveObjectFile(ObjectPtr::make<Entry>(42, "answer"), path, binary, kVersion));
        const ObjectPtr loaded = Archive::loadObjectFile(path, binary, kVersion);
        ASSERT_NE(loaded.as<Entry>(), nullptr);
        EXPECT_EQ(loaded.as<Entry>()->value, 42);
        EXPECT_EQ(loaded.as<Entry>()->text, "answer");

        // Writing over the same path checks that a null object can be stored too. A null result
        // from a load is therefore not proof of failure: a stored null, an absent file, a folder
        // and a damaged file all give the same answer.
        ASSERT_TRUE(Archive::saveObjectFile(ObjectPtr(), path, binary, kVersion));
        EXPECT_TRUE(Archive::loadObjectFile(path, binary, kVersion).isNull());
    }
    EXPECT_TRUE(Archive::loadObjectFile(dir.filePath("absent.vesk"), true, kVersion).isNull());
    EXPECT_TRUE(Archive::loadObjectFile(dir.path(), true, kVersion).isNull());
    const QString damaged = dir.writeFile("damaged.vesk", "junk");
    EXPECT_TRUE(Archive::loadObjectFile(damaged, true, kVersion).isNull());
    // The save reports failure through its result when the parent folders do not exist.
    EXPECT_FALSE(Archive::saveObjectFile(ObjectPtr(), dir.filePath("missing/folder/object.vesk"), true, kVersion));
}

} // namespace

namespace {

std::uint64_t peakMemoryBytes()
{
    struct rusage usage
    {};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives this value in KiB, hence the factor of 1024. It is the highest use so far and
    // never falls, so a difference between two calls shows only how far a new peak rose above the
    // old one.
    return std::uint64_t(usage.ru_maxrss) * 1024;
}

// The records a save-loop generation writes: every one of them carries the
// generation, so a folder holding arrays of two saves shows two values.
const std::vector<std::pair<uint32_t, uint32_t>> kStamped{
    {kEntries, 0}, {kEntries, 1}, {kEntries, 2}, {kChunked, 0}, {kChunked, 150}, {kChunked, 250},
    {kSingles, 1}, {kSingles, 2}, {kSingles, 3}, {kSmall, 0},   {kSmall, 4},
};

void stamp(uint32_t databaseId, int generation)
{
    // One transaction covers all the stamped records, so the database itself never holds two
    // generations between saves. Mixed values found on disk can then only come from the save.
    Archive::EditTransaction transaction(databaseId);
    for (const auto &[arrayId, objectId] : kStamped) {
        if (Archive::getObject(arrayId, objectId, databaseId).isObject())
            Archive::editObject(arrayId, objectId, databaseId).as<Entry>()->value = generation;
        else {
            // addObject() takes the id by reference, and the pair in the constant list cannot be
            // changed, so it is given a copy.
            uint32_t id = objectId;
            Archive::addObject(arrayId, id, ObjectPtr::make<Entry>(generation), databaseId);
        }
    }
    transaction.commit();
}

// Saves the database at the path in place again and again, each save a new
// generation, saying "saved <n>" after each, until it is killed.
[[maybe_unused]] const OrvelloTest::ChildMode saveLoop("database-save-loop", [](const QStringList &arguments) -> int {
    const QString path = arguments.value(0);
    ScopedDatabase database;
    int generation = 0;
    // A later round continues from the generation found on disk. The numbers therefore keep rising
    // over the rounds, and a folder that fell back to an older save can be recognised by its
    // value.
    if (QFileInfo::exists(path)) {
        loadExisting(database.id(), path);
        generation = valueOf(Archive::getObject(kEntries, 0, database.id()));
    } else {
        startNew(database.id(), path);
    }
    for (;;) {
        stamp(database.id(), ++generation);
        Archive::saveDatabase(database.id());
        // The line is printed only after the save has returned, so a reported generation is one
        // that must survive the kill. The flush is needed because output to a pipe is buffered,
        // and SIGKILL would discard what is still waiting.
        std::printf("saved %d\n", generation);
        std::fflush(stdout);
    }
});

int lastSavedGeneration(const QByteArray &output)
{
    // Searches from the end, as the output has a line for each save. With "saved 7" and "saved 8"
    // on two lines, the last match is at 8, the digits begin at 14 and the line ends at 15, so the
    // length is 15 - 8 - 6 = 1 and the result is 8. No match gives 0, which any generation
    // satisfies.
    const qsizetype at = output.lastIndexOf("saved ");
    if (at < 0)
        return 0;
    return output.mid(at + 6, output.indexOf('\n', at) - at - 6).toInt();
}

} // namespace

// A crafted folder costs neither memory nor time: a sparse array file is
// refused by what it really holds, not read as gigabytes of zeros.
TEST(DatabaseDisk, SparseArrayFileIsRefusedWithoutReadingIt)
{
    OrvelloTest::TempDir dir;
    const QString folder = dir.filePath("db");
    saveFilled(folder);
    makeSparse(folder + "/entries.vesk", qint64(3700) << 20);
    // Measured after the folder has been saved and the hole made, so that only the load counts.
    // The file claims 3700 MiB, while the load may raise the peak by less than 64 MiB.
    const std::uint64_t memoryBefore = peakMemoryBytes();
    QElapsedTimer timer;
    timer.start();
    ScopedDatabase loaded;
    OrvelloTest::LogCapture log;
    EXPECT_EQ(errorCodeOf([&] { loadExisting(loaded.id(), folder); }), Error::FileOpenError);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_LT(peakMemoryBytes() - memoryBefore, std::uint64_t(64) << 20);
}

// Saves in place killed at random points: the folder always loads as one
// complete save, never as arrays of two, and never older than the last save
// the writer reported; what the killed saves left beside it is gone after
// the next load.
TEST(DatabaseDisk, SaveKilledPartWayLeavesOneCompleteSave)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("db");
    // The fixed seed gives the same series of waits in each run. Where a kill lands in a save
    // still depends on the machine.
    QRandomGenerator random(18);
    int kills = 0;
    int leftovers = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<QProcess> writer = OrvelloTest::startChild("database-save-loop", {path});
        // Waiting for a first report makes sure that at least one complete save exists before the
        // kill; otherwise there might be nothing to load.
        ASSERT_TRUE(OrvelloTest::waitForChildLine(*writer, "saved")) << "the writer never saved";
        // Waits up to 40 milliseconds, in microseconds, so that the kills are spread over
        // different stages of the save loop.
        QThread::usleep(random.bounded(40000));
        ::kill(pid_t(writer->processId()), SIGKILL);
        ASSERT_TRUE(writer->waitForFinished(30000));
        // A process ended by a signal counts as crashed. The total is compared with 20 at the end,
        // so a writer that stopped by itself in any round would be noticed.
        kills += writer->exitStatus() == QProcess::CrashExit;
        const int reported = lastSavedGeneration(writer->readAllStandardOutput());
        // Counts what lies beside the database folder, taking off 1 for the folder itself. It must
        // be done before the load below, which clears such leftovers away.
        leftovers += QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() - 1;

        ScopedDatabase loaded;
        loadExisting(loaded.id(), path);
        // Collecting the values in a set leaves one element if all the records come from the same
        // save. Two elements mean that arrays of different saves were mixed.
        std::set<int> generations;
        for (const auto &[arrayId, objectId] : kStamped)
            generations.insert(valueOf(Archive::getObject(arrayId, objectId, loaded.id())));
        ASSERT_EQ(generations.size(), 1u)
            << "arrays of two saves: " << *generations.begin() << " and " << *generations.rbegin();
        // The folder may be ahead of the report: a kill can fall after a save has finished and
        // before its line is printed. Less than the reported number would mean a lost save.
        EXPECT_GE(*generations.begin(), reported) << "a save reported done was lost";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"db"});
    }
    EXPECT_EQ(kills, 20);
    // Not a condition of the behaviour, but of the test: some kills must have
    // met a save in the middle, or nothing was tried.
    RecordProperty("kills_that_left_a_staged_save", leftovers);
}

// What killed saves left, inside the folder (temporary files of replaced
// files) and beside it (staged folders and files), goes with the next load
// or save; a staged folder whose writer still runs, and files that are no
// leftovers, stay.
TEST(DatabaseDisk, LeftoversOfKilledSavesAreRemovedByTheNextLoadOrSave)
{
    for (const bool byLoad : {true, false}) {
        SCOPED_TRACE(byLoad ? "load" : "save");
        OrvelloTest::TempDir dir;
        const QString folder = dir.filePath("db");
        saveFilled(folder);
        const QStringList planted{"db/entries.vesk.AbC123", "db/chunked/0-99.vesk.Xy12Z9", "db/.test_project.q1w2e3",
                                  "db.saving-AbCdEf/entries.vesk", "db.saving-123456"};
        for (const QString &name : planted)
            dir.writeFile(name, "left over");
        // These two names come close to leftovers without being any. The first ends in a dot and
        // six letters like the temporary files but does not start with the name of a database
        // file; the second differs from a staged name after "db.saving".
        dir.writeFile("db/notes.txt.backup", "the user's");
        dir.writeFile("db.savings", "the user's");
        // A save of another process under way holds its staged folder.
        dir.writeFile("db.saving-Held01/entries.vesk", "being written");
        // The lock belongs to this open descriptor, so an attempt made through another descriptor
        // meets it even within the same process. That lets the test play the part of a second
        // writer without starting one.
        const int held =
            ::open(QFile::encodeName(dir.filePath("db.saving-Held01")).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);

        ScopedDatabase database;
        OrvelloTest::LogCapture log;
        if (byLoad) {
            loadExisting(database.id(), folder);
        } else {
            // Starts at another path and is then pointed at the folder, so the folder is never
            // loaded in this branch. Whatever is cleaned up must be the work of the save.
            startNew(database.id(), dir.filePath("other"));
            database->setPath(folder);
            addEntry(database.id(), kEntries, 5);
            Archive::saveDatabase(database.id());
        }
        for (const QString &name : planted)
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
        EXPECT_TRUE(log.contains("left by a save that did not finish"));
        EXPECT_EQ(fileBytes(dir.filePath("db/notes.txt.backup")), "the user's");
        EXPECT_EQ(fileBytes(dir.filePath("db.savings")), "the user's");
        EXPECT_EQ(fileBytes(dir.filePath("db.saving-Held01/entries.vesk")), "being written");
        ::close(held);
    }
}

// Ids past the capacity are refused, at exactly the capacity. An array of
// capacity 0 keeps the allocator's reading of it: highest id 0, so slot 0
// and nothing beyond.
TEST(DatabaseDisk, SlotsAtOrPastTheCapacityAreRefused)
{
    constexpr uint32_t kNone = 6;
    std::vector<Archive::ArraySchema> schema = testSchema();
    // Goes in before the last entry of the test schema, so that entry stays last. The same
    // extended schema has to be given to the loading database further down, or the additional
    // array would be unknown to it.
    schema.insert(schema.end() - 1, {kNone, Archive::kBinaryFilesFlag, "none", 0});
    struct Case
    {
        const char *file;
        uint32_t arrayId;
        uint32_t id;
        bool loads;
    };
    // The cases come in pairs around each limit: 4 and 5 for a capacity of 5, 49 and 50 for 50,
    // and 0 and 1 for the array of capacity 0. An error of one in either direction would make one
    // of a pair fail.
    const Case cases[] = {
        {"small.vesk", kSmall, 4, true},         {"small.vesk", kSmall, 5, false},
        {"singles/49.vesk", kSingles, 49, true}, {"singles/50.vesk", kSingles, 50, false},
        {"none.vesk", kNone, 0, true},           {"none.vesk", kNone, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " id " + std::to_string(c.id));
        OrvelloTest::TempDir dir;
        const QString folder = dir.filePath("db");
        {
            OrvelloTest::ScopedDatabase saved(testFormat(), schema);
            startNew(saved.id(), folder);
            Archive::saveDatabase(saved.id(), Archive::kSaveEvenIfUnmodified);
        }
        // The empty database has no single-id files, so their folder may not exist yet and is
        // created before the file is written.
        QDir().mkpath(QFileInfo(folder + "/" + c.file).absolutePath());
        writeArrayFile(folder + "/" + c.file, [&](OutStream &out) {
            out.writeFramed(TypeCode::ArchiveArray, [&] {
                out.writeUInt32(1);
                out.writeFramed(TypeCode::ObjectBase, [&] {
                    out.writeUInt32(c.id).writeUInt32(0x01000001).writeUInt32(1);
                    out.writeObject(std::make_unique<Entry>(7).get());
                });
            });
        });
        OrvelloTest::ScopedDatabase loaded(testFormat(), schema);
        if (c.loads) {
            loadExisting(loaded.id(), folder);
            EXPECT_EQ(valueOf(Archive::getObject(c.arrayId, c.id, loaded.id())), 7);
        } else {
            EXPECT_EQ(errorCodeOf([&] { loadExisting(loaded.id(), folder); }), Error::FileOpenError);
            EXPECT_EQ(Archive::getArraySlotCount(c.arrayId, loaded.id()), 0u);
        }
    }
}

// A load that asks for it drops the slots past the capacity, from a whole
// array file and from chunks, says so in the log and keeps the others.
TEST(DatabaseDisk, ALoadCanSkipSlotsPastTheCapacity)
{
    OrvelloTest::TempDir dir;
    const QString folder = dir.filePath("db");
    {
        ScopedDatabase saved;
        startNew(saved.id(), folder);
        Archive::saveDatabase(saved.id(), Archive::kSaveEvenIfUnmodified);
    }
    // Writes the records under just the ids it is given, in that order, so a file can hold ids
    // which an ordinary add to the array would not accept.
    auto writeSlots = [](const QString &path, std::vector<std::pair<quint32, int>> records) {
        writeArrayFile(path, [&](OutStream &out) {
            out.writeFramed(TypeCode::ArchiveArray, [&] {
                out.writeUInt32(quint32(records.size()));
                // Not a structured binding: clang 14 refuses one captured
                // by the lambda.
                for (const auto &record : records) {
                    out.writeFramed(TypeCode::ObjectBase, [&] {
                        out.writeUInt32(record.first).writeUInt32(0x01000001).writeUInt32(1);
                        out.writeObject(std::make_unique<Entry>(record.second).get());
                    });
                }
            });
        });
    };
    // Of the ids 4, 5 and 900 only 4 lies below the capacity of 5, which makes two skipped
    // records. The chunk for id 50 stands exactly at the singles array's capacity and accounts for
    // the one skipped there.
    writeSlots(folder + "/small.vesk", {{4, 1}, {5, 2}, {900, 3}});
    writeSlots(folder + "/singles/50.vesk", {{50, 4}});

    OrvelloTest::LogCapture log;
    ScopedDatabase loaded;
    Archive::LoadRequest request = openRequest(folder);
    request.skipSlotsPastCapacity = true;
    Archive::loadDatabase(request, loaded.id());

    EXPECT_EQ(valueOf(Archive::getObject(kSmall, 4, loaded.id())), 1);
    EXPECT_EQ(Archive::getArrayObjectCount(kSmall, loaded.id()), 1u);
    // The slot count follows the highest id that was kept, 4 + 1 = 5. The skipped id 900 must not
    // have stretched the array.
    EXPECT_EQ(Archive::getArraySlotCount(kSmall, loaded.id()), 5u);
    EXPECT_EQ(Archive::getArrayObjectCount(kSingles, loaded.id()), 0u);
    EXPECT_TRUE(log.contains("Skipped 2 records of array \"small\" at or past its capacity of 5"));
    EXPECT_TRUE(log.contains("Skipped 1 records of array \"singles\" at or past its capacity of 50"));
}

// The staged copy of a save lands beside the folder however its path is
// spelt: inside it, a save would copy the copy into itself.
TEST(DatabaseDisk, SaveInPlaceThroughAPathWithATrailingSlash)
{
    OrvelloTest::TempDir dir;
    const QString folder = dir.filePath("db");
    ScopedDatabase database;
    // With the slash at the end, a staged name made by appending to the path would fall inside the
    // folder, as db/.saving-..., and not beside it.
    startNew(database.id(), folder + "/");
    fill(database.id());
    Archive::saveDatabase(database.id());
    // The second save is the one that matters here, as it replaces a folder that already exists.
    // The value 42 is read back at the end through the path without the slash, showing that both
    // spellings lead to the same database.
    setValue(database.id(), kEntries, 0, 42);
    Archive::saveDatabase(database.id());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"db"});
    EXPECT_TRUE(QDir(folder).entryList({"*.saving-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());

    ScopedDatabase loaded;
    loadExisting(loaded.id(), folder);
    EXPECT_EQ(valueOf(Archive::getObject(kEntries, 0, loaded.id())), 42);
}
