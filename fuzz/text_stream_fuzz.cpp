// One array object in the text stream, at any format version: the element
// name picks the record type.
//
// Input: the format version (two bytes, big-endian), then the text.

#include "fuzz_support.h"

#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/text_stream.h"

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
        TextInStream in;
        in.openBuffer(OrvelloFuzz::bytesOf(data + 2, size - 2), version);
        const std::unique_ptr<Archive::ObjectBase> object = in.readObject();
        if (!object)
            return 0;
        QByteArray written;
        TextOutStream out(version);
        out.openBuffer(&written);
        out.writeObject(object.get());
        out.close();
    } catch (const std::exception &) {
    }
    return 0;
}
