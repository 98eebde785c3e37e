#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct mg_connection;

// Request-side helpers for the embedded web server's handlers.
namespace Net {

// A handler for bodies of another content type; it reads the body itself.
using RequestBodyFallback = std::function<void(mg_connection *connection, QVariantMap &fields, uint64_t length)>;

// The largest body that parseRequestBody reads into memory. The length comes
// from the client, so a larger one is refused with 413 rather than allocated.
constexpr uint64_t kMaxRequestBodyLength = 16 * 1024 * 1024;

// Turns the request body into fields, by its Content-Type: multipart form
// data, JSON (an object replaces the fields) or a URL-encoded form (replaces
// the fields); any other type goes to the fallback. Returns false only when
// the body was refused, after sending the error reply: 400 for JSON that does
// not parse, 500 when parsing runs out of memory, 413 for a body longer than
// kMaxRequestBodyLength. The fields are then unchanged.
bool parseRequestBody(mg_connection *connection, QVariantMap &fields, const RequestBodyFallback &fallback = {});

// "a=1+2&b=%2B" gives a = "1 2", b = "+"; a later field replaces an earlier
// one of the same name.
QVariantMap parseUrlQuery(const QString &query);

// null gives an invalid variant; strings end at their first NUL.
QVariant jsonToVariant(const boost::json::value &value);
QVariantList jsonArrayToVariantList(const boost::json::array &array);
QVariantMap jsonObjectToVariantMap(const boost::json::object &object);

// The path's segments, empty ones left out: "/a//b/" gives a, b.
std::vector<std::string> splitPath(std::string_view path);

// Whether the request came over TLS. Only for a server's request connection.
bool isSecureRequest(const mg_connection *connection);

}  // namespace Net
