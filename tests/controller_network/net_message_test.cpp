/*
 * Checks the layer that the messages are built on: the 12-byte header, the tests a datagram must
 * pass, and how texts, times, versions and device keys are laid out in bytes. A message begins
 * with startMessage, which sets type and length; FrameWriter then writes fields at fixed offsets
 * or appends text, which raises the length. Readers see the frame through that length, so a field
 * beyond it is absent even where its bytes exist. Expected bytes are written out by hand, so that
 * an error shared by writer and reader still shows.
 */
#include "controller_network/messages/net_message.h"
#include "controller_network/messages/session_messages.h"
#include "message_bytes.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace NetMessage;
using MessageBytes::Golden;
using MessageBytes::hex;

namespace {

// Reads the buffer directly, whatever the length field says, so bytes outside the message can be
// checked too. The range must lie inside the buffer.
QByteArray fieldBytes(const Buffer &buffer, int offset, int count)
{
    return QByteArray(reinterpret_cast<const char *>(buffer.data()) + offset, count);
}

} // namespace

TEST(NetMessageFrame, HeaderIsMagicFlagsLengthTypeAndSpareBigEndian)
{
    Buffer buffer;
    // The fill makes leftovers visible: the next builder must clear the buffer to its last byte,
    // 1055, not just the 12 bytes it uses.
    buffer.fill(0xee);
    // The arguments are type, length, flags and spare, but the wire order is flags, length, type
    // and spare; four different values catch a swap.
    writeHeader(buffer, 0x1234, 0x0567, 0x0001, 0xabcd);
    EXPECT_EQ(fieldBytes(buffer, 0, 12), hex("93 81 7f 5d 00 01 05 67 12 34 ab cd"));
    const QByteArrayView frame(buffer.data(), 12);
    EXPECT_EQ(frameType(frame), 0x1234);
    EXPECT_EQ(frameLength(frame), 0x0567);
    EXPECT_EQ(frameFlags(frame), 1);
    EXPECT_EQ(frameSpare(frame), 0xabcd);

    // A new message never carries bytes of the one before it.
    EXPECT_EQ(buildKeepAlive(buffer), 12);
    EXPECT_EQ(messageBytes(buffer).toByteArray(), hex("93 81 7f 5d 00 01 00 0c 00 0b 00 00"));
    EXPECT_EQ(buffer[12], 0);
    EXPECT_EQ(buffer[1055], 0);
}

