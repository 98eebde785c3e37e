/*
 * Gives the tests a fixed schema, two record types and helpers that each wrap one change in its
 * own committed transaction. A test that uses the helpers without a database id needs a registered
 * default first, since they fall back to id 0. Records carry one int, so a test can tell versions
 * of an object apart by value.
 */
#pragma once

// Small records and a throw-away database for the tests of the in-memory
// database.

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/object_base.h"

#include "orvello_test/scoped_database.h"

#include "orvello_test/archive_error_code.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace DatabaseTest {

// Arrays of the test schema.
inline constexpr uint32_t kNotes = 1; // capacity 1000
inline constexpr uint32_t kTags = 2; // capacity 200
inline constexpr uint32_t kScratch = 4; // never stored, capacity 100
inline constexpr uint32_t kSmall = 6; // capacity 5

class Note : public Archive::Record<Note, 9001>
{
public:
    Note() = default;
    explicit Note(int value) : value(value) {}
    int value = 0;
};

class Tag : public Archive::Record<Tag, 9002>
{
public:
    static constexpr quint32 arrayId = kTags;

    Tag() = default;
    explicit Tag(int value) : value(value) {}
    int value = 0;
};

// The schema is passed on as a bare pointer, so the kSchemaEnd entry marks its end, and a caller
// has to keep the vector alive during the call.
inline std::vector<Archive::ArraySchema> testSchema()
{
    return {
        {kNotes, 0, "notes", 1000},
        {kTags, 0, "tags", 200},
        {kScratch, Archive::kNeverStored, "scratch", 100},
        {kSmall, 0, "small", 5},
        {Archive::kSchemaEnd, 0, QString(), 0},
    };
}

inline Archive::DatabaseFormat testFormat()
{
    Archive::DatabaseFormat format;
    format.name = "test";
    format.binaryExtension = "vesk";
    format.textExtension = "veskt";
    format.headerFileName = ".test_project";
    format.formatVersion = 780;
    return format;
}

// A database of the test schema registered for the length of a scope.
class ScopedDatabase : public OrvelloTest::ScopedDatabase
{
public:
    explicit ScopedDatabase(uint32_t id = Archive::kChooseDatabaseId)
        : OrvelloTest::ScopedDatabase(testFormat(), testSchema(), id)
    {
    }
};

// Commits one transaction that adds a record; returns its id.
template<class T = Note>
uint32_t addCommitted(uint32_t arrayId, int value, uint32_t databaseId = 0, uint32_t objectId = Archive::noObjectId)
{
    Archive::EditTransaction transaction(databaseId);
    // addObject writes the id it picked into objectId. If it throws, the commit is skipped and the
    // transaction rolls back as it goes out of scope.
    Archive::addObject(arrayId, objectId, Archive::ObjectPtr::make<T>(value), databaseId);
    transaction.commit();
    return objectId;
}

inline void removeCommitted(uint32_t arrayId, uint32_t objectId, uint32_t databaseId = 0)
{
    Archive::EditTransaction transaction(databaseId);
    // The object is fetched fresh because a remove is refused when the sequence word is out of
    // date.
    Archive::removeObject(arrayId, Archive::getObject(arrayId, objectId, databaseId), databaseId);
    transaction.commit();
}

inline void setValueCommitted(uint32_t arrayId, uint32_t objectId, int value, uint32_t databaseId = 0)
{
    Archive::EditTransaction transaction(databaseId);
    // editObject gives an empty pointer for an empty slot, so objectId has to name a live Note.
    Archive::editObject(arrayId, objectId, databaseId).as<Note>()->value = value;
    transaction.commit();
}

inline int valueOf(const Archive::ObjectPtr &object)
{
    const Note *note = object.as<Note>();
    // -1 stands for no Note at all, so a test value of -1 could not be told apart from it.
    return note ? note->value : -1;
}

using OrvelloTest::errorCodeOf;

} // namespace DatabaseTest
