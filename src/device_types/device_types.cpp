/*
 * Answers questions about a device type code from constant tables: port counts, screen size and
 * firmware file. A code that a table does not list gets a neutral answer, such as 0, an invalid
 * size or an empty text, so callers can pass any number. The upload progress works on a node key
 * instead, because an outside device has no type code to look up.
 */
#include "device_types/device_types.h"

#include "forvane/output/node_key.h"
#include "talvik_core/archive/version_stamp.h"

#include <array>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>
#include <variant>

namespace {

using CodeCount = std::pair<int, int>;

// The first pair with the code wins, and an unlisted code counts 0. For inputs, code 102 gives 4
// and code 103 gives 0.
int countOf(std::initializer_list<CodeCount> counts, int code)
{
    for (const auto &[listed, count] : counts) {
        if (listed == code)
            return count;
    }
    return 0;
}

// Both ranges include their ends.
struct FirmwareFileRow
{
    int firstCode;
    int lastCode;
    int lowestRevision;
    int highestRevision;
    const char *file;
};

// Open ends for a revision range: a row from anyRevisionLow to 4 takes revision 4, 0 or a negative
// one, but not 5.
constexpr int anyRevisionLow = std::numeric_limits<int>::min();
constexpr int anyRevisionHigh = std::numeric_limits<int>::max();

// Checked in order; the first row whose code and revision ranges hold the
// pair names the file.
constexpr std::array<FirmwareFileRow, 19> firmwareFiles = {{
    {1, 1, 1, 1, "kmq.app"},
    {2, 2, anyRevisionLow, 4, "kmqx.app"},
    {3, 3, 1, 1, "gwz.app"},
    {4, 4, anyRevisionLow, 3, "hdy.app"},
    {5, 5, anyRevisionLow, 4, "hdy.app"},
    {101, 103, 1, 1, "feq.app"},
    {101, 103, 2, 2, "feq2.app"},
    {104, 104, 1, 1, "wuh.app"},
    {107, 107, 1, 1, "wuh.app"},
    {105, 105, 1, 1, "feqa.app"},
    {106, 106, anyRevisionLow, 2, "feqd.app"},
    {108, 108, 1, 1, "yoq.app"},
    {109, 110, 1, 1, "zuv.app"},
    {111, 112, 1, 1, "dvw.app"},
    {114, 114, 1, 1, "feqg4.app"},
    {115, 115, 1, 1, "feqd4.app"},
    {116, 116, 1, 1, "jnu-legacy.app"},
    {117, 118, 1, 1, "jnu.app"},
    {119, 119, anyRevisionLow, anyRevisionHigh, "feq84.app"},
}};

// Each touch station's screen, landscape.
constexpr std::array<std::pair<int, QSize>, 3> stationScreens = {{
    {116, QSize(480, 272)},
    {117, QSize(800, 480)},
    {118, QSize(1024, 768)},
}};

// (a + b) >> 10 without the sum overflowing 64 bits.
quint64 kibOfSum(quint64 a, quint64 b)
{
    // The third term brings back the carry of the two remainders. For 1500 and 600 it is 1 + 0 +
    // (1076 >> 10) = 2, the same as 2100 >> 10.
    return (a >> 10) + (b >> 10) + (((a & 1023u) + (b & 1023u)) >> 10);
}

bool hasDoubledProgress(const Forvane::NodeKey &key)
{
    // Null when the key holds another kind of type, so a device of that kind is not doubled even
    // if its number is 109.
    const auto *maker = std::get_if<Forvane::HardwareType>(&key.getType());
    return maker && (*maker == 109 || *maker == 110 || *maker == 114);
}

} // namespace

int deviceTypeInputCount(int code)
{
    return countOf({{1, 8}, {101, 8}, {108, 8}, {119, 8}, {7, 2}, {102, 4}}, code);
}

int deviceTypeOutputCount(int code)
{
    return countOf({{7, 2}, {102, 4}, {119, 4}, {103, 8}}, code);
}

int dmxOutputCountOfType(int code)
{
    return countOf({{101, 1}, {102, 1}, {103, 1}, {119, 1}, {109, 20}, {110, 10}, {114, 4}}, code);
}

int deviceTypePortCountA(int code)
{
    return countOf({{106, 1}, {115, 4}}, code);
}

int deviceTypePortCountB(int code)
{
    return countOf({{1, 2}, {7, 2}, {10, 2}, {109, 20}, {110, 10}, {114, 4}}, code);
}

int deviceTypePortCountC(int code)
{
    return countOf({{104, 8}, {107, 16}}, code);
}

QSize deviceTypeScreenSize(int code)
{
    // The small controller carries the same panel as the small station.
    if (code == 3)
        code = 116;
    for (const auto &[station, size] : stationScreens) {
        if (station == code)
            return size;
    }
    return QSize(-1, -1);
}

int screenSizeDeviceType(QSize size)
{
    // Turned to landscape before comparing, as the table is: 272 x 480 becomes 480 x 272 and gives
    // 116. Type 3 shares that screen but is not an answer here.
    const QSize landscape(std::max(size.width(), size.height()), std::min(size.width(), size.height()));
    for (const auto &[station, screen] : stationScreens) {
        if (screen == landscape)
            return station;
    }
    return 0;
}

QString firmwareFileName(int code, int revision)
{
    for (const FirmwareFileRow &row : firmwareFiles) {
        // Code 102 with revision 2 fails the first row for 101 to 103 on its revision and takes
        // the next, "feq2.app". Revision 3 matches no row.
        if (code >= row.firstCode && code <= row.lastCode && revision >= row.lowestRevision &&
            revision <= row.highestRevision)
            return QString::fromLatin1(row.file);
    }
    return QString();
}

bool isRemoteDeviceFirmwareCurrent(int code, SoftwareVersion version)
{
    // Leaves before the expected version is looked up, which is done for remote types alone.
    if (!isRemoteDeviceType(code))
        return true;
    return SoftwareVersion::fromPacked(expectedFirmwareVersion(std::uint32_t(code))) == version;
}

UploadProgressKiB uploadProgressKiB(quint64 acknowledged, quint64 total, const Forvane::NodeKey &key, bool firstReport)
{
    if (!hasDoubledProgress(key))
        return {acknowledged >> 10, total >> 10};
    // Shifting by 9 gives twice the size in KiB without doubling the byte count first, which could
    // overflow. For 1 MiB the total is 2048; a later report with 0 bytes acknowledged shows 1024,
    // and the complete upload shows 2048.
    return {firstReport ? 0 : kibOfSum(acknowledged, total), total >> 9};
}
