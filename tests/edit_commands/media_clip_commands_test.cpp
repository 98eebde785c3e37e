/*
 * Runs the media clip commands (import, paste, move, set path and rename) and judges each by the
 * clips, folders, prompts, events and undo steps it leaves behind. Most tests follow one path:
 * create files and library records, script the prompter's answer, hand a new command to
 * pushChecked, then compare the records, often again after undo and redo. The import tests decide
 * which files count as media either with a probe that refuses listed names or with
 * FfmpegMediaProbe, which is set before the import that is to use it. Answers must be scripted
 * before the push that asks for them, and events must be taken from the queue before later ones
 * can be counted alone.
 */
#include "media_library_test_support.h"

#include "edit_commands/media_clip_commands.h"
#include "edit_commands/object_created_event.h"
#include "kiv/operations/media_command_event.h"
#include "media_sync/media/ffmpeg_media_probe.h"

#include "orvello_test/child_process.h"
#include "orvello_test/local_http_server.h"
#include "orvello_test/media_clips.h"
#include "orvello_test/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardItemModel>

#include <cstdio>

#include <sys/resource.h>

namespace {

using namespace EditCommandsTest;
using Talvik::PromptButton;
using Talvik::PromptSeverity;

class MediaClipCommandsTest : public MediaLibraryTest
{
protected:
    // Gives one entry per prompt, in the order shown, cut at the first line break, so a test can
    // compare the headings without spelling out temporary paths.
    QStringList texts() const
    {
        QStringList texts;
        // The first line: below it a failure lists the files it refused.
        for (const auto &prompt : prompter.prompts())
            texts << prompt.message.text.section(QLatin1Char('\n'), 0, 0);
        return texts;
    }
};

// --- Import -----------------------------------------------------------------

struct ImportCase
{
    const char *name;
    // A name with a leading '!' becomes a path only and no file is made for it; the other names
    // are created on disk before the import.
    QStringList fileNames;
    // Plain file names, without a folder, that the probe turns down.
    QSet<QString> refused;
    // Stays empty where no question is expected. The cases that show only noneImported also leave
    // it empty, as that notice needs no scripted answer.
    std::optional<PromptButton> answer;
    QStringList prompts; // the texts shown, in order
    bool pushed;
    // The clips in the library after the push. The library starts without clips, so this total is
    // also the number the command added.
    int newClips;
};

class ImportCases : public MediaClipCommandsTest, public ::testing::WithParamInterface<ImportCase>
{};

TEST_P(ImportCases, AsksAndImportsWhatTheProbeAccepts)
{
    // The probe's refusals and the answer are both in place before the command is pushed, because
    // the precheck inside the push consults them.
    const ImportCase &c = GetParam();
    probe->refusedNames = c.refused;
    QStringList paths;
    // "!gone.mp4" turns into the path of gone.mp4 in the test folder without creating it, while
    // "a.mp4" is created and its path returned.
    for (const QString &name : c.fileNames)
        paths << (name.startsWith(u'!') ? files.filePath(name.mid(1)) : file(name));
    if (c.answer)
        prompter.answer(*c.answer);

    auto *command = new ImportMediaClipCommand(paths, 0, -1);
    EXPECT_EQ(pushChecked(command), c.pushed);
    EXPECT_EQ(texts(), c.prompts);
    EXPECT_EQ(idsIn(Forvane::MediaClip::locationArrayId).size(), std::size_t(c.newClips));
    // Catches a question that the case did not foresee, which the comparison of texts alone would
    // not tell apart from an answered one.
    EXPECT_FALSE(prompter.hasUnscriptedPrompts());
    // A file that is not there is never handed to the reader.
    for (const QString &asked : probe->asked)
        EXPECT_TRUE(QFileInfo::exists(asked)) << asked.toStdString();
}

const QString someRefused = QStringLiteral("Some clips were not able to be imported.");
const QString noneImported = QStringLiteral("The media clips were not able to be imported.");

// The cases turn on how many files survive. Of a.mp4, b.txt and c.mp4 with b.txt refused, Ok
// leaves 2 clips; with Cancel even the accepted a.mp4 is dropped. A missing file counts as refused
// although the probe's list does not name it. When no file survives there is no question, only a
// notice, and an empty list of paths is treated the same way.
INSTANTIATE_TEST_SUITE_P(
    Import, ImportCases,
    ::testing::Values(
        ImportCase{"AllAccepted", {"a.mp4", "b.mp4"}, {}, std::nullopt, {}, true, 2},
        ImportCase{"OneRefusedOk", {"a.mp4", "b.txt", "c.mp4"}, {"b.txt"}, PromptButton::Ok, {someRefused}, true, 2},
        ImportCase{"OneRefusedCancel", {"a.mp4", "b.txt"}, {"b.txt"}, PromptButton::Cancel, {someRefused}, false, 0},
        ImportCase{"MissingFileRefused", {"a.mp4", "!gone.mp4"}, {}, PromptButton::Ok, {someRefused}, true, 1},
        ImportCase{"NoneAccepted", {"a.txt", "b.txt"}, {"a.txt", "b.txt"}, std::nullopt, {noneImported}, false, 0},
        ImportCase{"NothingGiven", {}, {}, std::nullopt, {noneImported}, false, 0}),
    [](const auto &info) { return info.param.name; });

TEST_F(MediaClipCommandsTest, ImportQuestionHasItsButtonsAndInformativeText)
{
    probe->refusedNames = {"b.txt"};
    prompter.answer(PromptButton::Ok);
    // Asserted and not just expected: a push that failed early might have shown no prompt, and the
    // next line reads the first one.
    ASSERT_TRUE(pushChecked(new ImportMediaClipCommand({file("a.mp4"), file("b.txt")}, 0, -1)));
    const auto prompt = prompter.prompts().at(0);
    EXPECT_EQ(prompt.buttons, PromptButton::Ok | PromptButton::Cancel);
    EXPECT_EQ(prompt.defaultButton, PromptButton::Ok);
    EXPECT_EQ(prompt.message.informativeText, "Do you wish to continue importing the other clips?");
}

TEST_F(MediaClipCommandsTest, ImportBeyondCapacityShowsTheRoomLeftAndPushesNothing)
{
    // The library holds 200 clips, so 198 leave room for 2. Importing 3 goes over by one and the
    // whole import is refused; it does not take the first two.
    for (int i = 0; i < 198; ++i)
        addClip(0, file(QStringLiteral("fill%1.mp4").arg(i)));
    ASSERT_FALSE(pushChecked(new ImportMediaClipCommand({file("a.mp4"), file("b.mp4"), file("c.mp4")}, 0, -1)));
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.prompts()[0].message.text, "There is insufficient capacity to add this media.");
    EXPECT_EQ(prompter.prompts()[0].message.informativeText,
              "You can only add 2 more piece(s) of media in this location file.");
    // The 198 clips were added outside the undo stack, so a count of 0 shows that the import left
    // no step.
    EXPECT_EQ(undoStack().count(), 0);
}

