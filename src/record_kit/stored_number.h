#pragma once

#include <QtGlobal>

class InStream;
class OutStream;

// The plain number widths of the records' field tables, each held as a
// uint32 in memory: uint8, uint16, uint32, and a bool as 0 or 1.
enum class StoredWidth : quint8 { Byte, Word, Long, Flag };

quint32 readStoredNumber(InStream &in, StoredWidth width);
// Narrower widths keep the low bits; a flag is set for any value but 0.
void writeStoredNumber(OutStream &out, StoredWidth width, quint32 value);
