/*
 * Tests how a clip becomes a rendition: the crop filter, the transcoder's arguments, the files in
 * the controller folder and the failures that are recorded. Most tests make a small clip, add it
 * and a panorama content to a location, and call buildRendition directly; a few go through the
 * queue. The transcoder is either the real one or a shell script that notes its arguments and then
 * copies, fails or hangs. Output is first written under a partial name, so the tests also look for
 * leftovers. The transcoder path is shared state that the fixture resets after each test.
 */
#include "media_sync/build/playlist_builder.h"

#include "build_location.h"
#include "kiv/content_instance.h"
#include "kiv/media_file_suffix.h"
#include "kiv/panorama.h"
#include "kiv/resource_path_lookup.h"
#include "orvello_test/log_capture.h"
#include "orvello_test/media_clips.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/standard_error_capture.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <set>
#include <thread>

#include <csignal>

namespace {

// Used only as text for a failed expectation; the lines are joined as they come, with nothing
// between them.
std::string logged(const OrvelloTest::LogCapture &log)
{
    std::string text;
    for (const std::string &line : log.texts())
        text += line;
    return text;
}

// Becomes the default database because filterString is given no database id: the panorama is found
// by its id in whatever database is the default.
OrvelloTest::ScopedDatabase makeLocation()
{
    return OrvelloTest::ScopedDatabase(Archive::makeLocationFormat(INT32_MAX, INT32_MAX),
                                       Archive::locationArrayDefinitions(), Archive::kChooseDatabaseId,
                                       OrvelloTest::ScopedDatabase::Default::Become);
}

TEST(RenditionFilter, CropsThePanoramaRectangleInClipPixelsAndScalesOnlyWhenAsked)
{
    const OrvelloTest::ScopedDatabase location = makeLocation();
    struct Case
    {
        QSize panorama;
        QSize media;
        QRect content;
        QSize scale;
        QString filter;
    };
    // Each content edge is multiplied by clip size over panorama size. In the first case the
    // factor is 3840 / 1920 = 2, so x 960 becomes 1920 and the 960 x 540 rectangle becomes 1920 x
    // 1080. In the second the factors are 1.92 and 2.16, which turn 100 x 50 into 192 x 108. A
    // scale with a negative side is left out, while 0 x 0 is passed on.
    const Case cases[] = {
        {{1920, 1080}, {3840, 2160}, {960, 0, 960, 540}, {-1, -1}, "crop=1920:1080:1920:0"},
        // 19.2 + 0.5 and 43.2 + 0.5 are cut, not rounded.
        {{1000, 500}, {1920, 1080}, {10, 20, 100, 50}, {-1, -1}, "crop=192:108:19:43"},
        {{1000, 500}, {1920, 1080}, {10, 20, 100, 50}, {64, 32}, "crop=192:108:19:43,scale=64:32"},
        {{1000, 500}, {1920, 1080}, {10, 20, 100, 50}, {64, -1}, "crop=192:108:19:43"},
        {{1000, 500}, {1920, 1080}, {10, 20, 100, 50}, {0, 0}, "crop=192:108:19:43,scale=0:0"},
        // 2/3 in single precision: 300 × 0.6666667 + 0.5 = 200.5.
        {{1920, 1080}, {1280, 720}, {1, 1, 300, 300}, {-1, -1}, "crop=200:200:1:1"},
    };
    for (const Case &c : cases) {
        Kiv::Panorama panorama;
        panorama.setSize(c.panorama);
        Kiv::PanoramaContentInstance instance;
        // The panorama is committed first because the content refers to it by the id that commit
        // returns.
        instance.setPanoramaId(qint32(location.commit(Kiv::Panorama::arrayId, panorama)));
        instance.setPosition(c.content.topLeft());
        instance.setWidth(quint16(c.content.width()));
        instance.setHeight(quint16(c.content.height()));
        EXPECT_EQ(PlaylistBuilder::filterString(c.media, instance, c.scale), c.filter);
    }
}

TEST(RenditionFilter, NoFilterWithoutAPanoramaWithAnArea)
{
    const OrvelloTest::ScopedDatabase location = makeLocation();
    Kiv::PanoramaContentInstance instance;
    instance.setWidth(10);
    instance.setHeight(10);
    // No panorama has this id yet, so there is nothing to relate the content to.
    instance.setPanoramaId(77);
    EXPECT_TRUE(PlaylistBuilder::filterString(QSize(640, 360), instance).isEmpty());

    Kiv::Panorama empty;
    // One zero side is enough to leave no area; a scale factor for that side would need a division
    // by zero.
    empty.setSize(QSize(0, 1080));
    instance.setPanoramaId(qint32(location.commit(Kiv::Panorama::arrayId, empty)));
    EXPECT_TRUE(PlaylistBuilder::filterString(QSize(640, 360), instance).isEmpty());
}

// The keys of the failed outputs that the sync finds in a controller folder:
// it leaves that controller out while there is any.
std::set<QUuid> failedKeysIn(const QString &folder)
{
    std::set<QUuid> keys;
    // cleanPath drops a trailing slash, so the comparison does not depend on how either side ends
    // its folder.
    for (const PlaylistBuilder::BuildFailure &failure : PlaylistBuilder::buildFailures())
        if (QDir::cleanPath(failure.folder) == QDir::cleanPath(folder))
            keys.insert(failure.key);
    return keys;
}

// Renditions made by the real ffmpeg, or by stand-ins that a test writes.
class RenditionTest : public ::testing::Test
{
protected:
    static constexpr quint32 controllerId = 2;

    // The path is kept by PlaylistBuilder and not by the fixture, so it would outlast the test,
    // while the script it names lies in this fixture's temporary folder.
    void TearDown() override { PlaylistBuilder::setTranscoderPathForTesting(QString()); }

    // WebM names stand for Matroska clips: what matters here is the name, and
    // encoding VP8 takes seconds.
    QString clip(const QString &name, const OrvelloTest::VideoClipOptions &options = {})
    {
        // Returns the path of the clip, or an empty string if making or renaming it failed; the
        // tests check for that before they go on. A .webm clip is made as name.webm.mkv and then
        // renamed.
        if (!name.endsWith(".webm"))
            return OrvelloTest::makeVideoClip(m_clips.path(), name, options);
        const QString made = OrvelloTest::makeVideoClip(m_clips.path(), name + ".mkv", options);
        const QString path = m_clips.filePath(name);
        if (made.isEmpty() || !QFile::rename(made, path))
            return QString();
        return path;
    }

