#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct mg_connection;

// Request-side helpers for the embedded web server's handlers.
namespace Net {

struct HttpReply;

// A handler for bodies of another content type; it reads the body itself
// (through RequestBody when it keeps it in memory).
using RequestBodyFallback = std::function<void(mg_connection *connection, QVariantMap &fields, uint64_t length)>;

// The largest body that is read into memory. The length comes from the
// client, so a larger one is refused with 413 rather than allocated.
constexpr uint64_t kMaxRequestBodyLength = 16 * 1024 * 1024;

// The first buffer of a body; each later one doubles it, up to the length.
constexpr uint64_t kFirstRequestBodyBuffer = 64 * 1024;

// What the bodies in memory may hold together in one process by default.
constexpr uint64_t kMaxPendingRequestBodyBytes = 64 * 1024 * 1024;

// The memory that request bodies hold together. A client's Content-Length
// costs nothing until its bytes arrive, but clients that each send part of a
// large body and then wait hold what they sent until they time out; the
// budget bounds that sum, so such clients make later requests wait (503)
// instead of exhausting the server's memory.
class RequestBodyBudget
{
public:
    explicit RequestBodyBudget(uint64_t limit);
    RequestBodyBudget(const RequestBodyBudget &) = delete;
    RequestBodyBudget &operator=(const RequestBodyBudget &) = delete;

    // The budget that every server of the process shares unless told
    // otherwise; kMaxPendingRequestBodyBytes.
    static RequestBodyBudget &shared();

    uint64_t limit() const { return m_limit; }
    uint64_t held() const { return m_held.load(); }

    // All or nothing; false when the bytes would pass the limit.
    bool take(uint64_t bytes);
    void give(uint64_t bytes);

private:
    const uint64_t m_limit;
    std::atomic<uint64_t> m_held{0};
};

// A request body read into memory. The buffer grows as the bytes arrive,
// never ahead of them from the announced length, and what it holds stays
// charged to the budget until the object is destroyed.
class RequestBody
{
public:
    enum class Outcome {
        Complete,
        TooLarge, // longer than the largest body allowed
        OverBudget, // the budget is spent by the bodies of other requests
        Incomplete, // the client closed the connection or stopped sending
    };

    explicit RequestBody(RequestBodyBudget &budget = RequestBodyBudget::shared());
    ~RequestBody();
    RequestBody(const RequestBody &) = delete;
    RequestBody &operator=(const RequestBody &) = delete;

    // Reads the length bytes announced for the request. Anything but
    // Complete leaves the bytes empty and gives the memory back.
    Outcome read(mg_connection *connection, uint64_t length, uint64_t maxLength = kMaxRequestBodyLength);

    const QByteArray &bytes() const { return m_bytes; }
    // What the budget holds for this body.
    uint64_t charged() const { return m_charged; }

    // The reply that refuses the body: 413, 503 (with Retry-After) or 400.
    static HttpReply refusal(Outcome outcome);

private:
    bool growTo(qsizetype size);
    void release();

    RequestBodyBudget &m_budget;
    QByteArray m_bytes;
    uint64_t m_charged = 0;
};

// The body types that parseRequestBody turns into fields itself.
enum class BodyKind { Multipart, Json, Form, Other };
BodyKind bodyKind(std::string_view contentType);

enum class BodyParse { Parsed, InvalidJson, OutOfMemory };

// Turns a body that is already in memory into fields, as parseRequestBody
// does. The fields change only when the result is Parsed; a body of kind
// Other is left alone.
BodyParse parseBodyFields(BodyKind kind, const QByteArray &body, QVariantMap &fields);

// Turns the request body into fields, by its Content-Type: multipart form
// data, JSON (an object replaces the fields) or a URL-encoded form (replaces
// the fields); any other type goes to the fallback. Returns false only when
// the body was refused, after sending the error reply: 400 for JSON that does
// not parse or a body that does not arrive in full, 500 when parsing runs out
// of memory, 413 for a body longer than kMaxRequestBodyLength, 503 when the
// budget cannot hold the body. The fields are then unchanged.
bool parseRequestBody(mg_connection *connection, QVariantMap &fields, const RequestBodyFallback &fallback = {},
                      RequestBodyBudget &budget = RequestBodyBudget::shared());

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

} // namespace Net
