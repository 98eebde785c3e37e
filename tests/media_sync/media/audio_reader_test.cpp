/*
 * Checks an audio reader against ffprobe and ffmpeg on short clips generated into a temporary
 * folder. A reader is opened on a path, read() then hands out 16-bit samples in order, and a
 * seekTo() or a followClock() correction shows at the next read. The seek and clock tests
 * therefore do a short read first and ask lastPositionMs() afterwards.
 */
#include "media_sync/media/audio_reader.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/run_tool.h"
#include "orvello_test/temp_dir.h"

#include <QJsonObject>
#include <gtest/gtest.h>

#include <climits>

using namespace OrvelloTest;

namespace {

struct AudioCase
{
    const char *fileName;
    int sampleRate;
    int channels;
    const char *decoder;
};

class AudioReaderProperties : public ::testing::TestWithParam<AudioCase>
{};

TEST_P(AudioReaderProperties, MatchFfprobe)
{
    const AudioCase &c = GetParam();
    TempDir dir;
    const QString path = makeAudioClip(dir.path(), c.fileName, 1.5, c.sampleRate, c.channels);
    ASSERT_FALSE(path.isEmpty());
    const QJsonObject audio = probeStream(path, "audio");
    const QJsonObject format = probeMedia(path).value("format").toObject();

    AudioReader reader;
    ASSERT_TRUE(reader.open(path));
    // The name of the decoder, which for MP3 is not the codec's.
    EXPECT_EQ(reader.codecName(), c.decoder);
    // The reader's name may extend the codec name ffprobe gives: "mp3float" starts with "mp3",
    // while "flac" simply equals it.
    EXPECT_TRUE(QString(c.decoder).startsWith(audio.value("codec_name").toString()));
    EXPECT_EQ(reader.sampleRate(), audio.value("sample_rate").toString().toInt());
    EXPECT_EQ(reader.sampleRate(), c.sampleRate);
    EXPECT_EQ(reader.channelCount(), c.channels);
    // ffprobe states the duration as text in seconds; the cast cuts off fractions of a
    // millisecond, so the reader has to truncate as well, not round.
    EXPECT_EQ(reader.durationMs(), qint64(format.value("duration").toString().toDouble() * 1000));

    // Closing has to clear the properties, or the last file's values would pass for those of an
    // open one.
    reader.close();
    EXPECT_EQ(reader.sampleRate(), 0);
    EXPECT_EQ(reader.channelCount(), 0);
    EXPECT_EQ(reader.durationMs(), 0);
    EXPECT_TRUE(reader.codecName().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, AudioReaderProperties,
                         ::testing::Values(AudioCase{"tone.wav", 44100, 2, "pcm_s16le"},
                                           AudioCase{"tone.mp3", 48000, 2, "mp3float"},
                                           AudioCase{"tone.m4a", 44100, 1, "aac"},
                                           AudioCase{"tone.flac", 22050, 2, "flac"},
                                           AudioCase{"tone.ogg", 48000, 1, "vorbis"}),
                         [](const ::testing::TestParamInfo<AudioCase> &info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "tone.wav" becomes "tone_wav".
                             return QString(info.param.fileName).replace('.', '_').toStdString();
                         });

// Reads until a call returns less than a full chunk, which marks the end of the sound. When the
// length is an exact multiple of the chunk, one more read returning 0 ends the loop.
QByteArray readAll(AudioReader &reader, int chunk = 4096)
{
    QByteArray all;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        const int n = reader.read(buffer.data(), chunk);
        all.append(buffer.constData(), n);
        if (n < chunk)
            return all;
    }
}

TEST(AudioReader, ReadsInterleaved16BitSamplesAsFfmpegDecodesThem)
{
    TempDir dir;
    for (const char *name : {"tone.wav", "tone.flac", "tone.mp3"}) {
        SCOPED_TRACE(name);
        const QString path = makeAudioClip(dir.path(), name, 1, 44100, 2);
        const ToolResult expected = runTool("ffmpeg", {"-hide_banner", "-nostdin", "-loglevel", "error", "-i", path,
                                                       "-f", "s16le", "-acodec", "pcm_s16le", "-"});
        ASSERT_EQ(expected.exitCode, 0);
        AudioReader reader;
        ASSERT_TRUE(reader.open(path));
        // 1000 bytes are 250 stereo samples of 2 x 2 bytes, an odd size chosen against the
        // decoder's frames, so reads have to carry leftovers from one decoded frame to the next
        // without loss.
        const QByteArray actual = readAll(reader, 1000);
        EXPECT_EQ(actual.size(), expected.output.size());
        EXPECT_EQ(actual, expected.output);
        EXPECT_EQ(reader.read(nullptr, 0), 0);
    }
}

TEST(AudioReader, SeekToStartsTheNextReadThere)
{
    TempDir dir;
    const QString path = makeAudioClip(dir.path(), "tone.wav", 2, 48000, 1);
    AudioReader reader;
    ASSERT_TRUE(reader.open(path));
    const QByteArray all = readAll(reader);
    // 2 seconds x 48000 samples x 2 bytes for mono, 192000 bytes in all.
    ASSERT_EQ(all.size(), 2 * 48000 * 2);

    // Each read decodes as many frames as it needs; a read shorter than one
    // frame leaves the position at the frame it started in.
    reader.seekTo(500);
    char buffer[96];
    ASSERT_EQ(reader.read(buffer, sizeof buffer), int(sizeof buffer));
    EXPECT_EQ(reader.lastPositionMs(), 500);
    // 48 samples per millisecond at 2 bytes put 500 ms at byte 48000; the 96 bytes compared are
    // the one millisecond from there.
    EXPECT_EQ(QByteArray(buffer, sizeof buffer), all.mid(500 * 48 * 2, sizeof buffer));
}

TEST(AudioReader, VideoFilesGiveTheirSoundAndSilentFilesDoNotOpen)
{
    TempDir dir;
    VideoClipOptions options;
    options.width = 64;
    options.height = 48;
    options.sineAudio = true;
    options.audioSampleRate = 32000;
    AudioReader reader;
    ASSERT_TRUE(reader.open(makeVideoClip(dir.path(), "with_sound.mkv", options)));
    EXPECT_EQ(reader.sampleRate(), 32000);
    EXPECT_EQ(reader.channelCount(), 2);
    EXPECT_EQ(reader.codecName(), "aac");

    options.sineAudio = false;
    // The reader still has the Matroska file open here, so isOpen() being false below also shows
    // that a failed open does not leave the earlier file in place.
    EXPECT_FALSE(reader.open(makeVideoClip(dir.path(), "silent.mp4", options)));
    EXPECT_FALSE(reader.open(dir.filePath("missing.wav")));
    EXPECT_FALSE(reader.isOpen());
}

TEST(AudioReader, FollowClockSeeksOnAJumpOrASteadyDrift)
{
    TempDir dir;
    const QString path = makeAudioClip(dir.path(), "tone.wav", 3, 48000, 1);
    AudioReader reader;
    ASSERT_TRUE(reader.open(path));
    char buffer[96]; // 1 ms of mono 48 kHz, less than one decoded frame
    ASSERT_EQ(reader.read(buffer, sizeof buffer), int(sizeof buffer));
    const int32_t position = reader.lastPositionMs();
    ASSERT_LT(position, 50);

    // Small differences pass the value through.
    EXPECT_EQ(reader.followClock(position + 150, 7), 7);
    // A jump of 200 ms schedules a seek; while it is pending, the clock only
    // moves the target.
    EXPECT_EQ(reader.followClock(position + 200, 7), 0);
    // 1000 is far more than 200 ms away, yet the value passes through because a seek is already
    // pending; the read below lands at 1000, not at position + 200.
    EXPECT_EQ(reader.followClock(1000, 7), 7);
    ASSERT_EQ(reader.read(buffer, sizeof buffer), int(sizeof buffer));
    EXPECT_EQ(reader.lastPositionMs(), 1000);

    // Ten readings more than 100 ms ahead on average: a seek after the
    // tenth, not before.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(reader.followClock(1000 + 150, 3), 3) << i;
    // 150 ms is below the 200 ms jump limit, so it is the average over ten readings that triggers
    // this seek, to the clock's latest value of 1150.
    EXPECT_EQ(reader.followClock(1000 + 150, 3), 0);
    ASSERT_EQ(reader.read(buffer, sizeof buffer), int(sizeof buffer));
    EXPECT_EQ(reader.lastPositionMs(), 1150);

    // A drift of exactly 100 ms on average is tolerated.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(reader.followClock(reader.lastPositionMs() + 100, 5), 5) << i;
}

} // namespace