    // A stand-in transcoder: the script's body runs with the output path as
    // $out and writes its arguments, one a line, to the file it names.
    // The build measures what it made against the clip: a stand-in that
    // succeeds hands the clip itself ($8, after the four quiet arguments and
    // -protocol_whitelist file -i).
    static constexpr const char *copiesTheClip = "cp \"$8\" \"$out\"";
    QString standIn(const QString &body)
    {
        // Each script gets its own number, so a second one in the same test overwrites neither the
        // first script nor its notes. m_arguments follows the latest.
        const QString path = m_clips.filePath(QStringLiteral("transcoder-%1.sh").arg(++m_standIns));
        m_arguments = m_clips.filePath(QStringLiteral("arguments-%1.txt").arg(m_standIns));
        // The empty loop runs through all arguments and leaves the last one, the output path, in
        // $out. The arguments are written before the body runs, so they are there even if the body
        // fails, hangs or replaces the shell. A further run of the same script overwrites them.
        const QString script =
            "#!/bin/sh\nfor out; do :; done\nprintf '%s\\n' \"$@\" > '" + m_arguments + "'\n" + body + "\n";
        m_clips.writeFile(QFileInfo(path).fileName(), script.toUtf8());
        // A newly written file is not executable, and the transcoder is started as a program.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        PlaylistBuilder::setTranscoderPathForTesting(path);
        return path;
    }
    QStringList standInArguments() const
    {
        QString text = QString::fromUtf8(OrvelloTest::TempDir::readFile(m_arguments));
        // printf ends every argument with a newline. Without dropping the last one, split would
        // add an empty argument at the end.
        text.chop(1);
        return text.split('\n');
    }

    BuildTest::BuildLocation m_location{{controllerId}};
    OrvelloTest::TempDir m_clips;
    QString m_arguments;
    int m_standIns = 0;
};

TEST_F(RenditionTest, MakesCroppedMpeg2VideoWithTheClipsColourSpaceAndContainerAndNoAudio)
{
    using OrvelloTest::ColourTag;
    struct Case
    {
        QString fileName;
        QSize clipSize;
        ColourTag colour;
        QString colourSpace;
        QString container;
    };
    // Untagged clips get their colour space by size: 1080 lines give bt709, 576 give bt470bg and
    // 480 give smpte170m. The tagged clip of 720 lines shows that a tag is kept.
    const Case cases[] = {
        {"full-hd.mov", {1920, 1080}, ColourTag::None, "bt709", "mov,mp4,m4a,3gp,3g2,mj2"},
        {"pal.mkv", {720, 576}, ColourTag::None, "bt470bg", "matroska,webm"},
        {"ntsc.mp4", {720, 480}, ColourTag::None, "smpte170m", "mov,mp4,m4a,3gp,3g2,mj2"},
        {"tagged.avi", {1280, 720}, ColourTag::Smpte170m, "smpte170m", "avi"},
        {"web.webm", {640, 360}, ColourTag::Bt709, "bt709", "matroska,webm"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        OrvelloTest::VideoClipOptions options;
        options.width = c.clipSize.width();
        options.height = c.clipSize.height();
        options.seconds = 0.2;
        options.colour = c.colour;
        // The clip has a sound track so that the single stream found below proves it was dropped.
        options.sineAudio = true;
        const QString source = clip(c.fileName, options);
        ASSERT_FALSE(source.isEmpty());

        // The right half of the top half of the panorama.
        const auto instance = m_location.addVideoContent(controllerId, {1000, 500}, {500, 0, 500, 250});
        PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
        const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), m_location.addClip(source)};
        PlaylistBuilder::buildRendition(request, instance, job);

        const QString output =
            m_location.controllerFolder(controllerId) + request.key.toString() + "." + QFileInfo(c.fileName).suffix();
        EXPECT_EQ(job.builtKey, request.key);
        // The file is read back with a probe, so the checks hold for what was written and not only
        // for what was asked for.
        const QJsonObject probe = OrvelloTest::probeMedia(output);
        ASSERT_FALSE(probe.isEmpty()) << output.toStdString();
        EXPECT_EQ(probe["format"]["format_name"].toString(), c.container);
        const QJsonArray streams = probe["streams"].toArray();
        ASSERT_EQ(streams.size(), 1);
        const QJsonObject video = streams[0].toObject();
        EXPECT_EQ(video["codec_name"].toString(), "mpeg2video");
        // The content covers 500 of 1000 and 250 of 500, half the panorama each way: 1920 x 1080
        // becomes 960 x 540.
        EXPECT_EQ(video["width"].toInt(), c.clipSize.width() / 2);
        EXPECT_EQ(video["height"].toInt(), c.clipSize.height() / 2);
        EXPECT_EQ(video["color_space"].toString(), c.colourSpace);
    }
}

