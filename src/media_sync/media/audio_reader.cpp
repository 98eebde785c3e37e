/*
 * Pulls audio out of a file on demand. read() first carries out a pending seek, then copies from
 * m_buffer; when that runs dry, decodeNextFrame() fetches one frame through receiveFrame() and
 * convertFrame() refills the buffer with 16-bit samples. seekTo() and followClock() merely store a
 * target in m_seekTarget, so the demuxer moves at the next read(). close() returns all fields to
 * their closed state, and open() relies on it both before starting and after a failed step.
 */
#include "media_sync/media/audio_reader.h"

#include "media_sync/media/libav_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

AudioReader::AudioReader() = default;

AudioReader::~AudioReader()
{
    close();
}

bool AudioReader::open(const QString &path)
{
    close();
    if (MediaInput::openLocalFile(&m_format, path) < 0 || MediaInput::findStreamInfo(m_format) < 0) {
        close();
        return false;
    }
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        if (m_format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            m_stream = int(i);
            break;
        }
    }
    if (m_stream < 0) {
        close();
        return false;
    }
    const AVStream *stream = m_format->streams[m_stream];
    if (!MediaInput::createDecoder(stream, &m_codec, &m_decoder)) {
        close();
        return false;
    }
    // Some streams give a channel count but no layout. The usual layout for that count stands in,
    // so 2 channels become stereo, and it must be set before the decoder is opened.
    if (m_decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = m_decoder->ch_layout.nb_channels;
        av_channel_layout_uninit(&m_decoder->ch_layout);
        av_channel_layout_default(&m_decoder->ch_layout, channels);
    }
    if (MediaInput::openDecoder(m_decoder, m_codec) < 0) {
        close();
        return false;
    }
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_frame || !m_packet) {
        close();
        return false;
    }
    m_nextTimestamp.reset();
    m_readOffset = 0;
    m_filled = 0;
    return true;
}

void AudioReader::close()
{
    if (m_format) {
        for (unsigned i = 0; i < m_format->nb_streams; ++i)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    }
    // These free functions accept null and leave the pointer null, so close() works on a
    // half-opened reader and can run twice.
    swr_free(&m_resampler);
    m_resamplerLayoutMask = 0;
    m_resamplerChannels = 0;
    m_resamplerRate = 0;
    m_resamplerFormat = -1;
    av_freep(&m_buffer);
    m_bufferCapacity = 0;
    m_readOffset = 0;
    m_filled = 0;
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
    m_codec = nullptr;
    avformat_close_input(&m_format);
    m_stream = -1;
    m_seekTarget = INT32_MAX;
    m_lastPosition = INT32_MAX;
    m_nextTimestamp.reset();
    m_flushPending = false;
    clearRing();
}

QString AudioReader::codecName() const
{
    if (!m_decoder || !m_decoder->codec)
        return {};
    return QString::fromUtf8(m_decoder->codec->name);
}

int AudioReader::sampleRate() const
{
    return m_decoder ? m_decoder->sample_rate : 0;
}

int AudioReader::channelCount() const
{
    return m_decoder ? m_decoder->ch_layout.nb_channels : 0;
}

double AudioReader::bitRateKbps() const
{
    if (!m_format || m_stream < 0)
        return 0;
    return MediaInput::streamBitRateKbps(*m_format, m_stream, m_decoder, durationMs());
}

int64_t AudioReader::durationMs() const
{
    if (!m_format)
        return 0;
    // The container's duration is in microseconds: 2,500,000 gives 2500 ms. Less than 1000 would
    // round down to 0, so the stream's own duration is tried instead.
    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration >= 1000)
        return m_format->duration / 1000;
    const AVStream *stream = m_format->streams[m_stream];
    if (stream->duration == AV_NOPTS_VALUE || stream->time_base.den == 0)
        return 0;
    // Time base units become milliseconds: 441000 units of 1/44100 s give 441000 * 1000 / 44100 =
    // 10000.
    return av_rescale(stream->duration, int64_t(stream->time_base.num) * 1000, stream->time_base.den);
}

