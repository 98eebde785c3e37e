#pragma once

#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/type_registry.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QtEndian>
#include <QStringList>
#include <QTime>
#include <QUuid>
#include <QVariant>

#include "talvik_core/containers/bit_vector.h"
#include "talvik_core/core/date_time.h"

#include <array>
#include <bitset>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// The bit sets of the system (64-bit blocks).
using StreamBitVector = BitSet;

// A read that failed: what() is the stream's own text ("Error reading from
// file"), the same whatever went wrong; cause() says what was wrong with the
// data, for the message that tells people which file failed and why.
class stream_read_error : public std::runtime_error
{
public:
    stream_read_error(const std::string &text, QString cause) : std::runtime_error(text), m_cause(std::move(cause)) {}

    const QString &cause() const noexcept { return m_cause; }

private:
    QString m_cause;
};

namespace StreamFailure {
// The causes that more than one reader gives.
inline QString endsEarly()
{
    return QCoreApplication::translate("Stream", "the file ends before the data it announces");
}
inline QString countTooLarge(quint64 count, qint64 bytesLeft)
{
    return QCoreApplication::translate("Stream", "a stored count of %1 is more than the %2 bytes left can hold")
        .arg(count)
        .arg(bytesLeft);
}
inline QString lengthTooLarge(qint64 length, qint64 bytesLeft)
{
    return QCoreApplication::translate("Stream", "%1 (a value of %2 bytes, %3 left)")
        .arg(endsEarly())
        .arg(length)
        .arg(bytesLeft);
}
} // namespace StreamFailure

// Version gates, shared by both directions so a record's read and write can
// test the same thresholds.
class StreamVersion
{
public:
    quint16 version() const { return m_version; }

    // version >= v
    bool since(quint16 v) const { return m_version >= v; }
    // version < v
    bool before(quint16 v) const { return m_version < v; }
    // version <= v
    bool until(quint16 v) const { return m_version <= v; }
    // first <= version <= last
    bool between(quint16 first, quint16 last) const { return m_version >= first && m_version <= last; }
    // version is none of the given ones
    bool except(std::initializer_list<quint16> versions) const
    {
        for (quint16 v : versions) {
            if (m_version == v)
                return false;
        }
        return true;
    }

protected:
    explicit StreamVersion(quint16 version) : m_version(version) {}
    void setStreamVersion(quint16 version) { m_version = version; }

private:
    quint16 m_version;
};

class InStream;
class OutStream;

// How a C++ type travels through the streams: specialised below for the
// primitives, the containers, the polymorphic slots and the classes that have
// read(InStream&) and write(OutStream&) const members (framed by their
// staticTypeCode when they have one, unframed otherwise).
template<class T>
struct StreamValue;

template<class T>
concept StreamReadable = requires(T &value, InStream &in)
{
    StreamValue<T>::read(in, value);
};
template<class T>
concept StreamWritable = requires(const T &value, OutStream &out)
{
    StreamValue<T>::write(out, value);
};

// The typed input stream through which every record reads itself.
class InStream : public StreamVersion
{
public:
    static constexpr quint16 noVersion = 0xFFFF;

    InStream() : StreamVersion(noVersion) {}
    InStream(const InStream &) = delete;
    InStream &operator=(const InStream &) = delete;
    virtual ~InStream();

    // Lets the code that drives a read (and tests) choose the format version
    // the records see.
    void setVersion(quint16 version) { setStreamVersion(version); }

    // Values handed from the code driving a read to the records being read.
    // 0 object id, 1 array id, 2 the load's context value.
    void setContextValue(int index, const QVariant &value);
    QVariant contextValue(int index) const;
    // The same for an id (read back as a quint32 value; none clears it):
    // the loader hands every record its object id, and a variant set and
    // cleared per record costs more than reading many a record.
    void setContextId(int index, std::optional<quint32> id)
    {
        if (index >= 0 && std::size_t(index) < m_contextIds.size() && !m_contextHeld[std::size_t(index)]) [[likely]] {
            m_contextIds[std::size_t(index)] = id;
            return;
        }
        setContextIdSlowly(index, id);
    }

