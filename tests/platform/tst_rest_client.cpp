/*
 * Runs RestClient over real connections against a local TestApiServer that records the requests it
 * receives. init() gives each test function and data row a new server and client. A typical test
 * sets up routes, sends through execute() or executeInBackground(), and compares the outcome with
 * what the server recorded; the redirect helpers are also called directly, without a transfer.
 * Background callbacks write to locals of the test and run only when it processes events, so the
 * tests wait for them with QTRY macros or flush posted events before they check that none ran.
 */
#include "platform/rest_client.h"
#include "rest_test_helpers.h"
#include "test_api_server.h"

#include <QPointer>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Response = TestApiServer::Response;
using Access = TestApiServer::Access;

using rest_test::Params;

Q_DECLARE_METATYPE(TestApiServer::Response)

using rest_test::makeRequest;
using rest_test::outcomeOf;

namespace {

// Turns a blocking call into one string: the message of the TransportError, or "no error, status
// 200" and the like if a reply came. A test that expects a failure can then print what it got
// instead. Exceptions of other types pass through.
QString transportErrorOf(RestClient &client, const RestRequest &request)
{
    try {
        const RestReply reply = client.execute(request);
        return u"no error, status %1"_s.arg(reply.statusCode);
    } catch (const TransportError &error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

class tst_RestClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // Qt Test pairs a function with its _data twin by name and runs it once per row, with init()
    // and cleanup() around each row. Rename both together, or QFETCH finds no data.
    void sendsOnlyOurHeadersAndTheParamsGiven_data();
    void sendsOnlyOurHeadersAndTheParamsGiven();
    void encodesQueryAndFormValues_data();
    void encodesQueryAndFormValues();
    void idStaysOnePathSegment_data();
    void idStaysOnePathSegment();
    void reusesTheConnection();
    void keepsConnectionsForTheNextBatch();
    void executeGoesOnBesideBackgroundWork();
    void waitingForAConnectionIsNoTimeOut();
    void statusOtherThan200IsAReply_data();
    void statusOtherThan200IsAReply();
    void cookiesAreKeptAndShared_data();
    void cookiesAreKeptAndShared();
    void clearedCookiesAreNotSent();
    void followsRedirects_data();
    void followsRedirects();
    void redirectLoopFails();
    void redirectProtocolsNeverDowngrade_data();
    void redirectProtocolsNeverDowngrade();
    void postRedirectsStayInTheirOrigin_data();
    void postRedirectsStayInTheirOrigin();
    void redirectOriginIsResolvedLikeTheTransfer_data();
    void redirectOriginIsResolvedLikeTheTransfer();
    void silentServerEndsInReadTimeout();
    void transportFailuresThrow_data();
    void transportFailuresThrow();
    void tenMegabyteBody();
    void replyPastItsLimitsFails_data();
    void replyPastItsLimitsFails();
    void executeRunsNoEventLoop();
    void backgroundDeliversOnContextThread();
    void backgroundReportsTransportFailure();
    void backgroundSkipsDeletedContext_data();
    void backgroundSkipsDeletedContext();
    void backgroundIsAbandonedWithItsContext_data();
    void backgroundIsAbandonedWithItsContext();
    void abandonsAWholeGroupAtOnce_data();
    void abandonsAWholeGroupAtOnce();
    void destroyingClientCancelsBackgroundWork_data();
    void destroyingClientCancelsBackgroundWork();

private:
    // Members are destroyed in reverse order, so with the server declared first the client goes
    // before it here as well as in cleanup().
    std::unique_ptr<TestApiServer> server;
    std::unique_ptr<RestClient> client;
};

void tst_RestClient::init()
{
    server = std::make_unique<TestApiServer>();
    client = std::make_unique<RestClient>();
    client->setBaseUrl(server->baseUrl());
    client->setTimeouts(5s, 5s); // a fault fails the test instead of hanging it
}

void tst_RestClient::cleanup()
{
    // The client goes first, so its transfers end while the server they talk to still exists.
    client.reset();
    server.reset();
}

void tst_RestClient::sendsOnlyOurHeadersAndTheParamsGiven_data()
{
    QTest::addColumn<RestRequest>("request");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query"); // "-" for no "?" at all
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType"); // empty for none

    QTest::newRow("GET without params")
        << makeRequest(HttpMethod::Get, u"api/about"_s) << QByteArray("GET") << QByteArray("/api/about")
        << QByteArray("-") << QByteArray() << QByteArray();
    QTest::newRow("GET with params in order")
        << makeRequest(HttpMethod::Get, u"api/reports"_s, {{u"reportnumber"_s, u"2"_s}, {u"businessday"_s, u"2016-03-05"_s}})
        << QByteArray("GET") << QByteArray("/api/reports") << QByteArray("reportnumber=2&businessday=2016-03-05")
        << QByteArray() << QByteArray();
    QTest::newRow("POST with form fields")
        << makeRequest(HttpMethod::Post, u"api/login"_s, {{u"username"_s, u"ann"_s}, {u"password"_s, u"s3cret"_s}})
        << QByteArray("POST") << QByteArray("/api/login") << QByteArray("-")
        << QByteArray("username=ann&password=s3cret") << QByteArray("application/x-www-form-urlencoded");
    QTest::newRow("POST with a JSON body")
        << makeRequest(HttpMethod::Post, u"api/store/add"_s, {}, R"({"id":0,"Code":"ST1"})") << QByteArray("POST")
        << QByteArray("/api/store/add") << QByteArray("-") << QByteArray(R"({"id":0,"Code":"ST1"})")
        << QByteArray("application/json");
    const QByteArray bigJson = "[\"" + QByteArray(3 * 1024 * 1024, 'x') + "\"]"; // large enough for curl's Expect
    QTest::newRow("POST with a large JSON body")
        << makeRequest(HttpMethod::Post, u"api/user/save"_s, {}, bigJson) << QByteArray("POST")
        << QByteArray("/api/user/save") << QByteArray("-") << bigJson << QByteArray("application/json");
    QTest::newRow("POST with nothing")
        << makeRequest(HttpMethod::Post, u"api/ping"_s) << QByteArray("POST") << QByteArray("/api/ping")
        << QByteArray("-") << QByteArray() << QByteArray();
    QTest::newRow("DELETE with a query")
        << makeRequest(HttpMethod::Delete, u"api/store/17"_s, {{u"StoreCode"_s, u"ST1"_s}}) << QByteArray("DELETE")
        << QByteArray("/api/store/17") << QByteArray("StoreCode=ST1") << QByteArray() << QByteArray();
}

void tst_RestClient::sendsOnlyOurHeadersAndTheParamsGiven()
{
    QFETCH(RestRequest, request);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    server->route(method, path, Response::json("{}"));

    QCOMPARE(client->execute(request).statusCode, 200);

    const auto sent = server->lastRequest();
    // lastRequest() can come back empty, so this check has to stand before the first use of sent.
    QVERIFY(sent);
    QCOMPARE(sent->method, method);
    QCOMPARE(sent->path, path);
    QCOMPARE(sent->hasQuery, query != "-");
    // "-" is only a mark in the table for a missing query and must not be compared with real query
    // text.
    if (query != "-")
        QCOMPARE(sent->query, query);
    QCOMPARE(sent->body, body);
    QCOMPARE(sent->header("accept"), "application/json, text/plain; q=0.9, text/html;q=0.8,");
    QCOMPARE(sent->header("accept-charset"), "UTF-8, *;q=0.8");
    QCOMPARE(sent->header("accept-encoding"), "identity");
    // Where a row has no content type, both sides are empty. The list of names below is what tells
    // an absent header from an empty one.
    QCOMPARE(sent->header("content-type"), contentType);

    QList<QByteArray> expected = {"host", "accept", "accept-charset", "accept-encoding"};
    // Goes by the method and not by the body: the "POST with nothing" row sends a content-length
    // too.
    if (method == "POST")
        expected.append("content-length");
    if (!contentType.isEmpty())
        expected.append("content-type");
    // The order of the headers is not under test, so both lists are sorted. They are compared
    // whole, so one header too many fails just like one too few.
    QList<QByteArray> names = sent->headerNames();
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    QCOMPARE(names, expected); // no user-agent, authorization, expect or cookie of ours
}

void tst_RestClient::encodesQueryAndFormValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("encoded");
    // A space becomes %20 in form bodies as well as in queries, not "+". A real plus sign goes out
    // as %2B, as the row after next shows.
    QTest::newRow("space") << u"Uptown Bistro"_s << QByteArray("Uptown%20Bistro");
    QTest::newRow("separators") << u"a&b=c?d#e"_s << QByteArray("a%26b%3Dc%3Fd%23e");
    QTest::newRow("plus and percent") << u"50%+1"_s << QByteArray("50%25%2B1");
    // Encoding works on UTF-8 bytes: ü is C3 BC and € is E2 82 AC, with one %XX for each byte.
    QTest::newRow("non-ASCII") << u"Müller €"_s << QByteArray("M%C3%BCller%20%E2%82%AC");
    // A raw line break in a value could end the line it stands in and start a header of its own,
    // so both of its characters must be encoded.
    QTest::newRow("CR LF") << u"x\r\nHost: evil"_s << QByteArray("x%0D%0AHost%3A%20evil");
    QTest::newRow("unreserved stay") << u"A-z_0.9~"_s << QByteArray("A-z_0.9~");
    QTest::newRow("empty") << QString() << QByteArray();
}

void tst_RestClient::encodesQueryAndFormValues()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, encoded);
    server->route("GET", "/api/q", Response::json("{}"));
    server->route("POST", "/api/f", Response::json("{}"));

    // The second parameter has a space and an ampersand in its name, so names are shown to be
    // encoded like values.
    client->execute(makeRequest(HttpMethod::Get, u"api/q"_s, {{u"v"_s, value}, {u"n a&me"_s, u"2"_s}}));
    client->execute(makeRequest(HttpMethod::Post, u"api/f"_s, {{u"v"_s, value}, {u"n a&me"_s, u"2"_s}}));

    const QList<TestApiServer::Request> sent = server->requests();
    QCOMPARE(sent.size(), 2);
    // The separators stay bare and the rest is encoded. For the "separators" row the whole text is
    // v=a%26b%3Dc%3Fd%23e&n%20a%26me=2, the same for the query and the form body.
    const QByteArray wire = "v=" + encoded + "&n%20a%26me=2";
    QCOMPARE(sent[0].query, wire);
    QCOMPARE(sent[1].body, wire);
    const Params decoded = {{u"v"_s, value}, {u"n a&me"_s, u"2"_s}};
    // Decoding must give back the original pairs in their order, with the empty value still
    // present as a pair.
    QCOMPARE(sent[0].queryItems(), decoded);
    QCOMPARE(sent[1].formFields(), decoded);
}

