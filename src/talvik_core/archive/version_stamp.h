#pragma once

#include "talvik_core/core/software_version.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class QDataStream;

namespace Archive {
struct LoadRequest;
}

// Which build of the software saved a database: serialised into the
// database's header data, so every saved location and project records it.
//
// Serialised form (Qt data stream): quint32 record version; the software
// version's four bytes as a byte array; QString commit id (record version 1
// and up); QString build date (record version 2 and up).
struct VersionStamp
{
    static constexpr std::uint32_t kCurrentRecordVersion = 2;

    std::uint32_t recordVersion = kCurrentRecordVersion;
    SoftwareVersion softwareVersion;
    QString commitId;
    // As the compiler's date macro writes it: "Mar  7 2024".
    QString buildDate;

    static void write(QDataStream &out, const VersionStamp &stamp);
    // Fields the stamp's record version lacks are left empty.
    static void read(QDataStream &in, VersionStamp &stamp);

    // The stamp of the running build.
    static VersionStamp current();
    // The application sets its version and source revision once at start-up,
    // before any database is saved; until then the stamp carries what the
    // core library was compiled with.
    static void setCurrent(const VersionStamp &stamp);

    // Replaces the request's header data with the running build's stamp, so
    // that the database writes it into its header file with every save.
    static void writeCurrent(Archive::LoadRequest &request);
    static QByteArray currentHeaderData();
    // The stamp that header data found in a file holds; none when the data
    // is too short or damaged.
    static std::optional<VersionStamp> fromHeaderData(const QByteArray &headerData);

    friend bool operator==(const VersionStamp &, const VersionStamp &) = default;
};

// The firmware that each of the maker's remote device types (codes 101 to
// 119) is expected to run, as a packed SoftwareVersion; 0 for any other code.
// Device type codes arrive as 32-bit values: a code such as 357 is no device
// type, not 101 by its low byte.
std::uint32_t expectedFirmwareVersion(std::uint32_t deviceType);

// Ten further firmware versions kept beside the table above, in this order:
// 2.16.0, 2.8.0, 2.16.0, 2.8.0, 2.16.0, 2.16.0, 2.16.0, 2.16.2, 2.16.3 and
// 2.16.4, all releases. Nothing reads them yet; each accessor hands out the
// one constant, never a copy.
namespace FirmwareVersions {
const SoftwareVersion &further1();
const SoftwareVersion &further2();
const SoftwareVersion &further3();
const SoftwareVersion &further4();
const SoftwareVersion &further5();
const SoftwareVersion &further6();
const SoftwareVersion &further7();
const SoftwareVersion &further8();
const SoftwareVersion &further9();
const SoftwareVersion &further10();
} // namespace FirmwareVersions