    virtual bool isValid() const = 0;
    virtual qint64 readInt64() = 0;
    virtual qint32 readInt32() = 0;
    virtual qint16 readInt16() = 0;
    virtual qint8 readInt8() = 0;
    virtual quint64 readUInt64() = 0;
    virtual quint32 readUInt32() = 0;
    virtual quint16 readUInt16() = 0;
    virtual quint8 readUInt8() = 0;
    virtual float readFloat() = 0;
    virtual double readDouble() = 0;
    virtual bool readBool() = 0;
    virtual QString readString() = 0;
    virtual QPoint readPoint() = 0;
    virtual QPointF readPointF() = 0;
    virtual QByteArray readByteArray() = 0;
    virtual QUuid readUuid() = 0;
    virtual QDateTime readDateTime() = 0;
    virtual QDate readDate() = 0;
    virtual QTime readTime() = 0;
    virtual QRect readRect() = 0;
    virtual QRectF readRectF() = 0;
    virtual QSize readSize() = 0;
    virtual QSizeF readSizeF() = 0;
    virtual QVariant readVariant() = 0;
    virtual QStringList readStringList() = 0;

    // Tag 24, the bit count, the bits as raw bytes (lowest bit first).
    StreamBitVector readBitVector();
    // Tag 35 around the seven bytes, each a uint8 value.
    DateTime readPackedDateTime();
    virtual qint64 readLong();
    virtual quint64 readULong();

    // Checks that the next opening tag carries the code: std::runtime_error
    // "Tag mismatch when trying to read opening tag %1" otherwise.
    virtual void beginTag(quint32 code) = 0;
    virtual void endTag(quint32 code) = 0;
    virtual void readRaw(char *buffer, qint64 count) = 0;
    // The code of the next opening tag, not consumed.
    virtual quint32 peekTag() = 0;
    bool nextTagIs(quint32 code) { return peekTag() == code; }

    // The same as beginTag, endTag, readUInt32 and peekTag, without a virtual
    // call while the next bytes of a binary stream are in memory: a load makes
    // several of these per record, and the calls cost about as much as the
    // reading.
    void fastBeginTag(quint32 code)
    {
        if (m_end - m_cursor >= 2 && qFromBigEndian<quint16>(m_cursor) == code) [[likely]] {
            m_cursor += 2;
            return;
        }
        beginTag(code);
    }
    void fastEndTag(quint32 code)
    {
        if (!m_endTagsEmpty)
            endTag(code);
    }
    quint32 fastReadUInt32()
    {
        if (m_end - m_cursor >= 4) [[likely]] {
            const quint32 value = qFromBigEndian<quint32>(m_cursor);
            m_cursor += 4;
            return value;
        }
        return readUInt32();
    }
    quint32 fastPeekTag()
    {
        if (m_end - m_cursor >= 2) [[likely]]
            return qFromBigEndian<quint16>(m_cursor);
        return peekTag();
    }

    // How many bytes (or characters) are left, when the stream can tell.
    // Counts read from the stream are checked against it.
    virtual std::optional<qint64> bytesRemaining() const = 0;

    // ---- helpers for record readers ----

    void beginRecord(quint32 code) { beginTag(code); }
    void endRecord(quint32 code) { endTag(code); }

    // A uint32 element count, refused (std::runtime_error "Error reading from
    // file") when the rest of the stream cannot hold that many elements of at
    // least minBytesPerElement bytes.
    quint32 readCount(qint64 minBytesPerElement = 1);

    // Opening tag, body(), closing tag. Groups nest at most maxNesting deep,
    // so a damaged file cannot exhaust the stack with nested records.
    static constexpr int maxNesting = 512;
    template<class F>
    void readFramed(quint32 code, F &&body)
    {
        fastBeginTag(code);
        NestingGuard guard(*this);
        std::forward<F>(body)();
        fastEndTag(code);
    }

