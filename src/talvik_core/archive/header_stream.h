#pragma once

#include <QString>
#include <QUuid>

class QDataStream;

// What the readers of the small identity headers at the start of location
// and project files share.
namespace HeaderStream {

constexpr int kUuidSize = 16;

QString parseError();

// 0 when the last value was read; -2 for a device that ended early; -1 with
// the error set for any other failure.
int streamResult(const QDataStream &in, QString &error);

// The 32-bit magic that opens the header: as streamResult, and -1 with
// "Unrecognised file format" when it is another one.
int readMagic(QDataStream &in, quint32 expected, QString &error);

// The 16 bytes of a UUID in RFC 4122 order: as streamResult.
int readUuid(QDataStream &in, QUuid &uuid, QString &error);

} // namespace HeaderStream
