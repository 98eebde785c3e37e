#pragma once

// What the fuzz targets and the seed maker share: the process set-up, a
// sample location written by the project's own writers, and a document that
// opens packed locations as the application does.

#include "talvik_core/io/working_folder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstddef>
#include <cstdint>

namespace OrvelloFuzz {

// A core application (some readers ask for one) and the registration of
// every stored type. Call once, from LLVMFuzzerInitialize or main.
void initialise(int *argc, char ***argv);

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The format version that this program writes.
quint16 currentFormatVersion();

// Saves a location database with records of every array kind the location
// edits into the folder (which must not exist yet). Throws what the archive
// throws.
void writeSampleLocationDatabase(const QString &folder);

// The files below a folder, as paths relative to it, sorted.
QStringList filesBelow(const QString &folder);

// Copies a folder tree; false when anything could not be copied.
bool copyFolder(const QString &from, const QString &to);

// A location document: the identity header in front, the working folder's
// "archive.dreb" packed behind it; working folders live in the given folder
// and are deleted with the document.
class FuzzLocation : public WorkingFolder
{
public:
    explicit FuzzLocation(const QString &projectsFolder);

    QUuid uuid() const override { return m_uuid; }
    QString projectsFolder() const override { return m_projectsFolder; }
    bool confirmBreakLock() override { return false; }
    bool writeHeader(QIODevice *device) override;
    int readHeader(QIODevice *device, QString &error) override;
    bool writeContents(QFileDevice *device, quint64 &packedSize, ProgressTracker *progress) override;

    void setUuid(const QUuid &uuid) { m_uuid = uuid; }
    QString databaseFolder() const;

private:
    QString m_projectsFolder;
    QUuid m_uuid;
};

} // namespace OrvelloFuzz
