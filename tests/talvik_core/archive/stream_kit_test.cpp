/*
 * Checks the rules archive streams keep beyond plain storing of values: version gates, context
 * slots, replacing of old contents, typed object slots and limits on stored counts. Most tests
 * write a body in memory through a lambda, open it again in the same form and read the values in
 * the order they were written, because the reads share one stream position. Those tests run once
 * for the binary form and once for the text form. The version and context tests need no body and
 * use a binary stream directly, and the last test writes to a device file.
 */
#include "stream_test_support.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace StreamTest;

// Empty because the tests need only GetParam() from the base; the suite line further down supplies
// the two forms.
class StreamKitTest : public ::testing::TestWithParam<Form>
{};

TEST(StreamKitVersionTest, GatesCompareTheStreamVersion)
{
    BinaryInStream in;
    // No value is read in this test, so an empty buffer will do; the gates answer from the 300
    // given here as the version.
    in.openBuffer(QByteArray(), 300);
    EXPECT_TRUE(in.since(300));
    EXPECT_FALSE(in.since(301));
    // before() leaves out its own bound while since() and until() take theirs in. So since(300)
    // and before(300) split the versions with no overlap and no gap.
    EXPECT_TRUE(in.before(301));
    EXPECT_FALSE(in.before(300));
    EXPECT_TRUE(in.until(300));
    EXPECT_FALSE(in.until(299));
    // Both ends of between() count as inside, so a range of one version is open for exactly that
    // version.
    EXPECT_TRUE(in.between(300, 300));
    EXPECT_TRUE(in.between(100, 583));
    EXPECT_FALSE(in.between(301, 583));
    // except() takes single versions, not a range: 300 lies between 299 and 301 and still passes.
    EXPECT_TRUE(in.except({299, 301}));
    EXPECT_FALSE(in.except({299, 300}));
}

TEST(StreamKitVersionTest, ContextGrowsWithInvalidValues)
{
    BinaryInStream in;
    EXPECT_FALSE(in.contextValue(5).isValid());
    // Setting slot 3 of an empty context must not fail; slots 0 to 2 come into being without a
    // value, and asking past the end stays harmless too.
    in.setContextValue(3, 17);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(in.contextValue(i).isValid()) << i;
    EXPECT_EQ(in.contextValue(3), QVariant(17));
    EXPECT_FALSE(in.contextValue(4).isValid());
}

// Ids read back as quint32 values; a later value or id in the same slot
// takes the place of the earlier one, and no id clears it.
TEST(StreamKitVersionTest, ContextIdsReadBackAsNumbers)
{
    BinaryInStream in;
    in.setContextId(0, 7);
    EXPECT_EQ(in.contextValue(0), QVariant::fromValue<quint32>(7));
    EXPECT_FALSE(in.contextValue(1).isValid());
    in.setContextValue(0, QStringLiteral("text"));
    EXPECT_EQ(in.contextValue(0), QVariant(QStringLiteral("text")));
    in.setContextId(0, 8);
    EXPECT_EQ(in.contextValue(0), QVariant::fromValue<quint32>(8));
    // An empty id clears the whole slot: neither the id 8 nor the text stored before it shows up
    // again.
    in.setContextId(0, std::nullopt);
    EXPECT_FALSE(in.contextValue(0).isValid());
    // Slots beyond the ids' own keep the id as a value.
    in.setContextId(4, 9);
    EXPECT_EQ(in.contextValue(4), QVariant::fromValue<quint32>(9));
    in.setContextId(4, std::nullopt);
    EXPECT_FALSE(in.contextValue(4).isValid());
}

// The same bytes read at two versions take the two layouts of a record.
TEST_P(StreamKitTest, RecordsFollowTheVersionTheStreamIsOpenedAt)
{
    TestPoint point;
    point.x = 5;
    point.label = "old";
    const QByteArray oldLayout = writeBody(
        GetParam(), [&](OutStream &out) { out.writeRecord(point); }, 299);
    const QByteArray newLayout = writeBody(
        GetParam(), [&](OutStream &out) { out.writeRecord(point); }, 300);
    // Only the newer layout carries the extra field, which TestPoint writes from version 300 on.
    EXPECT_LT(oldLayout.size(), newLayout.size());

    TestPoint read;
    // The written record holds the default 7, so starting from 1 shows whether the read touched
    // the field.
    read.extra = 1;
    openBody(GetParam(), oldLayout, 299)->readRecord(read);
    EXPECT_EQ(read.extra, 1) << "gate closed: the field keeps its value";
    openBody(GetParam(), newLayout, 300)->readRecord(read);
    EXPECT_EQ(read.extra, 7);
    // Opened at 300, the record asks for the extra field, but bytes written at 299 have none, so
    // the read has to throw instead of making up a value.
    EXPECT_ANY_THROW(openBody(GetParam(), oldLayout, 300)->readRecord(read));
}

