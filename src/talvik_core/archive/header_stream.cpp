/*
 * Reads the leading fields of a file header and turns the stream's state into shared result codes.
 * Each reader starts where the previous one left the stream, so callers read in file order and
 * stop at the first nonzero result.
 */
#include "talvik_core/archive/header_stream.h"

#include <QCoreApplication>
#include <QDataStream>

namespace HeaderStream {

QString parseError()
{
    return QCoreApplication::translate("QObject", "Error parsing file header");
}

int streamResult(const QDataStream &in, QString &error)
{
    switch (in.status()) {
    case QDataStream::Ok: return 0;
    case QDataStream::ReadPastEnd: return -2;
    default: error = parseError(); return -1;
    }
}

int readMagic(QDataStream &in, quint32 expected, QString &error)
{
    quint32 magic = 0;
    in >> magic;
    // Checked before the comparison, so that a header cut short gives -2 and not the text for an
    // unrecognised format.
    if (const int result = streamResult(in, error); result != 0)
        return result;
    if (magic != expected) {
        error = QCoreApplication::translate("QObject", "Unrecognised file format");
        return -1;
    }
    return 0;
}

int readUuid(QDataStream &in, QUuid &uuid, QString &error)
{
    char bytes[kUuidSize];
    const int got = in.readRawData(bytes, kUuidSize);
    if (got < 0) {
        error = parseError();
        return -1;
    }
    if (got < kUuidSize)
        return -2;
    // Reached only with all 16 bytes; after a short read, say of 10, uuid keeps its old value.
    uuid = QUuid::fromRfc4122(QByteArrayView(bytes, kUuidSize));
    return 0;
}

} // namespace HeaderStream
