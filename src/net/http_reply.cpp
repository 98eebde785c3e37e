/*
 * Builds HTTP replies and writes them to a civetweb connection. The constructors and the helpers
 * for redirects, rate limits and downloads fill an HttpReply; sendReply then writes the status
 * line, cookies, headers and content type, and lets BodyWriter finish with the length, the empty
 * line and the body. That order matters, since nothing can be added to the headers once the body
 * writer has run. A reply that carries a writer function skips all this and leaves the whole
 * exchange to that function. Values that end up in header lines pass through escapeLineBreaks, so
 * that one value stays on one line.
 */
#include "net/http_reply.h"

#include <civetweb.h>

#include <boost/json/serialize.hpp>
#include <fmt/format.h>

#include <cstring>
#include <utility>

namespace Net {

namespace {

// One row of the table that httpReasonPhrase searches from the top; a status without a row gets an
// empty phrase.
struct StatusText
{
    HttpStatus status;
    std::string_view reason;
};

constexpr StatusText kStatusTexts[] = {
    {HttpStatus::Continue, "Continue"},
    {HttpStatus::SwitchingProtocols, "Switching Protocols"},
    {HttpStatus::OK, "OK"},
    {HttpStatus::Created, "Created"},
    {HttpStatus::Accepted, "Accepted"},
    {HttpStatus::NonAuthoritativeInformation, "Non-Authoritative Information"},
    {HttpStatus::NoContent, "No Content"},
    {HttpStatus::ResetContent, "Reset Content"},
    {HttpStatus::PartialContent, "Partial Content"},
    {HttpStatus::MultipleChoices, "Multiple Choices"},
    {HttpStatus::MovedPermanently, "Moved Permanently"},
    {HttpStatus::Found, "Found"},
    {HttpStatus::SeeOther, "See Other"},
    {HttpStatus::NotModified, "Not Modified"},
    {HttpStatus::UseProxy, "Use Proxy"},
    {HttpStatus::TemporaryRedirect, "Temporary Redirect"},
    {HttpStatus::PermanentRedirect, "Permanent Redirect"},
    {HttpStatus::BadRequest, "Bad Request"},
    {HttpStatus::Unauthorized, "Unauthorized"},
    {HttpStatus::PaymentRequired, "Payment Required"},
    {HttpStatus::Forbidden, "Forbidden"},
    {HttpStatus::NotFound, "Not Found"},
    {HttpStatus::MethodNotAllowed, "Method Not Allowed"},
    {HttpStatus::NotAcceptable, "Not Acceptable"},
    {HttpStatus::ProxyAuthenticationRequired, "Proxy Authenticated Required"},
    {HttpStatus::RequestTimeout, "Request Timeout"},
    {HttpStatus::Conflict, "Conflict"},
    {HttpStatus::Gone, "Gone"},
    {HttpStatus::LengthRequired, "Length Required"},
    {HttpStatus::PreconditionFailed, "Precondition Failed"},
    {HttpStatus::PayloadTooLarge, "Payload Too Large"},
    {HttpStatus::UriTooLong, "URI Too Long"},
    {HttpStatus::UnsupportedMediaType, "Unsupported Media Type"},
    {HttpStatus::RangeNotSatisfiable, "Range Not Satisfiable"},
    {HttpStatus::ExpectationFailed, "Expectation Failed"},
    {HttpStatus::MisdirectedRequest, "Misdirected Request"},
    {HttpStatus::UnprocessableContent, "Unprocessable Content"},
    {HttpStatus::UpgradeRequired, "Upgrade Required"},
    {HttpStatus::PreconditionRequired, "Precondition Required"},
    {HttpStatus::TooManyRequests, "Too Many Requests"},
    {HttpStatus::RequestHeaderFieldsTooLarge, "Request Header Fields Too Large"},
    {HttpStatus::InternalServerError, "Internal Server Error"},
    {HttpStatus::NotImplemented, "Not Implemented"},
    {HttpStatus::BadGateway, "Bad Gateway"},
    {HttpStatus::ServiceUnavailable, "Service Unavailable"},
    {HttpStatus::GatewayTimeout, "Gateway Timeout"},
    {HttpStatus::HttpVersionNotSupported, "HTTP Version Not Supported"},
    {HttpStatus::InsufficientStorage, "Insufficient Storage"},
    {HttpStatus::NetworkAuthenticationRequired, "Network Authentication Required"},
};

void writeText(mg_connection *connection, const std::string &text)
{
    mg_write(connection, text.data(), text.size());
}

// A line break would end the header line early and a colon would move the end of the name.
// sendReply drops a header with such a name instead of changing it.
bool isSafeHeaderName(std::string_view name)
{
    return name.find_first_of("\r\n:") == std::string_view::npos;
}

// The file name as the body of a quoted string.
std::string quotedStringContent(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size());
    for (char c : text) {
        // A bare quote would end the quoted string and a bare backslash would swallow the next
        // character, so both get a backslash in front: a"b becomes a\"b.
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return escapeLineBreaks(quoted);
}

// The visitor for the body variant, with one overload for each kind of body. Each overload also
// writes the empty line that ends the headers, so it must run last and exactly once per reply.
struct BodyWriter
{
    mg_connection *connection;

