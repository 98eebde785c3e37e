/*
 * Decodes the video of one clip or still image and hands the pictures to callbacks as Images laid
 * over the reader's own buffers. open() probes the file, picks the streams and opens the decoder;
 * from there two paths lead on. decodeRange(), which the decodeAt() overloads call, passes frames
 * through a scaler kept between calls, while decodeAll() runs the clip once through a filter
 * graph. m_state steers both: Fresh after open, Decoding while packets are fed, Draining once the
 * end-of-stream packet is sent, Finished when the decoder is empty. m_lastPosition and the frame
 * left in m_frame let decodeRange() continue forward or show a frame again instead of seeking.
 */
#include "media_sync/media/video_reader.h"

#include "media_sync/media/libav_input.h"
#include "talvik_core/core/log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace {

// Passed by the decodeAt() overloads that take no cancel flag; being const, its bit 0 stays clear
// and their decode loop runs to its own end.
const DecodeCancelFlag neverCancelled{0};

// An unknown format maps to AV_PIX_FMT_NONE, which setUpScaler() and configureFilterGraph() turn
// into a failed decode.
AVPixelFormat pixelFormatForOutput(int32_t outputFormat)
{
    switch (outputFormat) {
    case Image::FormatRgb32: return AV_PIX_FMT_BGRA;
    case Image::FormatArgb32: return AV_PIX_FMT_ARGB;
    case Image::FormatYuv420: return AV_PIX_FMT_YUV420P;
    case Image::FormatYuv422: return AV_PIX_FMT_YUV422P;
    case Image::FormatYuv444: return AV_PIX_FMT_YUV444P;
    default: return AV_PIX_FMT_NONE;
    }
}

bool isPackedOutput(int32_t outputFormat)
{
    return outputFormat == Image::FormatRgb32 || outputFormat == Image::FormatArgb32;
}

// The colour matrix of a clip that does not name one, guessed from its
// picture size the way players do: NTSC and PAL sizes are SD, the rest HD.
int matrixForUnspecified(int width, int height)
{
    if (height == 480 || height == 486)
        return AVCOL_SPC_SMPTE170M;
    if (height == 576)
        return AVCOL_SPC_BT470BG;
    // Catches smaller pictures such as 640x360, while a wide, low one such as 1280x536 falls
    // through to BT.709. The exact heights are tested first, so 1280x480 is still taken as SMPTE
    // 170M.
    if (height <= 576 && width < 1280)
        return AVCOL_SPC_BT470BG;
    return AVCOL_SPC_BT709;
}

// The planes stay owned by the frame they come from, so the image must not outlive that frame's
// buffers. Packed formats use only the first plane, planar ones three planes with a stride each.
Image imageOverPlanes(int32_t outputFormat, uint8_t *const *data, const int *linesize, int width, int height)
{
    if (isPackedOutput(outputFormat))
        return Image(data[0], width, height, linesize[0], outputFormat);
    const int32_t bytesPerLine[3] = {linesize[0], linesize[1], linesize[2]};
    return Image(data, 3, width, height, outputFormat, bytesPerLine, 3);
}

} // namespace

VideoReader::VideoReader() = default;

VideoReader::~VideoReader()
{
    close();
}