// Each gated read takes the next value only through an open gate; a closed
// gate leaves the field and the stream's position as they were.
TEST_P(StreamKitTest, GatedReadsTakeTheValueOnlyThroughAnOpenGate)
{
    using GatedRead = bool (*)(InStream &, quint16 &);
    // The function pointer type allows only lambdas without captures, so each row spells its
    // version bounds inside the lambda; the gate text serves only the failure message.
    struct Case
    {
        const char *gate;
        GatedRead read;
        bool open;
    };
    // The stream is at 300, so the bounds sit on that version or close beside it, where a wrong
    // comparison would show.
    const Case cases[] = {
        {"since 300", [](InStream &in, quint16 &v) { return in.readSince(300, v); }, true},
        {"since 301", [](InStream &in, quint16 &v) { return in.readSince(301, v); }, false},
        {"before 301", [](InStream &in, quint16 &v) { return in.readBefore(301, v); }, true},
        {"before 300", [](InStream &in, quint16 &v) { return in.readBefore(300, v); }, false},
        {"until 300", [](InStream &in, quint16 &v) { return in.readUntil(300, v); }, true},
        {"until 299", [](InStream &in, quint16 &v) { return in.readUntil(299, v); }, false},
        {"between 300 300", [](InStream &in, quint16 &v) { return in.readBetween(300, 300, v); }, true},
        {"between 301 583", [](InStream &in, quint16 &v) { return in.readBetween(301, 583, v); }, false},
        {"between 100 299", [](InStream &in, quint16 &v) { return in.readBetween(100, 299, v); }, false},
        {"except 299 301",
         [](InStream &in, quint16 &v) {
             return in.readExcept({299, 301}, v);
         },
         true},
        {"except 299 300",
         [](InStream &in, quint16 &v) {
             return in.readExcept({299, 300}, v);
         },
         false},
    };
    // Two different values reveal the position afterwards: an open gate takes 11 and the next read
    // gives 22, while a closed gate leaves the field at 5 and the next read gives 11.
    const QByteArray body = writeBody(
        GetParam(), [](OutStream &out) { out.write(quint16(11)).write(quint16(22)); }, 300);
    for (const Case &c : cases) {
        // Each case opens the body afresh, because an open gate moves the position on.
        const auto in = openBody(GetParam(), body, 300);
        quint16 gated = 5;
        EXPECT_EQ(c.read(*in, gated), c.open) << c.gate;
        EXPECT_EQ(gated, c.open ? 11 : 5) << c.gate;
        EXPECT_EQ(in->read<quint16>(), c.open ? 22 : 11) << c.gate;
    }
}

TEST_P(StreamKitTest, ContainersAreClearedBeforeReading)
{
    const QByteArray body = writeBody(GetParam(), [](OutStream &out) {
        out.write(std::vector<qint32>{1, 2});
        out.write(std::set<qint32>{3});
        out.write(QMap<qint32, qint32>{{4, 4}});
        // An absent value is stored as well, so that reading it can reset an optional that holds
        // something.
        out.write(std::optional<qint32>());
    });
    const auto in = openBody(GetParam(), body);
    // The destinations start with other contents, the vector even with more elements than are
    // stored, so a read that appended or only overwrote would leave some behind.
    std::vector<qint32> vector{9, 9, 9};
    std::set<qint32> set{8};
    QMap<qint32, qint32> map{{7, 7}};
    std::optional<qint32> optional = 6;
    in->read(vector).read(set).read(map).read(optional);
    EXPECT_EQ(vector, (std::vector<qint32>{1, 2}));
    EXPECT_EQ(set, (std::set<qint32>{3}));
    EXPECT_EQ(map, (QMap<qint32, qint32>{{4, 4}}));
    EXPECT_FALSE(optional.has_value());
}

TEST_P(StreamKitTest, AKeyReadTwiceKeepsTheLaterValue)
{
    const QByteArray body = writeBody(GetParam(), [](OutStream &out) {
        // The frame is built by hand because a std::map cannot hold one key twice: first the count
        // 2, then key and value in turn.
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(2);
            out.writeDouble(1.0).writeUInt32(10);
            out.writeDouble(1.0).writeUInt32(20);
        });
    });
    std::map<double, quint32> map;
    openBody(GetParam(), body)->readMap(TypeCode::Map, map);
    // The second pair replaces the first. A plain insert would keep 10, since std::map ignores an
    // insert for a key it already has.
    EXPECT_EQ(map, (std::map<double, quint32>{{1.0, 20}}));
}

TEST_P(StreamKitTest, ExplicitKindsAndStoredTypes)
{
    enum class Colour : quint8 { Red = 1, Blue = 2 };
    const QByteArray body = writeBody(GetParam(), [](OutStream &out) {
        // The caller names the type code for the frame here, and the reading side has to name the
        // same one.
        out.writeSequence(TypeCode::Vector, QList<quint16>{1, 2});
        out.writeAs<quint8>(Colour::Blue);
        // As quint32, -1 is stored as 4294967295; the read converts it back to the signed type and
        // gives -1 again.
        out.writeAs<quint32>(qint32(-1));
    });
    const auto in = openBody(GetParam(), body);
    QList<quint16> list{5};
    in->readSequence(TypeCode::Vector, list);
    EXPECT_EQ(list, (QList<quint16>{1, 2}));
    Colour colour = Colour::Red;
    in->readAs<quint8>(colour);
    EXPECT_EQ(colour, Colour::Blue);
    qint32 number = 0;
    in->readAs<quint32>(number);
    EXPECT_EQ(number, -1);
}

