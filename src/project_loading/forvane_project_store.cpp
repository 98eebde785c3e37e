/*
 * Keeps imported projects loaded as separate databases, together with their working folders below
 * one root and the watch on their files. The store forwards its calls to the current body, while a
 * pending body waits to replace it. Within a body, a project is either attached, listed in two
 * maps that mirror each other, or detached, listed in a third map with its folder renamed. Folder
 * deletions pass through path checks and mostly finish on another thread after a rename. When one
 * body replaces another, the outgoing one is told about the remaining one, so working folders used
 * by both survive.
 */
#include "project_loading/forvane_project_store.h"

#include "project_loading/imported_project_check.h"
#include "project_loading/project_file_loader.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/core/detached_work.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/run_beside.h"

#include "os/file_descriptor.h"
#include "os/path_status.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>

namespace {

// The context "QObject" must equal the one in the QT_TRANSLATE_NOOP marks below, or the lookup
// finds no translation and returns the source text.
QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// The text also serves as a folder name, so another format here would make the path functions miss
// folders that are already on disk.
QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithBraces);
}

// Returns a reference to the pointer itself, so that setLoader can exchange it and loader can read
// it through the same function. Null means that no replacement is installed.
ForvaneProjectLoader *&installedLoader()
{
    static ForvaneProjectLoader *loader = nullptr;
    return loader;
}

} // namespace

ForvaneProjectLoader::~ForvaneProjectLoader() = default;

namespace {

// What may be deleted at path below root: false when it is refused (said in
// the log), true when there is nothing there, nothing when the tree is to go.
std::optional<bool> refusedOrAbsent(const QString &root, const QString &path)
{
    // An empty or relative root would be resolved against the process's current directory, and the
    // test for "below" would then prove nothing.
    if (root.isEmpty() || QDir::isRelativePath(root)) {
        logString(LogLevel::Error,
                  QStringLiteral("Refused to delete %1: the root \"%2\" is not absolute").arg(path, root));
        return false;
    }
    const QString cleanRoot = QDir::cleanPath(root);
    const QString cleanPath = QDir::cleanPath(path);
    // The trailing slash makes the comparison stop at a folder boundary: with root /a/b the prefix
    // is /a/b/, so /a/bc is refused, and /a/b/../c, cleaned to /a/c, is refused as well. The root
    // itself fails because its cleaned path has no trailing slash; the size test covers the root
    // "/", whose prefix equals the path.
    const QString prefix = cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot : cleanRoot + QLatin1Char('/');
    if (!cleanPath.startsWith(prefix) || cleanPath.size() == prefix.size()) {
        logString(LogLevel::Error, QStringLiteral("Refused to delete %1: it is not below %2").arg(path, root));
        return false;
    }
    // Every folder from the root down must be a real one, or the delete could
    // reach a tree that a link points to.
    const QStringList parts = cleanPath.mid(prefix.size()).split(QLatin1Char('/'));
    QString walked = cleanRoot;
    for (const QString &part : parts) {
        walked += QLatin1Char('/') + part;
        const QFileInfo info(walked);
        // Tested before exists(), which follows links: a link with a missing target would
        // otherwise count as absent instead of being refused.
        if (info.isSymLink()) {
            logString(LogLevel::Error, QStringLiteral("Refused to delete %1: %2 is a link").arg(path, walked));
            return false;
        }
        // Nothing can lie below a missing folder, so the walk ends here and the tree counts as
        // deleted.
        if (!info.exists())
            return true;
    }
    return std::nullopt;
}

// A tree given up is first moved aside under this mark, in the folder that
// held it, and removed from there beside the GUI thread; what a kill left
// under the mark goes at the next preparation of the common folder.
constexpr char kRemovingMark[] = ".removing-";

// Trees being removed beside the GUI thread, each by a descriptor of the
// folder it was moved aside in, so that the folder may move meanwhile (the
// location's working folder takes its name at the close). The removals
// still running at exit are waited for.
DetachedWork &treeRemovals()
{
    static DetachedWork removals;
    return removals;
}

// An entry moved aside: its name in the folder it was moved aside in, and
// the path it is known by in the log.
struct MovedAside
{
    QString name;
    QString shownPath;
};

// Removes the entries moved aside in the folder open as parent beside the
// calling thread.
void removeBeside(std::shared_ptr<const Os::FileDescriptor> parent, const std::vector<MovedAside> &entries)
{
    // Each piece holds its own copy of the entry and a share of the descriptor. The caller's list
    // may therefore go out of scope at once, and the folder stays open until the last piece has
    // been destroyed.
    std::vector<DetachedWork::Piece> pieces;
    QStringList shown;
    for (const MovedAside &entry : entries) {
        shown.append(entry.shownPath);
        pieces.push_back(
            {entry.shownPath, [parent, entry] {
                 if (!FileUtils::removeEntryIn(parent->get(), entry.name))
                     logString(
                         LogLevel::Warning,
                         QStringLiteral("Cannot delete %1, moved aside from %2").arg(entry.name, entry.shownPath));
             }});
    }
    treeRemovals().start(std::move(pieces), QStringLiteral("Removing %1").arg(shown.join(QStringLiteral(", "))));
}

// Trees that a kill left moved aside in folder, removed beside.
void removeLeftAside(const QString &folder)
{
    // Hidden is needed because the names given by removeTreeBelowBeside begin with a dot, which a
    // plain listing leaves out.
    const QStringList names = QDir(folder).entryList({QLatin1Char('*') + QLatin1String(kRemovingMark) + u'*'},
                                                     QDir::AllEntries | QDir::Hidden | QDir::System);
    if (names.isEmpty())
        return;
    // O_PATH gives a handle on the folder's place in the tree without opening it for reading,
    // which is enough for calls that take a directory descriptor. O_CLOEXEC keeps it out of
    // programs started meanwhile.
    auto parent = std::make_shared<const Os::FileDescriptor>(
        ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent->isValid())
        return;
    std::vector<MovedAside> entries;
    for (const QString &name : names)
        entries.push_back({name, folder + u'/' + name});
    removeBeside(std::move(parent), entries);
}

} // namespace