    // Generic reads through StreamValue: in.read(m_name).read(m_number);
    template<StreamReadable T>
    InStream &read(T &value)
    {
        StreamValue<T>::read(*this, value);
        return *this;
    }
    template<StreamReadable T>
    T read()
    {
        T value{};
        StreamValue<T>::read(*this, value);
        return value;
    }
    // Reads a Stored value into a field of another type (an enum, a narrower
    // or wider integer).
    template<StreamReadable Stored, class T>
    InStream &readAs(T &value)
    {
        value = static_cast<T>(read<Stored>());
        return *this;
    }
    // Version-gated reads: the field keeps its value when the gate is closed.
    // Returns whether the value was read.
    template<StreamReadable T>
    bool readIf(bool condition, T &value)
    {
        if (condition)
            read(value);
        return condition;
    }
    template<StreamReadable T>
    bool readSince(quint16 v, T &value)
    {
        return readIf(since(v), value);
    }
    template<StreamReadable T>
    bool readBefore(quint16 v, T &value)
    {
        return readIf(before(v), value);
    }
    template<StreamReadable T>
    bool readUntil(quint16 v, T &value)
    {
        return readIf(until(v), value);
    }
    template<StreamReadable T>
    bool readBetween(quint16 first, quint16 last, T &value)
    {
        return readIf(between(first, last), value);
    }
    template<StreamReadable T>
    bool readExcept(std::initializer_list<quint16> versions, T &value)
    {
        return readIf(except(versions), value);
    }

    // A nested record of a known class, framed by its code.
    template<class T>
    void readRecord(T &record)
    {
        readFramed(T::staticTypeCode(), [&] { record.read(*this); });
    }

    // A polymorphic slot: a NULL element or a record of any registered class
    // framed by its code, made through the TypeRegistry. The object the slot
    // held is replaced. A record of a class other than T is refused with
    // std::runtime_error "Unexpected type %1 in stream".
    std::unique_ptr<Archive::ObjectBase> readObject();
    template<class T>
    void readObject(std::unique_ptr<T> &slot)
    {
        slot = castObject<T>(readObject());
    }
    template<class T>
    void readObject(std::shared_ptr<T> &slot)
    {
        slot = castObject<T>(readObject());
    }

    // Containers: opening tag of the kind, uint32 count, the elements,
    // closing tag. The container is emptied first.
    template<class Container, class ReadElement>
    void readSequence(quint32 kind, Container &container, ReadElement &&readElement)
    {
        readFramed(kind, [&] {
            container.clear();
            const quint32 count = readCount();
            for (quint32 i = 0; i < count; ++i)
                container.insert(container.end(), readElement(*this));
        });
    }
    template<class Container>
    void readSequence(quint32 kind, Container &container)
    {
        using Element = typename Container::value_type;
        readSequence(kind, container, [](InStream &in) { return in.read<Element>(); });
    }
    // Map entries are key then value; a key read twice keeps the later value.
    template<class Map>
    void readMap(quint32 kind, Map &map)
    {
        using Key = typename Map::key_type;
        using Mapped = typename Map::mapped_type;
        readFramed(kind, [&] {
            map.clear();
            const quint32 count = readCount();
            for (quint32 i = 0; i < count; ++i) {
                Key key = read<Key>();
                map.insert_or_assign(std::move(key), read<Mapped>());
            }
        });
    }

protected:
    // A binary stream's bytes not yet read, when they are in memory (the
    // fast reads above use them), and whether its closing tags are empty.
    // Other streams leave them empty and false.
    const char *m_cursor = nullptr;
    const char *m_end = nullptr;
    bool m_endTagsEmpty = false;

private:
    class NestingGuard
    {
    public:
        explicit NestingGuard(InStream &in) : m_in(in)
        {
            if (++m_in.m_nesting > maxNesting) {
                --m_in.m_nesting;
                throwTooDeep();
            }
        }
        ~NestingGuard() { --m_in.m_nesting; }
        NestingGuard(const NestingGuard &) = delete;
        NestingGuard &operator=(const NestingGuard &) = delete;

