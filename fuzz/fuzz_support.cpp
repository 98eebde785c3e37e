/*
 * Gives the fuzz targets and the seed maker their common ground: process set-up, a sample database
 * on disk, folder helpers and a packable location document. The sample is built in memory through
 * the archive's own calls and saved to a folder; the helpers then list or copy that folder, and
 * FuzzLocation packs a copy of it behind an identity header. initialise has to run first, since it
 * registers the stored types.
 */
#include "fuzz_support.h"

#include "location_record_samples.h"

#include "forvane/media_clip.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_disk.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/location_header.h"
#include "talvik_core/io/file_archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <climits>

namespace OrvelloFuzz {

namespace {

// The version written by the writers the seeds come from; the tests of the
// stored records use the same one.
constexpr quint16 kFormatVersion = 780;

} // namespace

void initialise(int *argc, char ***argv)
{
    // Never deleted, and static so that a second call makes no second application. Qt keeps a
    // reference to argc, so the caller's variables must outlive it.
    static QCoreApplication *application = new QCoreApplication(*argc, *argv);
    Q_UNUSED(application);
    registerArchiveTypes();
}

// The seed maker puts this in front of its current record seeds as two bytes, high byte first: 780
// becomes 3 and 12.
quint16 currentFormatVersion()
{
    return kFormatVersion;
}

void writeSampleLocationDatabase(const QString &folder)
{
    using namespace KivTest;
    const uint32_t id =
        Archive::createDatabase(Archive::makeLocationFormat(INT32_MAX, INT32_MAX), Archive::locationArrayDefinitions());
    try {
        Archive::LoadRequest request;
        request.path = folder;
        request.formatVersion = kFormatVersion;
        request.openExisting = false;
        Archive::loadDatabase(request, id);

        // Stores a clone, so the sample passed in may be a temporary.
        const auto add = [&](quint32 arrayId, quint32 objectId, const Archive::ObjectBase &record) {
            Archive::addObject(arrayId, objectId, Archive::ObjectPtr(record.clone()), id);
        };
        Archive::EditTransaction transaction(id);
        add(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId, fullOverrideProperties());
        add(Project::arrayId, 3, fullProject());
        add(Kiv::Panorama::arrayId, 0, fullPanorama());
        Forvane::MediaClip clip(1, QStringLiteral("Opening"));
        clip.setSourceResourceKey(fileKey);
        clip.setSourcePath(QStringLiteral("/media/opening.mov"));
        add(Forvane::MediaClip::locationArrayId, 0, clip);
        add(Playlist::arrayId, 0, fullPlaylist());
        add(Kiv::PanoramaContentInstance::arrayId, 0, fullContentInstance());
        add(Kiv::MediaResource::arrayId, 0, fullMediaResource());
        // Commit comes before the save. The transaction's scope ends with the try block, so it is
        // gone before the database is destroyed, on success and on failure alike.
        transaction.commit();
        Archive::saveDatabase(id);
    } catch (...) {
        Archive::destroyDatabase(id);
        throw;
    }
    Archive::destroyDatabase(id);
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    const QDir base(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(base.relativeFilePath(it.next()));
    // A directory iterator promises no order, yet the database folder target picks a file by its
    // index here and the seeds store that index: both need the same order on every run.
    files.sort();
    return files;
}

// Empty folders are not carried over, as just files are listed. QFile::copy does not overwrite, so
// a target file that exists makes this fail; files copied before a failure stay.
bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString &file : filesBelow(from)) {
        const QString target = to + QLatin1Char('/') + file;
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(from + QLatin1Char('/') + file, target))
            return false;
    }
    return true;
}

FuzzLocation::FuzzLocation(const QString &projectsFolder) : WorkingFolder(0, 1), m_projectsFolder(projectsFolder)
{
    setLockWait(std::chrono::milliseconds(0));
}

bool FuzzLocation::writeHeader(QIODevice *device)
{
    return LocationIdentity::write(m_uuid, device);
}

// Replaces the document's uuid. A positive result means that a header was read and the device
// stands at the packed data.
int FuzzLocation::readHeader(QIODevice *device, QString &error)
{
    return LocationIdentity::read(m_uuid, device, error);
}

bool FuzzLocation::writeContents(QFileDevice *device, quint64 &packedSize, ProgressTracker *progress)
{
    FileArchive archive;
    archive.setProgressTracker(progress);
    if (!archive.open(FileArchive::WriteMode, device, FileArchive::TarGzipFormat))
        return false;
    archive.addPath(databaseFolder());
    // Read after the folder was added; when the open fails, the caller's packedSize is left
    // untouched.
    packedSize = archive.blockRoundedBytes();
    return archive.close();
}

// Depends on the working folder, so the seed maker asks for it after createForProject has
// succeeded.
QString FuzzLocation::databaseFolder() const
{
    return workingFolder() + QLatin1Char('/') + QLatin1String(Archive::kLocationDatabaseName);
}

} // namespace OrvelloFuzz
