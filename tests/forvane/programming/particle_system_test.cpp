/*
 * Checks how a particle system is stored: a round trip in both stream forms, the flag that came
 * with format 90, and the rule for turning stored bytes into an image. The older layouts are
 * written field by field by writeFields, framed and read back by readAt, so the order of writes
 * there must match what the reader expects. Image size, format and bytes are passed separately
 * from the value, which lets a test store combinations that no real image would have.
 */
#include "forvane/programming/particle_system.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;

// Most values repeat the number in their field's name, so two fields swapped in reading or writing
// show up as a wrong number.
ParticleSystem everyFieldSet()
{
    ParticleSystem value;
    value.number1 = 1;
    value.number2 = 2;
    value.number3 = 3;
    value.number4 = 4;
    value.float5 = 5.5f;
    Image image(3, 2, Image::FormatGrayscale8);
    // Covers the row padding too, giving 1 to 8 for two rows of 4 bytes, so the later byte
    // comparison has no undefined content.
    for (qint64 i = 0; i < image.byteCount(0); ++i)
        image.bits(0)[i] = uint8_t(i + 1);
    value.setImage(image);
    value.colour7 = RGBData(1, 2, 3, 4, 5, RGBData::AllSet);
    value.point8 = QPointF(8, -8);
    value.point9 = QPointF(9.5, 0.25);
    value.floats10to13 = {10, 11, 12, 13};
    value.point14 = QPointF(-14, 14);
    value.floats15to22 = {15, 16, 17, 18, 19, 20, 21, 22};
    // The two colours have different single mask bits, which tells them apart by mask as well as
    // by component.
    value.colour23 = RGBData(23, 0, 0, 255, 128, RGBData::RedSet);
    value.colour24 = RGBData(0, 24, 0, 255, 128, RGBData::GreenSet);
    value.flag25 = true;
    value.number26 = 26;
    value.floats27to29 = {27, 28, 29};
    return value;
}

// The fields as older formats stored them, with an image given by its stored
// size, format and bytes.
void writeFields(OutStream &out, const ParticleSystem &value, bool withFlag, qint32 width, qint32 height,
                 quint32 format, const QByteArray &bytes)
{
    out.write(value.number1).write(value.number2).write(value.number3).write(value.number4).write(value.float5);
    out.write(width).write(height).write(format).write(bytes);
    writeChannelColour(out, value.colour7);
    out.write(value.point8).write(value.point9);
    for (float f : value.floats10to13)
        out.write(f);
    out.write(value.point14);
    for (float f : value.floats15to22)
        out.write(f);
    writeChannelColour(out, value.colour23);
    writeChannelColour(out, value.colour24);
    // Leaving the flag out gives the layout before format 90. Everything after it moves up, so the
    // caller must choose this to suit the version it reads at.
    if (withFlag)
        out.write(value.flag25);
    out.write(value.number26);
    for (float f : value.floats27to29)
        out.write(f);
}

ParticleSystem readAt(quint16 version, const ParticleSystem &value, bool withFlag, qint32 width, qint32 height,
                      quint32 format, const QByteArray &bytes)
{
    const QByteArray body = OrvelloTest::writeStreamBody(
        StreamForm::Binary,
        [&](OutStream &out) {
            // The record is framed by its type code, as a stored record is, with the hand-written
            // fields as the frame's content.
            out.writeFramed(ParticleSystem::staticTypeCode(),
                            [&] { writeFields(out, value, withFlag, width, height, format, bytes); });
        },
        version);
    return OrvelloTest::readRecordAt<ParticleSystem>(body, version);
}

class ParticleSystemRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(ParticleSystemRoundTrip, DefaultsAndEveryField)
{
    const auto copy = OrvelloTest::expectRoundTrip(GetParam(), ParticleSystem());
    // Stops before the result is dereferenced if the round trip gave nothing back.
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->image().isNull());
    EXPECT_EQ(copy->number26, 4);
    EXPECT_EQ(copy->colour7, RGBData(0, 0, 0, 0, 128, 31));
    EXPECT_EQ(copy->floats27to29[2], 0.75f);

    const auto full = OrvelloTest::expectRoundTrip(GetParam(), everyFieldSet());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->image().width(), 3);
    EXPECT_EQ(full->image().format(), Image::FormatGrayscale8);
    EXPECT_EQ(full->imageBytes(), everyFieldSet().imageBytes());
}

INSTANTIATE_TEST_SUITE_P(Forms, ParticleSystemRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

TEST(ParticleSystemTest, FlagReadFromFormat90)
{
    const ParticleSystem value = everyFieldSet();
    const QByteArray bytes = value.imageBytes();
    const ParticleSystem old = readAt(89, value, false, 3, 2, Image::FormatGrayscale8, bytes);
    // The source value has the flag set, but a body of 89 has no place for it, so it must read as
    // false.
    EXPECT_FALSE(old.flag25);
    // The default here is 4, so 26 proves the field was read from the right place. A reader that
    // looked for the flag at 89 would take part of this number for it and shift the rest.
    EXPECT_EQ(old.number26, 26);
    EXPECT_EQ(old.floats27to29, value.floats27to29);
    EXPECT_EQ(old.imageBytes(), bytes);
    const ParticleSystem withFlag = readAt(90, value, true, 3, 2, Image::FormatGrayscale8, bytes);
    EXPECT_TRUE(withFlag.flag25);
    EXPECT_EQ(withFlag.number26, 26);
    EXPECT_EQ(withFlag.floats27to29, value.floats27to29);
    // Colours of these formats stored a set flag: a written full mask is
    // not that flag.
    EXPECT_EQ(withFlag.colour7.mask, 0);
}

TEST(ParticleSystemTest, ImageMadeOnlyFromBytesThatFillIt)
{
    const ParticleSystem value;
    // A 3-pixel grey row pads to 4 bytes: two rows need 8.
    const QByteArray eight(8, '\x07');
    struct Case
    {
        const char *name;
        qint32 width;
        qint32 height;
        quint32 format;
        QByteArray bytes;
        // Whether an image is expected. If not, its bytes are expected to be gone as well.
        bool made;
    };
    // The rows surround the 8 bytes a 3 by 2 grey image needs: 8 and 11 are enough, 7 are not. The
    // huge ARGB image would need 2^20 * 2^20 * 4 = 2^42 bytes, a size that wraps to 0 in 32 bits,
    // where eight bytes would wrongly look like plenty.
    const Case cases[] = {
        {"exact", 3, 2, Image::FormatGrayscale8, eight, true},
        {"extra bytes ignored", 3, 2, Image::FormatGrayscale8, eight + "xyz", true},
        {"short", 3, 2, Image::FormatGrayscale8, eight.left(7), false},
        {"other format", 3, 2, 7, eight, false},
        {"huge size, few bytes", 1 << 20, 1 << 20, Image::FormatArgb32, eight, false},
        {"negative size", -3, 2, Image::FormatGrayscale8, eight, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ParticleSystem read = readAt(780, value, true, c.width, c.height, c.format, c.bytes);
        EXPECT_EQ(!read.image().isNull(), c.made);
        // Bytes past the needed eight are dropped on reading, so "xyz" must not come back.
        EXPECT_EQ(read.imageBytes(), c.made ? eight : QByteArray());
        // The stored size and format write back as read.
        const QByteArray written =
            OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.writeRecord(read); });
        // The expected body repeats the stored numbers even where no image was made: the negative
        // row is written again as -3 by 2, but with an empty byte array.
        const QByteArray expected = OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) {
            out.writeFramed(ParticleSystem::staticTypeCode(), [&] {
                writeFields(out, value, true, c.width, c.height, c.format, c.made ? eight : QByteArray());
            });
        });
        EXPECT_EQ(written, expected);
    }
}

} // namespace
