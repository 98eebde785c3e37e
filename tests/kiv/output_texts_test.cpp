/*
 * Checks the texts shown for outputs: kinds, universes and sets of them, power supplies, remote
 * devices and their keys, and the file names for controller uploads. The fixture opens a project
 * database that becomes the default, so records committed through its helpers are found by id
 * alone. It also installs device model names for the length of a test. The tests mostly run tables
 * of inputs and expected strings, in which -1 stands for no object and 900 for an id that nothing
 * was committed under.
 */
#include "fake_device_model_names.h"
#include "location_record_support.h"

#include "forvane/output/controller.h"
#include "forvane/output/node_key.h"
#include "forvane/output/power_supply.h"
#include "forvane/output/universe.h"
#include "forvane/project/remote_device.h"
#include "kiv/output_texts.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>
#include <vector>

using namespace Forvane;

namespace {

class OutputTextsTest : public ::testing::Test
{
protected:
    // Returns the id as a signed number, the form the display functions take, with -1 for none.
    qint32 add(quint32 arrayId, const Archive::ObjectBase &record) { return qint32(project.commit(arrayId, record)); }

    // The detail text is what the display functions fall back on when the name is empty, so tests
    // pass an empty name to reach that path.
    qint32 addSupply(qint32 number, const QString &name, const QString &detail)
    {
        KinetPowerSupply supply;
        supply.setNumber(number);
        supply.setName(name);
        KinetPowerSupply::Details details;
        details.detailText = detail;
        supply.setDetails(details);
        return add(KinetPowerSupply::arrayId, supply);
    }

    // An empty name makes the display functions describe the device by its key. settingC affects
    // how the ports of a device are called: in the address table 11 leads to "UltraDMX" and 7 to
    // "SDI".
    qint32 addDevice(RDKey key, const QString &name, quint32 settingC = 0)
    {
        RemoteDevice device(key);
        device.setName(name);
        device.setSetting(RemoteDevice::Setting::C, 0, settingC);
        return add(RemoteDevice::arrayId, device);
    }