bool VideoReader::open(const QString &path, const ForcedParameters *forced)
{
    // Every failure below calls close() again, so a failed open leaves the reader closed with its
    // state at Error, and not half set up.
    close();
    m_path = path;
    if (MediaInput::openLocalFile(&m_format, path) < 0) {
        close();
        return false;
    }
    const char *inputName = m_format->iformat ? m_format->iformat->name : "";
    // The import refuses GIF files; one that reaches a reader all the same
    // (a location written elsewhere, a file replaced on disk) does not open.
    if (MediaInput::isGifFormat(m_format->iformat)) {
        close();
        return false;
    }
    // A JPEG small enough for the probe to see whole (a couple of
    // kilobytes) is taken for a JPEG stream, as PNG and BMP always are.
    if (std::strcmp(inputName, "png_pipe") == 0 || std::strcmp(inputName, "bmp_pipe") == 0 ||
        std::strcmp(inputName, "jpeg_pipe") == 0) {
        // The pipe demuxers know no duration or frame rate; the image
        // sequence demuxer treats the file as one frame of a clip.
        avformat_close_input(&m_format);
        if (MediaInput::openLocalFile(&m_format, path, av_find_input_format("image2")) < 0) {
            close();
            return false;
        }
    }
    // Checked on the announced size, before the stream analysis and the decoder get to work on the
    // pictures. An empty refusal text means that the size is accepted.
    if (const QString refusal = MediaInput::frameSizeRefusal(MediaInput::announcedFrameSize(*m_format, path));
        !refusal.isEmpty()) {
        logLine(LogLevel::Warning, "Not decoding %s: %s", qUtf8Printable(path), qUtf8Printable(refusal));
        close();
        return false;
    }
    // Forced parameters stand in for the stream analysis, so a file without a known duration can
    // open only with them.
    if (!forced) {
        if (MediaInput::findStreamInfo(m_format) < 0 || m_format->duration == AV_NOPTS_VALUE) {
            close();
            return false;
        }
    }
    for (unsigned i = 0; i < m_format->nb_streams && (m_videoStream < 0 || m_audioStream < 0); ++i) {
        const AVStream *stream = m_format->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        // An attached picture is cover art stored as a video stream; taking it would hide the real
        // video of the file. The first match of each type wins.
        if (type == AVMEDIA_TYPE_VIDEO && m_videoStream < 0 && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            m_videoStream = int(i);
        else if (type == AVMEDIA_TYPE_AUDIO && m_audioStream < 0)
            m_audioStream = int(i);
    }
    if (m_videoStream < 0) {
        close();
        return false;
    }
    const AVStream *stream = m_format->streams[m_videoStream];
    if (!MediaInput::createDecoder(stream, &m_codec, &m_decoder)) {
        close();
        return false;
    }
    // The forced values have to be in the context before openDecoder(). Without them an unknown
    // pixel format ends here, as the scaler and the filter graph both need one.
    if (forced) {
        m_decoder->pix_fmt = AVPixelFormat(forced->pixelFormat);
        m_decoder->width = forced->width;
        m_decoder->height = forced->height;
    } else if (m_decoder->pix_fmt == AV_PIX_FMT_NONE) {
        close();
        return false;
    }
    if (MediaInput::openDecoder(m_decoder, m_codec, m_pictureBudget) < 0) {
        close();
        return false;
    }
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_frame || !m_packet) {
        close();
        return false;
    }
    m_state = Fresh;
    m_seekCount = 0;
    const AVRational rate = stream->avg_frame_rate;
    const AVRational timeBase = stream->time_base;
    // One frame's length in stream ticks: at 25/1 fps and a time base of 1/12800 it is (1 * 12800)
    // / (25 * 1) = 512. The result is kept at 1 or more, because a length of 0 would let no frame
    // cover its own timestamp. With no rate known, the 1 set by close() stays.
    if (rate.num != 0 && timeBase.num != 0) {
        const int64_t duration = (int64_t(rate.den) * timeBase.den) / (int64_t(rate.num) * timeBase.num);
        m_frameDuration = duration > 0 ? duration : 1;
    }
    return true;
}

// Works on a partly opened reader and may run twice: the FFmpeg free functions used here accept
// null and reset the pointers they are given.
void VideoReader::close()
{
    freeFilterGraph();
    if (m_format) {
        for (unsigned i = 0; i < m_format->nb_streams; ++i)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    }
    // Dropped before the scaler, because the image points into the scaler's output buffer.
    m_image = Image();
    freeScaler();
    av_frame_free(&m_frame);
    avcodec_free_context(&m_decoder);
    m_codec = nullptr;
    avformat_close_input(&m_format);
    av_packet_free(&m_packet);
    m_videoStream = -1;
    m_audioStream = -1;
    // INT64_MAX stands for no position yet. In the Decoding and Draining states it makes
    // decodeRange() seek, since practically any start lies before it.
    m_lastPosition = INT64_MAX;
    m_frameDuration = 1;
    m_state = Error;
    m_path.clear();
}

int VideoReader::decoderThreads() const
{
    return m_decoder ? m_decoder->thread_count : 0;
}

QString VideoReader::codecName() const
{
    if (!m_decoder || !m_decoder->codec)
        return {};
    return QString::fromUtf8(m_decoder->codec->name);
}

