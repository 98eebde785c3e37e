#pragma once

#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/text_stream.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The kit of the tests of stored records: a body in either stream form,
// opened again at a chosen format version; the bytes of older layouts,
// written by hand or field by field; the round trip of a record through the
// registry in both forms. Committing one record to a database is
// ScopedDatabase::commit (scoped_database.h).
namespace OrvelloTest {

enum class StreamForm { Binary, Text };

inline constexpr quint16 currentFormatVersion = 780;

inline const char *streamFormName(StreamForm form)
{
    return form == StreamForm::Binary ? "Binary" : "Text";
}

inline QByteArray writeStreamBody(StreamForm form, const std::function<void(OutStream &)> &write,
                                  quint16 version = currentFormatVersion)
{
    QByteArray body;
    if (form == StreamForm::Binary) {
        BinaryOutStream out(version);
        out.openBuffer(&body);
        write(out);
        out.close();
    } else {
        TextOutStream out(version);
        out.openBuffer(&body);
        write(out);
        out.close();
    }
    return body;
}

inline std::unique_ptr<InStream> openStreamBody(StreamForm form, const QByteArray &body,
                                                quint16 version = currentFormatVersion)
{
    if (form == StreamForm::Binary) {
        auto in = std::make_unique<BinaryInStream>();
        in->openBuffer(body, version);
        return in;
    }
    auto in = std::make_unique<TextInStream>();
    in->openBuffer(body, version);
    return in;
}

// The bytes of a binary body written by hand, in the stream's own encoding
// (big-endian, 16-bit tags, Qt's data-stream forms of texts and UUIDs), for
// the layouts of older format versions that no writer produces any more.
class RawBody
{
public:
    RawBody &tag(quint16 code) { return put(code); }
    template<class T>
    RawBody &put(const T &value)
    {
        QDataStream stream(&m_bytes, QIODevice::WriteOnly | QIODevice::Append);
        stream.setVersion(BinaryStreamFormat::dataStreamVersion);
        stream << value;
        return *this;
    }

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The name of a test over both forms (INSTANTIATE_TEST_SUITE_P's last
// argument).
inline std::string streamFormParamName(const ::testing::TestParamInfo<StreamForm> &info)
{
    return streamFormName(info.param);
}

inline auto bothStreamForms()
{
    return ::testing::Values(StreamForm::Binary, StreamForm::Text);
}

// Context values a load gives every reader, by index (0 object id, 1 array
// id, 2 the load's legacy data).
using StreamContext = std::vector<std::pair<int, QVariant>>;

// A record as the archive stores an array object: framed by its own code.
inline QByteArray writeObjectBody(StreamForm form, const Archive::ObjectBase &record,
                                  quint16 version = currentFormatVersion)
{
    return writeStreamBody(
        form, [&](OutStream &out) { out.writeObject(&record); }, version);
}

// Reads one array object through the registry, as the archive does, and
// checks that the whole body was used (in the text form all but the closing
// line break).
template<class T>
std::unique_ptr<T> readObjectBody(StreamForm form, const QByteArray &body, quint16 version = currentFormatVersion,
                                  const StreamContext &context = {})
{
    std::unique_ptr<InStream> in = openStreamBody(form, body, version);
    for (const auto &[index, value] : context)
        in->setContextValue(index, value);
    std::unique_ptr<T> record;
    in->readObject(record);
    EXPECT_TRUE(record) << "not read as the class written";
    EXPECT_EQ(in->bytesRemaining().value_or(-1), form == StreamForm::Binary ? 0 : 1) << "bytes left over";
    return record;
}

// The body of an older layout: the record's opening tag, the fields as that
// format wrote them, the closing tag.
inline QByteArray oldObjectBody(StreamForm form, quint32 code, quint16 version,
                                const std::function<void(OutStream &)> &fields)
{
    return writeStreamBody(
        form, [&](OutStream &out) { out.writeFramed(code, [&] { fields(out); }); }, version);
}

// An older layout of T read back through the registry at its version.
template<class T>
std::unique_ptr<T> readOldObject(StreamForm form, quint16 version, const std::function<void(OutStream &)> &fields,
                                 const StreamContext &context = {})
{
    return readObjectBody<T>(form, oldObjectBody(form, T::staticTypeCode(), version, fields), version, context);
}

// The round trip of a record: written as an array object, read back through
// the registry into a fresh object of the class written; the copy equals the
// original, carries no object id, and writes the same bytes again. A value
// type is framed by its code and read back as its known class. Gives the
// copy for further checks (null when the read failed).
template<class T>
std::unique_ptr<T> expectRoundTrip(StreamForm form, const T &original)
{
    SCOPED_TRACE(streamFormName(form));
    std::unique_ptr<T> copy;
    QByteArray first;
    if constexpr (std::is_base_of_v<Archive::ObjectBase, T>) {
        first = writeObjectBody(form, original);
        copy = readObjectBody<T>(form, first);
        if (!copy)
            return copy;
        EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    } else {
        first = writeStreamBody(form, [&](OutStream &out) { out.writeRecord(original); });
        copy = std::make_unique<T>();
        openStreamBody(form, first)->readRecord(*copy);
    }
    EXPECT_TRUE(*copy == original);
    const QByteArray second = writeStreamBody(form, [&](OutStream &out) {
        if constexpr (std::is_base_of_v<Archive::ObjectBase, T>)
            out.writeObject(copy.get());
        else
            out.writeRecord(*copy);
    });
    EXPECT_EQ(second, first) << "a second write gives other bytes";
    return copy;
}

// The round trip in both forms.
template<class T>
void expectRoundTrip(const T &original)
{
    expectRoundTrip(StreamForm::Binary, original);
    expectRoundTrip(StreamForm::Text, original);
}

// A plain value written and read back unframed, for the checks of a field
// type's stored form.
template<class T>
T roundTripValue(StreamForm form, const T &value)
{
    const QByteArray body = writeStreamBody(form, [&](OutStream &out) { out.write(value); });
    return openStreamBody(form, body)->template read<T>();
}

// Reads a record framed by its code from hand-written bytes at a format
// version, with optional context values (0 object id, 1 array id, 2 the
// load's legacy data).
template<class T>
T readRecordAt(const QByteArray &body, quint16 version, const StreamContext &context = {})
{
    auto in = openStreamBody(StreamForm::Binary, body, version);
    for (const auto &[index, value] : context)
        in->setContextValue(index, value);
    T record;
    in->readRecord(record);
    return record;
}

} // namespace OrvelloTest
