/*
 * Checks a device record whose stored settings depend on its type number and on the format version
 * of the file. Bodies of older formats are written field by field through readOld and read back,
 * while current ones go through a write and a read in binary and text form. The remaining tests
 * call setters and getters directly and pin the defaults, the limits of each index and what
 * happens when a type lacks the field. The key, made of type and address, comes first in the body
 * and decides which settings follow it. Tests on the fixture at the end also need the device model
 * tables installed.
 */
#include "record_test_support.h"

#include "controller_network/devices/device_model_tables.h"
#include "controller_network/devices/device_types.h"
#include "forvane/project/remote_device.h"
#include "record_kit/record_stream.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;
using Setting = RemoteDevice::Setting;

constexpr quint8 allTypes[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                               111, 112, 113, 114, 115, 116, 117, 118, 119};

// The settings of the older layouts, after key, name, reference and labels.
std::unique_ptr<RemoteDevice> readOld(quint8 type, quint16 version, const std::function<void(OutStream &)> &settings,
                                      Form form = Form::Binary)
{
    return OrvelloTest::readOldObject<RemoteDevice>(form, version, [&](OutStream &out) {
        out.writeRecord(RDKey(type, 3));
        // The name is stored from format 300 on; a device read from an older body has an empty
        // one.
        if (version >= 300)
            out.writeString(QStringLiteral("unit"));
        out.writeUInt32(17);
        // Before format 138 a single string stands where the label map is now, and it is read as
        // label 0. Both branches give the same label, so callers can expect "zero" whatever the
        // version.
        if (version >= 138)
            writeIntStringMap(out, {{0, QStringLiteral("zero")}});
        else
            out.writeString(QStringLiteral("zero"));
        settings(out);
    });
}

class RemoteDeviceRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(RemoteDeviceRoundTrip, EveryTypeWithDefaultsAndWithFieldsSet)
{
    // A read always gives label 0; a new device has none until then.
    RemoteDevice blank;
    blank.setLabel(0, QString());
    expectRoundTrip(GetParam(), blank);
    for (const quint8 type : allTypes) {
        SCOPED_TRACE(int(type));
        RemoteDevice device(RDKey(type, 2));
        device.setLabel(0, QString());
        expectRoundTrip(GetParam(), device);

        // setName turns the line break into a space, so the name that gets stored is already on
        // one line.
        device.setName(QStringLiteral("Door\npanel"));
        device.setReference(44);
        device.setLabel(0, QStringLiteral("main"));
        device.setLabel(9, QStringLiteral("nine"));
        // Twelve is the port count of type 119, with eight inputs and four outputs. The setters in
        // this loop body run for every type, because a port, button or field that the type does
        // not have is ignored rather than stored elsewhere.
        for (int port = 0; port < 12; ++port)
            device.setPortSetting(port, quint8(0x40 + port));
        // Type 103 keeps words f, g and flag h without storing them.
        if (type != 103) {
            device.setFlagH(true);
            device.setWordF(0x1234);
            device.setWordG(0x5678);
        }
        device.setFlagI(true);
        device.setFlagJ(false);
        device.setFlagK(false);
        device.setSetting(Setting::B, 0, 0xA1B2C3D4u);
        // Sixteen covers type 107; type 104 has eight buttons and drops the upper half.
        for (int button = 0; button < 16; ++button)
            device.setButtonSetting(button, {quint8(button), quint8(200 + button)});
        device.setFeqaByteC(11);
        device.setFeqaByteD(12);
        device.setFeqaByteE(13);
        device.setFeqaByteF(14);
        device.setFeqaFlagL(false);
        for (int i = 0; i < 4; ++i)
            device.setValue(i, 1000 + i);
        device.setIpv4Address(0xC0000201u);
        device.setTouchByteP(1);
        device.setTouchByteQ(2);
        device.setTouchLongR(0xFFFFFFF0u);
        device.setTouchLongS(4);
        device.setTouchFlagT(false);
        device.setTouchFlagU(false);
        device.setSetting(Setting::A, 0, 7);
        device.setSetting(Setting::M, 0, 8);
        device.setDmxPerOutputSwitch(true);
        device.setSetting(Setting::OutputMask, 0, 0x01020304u);
        expectRoundTrip(GetParam(), device);
    }
}

