/*
 * Checks a numbered history of build records, filled either by addRecord calls or by a stream
 * written field by field. New entries take the number after the highest one, starting at 1, and a
 * record equal to the newest entry moves that entry instead of adding a second. The hand-written
 * streams reach states that a few addRecord calls cannot, such as a repeated entry number or the
 * highest possible one.
 */
#include "record_test_support.h"

#include "forvane/project/project_provenance.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

ProvenanceRecord record(quint8 minor, const QString &text = QStringLiteral("build"), quint16 number = 4)
{
    ProvenanceRecord result;
    result.version = SoftwareVersion(2, minor, 1, SoftwareVersion::Beta | 3);
    result.firstText = text;
    result.number = number;
    result.secondText = QStringLiteral("host");
    return result;
}

class ProjectProvenanceRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(ProjectProvenanceRoundTrip, EmptyAndFilled)
{
    expectRoundTrip(GetParam(), ProjectProvenance());
    ProjectProvenance provenance;
    provenance.addRecord(record(1));
    provenance.addRecord(record(2, QStringLiteral("second"), 65535));
    expectRoundTrip(GetParam(), provenance);
}

INSTANTIATE_TEST_SUITE_P(Forms, ProjectProvenanceRoundTrip, OrvelloTest::bothStreamForms(), formName);

TEST(ProjectProvenanceTest, AddingTheSameRecordAgainMovesItToTheNextNumber)
{
    ProjectProvenance provenance;
    EXPECT_EQ(provenance.lastEntryNumber(), 0u);
    provenance.addRecord(record(1));
    provenance.addRecord(record(2));
    EXPECT_EQ(provenance.lastEntryNumber(), 2u);
    // Record 2 is the newest entry, so it gives up number 2 and comes back as 3. The size stays at
    // 2 and the keys are then 1 and 3, with a gap.
    provenance.addRecord(record(2));
    EXPECT_EQ(provenance.lastEntryNumber(), 3u);
    ASSERT_EQ(provenance.getEntries().size(), 2u);
    EXPECT_EQ(provenance.getEntries().at(1), record(1));
    EXPECT_EQ(provenance.getEntries().at(3), record(2));
    // Only the newest entry is compared.
    provenance.addRecord(record(1));
    // The record equals entry 1 but not the newest entry 3, so it is added as entry 4 and the map
    // holds 1, 3 and 4.
    EXPECT_EQ(provenance.getEntries().size(), 3u);
    EXPECT_EQ(provenance.lastEntryNumber(), 4u);
}

TEST(ProjectProvenanceTest, StoredLayoutAndARepeatedEntryNumber)
{
    const QByteArray empty =
        oldObjectBody(Form::Binary, TypeCode::ProjectProvenance, currentVersion,
                      [](OutStream &out) { out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(0); }); });
    EXPECT_EQ(writeObjectBody(Form::Binary, ProjectProvenance()), empty);

    for (Form form : {Form::Binary, Form::Text}) {
        const auto provenance = OrvelloTest::readOldObject<ProjectProvenance>(form, currentVersion, [](OutStream &out) {
            out.writeFramed(TypeCode::Map, [&] {
                out.writeUInt32(2);
                out.writeUInt32(5);
                out.writeRecord(record(1));
                // The same number again: the later entry replaces the earlier one, so a count of 2
                // yields one entry.
                out.writeUInt32(5);
                out.writeFramed(TypeCode::ProvenanceRecord, [&] {
                    out.writeByteArray(QByteArray("\x02\x03\x04\x00", 4));
                    out.writeString(QStringLiteral("later")).writeUInt16(9).writeString(QString());
                });
            });
        });
        ASSERT_TRUE(provenance);
        ASSERT_EQ(provenance->getEntries().size(), 1u);
        const ProvenanceRecord &kept = provenance->getEntries().at(5);
        EXPECT_EQ(kept.version, SoftwareVersion(2, 3, 4));
        EXPECT_EQ(kept.firstText, QStringLiteral("later"));
        EXPECT_EQ(kept.number, 9);
    }
}

} // namespace

namespace {

TEST(ProjectProvenanceTest, NoRecordIsAddedAfterTheHighestEntryNumber)
{
    const auto provenance =
        OrvelloTest::readOldObject<ProjectProvenance>(Form::Binary, currentVersion, [](OutStream &out) {
            out.writeFramed(TypeCode::Map, [&] {
                out.writeUInt32(2);
                out.writeUInt32(0);
                out.writeRecord(record(1));
                // No 32-bit number follows this one; adding 1 would wrap to 0, which is already
                // taken here.
                out.writeUInt32(0xFFFFFFFFu);
                out.writeRecord(record(2));
            });
        });
    ASSERT_TRUE(provenance);
    const auto before = provenance->getEntries();
    EXPECT_FALSE(provenance->addRecord(record(3)));
    // This equals the newest entry, but moving it also needs a next number, so the refusal must
    // leave the old entry in place.
    EXPECT_FALSE(provenance->addRecord(record(2)));
    EXPECT_EQ(provenance->getEntries(), before);

    ProjectProvenance fresh;
    EXPECT_TRUE(fresh.addRecord(record(1)));
    EXPECT_EQ(fresh.lastEntryNumber(), 1u);
}

} // namespace
