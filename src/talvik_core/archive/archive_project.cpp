/*
 * Keeps a document's identity and its unsaved-changes flag, and ties a project document to the
 * header of its packed file. The setters store a new value and then call a virtual hook, which
 * does nothing by default. The project class uses the identity hook to copy the id into its
 * header, so that a later header write carries it. The header also supplies the version that
 * afterExpand tests, so it has to be read first.
 */
#include "talvik_core/archive/archive_project.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Renames within the folder, never onto an existing file.
void renameIfPresent(const QDir &folder, const QString &from, const QString &to)
{
    const QString source = folder.filePath(from);
    const QString target = folder.filePath(to);
    if (!QFileInfo::exists(source) || QFileInfo::exists(target))
        return;
    QDir().rename(source, target);
}

} // namespace

ArchiveProject::ArchiveProject(int keepOnClose, int keepCount) : WorkingFolder(keepOnClose, keepCount)
{
}

void ArchiveProject::prepareLoad(Archive::LoadRequest &, bool)
{
}

void ArchiveProject::modifiedChanged(bool)
{
}

void ArchiveProject::uuidChanged(const QUuid &)
{
}

void ArchiveProject::setUuid(const QUuid &uuid)
{
    if (uuid == m_uuid)
        return;
    // Stored before the hook runs, so an override that reads the id sees the new one, and one that
    // sets it again returns at once.
    m_uuid = uuid;
    uuidChanged(uuid);
}

void ArchiveProject::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    modifiedChanged(modified);
}

TamselBaseProject::TamselBaseProject(int keepOnClose, uint8_t creatorKind, uint8_t secondaryCreator)
    : ArchiveProject(keepOnClose, kKeepCount)
{
    m_header.creatorKind = creatorKind;
    m_header.secondaryCreator = secondaryCreator;
}

QUuid TamselBaseProject::uuid() const
{
    return m_header.uuid;
}

QString TamselBaseProject::projectsFolder() const
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Without a data folder there is nowhere to put working folders; "/projects/"
    // at the file-system root is not a place for them.
    if (dataFolder.isEmpty())
        return {};
    return dataFolder + QStringLiteral("/projects/");
}

bool TamselBaseProject::writeHeader(QIODevice *device)
{
    return m_header.write(device);
}

int TamselBaseProject::readHeader(QIODevice *device, QString &error)
{
    return m_header.read(device, error);
}

bool TamselBaseProject::afterExpand(const QString &folder)
{
    const QDir archiveFolder(folder + QStringLiteral("/archive.vesk"));
    const QString staticScene = QStringLiteral("static_scene.vesk");
    // This goes first: if a version 2 folder holds both old files, palette.vesk takes the new name
    // and scene.vesk stays as it is.
    renameIfPresent(archiveFolder, QStringLiteral("palette.vesk"), staticScene);
    if (m_header.version <= 2)
        renameIfPresent(archiveFolder, QStringLiteral("scene.vesk"), staticScene);
    return true;
}

void TamselBaseProject::uuidChanged(const QUuid &uuid)
{
    m_header.uuid = uuid;
}