TEST_P(RemoteDeviceRoundTrip, FeqaStoresTheFieldsOfItsMode)
{
    RemoteDevice device(RDKey(105, 1));
    // Mode 2 stores bytes C and F and setting M. Bytes D and E are not part of it, so a value
    // given to them here would not come back from the stream.
    device.setFeqaMode(2);
    device.setFeqaByteC(21);
    device.setFeqaByteF(22);
    device.setSetting(Setting::M, 0, 23);
    device.setLabel(0, QString());
    expectRoundTrip(GetParam(), device);
    RemoteDevice other(RDKey(105, 1));
    other.setLabel(0, QString());
    // Neither of the modes 1 and 2, whose layouts are spelled out in FeqaLayoutsByMode. Setting M
    // still has to survive the trip.
    other.setFeqaMode(7);
    other.setSetting(Setting::M, 0, 24);
    const auto copy = expectRoundTrip(GetParam(), other);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->setting(Setting::M), 24u);
}

INSTANTIATE_TEST_SUITE_P(Forms, RemoteDeviceRoundTrip, OrvelloTest::bothStreamForms(), formName);

TEST(RemoteDeviceTest, FeqaLayoutsByMode)
{
    // After the mode byte, mode 1 stores F, C, D, E, flag L and M, so F comes before C. All values
    // differ, so two fields read in the wrong order would show up.
    const auto mode1 = readOld(105, currentVersion, [](OutStream &out) {
        out.writeUInt8(1).writeUInt8(6).writeUInt8(7).writeUInt8(8).writeUInt8(9).writeUInt8(0).writeUInt8(10);
    });
    ASSERT_TRUE(mode1);
    EXPECT_EQ(mode1->feqaByteF(), 6);
    EXPECT_EQ(mode1->feqaByteC(), 7);
    EXPECT_EQ(mode1->feqaByteD(), 8);
    EXPECT_EQ(mode1->feqaByteE(), 9);
    EXPECT_FALSE(mode1->feqaFlagL());
    EXPECT_EQ(mode1->setting(Setting::M), 10u);

    // Mode 2 is shorter and has C before F, the reverse of mode 1, followed directly by M. Byte D
    // is absent and keeps its default of 255.
    const auto mode2 = readOld(105, currentVersion,
                               [](OutStream &out) { out.writeUInt8(2).writeUInt8(6).writeUInt8(7).writeUInt8(8); });
    ASSERT_TRUE(mode2);
    EXPECT_EQ(mode2->feqaByteC(), 6);
    EXPECT_EQ(mode2->feqaByteF(), 7);
    EXPECT_EQ(mode2->feqaByteD(), 255);
    EXPECT_EQ(mode2->setting(Setting::M), 8u);
}

TEST(RemoteDeviceTest, IoUnitOutputsDropTwoBytesEachUpTo750)
{
    const auto settings = [](quint16 version) {
        return [version](OutStream &out) {
            // Five leading settings come before the ports; the 32-bit one is setting B, as the
            // format 0 case for this type shows.
            out.writeUInt8(1).writeUInt32(0x00960000u).writeUInt8(8).writeUInt8(1).writeUInt8(0);
            // Each input takes three bytes, and portSetting returns the first. The other two must
            // still be consumed or every later field shifts.
            for (int input = 0; input < 4; ++input)
                out.writeUInt8(quint8(10 + input)).writeUInt8(0).writeUInt8(50);
            for (int output = 0; output < 4; ++output) {
                out.writeUInt8(quint8(20 + output));
                // Up to and including format 750, two filler bytes follow each output. They differ
                // from every output value, so a reader that failed to skip them would report 0xEE,
                // which is 238, as a port setting.
                if (version <= 750)
                    out.writeUInt8(0xEE).writeUInt8(0xEE);
            }
            // The tail holds words f and g, then flags h, i, j and k. Alternating flag values
            // reveal a shift by one position.
            out.writeUInt16(5).writeUInt16(6).writeBool(false).writeBool(true).writeBool(false).writeBool(true);
        };
    };
    // 750 is the last format with the filler and 751 the first without it.
    for (const quint16 version : {700, 750, 751}) {
        for (Form form : {Form::Binary, Form::Text}) {
            const auto device = readOld(102, version, settings(version), form);
            ASSERT_TRUE(device) << version;
            for (int port = 0; port < 8; ++port)
                EXPECT_EQ(device->portSetting(port), port < 4 ? 10 + port : 16 + port) << version << " port " << port;
            EXPECT_EQ(device->wordF(), 5);
            EXPECT_EQ(device->wordG(), 6);
            EXPECT_FALSE(device->flagH());
            EXPECT_TRUE(device->flagI());
            EXPECT_FALSE(device->flagJ());
            EXPECT_TRUE(device->flagK());
        }
    }
}

