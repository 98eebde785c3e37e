#pragma once

#include "talvik_core/archive/numbered_name.h"

class InStream;
class OutStream;

namespace Forvane {

// The number-and-name header of the imported records in the stream: framed
// as a UserObjectId from format version 300 on; older files stored the two
// bare fields, in an order that differs between records.
namespace RecordHeader {

enum Order {
    // The name, then the uint32 number (media clips, compositions, pixel
    // matrices).
    NameFirst,
    // The uint32 number, then the name (adjustments).
    NumberFirst,
    // The same two orders with a uint16 number, from the records that kept
    // their numbers in 16 bits until the framed header came.
    NameFirstUInt16,
    NumberFirstUInt16,
};

// An old header's name is made single-line; the framed form is taken as
// stored.
void read(InStream &in, NumberedName &header, Order olderOrder);
void write(OutStream &out, const NumberedName &header);

} // namespace RecordHeader

} // namespace Forvane