void tst_RestClient::idStaysOnePathSegment_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("segment");
    QTest::newRow("digits") << u"17"_s << QByteArray("17");
    QTest::newRow("parent step") << u"../x"_s << QByteArray("..%2Fx");
    // Dots need no escaping by the usual rules, but a segment of just ".." means the parent
    // directory. The dots are therefore encoded here, while in "../x" encoding the slash is enough
    // to keep one harmless segment.
    QTest::newRow("bare parent") << u".."_s << QByteArray("%2E%2E");
    QTest::newRow("bare dot") << u"."_s << QByteArray("%2E");
    QTest::newRow("slash and query") << u"1/2?a=b"_s << QByteArray("1%2F2%3Fa%3Db");
    QTest::newRow("fragment and space") << u"a b#c"_s << QByteArray("a%20b%23c");
    // The percent sign itself becomes %25. Left as it is, "%41" would be decoded to "A", which is
    // another id.
    QTest::newRow("percent") << u"%41"_s << QByteArray("%2541");
    QTest::newRow("backslash") << u"..\\x"_s << QByteArray("..%5Cx");
    QTest::newRow("non-ASCII") << u"Ü"_s << QByteArray("%C3%9C");
}

void tst_RestClient::idStaysOnePathSegment()
{
    QFETCH(QString, id);
    QFETCH(QByteArray, segment);
    const QString resource = resourceWithId(u"api/store/"_s, id);
    QCOMPARE(resource, u"api/store/"_s + QString::fromLatin1(segment));

    client->execute(makeRequest(HttpMethod::Get, resource));
    const auto sent = server->lastRequest();
    QVERIFY(sent);
    // Checks the path on the wire apart from the helper's result, since a URL can still be
    // normalized between the two.
    QCOMPARE(sent->path, "/api/store/" + segment);
    QVERIFY(!sent->hasQuery);
}