TEST(RemoteDeviceTest, IoUnitGatesOfOlderFormats)
{
    // 101: eight inputs, no outputs. Before 104 no words, before 93 no flag
    // h, before 126 no flags j and k.
    const auto inputs = [](OutStream &out) {
        out.writeUInt8(1).writeUInt32(0).writeUInt8(8).writeUInt8(1).writeUInt8(0);
        for (int input = 0; input < 8; ++input)
            out.writeUInt8(2).writeUInt8(0).writeUInt8(50);
    };
    // The one flag in this body is i. Flag h is not stored yet and is read as true, so the false
    // written here must not end up in h.
    const auto v92 = readOld(101, 92, [&](OutStream &out) {
        inputs(out);
        out.writeBool(false);
    });
    ASSERT_TRUE(v92);
    EXPECT_TRUE(v92->flagH());
    EXPECT_FALSE(v92->flagI());
    EXPECT_TRUE(v92->flagJ() && v92->flagK());
    EXPECT_EQ(v92->wordF(), 0);
    EXPECT_EQ(v92->label(0), QStringLiteral("zero"));
    EXPECT_TRUE(v92->getName().isEmpty());

    // Format 125 has both words and flags h and i, but stops one version short of j and k, which
    // are filled in as true.
    const auto v125 = readOld(101, 125, [&](OutStream &out) {
        inputs(out);
        out.writeUInt16(3).writeUInt16(4).writeBool(false).writeBool(false);
    });
    ASSERT_TRUE(v125);
    EXPECT_FALSE(v125->flagH());
    EXPECT_EQ(v125->wordF(), 3);
    EXPECT_EQ(v125->wordG(), 4);
    EXPECT_TRUE(v125->flagJ() && v125->flagK());
}

TEST(RemoteDeviceTest, Type103StoresNoWordsNorFlagH)
{
    RemoteDevice device(RDKey(103, 0));
    device.setWordF(9);
    device.setFlagH(true);
    EXPECT_EQ(device.wordF(), 9);
    EXPECT_TRUE(device.flagH());
    device.setFlagI(true);
    device.setFlagK(true);
    const QByteArray expected = oldObjectBody(Form::Binary, TypeCode::RemoteDevice, currentVersion, [](OutStream &out) {
        out.writeRecord(RDKey(103, 0));
        // A new device has an empty name and the reference 0xFFFFFFFF.
        out.writeString(QString()).writeUInt32(0xFFFFFFFFu);
        // A new device has no labels.
        writeIntStringMap(out, {});
        out.writeUInt8(1).writeUInt32(0x00960000u).writeUInt8(8).writeUInt8(1).writeUInt8(0);
        // Type 103 has outputs only, so eight single bytes follow with the default setting 1 and
        // no three-byte inputs.
        for (int output = 0; output < 8; ++output)
            out.writeUInt8(1);
        // Flags i, j and k, with j still at its initial false. Words f and g and flag h, though
        // set above, leave no bytes between the outputs and these flags.
        out.writeBool(true).writeBool(false).writeBool(true);
    });
    EXPECT_EQ(writeObjectBody(Form::Binary, device), expected);
}

