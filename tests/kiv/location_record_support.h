#pragma once

// The record-test kit (orvello_test/record_streams.h) as the tests of the
// location's own records use it, a throw-away location database, and the
// images of a saved location.

#include "record_kit/stored_types.h"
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

using OrvelloTest::expectRoundTrip;

// The kit in the binary form: the body of one array object, framed by the
// record's own code.
inline QByteArray writeObjectBody(const Archive::ObjectBase &record, quint16 version = currentVersion)
{
    return OrvelloTest::writeObjectBody(StreamForm::Binary, record, version);
}

template<class T>
std::unique_ptr<T> readObjectBody(const QByteArray &body, quint16 version = currentVersion)
{
    return OrvelloTest::readObjectBody<T>(StreamForm::Binary, body, version);
}

inline QByteArray oldObjectBody(quint32 code, quint16 version, const std::function<void(OutStream &)> &fields)
{
    return OrvelloTest::oldObjectBody(StreamForm::Binary, code, version, fields);
}

// Older layouts in the binary form, read back through the registry at their
// version.
template<class T>
std::unique_ptr<T> readOldObject(quint16 version, const std::function<void(OutStream &)> &fields)
{
    return OrvelloTest::readOldObject<T>(StreamForm::Binary, version, fields);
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
};

using OrvelloTest::commitRecord;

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