void tst_RestClient::reusesTheConnection()
{
    server->route("GET", "/api/about", Response::json(R"({"name":"x"})"));
    server->route("POST", "/api/login", Response::json("{}"));
    client->execute(makeRequest(HttpMethod::Get, u"api/about"_s));
    client->execute(makeRequest(HttpMethod::Post, u"api/login"_s, {{u"a"_s, u"b"_s}}));
    // No route exists for this path, so the third request ends in an error reply. Even that must
    // leave the connection open for use.
    client->execute(makeRequest(HttpMethod::Get, u"api/missing"_s));
    QCOMPARE(server->requestCount(), 3);
    QCOMPARE(server->connectionCount(), 1);
}

void tst_RestClient::keepsConnectionsForTheNextBatch()
{
    // The delay makes the requests overlap. With instant replies one connection might serve them
    // all, and the lower bound of two below would not hold.
    server->route("GET", "/api/reports", Response::json(R"({"r":1})").withDelay(50ms));
    QObject context;
    QStringList outcomes;
    // Sends 15 requests and waits for all of them. Success and failure both append one string, so
    // the size counts finished requests, and comparing with 15 equal strings makes the order of
    // arrival irrelevant.
    auto batch = [&] {
        outcomes.clear();
        for (int i = 0; i < 15; ++i)
            client->executeInBackground(
                makeRequest(HttpMethod::Get, u"api/reports"_s, {{u"reportnumber"_s, QString::number(i)}}), &context,
                [&](const RestReply &reply) { outcomes.append(QString::number(reply.statusCode) + u' ' + reply.bodyText()); },
                [&](const QString &error) { outcomes.append(error); });
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 15, 10000);
        QCOMPARE(outcomes, QStringList(15, uR"(200 {"r":1})"_s));
    };

    batch();
    const int opened = server->connectionCount();
    // Several at once, and never more than six: the rest waited for a free one.
    QVERIFY2(opened >= 2 && opened <= 6, qPrintable(QString::number(opened)));
    batch();
    // A blocking call takes its connection from the same set, as the unchanged count below shows.
    QCOMPARE(client->execute(makeRequest(HttpMethod::Get, u"api/reports"_s)).statusCode, 200);
    QCOMPARE(server->connectionCount(), opened);
    // Two batches of 15 and the one blocking request make 31.
    QCOMPARE(server->requestCount(), 31);
}

void tst_RestClient::executeGoesOnBesideBackgroundWork()
{
    // The delay of one second keeps the three background requests unanswered while the blocking
    // one runs.
    server->route("GET", "/api/reports", Response::json("{}").withDelay(1s));
    server->route("GET", "/api/about", Response::json(R"({"name":"x"})"));
    QObject context;
    int done = 0;
    for (int i = 0; i < 3; ++i)
        client->executeInBackground(makeRequest(HttpMethod::Get, u"api/reports"_s), &context,
                                    [&](const RestReply &) { ++done; });
    // Waits until the server has all three, so that execute() really runs beside transfers in
    // progress and not ahead of them.
    QTRY_COMPARE(server->requestCount(), 3);

    QCOMPARE(client->execute(makeRequest(HttpMethod::Get, u"api/about"_s)).body, QByteArray(R"({"name":"x"})"));
    QCOMPARE(client->pendingBackgroundRequests(), 3); // it did not wait for them
    QTRY_COMPARE(done, 3);
}

void tst_RestClient::waitingForAConnectionIsNoTimeOut()
{
    // With at most six connections, 13 requests take three rounds of 600 ms: six, six and one. The
    // last would start after about 1200 ms and end after about 1800 ms, beyond both limits set
    // below if these counted from the moment of queuing.
    server->route("GET", "/api/reports", Response::json("{}").withDelay(600ms));
    // Each time-out counts from the request's own connection, not from its turn in the queue.
    client->setTimeouts(200ms, 1s);
    QObject context;
    QStringList outcomes;
    for (int i = 0; i < 13; ++i)
        client->executeInBackground(
            makeRequest(HttpMethod::Get, u"api/reports"_s), &context,
            [&](const RestReply &reply) { outcomes.append(QString::number(reply.statusCode)); },
            [&](const QString &error) { outcomes.append(error); });
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 13, 10000);
    // A time-out would put its message in the list in place of a "200".
    QCOMPARE(outcomes, QStringList(13, u"200"_s));
}

void tst_RestClient::statusOtherThan200IsAReply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("500") << 500 << QByteArray("Internal Server Error") << QByteArray("Error: connect ECONNREFUSED<br>");
    QTest::newRow("free phrase") << 401 << QByteArray("Login Failed For This User") << QByteArray(R"({"message":"No"})");
    // The three escaped bytes are one UTF-8 character, an en dash, so the phrase comes out right
    // only if it is decoded as UTF-8.
    QTest::newRow("UTF-8 phrase") << 403 << QByteArray("Zugriff verweigert \xe2\x80\x93 gesperrt") << QByteArray();
    QTest::newRow("no phrase") << 404 << QByteArray() << QByteArray("<html></html>");
    // The phrase has to come from the server's status line; one derived from the code would read
    // "OK" here.
    QTest::newRow("200 odd phrase") << 200 << QByteArray("Fine") << QByteArray("[]");
}

void tst_RestClient::statusOtherThan200IsAReply()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, body);
    server->route("GET", "/api/x", Response::text(status, body).withReason(reason));

    // An error status is returned like a success, and only transport failures throw. Callers have
    // to look at statusCode themselves.
    const RestReply reply = client->execute(makeRequest(HttpMethod::Get, u"api/x"_s));
    QCOMPARE(reply.statusCode, status);
    QCOMPARE(reply.statusText, QString::fromUtf8(reason));
    QCOMPARE(reply.body, body);
}

