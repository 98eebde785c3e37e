/*
 * Moves one number between a stream and a uint32, with the width chosen at run time by the caller.
 */
#include "record_kit/stored_number.h"

#include "talvik_core/archive/stream.h"

quint32 readStoredNumber(InStream &in, StoredWidth width)
{
    switch (width) {
    case StoredWidth::Byte: return in.readUInt8();
    case StoredWidth::Word: return in.readUInt16();
    case StoredWidth::Long: return in.readUInt32();
    case StoredWidth::Flag: return in.readBool() ? 1 : 0;
    }
    // Reached only by a width outside the enum; nothing is read from the stream then.
    return 0;
}

void writeStoredNumber(OutStream &out, StoredWidth width, quint32 value)
{
    switch (width) {
    // 0x1FF is stored as 0xFF.
    case StoredWidth::Byte: out.writeUInt8(quint8(value)); break;
    case StoredWidth::Word: out.writeUInt16(quint16(value)); break;
    case StoredWidth::Long: out.writeUInt32(value); break;
    case StoredWidth::Flag: out.writeBool(value != 0); break;
    }
}
