/*
 * Makes project files for tests, and single array files in older formats. writeProjectFile saves a
 * real database into a temporary folder, changes files in it as the spec asks, then writes the
 * header and the packed folder into one target file. legacyArrayFile writes records by hand
 * through the framework's own stream; the two slot functions supply the closures that write a
 * record's fields. Its bytes have the form that a spec's databaseFiles entry takes, so an old
 * array can replace a saved one.
 */
#include "orvello_test/project_file_builder.h"

#include "orvello_test/scoped_database.h"
#include "record_kit/stored_type_table.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/project_header.h"
#include "talvik_core/archive/type_registry.h"
#include "talvik_core/io/file_archive.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <climits>

namespace OrvelloTest {

namespace {

// Creates missing parent folders first, so a name may hold a subfolder. A short write counts as a
// failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray stampBytes(const VersionStamp &stamp)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    VersionStamp::write(out, stamp);
    return data;
}

// The database folder as a 780 save of the framework's format.
bool saveDatabase(const QString &folder, const ProjectFileSpec &spec)
{
    // Lives to the end of the function, so the id stays valid through loading, filling and saving.
    ScopedDatabase database(Archive::makeFrameworkFormat(INT_MAX, INT_MAX), Archive::forvaneArrayDefinitions());
    Archive::LoadRequest request;
    request.path = folder;
    request.formatVersion = projectFileFormatVersion;
    // The folder lies in a fresh temporary directory and does not exist yet, so there is nothing
    // to open.
    request.openExisting = false;
    request.headerData = stampBytes(spec.stamp.value_or(VersionStamp::current()));
    Archive::loadDatabase(request, database.id());
    if (spec.fill)
        spec.fill(database.id());
    // Forced, because without a fill function nothing may have changed in the database and a
    // folder is still needed.
    Archive::saveDatabase(database.id(), Archive::kSaveEvenIfUnmodified);
    // Success is judged by the folder being there, not by a result of the save.
    return QFileInfo(folder).isDir();
}

// Overwrites the two bytes at offset 8, high byte first: 780 is 0x030C and is written as 03 0C.
// ReadWrite keeps the rest of the file, where WriteOnly would empty it. The contents are not
// converted; the file just claims another version.
bool setStreamVersion(const QString &path, quint16 version)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(8))
        return false;
    const char bytes[2] = {char(version >> 8), char(version & 0xff)};
    return file.write(bytes, 2) == 2;
}

} // namespace