TEST(RemoteDeviceTest, LabelsOfOlderFormatsAndEdits)
{
    // Type 108 has no settings of its own, so the body ends after the label.
    const auto v137 = readOld(108, 137, [](OutStream &) {});
    ASSERT_TRUE(v137);
    EXPECT_EQ(v137->getLabels(), (std::map<quint32, QString>{{0, QStringLiteral("zero")}}));

    // Written out in full because readOld always puts a label 0 in the map. Here the map holds
    // label 4 alone, and the reader adds an empty label 0. No name is written, since 138 is below
    // 300.
    const auto v138 = OrvelloTest::readOldObject<RemoteDevice>(Form::Binary, 138, [](OutStream &out) {
        out.writeRecord(RDKey(108, 1));
        out.writeUInt32(5);
        writeIntStringMap(out, {{4, QStringLiteral("four")}});
    });
    ASSERT_TRUE(v138);
    EXPECT_EQ(v138->getLabels(), (std::map<quint32, QString>{{0, QString()}, {4, QStringLiteral("four")}}));
    EXPECT_EQ(v138->getReference(), 5u);

    RemoteDevice device = *v138;
    // Clearing label 0 leaves it present with empty text, while clearing any other label, such as
    // 4, removes its entry.
    device.clearLabel(0);
    device.clearLabel(4);
    EXPECT_EQ(device.getLabels(), (std::map<quint32, QString>{{0, QString()}}));
    device.setLabel(2, QStringLiteral("two"));
    EXPECT_EQ(device.label(2), QStringLiteral("two"));
    EXPECT_TRUE(device.label(3).isEmpty());
    device.resetLabels();
    EXPECT_EQ(device.getLabels(), (std::map<quint32, QString>{{0, QString()}}));
    device.setName(QStringLiteral("a\nb"));
    EXPECT_EQ(device.getName(), QStringLiteral("a b"));
}

TEST(RemoteDeviceTest, KeyInItsWrappedTypeForm)
{
    // Only binary files carry the wrapped form.
    for (Form form : {Form::Binary}) {
        const QByteArray body = writeBody(form, [](OutStream &out) {
            out.writeFramed(TypeCode::RDKey, [&] {
                // In the wrapped form the type sits in a frame of its own with tag 730, after a
                // zero byte, and the address follows that frame.
                out.writeFramed(730, [&] { out.writeUInt8(0).writeUInt8(116); });
                out.writeUInt8(0);
            });
        });
        RDKey key;
        openBody(form, body)->readRecord(key);
        EXPECT_EQ(key, RDKey(116, 0)) << OrvelloTest::streamFormName(form);
    }
    // Writing uses the short form for an ordinary key: inside the key's frame there is the type
    // byte and then the address.
    const QByteArray plain = writeBody(Form::Binary, [](OutStream &out) { out.writeRecord(RDKey(116, 0)); });
    EXPECT_EQ(plain, writeBody(Form::Binary, [](OutStream &out) {
                  out.writeFramed(TypeCode::RDKey, [&] { out.writeUInt8(116).writeUInt8(0); });
              }));
    // writeBytes and readBytes handle the two bare bytes without a frame, so the caller has to
    // know that a key comes next.
    const QByteArray bytes = writeBody(Form::Binary, [](OutStream &out) { RDKey(110, 7).writeBytes(out); });
    EXPECT_EQ(bytes.size(), 2);
    RDKey unframed;
    unframed.readBytes(*openBody(Form::Binary, bytes));
    EXPECT_EQ(unframed, RDKey(110, 7));
}