// A still, and a clip of one frame, under any name: the rendition is MPEG-2
// video under the clip's own name and suffix. Where the suffix names a
// picture format (or nothing), the file is the bare MPEG-2 stream, which no
// reader may take for a picture.
TEST_F(RenditionTest, StillsOneFrameClipsAndEveryNameGiveMpeg2UnderTheClipsName)
{
    enum class Source { Still, OneFrameClip };
    struct Case
    {
        QString fileName;
        Source source;
        QString container; // as ffprobe names it, read with demuxer
        QString demuxer; // empty: ffprobe's own choice
    };
    const Case cases[] = {
        {"still.png", Source::Still, "mpegvideo", "mpegvideo"},
        {"still.jpg", Source::Still, "mpegvideo", "mpegvideo"},
        {"STILL.JPEG", Source::Still, "mpegvideo", "mpegvideo"},
        {"still.bmp", Source::Still, "mpegvideo", "mpegvideo"},
        {"one.mp4", Source::OneFrameClip, "mov,mp4,m4a,3gp,3g2,mj2", ""},
        {"one.mkv", Source::OneFrameClip, "matroska,webm", ""},
        {"one.avi", Source::OneFrameClip, "avi", ""},
        // No suffix: a Matroska clip named without one.
        {"one", Source::OneFrameClip, "mpegvideo", "mpegvideo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        QString source;
        if (c.source == Source::Still) {
            source = OrvelloTest::makeStillImage(m_clips.path(), c.fileName, 160, 120);
        } else {
            // At 25 frames a second, 0.04 s is one frame. The clip named without a suffix is made
            // with .mkv, which tells the clip maker the container, and is renamed afterwards.
            const QString made = clip(c.fileName.contains('.') ? c.fileName : c.fileName + ".mkv",
                                      {.width = 160, .height = 120, .seconds = 0.04});
            source = m_clips.filePath(c.fileName);
            if (!made.isEmpty() && made != source && !QFile::rename(made, source))
                source.clear();
        }
        ASSERT_FALSE(source.isEmpty());

        // The right half of the upper half of a panorama as large as the source: the rendition
        // must be 80 x 60.
        const auto instance = m_location.addVideoContent(controllerId, {160, 120}, {80, 0, 80, 60});
        PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
        const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), m_location.addClip(source)};
        OrvelloTest::LogCapture log;
        PlaylistBuilder::buildRendition(request, instance, job);

        const QString folder = m_location.controllerFolder(controllerId);
        // Named as the clip's file is stored, which the resource manager may
        // have renamed.
        const Archive::ObjectPtr handle = Archive::getObject(Forvane::MediaClip::locationArrayId, request.mediaClipId);
        const auto *stored = handle.as<Forvane::MediaClip>();
        ASSERT_TRUE(stored);
        const QString storedPath = Kiv::findResourcePath(stored->getSourceResourceKey());
        // The stored suffix is compared in lower case and with jpeg written as jpg, so STILL.JPEG
        // may be stored under either spelling of case.
        EXPECT_EQ(QFileInfo(storedPath).suffix().toLower(),
                  QFileInfo(c.fileName).suffix().toLower().replace("jpeg", "jpg"));
        const QString name = request.key.toString() + "." + QFileInfo(storedPath).suffix();
        // Everything that begins with the key is listed, hidden files too. The joined text equals
        // the one name only if no partial file was left beside it.
        EXPECT_EQ(
            QDir(folder).entryList({request.key.toString() + "*"}, QDir::Files | QDir::Hidden).join(' ').toStdString(),
            name.toStdString())
            << logged(log);
        // A bare stream is read with a named demuxer, because its suffix, such as .png, speaks for
        // another format. Containers are left to the probe's own choice.
        const QJsonObject probe = OrvelloTest::probeMedia(folder + name, c.demuxer);
        ASSERT_FALSE(probe.isEmpty()) << logged(log);
        EXPECT_EQ(probe["format"]["format_name"].toString(), c.container);
        const QJsonArray streams = probe["streams"].toArray();
        ASSERT_EQ(streams.size(), 1);
        EXPECT_EQ(streams[0]["codec_name"].toString(), "mpeg2video");
        EXPECT_EQ(streams[0]["width"].toInt(), 80);
        EXPECT_EQ(streams[0]["height"].toInt(), 60);
        if (c.demuxer == "mpegvideo") {
            // The stream starts with its sequence header, as a controller reads it.
            EXPECT_TRUE(OrvelloTest::TempDir::readFile(folder + name).startsWith(QByteArray("\x00\x00\x01\xb3", 4)));
        }
        // A rendition can exist and still be recorded as failed, which would keep the controller
        // out of the sync.
        for (const PlaylistBuilder::BuildFailure &failure : PlaylistBuilder::buildFailures())
            EXPECT_NE(failure.key, request.key) << failure.detail.toStdString();
    }
}

TEST_F(RenditionTest, RunsTheTranscoderOnLocalFilesOnlyWithTheCropAndMatrix)
{
    const QString source = clip("clip.webm", {.width = 320, .height = 240, .seconds = 0.2});
    ASSERT_FALSE(source.isEmpty());
    standIn(copiesTheClip);
    // The factors are 320 / 1000 = 0.32 and 240 / 500 = 0.48. So 100 x 50 becomes 32 x 24, x is
    // 3.2 + 0.5 cut to 3, and y is 9.6 + 0.5 cut to 10.
    const auto instance = m_location.addVideoContent(controllerId, {1000, 500}, {10, 20, 100, 50});
    PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
    const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), m_location.addClip(source)};
    PlaylistBuilder::buildRendition(request, instance, job);

    // Written under a name no controller fetches, renamed once checked.
    const QString output = m_location.controllerFolder(controllerId) + request.key.toString() + ".webm";
    // The clip's suffix stays at the end of the partial name, and both names lie in the same
    // folder, so the last step is a plain rename.
    const QString partial = m_location.controllerFolder(controllerId) + request.key.toString() + ".partial.webm";
    EXPECT_EQ(standInArguments(), (QStringList{"-nostdin",
                                               "-hide_banner",
                                               "-loglevel",
                                               "error",
                                               "-protocol_whitelist",
                                               "file",
                                               "-i",
                                               QFileInfo(source).canonicalFilePath(),
                                               "-c:v",
                                               "mpeg2video",
                                               "-qscale:v",
                                               "4",
                                               "-vf",
                                               "crop=32:24:3:10",
                                               "-bsf",
                                               "mpeg2_metadata=matrix_coefficients=5",
                                               "-an",
                                               "-f",
                                               "matroska",
                                               "-y",
                                               partial}));
    EXPECT_TRUE(QFileInfo::exists(output));
    EXPECT_FALSE(QFileInfo::exists(partial));
}