TEST(NetMessageFrame, DatagramChecks)
{
    const QByteArray good = Golden(Select, 13).u8(12, 1);
    QByteArray longest = Golden(DataFirst, 1056);
    QByteArray tooLong = Golden(DataFirst, 1057);
    QByteArray wrongMagic = good;
    wrongMagic[3] = 0x5e;
    // A datagram must be exactly as long as its length field says. One spare byte is refused here,
    // even a zero.
    QByteArray moreThanLength = good + QByteArray(1, '\0');
    // Built as 20 bytes and then cut, so the length field still says 20 when 13 are present.
    const QByteArray lengthLies = Golden(Select, 20).u8(12, 1).bytes().left(13);
    const QByteArray typeZero = Golden(0, 12);
    const QByteArray lengthBelowHeader = Golden(Select, 12).u16(6, 11);

    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool valid;
    };
    const Case cases[] = {
        {"good", good, true},
        {"the largest message", longest, true},
        {"over the largest message", tooLong, false},
        {"wrong magic", wrongMagic, false},
        {"a byte more than its length", moreThanLength, false},
        {"a length that lies", lengthLies, false},
        {"type zero", typeZero, false},
        {"a length below the header", lengthBelowHeader, false},
        {"eleven bytes", good.left(11), false},
        {"nothing", QByteArray(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isValidDatagram(c.bytes), c.valid) << c.name;
}

TEST(NetMessageFrame, ReadersUseNoMoreThanArrivedNorMoreThanTheLengthSays)
{
    // Length field 20, only 13 bytes arrived: readers see 13.
    const QByteArray cut = Golden(Result, 20).u32(12, 34).u32(16, 0).bytes().left(13);
    // The smaller of the two lengths counts. The type at bytes 12 to 15 needs 16 bytes, so with 13
    // the reader gives its all-ones value for an absent number, not a part of it.
    EXPECT_EQ(usableLength(cut), 13);
    EXPECT_EQ(readResultType(cut), quint32(-1));
    // Length field 16 with 20 bytes present: the code at 16-19 lies beyond it.
    QByteArray shortLength = Golden(Result, 20).u32(12, 34).u32(16, 0);
    shortLength[7] = 16;
    EXPECT_EQ(usableLength(shortLength), 16);
    // Sixteen usable bytes just cover the type, so it reads while the code after it does not.
    EXPECT_EQ(readResultType(shortLength), 34u);
    EXPECT_EQ(readResultCode(shortLength), quint32(-1));
    // A wrong magic reads as nothing at all.
    QByteArray wrongMagic = Golden(Result, 20).u32(12, 34);
    wrongMagic[0] = 0;
    EXPECT_EQ(usableLength(wrongMagic), 0);
    EXPECT_EQ(readResultType(wrongMagic), quint32(-1));
}

TEST(NetMessageEncoding, PaddedTextsCutAtCharacterBoundaries)
{
    struct Case
    {
        const char *name;
        QString text;
        QByteArray field; // the 28 bytes written
        QString readBack;
    };
    const QString exact = QString(28, QLatin1Char('n'));
    const QString thirty = QString(30, QLatin1Char('t'));
    const QString twoByteAt28 = QString(27, QLatin1Char('a')) + QChar(0xe9); // bytes 28-29
    const QString threeByteAt27 = QString(26, QLatin1Char('a')) + QChar(0x20ac) + 'z'; // bytes 27-29
    // A character that does not fit whole is dropped and zeros take its place. 27 letters and a
    // two-byte character need 29 bytes, so 27 letters and one zero are written. In the three-byte
    // case the z behind the dropped character is not moved up, though it would fit.
    const Case cases[] = {
        {"exactly 28 bytes, no terminator", exact, exact.toUtf8(), exact},
        {"30 characters keep 28", thirty, thirty.toUtf8().left(28), thirty.left(28)},
        {"a two-byte character over the end", twoByteAt28, twoByteAt28.toUtf8().left(27) + QByteArray(1, '\0'),
         twoByteAt28.left(27)},
        {"a three-byte character over the end", threeByteAt27, threeByteAt27.toUtf8().left(26) + QByteArray(2, '\0'),
         threeByteAt27.left(26)},
        {"short text is zero-filled", QStringLiteral("op"), QByteArray("op") + QByteArray(26, '\0'),
         QStringLiteral("op")},
        {"empty", QString(), QByteArray(28, '\0'), QString()},
    };
    for (const Case &c : cases) {
        Buffer buffer{};
        // The message length must cover the field, bytes 13 to 40, or the reader would not see it.
        startMessage(buffer, Authentication, 73);
        FrameWriter(buffer).u8(12, AuthLogin);
        FrameWriter(buffer).paddedText(13, 28, c.text);
        EXPECT_EQ(fieldBytes(buffer, 13, 28), c.field) << c.name;
        EXPECT_EQ(FrameReader(messageBytes(buffer)).paddedText(13, 28), c.readBack) << c.name;
    }
}

TEST(NetMessageEncoding, PaddedFieldReadsToFirstZeroOnlyWhenItsLastByteIsZero)
{
    // The explicit size of 5 keeps the inner zero, at which a plain literal would end. The field's
    // last byte is 13 + 28 - 1 = 40, zero here, so the text ends at the first zero.
    const QByteArray inner = Golden(Authentication, 73).u8(12, 1).raw(13, QByteArray("ab\0cd", 5));
    EXPECT_EQ(FrameReader(inner).paddedText(13, 28), QStringLiteral("ab"));
    QByteArray full = inner;
    full[40] = 'z'; // last byte of the field: every byte is text, zeros included
    EXPECT_EQ(FrameReader(full).paddedText(13, 28).size(), 28);
}

TEST(NetMessageEncoding, TerminatedTextsKeepFifteenBytesCutByBytes)
{
    Buffer buffer{};
    startMessage(buffer, NodeInfo, 44);
    FrameWriter out(buffer);
    // Unlike a padded text, this kind gives up its last byte to the terminator: 15 of the 20
    // letters remain.
    out.terminatedText(16, 16, QString(20, QLatin1Char('s')));
    EXPECT_EQ(fieldBytes(buffer, 16, 16), QByteArray(15, 's') + QByteArray(1, '\0'));

    // A two-byte character at bytes 14-15 loses its second byte.
    out.terminatedText(16, 16, QString(14, QLatin1Char('s')) + QChar(0xe9));
    EXPECT_EQ(fieldBytes(buffer, 16, 16), QByteArray(14, 's') + QByteArray("\xc3\x00", 2));
}

TEST(NetMessageEncoding, CountedTextsAppendAtTheEndCutToTheRoomLeft)
{
    Buffer buffer{};
    startMessage(buffer, Type39, 1050);
    FrameWriter out(buffer);
    // Six bytes of room: "abcd" and a three-byte character would need seven.
    EXPECT_EQ(out.appendText(QString(QStringLiteral("abcd") + QChar(0x20ac)).toUtf8()), 4);
    EXPECT_EQ(out.length(), 1054);
    // Appending returns the bytes written, not the bytes asked for: two of three here, and zero
    // once the message is full at 1056.
    EXPECT_EQ(out.appendText("xyz"), 2);
    EXPECT_EQ(out.length(), 1056);
    EXPECT_EQ(out.appendText("more"), 0);
    EXPECT_EQ(out.length(), 1056);
    // A first character that does not fit leaves nothing at all, while a cut that falls exactly on
    // a character's end loses nothing.
    EXPECT_EQ(cutUtf8(QByteArray("\xe2\x82\xac"), 2), QByteArray());
    EXPECT_EQ(cutUtf8(QByteArray("a\xe2\x82\xac"), 4), QByteArray("a\xe2\x82\xac"));
}

TEST(NetMessageEncoding, TimesCountSecondsSince2010)
{
    EXPECT_EQ(controllerEpoch, QDateTime(QDate(2010, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(toControllerTime(controllerEpoch), 0u);
    // Times before the epoch become 0; in an unsigned 32-bit number, -5 would otherwise wrap to
    // 4294967291.
    EXPECT_EQ(toControllerTime(controllerEpoch - 5), 0u);
    EXPECT_EQ(toControllerTime(0), 0u);
    EXPECT_EQ(toControllerTime(controllerEpoch + 86400), 86400u);
    EXPECT_EQ(fromControllerTime(86400), controllerEpoch + 86400);
}

TEST(NetMessageEncoding, VersionWordsAndTheirStageByte)
{
    Buffer buffer{};
    startMessage(buffer, NodeInfo, 44);
    FrameWriter(buffer).versionWord(32, SoftwareVersion::fromString(QStringLiteral("2.9.0 BETA3")));
    // One byte each for 2, 9 and 0, then the stage byte: 0x80 marks BETA and the low bits hold its
    // number 3.
    EXPECT_EQ(fieldBytes(buffer, 32, 4), hex("02 09 00 83"));

    struct Case
    {
        quint8 stage;
        quint8 read;
    };
    // A stage number without stage bits is a release; RC, BETA and DEBUG stay.
    for (const Case c : {Case{0x00, 0x00}, Case{0x05, 0x00}, Case{0x3f, 0x00}, Case{0x41, 0x41}, Case{0xc2, 0xc2}}) {
        // 02 10 04 is 2.16.4, and the stage then replaces the fourth byte. With both top bits
        // clear, as in 0x05 and 0x3f, the number is dropped; 0x41 and 0xc2 are kept whole.
        const QByteArray frame = Golden(NodeInfo, 44).hexAt(32, "02 10 04 00").u8(35, c.stage);
        EXPECT_EQ(readNodeInfo(frame).version, SoftwareVersion(2, 16, 4, c.read)) << int(c.stage);
    }
}

TEST(NetMessageEncoding, DeviceKeyFields)
{
    struct Case
    {
        const char *name;
        Forvane::NodeKey key;
        QByteArray field;
        Forvane::NodeKey readBack;
    };
    // The second alternative is chosen by its index, which makes a key whose type is not a
    // HardwareType.
    const Forvane::NodeKey outside(Forvane::NodeKey::TypeVariant(std::in_place_index<1>, quint16(3)), "PX-1");
    // A key takes 18 bytes: a 16-bit type and a 16-byte serial that keeps at most 15. An outside
    // device and a null key both go out with type 00 ff, so the outside type is lost on reading
    // and its serial alone tells the two apart.
    const Case cases[] = {
        {"maker type", Forvane::NodeKey(Forvane::HardwareType(4), "ABC123"),
         hex("00 04") + QByteArray("ABC123") + QByteArray(10, '\0'),
         Forvane::NodeKey(Forvane::HardwareType(4), "ABC123")},
        {"outside device", outside, hex("00 ff") + QByteArray("PX-1") + QByteArray(12, '\0'),
         Forvane::NodeKey(Forvane::unsetHardwareType, "PX-1")},
        {"long serial", Forvane::NodeKey(Forvane::HardwareType(10), QString(20, QLatin1Char('9'))),
         hex("00 0a") + QByteArray(15, '9') + QByteArray(1, '\0'),
         Forvane::NodeKey(Forvane::HardwareType(10), QString(15, QLatin1Char('9')))},
        {"null key", Forvane::NodeKey(), hex("00 ff") + QByteArray(16, '\0'), Forvane::NodeKey()},
    };
    for (const Case &c : cases) {
        Buffer buffer{};
        startMessage(buffer, NodeSettingsByKey, 46);
        FrameWriter(buffer).deviceKey(12, c.key);
        EXPECT_EQ(fieldBytes(buffer, 12, 18), c.field) << c.name;
        EXPECT_EQ(FrameReader(messageBytes(buffer)).deviceKey(12), c.readBack) << c.name;
    }
}

TEST(NetMessageEncoding, FirmwareOlderThanNamedLogin)
{
    struct Case
    {
        const char *version;
        bool older;
    };
    // The line is drawn at 2.9.0 BETA3. The numbers are compared before the stage, so 2.9.1 BETA1
    // is not older, and as numbers, so 2.10 comes after 2.9. A DEBUG stage ranks below BETA3 even
    // with the higher number 7.
    const Case cases[] = {
        {"2.9.0 BETA2", true},  {"2.9.0 BETA0", true}, {"2.9.0 BETA3", false}, {"2.9.0 BETA4", false},
        {"2.9.0 RC1", false},   {"2.9.0", false},      {"2.9.1", false},       {"2.9.1 BETA1", false},
        {"2.9.0 DEBUG7", true}, {"2.8.9", true},       {"1.20.3", true},       {"3.0.0 BETA1", false},
        {"2.10", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isOlderThanNamedLogin(SoftwareVersion::fromString(QString::fromLatin1(c.version))), c.older)
            << c.version;
}
