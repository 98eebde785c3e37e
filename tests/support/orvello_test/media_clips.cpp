/*
 * Builds command lines for ffmpeg, ffprobe and python3, runs them through runTool, and turns the
 * outcome into a file path, JSON, a list of times or raw frames. The ffmpeg makers end in
 * runFfmpeg, which checks the exit code and that the output file is there; an empty path then
 * travels up to the caller as the sign of failure. On the reading side probeMedia is the base:
 * probeStream picks one stream from its JSON, and probeFrameTimes and decodeRawVideo use that
 * stream's index to address the same stream again. No state is kept between calls apart from the
 * files themselves.
 */
#include "orvello_test/media_clips.h"

#include "orvello_test/run_tool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>

#include <gtest/gtest.h>

namespace OrvelloTest {
namespace {

// With -nostdin ffmpeg does not read the test's standard input, and with -y it overwrites an
// existing output instead of stopping to ask. The log level leaves errors alone in the text that
// goes into a test failure.
const QStringList quiet = {"-hide_banner", "-nostdin", "-loglevel", "error", "-y"};

// The output path goes last because ffmpeg applies the options before a file name to that file. A
// zero exit code is not enough: the file must exist too. The failure is reported here, so callers
// test for an empty result and return without adding another.
QString runFfmpeg(const QStringList &arguments, const QString &output)
{
    const ToolResult result = runTool("ffmpeg", quiet + arguments + QStringList{output});
    if (result.exitCode != 0 || !QFileInfo::exists(output)) {
        ADD_FAILURE() << "ffmpeg failed making " << output.toStdString() << ": " << result.errors.toStdString();
        return {};
    }
    return output;
}

// Ten significant digits without trailing zeros: 40.0 becomes "40", and 30000/1001 becomes
// "29.97002997", close enough for a frame rate. The result does not depend on the locale, so the
// decimal sign is a point, as ffmpeg's option syntax needs.
QString number(double value)
{
    return QString::number(value, 'g', 10);
}

// Matrix, primaries and transfer are named together, since a decoder reads them as three separate
// tags. The switch has no default, so a compiler can warn when a new ColourTag is not handled; the
// return after it serves values outside the enumeration.
QStringList colourArguments(ColourTag tag)
{
    switch (tag) {
    case ColourTag::None: return {};
    case ColourTag::Bt709: return {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"};
    case ColourTag::Bt470bg: return {"-colorspace", "bt470bg", "-color_primaries", "bt470bg", "-color_trc", "gamma28"};
    case ColourTag::Smpte170m:
        return {"-colorspace", "smpte170m", "-color_primaries", "smpte170m", "-color_trc", "smpte170m"};
    case ColourTag::Bt2020: return {"-colorspace", "bt2020nc", "-color_primaries", "bt2020", "-color_trc", "bt2020-10"};
    }
    return {};
}

// Chooses a codec the container can hold: WebM, for one, takes Opus or Vorbis but not AAC. The
// suffix is compared with its case, and whatever is not listed, such as .mp4, .mov or .mkv, gets
// AAC.
QString audioCodecFor(const QString &videoFileName)
{
    if (videoFileName.endsWith(".avi"))
        return "pcm_s16le";
    if (videoFileName.endsWith(".mpg") || videoFileName.endsWith(".ts"))
        return "mp2";
    if (videoFileName.endsWith(".webm"))
        return "libopus";
    return "aac";
}

// One box of an MP4 or QuickTime file. The offset is that of its 8-byte header, counted from the
// start of the file, and the size includes that header, so the contents begin at offset + 8.
struct Atom
{
    QByteArray type;
    qsizetype offset = 0;
    qsizetype size = 0;
};

// Lists the sibling atoms in [begin, end) without descending into them. Each starts with a 32-bit
// big-endian size and a four-letter type: with size 32 at offset 0, the next one is read at 32. A
// size below 8 or past the end empties the whole list, which also covers the special sizes 0 (to
// the end of the file) and 1 (a 64-bit size follows).
QList<Atom> atomsIn(const QByteArray &bytes, qsizetype begin, qsizetype end)
{
    QList<Atom> atoms;
    while (begin + 8 <= end) {
        const qsizetype size = qFromBigEndian<quint32>(bytes.constData() + begin);
        if (size < 8 || begin + size > end)
            return {};
        atoms.append({bytes.mid(begin + 4, 4), begin, size});
        begin += size;
    }
    return atoms;
}

// ffmpeg writes the cover ("covr" in "udta") after the tracks, so FFmpeg
// lists it as the last stream. Players meet files from other tools whose
// metadata comes first; moving "udta" before the tracks inside "moov" makes
// such a file. The sample offsets point into "mdat", which ffmpeg writes
// before "moov", so they stay valid.
bool moveCoverFirst(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    const QList<Atom> top = atomsIn(bytes, 0, bytes.size());
    for (const Atom &moov : top) {
        if (moov.type != "moov")
            continue;
        const QList<Atom> children = atomsIn(bytes, moov.offset + 8, moov.offset + moov.size);
        QByteArray metadata;
        QByteArray rest;
        for (const Atom &child : children)
            (child.type == "udta" ? metadata : rest) += bytes.mid(child.offset, child.size);
        // Also the way out when the children could not be parsed, as the list is empty then.
        // Nothing has been written yet, so the file is unchanged.
        if (metadata.isEmpty())
            return false;
        // The children only change their order, and the first 8 bytes of "moov" stay in place, so
        // its size field still fits as long as the children fill it to the end.
        bytes.replace(moov.offset + 8, moov.size - 8, metadata + rest);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return file.write(bytes) == bytes.size();
    }
    return false;
}

} // namespace

// The order of the inputs fixes their numbers: the picture source is 0, the tone 1 when there is
// one, and the cover takes the next. The -map options then fix the order in the output, where v:0
// is the clip and v:1 the cover, and the later options use those output numbers so that the clip's
// encoder settings do not touch the cover.
QString makeVideoClip(const QString &folder, const QString &fileName, const VideoClipOptions &options)
{
    const QString output = QDir(folder).filePath(fileName);
    const QString source = QString("testsrc2=size=%1x%2:rate=%3:duration=%4")
                               .arg(options.width)
                               .arg(options.height)
                               .arg(number(options.frameRate), number(options.seconds));
    QStringList arguments = {"-f", "lavfi", "-i", source};
    if (options.sineAudio) {
        arguments += {"-f", "lavfi", "-i",
                      QString("sine=frequency=440:sample_rate=%1:duration=%2")
                          .arg(options.audioSampleRate)
                          .arg(number(options.seconds))};
    }
    QString cover;
    if (options.coverArt) {
        // Named after the clip, so clips with different base names can share a folder: "clip.mp4"
        // uses "clip_cover.png". It is an input for the run below and is removed once that has
        // succeeded.
        cover = QDir(folder).filePath(QFileInfo(fileName).completeBaseName() + "_cover.png");
        if (runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x64", "-frames:v", "1"}, cover).isEmpty())
            return {};
        arguments += {"-i", cover};
    }
    // An explicit -map turns off ffmpeg's automatic choice of streams, so the tone and the cover
    // need their own maps below.
    arguments += {"-map", "0:v"};
    if (options.sineAudio)
        arguments += {"-map", "1:a", "-ac", "2", "-c:a", audioCodecFor(fileName)};
    if (options.coverArt) {
        const QString coverInput = options.sineAudio ? "2" : "1";
        arguments += {"-map", coverInput + ":v", "-c:v:1", "png", "-disposition:v:1", "attached_pic"};
    }
    if (options.variableRate) {
        // Times are set in milliseconds. At 25 frames a second a frame lasts 40 ms: frames 0 to 9
        // start at 0, 80 ... 720, frame 10 at 800, frame 11 at 840. A clip of 25 frames thus runs
        // 1400 ms instead of 1000, while the tone keeps the length asked for. Passthrough stops
        // ffmpeg from repeating or dropping frames to even out the pace.
        const double frameMs = 1000.0 / options.frameRate;
        arguments += {"-filter:v:0",
                      QString("settb=1/1000,setpts='if(lt(N,10),N*%1,%2+(N-10)*%3)/1000/TB'")
                          .arg(number(2 * frameMs), number(20 * frameMs), number(frameMs)),
                      "-fps_mode",
                      "passthrough",
                      "-enc_time_base",
                      "-1"};
    }
    arguments += {"-c:v:0", options.codec, "-pix_fmt:v:0", options.pixelFormat};
    if (options.codec == "libx264")
        arguments += {"-preset:v:0", "ultrafast"};
    // Zero is a real request for no B-frames, so the test is >= 0 and not > 0.
    if (options.bFrames >= 0)
        arguments += {"-bf", QString::number(options.bFrames)};
    if (options.keyInterval > 0)
        arguments += {"-g", QString::number(options.keyInterval)};
    arguments += colourArguments(options.colour);
    if (options.fullRange)
        arguments += {"-color_range", "pc"};
    if (runFfmpeg(arguments, output).isEmpty())
        return {};
    if (!cover.isEmpty()) {
        QFile::remove(cover);
        if (!moveCoverFirst(output)) {
            ADD_FAILURE() << "could not put the cover first in " << output.toStdString();
            return {};
        }
    }
    return output;
}

QString makeStillImage(const QString &folder, const QString &fileName, int width, int height)
{
    const QString output = QDir(folder).filePath(fileName);
    const QString source = QString("testsrc2=size=%1x%2:rate=10").arg(width).arg(height);
    // Several frames make the GIF an animation. For a single picture, -update tells ffmpeg's image
    // writer to use the name as it stands instead of expecting a number pattern in it.
    const int frames = fileName.endsWith(".gif", Qt::CaseInsensitive) ? 5 : 1;
    QStringList arguments = {"-f", "lavfi", "-i", source, "-frames:v", QString::number(frames)};
    if (frames == 1)
        arguments += {"-update", "1"};
    return runFfmpeg(arguments, output);
}

QString makeFlatStill(const QString &folder, const QString &fileName, int width, int height, const QString &pixelFormat)
{
    const QString source = QString("color=c=0x3060a0:size=%1x%2:rate=1").arg(width).arg(height);
    return runFfmpeg({"-f", "lavfi", "-i", source, "-frames:v", "1", "-update", "1", "-pix_fmt", pixelFormat},
                     QDir(folder).filePath(fileName));
}

// The script feeds the compressor one row at a time, so just the compressed data is held in
// memory. A row is width + 1 zero bytes: the PNG filter type 0 (none), then one black 8-bit grey
// sample per pixel.
QString makePictureBomb(const QString &folder, const QString &fileName, int width, int height)
{
    static const char script[] = R"PY(
import struct, sys, zlib
path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
packer = zlib.compressobj(9)
row = bytes(width + 1)
body = b''.join(packer.compress(row) for _ in range(height)) + packer.flush()
with open(path, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 0)) +
            chunk(b'IDAT', body) + chunk(b'IEND', b''))
)PY";
    const QString path = QDir(folder).filePath(fileName);
    // With -c, Python puts "-c" itself in sys.argv[0], so the path arrives as sys.argv[1],
    // followed by width and height.
    const ToolResult made = runTool("python3", {"-c", script, path, QString::number(width), QString::number(height)});
    if (made.exitCode != 0) {
        ADD_FAILURE() << "making " << path.toStdString() << " failed: " << made.errors.toStdString();
        return {};
    }
    return path;
}