// The rows cover both ways of sending for the login and for the request after it, since a cookie
// set through one must be sent by the other.
void tst_RestClient::cookiesAreKeptAndShared_data()
{
    QTest::addColumn<bool>("loginInBackground");
    QTest::addColumn<bool>("nextInBackground");
    QTest::newRow("blocking, then blocking") << false << false;
    QTest::newRow("blocking, then background") << false << true;
    QTest::newRow("background, then blocking") << true << false;
    QTest::newRow("background, then background") << true << true;
}

void tst_RestClient::cookiesAreKeptAndShared()
{
    QFETCH(bool, loginInBackground);
    QFETCH(bool, nextInBackground);
    TestApiServer &api = *server;
    // Routes now need a session and answer 401 without one. The login route is marked Public, as
    // it has to be reachable before a session exists.
    api.setRequireSession(true);
    api.route("POST", "/api/login",
              [&api](const TestApiServer::Request &) { return Response::json("{}").withHeader("Set-Cookie", api.startSession()); },
              Access::Public);
    api.route("GET", "/api/store", Response::json("[]"));

    QObject context;
    // Sends a request either way and returns its status, so the checks below read alike for both.
    auto run = [&](const RestRequest &request, bool inBackground) {
        if (!inBackground)
            return client->execute(request).statusCode;
        // Zero is no HTTP status, so it can stand for "no reply yet".
        int status = 0;
        client->executeInBackground(request, &context, [&](const RestReply &reply) { status = reply.statusCode; });
        (void)QTest::qWaitFor([&] { return status != 0; }, 10000); // a miss shows as status 0
        return status;
    };

    // Proves that the route is closed before the login, so that the 200 further down can be put
    // down to the cookie.
    QCOMPARE(run(makeRequest(HttpMethod::Get, u"api/store"_s), false), 401);
    QCOMPARE(run(makeRequest(HttpMethod::Post, u"api/login"_s, {{u"username"_s, u"a"_s}}), loginInBackground), 200);
    QCOMPARE(client->cookies(), QList<QByteArray>{"tdcsession=" + api.sessionId()});
    QCOMPARE(run(makeRequest(HttpMethod::Get, u"api/store"_s), nextInBackground), 200);
    QCOMPARE(api.lastRequest()->cookie("tdcsession"), api.sessionId());
}

void tst_RestClient::clearedCookiesAreNotSent()
{
    // Both cookies match /api/store. The one with the longer path goes first, hence "b=2; a=1"
    // below although a was set first.
    server->route("GET", "/api/login", Response::json("{}").withHeader("Set-Cookie", "a=1; Path=/").withHeader("Set-Cookie", "b=2; Path=/api"));
    server->route("GET", "/api/store", Response::json("[]"));
    client->execute(makeRequest(HttpMethod::Get, u"api/login"_s));
    client->execute(makeRequest(HttpMethod::Get, u"api/store"_s));
    QCOMPARE(server->lastRequest()->header("cookie"), "b=2; a=1");

    client->clearCookies();
    QVERIFY(client->cookies().isEmpty());
    client->execute(makeRequest(HttpMethod::Get, u"api/store"_s));
    QVERIFY(!server->lastRequest()->hasHeader("cookie"));
}

void tst_RestClient::followsRedirects_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location"); // "@" stands for the server's base URL
    QTest::addColumn<QByteArray>("finalMethod");
    QTest::newRow("302 relative") << QByteArray("GET") << 302 << QByteArray("/api/new") << QByteArray("GET");
    QTest::newRow("301 absolute") << QByteArray("GET") << 301 << QByteArray("@/api/new") << QByteArray("GET");
    QTest::newRow("303 after POST") << QByteArray("POST") << 303 << QByteArray("/api/new") << QByteArray("GET");
    // "new" is resolved against /api/old, the address that sent the redirect, and so leads to
    // /api/new.
    QTest::newRow("307 keeps POST") << QByteArray("POST") << 307 << QByteArray("new") << QByteArray("POST");
}

void tst_RestClient::followsRedirects()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, finalMethod);
    // The port is known only once the server runs, so the table holds a mark that is filled in
    // here.
    location.replace("@", server->baseUrl().toUtf8());
    server->route(method, "/api/old", Response::redirect(location, status).withReason("Go Elsewhere"));
    // A 307 keeps the method, so /api/old is reached with the method of the row. The chain is hop,
    // old, new, which makes the three requests counted below.
    server->route(method, "/api/hop", Response::redirect("/api/old", 307));
    // Only the expected final method gets a route, so arriving with another one does not count as
    // success.
    server->route(finalMethod, "/api/new", Response::json(R"({"ok":true})"));

    const HttpMethod httpMethod = method == "POST" ? HttpMethod::Post : HttpMethod::Get;
    const RestReply reply = client->execute(makeRequest(httpMethod, u"api/hop"_s, {{u"a"_s, u"1"_s}}));
    QCOMPARE(reply.statusCode, 200);
    QCOMPARE(reply.statusText, u"OK"_s); // the final status line, not a redirect's
    QCOMPARE(reply.body, R"({"ok":true})");
    const QList<TestApiServer::Request> sent = server->requests();
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.last().method, finalMethod);
    QCOMPARE(sent.last().path, "/api/new");
}

void tst_RestClient::redirectLoopFails()
{
    server->route("GET", "/api/a", Response::redirect("/api/b"));
    server->route("GET", "/api/b", Response::redirect("/api/a"));
    const QString error = transportErrorOf(*client, makeRequest(HttpMethod::Get, u"api/a"_s));
    QVERIFY2(error.contains(u"redirect"_s, Qt::CaseInsensitive), qPrintable(error));
    QCOMPARE(server->requestCount(), 11); // the first request and ten redirects
}