QSize VideoReader::frameSize() const
{
    if (!m_decoder)
        return QSize(0, 0);
    return QSize(m_decoder->width, m_decoder->height);
}

double VideoReader::frameRate() const
{
    if (!m_format || m_videoStream < 0)
        return 0;
    const AVRational rate = m_format->streams[m_videoStream]->avg_frame_rate;
    if (rate.num == 0 || rate.den == 0)
        return 0;
    return av_q2d(rate);
}

int64_t VideoReader::durationMs() const
{
    if (!m_format || m_videoStream < 0)
        return 0;
    const AVStream *stream = m_format->streams[m_videoStream];
    // Ticks to milliseconds: 128000 ticks at 1/12800 give 128000 * 1000 / 12800 = 10000. The
    // stream's own duration is preferred to the container's, which may be that of a longer audio
    // track.
    if (stream->duration != AV_NOPTS_VALUE && stream->time_base.den != 0)
        return av_rescale(stream->duration, int64_t(stream->time_base.num) * 1000, stream->time_base.den);
    if (m_format->duration != AV_NOPTS_VALUE) {
        // The container's duration is in microseconds, whatever the stream's time base is.
        const double ms = double(m_format->duration) / 1000.0;
        if (ms >= m_minimumDuration)
            return int64_t(ms);
    }
    return 0;
}

double VideoReader::bitRateKbps() const
{
    if (!m_format || m_videoStream < 0)
        return 0;
    return MediaInput::streamBitRateKbps(*m_format, m_videoStream, m_decoder, durationMs());
}

int64_t VideoReader::frameCountEstimate() const
{
    if (m_format && m_videoStream >= 0 && m_format->streams[m_videoStream]->nb_frames != 0)
        return m_format->streams[m_videoStream]->nb_frames;
    // Used when the container states no frame count. Adding 0.5 rounds to the nearest frame: 25
    // fps over 10010 ms is 250.25, which gives 250.
    return int64_t(frameRate() * double(durationMs()) / 1000.0 + 0.5);
}

int32_t VideoReader::pixelFormat() const
{
    return m_decoder ? m_decoder->pix_fmt : -1;
}

bool VideoReader::isFullRange() const
{
    // A range the clip leaves unspecified counts as limited, as it does in setUpScaler(); with no
    // decoder open the answer is full.
    return !m_decoder || m_decoder->color_range == AVCOL_RANGE_JPEG;
}

int VideoReader::matrixCoefficients() const
{
    if (!m_decoder)
        return 0;
    const int space = m_decoder->colorspace;
    // Values of 8 and above are reported as 2, which means unspecified. A clip that names no
    // matrix gets the same guess that the scaler uses.
    if (space != AVCOL_SPC_UNSPECIFIED)
        return space < 8 ? space : 2;
    return matrixForUnspecified(m_decoder->width, m_decoder->height);
}

void VideoReader::setOutputFormat(int32_t format)
{
    if (format == m_outputFormat)
        return;
    // Any value is accepted here; an unsupported one shows up when the next decode tries to build
    // a scaler or a filter graph.
    m_outputFormat = format;
    freeScaler();
}

void VideoReader::setColourDetails(bool on)
{
    if (on == m_colourDetails)
        return;
    m_colourDetails = on;
    freeScaler();
}

void VideoReader::freeScaler()
{
    if (m_scaledFrame) {
        // av_image_alloc() made one block for all planes, starting at data[0]. The frame holds no
        // reference to it, so av_frame_free() alone would leak it.
        av_freep(&m_scaledFrame->data[0]);
        av_frame_free(&m_scaledFrame);
    }
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    m_scaledSize = QSize();
    m_scalerSourceSize = QSize();
    m_scalerSourceFormat = -1;
}

