#pragma once

// The clip the media benchmarks decode: ffmpeg's moving test picture in
// H.264, made once into the benchmark's temporary folder.

#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace Bench {

// The clip's path, or nothing when ffmpeg could not make it.
inline QString makeTestClip(const QTemporaryDir &dir, QSize size, int rate, int seconds)
{
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    const int code = QProcess::execute(QStringLiteral("ffmpeg"),
                                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                        QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                                            .arg(size.width())
                                            .arg(size.height())
                                            .arg(rate)
                                            .arg(seconds),
                                        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                        QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
                                        QStringLiteral("yuv420p"), QStringLiteral("-y"), path});
    return code == 0 ? path : QString();
}

} // namespace Bench
