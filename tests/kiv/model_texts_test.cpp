/*
 * Checks the functions that turn model values into display text: names for enumeration values,
 * contour descriptions, file sizes and escaped HTML. Most tests run a table of inputs against
 * exact strings, with rows placed at the limits where the wording or the unit changes. Values
 * outside a name table have to give an empty text.
 */
#include "kiv/model_texts.h"

#include "forvane/programming/contour_params.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

using Forvane::ContourParameters;

namespace {

// Fills the fields in order from index 0; fields beyond the list keep the values a new
// ContourParameters has.
ContourParameters contour(quint16 kind, std::initializer_list<qint64> fields)
{
    ContourParameters value;
    value.setKind(kind);
    std::size_t index = 0;
    for (qint64 field : fields)
        value.setField(index++, field);
    return value;
}

// Each table is probed at its last entry and one past it. The category 0xFFFFFFFF also catches an
// index that is treated as signed and slips below the table.
TEST(ModelTexts, EnumerationNamesAndValuesPastTheTables)
{
    EXPECT_EQ(Kiv::contourTypeName(0), "Linear");
    EXPECT_EQ(Kiv::contourTypeName(5), "Perlin Noise");
    EXPECT_EQ(Kiv::contourTypeName(6), "Bilinear");
    EXPECT_EQ(Kiv::contourTypeName(7), "");
    EXPECT_EQ(Kiv::contourRepeatName(2), "Triangle");
    EXPECT_EQ(Kiv::contourRepeatName(3), "");
    EXPECT_EQ(Kiv::textChangeBehaviourName(2), "On Release");
    EXPECT_EQ(Kiv::textChangeBehaviourName(3), "");
    EXPECT_EQ(Kiv::logLevelName(0), "Critical");
    EXPECT_EQ(Kiv::logLevelName(5), "Debug");
    EXPECT_EQ(Kiv::logLevelName(6), "");
    EXPECT_EQ(Kiv::logCategoryName(6), "Controller API");
    EXPECT_EQ(Kiv::logCategoryName(7), "DALI");
    EXPECT_EQ(Kiv::logCategoryName(8), "");
    EXPECT_EQ(Kiv::logCategoryName(0xFFFFFFFF), "");
}

// The repeat count is fixed point with 16 fraction bits: 0x28000 is 163840, and 163840 / 65536
// gives 2.5. It is left out when the repeat style is None. Radial and Square also leave out the
// angle, and kinds from 7 up give no text.
TEST(ModelTexts, ContourDescriptions)
{
    // Angle types: angle, Y scale (unused), repeat count, repeat style.
    // Noise types: X scale, Y scale, depth, seed.
    const std::vector<std::pair<ContourParameters, QString>> cases = {
        {contour(1, {0, 0, 0x10000, 0}), "Radial, Repeat Style None"},
        {contour(1, {0, 0, 0x28000, 2}), "Radial, Repeat Style Triangle, Repeat Count 2.5"},
        {contour(3, {45, 0, 0x18000, 1}), "Square, Repeat Style Sawtooth, Repeat Count 1.5"},
        {contour(0, {90, 0, 0x10000, 1}), "Linear, Angle 90, Repeat Style Sawtooth, Repeat Count 1"},
        {contour(2, {359, 0, 0x10000, 0}), "Conical, Angle 359, Repeat Style None"},
        {contour(6, {65535, 0, 0x30000, 2}), "Bilinear, Angle 65535, Repeat Style Triangle, Repeat Count 3"},
        {contour(0, {0, 0, 0x15555, 1}), "Linear, Angle 0, Repeat Style Sawtooth, Repeat Count 1.33333"},
        {contour(4, {10, 20, 3, 7}), "Noise, Seed 7"},
        {contour(5, {10, 20, 3, 7}), "Perlin Noise, X Scale 10, Y Scale 20, Depth 3, Seed 7"},
        {contour(7, {0x10000}), ""},
        {contour(8, {1, 2, 3, 1}), ""},
        {contour(9, {}), ""},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(Kiv::contourDescription(value), expected) << value.kind();
}

// Megabytes and gigabytes get two decimals unless the value is whole, and the decimals are cut,
// not rounded: 1073741823 bytes is just under 1024MB and reads 1023.99MB. Gigabytes are the
// largest unit, so 1024 + 256 of them read 1280GB.
TEST(ModelTexts, FileSizes)
{
    const std::vector<std::pair<quint64, QString>> cases = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1KB"},
        // Kilobytes count whole kilobytes only.
        {1536, "1KB"},
        {2047, "1KB"},
        {1048575, "1023KB"},
        {1048576, "1MB"},
        {1500000, "1.43MB"},
        {1572864, "1.50MB"},
        {1073741823, "1023.99MB"},
        {1073741824, "1GB"},
        {3ull << 29, "1.50GB"},
        {5ull << 30, "5GB"},
        {(1ull << 40) + (1ull << 38), "1280GB"},
    };
    for (const auto &[size, expected] : cases)
        EXPECT_EQ(Kiv::fileSizeText(size), expected) << size;

    // Called directly, the scaling keeps decimals for kilobytes too: 1536 / 1024 gives 1.50KB,
    // where fileSizeText gives 1KB.
    EXPECT_EQ(Kiv::scaledSizeText(1536, 1024, "KB"), "1.50KB");
    EXPECT_EQ(Kiv::scaledSizeText(1035, 1024, "KB"), "1.01KB");
}

// Angle brackets and line breaks are replaced, while ampersands and quotes pass through. Text that
// already holds an entity therefore comes out unchanged.
TEST(ModelTexts, EscapeHtml)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"a<b & c>\nd", "a&lt;b & c&gt;<br>d"},
        {"", ""},
        {"\"quoted\" & 'single'", "\"quoted\" & 'single'"},
        {"<<>>", "&lt;&lt;&gt;&gt;"},
        {"\n\n", "<br><br>"},
        {"&lt;", "&lt;"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Kiv::escapeHtml(text), expected) << text.toStdString();
}

TEST(ModelTexts, SharedEmptyTextIsOneEmptyText)
{
    EXPECT_TRUE(Kiv::sharedEmptyText().isEmpty());
    // Compares addresses, so every call has to return a reference to the same object, not merely
    // an equal text.
    EXPECT_EQ(&Kiv::sharedEmptyText(), &Kiv::sharedEmptyText());
}

} // namespace