    private:
        InStream &m_in;
    };
    [[noreturn]] static void throwTooDeep();
    void setContextIdSlowly(int index, std::optional<quint32> id);

    template<class T>
    static std::unique_ptr<T> castObject(std::unique_ptr<Archive::ObjectBase> object)
    {
        if (!object)
            return {};
        if (auto *typed = dynamic_cast<T *>(object.get())) {
            object.release();
            return std::unique_ptr<T>(typed);
        }
        throwUnexpectedType(object->typeCode());
    }
    [[noreturn]] static void throwUnexpectedType(quint32 code);

    QList<QVariant> m_context;
    // Ids set with setContextId, for the first slots.
    std::array<std::optional<quint32>, 2> m_contextIds;
    // Whether m_context holds a value in those slots, which an id set there
    // must then clear.
    std::array<bool, 2> m_contextHeld{};
    int m_nesting = 0;
};

// The typed output stream through which every record writes itself. Every
// operation returns the stream, so calls chain.
class OutStream : public StreamVersion
{
public:
    explicit OutStream(quint16 version) : StreamVersion(version) {}
    OutStream(const OutStream &) = delete;
    OutStream &operator=(const OutStream &) = delete;
    virtual ~OutStream();

    virtual bool isValid() const = 0;
    virtual OutStream &writeInt64(qint64 value) = 0;
    virtual OutStream &writeInt32(qint32 value) = 0;
    virtual OutStream &writeInt16(qint16 value) = 0;
    virtual OutStream &writeInt8(qint8 value) = 0;
    virtual OutStream &writeUInt64(quint64 value) = 0;
    virtual OutStream &writeUInt32(quint32 value) = 0;
    virtual OutStream &writeUInt16(quint16 value) = 0;
    virtual OutStream &writeUInt8(quint8 value) = 0;
    virtual OutStream &writeFloat(float value) = 0;
    virtual OutStream &writeDouble(double value) = 0;
    virtual OutStream &writeBool(bool value) = 0;
    virtual OutStream &writeString(const QString &value) = 0;
    virtual OutStream &writePoint(const QPoint &value) = 0;
    virtual OutStream &writePointF(const QPointF &value) = 0;
    virtual OutStream &writeByteArray(const QByteArray &value) = 0;
    virtual OutStream &writeUuid(const QUuid &value) = 0;
    virtual OutStream &writeDateTime(const QDateTime &value) = 0;
    virtual OutStream &writeDate(const QDate &value) = 0;
    virtual OutStream &writeTime(const QTime &value) = 0;
    virtual OutStream &writeRect(const QRect &value) = 0;
    virtual OutStream &writeRectF(const QRectF &value) = 0;
    virtual OutStream &writeSize(const QSize &value) = 0;
    virtual OutStream &writeSizeF(const QSizeF &value) = 0;
    virtual OutStream &writeVariant(const QVariant &value) = 0;
    virtual OutStream &writeStringList(const QStringList &value) = 0;

    OutStream &writeBitVector(const StreamBitVector &bits);
    OutStream &writePackedDateTime(const DateTime &value);
    virtual OutStream &writeLong(qint64 value);
    virtual OutStream &writeULong(quint64 value);

    // block: a record or container (the text form puts its members on lines
    // of their own); false for a single value.
    virtual OutStream &beginTag(quint32 code, bool block) = 0;
    virtual OutStream &endTag(quint32 code) = 0;
    virtual OutStream &writeRaw(const char *data, qint64 count) = 0;

    // ---- helpers for record writers ----

    OutStream &beginRecord(quint32 code) { return beginTag(code, true); }
    OutStream &endRecord(quint32 code) { return endTag(code); }

    template<class F>
    OutStream &writeFramed(quint32 code, F &&body, bool block = true)
    {
        beginTag(code, block);
        std::forward<F>(body)();
        return endTag(code);
    }