TEST_F(MediaClipCommandsTest, ImportIntoAFolderThatIsGoneIsRefusedWithoutAsking)
{
    // No folder has been made here, so 42 names none. The empty list of asked files shows that the
    // folder is checked before a file is probed.
    EXPECT_FALSE(pushChecked(new ImportMediaClipCommand({file("a.mp4")}, 42, -1)));
    EXPECT_EQ(prompter.count(), 0u);
    EXPECT_TRUE(probe->asked.isEmpty());
}

TEST_F(MediaClipCommandsTest, ImportPlacesClipsFromTheIndexAndUndoRedoKeepsIdsAndPlaces)
{
    const quint32 a = addClip(0, file("a.mp4"));
    const quint32 b = addClip(0, file("b.mp4"));
    // Discards the events posted by the set-up, so that the single event expected below can only
    // come from the import.
    takePostedEvents<ObjectCreatedEvent>();
    probe->refusedNames = {"bad.txt"};
    prompter.answer(PromptButton::Ok);
    // Index 1 lies between a and b. The refused file stands in the middle of the list to show that
    // it leaves no gap: n1 takes place 1, n2 takes place 2 and b moves on to place 3.
    auto *command = new ImportMediaClipCommand({file("n1.mp4"), file("bad.txt"), file("n2.mp4")}, 0, 1);
    ASSERT_TRUE(pushChecked(command));
    // The command is read only after ASSERT_TRUE has confirmed the push; a refused command has no
    // clips to give.
    const std::vector<quint32> created = command->clipIds();
    ASSERT_EQ(created.size(), 2u);
    const std::vector<quint32> after{a, created[0], created[1], b};
    EXPECT_EQ(clipsIn(0), after);
    EXPECT_EQ(clip(created[0])->getSourcePath(), files.filePath("n1.mp4"));
    // One clip refers to this file, so its key must be counted exactly once as a clip source.
    EXPECT_EQ(referenceCount(clip(created[0])->getSourceResourceKey(), ResourceManager::MediaClipSource), 1u);

    const auto createdEvents = takePostedEvents<ObjectCreatedEvent>();
    ASSERT_EQ(createdEvents.size(), 1u);
    EXPECT_EQ(createdEvents[0]->arrayId, Forvane::MediaClip::locationArrayId);
    // The event carries one bit per possible clip id, 200 in all, with the bits of the two new
    // clips set. Both clips share a single event.
    EXPECT_EQ(createdEvents[0]->objectIds.size(), 200u);
    EXPECT_EQ(createdEvents[0]->objectIds.count(), 2u);
    EXPECT_TRUE(createdEvents[0]->objectIds.test(created[0]) && createdEvents[0]->objectIds.test(created[1]));
    const auto mediaEvents = takePostedEvents<KivOperations::MediaCommandEvent>();
    ASSERT_EQ(mediaEvents.size(), 1u);
    // The import's media event has no clip bit set; the new ids travel in the created event above.
    EXPECT_TRUE(mediaEvents[0]->getMediaClipIds().none());
    expectMatchesRebuild();

    undoStack().undo();
    EXPECT_EQ(clipsIn(0), (std::vector<quint32>{a, b}));
    EXPECT_FALSE(clip(created[0]));
    expectMatchesRebuild();
    undoStack().redo();
    // Compares with the same vector as before the undo, so the redo has to bring the clips back
    // under their first ids. Fresh ids would break later undo steps that refer to the old ones.
    EXPECT_EQ(clipsIn(0), after);
    expectMatchesRebuild();
    // The earlier events were taken above, so an empty queue here shows that neither undo nor redo
    // posts these events again.
    EXPECT_TRUE(takePostedEvents<ObjectCreatedEvent>().empty());
    EXPECT_TRUE(takePostedEvents<KivOperations::MediaCommandEvent>().empty());
}

// The real reader on files that ffmpeg makes.
struct RealFileCase
{
    const char *name;
    // Makes the file in the given folder and returns its path, or an empty string on failure,
    // which the test reports as a failed set-up and not as a refusal.
    std::function<QString(const QString &folder)> make;
    bool accepted;
    // What the refusal says after the file's name.
    const char *refusal = nullptr;
};

// The refusal texts start with a space because they are appended straight after the quoted path.
constexpr const char *notPlayable = " is not a video or still image that can be played.";
// A GIF is named as such, so that the user knows what to do with it.
constexpr const char *gifAnimation =
    " is a GIF animation, which cannot be played; convert it to a video (MP4, say) and import that.";

class RealReaderCases : public MediaClipCommandsTest, public ::testing::WithParamInterface<RealFileCase>
{};

TEST_P(RealReaderCases, AcceptsVideoAndStillsOnly)
{
    // Replaces the fixture's probe, which goes by names, with the one that reads the file.
    setMediaFileProbe(std::make_shared<FfmpegMediaProbe>());
    const QString path = GetParam().make(files.path());
    ASSERT_FALSE(path.isEmpty());
    // The reader is asked directly as well as through the import, so a failure shows whether the
    // reader or the command is at fault.
    EXPECT_EQ(FfmpegMediaProbe().canOpen(path), GetParam().accepted);
    EXPECT_EQ(pushChecked(new ImportMediaClipCommand({path}, 0, -1)), GetParam().accepted);
    ASSERT_EQ(prompter.count(), GetParam().accepted ? 0u : 1u);
    // An accepted case leaves refusal null, so it must return before the text below is built from
    // it.
    if (GetParam().accepted)
        return;
    // Both values go into one arg call, which fills the two places in a single pass. With chained
    // calls, a path containing something like %2 would be taken for a place to fill.
    EXPECT_EQ(prompter.prompts()[0].message.text.toStdString(),
              QStringLiteral("The media clips were not able to be imported.\n\u201C%1\u201D%2")
                  .arg(path, QString::fromUtf8(GetParam().refusal))
                  .toStdString());
}

// Writes a file for a test and returns its path, or an empty string if it could not be opened or
// took fewer bytes than given. The file is closed when the local QFile goes out of scope, so the
// caller can open the path at once.
QString writeText(const QString &folder, const QString &name, const QByteArray &text)
{
    QFile out(QDir(folder).filePath(name));
    // An empty text writes 0 bytes, which equals its size, so an empty file counts as a success;
    // the Empty case relies on that.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return {};
    return out.fileName();
}

