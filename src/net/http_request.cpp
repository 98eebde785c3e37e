#include "net/http_request.h"

#include "net/http_reply.h"

#include <civetweb.h>

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <boost/json/parse.hpp>

#include <charconv>
#include <new>
#include <optional>

namespace Net {

namespace {

std::string_view requestHeader(mg_connection *connection, const char *name)
{
    const char *value = mg_get_header(connection, name);
    return value ? std::string_view(value) : std::string_view();
}

uint64_t contentLength(mg_connection *connection)
{
    const std::string_view text = requestHeader(connection, "Content-Length");
    uint64_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return length;
}

// Exactly length bytes; what the client does not deliver stays zero.
QByteArray readBody(mg_connection *connection, uint64_t length)
{
    QByteArray body(qsizetype(length), '\0');
    qsizetype received = 0;
    while (received < body.size()) {
        const int count = mg_read(connection, body.data() + received, size_t(body.size() - received));
        if (count <= 0)
            break;
        received += count;
    }
    return body;
}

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

bool parseJsonFields(mg_connection *connection, const QByteArray &body, QVariantMap &fields)
{
    boost::json::value value;
    try {
        boost::system::error_code error;
        value = boost::json::parse(boost::json::string_view(body.constData(), size_t(body.size())), error);
        if (error) {
            sendReply(HttpReply(HttpStatus::BadRequest, "Invalid JSON payload", "text/plain"), connection);
            return false;
        }
    } catch (const std::bad_alloc &) {
        sendReply(HttpReply(HttpStatus::InternalServerError, "Error parsing JSON payload", "text/plain"), connection);
        return false;
    }
    if (value.is_object())
        fields = jsonObjectToVariantMap(value.get_object());
    return true;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool parseRequestBody(mg_connection *connection, QVariantMap &fields, const RequestBodyFallback &fallback)
{
    const std::string_view contentType = requestHeader(connection, "Content-Type");
    const uint64_t length = contentLength(connection);
    if (length == 0)
        return true;

    const bool multipart = startsWith(contentType, "multipart/form-data");
    const bool json = !multipart && startsWith(contentType, "application/json");
    const bool form = !multipart && !json && startsWith(contentType, "application/x-www-form-urlencoded");
    if (!multipart && !json && !form) {
        if (fallback)
            fallback(connection, fields, length);
        return true;
    }

    if (length > kMaxRequestBodyLength) {
        sendReply(HttpReply(HttpStatus::PayloadTooLarge, "Request body too large", "text/plain"), connection);
        return false;
    }
    const QByteArray body = readBody(connection, length);
    if (multipart) {
        parseMultipartFields(body, fields);
        return true;
    }
    if (json)
        return parseJsonFields(connection, body, fields);
    fields = parseUrlQuery(QString::fromUtf8(body));
    return true;
}

QVariantMap parseUrlQuery(const QString &query)
{
    QString text = query;
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    QVariantMap fields;
    for (const QString &field : text.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = field.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? field : field.left(equals);
        const QString value = equals < 0 ? QString() : field.mid(equals + 1);
        fields.insert(QUrl::fromPercentEncoding(name.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8()));
    }
    return fields;
}

QVariant jsonToVariant(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::null:
        return QVariant();
    case boost::json::kind::bool_:
        return QVariant(value.get_bool());
    case boost::json::kind::int64:
        return QVariant(qint64(value.get_int64()));
    case boost::json::kind::uint64:
        return QVariant(quint64(value.get_uint64()));
    case boost::json::kind::double_:
        return QVariant(value.get_double());
    case boost::json::kind::string: {
        const boost::json::string &text = value.get_string();
        const std::string_view view(text.data(), text.size());
        const std::string_view untilNul = view.substr(0, view.find('\0'));
        return QVariant(QString::fromUtf8(untilNul.data(), qsizetype(untilNul.size())));
    }
    case boost::json::kind::array:
        return QVariant(jsonArrayToVariantList(value.get_array()));
    case boost::json::kind::object:
        return QVariant(jsonObjectToVariantMap(value.get_object()));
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

QVariantMap jsonObjectToVariantMap(const boost::json::object &object)
{
    QVariantMap map;
    for (const auto &member : object)
        map.insert(QString::fromUtf8(member.key().data(), qsizetype(member.key().size())), jsonToVariant(member.value()));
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

}  // namespace Net
