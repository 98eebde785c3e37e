#pragma once

// Streams and a throw-away database for the tests of the project-level and
// output records: records stored as array objects and read back through the
// registry at a chosen format version, as the archive does, and bodies of
// older layouts written field by field.

#include "forvane/util/legacy_streamed_data.h"
#include "forvane/util/stored_types.h"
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
    return OrvelloTest::streamFormName(info.param);
}

inline QByteArray writeBody(Form form, const std::function<void(OutStream &)> &write,
                            quint16 version = currentVersion)
{
    return OrvelloTest::writeStreamBody(form, write, version);
}

inline std::unique_ptr<InStream> openBody(Form form, const QByteArray &body, quint16 version = currentVersion)
{
    return OrvelloTest::openStreamBody(form, body, version);
}

// A record as the archive stores an array object: framed by its own code.
inline QByteArray writeObject(Form form, const Archive::ObjectBase &record)
{
    return writeBody(form, [&](OutStream &out) { out.writeObject(&record); });
}

// The store and ids that an imported-project load gives every reader.
struct LoadContext
{
    quint32 objectId = 0;
    quint32 arrayId = 0;
    LegacyStreamedDataPtr legacy;

    void apply(InStream &in) const
    {
        in.setContextValue(0, objectId);
        in.setContextValue(1, arrayId);
        if (legacy)
            in.setContextValue(2, QVariant::fromValue(legacy));
    }
};

// Reads one array object through the registry, as the archive does, and
// checks that the whole body was used.
template<class T>
std::unique_ptr<T> readObject(Form form, const QByteArray &body, quint16 version = currentVersion,
                              const LoadContext *context = nullptr)
{
    std::unique_ptr<InStream> in = openBody(form, body, version);
    if (context)
        context->apply(*in);
    std::unique_ptr<T> record;
    in->readObject(record);
    EXPECT_TRUE(record);
    if (form == Form::Binary) {
        EXPECT_EQ(in->bytesRemaining().value_or(0), 0) << "bytes left over";
    }
    return record;
}

// The body of an older layout: the record's opening tag, the fields as the
// older format wrote them, the closing tag.
inline QByteArray oldBody(Form form, quint32 code, quint16 version, const std::function<void(OutStream &)> &fields)
{
    return writeBody(form, [&](OutStream &out) { out.writeFramed(code, [&] { fields(out); }); }, version);
}

// Writes, reads back through the registry, compares, and checks that a
// second write gives the same bytes.
template<class T>
void expectRoundTrip(Form form, const T &record)
{
    const QByteArray first = writeObject(form, record);
    const std::unique_ptr<T> back = readObject<T>(form, first);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == record);
    EXPECT_EQ(back->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(writeObject(form, *back), first);
}

// A database of the imported-project arrays these records live in,
// registered for the length of a scope and made the default.
class ScopedProjectDatabase : public OrvelloTest::ScopedDatabase
{
public:
    ScopedProjectDatabase() : OrvelloTest::ScopedDatabase(format(), schema(), Archive::kChooseDatabaseId, Default::Become)
    {
    }

    // Commits one record under the id.
    template<class T>
    void add(quint32 arrayId, quint32 objectId, const T &record)
    {
        Archive::EditTransaction transaction(id());
        Archive::addObject(arrayId, objectId, Archive::ObjectPtr(record.clone()), id());
        transaction.commit();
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
    static Archive::DatabaseFormat format()
    {
        Archive::DatabaseFormat format;
        format.name = "records";
        format.binaryExtension = "vesk";
        format.textExtension = "veskt";
        format.headerFileName = ".records";
        format.formatVersion = currentVersion;
        return format;
    }
};

} // namespace RecordTest
