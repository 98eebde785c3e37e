/*
 * Sends HTTP requests to a CivetWeb server and checks the reply, the fields that body parsing
 * leaves and the bytes its budget still holds; query, JSON and path conversions are called
 * directly. BodyParsing installs a handler that runs parseRequestBody on a server thread and
 * stores a ParseOutcome under a mutex. The test thread then reads a copy of that outcome, so a
 * test first waits for the reply and then looks at the fields. Budget counts can change after the
 * reply has arrived, which is why several tests poll them.
 */
#include "net/http_request.h"

#include "net/http_reply.h"

#include "civet_test_server.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <civetweb.h>

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <mutex>
#include <vector>

#include <sys/resource.h>

using namespace Net;

namespace {

// What one run of the handler saw. handled and secure start with the opposite of what
// PlainConnectionIsNotSecure expects, so a handler that never ran cannot pass that test.
struct ParseOutcome
{
    bool handled = false;
    bool result = false;
    QVariantMap fields;
    bool fallbackCalled = false;
    uint64_t fallbackLength = 0;
    bool secure = true;
};

// Parses every request body on the shared CivetWeb server, starting from the
// fields {kept: before}, and keeps the outcome. A parse that goes on is
// answered 200 "parsed"; a refused one has sent its own reply.
class BodyParsing
{
public:
    // m_state is created in the initializer list because handler() copies it into the callback in
    // the body.
    explicit BodyParsing(bool withFallback = false, RequestBodyBudget *budget = &RequestBodyBudget::shared())
        : m_state(std::make_shared<State>())
    {
        m_server = &CivetTestServer::withHandler(handler(withFallback, budget));
    }

    // Parses on the given server instead of the shared one.
    BodyParsing(CivetTestServer &server, RequestBodyBudget *budget) : m_state(std::make_shared<State>())
    {
        server.setHandler(handler(false, budget));
        // Only the address is kept, so the server must outlive this object.
        m_server = &server;
    }

    const CivetTestServer &server() const { return *m_server; }
    QByteArray post(const QByteArray &contentType, const QByteArray &body) const
    {
        return m_server->post(contentType, body);
    }

    // Returns a copy of the latest outcome, taken under the lock because the handler writes it on
    // a server thread. Nothing resets it between requests.
    ParseOutcome outcome() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->outcome;
    }

private:
    // Owned jointly by this object and the installed callback, so a callback that outlives the
    // object still writes to live memory.
    struct State
    {
        std::mutex mutex;
        ParseOutcome outcome;
    };

    // The callback captures no pointer to this object, only the shared state, the flag and the
    // budget. The budget is a raw pointer and must live as long as requests can arrive.
    CivetTestServer::Handler handler(bool withFallback, RequestBodyBudget *budget)
    {
        return [state = m_state, withFallback, budget](mg_connection *connection) {
            ParseOutcome outcome;
            outcome.handled = true;
            outcome.secure = isSecureRequest(connection);
            // The seeded field shows what parsing did: it stays when fields are added or left
            // alone and disappears when the whole map is replaced.
            outcome.fields = QVariantMap{{QStringLiteral("kept"), QStringLiteral("before")}};
            RequestBodyFallback fallback;
            if (withFallback) {
                fallback = [&outcome, budget](mg_connection *c, QVariantMap &fields, uint64_t length) {
                    outcome.fallbackCalled = true;
                    outcome.fallbackLength = length;
                    // The fallback reads the body itself, with the length it was given, through
                    // the same budget that parseRequestBody uses.
                    RequestBody body(*budget);
                    if (body.read(c, length) == RequestBody::Outcome::Complete)
                        fields.insert(QStringLiteral("raw"), QString::fromUtf8(body.bytes()));
                };
            }
            outcome.result = parseRequestBody(connection, outcome.fields, fallback, *budget);
            {
                // Stored before the reply below goes out, so a client that has read "parsed" finds
                // its own outcome. The inner block releases the lock before the network write.
                std::lock_guard lock(state->mutex);
                state->outcome = outcome;
            }
            if (outcome.result)
                sendReply(HttpReply(HttpStatus::OK, "parsed", "text/plain"), connection);
        };
    }

    std::shared_ptr<State> m_state;
    // Not owned: either the shared server or the one the test passed in.
    CivetTestServer *m_server = nullptr;
};

