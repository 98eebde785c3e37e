#include "media_sync/build/playlist_builder.h"

#include "forvane/media_clip.h"
#include "kiv/content_instance.h"
#include "kiv/media_file_suffix.h"
#include "kiv/panorama.h"
#include "kiv/resource_path_lookup.h"
#include "media_sync/build/content_output.h"
#include "media_sync/media/libav_input.h"
#include "media_sync/media/video_reader.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <algorithm>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace PlaylistBuilder {

namespace {

// How often a running transcoder looks at the job's restart flag: a cancel
// or a new request ends it about this soon.
constexpr int restartPollMs = 250;
// What is kept of the transcoder's error output for the failure's text.
constexpr qsizetype maxTranscoderErrorBytes = 4096;

struct ClipVideo
{
    QSize size;
    int matrixCoefficients = 0;
    int64_t durationMs = 0;
    double frameRate = 0;
    int64_t frameCount = 0;
};

std::optional<ClipVideo> readClipVideo(const QString &path)
{
    VideoReader reader;
    reader.setPictureBudget(decodePictureBudget);
    if (!reader.open(path, nullptr))
        return std::nullopt;
    ClipVideo video{reader.frameSize(), reader.matrixCoefficients(), reader.durationMs(), reader.frameRate(),
                    reader.frameCountEstimate()};
    reader.close();
    return video;
}

// The container a rendition is written in, named to ffmpeg, and the demuxer
// that reads it back. ffmpeg would pick the muxer from the output name, whose
// suffix is the clip's; where that muxer cannot hold MPEG-2 video (a picture
// format writes each packet as an image file of its own), or there is none,
// the rendition is the bare MPEG-2 stream, the bytes that muxer would have
// written for a still. The check reads it with the demuxer named here, never
// by the suffix: an MPEG-2 stream under ".png" is no PNG.
struct RenditionFormat
{
    QString muxer;
    // Empty: the demuxer is found from the file's contents.
    QString demuxer;
};

// A muxer with a codec table answers for itself. One without (dv, gif, the
// audio-only mp2, the MPEG program streams) cannot tell, and ffmpeg finds out
// only when it writes: dv and gif take nothing but their own video, mp2 no
// video at all. Of those, only a muxer whose own video is MPEG holds MPEG-2.
bool holdsMpeg2Video(const AVOutputFormat &muxer)
{
    const int answer = avformat_query_codec(&muxer, AV_CODEC_ID_MPEG2VIDEO, FF_COMPLIANCE_NORMAL);
    if (answer >= 0)
        return answer > 0;
    return muxer.video_codec == AV_CODEC_ID_MPEG1VIDEO || muxer.video_codec == AV_CODEC_ID_MPEG2VIDEO;
}

RenditionFormat renditionFormat(const QString &suffix)
{
    static const RenditionFormat bareStream{QStringLiteral("mpeg2video"), QStringLiteral("mpegvideo")};
    // WebM admits no MPEG-2 video; the controllers read Matroska, of which it
    // is a subset, under the same name.
    if (suffix.compare(QLatin1String("webm"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("matroska"), QStringLiteral("matroska")};
    if (suffix.isEmpty())
        return bareStream;
    const QByteArray name = QByteArrayLiteral("rendition.") + suffix.toUtf8();
    const AVOutputFormat *muxer = av_guess_format(nullptr, name.constData(), nullptr);
    if (!muxer || (muxer->flags & AVFMT_NOFILE) != 0 || !holdsMpeg2Video(*muxer))
        return bareStream;
    const QString muxerName = QString::fromLatin1(muxer->name);
    if (muxerName == bareStream.muxer)
        return bareStream;
    // A demuxer of the muxer's name reads what it wrote (mov, mp4, avi,
    // matroska, mpeg, mpegts, asf); the few muxers without one are probed.
    return {muxerName, av_find_input_format(muxer->name) ? muxerName : QString()};
}

// What a finished rendition holds, read without decoding. A bare stream
// states no duration: its frames are counted.
std::optional<ClipVideo> readRendition(const QString &path, const QString &demuxer)
{
    const AVInputFormat *input = nullptr;
    if (!demuxer.isEmpty()) {
        input = av_find_input_format(demuxer.toLatin1().constData());
        if (!input)
            return std::nullopt;
    }
    AVFormatContext *format = nullptr;
    if (MediaInput::openLocalFile(&format, path, input) < 0)
        return std::nullopt;
    const auto closeFormat = qScopeGuard([&format] { avformat_close_input(&format); });
    if (MediaInput::findStreamInfo(format) < 0)
        return std::nullopt;
    int videoStream = -1;
    for (unsigned i = 0; i < format->nb_streams && videoStream < 0; ++i) {
        const AVStream *stream = format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            videoStream = int(i);
    }
    if (videoStream < 0)
        return std::nullopt;
    const AVStream *stream = format->streams[videoStream];
    ClipVideo video;
    video.size = QSize(stream->codecpar->width, stream->codecpar->height);
    const AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate
                                                                                             : stream->r_frame_rate;
    video.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    if (stream->duration != AV_NOPTS_VALUE && stream->time_base.den != 0)
        video.durationMs = av_rescale(stream->duration, int64_t(stream->time_base.num) * 1000, stream->time_base.den);
    else if (format->duration != AV_NOPTS_VALUE)
        video.durationMs = format->duration / 1000;
    if (video.durationMs > 0) {
        video.frameCount = stream->nb_frames != 0 ? stream->nb_frames
                                                  : int64_t(video.frameRate * double(video.durationMs) / 1000.0 + 0.5);
        return video;
    }
    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return std::nullopt;
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == videoStream)
            ++video.frameCount;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    video.durationMs = int64_t(double(video.frameCount) * 1000.0 / (video.frameRate > 0 ? video.frameRate : 25.0));
    return video;
}

// ffmpeg ends with success on a clip cut short behind an intact header: it
// reports the decode errors and writes the frames it got. The rendition must
// last as long as the clip says it does, give or take a few frames (the
// encoder may round the frame rate to one MPEG-2 allows).
std::optional<QString> checkRendition(const ClipVideo &source, const QString &renditionPath,
                                      const RenditionFormat &format)
{
    const std::optional<ClipVideo> made = readRendition(renditionPath, format.demuxer);
    if (!made)
        return QStringLiteral("the transcoder's output cannot be read as %1").arg(format.muxer);
    // A still picture or a clip that states no duration has nothing to
    // measure against.
    if (source.durationMs <= 0)
        return std::nullopt;
    const double rate = source.frameRate > 0 ? source.frameRate : made->frameRate > 0 ? made->frameRate : 25.0;
    const int64_t slackMs = std::max<int64_t>(int64_t(3000.0 / rate), source.durationMs / 100);
    const int64_t expectedFrames = made->frameRate > 0 ? int64_t(made->frameRate * double(source.durationMs) / 1000.0)
                                                       : int64_t(rate * double(source.durationMs) / 1000.0);
    const int64_t slackFrames = std::max<int64_t>(3, expectedFrames / 100);
    if (made->durationMs + slackMs >= source.durationMs && made->frameCount + slackFrames >= expectedFrames)
        return std::nullopt;
    return QStringLiteral("the output holds %1 frames (%2 s) of the clip's %3 frames (%4 s); the clip may be "
                          "damaged or cut short")
        .arg(made->frameCount)
        .arg(double(made->durationMs) / 1000.0, 0, 'f', 2)
        .arg(expectedFrames)
        .arg(double(source.durationMs) / 1000.0, 0, 'f', 2);
}

// Where the transcoder writes until its output is checked: a name the
// controllers never fetch that still ends in the clip's suffix. Removing the
// key's files removes it too.
QString partialPath(const QString &folder, const QUuid &key, const QString &suffix)
{
    return folder + key.toString() + QStringLiteral(".partial.") + suffix;
}

QStringList transcoderArguments(const QString &clipPath, const QString &filter, int matrixCoefficients,
                                const QString &outputPath, const RenditionFormat &format)
{
    // The clip comes from the user: nothing but local files is opened for it,
    // whatever its contents name.
    // Quiet: no banner, no progress and no keyboard on the user's terminal;
    // what it says is only its errors, kept for the failure's text.
    // clang-format off
    return {"-nostdin", "-hide_banner", "-loglevel", "error",
            "-protocol_whitelist", "file",
            "-i", clipPath,
            "-c:v", "mpeg2video",
            "-qscale:v", "4",
            "-vf", filter,
            "-bsf", QStringLiteral("mpeg2_metadata=matrix_coefficients=%1").arg(matrixCoefficients),
            "-an",
            "-f", format.muxer,
            "-y", outputPath};
    // clang-format on
}

enum class TranscodeResult { Done, Failed, Cancelled };

TranscodeResult runTranscoder(const QStringList &arguments, MediaResourceData &job, QString &failure)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
    // A transcoder outliving a killed application would go on writing into
    // the controller folder; it ends with the thread that waits for it.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
#endif
    process.start(transcoderPath(), arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        failure = process.errorString();
        return TranscodeResult::Failed;
    }
    // Its errors are kept, the last of them if it says much: a clip that
    // fails on every frame must not fill the memory with the same line.
    QByteArray errors;
    const auto keepErrors = [&] {
        errors += process.readAllStandardError();
        if (errors.size() > maxTranscoderErrorBytes)
            errors.remove(0, errors.size() - maxTranscoderErrorBytes);
    };
    while (!process.waitForFinished(restartPollMs)) {
        keepErrors();
        if (process.state() == QProcess::NotRunning)
            break;
        if (job.restartRequested()) {
            process.kill();
            process.waitForFinished(-1);
            return TranscodeResult::Cancelled;
        }
    }
    keepErrors();
    const QString said = QString::fromLocal8Bit(errors).trimmed();
    if (process.exitStatus() != QProcess::NormalExit) {
        failure = QStringLiteral("it crashed");
    } else if (process.exitCode() != 0) {
        failure = QStringLiteral("exit code %1").arg(process.exitCode());
    } else {
        if (!said.isEmpty())
            logLine(LogLevel::Info, "the transcoder reported: %s", qUtf8Printable(said));
        return TranscodeResult::Done;
    }
    if (!said.isEmpty())
        failure += QStringLiteral(": ") + said;
    return TranscodeResult::Failed;
}

} // namespace