void AudioReader::clearRing()
{
    m_ring.fill(0);
    m_ringTotal = 0;
    m_ringIndex = 0;
    m_ringFilled = false;
}

void AudioReader::seekTo(int32_t ms)
{
    // A later call before the next read() replaces this target. One set before open() is lost,
    // because open() starts with close(). The drift history goes too, as it was measured around
    // the old position.
    m_seekTarget = ms;
    clearRing();
}

int AudioReader::followClock(int32_t clockMs, int value)
{
    // While a seek waits for read(), its target moves along with the clock, so that the seek lands
    // where the clock is by then.
    if (m_seekTarget != INT32_MAX) {
        m_seekTarget = clockMs;
        return value;
    }
    // Computed in 64 bits because a negative clock minus INT32_MAX, the position when no frame was
    // decoded since the seek, would overflow 32. That case also counts as a large drift and
    // schedules a seek.
    const int64_t difference = int64_t(clockMs) - m_lastPosition;
    if (std::llabs(difference) > 199) {
        m_seekTarget = clockMs;
        clearRing();
        return 0;
    }
    // Keeps the sum of the last ten differences without adding them up again: the new one comes in
    // as the oldest, in the slot about to be overwritten, goes out.
    m_ringTotal += int32_t(difference) - m_ring[m_ringIndex];
    m_ring[m_ringIndex] = int32_t(difference);
    if (++m_ringIndex == int(m_ring.size())) {
        m_ringIndex = 0;
        m_ringFilled = true;
    }
    if (!m_ringFilled)
        return value;
    // A single difference of up to 199 ms is tolerated, but not a lasting one: the mean of ten
    // must stay within 100 ms. The division truncates, so a total of 1009 gives 100 and passes,
    // while 1010 gives 101 and seeks.
    if (std::abs(m_ringTotal / 10) > 100) {
        m_seekTarget = clockMs;
        clearRing();
        return 0;
    }
    return value;
}

bool AudioReader::receiveFrame()
{
    for (;;) {
        // The decoder is asked before it is fed, since one packet can hold several frames. EAGAIN
        // means it needs another packet; any other error, the end of the stream included, stops
        // here.
        const int received = avcodec_receive_frame(m_decoder, m_frame);
        if (received >= 0)
            return true;
        if (received != AVERROR(EAGAIN))
            return false;
        for (;;) {
            av_packet_unref(m_packet);
            if (av_read_frame(m_format, m_packet) < 0) {
                // Let the decoder hand out what it still holds, once.
                if (avcodec_send_packet(m_decoder, nullptr) < 0)
                    return false;
                break;
            }
            if (m_packet->stream_index != m_stream)
                continue;
            const int sent = avcodec_send_packet(m_decoder, m_packet);
            av_packet_unref(m_packet);
            // A damaged packet is skipped rather than ending the stream: the outer loop finds no
            // frame and reads the next packet.
            if (sent < 0 && sent != AVERROR_INVALIDDATA)
                return false;
            break;
        }
    }
}

