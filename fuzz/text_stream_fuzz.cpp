// One array object in the text stream, at any format version: the element
// name picks the record type. What was read is written back at the same
// version.
//
// Input: the format version (two bytes, big-endian), then the text.

#include "object_round_trip.h"

#include "talvik_core/archive/text_stream.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    OrvelloFuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return OrvelloFuzz::roundTripObject<TextInStream, TextOutStream>(data, size);
}
