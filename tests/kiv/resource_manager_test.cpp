/*
 * Tests the manager that ties resource keys to files. An entry is found by its key or by a hash of
 * the file's content, counts its uses per kind of record, and is marked stored when its file
 * belongs to the location's resources folder. The early tests cover hashing, importing,
 * registering and counting on their own. The later ones build on these to collect, export and
 * clear files, and the last one loads a whole location. Real files in a temporary folder are used
 * throughout, told apart by seed and size.
 */
#include "location_record_support.h"

#include "forvane/media_clip.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/project_revision.h"
#include "kiv/resource_manager.h"
#include "kiv/root_objects.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/io/file_archive.h"

#include <orvello_test/temp_dir.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using Forvane::MediaClip;

namespace {

using namespace KivTest;

// The kinds are bits and can be joined into a mask, whereas referenceCounts is indexed from 0 to 4
// in the order of these constants: project, clip, panorama, override, playlist.
constexpr quint32 kProject = ResourceManager::ProjectFile;
constexpr quint32 kClip = ResourceManager::MediaClipSource;
constexpr quint32 kPanorama = ResourceManager::PanoramaBackground;
constexpr quint32 kOverride = ResourceManager::OverrideBackground;
constexpr quint32 kPlaylist = ResourceManager::PlaylistBackground;

// A key known in advance lets a test name a file after it, or put it into a record, before the
// manager has seen either.
const QUuid movieKey = QUuid::fromString(QStringLiteral("{0b7e51a2-3c44-4d55-8e66-7f8091a2b3c4}"));

// Content of a given size whose bytes depend on a seed.
QByteArray content(qint64 size, char seed)
{
    // The bytes may start uninitialized because the loop sets each of them.
    QByteArray bytes(size, Qt::Uninitialized);
    // The sum seed + i * 7 alone repeats every 256 bytes; i / 4096 makes neighbouring blocks
    // differ. With seed 'a', byte 0 is 97 and byte 4096 is 98.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 4096);
    return bytes;
}

// The expected hashes are put together here by hand, so a change in what is hashed, or in which
// order, makes the test fail even if file and data hashing still agree with each other.
TEST(ResourceManagerTest, ContentHash)
{
    OrvelloTest::TempDir dir;
    const QByteArray small = content(5000, 'a');
    const QString path = dir.writeFile("a.bin", small);
    EXPECT_EQ(ResourceManager::hashFile(path), ResourceManager::hashData(small));
    EXPECT_EQ(ResourceManager::hashFile(path).size(), 16);

    // A file within the first MiB: its bytes and its decimal size.
    QCryptographicHash expected(QCryptographicHash::Md5);
    expected.addData(small);
    expected.addData(QByteArrayLiteral("5000"));
    EXPECT_EQ(ResourceManager::hashData(small), expected.result());

    // A longer file: the first MiB, the last MiB and the size.
    const QByteArray large = content(3 * ResourceManager::hashedPartBytes + 5, 'b');
    QCryptographicHash headAndTail(QCryptographicHash::Md5);
    headAndTail.addData(QByteArrayView(large).first(ResourceManager::hashedPartBytes));
    headAndTail.addData(QByteArrayView(large).last(ResourceManager::hashedPartBytes));
    headAndTail.addData(QByteArray::number(large.size()));
    EXPECT_EQ(ResourceManager::hashData(large), headAndTail.result());
    EXPECT_EQ(ResourceManager::hashFile(dir.writeFile("large.bin", large)), headAndTail.result());

    // An empty hash means that the file could not be read. Empty data is valid input and still
    // gives 16 bytes.
    EXPECT_TRUE(ResourceManager::hashFile(dir.filePath("missing.bin")).isEmpty());
    EXPECT_EQ(ResourceManager::hashData(QByteArray()).size(), 16);
}

// Two clips of one size that share their first MiB are different media.
TEST(ResourceManagerTest, FilesDifferingOnlyAfterTheFirstMebibyteAreTwoResources)
{
    OrvelloTest::TempDir dir;
    // The file is 300 bytes longer than one hashed part, so its tail begins at byte 300 and
    // overlaps the head. Together they cover the whole file.
    const qint64 size = ResourceManager::hashedPartBytes + 300;
    QByteArray first = content(size, 'c');
    QByteArray second = first;
    // Changes the very last byte; the third file below is changed 10 bytes past the head. Neither
    // change is visible in the first part or in the size, so the tail has to reveal both.
    second[size - 1] = char(second[size - 1] + 1);
    QByteArray third = first;
    third[ResourceManager::hashedPartBytes + 10] = char(third[ResourceManager::hashedPartBytes + 10] + 1);

    ResourceManager manager;
    const QUuid a = manager.importFile(dir.writeFile("take1.mov", first));
    const QUuid b = manager.importFile(dir.writeFile("take2.mov", second));
    const QUuid c = manager.importFile(dir.writeFile("take3.mov", third));
    EXPECT_FALSE(a.isNull());
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    EXPECT_EQ(manager.size(), 3u);
    EXPECT_EQ(manager.findResource(b), dir.filePath("take2.mov"));
}

// Identity goes by content: the path, name and suffix of a file play no part in whether it is
// already known.
TEST(ResourceManagerTest, ImportingByContentKeepsOneEntryPerContent)
{
    OrvelloTest::TempDir dir;
    const QString original = dir.writeFile("clip.mov", content(4000, 'd'));
    const QString copy = dir.writeFile("other/name.mp4", content(4000, 'd'));

    ResourceManager manager;
    const QUuid key = manager.importFile(original);
    EXPECT_EQ(manager.importFile(original), key);
    EXPECT_EQ(manager.importFile(copy), key);
    EXPECT_EQ(manager.size(), 1u);
    // Finding by file works for the second path too, although the entry keeps the path of the
    // first import.
    EXPECT_EQ(manager.findKeyForFile(copy), key);
    EXPECT_TRUE(manager.matchesFile(key, copy));

    const std::optional<ResourceEntry> entry = manager.getEntry(key);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->absolutePath, original);
    // Importing alone is not a use, so no kind is set until updateReference() or registerFile()
    // says so.
    EXPECT_EQ(entry->typeMask, 0u);
    EXPECT_FALSE(entry->stored);

