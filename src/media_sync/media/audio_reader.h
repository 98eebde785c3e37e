#pragma once

#include <QString>

#include <array>
#include <climits>
#include <cstdint>
#include <optional>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// Decodes the first audio stream of a file into interleaved signed 16-bit
// samples at the stream's own rate and channel layout, for previews and for
// the metadata of audio-only clips. One thread at a time uses a reader.
class AudioReader
{
public:
    AudioReader();
    ~AudioReader();
    AudioReader(const AudioReader &) = delete;
    AudioReader &operator=(const AudioReader &) = delete;

    // Only local files are opened (see VideoReader::open).
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_format != nullptr; }

    QString codecName() const;
    int sampleRate() const;
    int channelCount() const;
    int64_t durationMs() const;
    // See MediaInput::streamBitRateKbps.
    double bitRateKbps() const;

    // Makes the next read start at this time.
    void seekTo(int32_t ms);
    // Keeps the reader near an outside clock: returns value, or 0 when the
    // reader drifted so far that it scheduled a seek to clockMs instead.
    int followClock(int32_t clockMs, int value);
    // Fills buffer with up to length bytes of samples; returns the bytes
    // written, fewer only at the end of the input or on an error.
    int read(char *buffer, int length);

    // The time in milliseconds of the last decoded frame; INT32_MAX when
    // none since the last seek.
    int32_t lastPositionMs() const { return m_lastPosition; }

private:
    bool decodeNextFrame();
    bool receiveFrame();
    bool convertFrame();
    void clearRing();

    int m_stream = -1;
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_decoder = nullptr;
    const AVCodec *m_codec = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int32_t m_seekTarget = INT32_MAX;
    int32_t m_lastPosition = INT32_MAX;
    std::optional<int64_t> m_nextTimestamp; // in 1/sample-rate units
    SwrContext *m_resampler = nullptr;
    uint64_t m_resamplerLayoutMask = 0;
    int m_resamplerChannels = 0;
    int m_resamplerRate = 0;
    int m_resamplerFormat = -1;
    uint8_t *m_buffer = nullptr;
    int m_bufferCapacity = 0;
    int m_readOffset = 0;
    int m_filled = 0;
    bool m_flushPending = false;
    std::array<int32_t, 10> m_ring{};
    int32_t m_ringTotal = 0;
    int m_ringIndex = 0;
    bool m_ringFilled = false;
};
