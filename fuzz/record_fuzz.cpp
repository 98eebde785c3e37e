// One array object in the binary stream, at any format version: the code it
// starts with picks the record type (every registered one), the version
// picks the layout its reader expects. What was read is written back at the
// same version, as a save after a load would.
//
// Input: the format version (two bytes, big-endian), then the body.

#include "fuzz_support.h"

#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/object_base.h"

#include <exception>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    OrvelloFuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const quint16 version = quint16(data[0] << 8 | data[1]);
    try {
        BinaryInStream in;
        in.openBuffer(OrvelloFuzz::bytesOf(data + 2, size - 2), version);
        const std::unique_ptr<Archive::ObjectBase> object = in.readObject();
        if (!object)
            return 0;
        QByteArray written;
        BinaryOutStream out(version);
        out.openBuffer(&written);
        out.writeObject(object.get());
        out.close();
    } catch (const std::exception &) {
        // A refused body is the reader doing its job.
    }
    return 0;
}