    // Supplies model texts such as "Model 101/7", made of the device type and the number the
    // caller passes in. The expected strings with "Model" in them depend on this.
    KivTest::ScopedDeviceModelNames m_names;
    // Becomes the default database, which is why most calls below can leave out a database id.
    OrvelloTest::ScopedDatabase project{Archive::makeFrameworkFormat(INT32_MAX, INT32_MAX),
                                        Archive::forvaneArrayDefinitions(), Archive::kChooseDatabaseId,
                                        OrvelloTest::ScopedDatabase::Default::Become};
};

using Address = Universe::Address;

TEST_F(OutputTextsTest, OutputKindNames)
{
    // The kinds are single bits. A combination such as 3 is no kind of its own, and 2048 is the
    // first bit past the last kind; both read "Unknown".
    const std::pair<quint16, QString> kinds[] = {
        {1, "DMX"},       {2, "Kestrand"},   {4, "Art-Net"},           {8, "KiNET"},
        {16, "sACN"},     {32, "DVI"},       {64, "FEQ DMX"},          {128, "ZUV DMX"},
        {256, "ZUV SDI"}, {512, "DALI"},     {1024, "Zephra Rurerov"}, {0, "Unknown"},
        {3, "Unknown"},   {2048, "Unknown"}, {65535, "Unknown"},
    };
    for (const auto &[kind, name] : kinds)
        EXPECT_EQ(outputKindName(kind), name) << kind;
}

TEST_F(OutputTextsTest, UniverseAddresses)
{
    const qint32 north = addSupply(3, "North", "PDS-480");
    const qint32 unnamedSupply = addSupply(4, QString(), "PDS-60");
    const qint32 dmxUnit = addDevice(RDKey(114, 2), "Truss", 11);
    const qint32 sdiUnit = addDevice(RDKey(114, 3), "Booth", 7);
    const qint32 feq = addDevice(RDKey(101, 5), QString());

    // Stored values count from 0 and most texts from 1, so DMX 0 reads "1". sACN uses the low 16
    // bits: 0x10004 leaves 4 and reads 5. Art-Net is not shifted: 0x0125 splits into net 1,
    // sub-net 2 and universe 5, and as a bare number it is 293. An address of 0xFFFFFFFF means
    // nothing is assigned and yields a sentence saying so.
    const struct
    {
        const char *what;
        Address address;
        // Drops the kind where a plain number is left, as with DMX. A KiNET address keeps its
        // supply and port even then, and Zephra keeps its name.
        bool numberOnly;
        QString expected;
    } cases[] = {
        {"DMX", Address(Universe::Dmx, 0), false, "DMX universe 1"},
        {"DMX number", Address(Universe::Dmx, 0), true, "1"},
        {"sACN high bits ignored", Address(Universe::Sacn, 0x10004), false, "sACN universe 5"},
        {"DVI", Address(Universe::Dvi, 1), true, "2"},
        {"Art-Net", Address(Universe::ArtNet, 0x0125), false, "Art-Net Net 1 Sub-Net 2 Universe 5"},
        {"Art-Net number", Address(Universe::ArtNet, 0x0125), true, "293"},
        {"KiNET unassigned", Address(Universe::Kinet, 0xFFFFFFFFu), true, "No power supply assigned"},
        {"KiNET", Address(Universe::Kinet, quint32(north), 0), false, "3: North (port 1)"},
        {"KiNET detail", Address(Universe::Kinet, quint32(unnamedSupply), 2), true, "4: PDS-60 (port 3)"},
        {"KiNET missing supply", Address(Universe::Kinet, 900, 1), false, " (port 2)"},
        {"FEQ unassigned", Address(Universe::FeqDmx, 0xFFFFFFFFu), false, "No remote device assigned"},
        {"FEQ", Address(Universe::FeqDmx, quint32(feq)), false, "Model 101/7 number 5"},
        {"ZUV DMX", Address(Universe::ZuvDmx, quint32(dmxUnit), 0), false, "Truss (DMX port 1)"},
        {"ZUV UltraDMX", Address(Universe::ZuvSdi, quint32(dmxUnit), 1), false, "Truss (UltraDMX port 2)"},
        {"ZUV SDI", Address(Universe::ZuvSdi, quint32(sdiUnit), 1), false, "Booth (SDI port 2)"},
        {"ZUV unassigned", Address(Universe::ZuvSdi, 0xFFFFFFFFu, 1), false, "No remote device assigned"},
        {"ZUV missing device", Address(Universe::ZuvDmx, 900, 1), false, QString()},
        {"Zephra", Address(Universe::Zephra, 3), true, "Zephra Rurerov"},
        {"unknown kind", Address(3, 1), false, "Unknown universe 2"},
    };
    // The 7 passed here comes back in the text of the unnamed device, "Model 101/7 number 5".
    for (const auto &c : cases)
        EXPECT_EQ(universeAddressText(c.address, c.numberOnly, 7), c.expected) << c.what;

    // The name is built from the address, 6 shown as 7, and not from the 1 given as first
    // argument. The ids -1 and 900 give an empty text.
    const qint32 universe = add(Universe::arrayId, Universe(1, Address(Universe::Sacn, 6)));
    EXPECT_EQ(getUniverseDisplayName(universe, false, 0), "sACN universe 7");
    EXPECT_EQ(getUniverseDisplayName(universe, true, 0), "7");
    EXPECT_EQ(getUniverseDisplayName(-1, false, 0), QString());
    EXPECT_EQ(getUniverseDisplayName(900, false, 0), QString());
}

TEST_F(OutputTextsTest, UniverseNumbersAndSets)
{
    // sACN masks to 16 bits here as well: 0x20009 leaves 9 and reads "10". Art-Net is written as
    // net/sub-net/universe without adding 1, and KiNET and DVI have no number text.
    const struct
    {
        quint16 kind;
        quint32 value;
        QString expected;
    } numbers[] = {
        {Universe::Dmx, 0, "1"},         {Universe::Kestrand, 63, "64"},
        {Universe::Sacn, 0x20009, "10"}, {Universe::ArtNet, 0x0125, "1/2/5"},
        {Universe::ArtNet, 0, "0/0/0"},  {Universe::Kinet, 3, QString()},
        {Universe::Dvi, 3, QString()},
    };
    for (const auto &c : numbers)
        EXPECT_EQ(universeNumberText(c.kind, c.value), c.expected) << c.kind << " " << c.value;

    // With 70000 bits the set has room for index 65535, which the last sACN case needs.
    const auto bits = [](std::vector<int> set) {
        BitSet result(70000);
        for (const int i : set)
            result.set(std::size_t(i));
        return result;
    };
    // Set bits are indices, so each is shown plus 1, and neighbours join into a range: 0 to 3 and
    // 6 read "1-4, 7". Art-Net addresses are listed one by one even when adjacent. An empty set
    // leaves the kind with a trailing space, while DMX has no set text at all.
    const struct
    {
        quint16 kind;
        BitSet set;
        QString expected;
    } sets[] = {
        {Universe::Sacn, bits({0, 1, 2, 3, 6}), "sACN 1-4, 7"},
        {Universe::Sacn, bits({9}), "sACN 10"},
        {Universe::Sacn, bits({}), "sACN "},
        // The last index of a 16-bit set counts past 65535.
        {Universe::Sacn, bits({65534, 65535}), "sACN 65535-65536"},
        {Universe::ArtNet, bits({1, 2}), "Art-Net 0/0/1, 0/0/2"},
        {Universe::ArtNet, bits({}), "Art-Net "},
        {Universe::Dmx, bits({1}), QString()},
    };
    for (const auto &c : sets)
        EXPECT_EQ(universeSetText(c.kind, c.set), c.expected) << c.kind;
}

TEST_F(OutputTextsTest, ListPatternsAcceptAndReject)
{
    // The cases mark the limits: 1 to 64 for Kestrand, up to 63999 for DMX, up to 65536 for KiNET
    // and up to 20 for the ZUV kinds. Art-Net starts at 0, ends at 32767 and allows leading zeros,
    // which sACN refuses. Blanks after a comma and around a dash are fine; a trailing comma or an
    // empty text is not.
    const struct
    {
        quint16 kind;
        const char *text;
        bool accepted;
    } cases[] = {
        {Universe::Kestrand, "1-4, 8", true},    {Universe::Kestrand, "64", true},   {Universe::Kestrand, "0", false},
        {Universe::Kestrand, "65", false},       {Universe::Kestrand, "1,", false},  {Universe::Kestrand, "", false},
        {Universe::Dmx, "1, 3 - 7,63999", true}, {Universe::Dmx, "64000", false},    {Universe::Sacn, "05", false},
        {Universe::FeqDmx, "12-20", true},       {Universe::ArtNet, "0", true},      {Universe::ArtNet, "0007", true},
        {Universe::ArtNet, "32767", true},       {Universe::ArtNet, "32768", false}, {Universe::Kinet, "65536", true},
        {Universe::Kinet, "65537", false},       {Universe::Kinet, "0", false},      {Universe::ZuvDmx, "1-20", true},
        {Universe::ZuvSdi, "21", false},         {Universe::ZuvSdi, "a", false},
    };
    for (const auto &c : cases) {
        const auto pattern = universeListPattern(c.kind);
        // Has to hold before the pattern is used.
        ASSERT_TRUE(pattern.has_value()) << c.kind;
        // An invalid expression matches nothing, so the cases that expect a rejection would pass
        // for the wrong reason.
        ASSERT_TRUE(pattern->isValid()) << c.kind;
        // match() searches anywhere in the text, so refusing "65537" or "1," takes a pattern that
        // is anchored at both ends.
        EXPECT_EQ(pattern->match(QString::fromLatin1(c.text)).hasMatch(), c.accepted)
            << c.kind << " '" << c.text << "'";
    }
    // Kinds without a rule hand out no pattern at all, never "*".
    for (const quint16 kind : {quint16(Universe::Dvi), quint16(Universe::Dali), quint16(Universe::Zephra), quint16(0)})
        EXPECT_FALSE(universeListPattern(kind).has_value()) << kind;
}

TEST_F(OutputTextsTest, ListPatternsAreSharedAcrossThreads)
{
    // Sized before the threads start, so each thread writes to an element of its own and the
    // vector doesn't reallocate meanwhile.
    std::vector<QString> patterns(4);
    std::vector<std::unique_ptr<QThread>> threads;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // Captures i by value, because the loop moves on while the thread runs.
        threads.emplace_back(
            QThread::create([&patterns, i] { patterns[i] = universeListPattern(Universe::Kinet)->pattern(); }));
        threads.back()->start();
    }
    // Waits for all threads before the results are read, and before the QThread objects are
    // destroyed, which they must not be while running.
    for (const auto &thread : threads)
        thread->wait();
    for (const QString &pattern : patterns)
        EXPECT_EQ(pattern, universeListPattern(Universe::Kinet)->pattern());
}