TEST(RemoteDeviceTest, KeyWhoseBytesSpellTheWrapperTagComesBackWhole)
{
    // Type 0x02 then address 0xDA read as the wrapper's tag 730 when plain.
    const RDKey tagLike(0x02, 0xDA);
    for (Form form : {Form::Binary, Form::Text}) {
        SCOPED_TRACE(OrvelloTest::streamFormName(form));
        const QByteArray body = writeBody(form, [&](OutStream &out) {
            out.writeRecord(tagLike);
            // The word after the key shows that the reader consumed exactly the key's bytes; one
            // byte too many or too few would garble it.
            out.writeUInt32(0x01020304u);
        });
        auto in = openBody(form, body);
        RDKey key;
        in->readRecord(key);
        EXPECT_EQ(key, tagLike);
        EXPECT_EQ(in->readUInt32(), 0x01020304u);

        RemoteDevice device(tagLike);
        device.setLabel(0, QStringLiteral("zero"));
        expectRoundTrip(form, device);
    }
    const QByteArray wrapped = writeBody(Form::Binary, [&](OutStream &out) { out.writeRecord(tagLike); });
    // The key's own frame tag comes first, then the wrapper tag 02da, a zero byte, the type 02 and
    // the address da. That makes seven bytes against four for a plain key, which is two for the
    // tag and two for the key.
    EXPECT_EQ(wrapped, QByteArray::fromHex("00a2"
                                           "02da"
                                           "0002"
                                           "da"));
    // Its neighbours keep the plain two bytes.
    for (const RDKey key : {RDKey(0x02, 0xDB), RDKey(0x03, 0xDA), RDKey(0xDA, 0x02)}) {
        const QByteArray plain = writeBody(Form::Binary, [&](OutStream &out) { out.writeRecord(key); });
        EXPECT_EQ(plain.size(), 4);
        RDKey back;
        openBody(Form::Binary, plain)->readRecord(back);
        EXPECT_EQ(back, key);
    }
}

TEST(RemoteDeviceTest, NewDeviceHasNoLabelsUntilRead)
{
    RemoteDevice device(RDKey(108, 1));
    EXPECT_TRUE(device.getLabels().empty());
    EXPECT_TRUE(RemoteDevice().getLabels().empty());
    // The empty map is written as it is; the empty label 0 appears on reading, so this device does
    // not equal its copy.
    const auto copy = readObjectBody<RemoteDevice>(Form::Binary, writeObjectBody(Form::Binary, device));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getLabels(), (std::map<quint32, QString>{{0, QString()}}));
}

TEST(RemoteDeviceTest, FormatZeroBodiesDropNothingButOutputPadding)
{
    struct Case
    {
        quint8 type;
        std::function<void(OutStream &)> settings;
        std::function<void(const RemoteDevice &)> check;
    };
    const Case cases[] = {
        {104,
         [](OutStream &out) {
             // Setting A, then words f and g, then one pair for each of the eight buttons. Button
             // 7 therefore reads as 7 and 107.
             out.writeUInt8(7).writeUInt16(300).writeUInt16(100);
             for (int button = 0; button < 8; ++button)
                 out.writeUInt8(quint8(button)).writeUInt8(quint8(100 + button));
         },
         [](const RemoteDevice &device) {
             EXPECT_EQ(device.setting(Setting::A), 7u);
             EXPECT_EQ(device.wordF(), 300);
             EXPECT_EQ(device.wordG(), 100);
             EXPECT_EQ(device.buttonSetting(7), (std::pair<quint8, quint8>{7, 107}));
         }},
        // Outputs are padded in every format up to 750, format 0 included;
        // before 93 neither words nor flags h, j, k are stored.
        {102,
         [](OutStream &out) {
             out.writeUInt8(1).writeUInt32(2).writeUInt8(3).writeUInt8(4).writeUInt8(5);
             for (int input = 0; input < 4; ++input)
                 out.writeUInt8(quint8(10 + input)).writeUInt8(0).writeUInt8(50);
             for (int output = 0; output < 4; ++output)
                 out.writeUInt8(quint8(20 + output)).writeUInt8(0xEE).writeUInt8(0xEE);
             // This single flag is i. Flag h is true in the result because the reader supplies it,
             // not because of this byte.
             out.writeBool(true);
         },
         [](const RemoteDevice &device) {
             EXPECT_EQ(device.setting(Setting::B), 2u);
             EXPECT_EQ(device.portSetting(3), 13);
             EXPECT_EQ(device.portSetting(7), 23);
             EXPECT_TRUE(device.flagI());
             EXPECT_TRUE(device.flagH());
         }},
        {116,
         [](OutStream &out) {
             // Bytes p and q and the longs r and s follow the first word, and flags t and u end
             // the body. The checks look at the later field of each pair, which is right only if
             // the earlier one had the expected width.
             out.writeUInt32(0x01020304u).writeUInt8(1).writeUInt8(2).writeUInt32(3).writeUInt32(4);
             out.writeUInt8(0).writeUInt8(1);
         },
         [](const RemoteDevice &device) {
             EXPECT_EQ(device.touchByteQ(), 2);
             EXPECT_EQ(device.touchLongS(), 4u);
             EXPECT_FALSE(device.touchFlagT());
             EXPECT_TRUE(device.touchFlagU());
         }},
        {115, [](OutStream &out) { out.writeUInt32(5).writeUInt32(6).writeUInt32(7).writeUInt32(8); },
         [](const RemoteDevice &device) { EXPECT_EQ(device.value(3), 8); }},
    };
    for (const Case &c : cases) {
        for (Form form : {Form::Binary, Form::Text}) {
            SCOPED_TRACE(testing::Message() << int(c.type) << " " << OrvelloTest::streamFormName(form));
            const auto device = readOld(c.type, 0, c.settings, form);
            ASSERT_TRUE(device);
            EXPECT_EQ(device->label(0), QStringLiteral("zero"));
            c.check(*device);
        }
    }
}

