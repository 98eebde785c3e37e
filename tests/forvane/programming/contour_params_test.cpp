/*
 * Checks ContourParameters, a kind number with fields whose count and widths depend on that kind,
 * and ColourDistribution, which turns a seed and a count into gradient stops. The contour tests
 * cover both stream forms, the exact bytes, a limit applied to older formats, and editing several
 * values together: merge marks in a template what differs, and applySet copies the unmarked rest
 * to a target. The distribution tests compare stop positions with even spacing and with draws from
 * a generator of the same seed.
 */
#include "forvane/programming/contour_params.h"
#include "forvane/programming/seeded_colour_spread.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

// The kind is set before the fields, because it decides how each field is stored. Fields left out
// of the list keep their initial zero.
ContourParameters contour(quint16 kind, std::initializer_list<qint64> fields)
{
    ContourParameters value;
    value.setKind(kind);
    std::size_t i = 0;
    for (qint64 field : fields)
        value.setField(i++, field);
    return value;
}

TEST(ContourParametersTest, NewValueIsKindZeroWithZeroFields)
{
    const ContourParameters value;
    EXPECT_EQ(value.kind(), 0);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(value.field(i), 0);
    EXPECT_EQ(value, ContourParameters());
}

class ContourRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

// The first group of kinds shares one row of fields, and the values need its exact types: 65000
// does not fit a signed 16-bit field, -1234 needs a sign, and 4000000000 does not fit a signed
// 32-bit field. For kind 7, 131071 is the largest number below the value 131072 that marks a mixed
// field.
TEST_P(ContourRoundTrip, EveryKind)
{
    for (quint16 kind : {0, 1, 2, 3, 6, 8}) {
        SCOPED_TRACE(kind);
        OrvelloTest::expectRoundTrip(GetParam(), contour(kind, {65000, -1234, 4000000000, 2}));
    }
    OrvelloTest::expectRoundTrip(GetParam(), contour(4, {1, 2, 3, 4}));
    OrvelloTest::expectRoundTrip(GetParam(), contour(5, {65535, 0, 8, 9}));
    OrvelloTest::expectRoundTrip(GetParam(), contour(7, {131071}));
    OrvelloTest::expectRoundTrip(GetParam(), contour(9, {}));
}

INSTANTIATE_TEST_SUITE_P(Forms, ContourRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

TEST(ContourParametersTest, StoredForms)
{
    struct Case
    {
        const char *name;
        ContourParameters value;
        QByteArray fields;
    };
    // After the kind come only the fields of that kind. Kind 2 stores 16 bits, signed 16 bits, 32
    // bits and 16 bits, ten bytes in all, kind 5 stores four 16-bit words and kind 7 one 32-bit
    // number.
    const Case cases[] = {
        {"main row, signed field", contour(2, {7, -2, 70000, 1}),
         RawBody().put(quint16(2)).put(quint16(7)).put(qint16(-2)).put(quint32(70000)).put(quint16(1)).bytes()},
        {"four words", contour(5, {1, 2, 3, 4}),
         RawBody().put(quint16(5)).put(quint16(1)).put(quint16(2)).put(quint16(3)).put(quint16(4)).bytes()},
        {"one number", contour(7, {99}), RawBody().put(quint16(7)).put(quint32(99)).bytes()},
        {"mixed kind has no fields", contour(9, {}), RawBody().put(quint16(9)).bytes()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected bytes are built by hand and used in both directions, so a matching mistake
        // in writer and reader could not hide.
        const QByteArray framed = RawBody().tag(TypeCode::ContourParameters).bytes() + c.fields;
        EXPECT_EQ(OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.writeRecord(c.value); }),
                  framed);
        EXPECT_EQ(OrvelloTest::readRecordAt<ContourParameters>(framed, 780), c.value);
    }
    // A kind past the mixed one reads no fields either.
    const QByteArray unknown = RawBody().tag(TypeCode::ContourParameters).put(quint16(40)).bytes();
    EXPECT_EQ(OrvelloTest::readRecordAt<ContourParameters>(unknown, 780).kind(), 40);
}

// Up to version 83 a stored third field above 8 is read as 8, and from version 84 on it is kept.
// So 12 becomes 8 at version 80 but stays 12 at 84, and values of 8 or less are the same in every
// version.
TEST(ContourParametersTest, OldFormatsClampTheThirdFieldOfKindsFourAndFive)
{
    const auto readThird = [](quint16 kind, quint16 stored, quint16 version) {
        const QByteArray body = RawBody()
                                    .tag(TypeCode::ContourParameters)
                                    .put(kind)
                                    .put(quint16(1))
                                    .put(quint16(2))
                                    .put(stored)
                                    .put(quint16(4))
                                    .bytes();
        return OrvelloTest::readRecordAt<ContourParameters>(body, version).field(2);
    };
    EXPECT_EQ(readThird(4, 12, 80), 8);
    EXPECT_EQ(readThird(5, 9, 83), 8);
    EXPECT_EQ(readThird(4, 8, 83), 8);
    EXPECT_EQ(readThird(4, 5, 83), 5);
    EXPECT_EQ(readThird(4, 12, 84), 12);
    EXPECT_EQ(readThird(5, 12, 780), 12);
    // Other kinds keep the value in every format.
    const QByteArray kind3 = RawBody()
                                 .tag(TypeCode::ContourParameters)
                                 .put(quint16(3))
                                 .put(quint16(1))
                                 .put(qint16(2))
                                 .put(quint32(12))
                                 .put(quint16(4))
                                 .bytes();
    EXPECT_EQ(OrvelloTest::readRecordAt<ContourParameters>(kind3, 80).field(2), 12);
}

