#include "media_sync/media/media_file_check.h"

#include "media_sync/media/libav_input.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace MediaInput {

namespace {

struct FormatCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
using FormatHandle = std::unique_ptr<AVFormatContext, FormatCloser>;

struct DecoderCloser
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
using DecoderHandle = std::unique_ptr<AVCodecContext, DecoderCloser>;

// The one file a context may read. Every file a demuxer opens goes through
// the context's io_open: a playlist's segments, a list's entries and the
// frames of a numbered sequence are all refused, so that only the chosen
// file is looked at, whatever it names.
struct OpenGuard
{
    QByteArray allowedUrl;
};

int openOnlyAllowed(AVFormatContext *context, AVIOContext **pb, const char *url, int flags, AVDictionary **options)
{
    const auto *guard = static_cast<const OpenGuard *>(context->opaque);
    if (!guard || !url || guard->allowedUrl != url || (flags & AVIO_FLAG_WRITE))
        return AVERROR(EPERM);
    AVDictionary *fileOptions = nullptr;
    if (options)
        av_dict_copy(&fileOptions, *options, 0);
    av_dict_set(&fileOptions, "protocol_whitelist", "file", 0);
    const int result = avio_open2(pb, url, flags, &context->interrupt_callback, &fileOptions);
    av_dict_free(&fileOptions);
    return result;
}

FormatHandle openLocal(const OpenGuard &guard, const AVInputFormat *format)
{
    AVFormatContext *context = avformat_alloc_context();
    if (!context)
        return nullptr;
    context->opaque = const_cast<OpenGuard *>(&guard);
    context->io_open = openOnlyAllowed;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The image reader takes the name as it is, never as the pattern of a
    // numbered sequence; other readers leave the option unused.
    av_dict_set(&options, "pattern_type", "none", 0);
    // On failure the context is freed for us.
    const int result = avformat_open_input(&context, guard.allowedUrl.constData(), format, &options);
    av_dict_free(&options);
    if (result < 0)
        return nullptr;
    return FormatHandle(context);
}

bool isNamed(const AVInputFormat *format, const char *name)
{
    return format && format->name && std::strcmp(format->name, name) == 0;
}

bool isPictureReader(const AVInputFormat *format)
{
    if (!format || !format->name || isGifFormat(format))
        return false;
    const std::string_view name(format->name);
    constexpr std::string_view suffix("_pipe");
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// The probing picks the pipe demuxers for single pictures, which give no
// duration; the image demuxer reads the same file as a one-frame clip.
FormatHandle openAsMedia(const OpenGuard &guard)
{
    FormatHandle format = openLocal(guard, nullptr);
    if (!format)
        return nullptr;
    if (isPictureReader(format->iformat)) {
        format.reset();
        format = openLocal(guard, av_find_input_format("image2"));
    }
    return format;
}

const AVStream *firstVideoStream(const AVFormatContext &format)
{
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream *stream = format.streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return stream;
    }
    return nullptr;
}

// The decoder's frames are never allocated: the still's header has told
// all the check needs by the time the first one is asked for.
int refuseFrame(AVCodecContext *, AVFrame *, int)
{
    return AVERROR(ECANCELED);
}

// A still is one frame, and the image readers learn its pixel format only
// from a decoder. Finding the stream's parameters would decode the whole
// picture for that, up to the largest frame allowed in any pixel format
// (half a gigabyte and seconds for 8192 x 8192 of 16-bit RGBA), while its
// header says it at once: here the decoder reads the header and is refused
// the frame. The work is bounded by the file's size, not its pixels.
bool stillCanOpen(AVFormatContext &format, QString *reason)
{
    const AVStream *stream = firstVideoStream(format);
    if (!stream || (stream->duration == AV_NOPTS_VALUE && format.duration == AV_NOPTS_VALUE))
        return false;
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return false;
    DecoderHandle decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return false;
    decoder->get_buffer2 = refuseFrame;
    // The refused frame is logged as an error; it is the plan, not one.
    decoder->log_level_offset = AV_LOG_DEBUG - AV_LOG_ERROR;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "threads", "1", 0);
    av_dict_set(&options, "max_pixels", std::to_string(largestFramePixels).c_str(), 0);
    const int opened = avcodec_open2(decoder.get(), codec, &options);
    av_dict_free(&options);
    if (opened < 0)
        return false;
    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return false;
    // The image reader gives the file as one packet.
    while (av_read_frame(&format, packet) >= 0) {
        const bool ours = packet->stream_index == stream->index;
        if (ours)
            avcodec_send_packet(decoder.get(), packet);
        av_packet_unref(packet);
        if (ours)
            break;
    }
    av_packet_free(&packet);
    if (decoder->width <= 0 || decoder->height <= 0 || decoder->pix_fmt == AV_PIX_FMT_NONE)
        return false;
    // A header the picture reader could not read is judged here.
    const QString refusal = frameSizeRefusal(QSize(decoder->width, decoder->height));
    if (!refusal.isEmpty()) {
        if (reason)
            *reason = refusal;
        return false;
    }
    return true;
}

} // namespace

bool canOpenAsClip(const QString &path, QString *reason)
{
    installLogFilter();
    if (!QFileInfo(path).isFile())
        return false;
    const OpenGuard guard{QFile::encodeName(path)};
    const FormatHandle format = openAsMedia(guard);
    if (!format || isGifFormat(format->iformat))
        return false;
    // Judged by what the file announces, before a frame is decoded.
    const QString refusal = frameSizeRefusal(announcedFrameSize(*format, path));
    if (!refusal.isEmpty()) {
        if (reason)
            *reason = refusal;
        return false;
    }
    if (isNamed(format->iformat, "image2"))
        return stillCanOpen(*format, reason);
    if (findStreamInfo(format.get()) < 0)
        return false;
    if (format->duration == AV_NOPTS_VALUE)
        return false;

    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (stream->codecpar->format < 0)
            return false;
        const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec)
            return false;
        DecoderHandle decoder(avcodec_alloc_context3(codec));
        if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
            return false;
        return avcodec_open2(decoder.get(), codec, nullptr) >= 0;
    }
    return false;
}

bool isGifFile(const QString &path)
{
    installLogFilter();
    if (!QFileInfo(path).isFile())
        return false;
    const OpenGuard guard{QFile::encodeName(path)};
    const FormatHandle format = openLocal(guard, nullptr);
    return format && isGifFormat(format->iformat);
}

} // namespace MediaInput