    // An unreadable file gets no key and leaves no entry behind.
    EXPECT_TRUE(manager.importFile(dir.filePath("missing.mov")).isNull());
    EXPECT_TRUE(manager.findKeyForFile(dir.filePath("missing.mov")).isNull());
    EXPECT_FALSE(manager.matchesFile(key, dir.filePath("missing.mov")));
    EXPECT_EQ(manager.size(), 1u);
    EXPECT_TRUE(manager.findResource(QUuid::createUuid()).isEmpty());
}

// Here the key comes from a record and not from the manager, so it can clash with what is already
// known. The returned key is the one passed in, whatever the status.
TEST(ResourceManagerTest, RegisteringARecordsKey)
{
    OrvelloTest::TempDir dir;
    const QString picture = dir.writeFile("a.png", content(100, 'e'));
    // The same size as the first picture, so the content has to tell them apart.
    const QString other = dir.writeFile("b.png", content(100, 'f'));

    ResourceManager manager;
    struct Case
    {
        const char *name;
        quint32 kind;
        QUuid key;
        QString path;
        ResourceManager::RegisterStatus status;
        // The kinds expected on the entry of movieKey after the step, or 0 while it has no entry.
        quint32 maskAfter;
    };
    // The rows share one manager and build on each other, so their order matters. Rows four and
    // five need the entry made by row three. Other content under a known key is turned down and
    // adds no kind, while the same content adds the playlist bit although the status is just
    // KeyKnown.
    const Case cases[] = {
        {"null key", kPanorama, QUuid(), picture, ResourceManager::KeyKnown, 0},
        {"unreadable file", kPanorama, movieKey, dir.filePath("gone.png"), ResourceManager::Unreadable, 0},
        {"new key", kPanorama, movieKey, picture, ResourceManager::Registered, kPanorama},
        {"same key, other content", kPlaylist, movieKey, other, ResourceManager::KeyHasOtherContent, kPanorama},
        {"same key, same content", kPlaylist, movieKey, picture, ResourceManager::KeyKnown, kPanorama | kPlaylist},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ResourceManager::Registration result = manager.registerFile(c.kind, c.key, c.path);
        EXPECT_EQ(result.key, c.key);
        EXPECT_EQ(result.status, c.status);
        const std::optional<ResourceEntry> entry = manager.getEntry(movieKey);
        EXPECT_EQ(entry ? entry->typeMask : 0u, c.maskAfter);
    }
    EXPECT_EQ(manager.size(), 1u);
    EXPECT_EQ(manager.findResource(movieKey), picture);
}

