#pragma once

#include "kiv/operations/project_revisions.h"
#include "kiv/project_revision.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// Edits of the location's imported project revisions (Kiv::Project, array 1).

// The imported-project store is no part of the location's transaction. A
// run that loads or unloads project databases notes what it did here, so
// that after a failed run the store can be put back to match the
// rolled-back location.
class ProjectStoreChanges
{
public:
    // A database loaded by this run.
    void loaded(qint32 databaseId) { m_loaded.push_back(databaseId); }
    // A database this run detached from the store (replaced or removed).
    void detached(qint32 databaseId) { m_detached.push_back(databaseId); }
    void clear();
    // After a rollback: unloads what the run loaded and reattaches what it
    // detached, so that the store holds the databases that the location's
    // records name, under their ids; what cannot be put back is logged.
    void putBack();
    // After the commit: unloads for good what the run detached.
    void release();

private:
    std::vector<qint32> m_loaded;
    std::vector<qint32> m_detached;
};

// The file a project record loads from: the location's copy when it has
// one, else the path it was imported from. Sees the running edit.
QString projectFileOf(const Kiv::Project &project);

// Why the packed contents behind a project file's header cannot be read to
// their end (a truncated or otherwise damaged copy); empty when they can.
// Reads the whole file and writes nothing.
QString projectContentsDamage(const QString &path);

// Whether the file holds, whole, the very revision of its project that the
// location has loaded: saved again without a change, it offers nothing to
// update.
bool holdsLoadedRevision(const QString &path);

// Removes project revisions with the content placed from them and unloads
// their databases; the undo loads them again from the location's copies of
// their files. The controller outputs are rebuilt after every run, as after
// an import: a removed project's outputs go, a restored one's come back.
class DeleteForvaneProjectsCommand : public ArchiveCommand
{
public:
    // Ids that name no project revision are left out.
    explicit DeleteForvaneProjectsCommand(qint32 projectId, QUndoCommand *parent = nullptr);
    explicit DeleteForvaneProjectsCommand(const BitSet &projectIds, QUndoCommand *parent = nullptr);

    // At least one project to delete.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void beforeEdit() override;
    void onEditFailed() override;
    void finish() override;

private:
    void addEntry(qint32 projectId);

    std::vector<KivOperations::ProjectUndoData> m_entries;
    ProjectStoreChanges m_storeChanges;
    // The entries as the run found them: a rolled-back run puts them back
    // with the store, so that the next run starts from what the location
    // holds.
    std::vector<KivOperations::ProjectUndoData> m_entriesBeforeRun;
};

// Sets or clears (empty text) the network address the location keeps for
// one controller of an imported project. An address names one controller
// only.
class SetControllerAddressCommand : public ArchiveCommand
{
public:
    SetControllerAddressCommand(qint32 projectId, const Kiv::Project::ControllerKey &controllerKey,
                                const QString &address, QUndoCommand *parent = nullptr);

    // The project exists, the address differs from the controller's own and
    // no other controller has it.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    qint32 m_projectId;
    Kiv::Project::ControllerKey m_controllerKey;
    // The new address until the first run, then the one it replaced.
    QString m_address;
};

// Brings sibling project files into the location as new projects or as
// newer revisions of projects it holds. Everything that can fail or asks the
// user happens in the precheck, which loads each file into the
// imported-project store; the edit then only writes the project records. A
// newer revision cannot be undone: the undo history is cleared after it.
//
// The store is no part of the location's transaction. When a run fails, the
// command puts the store back to match the rolled-back location: databases
// loaded for the run go again, and revisions it unloaded are loaded again.
class ImportForvaneProjectsCommand : public ArchiveCommand
{
public:
    // The user chooses the files, starting in the folder of startPath (empty:
    // the folder of the last choice); newer revisions need a confirmation.
    ImportForvaneProjectsCommand(Kiv::MediaMetaDataSource &metaData, const QString &startPath,
                                 QUndoCommand *parent = nullptr);
    // Files whose update the user has agreed to already.
    ImportForvaneProjectsCommand(Kiv::MediaMetaDataSource &metaData, const QStringList &files,
                                 QUndoCommand *parent = nullptr);
    ~ImportForvaneProjectsCommand() override;

    bool precheck() override;

    const std::vector<KivOperations::ProjectUndoData> &entries() const { return m_entries; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void beforeEdit() override;
    void afterEdit() override;
    void onEditFailed() override;
    void finish() override;

private:
    void unloadNewProjects();
    bool refuse();

    Kiv::MediaMetaDataSource &m_metaData;
    QString m_startPath;
    QStringList m_files;
    bool m_filesGiven;
    std::vector<KivOperations::ProjectUndoData> m_entries;
    bool m_previewLocation = false;

    ProjectStoreChanges m_storeChanges;
    // The entries as the run found them: a rolled-back run puts them back
    // with the store, so that the next run starts from what the location
    // holds.
    std::vector<KivOperations::ProjectUndoData> m_entriesBeforeRun;
    // Why the run could not load a new revision, by file, as the import's
    // warning shows it once the run is rolled back.
    QString m_loadFailures;
};
