/*
 * Checks how OutputMask stores, reads, resizes and copies its bitmap. The mask's stored form
 * doesn't include the bitmap's dimensions: write and read both take the owner's size and derive
 * the byte count from it. maskBody and readMask must therefore be called with the same size and
 * version, or the bytes that follow would be misread.
 */
#include "../project/record_test_support.h"

#include "forvane/output/output_mask.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

OutputMask parameterMask(const QSize &size, quint8 first, quint8 second)
{
    OutputMask mask;
    mask.setParameterMask(size, first, second);
    return mask;
}

QByteArray maskBody(const OutputMask &mask, const QSize &ownerSize, quint16 version = currentVersion)
{
    return writeBody(
        Form::Binary, [&](OutStream &out) { mask.write(out, ownerSize); }, version);
}

// Nothing may remain after the read, so a reader that takes too few bytes fails here. A stream
// that can't report its remaining length counts as -1 and fails too.
OutputMask readMask(const QByteArray &body, const QSize &ownerSize, quint16 version = currentVersion)
{
    OutputMask mask;
    auto in = openBody(Form::Binary, body, version);
    mask.read(*in, ownerSize);
    EXPECT_EQ(in->bytesRemaining().value_or(-1), 0);
    return mask;
}

TEST(OutputMaskTest, StoredSizeFollowsTheKind)
{
    // Kind 0: kind and flag only, nothing of the bitmap.
    OutputMask none;
    none.flag = true;
    EXPECT_EQ(maskBody(none, QSize(3, 2)).size(), 2);

    // Kind 1 of a 3 x 2 owner: two rows of 4 bytes after the parameters.
    const OutputMask parameters = parameterMask(QSize(3, 2), 7, 9);
    const QByteArray body = maskBody(parameters, QSize(3, 2));
    // Two bytes for kind and flag, two for the parameters, and 8 for the bitmap, as a row of 3
    // pixels is padded to 4 bytes. The next check shows that the padding is written as 0xFF as
    // well.
    EXPECT_EQ(body.size(), 2 + 2 + 8);
    EXPECT_EQ(body.right(8), QByteArray(8, '\xff'));
    EXPECT_TRUE(readMask(body, QSize(3, 2)) == parameters);

    // An owner without a positive size has no bitmap bytes.
    EXPECT_EQ(maskBody(parameterMask(QSize(0, 5), 1, 2), QSize(0, 5)).size(), 4);
    EXPECT_TRUE(readMask(maskBody(parameterMask(QSize(0, 5), 1, 2), QSize(0, 5)), QSize(0, 5)).bitmap.isNull());
}

TEST(OutputMaskTest, ImageMaskKeyExistsFromVersion178)
{
    OutputMask mask;
    mask.setImageMask(QSize(2, 1));
    mask.imagePath = QStringLiteral("/masks/left.png");
    mask.resourceKey = QUuid::createUuid();
    EXPECT_TRUE(readMask(maskBody(mask, QSize(2, 1)), QSize(2, 1)) == mask);

    const QByteArray old = writeBody(
        Form::Binary,
        [](OutStream &out) {
            // At version 177 the bitmap follows the path directly. A reader that looked for a key
            // here would consume the bitmap bytes instead.
            out.writeUInt8(OutputMask::ImageMask).writeBool(false).writeString(QStringLiteral("/masks/old.png"));
            // One row of two pixels, 1 and 2, followed by two bytes of padding.
            out.writeRaw("\x01\x02\x00\x00", 4);
        },
        177);
    const OutputMask read = readMask(old, QSize(2, 1), 177);
    EXPECT_TRUE(read.resourceKey.isNull());
    EXPECT_EQ(read.imagePath, "/masks/old.png");
    EXPECT_EQ(read.bitmap.constBits()[1], 2);
}