// A kind's bit in typeMask follows its count: it is there while the count is above zero and goes
// away with the last use.
TEST(ResourceManagerTest, CountsUsesPerKind)
{
    OrvelloTest::TempDir dir;
    ResourceManager manager;
    const QUuid key = manager.importFile(dir.writeFile("clip.mov", content(10, 'g')));

    // Releasing a use that was never taken leaves the count at 0; an unsigned count that went
    // below would wrap to a huge number and keep the file in use.
    manager.updateReference(key, kClip, false);
    EXPECT_EQ(manager.getEntry(key)->referenceCounts[1], 0u);
    EXPECT_EQ(manager.getEntry(key)->typeMask, 0u);

    manager.updateReference(key, kClip, true);
    manager.updateReference(key, kClip, true);
    manager.updateReference(key, kPlaylist, true);
    // Two uses added and one released leave 1 at index 1, so the clip bit stays set next to the
    // playlist bit.
    manager.updateReference(key, kClip, false);
    EXPECT_EQ(manager.getEntry(key)->referenceCounts[1], 1u);
    EXPECT_EQ(manager.getEntry(key)->referenceCounts[4], 1u);
    EXPECT_EQ(manager.getEntry(key)->typeMask, kClip | kPlaylist);
    EXPECT_TRUE(manager.hasReferences(key, kClip));
    // The mask may join several kinds; the answer is false here because neither of the two has a
    // use.
    EXPECT_FALSE(manager.hasReferences(key, kProject | kOverride));

    manager.updateReference(key, kClip, false);
    EXPECT_EQ(manager.getEntry(key)->typeMask, kPlaylist);
    EXPECT_FALSE(manager.hasReferences(key, kClip));
    // A key without an entry has no uses, even when every bit of the mask is set.
    EXPECT_FALSE(manager.hasReferences(QUuid::createUuid(), 0xFFFFFFFFu));

    // Keys without entry change nothing.
    manager.updateReference(QUuid(), kClip, true);
    manager.updateReference(QUuid::createUuid(), kClip, true);
    EXPECT_EQ(manager.size(), 1u);
}

TEST(ResourceManagerTest, StoringData)
{
    OrvelloTest::TempDir dir;
    const QString resources = dir.filePath("resources");
    // The folder has to exist beforehand, as importData() does not create it; the last part of
    // this test relies on that.
    ASSERT_TRUE(QDir().mkpath(resources));
    ResourceManager manager;
    const QByteArray data = content(3000, 'h');
    const QUuid key = manager.importData(resources, data);
    ASSERT_FALSE(key.isNull());
    // The data comes without a file name, so the file is called by its key alone, with no suffix.
    const QString path = resources + "/" + key.toString();
    EXPECT_EQ(OrvelloTest::TempDir::readFile(path), data);
    const std::optional<ResourceEntry> entry = manager.getEntry(key);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->stored);
    EXPECT_EQ(entry->relativePath, path);
    EXPECT_EQ(manager.getStoredKeys(), std::set<QUuid>{key});

    // The content is already known, so both ways of importing return the first key and do not add
    // another entry.
    EXPECT_EQ(manager.importData(resources, data), key);
    EXPECT_EQ(manager.importFile(path), key);

    // A folder that cannot take the file: no key, no entry, no file.
    EXPECT_TRUE(manager.importData(dir.filePath("absent"), content(10, 'i')).isNull());
    EXPECT_EQ(manager.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("absent")));
}

