/*
 * Checks third-party devices and the Advatek configuration they can hold. A device key's hardware
 * type decides whether a new device gets such a configuration, and the device's name and modified
 * flag belong to that configuration. The tests cover round trips, setters, the channel arithmetic
 * of ports, colour order text and comparison. The last part writes older layouts field by field
 * through an OutStream and reads them back, including an index that must be refused.
 */
#include "../project/record_test_support.h"

#include "forvane/third_party_devices/advatek/advatek_config.h"
#include "forvane/third_party_devices/third_party_device.h"
#include "record_kit/record_stream.h"

#include "orvello_test/system_log_capture.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;
using Advatek::ColourOrder;

ThirdPartyDeviceKey keyOf(quint16 type, quint8 byte = 0)
{
    ThirdPartyDeviceKey key;
    key.hardwareType = type;
    key.keyByte = byte;
    return key;
}

class ThirdPartyDeviceRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(ThirdPartyDeviceRoundTrip, EmptyAndEveryModel)
{
    expectRoundTrip(GetParam(), ThirdPartyDevice());
    // Types 1 to 5 get an Advatek configuration. 0 and 6 lie just outside and must round-trip with
    // an empty one.
    for (quint16 type = 0; type <= 6; ++type) {
        SCOPED_TRACE(type);
        ThirdPartyDevice device(keyOf(type, 9));
        expectRoundTrip(GetParam(), device);
        device.setReferenceId(3);
        device.setLabel(0, QStringLiteral("zero"));
        // 70000 does not fit in 16 bits, so a label number cut to that width would come back as
        // 4464.
        device.setLabel(70000, QString());
        device.setName(QStringLiteral("Truss\nleft"));
        // advatek() gives null for types 0 and 6, so their configuration is left alone and no
        // modified flag is expected below.
        if (Advatek::DeviceConfig *config = device.config().advatek()) {
            config->setPixelChip(QStringLiteral("SK6812"));
            config->setFourChannels(1);
            config->setPortColourOrder(1, {Advatek::White, 7});
            config->setLevel(0, 0.25f);
            config->setOutputValueC(0xABCD);
            config->setOutputColourOrder({Advatek::Blue});
            config->setOutputFlag(true);
            EXPECT_TRUE(device.getConfig().isModified());
        }
        const auto copy = expectRoundTrip(GetParam(), device);
        ASSERT_TRUE(copy);
        // The line break in the name has become a space. Types 0 and 6 have no configuration to
        // hold a name, so theirs stays empty.
        EXPECT_EQ(copy->getName(), type >= 1 && type <= 5 ? QStringLiteral("Truss left") : QString());
        EXPECT_EQ(copy->getConfig().isModified(), type >= 1 && type <= 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ThirdPartyDeviceRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

TEST(ThirdPartyDeviceTest, NewConfigurationForAModel)
{
    const ThirdPartyDevice device(keyOf(5));
    const Advatek::DeviceConfig *config = device.getConfig().advatek();
    ASSERT_TRUE(config);
    ASSERT_EQ(config->getPorts().size(), 64u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(config->getPorts()[size_t(i)].name, QStringLiteral("Port %1").arg(i + 1));
        EXPECT_EQ(config->getPorts()[size_t(i)].startUniverse, i);
    }
    EXPECT_EQ(config->getHardwareType(), 5);
    EXPECT_EQ(config->getPixelSettings().pixelChip, "WS2812B");
    EXPECT_EQ(config->getPixelSettings().chipSetting, 1500);
    EXPECT_EQ(config->getPorts()[0].colourOrder, (ColourOrder{0, 1, 2}));
    EXPECT_FALSE(config->isModified());

    // A configuration built directly for model 0 exists but has no ports, whereas a device whose
    // key has type 0 holds no Advatek configuration at all.
    EXPECT_TRUE(Advatek::DeviceConfig(0).getPorts().empty());
    const ThirdPartyDevice unknown(keyOf(0));
    EXPECT_FALSE(unknown.getConfig().advatek());
    ThirdPartyDevice renamed(keyOf(0));
    renamed.setName(QStringLiteral("x"));
    EXPECT_EQ(renamed.getName(), QString()) << "an empty configuration keeps no name";
    EXPECT_TRUE(renamed.label(4).isNull());
}

// Each setter returns the value held before the call. The new value is clamped first and then
// compared, so the flag reflects what is stored and not what was passed in.
TEST(AdvatekConfigTest, SettersMarkModifiedOnlyOnChangeAndGiveThePreviousValue)
{
    Advatek::DeviceConfig config(1);
    EXPECT_EQ(config.setLevel(2, 1.7f), 1.0f);
    EXPECT_EQ(config.getPorts()[2].level, 1.0f);
    EXPECT_FALSE(config.isModified()) << "1.7 clamps to the 1.0 already held";
    EXPECT_EQ(config.setLevel(2, 0.5f), 1.0f);
    EXPECT_TRUE(config.isModified());
    config.setModified(false);
    // Here the clamped 1.0 differs from the 0.5 held, so the same argument that changed nothing
    // above now raises the flag.
    EXPECT_EQ(config.setLevel(2, 1.7f), 0.5f);
    EXPECT_EQ(config.getPorts()[2].level, 1.0f);
    EXPECT_TRUE(config.isModified());
    config.setModified(false);
    EXPECT_EQ(config.setLevel(2, 1.0f), 1.0f);
    EXPECT_FALSE(config.isModified());

    // 65535 is the pixel count of a new port. The second call gets back the 170 that the first one
    // stored.
    EXPECT_EQ(config.setPixelCount(0, 170), 65535);
    EXPECT_EQ(config.setPixelCount(0, 170), 170);
    EXPECT_EQ(config.setPortName(0, QStringLiteral("A")), "Port 1");
    EXPECT_EQ(config.setPixelChip(QStringLiteral("WS2811")), "WS2812B");
    EXPECT_EQ(config.setOutputColourOrder({3}), (ColourOrder{0, 1, 2}));

    // A port past the end: nothing changes, the field's default comes back.
    config.setModified(false);
    // Model 1 has ports 0 to 7, so 8 is the first index past the end.
    EXPECT_EQ(config.setPixelCount(8, 5), 65535);
    EXPECT_EQ(config.setPortName(-1, QStringLiteral("x")), QString());
    EXPECT_EQ(config.setPort(8, Advatek::Port()), Advatek::Port());
    EXPECT_FALSE(config.isModified());
    EXPECT_EQ(config.getPorts().size(), 8u);

    Advatek::PixelSettings pixel = config.getPixelSettings();
    pixel.sixteenBit = 1;
    EXPECT_EQ(config.setPixelSettings(pixel).sixteenBit, 0);
    EXPECT_TRUE(config.isModified());
}

TEST(AdvatekConfigTest, AddressRanges)
{
    struct Case
    {
        quint8 fourChannels;
        quint8 sixteenBit;
        quint16 pixels;
        quint16 skipped;
        // Pixels that share one address. The division rounds up, so 341 in groups of 2 take 171
        // addresses, and a group of 0 counts as 1.
        quint16 group;
        quint16 startChannel;
        // Start universe, start channel, end universe and end channel, the end being the last
        // channel used. With 3 channels per pixel, 171 pixels need 513 channels; universe 4 takes
        // 510 and the other three are channels 0 to 2 of universe 5.
        Advatek::AddressRange range;
    };
    const Case cases[] = {
        {0, 0, 170, 0, 1, 0, {4, 0, 4, 509}},
        {0, 0, 171, 0, 1, 0, {4, 0, 5, 2}},
        // The start channel does not move the end.
        {0, 0, 171, 0, 1, 30, {4, 30, 5, 2}},
        {0, 0, 173, 2, 1, 0, {4, 0, 5, 2}},
        // Groups of 2: 341 pixels take 171 addresses.
        {0, 0, 341, 0, 2, 0, {4, 0, 5, 2}},
        {0, 0, 341, 0, 0, 0, {4, 0, 6, 2}},
        // Four channels, 16 bits: 8 per pixel, all 512 of a universe used.
        {1, 1, 64, 0, 1, 0, {4, 0, 4, 511}},
        {1, 1, 65, 0, 1, 0, {4, 0, 5, 7}},
        // Three channels, 16 bits: 6 per pixel, 510 used.
        {0, 1, 85, 0, 1, 0, {4, 0, 4, 509}},
        {0, 1, 86, 0, 1, 0, {4, 0, 5, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels << " pixels, group " << c.group);
        Advatek::DeviceConfig config(1);
        config.setFourChannels(c.fourChannels);
        config.setSixteenBit(c.sixteenBit);
        config.setStartUniverse(3, 4);
        config.setPixelCount(3, c.pixels);
        config.setSkippedPixels(3, c.skipped);
        config.setGroupSize(3, c.group);
        config.setStartChannel(3, c.startChannel);
        EXPECT_EQ(config.getAddressRange(3), c.range);
    }
    // As with the setters, an index past the last port gives a default value and no error.
    EXPECT_EQ(Advatek::DeviceConfig(1).getAddressRange(8), Advatek::AddressRange());
}

TEST(AdvatekConfigTest, StartChannels)
{
    const Advatek::PixelFormat rgb{false, false, false};
    const Advatek::PixelFormat wide{true, true, false};
    const Advatek::PixelFormat raw{false, false, true};
    EXPECT_EQ(rgb.channelsPerPixel(), 3);
    EXPECT_EQ(wide.channelsPerPixel(), 8);
    struct Case
    {
        Advatek::PixelFormat format;
        quint16 channel;
        bool valid;
        // The channel is capped at the last start that leaves room for a whole pixel and rounded
        // down to a multiple of the pixel's channels. For 3 channels 509 becomes 507, and for 8
        // channels 600 becomes 504. The third format flag lifts the multiple rule and leaves only
        // the limit of 512.
        quint16 snapped;
    };
    const Case cases[] = {
        {rgb, 0, true, 0},       {rgb, 3, true, 3},      {rgb, 4, false, 3},     {rgb, 507, true, 507},
        {rgb, 509, false, 507},  {rgb, 510, false, 507}, {wide, 504, true, 504}, {wide, 505, false, 504},
        {wide, 600, false, 504}, {raw, 7, true, 7},      {raw, 512, true, 512},  {raw, 513, false, 512},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(Advatek::isValidStartChannel(c.format, c.channel), c.valid);
        quint16 channel = c.channel;
        Advatek::snapStartChannel(c.format, channel);
        EXPECT_EQ(channel, c.snapped);
    }
}

TEST(AdvatekConfigTest, ColourOrderText)
{
    EXPECT_EQ(Advatek::parseColourOrder(QStringLiteral("grbw")), (ColourOrder{1, 0, 2, 3}));
    EXPECT_EQ(Advatek::parseColourOrder(QStringLiteral("BGR")), (ColourOrder{2, 1, 0}));
    // Three or four letters out of R, G, B and W are accepted, in either case. These fail on
    // length, on the unknown A or on the space.
    for (const char *bad : {"RG", "RGBA", "RGBWW", "", "R G"})
        EXPECT_FALSE(Advatek::parseColourOrder(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(Advatek::toText({0, 1, 2, 3}), "RGBW");

    QString text;
    // An unknown colour does not stop the conversion: it becomes a question mark and leaves a line
    // in the system log.
    const std::string log = OrvelloTest::capturedSystemLog([&] { text = Advatek::toText({2, 9}); });
    EXPECT_EQ(text, "B?");
    EXPECT_NE(log.find("Unhandled PixelColour"), std::string::npos) << log;
    EXPECT_NE(log.find("third_party_devices/advatek/advatek_config"), std::string::npos) << log;
}

TEST(AdvatekConfigTest, EqualityAgreesWithTheOrdering)
{
    const Advatek::DeviceConfig model(1);
    Advatek::DeviceConfig otherPorts(1);
    // Port 7 is the last of model 1, so a comparison that stopped early would miss the difference.
    otherPorts.setPortFlag(7, true);
    EXPECT_TRUE(std::is_neq(model <=> otherPorts));
    EXPECT_FALSE(model == otherPorts);
    EXPECT_FALSE(ThirdPartyDevices::DeviceConfig(model) == ThirdPartyDevices::DeviceConfig(otherPorts));

    // The name and the modified flag take no part.
    Advatek::DeviceConfig renamed(1);
    renamed.setName(QStringLiteral("other"));
    renamed.setModified(true);
    EXPECT_TRUE(std::is_eq(model <=> renamed));
    EXPECT_TRUE(model == renamed);
    EXPECT_TRUE(ThirdPartyDevices::DeviceConfig() == ThirdPartyDevices::DeviceConfig());
    EXPECT_FALSE(ThirdPartyDevices::DeviceConfig() == ThirdPartyDevices::DeviceConfig(model));

    // The order: port count, then the ports, then the model, then the rest.
    EXPECT_TRUE(std::is_lt(Advatek::DeviceConfig(1) <=> Advatek::DeviceConfig(3)));
    EXPECT_TRUE(std::is_lt(Advatek::DeviceConfig(1) <=> Advatek::DeviceConfig(2)));
    Advatek::DeviceConfig chip(1);
    chip.setPixelChip(QStringLiteral("WS2812"));
    EXPECT_TRUE(std::is_lt(chip <=> model)) << "a prefix orders first";
    Advatek::DeviceConfig named(2);
    // By its model number this one would sort after model 1, but its first port name "A" sorts
    // before "Port 1" and decides first.
    named.setPortName(0, QStringLiteral("A"));
    EXPECT_TRUE(std::is_lt(named <=> Advatek::DeviceConfig(1))) << "the ports come before the model";
}

// ---- older layouts ----

void writeAdvatekFields(OutStream &out, quint16 model, std::optional<bool> oldModified)
{
    out.writeFramed(TypeCode::Advatek, [&] {
        out.writeUInt16(model);
        out.writeUInt8(1).writeString("UCS1903").writeUInt8(1).writeUInt16(800).writeUInt8(0).writeBool(true).writeBool(
            false);
        // The port count, followed by one port. The file's count applies, so a reader must not
        // keep the eight ports model 1 starts with.
        out.writeUInt8(1);
        out.writeString("P").writeUInt16(50).writeUInt16(2).writeUInt16(3).writeUInt16(0).writeUInt16(1).writeUInt16(1);
        out.writeUInt8(3).writeUInt8(1).writeUInt8(0).writeUInt8(2).writeFloat(0.5f).writeBool(false);
        out.writeUInt8(1).writeUInt8(2).writeUInt16(3).writeUInt8(4).writeUInt8(5);
        // A colour order is stored as its length and then that many bytes, here 4 and the colours
        // 0 to 3. The output flag comes last.
        out.writeUInt8(4).writeUInt8(0).writeUInt8(1).writeUInt8(2).writeUInt8(3).writeBool(true);
        // Tests whether a value is present, not whether it is true: an optional holding false
        // would still write the flag.
        if (oldModified)
            out.writeBool(*oldModified);
    });
}

// Writes a device in the layout of the given version and reads it back. Index 0 stands for an
// empty configuration and 1 for Advatek. The name and modified flag moved over time, so the
// version decides where they go, and the order of the writes must match the order in which the
// reader takes the fields.
std::unique_ptr<ThirdPartyDevice> readOldDevice(quint16 version, quint8 index)
{
    return OrvelloTest::readOldObject<ThirdPartyDevice>(Form::Binary, version, [&](OutStream &out) {
        out.writeRecord(keyOf(1, 2));
        out.writeUInt32(8);
        writeIntStringMap(out, {{1, QStringLiteral("one")}});
        out.writeFramed(TypeCode::ThirdPartyDevicesDeviceConfig, [&] {
            // Up to 769 the name stands before the index, so it is in the file even when the
            // configuration is empty.
            if (version <= 769)
                out.writeString(QStringLiteral("Old name"));
            out.writeUInt8(index);
            if (index != 1)
                return;
            // Only 768 and 769 keep the modified flag as the last Advatek field; 767 and older
            // have none at all.
            writeAdvatekFields(out, 1, version >= 768 && version <= 769 ? std::optional<bool>(true) : std::nullopt);
            // From 770 the flag and the name share a frame of their own behind the Advatek fields,
            // with the flag first.
            if (version > 769)
                out.writeFramed(TypeCode::ThirdPartyDevicesDeviceConfigValue,
                                [&] { out.writeBool(true).writeString(QStringLiteral("New name")); });
        });
    });
}

TEST(ThirdPartyDeviceTest, OlderLayouts)
{
    struct Case
    {
        quint16 version;
        const char *name;
        // False up to 767, where no flag is stored and the device must therefore read as
        // unmodified.
        bool modified;
    };
    for (const Case c : {Case{700, "Old name", false}, Case{767, "Old name", false}, Case{768, "Old name", true},
                         Case{769, "Old name", true}, Case{770, "New name", true}, Case{780, "New name", true}}) {
        SCOPED_TRACE(c.version);
        const auto device = readOldDevice(c.version, 1);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->getKey(), keyOf(1, 2));
        EXPECT_EQ(device->getReferenceId(), 8u);
        EXPECT_EQ(device->label(1), "one");
        EXPECT_EQ(device->getName(), QString::fromLatin1(c.name));
        EXPECT_EQ(device->getConfig().isModified(), c.modified);
        const Advatek::DeviceConfig *config = device->getConfig().advatek();
        ASSERT_TRUE(config);
        EXPECT_EQ(config->getPixelSettings().pixelChip, "UCS1903");
        ASSERT_EQ(config->getPorts().size(), 1u);
        EXPECT_EQ(config->getPorts()[0].colourOrder, (ColourOrder{1, 0, 2}));
        EXPECT_EQ(config->getPorts()[0].level, 0.5f);
        EXPECT_EQ(config->getOutputSettings().valueC, 3);
        EXPECT_EQ(config->getOutputSettings().colourOrder, (ColourOrder{0, 1, 2, 3}));
        EXPECT_TRUE(config->getOutputSettings().flag);
    }
    const auto empty = readOldDevice(769, 0);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->getConfig().advatek());
    // The body did hold "Old name", but with no configuration to keep it the name is read and
    // dropped.
    EXPECT_EQ(empty->getName(), QString());
}

TEST(ThirdPartyDeviceTest, UnknownConfigurationIndexFailsTheRead)
{
    // One version from each side of the move of the name, so the index is reached through both
    // layouts.
    for (const quint16 version : {quint16(769), quint16(780)}) {
        const QByteArray body = oldObjectBody(Form::Binary, TypeCode::ThirdPartyDevice, version, [&](OutStream &out) {
            out.writeRecord(keyOf(1));
            out.writeUInt32(8);
            writeIntStringMap(out, {});
            out.writeFramed(TypeCode::ThirdPartyDevicesDeviceConfig, [&] {
                if (version <= 769)
                    out.writeString(QString());
                // Only 0 and 1 are known. Nothing follows the index, because a reader cannot tell
                // how to read a configuration it does not know.
                out.writeUInt8(2);
            });
        });
        auto in = openBody(Form::Binary, body, version);
        const std::string log = OrvelloTest::capturedSystemLog([&] {
            // The exception is caught inside the captured call, so it does not pass through the
            // log capture and the log can still be checked afterwards. If readObject returns
            // normally, ADD_FAILURE reports it.
            try {
                in->readObject();
                ADD_FAILURE() << "read without an error";
            } catch (const std::exception &error) {
                EXPECT_STREQ(error.what(), "Unhandled ThirdPartyDevices::DeviceConfig stream in variant index");
            }
        });
        EXPECT_NE(log.find("Unhandled ThirdPartyDevices::DeviceConfig stream in variant index"), std::string::npos);
    }
}

} // namespace
