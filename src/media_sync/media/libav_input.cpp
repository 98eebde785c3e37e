#include "media_sync/media/libav_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstring>
#include <mutex>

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
    const int result = avformat_open_input(context, url.constData(), format, &options);
    av_dict_free(&options);
    return result;
}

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

int openDecoder(AVCodecContext *decoder, const AVCodec *codec)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "threads", "auto", 0);
    av_dict_set(&options, "refcounted_frames", "1", 0);
    const int result = avcodec_open2(decoder, codec, &options);
    av_dict_free(&options);
    return result;
}

namespace {

void filteredLogCallback(void *avcl, int level, const char *format, va_list args)
{
    static const char dropped[] = "deprecated pixel format used, make sure you did set range correctly\n";
    if (format && std::strcmp(format, dropped) == 0)
        return;
    av_log_default_callback(avcl, level, format, args);
}

} // namespace

void installLogFilter()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(filteredLogCallback); });
}

} // namespace MediaInput