QString filterString(QSize mediaSize, const Kiv::PanoramaContentInstance &instance, QSize scaleSize)
{
    const auto panorama = Archive::getConstObject<Kiv::Panorama>(quint32(instance.getPanoramaId()));
    if (!panorama)
        return QString();
    const QSize canvas = panorama->getSize();
    if (canvas.width() <= 0 || canvas.height() <= 0)
        return QString();
    // Single precision and truncation after adding a half, as the outputs
    // built so far were cut; other rounding would move every crop by a pixel.
    const float sx = float(mediaSize.width()) / float(canvas.width());
    const float sy = float(mediaSize.height()) / float(canvas.height());
    const auto scaled = [](float value, float factor) { return int(value * factor + 0.5f); };
    QString text = QStringLiteral("crop=%1:%2:%3:%4")
                       .arg(scaled(float(instance.getWidth()), sx))
                       .arg(scaled(float(instance.getHeight()), sy))
                       .arg(scaled(float(instance.getPosition().x()), sx))
                       .arg(scaled(float(instance.getPosition().y()), sy));
    if (scaleSize.width() >= 0 && scaleSize.height() >= 0)
        text += QStringLiteral(",scale=%1:%2").arg(scaleSize.width()).arg(scaleSize.height());
    return text;
}

QString filterString(const VideoReader &reader, const Kiv::PanoramaContentInstance &instance, QSize scaleSize)
{
    return filterString(reader.frameSize(), instance, scaleSize);
}

