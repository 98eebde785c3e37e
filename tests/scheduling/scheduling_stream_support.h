#pragma once

#include "record_kit/stored_types.h"
#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/text_stream.h"

#include "orvello_test/record_streams.h"

#include <functional>
#include <memory>

// Writing a stream body in either form and reading it back at a chosen
// format version, for the scheduling record tests.
namespace SchedulingTest {

using Form = OrvelloTest::StreamForm;

inline constexpr quint16 currentVersion = OrvelloTest::currentFormatVersion;

inline QByteArray writeBody(Form form, const std::function<void(OutStream &)> &write, quint16 version = currentVersion)
{
    registerArchiveTypes();
    return OrvelloTest::writeStreamBody(form, write, version);
}

inline std::unique_ptr<InStream> openBody(Form form, const QByteArray &body, quint16 version = currentVersion)
{
    registerArchiveTypes();
    return OrvelloTest::openStreamBody(form, body, version);
}

// Writes the body with `write` (at the current version, whatever the reader's
// version: the bytes are laid out by hand for older forms) and reads it back
// with `read` at `version`.
inline void readBack(Form form, quint16 version, const std::function<void(OutStream &)> &write,
                     const std::function<void(InStream &)> &read)
{
    const QByteArray body = writeBody(form, write);
    auto in = openBody(form, body, version);
    read(*in);
}

inline const char *formName(Form form)
{
    return OrvelloTest::streamFormName(form);
}

} // namespace SchedulingTest