// The refused cases cover different reasons: a GIF has its own wording, sound without a picture is
// not enough, and the suffix .mp4 does not help a file with no bytes in it.
INSTANTIATE_TEST_SUITE_P(
    RealReader, RealReaderCases,
    ::testing::Values(
        RealFileCase{"Mp4Clip", [](const QString &f) { return OrvelloTest::makeVideoClip(f, "clip.mp4"); }, true},
        RealFileCase{"MovClip", [](const QString &f) { return OrvelloTest::makeVideoClip(f, "clip.mov"); }, true},
        RealFileCase{"Png", [](const QString &f) { return OrvelloTest::makeStillImage(f, "still.png"); }, true},
        RealFileCase{"Jpeg", [](const QString &f) { return OrvelloTest::makeStillImage(f, "still.jpg"); }, true},
        RealFileCase{"Gif", [](const QString &f) { return OrvelloTest::makeStillImage(f, "moving.gif"); }, false,
                     gifAnimation},
        RealFileCase{"GifNamedPng",
                     [](const QString &f) {
                         // A GIF under a .png name must still get the GIF refusal, which shows
                         // that the content decides and not the suffix. If the rename fails, the
                         // empty path stops the test at its set-up.
                         const QString gif = OrvelloTest::makeStillImage(f, "moving.gif");
                         const QString renamed = QDir(f).filePath("disguised.png");
                         return QFile::rename(gif, renamed) ? renamed : QString();
                     },
                     false, gifAnimation},
        RealFileCase{"AudioOnly", [](const QString &f) { return OrvelloTest::makeAudioClip(f, "tone.wav"); }, false,
                     notPlayable},
        RealFileCase{"Text", [](const QString &f) { return writeText(f, "notes.txt", "not media at all\n"); }, false,
                     notPlayable},
        RealFileCase{"Empty", [](const QString &f) { return writeText(f, "empty.mp4", QByteArray()); }, false,
                     notPlayable}),
    [](const auto &info) { return info.param.name; });

// The import the media library calls: the failure comes back for the view
// to show once, naming each file and why it was refused.
TEST_F(MediaClipCommandsTest, ImportOfFilesThatAreNotMediaSaysWhichAndWhy)
{
    // Takes away the fixture's probe. The text file is still expected to be refused for what it
    // holds, so a null probe must not mean that files are taken unread.
    setMediaFileProbe(nullptr);
    const QString text = writeText(files.path(), "notes.txt", "not media at all\n");
    const QString gone = files.filePath("gone.mp4");
    // Called this way, the import hands its failure back in the result and shows no prompt itself;
    // the caller has to show the text.
    const Talvik::Result<std::vector<quint32>> imported = importMediaClips({text, gone}, 0, -1);
    ASSERT_FALSE(imported);
    // One line per refused file, in the order the paths were given. A file that is not there gets
    // its own reason instead of being called unplayable.
    EXPECT_EQ(imported.error(), QStringLiteral("The media clips were not able to be imported.\n"
                                               "\u201C%1\u201D is not a video or still image that can be played.\n"
                                               "\u201C%2\u201D does not exist.")
                                    .arg(text, gone));
    EXPECT_EQ(prompter.count(), 0u);
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_TRUE(idsIn(Forvane::MediaClip::locationArrayId).empty());

    // Pushed through the command's own precheck the same text is shown.
    EXPECT_FALSE(pushChecked(new ImportMediaClipCommand({text, gone}, 0, -1)));
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.prompts()[0].message.text, imported.error());
}

// Gives the highest resident memory the process has reached so far. The value does not fall when
// memory is freed, so the difference of two calls shows only growth beyond the earlier peak.
std::int64_t peakMemoryBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, hence the factor of 1024.
    return std::int64_t(usage.ru_maxrss) * 1024;
}

// A picture no output can show is refused by the size its header gives,
// before a pixel of it is decoded, and the refusal says why. The bomb here
// would take two hundred megabytes decoded, and seconds.
TEST_F(MediaClipCommandsTest, ImportRefusesAPictureBombByItsHeaderWithoutDecodingIt)
{
    setMediaFileProbe(std::make_shared<FfmpegMediaProbe>());
    // 16384 × 12288 is 201,326,592 pixels. Neither side is above 16384, so it is the limit of 67
    // million pixels in all that refuses this picture.
    const QString bomb = OrvelloTest::makePictureBomb(files.path(), "bomb.png", 16384, 12288);
    ASSERT_FALSE(bomb.isEmpty());
    // The file stays under 2 MB, so its size on disk gives no hint of how large it would be when
    // decoded.
    ASSERT_LT(QFileInfo(bomb).size(), 2 << 20);
    const std::int64_t before = peakMemoryBytes();
    const Talvik::Result<std::vector<quint32>> imported = importMediaClips({bomb}, 0, -1);
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error(),
              QStringLiteral("The media clips were not able to be imported.\n"
                             "\u201C%1\u201D cannot be used as a media clip: its frames are 16384 \u00D7 12288 "
                             "pixels, larger than any output can show (at most 16384 pixels on a side and 67 million "
                             "pixels in all).")
                  .arg(bomb));
    // Even at one byte a pixel the decoded picture would need 192 MB, so a peak that grows by less
    // than 64 MB rules out a decoded frame.
    EXPECT_LT(peakMemoryBytes() - before, std::int64_t(64) << 20);
    EXPECT_TRUE(idsIn(Forvane::MediaClip::locationArrayId).empty());

    // A picture within the bounds is still taken.
    const QString wide = OrvelloTest::makePictureBomb(files.path(), "wide.png", 3840, 1080);
    // 3840 × 1080 is about 4.1 million pixels, well inside both limits. It comes from the same
    // generator, so the refusal above is due to the size and not to the way the file is made.
    ASSERT_FALSE(wide.isEmpty());
    EXPECT_TRUE(FfmpegMediaProbe().canOpen(wide));
}

// The check of one file in a process of its own: its answer, then its peak
// memory in kilobytes, on standard output.
const OrvelloTest::ChildMode checkInChild("check-media-file", [](const QStringList &arguments) {
    // value(0) yields an empty string if no argument was passed, where indexing would be out of
    // range.
    const bool accepted = FfmpegMediaProbe().canOpen(arguments.value(0));
    // Read after the check, so that the peak includes whatever the check allocated.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // The parent looks for the word "checked" and splits the line at its spaces, so the word, the
    // order of the two numbers and the single spaces must match what it expects.
    std::printf("checked %d %ld\n", accepted ? 1 : 0, long(usage.ru_maxrss));
    // Output to a pipe is held in a buffer, so it is flushed here and does not depend on how the
    // child process ends.
    std::fflush(stdout);
    return 0;
});

