#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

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

// Whether the demuxer the probe chose reads GIF files: the animation reader
// or the one for single pictures. GIF files are never taken as clips, by the
// import or by any reader, whatever they are called.
bool isGifFormat(const AVInputFormat *format);

// Finds the decoder of a stream and makes its context from the stream's
// parameters and time base, for the caller to adjust before openDecoder.
// What it made is left in *codec and *decoder even when a later step fails,
// for the caller's usual cleanup to free. Returns false on any failure.
bool createDecoder(const AVStream *stream, const AVCodec **codec, AVCodecContext **decoder);

// Frame threading keeps a picture of the clip's own size in flight per
// thread, beside the ones the codec holds for reference: on a large machine
// FFmpeg's automatic count (a thread per core, up to 16) held some 400 MB for
// one 4K clip. A reader takes as many threads as pictures of the clip fit
// in its budget of decoded bytes, at least one and at most the automatic
// count; a budget of 0 leaves the count to FFmpeg.
constexpr qint64 defaultPictureBudget = qint64(64) << 20;
int decoderThreadsFor(QSize frameSize, int pixelFormat, qint64 pictureBudget);

// Opens a decoder made by createDecoder with the threading and frame
// ownership every reader uses, its threads bounded by the picture budget
// (decoderThreadsFor). Returns 0 or FFmpeg's error code.
int openDecoder(AVCodecContext *decoder, const AVCodec *codec, qint64 pictureBudget = defaultPictureBudget);

// The largest frame a clip may have. No panorama is wider or taller than
// the side; a frame of more pixels than the count would take hundreds of
// megabytes once decoded, and seconds, before anything could be judged or
// shown, and no output shows that much of it.
constexpr int largestFrameSide = 16384;
constexpr qint64 largestFramePixels = qint64(8192) * 8192;

// The frame size the file announces before anything is decoded: its first
// video stream's parameters as the demuxer read them, else the size in the
// picture's own header; empty when neither tells.
QSize announcedFrameSize(const AVFormatContext &format, const QString &path);

// Empty when frames of this size may be decoded; otherwise why the clip is
// refused, for people.
QString frameSizeRefusal(QSize size);

// avformat_find_stream_info with every decoder it opens refusing frames past
// largestFramePixels, so that a file announcing nothing cannot make it
// decode a huge picture. Returns FFmpeg's result.
int findStreamInfo(AVFormatContext *format);

// A stream's bit rate in kilobits per second: what the stream states, else
// what its decoder read from the bitstream, else the container's over the
// whole file, else the file's size over the duration. Elementary streams and
// MPEG audio files state none of the first three, or not all.
double streamBitRateKbps(const AVFormatContext &format, int streamIndex, const AVCodecContext *decoder,
                         qint64 durationMs);

// Installs, once per process, FFmpeg's log callback that drops swscale's
// warning about deprecated (JPEG-range) pixel formats, which every scaler
// made from a full-range decoder prints although the range is set right
// afterwards. Everything else goes to FFmpeg's default callback. Installing
// it once, before any FFmpeg use of the process, avoids swapping the global
// callback while decoder threads may be logging.
void installLogFilter();

} // namespace MediaInput
