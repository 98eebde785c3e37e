/*
 * Turns stored numbers into display texts and colours, and colour names into channel numbers. A
 * number is a position in one of the arrays below, so reordering an array changes the meaning of
 * stored values. The texts take two paths: eight tables are translated once and kept, the others
 * are translated at each call. Both paths answer a number past the end with the translated
 * "Unknown". The first path fills its tables through buildEnumerationNameTables, which startupName
 * calls itself, so callers need no set-up.
 */
#include "record_kit/enum_names.h"

#include <QCoreApplication>

#include <array>
#include <mutex>
#include <span>
#include <vector>

namespace {

// QT_TRANSLATE_NOOP3 expands to a braced pair of text and comment, so the two members must keep
// this order.
struct Text
{
    const char *source;
    const char *comment;
};

// The span only refers to one of the constant arrays below and owns nothing. The comment repeats
// that of the texts, because the "Unknown" entry is translated with it too.
struct Table
{
    const char *comment;
    std::span<const Text> texts;
};

constexpr const char *unknownText = QT_TRANSLATE_NOOP("QObject", "Unknown");

// The position is the curve number: 0 is Linear, 7 is Square Law, and from 8 on the answer is
// "Unknown". A new curve belongs at the end.
constexpr Text dimmerCurves[] = {
    QT_TRANSLATE_NOOP3("QObject", "Linear", "Dimmer curve name"),
    QT_TRANSLATE_NOOP3("QObject", "NonDim", "Dimmer curve name"),
    QT_TRANSLATE_NOOP3("QObject", "5% Preheat", "Dimmer curve name"),
    QT_TRANSLATE_NOOP3("QObject", "10% Preheat", "Dimmer curve name"),
    QT_TRANSLATE_NOOP3("QObject", "Accelerate", "Dimmer curve name"),
    QT_TRANSLATE_NOOP3("QObject", "Brake", "Dimmer curve name"),
    QT_TRANSLATE_NOOP3("QObject", "Damped", "Dimmer curve name"),
    QT_TRANSLATE_NOOP3("QObject", "Square Law", "Dimmer curve name"),
};

constexpr Text parameterKinds[] = {
    QT_TRANSLATE_NOOP3("QObject", "Intensity", "Kind"),  QT_TRANSLATE_NOOP3("QObject", "Position", "Kind"),
    QT_TRANSLATE_NOOP3("QObject", "Colour", "Kind"),     QT_TRANSLATE_NOOP3("QObject", "Beam Image", "Kind"),
    QT_TRANSLATE_NOOP3("QObject", "Beam Shape", "Kind"), QT_TRANSLATE_NOOP3("QObject", "Media", "Kind"),
    QT_TRANSLATE_NOOP3("QObject", "Control", "Kind"),    QT_TRANSLATE_NOOP3("QObject", "Calculated", "Kind"),
    QT_TRANSLATE_NOOP3("QObject", "DALI", "Kind"),
};

constexpr Text offsetStyles[] = {
    QT_TRANSLATE_NOOP3("QObject", "None", "Offset Style"),
    QT_TRANSLATE_NOOP3("QObject", "Spread", "Offset Style"),
    QT_TRANSLATE_NOOP3("QObject", "Chaser", "Offset Style"),
    QT_TRANSLATE_NOOP3("QObject", "Once", "Offset Style"),
    QT_TRANSLATE_NOOP3("QObject", "Chaser-Once", "Offset Style"),
};

constexpr Text crossfadePaths[] = {
    QT_TRANSLATE_NOOP3("QObject", "Default", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Linear", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Start", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "End", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Braked", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Accelerated", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Damped", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Overshoot", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Col At Start", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Col At End", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Int At Start", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Int At End", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Colour First", "XFade Path"),
    QT_TRANSLATE_NOOP3("QObject", "Intensity First", "XFade Path"),
};

constexpr Text skewDirections[] = {
    QT_TRANSLATE_NOOP3("QObject", "Forwards", "Skew Direction"),
    QT_TRANSLATE_NOOP3("QObject", "Backwards", "Skew Direction"),
    QT_TRANSLATE_NOOP3("QObject", "In", "Skew Direction"),
    QT_TRANSLATE_NOOP3("QObject", "Out", "Skew Direction"),
    QT_TRANSLATE_NOOP3("QObject", "Shuffled", "Skew Direction"),
};

constexpr Text skewTypes[] = {
    QT_TRANSLATE_NOOP3("QObject", "None", "Skew Type"),         QT_TRANSLATE_NOOP3("QObject", "Snaps", "Skew Type"),
    QT_TRANSLATE_NOOP3("QObject", "Individually", "Skew Type"), QT_TRANSLATE_NOOP3("QObject", "Wave", "Skew Type"),
    QT_TRANSLATE_NOOP3("QObject", "Spread", "Skew Type"),       QT_TRANSLATE_NOOP3("QObject", "Staggered", "Skew Type"),
    QT_TRANSLATE_NOOP3("QObject", "Multispeed", "Skew Type"),
};

constexpr Text skew2DTypes[] = {
    QT_TRANSLATE_NOOP3("QObject", "None", "2D Skew Type"),
    QT_TRANSLATE_NOOP3("QObject", "Wipe", "2D Skew Type"),
    QT_TRANSLATE_NOOP3("QObject", "Iris Open", "2D Skew Type"),
    QT_TRANSLATE_NOOP3("QObject", "Iris Close", "2D Skew Type"),
    QT_TRANSLATE_NOOP3("QObject", "Radial Wipe (CW)", "2D Skew Type"),
    QT_TRANSLATE_NOOP3("QObject", "Curtain Open", "2D Skew Type"),
    QT_TRANSLATE_NOOP3("QObject", "Curtain Close", "2D Skew Type"),
    QT_TRANSLATE_NOOP3("QObject", "Radial Wipe (CCW)", "2D Skew Type"),
};

constexpr Text effectShapes[] = {
    QT_TRANSLATE_NOOP3("QObject", "None", "Effect shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Sine", "Effect shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Cosine", "Effect shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Square", "Effect shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Triangle", "Effect shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Ramp Up", "Effect shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Ramp Down", "Effect shape name"),
};

constexpr Text dviResolutions[] = {
    QT_TRANSLATE_NOOP3("QObject", "Auto", "DVI Resolution String"),
    QT_TRANSLATE_NOOP3("QObject", "1920x1080", "DVI Resolution String"),
    QT_TRANSLATE_NOOP3("QObject", "1600x1200", "DVI Resolution String"),
    QT_TRANSLATE_NOOP3("QObject", "1280x1024", "DVI Resolution String"),
    QT_TRANSLATE_NOOP3("QObject", "1440x900", "DVI Resolution String"),
    QT_TRANSLATE_NOOP3("QObject", "1024x768", "DVI Resolution String"),
};

constexpr Text elementShapes[] = {
    QT_TRANSLATE_NOOP3("QObject", "Square", "Element shape name"),
    QT_TRANSLATE_NOOP3("QObject", "Round", "Element shape name"),
};

constexpr Text spaceTypes[] = {
    QT_TRANSLATE_NOOP3("QObject", "Dependent", "SpaceType name"),
    QT_TRANSLATE_NOOP3("QObject", "Independent", "SpaceType name"),
    QT_TRANSLATE_NOOP3("QObject", "Independent Except Off", "SpaceType name"),
};

// Index 0 is target -1 (all).
constexpr Text contentTargets[] = {
    QT_TRANSLATE_NOOP3("QObject", "All Content Targets", "Content Target name"),
    QT_TRANSLATE_NOOP3("QObject", "Primary", "Content Target name"),
    QT_TRANSLATE_NOOP3("QObject", "Secondary", "Content Target name"),
    QT_TRANSLATE_NOOP3("QObject", "Target 3", "Content Target name"),
    QT_TRANSLATE_NOOP3("QObject", "Target 4", "Content Target name"),
    QT_TRANSLATE_NOOP3("QObject", "Target 5", "Content Target name"),
    QT_TRANSLATE_NOOP3("QObject", "Target 6", "Content Target name"),
    QT_TRANSLATE_NOOP3("QObject", "Target 7", "Content Target name"),
    QT_TRANSLATE_NOOP3("QObject", "Target 8", "Content Target name"),
};

// Index 0 is target -3.
constexpr quint32 contentTargetColours[] = {
    0xFF404040u, 0,           0,           0xFF0000FFu, 0xFFFF0000u, 0xFF00C641u,
    0xFFFFDB00u, 0xFF00FFD4u, 0xFFFF7400u, 0xFF8B0034u, 0xFF8B5600u,
};

constexpr const char *colourTagColours[] = {
    "", "#e18383", "#edb283", "#f3dd75", "#80ca80", "#83c2c3", "#b47cb4",
};

// The context "QObject" has to equal the one in the QT_TRANSLATE_NOOP macros, and the comment the
// one given there. If no translation matches, Qt returns the source text.
QString translated(const char *text, const char *comment)
{
    return QCoreApplication::translate("QObject", text, comment);
}

template<std::size_t N>
QString translatedEntry(const Text (&texts)[N], std::size_t index, const char *comment)
{
    // The array length is deduced, so a longer array needs no change here. Because the lookup
    // happens at each call, a translator installed later takes effect, unlike in the start-up
    // tables.
    return index < N ? translated(texts[index].source, comment) : translated(unknownText, comment);
}

// The start-up tables: each the translated texts, then "Unknown".
enum StartupTable {
    KindTable,
    OffsetStyleTable,
    CrossfadePathTable,
    SkewDirectionTable,
    SkewTypeTable,
    Skew2DTypeTable,
    EffectShapeTable,
    DviResolutionTable,
    // Not a table but the number of them; it sizes both arrays below and must stay last.
    StartupTableCount
};

// The rows must follow the order of StartupTable, since both the build and startupName index by
// it. An enumerator added without a row still compiles, and its table then holds nothing but
// "Unknown".
const std::array<Table, StartupTableCount> startupSources = {{
    {"Kind", parameterKinds},
    {"Offset Style", offsetStyles},
    {"XFade Path", crossfadePaths},
    {"Skew Direction", skewDirections},
    {"Skew Type", skewTypes},
    {"2D Skew Type", skew2DTypes},
    {"Effect shape name", effectShapes},
    {"DVI Resolution String", dviResolutions},
}};

std::array<std::vector<QString>, StartupTableCount> &startupTables()
{
    // A local static is constructed on first use, so the tables exist even when another file's
    // static initialiser asks for a name before this file's own initialisers have run.
    static std::array<std::vector<QString>, StartupTableCount> tables;
    return tables;
}

QString startupName(StartupTable table, std::size_t index)
{
    // Does the work on the first call and costs little after that. It guarantees that the table
    // read below is filled.
    buildEnumerationNameTables();
    const std::vector<QString> &texts = startupTables()[table];
    // The last element is "Unknown", so capping the index there covers values that are too large.
    // The kinds have nine texts plus that one: 8 gives "DALI", while 9 and 200 both give element
    // 9. A table is never empty here, otherwise size() - 1 would wrap around.
    return texts[qMin(index, texts.size() - 1)];
}

// The comma expression exists for its call: initialising this constant builds the tables during
// static initialisation.
[[maybe_unused]] const bool tablesBuiltBeforeMain = (buildEnumerationNameTables(), true);

} // namespace

void buildEnumerationNameTables()
{
    static std::once_flag once;
    // Threads that arrive together wait until one of them has filled the tables, which are only
    // read afterwards. The texts are fixed by the translators installed at that moment.
    std::call_once(once, [] {
        for (std::size_t t = 0; t < StartupTableCount; ++t) {
            const Table &source = startupSources[t];
            std::vector<QString> &texts = startupTables()[t];
            for (const Text &text : source.texts)
                texts.push_back(translated(text.source, text.comment));
            // Has to be the last element of each table, because startupName uses the last position
            // for numbers it does not know.
            texts.push_back(translated(unknownText, source.comment));
        }
    });
}

QString dimmerCurveName(quint32 curve)
{
    return translatedEntry(dimmerCurves, curve, "Dimmer curve name");
}

QString parameterKindName(quint32 kind)
{
    return startupName(KindTable, kind);
}

QString offsetStyleName(quint32 style)
{
    return startupName(OffsetStyleTable, style);
}

QString crossfadePathName(quint32 path)
{
    return startupName(CrossfadePathTable, path);
}

QString skewDirectionName(quint32 direction)
{
    return startupName(SkewDirectionTable, direction);
}

QString skewTypeName(quint32 type)
{
    return startupName(SkewTypeTable, type);
}

QString skew2DTypeName(quint32 type)
{
    return startupName(Skew2DTypeTable, type);
}

QString effectShapeName(quint32 shape)
{
    return startupName(EffectShapeTable, shape);
}

QString dviResolutionName(quint8 resolution)
{
    return startupName(DviResolutionTable, resolution);
}

QString elementShapeName(quint32 shape)
{
    return translatedEntry(elementShapes, shape, "Element shape name");
}

QString spaceTypeName(quint32 type)
{
    return translatedEntry(spaceTypes, type, "SpaceType name");
}

QString contentTargetName(qint8 target)
{
    // Shifts the targets so that -1 lands on position 0: target 0 gives "Primary" at 1, target 7
    // gives "Target 8" at 8.
    const int index = int(target) + 1;
    // A negative index, as from target -2, is replaced by the array length, the first position
    // past the end, and so yields "Unknown" like target 8.
    return translatedEntry(contentTargets, index < 0 ? std::size(contentTargets) : std::size_t(index),
                           "Content Target name");
}

quint32 contentTargetColour(qint8 target)
{
    // This table starts at target -3, not -1 as the names do: -3 is position 0, target 0 is
    // position 3 and target 7 is position 10, the last.
    const int index = int(target) + 3;
    // The 0 returned here is also what the table holds for targets -2 and -1, so a caller cannot
    // tell an unknown target from one without a colour.
    if (index < 0 || index >= int(std::size(contentTargetColours)))
        return 0;
    return contentTargetColours[index];
}

QString colourTagHexColour(quint8 tag)
{
    // The table covers tags 0 to 6; from 7 on the result is a null string.
    if (tag >= std::size(colourTagColours))
        return QString();
    return QString::fromLatin1(colourTagColours[tag]);
}

quint32 channelFromName(const QString &name)
{
    static const char *const channels[] = {"red", "green", "blue", "amber", "white"};
    for (quint32 i = 0; i < std::size(channels); ++i) {
        // The whole name must match, in upper or lower case: "Red" gives 0 and "WHITE" gives 4,
        // but "dark red" matches nothing.
        if (name.compare(QLatin1String(channels[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    // One past the last channel, 5, stands for a name that is not in the list, an empty one
    // included.
    return quint32(std::size(channels));
}

void setChannelFromName(ColourChannelName &record)
{
    // An unknown name raises no error: the record then carries channel 5, and whoever uses it as
    // an index has to check for that.
    record.channel = channelFromName(record.name);
}

quint16 flagBitsForIndex(quint32 index)
{
    // Indices 1 to 3 set bit 0, 2 and 4, every second bit. Index 0 and those above 3 give 0, so
    // combining the result with other flags changes nothing.
    switch (index) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 16;
    default: return 0;
    }
}
