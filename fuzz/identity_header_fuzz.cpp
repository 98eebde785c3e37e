// The identity headers in front of packed files: the location header
// ("Dreb") and the project header ("Vesk", versions 0 to 4). Both readers
// see every input.

#include "fuzz_support.h"

#include "talvik_core/archive/location_header.h"
#include "talvik_core/archive/project_header.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    OrvelloFuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = OrvelloFuzz::bytesOf(data, size);
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QUuid uuid;
        QString error;
        const int result = LocationIdentity::read(uuid, &buffer, error);
        // A header that was read leaves the device where the packed data starts.
        if (result > 0 && buffer.pos() != LocationIdentity::kHeaderSize)
            std::abort();
    }
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        ProjectHeader header;
        QString error;
        const int result = header.read(&buffer, error);
        if (result > 0 && buffer.pos() != result)
            std::abort();
    }
    return 0;
}
