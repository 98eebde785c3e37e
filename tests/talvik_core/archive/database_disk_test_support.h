#pragma once

// A small stored record, a schema with every storage form of an array and a
// throw-away database for the tests of the database on disk.

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/stream.h"

#include "orvello_test/scoped_database.h"

#include "orvello_test/archive_error_code.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace DiskTest {

class Entry : public Archive::Record<Entry, 64300>
{
public:
    Entry() = default;
    explicit Entry(int value, QString text = QString()) : value(value), text(std::move(text)) {}

    int value = 0;
    QString text;
    // What the load handed the record through the stream's context.
    QVariant loadContext;
    QVariant objectIdContext;
    QVariant arrayIdContext;

    void read(InStream &in) override
    {
        in.readAs<qint32>(value).read(text);
        loadContext = in.contextValue(2);
        objectIdContext = in.contextValue(0);
        arrayIdContext = in.contextValue(1);
    }
    void write(OutStream &out) const override { out.writeAs<qint32>(value).write(text); }
};

inline const bool entryRegistered = [] {
    TypeRegistry::registerType(Entry::registration("DiskTestEntry"));
    return true;
}();

inline constexpr uint16_t kVersion = 780;

// Arrays of the test schema, one per storage form.
inline constexpr uint32_t kEntries = 1; // one file, capacity 1000
inline constexpr uint32_t kChunked = 2; // chunks of 100, capacity 1000
inline constexpr uint32_t kSingles = 3; // chunks of 1, capacity 50
inline constexpr uint32_t kScratch = 4; // never stored, capacity 100
inline constexpr uint32_t kSmall = 5; // one file, capacity 5

inline std::vector<Archive::ArraySchema> testSchema()
{
    return {
        {kEntries, Archive::kBinaryFilesFlag, "entries", 1000},
        {kChunked, Archive::kBinaryFilesFlag | 100, "chunked", 1000},
        {kSingles, Archive::kBinaryFilesFlag | 1, "singles", 50},
        {kScratch, Archive::kBinaryFilesFlag | Archive::kNeverStored, "scratch", 100},
        {kSmall, Archive::kBinaryFilesFlag, "small", 5},
        {Archive::kSchemaEnd, 0, QString(), 0},
    };
}

inline Archive::DatabaseFormat testFormat(int32_t autoSaveDelay = INT32_MAX, int32_t autoSaveMaxDelay = INT32_MAX)
{
    Archive::DatabaseFormat format;
    format.name = "disk test";
    format.binaryExtension = "vesk";
    format.textExtension = "veskt";
    format.headerFileName = ".test_project";
    format.formatVersion = kVersion;
    format.autoSaveDelay = autoSaveDelay;
    format.autoSaveMaxDelay = autoSaveMaxDelay;
    return format;
}

// A database of the test schema registered for the length of a scope.
class ScopedDatabase : public OrvelloTest::ScopedDatabase
{
public:
    explicit ScopedDatabase(const Archive::DatabaseFormat &format = testFormat())
        : OrvelloTest::ScopedDatabase(format, testSchema())
    {
    }
};

inline Archive::LoadRequest newRequest(const QString &path)
{
    Archive::LoadRequest request;
    request.path = path;
    request.formatVersion = kVersion;
    request.openExisting = false;
    return request;
}

inline Archive::LoadRequest openRequest(const QString &path)
{
    Archive::LoadRequest request = newRequest(path);
    request.openExisting = true;
    return request;
}

// Starts a new database at path in a registered database.
inline void startNew(uint32_t databaseId, const QString &path)
{
    Archive::LoadRequest request = newRequest(path);
    Archive::loadDatabase(request, databaseId);
}

// Loads the database kept at path; the request carries back what the files
// held (header data, file version).
inline Archive::LoadRequest loadExisting(uint32_t databaseId, const QString &path)
{
    Archive::LoadRequest request = openRequest(path);
    Archive::loadDatabase(request, databaseId);
    return request;
}

// Commits one add; returns the id used.
inline uint32_t addEntry(uint32_t databaseId, uint32_t arrayId, int value, uint32_t objectId = Archive::noObjectId)
{
    Archive::EditTransaction transaction(databaseId);
    Archive::addObject(arrayId, objectId, Archive::ObjectPtr::make<Entry>(value, QString::number(value)), databaseId);
    transaction.commit();
    return objectId;
}

inline void removeEntry(uint32_t databaseId, uint32_t arrayId, uint32_t objectId)
{
    Archive::EditTransaction transaction(databaseId);
    Archive::removeObject(arrayId, Archive::getObject(arrayId, objectId, databaseId), databaseId);
    transaction.commit();
}

inline void setValue(uint32_t databaseId, uint32_t arrayId, uint32_t objectId, int value)
{
    Archive::EditTransaction transaction(databaseId);
    Archive::editObject(arrayId, objectId, databaseId).as<Entry>()->value = value;
    transaction.commit();
}

inline int valueOf(const Archive::ObjectPtr &object)
{
    const Entry *entry = object.as<Entry>();
    return entry ? entry->value : -1;
}

using OrvelloTest::errorCodeOf;

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every slot of the array: (id, word, time, value or -1).
struct SlotImage
{
    uint32_t id;
    uint32_t sequence;
    uint32_t time;
    int value;
    friend bool operator==(const SlotImage &, const SlotImage &) = default;
};

inline std::vector<SlotImage> slotsOf(uint32_t databaseId, uint32_t arrayId)
{
    std::vector<SlotImage> images;
    const uint32_t count = Archive::getArraySlotCount(arrayId, databaseId);
    for (uint32_t id = 0; id < count; ++id) {
        const Archive::ObjectPtr slot = Archive::getObject(arrayId, id, databaseId);
        images.push_back({id, slot.getSequence(), slot.getTime(), valueOf(slot)});
    }
    return images;
}

inline void PrintTo(const SlotImage &image, std::ostream *os)
{
    *os << "{" << image.id << ", " << std::hex << image.sequence << std::dec << ", " << image.time << ", "
        << image.value << "}";
}

} // namespace DiskTest
