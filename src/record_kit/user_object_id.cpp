/*
 * Stores a record header as its number, then its name; read and write must keep the same field
 * order.
 */
#include "record_kit/user_object_id.h"

void UserObjectId::read(InStream &in)
{
    number = in.readUInt32();
    name = in.readString();
}

void UserObjectId::write(OutStream &out) const
{
    out.writeUInt32(number).writeString(name);
}

void UserObjectId::readHeader(InStream &in)
{
    if (in.since(300))
        in.readRecord(*this);
    else
        read(in);
}