bool VideoReader::setUpScaler(QSize size)
{
    if (!m_decoder)
        return false;
    if (size.width() < 0 || size.height() < 0)
        size = QSize(m_decoder->width, m_decoder->height);
    // Comparing the size is enough: the setters for output format and colour details free the
    // scaler on a change, and deliverFrame() handles a changed source picture.
    if (m_scaler && m_scaledSize == size)
        return true;
    freeScaler();
    const AVPixelFormat outputPixelFormat = pixelFormatForOutput(m_outputFormat);
    if (outputPixelFormat == AV_PIX_FMT_NONE || size.isEmpty() || m_decoder->width <= 0 || m_decoder->height <= 0)
        return false;
    // Packed RGB output has chroma for each pixel, so full horizontal chroma interpolation is
    // added for it.
    int flags = SWS_BICUBIC | SWS_ACCURATE_RND;
    if (isPackedOutput(m_outputFormat))
        flags |= SWS_FULL_CHR_H_INT;

    m_scaledFrame = av_frame_alloc();
    if (!m_scaledFrame)
        return false;
    // Alignment 1 leaves no padding at the row ends: a BGRA row of 101 pixels takes exactly 404
    // bytes.
    if (av_image_alloc(m_scaledFrame->data, m_scaledFrame->linesize, size.width(), size.height(), outputPixelFormat,
                       1) < 0) {
        av_frame_free(&m_scaledFrame);
        return false;
    }
    m_scaledFrame->width = size.width();
    m_scaledFrame->height = size.height();
    m_scaledFrame->format = outputPixelFormat;

    m_scaler = sws_getContext(m_decoder->width, m_decoder->height, m_decoder->pix_fmt, size.width(), size.height(),
                              outputPixelFormat, flags, nullptr, nullptr, nullptr);
    if (!m_scaler) {
        freeScaler();
        return false;
    }
    if (m_colourDetails) {
        int space = m_decoder->colorspace;
        if (space == AVCOL_SPC_UNSPECIFIED)
            space = matrixForUnspecified(m_decoder->width, m_decoder->height);
        const int sourceFull = m_decoder->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        // RGB output is written full range, planar YUV output limited range with the BT.601
        // matrix, whatever the clip itself uses.
        const int destinationFull = isPackedOutput(m_outputFormat) ? 1 : 0;
        // Brightness 0, and contrast and saturation of 1 << 16, which is 1.0 in 16.16 fixed point,
        // leave the picture's levels alone.
        sws_setColorspaceDetails(m_scaler, sws_getCoefficients(space), sourceFull, sws_getCoefficients(SWS_CS_ITU601),
                                 destinationFull, 0, 1 << 16, 1 << 16);
    }
    // Set only once everything is built, so that an attempt that failed is not taken for a usable
    // scaler on the next call.
    m_scaledSize = size;
    m_scalerSourceSize = QSize(m_decoder->width, m_decoder->height);
    m_scalerSourceFormat = m_decoder->pix_fmt;
    return true;
}

int64_t VideoReader::timestampToMs(int64_t timestamp) const
{
    const AVRational timeBase = m_format->streams[m_videoStream]->time_base;
    // At a time base of 1/12800, timestamp 6400 becomes 6400 * 1000 / 12800 = 500 ms. Needs an
    // open reader, as m_format is not checked.
    return av_rescale(timestamp, int64_t(timeBase.num) * 1000, timeBase.den);
}

int64_t VideoReader::frameTimestamp(bool draining) const
{
    int64_t timestamp = m_frame->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE)
        timestamp = m_frame->pts;
    // A frame that comes out while draining without a time is taken for the clip's last one: with
    // a duration of 128000 and frames of 512 ticks it is placed at 127488. Callers must still
    // expect AV_NOPTS_VALUE when the duration is unknown too.
    if (timestamp == AV_NOPTS_VALUE && draining) {
        const AVStream *stream = m_format->streams[m_videoStream];
        if (stream->duration != AV_NOPTS_VALUE)
            timestamp = stream->duration - m_frameDuration;
    }
    return timestamp;
}

bool VideoReader::deliverFrame(Image &imageOut, const DecodedFrameCallback &callback)
{
    // A clip may change its picture size mid-stream; the scaler was made for
    // the decoder's size and must not read past a smaller frame.
    if (m_frame->width != m_scalerSourceSize.width() || m_frame->height != m_scalerSourceSize.height() ||
        m_frame->format != m_scalerSourceFormat) {
        // The scaler is rebuilt only if the decoder has moved to the same new size and format,
        // since setUpScaler() reads those from the decoder and not from the frame.
        if (m_frame->width != m_decoder->width || m_frame->height != m_decoder->height ||
            m_frame->format != m_decoder->pix_fmt)
            return false;
        // Copied first, because freeScaler() resets m_scaledSize.
        const QSize size = m_scaledSize;
        freeScaler();
        if (!setUpScaler(size))
            return false;
    }
    sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, m_scaledFrame->data,
              m_scaledFrame->linesize);
    imageOut = imageOverPlanes(m_outputFormat, m_scaledFrame->data, m_scaledFrame->linesize, m_scaledSize.width(),
                               m_scaledSize.height());
    // Most decodeAt() overloads pass m_image itself; for a caller's own image this keeps image()
    // up to date as well.
    if (&imageOut != &m_image)
        m_image = imageOut;
    if (callback) {
        const int64_t timestamp = m_frame->best_effort_timestamp;
        callback(timestamp == AV_NOPTS_VALUE ? 0 : timestampToMs(timestamp), imageOut);
    }
    return true;
}

