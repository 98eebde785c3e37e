/*
 * Fills in the descriptors of the two folder-based databases. Both go through one builder that
 * fixes binary streams, the file extensions and the data version, so the two public functions
 * differ only in name, header file and manifest file, and pass the caller's autosave delays
 * through.
 */
#include "talvik_core/archive/format_descriptor.h"

namespace Archive {

namespace {

DatabaseFormat makeFolderFormat(const QString &name, const QString &headerFileName, const QString &manifestFileName,
                                int32_t autoSaveDelay, int32_t autoSaveMaxDelay)
{
    DatabaseFormat format;
    format.name = name;
    format.singleFile = false;
    format.binary = true;
    format.binaryExtension = QStringLiteral("vesk");
    format.textExtension = QStringLiteral("veskt");
    format.headerFileName = headerFileName;
    format.manifestFileName = manifestFileName;
    // Taken from the shared constant, so that both kinds of database carry the same record
    // version.
    format.formatVersion = kDataVersion;
    format.autoSaveDelay = autoSaveDelay;
    format.autoSaveMaxDelay = autoSaveMaxDelay;
    return format;
}

} // namespace

// Only the location's own database records what its saves left: its working
// folder is the one whose left work is ever recovered.
DatabaseFormat makeLocationFormat(int32_t autoSaveDelay, int32_t autoSaveMaxDelay)
{
    return makeFolderFormat(QStringLiteral("Kiv"), QStringLiteral(".kiv_project"), QStringLiteral(".kiv_saved"),
                            autoSaveDelay, autoSaveMaxDelay);
}

DatabaseFormat makeFrameworkFormat(int32_t autoSaveDelay, int32_t autoSaveMaxDelay)
{
    return makeFolderFormat(QStringLiteral("Tamsel"), QStringLiteral(".tamsel_project"), QString(), autoSaveDelay,
                            autoSaveMaxDelay);
}

} // namespace Archive