bool removeTreeBelow(const QString &root, const QString &path)
{
    // A value here is already the final answer, refused or absent; only an empty optional lets the
    // deletion go on.
    if (const std::optional<bool> done = refusedOrAbsent(root, path))
        return *done;
    return FileUtils::removePath(QDir::cleanPath(path));
}

bool removeTreeBelowBeside(const QString &root, const QString &path)
{
    // When disk waits are to happen on the calling thread, the whole deletion is done before this
    // returns and no work is started beside it.
    if (diskWaits() == DiskWaits::Here)
        return removeTreeBelow(root, path);
    if (const std::optional<bool> done = refusedOrAbsent(root, path))
        return *done;
    const QString cleanPath = QDir::cleanPath(path);
    const QFileInfo info(cleanPath);
    // For a folder named common this gives a name such as .common.removing-3k9x. The random number
    // keeps apart several removals of the same folder name that are still waiting in one parent,
    // and the mark lets removeLeftAside find the tree after a kill.
    const QString aside = QLatin1Char('.') + info.fileName() + QLatin1String(kRemovingMark) +
                          QString::number(QRandomGenerator::global()->generate64(), 36);
    // Old and new name are resolved against this one descriptor, so the rename stays within a
    // single folder and no data is copied. The same descriptor then goes to the removal.
    auto parent = std::make_shared<const Os::FileDescriptor>(
        ::open(QFile::encodeName(info.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // The rename is one step: the tree is at its name or gone from it.
    if (parent->isValid() && ::renameat(parent->get(), QFile::encodeName(info.fileName()).constData(), parent->get(),
                                        QFile::encodeName(aside).constData()) == 0) {
        removeBeside(std::move(parent), {{aside, cleanPath}});
        return true;
    }
    const int code = errno;
    // The tree may have vanished since the check above. The path is looked at once more, without
    // following a link, before that counts as deleted.
    if (code == ENOENT && Os::PathStatus::of(cleanPath, Os::PathStatus::Links::Stay).isAbsent())
        return true;
    logString(LogLevel::Warning, QStringLiteral("Cannot move %1 aside to delete it (%2); deleting it in place")
                                     .arg(cleanPath, FileUtils::systemErrorString(code)));
    return FileUtils::removePath(cleanPath);
}

void waitForTreeRemovals()
{
    // This also waits for the sweeps that removeLeftAside started, as both use the same set of
    // work.
    treeRemovals().waitForAll();
}

// ---- Data ------------------------------------------------------------------

ForvaneProjectStore::Data::Data(QString root) : m_root(std::move(root))
{
}

ForvaneProjectStore::Data::~Data()
{
    unloadAll();
}

// The loader is looked up at each call, so a change through setLoader takes effect with the next
// load. The body passes itself along because the loader is the one that registers the new project
// in it.
qint32 ForvaneProjectStore::Data::loadProject(const QString &path, ProgressHandler &progress, MessageHandler &messages)
{
    ForvaneProjectLoader *loader = ForvaneProjectStore::loader();
    if (!loader)
        loader = &ProjectFileLoader::standard();
    return loader->loadProject(*this, path, progress, messages);
}

namespace {

// Keeps the loader's last report, the one that says why it stopped.
class LastReport : public MessageHandler
{
public:
    // Each report overwrites the one before, so progress remarks made earlier in a load do not
    // hide the final reason.
    void message(const QString &text) override { last = text; }
    QString last;
};

} // namespace

Talvik::Result<qint32> ForvaneProjectStore::Data::loadProjectFile(const QString &path, ProgressHandler &progress)
{
    LastReport report;
    // Zero counts as a valid id; only negative values mean failure.
    const qint32 databaseId = loadProject(path, progress, report);
    if (databaseId >= 0)
        return databaseId;
    // Every failure of the standard loader is reported; another loader may
    // stay silent, and the user still learns which file it was.
    if (report.last.isEmpty())
        return Talvik::failure(translated(QT_TRANSLATE_NOOP("QObject", "Failed to load %1")).arg(path));
    return Talvik::failure(report.last);
}

bool ForvaneProjectStore::Data::registerProject(const LoadedProject &project, const QString &projectFilePath)
{
    // A negative id, a null UUID or an id already attached is refused before anything changes.
    if (project.databaseId < 0 || project.uuid.isNull() || m_byDatabase.count(project.databaseId) != 0)
        return false;
    if (const auto held = m_byUuid.find(project.uuid); held != m_byUuid.end()) {
        // The new load has refilled the same working folder, so only the old
        // database and its watch go.
        const qint32 oldId = held->second;
        // The folder must be kept here, since it already holds the files of the database being
        // registered. A failed unload is only logged, and the new entry still takes over.
        if (!unload(oldId, project.uuid, false))
            logString(LogLevel::Warning, QStringLiteral("The earlier database %1 of project %2 was already gone")
                                             .arg(oldId)
                                             .arg(uuidText(project.uuid)));
        // Both old entries have to go before the new ones are added: emplace leaves an existing
        // key as it is, so the UUID would go on pointing to the old database.
        m_byDatabase.erase(oldId);
        m_byUuid.erase(project.uuid);
    }
    m_byDatabase.emplace(project.databaseId, project.uuid);
    m_byUuid.emplace(project.uuid, project.databaseId);
    m_watcher.addProject(project.databaseId, projectFilePath);
    return true;
}

bool ForvaneProjectStore::Data::removeProject(qint32 databaseId)
{
    const auto entry = m_byDatabase.find(databaseId);
    if (entry == m_byDatabase.end())
        return true;
    // Copied because the UUID is still needed for the second map after the entry that holds it has
    // been erased.
    const QUuid uuid = entry->second;
    if (!unload(databaseId, uuid, true))
        return false;
    m_byDatabase.erase(entry);
    m_byUuid.erase(uuid);
    return true;
}

// Works in the order database, watch, folder, and leaves the maps to its callers. If the database
// cannot be destroyed, the watch and the folder stay as they were, so the project remains usable.
bool ForvaneProjectStore::Data::unload(qint32 databaseId, const QUuid &uuid, bool deleteFolder)
{
    try {
        Archive::destroyDatabase(uint32_t(databaseId));
    } catch (const Archive::archive_exception &error) {
        logString(LogLevel::Warning, QStringLiteral("Cannot unload imported project %1: %2")
                                         .arg(uuidText(uuid), QString::fromUtf8(error.what())));
        return false;
    }
    m_watcher.removeProject(databaseId);
    if (!deleteFolder)
        return true;
    const QString folder = projectFolderPath(m_root, uuid);
    if (removeTreeBelowBeside(m_root, folder))
        return true;
    logString(LogLevel::Warning, QStringLiteral("Cannot delete the working folder %1").arg(folder));
    return false;
}

// First half of a replacement: afterwards the UUID is free for a new load, and the caller ends
// with reattachProject to go back or releaseProject to give the old database up. An id that is not
// attached counts as success.
bool ForvaneProjectStore::Data::detachProject(qint32 databaseId)
{
    const auto entry = m_byDatabase.find(databaseId);
    if (entry == m_byDatabase.end())
        return true;
    const QUuid uuid = entry->second;
    const QString folder = projectFolderPath(m_root, uuid);
    const QString aside = detachedFolderPath(m_root, uuid, databaseId);
    // An older folder under the same aside name would make the rename below fail, so it is cleared
    // first.
    if (!removeTreeBelow(m_root, aside)) {
        logString(LogLevel::Warning, QStringLiteral("Cannot clear %1 to detach project %2").arg(aside, uuidText(uuid)));
        return false;
    }
    // A project without a working folder can still be detached; then only its entry moves.
    if (QFileInfo::exists(folder) && !QDir().rename(folder, aside)) {
        logString(LogLevel::Warning,
                  QStringLiteral("Cannot move the working folder of project %1 aside").arg(uuidText(uuid)));
        return false;
    }
    // The maps change only after the disk steps have succeeded, so each failure above leaves the
    // project attached.
    m_byDatabase.erase(entry);
    m_byUuid.erase(uuid);
    m_detached.emplace(databaseId, uuid);
    return true;
}

bool ForvaneProjectStore::Data::reattachProject(qint32 databaseId)
{
    const auto entry = m_detached.find(databaseId);
    if (entry == m_detached.end())
        return true;
    const QUuid uuid = entry->second;
    // The UUID map holds one database per project, so a newer load has to be unloaded before the
    // old one can return.
    if (m_byUuid.count(uuid) != 0) {
        logString(LogLevel::Error, QStringLiteral("Project %1 cannot take database %2 back: it is loaded again")
                                       .arg(uuidText(uuid))
                                       .arg(databaseId));
        return false;
    }
    const QString folder = projectFolderPath(m_root, uuid);
    const QString aside = detachedFolderPath(m_root, uuid, databaseId);
    // Whatever a failed load of another revision left in the working folder
    // gives way to the folder the database was loaded from.
    if (QFileInfo::exists(aside)) {
        // The working folder is cleared first because the rename needs its name to be free. A
        // failure here is logged but does not stop the database from being attached again.
        if (!removeTreeBelow(m_root, folder) || !QDir().rename(aside, folder))
            logString(LogLevel::Error,
                      QStringLiteral("The working folder of project %1 could not be put back").arg(uuidText(uuid)));
    }
    m_detached.erase(entry);
    m_byDatabase.emplace(databaseId, uuid);
    m_byUuid.emplace(uuid, databaseId);
    return true;
}

bool ForvaneProjectStore::Data::releaseProject(qint32 databaseId)
{
    const auto entry = m_detached.find(databaseId);
    if (entry == m_detached.end())
        return true;
    const QUuid uuid = entry->second;
    // The folder flag is false because unload would delete the folder under the plain UUID name,
    // which may by now belong to the new revision. The detached folder has its own name and is
    // deleted separately below.
    if (!unload(databaseId, uuid, false))
        return false;
    m_detached.erase(entry);
    const QString aside = detachedFolderPath(m_root, uuid, databaseId);
    if (!removeTreeBelowBeside(m_root, aside))
        logString(LogLevel::Warning, QStringLiteral("Cannot delete the working folder %1").arg(aside));
    return true;
}

// Only attached projects are found here and in findByUuid; a detached one is absent from both
// until it is reattached.
std::optional<LoadedProject> ForvaneProjectStore::Data::findByDatabase(qint32 databaseId) const
{
    const auto entry = m_byDatabase.find(databaseId);
    if (entry == m_byDatabase.end())
        return std::nullopt;
    return LoadedProject{entry->first, entry->second};
}

std::optional<LoadedProject> ForvaneProjectStore::Data::findByUuid(const QUuid &uuid) const
{
    const auto entry = m_byUuid.find(uuid);
    if (entry == m_byUuid.end())
        return std::nullopt;
    return LoadedProject{entry->second, entry->first};
}

bool ForvaneProjectStore::Data::prepareCommonFolder(MessageHandler &messages)
{
    const QString folder = commonFolderPath(m_root);
    // Leftovers are collected before the common folder is moved aside below, so that the tree
    // moved by this call is not listed and removed a second time.
    for (const char *below : {projectsFolderName, contentFolderName})
        removeLeftAside(m_root + u'/' + QLatin1String(below));
    // exists() follows links and is false for one whose target is missing; the second test catches
    // that case, and the removal then refuses the link instead of mkpath meeting it.
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) {
        if (!removeTreeBelowBeside(m_root, folder)) {
            messages.message(translated(QT_TRANSLATE_NOOP("QObject", "Failed to clean the common folder")));
            return false;
        }
    }
    // The old folder has lost its name by now, even if its contents are still being removed, so
    // the new one can be created at once. mkpath also creates the content folder above it when
    // needed.
    if (!QDir(folder).mkpath(QStringLiteral("."))) {
        messages.message(translated(QT_TRANSLATE_NOOP("QObject", "Failed to create the common folder")));
        return false;
    }
    m_watcher.start();
    return true;
}

void ForvaneProjectStore::Data::unloadAll(const Data *other)
{
    const std::map<qint32, QUuid> projects = m_byDatabase;
    for (const auto &[id, uuid] : projects) {
        // Both roots are cleaned first, so /r and /r/ compare as equal. A folder is shared only
        // when the root and the UUID both match; the database is destroyed in either case.
        const bool shared =
            other && QDir::cleanPath(other->root()) == QDir::cleanPath(m_root) && other->findByUuid(uuid).has_value();
        unload(id, uuid, !shared);
    }
    // Cleared even when an unload failed. The destructor calls this function again without another
    // body, and entries left behind would then lose folders that the other body uses.
    m_byDatabase.clear();
    m_byUuid.clear();
    // The loop runs over a copy because releaseProject erases from m_detached. No sharing test is
    // needed, as the folder names contain the database id: id 7 waits in {uuid}.7.
    const std::map<qint32, QUuid> detached = m_detached;
    for (const auto &[id, uuid] : detached)
        releaseProject(id);
    m_detached.clear();
}

// ---- Store -----------------------------------------------------------------

ForvaneProjectStore::ForvaneProjectStore() = default;

// The pending body goes first, while the current one can still show which folders it uses. Nothing
// remains beside the current body, so its folders all go.
ForvaneProjectStore::~ForvaneProjectStore()
{
    deleteBody(std::move(m_pending), m_current.get());
    deleteBody(std::move(m_current), nullptr);
}

ForvaneProjectStore &ForvaneProjectStore::instance()
{
    // Never deleted: databases and folders are left to the end of the
    // process, as the location closing unloads them first.
    static ForvaneProjectStore *store = [] {
        // The static initialiser runs this once, so the store is registered as the project model's
        // source exactly when it is created.
        auto *created = new ForvaneProjectStore;
        Kiv::setProjectDatabaseSource(created);
        return created;
    }();
    return *store;
}

ForvaneProjectLoader *ForvaneProjectStore::setLoader(ForvaneProjectLoader *loader)
{
    return std::exchange(installedLoader(), loader);
}

ForvaneProjectLoader *ForvaneProjectStore::loader()
{
    return installedLoader();
}

namespace {

// An empty function means that no turn is installed. Setter and getter share this one object.
std::function<void()> &installedWaitTurn()
{
    static std::function<void()> turn;
    return turn;
}

} // namespace

std::function<void()> ForvaneProjectStore::setWaitTurn(std::function<void()> turn)
{
    return std::exchange(installedWaitTurn(), std::move(turn));
}

const std::function<void()> &ForvaneProjectStore::waitTurn()
{
    return installedWaitTurn();
}

std::unique_ptr<ImportedProjectCheck>
ForvaneProjectStore::checkImportedProjects(quint32 locationDatabaseId, const QString &locationFilePath,
                                           const QString &rootFolder, ProgressHandler &progress,
                                           MessageHandler &messages, const ResourceManager *resources)
{
    return ImportedProjectCheck::run(locationDatabaseId, locationFilePath, rootFolder, progress, messages, resources);
}

void ForvaneProjectStore::setRootFolder(MessageHandler &messages)
{
    TALVIK_ASSERT(m_pending);
    std::unique_ptr<Data> previous = std::move(m_current);
    // The new body takes its place before the old one is deleted, so that deleteBody can compare
    // the two and keep the working folders of projects found in both.
    m_current = std::move(m_pending);
    deleteBody(std::move(previous), m_current.get());
    // A failure is reported through messages only; the new body stays current.
    m_current->prepareCommonFolder(messages);
}

// Paths are computed from the root on each call, so those asked for after this follow the new root
// at once.
void ForvaneProjectStore::setRootPath(const QString &path)
{
    if (m_current)
        m_current->setRoot(path);
}

void ForvaneProjectStore::unloadAll()
{
    // The current body is null from here on: later loads through loadProjectFile fail with a
    // message, look-ups give -1 and unload requests count as done.
    deleteBody(std::move(m_current), m_pending.get());
}

void ForvaneProjectStore::setPendingBody(std::unique_ptr<Data> body)
{
    std::unique_ptr<Data> previous = std::move(m_pending);
    m_pending = std::move(body);
    // The replaced body is compared with its successor, or with the current body when null was
    // passed, so a second check of the same location does not delete folders just filled.
    deleteBody(std::move(previous), m_pending ? m_pending.get() : m_current.get());
}

// The body is passed by value and destroyed on return. Unloading it first with the other body
// known leaves its destructor nothing to delete.
void ForvaneProjectStore::deleteBody(std::unique_ptr<Data> body, const Data *other)
{
    if (body)
        body->unloadAll(other);
}

qint32 ForvaneProjectStore::loadProject(const QString &path, ProgressHandler &progress, MessageHandler &messages)
{
    TALVIK_ASSERT(m_current);
    return m_current->loadProject(path, progress, messages);
}

Talvik::Result<qint32> ForvaneProjectStore::loadProjectFile(const QString &path, ProgressHandler &progress)
{
    if (!m_current)
        return Talvik::failure(translated(QT_TRANSLATE_NOOP("QObject", "Failed to load %1")).arg(path));
    return m_current->loadProjectFile(path, progress);
}

// Without a current body nothing is loaded, so the request counts as fulfilled; detach, reattach
// and release below treat that case alike.
bool ForvaneProjectStore::unloadProject(qint32 databaseId)
{
    return !m_current || m_current->removeProject(databaseId);
}

// A detached project gives -1, just as an unknown one does.
qint32 ForvaneProjectStore::databaseIdForProject(const QUuid &uuid) const
{
    if (!m_current)
        return -1;
    const std::optional<LoadedProject> project = m_current->findByUuid(uuid);
    return project ? project->databaseId : -1;
}

bool ForvaneProjectStore::detachProject(qint32 databaseId)
{
    return !m_current || m_current->detachProject(databaseId);
}

bool ForvaneProjectStore::reattachProject(qint32 databaseId)
{
    return !m_current || m_current->reattachProject(databaseId);
}

bool ForvaneProjectStore::releaseProject(qint32 databaseId)
{
    return !m_current || m_current->releaseProject(databaseId);
}

QString ForvaneProjectStore::projectFolderPath(const QUuid &uuid) const
{
    return projectFolderPath(m_current ? m_current->root() : QString(), uuid);
}

QString ForvaneProjectStore::contentFolderPath() const
{
    return contentFolderPath(m_current ? m_current->root() : QString());
}

QString ForvaneProjectStore::commonFolderPath() const
{
    return commonFolderPath(m_current ? m_current->root() : QString());
}

QString ForvaneProjectStore::controllerFolderPath(const QUuid &uuid, qint32 index) const
{
    return controllerFolderPath(m_current ? m_current->root() : QString(), uuid, index);
}

QString ForvaneProjectStore::projectFolderPath(const QString &root, const QUuid &uuid)
{
    return root + QLatin1Char('/') + QLatin1String(projectsFolderName) + QLatin1Char('/') + uuidText(uuid);
}

// The aside folder is a sibling of the working folder, so moving between them is a rename within
// one parent. The id keeps several detached databases of one project apart.
QString ForvaneProjectStore::detachedFolderPath(const QString &root, const QUuid &uuid, qint32 databaseId)
{
    return projectFolderPath(root, uuid) + QLatin1Char('.') + QString::number(databaseId);
}

QString ForvaneProjectStore::contentFolderPath(const QString &root)
{
    return root + QLatin1Char('/') + QLatin1String(contentFolderName);
}

QString ForvaneProjectStore::commonFolderPath(const QString &root)
{
    return contentFolderPath(root) + QLatin1Char('/') + QLatin1String(commonFolderName);
}

// Unlike the other paths, this one ends in a slash. With root /r, index 2 gives
// /r/content/{uuid}/2/, and a negative index gives the folder above it, /r/content/{uuid}/.
QString ForvaneProjectStore::controllerFolderPath(const QString &root, const QUuid &uuid, qint32 index)
{
    QString path = contentFolderPath(root) + QLatin1Char('/') + uuidText(uuid) + QLatin1Char('/');
    if (index >= 0)
        path += QString::number(index) + QLatin1Char('/');
    return path;
}

uint32_t ForvaneProjectStore::createProjectDatabase(const Archive::DatabaseFormat &format,
                                                    const Archive::ArraySchema *schema)
{
    // Ids only grow; ids taken by other databases meanwhile are stepped over.
    static uint32_t nextId = 1;
    // If the next id is 3 and other databases hold 3 and 4, the new one gets 5 and the next search
    // starts at 6, even if 5 has been destroyed by then.
    while (Archive::hasDatabase(nextId))
        ++nextId;
    // Creating a database while there is no default may make the new one the default. That is
    // undone below, and only then: a default that was set before is not touched.
    const int32_t previousDefault = Archive::getCurrentDatabaseId();
    const uint32_t id = Archive::createDatabase(format, schema, nextId);
    nextId = id + 1;
    if (previousDefault < 0 && Archive::getCurrentDatabaseId() == int32_t(id))
        Archive::setCurrentDatabaseId(-1);
    return id;
}