bool VideoReader::seek(int64_t timestamp)
{
    if (!m_format || m_videoStream < 0)
        return false;
    ++m_seekCount;
    if (avformat_seek_file(m_format, m_videoStream, INT64_MIN, timestamp, INT64_MAX, 0) < 0) {
        m_state = Error;
        return false;
    }
    m_state = Decoding;
    // Throws away frames from before the jump. It also ends draining, after which the decoder
    // would otherwise accept no more packets.
    avcodec_flush_buffers(m_decoder);
    return true;
}

bool VideoReader::decodeRange(int64_t startMs, int64_t endMs, QSize size, Image &imageOut,
                              const DecodedFrameCallback &callback, const DecodeCancelFlag &cancel)
{
    if (endMs < startMs || startMs < 0 || !isOpen())
        return false;
    if (!setUpScaler(size))
        return false;

    const AVStream *stream = m_format->streams[m_videoStream];
    const int64_t num = stream->time_base.num;
    const int64_t den = stream->time_base.den;
    const int64_t origin = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // Milliseconds to ticks, counted from the stream's start time: 500 ms at 1/12800 is 500 *
    // 12800 / 1000 = 6400. Dividing by 1000 last keeps precision.
    const int64_t start = origin + av_rescale(startMs, den, num) / 1000;
    // An open end stays INT64_MAX, so no frame covers it and decoding runs on to the end of the
    // clip.
    const int64_t end = endMs == INT64_MAX ? INT64_MAX : origin + av_rescale(endMs, den, num) / 1000;
    const int64_t forwardWindow = av_rescale(3, den, num);

    switch (m_state) {
    case Decoding:
    case Draining:
        // Going back needs a seek, and so does a jump beyond the window, where decoding all frames
        // between would cost more. At 1/12800 the window is 38400 ticks.
        if (start < m_lastPosition || (m_lastPosition != INT64_MAX && start - m_lastPosition > forwardWindow)) {
            if (!seek(start))
                return false;
        } else if (m_frame->data[0]) {
            const int64_t shown = frameTimestamp(m_state == Draining);
            // The frame decoded last may still be the right one. A frame at 6400 lasting 512 ticks
            // covers 6400 to 6911, so a request for 6500 is served from it without touching the
            // decoder. If a range reaches further, this frame goes out first and decoding
            // continues below.
            if (shown != AV_NOPTS_VALUE && start < shown + m_frameDuration) {
                const bool covered = end < shown + m_frameDuration;
                if (startMs != endMs || covered) {
                    if (!deliverFrame(imageOut, callback))
                        return false;
                }
                if (covered)
                    return true;
            }
        }
        break;
    case Finished:
        // The decoder has run dry, so nothing new can come at or after the last position; an
        // earlier start is reached by seeking.
        if (start >= m_lastPosition)
            return false;
        if (!seek(start))
            return false;
        break;
    case Fresh:
        // Within the first second, decoding from the beginning is used in place of a seek.
        if (startMs > 1000 && !seek(start))
            return false;
        m_state = Decoding;
        break;
    default: return false;
    }

    // The flag is polled before each call to the decoder. A cancelled decode leaves the loop and
    // still returns true, so callers who need to know must look at the flag themselves.
    while (!(cancel.load() & 1)) {
        const int received = avcodec_receive_frame(m_decoder, m_frame);
        // While Decoding, this means that the decoder wants more input; while Draining, that its
        // last frame is out.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            if (m_state == Draining) {
                m_state = Finished;
                break;
            }
            if (m_state != Decoding)
                return false;
            for (;;) {
                av_packet_unref(m_packet);
                // Any read error counts as the end of the clip, not only a real end of file. The
                // null packet makes the decoder release the frames it still holds.
                if (av_read_frame(m_format, m_packet) < 0) {
                    m_state = Draining;
                    if (avcodec_send_packet(m_decoder, nullptr) < 0)
                        return false;
                    break;
                }
                // The skipped packet is unreferenced at the top of the loop.
                if (m_packet->stream_index != m_videoStream)
                    continue;
                const int sent = avcodec_send_packet(m_decoder, m_packet);
                av_packet_unref(m_packet);
                if (sent < 0)
                    return false;
                break;
            }
            continue;
        }
        if (received < 0)
            return false;
        const int64_t timestamp = frameTimestamp(m_state == Draining);
        // A frame covers the end when the end falls before the next frame is due. With equal times
        // the frames before it are decoded, since later ones depend on them, but not delivered. A
        // frame without a timestamp never covers.
        const bool covers = timestamp != AV_NOPTS_VALUE && end < timestamp + m_frameDuration;
        if (covers || startMs != endMs) {
            if (!deliverFrame(imageOut, callback))
                return false;
        }
        if (covers) {
            // The only place where a position is recorded, so a range that ends by cancelling or
            // at the end of the clip leaves the earlier value.
            m_lastPosition = timestamp;
            break;
        }
    }
    return true;
}