    template<StreamWritable T>
    OutStream &write(const T &value)
    {
        StreamValue<T>::write(*this, value);
        return *this;
    }
    template<StreamWritable Stored, class T>
    OutStream &writeAs(const T &value)
    {
        return write(static_cast<Stored>(value));
    }
    template<StreamWritable T>
    OutStream &writeIf(bool condition, const T &value)
    {
        if (condition)
            write(value);
        return *this;
    }

    template<class T>
    OutStream &writeRecord(const T &record)
    {
        return writeFramed(T::staticTypeCode(), [&] { record.write(*this); });
    }

    // An empty NULL element (code 18).
    OutStream &writeNull();
    // A polymorphic slot: NULL, or the record framed by its own typeCode().
    OutStream &writeObject(const Archive::ObjectBase *object);
    template<class T>
    OutStream &writeObject(const std::unique_ptr<T> &object)
    {
        return writeObject(static_cast<const Archive::ObjectBase *>(object.get()));
    }
    template<class T>
    OutStream &writeObject(const std::shared_ptr<T> &object)
    {
        return writeObject(static_cast<const Archive::ObjectBase *>(object.get()));
    }

    template<class Container, class WriteElement>
    OutStream &writeSequence(quint32 kind, const Container &container, WriteElement &&writeElement)
    {
        return writeFramed(kind, [&] {
            writeUInt32(static_cast<quint32>(std::size(container)));
            for (const auto &element : container)
                writeElement(*this, element);
        });
    }
    template<class Container>
    OutStream &writeSequence(quint32 kind, const Container &container)
    {
        using Element = typename Container::value_type;
        return writeSequence(kind, container, [](OutStream &out, const Element &e) { out.write(e); });
    }
    template<class Map>
    OutStream &writeMap(quint32 kind, const Map &map)
    {
        return writeFramed(kind, [&] {
            writeUInt32(static_cast<quint32>(map.size()));
            for (auto it = map.begin(); it != map.end(); ++it) {
                write(it->first);
                write(it->second);
            }
        });
    }
    template<class K, class V>
    OutStream &writeMap(quint32 kind, const QMap<K, V> &map)
    {
        return writeFramed(kind, [&] {
            writeUInt32(static_cast<quint32>(map.size()));
            for (auto it = map.begin(); it != map.end(); ++it) {
                write(it.key());
                write(it.value());
            }
        });
    }

protected:
    // Flushes and closes the file a stream wrote; false when the buffered
    // bytes did not reach the disk (a full disk may only show here).
    static bool closeWrittenFile(QFile &file);
};

// ---- StreamValue: primitives ----

#define ORVELLO_STREAM_PRIMITIVE(Type, Reader, Writer)                                                                 \
    template<>                                                                                                         \
    struct StreamValue<Type>                                                                                           \
    {                                                                                                                  \
        static void read(InStream &in, Type &value) { value = in.Reader(); }                                           \
        static void write(OutStream &out, const Type &value) { out.Writer(value); }                                    \
    };