// A large still of many bytes a pixel is a small file that decodes to half a
// gigabyte: the check reads its header and never decodes its frame, so that
// the window is not held for seconds and memory stays low. Measured in a
// process of its own, where nothing else has raised the peak.
TEST_F(MediaClipCommandsTest, ALargeStillOfSixteenBitChannelsIsCheckedWithoutDecodingItsFrame)
{
    // Four channels of 16 bits make 8 bytes a pixel: 8192 × 8192 × 8 is 512 MB decoded. Its
    // 67,108,864 pixels are about the 67 million that the size refusal names, and a still of this
    // size must be accepted.
    const QString still = OrvelloTest::makeFlatStill(files.path(), "deep.png", 8192, 8192, "rgba64be");
    ASSERT_FALSE(still.isEmpty());
    ASSERT_LT(QFileInfo(still).size(), 4 << 20);
    // The mode's name must be the one registered above, or the child would not run the check.
    const std::unique_ptr<QProcess> child = OrvelloTest::startChild("check-media-file", {still});
    // Waits up to two minutes; a child that is still running then fails the test here.
    ASSERT_TRUE(child->waitForFinished(120000));
    const QString output = QString::fromUtf8(child->readAllStandardOutput());
    // Searches for the word instead of reading from the start, so that other output ahead of it
    // does no harm.
    const qsizetype at = output.indexOf(QStringLiteral("checked "));
    ASSERT_GE(at, 0) << qPrintable(output);
    // Keeps the rest of that one line and splits it: "checked 1 90000" gives the word, the answer
    // at 1 and the peak in kilobytes at 2.
    const QStringList answer = output.mid(at).section(u'\n', 0, 0).split(u' ');
    ASSERT_GE(answer.size(), 3) << qPrintable(answer.join(u' '));
    EXPECT_EQ(answer.at(1), QStringLiteral("1"));
    // AddressSanitizer's shadow memory and quarantine add to the peak; the
    // decoded frame alone would still pass 512 MB.
#ifdef __SANITIZE_ADDRESS__
    constexpr long long peakKilobytes = 448 * 1024;
#else
    // 256 MB is half of what the decoded frame alone would take, so a check that decoded it could
    // not stay below.
    constexpr long long peakKilobytes = 256 * 1024;
#endif
    EXPECT_LT(answer.at(2).trimmed().toLongLong(), peakKilobytes) << "peak kilobytes of the check";

    // The import takes it.
    setMediaFileProbe(std::make_shared<FfmpegMediaProbe>());
    QElapsedTimer timer;
    timer.start();
    const Talvik::Result<std::vector<quint32>> imported = importMediaClips({still}, 0, -1);
    // The time goes into the test report only. It is not compared with a limit, as that would
    // depend on the machine.
    RecordProperty("import_ms", int(timer.elapsed()));
    ASSERT_TRUE(imported) << qPrintable(imported.error());
    EXPECT_EQ(imported->size(), 1u);
}

// Stills of other pixel formats and file formats: each decoder tells its
// picture's format from the header, before it asks for the frame.
TEST_F(MediaClipCommandsTest, StillsOfEveryPixelFormatAreJudgedByTheirHeader)
{
    struct Case
    {
        const char *fileName;
        const char *pixelFormat;
    };
    const Case cases[] = {
        {"grey.png", "gray"},     {"grey16.png", "gray16be"}, {"rgb48.png", "rgb48be"}, {"grey-alpha.png", "ya16be"},
        {"flat.jpg", "yuvj420p"}, {"flat.bmp", "bgr24"},      {"flat.tif", "rgba64le"},
    };
    // A file that cannot be made ends the test, while a wrong judgement is noted and the remaining
    // formats are still tried. At 320 × 200 the size limits play no part.
    for (const Case &c : cases) {
        const QString path = OrvelloTest::makeFlatStill(files.path(), c.fileName, 320, 200, c.pixelFormat);
        ASSERT_FALSE(path.isEmpty()) << c.fileName;
        EXPECT_TRUE(FfmpegMediaProbe().canOpen(path)) << c.fileName;
    }
}

TEST_F(MediaClipCommandsTest, ImportOfSomeFilesNamesTheRefusedOnesAndGivesTheNewClips)
{
    probe->refusedNames = {"b.txt"};
    prompter.answer(PromptButton::Ok);
    // The refused file stands between two good ones, so the result must hold the ids of a.mp4 and
    // c.mp4, in the order in which they lie in the folder.
    const Talvik::Result<std::vector<quint32>> imported =
        importMediaClips({file("a.mp4"), file("b.txt"), file("c.mp4")}, 0, -1);
    ASSERT_TRUE(imported) << qPrintable(imported.error());
    EXPECT_EQ(imported->size(), 2u);
    EXPECT_EQ(clipsIn(0), *imported);
    // Two new clips make one undo step, so a single undo takes back the whole import.
    EXPECT_EQ(undoStack().count(), 1);
    ASSERT_EQ(prompter.count(), 1u);
    // When some files are accepted, the reasons go into the prompt's details and the heading stays
    // short; when none is, they follow the heading in the text itself.
    EXPECT_EQ(prompter.prompts()[0].message.detailedText,
              QStringLiteral("\u201C%1\u201D is not a video or still image that can be played.").arg(file("b.txt")));

    // Cancelled: nothing to show, nothing pushed.
    prompter.clear();
    prompter.answer(PromptButton::Cancel);
    const Talvik::Result<std::vector<quint32>> cancelled = importMediaClips({file("d.mp4"), file("b.txt")}, 0, -1);
    EXPECT_FALSE(cancelled);
    // A failed result with an empty error means that the user cancelled. A caller that shows
    // errors has to test for this, or it would show an empty message.
    EXPECT_TRUE(cancelled.error().isEmpty());
    EXPECT_EQ(undoStack().count(), 1);
}

TEST_F(MediaClipCommandsTest, RealReaderNeverFetchesWhatAPlaylistNames)
{
    OrvelloTest::LocalHttpServer server;
    // Without a listening server the count of 0 requests at the end would prove nothing.
    ASSERT_TRUE(server.isListening());
    const QString segment = OrvelloTest::makeVideoClip(files.path(), "segment.ts");
    ASSERT_FALSE(segment.isEmpty());
    // A well-formed playlist with one segment, whose address points at the local server. A reader
    // that followed it would have to send a request there.
    const QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\n" +
                                server.url("/segment.ts").toEncoded() + "\n#EXT-X-ENDLIST\n";
    const QString path = writeText(files.path(), "remote.m3u8", playlist);
    ASSERT_FALSE(path.isEmpty());

    EXPECT_FALSE(FfmpegMediaProbe().canOpen(path));
    setMediaFileProbe(std::make_shared<FfmpegMediaProbe>());
    EXPECT_FALSE(pushChecked(new ImportMediaClipCommand({path}, 0, -1)));
    EXPECT_EQ(texts(), QStringList{noneImported});
    // Counts requests over both the direct check and the import, so neither of them may have
    // contacted the server.
    EXPECT_EQ(server.requestCount(), 0);
}

