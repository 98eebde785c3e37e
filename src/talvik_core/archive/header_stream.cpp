#include "talvik_core/archive/header_stream.h"

#include <QCoreApplication>
#include <QDataStream>

namespace HeaderStream {

QString parseError()
{
    return QCoreApplication::translate("QObject", "Error parsing file header");
}

int streamResult(const QDataStream& in, QString& error)
{
    switch (in.status()) {
    case QDataStream::Ok:
        return 0;
    case QDataStream::ReadPastEnd:
        return -2;
    default:
        error = parseError();
        return -1;
    }
}

} // namespace HeaderStream
