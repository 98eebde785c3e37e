#pragma once

#include "fuzz_support.h"

#include "talvik_core/archive/object_base.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

namespace OrvelloFuzz {

// One array object read in a stream form and written back in it at the same
// format version, as a save after a load would. The input is the version
// (two bytes, big-endian), then the body.
template<class In, class Out>
int roundTripObject(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const quint16 version = quint16(data[0] << 8 | data[1]);
    try {
        In in;
        in.openBuffer(bytesOf(data + 2, size - 2), version);
        const std::unique_ptr<Archive::ObjectBase> object = in.readObject();
        if (!object)
            return 0;
        QByteArray written;
        Out out(version);
        out.openBuffer(&written);
        out.writeObject(object.get());
        out.close();
    } catch (const std::exception &) {
        // A refused body is the reader doing its job.
    }
    return 0;
}

} // namespace OrvelloFuzz