void tst_RestClient::redirectProtocolsNeverDowngrade_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QByteArray>("protocols");
    QTest::addColumn<bool>("downgrade");
    // The same host makes no difference: leaving https is a downgrade wherever the redirect leads.
    QTest::newRow("https to http") << u"https://cloud.example:443/api/x"_s << QByteArray("http://cloud.example/api/x") << QByteArray("https") << true;
    // Schemes are compared without regard to case, and the blank before the address must not hide
    // the scheme.
    QTest::newRow("upper-case schemes") << u"HTTPS://cloud.example/api/x"_s << QByteArray(" HTTP://elsewhere/") << QByteArray("https") << true;
    QTest::newRow("https to https") << u"https://a/x"_s << QByteArray("https://b/y") << QByteArray("https") << false;
    QTest::newRow("https relative") << u"https://a/x"_s << QByteArray("/y") << QByteArray("https") << false;
    // An address that starts with "//" takes over the scheme of the request. The "http:" here is
    // part of the path and must not be read as a scheme.
    QTest::newRow("https scheme-relative") << u"https://a/x"_s << QByteArray("//b/http:") << QByteArray("https") << false;
    QTest::newRow("http to http") << u"http://a/x"_s << QByteArray("http://b/y") << QByteArray("http,https") << false;
    QTest::newRow("http to https") << u"http://a/x"_s << QByteArray("https://b/y") << QByteArray("http,https") << false;
    // The whole scheme has to match; a name that merely begins with "https" gets the treatment of
    // a plain one.
    QTest::newRow("httpsx is no https") << u"httpsx://a/x"_s << QByteArray("http://b/y") << QByteArray("http,https") << false;
}

void tst_RestClient::redirectProtocolsNeverDowngrade()
{
    QFETCH(QString, from);
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, protocols);
    QFETCH(bool, downgrade);
    QCOMPARE(redirectProtocolsFor(from), protocols);
    QCOMPARE(isHttpsDowngrade(from, location), downgrade);
}

void tst_RestClient::postRedirectsStayInTheirOrigin_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location"); // "@" stands for this server, "%" for the other one
    QTest::addColumn<bool>("followed");
    QTest::newRow("POST 307 to another origin") << QByteArray("POST") << 307 << QByteArray("%/api/new") << false;
    QTest::newRow("POST 308 to another origin") << QByteArray("POST") << 308 << QByteArray("%/api/new") << false;
    QTest::newRow("POST 302 to another origin") << QByteArray("POST") << 302 << QByteArray("%/api/new") << false;
    // A 303 would turn the POST into a GET without its form fields, yet it is refused all the
    // same.
    QTest::newRow("POST 303 to another origin") << QByteArray("POST") << 303 << QByteArray("%/api/new") << false;
    QTest::newRow("POST 307 to the same origin, absolute") << QByteArray("POST") << 307 << QByteArray("@/api/new") << true;
    QTest::newRow("POST 307 to the same origin, relative") << QByteArray("POST") << 307 << QByteArray("new") << true;
    // Origins are compared by the host as written, not by the machine it resolves to, so another
    // name for the same server and port counts as foreign.
    QTest::newRow("POST 307 to the same port by another name")
        << QByteArray("POST") << 307 << QByteArray("http://localhost:@port/api/new") << false;
    // The first redirect is allowed and the second is not, so each step of a chain has to be
    // checked and not just the first.
    QTest::newRow("POST 307 within, then out") << QByteArray("POST") << 307 << QByteArray("/api/hop") << false;
    // An address that cannot be parsed counts as foreign. Its markup serves the check below that
    // the error text repeats nothing of it.
    QTest::newRow("POST 307 to an unreadable address") << QByteArray("POST") << 307 << QByteArray("http://[::1/<b>x</b>") << false;
    // The restriction is for POST; a GET may go on to another origin.
    QTest::newRow("GET 307 to another origin") << QByteArray("GET") << 307 << QByteArray("%/api/new") << true;
}

void tst_RestClient::postRedirectsStayInTheirOrigin()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    QFETCH(bool, followed);
    // A second server on a port of its own is a different origin even though it runs on the same
    // machine.
    TestApiServer other;
    // "@port" has to be replaced before "@". The other way round, the base URL would be put in and
    // the word "port" left behind it.
    location.replace("@port", QByteArray::number(server->port()));
    location.replace("@", server->baseUrl().toUtf8());
    location.replace("%", other.baseUrl().toUtf8());
    server->route(method, "/api/login", Response::redirect(location, status));
    server->route(method, "/api/hop", Response::redirect(other.baseUrl().toUtf8() + "/api/new", 307));
    const QByteArray finalMethod = status == 303 ? QByteArray("GET") : method;
    // Both servers could answer the final request, so a redirect followed by mistake would show as
    // a 200 and not be hidden behind a 404.
    for (TestApiServer *peer : {server.get(), &other})
        peer->route(finalMethod, "/api/new", Response::json(R"({"ok":true})"));

    const HttpMethod httpMethod = method == "POST" ? HttpMethod::Post : HttpMethod::Get;
    const RestRequest login = makeRequest(httpMethod, u"api/login"_s, {{u"username"_s, u"ann"_s}, {u"password"_s, u"s3cret"_s}});
    const QString outcome = outcomeOf(*client, login, false);
    if (followed) {
        // The body {"ok":true} is 11 bytes long.
        QCOMPARE(outcome, u"status 200, 11 bytes"_s);
        return;
    }
    QVERIFY2(outcome.startsWith(u"A redirect to "_s) && outcome.contains(u"was refused"_s), qPrintable(outcome));
    QVERIFY2(!outcome.contains(u'<'), qPrintable(outcome)); // nothing of the server's own text
    // The refusal has to come before anything is sent, so the other server must not have seen a
    // request with the user name and password.
    QCOMPARE(other.requestCount(), 0);
    QVERIFY(server->requestsTo("/api/new").isEmpty());
    // The same request in the background must fail with the same text as the blocking one.
    QCOMPARE(outcomeOf(*client, login, true), outcome);
}

