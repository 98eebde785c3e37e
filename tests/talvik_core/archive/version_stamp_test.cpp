/*
 * Pins down the byte layout of a version stamp, how reading and writing depend on its record
 * version, and which firmware version belongs to a device type code. A hand-built byte string and
 * an equal stamp object are the two sides of the layout checks, which go through QDataStream in
 * both directions. The running build's stamp is shared state, so the test that replaces it puts it
 * back through a guard.
 */
#include "talvik_core/archive/version_stamp.h"

#include "talvik_core/archive/database_disk.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

// Gives the high byte of each character first, as QDataStream writes a QString, but without the
// length in front. "ab" becomes 00 61 00 62; the caller adds the length in bytes, so the four
// characters of "ab12" count as 8.
QByteArray utf16(const char *text)
{
    const QString string = QString::fromLatin1(text);
    QByteArray bytes;
    for (QChar c : string)
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return bytes;
}

// Padding to eight hex digits makes the result four bytes for small values too: 22 is "16", then
// "00000016", then 00 00 00 16.
QByteArray u32(quint32 value)
{
    return QByteArray::fromHex(QByteArray::number(value, 16).rightJustified(8, '0'));
}

// Record version 2 of 2.16.4 RC3, commit "ab12", built "Mar  7 2024".
const QByteArray kStampBytes =
    u32(2) + u32(4) + QByteArray("\x02\x10\x04\x43", 4) + u32(8) + utf16("ab12") + u32(22) + utf16("Mar  7 2024");

VersionStamp sampleStamp()
{
    VersionStamp stamp;
    stamp.softwareVersion = SoftwareVersion(2, 16, 4, SoftwareVersion::ReleaseCandidate | 3);
    stamp.commitId = "ab12";
    stamp.buildDate = "Mar  7 2024";
    return stamp;
}

// The texts are filled beforehand so that a field the record lacks must be cleared by the reader;
// if it were merely skipped, "left over" would show.
VersionStamp readStamp(const QByteArray &bytes)
{
    QDataStream in(bytes);
    VersionStamp stamp;
    stamp.commitId = "left over";
    stamp.buildDate = "left over";
    VersionStamp::read(in, stamp);
    return stamp;
}

// Restores the running build's stamp when a test changed it.
struct CurrentStampGuard
{
    // Saved when the guard is constructed, so the guard has to be declared before the call to
    // setCurrent.
    VersionStamp saved = VersionStamp::current();
    ~CurrentStampGuard() { VersionStamp::setCurrent(saved); }
};

} // namespace

TEST(VersionStamp, SerialisedFormMatchesTheBytes)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    VersionStamp::write(out, sampleStamp());
    EXPECT_EQ(bytes.toHex(), kStampBytes.toHex());
    EXPECT_EQ(readStamp(kStampBytes), sampleStamp());
}

TEST(VersionStamp, OlderRecordVersionsLackTheLaterFields)
{
    // The reader goes by the record version, whatever follows.
    QByteArray version1 = kStampBytes;
    // Byte 3 is the low byte of the big-endian record version, so this turns 2 into 1 and leaves
    // the rest, build date included, in place.
    version1[3] = 1;
    const VersionStamp one = readStamp(version1);
    EXPECT_EQ(one.recordVersion, 1u);
    EXPECT_EQ(one.softwareVersion, sampleStamp().softwareVersion);
    EXPECT_EQ(one.commitId, "ab12");
    EXPECT_TRUE(one.buildDate.isEmpty());

    QByteArray version0 = kStampBytes;
    version0[3] = 0;
    const VersionStamp zero = readStamp(version0);
    EXPECT_TRUE(zero.commitId.isEmpty());
    EXPECT_TRUE(zero.buildDate.isEmpty());

    // And the writer writes no more than its record version has.
    VersionStamp stamp = sampleStamp();
    stamp.recordVersion = 1;
    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    VersionStamp::write(out, stamp);
    // A version 1 record ends after the commit id: the 4 bytes of the date's length and its 22
    // bytes of text are missing.
    EXPECT_EQ(written, version1.left(version1.size() - 4 - 22));
}

TEST(VersionStamp, HeaderDataThatHoldsNoStampGivesNone)
{
    EXPECT_FALSE(VersionStamp::fromHeaderData(QByteArray()).has_value());
    // Ten bytes hold the record version, the length 4 and only two of the four software version
    // bytes.
    EXPECT_FALSE(VersionStamp::fromHeaderData(kStampBytes.left(10)).has_value());
    // The length field announces 0x7fffffff bytes, but none follow.
    EXPECT_FALSE(VersionStamp::fromHeaderData(u32(2) + u32(0x7fffffff)).has_value());
    EXPECT_EQ(VersionStamp::fromHeaderData(kStampBytes), sampleStamp());
}