// A playlist or list file opens other files: as a clip it would read what
// it names, not itself.
TEST_F(MediaClipCommandsTest, RealReaderOpensNoFileThatAPlaylistOrListNames)
{
    const QString segment = OrvelloTest::makeVideoClip(files.path(), "segment.ts");
    const QString clipPath = OrvelloTest::makeVideoClip(files.path(), "clip.mp4");
    ASSERT_FALSE(segment.isEmpty());
    ASSERT_FALSE(clipPath.isEmpty());
    // Two numbered pictures, so that the pattern frame%03d.png would find a sequence if the reader
    // expanded it.
    OrvelloTest::makeStillImage(files.path(), "frame001.png");
    OrvelloTest::makeStillImage(files.path(), "frame002.png");
    // A picture whose own name reads as the pattern of a numbered sequence
    // is read as itself.
    const QString patterned = QDir(files.path()).filePath("frame%03d.png");
    // The copy's name holds the characters %03d literally. It is a real picture under a name that
    // could be misread as a pattern.
    ASSERT_TRUE(QFile::copy(QDir(files.path()).filePath("frame001.png"), patterned));
    struct Case
    {
        const char *name;
        QString path;
    };
    // The playlists name their segment once relative to the playlist and once by its full path,
    // and the concat list names a clip beside it. The files named do exist, so a reader that
    // followed them would succeed.
    const std::vector<Case> cases{
        {"LocalHls", writeText(files.path(), "local.m3u8",
                               "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\nsegment.ts\n"
                               "#EXT-X-ENDLIST\n")},
        {"AbsoluteHls", writeText(files.path(), "absolute.m3u8",
                                  "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\n" +
                                      segment.toUtf8() + "\n#EXT-X-ENDLIST\n")},
        {"Concat", writeText(files.path(), "list.ffconcat", "ffconcat version 1.0\nfile clip.mp4\n")},
    };
    // The segment opens when it is given directly, so the refusals in the loop below are due to
    // the playlists and not to a bad segment.
    EXPECT_TRUE(FfmpegMediaProbe().canOpen(segment));
    EXPECT_TRUE(FfmpegMediaProbe().canOpen(patterned));
    for (const Case &c : cases) {
        ASSERT_FALSE(c.path.isEmpty()) << c.name;
        EXPECT_FALSE(FfmpegMediaProbe().canOpen(c.path)) << c.name;
    }
}

// --- Paste ------------------------------------------------------------------

TEST_F(MediaClipCommandsTest, PasteMakesNewFoldersAndClipsAtTheEndAndUndoTakesThemOut)
{
    const quint32 target = addFolder(0, "Target");
    const quint32 existing = addClip(target, file("old.mp4"));
    const quint32 source = addFolder(0, "Source");
    const quint32 original = addClip(source, file("a.mp4"), "A");

    // The values are the name, the number of direct subfolders, the subfolders, the number of
    // direct clips, the clips and the folder's id. The counts do not include deeper levels: the
    // selection says 1 folder although Outer holds another. A clip entry gives its name, path and
    // id.
    MediaFolderContents inner{"Inner", 0, {}, 1, {{"B", file("b.mp4"), 77}}, 99};
    MediaFolderContents outer{"Outer", 1, {inner}, 1, {{"A", file("a.mp4"), qint32(original)}}, qint32(source)};
    MediaFolderContents selection{"", 1, {outer}, 1, {{"C", file("c.mp4"), 12}}, qint32(source)};

    auto *command = new PasteMediaClipCommand(selection, qint32(target), 0);
    ASSERT_TRUE(pushChecked(command));
    const std::vector<quint32> folders = command->folderIds();
    const std::vector<quint32> clips = command->clipIds();
    // The new folders are listed parent first, so Outer is folders[0] and Inner is folders[1].
    ASSERT_EQ(folders.size(), 2u);
    // The clips are listed from the deepest folder up: B in Inner is clips[0], A in Outer is
    // clips[1] and C in the target is clips[2].
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_NE(clips[1], original); // the entries' ids are not reused
    EXPECT_EQ(subfoldersOf(target), std::vector<quint32>{folders[0]});
    EXPECT_EQ(subfoldersOf(folders[0]), std::vector<quint32>{folders[1]});
    EXPECT_EQ(folder(folders[0])->getUserName(), "Outer");
    EXPECT_EQ(clipsIn(folders[1]), std::vector<quint32>{clips[0]});
    EXPECT_EQ(clipsIn(folders[0]), std::vector<quint32>{clips[1]});
    // C goes after the clip that is already there, although the command's last argument is 0.
    EXPECT_EQ(clipsIn(target), (std::vector<quint32>{existing, clips[2]}));
    EXPECT_EQ(clip(clips[2])->getName(), "C");
    EXPECT_EQ(takePostedEvents<KivOperations::MediaCommandEvent>().size(), 1u);
    expectMatchesRebuild();

    undoStack().undo();
    // The undo removes only what the paste brought in; the target's earlier clip keeps its place.
    EXPECT_EQ(clipsIn(target), std::vector<quint32>{existing});
    EXPECT_TRUE(subfoldersOf(target).empty());
    EXPECT_FALSE(folder(folders[1]));
    expectMatchesRebuild();
    undoStack().redo();
    EXPECT_EQ(clipsIn(target), (std::vector<quint32>{existing, clips[2]}));
    EXPECT_EQ(clipsIn(folders[1]), std::vector<quint32>{clips[0]});
    expectMatchesRebuild();
    EXPECT_TRUE(takePostedEvents<KivOperations::MediaCommandEvent>().empty());
}

TEST_F(MediaClipCommandsTest, PasteChecksFolderThenClipCapacity)
{
    // 254 folders leave room for one, as the message says, so a paste of two is refused as a whole
    // and X is not created alone.
    for (int i = 0; i < 254; ++i)
        addFolder(0, QStringLiteral("F%1").arg(i));
    MediaFolderContents two{"", 2, {{"X", 0, {}, 0, {}, -1}, {"Y", 0, {}, 0, {}, -1}}, 0, {}, -1};
    EXPECT_FALSE(pushChecked(new PasteMediaClipCommand(two, 0, 0)));
    // A summary is the title, a colon and the text. This prompt has no title, so the line starts
    // with the colon.
    EXPECT_EQ(prompter.summaries(), QStringList{": There is insufficient capacity to create these folders."});
    EXPECT_EQ(prompter.prompts()[0].message.informativeText,
              "You can only create 1 more folder(s) in this location file.");
}

