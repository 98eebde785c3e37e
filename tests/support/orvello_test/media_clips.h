#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Media made at test time with ffmpeg's lavfi sources (testsrc2 pictures, a
// sine tone), so that no media lies in git, and read back with ffprobe and
// ffmpeg to check what the code under test made or decoded. Every maker adds
// a test failure and returns an empty path when ffmpeg fails.
namespace OrvelloTest {

enum class ColourTag {
    None, // the clip names no colour space
    Bt709,
    Bt470bg,
    Smpte170m,
    Bt2020, // non-constant luminance
};

struct VideoClipOptions
{
    int width = 320;
    int height = 240;
    double frameRate = 25;
    double seconds = 1;
    // An ffmpeg encoder; libx264 runs with the ultrafast preset, which makes
    // no B-frames unless bFrames asks for them.
    QString codec = QStringLiteral("libx264");
    QString pixelFormat = QStringLiteral("yuv420p");
    ColourTag colour = ColourTag::None;
    bool fullRange = false; // tag the clip as full (JPEG) range
    bool sineAudio = false; // a 440 Hz stereo tone of the same length
    int audioSampleRate = 48000;
    // A PNG cover picture stored as the file's first stream, before the
    // video (only .mp4, .m4v and .mov files).
    bool coverArt = false;
    // Frames at two paces: the first ten twice as long as the rest.
    bool variableRate = false;
    int bFrames = -1; // -1: the encoder's choice
    int keyInterval = 0; // frames between key frames; 0: the encoder's choice
};

// The container follows the file name's suffix (.mp4, .mov, .mkv, .avi,
// .mpg, ...).
QString makeVideoClip(const QString &folder, const QString &fileName, const VideoClipOptions &options = {});

// One testsrc2 picture as .png, .bmp or .jpg; a .gif gets a few frames.
QString makeStillImage(const QString &folder, const QString &fileName, int width = 160, int height = 120);

// One picture of a single colour in the given pixel format ("rgba64be":
// 16 bits a channel), from ffmpeg's colour source: a large picture in a
// small file, as the user's flat artwork often is.
QString makeFlatStill(const QString &folder, const QString &fileName, int width, int height,
                      const QString &pixelFormat);

// A grey PNG whose pixels are all black, written by hand: a few hundred
// kilobytes for 16384 × 12288 pixels, which decode to width × height bytes
// and more. No image library is asked to hold it whole.
QString makePictureBomb(const QString &folder, const QString &fileName, int width, int height);

// A sine tone without video; the codec follows the suffix (.wav, .mp3,
// .m4a, .flac, .ogg).
QString makeAudioClip(const QString &folder, const QString &fileName, double seconds = 1, int sampleRate = 44100,
                      int channels = 2);

// ffprobe's view of a file: {"streams": [...], "format": {...}}; empty when
// ffprobe fails. The file is read with the demuxer named ("mpegvideo": a bare
// MPEG-2 stream), else with the one ffprobe picks.
QJsonObject probeMedia(const QString &path, const QString &format = {});
// The first stream of that type ("video", "audio") that is not a cover
// picture; empty when none.
QJsonObject probeStream(const QString &path, const QString &codecType);
// The frames' presentation times in seconds as ffprobe lists them, in
// presentation order, of the first video stream that is not a cover.
QList<double> probeFrameTimes(const QString &path);

// The first video stream decoded by ffmpeg through a filter chain (may be
// empty) into raw frames of a pixel format (bgra, rgb24, gray, ...), with
// swscale flags for the final conversion when given (for example
// "bicubic+accurate_rnd+full_chroma_int").
QByteArray decodeRawVideo(const QString &path, const QString &filter, const QString &pixelFormat,
                          const QString &scalerFlags = {});

} // namespace OrvelloTest
