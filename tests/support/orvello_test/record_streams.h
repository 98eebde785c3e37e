#pragma once

#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/text_stream.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

// Helpers for the tests of stored records: write a body in either stream
// form, open it again at a chosen format version, build the bytes of older
// layouts by hand, and check that a record survives a round trip unchanged.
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

// Writes the record framed by its code, reads it back in a fresh object,
// and checks that the copy equals the original and writes the same bytes.
template<class T>
void expectStableRoundTrip(StreamForm form, const T &original)
{
    SCOPED_TRACE(streamFormName(form));
    const QByteArray first = writeStreamBody(form, [&](OutStream &out) { out.writeRecord(original); });
    T copy;
    openStreamBody(form, first)->readRecord(copy);
    EXPECT_TRUE(copy == original);
    const QByteArray second = writeStreamBody(form, [&](OutStream &out) { out.writeRecord(copy); });
    EXPECT_EQ(second, first);
}

// Reads a record framed by its code from hand-written bytes at a format
// version, with optional context values (0 object id, 1 array id, 2 the
// load's legacy data).
template<class T>
T readRecordAt(const QByteArray &body, quint16 version, const std::vector<std::pair<int, QVariant>> &context = {})
{
    auto in = openStreamBody(StreamForm::Binary, body, version);
    for (const auto &[index, value] : context)
        in->setContextValue(index, value);
    T record;
    in->readRecord(record);
    return record;
}

} // namespace OrvelloTest
