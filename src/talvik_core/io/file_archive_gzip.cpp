#include "talvik_core/io/file_archive_internal.h"

#include "talvik_core/core/log.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORVELLO_FOLDED_CRC 1
#endif

namespace FileArchiveDetail {

namespace {

constexpr std::size_t OutputSize = 256 * 1024;
// 15-bit window with the gzip wrapper, whose trailer zlib then checks.
constexpr int GzipWindowBits = 15 + 16;

constexpr std::size_t TrailerSize = 8;

#ifdef ORVELLO_FOLDED_CRC

// zlib computes the CRC-32 a table step per byte, which costs more than the
// decoding of an archive of stored media. Carry-less multiplication folds 64
// bytes at a time into four 128-bit remainders, which fold into one; zlib
// then finishes the remainder and the bytes that do not fill a step. The
// constants are powers of x modulo the gzip polynomial (bit-reflected), for
// folding across 512 and across 128 bits.
__attribute__((target("pclmul"))) inline __m128i fold(__m128i value, __m128i constants, __m128i next)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(value, constants, 0x00), _mm_clmulepi64_si128(value, constants, 0x11)),
        next);
}

__attribute__((target("pclmul"))) std::uint32_t foldedCrc32(std::uint32_t crc, const unsigned char *data,
                                                            std::size_t length)
{
    const __m128i across512 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
    const __m128i across128 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
    auto load = [](const unsigned char *bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)); };
    // The running CRC enters as the first bytes' complement, as zlib's does.
    __m128i x0 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(int(~crc)));
    __m128i x1 = load(data + 16);
    __m128i x2 = load(data + 32);
    __m128i x3 = load(data + 48);
    data += 64;
    length -= 64;
    while (length >= 64) {
        x0 = fold(x0, across512, load(data));
        x1 = fold(x1, across512, load(data + 16));
        x2 = fold(x2, across512, load(data + 32));
        x3 = fold(x3, across512, load(data + 48));
        data += 64;
        length -= 64;
    }
    x0 = fold(x0, across128, x1);
    x0 = fold(x0, across128, x2);
    x0 = fold(x0, across128, x3);
    while (length >= 16) {
        x0 = fold(x0, across128, load(data));
        data += 16;
        length -= 16;
    }
    // The remainder stands for the bytes folded so far; zlib's CRC of it
    // from a zero register is theirs.
    alignas(16) unsigned char remainder[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(remainder), x0);
    const auto folded = std::uint32_t(::crc32_z(0xffffffffU, remainder, sizeof remainder));
    return std::uint32_t(::crc32_z(folded, data, length));
}

#endif

std::uint32_t updateCrc32(std::uint32_t crc, const unsigned char *data, std::size_t length)
{
#ifdef ORVELLO_FOLDED_CRC
    static const bool folding = __builtin_cpu_supports("pclmul");
    if (folding && length >= 64)
        return foldedCrc32(crc, data, length);
#endif
    return std::uint32_t(::crc32_z(crc, data, length));
}

std::uint32_t littleEndian32(const unsigned char *bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

bool startsGzipMember(const z_stream &stream)
{
    if (stream.avail_in == 0 || stream.next_in[0] != 0x1f)
        return false;
    return stream.avail_in < 2 || stream.next_in[1] == 0x8b;
}

} // namespace

struct GzipLayer::Stream
{
    z_stream z{};
    bool initialised = false;
    // The member's CRC-32 and length (modulo 2^32) so far, checked against
    // its trailer here rather than by zlib, whose CRC is slower.
    std::uint32_t crc = 0;
    std::uint32_t length = 0;
    // The input block being decoded, and the last bytes of those before it:
    // a trailer may begin in one block and end in the next.
    const unsigned char *block = nullptr;
    std::array<unsigned char, TrailerSize> before{};
    std::size_t beforeSize = 0;
};

GzipLayer::GzipLayer(RawRead raw, void *clientData)
    : m_raw(raw), m_clientData(clientData), m_stream(std::make_unique<Stream>())
{
}

GzipLayer::~GzipLayer()
{
    if (m_stream->initialised)
        ::inflateEnd(&m_stream->z);
}

bool GzipLayer::fillInput(archive *handle)
{
    Stream &stream = *m_stream;
    // The block is used up; its last bytes are kept before it goes.
    if (stream.block) {
        const std::size_t used = std::size_t(stream.z.next_in - stream.block);
        const std::size_t kept = std::min(used, TrailerSize);
        const std::size_t older = std::min(stream.beforeSize, TrailerSize - kept);
        std::memmove(stream.before.data(), stream.before.data() + stream.beforeSize - older, older);
        std::memcpy(stream.before.data() + older, stream.z.next_in - kept, kept);
        stream.beforeSize = older + kept;
    }
    const void *block = nullptr;
    const la_ssize_t count = m_raw(handle, m_clientData, &block);
    if (count < 0)
        return false;
    stream.block = static_cast<const unsigned char *>(block);
    stream.z.next_in = static_cast<Bytef *>(const_cast<void *>(block));
    stream.z.avail_in = uInt(count);
    return true;
}

