/*
 * Checks that MediaClipDragRecord survives QDataStream, both by reading several records back from
 * one stream and by comparing the exact bytes of one.
 */
#include "shell_views_kit/media_clip_drag_record.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

namespace {

TEST(MediaClipDragRecord, RoundTripsThroughOneStream)
{
    const MediaClipDragRecord records[] = {
        {QStringLiteral("Intro loop"), QStringLiteral("/media/show/intro loop.mov"), 17},
        {QStringLiteral("No file"), QStringLiteral(""), 0},
        {QString(), QString(), -1},
        {QStringLiteral("Fenêtre 窓"), QStringLiteral("C:/Média/窓.png"), 2147483647},
    };
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (const MediaClipDragRecord &record : records)
            out << record;
    }
    QDataStream in(bytes);
    for (const MediaClipDragRecord &expected : records) {
        MediaClipDragRecord read;
        in >> read;
        EXPECT_EQ(read, expected);
        // QString's == treats null and empty as equal, so the null state, which the stream keeps
        // apart, needs its own check.
        EXPECT_EQ(read.name.isNull(), expected.name.isNull());
    }
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // Together with the status, this shows that reading consumed exactly what writing produced,
    // neither more nor less.
    EXPECT_TRUE(in.atEnd());
}

TEST(MediaClipDragRecord, WireFormIsNameThenPathThenId)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // 258 is 0x0102, two different bytes, so a swapped byte order would show.
        out << MediaClipDragRecord{QStringLiteral("A"), QString(), 258};
    }
    // "A" as 4-byte length 2 and one UTF-16 unit; a null path as 0xFFFFFFFF;
    // the id big-endian.
    EXPECT_EQ(bytes.toHex(), QByteArray("00000002"
                                        "0041"
                                        "ffffffff"
                                        "00000102"));
}

} // namespace