bool VideoReader::decodeAt(int64_t timeMs, QSize size, const DecodedFrameCallback &callback)
{
    return decodeRange(timeMs, timeMs, size, m_image, callback, neverCancelled);
}

bool VideoReader::decodeAt(int64_t startMs, int64_t endMs, QSize size, const DecodedFrameCallback &callback,
                           const DecodeCancelFlag &cancel)
{
    return decodeRange(startMs, endMs, size, m_image, callback, cancel);
}

bool VideoReader::decodeAt(int64_t timeMs, QSize size, Image &imageOut)
{
    return decodeRange(timeMs, timeMs, size, imageOut, {}, neverCancelled);
}

void VideoReader::freeFilterGraph()
{
    avfilter_graph_free(&m_filterGraph);
    m_bufferSource = nullptr;
    m_bufferSink = nullptr;
}

// Links a buffer source, the filter text and a buffer sink. On failure the parts made so far stay
// in the members, and decodeAll() frees them.
bool VideoReader::configureFilterGraph(const QString &filterText)
{
    const AVPixelFormat outputPixelFormat = pixelFormatForOutput(m_outputFormat);
    if (outputPixelFormat == AV_PIX_FMT_NONE)
        return false;
    m_filterGraph = avfilter_graph_alloc();
    if (!m_filterGraph)
        return false;
    const AVStream *stream = m_format->streams[m_videoStream];
    // The source cannot learn the picture layout from the decoder, so it is spelled out, for
    // example "video_size=720x576:pix_fmt=0:time_base=1/12800:pixel_aspect=16/15".
    const QByteArray arguments =
        QString::asprintf("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", m_decoder->width,
                          m_decoder->height, int(m_decoder->pix_fmt), stream->time_base.num, stream->time_base.den,
                          m_decoder->sample_aspect_ratio.num, m_decoder->sample_aspect_ratio.den)
            .toLatin1();
    if (avfilter_graph_create_filter(&m_bufferSource, avfilter_get_by_name("buffer"), "in", arguments.constData(),
                                     nullptr, m_filterGraph) < 0)
        return false;
    if (avfilter_graph_create_filter(&m_bufferSink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     m_filterGraph) < 0)
        return false;
    // Restricting the sink to one format makes the graph insert a conversion where the filters
    // produce another, so imageOverPlanes() can rely on m_outputFormat.
    const AVPixelFormat formats[] = {outputPixelFormat, AV_PIX_FMT_NONE};
    if (av_opt_set_int_list(m_bufferSink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0)
        return false;

    // The names are seen from outside the filter text: "outputs" is the source's open end, which
    // feeds the text's input, and "inputs" is the sink's, which takes its result.
    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    bool ok = outputs && inputs;
    if (ok) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = m_bufferSource;
        outputs->pad_idx = 0;
        outputs->next = nullptr;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = m_bufferSink;
        inputs->pad_idx = 0;
        inputs->next = nullptr;
        // Blank text becomes FFmpeg's "null" filter, which passes frames through unchanged.
        const QByteArray text = filterText.trimmed().isEmpty() ? QByteArray("null") : filterText.toUtf8();
        ok = avfilter_graph_parse_ptr(m_filterGraph, text.constData(), &inputs, &outputs, nullptr) >= 0 &&
             avfilter_graph_config(m_filterGraph, nullptr) >= 0;
    }
    // Parsing may have consumed the lists or replaced the pointers; what is left is freed here,
    // and null is accepted.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return ok;
}