void buildRendition(const BuildRequest &request, const Kiv::PanoramaContentInstance &instance, MediaResourceData &job)
{
    const Archive::ObjectPtr clipHandle = Archive::getObject(Forvane::MediaClip::locationArrayId, request.mediaClipId);
    const auto *clip = clipHandle.as<Forvane::MediaClip>();
    if (!clip || clip->getSourceResourceKey().isNull())
        return;
    const std::optional<ContentOutput> output = findContentOutput(instance);
    if (!output)
        return;
    const QString storedPath = Kiv::findResourcePath(clip->getSourceResourceKey());
    // The key names the first file of its content: a clip of the same
    // content in another file is built from its own file once that one went.
    // The output keeps the key's suffix, which its media resource was named
    // with.
    const QString readPath =
        QFileInfo::exists(storedPath) || clip->getSourcePath().isEmpty() ? storedPath : clip->getSourcePath();
    const QString clipPath = QFileInfo(readPath).canonicalFilePath();

    deleteKeyFiles(output->folder, job.builtKey);
    job.builtKey = request.key;
    forgetBuildFailure(request.key);
    const QString clipName = QFileInfo(readPath).fileName();
    // The controllers of the output would play nothing where the clip is
    // due: the sync has to know, and the user with it.
    const auto fail = [&](BuildFailure::Reason reason, const QString &detail = QString()) {
        recordBuildFailure({request.key, output->folder, clipName, reason, detail});
    };

    const std::optional<ClipVideo> video = readClipVideo(clipPath);
    if (!video) {
        logLine(LogLevel::Warning, "rendition %s: cannot read the clip %s", qUtf8Printable(request.key.toString()),
                qUtf8Printable(readPath));
        fail(BuildFailure::ClipUnreadable);
        return;
    }
    const QString filter = filterString(video->size, instance);
    if (filter.isEmpty()) {
        logLine(LogLevel::Warning, "rendition %s: the content's panorama is missing or empty",
                qUtf8Printable(request.key.toString()));
        fail(BuildFailure::NoPanoramaArea);
        return;
    }

    const QString suffix = Kiv::mediaFileSuffix(storedPath);
    const RenditionFormat format = renditionFormat(suffix);
    const QString outputPath = output->folder + request.key.toString() + QLatin1Char('.') + suffix;
    const QString writingPath = partialPath(output->folder, request.key, suffix);
    QDir().mkpath(output->folder);
    QString failure;
    TranscodeResult result = runTranscoder(
        transcoderArguments(clipPath, filter, video->matrixCoefficients, writingPath, format), job, failure);
    if (result == TranscodeResult::Done) {
        if (const std::optional<QString> fault = checkRendition(*video, writingPath, format)) {
            failure = *fault;
            result = TranscodeResult::Failed;
        } else {
            QFile::remove(outputPath);
            if (QFile::rename(writingPath, outputPath))
                return;
            failure = QStringLiteral("cannot rename %1").arg(writingPath);
            result = TranscodeResult::Failed;
        }
    }
    // A partial file under a current name would be published and played.
    QFile::remove(writingPath);
    QFile::remove(outputPath);
    if (result == TranscodeResult::Cancelled) {
        logLine(LogLevel::Info, "rendition %s: cancelled", qUtf8Printable(request.key.toString()));
        return;
    }
    logLine(LogLevel::Error, "rendition %s of %s failed: %s", qUtf8Printable(request.key.toString()),
            qUtf8Printable(storedPath), qUtf8Printable(failure));
    fail(BuildFailure::TranscoderFailed, failure);
}

} // namespace PlaylistBuilder