// The stored form relies on the owner's size: whatever the bitmap in memory
// holds, exactly the owner's byte count goes out, so the next field of the
// record starts where the reader expects it.
TEST(OutputMaskTest, AMismatchedBitmapIsWrittenAtTheOwnersSize)
{
    // The bitmap in memory has 4 rows of 4 bytes, but a 6 x 3 owner needs 3 rows of 8, so 24 bytes
    // must go out instead of 16.
    OutputMask mask = parameterMask(QSize(4, 4), 1, 2);
    const QByteArray body = writeBody(Form::Binary, [&](OutStream &out) {
        mask.write(out, QSize(6, 3));
        // A marker after the mask: it reads back intact only if writer and reader agree on the
        // bitmap's length.
        out.writeUInt32(0xA5A5A5A5u);
    });
    auto in = openBody(Form::Binary, body);
    OutputMask read;
    read.read(*in, QSize(6, 3));
    EXPECT_EQ(in->readUInt32(), 0xA5A5A5A5u);
    ASSERT_FALSE(read.bitmap.isNull());
    EXPECT_EQ(read.bitmap.width(), 6);
    EXPECT_EQ(read.bitmap.height(), 3);
    // The overlap keeps its pixels, the new columns are clear.
    EXPECT_EQ(read.bitmap.constBits()[3], 0xFF);
    EXPECT_EQ(read.bitmap.constBits()[4], 0x00);
}

TEST(OutputMaskTest, OwnerResizeRefitsTheBitmap)
{
    HdyTargetBase target;
    target.setSize(QSize(3, 3));
    target.mask().setParameterMask(QSize(3, 3), 5, 6);
    // Resizing the owner must refit the mask by itself. Going from 3 x 3 to 5 x 2 drops a row and
    // adds columns 3 and 4, so column 2 keeps 0xFF and column 3 starts clear.
    target.setSize(QSize(5, 2));
    ASSERT_FALSE(target.getMask().bitmap.isNull());
    EXPECT_EQ(target.getMask().bitmap.width(), 5);
    EXPECT_EQ(target.getMask().bitmap.height(), 2);
    EXPECT_EQ(target.getMask().bitmap.constBits()[2], 0xFF);
    EXPECT_EQ(target.getMask().bitmap.constBits()[3], 0x00);
}

TEST(OutputMaskTest, ASizeBeyondTheStreamIsRefusedBeforeAllocating)
{
    const QByteArray body = writeBody(Form::Binary, [](OutStream &out) {
        out.writeUInt8(OutputMask::ParameterMask).writeBool(false).writeUInt8(1).writeUInt8(2);
        out.writeRaw("\xff\xff\xff\xff", 4);
    });
    OutputMask mask;
    auto in = openBody(Form::Binary, body);
    try {
        // 40000 x 40000 gives 1600000000 bytes, with rows already a multiple of 4, yet only 4
        // bytes are left. The size has to be compared with the remaining stream before memory is
        // requested.
        mask.read(*in, QSize(40000, 40000));
        ADD_FAILURE() << "the read succeeded";
    } catch (const stream_read_error &error) {
        // The general message is in what(), while the sizes that explain the refusal are only in
        // cause().
        EXPECT_STREQ(error.what(), "Error reading from file");
        EXPECT_EQ(error.cause(), "a mask of 1600000000 bytes for a 40000x40000 output, with 4 bytes left")
            << error.cause().toStdString();
    }
}

TEST(OutputMaskTest, CopiesOwnTheirBitmap)
{
    const OutputMask original = parameterMask(QSize(2, 2), 1, 1);
    // Copying an Image shares its pixels, and writing through bits() does not separate them, so
    // copying a mask has to duplicate the bitmap itself.
    OutputMask copy = original;
    copy.bitmap.bits()[0] = 0;
    EXPECT_EQ(original.bitmap.constBits()[0], 0xFF);
    EXPECT_FALSE(copy == original);

    copy.clear();
    EXPECT_TRUE(copy == OutputMask());
    EXPECT_TRUE(copy.bitmap.isNull());
}

TEST(OutputMaskTest, ParameterMaskKeepsAMatchingBitmap)
{
    OutputMask mask;
    mask.setImageMask(QSize(2, 2));
    mask.imagePath = "x.png";
    mask.resourceKey = QUuid::createUuid();
    // This second handle shows whether the buffer is reused. With an unchanged size,
    // setParameterMask keeps the same pixels in place but refills them, so the 0 written below
    // becomes 0xFF again, and the image path and key are cleared.
    const Image before = mask.bitmap;
    mask.bitmap.bits()[0] = 0;
    mask.setParameterMask(QSize(2, 2), 3, 4);
    EXPECT_TRUE(mask.bitmap.sharesWith(before));
    EXPECT_EQ(mask.bitmap.constBits()[0], 0xFF);
    EXPECT_EQ(mask.kind, OutputMask::ParameterMask);
    EXPECT_TRUE(mask.imagePath.isEmpty());
    EXPECT_TRUE(mask.resourceKey.isNull());
}

} // namespace
