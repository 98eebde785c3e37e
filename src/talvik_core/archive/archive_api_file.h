#pragma once

// The file half of the archive's free functions: loading, saving and copying
// databases by id. As everywhere in the archive, the database id comes last
// (saveDatabase alone takes it first) and 0 means the current default
// database; an id that is not registered raises code 3.
//
// Binary mode and single-file mode: 0 keeps the database's own setting, 1
// means binary (respectively a single file), any other value text
// (respectively a folder).

#include "talvik_core/archive/database_disk.h"
#include "talvik_core/archive/database_file.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

namespace Archive {

// Flags of saveDatabase.
inline constexpr uint32_t kSaveEvenIfUnmodified = 0x1;
inline constexpr uint32_t kSaveWithNewSaveUuid = 0x2;

// Code 4 for a database without schema, code 5 when the files cannot be
// read, version_exception for files of a newer format version.
void loadDatabase(LoadRequest &request, uint32_t databaseId = 0);
// Writes the database in place when it is modified (or with
// kSaveEvenIfUnmodified); code 7 when writing fails. Its flushes run beside
// the calling thread, which calls turn (when given) every 20 ms meanwhile.
void saveDatabase(uint32_t databaseId = 0, uint32_t flags = 0, const std::function<void()> &turn = {});
// Makes a complete copy the database's new home; code 7. In the folder
// form its flushes run beside the calling thread, which calls turn (when
// given) every 20 ms meanwhile.
void saveDatabaseAs(const QString &path, uint16_t formatVersion, int binaryMode, int singleFileMode,
                    const std::optional<QUuid> &uuid = std::nullopt, uint32_t databaseId = 0,
                    const std::function<void()> &turn = {});
// A complete copy; the database UUID written. Code 7.
QUuid writeDatabaseCopy(const QString &path, uint16_t formatVersion, int binaryMode, int singleFileMode,
                        const std::optional<QUuid> &uuid = std::nullopt, uint32_t databaseId = 0);
// A packed copy; false, with any previous file at path kept, when it could
// not be written whole.
bool saveDatabasePacked(const QString &path, uint16_t formatVersion, int binaryMode, int singleFileMode,
                        uint32_t databaseId = 0);
// One array as one file in the folder; code 8 for an absent array.
bool saveArrayToFolder(uint32_t arrayId, const QString &folder, uint32_t databaseId = 0);
// Seconds since 1970 of the last change of the saved file or header file.
uint32_t getDatabaseFileTime(uint32_t databaseId = 0);

} // namespace Archive
