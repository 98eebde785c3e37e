/*
 * Holds the parts of the binary streams that are built from the primitive reads and writes:
 * context values, bit vectors, dates, counts and whole objects. Composite values sit in a frame
 * marked with a type code, and each reader mirrors the byte layout of its writer. Objects go
 * through their virtual read and write, with the type code choosing the class on the way in.
 */
#include "talvik_core/archive/stream.h"

#include "talvik_core/core/debug.h"

#include <QCoreApplication>

#include <cstdio>
#include <stdexcept>

namespace {

[[noreturn]] void failRead(QString cause)
{
    throw stream_read_error(QCoreApplication::translate("Stream", "Error reading from file").toStdString(),
                            std::move(cause));
}

} // namespace

// ---- InStream ----

InStream::~InStream() = default;

void InStream::setContextValue(int index, const QVariant &value)
{
    if (index < 0)
        return;
    if (std::size_t(index) < m_contextIds.size()) {
        // Ids and general values live in two stores, and contextValue looks at the ids first. An
        // id left here would hide the new value.
        m_contextIds[index].reset();
        m_contextHeld[index] = value.isValid();
    }
    // The list grows with invalid values up to the index: setting index 5 in an empty list makes
    // six entries.
    while (m_context.size() <= index)
        m_context.append(QVariant());
    m_context[index] = value;
}

void InStream::setContextIdSlowly(int index, std::optional<quint32> id)
{
    if (index < 0 || std::size_t(index) >= m_contextIds.size()) {
        setContextValue(index, id ? QVariant::fromValue<quint32>(*id) : QVariant());
        return;
    }
    m_contextIds[index] = id;
    m_contextHeld[index] = false;
    // The old general value has to go as well, or contextValue would fall back to it once the id
    // is empty.
    if (index < m_context.size())
        m_context[index] = QVariant();
}

QVariant InStream::contextValue(int index) const
{
    if (index >= 0 && std::size_t(index) < m_contextIds.size() && m_contextIds[index])
        return QVariant::fromValue<quint32>(*m_contextIds[index]);
    if (index < 0 || index >= m_context.size())
        return QVariant();
    return m_context.at(index);
}

StreamBitVector InStream::readBitVector()
{
    StreamBitVector bits;
    readFramed(TypeCode::BitVector, [&] {
        const quint32 count = readUInt32();
        // Widened before adding, since 32-bit arithmetic would wrap for counts near the maximum.
        // 70 bits take (70 + 7) / 8 = 9 bytes.
        const qint64 byteCount = (qint64(count) + 7) / 8;
        const std::optional<qint64> remaining = bytesRemaining();
        // Checked before the buffer is allocated, so a damaged count cannot ask for more memory
        // than the stream has bytes left. When the remaining size is unknown, the check is
        // skipped.
        if (remaining && byteCount > *remaining)
            failRead(StreamFailure::countTooLarge(count, *remaining));
        QByteArray bytes(byteCount, '\0');
        readRaw(bytes.data(), byteCount);
        bits.resize(count);
        // Whole 64-bit blocks at a time; bits beyond the count stay clear.
        const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
        std::vector<std::uint64_t> blocks(bits.num_blocks(), 0);
        // The lowest byte comes first whatever the machine's byte order: byte 8 goes to block 1
        // with shift 0, byte 15 to the same block with shift 56.
        for (qint64 i = 0; i < byteCount; ++i)
            blocks[i / 8] |= std::uint64_t(data[i]) << (8 * (i % 8));
        // For 70 bits the last block keeps 70 % 64 = 6 bits, mask 0x3F. A multiple of 64 is left
        // out because its mask would be 0 and wipe a full block.
        if (count % 64 != 0 && !blocks.empty())
            blocks.back() &= (std::uint64_t(1) << (count % 64)) - 1;
        boost::from_block_range(blocks.begin(), blocks.end(), bits);
    });
    return bits;
}

DateTime InStream::readPackedDateTime()
{
    std::array<std::uint8_t, DateTime::byteCount> bytes{};
    readFramed(TypeCode::PackedDateTime, [&] {
        for (std::uint8_t &byte : bytes)
            byte = readUInt8();
    });
    return DateTime::fromBytes(bytes);
}

qint64 InStream::readLong()
{
    return readInt64();
}

quint64 InStream::readULong()
{
    // The cast keeps the bit pattern, so the largest unsigned value, stored by writeULong as -1,
    // comes back unchanged.
    return static_cast<quint64>(readInt64());
}

