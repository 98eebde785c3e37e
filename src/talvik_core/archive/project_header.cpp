/*
 * Writes and reads the fixed header in front of a project. Reading goes through parse, which takes
 * the fields in file order, checks the stream after each one and stops where the file's version
 * ends.
 */
#include "talvik_core/archive/project_header.h"

#include "talvik_core/archive/header_stream.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>

using HeaderStream::streamResult;

bool ProjectHeader::write(QIODevice *device) const
{
    QDataStream out(device);
    out.setByteOrder(QDataStream::BigEndian);
    // The version field of this object is not used: a header read as version 2 is written back as
    // version 4. The constants' types fix the widths, four bytes and two.
    out << kMagic << kCurrentVersion;
    const QByteArray bytes = uuid.toRfc4122();
    // Raw bytes, because streaming the QByteArray would put a length word in front of it.
    out.writeRawData(bytes.constData(), int(bytes.size()));
    out << qint8(flags) << qint32(revision) << qint8(creatorKind) << qint8(secondaryCreator);
    return out.status() == QDataStream::Ok;
}

int ProjectHeader::read(QIODevice *device, QString &error)
{
    // Parsing starts from a fresh header, so values left from an earlier read cannot show up in
    // fields the version lacks.
    ProjectHeader parsed;
    const int result = parsed.parse(device, error);
    if (result > 0)
        *this = parsed;
    return result;
}

int ProjectHeader::parse(QIODevice *device, QString &error)
{
    QDataStream in(device);
    in.setByteOrder(QDataStream::BigEndian);

    if (const int result = HeaderStream::readMagic(in, kMagic, error); result != 0)
        return result;

    in >> version;
    if (const int result = streamResult(in, error); result != 0)
        return result;
    // The field is unsigned in the writer's eyes: a negative value is a
    // version far beyond ours, not an old one.
    if (version > kCurrentVersion || version < 0) {
        error = QCoreApplication::translate("QObject", "File format is too new");
        return -1;
    }

    if (const int result = HeaderStream::readUuid(in, uuid, error); result != 0)
        return result;
    // Each result is the bytes consumed so far: 4 for the magic, 2 for the version and 16 for the
    // UUID make 22.
    if (version == 0)
        return 22;

    in >> flags;
    if (const int result = streamResult(in, error); result != 0)
        return result;
    if (version == 1)
        return 23;

    in >> revision;
    if (const int result = streamResult(in, error); result != 0)
        return result;
    if (version == 2)
        return 27;

    in >> creatorKind;
    if (const int result = streamResult(in, error); result != 0)
        return result;
    if (version == 3) {
        // Version 3 has no such byte, so the flag is derived: creator kind 2 gives 1, any other
        // kind 0.
        secondaryCreator = creatorKind == 2 ? 1 : 0;
        return 28;
    }

    in >> secondaryCreator;
    if (const int result = streamResult(in, error); result != 0)
        return result;
    return 29;
}
