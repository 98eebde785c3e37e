#pragma once

// Sibling project files for the tests of the imported-project loader, made by
// the project's own writers: a database of the framework's format on the
// imported schema, saved as a 780 folder "archive.vesk", packed by FileArchive
// (gzip-compressed tar) behind a project header. Options change what an older
// or a damaged file would hold: the header, the stream version of an array
// file with the writer's stamp, hand-written array files of older layouts and
// further entries of the packed tree.

#include "orvello_test/project_file_header.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/archive/version_stamp.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace OrvelloTest {

// The format version of the database files the builder writes.
inline constexpr quint16 projectFileFormatVersion = 780;

struct ProjectFileSpec
{
    // Version 4 is written by ProjectHeader itself, other versions by hand.
    ProjectHeaderFields header;
    // Commits the project's records into the database (its id) before it is
    // saved.
    std::function<void(uint32_t databaseId)> fill;
    // The writer recorded in the database's header data; the running
    // build's when none is given.
    std::optional<VersionStamp> stamp;
    // Array files, by name inside archive.vesk ("misc.vesk"), whose stream
    // version (bytes 8-9) is rewritten after the save.
    std::map<QString, quint16> fileVersions;
    // The same for every array file of the folder, before fileVersions.
    std::optional<quint16> everyFileVersion;
    // Files written into archive.vesk after the save, replacing any of the
    // same name: array files of older layouts (see legacyArrayFile).
    std::map<QString, QByteArray> databaseFiles;
    // Files of archive.vesk rewritten after the save from the bytes the
    // writer gave them: a real file, then damaged (cut short, a count
    // changed).
    std::map<QString, std::function<QByteArray(const QByteArray &)>> editedFiles;
    // Files of archive.vesk renamed last (from, to), replacing any file of
    // the new name: the names older versions gave some arrays.
    std::map<QString, QString> renamedFiles;
    // Further entries of the packed tree, by path from its root.
    std::map<QString, QByteArray> extraEntries;
};

// Writes the project file; false (with a test failure) when it could not be
// written whole.
bool writeProjectFile(const QString &path, const ProjectFileSpec &spec = {});

// One slot of a hand-written array file: the record's type code and its
// fields as the stream of the file's version carries them.
struct LegacySlot
{
    quint32 objectId = 0;
    quint32 typeCode = 0;
    std::function<void(OutStream &)> fields;
    quint32 sequence = 0x01000001;
};

// A binary array file of the database folder at the given format version,
// holding the records in order.
QByteArray legacyArrayFile(quint16 version, const std::vector<LegacySlot> &records);

// Fixtures of format 61 or older carried their own type: the model's
// specification (key as the legacy pair, name, class), the names of their
// patch points, and in each element record the whole element definition.
// The writers take formats 7 to 61.
struct LegacyFixture61
{
    quint32 objectId = 0;
    quint16 number = 0;
    QString name;
    quint16 manufacturer = 0;
    // Model x 64 + variant.
    quint16 packedModel = 0;
    QString typeName;
    quint8 modelClass = 0;
    std::vector<quint32> elementIds;
    std::map<qint32, QString> patchPointNames;
    // Patch point, element index.
    std::vector<std::pair<quint8, quint16>> patchMap;
};

struct LegacyFixtureElement61
{
    quint32 objectId = 0;
    quint32 fixtureId = 0;
    QString definitionName;
    quint16 definitionIndex = 0;
    // Patch point, channel count.
    std::vector<std::pair<quint8, quint16>> patchPoints;
    // Function ids of one-channel parameters at consecutive offsets.
    std::vector<qint32> functions;
    quint16 flags = 0;
};

// Slots of the fixture (array 2) and fixture element (array 3) files of
// that format.
LegacySlot legacyFixtureSlot61(const LegacyFixture61 &fixture, quint16 version = 61);
LegacySlot legacyFixtureElementSlot61(const LegacyFixtureElement61 &element);

} // namespace OrvelloTest