TEST_F(OutputTextsTest, PowerSuppliesAndRemoteDevices)
{
    const qint32 named = addSupply(3, "North", "PDS-480");
    const qint32 unnamed = addSupply(4, QString(), "PDS-60");
    // Starts as the opposite of what the next call should report, so a flag that is never written
    // would be noticed.
    bool isDefault = true;
    EXPECT_EQ(getKinetPowerSupplyDisplayName(named, true, true, &isDefault), "3: North");
    EXPECT_FALSE(isDefault);
    // The detail text stands in for the missing name, and the flag reports that.
    EXPECT_EQ(getKinetPowerSupplyDisplayName(unnamed, false, true, &isDefault), "PDS-60");
    EXPECT_TRUE(isDefault);
    // With the third argument false the detail text is not used, which leaves the number with
    // nothing after it. The flag pointer may be left out.
    EXPECT_EQ(getKinetPowerSupplyDisplayName(unnamed, true, false), "4: ");
    isDefault = false;
    EXPECT_EQ(getKinetPowerSupplyDisplayName(-1, true, true, &isDefault), QString());
    EXPECT_EQ(getKinetPowerSupplyDisplayName(900, true, true, &isDefault), QString());
    EXPECT_FALSE(isDefault);

    const qint32 truss = addDevice(RDKey(114, 2), "Truss");
    const qint32 anonymous = addDevice(RDKey(101, 0), QString());
    // The number goes in front and the model in brackets behind. The device without a name already
    // shows its model as a substitute, which sets the default flag.
    const struct
    {
        qint32 id;
        bool withNumber;
        bool withModel;
        QString expected;
        bool isDefault;
    } cases[] = {
        {truss, false, false, "Truss", false},
        {truss, true, true, "2: Truss (Model 114/1)", false},
        {anonymous, false, false, "Model 101/1 number ???", true},
        {anonymous, true, false, "0: Model 101/1 number ???", true},
    };
    for (const auto &c : cases) {
        // Preset to the wrong value, so the check after the call proves that the flag was written.
        bool flag = !c.isDefault;
        EXPECT_EQ(getRemoteDeviceDisplayName(c.id, 1, c.withNumber, c.withModel, &flag), c.expected) << c.id;
        EXPECT_EQ(flag, c.isDefault) << c.id;
    }
    // Naming the database explicitly finds the same device, while an id that belongs to no open
    // database gives an empty text.
    EXPECT_EQ(getRemoteDeviceDisplayName(truss, 1, false, false, nullptr, project.id()), "Truss");
    EXPECT_EQ(getRemoteDeviceDisplayName(truss, 1, false, false, nullptr, project.id() + 40), QString());
    EXPECT_EQ(getRemoteDeviceDisplayName(-1, 1, false, false), QString());
}

