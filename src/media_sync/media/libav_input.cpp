/*
 * Holds the FFmpeg steps that the readers and the import check share. A reader goes through
 * openLocalFile(), findStreamInfo(), createDecoder() and openDecoder() in that order, and may
 * adjust the decoder's context between the last two. The same pixel limit is applied at several
 * points: frameSizeRefusal() judges an announced size, while findStreamInfo() and openDecoder()
 * hand the limit to the decoders for files that announce none or a wrong one.
 */
#include "media_sync/media/libav_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace MediaInput {

int openLocalFile(AVFormatContext **context, const QString &path, const AVInputFormat *format)
{
    installLogFilter();
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray utf8 = path.toUtf8();
    // A bare path would also be taken as "proto:..." by FFmpeg; the file:
    // prefix makes a name with a colon stay a file name.
    const QByteArray url = "file:" + utf8;
    // When *context is null FFmpeg allocates it; on failure it frees the context and leaves null.
    // Options it used are taken out of the dictionary and the rest stay, so the dictionary is
    // freed either way.
    const int result = avformat_open_input(context, url.constData(), format, &options);
    av_dict_free(&options);
    return result;
}

bool isGifFormat(const AVInputFormat *format)
{
    return format && format->name &&
           (std::strcmp(format->name, "gif") == 0 || std::strcmp(format->name, "gif_pipe") == 0);
}

// The time base is set separately because the codec parameters do not carry it.
bool createDecoder(const AVStream *stream, const AVCodec **codec, AVCodecContext **decoder)
{
    *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!*codec)
        return false;
    *decoder = avcodec_alloc_context3(*codec);
    if (!*decoder || avcodec_parameters_to_context(*decoder, stream->codecpar) < 0)
        return false;
    (*decoder)->pkt_timebase = stream->time_base;
    return true;
}

QSize announcedFrameSize(const AVFormatContext &format, const QString &path)
{
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVCodecParameters *parameters = format.streams[i]->codecpar;
        // Cover art counts as a video stream for FFmpeg but is not the clip's picture, so it is
        // passed over.
        if (parameters->codec_type != AVMEDIA_TYPE_VIDEO ||
            (format.streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (parameters->width > 0 && parameters->height > 0)
            return QSize(parameters->width, parameters->height);
        // The first real video stream decides. If it has no size, later streams are not tried and
        // the picture's header is asked.
        break;
    }
    // The image readers learn a picture's size only by decoding it; its
    // header says it at once.
    QImageReader reader(path);
    return reader.size();
}

QString frameSizeRefusal(QSize size)
{
    // An empty size means unknown and is let through, leaving the decoder's own limit to catch it.
    // 16384 x 4096 is exactly the allowed 67,108,864 pixels and passes; 16384 x 4097 has too many,
    // and 20000 x 1000 is too wide.
    if (size.isEmpty() || (size.width() <= largestFrameSide && size.height() <= largestFrameSide &&
                           qint64(size.width()) * size.height() <= largestFramePixels))
        return {};
    return QCoreApplication::translate("MediaInput",
                                       "its frames are %1 × %2 pixels, larger than any output can show (at most %3 "
                                       "pixels on a side and %4 million pixels in all)")
        .arg(size.width())
        .arg(size.height())
        .arg(largestFrameSide)
        .arg(largestFramePixels / 1000000);
}

int findStreamInfo(AVFormatContext *format)
{
    const std::string pixels = std::to_string(largestFramePixels);
    // FFmpeg expects an array with one dictionary for each stream. Each is freed afterwards, since
    // entries no decoder used are still in it.
    std::vector<AVDictionary *> options(format->nb_streams, nullptr);
    for (AVDictionary *&streamOptions : options)
        av_dict_set(&streamOptions, "max_pixels", pixels.c_str(), 0);
    const int result = avformat_find_stream_info(format, options.empty() ? nullptr : options.data());
    for (AVDictionary *&streamOptions : options)
        av_dict_free(&streamOptions);
    return result;
}

double streamBitRateKbps(const AVFormatContext &format, int streamIndex, const AVCodecContext *decoder,
                         qint64 durationMs)
{
    if (streamIndex >= 0 && unsigned(streamIndex) < format.nb_streams) {
        if (const int64_t stated = format.streams[streamIndex]->codecpar->bit_rate; stated > 0)
            return double(stated) / 1000.0;
    }
    if (decoder && decoder->bit_rate > 0)
        return double(decoder->bit_rate) / 1000.0;
    if (format.bit_rate > 0)
        return double(format.bit_rate) / 1000.0;
    if (durationMs <= 0)
        return 0;
    // A picture reader opens its file itself and leaves the context without
    // one; the file is then measured by its name.
    int64_t bytes = format.pb ? avio_size(format.pb) : -1;
    if (bytes <= 0 && format.url)
        bytes = QFileInfo(QFile::decodeName(format.url)).size();
    // Bits per millisecond equal kilobits per second: 4,000,000 bytes over 200,000 ms give 160.
    // The whole file is counted, so other streams and headers are included.
    return bytes > 0 ? double(bytes) * 8.0 / double(durationMs) : 0;
}

int decoderThreadsFor(QSize frameSize, int pixelFormat, qint64 pictureBudget)
{
    // FFmpeg's own count for "auto".
    const int automatic = std::clamp(av_cpu_count() + 1, 1, 16);
    if (pictureBudget <= 0 || frameSize.isEmpty())
        return automatic;
    // A 3840 x 2160 picture in 8-bit 4:2:0 takes 12,441,600 bytes, so the default budget of
    // 67,108,864 holds 5 and gives 5 threads, if the automatic count allows as many.
    int bytes = av_image_get_buffer_size(AVPixelFormat(pixelFormat), frameSize.width(), frameSize.height(), 1);
    // A format not known yet counts as 16 bits a sample, 4:4:4 with alpha.
    if (bytes <= 0)
        bytes = frameSize.width() * frameSize.height() * 8;
    // The lower bound matters: a picture larger than the budget divides to 0, which FFmpeg would
    // take as a request for its automatic count.
    return int(std::clamp<qint64>(pictureBudget / bytes, 1, automatic));
}

int openDecoder(AVCodecContext *decoder, const AVCodec *codec, qint64 pictureBudget)
{
    AVDictionary *options = nullptr;
    // Past this a decoder refuses the frame before it allocates it.
    av_dict_set(&options, "max_pixels", std::to_string(largestFramePixels).c_str(), 0);
    // Size and pixel format come from the parameters that createDecoder() copied, so they must be
    // in the context before this call.
    const int threads = decoderThreadsFor(QSize(decoder->width, decoder->height), int(decoder->pix_fmt), pictureBudget);
    av_dict_set(&options, "threads", std::to_string(threads).c_str(), 0);
    av_dict_set(&options, "refcounted_frames", "1", 0);
    const int result = avcodec_open2(decoder, codec, &options);
    av_dict_free(&options);
    return result;
}

namespace {

void filteredLogCallback(void *avcl, int level, const char *format, va_list args)
{
    static const char dropped[] = "deprecated pixel format used, make sure you did set range correctly\n";
    // Compares the raw format string, before any arguments are filled in, so the text must match
    // FFmpeg's exactly, line break included.
    if (format && std::strcmp(format, dropped) == 0)
        return;
    av_log_default_callback(avcl, level, format, args);
}

} // namespace

void installLogFilter()
{
    static std::once_flag once;
    // Threads arriving during the first call wait until the callback is set, so none goes on to
    // use FFmpeg without it.
    std::call_once(once, [] { av_log_set_callback(filteredLogCallback); });
}

} // namespace MediaInput
