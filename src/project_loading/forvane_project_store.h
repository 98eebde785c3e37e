#pragma once

#include "kiv/project_database_source.h"
#include "project_loading/forvane_project_watcher.h"
#include "talvik_core/archive/database_format.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/core/result.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class MessageHandler;
class ForvaneProjectLoader;
class ImportedProjectCheck;
class ResourceManager;

// One imported project loaded into a database of its own.
struct LoadedProject
{
    qint32 databaseId = -1;
    QUuid uuid;

    friend bool operator==(const LoadedProject &, const LoadedProject &) = default;
};

// The projects that the open location imports from the sibling product, each
// unpacked below the store's root and opened as a database of its own, and
// the folders the sync publishes:
//
//     root/forvane_projects/{uuid}   working folder of one project
//     root/content                   document root of the sync web server
//     root/content/common            shared by all controllers
//     root/content/{uuid}/n/         controller n of a project
//
// The store holds a current body, on which every operation works, and a
// pending body that the check of a newly opened location fills and that
// becomes current when the location is activated. GUI thread only.
class ForvaneProjectStore : public Kiv::ProjectDatabaseSource
{
public:
    // One body: a root, the projects loaded below it and their watch.
    // Deleting a body unloads its projects.
    class Data
    {
    public:
        explicit Data(QString root);
        ~Data();
        Data(const Data &) = delete;
        Data &operator=(const Data &) = delete;

        const QString &root() const { return m_root; }
        void setRoot(const QString &root) { m_root = root; }
        ForvaneProjectWatcher &watcher() { return m_watcher; }
        const ForvaneProjectWatcher &watcher() const { return m_watcher; }

        // Runs the installed loader, or the project file loader, on this
        // body; -1, after a message, when it failed.
        qint32 loadProject(const QString &path, ProgressHandler &progress, MessageHandler &messages);
        // The same for the entry points that a user's action reaches: the
        // new id, or the message that says which file did not load and why
        // (the loader's last report, which names the file).
        Talvik::Result<qint32> loadProjectFile(const QString &path, ProgressHandler &progress);

        // Registers a loaded project and watches its file. A UUID the body
        // holds under another database replaces that entry (its database goes,
        // its working folder, now the new one's, stays), so the id given is
        // always the one registered. False when the id is registered already.
        bool registerProject(const LoadedProject &project, const QString &projectFilePath);

        // Destroys the database, stops the watch and deletes the working
        // folder; the entry goes only when all of that succeeded.
        bool removeProject(qint32 databaseId);

        // See Kiv::ProjectDatabaseSource. A detached project keeps its
        // database and watch, and its working folder moves aside (beside the
        // project folders, named by the UUID and the database id), so that
        // a new revision can be unpacked in its place.
        bool detachProject(qint32 databaseId);
        bool reattachProject(qint32 databaseId);
        bool releaseProject(qint32 databaseId);
        const std::map<qint32, QUuid> &detachedProjects() const { return m_detached; }

        std::optional<LoadedProject> findByDatabase(qint32 databaseId) const;
        std::optional<LoadedProject> findByUuid(const QUuid &uuid) const;
        const std::map<qint32, QUuid> &projects() const { return m_byDatabase; }

        // Empties the common folder and starts the watch; false after a message.
        bool prepareCommonFolder(MessageHandler &messages);

        // Unloads every project; working folders that the other body uses
        // under the same root are left in place.
        void unloadAll(const Data *other = nullptr);

    private:
        bool unload(qint32 databaseId, const QUuid &uuid, bool deleteFolder);

        QString m_root;
        ForvaneProjectWatcher m_watcher;
        std::map<qint32, QUuid> m_byDatabase;
        std::map<QUuid, qint32> m_byUuid;
        std::map<qint32, QUuid> m_detached;
    };

    ForvaneProjectStore();
    ~ForvaneProjectStore() override;
    ForvaneProjectStore(const ForvaneProjectStore &) = delete;
    ForvaneProjectStore &operator=(const ForvaneProjectStore &) = delete;

    // The process-wide store, created on first use and never deleted; it
    // answers the project model's database look-ups.
    static ForvaneProjectStore &instance();

    // Another loading of project files than the standard ProjectFileLoader
    // (null: the standard one again); the caller keeps it alive while it is
    // installed. Returns the one installed before.
    static ForvaneProjectLoader *setLoader(ForvaneProjectLoader *loader);
    static ForvaneProjectLoader *loader();