// A file counts as a resource when its name up to the first dot is a key. The text file and the
// folder named like a key are both passed over.
TEST(ResourceManagerTest, ScanningAResourcesFolder)
{
    OrvelloTest::TempDir dir;
    const QString resources = dir.filePath("resources");
    const QUuid archiveKey = QUuid::createUuid();
    dir.writeFile("resources/" + movieKey.toString() + ".mov", content(50, 'j'));
    dir.writeFile("resources/" + archiveKey.toString() + ".tar.gz", content(60, 'k'));
    dir.writeFile("resources/notes.txt", content(10, 'l'));
    dir.writeFile("resources/" + QUuid::createUuid().toString() + "/inside.mov", content(10, 'm'));

    ResourceManager manager;
    // Registers the key for a file outside before the scan, which later meets the same key in the
    // folder.
    manager.registerFile(kClip, movieKey, dir.writeFile("outside.mov", content(50, 'j')));
    manager.scanFolder(resources);
    // Two entries: the one registered before and the packed file.
    EXPECT_EQ(manager.size(), 2u);

    // A key already known keeps its earlier entry.
    EXPECT_FALSE(manager.getEntry(movieKey)->stored);

    const std::optional<ResourceEntry> packed = manager.getEntry(archiveKey);
    ASSERT_TRUE(packed);
    EXPECT_TRUE(packed->stored);
    // The suffix starts at the first dot, so both parts of .tar.gz stay with the name.
    EXPECT_EQ(packed->relativePath, QDir::cleanPath(resources + "/" + archiveKey.toString() + ".tar.gz"));
    EXPECT_EQ(packed->hash, ResourceManager::hashData(content(60, 'k')));
    EXPECT_EQ(ResourceManager::getFileName(*packed), archiveKey.toString() + ".tar.gz");

    // A manager without earlier entries takes the movie from the folder, so the result above came
    // from the earlier registration and not from the file.
    ResourceManager fresh;
    fresh.scanFolder(resources);
    const std::optional<ResourceEntry> movie = fresh.getEntry(movieKey);
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->stored);
    EXPECT_EQ(ResourceManager::getFileName(*movie), movieKey.toString() + ".mov");
}

// An export name is the key plus the suffix of the file, taken from the first dot of the last path
// part.
TEST(ResourceManagerTest, FileNames)
{
    ResourceEntry entry;
    entry.key = movieKey;
    struct Case
    {
        QString absolutePath;
        QString relativePath;
        QString suffix;
    };
    const Case cases[] = {
        {"/m/clip.MOV", QString(), ".MOV"},
        {"/m/clip", QString(), QString()},
        {"/m/a.b/clip", QString(), QString()},
        {"/m/clip.mov", "/w/resources/x.tar.gz", ".tar.gz"},
        {QString::fromUtf8("/m/clip.m\u00e4v"), QString(), QString::fromUtf8(".m\ufffdv")},
        {QString::fromUtf8("/m/clip.m\u20acv"), QString(), ".mv"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.absolutePath));
        entry.absolutePath = c.absolutePath;
        entry.relativePath = c.relativePath;
        EXPECT_EQ(ResourceManager::getFileName(entry), movieKey.toString() + c.suffix);
    }
}

// Changing the folder rewrites the paths of entries below the old one. No file is moved: the new
// folder does not even exist here, and findResource() still returns a path inside it.
TEST(ResourceManagerTest, RebasingFollowsTheWorkingFolder)
{
    OrvelloTest::TempDir dir;
    dir.writeFile("loc/resources/" + movieKey.toString() + ".mov", content(10, 'n'));
    const QUuid siblingKey = QUuid::createUuid();
    dir.writeFile("loc2/resources/" + siblingKey.toString(), content(11, 'o'));

    ScopedLocationDatabase location;
    Kiv::ResourceManager manager;
    // Without a loaded location there is no old folder to rebase from, so the call has no effect.
    manager.setFolder(dir.filePath("moved"));
    EXPECT_TRUE(manager.getFolder().isEmpty());

    manager.load(dir.filePath("loc"), location.id());
    manager.scanFolder(dir.filePath("loc2/resources"));
    // Setting the folder that is already in use must leave the paths as they are.
    manager.setFolder(dir.filePath("loc"));
    EXPECT_EQ(manager.findResource(movieKey), dir.filePath("loc/resources/" + movieKey.toString() + ".mov"));

    // The slash at the end is kept in the folder name but must not be doubled in the rebased
    // paths.
    manager.setFolder(dir.filePath("moved") + "/");
    EXPECT_EQ(manager.findResource(movieKey), dir.filePath("moved/resources/" + movieKey.toString() + ".mov"));
    // A folder whose name only begins like the old one stays where it is.
    EXPECT_EQ(manager.findResource(siblingKey), dir.filePath("loc2/resources/" + siblingKey.toString()));
    EXPECT_EQ(manager.getFolder(), dir.filePath("moved") + "/");
}

