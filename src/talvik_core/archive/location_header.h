#pragma once

#include <QString>
#include <QUuid>

class QIODevice;

// The 22 bytes at the very start of a packed location file:
//
//     offset 0   "Dreb"   magic, one big-endian 32-bit word
//     offset 4   int16    version, always 0
//     offset 6   16 bytes the location's UUID, RFC 4122 byte order
//
// The packed working folder follows directly, so after a successful read the
// device stands where the packer has to start.
namespace LocationIdentity {

inline constexpr int kHeaderSize = 22;
inline constexpr quint32 kMagic = 0x44726562; // "Dreb"
inline constexpr qint16 kVersion = 0;

// Writes the header at the device's position. False when the device did not
// take all of it.
bool write(const QUuid &uuid, QIODevice *device);

// kHeaderSize when the header was read and uuid filled; -2 when the device
// ended before the header was complete (uuid and error untouched); -1 with a
// translated error text for a file that is no location or is too new.
int read(QUuid &uuid, QIODevice *device, QString &error);

} // namespace LocationIdentity
