#pragma once

// Streams and a throw-away location database for the tests of the
// location's own records: records written framed by their code and read
// back through the registry, as the archive stores array objects; bodies of
// older layouts written field by field at their format version.

#include "forvane/util/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/format_descriptor.h"

#include "orvello_test/record_streams.h"
#include "orvello_test/scoped_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <climits>
#include <map>
#include <functional>
#include <initializer_list>
#include <memory>

namespace KivTest {

inline constexpr quint16 currentVersion = OrvelloTest::currentFormatVersion;

inline const bool kivTypesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

using OrvelloTest::StreamForm;

// The binary body of one array object: the record framed by its own code.
inline QByteArray writeObjectBody(const Archive::ObjectBase &record, quint16 version = currentVersion)
{
    return OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.writeObject(&record); },
                                        version);
}

// Reads one array object through the registry, as the archive does, and
// checks that the whole body was used.
template<class T>
std::unique_ptr<T> readObjectBody(const QByteArray &body, quint16 version = currentVersion)
{
    std::unique_ptr<InStream> in = OrvelloTest::openStreamBody(StreamForm::Binary, body, version);
    std::unique_ptr<T> record;
    in->readObject(record);
    EXPECT_TRUE(record);
    EXPECT_EQ(in->bytesRemaining().value_or(-1), 0) << "bytes left over";
    return record;
}

// The body of an older layout: the record's opening tag, the fields as that
// format wrote them, the closing tag.
inline QByteArray oldObjectBody(quint32 code, quint16 version, const std::function<void(OutStream &)> &fields)
{
    return OrvelloTest::writeStreamBody(
        StreamForm::Binary, [&](OutStream &out) { out.writeFramed(code, [&] { fields(out); }); }, version);
}

template<class T>
std::unique_ptr<T> readOldObject(quint16 version, const std::function<void(OutStream &)> &fields)
{
    return readObjectBody<T>(oldObjectBody(T::staticTypeCode(), version, fields), version);
}

// Binary: through the registry, equal, no object id, and a second write
// gives the same bytes. Text: the record framed by its known class (the
// location's records share one element name, so the text form cannot tell
// them apart by their element alone).
template<class T>
void expectRoundTrip(const T &record)
{
    const QByteArray first = writeObjectBody(record);
    const std::unique_ptr<T> back = readObjectBody<T>(first);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == record);
    EXPECT_EQ(back->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(writeObjectBody(*back), first);

    OrvelloTest::expectStableRoundTrip(StreamForm::Text, record);
}

// A location database with the location's arrays, registered for the length
// of a scope and made the default.
class ScopedLocationDatabase : public OrvelloTest::ScopedDatabase
{
public:
    ScopedLocationDatabase()
        : OrvelloTest::ScopedDatabase(Archive::makeLocationFormat(INT32_MAX, INT32_MAX),
                                      Archive::locationArrayDefinitions(), Archive::kChooseDatabaseId, Default::Become)
    {
    }

    // Commits one record under the id.
    void add(quint32 arrayId, quint32 objectId, const Archive::ObjectBase &record) const
    {
        Archive::EditTransaction transaction(id());
        Archive::addObject(arrayId, objectId, Archive::ObjectPtr(record.clone()), id());
        transaction.commit();
    }
};

// Commits a copy of the record to the default database under a new id.
inline quint32 addCommitted(quint32 arrayId, const Archive::ObjectBase &record,
                            quint32 databaseId = 0)
{
    quint32 objectId = Archive::noObjectId;
    Archive::EditTransaction transaction(databaseId);
    Archive::addObject(arrayId, objectId, Archive::ObjectPtr(record.clone()), databaseId);
    transaction.commit();
    return objectId;
}

// Every stored object of the arrays, by array and object id, as the binary
// bytes it writes: what a save and reload must give back unchanged.
using ArrayImages = std::map<quint32, std::map<quint32, QByteArray>>;

inline ArrayImages arrayImagesOf(quint32 databaseId, std::initializer_list<quint32> arrays)
{
    ArrayImages images;
    for (quint32 arrayId : arrays) {
        auto &objects = images[arrayId];
        for (Archive::ArrayHandle array = Archive::getArray(arrayId, databaseId); array.next();) {
            if (const Archive::ObjectBase *object = array.current().object())
                objects[object->getObjectId()] = writeObjectBody(*object);
        }
    }
    return images;
}

// The files a save wrote into a location's database folder, by name, leaving
// out the header file (it carries the save's time and UUIDs).
inline std::map<QString, QByteArray> storedFilesIn(const QString &folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (name == QLatin1String(Archive::kLocationHeaderFileName))
            continue;
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        files[name] = file.readAll();
    }
    return files;
}

// Loads the location database at the path into the database, or with
// openExisting false starts a new one there.
inline void loadLocation(const QString &path, bool openExisting, quint32 databaseId)
{
    Archive::LoadRequest request;
    request.path = path;
    request.formatVersion = currentVersion;
    request.openExisting = openExisting;
    Archive::loadDatabase(request, databaseId);
}

} // namespace KivTest
