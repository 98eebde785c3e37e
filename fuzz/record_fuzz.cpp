// One array object in the binary stream, at any format version: the code it
// starts with picks the record type (every registered one), the version
// picks the layout its reader expects. What was read is written back at the
// same version, as a save after a load would.
//
// Input: the format version (two bytes, big-endian), then the body.

#include "object_round_trip.h"

#include "talvik_core/archive/binary_stream.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    OrvelloFuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return OrvelloFuzz::roundTripObject<BinaryInStream, BinaryOutStream>(data, size);
}
