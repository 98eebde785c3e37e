/*
 * Holds a pixel controller's configuration, stores it, orders it against others and works out
 * which channels each port's pixels take. A configuration starts from a model's defaults or from a
 * stream, and both fill the fields directly without marking it modified. Later edits go through
 * setters that share one compare-and-assign step, which sets the modified flag only on a real
 * difference. The pixel settings give the channels per pixel, on which the address ranges depend.
 * Equality is defined through the ordering, so a field left out of the comparison helpers would
 * make differing configurations equal. Free functions convert colour orders to and from text and
 * check or snap start channels.
 */
#include "forvane/third_party_devices/advatek/advatek_config.h"

#include "forvane/third_party_devices/third_party_device_types.h"
#include "talvik_core/core/debug.h"
#include "talvik_core/archive/stream.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Forvane {

namespace Advatek {

ORVELLO_ATTACH_VALUE(DeviceConfig)

namespace {

// Lengths are stored in one byte.
void readColourOrder(InStream &in, ColourOrder &order)
{
    // Resizing also discards surplus entries of an order held before, so a configuration can be
    // read over an existing one.
    order.resize(in.readUInt8());
    for (PixelColour &colour : order)
        colour = in.readUInt8();
}

void writeColourOrder(OutStream &out, const ColourOrder &order)
{
    out.writeUInt8(quint8(order.size()));
    for (PixelColour colour : order)
        out.writeUInt8(colour);
}

// Names order by their UTF-8 bytes, a prefix before what extends it.
std::weak_ordering compareUtf8(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Plain char may be signed, which would put a byte such as 0xC3 before the ASCII letters. The
    // casts compare the bytes as 0 to 255.
    return std::lexicographical_compare_three_way(x.begin(), x.end(), y.begin(), y.end(),
                                                  [](char p, char q) { return quint8(p) <=> quint8(q); });
}

std::weak_ordering compareOrder(const ColourOrder &a, const ColourOrder &b)
{
    // Length decides before content: blue-green-red sorts before red-green-blue-white, although
    // its first colour has the higher value.
    if (a.size() != b.size())
        return a.size() <=> b.size();
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
}

std::weak_ordering compareLevel(float a, float b)
{
    // The built-in three-way comparison of floats gives a partial ordering, which doesn't convert
    // to the weak ordering used here, so the result is built from two tests.
    return a < b ? std::weak_ordering::less : b < a ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

std::weak_ordering comparePorts(const Port &a, const Port &b)
{
    // Port names compare by UTF-16 code units, unlike the chip name below, which goes by UTF-8
    // bytes. Digits count as text, so "Port 10" sorts before "Port 2".
    const int byName = QString::compare(a.name, b.name, Qt::CaseSensitive);
    if (byName != 0)
        return byName < 0 ? std::weak_ordering::less : std::weak_ordering::greater;
    // The tie compares the fields from left to right without copying them, so their sequence here
    // is part of the sort order.
    if (auto c = std::tie(a.pixelCount, a.startUniverse, a.startChannel, a.skippedPixels, a.portOption, a.groupSize) <=>
                 std::tie(b.pixelCount, b.startUniverse, b.startChannel, b.skippedPixels, b.portOption, b.groupSize);
        c != 0)
        return c;
    if (auto c = compareOrder(a.colourOrder, b.colourOrder); c != 0)
        return c;
    if (auto c = compareLevel(a.level, b.level); c != 0)
        return c;
    return a.portFlag <=> b.portFlag;
}

std::weak_ordering comparePixelSettings(const PixelSettings &a, const PixelSettings &b)
{
    if (auto c = a.pixelMode <=> b.pixelMode; c != 0)
        return c;
    if (auto c = compareUtf8(a.pixelChip, b.pixelChip); c != 0)
        return c;
    // The chip name has been compared by its own rule above, so the tie covers the remaining
    // fields only.
    return std::tie(a.fourChannels, a.chipSetting, a.sixteenBit, a.pixelOptionA, a.pixelOptionB) <=>
           std::tie(b.fourChannels, b.chipSetting, b.sixteenBit, b.pixelOptionA, b.pixelOptionB);
}

std::weak_ordering compareOutputSettings(const OutputSettings &a, const OutputSettings &b)
{
    if (auto c = std::tie(a.valueA, a.valueB, a.valueC, a.valueD, a.valueE) <=>
                 std::tie(b.valueA, b.valueB, b.valueC, b.valueD, b.valueE);
        c != 0)
        return c;
    if (auto c = compareOrder(a.colourOrder, b.colourOrder); c != 0)
        return c;
    return a.flag <=> b.flag;
}

} // namespace

DeviceConfig::DeviceConfig(quint16 model) : m_hardwareType(model)
{
    const int ports = ThirdPartyDevices::portCount(model);
    m_ports.resize(size_t(ports));
    for (int i = 0; i < ports; ++i) {
        // The name is translated once and kept as ordinary text, so a later change of language
        // leaves it alone. Numbering starts at 1 for names and at 0 for universes: "Port 1" starts
        // on universe 0.
        m_ports[size_t(i)].name = QCoreApplication::translate("Advatek", "Port %1").arg(i + 1);
        m_ports[size_t(i)].startUniverse = quint16(i);
    }
}

void DeviceConfig::read(InStream &in)
{
    in.read(m_hardwareType);
    in.read(m_pixelSettings.pixelMode);
    in.read(m_pixelSettings.pixelChip);
    in.read(m_pixelSettings.fourChannels);
    in.read(m_pixelSettings.chipSetting);
    in.read(m_pixelSettings.sixteenBit);
    in.read(m_pixelSettings.pixelOptionA);
    in.read(m_pixelSettings.pixelOptionB);
    // Ports that already exist are reused by the resize, and the loop then overwrites every field
    // of each, so no old value survives.
    m_ports.resize(in.readUInt8());
    for (Port &port : m_ports) {
        in.read(port.name);
        in.read(port.pixelCount);
        in.read(port.startUniverse);
        in.read(port.startChannel);
        in.read(port.skippedPixels);
        in.read(port.portOption);
        in.read(port.groupSize);
        readColourOrder(in, port.colourOrder);
        in.read(port.level);
        in.read(port.portFlag);
    }
    in.read(m_outputSettings.valueA);
    in.read(m_outputSettings.valueB);
    in.read(m_outputSettings.valueC);
    in.read(m_outputSettings.valueD);
    in.read(m_outputSettings.valueE);
    readColourOrder(in, m_outputSettings.colourOrder);
    in.read(m_outputSettings.flag);
    // For two formats the flag sat at the end of this block; later ones
    // keep it beside the name.
    in.readBetween(768, 769, m_modified);
}

void DeviceConfig::write(OutStream &out) const
{
    out.writeUInt16(m_hardwareType);
    const PixelSettings &pixel = m_pixelSettings;
    // Each call fixes the stored width, which has to match the type of the member that read fills.
    // Widening a member means changing both sides and the format.
    out.writeUInt8(pixel.pixelMode).writeString(pixel.pixelChip).writeUInt8(pixel.fourChannels);
    out.writeUInt16(pixel.chipSetting)
        .writeUInt8(pixel.sixteenBit)
        .writeBool(pixel.pixelOptionA)
        .writeBool(pixel.pixelOptionB);
    out.writeUInt8(quint8(m_ports.size()));
    for (const Port &port : m_ports) {
        out.writeString(port.name);
        // These six go out in the order in which read takes them. All have the same width, so a
        // swap would still read without an error but land in the wrong fields.
        for (quint16 value : {port.pixelCount, port.startUniverse, port.startChannel, port.skippedPixels,
                              port.portOption, port.groupSize})
            out.writeUInt16(value);
        writeColourOrder(out, port.colourOrder);
        out.writeFloat(port.level).writeBool(port.portFlag);
    }
    const OutputSettings &output = m_outputSettings;
    out.writeUInt8(output.valueA).writeUInt8(output.valueB).writeUInt16(output.valueC);
    out.writeUInt8(output.valueD).writeUInt8(output.valueE);
    writeColourOrder(out, output.colourOrder);
    // The block ends here: the modified flag is not written, and read expects it at this place
    // only in formats 768 and 769.
    out.writeBool(output.flag);
}

PixelFormat DeviceConfig::pixelFormat() const
{
    return {m_pixelSettings.fourChannels != 0, m_pixelSettings.sixteenBit != 0, false};
}

PixelSettings DeviceConfig::setPixelSettings(const PixelSettings &settings)
{
    // The structure is compared as a whole, so one differing field replaces all of them and marks
    // the configuration modified once.
    return change(m_pixelSettings, settings);
}

Port DeviceConfig::setPort(int port, const Port &value)
{
    if (!hasPort(port))
        return Port();
    return change(m_ports[size_t(port)], value);
}

float DeviceConfig::setLevel(int port, float value)
{
    // Clamping comes before the comparison, so asking for 1.5 on a port already at 1.0 changes
    // nothing and leaves the modified flag alone.
    return setPortField(port, &Port::level, std::clamp(value, 0.0f, 1.0f));
}

OutputSettings DeviceConfig::setOutputSettings(const OutputSettings &settings)
{
    return change(m_outputSettings, settings);
}

AddressRange DeviceConfig::getAddressRange(int portIndex) const
{
    if (!hasPort(portIndex))
        return {};
    const Port &port = m_ports[size_t(portIndex)];
    const int perPixel = pixelFormat().channelsPerPixel();
    // A universe is used only up to its last whole pixel, so no pixel straddles two. Three or six
    // channels per pixel use 510 of the 512 channels, four or eight use all of them.
    const int perUniverse = 512 - 512 % perPixel;
    // More pixels skipped than the port has leaves nothing to address.
    const int pixels = std::max(int(port.pixelCount) - int(port.skippedPixels), 0);
    // A last group that is only partly filled still needs an address: 100 pixels in groups of 3
    // take 34. The division is done in floating point because an integer one would drop that
    // group.
    const int addresses = int(std::ceil(float(pixels) / float(std::max<quint16>(port.groupSize, 1))));
    const int channels = addresses * perPixel;
    const int fullUniverses = channels / perUniverse;
    const int rest = channels % perUniverse;
    AddressRange range;
    range.startUniverse = port.startUniverse;
    range.startChannel = port.startChannel;
    // An exactly filled universe is itself the last one, hence the step back. With three channels
    // per pixel, 170 pixels make 510 channels and end on the start universe at channel 509; 200
    // pixels make 600 and end one universe later at channel 89.
    range.endUniverse = quint16(port.startUniverse + fullUniverses - (rest != 0 ? 0 : 1));
    range.endChannel = quint16(rest != 0 ? rest - 1 : perUniverse - 1);
    return range;
}

std::weak_ordering operator<=>(const DeviceConfig &a, const DeviceConfig &b)
{
    // Once the counts are known to be equal, the loop can use one index for both lists.
    if (a.m_ports.size() != b.m_ports.size())
        return a.m_ports.size() <=> b.m_ports.size();
    for (size_t i = 0; i < a.m_ports.size(); ++i) {
        if (auto c = comparePorts(a.m_ports[i], b.m_ports[i]); c != 0)
            return c;
    }
    if (auto c = a.m_hardwareType <=> b.m_hardwareType; c != 0)
        return c;
    if (auto c = comparePixelSettings(a.m_pixelSettings, b.m_pixelSettings); c != 0)
        return c;
    return compareOutputSettings(a.m_outputSettings, b.m_outputSettings);
}

QString toText(const ColourOrder &order)
{
    static constexpr char letters[] = {'R', 'G', 'B', 'W'};
    QString text;
    for (PixelColour colour : order) {
        // The letters stand at the index of their colour value. Testing the range first keeps a
        // stored value above 3 from reading past the array, and the question mark keeps the text
        // as long as the order.
        if (colour < std::size(letters)) {
            text += QLatin1Char(letters[colour]);
        } else {
            text += QLatin1Char('?');
            reportError("Unhandled PixelColour", __LINE__, "third_party_devices/advatek/advatek_config");
        }
    }
    return text;
}

std::optional<ColourOrder> parseColourOrder(const QString &text)
{
    // The length test also turns away empty text. Letters may repeat, so "rrg" gives red, red,
    // green.
    if (text.size() != 3 && text.size() != 4)
        return std::nullopt;
    ColourOrder order;
    for (const QChar c : text) {
        switch (c.toUpper().unicode()) {
        case 'R': order.push_back(Red); break;
        case 'G': order.push_back(Green); break;
        case 'B': order.push_back(Blue); break;
        case 'W': order.push_back(White); break;
        default: return std::nullopt;
        }
    }
    return order;
}

// In raw mode any channel up to the universe's size may start a port.
bool isValidStartChannel(const PixelFormat &format, quint16 channel)
{
    if (format.raw)
        return channel <= 512;
    const int perPixel = format.channelsPerPixel();
    // With three channels per pixel the limit is 509: 510 fails here, 508 fails the boundary test
    // below, and 507 passes both.
    if (channel > 512 - perPixel)
        return false;
    return channel % perPixel == 0;
}

void snapStartChannel(const PixelFormat &format, quint16 &channel)
{
    if (format.raw) {
        channel = std::min<quint16>(channel, 512);
        return;
    }
    const int perPixel = format.channelsPerPixel();
    // The limit is applied before rounding down, so the result passes isValidStartChannel. With
    // three channels per pixel 511 becomes 509 and then 507; with eight it becomes 504.
    const int limited = std::min(int(channel), 512 - perPixel);
    channel = quint16(limited - limited % perPixel);
}

} // namespace Advatek

} // namespace Forvane