const QVariantMap kUntouched{{QStringLiteral("kept"), QStringLiteral("before")}};

// Takes everything before the first CRLF. An empty response has none, so indexOf gives -1, left
// returns an empty array and the comparison in the test fails.
QByteArray statusLine(const QByteArray &response)
{
    return response.left(response.indexOf("\r\n"));
}

// The 4 skips the CRLF pair that ends the headers. In "HTTP/1.1 200 OK\r\n\r\nparsed" the pair
// starts at index 15, so the body starts at 19.
QByteArray responseBody(const QByteArray &response)
{
    return response.mid(response.indexOf("\r\n\r\n") + 4);
}

} // namespace

TEST(ParseRequestBody, WithoutLengthNothingIsRead)
{
    BodyParsing parsing;
    // Each type is sent twice: as raw text with no Content-Length, then through post with an empty
    // body. Both must succeed even for JSON, where an empty text is not a valid document.
    for (const QByteArray type :
         {"application/json", "multipart/form-data; boundary=x", "application/x-www-form-urlencoded", "text/plain"}) {
        const QByteArray response = parsing.server().exchange(
            "POST /body HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " + type + "\r\n\r\n");
        EXPECT_EQ(statusLine(response), "HTTP/1.1 200 OK") << type.constData();
        EXPECT_TRUE(parsing.outcome().result) << type.constData();
        EXPECT_EQ(parsing.outcome().fields, kUntouched) << type.constData();

        parsing.post(type, QByteArray());
        EXPECT_TRUE(parsing.outcome().result) << type.constData();
        EXPECT_EQ(parsing.outcome().fields, kUntouched) << type.constData();
    }
}

TEST(ParseRequestBody, MultipartFormFromCurl)
{
    BodyParsing parsing;
    OrvelloTest::TempDir dir;
    const QString file = dir.writeFile(QStringLiteral("notes.txt"), "file contents\n");
    // curl chooses the boundary and writes the part headers itself, so the parser meets the form
    // as a real client sends it.
    const QByteArray reply =
        CivetTestServer::curl({QStringLiteral("-F"), QStringLiteral("title=Hello"), QStringLiteral("-F"),
                               QStringLiteral("file=@%1;type=text/plain").arg(file), QStringLiteral("-F"),
                               QStringLiteral("kept=after"), parsing.server().url(QStringLiteral("/form"))});
    EXPECT_EQ(reply, "parsed");
    const ParseOutcome outcome = parsing.outcome();
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.fields.value(QStringLiteral("title")), QVariant(QStringLiteral("Hello")));
    // The file part has two header lines, Content-Disposition and Content-Type, before its blank
    // line. The expected value is that blank line, so the file's contents do not become a field.
    EXPECT_EQ(outcome.fields.value(QStringLiteral("file")), QVariant(QString()))
        << "a part with its own content type gives its separator line";
    // The form names kept itself, so its value replaces the seeded one and the map ends with three
    // fields: title, file and kept.
    EXPECT_EQ(outcome.fields.value(QStringLiteral("kept")), QVariant(QStringLiteral("after")));
    EXPECT_EQ(outcome.fields.size(), 3);
}

TEST(ParseRequestBody, MultipartKeepsEarlierFields)
{
    BodyParsing parsing;
    // title comes twice and the later part wins. No part names kept, so the seeded value stays.
    const QByteArray body = "--XYZ\r\n"
                            "Content-Disposition: form-data; name=\"title\"\r\n"
                            "\r\n"
                            "Hello\r\n"
                            "--XYZ\r\n"
                            "Content-Disposition: form-data; name=\"title\"\r\n"
                            "\r\n"
                            "Later\r\n"
                            "--XYZ--\r\n";
    parsing.post("multipart/form-data; boundary=XYZ", body);
    const ParseOutcome outcome = parsing.outcome();
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.fields, (QVariantMap{{QStringLiteral("kept"), QStringLiteral("before")},
                                           {QStringLiteral("title"), QStringLiteral("Later")}}));
}

