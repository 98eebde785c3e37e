#include "talvik_core/archive/location_header.h"

#include "talvik_core/archive/header_stream.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>

namespace LocationIdentity {

using HeaderStream::kUuidSize;
using HeaderStream::parseError;
using HeaderStream::streamResult;

bool write(const QUuid& uuid, QIODevice* device)
{
    QDataStream out(device);
    out.setByteOrder(QDataStream::BigEndian);
    out << kMagic << kVersion;
    const QByteArray bytes = uuid.toRfc4122();
    out.writeRawData(bytes.constData(), int(bytes.size()));
    return out.status() == QDataStream::Ok;
}

int read(QUuid& uuid, QIODevice* device, QString& error)
{
    QDataStream in(device);
    in.setByteOrder(QDataStream::BigEndian);

    quint32 magic = 0;
    in >> magic;
    if (const int result = streamResult(in, error); result != 0)
        return result;
    if (magic != kMagic) {
        error = QCoreApplication::translate("QObject", "Unrecognised file format");
        return -1;
    }

    qint16 version = 0;
    in >> version;
    if (const int result = streamResult(in, error); result != 0)
        return result;
    if (version != kVersion) {
        error = QCoreApplication::translate("QObject", "File format is too new");
        return -1;
    }

    char bytes[kUuidSize];
    const int got = in.readRawData(bytes, kUuidSize);
    if (got < 0) {
        error = parseError();
        return -1;
    }
    if (got < kUuidSize)
        return -2;
    uuid = QUuid::fromRfc4122(QByteArrayView(bytes, kUuidSize));
    return kHeaderSize;
}

} // namespace LocationIdentity