// The sine source is mono; -ac spreads it over the channels asked for. No codec is named, so
// ffmpeg takes its default for the suffix.
QString makeAudioClip(const QString &folder, const QString &fileName, double seconds, int sampleRate, int channels)
{
    const QString output = QDir(folder).filePath(fileName);
    const QString source =
        QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(sampleRate).arg(number(seconds));
    return runFfmpeg({"-f", "lavfi", "-i", source, "-ac", QString::number(channels)}, output);
}

// A failing ffprobe adds no test failure here, unlike the makers; the caller sees an empty object
// and judges it. Output that is not a JSON object gives the same.
QJsonObject probeMedia(const QString &path, const QString &format)
{
    QStringList arguments{"-v", "error", "-show_format", "-show_streams", "-of", "json"};
    if (!format.isEmpty())
        arguments << "-f" << format;
    const ToolResult result = runTool("ffprobe", arguments << path);
    if (result.exitCode != 0)
        return {};
    return QJsonDocument::fromJson(result.output).object();
}

// Cover pictures are listed with codec type "video" as well, so the attached_pic flag has to tell
// them apart. A stream without that flag counts as an ordinary one.
QJsonObject probeStream(const QString &path, const QString &codecType)
{
    const QJsonArray streams = probeMedia(path).value("streams").toArray();
    for (const QJsonValue &value : streams) {
        const QJsonObject stream = value.toObject();
        if (stream.value("codec_type").toString() != codecType)
            continue;
        if (stream.value("disposition").toObject().value("attached_pic").toInt() != 0)
            continue;
        return stream;
    }
    return {};
}

