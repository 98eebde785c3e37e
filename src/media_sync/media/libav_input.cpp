#include "media_sync/media/libav_input.h"

extern "C" {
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
