/*
 * Checks the lookup functions that turn stored numbers into names, colours, channels and flag
 * bits, chiefly at the edges of their ranges. Table-driven tests compare known values and the
 * fallbacks for values outside them. The last test installs a translator for a while to tell the
 * names that follow the current language from those that do not, and removes it again because the
 * other tests compare plain English texts.
 */
#include "record_kit/enum_names.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct NameCase
{
    const char *table;
    // Wrapping the call lets functions with different names share one table; it runs in the loop,
    // not when the table is built.
    std::function<QString()> name;
    const char *expected;
};

TEST(EnumNames, TablesAndTheirFallback)
{
    // Several tables are probed at their last known value and the one after it, such as dimmer
    // curves 7 and 8. Content targets are signed and count from zero while their names count from
    // one, so 7 gives "Target 8" and 8 gives "Unknown". Colour tags differ in their fallback: 0
    // and 7 give an empty text.
    const NameCase cases[] = {
        {"dimmer curve 0", [] { return dimmerCurveName(0); }, "Linear"},
        {"dimmer curve 7", [] { return dimmerCurveName(7); }, "Square Law"},
        {"dimmer curve 8", [] { return dimmerCurveName(8); }, "Unknown"},
        {"dimmer curve max", [] { return dimmerCurveName(0xFFFFFFFF); }, "Unknown"},
        {"kind 8", [] { return parameterKindName(8); }, "DALI"},
        {"kind 9", [] { return parameterKindName(9); }, "Unknown"},
        {"offset style 4", [] { return offsetStyleName(4); }, "Chaser-Once"},
        {"offset style 5", [] { return offsetStyleName(5); }, "Unknown"},
        {"crossfade path 13", [] { return crossfadePathName(13); }, "Intensity First"},
        {"crossfade path 14", [] { return crossfadePathName(14); }, "Unknown"},
        {"skew direction 4", [] { return skewDirectionName(4); }, "Shuffled"},
        {"skew type 6", [] { return skewTypeName(6); }, "Multispeed"},
        {"skew type 7", [] { return skewTypeName(7); }, "Unknown"},
        {"2D skew type 7", [] { return skew2DTypeName(7); }, "Radial Wipe (CCW)"},
        {"2D skew type 8", [] { return skew2DTypeName(8); }, "Unknown"},
        {"effect shape 6", [] { return effectShapeName(6); }, "Ramp Down"},
        {"DVI resolution 5", [] { return dviResolutionName(5); }, "1024x768"},
        {"DVI resolution 6", [] { return dviResolutionName(6); }, "Unknown"},
        {"DVI resolution 255", [] { return dviResolutionName(255); }, "Unknown"},
        {"element shape 1", [] { return elementShapeName(1); }, "Round"},
        {"element shape 2", [] { return elementShapeName(2); }, "Unknown"},
        {"space type 2", [] { return spaceTypeName(2); }, "Independent Except Off"},
        {"space type 3", [] { return spaceTypeName(3); }, "Unknown"},
        {"content target -1", [] { return contentTargetName(-1); }, "All Content Targets"},
        {"content target 0", [] { return contentTargetName(0); }, "Primary"},
        {"content target 7", [] { return contentTargetName(7); }, "Target 8"},
        {"content target -2", [] { return contentTargetName(-2); }, "Unknown"},
        {"content target 8", [] { return contentTargetName(8); }, "Unknown"},
        {"content target 127", [] { return contentTargetName(127); }, "Unknown"},
        {"content target -128", [] { return contentTargetName(-128); }, "Unknown"},
        {"colour tag 0", [] { return colourTagHexColour(0); }, ""},
        {"colour tag 1", [] { return colourTagHexColour(1); }, "#e18383"},
        {"colour tag 6", [] { return colourTagHexColour(6); }, "#b47cb4"},
        {"colour tag 7", [] { return colourTagHexColour(7); }, ""},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(c.name(), QString::fromUtf8(c.expected)) << c.table;
}

TEST(EnumNames, ContentTargetColours)
{
    // The colours cover a different range from the names: -3 has one, while -1, which does have a
    // name, gives 0 like the values out of range.
    const std::pair<qint8, quint32> cases[] = {
        {-3, 0xFF404040u}, {-2, 0}, {-1, 0}, {0, 0xFF0000FFu}, {1, 0xFFFF0000u},
        {7, 0xFF8B5600u},  {8, 0},  {-4, 0}, {127, 0},         {-128, 0},
    };
    for (const auto &[target, colour] : cases)
        EXPECT_EQ(contentTargetColour(target), colour) << int(target);
}

TEST(EnumNames, ChannelFromNameIgnoresCase)
{
    const std::pair<const char *, quint32> cases[] = {
        {"red", 0}, {"Green", 1}, {"Blue", 2}, {"BLUE", 2}, {"amber", 3}, {"White", 4}, {"", 5}, {"uv", 5},
    };
    for (const auto &[name, channel] : cases) {
        // The channel starts at 99, which no row expects, so a call that left it untouched would
        // fail. Names that are not known, the empty one included, give 5.
        ColourChannelName record{QString::fromLatin1(name), 99};
        setChannelFromName(record);
        EXPECT_EQ(record.channel, channel) << name;
    }
}

TEST(EnumNames, FlagBitsForIndex)
{
    // Each index from 1 to 3 sets a single bit two places above the last, so 3 gives 1 << 4 = 16.
    // Index 0 and those from 4 up give no bits.
    const std::pair<quint32, quint16> cases[] = {{0, 0}, {1, 1}, {2, 4}, {3, 16}, {4, 0}, {0xFFFFFFFF, 0}};
    for (const auto &[index, bits] : cases)
        EXPECT_EQ(flagBitsForIndex(index), bits) << index;
}

// Answers every text of the "QObject" context with a marked copy.
class MarkingTranslator : public QTranslator
{
public:
    // QTranslator counts as empty until a file is loaded, and installTranslator refuses an empty
    // one, so the assertion on installing depends on this override.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string tells Qt that there is no translation here, so texts of other contexts
        // keep their source wording.
        if (QByteArrayView(context) != "QObject")
            return {};
        return QStringLiteral("<%1>").arg(QString::fromUtf8(source));
    }
};

TEST(EnumNames, OnlyThePerCallTablesFollowTheLanguage)
{
    // Read before the translator is installed, to show below that the same call still gives the
    // same text afterwards.
    const QString kindBefore = parameterKindName(0);
    MarkingTranslator translator;
    // Needs an application object to exist in the test program; without one the install fails and
    // the test stops here.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(dimmerCurveName(0), "<Linear>");
    EXPECT_EQ(dimmerCurveName(8), "<Unknown>");
    EXPECT_EQ(contentTargetName(0), "<Primary>");
    EXPECT_EQ(elementShapeName(0), "<Square>");
    EXPECT_EQ(spaceTypeName(0), "<Dependent>");
    // These tables keep their plain texts while the translator is active, and so does the
    // "Unknown" of crossfadePathName, unlike that of dimmerCurveName.
    EXPECT_EQ(parameterKindName(0), kindBefore);
    EXPECT_EQ(parameterKindName(0), "Intensity");
    EXPECT_EQ(crossfadePathName(99), "Unknown");
    QCoreApplication::removeTranslator(&translator);
    // The name goes back to plain text at once, so dimmerCurveName does not hold on to the
    // translated one.
    EXPECT_EQ(dimmerCurveName(0), "Linear");
}

} // namespace