TEST(RemoteDeviceTest, ButtonPairs)
{
    // Type 104 has 8 buttons and type 107 has 16. An untouched button reads as 0 and 255, but an
    // index past the last one gives 0 and 0, so the two cases can be told apart.
    for (const auto &[type, buttons] : {std::pair<quint8, int>{104, 8}, std::pair<quint8, int>{107, 16}}) {
        RemoteDevice device(RDKey(type, 0));
        EXPECT_EQ(device.wordF(), 500);
        EXPECT_EQ(device.wordG(), 200);
        for (int button = 0; button < buttons; ++button)
            EXPECT_EQ(device.buttonSetting(button), (std::pair<quint8, quint8>(0, 255))) << int(type);
        EXPECT_EQ(device.buttonSetting(buttons), (std::pair<quint8, quint8>(0, 0)));
        device.setButtonSetting(buttons - 1, {3, 4});
        EXPECT_EQ(device.buttonSetting(buttons - 1), (std::pair<quint8, quint8>(3, 4)));
    }
    RemoteDevice other(RDKey(101, 0));
    // Type 101 has no buttons: the write is dropped and the read gives the out-of-range pair.
    other.setButtonSetting(0, {5, 6});
    EXPECT_EQ(other.buttonSetting(0), (std::pair<quint8, quint8>(0, 0)));
}

TEST(RemoteDeviceTest, PortSettingsAndInputs)
{
    RemoteDevice device(RDKey(119, 0));
    // Inputs start with setting 2 and outputs with 1; for type 119 the outputs begin at port 8.
    EXPECT_EQ(device.portSetting(0), 2);
    EXPECT_EQ(device.portSetting(8), 1);
    device.setPortSetting(7, 30);
    device.setPortSetting(11, 31);
    // Port 12 is one past the last, so the write is ignored and reading it gives 0.
    device.setPortSetting(12, 32);
    EXPECT_EQ(device.portSetting(7), 30);
    EXPECT_EQ(device.portSetting(11), 31);
    EXPECT_EQ(device.portSetting(12), 0);
    // The input's other two bytes are untouched.
    EXPECT_EQ(device.setting(Setting::Inputs, 7 * 3 + 2), 50u);
    EXPECT_TRUE(device.isInput(7));
    EXPECT_FALSE(device.isInput(8));
    EXPECT_TRUE(RemoteDevice(RDKey(102, 0)).isInput(3));
    EXPECT_FALSE(RemoteDevice(RDKey(102, 0)).isInput(4));
    EXPECT_FALSE(RemoteDevice(RDKey(103, 0)).isInput(0));
    EXPECT_EQ(RemoteDevice(RDKey(104, 0)).portSetting(0), 0);
}