ORVELLO_STREAM_PRIMITIVE(qint64, readInt64, writeInt64)
ORVELLO_STREAM_PRIMITIVE(qint32, readInt32, writeInt32)
ORVELLO_STREAM_PRIMITIVE(qint16, readInt16, writeInt16)
ORVELLO_STREAM_PRIMITIVE(qint8, readInt8, writeInt8)
ORVELLO_STREAM_PRIMITIVE(quint64, readUInt64, writeUInt64)
ORVELLO_STREAM_PRIMITIVE(quint32, readUInt32, writeUInt32)
ORVELLO_STREAM_PRIMITIVE(quint16, readUInt16, writeUInt16)
ORVELLO_STREAM_PRIMITIVE(quint8, readUInt8, writeUInt8)
ORVELLO_STREAM_PRIMITIVE(float, readFloat, writeFloat)
ORVELLO_STREAM_PRIMITIVE(double, readDouble, writeDouble)
ORVELLO_STREAM_PRIMITIVE(bool, readBool, writeBool)
ORVELLO_STREAM_PRIMITIVE(QString, readString, writeString)
ORVELLO_STREAM_PRIMITIVE(QPoint, readPoint, writePoint)
ORVELLO_STREAM_PRIMITIVE(QPointF, readPointF, writePointF)
ORVELLO_STREAM_PRIMITIVE(QByteArray, readByteArray, writeByteArray)
ORVELLO_STREAM_PRIMITIVE(QUuid, readUuid, writeUuid)
ORVELLO_STREAM_PRIMITIVE(QDateTime, readDateTime, writeDateTime)
ORVELLO_STREAM_PRIMITIVE(QDate, readDate, writeDate)
ORVELLO_STREAM_PRIMITIVE(QTime, readTime, writeTime)
ORVELLO_STREAM_PRIMITIVE(QRect, readRect, writeRect)
ORVELLO_STREAM_PRIMITIVE(QRectF, readRectF, writeRectF)
ORVELLO_STREAM_PRIMITIVE(QSize, readSize, writeSize)
ORVELLO_STREAM_PRIMITIVE(QSizeF, readSizeF, writeSizeF)
ORVELLO_STREAM_PRIMITIVE(QVariant, readVariant, writeVariant)
ORVELLO_STREAM_PRIMITIVE(QStringList, readStringList, writeStringList)
ORVELLO_STREAM_PRIMITIVE(StreamBitVector, readBitVector, writeBitVector)
ORVELLO_STREAM_PRIMITIVE(DateTime, readPackedDateTime, writePackedDateTime)
// The platform longs (std::int64_t and std::uint64_t here) are 64-bit values.
ORVELLO_STREAM_PRIMITIVE(long, readLong, writeLong)
ORVELLO_STREAM_PRIMITIVE(unsigned long, readULong, writeULong)

#undef ORVELLO_STREAM_PRIMITIVE

// ---- StreamValue: classes with read/write members ----

template<class T>
concept StreamMemberType = requires(T &value, const T &constValue, InStream &in, OutStream &out)
{
    value.read(in);
    constValue.write(out);
};
template<class T>
concept StaticallyCoded = requires
{
    {
        T::staticTypeCode()
        } -> std::convertible_to<quint32>;
};

// Framed by its own code (records of a known class, value types such as
// Archive::ObjectTag).
template<class T>
requires StreamMemberType<T> && StaticallyCoded<T>
struct StreamValue<T>
{
    static void read(InStream &in, T &value) { in.readRecord(value); }
    static void write(OutStream &out, const T &value) { out.writeRecord(value); }
};

// No tag of its own (headers such as NumberedName).
template<class T>
requires StreamMemberType<T> &&(!StaticallyCoded<T>)struct StreamValue<T>
{
    static void read(InStream &in, T &value) { value.read(in); }
    static void write(OutStream &out, const T &value) { value.write(out); }
};

// ---- StreamValue: polymorphic slots ----

template<class T>
requires std::is_base_of_v<Archive::ObjectBase, T>
struct StreamValue<std::unique_ptr<T>>
{
    static void read(InStream &in, std::unique_ptr<T> &value) { in.readObject(value); }
    static void write(OutStream &out, const std::unique_ptr<T> &value) { out.writeObject(value); }
};

template<class T>
requires std::is_base_of_v<Archive::ObjectBase, T>
struct StreamValue<std::shared_ptr<T>>
{
    static void read(InStream &in, std::shared_ptr<T> &value) { in.readObject(value); }
    static void write(OutStream &out, const std::shared_ptr<T> &value) { out.writeObject(value); }
};

// ---- StreamValue: containers ----

template<class T>
struct StreamValue<std::vector<T>>
{
    static void read(InStream &in, std::vector<T> &value) { in.readSequence(TypeCode::Vector, value); }
    static void write(OutStream &out, const std::vector<T> &value) { out.writeSequence(TypeCode::Vector, value); }
};

template<class T>
struct StreamValue<std::list<T>>
{
    static void read(InStream &in, std::list<T> &value) { in.readSequence(TypeCode::List, value); }
    static void write(OutStream &out, const std::list<T> &value) { out.writeSequence(TypeCode::List, value); }
};

