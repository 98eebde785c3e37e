/*
 * Checks the functions that group device type codes and give a code its ports, screen, firmware
 * file and current firmware version, and the one that scales upload progress. The group, port and
 * screen tests run over everyCode() and compare with a set or map, so a code that is not listed
 * must give false, 0 or an invalid size. Where a second argument matters, as with firmware
 * revisions and upload bytes, chosen rows take the place of the full sweep.
 */
#include "controller_network/devices/device_types.h"

#include "forvane/output/node_key.h"

#include <QSize>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <variant>
#include <vector>

namespace {

// Every code a byte can hold, and a few around it that must never be taken
// for a device type by their low byte.
std::vector<int> everyCode()
{
    // Cut down to a byte, 257 and -255 would pass for type 1, 356 for 100 and 357 for 101.
    std::vector<int> codes{-1, -255, 256, 257, 356, 357, 65535};
    // The counter is an int because a byte can never exceed 255, and the loop would not end.
    for (int code = 0; code <= 255; ++code)
        codes.push_back(code);
    return codes;
}

// Both ends are included, minus the codes in except: range(101, 119, {111, 112, 113}) holds 16
// codes.
std::set<int> range(int first, int last, std::set<int> except = {})
{
    std::set<int> codes;
    for (int code = first; code <= last; ++code) {
        if (!except.count(code))
            codes.insert(code);
    }
    return codes;
}

std::set<int> unite(std::set<int> a, const std::set<int> &b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// A predicate must agree with its set in both directions, so a code wrongly accepted fails as well
// as one missed. The playback and non-playback sets split 1 to 10 between them, 100 is in no set,
// and 113 is a remote device but neither remote I/O nor a hardware device.
TEST(DeviceTypes, TypeSets)
{
    struct Case
    {
        const char *name;
        std::function<bool(int)> predicate;
        std::set<int> codes;
    };
    const std::set<int> smallWindow = unite(range(101, 110), {114, 115, 119});
    const std::vector<Case> cases = {
        {"isControllerType", isControllerType, range(1, 10)},
        {"isPlaybackControllerType", isPlaybackControllerType, {1, 2, 3, 4, 5, 6, 8, 9}},
        {"isNonPlaybackControllerType", isNonPlaybackControllerType, {7, 10}},
        {"isTouchStationType", isTouchStationType, {116, 117, 118}},
        {"isRemoteDeviceType", isRemoteDeviceType, range(101, 119)},
        {"isRemoteIoType", isRemoteIoType, range(101, 119, {111, 112, 113})},
        {"isRemoteType111To115", isRemoteType111To115, range(111, 115)},
        {"isHardwareDeviceType", isHardwareDeviceType, unite(range(1, 10), range(101, 119, {113}))},
        {"usesSmallTransferWindow", usesSmallTransferWindow, smallWindow},
    };
    for (const Case &c : cases) {
        for (int code : everyCode())
            EXPECT_EQ(c.predicate(code), c.codes.count(code) == 1) << c.name << " " << code;
    }
    // The digest goes with exactly the codes outside the small window, even those that are no
    // device type, so -1 and 0 must give true.
    for (int code : everyCode())
        EXPECT_EQ(firmwareUploadHasDigest(code), smallWindow.count(code) == 0) << code;
}

// A and B part only for code 5: both accept 2 and 4 and refuse 3, but from 5 upwards only B is
// true. Code 4 needs at least 2 in both, code 2 at least 4. The ranges end at 300 because the loop
// does; nothing is checked beyond it.
TEST(DeviceTypes, TypeNumberTests)
{
    struct Case
    {
        int code;
        std::set<int> trueForA;
        std::set<int> trueForB;
    };
    const Case cases[] = {
        {5, {2, 4}, unite({2}, range(4, 300))},
        {4, range(2, 300), range(2, 300)},
        {2, range(4, 300), range(4, 300)},
    };
    for (const Case &c : cases) {
        for (int n = -5; n <= 300; ++n) {
            EXPECT_EQ(typeNumberTestA(c.code, n), c.trueForA.count(n) == 1) << c.code << " " << n;
            EXPECT_EQ(typeNumberTestB(c.code, n), c.trueForB.count(n) == 1) << c.code << " " << n;
        }
    }
    for (int code : everyCode()) {
        if (code == 2 || code == 4 || code == 5)
            continue;
        for (int n : {-1, 0, 1, 2, 3, 4, 5, 200})
            EXPECT_FALSE(typeNumberTestA(code, n) || typeNumberTestB(code, n)) << code << " " << n;
    }
}

TEST(DeviceTypes, PortCounts)
{
    struct Case
    {
        const char *name;
        std::function<int(int)> count;
        // Holds only the non-zero counts; a code left out must give 0. Thus 101 has 8 inputs and
        // no outputs, and 103 the reverse.
        std::map<int, int> counts;
    };
    const std::vector<Case> cases = {
        {"input", deviceTypeInputCount, {{1, 8}, {101, 8}, {108, 8}, {119, 8}, {7, 2}, {102, 4}}},
        {"output", deviceTypeOutputCount, {{7, 2}, {102, 4}, {119, 4}, {103, 8}}},
        {"dmx", dmxOutputCountOfType, {{101, 1}, {102, 1}, {103, 1}, {119, 1}, {109, 20}, {110, 10}, {114, 4}}},
        {"A", deviceTypePortCountA, {{106, 1}, {115, 4}}},
        {"B", deviceTypePortCountB, {{1, 2}, {7, 2}, {10, 2}, {109, 20}, {110, 10}, {114, 4}}},
        {"C", deviceTypePortCountC, {{104, 8}, {107, 16}}},
    };
    for (const Case &c : cases) {
        for (int code : everyCode()) {
            const auto listed = c.counts.find(code);
            EXPECT_EQ(c.count(code), listed == c.counts.end() ? 0 : listed->second) << c.name << " " << code;
        }
    }
}

TEST(DeviceTypes, ScreenSizes)
{
    const std::map<int, QSize> screens = {
        {3, QSize(480, 272)}, {116, QSize(480, 272)}, {117, QSize(800, 480)}, {118, QSize(1024, 768)}};
    for (int code : everyCode()) {
        const auto listed = screens.find(code);
        EXPECT_EQ(deviceTypeScreenSize(code), listed == screens.end() ? QSize(-1, -1) : listed->second) << code;
    }

    // Going from size to type does not undo the table above: 480 by 272 gives 116, never 3. Either
    // orientation will do, but both sides must match, so 480 by 480 gives 0, as do empty and
    // invalid sizes.
    struct Case
    {
        QSize size;
        int type;
    };
    const Case cases[] = {
        {{480, 272}, 116},  {{272, 480}, 116}, {{800, 480}, 117}, {{480, 800}, 117}, {{1024, 768}, 118},
        {{768, 1024}, 118}, {{480, 480}, 0},   {{272, 272}, 0},   {{1024, 769}, 0},  {{-1, -1}, 0},
        {{0, 0}, 0},        {{}, 0},           {{1920, 1080}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(screenSizeDeviceType(c.size), c.type) << c.size.width() << "x" << c.size.height();
}

// The revision decides whether there is a file and which one: type 2 has one at revisions 0 and 4
// but not at 5, 101 changes file between 1 and 2, and 119 keeps the same file even at 255. An
// empty string means no file for the pair.
TEST(DeviceTypes, FirmwareFileNames)
{
    struct Case
    {
        int code;
        int revision;
        const char *file;
    };
    const Case cases[] = {
        {1, 1, "kmq.app"},
        {1, 0, ""},
        {1, 2, ""},
        {2, 0, "kmqx.app"},
        {2, 4, "kmqx.app"},
        {2, 5, ""},
        {3, 1, "gwz.app"},
        {3, 2, ""},
        {4, 0, "hdy.app"},
        {4, 3, "hdy.app"},
        {4, 4, ""},
        {5, 4, "hdy.app"},
        {5, 5, ""},
        {6, 1, ""},
        {7, 1, ""},
        {10, 1, ""},
        {101, 1, "feq.app"},
        {102, 1, "feq.app"},
        {103, 1, "feq.app"},
        {101, 2, "feq2.app"},
        {103, 2, "feq2.app"},
        {101, 3, ""},
        {101, 0, ""},
        {104, 1, "wuh.app"},
        {107, 1, "wuh.app"},
        {104, 2, ""},
        {105, 1, "feqa.app"},
        {106, 0, "feqd.app"},
        {106, 2, "feqd.app"},
        {106, 3, ""},
        {108, 1, "yoq.app"},
        {109, 1, "zuv.app"},
        {110, 1, "zuv.app"},
        {111, 1, "dvw.app"},
        {112, 1, "dvw.app"},
        {113, 1, ""},
        {114, 1, "feqg4.app"},
        {115, 1, "feqd4.app"},
        {116, 1, "jnu-legacy.app"},
        {117, 1, "jnu.app"},
        {118, 1, "jnu.app"},
        {118, 2, ""},
        {119, 0, "feq84.app"},
        {119, 7, "feq84.app"},
        {119, 255, "feq84.app"},
        {100, 1, ""},
        {120, 1, ""},
        {357, 1, ""},
        {255, 1, ""},
        {0, 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(firmwareFileName(c.code, c.revision), QString::fromLatin1(c.file)) << c.code << " " << c.revision;
}

// Current means equal to the expected version, not at least as new: for 104, 2.8.0 passes and
// 2.8.1 fails.
TEST(DeviceTypes, CurrentRemoteFirmware)
{
    const SoftwareVersion v2_8_0(2, 8, 0);
    const SoftwareVersion v2_16_0(2, 16, 0);
    const std::map<int, SoftwareVersion> expected = {
        {101, v2_16_0},    {102, v2_16_0},    {103, v2_16_0},    {104, v2_8_0},     {105, v2_8_0},
        {106, v2_16_0},    {107, v2_8_0},     {108, v2_16_0},    {109, v2_16_0},    {110, v2_16_0},
        {111, {2, 16, 4}}, {112, {2, 16, 4}}, {113, {2, 16, 4}}, {114, v2_16_0},    {115, {2, 16, 2}},
        {116, {2, 16, 3}}, {117, {2, 16, 3}}, {118, {2, 16, 3}}, {119, {2, 16, 4}},
    };
    for (const auto &[code, version] : expected) {
        EXPECT_TRUE(isRemoteDeviceFirmwareCurrent(code, version)) << code;
        const SoftwareVersion nextPatch(version.getMajor(), version.getMinor(), version.getPatch() + 1);
        EXPECT_FALSE(isRemoteDeviceFirmwareCurrent(code, nextPatch)) << code;
        // All four bytes count: a release candidate of the same number is not it.
        const SoftwareVersion candidate(version.getMajor(), version.getMinor(), version.getPatch(), 65);
        EXPECT_FALSE(isRemoteDeviceFirmwareCurrent(code, candidate)) << code;
        EXPECT_FALSE(isRemoteDeviceFirmwareCurrent(code, SoftwareVersion())) << code;
    }
    EXPECT_TRUE(isRemoteDeviceFirmwareCurrent(104, SoftwareVersion(2, 8, 0)));
    EXPECT_FALSE(isRemoteDeviceFirmwareCurrent(104, SoftwareVersion(2, 8, 1)));
    // These codes have no entry in the table above and give true even for 9.9.9, so a true result
    // does not show that the code is a remote device.
    for (int code : {0, 1, 7, 10, 100, 120, 255, 357})
        EXPECT_TRUE(isRemoteDeviceFirmwareCurrent(code, SoftwareVersion(9, 9, 9))) << code;
}

Forvane::NodeKey makerKey(Forvane::HardwareType type)
{
    return Forvane::NodeKey(Forvane::NodeKey::TypeVariant(std::in_place_index<0>, type), QStringLiteral("1"));
}

// Puts the number under the second alternative, where it does not count as a device type: 109 from
// here must not get the doubled bar that makerKey(109) gets.
Forvane::NodeKey outsideKey(quint16 type)
{
    return Forvane::NodeKey(Forvane::NodeKey::TypeVariant(std::in_place_index<1>, type), QStringLiteral("1"));
}

// Bytes become KiB by rounding down, so 1023 of 1023 shows 0 of 0. For maker types 109, 110 and
// 114 the total is doubled and, after the first report, progress is acknowledged plus total: 2048
// of 4096 shows 6 of 8.
TEST(DeviceTypes, UploadProgressInKiB)
{
    struct Case
    {
        Forvane::NodeKey key;
        quint64 acknowledged;
        quint64 total;
        bool first;
        UploadProgressKiB shown;
    };
    // With both values at this maximum, acknowledged plus total does not fit into 64 bits; a
    // wrapped sum would show max >> 10, about half of the expected progress.
    const quint64 max = ~quint64(0);
    // Adding and doubling come before the division by 1024: 512 plus 512 gives 1 where two
    // separate divisions would give 0, and a total of 3000 gives 5, not 4. 700 of 400 shows 1 of
    // 0, so progress is not capped at the total.
    const Case cases[] = {
        // Progress and total as they are.
        {makerKey(1), 0, 1016, true, {0, 0}},
        {makerKey(1), 0, 4096, true, {0, 4}},
        {makerKey(1), 2048, 4096, false, {2, 4}},
        {makerKey(101), 1023, 1023, false, {0, 0}},
        {makerKey(113), 4096, 4096, false, {4, 4}},
        {outsideKey(109), 2048, 4096, false, {2, 4}},
        {outsideKey(114), 0, 4096, true, {0, 4}},
        // The DMX nodes' doubled bar: 0 at the first report, then from the middle.
        {makerKey(109), 0, 4096, true, {0, 8}},
        {makerKey(110), 0, 4096, false, {4, 8}},
        {makerKey(114), 2048, 4096, false, {6, 8}},
        {makerKey(114), 4096, 4096, false, {8, 8}},
        {makerKey(109), 512, 512, false, {1, 1}},
        {makerKey(109), 700, 400, false, {1, 0}},
        {makerKey(110), 1000, 3000, true, {0, 5}},
        // The sum of what a peer claims never wraps.
        {makerKey(109), max, max, false, {(max >> 10) * 2 + 1, max >> 9}},
        {makerKey(1), max, max, false, {max >> 10, max >> 10}},
    };
    for (const Case &c : cases) {
        const UploadProgressKiB shown = uploadProgressKiB(c.acknowledged, c.total, c.key, c.first);
        EXPECT_EQ(shown.progress, c.shown.progress) << c.key.getType().index() << " " << c.acknowledged;
        EXPECT_EQ(shown.total, c.shown.total) << c.key.getType().index() << " " << c.total;
    }
}

} // namespace
