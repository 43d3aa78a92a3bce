#include "platform/rest_client.h"
#include "rest_test_helpers.h"
#include "test_api_server.h"
#include "tls_test_support.h"

#include <QDir>
#include <QSet>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Response = TestApiServer::Response;

using rest_test::makeRequest;
using rest_test::outcomeOf;

namespace {

enum class Identity { Server, Expired, WrongHost, SelfSigned };

RestRequest login()
{
    return makeRequest(HttpMethod::Post, u"api/login"_s, {{u"username"_s, u"ann"_s}, {u"password"_s, u"s3cret"_s}});
}

// Sends `count` requests at once in the background; returns the replies' bodies or errors.
QStringList batch(RestClient &client, int count, const QString &resource)
{
    QObject context;
    QStringList outcomes;
    for (int i = 0; i < count; ++i)
        client.executeInBackground(
            makeRequest(HttpMethod::Get, resource, {{u"n"_s, QString::number(i)}}), &context,
            [&](const RestReply &reply) { outcomes.append(u"%1 %2"_s.arg(reply.statusCode).arg(reply.bodyText())); },
            [&](const QString &error) { outcomes.append(error); });
    (void)QTest::qWaitFor([&] { return outcomes.size() == count; }, 20000);
    return outcomes;
}

// Sends `total` requests, `inFlight` at a time and each next one as soon as one ends, as a
// refresh does; returns the errors and the replies that are not status 200 with `expected`.
QStringList keepInFlight(RestClient &client, int inFlight, int total, const QString &resource,
                         const QByteArray &expected)
{
    QObject context;
    int sent = 0;
    int ended = 0;
    QStringList failures;
    std::function<void()> sendNext;
    auto end = [&](const QString &failure) {
        ++ended;
        if (!failure.isEmpty())
            failures.append(failure);
        if (sent < total)
            sendNext();
    };
    sendNext = [&] {
        client.executeInBackground(
            makeRequest(HttpMethod::Get, resource, {{u"n"_s, QString::number(sent++)}}), &context,
            [&](const RestReply &reply) {
                end(reply.statusCode == 200 && reply.body == expected
                        ? QString()
                        : u"status %1, %2 bytes"_s.arg(reply.statusCode).arg(reply.body.size()));
            },
            end);
    };
    for (int i = 0; i < inFlight; ++i)
        sendNext();
    if (!QTest::qWaitFor([&] { return ended == total; }, 60000))
        failures.append(u"%1 of %2 requests not ended"_s.arg(total - ended).arg(total));
    return failures;
}

} // namespace

Q_DECLARE_METATYPE(Identity)

class tst_RestClientTls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void verifiesTheServer_data();
    void verifiesTheServer();
    void caFileThatCannotBeUsed_data();
    void caFileThatCannotBeUsed();
    void fallsBackToHttp11AndKeepsConnections_data();
    void fallsBackToHttp11AndKeepsConnections();
    void http2MultiplexesOnOneConnection();
    void http2LargeRepliesInParallel_data();
    void http2LargeRepliesInParallel();

private:
    TestCertificates::Identity identity(Identity which) const;

    std::unique_ptr<TestCertificates> certificates;
};

