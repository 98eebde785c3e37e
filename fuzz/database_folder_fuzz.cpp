// A saved location database folder with one file replaced, loaded as the
// application loads it. The folder is written once at start by the
// project's own writers; each input replaces one of its files.
//
// Input: the index of the file to replace (one byte, taken modulo the number
// of files), then its new contents.

#include "fuzz_support.h"

#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_disk.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/format_descriptor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

QTemporaryDir *scratch = nullptr;
QString original;
QStringList files;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    OrvelloFuzz::initialise(argc, argv);
    scratch = new QTemporaryDir;
    original = scratch->filePath(QLatin1String(Archive::kLocationDatabaseName));
    try {
        OrvelloFuzz::writeSampleLocationDatabase(original);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "cannot write the sample location: %s\n", error.what());
        std::abort();
    }
    files = OrvelloFuzz::filesBelow(original);
    if (files.isEmpty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString folder = scratch->filePath(QStringLiteral("loaded.dreb"));
    QDir(folder).removeRecursively();
    if (!OrvelloFuzz::copyFolder(original, folder))
        std::abort();
    QFile replaced(folder + QLatin1Char('/') + files[data[0] % files.size()]);
    if (!replaced.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        replaced.write(OrvelloFuzz::bytesOf(data + 1, size - 1)) != qint64(size - 1))
        std::abort();
    replaced.close();

    const uint32_t id =
        Archive::createDatabase(Archive::makeLocationFormat(INT32_MAX, INT32_MAX), Archive::locationArrayDefinitions());
    try {
        Archive::LoadRequest request;
        request.path = folder;
        request.formatVersion = OrvelloFuzz::currentFormatVersion();
        Archive::loadDatabase(request, id);
    } catch (const std::exception &) {
    }
    Archive::destroyDatabase(id);
    return 0;
}