TEST_F(MediaClipCommandsTest, PasteOfNothingOrIntoAGoneFolderIsRefused)
{
    // Contents without folders or clips leave nothing to paste, and 57 names a folder that was not
    // made. Both are refused without a prompt, unlike a lack of room.
    EXPECT_FALSE(pushChecked(new PasteMediaClipCommand(MediaFolderContents{}, 0, 0)));
    MediaFolderContents one{"", 0, {}, 1, {{"A", file("a.mp4"), 1}}, 0};
    EXPECT_FALSE(pushChecked(new PasteMediaClipCommand(one, 57, 0)));
    EXPECT_EQ(prompter.count(), 0u);
}

// --- Move -------------------------------------------------------------------

TEST_F(MediaClipCommandsTest, MoveAppendsToTheTargetAndUndoAppendsToTheOldFolder)
{
    const quint32 source = addFolder(0, "Source");
    const quint32 target = addFolder(0, "Target");
    const quint32 a = addClip(source, file("a.mp4"));
    const quint32 b = addClip(source, file("b.mp4"));
    const quint32 c = addClip(source, file("c.mp4"));
    const quint32 t = addClip(target, file("t.mp4"));
    const quint32 sub = addFolder(source, "Sub");
    const quint32 inSub = addClip(sub, file("s.mp4"));

    // The clip entries carry no names or paths: a move finds its objects by id. The selection
    // takes Sub with its clip and a from the source, and leaves b and c there.
    MediaFolderContents selection{
        "", 1, {{"Sub", 0, {}, 1, {{"", "", qint32(inSub)}}, qint32(sub)}}, 1, {{"", "", qint32(a)}}, qint32(source)};
    ASSERT_TRUE(pushChecked(new MoveMediaClipCommand(selection, qint32(target))));
    EXPECT_EQ(clipsIn(source), (std::vector<quint32>{b, c}));
    EXPECT_EQ(clipsIn(target), (std::vector<quint32>{t, a}));
    EXPECT_EQ(subfoldersOf(target), std::vector<quint32>{sub});
    // Moving a folder changes its parent only. It keeps its id, and the clip inside it stays where
    // it was.
    EXPECT_EQ(folder(sub)->parentId, target);
    EXPECT_EQ(clipsIn(sub), std::vector<quint32>{inSub});
    EXPECT_EQ(takePostedEvents<KivOperations::MediaCommandEvent>().size(), 1u);
    expectMatchesRebuild();

    undoStack().undo();
    // The source began as a, b, c. The undo puts a back at the end, so the clips return to their
    // folder but not to their old order.
    EXPECT_EQ(clipsIn(source), (std::vector<quint32>{b, c, a}));
    EXPECT_EQ(clipsIn(target), std::vector<quint32>{t});
    EXPECT_EQ(folder(sub)->parentId, source);
    expectMatchesRebuild();
    undoStack().redo();
    EXPECT_EQ(clipsIn(target), (std::vector<quint32>{t, a}));
    expectMatchesRebuild();
}

// The tree is Source with clip a and Sub, Sub with Deeper, and Other with clip elsewhere. The
// cases try what a move must turn down.
TEST_F(MediaClipCommandsTest, MoveIsRefusedWhereItWouldChangeNothingOrBreakTheTree)
{
    const quint32 source = addFolder(0, "Source");
    const quint32 a = addClip(source, file("a.mp4"));
    const quint32 sub = addFolder(source, "Sub");
    const quint32 deeper = addFolder(sub, "Deeper");
    const quint32 other = addFolder(0, "Other");
    const quint32 elsewhere = addClip(other, file("e.mp4"));

    struct Case
    {
        const char *name;
        MediaFolderContents contents;
        qint32 target;
    };
    // Sub on its own. Moved into itself or into Deeper, which lies below it, it would form a ring
    // cut off from the root.
    const MediaFolderContents subOnly{"", 1, {{"Sub", 0, {}, 0, {}, qint32(sub)}}, 0, {}, qint32(source)};
    // The other cases name a clip id or a target that does not exist, mix clips from two folders,
    // keep a clip where it already is, or select nothing.
    const std::vector<Case> cases{
        {"IntoItsOwnFolder", {"", 0, {}, 1, {{"", "", qint32(a)}}, qint32(source)}, qint32(source)},
        {"FolderIntoItself", subOnly, qint32(sub)},
        {"FolderBelowItself", subOnly, qint32(deeper)},
        {"ClipThatIsGone", {"", 0, {}, 1, {{"", "", 150}}, qint32(source)}, qint32(other)},
        {"ClipsOfTwoFolders", {"", 0, {}, 2, {{"", "", qint32(a)}, {"", "", qint32(elsewhere)}}, -1}, qint32(other)},
        {"TargetThatIsGone", {"", 0, {}, 1, {{"", "", qint32(a)}}, qint32(source)}, 200},
        {"Nothing", {}, qint32(other)},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(pushChecked(new MoveMediaClipCommand(c.contents, c.target))) << c.name;
    }
    // Checked once after the loop: none of the refusals may leave an undo step or show a prompt.
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(prompter.count(), 0u);
}

// --- Set path ---------------------------------------------------------------

class SetPathTest : public MediaClipCommandsTest
{
protected:
    // The media clip model's top level: one row per clip with its id and
    // missing flag.
    void fillModel()
    {
        // The missing flag is taken from the disk at this moment, so a test must move or delete
        // its files first and fill the model afterwards. Rows from an earlier call are dropped.
        model.clear();
        for (quint32 id : idsIn(Forvane::MediaClip::locationArrayId)) {
            auto *item = new QStandardItem(clip(id)->getName());
            item->setData(id, SetMediaClipPathCommand::objectIdRole);
            // The path is looked up by the clip's resource key and not read from its stored source
            // path, so editing the stored path alone does not change the flag. A key for which no
            // path is found counts as missing.
            const QString path = resources().findResource(clip(id)->getSourceResourceKey());
            item->setData(path.isEmpty() || !QFileInfo::exists(path), SetMediaClipPathCommand::missingRole);
            model.appendRow(item);
        }
    }

    QStandardItemModel model;
};

TEST_F(SetPathTest, SameContentIsRefusedSilently)
{
    // Two files with the same bytes. While the clip's own file exists, pointing the clip at the
    // copy would change nothing, so the command is refused.
    const quint32 a = addClip(0, file("a.mp4", "same bytes"));
    const QString copy = file("copy.mp4", "same bytes");
    fillModel();
    EXPECT_FALSE(pushChecked(new SetMediaClipPathCommand(&model, qint32(a), copy)));
    EXPECT_EQ(prompter.count(), 0u);
}