TEST_P(StreamKitTest, PolymorphicSlots)
{
    TestPoint point;
    point.x = 3;
    const QByteArray body = writeBody(GetParam(), [&](OutStream &out) {
        // The cast gives the null pointer an object type; the slot is still written, as a null
        // entry that has to be read in its turn.
        out.writeObject(static_cast<const Archive::ObjectBase *>(nullptr));
        out.writeObject(&point);
        out.writeObject(&point);
    });
    const auto in = openBody(GetParam(), body);
    // Peeking leaves the entry in place, so the readObject() below still meets the null.
    EXPECT_EQ(in->peekTag(), TypeCode::Null);
    auto slot = std::make_unique<TestPoint>();
    in->readObject(slot);
    EXPECT_EQ(slot, nullptr) << "NULL replaces the held object";
    // A slot of the base type takes whatever class the stored code stands for, and a shared
    // pointer works like a unique one.
    std::shared_ptr<Archive::ObjectBase> any;
    in->readObject(any);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->typeCode(), TestPoint::staticTypeCode());
    // The third entry is another TestPoint, code 64001, which a slot for TestShape has to refuse.
    std::unique_ptr<TestShape> wrongType;
    EXPECT_EQ(errorOf([&] { in->readObject(wrongType); }), "Unexpected type 64001 in stream");
}

TEST_P(StreamKitTest, UnregisteredCodesInSlotsAreRegistryErrors)
{
    // The code of a string, 13 in the message, has no class that could be created for a slot. An
    // empty frame is enough to show that.
    const QByteArray body = writeBody(GetParam(), [](OutStream &out) { out.writeFramed(TypeCode::String, [] {}); });
    EXPECT_EQ(errorOf([&] { openBody(GetParam(), body)->readObject(); }), "Trying to make an abstract object, id 13");
}

TEST_P(StreamKitTest, FixedArraysRefuseLongerStoredCounts)
{
    const QByteArray body = writeBody(GetParam(), [](OutStream &out) {
        out.write(std::array<quint8, 2>{1, 2});
        out.write(std::array<quint8, 3>{1, 2, 3});
    });
    const auto in = openBody(GetParam(), body);
    // Two stored values fill the first two places and the third becomes 0, not the old 9.
    std::array<quint8, 3> longer{9, 9, 9};
    in->read(longer);
    EXPECT_EQ(longer, (std::array<quint8, 3>{1, 2, 0}));
    // Three stored values do not fit two places, so the read throws and does not cut them off.
    std::array<quint8, 2> shorter{};
    EXPECT_EQ(errorOf([&] { in->read(shorter); }), "Array length mismatch");
}

TEST_P(StreamKitTest, CountsBeyondTheRestOfTheStreamAreRefused)
{
    // The count claims 1000 elements with a single small value behind it. Refusing it at once
    // keeps a damaged count from driving a huge allocation or a long loop.
    const QByteArray body = writeBody(GetParam(), [](OutStream &out) { out.writeUInt32(1000).writeUInt8(1); });
    EXPECT_EQ(errorOf([&] { openBody(GetParam(), body)->readCount(); }), "Error reading from file");
    const QByteArray fits = writeBody(GetParam(), [](OutStream &out) { out.writeUInt32(1).writeUInt8(1); });
    EXPECT_EQ(openBody(GetParam(), fits)->readCount(), 1u);
}

// The generator names each run after its form, so a failure shows the form and not just an index.
INSTANTIATE_TEST_SUITE_P(Forms, StreamKitTest, ::testing::Values(Form::Binary, Form::Text),
                         [](const auto &info) { return std::string(formName(info.param)); });

} // namespace

namespace {

// A disk that is full: the open succeeds and the buffered writes too, so
// only the flush at close can tell.
TEST(StreamKitFileTest, AWriteThatDoesNotReachTheDiskIsAnError)
{
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
        GTEST_SKIP() << "this system has no writable /dev/full";
    const QString full = QStringLiteral("/dev/full");
    {
        BinaryOutStream out(currentVersion);
        out.open(full);
        // Four bytes stay in the buffer, so this call succeeds and the loss shows up only in
        // close().
        out.writeUInt32(7);
        EXPECT_EQ(errorOf([&] { out.close(); }), "Error writing to file");
    }
    {
        // The text form is a class of its own, so its close() has to report the lost flush as
        // well.
        TextOutStream out(currentVersion);
        out.open(full);
        out.writeUInt32(7);
        EXPECT_EQ(errorOf([&] { out.close(); }), "Error writing to file");
    }
}

} // namespace