void tst_RestClientTls::initTestCase()
{
    // Without a TLS backend every test here would fail for the wrong reason.
    QVERIFY2(QSslSocket::supportsSsl(), "Qt Network has no TLS backend: the OpenSSL plugin of Qt 6 is missing");
    try {
        certificates = std::make_unique<TestCertificates>();
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

TestCertificates::Identity tst_RestClientTls::identity(Identity which) const
{
    switch (which) {
    case Identity::Server: return certificates->server();
    case Identity::Expired: return certificates->expired();
    case Identity::WrongHost: return certificates->wrongHost();
    case Identity::SelfSigned: return certificates->selfSigned();
    }
    return {};
}

void tst_RestClientTls::verifiesTheServer_data()
{
    QTest::addColumn<Identity>("serverIdentity");
    QTest::addColumn<bool>("trustOurCa");
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<QString>("outcome");
    struct Case
    {
        const char *name;
        Identity identity;
        bool trustOurCa;
        QString outcome;
    };
    const Case cases[] = {
        {"trusted through the CA file", Identity::Server, true, u"status 200, 11 bytes"_s},
        {"issuer unknown", Identity::Server, false, u"The server's certificate is not trusted."_s},
        {"self-signed", Identity::SelfSigned, true, u"The server's certificate is not trusted."_s},
        {"expired", Identity::Expired, true, u"The server's certificate has expired."_s},
        {"other host name", Identity::WrongHost, true,
         u"The server's certificate does not match the host name 127.0.0.1."_s},
    };
    for (const Case &c : cases) {
        QTest::addRow("%s", c.name) << c.identity << c.trustOurCa << false << c.outcome;
        QTest::addRow("%s, background", c.name) << c.identity << c.trustOurCa << true << c.outcome;
    }
}

void tst_RestClientTls::verifiesTheServer()
{
    QFETCH(Identity, serverIdentity);
    QFETCH(bool, trustOurCa);
    QFETCH(bool, inBackground);
    QFETCH(QString, outcome);
    TestApiServer backend;
    backend.route("POST", "/api/login", Response::json(R"({"ok":true})"));
    TlsTestFrontend front(backend.port(), identity(serverIdentity));
    RestClient client;
    client.setBaseUrl(front.baseUrl());
    client.setTimeouts(5s, 5s);
    if (trustOurCa)
        client.setCaFile(certificates->caFile());

    QCOMPARE(outcomeOf(client, login(), inBackground), outcome);
    QVERIFY(front.connectionCount() >= 1);
    if (outcome.startsWith(u"status 200"_s)) {
        QCOMPARE(backend.lastRequest()->formFields().value(1).second, u"s3cret"_s);
        return;
    }
    // The password never left the client: not a byte came through TLS (the name check
    // follows a handshake the server may count as complete).
    QCOMPARE(front.bytesReceived(), 0);
    QCOMPARE(backend.requestCount(), 0);
}

void tst_RestClientTls::caFileThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("fileName"); // in a temporary folder; "" for the folder itself
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // "%1" stands for the file's path
    QTest::newRow("missing") << u"none.pem"_s << QByteArray() << u"The CA file %1 does not exist."_s;
    QTest::newRow("no certificate in it")
        << u"key.pem"_s << QByteArray("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n")
        << u"The CA file %1 holds no certificate in PEM form."_s;
    QTest::newRow("empty") << u"empty.pem"_s << QByteArray("") << u"The CA file %1 holds no certificate in PEM form."_s;
    QTest::newRow("a folder") << QString() << QByteArray() << u"The CA file %1 cannot be read"_s;
}

void tst_RestClientTls::caFileThatCannotBeUsed()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = fileName.isEmpty() ? dir.path() : dir.filePath(fileName);
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    TestApiServer backend;
    backend.route("GET", "/api/about", Response::json("{}"));
    TlsTestFrontend front(backend.port(), certificates->server());
    RestClient client;
    client.setBaseUrl(front.baseUrl());
    client.setTimeouts(5s, 5s);

    client.setCaFile(path); // no error yet: it is the request that tells
    QCOMPARE(client.caFile(), path);
    const QString expected = message.arg(QDir::toNativeSeparators(path));
    for (bool inBackground : {false, true}) {
        const QString outcome = outcomeOf(client, makeRequest(HttpMethod::Get, u"api/about"_s), inBackground);
        QVERIFY2(outcome.startsWith(expected), qPrintable(outcome));
    }
    QCOMPARE(front.connectionCount(), 0);

    client.setCaFile(certificates->caFile());
    QCOMPARE(outcomeOf(client, makeRequest(HttpMethod::Get, u"api/about"_s), false), u"status 200, 2 bytes"_s);
}

void tst_RestClientTls::fallsBackToHttp11AndKeepsConnections_data()
{
    QTest::addColumn<QList<QByteArray>>("offered");
    QTest::newRow("http/1.1 offered") << QList<QByteArray>{"http/1.1"};
    QTest::newRow("no protocol offered") << QList<QByteArray>{};
}

void tst_RestClientTls::fallsBackToHttp11AndKeepsConnections()
{
    QFETCH(QList<QByteArray>, offered);
    TestApiServer backend; // speaks HTTP/1.1 only: an HTTP/2 preface would fail every request
    backend.route("GET", "/api/reports", Response::json(R"({"r":1})").withDelay(100ms));
    TlsTestFrontend front(backend.port(), certificates->server(), offered);
    RestClient client;
    client.setBaseUrl(front.baseUrl());
    client.setTimeouts(5s, 5s);
    client.setCaFile(certificates->caFile());

    const QStringList first = batch(client, 15, u"api/reports"_s);
    QCOMPARE(first, QStringList(15, uR"(200 {"r":1})"_s));
    const int opened = front.connectionCount();
    QVERIFY2(opened >= 1 && opened <= 6, qPrintable(QString::number(opened)));
    QCOMPARE(front.secureConnectionCount(), opened);
    for (const QByteArray &protocol : front.negotiatedProtocols())
        QCOMPARE(protocol, offered.isEmpty() ? QByteArray() : QByteArray("http/1.1"));

    // The next refresh finds the connections still open.
    QCOMPARE(batch(client, 15, u"api/reports"_s), first);
    QCOMPARE(client.execute(makeRequest(HttpMethod::Get, u"api/reports"_s)).statusCode, 200);
    QCOMPARE(front.connectionCount(), opened);
    QCOMPARE(backend.requestCount(), 31);
}

