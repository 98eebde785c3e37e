/*
 * Exercises the store of loaded projects, its folder layout and the watch on the project files. A
 * load is imitated by fakeLoad(), which makes a database, fills a working folder and registers the
 * project with a ForvaneProjectStore::Data body. Tests use such a body directly or hand it to a
 * store, where it is pending until setRootFolder() makes it current. Removing a project has to
 * clear the registry entry, the database, the folder and the watch together. The watch tests save
 * real files and count the change events that arrive.
 */
#include "project_loading/forvane_project_store.h"

#include "kiv/project_database_source.h"
#include "orvello_test/collected_messages.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using OrvelloTest::CollectedMessages;
using OrvelloTest::TempDir;

// Receives the watcher's events and keeps one path list per event, so the number of events and
// their contents can both be checked.
class ChangeRecorder : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() != ForvaneProjectChangeEvent::type())
            return QObject::event(event);
        events.append(static_cast<ForvaneProjectChangeEvent *>(event)->paths());
        return true;
    }
    QList<QStringList> events;
};

uint32_t newProjectDatabase()
{
    return ForvaneProjectStore::createProjectDatabase(OrvelloTest::projectDatabaseFormat("Tamsel", 780),
                                                      Archive::forvaneArrayDefinitions());
}

// A loaded project as the loader leaves it: a database, a filled working
// folder and a registry entry watching the file.
LoadedProject fakeLoad(ForvaneProjectStore::Data &body, const QString &projectFile, QUuid uuid = QUuid::createUuid())
{
    const LoadedProject project{qint32(newProjectDatabase()), uuid};
    const QString folder = ForvaneProjectStore::projectFolderPath(body.root(), uuid);
    // mkpath() also succeeds for a folder that exists, so a second load of the same uuid fills the
    // same folder.
    EXPECT_TRUE(QDir().mkpath(folder + "/archive.vesk"));
    QFile marker(folder + "/archive.vesk/data");
    EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
    // Registration comes last, once the database and the folder it refers to exist. The checks
    // here are EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(body.registerProject(project, projectFile));
    return project;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    // Opens the existing file and truncates it, so on a watched file this is a save in place. The
    // file is closed on return, so the bytes are written out before the test goes on.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

// The condition never comes true, so the whole time passes. This gives an unwanted event the
// chance to arrive before a test claims there was none.
void settle(int ms = 300)
{
    OrvelloTest::waitUntil([] { return false; }, ms);
}

} // namespace