// The changes run in a fixed order, and each step sees the result of those before it: one version
// for all files, versions of single files, replaced files, edits, renames. Names in the earlier
// steps are therefore those from before the renames. The first step that fails adds a test failure
// and ends the work, before the target has been opened if the trouble lies in the staging folder.
bool writeProjectFile(const QString &path, const ProjectFileSpec &spec)
{
    // The staging folder is deleted on return, whichever way the function ends.
    QTemporaryDir staging;
    const QString databaseFolder = staging.filePath("archive.vesk");
    if (!saveDatabase(databaseFolder, spec)) {
        ADD_FAILURE() << "the project database could not be saved";
        return false;
    }
    if (spec.everyFileVersion) {
        const QStringList names = QDir(databaseFolder).entryList({"*.vesk"}, QDir::Files);
        for (const QString &name : names) {
            if (!setStreamVersion(databaseFolder + "/" + name, *spec.everyFileVersion)) {
                ADD_FAILURE() << "cannot set the version of " << name.toStdString();
                return false;
            }
        }
    }
    // Comes after the common version so that a file named here keeps its own.
    for (const auto &[name, version] : spec.fileVersions) {
        if (!setStreamVersion(databaseFolder + "/" + name, version)) {
            ADD_FAILURE() << "no array file " << name.toStdString() << " to set the version of";
            return false;
        }
    }
    // Replaces a file whole or adds a new one. A version set above is lost for a replaced file, so
    // the new bytes must bring their own.
    for (const auto &[name, bytes] : spec.databaseFiles) {
        if (!writeBytes(databaseFolder + "/" + name, bytes)) {
            ADD_FAILURE() << "cannot write " << name.toStdString();
            return false;
        }
    }
    // The edit function gets the file as the steps above left it and returns the complete new
    // contents, which may differ in length.
    for (const auto &[name, edit] : spec.editedFiles) {
        QFile saved(databaseFolder + "/" + name);
        if (!saved.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no array file " << name.toStdString() << " to edit";
            return false;
        }
        const QByteArray bytes = saved.readAll();
        saved.close();
        if (!writeBytes(databaseFolder + "/" + name, edit(bytes))) {
            ADD_FAILURE() << "cannot write " << name.toStdString();
            return false;
        }
    }
    for (const auto &[from, to] : spec.renamedFiles) {
        // QFile::rename does not overwrite, so an existing target has to go first.
        QFile::remove(databaseFolder + "/" + to);
        if (!QFile::rename(databaseFolder + "/" + from, databaseFolder + "/" + to)) {
            ADD_FAILURE() << "cannot rename " << from.toStdString();
            return false;
        }
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    const ProjectHeaderFields &fields = spec.header;
    // ProjectHeader is used for the current version; the bytes of any other come from
    // projectHeaderBytes.
    if (fields.version == ProjectHeader::kCurrentVersion) {
        ProjectHeader header;
        header.uuid = fields.uuid;
        header.flags = fields.flags;
        header.revision = fields.revision;
        header.creatorKind = fields.creatorKind;
        header.secondaryCreator = fields.secondaryCreator;
        if (!header.write(&file)) {
            ADD_FAILURE() << "the project header could not be written";
            return false;
        }
    } else {
        file.write(projectHeaderBytes(fields));
    }

    // Works on the same open file, whose write position already stands after the header, so the
    // header must be written first.
    FileArchive archive;
    bool packed =
        archive.open(FileArchive::WriteMode, &file, FileArchive::TarGzipFormat) && archive.addPath(databaseFolder);
    for (const auto &[name, bytes] : spec.extraEntries)
        packed = packed && archive.addData(bytes, name);
    // close() stands first so that it runs even when an earlier step failed; the other way round,
    // && would skip it.
    packed = archive.close() && packed;
    if (!packed)
        ADD_FAILURE() << "packing the project failed: " << FileArchive::lastErrorString().toStdString();
    return packed;
}

// Writes an array as a framed count followed by the records. Each record is an ObjectBase frame
// with its id, its sequence and a 1, and inside it a frame of the record's own type. The stream
// writes to a path, so the bytes take a detour through a temporary file. The result is empty when
// that file cannot be read back.
QByteArray legacyArrayFile(quint16 version, const std::vector<LegacySlot> &records)
{
    QByteArray bytes;
    BinaryOutStream out(version);
    QTemporaryDir dir;
    const QString path = dir.filePath("array.vesk");
    out.open(path);
    out.writeFramed(TypeCode::ArchiveArray, [&] {
        out.writeUInt32(quint32(records.size()));
        for (const LegacySlot &slot : records) {
            out.writeFramed(TypeCode::ObjectBase, [&] {
                out.writeUInt32(slot.objectId).writeUInt32(slot.sequence).writeUInt32(1);
                // A slot without a fields function still gets its frame, with nothing in it.
                out.writeFramed(slot.typeCode, [&] {
                    if (slot.fields)
                        slot.fields(out);
                });
            });
        }
    });
    // Closed before the file is read, so that everything written is in it.
    out.close();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    return bytes;
}

// The closure runs later, when legacyArrayFile writes the slot, so it holds copies of the fixture
// and the version instead of references. The version must be the one given to legacyArrayFile, as
// it decides the width of the position below. The order of the writes is the format itself: a
// reader finds fields by their place, so a write moved or left out shifts what follows in the
// frame.
LegacySlot legacyFixtureSlot61(const LegacyFixture61 &fixture, quint16 version)
{
    return {fixture.objectId, TypeCode::Fixture, [fixture, version](OutStream &out) {
                out.writeUInt16(fixture.number).writeString(fixture.name);
                out.writeFramed(TypeCode::FixtureModelSpec, [&] {
                    out.writeUInt16(fixture.manufacturer).writeUInt16(fixture.packedModel);
                    // One RDM identity, unset and without a frame of its own.
                    out.writeUInt16(0xFFFF).writeUInt16(0xFFFF).writeUInt8(0xFF);
                    out.writeUuid(QUuid());
                    out.writeString(fixture.typeName);
                    out.writeUInt8(fixture.modelClass).writeUInt8(1);
                    out.writeUInt16(0xFFFF).writeUInt16(0xFFFF);
                    // One element at the origin, in whole units before format 55.
                    out.writeFramed(TypeCode::Vector, [&] {
                        out.writeUInt32(1);
                        out.writeFramed(TypeCode::Pair, [&] {
                            // The two coordinates take 4 bytes in version 54 and 8 bytes from
                            // version 55 on.
                            if (version < 55)
                                out.writeUInt16(0).writeUInt16(0);
                            else
                                out.writeInt32(0).writeInt32(0);
                        });
                    });
                    out.writeUInt64(0).writeUInt8(0).writeUInt16(0xFFFF).writeUInt16(0xFFFF);
                });
                // The record has two lists of ids here, and both get the same one.
                out.write(fixture.elementIds);
                out.write(fixture.elementIds);
                out.writeMap(TypeCode::Map, fixture.patchPointNames);
                out.writeFramed(TypeCode::Vector, [&] {
                    // The count must match the number of entry frames that follow.
                    out.writeUInt32(quint32(fixture.patchMap.size()));
                    for (const auto &[patchPoint, elementIndex] : fixture.patchMap)
                        out.writeFramed(TypeCode::PatchMapEntry,
                                        // Named in the capture: clang before 16 cannot capture a structured binding.
                                        [&, &patchPoint = patchPoint, &elementIndex = elementIndex] {
                                            out.writeUInt8(patchPoint).writeUInt16(elementIndex);
                                        });
                });
                out.writeUInt32(65536).writeBool(false);
            }};
}

// Takes no version, as the bytes written are the same for each. The element is captured by copy,
// since the closure outlives this call.
LegacySlot legacyFixtureElementSlot61(const LegacyFixtureElement61 &element)
{
    return {element.objectId, TypeCode::FixtureElement, [element](OutStream &out) {
                out.writeUInt32(element.fixtureId);
                out.writeFramed(TypeCode::FixtureModelElement, [&] {
                    out.writeString(element.definitionName).writeUInt16(element.definitionIndex).writeUInt16(1);
                    out.writeFramed(TypeCode::Map, [&] {
                        out.writeUInt32(quint32(element.functions.size()));
                        // Numbers the functions in the order they are written: three of them get
                        // the offsets 0, 1 and 2.
                        quint16 offset = 0;
                        for (qint32 function : element.functions) {
                            // The cast keeps the bits of a negative number: -1 is written as
                            // 0xFFFFFFFF.
                            out.writeUInt32(quint32(function));
                            out.writeFramed(TypeCode::Parameter, [&] {
                                out.writeUInt8(0).writeUInt16(offset++).writeUInt16(0).writeUInt16(255);
                                out.writeUInt8(1).writeBool(false).writeBool(false).writeBool(false);
                                out.writeUInt16(0);
                                // An empty vector is still a frame with the count 0; leaving it
                                // out would shift the fields after it.
                                out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0); });
                            });
                        }
                    });
                    // No constant channels.
                    out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0); });
                    out.writeFramed(TypeCode::List, [&] {
                        // As with the functions above, the count goes first and one frame per
                        // patch point follows.
                        out.writeUInt32(quint32(element.patchPoints.size()));
                        for (const auto &[patchPoint, channels] : element.patchPoints)
                            out.writeFramed(
                                TypeCode::PatchPointData,
                                // Named in the capture: clang before 16 cannot capture a structured binding.
                                [&, &patchPoint = patchPoint, &channels = channels] {
                                    out.writeUInt8(patchPoint).writeInt16(0).writeUInt16(channels);
                                });
                    });
                    out.writeUInt16(360).writeUInt16(0).writeUInt16(220).writeUInt16(0);
                    out.writeBool(false).writeUInt16(element.flags);
                    out.writeUInt16(0).writeUInt16(0);
                });
                // No pixel mappings.
                out.writeFramed(TypeCode::Set, [&] { out.writeUInt32(0); });
            }};
}

} // namespace OrvelloTest
