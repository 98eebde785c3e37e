#pragma once

#include "media_sync/media/libav_input.h"
#include "talvik_core/core/image.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>

struct AVCodec;
struct AVCodecContext;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// The cancel flag that long decodes poll: bit 0 set means stop.
using DecodeCancelFlag = std::atomic<uint8_t>;

// Called with each delivered frame: its time in milliseconds and the image,
// which points into the reader's buffers and stays valid only until the next
// frame is delivered (or, in decodeAll, until the callback returns).
using DecodedFrameCallback = std::function<void(int64_t timeMs, const Image &image)>;

// Decodes the video stream of one clip or still image with FFmpeg for the
// builders, the metadata provider and the previews. A reader has no locks:
// one thread at a time uses it.
class VideoReader
{
public:
    // Used when a file carries no usable stream information.
    struct ForcedParameters
    {
        int32_t pixelFormat = -1; // an AVPixelFormat
        int32_t width = 0;
        int32_t height = 0;
    };

    enum DecodeState : uint8_t {
        Fresh = 0,
        Decoding = 1,
        Draining = 2,
        Finished = 3,
        Error = 255,
    };

    VideoReader();
    ~VideoReader();
    VideoReader(const VideoReader &) = delete;
    VideoReader &operator=(const VideoReader &) = delete;

    // Only local files are opened: clips come from users, and a playlist or
    // concat file must not reach out to the network or to other protocols.
    bool open(const QString &path, const ForcedParameters *forced = nullptr);
    // The decoded bytes the decoder's threads may hold in flight, taken at
    // the next open (MediaInput::decoderThreadsFor).
    void setPictureBudget(qint64 bytes) { m_pictureBudget = bytes; }
    // The threads of the open decoder; 0 while none is open.
    int decoderThreads() const;
    void close();
    bool isOpen() const { return m_format != nullptr; }
    QString path() const { return m_path; }

    QString codecName() const;
    QSize frameSize() const;
    double frameRate() const;
    int64_t durationMs() const;
    double bitRateKbps() const;
    int64_t frameCountEstimate() const;
    int32_t pixelFormat() const;
    bool isFullRange() const;
    // The value for an MPEG-2 matrix_coefficients field.
    int matrixCoefficients() const;
    bool hasAudio() const { return m_audioStream >= 0; }
    int videoStreamIndex() const { return m_videoStream; }
    int audioStreamIndex() const { return m_audioStream; }
    DecodeState decodeState() const { return DecodeState(m_state); }

    // Image format of delivered frames: 4 (BGRA in memory), 5 (ARGB), 25, 26
    // or 27 (planar YUV 4:2:0, 4:2:2, 4:4:4). Any other makes decoding fail.
    int32_t outputFormat() const { return m_outputFormat; }
    void setOutputFormat(int32_t format);
    // Whether the scaler follows the clip's colour space and range; without,
    // swscale's defaults apply.
    bool colourDetails() const { return m_colourDetails; }
    void setColourDetails(bool on);

    // Delivers the frames from startMs to endMs (one frame when both are
    // equal) scaled to size; a negative width or height means the clip's own
    // size. Decodes forward without seeking when the start lies up to three
    // seconds after the last frame delivered.
    bool decodeRange(int64_t startMs, int64_t endMs, QSize size, Image &imageOut, const DecodedFrameCallback &callback,
                     const DecodeCancelFlag &cancel);
    bool decodeAt(int64_t timeMs, QSize size, const DecodedFrameCallback &callback);
    bool decodeAt(int64_t startMs, int64_t endMs, QSize size, const DecodedFrameCallback &callback,
                  const DecodeCancelFlag &cancel);
    bool decodeAt(int64_t timeMs, QSize size, Image &imageOut);
    // The whole clip from a fresh reader through an FFmpeg filter graph
    // (for example "crop=64:64:0:0,scale=8:8"), frames in the output format.
    bool decodeAll(const QString &filterText, const DecodedFrameCallback &callback, const DecodeCancelFlag &cancel);
    // Seeks the video stream to a stream timestamp, to any key point near it.
    bool seek(int64_t timestamp);

    // The last delivered image.
    const Image &image() const { return m_image; }
    // How often the reader has sought since it was opened; previews and
    // tests use it to see that forward decoding stayed forward.
    quint32 seekCount() const { return m_seekCount; }

private:
    bool setUpScaler(QSize size);
    void freeScaler();
    void freeFilterGraph();
    bool deliverFrame(Image &imageOut, const DecodedFrameCallback &callback);
    int64_t frameTimestamp(bool draining) const;
    int64_t timestampToMs(int64_t timestamp) const;
    bool configureFilterGraph(const QString &filterText);
    bool pullFilteredFrames(const DecodedFrameCallback &callback);

    QString m_path;
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_decoder = nullptr;
    const AVCodec *m_codec = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    AVFrame *m_frame = nullptr;
    int32_t m_outputFormat = 4;
    bool m_colourDetails = true;
    AVFrame *m_scaledFrame = nullptr;
    SwsContext *m_scaler = nullptr;
    QSize m_scaledSize; // invalid while no scaler is made
    QSize m_scalerSourceSize;
    int32_t m_scalerSourceFormat = -1;
    int64_t m_frameDuration = 1;
    AVPacket *m_packet = nullptr;
    int64_t m_lastPosition = INT64_MAX;
    uint8_t m_state = Error;
    AVFilterGraph *m_filterGraph = nullptr;
    AVFilterContext *m_bufferSource = nullptr;
    AVFilterContext *m_bufferSink = nullptr;
    Image m_image;
    double m_minimumDuration = 0.000025;
    qint64 m_pictureBudget = MediaInput::defaultPictureBudget;
    quint32 m_seekCount = 0;
};