// storeReferenced() copies files whose uses match the mask into the resources folder. Afterwards
// the stored mark decides which files clear() leaves on disk.
TEST(ResourceManagerTest, CollectingReferencedFiles)
{
    OrvelloTest::TempDir dir;
    const QString resources = dir.filePath("w/resources");
    ResourceManager manager;
    const QUuid clip = manager.importFile(dir.writeFile("in/clip.mov", content(20, 'p')));
    const QUuid unused = manager.importFile(dir.writeFile("in/unused.mov", content(21, 'q')));
    const QUuid picture = manager.importFile(dir.writeFile("in/picture.png", content(22, 'r')));
    // importData() writes a file of its own and marks it stored; importFile() merely points at a
    // file that is already there.
    const QUuid stored = manager.importData(dir.filePath("in"), content(23, 's'));
    manager.updateReference(clip, kClip, true);
    // Taken once and released once, so the count is back at 0 and the file must not be collected.
    manager.updateReference(unused, kClip, true);
    manager.updateReference(unused, kClip, false);
    manager.updateReference(picture, kPanorama, true);
    manager.updateReference(stored, kPanorama, true);

    // The resources folder does not exist yet and is made on the way.
    ASSERT_TRUE(manager.storeReferenced(resources, kClip));
    const QString clipCopy = resources + "/" + clip.toString() + ".mov";
    EXPECT_EQ(OrvelloTest::TempDir::readFile(clipCopy), content(20, 'p'));
    EXPECT_EQ(manager.findResource(clip), clipCopy);
    // With the old path cleared, the entry leads to the copy, so the imported original is no
    // longer needed.
    EXPECT_TRUE(manager.getEntry(clip)->absolutePath.isEmpty());
    EXPECT_TRUE(manager.getEntry(clip)->stored);
    EXPECT_FALSE(manager.getEntry(unused)->stored);
    EXPECT_FALSE(manager.getEntry(picture)->stored);
    // A stored file of a kind outside the mask stops being stored.
    EXPECT_FALSE(manager.getEntry(stored)->stored);
    EXPECT_EQ(QDir(resources).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(manager.hasStoredReferences(kClip));
    EXPECT_FALSE(manager.hasStoredReferences(kPanorama));

    // Clearing deletes the resources files that no longer belong to the
    // location, and only those.
    const QString storedPath = manager.findResource(stored);
    // The file written by importData() is deleted because it lost its stored mark above. The
    // clip's copy is still stored and stays, and so does the picture, which was merely imported
    // from outside.
    manager.clear();
    EXPECT_EQ(manager.size(), 0u);
    EXPECT_FALSE(QFileInfo::exists(storedPath));
    EXPECT_TRUE(QFileInfo::exists(clipCopy));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("in/picture.png")));

    // A folder that cannot be made stops the walk.
    ResourceManager blocked;
    const QUuid key = blocked.importFile(dir.filePath("in/picture.png"));
    blocked.updateReference(key, kPanorama, true);
    // A plain file stands where the parent folder would have to be, so no folder can be made below
    // it.
    dir.writeFile("file", "x");
    EXPECT_FALSE(blocked.storeReferenced(dir.filePath("file/resources"), kPanorama));
    EXPECT_FALSE(blocked.getEntry(key)->stored);
}

