/*
 * Turns codes into translated texts and converts fade times, levels and packed bytes, largely by
 * looking a number up in a constant table. The code texts share two helpers: lookUpText finds the
 * row of a code and translate passes its English text to Qt. Codes with gaps between them are
 * searched for, while command kinds, fade codes and linear levels index their table directly. The
 * only state kept between calls is the cached list of command kind texts.
 */
#include "forvane/dali/dali.h"

#include "talvik_core/core/debug.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>

namespace Forvane {

namespace {

constexpr char translationContext[] = "Dali";

struct CodeText
{
    quint8 code;
    const char *text;
};

QString translate(const char *text, const char *disambiguation = nullptr)
{
    return QCoreApplication::translate(translationContext, text, disambiguation);
}

// A code without a row gives "Unknown" under the same disambiguation as the table's own texts. The
// disambiguation lets "Off" of the standard commands be translated apart from "Off" of the motion
// commands.
template<std::size_t N>
QString lookUpText(const std::array<CodeText, N> &texts, quint8 code, const char *disambiguation)
{
    const auto it = std::find_if(texts.begin(), texts.end(), [code](const CodeText &row) { return row.code == code; });
    return translate(it == texts.end() ? "Unknown" : it->text, disambiguation);
}

constexpr char commandKindContext[] = "TX Command";
// Indexed by the kind itself, so the order is fixed: kind 0 is "Direct Level" and kind 10 is
// "Timing".
constexpr std::array<const char *, 11> commandKindTexts{
    "Direct Level",        "Recall Scene",  "Relative Level",
    "Light Sensor",        "Motion Sensor", "Start Emergency Test",
    "Stop Emergency Test", "Set XY Colour", "Set Colour Temperature",
    "Set RGBWA Colour",    "Timing",
};

constexpr std::array<CodeText, 9> standardCommandTexts{{
    {0, "Off"},
    {1, "Fade up"},
    {2, "Fade down"},
    {3, "Step up"},
    {4, "Step down"},
    {5, "Step to max"},
    {6, "Step to min"},
    {7, "Step down and off"},
    {8, "Step up and on"},
}};

constexpr std::array<CodeText, 3> lightSensorCommandTexts{{
    {112, "Set light regulation point"},
    {117, "Send luminance values (enable)"},
    {118, "Send luminance values (disable)"},
}};

constexpr std::array<CodeText, 8> motionCommandTexts{{
    {101, "Off"},
    {102, "On"},
    {103, "On Delay"},
    {104, "Fading to Minimum"},
    {105, "Minimum"},
    {106, "Minimum Delay"},
    {107, "unused"},
    {108, "Motion Detected"},
}};

constexpr std::array<CodeText, 2> motionSensorCommandTexts{{
    {119, "Send motion events (enable)"},
    {120, "Send motion events (disable)"},
}};

constexpr std::array<CodeText, 2> dimmingCurveTexts{{
    {DaliNativeCurve, "DALI Native"},
    {LinearCurve, "Linear"},
}};

// The values the controllers use, codes 1 to 15. A few differ from
// 0.5 * sqrt(2^code) s and 506 / sqrt(2^code) steps per second in the last
// digit; they are kept as the controllers have them.
constexpr std::array<float, 15> fadeTimes{0.7f,  1.0f,  1.4f,  2.0f,  2.8f,  4.0f,  5.6f, 8.0f,
                                          11.3f, 16.0f, 22.6f, 32.0f, 45.2f, 64.0f, 90.5f};
constexpr std::array<float, 15> fadeRates{357.8f, 253.0f, 178.9f, 126.5f, 89.4f, 63.2f, 44.7f, 31.6f,
                                          22.4f,  15.8f,  11.2f,  7.9f,   5.6f,  3.9f,  2.8f};

// The longest duration, in hundredths of a second, that each code covers.
constexpr std::array<qint32, 16> fadeTimeThresholds{69,   99,   139,  199,  279,  399,  559,  799,
                                                    1129, 1599, 2259, 3199, 4519, 6399, 9049, INT_MAX};

// round(1 + 253/3 * (log10(p) + 1)) for p = min(i, 254) / 254 * 100 percent,
// and 0 for 0: the arc power level of IEC 62386-102's logarithmic dimming
// curve that gives the linear level's share of full light.
// clang-format off
constexpr std::array<quint8, 256> linearToDaliLevel{
      0,  51,  77,  91, 102, 110, 117, 122, 127, 132, 136, 139, 142, 145, 148, 150,
    153, 155, 157, 159, 161, 163, 164, 166, 168, 169, 171, 172, 173, 175, 176, 177,
    178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 191, 192,
    193, 194, 194, 195, 196, 197, 197, 198, 199, 199, 200, 201, 201, 202, 202, 203,
    204, 204, 205, 205, 206, 206, 207, 207, 208, 208, 209, 209, 210, 210, 211, 211,
    212, 212, 213, 213, 213, 214, 214, 215, 215, 216, 216, 216, 217, 217, 218, 218,
    218, 219, 219, 219, 220, 220, 221, 221, 221, 222, 222, 222, 223, 223, 223, 224,
    224, 224, 225, 225, 225, 226, 226, 226, 227, 227, 227, 227, 228, 228, 228, 229,
    229, 229, 229, 230, 230, 230, 231, 231, 231, 231, 232, 232, 232, 232, 233, 233,
    233, 233, 234, 234, 234, 234, 235, 235, 235, 235, 236, 236, 236, 236, 237, 237,
    237, 237, 238, 238, 238, 238, 238, 239, 239, 239, 239, 240, 240, 240, 240, 240,
    241, 241, 241, 241, 241, 242, 242, 242, 242, 242, 243, 243, 243, 243, 243, 244,
    244, 244, 244, 244, 245, 245, 245, 245, 245, 245, 246, 246, 246, 246, 246, 247,
    247, 247, 247, 247, 247, 248, 248, 248, 248, 248, 248, 249, 249, 249, 249, 249,
    249, 250, 250, 250, 250, 250, 250, 251, 251, 251, 251, 251, 251, 251, 252, 252,
    252, 252, 252, 252, 253, 253, 253, 253, 253, 253, 253, 254, 254, 254, 254, 254,
};
// clang-format on

enum AddressType : quint8 {
    NoAddress = 0,
    ShortAddress = 1,
    GroupAddress = 2,
    BroadcastAddress = 3,
};
constexpr quint16 anyAddressBit = 0x100;

constexpr quint8 noIndex = 255;
// 255 does not fit in the six index bits of the packed byte, so none is stored there as 16.
constexpr quint8 storedNoIndex = 16;

} // namespace

// The cached texts keep the language in force at the first call. A translator installed later
// affects only "Unknown", which is looked up each time.
QString daliCommandKindText(quint8 kind)
{
    // Translated once: the lists of triggers ask for these texts row by row.
    static const std::array<QString, commandKindTexts.size()> texts = [] {
        std::array<QString, commandKindTexts.size()> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = translate(commandKindTexts[i], commandKindContext);
        return made;
    }();
    if (kind >= texts.size())
        return translate("Unknown", commandKindContext);
    return texts[kind];
}

QString daliStandardCommandText(quint8 code)
{
    return lookUpText(standardCommandTexts, code, "Dali Standard Command");
}

QString daliLightSensorCommandText(quint8 code)
{
    return lookUpText(lightSensorCommandTexts, code, "eDali Light Sensor Command");
}

QString daliMotionCommandText(quint8 code)
{
    return lookUpText(motionCommandTexts, code, "eDali Motion Command");
}

QString daliMotionSensorCommandText(quint8 code)
{
    return lookUpText(motionSensorCommandTexts, code, "eDali Motion Sensor Command");
}

QString dimmingCurveText(qint32 curve)
{
    constexpr char context[] = "Dimming Curve";
    // Checked before the cast: 256 would otherwise wrap to 0 and read as "DALI Native".
    if (curve < 0 || curve > 255)
        return translate("Unknown", context);
    return lookUpText(dimmingCurveTexts, quint8(curve), context);
}

// Address 0x45 has type 01 and number 5 and is described as "address 6"; 0x85 has type 10 and
// gives "group 5"; 0x145 gives "any address". A variable takes the place of the number, so
// variable 0 gives "address from variable 1", but the any bit and broadcast override it.
QString daliAddressText(const QString &text, quint16 address, quint16 variable)
{
    const auto type = AddressType((address >> 6) & 0x3);
    const int number = address & 0x3F;
    const bool any = address & anyAddressBit;
    const QString fromVariable =
        variable == noAddressVariable ? QString() : translate("from variable %1").arg(int(variable) + 1);

    QString description;
    // Two bits give four types and each has its case, so description is set whenever the switch is
    // left by a break.
    switch (type) {
    case NoAddress: return text;
    case ShortAddress:
        if (any)
            description = translate("any address");
        else
            description =
                translate("address %1").arg(fromVariable.isNull() ? QString::number(number + 1) : fromVariable);
        break;
    case GroupAddress:
        // Groups are counted from 0 where short addresses are counted from 1.
        if (any)
            description = translate("any group");
        else
            description = translate("group %1").arg(fromVariable.isNull() ? QString::number(number) : fromVariable);
        break;
    case BroadcastAddress: description = translate("all ballasts"); break;
    }
    return QString(text).replace(QLatin1String("%1"), description);
}

float daliFadeTimeSeconds(qint32 code)
{
    return code >= 1 && code <= qint32(fadeTimes.size()) ? fadeTimes[code - 1] : 0.0f;
}

float daliFadeRate(qint32 code)
{
    return code >= 1 && code <= qint32(fadeRates.size()) ? fadeRates[code - 1] : 0.0f;
}

qint32 daliFadeTimeCode(qint32 hundredths)
{
    // Finds the first threshold that is not below the duration; its position is the code. 69 stays
    // at code 0, 70 goes on to the threshold 99 and gives 1, and 200 gives 4. The closing INT_MAX
    // guarantees a match, so the code cannot exceed 15, and a negative duration gives 0.
    const auto threshold = std::lower_bound(fadeTimeThresholds.begin(), fadeTimeThresholds.end(), hundredths);
    return qint32(std::distance(fadeTimeThresholds.begin(), threshold));
}

quint8 convertDimmingCurve(quint8 level, qint32 curve)
{
    switch (curve) {
    case DaliNativeCurve: return level;
    // The table has 256 entries, so any quint8 is a valid index. Level 1 becomes 51 and level 127,
    // half of 254, becomes 229.
    case LinearCurve: return linearToDaliLevel[level];
    default: TALVIK_REPORT("Unhandled DimmingCurve conversion"); return level;
    }
}

// Red 200, green 120 and blue 50 give amber 120 and white 50, and subtract then leaves 150, 70 and
// 0. White is the smallest of the three, so no subtraction can wrap below 0. Amber is not taken
// out of the colours.
void splitWhiteAndAmber(quint8 &red, quint8 &green, quint8 &blue, quint8 &white, quint8 &amber, bool subtract)
{
    amber = std::min(red, green);
    white = std::min({red, green, blue});
    if (subtract && white > 0) {
        red -= white;
        green -= white;
        blue -= white;
    }
}

quint8 packIndexAndFlag(quint8 index, quint8 flag)
{
    // Index 5 with flag 2 gives 5 | 128 = 133; none with flag 1 gives 16 | 64 = 80. An index of 64
    // or more other than 255 would run into the flag bits.
    return quint8((index == noIndex ? storedNoIndex : index) | (flag << 6));
}

std::pair<quint8, bool> unpackIndexAndFlag(quint8 byte)
{
    const quint8 index = byte & 0x3F;
    // A byte of 0x40 or more has at least one of its two top bits set, so flags 1, 2 and 3 all
    // come back as true.
    return {index == storedNoIndex ? noIndex : index, byte >= 0x40};
}

} // namespace Forvane
