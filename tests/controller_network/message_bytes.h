#pragma once

#include "controller_network/messages/net_message.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <memory>

namespace MessageBytes {

// Hex with optional spaces: "93 81 7f 5d".
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The bytes a builder wrote, as many as it said.
inline QByteArray built(const NetMessage::Buffer &buffer, quint16 length)
{
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), length);
}

// An expected frame written field by field from the layout, without the
// message layer's own writers.
class Golden
{
public:
    Golden(quint16 type, quint16 length, quint16 flags = 0, quint16 spare = 0) : m_bytes(length, '\0')
    {
        u8(0, 0x93).u8(1, 0x81).u8(2, 0x7f).u8(3, 0x5d);
        u16(4, flags).u16(6, length).u16(8, type).u16(10, spare);
    }

    Golden &u8(int at, quint8 v)
    {
        m_bytes[at] = char(v);
        return *this;
    }
    Golden &u16(int at, quint16 v) { return u8(at, quint8(v >> 8)).u8(at + 1, quint8(v)); }
    Golden &u32(int at, quint32 v) { return u16(at, quint16(v >> 16)).u16(at + 2, quint16(v)); }
    Golden &u64(int at, quint64 v) { return u32(at, quint32(v >> 32)).u32(at + 4, quint32(v)); }
    Golden &hexAt(int at, const char *text) { return raw(at, hex(text)); }
    Golden &raw(int at, const QByteArray &bytes)
    {
        std::memcpy(m_bytes.data() + at, bytes.constData(), size_t(bytes.size()));
        return *this;
    }
    Golden &fill(int at, int count, quint8 v)
    {
        std::memset(m_bytes.data() + at, v, size_t(count));
        return *this;
    }

    QByteArray bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A copy in a heap block of exactly its size, so that the address sanitizer
// catches a read one byte past the end (a QByteArray keeps a terminator).
class ExactCopy
{
public:
    ExactCopy(QByteArrayView bytes, qsizetype count)
        : m_size(count), m_data(new char[size_t(std::max<qsizetype>(count, 1))])
    {
        if (count > 0)
            std::memcpy(m_data.get(), bytes.data(), size_t(count));
    }
    QByteArrayView view() const { return QByteArrayView(m_data.get(), m_size); }

private:
    qsizetype m_size;
    std::unique_ptr<char[]> m_data;
};

} // namespace MessageBytes
