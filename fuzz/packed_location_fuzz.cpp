// A packed location file, opened as the application opens one: the identity
// header, the packed working folder expanded into a fresh working folder,
// then its database loaded. The working folder is deleted afterwards.
//
// Input: the whole file.

#include "fuzz_support.h"

#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_disk.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/format_descriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>
#include <cstdlib>
#include <exception>

namespace {

QTemporaryDir *scratch = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    OrvelloFuzz::initialise(argc, argv);
    scratch = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = scratch->filePath(QStringLiteral("input.dreb"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(OrvelloFuzz::bytesOf(data, size)) != qint64(size))
        std::abort();
    file.close();

    OrvelloFuzz::FuzzLocation location(scratch->filePath(QStringLiteral("projects")));
    if (location.open(path, nullptr) != WorkingFolder::Opened)
        return 0;
    if (!QFileInfo::exists(location.databaseFolder()))
        return 0;
    const uint32_t id =
        Archive::createDatabase(Archive::makeLocationFormat(INT32_MAX, INT32_MAX), Archive::locationArrayDefinitions());
    try {
        Archive::LoadRequest request;
        request.path = location.databaseFolder();
        request.formatVersion = OrvelloFuzz::currentFormatVersion();
        Archive::loadDatabase(request, id);
    } catch (const std::exception &) {
    }
    Archive::destroyDatabase(id);
    return 0;
}