// Empties the sink, because one pushed frame may yield none, one or several filtered frames.
// Running out of frames is success; only other errors return false.
bool VideoReader::pullFilteredFrames(const DecodedFrameCallback &callback)
{
    AVFrame *filtered = av_frame_alloc();
    if (!filtered)
        return false;
    for (;;) {
        const int pulled = av_buffersink_get_frame(m_bufferSink, filtered);
        if (pulled == AVERROR(EAGAIN) || pulled == AVERROR_EOF)
            break;
        if (pulled < 0) {
            av_frame_free(&filtered);
            return false;
        }
        m_image =
            imageOverPlanes(m_outputFormat, filtered->data, filtered->linesize, filtered->width, filtered->height);
        if (callback) {
            const int64_t timestamp = filtered->pts;
            callback(timestamp == AV_NOPTS_VALUE ? 0 : timestampToMs(timestamp), m_image);
        }
        // The image pointed into the frame about to be freed.
        m_image = Image();
        av_frame_unref(filtered);
    }
    av_frame_free(&filtered);
    return true;
}

bool VideoReader::decodeAll(const QString &filterText, const DecodedFrameCallback &callback,
                            const DecodeCancelFlag &cancel)
{
    // Needs a reader on which nothing was decoded or sought since open(); a second run has to open
    // the file again.
    if (!isOpen() || m_state != Fresh)
        return false;
    if (!configureFilterGraph(filterText)) {
        freeFilterGraph();
        return false;
    }
    m_state = Decoding;
    while (!(cancel.load() & 1)) {
        const int received = avcodec_receive_frame(m_decoder, m_frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            if (m_state == Draining) {
                m_state = Finished;
                break;
            }
            bool sent = false;
            while (!sent) {
                av_packet_unref(m_packet);
                if (av_read_frame(m_format, m_packet) < 0) {
                    // The decoder still holds the frames it delayed for
                    // reordering; the end-of-stream packet releases them.
                    m_state = Draining;
                    if (avcodec_send_packet(m_decoder, nullptr) < 0) {
                        freeFilterGraph();
                        return false;
                    }
                    break;
                }
                if (m_packet->stream_index != m_videoStream)
                    continue;
                const int result = avcodec_send_packet(m_decoder, m_packet);
                av_packet_unref(m_packet);
                if (result < 0) {
                    freeFilterGraph();
                    return false;
                }
                sent = true;
            }
            continue;
        }
        if (received < 0) {
            freeFilterGraph();
            return false;
        }
        // Filters read pts, which can be missing where the decoder still worked out a best-effort
        // time.
        m_frame->pts = m_frame->best_effort_timestamp;
        // With KEEP_REF the graph takes its own reference and m_frame keeps its contents; without
        // the flag the source would take them over and leave m_frame empty.
        const int pushed = av_buffersrc_add_frame_flags(m_bufferSource, m_frame, AV_BUFFERSRC_FLAG_KEEP_REF);
        // End-of-file from the source means that a filter wants no more input, as after a trim.
        // That is no error, and the remaining frames are decoded without effect.
        if ((pushed < 0 && pushed != AVERROR(EAGAIN) && pushed != AVERROR_EOF) || !pullFilteredFrames(callback)) {
            freeFilterGraph();
            return false;
        }
    }
    // A null frame marks the end of the input, so filters that hold frames back release them for
    // the last pull. A cancelled run comes through here too and delivers what the graph still
    // holds.
    const int ended = av_buffersrc_add_frame_flags(m_bufferSource, nullptr, 0);
    const bool ok = (ended >= 0 || ended == AVERROR_EOF) && pullFilteredFrames(callback);
    freeFilterGraph();
    return ok;
}