// Once the clip's own file has gone, a file of the same content names the
// clip's file anew: the key and the media stay, the path is the new one.
TEST_F(SetPathTest, SameContentNamesTheClipsFileAnewOnceItsOwnHasGone)
{
    const QString dock = file("dock.mov", "same bytes");
    const quint32 a = addClip(0, dock);
    const QUuid key = clip(a)->getSourceResourceKey();
    const QString elsewhere = QFileInfo(dock).absolutePath() + "/elsewhere.mov";
    // The rename keeps the bytes and removes the old path. It has to come before fillModel, so
    // that the clip is marked as missing.
    ASSERT_TRUE(QFile::rename(dock, elsewhere));
    fillModel();
    ASSERT_TRUE(pushChecked(new SetMediaClipPathCommand(&model, qint32(a), elsewhere)));
    EXPECT_EQ(clip(a)->getSourcePath().toStdString(), elsewhere.toStdString());
    EXPECT_EQ(clip(a)->getSourceResourceKey(), key);
    EXPECT_EQ(prompter.count(), 0u);
    undoStack().undo();
    // The undo restores the old path even though no file is there any more.
    EXPECT_EQ(clip(a)->getSourcePath().toStdString(), dock.toStdString());
}

TEST_F(SetPathTest, AnExistingFileChangesOnlyThisClipAndRenewsItsMediaResources)
{
    addPanoramaWithContent();
    const quint32 a = addClip(0, file("a.mov"));
    const quint32 playlist = addPlaylistPlaying({a});
    const auto resourceIds = idsIn(Kiv::MediaResource::arrayId);
    // Asserted because the lines below index into the list. Both resources belong to the one clip
    // that is played.
    ASSERT_EQ(resourceIds.size(), 2u);
    const QUuid oldUuid = committed<Kiv::MediaResource>(resourceIds[0])->getUuid();
    EXPECT_EQ(committed<Kiv::MediaResource>(resourceIds[0])->getSuffix(), "mov");
    const QUuid oldKey = clip(a)->getSourceResourceKey();
    fillModel();

    // The clip is used by a playlist, so the command asks first; without a Yes it would not go
    // through.
    prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(pushChecked(new SetMediaClipPathCommand(&model, qint32(a), file("new.mp4"))));
    EXPECT_EQ(prompter.summaries(), QStringList{"Items are in use: Other media clips are using this piece of "
                                                "media.\nDo you wish to continue?"});
    EXPECT_EQ(clip(a)->getSourcePath(), files.filePath("new.mp4"));
    EXPECT_NE(clip(a)->getSourceResourceKey(), oldKey);
    // The clip was the only one to refer to the old file, so its count must fall to 0 and not stay
    // behind at 1.
    EXPECT_EQ(referenceCount(oldKey, ResourceManager::MediaClipSource), 0u);
    // Both resources must get a new uuid along with the new suffix, so that the changed file is
    // not taken for the old one.
    for (quint32 resourceId : resourceIds) {
        EXPECT_NE(committed<Kiv::MediaResource>(resourceId)->getUuid(), oldUuid);
        EXPECT_EQ(committed<Kiv::MediaResource>(resourceId)->getSuffix(), "mp4");
    }
    // The new playlist's own empty action comes first.
    EXPECT_EQ(clipIdsOf(playlist), (std::vector<quint32>{Archive::noObjectId, a}));
    expectMatchesRebuild();
    undoStack().undo();
    // The key, the path and the suffix come back together; a clip with its old key but new
    // resources would no longer fit the rebuild that follows.
    EXPECT_EQ(clip(a)->getSourceResourceKey(), oldKey);
    EXPECT_EQ(clip(a)->getSourcePath(), files.filePath("a.mov"));
    EXPECT_EQ(committed<Kiv::MediaResource>(resourceIds[0])->getSuffix(), "mov");
    expectMatchesRebuild();
}

TEST_F(SetPathTest, AUsedClipIsLeftAloneUnlessTheAnswerIsYes)
{
    addPanoramaWithContent();
    const quint32 a = addClip(0, file("a.mp4"));
    addPlaylistPlaying({a});
    fillModel();
    // No and Cancel have the same effect here. Neither push changes the clip, so the second round
    // asks the same question again, which makes 2 prompts.
    for (const PromptButton answer : {PromptButton::No, PromptButton::Cancel}) {
        prompter.answer(answer);
        EXPECT_FALSE(pushChecked(new SetMediaClipPathCommand(&model, qint32(a), file("new.mp4"))));
    }
    EXPECT_EQ(prompter.count(), 2u);
    EXPECT_EQ(prompter.prompts()[0].defaultButton, PromptButton::No);
}