TEST_F(RenditionTest, AClipWithoutSuffixGivesANameEndingInADot)
{
    // Made with a suffix and renamed, as for the other clip without one. The script below runs the
    // real transcoder: its path is read while the script's text is put together, before standIn
    // sets the new path, so the script does not call itself.
    const QString made = clip("clip.mkv", {.width = 160, .height = 120, .seconds = 0.2});
    ASSERT_FALSE(made.isEmpty());
    const QString source = m_clips.filePath("clip");
    ASSERT_TRUE(QFile::rename(made, source));
    // The output is checked as the bare stream it is written as: the real
    // transcoder makes it.
    standIn("exec '" + PlaylistBuilder::transcoderPath() + "' \"$@\"");
    const auto instance = m_location.addVideoContent(controllerId, {160, 120}, {0, 0, 160, 120});
    PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
    const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), m_location.addClip(source)};
    PlaylistBuilder::buildRendition(request, instance, job);
    const QString folder = m_location.controllerFolder(controllerId);
    // The last four arguments are the container and the output. With an empty suffix the partial
    // name ends in the dot that separates it, and the finished name does the same.
    EXPECT_EQ(standInArguments().mid(standInArguments().size() - 4),
              (QStringList{"-f", "mpeg2video", "-y", folder + request.key.toString() + ".partial."}));
    EXPECT_TRUE(QFileInfo::exists(folder + request.key.toString() + "."));
}

// Clips of one content in two files share the key, which names the first
// file: with that file gone, the clip of the other file is built from its own
// file, under the key's suffix.
TEST_F(RenditionTest, AClipOfTheSameContentIsBuiltFromItsOwnFileWhenTheKeysFileWent)
{
    const QString first = clip("first.mov", {.width = 160, .height = 120, .seconds = 0.2});
    ASSERT_FALSE(first.isEmpty());
    const QString second = m_clips.filePath("second.mov");
    ASSERT_TRUE(QFile::copy(first, second));
    // The first file is added first, so that the shared key names it. Only the second clip's id is
    // used later.
    m_location.addClip(first);
    const quint32 kept = m_location.addClip(second);
    // Renamed only after both clips were added, as adding reads the file.
    ASSERT_TRUE(QFile::rename(first, first + ".moved"));
    standIn(copiesTheClip);
    const auto instance = m_location.addVideoContent(controllerId, {160, 120}, {0, 0, 80, 60});
    PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
    const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), kept};
    OrvelloTest::LogCapture log;
    PlaylistBuilder::buildRendition(request, instance, job);
    const QString folder = m_location.controllerFolder(controllerId);
    EXPECT_TRUE(QFileInfo::exists(folder + request.key.toString() + ".mov")) << logged(log);
    // The output's name cannot tell the two files apart, since both end in .mov. The noted
    // arguments show which one was read.
    EXPECT_TRUE(standInArguments().contains(QFileInfo(second).canonicalFilePath()))
        << standInArguments().join(' ').toStdString();
}

TEST_F(RenditionTest, ATranscoderThatFailsLeavesNoFile)
{
    const QString source = clip("clip.mov", {.width = 160, .height = 120, .seconds = 0.2});
    ASSERT_FALSE(source.isEmpty());
    // The script writes something before it fails, so there is a partial file that has to be
    // removed.
    standIn("echo partial > \"$out\"\nexit 3");
    const auto instance = m_location.addVideoContent(controllerId, {160, 120}, {0, 0, 80, 60});
    PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
    const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), m_location.addClip(source)};
    OrvelloTest::LogCapture log;
    PlaylistBuilder::buildRendition(request, instance, job);
    // The whole controller folder is listed, hidden files included, so a leftover under any name
    // is found.
    EXPECT_EQ(QDir(m_location.controllerFolder(controllerId)).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(log.contains("exit code 3"));
}

// The transcoder says nothing on the user's terminal while it works: no
// banner, no progress, no "Press [q] to stop". What it says when it fails is
// the failure's text, which the sync shows.
TEST_F(RenditionTest, TheTranscoderIsQuietOnTheTerminalAndItsErrorsAreTheFailuresText)
{
    const QString source = clip("clip.mov", {.width = 160, .height = 120, .seconds = 0.4});
    ASSERT_FALSE(source.isEmpty());
    const auto instance = m_location.addVideoContent(controllerId, {160, 120}, {0, 0, 80, 60});
    {
        PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
        const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), m_location.addClip(source)};
        // Captures what reaches standard error while the real transcoder runs. It lives in this
        // block so that the second part starts with a capture of its own.
        OrvelloTest::StandardErrorCapture terminal;
        ASSERT_TRUE(terminal.capturing());
        PlaylistBuilder::buildRendition(request, instance, job);
        const QByteArray said = terminal.text();
        // A run that failed early could be quiet too, so the output must exist before the silence
        // counts.
        EXPECT_TRUE(QFileInfo::exists(m_location.controllerFolder(controllerId) + request.key.toString() + ".mov"));
        for (const char *noise : {"ffmpeg version", "Input #0", "Output #0", "frame=", "[q]", "Stream mapping"})
            EXPECT_FALSE(said.contains(noise)) << noise << " in:\n" << said.toStdString();
    }
    // The same content is built again, now with a script that writes one error line and fails. The
    // text must be missing from the terminal and appear in the failure.
    standIn("echo 'clip.mov: Invalid data found when processing input' >&2\nexit 1");
    PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
    const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), m_location.addClip(source)};
    OrvelloTest::StandardErrorCapture terminal;
    PlaylistBuilder::buildRendition(request, instance, job);
    EXPECT_FALSE(terminal.text().contains("Invalid data"));
    const std::vector<PlaylistBuilder::BuildFailure> failures = PlaylistBuilder::buildFailures();
    const auto failed = std::find_if(failures.begin(), failures.end(),
                                     [&](const PlaylistBuilder::BuildFailure &f) { return f.key == request.key; });
    ASSERT_NE(failed, failures.end());
    // The exit code comes first, then what the transcoder said, without the newline that echo put
    // at its end.
    EXPECT_EQ(failed->detail, "exit code 1: clip.mov: Invalid data found when processing input");
}

