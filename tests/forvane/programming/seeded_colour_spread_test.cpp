/*
 * Checks the colours and gradient stops drawn from a seeded random generator. The engines are
 * pinned to known values first, since the expected draws rest on them. Rows of a tab-separated
 * data file then give settings together with the colours, stops or colour pairs they must produce,
 * picked out by the kind in the first column. Expected colours pass through the same hue,
 * saturation and value helper, so both sides are compared as finished RGBData. The last test needs
 * no data file and covers repeatability, the fallback base colour and zero spread.
 */
#include "forvane/programming/seeded_colour_spread.h"

#include "forvane/programming/contour_params.h"
#include "talvik_core/core/colour.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

using namespace Forvane;

namespace {

// Levels are clamped before narrowing because a plain cast to quint8 wraps: 256 would turn into 0
// instead of 255. Alpha 255, temperature 128 and the full mask match what the generated colours
// carry.
RGBData colourOf(quint32 hue, quint32 saturation, quint32 value)
{
    quint32 red = 0;
    quint32 green = 0;
    quint32 blue = 0;
    hsvToRgb(hue, saturation, value, red, green, blue);
    const auto clamp = [](quint32 level) { return quint8(level > 255 ? 255 : level); };
    return RGBData(clamp(red), clamp(green), clamp(blue), 255, 128, RGBData::AllSet);
}

// The rows of seeded_colours.tsv, made by seeded_colours.py from the draw
// rules alone.
std::vector<QStringList> dataRows(const QString &kind)
{
    QFile file(QStringLiteral(ORVELLO_TEST_DATA_DIR "/seeded_colours.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<QStringList> rows;
    while (!file.atEnd()) {
        // Trimming removes the line end, which would otherwise stick to the last column. A blank
        // line has an empty first column and so matches no kind.
        const QStringList row = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
        if (row.value(0) == kind)
            rows.push_back(row);
    }
    // With no rows the loops in the tests would check nothing and pass, so a kind without data has
    // to fail here.
    EXPECT_FALSE(rows.empty()) << kind.toStdString();
    return rows;
}

TEST(SeededColourSpreadTest, EnginesGiveTheStandardCheckValues)
{
    // discard(9999) makes the next draw the 10000th of a default-seeded engine, the one whose
    // value the C++ standard fixes.
    std::minstd_rand minimal;
    minimal.discard(9999);
    EXPECT_EQ(minimal(), 399268537u);
    std::mt19937 twister;
    twister.discard(9999);
    EXPECT_EQ(twister(), 4123659995u);

    // The generator of the seeded records is the minimal standard one.
    SeededRandom random(1);
    // Seed 1 is also the default seed of std::minstd_rand, hence the same 10000th value. engine()
    // has to hand out the generator's own engine, as a copy would lose the discard.
    random.engine().discard(9999);
    EXPECT_EQ(random.engine()(), 399268537u);
}

TEST(SeededColourSpreadTest, SeedsTakenModuloTheModulus)
{
    const auto firstDraw = [](quint32 seed) { return SeededRandom(seed).uniform(); };
    // 0, 2147483647 and 4294967294 are multiples of the modulus 2147483647. A multiplicative
    // generator would stay at 0 from such a seed, so state 1 takes its place; 2147483648 leaves
    // remainder 1 by itself.
    EXPECT_EQ(firstDraw(0), firstDraw(1));
    EXPECT_EQ(firstDraw(2147483647u), firstDraw(1));
    EXPECT_EQ(firstDraw(4294967294u), firstDraw(1));
    EXPECT_EQ(firstDraw(2147483648u), firstDraw(1));
    EXPECT_NE(firstDraw(2), firstDraw(1));
    // State 1 steps to 48271.
    EXPECT_EQ(firstDraw(1), 48270 / 2147483646.0);

    SeededRandom wide(5);
    // The width of this range, 3.4e308, is beyond the largest double, so computing upper minus
    // lower would give infinity. The draw must still be finite and below the upper bound.
    const double huge = wide.uniform(-1.7e308, 1.7e308);
    EXPECT_GE(huge, -1.7e308);
    EXPECT_LT(huge, 1.7e308);
}

TEST(SeededColourSpreadTest, SpreadsMatchTheTranscribedDraws)
{
    for (const QStringList &row : dataRows("spread")) {
        SCOPED_TRACE(row.join(u' ').toStdString());
        ASSERT_EQ(row.size(), 10);
        // Columns 1 and 2 are seed and count, 3 to 5 the spreads, 6 to 8 the base colour, and 9
        // the expected colours as h,s,v triples parted by semicolons.
        const quint32 h = row[6].toUInt();
        const quint32 s = row[7].toUInt();
        const quint32 v = row[8].toUInt();
        ColourDistribution distribution(row[1].toUInt(), row[2].toUInt());
        distribution.hueSpread = row[3].toDouble();
        distribution.saturationSpread = row[4].toDouble();
        distribution.valueSpread = row[5].toDouble();
        distribution.baseColour = colourOf(h, s, v);
        quint32 baseH = 0;
        quint32 baseS = 0;
        quint32 baseV = 0;
        const RGBData &base = distribution.baseColour;
        // The generator starts from 8-bit levels while the data was worked out from h, s and v. A
        // base that does not survive the trip through RGB would make every draw look wrong, so
        // such a row stops here.
        rgbToHsv(base.red, base.green, base.blue, baseH, baseS, baseV);
        ASSERT_EQ(baseH, h);
        ASSERT_EQ(baseS, s);
        ASSERT_EQ(baseV, v);

        std::vector<RGBData> expected;
        for (const QString &triple : row[9].split(u';')) {
            const QStringList levels = triple.split(u',');
            expected.push_back(colourOf(levels[0].toUInt(), levels[1].toUInt(), levels[2].toUInt()));
        }
        EXPECT_EQ(generateDistributionColours(distribution), expected);
    }
}

TEST(SeededColourSpreadTest, StopsMatchTheTranscribedDraws)
{
    for (const QStringList &row : dataRows("stops")) {
        SCOPED_TRACE(row.join(u' ').toStdString());
        ASSERT_EQ(row.size(), 5);
        ColourDistribution distribution(row[1].toUInt(), row[2].toUInt());
        distribution.positionSpread = row[3].toDouble();
        const std::vector<RGBData> colours = generateDistributionColours(distribution);
        // Guards the lookup by index below.
        ASSERT_EQ(colours.size(), distribution.count);
        Gradient::StopMap expected;
        // An entry is position:index, so 0.25:2 would put colours[2] at 0.25. toStops must
        // therefore draw the same colours as generateDistributionColours does for this
        // distribution.
        for (const QString &stop : row[4].split(u',')) {
            const QStringList parts = stop.split(u':');
            expected.emplace(parts[0].toDouble(), colours[parts[1].toUInt()]);
        }
        EXPECT_EQ(ColourDistribution::toStops(distribution), expected);
    }
}

TEST(SeededColourSpreadTest, PairsMatchTheTranscribedDraws)
{
    const RGBData white(255, 255, 255, 255, 128, RGBData::AllSet);
    const RGBData black(0, 0, 0, 255, 128, RGBData::AllSet);
    const auto hueColour = [](int hue) { return colourOf(quint32(hue), 65536, 65536); };
    std::set<int> kinds;
    for (const QStringList &row : dataRows("pair")) {
        SCOPED_TRACE(row.join(u' ').toStdString());
        ASSERT_EQ(row.size(), 5);
        const int kind = row[2].toInt();
        kinds.insert(kind);
        const int first = row[3].toInt();
        const int second = row[4].toInt();
        // Kind 2 ignores the second hue and kind 1 the first, because white or black takes that
        // place.
        const std::pair<RGBData, RGBData> expected = kind == 2   ? std::pair(hueColour(first), white)
                                                     : kind == 1 ? std::pair(black, hueColour(second))
                                                                 : std::pair(hueColour(first), hueColour(second));
        EXPECT_EQ(randomColourPair(row[1].toUInt()), expected);
    }
    // Proves that the data reached all three branches, and that no other kind slipped into the
    // last one.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));
}

TEST(SeededColourSpreadTest, BaseColourAndRepeatability)
{
    ColourDistribution distribution(31337, 7);
    distribution.valueSpread = 0.4;
    const std::vector<RGBData> colours = generateDistributionColours(distribution);
    EXPECT_EQ(colours.size(), 7u);
    // A second call gives the same colours, so the draws must restart from the seed and leave
    // nothing behind in the distribution.
    EXPECT_EQ(generateDistributionColours(distribution), colours);
    for (const RGBData &colour : colours) {
        EXPECT_EQ(colour.alpha, 255);
        EXPECT_EQ(colour.temperature, 128);
        EXPECT_EQ(colour.mask, RGBData::AllSet);
    }

    // Without red, green and blue set the stored levels are not the base.
    ColourDistribution otherLevels = distribution;
    otherLevels.baseColour = RGBData(200, 10, 90, 255, 128, 24);
    EXPECT_EQ(generateDistributionColours(otherLevels), colours);

    // Without any hue spread every colour is the base colour, through the
    // conversions there and back.
    ColourDistribution fixed(5, 4);
    // valueSpread is not set here, so the expectation also requires that its default adds no
    // variation.
    fixed.hueSpread = 0;
    fixed.saturationSpread = 0;
    fixed.baseColour = RGBData(200, 100, 50, 255, 128, RGBData::AllSet);
    quint32 h = 0;
    quint32 s = 0;
    quint32 v = 0;
    rgbToHsv(200, 100, 50, h, s, v);
    // The expected colour is rebuilt from h, s and v rather than written as 200, 100, 50, since
    // rounding in the conversions may shift a level.
    EXPECT_EQ(generateDistributionColours(fixed), std::vector<RGBData>(4, colourOf(h, s, v)));

    const ColourDistribution circle = ColourDistribution::fullHueCircle(3, 2);
    EXPECT_EQ(circle.hueSpread, 1.0);
    EXPECT_EQ(circle.saturationSpread, 0.0);
    EXPECT_EQ(circle.valueSpread, 0.0);
    EXPECT_EQ(circle.baseColour, RGBData());
}

} // namespace
