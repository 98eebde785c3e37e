#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

// The number-and-name header that many imported records begin with. Framed
// by its own code from format 300 on; older files stored the two fields
// without a frame.
struct UserObjectId : StoredValue<TypeCode::UserObjectId>
{
    quint32 number = 0;
    QString name;

    UserObjectId() = default;
    UserObjectId(quint32 n, const QString &text) : number(n), name(text) {}

    // The fields alone; in.read(header) and out.write(header) add the frame.
    void read(InStream &in);
    void write(OutStream &out) const;

    // The header in the form of the stream's format version: framed from
    // 300 on, the bare fields before.
    void readHeader(InStream &in);

    friend bool operator==(const UserObjectId &, const UserObjectId &) = default;
};
