#include "talvik_core/io/file_archive_internal.h"

#include "talvik_core/core/log.h"

#include <zlib.h>

namespace FileArchiveDetail {

namespace {

constexpr std::size_t OutputSize = 256 * 1024;
// 15-bit window with the gzip wrapper, whose trailer zlib then checks.
constexpr int GzipWindowBits = 15 + 16;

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
    const void *block = nullptr;
    const la_ssize_t count = m_raw(handle, m_clientData, &block);
    if (count < 0)
        return false;
    m_stream->z.next_in = static_cast<Bytef *>(const_cast<void *>(block));
    m_stream->z.avail_in = uInt(count);
    return true;
}

bool GzipLayer::startMember(archive *handle)
{
    z_stream &z = m_stream->z;
    const int result = m_stream->initialised ? ::inflateReset(&z) : ::inflateInit2(&z, GzipWindowBits);
    if (result != Z_OK) {
        setReason(handle, MiscArchiveError, Reason::GzipStart);
        return false;
    }
    m_stream->initialised = true;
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
        if (result == Z_STREAM_END) {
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