TEST(ParseRequestBody, JsonObjectReplacesTheFields)
{
    BodyParsing parsing;
    const QByteArray response = parsing.post("application/json", R"({"a": 1, "b": [true, "x"]})");
    EXPECT_EQ(responseBody(response), "parsed");
    const ParseOutcome outcome = parsing.outcome();
    EXPECT_TRUE(outcome.result);
    // Two fields and not three: the seeded kept is gone. The assertion ends the test here if the
    // object was not taken over.
    ASSERT_EQ(outcome.fields.size(), 2);
    const QVariant a = outcome.fields.value(QStringLiteral("a"));
    // QVariant compares numbers across types, so the type is checked separately from the value.
    EXPECT_EQ(a.typeId(), QMetaType::LongLong);
    EXPECT_EQ(a.toLongLong(), 1);
    EXPECT_EQ(outcome.fields.value(QStringLiteral("b")), QVariant(QVariantList{true, QStringLiteral("x")}));

    // An array is valid JSON, so the request is accepted, but it has no names to turn into fields.
    parsing.post("application/json; charset=utf-8", "[1, 2]");
    EXPECT_TRUE(parsing.outcome().result);
    EXPECT_EQ(parsing.outcome().fields, kUntouched) << "only an object replaces the fields";
}

TEST(ParseRequestBody, RefusedJsonGets400)
{
    BodyParsing parsing;
    // Forty nested arrays, correctly closed, so only the depth can be the reason for refusing
    // them.
    const QByteArray tooDeep = QByteArray(40, '[') + QByteArray(40, ']');
    // The others fail on an unquoted name, a trailing comma and bad UTF-8: C3 opens a two-byte
    // sequence, but 28 is not a continuation byte.
    for (const QByteArray &body :
         {QByteArray("{not json"), QByteArray("{\"a\": 1,}"), tooDeep, QByteArray("{\"a\": \"\xC3\x28\"}")}) {
        const QByteArray response = parsing.post("application/json", body);
        EXPECT_EQ(statusLine(response), "HTTP/1.1 400 Bad Request") << body.constData();
        EXPECT_TRUE(response.contains("\r\nContent-Type: text/plain\r\n")) << body.constData();
        EXPECT_EQ(responseBody(response), "Invalid JSON payload") << body.constData();
        EXPECT_FALSE(parsing.outcome().result) << body.constData();
        EXPECT_EQ(parsing.outcome().fields, kUntouched) << body.constData();
    }
}

TEST(ParseRequestBody, UrlEncodedFormReplacesTheFields)
{
    BodyParsing parsing;
    // A plus decodes to a space and %2B to a plus. The first a would be "1 2", but the later a=3
    // replaces it.
    parsing.post("application/x-www-form-urlencoded", "a=1+2&b=%2B&a=3");
    EXPECT_TRUE(parsing.outcome().result);
    EXPECT_EQ(parsing.outcome().fields,
              (QVariantMap{{QStringLiteral("a"), QStringLiteral("3")}, {QStringLiteral("b"), QStringLiteral("+")}}));
}

TEST(ParseRequestBody, OtherTypesGoToTheFallback)
{
    {
        BodyParsing parsing(true);
        parsing.post("text/plain", "hello");
        const ParseOutcome outcome = parsing.outcome();
        EXPECT_TRUE(outcome.result);
        EXPECT_TRUE(outcome.fallbackCalled);
        // The fallback gets the body's length, 5 for "hello", and has to do the reading itself.
        EXPECT_EQ(outcome.fallbackLength, 5u);
        EXPECT_EQ(outcome.fields.value(QStringLiteral("raw")), QVariant(QStringLiteral("hello")));
    }
    // Without a fallback, a body of an unknown type is no error: the parse succeeds and changes
    // nothing.
    BodyParsing parsing(false);
    parsing.post("text/plain", "hello");
    EXPECT_TRUE(parsing.outcome().result);
    EXPECT_EQ(parsing.outcome().fields, kUntouched);
}