// The member just ended: its trailer is the eight bytes zlib took last.
bool GzipLayer::checkTrailer(archive *handle)
{
    const Stream &stream = *m_stream;
    std::array<unsigned char, TrailerSize> trailer{};
    const std::size_t inBlock = std::min(std::size_t(stream.z.next_in - stream.block), TrailerSize);
    const std::size_t fromBefore = TrailerSize - inBlock;
    if (fromBefore > stream.beforeSize) {
        setReason(handle, MiscArchiveError, Reason::GzipDamaged);
        return false;
    }
    std::memcpy(trailer.data(), stream.before.data() + stream.beforeSize - fromBefore, fromBefore);
    std::memcpy(trailer.data() + fromBefore, stream.z.next_in - inBlock, inBlock);
    if (littleEndian32(trailer.data()) != stream.crc || littleEndian32(trailer.data() + 4) != stream.length) {
        logLine(LogLevel::Warning, "Damaged gzip data: %s",
                littleEndian32(trailer.data()) != stream.crc ? "incorrect data check" : "incorrect length check");
        setReason(handle, MiscArchiveError, Reason::GzipDamaged);
        return false;
    }
    return true;
}

bool GzipLayer::startMember(archive *handle)
{
    z_stream &z = m_stream->z;
    int result = m_stream->initialised ? ::inflateReset(&z) : ::inflateInit2(&z, GzipWindowBits);
    m_stream->initialised = m_stream->initialised || result == Z_OK;
    // The data's CRC and length are checked by checkTrailer.
    if (result == Z_OK)
        result = ::inflateValidate(&z, 0);
    if (result != Z_OK) {
        setReason(handle, MiscArchiveError, Reason::GzipStart);
        return false;
    }
    m_stream->crc = 0;
    m_stream->length = 0;
    return true;
}

la_ssize_t GzipLayer::read(archive *handle, const void **block)
{
    if (m_kind == Kind::Unknown) {
        if (!fillInput(handle))
            return ARCHIVE_FATAL;
        z_stream &z = m_stream->z;
        if (!startsGzipMember(z)) {
            // An uncompressed tar is read as it is, as libarchive would.
            m_kind = Kind::Plain;
            *block = z.next_in;
            const la_ssize_t count = z.avail_in;
            z.avail_in = 0;
            return count;
        }
        m_kind = Kind::Gzip;
        if (!startMember(handle))
            return ARCHIVE_FATAL;
    }
    if (m_kind == Kind::Plain)
        return m_raw(handle, m_clientData, block);
    return inflateSome(handle, block);
}

la_ssize_t GzipLayer::inflateSome(archive *handle, const void **block)
{
    z_stream &z = m_stream->z;
    m_output.resize(OutputSize);
    while (!m_ended) {
        if (z.avail_in == 0) {
            if (!fillInput(handle))
                return ARCHIVE_FATAL;
            if (z.avail_in == 0) {
                setReason(handle, MiscArchiveError, Reason::GzipTruncated);
                return ARCHIVE_FATAL;
            }
        }
        z.next_out = m_output.data();
        z.avail_out = uInt(m_output.size());
        const int result = ::inflate(&z, Z_NO_FLUSH);
        const la_ssize_t produced = la_ssize_t(m_output.size() - z.avail_out);
        m_stream->crc = updateCrc32(m_stream->crc, m_output.data(), std::size_t(produced));
        m_stream->length += std::uint32_t(produced);
        if (result == Z_STREAM_END) {
            if (!checkTrailer(handle))
                return ARCHIVE_FATAL;
            // Another member may follow; anything else behind the stream is
            // not part of it.
            if (z.avail_in == 0 && !fillInput(handle))
                return ARCHIVE_FATAL;
            if (!startsGzipMember(z))
                m_ended = true;
            else if (!startMember(handle))
                return ARCHIVE_FATAL;
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            logLine(LogLevel::Warning, "Damaged gzip data: %s", z.msg ? z.msg : "unknown error");
            setReason(handle, MiscArchiveError, Reason::GzipDamaged);
            return ARCHIVE_FATAL;
        }
        if (produced > 0) {
            *block = m_output.data();
            return produced;
        }
    }
    return 0;
}

bool GzipLayer::finish(archive *handle)
{
    if (m_kind != Kind::Gzip)
        return true;
    for (;;) {
        const void *block = nullptr;
        const la_ssize_t count = read(handle, &block);
        if (count < 0)
            return false;
        if (count == 0)
            return true;
    }
}

bool verifyStreamEnd(archive *handle, FileArchive::State &state)
{
    if (!state.gzip || state.gzip->finish(handle))
        return true;
    return failArchive(handle);
}

} // namespace FileArchiveDetail