TEST_F(RenditionTest, AHangingTranscoderDiesWithinASecondOfACancel)
{
    const QString source = clip("clip.mov", {.width = 160, .height = 120, .seconds = 0.2});
    ASSERT_FALSE(source.isEmpty());
    // exec puts sleep in place of the shell, so the process that was started is the one that
    // hangs. A sleep started as a child could outlive the shell when that is killed.
    standIn("echo partial > \"$out\"\nexec sleep 60");
    const auto instance = m_location.addVideoContent(controllerId, {160, 120}, {0, 0, 80, 60});
    PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
    const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), m_location.addClip(source)};
    const QString output = m_location.controllerFolder(controllerId) + request.key.toString() + ".partial.mov";

    std::atomic<bool> done{false};
    // buildRendition returns only when the transcoder has ended, so it runs on a thread of its own
    // while the test asks it to give up.
    std::thread worker([&] {
        PlaylistBuilder::buildRendition(request, instance, job);
        done = true;
    });
    // The result is kept and asserted only after the join: leaving the test with a thread that is
    // still joinable would end the whole program.
    const bool started = OrvelloTest::waitUntil([&] { return QFileInfo::exists(output); }, 10000);
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    // The build has to notice this flag while it waits for the transcoder; nothing else tells it
    // to stop.
    job.restart = true;
    // The wait ends after five seconds at the latest. The time is taken before the join, so what
    // the join adds is not measured.
    while (!done && sinceCancel.elapsed() < 5000)
        QThread::msleep(5);
    const qint64 elapsed = sinceCancel.elapsed();
    worker.join();
    ASSERT_TRUE(started);
    EXPECT_LT(elapsed, 1000);
    EXPECT_FALSE(QFileInfo::exists(output));
}

// ffmpeg reports the decode errors of a clip cut short behind its header and
// still ends with success, having written only the frames it got.
TEST_F(RenditionTest, AClipCutShortBehindItsHeaderGivesNoRenditionAndSaysWhy)
{
    // Ten seconds at 25 frames a second are the 250 frames that the message names below.
    const QString source = clip("long.mkv", {.width = 160, .height = 120, .seconds = 10});
    ASSERT_FALSE(source.isEmpty());
    QFile file(source);
    // Cutting the file to a tenth keeps its beginning, with the header that still states the full
    // length, and removes most of the frames.
    ASSERT_TRUE(file.resize(file.size() / 10));
    const auto instance = m_location.addVideoContent(controllerId, {160, 120}, {0, 0, 160, 120});
    PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
    const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), m_location.addClip(source)};
    OrvelloTest::LogCapture log;
    PlaylistBuilder::buildRendition(request, instance, job);
    EXPECT_EQ(QDir(m_location.controllerFolder(controllerId)).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(log.contains("the clip may be damaged or cut short"));
    EXPECT_TRUE(log.contains("of the clip's 250 frames (10.00 s)"));
    // The sync learns of it.
    const std::vector<PlaylistBuilder::BuildFailure> failures = PlaylistBuilder::buildFailures();
    const auto failed = std::find_if(failures.begin(), failures.end(),
                                     [&](const PlaylistBuilder::BuildFailure &f) { return f.key == request.key; });
    ASSERT_NE(failed, failures.end());
    EXPECT_EQ(failed->folder, m_location.controllerFolder(controllerId));
    EXPECT_EQ(failed->clipName, "long.mkv");
    // The reason is the transcoder's although it ended with success: the result was measured
    // against the clip and found too short.
    EXPECT_EQ(failed->reason, PlaylistBuilder::BuildFailure::TranscoderFailed);
    EXPECT_TRUE(failed->detail.contains("cut short"));
    // Its files removed, the key's failure is forgotten.
    PlaylistBuilder::deleteKeyFiles(m_location.controllerFolder(controllerId), request.key);
    for (const PlaylistBuilder::BuildFailure &failure : PlaylistBuilder::buildFailures())
        EXPECT_NE(failure.key, request.key);
}

namespace {

// Whether a process has ended (a zombie waiting for its reaper has).
bool processEnded(qint64 pid)
{
    // A missing file means that the process is gone. The process name stands in brackets and may
    // itself contain spaces or brackets, so the state is looked for after the last one. In "12
    // (sh) Z" the bracket is at index 6 and the state at 8.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

// Names the variable that hands the folder for the pid file to the child process. It is also the
// switch that lets the child's test run at all.
constexpr const char *killedChildFolder = "ORVELLO_TEST_KILLED_BUILD_FOLDER";

} // namespace

// The body of the process that the next test kills: a build whose transcoder
// hangs.
TEST_F(RenditionTest, KilledBuildProcess)
{
    // In an ordinary run of all tests the variable is not set and the test is skipped; otherwise
    // it would hang for two minutes.
    const QString folder = qEnvironmentVariable(killedChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the process that TheTranscoderEndsWithTheApplication kills";
    const QString source = clip("clip.mov", {.width = 160, .height = 120, .seconds = 0.2});
    ASSERT_FALSE(source.isEmpty());
    // The pid is written under another name and then moved, so whoever waits for the file finds it
    // complete. exec keeps the process id, so the number noted for the shell is also that of the
    // sleep.
    standIn("echo $$ > '" + folder + "/pid.part' && mv '" + folder + "/pid.part' '" + folder + "/pid'\nexec sleep 120");
    const auto instance = m_location.addVideoContent(controllerId, {160, 120}, {0, 0, 80, 60});
    PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
    const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), m_location.addClip(source)};
    PlaylistBuilder::buildRendition(request, instance, job);
}

TEST_F(RenditionTest, TheTranscoderEndsWithTheApplication)
{
    OrvelloTest::TempDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(killedChildFolder, folder.path());
    // The child's own temporary folders lie in ours, which outlives it.
    environment.insert("TMPDIR", folder.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Starts this same test program again, limited by the filter to the one test that builds with
    // the hanging transcoder.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RenditionTest.KilledBuildProcess"});
    ASSERT_TRUE(child.waitForStarted());
    const QString pidFile = folder.filePath("pid");
    // Kept and asserted only after the child was killed, so that a failed wait does not leave it
    // running. SIGKILL cannot be handled, so the child gets no chance to end its transcoder
    // itself.
    const bool transcoding = OrvelloTest::waitUntil([&] { return QFileInfo::exists(pidFile); }, 60000);
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    ASSERT_TRUE(transcoding);
    const qint64 transcoder = OrvelloTest::TempDir::readFile(pidFile).trimmed().toLongLong();
    // A text that is no number reads as 0, and kill with 0 would signal the test's own process
    // group, so the test ends here in that case.
    ASSERT_GT(transcoder, 0);
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return processEnded(transcoder); }, 30000));
    // Reached only if the expectation failed: the transcoder is then ended here and does not sleep
    // on for the rest of its two minutes.
    if (!processEnded(transcoder))
        ::kill(pid_t(transcoder), SIGKILL);
}

