#pragma once

#include "project_loading/forvane_project_store.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MessageHandler;
class ResourceManager;

// The check of an opened location's imported projects. Every project record
// must name a file that is there (or that the user locates), of the same
// project, and that loads; the projects are loaded into a new store body.
//
// It runs in three steps, so that the modal questions and the loads stay
// outside the location's edit transaction and only the record edits run in
// it:
//
//     auto check = ImportedProjectCheck::run(location, file, root, progress, messages);
//     if (!check) ...                           // nothing is loaded; the open fails
//     { EditTransaction t(location); check->applyRecordEdits(location, onRevisionChanged); t.commit(); }
//     store.setPendingBody(check->takeBody());  // becomes current when the location activates
//
// Destroying a check whose body was not taken unloads its projects again
// (databases destroyed, working folders deleted, watches removed), so a
// rolled-back transaction leaves nothing loaded.
class ImportedProjectCheck
{
public:
    // What the location's records must learn about one project.
    struct RecordEdit
    {
        quint32 projectId = 0;
        qint32 databaseId = -1;
        // The file found in place of a missing one.
        std::optional<QString> locatedPath;
        // The file's revision and the loaded project's name, when the file
        // was saved again since it was imported.
        std::optional<qint32> revision;
        QString name;
    };

    // Called inside the transaction for each project whose revision changed,
    // once its record holds the new revision: the place for the update of
    // the location's contents that used the project's outputs.
    using RevisionChanged = std::function<void(quint32 projectId, qint32 databaseId)>;

    // Locates and loads every project of the location database (array 1, in
    // id order, as committed). Null after the first project that fails: the
    // reason was reported (by the header check, the loader or here), or the
    // user did not locate a missing file; the projects loaded before are
    // unloaded again and the rest are not looked at. Questions go through
    // the process-wide prompter. The files are looked up in `resources`, the
    // location's resource index as its load rebuilds it (the stored record
    // holds none of it); without one, in the location's committed record.
    static std::unique_ptr<ImportedProjectCheck> run(quint32 locationDatabaseId, const QString &locationFilePath,
                                                     const QString &rootFolder, ProgressHandler &progress,
                                                     MessageHandler &messages,
                                                     const ResourceManager *resources = nullptr);

    ~ImportedProjectCheck();
    ImportedProjectCheck(const ImportedProjectCheck &) = delete;
    ImportedProjectCheck &operator=(const ImportedProjectCheck &) = delete;

    // Inside the caller's edit transaction on the location database: a
    // located file becomes the record's path and, imported into the
    // resource index, its resource key (the project-file reference moves
    // with it); a changed revision is stored with the project's name, then
    // handed to revisionChanged. Archive errors pass to the caller.
    void applyRecordEdits(quint32 locationDatabaseId, const RevisionChanged &revisionChanged = {}) const;

    const std::vector<RecordEdit> &recordEdits() const { return m_edits; }
    ForvaneProjectStore::Data &body() { return *m_body; }
    // For the store's pending body.
    std::unique_ptr<ForvaneProjectStore::Data> takeBody() { return std::move(m_body); }

private:
    explicit ImportedProjectCheck(const QString &rootFolder);

    std::unique_ptr<ForvaneProjectStore::Data> m_body;
    std::vector<RecordEdit> m_edits;
};
