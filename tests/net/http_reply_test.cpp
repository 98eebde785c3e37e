/*
 * Checks how HttpReply objects become bytes on the wire, and the helpers that build replies,
 * cookies and escaped text. For the wire tests, responseBytes installs a handler in the shared
 * CivetTestServer, sends one GET and returns all the server sent, so status line, header order and
 * body are compared together. The helpers are mostly checked directly on their results, without a
 * connection. As the server is shared, each wire test puts in its own handler before it sends a
 * request.
 */
#include "net/http_reply.h"

#include "civet_test_server.h"

#include <civetweb.h>

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fmt/format.h>

#include <mutex>

using namespace Net;

namespace {

// The exact bytes that sendReply writes for the reply, read back by a client.
QByteArray responseBytes(const std::function<HttpReply()> &makeReply)
{
    // The maker is captured by value because the shared server keeps the handler after this
    // function has returned. It runs on a server thread, so the reply is built there and not in
    // the test.
    const auto write = [makeReply](mg_connection *connection) { sendReply(makeReply(), connection); };
    return CivetTestServer::withHandler(write).get();
}

} // namespace

TEST(HttpReply, TextReplyIsWrittenExactly)
{
    EXPECT_EQ(responseBytes([] { return HttpReply(HttpStatus::OK, "abc", "text/plain"); }),
              QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\nabc"));
}

TEST(HttpReply, EmptyBodies)
{
    // A reply without a body still states a length of 0, so the client need not wait for the
    // connection to close. An empty content type leaves its header out.
    EXPECT_EQ(responseBytes([] { return HttpReply(HttpStatus::NoContent); }),
              QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_EQ(responseBytes([] { return HttpReply(HttpStatus::OK, QByteArray(), std::string()); }),
              QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
}

TEST(HttpReply, CookiesInOrderThenHeadersByName)
{
    const QByteArray response = responseBytes([] {
        HttpReply reply(HttpStatus::Created, QByteArray("body"), "text/html");
        // The second call replaces the value of A and adds C. Headers go out sorted by name, so B
        // comes after A although it was given first.
        reply.withHeaders({{"B", "2"}, {"A", "1"}}).withHeaders({{"A", "replaced"}, {"C", "3"}});
        reply.withCookies({"second=2"});
        // Cookies keep their list order: this one goes in front of the one already there, and
        // withCookies appends at the end.
        reply.cookies.insert(reply.cookies.begin(), "first=1");
        reply.withCookies({"third=3"});
        return reply;
    });
    EXPECT_EQ(response, QByteArray("HTTP/1.1 201 Created\r\n"
                                   "Set-Cookie: first=1\r\nSet-Cookie: second=2\r\nSet-Cookie: third=3\r\n"
                                   "A: replaced\r\nB: 2\r\nC: 3\r\n"
                                   "Content-Type: text/html\r\nContent-Length: 4\r\n\r\nbody"));
}

TEST(HttpReply, WriterWritesEverything)
{
    const QByteArray response = responseBytes([] {
        // A writer function owns the whole response, status line included, so the header and
        // content type set below must not show up in it.
        HttpReply reply([](mg_connection *connection) { mg_printf(connection, "HTTP/1.1 200 OK\r\n\r\nmine"); });
        reply.withHeaders({{"Ignored", "yes"}});
        reply.contentType = "text/plain";
        return reply;
    });
    EXPECT_EQ(response, QByteArray("HTTP/1.1 200 OK\r\n\r\nmine"));
}

TEST(HttpReply, JsonBodies)
{
    EXPECT_EQ(responseBytes([] {
                  return HttpReply(HttpStatus::OK, boost::json::array{1, 2});
              }),
              QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 5\r\n\r\n[1,2]"));

    // A real client reads the object reply as JSON.
    const CivetTestServer &server = CivetTestServer::withHandler([](mg_connection *connection) {
        // Content-Length has to count bytes, not characters: "ë" takes two bytes in UTF-8, so this
        // body has 20 characters but 21 bytes. With 20, curl would stop before the closing brace
        // and parsing would fail.
        sendReply(HttpReply(HttpStatus::Accepted, boost::json::object{{"name", "Zoë"}, {"n", 3}}), connection);
    });
    // curl prints only the body, whereas get returns the header lines as well, which would not
    // parse as JSON.
    const QByteArray body = CivetTestServer::curl({server.url(QStringLiteral("/json"))});
    const boost::json::value parsed = boost::json::parse(body.toStdString());
    EXPECT_EQ(parsed.at("name").as_string(), "Zoë");
    EXPECT_EQ(parsed.at("n").as_int64(), 3);
}

TEST(HttpReply, StatusLinesAndReasons)
{
    struct Case
    {
        HttpStatus status;
        const char *line;
    };
    const Case cases[] = {
        {HttpStatus::Continue, "100 Continue"},
        {HttpStatus::NonAuthoritativeInformation, "203 Non-Authoritative Information"},
        {HttpStatus::PermanentRedirect, "308 Permanent Redirect"},
        {HttpStatus::ProxyAuthenticationRequired, "407 Proxy Authenticated Required"},
        {HttpStatus::UriTooLong, "414 URI Too Long"},
        {HttpStatus::UnprocessableContent, "422 Unprocessable Content"},
        {HttpStatus::RequestHeaderFieldsTooLarge, "431 Request Header Fields Too Large"},
        {HttpStatus::HttpVersionNotSupported, "505 HTTP Version Not Supported"},
        {HttpStatus::NetworkAuthenticationRequired, "511 Network Authentication Required"},
    };
    for (const Case &c : cases) {
        // Joins the numeric value of the enum and its phrase, so a wrong number fails the test as
        // surely as a wrong text.
        const std::string line = fmt::format("{} {}", unsigned(c.status), httpReasonPhrase(c.status));
        EXPECT_EQ(line, c.line);
    }
    // A code without a known phrase gives an empty text.
    EXPECT_TRUE(httpReasonPhrase(HttpStatus(299)).empty());
    // The phrase must also reach the status line that sendReply writes.
    EXPECT_TRUE(responseBytes([] {
                    return HttpReply(HttpStatus::TooManyRequests);
                }).startsWith("HTTP/1.1 429 Too Many Requests\r\n"));
}

TEST(HttpReply, Makers)
{
    // The line break in the target becomes %0d%0a, so what looks like a second header stays part
    // of the Location value.
    const HttpReply redirect = redirectReply("/login\r\nSet-Cookie: x=1");
    EXPECT_EQ(redirect.status, HttpStatus::Found);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(redirect.body));
    EXPECT_TRUE(redirect.contentType.empty());
    EXPECT_EQ(redirect.headers.at("Location"), "/login%0d%0aSet-Cookie: x=1");

    const HttpReply wait = tooManyRequestsReply(-5);
    EXPECT_EQ(wait.status, HttpStatus::TooManyRequests);
    EXPECT_EQ(wait.headers.at("Retry-After"), "-5");
    EXPECT_EQ(tooManyRequestsReply(30).headers.at("Retry-After"), "30");

    const HttpReply attachment = attachmentReply(QByteArray("PK\x03\x04", 4), "application/zip", "media list.zip");
    EXPECT_EQ(attachment.status, HttpStatus::OK);
    EXPECT_EQ(attachment.contentType, "application/zip");
    EXPECT_EQ(std::get<QByteArray>(attachment.body), QByteArray("PK\x03\x04", 4));
    // The quotes keep a name with a space together as one value.
    EXPECT_EQ(attachment.headers.at("Content-Disposition"), "attachment; filename=\"media list.zip\"");
}

TEST(HttpReply, OriginalUrlCookie)
{
    // The second argument limits the length, with -1 for no limit, and the third turns
    // percent-encoding on.
    EXPECT_EQ(originalUrlCookie("/sync/a b?x=1", -1, false), "original_url=/sync/a b?x=1; Path=/; HttpOnly");
    EXPECT_EQ(originalUrlCookie("/sync/a b?x=1", -1, true), "original_url=%2Fsync%2Fa%20b%3Fx%3D1; Path=/; HttpOnly");
    // The cut comes before the encoding: the first five characters, "/abc-", are kept and then
    // grow to the seven of "%2Fabc-". Cutting afterwards would give "%2Fab".
    EXPECT_EQ(originalUrlCookie("/abc-._~/zzz", 5, true), "original_url=%2Fabc-; Path=/; HttpOnly");
    // Each byte of a UTF-8 character is encoded separately.
    EXPECT_EQ(originalUrlCookie("\xC3\xA9", -1, true), "original_url=%C3%A9; Path=/; HttpOnly");
}

TEST(HttpReply, EscapingTexts)
{
    EXPECT_EQ(htmlEscape("a<b & c"), "a&lt;b &amp; c");
    EXPECT_EQ(htmlEscape("\"'>"), "&quot;&#39;&gt;");
    // The explicit lengths carry the null byte through; a plain literal would end at "a" on both
    // sides.
    EXPECT_EQ(htmlEscape(std::string_view("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(escapeLineBreaks("one\ntwo\r\n"), "one%0atwo%0d%0a");
    EXPECT_EQ(escapeLineBreaks("plain"), "plain");
}

TEST(HttpReply, NothingFromTheReplyCanSplitTheResponse)
{
    const QByteArray response = responseBytes([] {
        // Values have their line breaks encoded and stay in the reply, and the quote in the file
        // name gets a backslash.
        HttpReply reply = attachmentReply("data", "text/plain\r\nX-Type: injected", "a\"b\r\nSet-Cookie: file=1.txt");
        // A header whose name holds a line break or a colon is dropped altogether, so X-Bad and
        // X-Colon are absent from the expected lines. The value of X-Value would end the header
        // early if it were written raw.
        reply.withHeaders({{"X-Value", "ok\r\n\r\n<html>"}, {"X-Bad\r\nInjected", "1"}, {"X-Colon: a", "1"}});
        reply.withCookies({"session=1\r\nLocation: /elsewhere"});
        return reply;
    });
    // Splitting at the line feed leaves the carriage return on each line, so the empty line that
    // ends the header reads "\r". An early end would leave the list too short.
    const QList<QByteArray> lines = response.split('\n');
    QList<QByteArray> headerLines;
    for (const QByteArray &line : lines) {
        if (line == "\r")
            break;
        headerLines.append(line);
    }
    EXPECT_EQ(headerLines, (QList<QByteArray>{
                               "HTTP/1.1 200 OK\r",
                               "Set-Cookie: session=1%0d%0aLocation: /elsewhere\r",
                               "Content-Disposition: attachment; filename=\"a\\\"b%0d%0aSet-Cookie: file=1.txt\"\r",
                               "X-Value: ok%0d%0a%0d%0a<html>\r",
                               "Content-Type: text/plain%0d%0aX-Type: injected\r",
                               "Content-Length: 4\r",
                           }));
    // The body must follow the empty line unchanged, and its 4 bytes match the Content-Length
    // above.
    EXPECT_TRUE(response.endsWith("\r\n\r\ndata"));
}
