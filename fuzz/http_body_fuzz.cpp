// The request body parsers of the embedded web server: multipart form data,
// JSON and URL-encoded forms, as parseRequestBody hands them a body that has
// arrived in full; and the path splitter.
//
// Input: the body kind (one byte: 0 multipart, 1 JSON, 2 form, modulo 3),
// then the body.

#include "fuzz_support.h"

#include "net/http_request.h"

#include <string_view>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    OrvelloFuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static constexpr Net::BodyKind kinds[] = {Net::BodyKind::Multipart, Net::BodyKind::Json, Net::BodyKind::Form};
    const QByteArray body = OrvelloFuzz::bytesOf(data + 1, size - 1);
    QVariantMap fields;
    Net::parseBodyFields(kinds[data[0] % 3], body, fields);
    Net::splitPath(std::string_view(body.constData(), size_t(body.size())));
    return 0;
}