TEST_F(OutputTextsTest, RemoteDeviceKeys)
{
    const struct
    {
        RDKey key;
        bool anyAllowed;
        bool capital;
        QString expected;
    } cases[] = {
        {RDKey(101, 0), false, false, "Model 101/2 number ???"},
        {RDKey(101, 0), true, false, "any Model 101/2"},
        {RDKey(101, 0), true, true, "Any Model 101/2"},
        {RDKey(101, 4), true, true, "Model 101/2 number 4"},
        {RDKey(255, 3), false, false, "??? number 3"},
        {RDKey(100, 0), false, false, "??? number ???"},
        {RDKey(100, 0), true, false, "any ???"},
        // Stations need no address.
        {RDKey(116, 0), false, false, "Model 116/2"},
        {RDKey(111, 0), true, true, "Any Model 111/2"},
        {RDKey(118, 9), false, false, "Model 118/2 number 9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(remoteDeviceKeyText(c.key, 2, c.anyAllowed, c.capital), c.expected) << c.expected.toStdString();

    // The overload without a model number uses 0, hence "101/0".
    EXPECT_EQ(remoteDeviceKeyText(RDKey(101, 0), true, false), "any Model 101/0");
    // The pair carries the model number along with the key.
    EXPECT_EQ(remoteDeviceKeyText(std::make_pair(RDKey(101, 0), quint8(3))), "Model 101/3 number ???");

    // The first alternative of the variant holds a hardware type; the text joins its model with
    // the serial.
    const NodeKey node(NodeKey::TypeVariant(std::in_place_index<0>, HardwareType(7)), "C-123");
    EXPECT_EQ(nodeKeyText(node, 2), "Model 7/2 C-123");
}

TEST_F(OutputTextsTest, ControllerUploadFileNames)
{
    // Has two serial numbers; the file name takes the one at index 0.
    Controller serialised;
    serialised.setNumber(1);
    serialised.setSerialNumber(0, "C-123");
    serialised.setSerialNumber(1, "C-999");
    // Without a serial number the name is used.
    Controller hidden;
    hidden.setNumber(2);
    hidden.setName(".Main");
    Controller unnamed;
    unnamed.setNumber(3);
    Controller slashed;
    // The slash and the colon in this serial number are each replaced by an underscore, since
    // neither may end up in the file name.
    slashed.setNumber(4);
    slashed.setSerialNumber(0, "A/B:C");

    // The file name is a dot, the base, ".upload." and the suffix. The base is the serial number,
    // or the name, or else "Controller" with the number, as for number 3. An unknown id leaves the
    // base empty, so the two dots meet in "..upload.zip".
    const std::pair<qint32, QString> cases[] = {
        {add(Controller::arrayId, serialised), ".C-123.upload.zip"},
        // The name's own dot goes; the file name's is added.
        {add(Controller::arrayId, hidden), ".Main.upload.zip"},
        {add(Controller::arrayId, unnamed), ".Controller 3.upload.zip"},
        {add(Controller::arrayId, slashed), ".A_B_C.upload.zip"},
        {900, "..upload.zip"},
    };
    for (const auto &[id, expected] : cases)
        EXPECT_EQ(controllerUploadFileName(id, "zip"), expected) << id;
}

} // namespace
