/*
 * Forwards each free file function to the database its id names. The lookup through getDatabase is
 * made anew on each call, and the other arguments go on unchanged except the flags of a save,
 * which are split into two booleans. Nothing is caught here, so an exception from the lookup or
 * from the database reaches the caller.
 */
#include "talvik_core/archive/archive_api_file.h"

#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_registry.h"

namespace Archive {

void loadDatabase(LoadRequest &request, uint32_t databaseId)
{
    getDatabase(databaseId)->load(request);
}

void saveDatabase(uint32_t databaseId, uint32_t flags, const std::function<void()> &turn)
{
    // Each bit is tested by itself: flags 0x3 passes true and true, 0x2 alone passes false and
    // true, and bits outside these two have no effect.
    getDatabase(databaseId)->save((flags & kSaveEvenIfUnmodified) != 0, (flags & kSaveWithNewSaveUuid) != 0, turn);
}

void saveDatabaseAs(const QString &path, uint16_t formatVersion, int binaryMode, int singleFileMode,
                    const std::optional<QUuid> &uuid, uint32_t databaseId, const std::function<void()> &turn)
{
    getDatabase(databaseId)->saveAs(path, formatVersion, binaryMode, singleFileMode, uuid, turn);
}

QUuid writeDatabaseCopy(const QString &path, uint16_t formatVersion, int binaryMode, int singleFileMode,
                        const std::optional<QUuid> &uuid, uint32_t databaseId)
{
    return getDatabase(databaseId)->writeTo(path, formatVersion, binaryMode, singleFileMode, uuid);
}

bool saveDatabasePacked(const QString &path, uint16_t formatVersion, int binaryMode, int singleFileMode,
                        uint32_t databaseId)
{
    return getDatabase(databaseId)->savePacked(path, formatVersion, binaryMode, singleFileMode);
}

bool saveArrayToFolder(uint32_t arrayId, const QString &folder, uint32_t databaseId)
{
    return getDatabase(databaseId)->saveArrayToFolder(arrayId, folder);
}

uint32_t getDatabaseFileTime(uint32_t databaseId)
{
    return getDatabase(databaseId)->fileTime();
}

} // namespace Archive