TEST(ContourParametersTest, EqualityByTheKindsFields)
{
    // Equal field values under different kinds are still different parameters.
    EXPECT_NE(contour(1, {1, 2, 3, 4}), contour(2, {1, 2, 3, 4}));
    EXPECT_NE(contour(1, {1, 2, 3, 4}), contour(1, {1, 2, 3, 5}));
    // Bytes outside the kind's row do not count.
    ContourParameters a = contour(3, {1, 2, 3, 4});
    ContourParameters b = contour(3, {1, 2, 3, 4});
    a.setKind(7);
    b.setKind(7);
    a.setField(0, 5);
    b.setField(0, 5);
    EXPECT_EQ(a, b);
    EXPECT_EQ(contour(9, {}), contour(9, {}));
}

TEST(ContourParametersTest, MergeThenApplyPerField)
{
    // Each field of each row on its own: the merged template marks only it,
    // and applying the template to a third value copies everything else.
    struct Row
    {
        quint16 kind;
        std::vector<qint64> first;
        std::vector<qint64> mixed;
    };
    // The mixed column holds the value that marks a field as differing, and it depends on the
    // field and not just its width. In kind 0 it is 65535, 32767, 0 and 3, in kind 4 it is 65535
    // throughout, and in kind 7 it is 131072.
    const Row rows[] = {
        {0, {10, -20, 30, 40}, {65535, 32767, 0, 3}},
        {4, {10, 20, 30, 40}, {65535, 65535, 65535, 65535}},
        {7, {10}, {131072}},
    };
    for (const Row &row : rows) {
        for (std::size_t field = 0; field < row.first.size(); ++field) {
            SCOPED_TRACE(testing::Message() << "kind " << row.kind << " field " << field);
            ContourParameters first;
            first.setKind(row.kind);
            for (std::size_t i = 0; i < row.first.size(); ++i)
                first.setField(i, row.first[i]);
            // The second value differs from the first in a single field, by one, so the merge has
            // exactly one field to mark.
            ContourParameters second = first;
            second.setField(field, row.first[field] + 1);

            ContourParameters templ = first;
            templ.merge(second);
            for (std::size_t i = 0; i < row.first.size(); ++i)
                EXPECT_EQ(templ.field(i), i == field ? row.mixed[i] : row.first[i]);

            // The user edits another field of the template where there is one.
            const std::size_t edited = field == 0 ? row.first.size() - 1 : 0;
            if (edited != field)
                templ.setField(edited, 2);
            // The target starts as the second value. Its own number in the mixed field must
            // survive, while the edited field becomes 2.
            ContourParameters target = second;
            target.applySet(templ);
            EXPECT_EQ(target.field(field), second.field(field));
            if (edited != field) {
                EXPECT_EQ(target.field(edited), 2);
            }
        }
    }
}

TEST(ContourParametersTest, MixedKinds)
{
    ContourParameters templ = contour(1, {1, 2, 3, 0});
    templ.merge(contour(2, {1, 2, 3, 0}));
    // Merging two different kinds marks the kind itself as mixed, and applying such a template
    // changes nothing in the target.
    EXPECT_EQ(templ.kind(), ContourParameters::mixedKind);
    ContourParameters target = contour(5, {1, 2, 3, 4});
    target.applySet(templ);
    EXPECT_EQ(target, contour(5, {1, 2, 3, 4}));

    // A mixed number of kind 7 changes the kind and leaves the shared
    // storage as the earlier kind left it.
    ContourParameters seven = contour(7, {100});
    seven.merge(contour(7, {200}));
    EXPECT_EQ(seven.kind(), 7);
    EXPECT_EQ(seven.field(0), 131072);
    ContourParameters three = contour(3, {0x1234, 0x0056, 70000, 2});
    three.applySet(seven);
    EXPECT_EQ(three.kind(), 7);
    // Kind 7 reads the first two 16-bit fields of kind 3 as one 32-bit number, 0x1234 in the low
    // half and 0x0056 in the high half. The mark 131072 was not copied over them.
    EXPECT_EQ(three.field(0), 0x00561234);
}

TEST(ColourDistributionTest, EvenStopsWithoutSpread)
{
    ColourDistribution distribution(9, 1);
    distribution.positionSpread = 0;
    const auto one = ColourDistribution::toStops(distribution);
    // A single stop has no distance to divide and is placed at 0.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.begin()->first, 0.0);

    distribution.count = 3;
    const auto three = ColourDistribution::toStops(distribution);
    const auto colours = generateDistributionColours(distribution);
    ASSERT_EQ(three.size(), 3u);
    // Three stops stand at i / 2, so the first and last fall exactly on 0 and 1, with the colours
    // in the order generated.
    EXPECT_EQ(three, (Gradient::StopMap{{0.0, colours[0]}, {0.5, colours[1]}, {1.0, colours[2]}}));

    distribution.count = 0;
    EXPECT_TRUE(ColourDistribution::toStops(distribution).empty());
    EXPECT_TRUE(generateDistributionColours(distribution).empty());
}

// With a spread of 1, the even spacing no longer contributes and the positions are the first four
// draws of a generator started with the same seed. Taking another draw before these would move
// every stop.
TEST(ColourDistributionTest, FullSpreadPlacesStopsAtTheDraws)
{
    ColourDistribution distribution(77, 4);
    distribution.positionSpread = 1;
    SeededRandom random(77);
    // A set sorts the draws as the stop map does, and it also merges equal draws, so the sizes
    // stay comparable.
    std::set<double> expected;
    for (int i = 0; i < 4; ++i)
        expected.insert(random.uniform());
    const auto stops = ColourDistribution::toStops(distribution);
    ASSERT_EQ(stops.size(), expected.size());
    auto position = expected.begin();
    for (const auto &stop : stops)
        EXPECT_NEAR(stop.first, *position++, 1e-15);
}

} // namespace
