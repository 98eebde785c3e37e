#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <compare>
#include <optional>
#include <vector>

class InStream;
class OutStream;

namespace Forvane {

// The configuration of an Advatek PixLite Mk3 pixel controller as the
// sibling product keeps it: pixel settings, one entry per pixel port and
// the output settings. Most values are only stored and compared here; the
// port addressing is computed.
namespace Advatek {

// 0 red, 1 green, 2 blue, 3 white; other values are kept as read.
using PixelColour = quint8;
enum : PixelColour { Red = 0, Green = 1, Blue = 2, White = 3 };
using ColourOrder = std::vector<PixelColour>;

struct PixelSettings
{
    quint8 pixelMode = 0;
    QString pixelChip = QStringLiteral("WS2812B");
    // Non-zero: four channels per pixel, else three.
    quint8 fourChannels = 0;
    quint16 chipSetting = 1500;
    // Non-zero: two channels per colour.
    quint8 sixteenBit = 0;
    bool pixelOptionA = false;
    bool pixelOptionB = false;
    friend bool operator==(const PixelSettings &, const PixelSettings &) = default;
};

struct Port
{
    QString name;
    quint16 pixelCount = 65535;
    quint16 startUniverse = 0;
    // From 0.
    quint16 startChannel = 0;
    // Taken off the pixel count before addressing.
    quint16 skippedPixels = 0;
    quint16 portOption = 1;
    // Pixels sharing one address; 0 counts as 1.
    quint16 groupSize = 1;
    ColourOrder colourOrder{Red, Green, Blue};
    // 0 to 1.
    float level = 1.0f;
    bool portFlag = false;
    friend bool operator==(const Port &, const Port &) = default;
};

struct OutputSettings
{
    quint8 valueA = 0;
    quint8 valueB = 0;
    quint16 valueC = 0;
    quint8 valueD = 0;
    quint8 valueE = 0;
    ColourOrder colourOrder{Red, Green, Blue};
    bool flag = false;
    friend bool operator==(const OutputSettings &, const OutputSettings &) = default;
};

struct PixelFormat
{
    bool fourChannels = false;
    bool sixteenBit = false;
    // Raw channels: no whole-pixel step.
    bool raw = false;
    int channelsPerPixel() const { return (fourChannels ? 4 : 3) * (sixteenBit ? 2 : 1); }
};

// The channels a port's pixels take, from its first channel to its last;
// the end counts from channel 0 of the start universe.
struct AddressRange
{
    quint16 startUniverse = 0;
    quint16 startChannel = 0;
    quint16 endUniverse = 0;
    quint16 endChannel = 0;
    friend bool operator==(const AddressRange &, const AddressRange &) = default;
};

class DeviceConfig : public StoredValue<TypeCode::Advatek>
{
public:
    DeviceConfig() = default;
    // The defaults, with the model's ports ("Port 1", ...) on consecutive
    // start universes from 0; a model outside the catalogue has none.
    explicit DeviceConfig(quint16 model);

    // The fields inside the configuration's frame; the name and, from
    // format 770, the modified flag are stored by the enclosing variant.
    void read(InStream &in);
    void write(OutStream &out) const;

    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    quint16 getHardwareType() const { return m_hardwareType; }
    const PixelSettings &getPixelSettings() const { return m_pixelSettings; }
    const std::vector<Port> &getPorts() const { return m_ports; }
    const OutputSettings &getOutputSettings() const { return m_outputSettings; }
    PixelFormat pixelFormat() const;

    // Each setter stores a value that differs from the one held, marks the
    // configuration modified, and gives the previous value either way. A
    // port index past the ports changes nothing and gives the field's
    // default.
    PixelSettings setPixelSettings(const PixelSettings &settings);
    quint8 setPixelMode(quint8 value) { return setPixel(&PixelSettings::pixelMode, value); }
    QString setPixelChip(const QString &value) { return setPixel(&PixelSettings::pixelChip, value); }
    quint8 setFourChannels(quint8 value) { return setPixel(&PixelSettings::fourChannels, value); }
    quint16 setChipSetting(quint16 value) { return setPixel(&PixelSettings::chipSetting, value); }
    quint8 setSixteenBit(quint8 value) { return setPixel(&PixelSettings::sixteenBit, value); }
    bool setPixelOptionA(bool value) { return setPixel(&PixelSettings::pixelOptionA, value); }
    bool setPixelOptionB(bool value) { return setPixel(&PixelSettings::pixelOptionB, value); }

