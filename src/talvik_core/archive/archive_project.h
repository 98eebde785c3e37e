#pragma once

#include "talvik_core/archive/project_header.h"
#include "talvik_core/core/software_version.h"
#include "talvik_core/io/working_folder.h"

#include <QUuid>

#include <cstdint>

namespace Archive {
struct LoadRequest;
}

// The document base of the application framework: a working folder whose
// contents are an archive database. It keeps the document's identity, the id
// of its database and whether it has unsaved changes; subclasses hear of
// changes through the notification hooks.
class ArchiveProject : public WorkingFolder
{
public:
    ArchiveProject(int keepOnClose, int keepCount);

    // Called by the application framework after it built the request that
    // opens the document's database, before the load.
    virtual void prepareLoad(Archive::LoadRequest &request, bool isNew);
    virtual void modifiedChanged(bool modified);
    virtual void uuidChanged(const QUuid &uuid);

    const QUuid &getUuid() const { return m_uuid; }
    // Calls uuidChanged only when the identity really changes.
    void setUuid(const QUuid &uuid);

    // -1 while the document has no database.
    int getDatabaseId() const { return m_databaseId; }
    void setDatabaseId(int databaseId) { m_databaseId = databaseId; }

    bool isModified() const { return m_modified; }
    // Calls modifiedChanged only when the flag really changes.
    void setModified(bool modified);

    // The version of the software that last saved the document.
    SoftwareVersion getSoftwareVersion() const { return m_softwareVersion; }
    void setSoftwareVersion(SoftwareVersion version) { m_softwareVersion = version; }

private:
    QUuid m_uuid;
    int m_databaseId = -1;
    bool m_modified = false;
    SoftwareVersion m_softwareVersion;
};

// The framework's own project document: its packed file starts with a
// ProjectHeader, and its working folders live in the application's local data
// folder under "projects".
class TamselBaseProject : public ArchiveProject
{
public:
    static constexpr int kKeepCount = 6;

    TamselBaseProject(int keepOnClose, uint8_t creatorKind, uint8_t secondaryCreator);

    QUuid uuid() const override;
    QString projectsFolder() const override;
    bool writeHeader(QIODevice *device) override;
    int readHeader(QIODevice *device, QString &error) override;
    // Brings the scene files of projects saved by older versions to the name
    // they have now.
    bool afterExpand(const QString &folder) override;
    void uuidChanged(const QUuid &uuid) override;

    const ProjectHeader &header() const { return m_header; }

private:
    ProjectHeader m_header;
};