TEST(ParseRequestBody, OversizedBodyIsRefusedWith413)
{
    BodyParsing parsing;
    for (const QByteArray type :
         {"application/json", "multipart/form-data; boundary=x", "application/x-www-form-urlencoded"}) {
        // The first length is one byte over the limit. The second, 2^40, has only zeros in its low
        // 32 bits, so a length cut to 32 bits would look like 0 and get through. Only "{}" is
        // sent, so the refusal has to rest on the announced length.
        for (const uint64_t length : {kMaxRequestBodyLength + 1, uint64_t(1) << 40}) {
            const QByteArray response = parsing.server().exchange(
                "POST /body HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " + type +
                    "\r\nContent-Length: " + QByteArray::number(quint64(length)) + "\r\n\r\n{}",
                true);
            EXPECT_EQ(statusLine(response), "HTTP/1.1 413 Payload Too Large") << type.constData() << ' ' << length;
            const ParseOutcome outcome = parsing.outcome();
            EXPECT_FALSE(outcome.result);
            EXPECT_EQ(outcome.fields, kUntouched);
        }
    }
}

// The open connections of clients that have not finished their requests;
// dropping a socket does not close it.
struct OpenClients
{
    // Also runs when a failed ASSERT leaves the test early. Closing the sockets ends the reads of
    // workers still waiting for the rest of a body.
    ~OpenClients()
    {
        for (Net::Socket &socket : sockets)
            socket.close();
    }
    std::vector<Net::Socket> sockets;
};

// Announces length bytes but adds none; the caller appends as much of the body as it wants to
// send.
QByteArray postHead(const QByteArray &contentType, uint64_t length)
{
    return "POST /body HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(quint64(length)) + "\r\n\r\n";
}

// On Linux ru_maxrss is in KiB. It is the peak since the process started and never falls, so the
// difference of two readings shows only growth beyond the earlier peak.
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(ParseRequestBody, IdleClientsAnnouncingLargeBodiesHoldLittleMemory)
{
    // Enough workers that every idle client has one reading its body.
    constexpr int kClients = 40;
    // The four extra workers stay free for the request that must be served while the idle clients
    // wait.
    CivetTestServer server(kClients + 4);
    // A budget of its own, so held() counts only the bodies of this test.
    RequestBodyBudget budget(kMaxPendingRequestBodyBytes);
    BodyParsing parsing(server, &budget);

    const long before = peakResidentKiB();
    // Declared after the server and so destroyed before it: the sockets are closed while the
    // server still exists.
    OpenClients idle;
    for (int i = 0; i < kClients; ++i)
        idle.sockets.push_back(server.connectAndSend(postHead("application/json", kMaxRequestBodyLength) + "{"));
    // Each client has sent one byte, so each may hold only the first buffer, whatever length it
    // announced. The workers get there in their own time, hence the polling. The memory limit
    // below allows 64 MiB for 40 clients, about 1.6 MiB each, against 16 MiB each for 640 MiB.
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return budget.held() == kClients * kFirstRequestBodyBuffer; }))
        << budget.held();
    // Allocated from the announced lengths, these bodies took 640 MiB.
    EXPECT_LT(peakResidentKiB() - before, 64 * 1024);

    EXPECT_EQ(responseBody(parsing.post("application/json", R"({"a": 1})")), "parsed")
        << "another client is still served";

    // After the shutdown a client can still receive. Its body ends after one byte, and the waiting
    // worker answers 400.
    for (Net::Socket &socket : idle.sockets) {
        socket.shutdown(1);
        EXPECT_EQ(statusLine(CivetTestServer::receiveAll(socket)), "HTTP/1.1 400 Bad Request");
    }
    // The buffers must all be given back. This is polled because a client can have its reply
    // before the worker has released its share.
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return budget.held() == 0; })) << budget.held();
}

