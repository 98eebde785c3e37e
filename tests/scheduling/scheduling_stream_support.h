#pragma once

#include "forvane/util/stored_types.h"
#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/text_stream.h"

#include <functional>
#include <memory>

// Writing a stream body in either form and reading it back at a chosen
// format version, for the scheduling record tests.
namespace SchedulingTest {

enum class Form { Binary, Text };

inline constexpr quint16 currentVersion = 780;

inline QByteArray writeBody(Form form, const std::function<void(OutStream &)> &write,
                            quint16 version = currentVersion)
{
    registerArchiveTypes();
    QByteArray body;
    if (form == Form::Binary) {
        BinaryOutStream out(version);
        out.openBuffer(&body);
        write(out);
        out.close();
    } else {
        TextOutStream out(version);
        out.openBuffer(&body);
        write(out);
        out.close();
    }
    return body;
}

inline std::unique_ptr<InStream> openBody(Form form, const QByteArray &body, quint16 version = currentVersion)
{
    registerArchiveTypes();
    if (form == Form::Binary) {
        auto in = std::make_unique<BinaryInStream>();
        in->openBuffer(body, version);
        return in;
    }
    auto in = std::make_unique<TextInStream>();
    in->openBuffer(body, version);
    return in;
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
    return form == Form::Binary ? "Binary" : "Text";
}

} // namespace SchedulingTest