TEST(VersionStamp, RequestCarriesTheRunningBuildsStamp)
{
    CurrentStampGuard guard;
    VersionStamp running = sampleStamp();
    running.recordVersion = 0;
    VersionStamp::setCurrent(running);
    // The stamp was set with record version 0 and comes back with 2, so the request below carries
    // every field.
    EXPECT_EQ(VersionStamp::current().recordVersion, 2u);

    Archive::LoadRequest request;
    // Filled beforehand to show that the stamp replaces the header data and is not appended to it.
    request.headerData = "whatever was there";
    VersionStamp::writeCurrent(request);
    EXPECT_EQ(request.headerData, kStampBytes);
}

TEST(VersionStamp, CompiledStampCarriesTheBuildDate)
{
    const VersionStamp stamp = VersionStamp::current();
    EXPECT_EQ(stamp.recordVersion, 2u);
    // The day may have a space as its first character, as in "Mar  7 2024".
    EXPECT_TRUE(QRegularExpression("^[A-Z][a-z]{2} [ 123][0-9] [0-9]{4}$").match(stamp.buildDate).hasMatch())
        << stamp.buildDate.toStdString();
}

TEST(ExpectedFirmwareVersion, EveryDeviceTypeCode)
{
    const std::map<int, SoftwareVersion> expected{
        {101, {2, 16, 0}}, {102, {2, 16, 0}}, {103, {2, 16, 0}}, {104, {2, 8, 0}},  {105, {2, 8, 0}},
        {106, {2, 16, 0}}, {107, {2, 8, 0}},  {108, {2, 16, 0}}, {109, {2, 16, 0}}, {110, {2, 16, 0}},
        {111, {2, 16, 4}}, {112, {2, 16, 4}}, {113, {2, 16, 4}}, {114, {2, 16, 0}}, {115, {2, 16, 2}},
        {116, {2, 16, 3}}, {117, {2, 16, 3}}, {118, {2, 16, 3}}, {119, {2, 16, 4}},
    };
    // Runs over a whole byte, so the codes on both sides of 101 to 119 are checked to give 0.
    for (int code = 0; code <= 255; ++code) {
        const auto found = expected.find(code);
        const uint32_t want = found == expected.end() ? 0 : found->second.packed();
        EXPECT_EQ(expectedFirmwareVersion(uint32_t(code)), want) << code;
    }
    // The first number sits in the lowest byte: 2.8.0 packs to 0x00000802, and 2.16.4 to
    // 0x00041002, since 16 is 0x10.
    EXPECT_EQ(expectedFirmwareVersion(107), 0x00000802u);
    EXPECT_EQ(expectedFirmwareVersion(119), 0x00041002u);
}

// The code is a 32-bit value: codes whose low byte names a device type are
// still no device type.
TEST(ExpectedFirmwareVersion, WideCodesAreNotTruncated)
{
    // 357 is 256 + 101, so keeping only the low byte would give 101 and find a version.
    for (uint32_t code : {357u, 256u + 119u, 0x10000u + 101u, 0x01000065u, 0xffffff65u, 0xffffffffu})
        EXPECT_EQ(expectedFirmwareVersion(code), 0u) << code;
    EXPECT_EQ(expectedFirmwareVersion(101u), SoftwareVersion(2, 16, 0).packed());
}

TEST(ExpectedFirmwareVersion, FurtherVersionConstants)
{
    using namespace FirmwareVersions;
    const std::array<const SoftwareVersion *, 10> constants = {
        &further1(), &further2(), &further3(), &further4(), &further5(),
        &further6(), &further7(), &further8(), &further9(), &further10(),
    };
    const std::array<SoftwareVersion, 10> expected = {{
        {2, 16, 0},
        {2, 8, 0},
        {2, 16, 0},
        {2, 8, 0},
        {2, 16, 0},
        {2, 16, 0},
        {2, 16, 0},
        {2, 16, 2},
        {2, 16, 3},
        {2, 16, 4},
    }};
    for (size_t i = 0; i < constants.size(); ++i) {
        EXPECT_EQ(constants[i]->packed(), expected[i].packed()) << "constant " << i + 1;
        EXPECT_EQ(constants[i]->getKind(), SoftwareVersion::Release) << "constant " << i + 1;
    }
    // Each accessor hands out its own constant, and the same one every time.
    EXPECT_EQ(&further1(), constants[0]);
    // Both constants are 2.16.0, so only their addresses can tell them apart.
    EXPECT_NE(&further1(), &further3());
}