    // The explicit zero tells the client that no body follows, so it need not wait for one on a
    // connection that stays open.
    void operator()(std::monostate) const { writeText(connection, "Content-Length: 0\r\n\r\n"); }
    void operator()(const std::string &bytes) const { writeBodyWithLength(connection, bytes.data(), bytes.size()); }
    void operator()(const QByteArray &bytes) const
    {
        writeBodyWithLength(connection, bytes.constData(), size_t(bytes.size()));
    }
    void operator()(const boost::json::array &array) const { writeJsonBody(connection, array); }
    void operator()(const boost::json::object &object) const { writeJsonBody(connection, object); }
};

} // namespace

std::string_view httpReasonPhrase(HttpStatus status)
{
    for (const StatusText &text : kStatusTexts) {
        if (text.status == status)
            return text.reason;
    }
    return {};
}

HttpReply::HttpReply(HttpStatus status) : status(status)
{
}

// Inside the initialisers the parameter names hide the members: body(std::move(body)) moves the
// parameter into the member.
HttpReply::HttpReply(HttpStatus status, std::string body, std::string contentType)
    : body(std::move(body)), status(status), contentType(std::move(contentType))
{
}

// A C string converts to std::string and to QByteArray alike, so without this overload a literal
// body would be ambiguous. The pointer must not be null and the text must end with a zero byte.
HttpReply::HttpReply(HttpStatus status, const char *body, std::string contentType)
    : HttpReply(status, std::string(body), std::move(contentType))
{
}

HttpReply::HttpReply(HttpStatus status, QByteArray body, std::string contentType)
    : body(std::move(body)), status(status), contentType(std::move(contentType))
{
}

HttpReply::HttpReply(HttpBody body, HttpStatus status, std::string contentType)
    : body(std::move(body)), status(status), contentType(std::move(contentType))
{
}

// The reply keeps its own copy of the array and turns it into text only when it is sent, so later
// changes to the caller's array do not show.
HttpReply::HttpReply(HttpStatus status, const boost::json::array &body)
    : body(body), status(status), contentType("application/json")
{
}

HttpReply::HttpReply(HttpStatus status, const boost::json::object &body)
    : body(body), status(status), contentType("application/json")
{
}

// The writer must produce the complete response, status line included: sendReply ignores the other
// members of such a reply.
HttpReply::HttpReply(HttpWriter writer) : writer(std::move(writer))
{
}

// A header already set under the same name is replaced, so the last call wins. Returns the reply
// itself for chaining.
HttpReply &HttpReply::withHeaders(const HttpHeaders &moreHeaders)
{
    for (const auto &[name, value] : moreHeaders)
        headers.insert_or_assign(name, value);
    return *this;
}

// Appends without looking for duplicates. Cookies have their own list because each needs its own
// Set-Cookie line, while the header map holds one value per name.
HttpReply &HttpReply::withCookies(const std::vector<std::string> &moreCookies)
{
    cookies.insert(cookies.end(), moreCookies.begin(), moreCookies.end());
    return *this;
}

void sendReply(const HttpReply &reply, mg_connection *connection)
{
    if (reply.writer) {
        reply.writer(connection);
        return;
    }
    // For NotFound this gives "HTTP/1.1 404 Not Found". With an empty phrase the space after the
    // number remains, as the status line requires.
    writeText(connection,
              fmt::format("HTTP/1.1 {:03d} {}\r\n", unsigned(reply.status), httpReasonPhrase(reply.status)));
    for (const std::string &cookie : reply.cookies)
        writeText(connection, fmt::format("Set-Cookie: {}\r\n", escapeLineBreaks(cookie)));
    for (const auto &[name, value] : reply.headers) {
        if (isSafeHeaderName(name))
            writeText(connection, fmt::format("{}: {}\r\n", name, escapeLineBreaks(value)));
    }
    if (!reply.contentType.empty())
        writeText(connection, fmt::format("Content-Type: {}\r\n", escapeLineBreaks(reply.contentType)));
    std::visit(BodyWriter{connection}, reply.body);
}

// Expects the status line and the other headers to be written already. The five bytes "hello" go
// out as "Content-Length: 5", an empty line and the bytes; the length counts bytes, not
// characters, and zero bytes inside the body are kept.
void writeBodyWithLength(mg_connection *connection, const char *bytes, size_t length)
{
    std::string text = fmt::format("Content-Length: {}\r\n\r\n", length);
    // Joining header and body costs a copy of the body but hands both over in a single write.
    text.append(bytes, length);
    writeText(connection, text);
}

// The value has to be serialized in full first, because its length goes out ahead of it.
void writeJsonBody(mg_connection *connection, const boost::json::value &value)
{
    const std::string text = boost::json::serialize(value);
    writeBodyWithLength(connection, text.data(), text.size());
}

HttpReply redirectReply(std::string_view location)
{
    HttpReply reply(HttpStatus::Found);
    // sendReply escapes the value again, which changes nothing: the first pass leaves no line
    // break behind.
    reply.headers.emplace("Location", escapeLineBreaks(location));
    return reply;
}

// Retry-After takes a number of seconds or a date; this uses the seconds, so 30 gives
// "Retry-After: 30".
HttpReply tooManyRequestsReply(int64_t seconds)
{
    HttpReply reply(HttpStatus::TooManyRequests);
    reply.headers.emplace("Retry-After", std::to_string(seconds));
    return reply;
}

// "attachment" asks the browser to save the data under fileName instead of showing it.
HttpReply attachmentReply(QByteArray data, std::string contentType, std::string_view fileName)
{
    HttpReply reply(HttpStatus::OK, std::move(data), std::move(contentType));
    reply.headers.emplace("Content-Disposition",
                          fmt::format("attachment; filename=\"{}\"", quotedStringContent(fileName)));
    return reply;
}

// Returns the value of a Set-Cookie line, without the header name. A negative length means that
// url ends with a zero byte and is measured here; otherwise exactly length bytes are taken.
std::string originalUrlCookie(const char *url, std::ptrdiff_t length, bool encode)
{
    const size_t size = length < 0 ? std::strlen(url) : size_t(length);
    QByteArray value(url, qsizetype(size));
    // Encoding keeps a semicolon in the URL from ending the cookie's value: "/a?b=1" becomes
    // "%2Fa%3Fb%3D1". Without encode the bytes go in as they are, so the caller must pass a URL
    // that is already fit for a cookie.
    if (encode)
        value = value.toPercentEncoding();
    return fmt::format("original_url={}; Path=/; HttpOnly", std::string_view(value.constData(), size_t(value.size())));
}

// A carriage return followed by a line feed becomes "%0d%0a". Percent signs stay as they are, so
// the original text cannot be recovered for certain from the result.
std::string escapeLineBreaks(const char *bytes, size_t length)
{
    std::string escaped;
    escaped.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] == '\n')
            escaped += "%0a";
        else if (bytes[i] == '\r')
            escaped += "%0d";
        else
            escaped += bytes[i];
    }
    return escaped;
}

// Covers text between tags and attribute values in either kind of quotes. Each input character is
// looked at once, so the ampersands of the inserted entities are not escaped again; text that was
// already escaped, however, would be escaped twice.
std::string htmlEscape(const char *bytes, size_t length)
{
    std::string escaped;
    escaped.reserve(length + 8);
    for (size_t i = 0; i < length; ++i) {
        switch (bytes[i]) {
        case '"': escaped += "&quot;"; break;
        case '&': escaped += "&amp;"; break;
        case '\'': escaped += "&#39;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += bytes[i];
        }
    }
    return escaped;
}

} // namespace Net
