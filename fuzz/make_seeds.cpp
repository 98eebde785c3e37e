// Writes the seed corpora of the fuzz targets from the project's own writers:
//
//     orvello_fuzz_seeds <corpus folder>
//
// makes <corpus folder>/<target>/ for each target and fills it. The seeds
// are small on purpose: they go into git, and the fuzzer finds the rest.

#include "fuzz_support.h"

#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/location_header.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/project_header.h"
#include "talvik_core/archive/text_stream.h"
#include "talvik_core/archive/type_registry.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

QString corpusRoot;

// Named after the seed's contents, as libFuzzer names what it adds.
void writeSeed(const QString &target, const QByteArray &bytes)
{
    const QString folder = corpusRoot + QLatin1Char('/') + target;
    QDir().mkpath(folder);
    const QByteArray name = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    QFile file(folder + QLatin1Char('/') + QString::fromLatin1(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a seed into " + folder.toStdString());
}

QByteArray versionPrefix(quint16 version)
{
    return QByteArray{char(version >> 8), char(version & 0xFF)};
}

// A default object of every record row that has a class, in both stream
// forms. A few rows are also written at the oldest versions the readers
// still tell apart, so that the fuzzer starts from old layouts too.
void writeRecordSeeds()
{
    const quint16 version = OrvelloFuzz::currentFormatVersion();
    for (const StoredTypes::Row &row : StoredTypes::table) {
        if (row.kind != StoredTypes::Kind::Record)
            continue;
        std::unique_ptr<Archive::ObjectBase> object;
        try {
            object = TypeRegistry::createObject(row.code);
        } catch (const std::runtime_error &) {
            continue; // a row whose class is still to come
        }
        for (const quint16 at : {version, quint16(1)}) {
            QByteArray binary;
            try {
                BinaryOutStream binaryOut(at);
                binaryOut.openBuffer(&binary);
                binaryOut.writeObject(object.get());
                binaryOut.close();
            } catch (const std::exception &) {
                continue; // a record that no longer writes that old layout
            }
            writeSeed(QStringLiteral("record"), versionPrefix(at) + binary);
            if (at != version)
                continue;
            QByteArray text;
            TextOutStream textOut(at);
            textOut.openBuffer(&text);
            textOut.writeObject(object.get());
            textOut.close();
            writeSeed(QStringLiteral("text_stream"), versionPrefix(at) + text);
        }
    }
}

void writeDatabaseSeeds(const QString &location)
{
    const QStringList files = OrvelloFuzz::filesBelow(location);
    for (qsizetype i = 0; i < files.size(); ++i) {
        QFile file(location + QLatin1Char('/') + files[i]);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + files[i].toStdString());
        writeSeed(QStringLiteral("database_folder"), QByteArray(1, char(i)) + file.readAll());
    }
}

// The packed location with one more file nested `levels` deep in its
// database folder. The unpack refuses it by its depth, with a message, before
// it makes a folder: kept as seeds so that the fuzzer starts from trees
// deeper than anything is walked or removed by recursion.
QByteArray withDeepEntry(const QByteArray &packed, int levels)
{
    // The identity header ends where the gzip stream begins.
    const qsizetype body = packed.indexOf(QByteArray("\x1f\x8b", 2));
    if (body < 0)
        throw std::runtime_error("the packed location has no gzip stream");
    archive *in = archive_read_new();
    archive_read_support_filter_gzip(in);
    archive_read_support_format_tar(in);
    archive *out = archive_write_new();
    archive_write_set_format_pax_restricted(out);
    archive_write_add_filter_gzip(out);
    std::vector<char> buffer(std::size_t(packed.size()) + std::size_t(levels) * 4 + (1 << 16));
    std::size_t used = 0;
    bool ok =
        archive_read_open_memory(in, packed.constData() + body, std::size_t(packed.size() - body)) == ARCHIVE_OK &&
        archive_write_open_memory(out, buffer.data(), buffer.size(), &used) == ARCHIVE_OK;
    archive_entry *entry = nullptr;
    while (ok && archive_read_next_header(in, &entry) == ARCHIVE_OK) {
        ok = archive_write_header(out, entry) == ARCHIVE_OK;
        const void *block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        while (ok && archive_read_data_block(in, &block, &size, &offset) == ARCHIVE_OK)
            ok = archive_write_data(out, block, size) == la_ssize_t(size);
    }
    const QByteArray name = "archive.dreb/" + QByteArray("d/").repeated(levels - 1) + "deep.vesk";
    archive_entry *deep = archive_entry_new();
    archive_entry_set_pathname(deep, name.constData());
    archive_entry_set_filetype(deep, AE_IFREG);
    archive_entry_set_perm(deep, 0644);
    archive_entry_set_size(deep, 4);
    ok = ok && archive_write_header(out, deep) == ARCHIVE_OK && archive_write_data(out, "data", 4) == 4;
    archive_entry_free(deep);
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    archive_read_free(in);
    if (!ok)
        throw std::runtime_error("cannot add a deep entry to the packed location");
    return packed.left(body) + QByteArray(buffer.data(), qsizetype(used));
}

void writePackedLocationSeed(const QString &scratch, const QString &location)
{
    OrvelloFuzz::FuzzLocation document(scratch + QStringLiteral("/projects"));
    document.setUuid(QUuid::fromString(QStringLiteral("{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}")));
    if (!document.createForProject(document.uuid(), QString()) ||
        !OrvelloFuzz::copyFolder(location, document.databaseFolder()))
        throw std::runtime_error("cannot make a working folder");
    const QString packed = scratch + QStringLiteral("/location.dreb");
    if (!document.save(packed, nullptr))
        throw std::runtime_error("cannot pack the location: " + document.lastError().toStdString());
    QFile file(packed);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the packed location");
    const QByteArray packedBytes = file.readAll();
    writeSeed(QStringLiteral("packed_location"), packedBytes);
    // Just past the bound, and far past any path the system could open.
    for (const int levels : {65, 20000})
        writeSeed(QStringLiteral("packed_location"), withDeepEntry(packedBytes, levels));
}

// The location header, and the project header at every version: the
// writer's version 4, cut to the length of each older one with its version.
void writeHeaderSeeds()
{
    const QUuid uuid = QUuid::fromString(QStringLiteral("{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}"));
    QBuffer location;
    location.open(QIODevice::WriteOnly);
    LocationIdentity::write(uuid, &location);
    writeSeed(QStringLiteral("identity_header"), location.data());

    ProjectHeader header;
    header.uuid = uuid;
    header.flags = 1;
    header.revision = 14;
    header.creatorKind = ProjectHeader::kSiblingCreator;
    header.secondaryCreator = 1;
    QBuffer project;
    project.open(QIODevice::WriteOnly);
    header.write(&project);
    const int sizes[] = {22, 23, 27, 28, 29};
    for (int version = 0; version <= 4; ++version) {
        QByteArray bytes = project.data().left(sizes[version]);
        bytes[4] = 0;
        bytes[5] = char(version);
        writeSeed(QStringLiteral("identity_header"), bytes);
    }
}

void writeHttpBodySeeds()
{
    writeSeed(QStringLiteral("http_body"), QByteArray(1, 0) + "--XYZ\r\n"
                                                              "Content-Disposition: form-data; name=\"title\"\r\n"
                                                              "\r\n"
                                                              "Hello\r\n"
                                                              "--XYZ\r\n"
                                                              "Content-Disposition: form-data; name=\"file\"; "
                                                              "filename=\"notes.txt\"\r\n"
                                                              "Content-Type: text/plain\r\n"
                                                              "\r\n"
                                                              "file contents\r\n"
                                                              "--XYZ--\r\n");
    writeSeed(QStringLiteral("http_body"),
              QByteArray(1, 1) + R"({"a": 1, "b": [true, "x", null, 1.5, {"k": "v"}], "big": 18446744073709551615})");
    writeSeed(QStringLiteral("http_body"), QByteArray(1, 2) + "a=1+2&b=%2B&name=%E6%97%A5&flag&&x=1=2");
}

// Inputs that once stopped a target, kept so that every run tries them
// again.
void writeFindingSeeds()
{
    // A colour skin property whose variant names a bitmap: Qt used to build
    // it and abort without a GUI application.
    writeSeed(QStringLiteral("record"), QByteArray::fromHex("0000"
                                                            "009C"
                                                            "FFFFFFFF"
                                                            "FFFFFFFF"
                                                            "00000049"
                                                            "00"
                                                            "00"));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    OrvelloFuzz::initialise(&argc, &argv);
    corpusRoot = QString::fromLocal8Bit(argv[1]);
    try {
        QTemporaryDir scratch;
        const QString location = scratch.filePath(QLatin1String(Archive::kLocationDatabaseName));
        OrvelloFuzz::writeSampleLocationDatabase(location);
        writeRecordSeeds();
        writeDatabaseSeeds(location);
        writePackedLocationSeed(scratch.path(), location);
        writeHeaderSeeds();
        writeHttpBodySeeds();
        writeFindingSeeds();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