void tst_RestClientTls::http2MultiplexesOnOneConnection()
{
    std::unique_ptr<Http2TestPeer> peer;
    try {
        peer = std::make_unique<Http2TestPeer>(certificates->server());
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    peer->serve(u"api/reports"_s, R"({"r":2})");
    peer->serve(u"api/login"_s, R"({"id":"7"})");
    RestClient client;
    client.setBaseUrl(peer->baseUrl());
    client.setTimeouts(5s, 5s);
    client.setCaFile(certificates->caFile());

    QCOMPARE(batch(client, 12, u"api/reports"_s), QStringList(12, uR"(200 {"r":2})"_s));
    QCOMPARE(outcomeOf(client, login(), false), u"status 200, 10 bytes"_s);
    QCOMPARE(batch(client, 12, u"api/reports"_s), QStringList(12, uR"(200 {"r":2})"_s));
    // HTTP/2 has no reason phrase; callers that show one still get the standard text.
    const RestReply missing = client.execute(makeRequest(HttpMethod::Get, u"api/missing"_s));
    QCOMPARE(missing.statusCode, 404);
    QCOMPARE(missing.statusText, u"Not Found"_s);

    QTRY_COMPARE(peer->streams().size(), 26);
    QCOMPARE(peer->connectionCount(), 1);
    QSet<int> streamIds;
    for (const Http2TestPeer::Stream &stream : peer->streams())
        streamIds.insert(stream.stream);
    QCOMPARE(streamIds.size(), 26);
    QCOMPARE(peer->streams().first().path, QByteArray("/api/reports?n=0"));
    // Our headers travel over HTTP/2 as over HTTP/1.1, and no agent name with them.
    const QByteArray log = peer->log();
    QVERIFY(log.contains("accept: application/json, text/plain; q=0.9, text/html;q=0.8,"));
    QVERIFY(log.contains("accept-encoding: identity"));
    QVERIFY(!log.contains("user-agent:"));
}

void tst_RestClientTls::http2LargeRepliesInParallel_data()
{
    QTest::addColumn<bool>("delayed"); // through the TLS front with a latency, else nghttpd's own TLS
    QTest::addColumn<int>("replyBytes");
    // A reply of a few 16 KiB frames (34 KiB is an hourly report of 40 stores) is the one
    // libcurl 7.88 most often left in its buffers while it served another stream.
    QTest::newRow("34 KiB") << false << 34 * 1024;
    QTest::newRow("1 MiB") << false << 1024 * 1024;
    QTest::newRow("34 KiB, 25 ms away") << true << 34 * 1024;
    QTest::newRow("300 KiB, 25 ms away") << true << 300 * 1024;
}

// Replies larger than HTTP/2's frames and first windows, a compared refresh's twelve on
// one connection at once, each next request sent as one ends: every reply comes whole.
void tst_RestClientTls::http2LargeRepliesInParallel()
{
    QFETCH(bool, delayed);
    QFETCH(int, replyBytes);
    std::unique_ptr<Http2TestPeer> peer;
    std::unique_ptr<TlsTestFrontend> front;
    try {
        peer = std::make_unique<Http2TestPeer>(delayed ? std::nullopt : std::optional(certificates->server()));
        if (delayed)
            front = std::make_unique<TlsTestFrontend>(peer->port(), certificates->server(),
                                                      QList<QByteArray>{"h2"}, 25ms);
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    QByteArray content(replyBytes, Qt::Uninitialized);
    quint32 seed = 2463534242u;
    for (char &c : content) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        c = char('a' + seed % 26);
    }
    peer->serve(u"api/big"_s, content);

    // A new connection each round: its first replies are where streams were left waiting.
    for (int round = 1; round <= 3; ++round) {
        RestClient client;
        client.setBaseUrl(front ? front->baseUrl() : peer->baseUrl());
        client.setTimeouts(5s, 5s);
        client.setCaFile(certificates->caFile());
        const QStringList failures = keepInFlight(client, 12, 24, u"api/big"_s, content);
        QVERIFY2(failures.isEmpty(), qPrintable(u"round %1: "_s.arg(round) + failures.join(u"; "_s)));
        QCOMPARE(front ? front->connectionCount() : peer->connectionCount(), round);
    }
}

QTEST_MAIN(tst_RestClientTls)
#include "tst_rest_client_tls.moc"