void tst_RestClient::redirectOriginIsResolvedLikeTheTransfer_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("stays");
    // From https://cloud.example/api/login, the origin of the request.
    QTest::newRow("relative path") << QByteArray("/api/x") << true;
    QTest::newRow("relative name") << QByteArray("x?y=1") << true;
    // Port 443 is the default for https, so spelling it out does not change the origin.
    QTest::newRow("default port spelled out") << QByteArray("https://cloud.example:443/x") << true;
    QTest::newRow("host in other case") << QByteArray("https://CLOUD.Example/x") << true;
    QTest::newRow("blanks around") << QByteArray("  /x ") << true;
    QTest::newRow("other port") << QByteArray("https://cloud.example:8443/x") << false;
    QTest::newRow("plain http") << QByteArray("http://cloud.example/x") << false;
    QTest::newRow("other host") << QByteArray("https://evil.example/x") << false;
    // The host must match as a whole; here the expected name is only the beginning of a longer
    // one.
    QTest::newRow("longer host") << QByteArray("https://cloud.example.evil.example/x") << false;
    QTest::newRow("scheme-relative") << QByteArray("//evil.example/x") << false;
    // What stands before the "@" is user info, so the host of this address is evil.example.
    QTest::newRow("user info") << QByteArray("https://cloud.example@evil.example/x") << false;
    // The "#" ends the host part. The "@" after it belongs to the fragment and does not turn what
    // precedes it into user info.
    QTest::newRow("fragment at") << QByteArray("https://evil.example#@cloud.example/") << false;
    // Without a host there is no origin to compare, and the answer is no.
    QTest::newRow("no host") << QByteArray("https://") << false;
}

void tst_RestClient::redirectOriginIsResolvedLikeTheTransfer()
{
    QFETCH(QByteArray, location);
    QFETCH(bool, stays);
    QCOMPARE(redirectStaysInOrigin(u"https://cloud.example/api/login"_s, u"https://cloud.example/api/login"_s, location),
             stays);
}

void tst_RestClient::silentServerEndsInReadTimeout()
{
    server->route("GET", "/api/silent", Response::silent());
    server->route("GET", "/api/slow", Response::json("{}").withDelay(1500ms));
    server->route("GET", "/api/about", Response::json("{}"));
    // Only the second limit is cut short. It governs the wait for the server's bytes, and its
    // value turns up in the message below.
    client->setTimeouts(5s, 300ms);

    const QString error = transportErrorOf(*client, makeRequest(HttpMethod::Get, u"api/silent"_s));
    QCOMPARE(error, u"The server sent no reply for 300 ms."_s);
    // A reply after 1500 ms is too late for a limit of 300 ms. Only the fact of a failure matters
    // here, and transportErrorOf() starts with "no error" if a reply came.
    QVERIFY(!transportErrorOf(*client, makeRequest(HttpMethod::Get, u"api/slow"_s)).startsWith(u"no error"_s));

    // The client goes on working after a time-out; a reply slower than the limit still
    // arrives once the limit is raised.
    QCOMPARE(client->execute(makeRequest(HttpMethod::Get, u"api/about"_s)).statusCode, 200);
    client->setTimeouts(5s, 5s);
    QCOMPARE(client->execute(makeRequest(HttpMethod::Get, u"api/slow"_s)).statusCode, 200);
}

void tst_RestClient::transportFailuresThrow_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("mentions");

    // Listening makes the system pick a free port, and closing the socket again leaves a port
    // where connections are refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 freePort = closed.serverPort();
    closed.close();

    QTest::newRow("connection refused") << u"http://127.0.0.1:%1"_s.arg(freePort) << u"connect"_s;
    QTest::newRow("no base URL") << QString() << u"URL"_s;
    QTest::newRow("file scheme") << u"file:///etc"_s << u"file"_s;
    QTest::newRow("ftp scheme") << u"ftp://127.0.0.1:%1"_s.arg(freePort) << u"ftp"_s;
}

void tst_RestClient::transportFailuresThrow()
{
    QFETCH(QString, baseUrl);
    QFETCH(QString, mentions);
    // Unusable addresses are accepted here without an exception; the failure comes out of
    // execute() as a TransportError.
    client->setBaseUrl(baseUrl);
    const QString error = transportErrorOf(*client, makeRequest(HttpMethod::Get, u"api/about"_s));
    QVERIFY2(error.contains(mentions, Qt::CaseInsensitive), qPrintable(error));
}

void tst_RestClient::tenMegabyteBody()
{
    // Each block of 4096 bytes starts with the next letter: offset 0 has "a", 4096 has "b", and
    // after 26 blocks it begins again. Lost or swapped blocks show up this way, which they would
    // not in a uniform body.
    QByteArray body(10 * 1024 * 1024, 'x');
    for (qsizetype i = 0; i < body.size(); i += 4096)
        body[i] = char('a' + (i / 4096) % 26);
    server->route("GET", "/api/big", Response::text(200, body));
    const RestReply reply = client->execute(makeRequest(HttpMethod::Get, u"api/big"_s));
    QCOMPARE(reply.statusCode, 200);
    QCOMPARE(reply.body.size(), body.size());
    QVERIFY(reply.body == body);
}

void tst_RestClient::replyPastItsLimitsFails_data()
{
    QTest::addColumn<Response>("response");
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("outcome");
    const QByteArray kilobyte(1024, 'k');
    const QByteArray megabyte = kilobyte.repeated(1024);
    const QString late = u"The server did not complete its reply within 400 ms."_s;
    const QString large = u"The server's reply is larger than 1 MB."_s;
    // Every byte comes well within the read time-out; only the whole takes too long.
    QTest::newRow("dripping body") << Response::json(QByteArray(200, ' ') + "{}").withDrip(20ms) << false << late;
    QTest::newRow("dripping body, background") << Response::json(QByteArray(200, ' ') + "{}").withDrip(20ms) << true << late;
    // The deadline of 400 ms runs out long before the read time-out of 5 s, so its message is the
    // one expected.
    QTest::newRow("silent") << Response::silent() << false << late;
    // The server offers 512 MB. The outcome names the size, so the cap has to end the transfer
    // before the deadline does.
    QTest::newRow("endless body") << Response::stream(kilobyte, 512LL * 1024 * 1024) << false << large;
    QTest::newRow("endless body, background") << Response::stream(kilobyte, 512LL * 1024 * 1024) << true << large;
    // One byte over the cap, once with the length announced and, in the next row, without. The
    // first can be known from the header, the second only by counting what arrives.
    QTest::newRow("declared length over the cap") << Response::text(200, megabyte + 'x') << false << large;
    QTest::newRow("undeclared length one past") << Response::stream(kilobyte, megabyte.size() + 1) << false << large;
    // The cap is inclusive: 1048576 bytes pass and 1048577 fail.
    QTest::newRow("exactly the cap") << Response::text(200, megabyte) << false << u"status 200, 1048576 bytes"_s;
    QTest::newRow("undeclared, exactly the cap") << Response::stream(kilobyte, megabyte.size()) << true
                                                 << u"status 200, 1048576 bytes"_s;
}

