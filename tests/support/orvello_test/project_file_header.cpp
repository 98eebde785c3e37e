/*
 * Builds the header as big-endian bytes, appending each later field only from the version that has
 * it: version 0 gives 22 bytes, version 4 gives 29.
 */
#include "orvello_test/project_file_header.h"

#include <QDataStream>
#include <QIODevice>

namespace OrvelloTest {

QByteArray projectHeaderBytes(const ProjectHeaderFields &fields)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out << quint32(0x5665736b) << fields.version;
    // Raw, because streaming the byte array would put its length in front.
    out.writeRawData(fields.uuid.toRfc4122().constData(), 16);
    if (fields.version >= 1)
        out << fields.flags;
    if (fields.version >= 2)
        out << fields.revision;
    if (fields.version >= 3)
        out << fields.creatorKind;
    if (fields.version >= 4)
        out << fields.secondaryCreator;
    return bytes;
}

} // namespace OrvelloTest
