#pragma once

#include <QByteArray>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct mg_connection;

// The reply side of the embedded web server's handlers: a handler fills an
// HttpReply and sendReply writes the whole HTTP/1.1 response raw to the
// connection, so the reply alone decides the status line and every header.
//
// Header names and values, cookies and the content type often carry text
// that came from a request (a file name, a URL). sendReply never lets a CR or
// LF through: values are written with line breaks percent-encoded and a
// header whose name holds a line break or a colon is left out, so nothing can
// end a header early or add one.
namespace Net {

enum class HttpStatus : uint16_t {
    Continue = 100,
    SwitchingProtocols = 101,
    OK = 200,
    Created = 201,
    Accepted = 202,
    NonAuthoritativeInformation = 203,
    NoContent = 204,
    ResetContent = 205,
    PartialContent = 206,
    MultipleChoices = 300,
    MovedPermanently = 301,
    Found = 302,
    SeeOther = 303,
    NotModified = 304,
    UseProxy = 305,
    TemporaryRedirect = 307,
    PermanentRedirect = 308,
    BadRequest = 400,
    Unauthorized = 401,
    PaymentRequired = 402,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    NotAcceptable = 406,
    ProxyAuthenticationRequired = 407,
    RequestTimeout = 408,
    Conflict = 409,
    Gone = 410,
    LengthRequired = 411,
    PreconditionFailed = 412,
    PayloadTooLarge = 413,
    UriTooLong = 414,
    UnsupportedMediaType = 415,
    RangeNotSatisfiable = 416,
    ExpectationFailed = 417,
    MisdirectedRequest = 421,
    UnprocessableContent = 422,
    UpgradeRequired = 426,
    PreconditionRequired = 428,
    TooManyRequests = 429,
    RequestHeaderFieldsTooLarge = 431,
    InternalServerError = 500,
    NotImplemented = 501,
    BadGateway = 502,
    ServiceUnavailable = 503,
    GatewayTimeout = 504,
    HttpVersionNotSupported = 505,
    InsufficientStorage = 507,
    NetworkAuthenticationRequired = 511,
};

// The reason text of the status line; empty for a value that is no member.
std::string_view httpReasonPhrase(HttpStatus status);

using HttpBody = std::variant<std::monostate, std::string, QByteArray, boost::json::array, boost::json::object>;
using HttpHeaders = std::map<std::string, std::string>;
// Writes the whole response itself.
using HttpWriter = std::function<void(mg_connection *)>;

struct HttpReply
{
    explicit HttpReply(HttpStatus status);
    HttpReply(HttpStatus status, std::string body, std::string contentType);
    HttpReply(HttpStatus status, const char *body, std::string contentType);
    HttpReply(HttpStatus status, QByteArray body, std::string contentType);
    HttpReply(HttpBody body, HttpStatus status, std::string contentType);
    HttpReply(HttpStatus status, const boost::json::array &body); // application/json
    HttpReply(HttpStatus status, const boost::json::object &body); // application/json
    explicit HttpReply(HttpWriter writer);

    // A given header replaces one of the same name; the others stay.
    HttpReply &withHeaders(const HttpHeaders &moreHeaders);
    HttpReply &withCookies(const std::vector<std::string> &moreCookies);

    HttpBody body;
    HttpStatus status{};
    std::string contentType;
    std::vector<std::string> cookies; // one Set-Cookie line each, in order
    HttpHeaders headers; // written in name order
    HttpWriter writer; // when set, nothing else is written
};

void sendReply(const HttpReply &reply, mg_connection *connection);

// "Content-Length: n", the empty line and the bytes, in one write.
void writeBodyWithLength(mg_connection *connection, const char *bytes, size_t length);
void writeJsonBody(mg_connection *connection, const boost::json::value &value);

HttpReply redirectReply(std::string_view location);
HttpReply tooManyRequestsReply(int64_t seconds);
HttpReply attachmentReply(QByteArray data, std::string contentType, std::string_view fileName);

// "original_url=...; Path=/; HttpOnly". A negative length takes the URL up to
// its terminating NUL; encode percent-encodes every byte but A-Z a-z 0-9 - . _ ~.
std::string originalUrlCookie(const char *url, std::ptrdiff_t length, bool encode);

// LF becomes "%0a" and CR "%0d".
std::string escapeLineBreaks(const char *bytes, size_t length);
inline std::string escapeLineBreaks(std::string_view text)
{
    return escapeLineBreaks(text.data(), text.size());
}

// " & ' < > become entities.
std::string htmlEscape(const char *bytes, size_t length);
inline std::string htmlEscape(std::string_view text)
{
    return htmlEscape(text.data(), text.size());
}

} // namespace Net