void tst_RestClient::replyPastItsLimitsFails()
{
    QFETCH(Response, response);
    QFETCH(bool, inBackground);
    QFETCH(QString, outcome);
    server->route("GET", "/api/reports", response);
    server->route("GET", "/api/about", Response::json("{}"));
    // The read time-out stays generous, so in the slow rows only the total deadline can strike.
    client->setTimeouts(5s, 5s);
    client->setTotalDeadline(400ms);
    client->setMaxReplyBytes(1024 * 1024);

    // outcomeOf() gives blocking and background requests the same form of result, so one expected
    // string serves both.
    QCOMPARE(outcomeOf(*client, makeRequest(HttpMethod::Get, u"api/reports"_s), inBackground), outcome);
    // The client goes on working afterwards.
    QCOMPARE(outcomeOf(*client, makeRequest(HttpMethod::Get, u"api/about"_s), inBackground), u"status 200, 2 bytes"_s);

    // Zero is rejected and does not mean "no limit".
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, client->setTotalDeadline(0ms));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, client->setMaxReplyBytes(0));
}

void tst_RestClient::executeRunsNoEventLoop()
{
    server->route("GET", "/api/slow", Response::json("{}").withDelay(200ms));
    bool timerFired = false;
    // A zero timer fires as soon as an event loop runs, so it betrays any event processing inside
    // execute() during the 200 ms wait.
    QTimer::singleShot(0, this, [&] { timerFired = true; });

    QCOMPARE(client->execute(makeRequest(HttpMethod::Get, u"api/slow"_s)).statusCode, 200);
    QVERIFY(!timerFired);
    // Shows that the timer was working and had only been waiting for events; without this, the
    // check above could pass for the wrong reason.
    QTRY_VERIFY(timerFired);
}

void tst_RestClient::backgroundDeliversOnContextThread()
{
    // The first request is the slowest, so replies are likely to arrive in another order than they
    // were sent.
    server->route("GET", "/api/store", Response::json("[1]").withDelay(100ms));
    server->route("GET", "/api/user", Response::json("[2]"));
    QObject context;
    QList<QByteArray> bodies;
    bool offThread = false;
    bool failed = false;
    // The last resource has no route. Its 404 must reach the reply callback, as failed stays false
    // only if no error callback runs.
    for (const QString &resource : {u"api/store"_s, u"api/user"_s, u"api/none"_s}) {
        client->executeInBackground(
            makeRequest(HttpMethod::Get, resource), &context,
            [&](const RestReply &reply) {
                // Collects the result over all callbacks, so a single one on the wrong thread is
                // enough to fail the test.
                offThread |= QThread::currentThread() != context.thread();
                bodies.append(QByteArray::number(reply.statusCode) + ' ' + reply.body);
            },
            [&](const QString &) { failed = true; });
    }
    QTRY_COMPARE(bodies.size(), 3);
    // The wait above ends at the third body. Finishing the work and flushing the queue gives a
    // surplus delivery the chance to show up in the list.
    client->waitForBackgroundWork();
    QCoreApplication::sendPostedEvents();
    // The order of completion is not fixed, so the bodies are sorted before they are compared.
    std::sort(bodies.begin(), bodies.end());
    QCOMPARE(bodies, (QList<QByteArray>{R"(200 [1])", R"(200 [2])", R"(404 {"message":"No such resource."})"}));
    QVERIFY(!offThread);
    QVERIFY(!failed);
}

void tst_RestClient::backgroundReportsTransportFailure()
{
    server->route("GET", "/api/silent", Response::silent());
    client->setTimeouts(5s, 200ms);
    QObject context;
    QString error;
    bool done = false;
    client->executeInBackground(
        makeRequest(HttpMethod::Get, u"api/silent"_s), &context, [&](const RestReply &) { done = true; },
        [&](const QString &text) {
            QCOMPARE(QThread::currentThread(), context.thread());
            error = text;
        });
    QTRY_VERIFY(!error.isEmpty());
    QCOMPARE(error, u"The server sent no reply for 200 ms."_s);
    QVERIFY(!done);

    // A null context is reported at once by an exception from the call, not later through the
    // error callback.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             client->executeInBackground(makeRequest(HttpMethod::Get, u"api/x"_s), nullptr, {}));
}

void tst_RestClient::backgroundSkipsDeletedContext_data()
{
    QTest::addColumn<bool>("replyFirst");
    QTest::newRow("deleted while the request runs") << false;
    QTest::newRow("deleted with the reply queued") << true;
}

void tst_RestClient::backgroundSkipsDeletedContext()
{
    QFETCH(bool, replyFirst);
    // With no delay the reply can be queued before the screen is deleted; with 200 ms the deletion
    // falls while the request is still under way.
    server->route("GET", "/api/store", Response::json("[]").withDelay(replyFirst ? 0ms : 200ms));
    struct Screen : QObject
    {
        int replies = 0;
    };
    auto *screen = new Screen;
    int calls = 0;
    // Touching the screen after its deletion is what AddressSanitizer would report.
    client->executeInBackground(
        makeRequest(HttpMethod::Get, u"api/store"_s), screen,
        [screen, &calls](const RestReply &) {
            ++screen->replies;
            ++calls;
        },
        [screen, &calls](const QString &) {
            ++screen->replies;
            ++calls;
        });
    if (replyFirst) {
        // Returns once the work is done but without delivering the callback, so the screen is
        // deleted between the two.
        client->waitForBackgroundWork();
        delete screen;
    } else {
        // The request has to be at the server first, or the deletion would hit one that was never
        // sent.
        QTRY_COMPARE(server->requestCount(), 1);
        delete screen;
        client->waitForBackgroundWork();
    }
    QCOMPARE(server->requestCount(), 1);
    // Gives a callback that is still queued its chance to run. Without this, calls would be zero
    // simply because no events were processed.
    QCoreApplication::sendPostedEvents();
    // A plain sendPostedEvents() can leave deferred deletions waiting, so they are asked for by
    // type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(calls, 0);
}

