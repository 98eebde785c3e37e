/*
 * Writes and reads the fixed identity header of a location file. Both directions set the same byte
 * order and handle magic, version and UUID in the same sequence; reading stops at the first field
 * that fails.
 */
#include "talvik_core/archive/location_header.h"

#include "talvik_core/archive/header_stream.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>

namespace LocationIdentity {

using HeaderStream::streamResult;

bool write(const QUuid &uuid, QIODevice *device)
{
    QDataStream out(device);
    out.setByteOrder(QDataStream::BigEndian);
    out << kMagic << kVersion;
    const QByteArray bytes = uuid.toRfc4122();
    // Written raw because streaming a QByteArray would put a length in front; this way the sizes
    // add up to 4 + 2 + 16 = 22.
    out.writeRawData(bytes.constData(), int(bytes.size()));
    return out.status() == QDataStream::Ok;
}

int read(QUuid &uuid, QIODevice *device, QString &error)
{
    QDataStream in(device);
    in.setByteOrder(QDataStream::BigEndian);

    if (const int result = HeaderStream::readMagic(in, kMagic, error); result != 0)
        return result;

    qint16 version = 0;
    in >> version;
    if (const int result = streamResult(in, error); result != 0)
        return result;
    if (version != kVersion) {
        error = QCoreApplication::translate("QObject", "File format is too new");
        return -1;
    }

    // Read last, so uuid changes only once magic and version have been accepted.
    if (const int result = HeaderStream::readUuid(in, uuid, error); result != 0)
        return result;
    return kHeaderSize;
}

} // namespace LocationIdentity