// Exports one stored resource under a name asked for by the caller. The name is turned into a
// plain file name, so the result stays directly inside the target folder.
TEST(ResourceManagerTest, ExportingOneResourceStaysInItsFolder)
{
    OrvelloTest::TempDir dir;
    const QString resources = dir.filePath("resources");
    ASSERT_TRUE(QDir().mkpath(resources));
    const QString target = dir.filePath("export");
    ASSERT_TRUE(QDir().mkpath(target));
    ResourceManager manager;
    const QUuid key = manager.importData(resources, content(30, 't'));
    const QUuid outside = manager.importFile(dir.writeFile("outside.png", content(31, 'u')));
    const QDir folder(target);

    // A resource that was imported but not stored is not exported, and neither is an unknown key;
    // both give an empty path.
    EXPECT_TRUE(manager.exportResource(folder, outside, "x.png").isEmpty());
    EXPECT_TRUE(manager.exportResource(folder, QUuid::createUuid(), "x.png").isEmpty());

    struct Case
    {
        const char *name;
        QString expectedFile;
    };
    // The rows run against one folder, so the second logo.png meets the first and gets a number.
    // Slashes become underscores and one leading dot is cut: ../../escape.png turns first into
    // .._.._escape.png and then into ._.._escape.png. A name with nothing usable left falls back
    // to the key.
    const Case cases[] = {
        {"logo.png", "logo.png"},       {"logo.png", "logo(1).png"},         {"../../escape.png", "._.._escape.png"},
        {"/etc/passwd", "_etc_passwd"}, {".hidden.tar.gz", "hidden.tar.gz"}, {"..", key.toString()},
        {"", key.toString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString exported = manager.exportResource(folder, key, QString::fromLatin1(c.name));
        EXPECT_EQ(exported, folder.absoluteFilePath(c.expectedFile));
        EXPECT_EQ(OrvelloTest::TempDir::readFile(exported), content(30, 't'));
    }
    // Seven exports leave six files because the last two both use the key as their name. Hidden
    // files have to be listed too, since one result still begins with a dot.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 6);
    // The parent folder must hold just the file that was there before; an export that followed the
    // ../ parts could have ended up outside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"outside.png"});
}

// Entries are chosen by the mask or by being named in the first key set. Those in the second set
// appear in the archive under their name but without content.
TEST(ResourceManagerTest, ExportingIntoAnArchive)
{
    OrvelloTest::TempDir dir;
    ResourceManager manager;
    const QUuid clip = manager.importFile(dir.writeFile("clip.mov", content(40, 'v')));
    const QUuid picture = manager.importFile(dir.writeFile("picture.png", content(41, 'w')));
    const QUuid unused = manager.importFile(dir.writeFile("unused.png", content(42, 'x')));
    const QUuid large = manager.importFile(dir.writeFile("project.vesk", content(43, 'y')));
    manager.updateReference(clip, kClip, true);
    manager.updateReference(picture, kPanorama, true);
    manager.updateReference(large, kProject, true);

    const QString archivePath = dir.filePath("out.tar.gz");
    {
        QFile file(archivePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        FileArchive archive;
        ASSERT_TRUE(archive.open(FileArchive::WriteMode, &file, FileArchive::TarGzipFormat));
        ProgressTracker progress;
        // The clip and the project match the mask, and the unused picture comes in by its key
        // alone. The panorama picture is left out because its kind is not in the mask.
        EXPECT_TRUE(manager.exportResources(archive, "res", kClip | kProject, {unused}, {large}, &progress));
        // The archive is closed and the file goes out of scope before the archive is read again by
        // its path, so that everything is on disk by then.
        EXPECT_TRUE(archive.close());
    }
    const std::optional<QStringList> entries = FileArchive::listArchiveEntries(archivePath);
    ASSERT_TRUE(entries);
    const QStringList expected = {"res/" + clip.toString() + ".mov", "res/" + unused.toString() + ".png",
                                  "res/" + large.toString() + ".vesk"};
    // Compared as sets, so the test does not depend on the order in which the entries were
    // written.
    EXPECT_EQ(QSet<QString>(entries->begin(), entries->end()), QSet<QString>(expected.begin(), expected.end()));

    const QString unpacked = dir.filePath("unpacked");
    ASSERT_TRUE(FileArchive::extractArchive(archivePath, unpacked));
    EXPECT_EQ(OrvelloTest::TempDir::readFile(unpacked + "/" + expected[0]), content(40, 'v'));
    // The project has 43 bytes on disk, but as a member of the second set it leaves an empty file.
    EXPECT_EQ(QFileInfo(unpacked + "/" + expected[2]).size(), 0);

    // A cancelled export stops and says so.
    QFile file(dir.filePath("cancelled.tar.gz"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    FileArchive archive;
    ASSERT_TRUE(archive.open(FileArchive::WriteMode, &file, FileArchive::TarGzipFormat));
    ProgressTracker progress;
    // Cancelled before the start, so the outcome does not depend on how far an export gets.
    progress.cancel();
    EXPECT_FALSE(manager.exportResources(archive, "res/", kClip, {}, {}, &progress));
    archive.close();
}

// Loading a location: the resources folder's files are stored entries, and
// every record that names a file is registered and counted.
TEST(ResourceManagerTest, LoadingALocation)
{
    OrvelloTest::TempDir dir;
    const QString working = dir.filePath("work");
    // Named after movieKey, so loading finds it in the folder before the clip record asks for the
    // same key.
    const QString storedClip = dir.writeFile("work/resources/" + movieKey.toString() + ".mov", content(70, 'z'));
    const QString projectFile = dir.writeFile("import/show.vesk", content(71, 'A'));
    const QString picture = dir.writeFile("import/back.png", content(72, 'B'));
    const QUuid projectKey = QUuid::createUuid();
    const QUuid pictureKey = QUuid::createUuid();

    ScopedLocationDatabase location;
    {
        Archive::EditTransaction transaction(location.id());
        // The override properties and the manager are fetched by fixed ids further down, so these
        // single objects have to exist and be committed first.
        Kiv::ensureRootObjects(location.id());
        transaction.commit();
    }
    Kiv::Project project;
    project.setResourceKey(projectKey);
    project.setPath(projectFile);
    location.commit(Kiv::Project::arrayId, project, 0);
    Kiv::Panorama panorama(1, QStringLiteral("Wall"));
    panorama.setBackgroundImageResourceKey(pictureKey);
    panorama.setBackgroundImagePath(picture);
    location.commit(Kiv::Panorama::arrayId, panorama, 0);
    // A panorama without a background image must not add an entry; the total of 3 below depends on
    // it.
    location.commit(Kiv::Panorama::arrayId, Kiv::Panorama(2, QString()), 1);
    MediaClip clip(1, QStringLiteral("Opening"));
    clip.setSourceResourceKey(movieKey);
    // This path leads nowhere, which does no harm: the key is already known from the resources
    // folder, and the uses are counted for that entry.
    clip.setSourcePath(dir.filePath("gone/opening.mov"));
    location.commit(MediaClip::locationArrayId, clip, 0);
    // The same clip at a second index is a use of its own, so the clip count of the movie becomes
    // 2.
    location.commit(MediaClip::locationArrayId, clip, 1);
    Kiv::Playlist playlist(1, QStringLiteral("Show"));
    playlist.setBackgroundImageResourceKey(pictureKey);
    playlist.setBackgroundImagePath(picture);
    location.commit(Kiv::Playlist::arrayId, playlist, 0);
    {
        Archive::EditTransaction transaction(location.id());
        auto *properties =
            Archive::editObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId, location.id())
                .as<Kiv::OverrideProperties>();
        ASSERT_NE(properties, nullptr);
        properties->setBackgroundImageResourceKey(pictureKey);
        properties->setBackgroundImagePath(picture);
        transaction.commit();
    }

    {
        // The manager is itself a record of the location, so it is loaded inside a transaction,
        // and the result is seen by getObject() after the commit.
        Archive::EditTransaction transaction(location.id());
        auto *manager =
            Archive::editObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId, location.id())
                .as<Kiv::ResourceManager>();
        ASSERT_NE(manager, nullptr);
        manager->load(working, location.id());
        transaction.commit();
    }
    const auto *manager =
        Archive::getObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId, location.id())
            .as<Kiv::ResourceManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getFolder(), working);
    // One entry each for the movie, the project file and the picture, although six records name
    // them.
    ASSERT_EQ(manager->size(), 3u);

    const ResourceEntry movie = *manager->getEntry(movieKey);
    EXPECT_TRUE(movie.stored);
    EXPECT_EQ(movie.filePath(), storedClip);
    EXPECT_EQ(movie.referenceCounts[1], 2u);
    EXPECT_EQ(movie.typeMask, kClip);

    const ResourceEntry projectEntry = *manager->getEntry(projectKey);
    EXPECT_EQ(projectEntry.absolutePath, projectFile);
    EXPECT_EQ(projectEntry.referenceCounts[0], 1u);

    const ResourceEntry back = *manager->getEntry(pictureKey);
    // The panorama, the override properties and the playlist share one picture: a single entry
    // with three kinds and one use for each.
    EXPECT_EQ(back.typeMask, kPanorama | kOverride | kPlaylist);
    EXPECT_EQ(back.referenceCounts[2], 1u);
    EXPECT_EQ(back.referenceCounts[3], 1u);
    EXPECT_EQ(back.referenceCounts[4], 1u);

    // The records ask the manager for their files through the archive.
    EXPECT_EQ(Kiv::findResourcePath(movieKey), storedClip);
    EXPECT_EQ(Kiv::findResourcePath(pictureKey), picture);
}

} // namespace