TEST(ForvaneProjectStore, FolderPaths)
{
    const QUuid uuid("{0b0c0d0e-1111-2222-3333-444455556666}");
    const QString root = "/data/loc";
    // A controller id of -1 gives the project's own content folder, and 7 adds one more level, 7/.
    // The controller paths end in a slash, the other paths do not.
    struct Case
    {
        QString actual;
        QString expected;
    } cases[] = {
        {ForvaneProjectStore::projectFolderPath(root, uuid),
         "/data/loc/forvane_projects/{0b0c0d0e-1111-2222-3333-444455556666}"},
        {ForvaneProjectStore::contentFolderPath(root), "/data/loc/content"},
        {ForvaneProjectStore::commonFolderPath(root), "/data/loc/content/common"},
        {ForvaneProjectStore::controllerFolderPath(root, uuid, -1),
         "/data/loc/content/{0b0c0d0e-1111-2222-3333-444455556666}/"},
        {ForvaneProjectStore::controllerFolderPath(root, uuid, 7),
         "/data/loc/content/{0b0c0d0e-1111-2222-3333-444455556666}/7/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(ForvaneProjectStore, UnknownProjectsAndIdsChangeNothing)
{
    TempDir dir;
    ForvaneProjectStore store;
    auto body = std::make_unique<ForvaneProjectStore::Data>(dir.path());
    const LoadedProject loaded = fakeLoad(*body, writeFile(dir.filePath("a.fv2"), "a"));
    store.setPendingBody(std::move(body));
    CollectedMessages messages;
    store.setRootFolder(messages);

    EXPECT_EQ(store.databaseIdForProject(QUuid::createUuid()), -1);
    EXPECT_EQ(store.databaseIdForProject(loaded.uuid), loaded.databaseId);
    // An id nobody holds counts as already unloaded, so the call reports success and must leave
    // the real project alone.
    EXPECT_TRUE(store.unloadProject(loaded.databaseId + 1000));
    EXPECT_TRUE(Archive::hasDatabase(loaded.databaseId));
    EXPECT_EQ(store.databaseIdForProject(loaded.uuid), loaded.databaseId);
    store.unloadAll();
}

TEST(ForvaneProjectStore, UnloadDestroysTheDatabaseAndItsFolderAndIdsAreNotReused)
{
    TempDir dir;
    // A load must not switch the current database, or code that relies on the current id would
    // start to work on the imported project.
    const qint32 defaultBefore = Archive::getCurrentDatabaseId();
    ForvaneProjectStore::Data body(dir.path());
    const LoadedProject first = fakeLoad(body, writeFile(dir.filePath("a.fv2"), "a"));
    EXPECT_EQ(Archive::getCurrentDatabaseId(), defaultBefore) << "an imported database became the default";

    ASSERT_TRUE(body.removeProject(first.databaseId));
    EXPECT_FALSE(Archive::hasDatabase(first.databaseId));
    EXPECT_FALSE(QFileInfo::exists(ForvaneProjectStore::projectFolderPath(dir.path(), first.uuid)));
    EXPECT_FALSE(body.findByUuid(first.uuid));
    EXPECT_TRUE(body.watcher().watchedFiles().empty());

    const LoadedProject second = fakeLoad(body, dir.filePath("a.fv2"));
    // A higher id for the next load keeps an id left over from the unloaded project from leading
    // to it.
    EXPECT_GT(second.databaseId, first.databaseId);
}

TEST(ForvaneProjectStore, UnloadOfAVanishedDatabaseFailsAndKeepsTheEntry)
{
    TempDir dir;
    ForvaneProjectStore::Data body(dir.path());
    const LoadedProject project = fakeLoad(body, writeFile(dir.filePath("a.fv2"), "a"));
    // The database is destroyed behind the body's back, so the removal fails. It then has to leave
    // the entry and the folder as they were.
    Archive::destroyDatabase(project.databaseId);

    EXPECT_FALSE(body.removeProject(project.databaseId));
    EXPECT_EQ(body.findByUuid(project.uuid), project);
    EXPECT_TRUE(QFileInfo::exists(ForvaneProjectStore::projectFolderPath(dir.path(), project.uuid)));
}

TEST(ForvaneProjectStore, ALoadOfAHeldUuidReplacesTheEntry)
{
    TempDir dir;
    ForvaneProjectStore::Data body(dir.path());
    const QString file = writeFile(dir.filePath("a.fv2"), "a");
    const LoadedProject first = fakeLoad(body, file);
    // Same uuid, new database: the entry changes hands and the first database is destroyed, but
    // the folder stays because the second load has already filled it.
    const LoadedProject second = fakeLoad(body, file, first.uuid);

    EXPECT_EQ(body.findByUuid(first.uuid), second);
    EXPECT_FALSE(body.findByDatabase(first.databaseId));
    EXPECT_FALSE(Archive::hasDatabase(first.databaseId));
    EXPECT_TRUE(
        QFileInfo::exists(ForvaneProjectStore::projectFolderPath(dir.path(), first.uuid) + "/archive.vesk/data"));
    // The watch follows to the new id. The folder count is 1 and not 2, since the old entry gives
    // up its share when the new one takes its own.
    ASSERT_EQ(body.watcher().watchedFiles().size(), 1u);
    EXPECT_EQ(body.watcher().watchedFiles().begin()->first, second.databaseId);
    EXPECT_EQ(body.watcher().folderCounts().at(dir.path()), 1);

    EXPECT_FALSE(body.registerProject(second, file)) << "an id registers once";
}

TEST(ForvaneProjectStore, DeletingABodyKeepsTheWorkingFoldersTheOtherBodyHolds)
{
    TempDir dir;
    ForvaneProjectStore store;
    const QString file = writeFile(dir.filePath("a.fv2"), "a");
    const QUuid shared = QUuid::createUuid();

    auto firstCheck = std::make_unique<ForvaneProjectStore::Data>(dir.path());
    // Both bodies use one root, so the shared uuid gives them the same working folder. The folder
    // of onlyOld belongs to the first body alone.
    const LoadedProject old = fakeLoad(*firstCheck, file, shared);
    const LoadedProject onlyOld = fakeLoad(*firstCheck, file);
    store.setPendingBody(std::move(firstCheck));

    auto secondCheck = std::make_unique<ForvaneProjectStore::Data>(dir.path());
    const LoadedProject fresh = fakeLoad(*secondCheck, file, shared);
    // Replacing the pending body deletes the first one. Both of its databases go, but a folder
    // goes only if the new body has no project with that uuid.
    store.setPendingBody(std::move(secondCheck));

    EXPECT_FALSE(Archive::hasDatabase(old.databaseId));
    EXPECT_FALSE(Archive::hasDatabase(onlyOld.databaseId));
    EXPECT_TRUE(Archive::hasDatabase(fresh.databaseId));
    EXPECT_TRUE(QFileInfo::exists(ForvaneProjectStore::projectFolderPath(dir.path(), shared)));
    EXPECT_FALSE(QFileInfo::exists(ForvaneProjectStore::projectFolderPath(dir.path(), onlyOld.uuid)));

    CollectedMessages messages;
    store.setRootFolder(messages);
    store.unloadAll();
    EXPECT_FALSE(Archive::hasDatabase(fresh.databaseId));
    EXPECT_FALSE(QFileInfo::exists(ForvaneProjectStore::projectFolderPath(dir.path(), shared)));
}

TEST(ForvaneProjectStore, ActivationEmptiesALeftOverCommonFolder)
{
    TempDir dir;
    dir.writeFile("content/common/old/stale.bin", "x");
    ForvaneProjectStore store;
    store.setPendingBody(std::make_unique<ForvaneProjectStore::Data>(dir.path()));
    CollectedMessages messages;
    store.setRootFolder(messages);

    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_TRUE(QFileInfo(store.commonFolderPath()).isDir());
    EXPECT_TRUE(QDir(store.commonFolderPath()).isEmpty());
    EXPECT_TRUE(store.current()->watcher().isStarted());
    EXPECT_EQ(store.pending(), nullptr);
}

TEST(ForvaneProjectStore, ACommonFolderThatCannotBeMadeLeavesTheWatchStopped)
{
    TempDir dir;
    // A plain file named content blocks the path, so content/common cannot be created below it.
    // The body still becomes current, but its watch is not started.
    dir.writeFile("content", "a file where the folder belongs");
    ForvaneProjectStore store;
    store.setPendingBody(std::make_unique<ForvaneProjectStore::Data>(dir.path()));
    CollectedMessages messages;
    store.setRootFolder(messages);

    EXPECT_EQ(messages.texts, QStringList{"Failed to create the common folder"});
    ASSERT_NE(store.current(), nullptr);
    EXPECT_FALSE(store.current()->watcher().isStarted());
}

TEST(ForvaneProjectStore, WithoutAnInstalledLoaderTheProjectFileLoaderLoads)
{
    TempDir dir;
    // The test depends on no loader being installed, which is why a test that installs one has to
    // put the former back.
    ASSERT_EQ(ForvaneProjectStore::loader(), nullptr);
    ForvaneProjectStore::Data body(dir.path());
    ProgressHandler progress;
    CollectedMessages messages;
    // The file was not written in this folder, so opening it fails: the result is -1, the message
    // with the cause comes first and the one naming the file second.
    EXPECT_EQ(body.loadProject(dir.filePath("a.fv2"), progress, messages), -1);
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[0].startsWith("Failed to open the project file: "));
    EXPECT_EQ(messages.texts[1], "Failed to open " + dir.filePath("a.fv2"));
    EXPECT_TRUE(body.projects().empty());
}

TEST(ForvaneProjectStore, TheProcessWideStoreAnswersTheProjectModel)
{
    ForvaneProjectStore &store = ForvaneProjectStore::instance();
    EXPECT_EQ(&store, &ForvaneProjectStore::instance());
    TempDir dir;
    auto body = std::make_unique<ForvaneProjectStore::Data>(dir.path());
    const LoadedProject project = fakeLoad(*body, writeFile(dir.filePath("a.fv2"), "a"));
    store.setPendingBody(std::move(body));
    CollectedMessages messages;
    store.setRootFolder(messages);
    EXPECT_EQ(Kiv::databaseIdForProject(project.uuid), project.databaseId);
    // The process-wide store outlives the test, so the project has to be unloaded here; the
    // look-up then answers -1 again.
    store.unloadAll();
    EXPECT_EQ(Kiv::databaseIdForProject(project.uuid), -1);
}

TEST(RemoveTreeBelow, RefusesWhatLiesOutsideOrBehindALink)
{
    TempDir dir;
    TempDir outside;
    const QString keep = outside.writeFile("tree/keep.txt", "keep");
    const QString root = dir.filePath("root");
    dir.writeFile("root/forvane_projects/{a}/x", "x");
    // root/linked leads to the outside folder, so root/linked/tree is the real outside tree with
    // keep.txt, although its path starts with the root.
    ASSERT_TRUE(QFile::link(outside.path(), root + "/linked"));
    ASSERT_TRUE(QFile::link(outside.filePath("tree"), root + "/forvane_projects/{b}"));

    // A path that merely begins with the root is not enough: root/../root2 does so and still names
    // a sibling. A missing tree counts as removed, since there is nothing left to delete.
    struct Case
    {
        const char *what;
        QString root;
        QString path;
        bool removed;
    } cases[] = {
        {"empty root", "", root + "/forvane_projects/{a}", false},
        {"relative root", "root", root + "/forvane_projects/{a}", false},
        {"the root itself", root, root, false},
        {"climbing out", root, root + "/../root2", false},
        {"through a linked folder", root, root + "/linked/tree", false},
        {"missing tree", root, root + "/forvane_projects/{c}", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(removeTreeBelow(c.root, c.path), c.removed) << c.what;
    EXPECT_TRUE(QFileInfo::exists(keep));
    EXPECT_TRUE(QFileInfo::exists(root + "/forvane_projects/{a}/x"));

    // Here the last path element is itself the link. Deleting through it would take keep.txt in
    // the other folder.
    EXPECT_FALSE(removeTreeBelow(root, root + "/forvane_projects/{b}")) << "a link as the tree itself";
    EXPECT_TRUE(QFileInfo::exists(keep));

    EXPECT_TRUE(removeTreeBelow(root + "/", root + "/forvane_projects/{a}"));
    EXPECT_FALSE(QFileInfo::exists(root + "/forvane_projects/{a}"));
}

// ---- Watch -----------------------------------------------------------------

TEST(ForvaneProjectWatcher, FilesInOneFolderShareTheFolderWatch)
{
    TempDir dir;
    ForvaneProjectStore::Data body(dir.path());
    const LoadedProject a = fakeLoad(body, writeFile(dir.filePath("a.fv2"), "a"));
    const LoadedProject b = fakeLoad(body, writeFile(dir.filePath("b.fv2"), "b"));
    const ForvaneProjectWatcher &watcher = body.watcher();

    // Two files count twice for their folder, which is still watched just once. The counts and
    // paths are kept although this test never calls start().
    EXPECT_EQ(watcher.folderCounts().at(dir.path()), 2);
    EXPECT_EQ(watcher.watchedPaths().count(dir.path()), 1);
    ASSERT_TRUE(body.removeProject(a.databaseId));
    EXPECT_EQ(watcher.folderCounts().at(dir.path()), 1);
    // The folder stays watched for b.fv2; its watch ends when the last file in it is removed.
    EXPECT_TRUE(watcher.watchedPaths().contains(dir.path()));
    EXPECT_FALSE(watcher.watchedPaths().contains(dir.filePath("a.fv2")));
    ASSERT_TRUE(body.removeProject(b.databaseId));
    EXPECT_TRUE(watcher.folderCounts().empty());
    EXPECT_TRUE(watcher.watchedPaths().isEmpty());
}

class WatchedProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        projects = dir.filePath("projects");
        ASSERT_TRUE(QDir().mkpath(projects));
        file = writeFile(projects + "/show.fv2", "first");
        body = std::make_unique<ForvaneProjectStore::Data>(dir.filePath("root"));
        // The receiver is set before the watch starts, so no event can be posted without one.
        body->watcher().setEventReceiver(&recorder);
        body->watcher().start();
        fakeLoad(*body, file);
        // File times have a millisecond grain; a save in the same one as the
        // load would not count as later.
        QThread::msleep(20);
    }

    bool waitForEvents(qsizetype count)
    {
        // Waits up to 5 s for the expected number, then settles so that surplus events are in as
        // well. That is why the tests compare the exact size afterwards: a duplicate would make it
        // 2 instead of 1.
        const bool arrived = OrvelloTest::waitUntil([&] { return recorder.events.size() >= count; }, 5000);
        settle();
        return arrived;
    }

    // Members are destroyed from the bottom up: the body with its watcher goes before the recorder
    // it posts to, and the temporary folder goes last.
    TempDir dir;
    QString projects;
    QString file;
    ChangeRecorder recorder;
    std::unique_ptr<ForvaneProjectStore::Data> body;
};

TEST_F(WatchedProject, AnInPlaceSavePostsOneEvent)
{
    // Truncating and writing are separate changes to the file, yet they have to end up as one
    // event.
    writeFile(file, "second");
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_EQ(recorder.events.size(), 1);
    EXPECT_EQ(recorder.events[0], QStringList{file});

    QThread::msleep(20);
    writeFile(file, "third");
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(recorder.events.size(), 2);
}

TEST_F(WatchedProject, RenameSavesPostOneEventEach)
{
    for (int save = 1; save <= 2; ++save) {
        // QSaveFile writes a temporary file and renames it over the target on commit, so the
        // watched file itself is replaced. The second round shows that the watch survives this.
        QSaveFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
        saved.write("renamed over");
        ASSERT_TRUE(saved.commit());
        ASSERT_TRUE(waitForEvents(save)) << "save " << save;
        EXPECT_EQ(recorder.events.size(), save);
        QThread::msleep(20);
    }
    EXPECT_TRUE(body->watcher().watchedPaths().contains(file)) << "the file watch is taken up again";
}

TEST_F(WatchedProject, OtherChangesInTheFolderPostNothing)
{
    const QDateTime before = QFileInfo(file).lastModified();
    writeFile(projects + "/unrelated.txt", "x");
    // A rewrite that keeps the recorded time is no save.
    {
        QFile rewritten(file);
        ASSERT_TRUE(rewritten.open(QIODevice::ReadWrite));
        rewritten.write("same time");
        // The bytes have to be written before the time is set back; a later flush would give the
        // file a new time.
        rewritten.flush();
        ASSERT_TRUE(rewritten.setFileTime(before, QFileDevice::FileModificationTime));
    }
    settle(500);
    EXPECT_TRUE(recorder.events.isEmpty());
}

// A detached project leaves the look-ups but stays loaded, its folder moved
// aside so that another revision can be unpacked in its place; reattached it
// is back as it was, under its id, and released it is gone with its folder.
TEST(ForvaneProjectStore, ADetachedProjectComesBackAsItWasOrGoes)
{
    TempDir dir;
    ForvaneProjectStore::Data body(dir.filePath("root"));
    const QString projectFile = writeFile(dir.filePath("show.fv2"), "x");
    for (const bool reattach : {true, false}) {
        SCOPED_TRACE(reattach ? "reattached" : "released");
        const LoadedProject project = fakeLoad(body, projectFile);
        const QString folder = ForvaneProjectStore::projectFolderPath(body.root(), project.uuid);
        const QString aside = ForvaneProjectStore::detachedFolderPath(body.root(), project.uuid, project.databaseId);

        ASSERT_TRUE(body.detachProject(project.databaseId));
        EXPECT_FALSE(body.findByUuid(project.uuid));
        EXPECT_TRUE(Archive::hasDatabase(uint32_t(project.databaseId)));
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_TRUE(QFileInfo::exists(aside + "/archive.vesk/data"));
        // What a failed load of another revision leaves behind.
        ASSERT_TRUE(QDir().mkpath(folder + "/partial"));

        if (reattach) {
            // Reattaching has to clear the partial folder, as the one set aside needs its place.
            ASSERT_TRUE(body.reattachProject(project.databaseId));
            EXPECT_EQ(body.findByUuid(project.uuid), project);
            EXPECT_TRUE(QFileInfo::exists(folder + "/archive.vesk/data"));
            EXPECT_FALSE(QFileInfo::exists(folder + "/partial"));
            EXPECT_TRUE(body.removeProject(project.databaseId));
        } else {
            ASSERT_TRUE(body.releaseProject(project.databaseId));
            EXPECT_FALSE(body.findByUuid(project.uuid));
            EXPECT_FALSE(Archive::hasDatabase(uint32_t(project.databaseId)));
            EXPECT_FALSE(QFileInfo::exists(aside));
        }
        EXPECT_FALSE(QFileInfo::exists(aside));
        EXPECT_TRUE(body.detachedProjects().empty());
    }
    // Ids that are not loaded, or not detached, have nothing to do.
    EXPECT_TRUE(body.detachProject(9999));
    EXPECT_TRUE(body.reattachProject(9999));
    EXPECT_TRUE(body.releaseProject(9999));
}

// The load a user's import reaches says which file did not load and why,
// also when the loader itself says nothing.
TEST(ForvaneProjectStore, AFailedLoadOfAFileNamesItAndWhy)
{
    // Fails with -1 and leaves the message handler unused, so the error text has to come from the
    // code that called the loader.
    class SilentLoader : public ForvaneProjectLoader
    {
    public:
        qint32 loadProject(ForvaneProjectStore::Data &, const QString &, ProgressHandler &, MessageHandler &) override
        {
            return -1;
        }
    };

    TempDir dir;
    ForvaneProjectStore::Data body(dir.filePath("root"));
    ProgressHandler progress;
    const QString damaged = writeFile(dir.filePath("damaged.fv2"), "not a project");
    const Talvik::Result<qint32> loaded = body.loadProjectFile(damaged, progress);
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.error().contains(damaged)) << loaded.error().toStdString();

    SilentLoader silent;
    ForvaneProjectLoader *previous = ForvaneProjectStore::setLoader(&silent);
    const Talvik::Result<qint32> unexplained = body.loadProjectFile(damaged, progress);
    // The former loader is put back before the assert, which could leave the test early and keep a
    // pointer to the local SilentLoader installed.
    ForvaneProjectStore::setLoader(previous);
    ASSERT_FALSE(unexplained);
    EXPECT_EQ(unexplained.error(), QStringLiteral("Failed to load %1").arg(damaged));
}