// A QList<QString> is a QStringList and travels as one; store it as a framed
// container with writeSequence(TypeCode::QtList, ...) where a record needs that.
template<class T>
requires(!std::is_same_v<T, QString>) struct StreamValue<QList<T>>
{
    static void read(InStream &in, QList<T> &value) { in.readSequence(TypeCode::QtList, value); }
    static void write(OutStream &out, const QList<T> &value) { out.writeSequence(TypeCode::QtList, value); }
};

template<class T, class Compare>
struct StreamValue<std::set<T, Compare>>
{
    static void read(InStream &in, std::set<T, Compare> &value) { in.readSequence(TypeCode::Set, value); }
    static void write(OutStream &out, const std::set<T, Compare> &value) { out.writeSequence(TypeCode::Set, value); }
};

template<class K, class V, class Compare>
struct StreamValue<std::map<K, V, Compare>>
{
    static void read(InStream &in, std::map<K, V, Compare> &value) { in.readMap(TypeCode::Map, value); }
    static void write(OutStream &out, const std::map<K, V, Compare> &value) { out.writeMap(TypeCode::Map, value); }
};

template<class K, class V>
struct StreamValue<QMap<K, V>>
{
    static void read(InStream &in, QMap<K, V> &value)
    {
        in.readFramed(TypeCode::Map, [&] {
            value.clear();
            const quint32 count = in.readCount();
            for (quint32 i = 0; i < count; ++i) {
                K key = in.read<K>();
                value.insert(key, in.read<V>());
            }
        });
    }
    static void write(OutStream &out, const QMap<K, V> &value) { out.writeMap(TypeCode::Map, value); }
};

// A fixed-length array: the count is stored too. A stored count above the
// length is refused (std::runtime_error "Array length mismatch"); elements
// beyond a smaller count are reset to their default.
template<class T, std::size_t N>
struct StreamValue<std::array<T, N>>
{
    static void read(InStream &in, std::array<T, N> &value)
    {
        in.readFramed(TypeCode::Array, [&] {
            const quint32 count = in.readCount();
            if (count > N)
                throwLengthMismatch();
            for (std::size_t i = 0; i < N; ++i) {
                if (i < count)
                    in.read(value[i]);
                else
                    value[i] = T{};
            }
        });
    }
    static void write(OutStream &out, const std::array<T, N> &value) { out.writeSequence(TypeCode::Array, value); }
    [[noreturn]] static void throwLengthMismatch();
};

[[noreturn]] void throwStreamArrayLengthMismatch();

template<class T, std::size_t N>
void StreamValue<std::array<T, N>>::throwLengthMismatch()
{
    throwStreamArrayLengthMismatch();
}

template<class A, class B>
struct StreamValue<std::pair<A, B>>
{
    static void read(InStream &in, std::pair<A, B> &value)
    {
        in.readFramed(TypeCode::Pair, [&] {
            in.read(value.first);
            in.read(value.second);
        });
    }
    static void write(OutStream &out, const std::pair<A, B> &value)
    {
        out.writeFramed(TypeCode::Pair, [&] {
            out.write(value.first);
            out.write(value.second);
        });
    }
};

template<class T>
struct StreamValue<std::optional<T>>
{
    static void read(InStream &in, std::optional<T> &value)
    {
        in.readFramed(TypeCode::Optional, [&] {
            if (in.readBool())
                value = in.read<T>();
            else
                value.reset();
        });
    }
    static void write(OutStream &out, const std::optional<T> &value)
    {
        out.writeFramed(TypeCode::Optional, [&] {
            out.writeBool(value.has_value());
            if (value)
                out.write(*value);
        });
    }
};

// A fixed set of 64 bits: tag 19, eight bytes, bit 8k..8k+7 in byte k.
template<>
struct StreamValue<std::bitset<64>>
{
    static void read(InStream &in, std::bitset<64> &value);
    static void write(OutStream &out, const std::bitset<64> &value);
};

// A point with integer coordinates has the unregistered code 17 as its type;
// its value travels unframed like the other primitives.
