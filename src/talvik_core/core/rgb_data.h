#pragma once

#include <QMetaType>
#include <QtGlobal>

#include <compare>
#include <optional>

// The colour value of the whole system: three colour levels, an alpha and a
// colour-temperature level, and a mask of the levels that are set, so one
// value can carry a partial colour or none at all. A level whose mask bit is
// clear means nothing and keeps whatever number it had. Its stored form
// (record_kit/rgb_data.h) belongs to the record kit; the widgets only need
// the value.
struct RGBData
{
    enum MaskBit : quint8 {
        RedSet = 0x01,
        GreenSet = 0x02,
        BlueSet = 0x04,
        AlphaSet = 0x08,
        TemperatureSet = 0x10,
        ColourSet = RedSet | GreenSet | BlueSet | AlphaSet,
        AllSet = ColourSet | TemperatureSet,
    };

    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    quint8 alpha = 0xFF;
    quint8 temperature = 0x80;
    quint8 mask = AlphaSet | TemperatureSet;

    constexpr RGBData() = default;
    constexpr RGBData(quint8 r, quint8 g, quint8 b, quint8 a, quint8 t, quint8 m)
        : red(r), green(g), blue(b), alpha(a), temperature(t), mask(m)
    {
    }

    // Alpha in the top byte, then red, green, blue; every level set.
    static constexpr RGBData fromArgb(quint32 argb)
    {
        return RGBData(quint8(argb >> 16), quint8(argb >> 8), quint8(argb), quint8(argb >> 24), 0x80, AllSet);
    }
    // Temperature and mask are dropped.
    constexpr quint32 toArgb() const
    {
        return (quint32(alpha) << 24) | (quint32(red) << 16) | (quint32(green) << 8) | quint32(blue);
    }

    constexpr bool isComplete() const { return (mask & AllSet) == AllSet; }
    constexpr bool hasDisplayColour() const { return (mask & ColourSet) == ColourSet; }

    // The four levels scaled to 16 bits, for a QColor::fromRgba64 in the
    // views; none unless red, green, blue and alpha are all set.
    struct DisplayLevels
    {
        quint16 red;
        quint16 green;
        quint16 blue;
        quint16 alpha;
        friend bool operator==(const DisplayLevels &, const DisplayLevels &) = default;
    };
    constexpr std::optional<DisplayLevels> displayLevels() const
    {
        if (!hasDisplayColour())
            return std::nullopt;
        return DisplayLevels{quint16(red * 257), quint16(green * 257), quint16(blue * 257), quint16(alpha * 257)};
    }

    friend constexpr bool operator==(const RGBData &, const RGBData &) = default;
    friend constexpr std::strong_ordering operator<=>(const RGBData &, const RGBData &) = default;
};

Q_DECLARE_METATYPE(RGBData)