QList<double> probeFrameTimes(const QString &path)
{
    const QJsonObject stream = probeStream(path, "video");
    if (stream.isEmpty())
        return {};
    // The index counts all streams of the file, so it also holds when a cover comes first: the
    // video is then stream 1.
    const ToolResult result =
        runTool("ffprobe", {"-v", "error", "-select_streams", QString::number(stream.value("index").toInt()),
                            "-show_entries", "frame=best_effort_timestamp_time", "-of", "csv=p=0", path});
    QList<double> times;
    if (result.exitCode != 0)
        return times;
    for (const QByteArray &line : result.output.split('\n')) {
        bool ok = false;
        // Frames with side data get extra, empty fields.
        const double time = line.split(',').value(0).trimmed().toDouble(&ok);
        // A line without a number, such as "N/A" or the empty one after the last newline, is
        // skipped, so the list can be shorter than the number of frames.
        if (ok)
            times.append(time);
    }
    return times;
}

// The frames come back to back with no header between them, so the caller needs the size and
// format to split them: 320 × 240 in bgra is 307200 bytes a frame. The stream is mapped by its
// index from probeStream, which keeps a leading cover from being decoded instead.
QByteArray decodeRawVideo(const QString &path, const QString &filter, const QString &pixelFormat,
                          const QString &scalerFlags)
{
    const QJsonObject stream = probeStream(path, "video");
    QStringList arguments = {
        "-hide_banner", "-nostdin", "-loglevel", "error",
        "-i",           path,       "-map",      "0:" + QString::number(stream.value("index").toInt())};
    if (!filter.isEmpty())
        arguments += {"-vf", filter};
    if (!scalerFlags.isEmpty())
        arguments += {"-sws_flags", scalerFlags};
    arguments += {"-pix_fmt", pixelFormat, "-f", "rawvideo", "-"};
    const ToolResult result = runTool("ffmpeg", arguments);
    if (result.exitCode != 0) {
        ADD_FAILURE() << "ffmpeg could not decode " << path.toStdString() << ": " << result.errors.toStdString();
        return {};
    }
    return result.output;
}

} // namespace OrvelloTest