TEST(RemoteDeviceTest, ValuesAddressesAndModels)
{
    RemoteDevice four(RDKey(115, 4));
    // -1 marks a value that has not been set.
    EXPECT_EQ(four.value(3), -1);
    four.setValue(2, 77);
    EXPECT_TRUE(four.hasValue(77));
    EXPECT_FALSE(four.hasValue(78));
    RemoteDevice single(RDKey(106, 0));
    // Type 106 holds one value, so index 1 is ignored and must not spill into index 0.
    single.setValue(1, 5);
    EXPECT_EQ(single.value(0), -1);
    single.setValue(0, 5);
    EXPECT_TRUE(single.hasValue(5));
    for (const quint8 type : {111, 112, 113}) {
        RemoteDevice touch(RDKey(type, 0));
        EXPECT_EQ(touch.setting(Setting::F), 0xFFFFFFFFu);
        EXPECT_EQ(touch.value(0), -1);
        // These types hold no such value, so setting F must stay at all ones after the call.
        touch.setValue(0, 3);
        EXPECT_EQ(touch.setting(Setting::F), 0xFFFFFFFFu);
        // Address 0 counts as out of range for these types, even though maxAddress(111) is itself
        // 0.
        EXPECT_TRUE(touch.isAddressOutOfRange());
    }

    // Type 255 is not a known device and also yields 0. For type 114 the maximum is inclusive:
    // address 4 is accepted and 5 is not.
    const struct
    {
        quint8 type;
        quint8 max;
    } maxima[] = {{101, 15}, {110, 15}, {119, 15}, {114, 4}, {115, 4}, {111, 0}, {116, 0}, {108, 15}, {255, 0}};
    for (const auto &m : maxima)
        EXPECT_EQ(RemoteDevice::maxAddress(m.type), m.max) << int(m.type);
    RemoteDevice unit(RDKey(114, 4));
    EXPECT_FALSE(unit.isAddressOutOfRange());
    unit.setAddress(5);
    EXPECT_TRUE(unit.isAddressOutOfRange());

    RemoteDevice panel(RDKey(116, 0));
    // The model can change only within the touch panels that allow it: 116 becomes 118, but 111 is
    // refused as a target, and a unit of type 114 keeps its type.
    panel.setTouchModel(118);
    EXPECT_EQ(panel.getType(), 118);
    panel.setTouchModel(111);
    EXPECT_EQ(panel.getType(), 118);
    unit.setTouchModel(117);
    EXPECT_EQ(unit.getType(), 114);
}

TEST(RemoteDeviceTest, TouchPanelAddressInNetworkByteOrder)
{
    RemoteDevice panel(RDKey(117, 0));
    EXPECT_FALSE(panel.hasIpv4Address());
    panel.setIpv4Address(0xC0000201u);
    EXPECT_EQ(panel.ipv4Address(), 0xC0000201u);
    EXPECT_TRUE(panel.hasIpv4Address());
    // The stored word holds the address bytes in network order: its first
    // byte in memory is 192.
    const quint32 stored = panel.setting(Setting::Ipv4Address);
    EXPECT_EQ(reinterpret_cast<const quint8 *>(&stored)[0], 192);
    panel.setLabel(0, QString());
    const auto copy = expectRoundTrip(Form::Binary, panel);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ipv4Address(), 0xC0000201u);

    RemoteDevice other(RDKey(101, 0));
    other.setIpv4Address(1);
    // A type without an address ignores the setter and reports all ones.
    EXPECT_EQ(other.ipv4Address(), 0xFFFFFFFFu);
    // Defaults of an untouched panel; a device of another type reports 0 for the same byte.
    EXPECT_EQ(panel.touchByteP(), 50);
    EXPECT_EQ(panel.touchLongS(), 3u);
    EXPECT_TRUE(panel.touchFlagU());
    EXPECT_EQ(other.touchByteP(), 0);
}

