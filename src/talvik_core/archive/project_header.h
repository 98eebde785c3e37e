#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>

class QIODevice;

// The header at the start of the framework's project files, and so of the
// sibling product's projects that this system imports. Each version appends
// fields to the previous one (big-endian, Qt data stream):
//
//     0   "Vesk" magic, one 32-bit word    from version 0
//     4   int16 version                    0
//     6   16 bytes UUID, RFC 4122 order    0
//     22  flag byte                        1
//     23  int32 revision                   2
//     27  creator kind                     3
//     28  secondary creator flag           4
//
// Versions 0 to 4 are read; version 4 is written. The packed project follows.
class ProjectHeader
{
public:
    static constexpr quint32 kMagic = 0x5665736b; // "Vesk"
    static constexpr qint16 kCurrentVersion = 4;
    // The creator kind of files written by the sibling product.
    static constexpr uint8_t kSiblingCreator = 1;

    // Writes a version 4 header at the device's position. False when the
    // device did not take all of it.
    bool write(QIODevice *device) const;
    // The header's size (22, 23, 27, 28 or 29 for versions 0 to 4); -2 when
    // the device ended before the header was complete (no error text); -1
    // with a translated error text for a file that is no project or is too
    // new. Fields the version lacks read as 0; a failed read changes nothing.
    int read(QIODevice *device, QString &error);

    int16_t version = 0;
    QUuid uuid;
    uint8_t flags = 0;
    // 0 when the saving version recorded none: such projects are too old to
    // import.
    int32_t revision = 0;
    uint8_t creatorKind = 0;
    uint8_t secondaryCreator = 0;

private:
    int parse(QIODevice *device, QString &error);
};
