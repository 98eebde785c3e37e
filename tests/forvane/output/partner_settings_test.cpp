/*
 * Checks how MarrickConfigData is stored. A parameterised suite sends a default and a filled
 * object through writing and reading in both forms, and the plain tests feed or compare
 * hand-written binary bodies, so the layout is pinned apart from the class's own writer.
 * writeGroups supplies the map part of those bodies.
 */
#include "../project/record_test_support.h"

#include "forvane/output/partner_settings.h"
#include "record_kit/record_stream.h"
#include "talvik_core/archive/type_registry.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

class MarrickConfigRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(MarrickConfigRoundTrip, EmptyAndFull)
{
    expectRoundTrip(GetParam(), MarrickConfigData());
    MarrickConfigData settings;
    // The explicit length is needed: the data begins with a zero byte, where a measured C string
    // would end, leaving the blob empty.
    settings.blobA = QByteArray("\0\x01\xFF", 3);
    settings.blobB = QByteArray(300, 'x');
    settings.label = QStringLiteral("Lobby");
    settings.groupsA = {{QStringLiteral("Zone"), {1, 2, 0xFFFFFFFFu}}, {QStringLiteral("zone"), {}}};
    settings.groupsC = {{QString(), {7}}};
    const auto copy = expectRoundTrip(GetParam(), settings);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->groupsA.size(), 2u) << "keys differing in case are two entries";
}

INSTANTIATE_TEST_SUITE_P(Forms, MarrickConfigRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

// Takes a vector of pairs and not a map, so that a test can repeat a key and choose the stored
// order.
void writeGroups(OutStream &out, const std::vector<std::pair<QString, std::set<quint32>>> &entries)
{
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(entries.size()));
        for (const auto &[key, ids] : entries) {
            out.writeString(key);
            writeIntSet(out, ids);
        }
    });
}

TEST(MarrickConfigDataTest, LabelFrom354AndRepeatedKeys)
{
    for (const quint16 version : {quint16(353), quint16(354)}) {
        SCOPED_TRACE(version);
        const auto settings = OrvelloTest::readOldObject<MarrickConfigData>(Form::Binary, version, [&](OutStream &out) {
            out.writeByteArray("a").writeByteArray("b");
            if (version >= 354)
                out.writeString(QStringLiteral("label"));
            // A repeated key replaces and does not merge: {1} followed by {2, 3} must read as {2,
            // 3}, not {1, 2, 3}.
            writeGroups(out, {{"k", {1}}, {"k", {2, 3}}});
            writeGroups(out, {});
            writeGroups(out, {{"B", {4}}, {"A", {5}}});
        });
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->blobB, "b");
        EXPECT_EQ(settings->label, version >= 354 ? QStringLiteral("label") : QString());
        EXPECT_EQ(settings->groupsA, (MarrickConfigData::Groups{{"k", {2, 3}}})) << "the set stored last";
        EXPECT_TRUE(settings->groupsB.empty());
        // Stored as B, then A; the map sorts its keys, so A comes first after reading.
        EXPECT_EQ(settings->groupsC.begin()->first, "A");
    }
}

TEST(MarrickConfigDataTest, EmptyMapIsItsFrameWithCountZero)
{
    const QByteArray written = writeObjectBody(Form::Binary, MarrickConfigData());
    const QByteArray expected =
        oldObjectBody(Form::Binary, TypeCode::MarrickConfigData, currentVersion, [](OutStream &out) {
            out.writeByteArray({}).writeByteArray({}).writeString({});
            for (int i = 0; i < 3; ++i)
                out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(0); });
        });
    EXPECT_EQ(written, expected);
}

} // namespace