TEST(ParseRequestBody, BodiesBeyondTheBudgetAreRefusedWith503)
{
    // The form below fills this exactly: "v=" is 2 bytes and the value 1,048,574, together
    // 1,048,576.
    constexpr uint64_t kLimit = 1024 * 1024;
    RequestBodyBudget budget(kLimit);
    BodyParsing parsing(false, &budget);

    // A client that has sent most of a body the size of the whole budget.
    const QByteArray value(qsizetype(kLimit) - 2, 'v');
    OpenClients slow;
    slow.sockets.push_back(parsing.server().connectAndSend(postHead("application/x-www-form-urlencoded", kLimit) +
                                                           "v=" + value.left(700 * 1024)));
    // The budget counts space taken for buffers and not bytes received: about 700 KiB have
    // arrived, yet the full 1 MiB is held. The refusal below depends on this, so the test stops if
    // it is not reached.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return budget.held() == kLimit; })) << budget.held();

    // This body has only 8 bytes, but the budget has none left.
    const QByteArray refused = parsing.post("application/json", R"({"a": 1})");
    EXPECT_EQ(statusLine(refused), "HTTP/1.1 503 Service Unavailable");
    EXPECT_TRUE(refused.contains("\r\nRetry-After: 5\r\n")) << refused.constData();
    EXPECT_EQ(responseBody(refused), "Server busy receiving other requests");
    EXPECT_FALSE(parsing.outcome().result);
    EXPECT_EQ(parsing.outcome().fields, kUntouched);
    EXPECT_EQ(budget.held(), kLimit) << "the refused body gave back what it took";

    Net::Socket &socket = slow.sockets.front();
    // Sends the remaining 331,774 bytes. The refused request must not have disturbed this one,
    // which now completes.
    CivetTestServer::sendAll(socket, value.mid(700 * 1024));
    EXPECT_EQ(responseBody(CivetTestServer::receiveAll(socket)), "parsed");
    EXPECT_EQ(parsing.outcome().fields.value(QStringLiteral("v")).toString().size(), value.size());
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return budget.held() == 0; })) << budget.held();

    // The same small request that got 503 passes once the budget is free again.
    EXPECT_EQ(responseBody(parsing.post("application/json", R"({"a": 1})")), "parsed");
}

TEST(ParseRequestBody, BodyCutShortIsRefusedWith400)
{
    RequestBodyBudget budget(kMaxPendingRequestBodyBytes);
    BodyParsing parsing(false, &budget);
    // The head announces 1 MiB, but nothing, 4 bytes or 300 KiB follow. The reply must say that
    // the body is incomplete, not that the JSON is invalid, so the missing bytes have to be
    // noticed before parsing.
    for (const QByteArray &sent : {QByteArray(), QByteArray("{\"a\""), QByteArray(300 * 1024, ' ')}) {
        const QByteArray response = parsing.server().exchange(postHead("application/json", 1024 * 1024) + sent, true);
        EXPECT_EQ(statusLine(response), "HTTP/1.1 400 Bad Request") << sent.size();
        EXPECT_EQ(responseBody(response), "Incomplete request body") << sent.size();
        EXPECT_FALSE(parsing.outcome().result);
        EXPECT_EQ(parsing.outcome().fields, kUntouched);
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return budget.held() == 0; })) << budget.held();
    }
}

TEST(ParseRequestBody, BodiesArriveWholeAcrossBufferGrowth)
{
    BodyParsing parsing;
    const qsizetype first = qsizetype(kFirstRequestBodyBuffer);
    // The lengths lie just below, at and above the first buffer size, then at several times that
    // size, where the buffer has to grow. None of the larger ones is a multiple of it.
    for (const qsizetype length : {qsizetype(3), first - 1, first, first + 1, 5 * first + 7, 16 * first + 3}) {
        // Two bytes fewer than length, because "v=" is sent in front of the value.
        QByteArray value(length - 2, Qt::Uninitialized);
        // Steps of 7 run through all 26 letters, and the second term shifts the pattern by one
        // every 4093 bytes, so a block that is lost, repeated or misplaced changes the text. At i
        // = 4093 the sum is 28651 + 1, a multiple of 26, which gives 'a' where the unshifted
        // pattern has 'z'.
        for (qsizetype i = 0; i < value.size(); ++i)
            value[i] = char('a' + (i * 7 + i / 4093) % 26);
        const QByteArray response = parsing.post("application/x-www-form-urlencoded", "v=" + value);
        EXPECT_EQ(responseBody(response), "parsed") << length;
        EXPECT_EQ(parsing.outcome().fields.value(QStringLiteral("v")).toString().toLatin1(), value) << length;
    }
    EXPECT_EQ(RequestBodyBudget::shared().held(), 0u);
}

