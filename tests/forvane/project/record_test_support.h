#pragma once

// The record-test kit (orvello_test/record_streams.h) as the tests of the
// project-level and output records use it, and a throw-away database of the
// imported-project arrays these records live in.

#include "record_kit/legacy_streamed_data.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"

#include "orvello_test/record_streams.h"
#include "orvello_test/scoped_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace RecordTest {

inline constexpr quint16 currentVersion = OrvelloTest::currentFormatVersion;

inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

using Form = OrvelloTest::StreamForm;

inline std::string formName(const ::testing::TestParamInfo<Form> &info)
{
    return OrvelloTest::streamFormParamName(info);
}

inline QByteArray writeBody(Form form, const std::function<void(OutStream &)> &write, quint16 version = currentVersion)
{
    return OrvelloTest::writeStreamBody(form, write, version);
}

inline std::unique_ptr<InStream> openBody(Form form, const QByteArray &body, quint16 version = currentVersion)
{
    return OrvelloTest::openStreamBody(form, body, version);
}

using OrvelloTest::expectRoundTrip;
using OrvelloTest::oldObjectBody;
using OrvelloTest::readObjectBody;
using OrvelloTest::writeObjectBody;

// The store and ids that an imported-project load gives every reader.
struct LoadContext
{
    quint32 objectId = 0;
    quint32 arrayId = 0;
    LegacyStreamedDataPtr legacy;

    OrvelloTest::StreamContext values() const
    {
        OrvelloTest::StreamContext context{{0, objectId}, {1, arrayId}};
        if (legacy)
            context.emplace_back(2, QVariant::fromValue(legacy));
        return context;
    }
};

// A database of the imported-project arrays these records live in,
// registered for the length of a scope and made the default.
class ScopedProjectDatabase : public OrvelloTest::ScopedDatabase
{
public:
    ScopedProjectDatabase()
        : OrvelloTest::ScopedDatabase(OrvelloTest::projectDatabaseFormat("records", currentVersion), schema(),
                                      Archive::kChooseDatabaseId, Default::Become)
    {
    }

private:
    static const Archive::ArraySchema *schema()
    {
        static const Archive::ArraySchema table[] = {
            {0, Archive::kNeverStored, "misc", 4},
            {7, 0, "media_clip", 256},
            {8, 0, "pixel_matrix", 256},
            {28, 0, "object_folder", 256},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }
};

} // namespace RecordTest
