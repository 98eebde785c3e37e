/*
 * Holds the running build's stamp, converts stamps to header bytes and back, and looks up expected
 * firmware versions. The stamp is one process-wide value behind a mutex: it starts from the
 * compiled-in values, setCurrent replaces it, and current hands out a copy. Saving goes from that
 * copy through write into a request's header data; fromHeaderData takes the way back through read.
 * The firmware part uses constants only and shares nothing with the stamp.
 */
#include "talvik_core/archive/version_stamp.h"

#include "talvik_core/archive/database_disk.h"

#include <QDataStream>
#include <QIODevice>

#include <array>
#include <mutex>

namespace {

// The build may hand these in as compile definitions; without them the
// running application sets its own through VersionStamp::setCurrent.
#ifdef ORVELLO_VERSION
constexpr const char *kCompiledVersion = ORVELLO_VERSION;
#else
constexpr const char *kCompiledVersion = "";
#endif
#ifdef ORVELLO_SOURCE_REVISION
constexpr const char *kCompiledRevision = ORVELLO_SOURCE_REVISION;
#else
constexpr const char *kCompiledRevision = "";
#endif

VersionStamp compiledStamp()
{
    VersionStamp stamp;
    stamp.softwareVersion = SoftwareVersion::fromString(QString::fromLatin1(kCompiledVersion));
    stamp.commitId = QString::fromLatin1(kCompiledRevision);
    // The date is that of compiling this source file, so a build that does not recompile it keeps
    // the earlier date.
    stamp.buildDate = QString::fromLatin1(__DATE__);
    return stamp;
}

struct RunningBuild
{
    std::mutex mutex;
    VersionStamp stamp = compiledStamp();
};

RunningBuild &runningBuild()
{
    // Made on the first call, which the language guarantees to happen once even when several
    // threads arrive together.
    static RunningBuild build;
    return build;
}

} // namespace

void VersionStamp::write(QDataStream &out, const VersionStamp &stamp)
{
    // The record version goes first because read decides by it which fields follow. Both functions
    // must test the same bounds: version 0 carries neither string, 1 adds the commit id, 2 the
    // build date as well.
    out << quint32(stamp.recordVersion) << SoftwareVersion::toByteArray(stamp.softwareVersion);
    if (stamp.recordVersion >= 1)
        out << stamp.commitId;
    if (stamp.recordVersion > 1)
        out << stamp.buildDate;
}

void VersionStamp::read(QDataStream &in, VersionStamp &stamp)
{
    quint32 recordVersion = 0;
    QByteArray versionBytes;
    in >> recordVersion >> versionBytes;
    stamp.recordVersion = recordVersion;
    stamp.softwareVersion = SoftwareVersion::fromByteArray(versionBytes);
    // The caller's stamp may hold older values, and a version 1 record would otherwise leave its
    // build date standing.
    stamp.commitId.clear();
    stamp.buildDate.clear();
    if (recordVersion >= 1)
        in >> stamp.commitId;
    if (recordVersion > 1)
        in >> stamp.buildDate;
}

VersionStamp VersionStamp::current()
{
    RunningBuild &build = runningBuild();
    std::lock_guard lock(build.mutex);
    return build.stamp;
}

void VersionStamp::setCurrent(const VersionStamp &stamp)
{
    RunningBuild &build = runningBuild();
    std::lock_guard lock(build.mutex);
    build.stamp = stamp;
    // A stamp read from an older file may say version 1; saving with that would drop the build
    // date, so the current layout is forced.
    build.stamp.recordVersion = kCurrentRecordVersion;
}

QByteArray VersionStamp::currentHeaderData()
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    write(out, current());
    return data;
}

void VersionStamp::writeCurrent(Archive::LoadRequest &request)
{
    request.headerData = currentHeaderData();
}

std::optional<VersionStamp> VersionStamp::fromHeaderData(const QByteArray &headerData)
{
    QDataStream in(headerData);
    VersionStamp stamp;
    read(in, stamp);
    // Running out of bytes in any field, as empty data does at the first, spoils the stream's
    // status. Bytes left over after the last field are not noticed.
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return stamp;
}

std::uint32_t expectedFirmwareVersion(std::uint32_t deviceType)
{
    constexpr std::uint32_t kFirst = 101;
    constexpr SoftwareVersion v2_8_0(2, 8, 0);
    constexpr SoftwareVersion v2_16_0(2, 16, 0);
    constexpr SoftwareVersion v2_16_2(2, 16, 2);
    constexpr SoftwareVersion v2_16_3(2, 16, 3);
    constexpr SoftwareVersion v2_16_4(2, 16, 4);
    // Indexed by device type code minus 101.
    constexpr std::array<SoftwareVersion, 19> kExpected = {
        v2_16_0, v2_16_0, v2_16_0, // 101-103 FEQ 80, FEQ 44, FEQ 08
        v2_8_0,  v2_8_0, // 104-105 WUH, FEQ A
        v2_16_0, // 106 FEQ D
        v2_8_0, // 107 WUK
        v2_16_0, // 108 YOQ
        v2_16_0, v2_16_0, // 109-110 ZUV 20, ZUV 10
        v2_16_4, v2_16_4, v2_16_4, // 111-113 DVW5, DVW8, DVWA
        v2_16_0, // 114 FEQ G4
        v2_16_2, // 115 FEQ D4
        v2_16_3, v2_16_3, v2_16_3, // 116-118 JNU, JNU 5, JNU 8
        v2_16_4, // 119 FEQ 84
    };
    // This check keeps the subtraction below from wrapping and the index inside the table: 101
    // gives entry 0, 115 entry 14 (2.16.2), 119 entry 18, and 120 is the first code refused at the
    // top.
    if (deviceType < kFirst || deviceType >= kFirst + kExpected.size())
        return 0;
    return kExpected[deviceType - kFirst].packed();
}

namespace FirmwareVersions {
namespace {
constexpr SoftwareVersion kFurther[10] = {
    {2, 16, 0}, {2, 8, 0},  {2, 16, 0}, {2, 8, 0},  {2, 16, 0},
    {2, 16, 0}, {2, 16, 0}, {2, 16, 2}, {2, 16, 3}, {2, 16, 4},
};
} // namespace

// Accessor n returns entry n - 1, so an entry inserted in the middle would shift what the later
// ones give. The references stay valid for the whole run, as the array is static.
const SoftwareVersion &further1()
{
    return kFurther[0];
}
const SoftwareVersion &further2()
{
    return kFurther[1];
}
const SoftwareVersion &further3()
{
    return kFurther[2];
}
const SoftwareVersion &further4()
{
    return kFurther[3];
}
const SoftwareVersion &further5()
{
    return kFurther[4];
}
const SoftwareVersion &further6()
{
    return kFurther[5];
}
const SoftwareVersion &further7()
{
    return kFurther[6];
}
const SoftwareVersion &further8()
{
    return kFurther[7];
}
const SoftwareVersion &further9()
{
    return kFurther[8];
}
const SoftwareVersion &further10()
{
    return kFurther[9];
}
} // namespace FirmwareVersions
