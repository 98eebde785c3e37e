/*
 * Turns what a client sent into fields and path segments that a handler can use, while bounding
 * the memory this takes. parseRequestBody picks the body kind from the Content-Type, has
 * RequestBody read the announced bytes, passes them to parseBodyFields and answers the client
 * itself when reading or parsing fails. RequestBody charges its buffer to a RequestBodyBudget
 * before growing it and gives the charge back on failure or destruction; the budget's atomic
 * counter is the state that requests on different threads share. The JSON, query and path helpers
 * work on their arguments alone.
 */
#include "net/http_request.h"

#include "talvik_core/core/log.h"
#include "net/http_reply.h"

#include <civetweb.h>

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <boost/json/parse.hpp>

#include <algorithm>
#include <charconv>
#include <new>
#include <optional>

namespace Net {

namespace {

// A missing header gives an empty view, so callers need no null test. The view points into text
// that the connection owns and must not outlive the request.
std::string_view requestHeader(mg_connection *connection, const char *name)
{
    const char *value = mg_get_header(connection, name);
    return value ? std::string_view(value) : std::string_view();
}

// Zero stands for no usable length: a missing header, a number beyond 64 bits or stray characters,
// since from_chars has to consume the whole text. "12" gives 12, "12a" gives 0.
uint64_t contentLength(mg_connection *connection)
{
    const std::string_view text = requestHeader(connection, "Content-Length");
    uint64_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return length;
}

// Taking off the CR lets bodies with CRLF and with bare LF parse alike. A final line break leaves
// one empty line behind, which is dropped: "a\r\nb\r\n" gives a, b.
QStringList bodyLines(const QByteArray &body)
{
    QStringList lines = QString::fromUtf8(body).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Each part's name="..." line, then one line dropped (the empty line after a
// part's single header), then the value line. Parts with more header lines
// give their separator line as the value; the sync server's clients send
// plain text fields only.
void parseMultipartFields(const QByteArray &body, QVariantMap &fields)
{
    static const QRegularExpression fieldName(QStringLiteral("name=\"([^\"]+)\""));
    const QStringList lines = bodyLines(body);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = fieldName.match(lines[i]);
        if (!match.hasMatch())
            continue;
        const qsizetype valueLine = i + 2;
        fields.insert(match.captured(1), valueLine < lines.size() ? lines[valueLine] : QString());
        i = valueLine;
    }
}

BodyParse parseJsonFields(const QByteArray &body, QVariantMap &fields)
{
    boost::json::value value;
    try {
        // Given an error code, parse reports bad syntax through it instead of throwing, so the
        // catch below is left with running out of memory.
        boost::system::error_code error;
        value = boost::json::parse(boost::json::string_view(body.constData(), size_t(body.size())), error);
        if (error)
            return BodyParse::InvalidJson;
    } catch (const std::bad_alloc &) {
        return BodyParse::OutOfMemory;
    }
    // Valid JSON that is no object, such as [1], still counts as parsed and leaves the fields as
    // they were.
    if (value.is_object())
        fields = jsonObjectToVariantMap(value.get_object());
    return BodyParse::Parsed;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

// Just the start is compared, so parameters after the type do not matter: "application/json;
// charset=utf-8" is Json.
BodyKind bodyKind(std::string_view contentType)
{
    if (startsWith(contentType, "multipart/form-data"))
        return BodyKind::Multipart;
    if (startsWith(contentType, "application/json"))
        return BodyKind::Json;
    if (startsWith(contentType, "application/x-www-form-urlencoded"))
        return BodyKind::Form;
    return BodyKind::Other;
}

// Multipart fields are merged into those already in the map, while a form or a JSON object
// replaces the whole map.
BodyParse parseBodyFields(BodyKind kind, const QByteArray &body, QVariantMap &fields)
{
    switch (kind) {
    case BodyKind::Multipart: parseMultipartFields(body, fields); break;
    case BodyKind::Json: return parseJsonFields(body, fields);
    case BodyKind::Form: fields = parseUrlQuery(QString::fromUtf8(body)); break;
    case BodyKind::Other: break;
    }
    return BodyParse::Parsed;
}

bool parseRequestBody(mg_connection *connection, QVariantMap &fields, const RequestBodyFallback &fallback,
                      RequestBodyBudget &budget)
{
    const BodyKind kind = bodyKind(requestHeader(connection, "Content-Type"));
    const uint64_t length = contentLength(connection);
    if (length == 0)
        return true;
    // Without a fallback the body stays unread and the request still counts as accepted.
    if (kind == BodyKind::Other) {
        if (fallback)
            fallback(connection, fields, length);
        return true;
    }

    // Keeps its charge until this function returns, so the bytes remain counted while they are
    // being parsed.
    RequestBody body(budget);
    const RequestBody::Outcome outcome = body.read(connection, length);
    if (outcome != RequestBody::Outcome::Complete) {
        sendReply(RequestBody::refusal(outcome), connection);
        return false;
    }
    switch (parseBodyFields(kind, body.bytes(), fields)) {
    case BodyParse::Parsed: return true;
    case BodyParse::InvalidJson:
        sendReply(HttpReply(HttpStatus::BadRequest, "Invalid JSON payload", "text/plain"), connection);
        return false;
    case BodyParse::OutOfMemory: break;
    }
    sendReply(HttpReply(HttpStatus::InternalServerError, "Error parsing JSON payload", "text/plain"), connection);
    return false;
}

RequestBodyBudget::RequestBodyBudget(uint64_t limit) : m_limit(limit)
{
}

RequestBodyBudget &RequestBodyBudget::shared()
{
    // Never destroyed: a server thread may still hold a body while the
    // process exits.
    static RequestBodyBudget *budget = new RequestBodyBudget(kMaxPendingRequestBodyBytes);
    return *budget;
}

bool RequestBodyBudget::take(uint64_t bytes)
{
    uint64_t held = m_held.load();
    do {
        // Subtracting from the limit avoids the overflow that held + bytes could have, and the
        // first test keeps that subtraction from wrapping. With a limit of 64, 60 held and 8
        // wanted, 60 > 56 refuses. A failed exchange reloads held, so the test runs again on the
        // current value.
        if (bytes > m_limit || held > m_limit - bytes)
            return false;
    } while (!m_held.compare_exchange_weak(held, held + bytes));
    return true;
}

// Pass only what an earlier take granted: the counter is unsigned, and giving back more would wrap
// it to a huge value that blocks later requests.
void RequestBodyBudget::give(uint64_t bytes)
{
    m_held.fetch_sub(bytes);
}

RequestBody::RequestBody(RequestBodyBudget &budget) : m_budget(budget)
{
}

RequestBody::~RequestBody()
{
    release();
}

RequestBody::Outcome RequestBody::read(mg_connection *connection, uint64_t length, uint64_t maxLength)
{
    // Lets one object read again: the previous bytes and their charge go first.
    release();
    if (length > maxLength)
        return Outcome::TooLarge;
    qsizetype received = 0;
    while (uint64_t(received) < length) {
        // Runs when the buffer is full, also at the start when both are 0. A body of 200 KiB gets
        // buffers of 64, 128 and then 200 KiB, the last capped by the length; one of 10 bytes gets
        // 10 at once.
        if (received == m_bytes.size()) {
            // Doubling keeps the copies few; starting small keeps a client
            // that announces much and sends little from costing much.
            const qsizetype next =
                qsizetype(std::min(length, std::max(kFirstRequestBodyBuffer, 2 * uint64_t(received))));
            if (!growTo(next)) {
                // Logged before the release, so the held figure still includes this body's own
                // share.
                logLine(LogLevel::Warning,
                        "Refused a request body of %llu bytes: the bodies being received hold %llu of %llu bytes",
                        static_cast<unsigned long long>(length), static_cast<unsigned long long>(m_budget.held()),
                        static_cast<unsigned long long>(m_budget.limit()));
                release();
                return Outcome::OverBudget;
            }
        }
        // Asking for no more than the free room keeps the read inside the buffer and, as the
        // buffer never exceeds the length, inside this body.
        const int count = mg_read(connection, m_bytes.data() + received, size_t(m_bytes.size() - received));
        if (count <= 0) {
            release();
            return Outcome::Incomplete;
        }
        received += count;
    }
    return Outcome::Complete;
}

// Charges just the difference to the present size, and does so before allocating. m_charged is
// raised before the resize, so if that throws, the destructor still returns the charge. The size
// must not be below m_charged, or the unsigned difference wraps.
bool RequestBody::growTo(qsizetype size)
{
    const uint64_t more = uint64_t(size) - m_charged;
    if (!m_budget.take(more))
        return false;
    m_charged += more;
    m_bytes.resize(size);
    return true;
}

void RequestBody::release()
{
    // The buffer is let go before its charge is returned, so the budget does not offer memory that
    // this body still holds.
    m_bytes = QByteArray();
    // A body refused before it took anything leaves the budget untouched:
    // the handler may by then have answered, and whoever owns the budget
    // may be done with it.
    if (m_charged == 0)
        return;
    m_budget.give(m_charged);
    m_charged = 0;
}

HttpReply RequestBody::refusal(Outcome outcome)
{
    switch (outcome) {
    case Outcome::TooLarge: return HttpReply(HttpStatus::PayloadTooLarge, "Request body too large", "text/plain");
    case Outcome::OverBudget:
        return HttpReply(HttpStatus::ServiceUnavailable, "Server busy receiving other requests", "text/plain")
            .withHeaders({{"Retry-After", "5"}});
    case Outcome::Incomplete:
    case Outcome::Complete: break;
    }
    return HttpReply(HttpStatus::BadRequest, "Incomplete request body", "text/plain");
}

QVariantMap parseUrlQuery(const QString &query)
{
    QString text = query;
    // Must come before the percent-decoding, or a plus sign sent as %2B would turn into a space
    // too. Splitting before decoding likewise keeps a %26 inside its value.
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    QVariantMap fields;
    for (const QString &field : text.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Only the first equals sign separates: "a=b=c" gives a = "b=c", and a bare "flag" gives
        // flag an empty value.
        const qsizetype equals = field.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? field : field.left(equals);
        const QString value = equals < 0 ? QString() : field.mid(equals + 1);
        fields.insert(QUrl::fromPercentEncoding(name.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8()));
    }
    return fields;
}

// Arrays and objects come back here for each element through the two functions below, so the
// recursion goes as deep as the value is nested.
QVariant jsonToVariant(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::null: return QVariant();
    case boost::json::kind::bool_: return QVariant(value.get_bool());
    case boost::json::kind::int64: return QVariant(qint64(value.get_int64()));
    case boost::json::kind::uint64: return QVariant(quint64(value.get_uint64()));
    case boost::json::kind::double_: return QVariant(value.get_double());
    case boost::json::kind::string: {
        const boost::json::string &text = value.get_string();
        const std::string_view view(text.data(), text.size());
        const std::string_view untilNul = view.substr(0, view.find('\0'));
        return QVariant(QString::fromUtf8(untilNul.data(), qsizetype(untilNul.size())));
    }
    case boost::json::kind::array: return QVariant(jsonArrayToVariantList(value.get_array()));
    case boost::json::kind::object: return QVariant(jsonObjectToVariantMap(value.get_object()));
    }
    return QVariant();
}

QVariantList jsonArrayToVariantList(const boost::json::array &array)
{
    QVariantList list;
    list.reserve(qsizetype(array.size()));
    for (const boost::json::value &element : array)
        list.append(jsonToVariant(element));
    return list;
}

// Keys keep their full length, unlike string values, which jsonToVariant cuts at a NUL. The map
// sorts by key, so the order of the members is lost.
QVariantMap jsonObjectToVariantMap(const boost::json::object &object)
{
    QVariantMap map;
    for (const auto &member : object)
        map.insert(QString::fromUtf8(member.key().data(), qsizetype(member.key().size())),
                   jsonToVariant(member.value()));
    return map;
}

std::vector<std::string> splitPath(std::string_view path)
{
    std::vector<std::string> segments;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        if (!segment.empty())
            segments.emplace_back(segment);
        // Has to leave before the prefix is removed: npos + 1 wraps to 0, so nothing would be
        // removed and the loop would not end.
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return segments;
}

bool isSecureRequest(const mg_connection *connection)
{
    const mg_request_info *info = mg_get_request_info(connection);
    return info && info->is_ssl != 0;
}

} // namespace Net