bool AudioReader::convertFrame()
{
    const int rate = m_frame->sample_rate;
    const int channels = m_frame->ch_layout.nb_channels;
    const uint64_t mask = m_frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? m_frame->ch_layout.u.mask : 0;
    if (channels <= 0 || rate <= 0)
        return false;
    // The frame's format can change in mid-stream, so the resampler is rebuilt whenever the frame
    // differs from what it was set up for. Input and output share rate and layout; just the sample
    // format is converted, and the number of samples stays the same.
    if (!m_resampler || mask != m_resamplerLayoutMask || channels != m_resamplerChannels || rate != m_resamplerRate ||
        m_frame->format != m_resamplerFormat) {
        swr_free(&m_resampler);
        if (swr_alloc_set_opts2(&m_resampler, &m_frame->ch_layout, AV_SAMPLE_FMT_S16, rate, &m_frame->ch_layout,
                                AVSampleFormat(m_frame->format), rate, 0, nullptr) < 0 ||
            swr_init(m_resampler) < 0) {
            swr_free(&m_resampler);
            return false;
        }
        m_resamplerLayoutMask = mask;
        m_resamplerChannels = channels;
        m_resamplerRate = rate;
        m_resamplerFormat = m_frame->format;
    }
    // Two bytes for each sample of each channel: 1024 samples in stereo need 4096 bytes. The
    // buffer grows when needed and is otherwise reused. Its old content need not be kept, as
    // read() asks for a frame once all of it is copied.
    const int wanted = m_frame->nb_samples * channels * 2;
    if (wanted > m_bufferCapacity) {
        av_freep(&m_buffer);
        m_buffer = static_cast<uint8_t *>(av_malloc(size_t(wanted)));
        m_bufferCapacity = m_buffer ? wanted : 0;
        if (!m_buffer)
            return false;
    }
    uint8_t *out[1] = {m_buffer};
    const int converted = swr_convert(m_resampler, out, m_frame->nb_samples,
                                      const_cast<const uint8_t **>(m_frame->extended_data), m_frame->nb_samples);
    if (converted < 0)
        return false;
    m_readOffset = 0;
    m_filled = converted * channels * 2;
    return true;
}

bool AudioReader::decodeNextFrame()
{
    if (m_flushPending) {
        // Drop what the decoder holds from before the seek.
        avcodec_send_packet(m_decoder, nullptr);
        while (avcodec_receive_frame(m_decoder, m_frame) >= 0) {}
        // Sending the null packet put the decoder into draining, where it takes no more packets.
        // The flush brings it back, also after it had reached the end of the input.
        avcodec_flush_buffers(m_decoder);
        m_flushPending = false;
        m_nextTimestamp.reset();
    }
    if (!receiveFrame())
        return false;
    const AVStream *stream = m_format->streams[m_stream];
    const int rate = m_frame->sample_rate > 0 ? m_frame->sample_rate : m_decoder->sample_rate;
    if (rate <= 0)
        return false;
    // Counted in samples: 500 in a 1/1000 time base at 48000 Hz becomes 24000, which is position
    // 500 ms below. A frame without a timestamp continues where the previous one ended, or starts
    // at 0 when there was none.
    int64_t timestamp = 0;
    if (m_frame->best_effort_timestamp != AV_NOPTS_VALUE)
        timestamp = av_rescale_q(m_frame->best_effort_timestamp, stream->time_base, AVRational{1, rate});
    else if (m_nextTimestamp)
        timestamp = *m_nextTimestamp;
    m_nextTimestamp = timestamp + m_frame->nb_samples;
    m_lastPosition = int32_t(timestamp * 1000 / rate);
    return convertFrame();
}

int AudioReader::read(char *buffer, int length)
{
    if (!isOpen() || length <= 0)
        return 0;
    if (m_seekTarget != INT32_MAX) {
        const AVStream *stream = m_format->streams[m_stream];
        // Milliseconds go through microseconds to the stream's time base: 1500 ms at 1/44100
        // becomes 66150.
        const int64_t target = av_rescale_q(int64_t(m_seekTarget) * 1000, AVRational{1, 1000000}, stream->time_base);
        avformat_seek_file(m_format, m_stream, INT64_MIN, target, INT64_MAX, 0);
        m_flushPending = true;
        m_seekTarget = INT32_MAX;
        m_lastPosition = INT32_MAX;
        // Samples converted before the seek are dropped, so that the loop below has to decode from
        // the new place.
        m_readOffset = 0;
        m_filled = 0;
    }
    int written = 0;
    while (written < length) {
        if (m_readOffset >= m_filled) {
            if (!decodeNextFrame())
                return written;
            continue;
        }
        // A frame may serve several reads, and a read several frames. With 6000 bytes wanted and
        // frames of 4096, the first gives 4096 and the second 1904, leaving 2192 for the next
        // call.
        const int count = std::min(length - written, m_filled - m_readOffset);
        if (m_buffer)
            std::memcpy(buffer + written, m_buffer + m_readOffset, size_t(count));
        else
            std::memset(buffer + written, 0, size_t(count));
        m_readOffset += count;
        written += count;
    }
    return written;
}