    Port setPort(int port, const Port &value);
    QString setPortName(int port, const QString &value) { return setPortField(port, &Port::name, value); }
    quint16 setPixelCount(int port, quint16 value) { return setPortField(port, &Port::pixelCount, value); }
    quint16 setStartUniverse(int port, quint16 value) { return setPortField(port, &Port::startUniverse, value); }
    quint16 setStartChannel(int port, quint16 value) { return setPortField(port, &Port::startChannel, value); }
    quint16 setSkippedPixels(int port, quint16 value) { return setPortField(port, &Port::skippedPixels, value); }
    quint16 setPortOption(int port, quint16 value) { return setPortField(port, &Port::portOption, value); }
    quint16 setGroupSize(int port, quint16 value) { return setPortField(port, &Port::groupSize, value); }
    ColourOrder setPortColourOrder(int port, const ColourOrder &value)
    {
        return setPortField(port, &Port::colourOrder, value);
    }
    // Clamped to 0..1 first.
    float setLevel(int port, float value);
    bool setPortFlag(int port, bool value) { return setPortField(port, &Port::portFlag, value); }

    OutputSettings setOutputSettings(const OutputSettings &settings);
    quint8 setOutputValueA(quint8 value) { return setOutput(&OutputSettings::valueA, value); }
    quint8 setOutputValueB(quint8 value) { return setOutput(&OutputSettings::valueB, value); }
    quint16 setOutputValueC(quint16 value) { return setOutput(&OutputSettings::valueC, value); }
    quint8 setOutputValueD(quint8 value) { return setOutput(&OutputSettings::valueD, value); }
    quint8 setOutputValueE(quint8 value) { return setOutput(&OutputSettings::valueE, value); }
    ColourOrder setOutputColourOrder(const ColourOrder &value)
    {
        return setOutput(&OutputSettings::colourOrder, value);
    }
    bool setOutputFlag(bool value) { return setOutput(&OutputSettings::flag, value); }

    // All zero for a port index past the ports.
    AddressRange getAddressRange(int port) const;

    // The ports (count first, then pairwise), the model, the pixel settings,
    // the output settings; the name and the modified flag take no part.
    friend std::weak_ordering operator<=>(const DeviceConfig &a, const DeviceConfig &b);
    // Agrees with the ordering.
    friend bool operator==(const DeviceConfig &a, const DeviceConfig &b) { return (a <=> b) == 0; }

private:
    template<class T>
    T change(T &field, const T &value);
    template<class T>
    T setPixel(T PixelSettings::*field, const T &value)
    {
        return change(m_pixelSettings.*field, value);
    }
    template<class T>
    T setOutput(T OutputSettings::*field, const T &value)
    {
        return change(m_outputSettings.*field, value);
    }
    template<class T>
    T setPortField(int port, T Port::*field, const T &value);
    bool hasPort(int port) const { return port >= 0 && size_t(port) < m_ports.size(); }

    bool m_modified = false;
    QString m_name;
    quint16 m_hardwareType = 65535;
    PixelSettings m_pixelSettings;
    std::vector<Port> m_ports;
    OutputSettings m_outputSettings;
};

template<class T>
T DeviceConfig::change(T &field, const T &value)
{
    T previous = field;
    if (!(field == value)) {
        field = value;
        m_modified = true;
    }
    return previous;
}

template<class T>
T DeviceConfig::setPortField(int port, T Port::*field, const T &value)
{
    if (!hasPort(port))
        return Port().*field;
    return change(m_ports[size_t(port)].*field, value);
}

// "RGB", "GRBW", ...; a value above 3 gives "?" and a report.
QString toText(const ColourOrder &order);
// Three or four of R, G, B, W in either case; anything else gives none.
std::optional<ColourOrder> parseColourOrder(const QString &text);

// Whether a port may start at the channel: the last whole pixel must fit in
// the universe and, unless raw, the channel is on a pixel boundary.
bool isValidStartChannel(const PixelFormat &format, quint16 channel);
// The nearest valid start channel at or below the channel.
void snapStartChannel(const PixelFormat &format, quint16 &channel);

} // namespace Advatek

} // namespace Forvane