TEST_F(SetPathTest, RelinkingAMissingClipWithYesRelinksTheOthersFoundByName)
{
    // Clip a is relinked by hand, to a file with a different name. The others are left for the
    // search in the chosen file's folder.
    const QString oldFolder = files.filePath("old");
    const quint32 a = addClip(0, file("old/a.mp4"));
    const quint32 b = addClip(0, file("old/b.mp4"));
    const quint32 c = addClip(0, file("old/c.mp4"));
    // This clip's file stays on disk. A file of the same name is placed in the new folder below,
    // and the clip must still keep its own path.
    const quint32 present = addClip(0, file("present.mp4"));
    // Written on Windows: only the last part after a backslash is the name.
    const quint32 windows = addClip(0, file("old/w.mp4"));
    commitEdit([&] {
        // Only the stored path is edited. The resource key still leads to old/w.mp4, so the clip
        // turns up as missing once that folder is deleted.
        KivOperations::editedRecord<Forvane::MediaClip>(Forvane::MediaClip::locationArrayId, windows)
            .setSourcePath(QStringLiteral("C:\\Media\\w.mp4"));
    });
    // A stored path naming the parent folder must not match the folder
    // searched or anything in it.
    const quint32 dots = addClip(0, file("old/dots.mp4"));
    commitEdit([&] {
        KivOperations::editedRecord<Forvane::MediaClip>(Forvane::MediaClip::locationArrayId, dots)
            .setSourcePath(QStringLiteral("/somewhere/.."));
    });
    // Only the name counts: a stored path that climbs out of the folder
    // searched finds nothing there, even where the climb would find a file.
    const quint32 climbing = addClip(0, file("old/x.mp4"));
    commitEdit([&] {
        KivOperations::editedRecord<Forvane::MediaClip>(Forvane::MediaClip::locationArrayId, climbing)
            .setSourcePath(QStringLiteral("../outside/x.mp4"));
    });
    // Seen from the folder new, "../outside/x.mp4" leads to this very file. A search that joined
    // the whole stored path to the folder would find it.
    file("outside/x.mp4", "elsewhere");
    ASSERT_TRUE(QDir(oldFolder).removeRecursively());
    // The new folder offers files for b, w and present, but none for c, so c has to stay missing.
    file("new/a2.mp4");
    file("new/b.mp4");
    file("new/w.mp4");
    file("new/present.mp4");
    fillModel();

    // Records the key and path of each clip after the edits above, which is the state that the
    // undo has to bring back.
    std::map<quint32, std::pair<QUuid, QString>> before;
    for (quint32 id : {a, b, c, present, windows, dots, climbing})
        before[id] = {clip(id)->getSourceResourceKey(), clip(id)->getSourcePath()};

    prompter.answer(PromptButton::Yes);
    auto *command = new SetMediaClipPathCommand(&model, qint32(a), files.filePath("new/a2.mp4"));
    ASSERT_TRUE(pushChecked(command));
    const auto prompt = prompter.prompts().at(0);
    EXPECT_EQ(prompt.message.title, "Set Media Clip Path");
    EXPECT_EQ(prompt.message.text, "There are other missing media clips.");
    EXPECT_EQ(prompt.message.informativeText, "Do you want to search the same folder for other missing media clips?");
    EXPECT_EQ(prompt.buttons, PromptButton::Yes | PromptButton::No | PromptButton::Cancel);

    EXPECT_EQ(clip(a)->getSourcePath(), files.filePath("new/a2.mp4"));
    EXPECT_EQ(clip(b)->getSourcePath(), QFileInfo(files.filePath("new/b.mp4")).absoluteFilePath());
    EXPECT_EQ(clip(windows)->getSourcePath(), QFileInfo(files.filePath("new/w.mp4")).absoluteFilePath());
    // The four that must not change: c has no file of its name in the new folder, present was not
    // missing, and dots and climbing have stored paths that must find nothing.
    EXPECT_EQ(clip(c)->getSourcePath(), before[c].second);
    EXPECT_EQ(clip(present)->getSourcePath(), before[present].second);
    EXPECT_EQ(clip(dots)->getSourcePath(), before[dots].second);
    EXPECT_EQ(clip(climbing)->getSourcePath(), before[climbing].second);
    for (quint32 id : {a, b, windows})
        EXPECT_FALSE(clip(id)->getSourceResourceKey().isNull()) << id;
    expectMatchesRebuild();

    // Relinking the chosen clip and those found by the search is a single step, so one undo
    // restores all seven clips.
    undoStack().undo();
    for (quint32 id : {a, b, c, present, windows, dots, climbing}) {
        EXPECT_EQ(clip(id)->getSourceResourceKey(), before[id].first) << id;
        EXPECT_EQ(clip(id)->getSourcePath(), before[id].second) << id;
    }
    expectMatchesRebuild();
    undoStack().redo();
    EXPECT_EQ(clip(b)->getSourcePath(), QFileInfo(files.filePath("new/b.mp4")).absoluteFilePath());
    expectMatchesRebuild();
}

TEST_F(SetPathTest, TheSearchAnswerDecidesHowManyClipsChange)
{
    struct Case
    {
        // No relinks only the chosen clip, Yes also the others that are found, and Cancel gives up
        // the whole command, including the path that was chosen by hand.
        PromptButton answer;
        bool pushed;
        bool otherRelinked;
    };
    for (const Case c : {Case{PromptButton::No, true, false}, Case{PromptButton::Cancel, false, false},
                         Case{PromptButton::Yes, true, true}}) {
        // The clips of earlier rounds stay in the library, so the stack and the prompts are
        // cleared for each round to be counted alone.
        undoStack().clear();
        prompter.clear();
        // Gives each answer its own folders, so that the files of one round do not collide with
        // those of another.
        const QString tag = QString::number(int(c.answer));
        const quint32 a = addClip(0, file(tag + "/old/a.mp4"));
        const quint32 b = addClip(0, file(tag + "/old/b.mp4"));
        ASSERT_TRUE(QDir(files.filePath(tag + "/old")).removeRecursively());
        file(tag + "/new/a.mp4");
        file(tag + "/new/b.mp4");
        fillModel();
        prompter.answer(c.answer);
        EXPECT_EQ(pushChecked(new SetMediaClipPathCommand(&model, qint32(a), files.filePath(tag + "/new/a.mp4"))),
                  c.pushed);
        // The old path has "/old/" where the new one has "/new/", so this part alone tells whether
        // b was relinked.
        EXPECT_EQ(clip(b)->getSourcePath().contains("/new/"), c.otherRelinked);
        EXPECT_EQ(prompter.count(), 1u);
    }
}

TEST_F(SetPathTest, AClipThatIsGoneIsRefused)
{
    // There are no clips, so the model is empty. Id 12 lies in the valid range but is unused, and
    // -1 is no id at all; both are refused without a prompt.
    fillModel();
    EXPECT_FALSE(pushChecked(new SetMediaClipPathCommand(&model, 12, file("a.mp4"))));
    EXPECT_FALSE(pushChecked(new SetMediaClipPathCommand(&model, -1, file("a.mp4"))));
    EXPECT_EQ(prompter.count(), 0u);
}

// --- Rename -----------------------------------------------------------------

TEST_F(MediaClipCommandsTest, RenameExchangesTheNameAndRefusesNoChange)
{
    const quint32 a = addClip(0, file("a.mp4"), "Intro");
    struct Case
    {
        qint32 id;
        QString name;
        bool pushed;
        QString stored;
    };
    // The order matters, as each case starts from the name the one before it left. A line break is
    // stored as a space, so the second "Two\nlines" equals the stored "Two lines" and is refused
    // as no change.
    const std::vector<Case> cases{
        {qint32(a), "Intro", false, "Intro"},
        {qint32(a), "Two\nlines", true, "Two lines"},
        {qint32(a), "Two lines", false, "Two lines"},
        {qint32(a), "Two\nlines", false, "Two lines"},
        {199, "Gone", false, "Two lines"},
        {-1, "None", false, "Two lines"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pushChecked(new RenameMediaClipCommand(c.id, c.name)), c.pushed) << c.name.toStdString();
        // Also checked after a refusal, which must leave the stored name alone, even when the id
        // given was another one.
        EXPECT_EQ(clip(a)->getName(), c.stored);
    }
    EXPECT_EQ(undoStack().undoText(), "Set Media Clip Name");
    // Only one of the six renames was pushed, so one undo leads straight back to the first name.
    undoStack().undo();
    EXPECT_EQ(clip(a)->getName(), "Intro");
    undoStack().redo();
    EXPECT_EQ(clip(a)->getName(), "Two lines");
    // Counted over the push, the undo and the redo together: the push alone posts the event.
    EXPECT_EQ(takePostedEvents<KivOperations::MediaCommandEvent>().size(), 1u);
}

} // namespace