TEST(RequestBodyBudget, TakesAllOrNothing)
{
    RequestBodyBudget budget(100);
    EXPECT_TRUE(budget.take(60));
    // 60 + 41 is one over the limit. The refused call must take nothing, so 60 stay held and the
    // next 40 fit exactly.
    EXPECT_FALSE(budget.take(41));
    EXPECT_EQ(budget.held(), 60u);
    EXPECT_TRUE(budget.take(40));
    EXPECT_FALSE(budget.take(1));
    // With 100 held, adding UINT64_MAX in 64 bits wraps to 99, which would look as if it fitted.
    EXPECT_FALSE(budget.take(UINT64_MAX)) << "no wrap-around";
    budget.give(100);
    EXPECT_EQ(budget.held(), 0u);
    EXPECT_FALSE(budget.take(101));
    EXPECT_TRUE(budget.take(100));
}

TEST(ParseRequestBody, PlainConnectionIsNotSecure)
{
    BodyParsing parsing;
    parsing.server().get();
    // Checked first because the secure flag means something only if the handler ran.
    EXPECT_TRUE(parsing.outcome().handled);
    EXPECT_FALSE(parsing.outcome().secure);
}

TEST(ParseUrlQuery, FieldsAndDecoding)
{
    struct Case
    {
        const char *query;
        QVariantMap expected;
    };
    // A name without an equals sign gets an empty value, an empty piece between two ampersands
    // gives no field, and only the first equals sign splits. Decoding comes after splitting, so
    // a%3Db stays one value, "a=b". Names are decoded too.
    const Case cases[] = {
        {"a=1+2&b=%2B&a=3", {{"a", "3"}, {"b", "+"}}},
        {"name=%E6%97%A5%E6%9C%AC&x=a%3Db", {{"name", QString::fromUtf8("日本")}, {"x", "a=b"}}},
        {"flag&&x=1=2", {{"flag", ""}, {"x", "1=2"}}},
        {"sp%20ace=+", {{"sp ace", " "}}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseUrlQuery(QString::fromUtf8(c.query)), c.expected) << c.query;
}

TEST(JsonToVariant, EveryKind)
{
    const boost::json::value value =
        boost::json::parse(R"({"null": null, "yes": true, "neg": -5, "big": 18446744073709551615, "half": 1.5,)"
                           R"( "text": "a\u0000b", "list": [1, {"k": "v"}], "ké": "é"})");
    const QVariantMap map = jsonObjectToVariantMap(value.as_object());
    EXPECT_EQ(map.size(), 8);
    EXPECT_FALSE(map.value(QStringLiteral("null")).isValid());
    // value() also gives an invalid QVariant for a missing name, so only contains() shows that the
    // null was kept as a field.
    EXPECT_TRUE(map.contains(QStringLiteral("null")));
    EXPECT_EQ(map.value(QStringLiteral("yes")), QVariant(true));
    EXPECT_EQ(map.value(QStringLiteral("neg")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(map.value(QStringLiteral("neg")).toLongLong(), -5);
    // 2^64 - 1 does not fit a signed 64-bit integer, so this number must come out unsigned while
    // -5 stays signed.
    EXPECT_EQ(map.value(QStringLiteral("big")).typeId(), QMetaType::ULongLong);
    EXPECT_EQ(map.value(QStringLiteral("big")).toULongLong(), 18446744073709551615ull);
    EXPECT_EQ(map.value(QStringLiteral("half")), QVariant(1.5));
    EXPECT_EQ(map.value(QStringLiteral("text")), QVariant(QStringLiteral("a"))) << "cut at the NUL";
    EXPECT_EQ(map.value(QStringLiteral("list")),
              QVariant(QVariantList{qint64(1), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}}));
    EXPECT_EQ(map.value(QString::fromUtf8("ké")), QVariant(QString::fromUtf8("é")));

    EXPECT_EQ(jsonArrayToVariantList(boost::json::array{}), QVariantList());
    EXPECT_EQ(jsonToVariant(boost::json::value("x")), QVariant(QStringLiteral("x")));
}

TEST(SplitPath, SegmentsWithoutEmptyPieces)
{
    struct Case
    {
        const char *path;
        std::vector<std::string> segments;
    };
    // Leading, doubled and trailing slashes add no segments, so an empty path and one made only of
    // slashes both give an empty list.
    const Case cases[] = {
        {"/a//b/", {"a", "b"}},
        {"", {}},
        {"/", {}},
        {"///", {}},
        {"abc", {"abc"}},
        {"/project/3/sync_manifest", {"project", "3", "sync_manifest"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitPath(c.path), c.segments) << c.path;
}