TEST_F(RenditionTest, ANewBuildReplacesTheJobsOutputsAndAMissingClipLeavesThem)
{
    const QString source = clip("clip.mov", {.width = 160, .height = 120, .seconds = 0.2});
    ASSERT_FALSE(source.isEmpty());
    standIn(copiesTheClip);
    const auto instance = m_location.addVideoContent(controllerId, {160, 120}, {0, 0, 80, 60});
    const QString folder = m_location.controllerFolder(controllerId);
    PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
    // Set by hand as an earlier build would have left it. The files under this key count as the
    // job's outputs; the third file has a key of its own.
    job.builtKey = QUuid::createUuid();
    const QString oldRendition = folder + job.builtKey.toString() + ".mov";
    const QString oldArray = folder + job.builtKey.toString() + ".fa";
    const QString other = folder + QUuid::createUuid().toString() + ".mov";
    QDir().mkpath(folder);
    for (const QString &path : {oldRendition, oldArray, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // No clip has id 999. The build must give up before it removes anything, so the job keeps its
    // old key and old files.
    const PlaylistBuilder::BuildRequest missing{QUuid::createUuid(), 999};
    PlaylistBuilder::buildRendition(missing, instance, job);
    EXPECT_TRUE(QFileInfo::exists(oldRendition));
    EXPECT_NE(job.builtKey, missing.key);

    const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), m_location.addClip(source)};
    PlaylistBuilder::buildRendition(request, instance, job);
    // Both files under the old key go, the frame array as well as the rendition, although the new
    // build makes only a .mov.
    EXPECT_FALSE(QFileInfo::exists(oldRendition));
    EXPECT_FALSE(QFileInfo::exists(oldArray));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(QFileInfo::exists(folder + request.key.toString() + ".mov"));
    EXPECT_EQ(job.builtKey, request.key);
}

TEST_F(RenditionTest, TheQueueBuildsNewResourcesAndRemovesTheOutputsOfDeletedOnes)
{
    const QString source = clip("clip.mov", {.width = 160, .height = 120, .seconds = 0.2});
    ASSERT_FALSE(source.isEmpty());
    standIn(copiesTheClip);
    const auto instance = m_location.addVideoContent(controllerId, {160, 120}, {0, 0, 80, 60});
    const quint32 clipId = m_location.addClip(source);
    // Makes the record that a change signal carries. Only the uuid varies: the key and the clip
    // stay the same, so every change is for one and the same job.
    const auto resource = [&](const QUuid &uuid) {
        auto record = std::make_shared<Kiv::MediaResource>();
        record->setKey(Kiv::MediaResourceKey(1, 2, instance.getObjectId()));
        record->setUuid(uuid);
        record->setMediaClipId(clipId);
        return Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(record));
    };
    // Hands the change to the builder directly, with nothing written to a database. As before, it
    // reads id, new record, old record.
    const auto deliver = [](const Archive::ArrayObjectChange &change) {
        PlaylistBuilder::onMediaResourcesChanged(
            Archive::ArrayChangeSignal(0, Kiv::MediaResource::arrayId,
                                       std::make_shared<const Archive::ArrayChangeSet>(
                                           std::initializer_list<Archive::ArrayObjectChange>{change})));
    };
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
    const QString folder = m_location.controllerFolder(controllerId);

    PlaylistBuilder::start();
    deliver({1, resource(first), {}});
    PlaylistBuilder::wait();
    EXPECT_TRUE(QFileInfo::exists(folder + first.toString() + ".mov"));

    // The new uuid makes a new build under a new name, and the file of the old uuid must go with
    // it.
    deliver({1, resource(second), resource(first)});
    PlaylistBuilder::wait();
    EXPECT_FALSE(QFileInfo::exists(folder + first.toString() + ".mov"));
    EXPECT_TRUE(QFileInfo::exists(folder + second.toString() + ".mov"));

    // With no new record the job has nothing left to build, and its last output is removed.
    deliver({1, {}, resource(second)});
    PlaylistBuilder::wait();
    EXPECT_FALSE(QFileInfo::exists(folder + second.toString() + ".mov"));
    // This fixture's TearDown resets only the transcoder path, so a test that starts the queue
    // also stops it.
    PlaylistBuilder::stop();
}

