#pragma once

#include <cstdint>
#include <functional>

#include <QString>

namespace Archive {

// How and where a database is kept, given once when it is created.
struct DatabaseFormat
{
    QString name;
    bool singleFile = false;
    bool binary = true;
    QString binaryExtension;
    QString textExtension;
    QString headerFileName;
    // Folder form: the file, written last by every save, that records each
    // file the save left with its size and digest; empty: none.
    QString manifestFileName;
    uint16_t formatVersion = 0;
    // Milliseconds; INT32_MAX switches autosave off.
    int32_t autoSaveDelay = INT32_MAX;
    int32_t autoSaveMaxDelay = INT32_MAX;
};

// One array of a database. A schema table ends with an entry whose array id
// is kSchemaEnd.
struct ArraySchema
{
    uint32_t arrayId;
    uint32_t storageFlags;
    QString name;
    int64_t capacity;
};

inline constexpr uint32_t kSchemaEnd = 0xFFFFFFFFu;

// Storage flags of an array: bits 0 to 29 the chunk size, bit 31 binary
// stream files, bit 30 text stream files.
inline constexpr uint32_t kChunkSizeMask = 0x3FFFFFFFu;
inline constexpr uint32_t kNeverStored = 0x3FFFFFFFu;
inline constexpr uint32_t kBinaryFilesFlag = 0x80000000u;
inline constexpr uint32_t kTextFilesFlag = 0x40000000u;

// Callables a database owner can hang on commits and saves; each may be empty.
struct DatabaseHooks
{
    std::function<void(uint32_t databaseId)> postCommit;
    std::function<void(uint32_t databaseId, bool starting)> saveNotification;
    std::function<void(uint32_t databaseId, uint32_t arrayId, uint32_t slotCount)> arrayWritten;
    std::function<void(uint32_t databaseId, uint32_t arrayId, uint32_t objectId)> objectWritten;
    // After every save in place that wrote or tried to, on the database's
    // thread: whether the autosave made it, and the reason it failed (empty
    // when it succeeded).
    std::function<void(uint32_t databaseId, bool automatic, const QString &failure)> savedInPlace;
};

} // namespace Archive
