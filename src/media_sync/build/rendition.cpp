#include "media_sync/build/playlist_builder.h"

#include "forvane/media_clip.h"
#include "kiv/content_instance.h"
#include "kiv/media_file_suffix.h"
#include "kiv/panorama.h"
#include "kiv/resource_path_lookup.h"
#include "media_sync/build/content_output.h"
#include "media_sync/media/video_reader.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <optional>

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
    if (!reader.open(path, nullptr))
        return std::nullopt;
    ClipVideo video{reader.frameSize(), reader.matrixCoefficients(), reader.durationMs(), reader.frameRate(),
                    reader.frameCountEstimate()};
    reader.close();
    return video;
}

// ffmpeg ends with success on a clip cut short behind an intact header: it
// reports the decode errors and writes the frames it got. The rendition must
// last as long as the clip says it does, give or take a few frames (the
// encoder may round the frame rate to one MPEG-2 allows).
std::optional<QString> checkRendition(const ClipVideo &source, const QString &renditionPath)
{
    const std::optional<ClipVideo> made = readClipVideo(renditionPath);
    if (!made)
        return QStringLiteral("the transcoder's output cannot be read");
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
// controllers never fetch and that still ends in the clip's suffix, from
// which ffmpeg picks the container. Removing the key's files removes it too.
QString partialPath(const QString &folder, const QUuid &key, const QString &suffix)
{
    return folder + key.toString() + QStringLiteral(".partial.") + suffix;
}

QStringList transcoderArguments(const QString &clipPath, const QString &filter, int matrixCoefficients,
                                const QString &outputPath, const QString &suffix)
{
    // The clip comes from the user: nothing but local files is opened for it,
    // whatever its contents name.
    // clang-format off
    QStringList arguments{"-protocol_whitelist", "file",
                          "-i", clipPath,
                          "-c:v", "mpeg2video",
                          "-qscale:v", "4",
                          "-vf", filter,
                          "-bsf", QStringLiteral("mpeg2_metadata=matrix_coefficients=%1").arg(matrixCoefficients),
                          "-an"};
    // clang-format on
    // WebM admits no MPEG-2 video; the controllers read Matroska, of which it
    // is a subset, under the same name.
    if (suffix.compare(QLatin1String("webm"), Qt::CaseInsensitive) == 0)
        arguments += {"-f", "matroska"};
    arguments << "-y" << outputPath;
    return arguments;
}

enum class TranscodeResult { Done, Failed, Cancelled };

TranscodeResult runTranscoder(const QStringList &arguments, MediaResourceData &job, QString &failure)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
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
    process.start(transcoderPath(), arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        failure = process.errorString();
        return TranscodeResult::Failed;
    }
    while (!process.waitForFinished(restartPollMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (job.restartRequested()) {
            process.kill();
            process.waitForFinished(-1);
            return TranscodeResult::Cancelled;
        }
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        failure = QStringLiteral("it crashed");
        return TranscodeResult::Failed;
    }
    if (process.exitCode() != 0) {
        failure = QStringLiteral("exit code %1").arg(process.exitCode());
        return TranscodeResult::Failed;
    }
    return TranscodeResult::Done;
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
    const QString clipPath = QFileInfo(storedPath).canonicalFilePath();

    deleteKeyFiles(output->folder, job.builtKey);
    job.builtKey = request.key;

    const std::optional<ClipVideo> video = readClipVideo(clipPath);
    if (!video) {
        logLine(LogLevel::Warning, "rendition %s: cannot read the clip %s", qUtf8Printable(request.key.toString()),
                qUtf8Printable(storedPath));
        return;
    }
    const QString filter = filterString(video->size, instance);
    if (filter.isEmpty()) {
        logLine(LogLevel::Warning, "rendition %s: the content's panorama is missing or empty",
                qUtf8Printable(request.key.toString()));
        return;
    }

    const QString suffix = Kiv::mediaFileSuffix(storedPath);
    const QString outputPath = output->folder + request.key.toString() + QLatin1Char('.') + suffix;
    const QString writingPath = partialPath(output->folder, request.key, suffix);
    QDir().mkpath(output->folder);
    QString failure;
    TranscodeResult result = runTranscoder(
        transcoderArguments(clipPath, filter, video->matrixCoefficients, writingPath, suffix), job, failure);
    if (result == TranscodeResult::Done) {
        if (const std::optional<QString> fault = checkRendition(*video, writingPath)) {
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
    if (result == TranscodeResult::Cancelled)
        logLine(LogLevel::Info, "rendition %s: cancelled", qUtf8Printable(request.key.toString()));
    else
        logLine(LogLevel::Error, "rendition %s of %s failed: %s", qUtf8Printable(request.key.toString()),
                qUtf8Printable(storedPath), qUtf8Printable(failure));
}

} // namespace PlaylistBuilder
