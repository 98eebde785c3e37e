#pragma once

// A throw-away database of the imported-project arrays that the shape tables
// and recordings live in, made the default for the length of a scope.

#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"

#include "orvello_test/record_streams.h"
#include "orvello_test/scoped_database.h"

namespace TimelineTest {

inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

class ScopedShapeDatabase : public OrvelloTest::ScopedDatabase
{
public:
    ScopedShapeDatabase()
        : OrvelloTest::ScopedDatabase(OrvelloTest::projectDatabaseFormat("shapes", OrvelloTest::currentFormatVersion),
                                      schema(), Archive::kChooseDatabaseId, Default::Become)
    {
    }

private:
    static const Archive::ArraySchema *schema()
    {
        static const Archive::ArraySchema table[] = {
            {31, 0, "dimmercurve", 32},      {32, 0, "crossfadepath", 16},           {33, 0, "fxtable", 32},
            {55, 0, "dmx_recordings", 1000}, {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }
};

} // namespace TimelineTest