// The model tables are installed for the whole process, so TearDown unsets the names again to keep
// them from reaching tests that run later.
class RemoteDeviceTablesTest : public ::testing::Test
{
protected:
    void SetUp() override { installDeviceModelTables(); }
    void TearDown() override { setDeviceModelNames(nullptr); }
};

TEST_F(RemoteDeviceTablesTest, DmxOutputBitsFollowOutputZeroUntilTheSwitchIsOn)
{
    RemoteDevice unit(RDKey(110, 0));
    for (int output = 0; output < 10; ++output)
        EXPECT_FALSE(unit.dmxOutputEnabled(output));
    unit.setDmxOutputEnabled(0, true);
    // While the switch is off, every output reports the state of output 0, so turning off output 3
    // changes nothing that can be read.
    unit.setDmxOutputEnabled(3, false);
    for (int output = 0; output < 10; ++output)
        EXPECT_TRUE(unit.dmxOutputEnabled(output)) << output;
    EXPECT_FALSE(unit.dmxOutputEnabled(10));

    unit.setDmxPerOutputSwitch(true);
    unit.setDmxOutputEnabled(9, true);
    unit.setDmxOutputEnabled(10, true);
    // With the switch on, each output answers for itself: 0 kept the bit set earlier, 9 was just
    // set, and the request for output 10 was dropped because the unit has ten outputs.
    for (int output = 0; output < 10; ++output)
        EXPECT_EQ(unit.dmxOutputEnabled(output), output == 0 || output == 9) << output;
    // Output n is bit n of the byte-reversed word.
    EXPECT_EQ(unit.setting(Setting::OutputMask), qbswap(quint32(0x201)));

    RemoteDevice small(RDKey(114, 0));
    small.setDmxPerOutputSwitch(true);
    // Output 4 is beyond the outputs of type 114, so the mask stays 0.
    small.setDmxOutputEnabled(4, true);
    EXPECT_EQ(small.setting(Setting::OutputMask), 0u);
    EXPECT_FALSE(RemoteDevice(RDKey(101, 0)).dmxOutputEnabled(0));

    EXPECT_EQ(RemoteDevice(RDKey(118, 0)).screenSize(), deviceTypeScreenSize(118));
    EXPECT_TRUE(RemoteDevice(RDKey(116, 0)).screenSize().isValid());
    EXPECT_FALSE(RemoteDevice(RDKey(109, 0)).screenSize().isValid());
}

TEST(RemoteDeviceTest, DmxUnitGatesOfOlderFormats)
{
    // The versions come in pairs on either side of a change: 269 adds settings A and C, 394 adds
    // L, and 779 adds the switch and the mask. The column bytes counts fields, not their size; 5
    // means three bytes, a flag and a 32-bit word.
    const struct
    {
        quint16 version;
        int bytes;
        quint32 a, l;
        bool switchOn;
    } cases[] = {{268, 0, 0, 0, false}, {269, 2, 7, 0, false}, {393, 2, 7, 0, false},
                 {394, 3, 7, 9, false}, {778, 3, 7, 9, false}, {779, 5, 7, 9, true}};
    for (const auto &c : cases) {
        const auto device = readOld(109, c.version, [&](OutStream &out) {
            if (c.bytes >= 2)
                out.writeUInt8(7).writeUInt8(8);
            if (c.bytes >= 3)
                out.writeUInt8(9);
            if (c.bytes >= 5)
                out.writeBool(true).writeUInt32(0x01000000u);
        });
        ASSERT_TRUE(device) << c.version;
        EXPECT_EQ(device->setting(Setting::A), c.a) << c.version;
        EXPECT_EQ(device->setting(Setting::C), c.bytes >= 2 ? 8u : 0u) << c.version;
        EXPECT_EQ(device->setting(Setting::L), c.l) << c.version;
        EXPECT_EQ(device->dmxPerOutputSwitch(), c.switchOn) << c.version;
        EXPECT_EQ(device->setting(Setting::OutputMask), c.switchOn ? 0x01000000u : 0u) << c.version;
    }
}

} // namespace