void tst_RestClient::backgroundIsAbandonedWithItsContext_data()
{
    QTest::addColumn<Response>("response");
    QTest::newRow("silent server") << Response::silent();
    QTest::newRow("body on its way") << Response::json(QByteArray(100'000, ' ') + "{}").withDrip(10ms);
}

void tst_RestClient::backgroundIsAbandonedWithItsContext()
{
    QFETCH(Response, response);
    server->route("GET", "/api/reports", response);
    // With all limits at ten minutes, nothing but the deletion of the context can end the request
    // while the test runs.
    client->setTimeouts(600s, 600s);
    client->setTotalDeadline(600s);
    auto *screen = new QObject;
    int calls = 0;
    client->executeInBackground(
        makeRequest(HttpMethod::Get, u"api/reports"_s), screen, [&](const RestReply &) { ++calls; },
        [&](const QString &) { ++calls; });
    QTRY_COMPARE(server->requestCount(), 1);
    QCOMPARE(client->pendingBackgroundRequests(), 1);

    delete screen;
    QTRY_COMPARE(client->pendingBackgroundRequests(), 0); // the transfer ended, not the server
    QCoreApplication::sendPostedEvents();
    QCOMPARE(calls, 0);

    // Other requests are untouched by the abandoned one.
    server->route("GET", "/api/about", Response::json("{}"));
    QCOMPARE(outcomeOf(*client, makeRequest(HttpMethod::Get, u"api/about"_s), true), u"status 200, 2 bytes"_s);
}

void tst_RestClient::abandonsAWholeGroupAtOnce_data()
{
    QTest::addColumn<bool>("destroyContext");
    QTest::newRow("context destroyed") << true;
    QTest::newRow("requests cancelled") << false;
}

void tst_RestClient::abandonsAWholeGroupAtOnce()
{
    QFETCH(bool, destroyContext);
    // Silent replies keep their connections busy, so the rest of the group and the request of the
    // other context stay queued.
    server->route("GET", "/api/reports", Response::silent());
    server->route("GET", "/api/about", Response::json("{}"));
    client->setTimeouts(600s, 600s);
    client->setTotalDeadline(600s);
    // Held by a pointer so that one row can destroy the context at a chosen moment while the other
    // keeps it.
    auto screen = std::make_unique<QObject>();
    int calls = 0;
    for (int i = 0; i < 40; ++i)
        client->executeInBackground(
            makeRequest(HttpMethod::Get, u"api/reports"_s), screen.get(), [&](const RestReply &) { ++calls; },
            [&](const QString &) { ++calls; });
    QCOMPARE(screen->children().size(), 1); // one group, however many requests
    QObject other;
    QString otherOutcome;
    client->executeInBackground(
        makeRequest(HttpMethod::Get, u"api/about"_s), &other, [&](const RestReply &reply) { otherOutcome = u"status %1"_s.arg(reply.statusCode); },
        [&](const QString &error) { otherOutcome = error; });
    QTRY_COMPARE(server->requestCount(), 6); // six on the wire, the rest wait for a connection
    // Counts queued requests as well as those on the wire: 40 of the group and one of the other
    // context.
    QCOMPARE(client->pendingBackgroundRequests(), 41);

    if (destroyContext)
        screen.reset();
    else
        client->cancelRequests(screen.get());
    // The request queued behind the group goes out as soon as the group is gone.
    QTRY_COMPARE(otherOutcome, u"status 200"_s);
    QTRY_COMPARE(client->pendingBackgroundRequests(), 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(calls, 0);
    // Six were already sent; the 34 still waiting were dropped without reaching the server.
    QCOMPARE(server->requestsTo("/api/reports").size(), 6);

    // Cancelling ends only the requests made so far. The context is still alive and must be able
    // to start new ones.
    if (!destroyContext) {
        client->executeInBackground(makeRequest(HttpMethod::Get, u"api/about"_s), screen.get(),
                                    [&](const RestReply &) { ++calls; });
        QTRY_COMPARE(calls, 1);
    }
}

void tst_RestClient::destroyingClientCancelsBackgroundWork_data()
{
    QTest::addColumn<Response>("response");
    QTest::addColumn<bool>("replyQueued"); // the reply has arrived, its callback not yet run
    QTest::newRow("silent server") << Response::silent() << false;
    QTest::newRow("body on its way") << Response::json(QByteArray(100'000, ' ') + "{}").withDrip(10ms) << false;
    QTest::newRow("reply queued") << Response::json("{}") << true;
}

void tst_RestClient::destroyingClientCancelsBackgroundWork()
{
    QFETCH(Response, response);
    QFETCH(bool, replyQueued);
    server->route("GET", "/api/silent", response);
    client->setTimeouts(600s, 600s);
    client->setTotalDeadline(600s);
    QObject context;
    int calls = 0;
    // A QPointer turns null when its object is deleted, so the test can watch the relay go without
    // holding a dangling pointer.
    QPointer<QObject> relay;
    client->executeInBackground(
        makeRequest(HttpMethod::Get, u"api/silent"_s), &context, [&](const RestReply &) { ++calls; },
        [&](const QString &) { ++calls; });
    // The request has put one child on the context, the relay that is to deliver its callback.
    QCOMPARE(context.children().size(), 1);
    relay = context.children().first();
    if (replyQueued)
        client->waitForBackgroundWork(); // no event loop has run: the callback waits in the queue
    else
        QTRY_COMPARE(server->requestCount(), 1);

    // The context outlives the client here, so it is up to the client to cancel the delivery. The
    // later reset in cleanup() finds an empty pointer and does nothing.
    client.reset();
    QTRY_VERIFY(relay.isNull()); // the undeliverable relay is released, not left on the context
    // Flushes the queue so that a reply which had already arrived would run its callback now if it
    // were still able to.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(calls, 0);
}

QTEST_MAIN(tst_RestClient)
#include "tst_rest_client.moc"