    // What the calling thread does every few milliseconds while a load waits
    // beside it for an unpack and its flushes (the GUI lets its windows
    // paint); installed only where no transaction is open, empty otherwise.
    // Returns the one installed before.
    static std::function<void()> setWaitTurn(std::function<void()> turn);
    static const std::function<void()> &waitTurn();

    // Locates and loads the projects of an opened location into a new body,
    // before the location's edit transaction; see ImportedProjectCheck for
    // the record edits and the pending body. Null when the location cannot
    // open.
    static std::unique_ptr<ImportedProjectCheck>
    checkImportedProjects(quint32 locationDatabaseId, const QString &locationFilePath, const QString &rootFolder,
                          ProgressHandler &progress, MessageHandler &messages,
                          const ResourceManager *resources = nullptr);

    // Makes the pending body current (the previous current body is deleted
    // first) and prepares its common folder. Needs a pending body.
    void setRootFolder(MessageHandler &messages);
    // Moves the current body's root; nothing on disk changes.
    void setRootPath(const QString &path);
    // Deletes the current body.
    void unloadAll();

    // Takes a body filled by the check of an opened location as the pending
    // one; the pending body it replaces is deleted afterwards.
    void setPendingBody(std::unique_ptr<Data> body);

    qint32 loadProject(const QString &path, ProgressHandler &progress, MessageHandler &messages) override;
    // Into the current body, see Data::loadProjectFile.
    Talvik::Result<qint32> loadProjectFile(const QString &path, ProgressHandler &progress);
    // True when the id is not loaded or its removal succeeded.
    bool unloadProject(qint32 databaseId) override;
    qint32 databaseIdForProject(const QUuid &uuid) const override;
    bool detachProject(qint32 databaseId) override;
    bool reattachProject(qint32 databaseId) override;
    bool releaseProject(qint32 databaseId) override;

    QString projectFolderPath(const QUuid &uuid) const;
    QString contentFolderPath() const;
    QString commonFolderPath() const;
    QString controllerFolderPath(const QUuid &uuid, qint32 index) const;

    static QString projectFolderPath(const QString &root, const QUuid &uuid);
    // Where a detached project's working folder waits.
    static QString detachedFolderPath(const QString &root, const QUuid &uuid, qint32 databaseId);
    static QString contentFolderPath(const QString &root);
    static QString commonFolderPath(const QString &root);
    static QString controllerFolderPath(const QString &root, const QUuid &uuid, qint32 index);

    // Creates a database for an imported project. It never becomes the
    // default database, and its id is one that no database of this process
    // had before, so that a stale id held anywhere never reaches another
    // project.
    static uint32_t createProjectDatabase(const Archive::DatabaseFormat &format, const Archive::ArraySchema *schema);

    Data *current() { return m_current.get(); }
    Data *pending() { return m_pending.get(); }

    static constexpr const char *projectsFolderName = "forvane_projects";
    static constexpr const char *contentFolderName = "content";
    static constexpr const char *commonFolderName = "common";

private:
    void deleteBody(std::unique_ptr<Data> body, const Data *other);

    std::unique_ptr<Data> m_current;
    std::unique_ptr<Data> m_pending;
};

// Unpacks one project file into a new database of a store body: header
// check, working folder, database load, defaults and repairs, controller
// folders, registration and watch. ProjectFileLoader (project_file_loader.h) is
// the standard one.
class ForvaneProjectLoader
{
public:
    virtual ~ForvaneProjectLoader();
    // The new database id, registered and watched in the body; -1 after a
    // message, with nothing registered.
    virtual qint32 loadProject(ForvaneProjectStore::Data &body, const QString &path, ProgressHandler &progress,
                               MessageHandler &messages) = 0;
};

// Deletes the folder tree at path when it lies strictly below root, root is
// absolute and not empty, and neither the path nor a folder between it and
// root is a symbolic link. A missing tree counts as deleted.
bool removeTreeBelow(const QString &root, const QString &path);
// The same, but the tree is only moved aside here, in one step, and removed
// on a thread of its own: the calling thread never waits for the disk. A
// tree that cannot be moved is deleted in place.
bool removeTreeBelowBeside(const QString &root, const QString &path);
// Waits for the removals that removeTreeBelowBeside started.
void waitForTreeRemovals();
