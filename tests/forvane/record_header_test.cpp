/*
 * Checks how the number and name at the start of a record are read across format versions and
 * written today. Before version 300 the caller's Order decides which of the two comes first and
 * how wide the number is; from 300 on a framed form replaces all of these and the order is
 * ignored.
 */
#include "forvane/record_header.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

struct OldHeaderCase
{
    RecordHeader::Order order;
    QByteArray bytes;
    qint32 number;
};

TEST(RecordHeaderTest, OlderFormsInEachOrderAndWidth)
{
    const QString name = QStringLiteral("Front\nwash");
    // A 32-bit 0xFFFFFFFF is read as -1, but a 16-bit 0xFFFF stays 65535 and 0x8001 stays 32769:
    // the narrow forms are widened without a sign.
    const OldHeaderCase cases[] = {
        {RecordHeader::NameFirst, RawBody().put(name).put(quint32(0x12345)).bytes(), 0x12345},
        {RecordHeader::NumberFirst, RawBody().put(quint32(0xFFFFFFFF)).put(name).bytes(), -1},
        {RecordHeader::NameFirstUInt16, RawBody().put(name).put(quint16(0xFFFF)).bytes(), 65535},
        {RecordHeader::NumberFirstUInt16, RawBody().put(quint16(0x8001)).put(name).bytes(), 0x8001},
    };
    for (const OldHeaderCase &c : cases) {
        SCOPED_TRACE(int(c.order));
        auto in = openStreamBody(StreamForm::Binary, c.bytes, 299);
        NumberedName header;
        RecordHeader::read(*in, header, c.order);
        // The older forms turn the line break in the name into a space, unlike the framed one.
        EXPECT_EQ(header, NumberedName(c.number, QStringLiteral("Front wash")));
        EXPECT_EQ(in->bytesRemaining(), 0);
    }
}

TEST(RecordHeaderTest, FramedFormFromThreeHundredWhateverTheOlderOrder)
{
    // 70000 doesn't fit into 16 bits, so a reader that still followed one of the UInt16 orders
    // could not return it.
    const QByteArray framed = RawBody().tag(441).put(quint32(70000)).put(QStringLiteral("Two\nlines")).bytes();
    for (RecordHeader::Order order : {RecordHeader::NameFirst, RecordHeader::NumberFirst, RecordHeader::NameFirstUInt16,
                                      RecordHeader::NumberFirstUInt16}) {
        auto in = openStreamBody(StreamForm::Binary, framed, 300);
        NumberedName header;
        RecordHeader::read(*in, header, order);
        // The framed name is taken as stored.
        EXPECT_EQ(header.getNumber(), 70000) << int(order);
        EXPECT_EQ(header.getName(), QStringLiteral("Two\nlines")) << int(order);
    }

    const NumberedName written(-1, QStringLiteral("x"));
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        const QByteArray body = writeStreamBody(form, [&](OutStream &out) { RecordHeader::write(out, written); });
        NumberedName header;
        // An order with a 16-bit number is passed although -1 was written, which again shows that
        // it has no effect on the current form.
        RecordHeader::read(*openStreamBody(form, body), header, RecordHeader::NameFirstUInt16);
        EXPECT_EQ(header, written) << streamFormName(form);
    }
}

} // namespace