// Quitting stops the build: a transcoder under way is ended, not waited for.
TEST_F(RenditionTest, StoppingTheBuildEndsARunningTranscoder)
{
    const QString source = clip("clip.mov", {.width = 160, .height = 120, .seconds = 0.2});
    ASSERT_FALSE(source.isEmpty());
    standIn("echo partial > \"$out\"\nexec sleep 60");
    const auto instance = m_location.addVideoContent(controllerId, {160, 120}, {0, 0, 80, 60});
    auto record = std::make_shared<Kiv::MediaResource>();
    record->setKey(Kiv::MediaResourceKey(1, 2, instance.getObjectId()));
    const QUuid uuid = QUuid::createUuid();
    record->setUuid(uuid);
    record->setMediaClipId(m_location.addClip(source));
    const QString folder = m_location.controllerFolder(controllerId);

    PlaylistBuilder::start();
    PlaylistBuilder::onMediaResourcesChanged(Archive::ArrayChangeSignal(
        0, Kiv::MediaResource::arrayId,
        std::make_shared<const Archive::ArrayChangeSet>(std::initializer_list<Archive::ArrayObjectChange>{
            {1, Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(record)), {}}})));
    // Any file that begins with the key shows that the transcoder is at work, the partial one
    // included. Stopping earlier might find the job still in the queue and prove nothing about a
    // running transcoder.
    const bool started = OrvelloTest::waitUntil(
        [&] { return !QDir(folder).entryList({uuid.toString() + "*"}, QDir::Files | QDir::Hidden).isEmpty(); }, 30000);

    std::atomic<bool> stopped{false};
    // stop() runs on its own thread so that the time it takes can be limited. It is joined before
    // the first assertion, which could otherwise leave the test with the thread running.
    std::thread stopping([&] {
        PlaylistBuilder::stop();
        stopped = true;
    });
    // Far less than the stand-in's minute.
    const bool quick = OrvelloTest::waitUntil([&] { return stopped.load(); }, 20000);
    stopping.join();
    ASSERT_TRUE(started);
    EXPECT_TRUE(quick) << "stopping waited for the transcoder";
    // An interrupted build must take its partial file with it.
    EXPECT_EQ(QDir(folder).entryList({uuid.toString() + "*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A failed output keeps its controller out of the sync only while the
// content, its clip and its output stand and no build of it has succeeded.
// Deleting the content or the clip (each takes its media resources with it)
// is the user's remedy, as is giving the content a clip that builds.
TEST_F(RenditionTest, ABuildFailureGoesWithItsContentItsClipOrABuildThatSucceeds)
{
    enum class Edit { DeleteContent, DeleteClip, ReplaceClip };
    struct Case
    {
        const char *what;
        Edit edit;
    };
    const Case cases[] = {
        {"the content instance is deleted with its media resource", Edit::DeleteContent},
        {"the clip is deleted with its media resource", Edit::DeleteClip},
        {"the content gets a clip that builds", Edit::ReplaceClip},
    };
    const QString readable = clip("readable.mov", {.width = 64, .height = 48, .seconds = 0.2});
    ASSERT_FALSE(readable.isEmpty());
    const quint32 readableClip = m_location.addClip(readable);
    const QString folder = m_location.controllerFolder(controllerId);
    // Nothing here starts the queue or hands it changes, yet builds follow from the commits below;
    // the feed has to exist before the first of them.
    BuildTest::BuildQueueFeed feed;
    int caseNumber = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto instance = m_location.addVideoContent(controllerId, {64, 48}, {0, 0, 64, 48});
        // Its own contents: the resource manager knows a file by them.
        const quint32 brokenClip = m_location.addClip(
            m_clips.writeFile(QStringLiteral("broken-%1.mov").arg(++caseNumber), QByteArray("no video ") + c.what));
        const QUuid key = QUuid::createUuid();
        const quint32 resourceId =
            m_location.addResource(Kiv::MediaResourceKey(1, 1, instance.getObjectId()), key, brokenClip);
        PlaylistBuilder::wait();
        // The failure has to be there first, or its absence at the end would say nothing about the
        // edit.
        ASSERT_EQ(failedKeysIn(folder).count(key), 1u);

        QUuid rebuilt;
        {
            // All removals or changes of a case go into one transaction, so the builder sees them
            // together, and the block ends it before the wait.
            Archive::EditTransaction transaction(0);
            switch (c.edit) {
            case Edit::DeleteContent:
                Archive::removeObject(
                    Kiv::PanoramaContentInstance::arrayId,
                    Archive::getCurrentObject(Kiv::PanoramaContentInstance::arrayId, instance.getObjectId()));
                Archive::removeObject(Kiv::MediaResource::arrayId,
                                      Archive::getCurrentObject(Kiv::MediaResource::arrayId, resourceId));
                break;
            case Edit::DeleteClip:
                Archive::removeObject(Forvane::MediaClip::locationArrayId,
                                      Archive::getCurrentObject(Forvane::MediaClip::locationArrayId, brokenClip));
                Archive::removeObject(Kiv::MediaResource::arrayId,
                                      Archive::getCurrentObject(Kiv::MediaResource::arrayId, resourceId));
                break;
            case Edit::ReplaceClip: {
                // The content keeps its record; only the uuid and the clip change. The failure
                // under the old key must go although that key was never built.
                auto *resource = Archive::editObject(Kiv::MediaResource::arrayId, resourceId).as<Kiv::MediaResource>();
                rebuilt = QUuid::createUuid();
                resource->setUuid(rebuilt);
                resource->setMediaClipId(readableClip);
                break;
            }
            }
            transaction.commit();
        }
        PlaylistBuilder::wait();
        EXPECT_EQ(failedKeysIn(folder).count(key), 0u);
        // Set only when the clip was replaced. The new key must then have no failure, and its
        // rendition must exist.
        if (!rebuilt.isNull()) {
            EXPECT_EQ(failedKeysIn(folder).count(rebuilt), 0u);
            EXPECT_TRUE(QFileInfo::exists(folder + rebuilt.toString() + ".mov"));
        }
    }
}

// Every suffix the import offers gives MPEG-2 video under the clip's own
// name: in the container the suffix names where that holds MPEG-2, else as
// the bare stream, as for stills. The pictures are real ones of their kind.
// ".gif" is no suffix the import offers, but a clip may be given any name.
TEST_F(RenditionTest, EverySuffixTheImportOffersGivesMpeg2ThatItsOwnDemuxerReads)
{
    struct Case
    {
        QString suffix;
        QString muxer; // as the transcoder is told
        QString demuxer; // what reads it back, as ffprobe is told
        QString container; // as ffprobe names what it read
    };
    const QString bare = "mpeg2video", bareReader = "mpegvideo";
    const QString isoMedia = "mov,mp4,m4a,3gp,3g2,mj2";
    const Case cases[] = {
        {"asf", "asf", "asf", "asf"},
        {"avi", "avi", "avi", "avi"},
        {"divx", bare, bareReader, bareReader},
        {"dv", bare, bareReader, bareReader},
        {"f4v", bare, bareReader, bareReader},
        {"flv", bare, bareReader, bareReader},
        {"m2v", bare, bareReader, bareReader},
        {"m4v", bare, bareReader, bareReader},
        {"mov", "mov", "mov", isoMedia},
        {"mp2", bare, bareReader, bareReader},
        {"mp4", "mp4", "mp4", isoMedia},
        {"mpe", bare, bareReader, bareReader},
        {"mpeg2", bare, bareReader, bareReader},
        {"mpeg4", bare, bareReader, bareReader},
        {"mpg", "mpeg", "mpeg", "mpeg"},
        {"wmv", "asf", "asf", "asf"},
        {"jpg", bare, bareReader, bareReader},
        {"jpeg", bare, bareReader, bareReader},
        {"png", bare, bareReader, bareReader},
        {"gif", bare, bareReader, bareReader},
    };
    // Ties the table to the import: a suffix added there without a row here fails the test.
    for (const QString &offered : Kiv::importedMediaSuffixes()) {
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case &c) { return c.suffix == offered; }))
            << "no rendition checked for ." << offered.toStdString();
    }

    // Tiny media: the table runs on a loaded machine. Each clip is its own
    // (the resource manager knows a file by its contents): a few frames more
    // for each video, and the two pictures of two sizes. The smaller JPEG
    // fits in the probe whole, which then takes it for a JPEG stream.
    const QSize size(64, 48);
    std::vector<QString> sources;
    std::vector<QSize> sizes;
    for (const Case &c : cases) {
        const QString path = m_clips.filePath("clip." + c.suffix);
        // The number of clips made so far. It sets the length of each video: the first has 3
        // frames (0.12 s), the second 4, and so on, which makes their contents differ.
        const int made = int(sources.size());
        // Takes in jpg and jpeg. Their stills are 64 x 48 and 128 x 96, and the PNG is 192 x 144.
        // Every other suffix, gif too, gets a Matroska video that is renamed.
        if (c.suffix.startsWith("jp")) {
            sizes.push_back(c.suffix == "jpg" ? size : size * 2);
            // Made under a .jpg name in both cases and renamed, so that the row for jpeg gets its
            // own suffix.
            const QString still = OrvelloTest::makeStillImage(m_clips.path(), "still-" + c.suffix + ".jpg",
                                                              sizes.back().width(), sizes.back().height());
            EXPECT_TRUE(QFile::rename(still, path)) << path.toStdString();
        } else if (c.suffix == "png") {
            sizes.push_back(size * 3);
            EXPECT_EQ(OrvelloTest::makeStillImage(m_clips.path(), "clip." + c.suffix, sizes.back().width(),
                                                  sizes.back().height()),
                      path);
        } else {
            sizes.push_back(size);
            const QString video = clip(QStringLiteral("video-%1.mkv").arg(made),
                                       {.width = size.width(), .height = size.height(), .seconds = 0.04 * (3 + made)});
            EXPECT_TRUE(QFile::rename(video, path)) << path.toStdString();
        }
        // sources, sizes and, later, resources are filled in the order of the table, and the
        // checks at the end use one index for all of them.
        sources.push_back(path);
    }

    // The real transcoder, behind a script that notes the container each
    // output is written in.
    const QString transcoder = PlaylistBuilder::transcoderPath();
    // The script looks for the argument after -f and adds a line with the output's file name and
    // that container. It appends, because one file collects the lines of every build. The real
    // transcoder's path was read beforehand, as standIn replaces it.
    const QString muxers = m_clips.filePath("muxers.txt");
    standIn("muxer=; previous=; for argument; do [ \"$previous\" = -f ] && muxer=$argument; previous=$argument; "
            "done\nprintf '%s %s\\n' \"${out##*/}\" \"$muxer\" >> '" +
            muxers + "'\nexec '" + transcoder + "' \"$@\"");

    std::vector<Kiv::MediaResource> resources;
    for (const QString &source : sources) {
        // The whole picture: the rendition is as large as the clip.
        const auto instance = m_location.addVideoContent(controllerId, size, QRect(QPoint(), size));
        Kiv::MediaResource resource;
        resource.setKey(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
        resource.setUuid(QUuid::createUuid());
        resource.setMediaClipId(m_location.addClip(source));
        resources.push_back(resource);
    }
    // One commit, as a playlist's media arrive together.
    BuildTest::BuildQueueFeed feed;
    {
        Archive::EditTransaction transaction(0);
        for (const Kiv::MediaResource &resource : resources) {
            // This id stands for no object, so it asks for a new one. The tests find the records
            // again by their uuid and do not need it.
            quint32 id = Archive::noObjectId;
            Archive::addObject(Kiv::MediaResource::arrayId, id, Archive::ObjectPtr::make<Kiv::MediaResource>(resource));
        }
        transaction.commit();
    }
    // Returns when every job of the commit is done, so the notes and the output files can be read
    // without a race.
    PlaylistBuilder::wait();
    // Nothing keeps the controller out of the sync.
    for (const PlaylistBuilder::BuildFailure &failure : PlaylistBuilder::buildFailures()) {
        if (QDir::cleanPath(failure.folder) == QDir::cleanPath(m_location.controllerFolder(controllerId)))
            ADD_FAILURE() << failure.clipName.toStdString() << " failed (reason " << failure.reason
                          << "): " << failure.detail.toStdString();
    }

    const QStringList written =
        QString::fromUtf8(OrvelloTest::TempDir::readFile(muxers)).split('\n', Qt::SkipEmptyParts);
    const QString folder = m_location.controllerFolder(controllerId);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.suffix.toStdString());
        const QString key = resources[i].getUuid().toString();
        const QString name = key + "." + c.suffix;
        // The line for mpg is the key, ".partial.mpg", a space and "mpeg". Looking for the whole
        // line ties the container to this very output.
        EXPECT_TRUE(written.contains(key + ".partial." + c.suffix + " " + c.muxer)) << written.join('\n').toStdString();
        const QJsonObject probe = OrvelloTest::probeMedia(folder + name, c.demuxer);
        EXPECT_EQ(probe["format"]["format_name"].toString(), c.container) << name.toStdString();
        const QJsonArray streams = probe["streams"].toArray();
        EXPECT_EQ(streams.size(), 1);
        // Without a stream there is nothing to index; the failed count above is already recorded,
        // and the other suffixes are still checked.
        if (streams.isEmpty())
            continue;
        EXPECT_EQ(streams[0]["codec_name"].toString(), "mpeg2video");
        // The content covers the whole panorama, so the rendition has the size of the source
        // itself, for example 192 x 144 for the PNG, although the panorama is 64 x 48.
        EXPECT_EQ(streams[0]["width"].toInt(), sizes[i].width());
        EXPECT_EQ(streams[0]["height"].toInt(), sizes[i].height());
    }
}

} // namespace