quint32 InStream::readCount(qint64 minBytesPerElement)
{
    const quint32 count = readUInt32();
    const std::optional<qint64> remaining = bytesRemaining();
    // Dividing avoids the overflow a product could have. With 10 bytes left and at least 4 per
    // element, 10 / 4 = 2, so a count of 3 fails.
    if (remaining && minBytesPerElement > 0 && qint64(count) > *remaining / minBytesPerElement)
        failRead(StreamFailure::countTooLarge(count, *remaining));
    return count;
}

std::unique_ptr<Archive::ObjectBase> InStream::readObject()
{
    const quint32 code = peekTag();
    if (code == TypeCode::Null) {
        // Peeking leaves the tag in the stream, so the empty frame must still be consumed or the
        // next read would meet it.
        beginTag(TypeCode::Null);
        endTag(TypeCode::Null);
        return nullptr;
    }
    std::unique_ptr<Archive::ObjectBase> object = TypeRegistry::createObject(code);
    readFramed(code, [&] { object->read(*this); });
    return object;
}

void InStream::throwTooDeep()
{
    failRead(QCoreApplication::translate("Stream", "records nested deeper than any save writes them"));
}

void InStream::throwUnexpectedType(quint32 code)
{
    throw std::runtime_error(
        QCoreApplication::translate("Stream", "Unexpected type %1 in stream").arg(code).toStdString());
}

// ---- OutStream ----

OutStream::~OutStream() = default;

OutStream &OutStream::writeBitVector(const StreamBitVector &bits)
{
    return writeFramed(TypeCode::BitVector, [&] {
        const quint32 count = static_cast<quint32>(bits.size());
        writeUInt32(count);
        std::vector<std::uint64_t> blocks;
        blocks.reserve(bits.num_blocks());
        boost::to_block_range(bits, std::back_inserter(blocks));
        const qint64 byteCount = (qint64(count) + 7) / 8;
        QByteArray bytes(byteCount, '\0');
        // Takes the blocks apart in the order readBitVector joins them, lowest byte first, and
        // writes only the bytes the count needs: 9 for 70 bits, not the 16 of two blocks.
        for (qint64 i = 0; i < byteCount; ++i)
            bytes[i] = static_cast<char>((blocks[i / 8] >> (8 * (i % 8))) & 0xFF);
        writeRaw(bytes.constData(), byteCount);
    });
}

OutStream &OutStream::writePackedDateTime(const DateTime &value)
{
    return writeFramed(TypeCode::PackedDateTime, [&] {
        for (std::uint8_t byte : value.bytes())
            writeUInt8(byte);
    });
}

OutStream &OutStream::writeLong(qint64 value)
{
    return writeInt64(value);
}

OutStream &OutStream::writeULong(quint64 value)
{
    return writeInt64(static_cast<qint64>(value));
}

OutStream &OutStream::writeNull()
{
    beginTag(TypeCode::Null, false);
    return endTag(TypeCode::Null);
}

OutStream &OutStream::writeObject(const Archive::ObjectBase *object)
{
    if (!object)
        return writeNull();
    // The virtual call gives the code of the object's real class, which readObject later hands to
    // the registry to make the same class again.
    const quint32 code = object->typeCode();
    return writeFramed(code, [&] { object->write(*this); });
}

// ---- StreamValue helpers ----

void StreamValue<std::bitset<64>>::read(InStream &in, std::bitset<64> &value)
{
    in.readFramed(TypeCode::BitSet, [&] {
        std::uint64_t bits = 0;
        // Eight bytes without a count, lowest first: bit 9 alone is stored as byte 1 with value 2.
        for (int k = 0; k < 8; ++k)
            bits |= std::uint64_t(in.readUInt8()) << (8 * k);
        value = std::bitset<64>(bits);
    });
}

void StreamValue<std::bitset<64>>::write(OutStream &out, const std::bitset<64> &value)
{
    out.writeFramed(TypeCode::BitSet, [&] {
        const std::uint64_t bits = value.to_ullong();
        for (int k = 0; k < 8; ++k)
            out.writeUInt8(static_cast<quint8>((bits >> (8 * k)) & 0xFF));
    });
}

void throwStreamArrayLengthMismatch()
{
    throw std::runtime_error(QCoreApplication::translate("Stream", "Array length mismatch").toStdString());
}

bool OutStream::closeWrittenFile(QFile &file)
{
    // The result and the error text are taken before close, which returns nothing to test.
    const bool flushed = file.flush();
    if (!flushed)
        _gDebugPrint("Flushing %s failed: %s", qUtf8Printable(file.fileName()), qUtf8Printable(file.errorString()));
    // With a null argument this flushes every open C output stream, not just one file.
    std::fflush(nullptr);
    file.close();
    return flushed;
}
