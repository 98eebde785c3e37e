#pragma once

#include <QString>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVInputFormat;
struct AVStream;

namespace MediaInput {

// Opens a demuxer on a local file. Clips come from users, so the protocols
// are limited to plain files: a crafted playlist, concat list or image
// pattern cannot make FFmpeg fetch from the network or read devices.
// Returns 0 or FFmpeg's error code.
int openLocalFile(AVFormatContext **context, const QString &path, const AVInputFormat *format = nullptr);

// Finds the decoder of a stream and makes its context from the stream's
// parameters and time base, for the caller to adjust before openDecoder.
// What it made is left in *codec and *decoder even when a later step fails,
// for the caller's usual cleanup to free. Returns false on any failure.
bool createDecoder(const AVStream *stream, const AVCodec **codec, AVCodecContext **decoder);

// Opens a decoder made by createDecoder with the threading and frame
// ownership every reader uses. Returns 0 or FFmpeg's error code.
int openDecoder(AVCodecContext *decoder, const AVCodec *codec);

// Installs, once per process, FFmpeg's log callback that drops swscale's
// warning about deprecated (JPEG-range) pixel formats, which every scaler
// made from a full-range decoder prints although the range is set right
// afterwards. Everything else goes to FFmpeg's default callback. Installing
// it once, before any FFmpeg use of the process, avoids swapping the global
// callback while decoder threads may be logging.
void installLogFilter();

} // namespace MediaInput
