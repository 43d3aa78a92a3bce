// The network engine on the loopback: what one dashboard refresh costs in connections and
// wall time. A refresh is 17 requests: one (the panel list), then 16 together (the store
// list and 15 reports). Every reply comes a fixed latency after its request, so the
// physical limit of a refresh is two latencies.
//
//   bench_network [latency ms = 25] [warm refreshes = 10]
//
// Setups: plain HTTP/1.1 (the test API server waits before each reply); HTTP/1.1 and
// HTTP/2 over TLS behind a TLS front that holds back what the server sends by the latency
// (nghttpd, which cannot wait by itself, serves HTTP/2 behind it); HTTP/2 straight from
// nghttpd over its own TLS, without latency; and a new connection per request, as every
// request had before the engine, for comparison.

#include "platform/rest_client.h"
#include "test_api_server.h"
#include "tls_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

constexpr int kTogether = 16;
const QByteArray kReport = R"({"ReportNumber":"0","ReportName":"Hourly Sales","StoreOrder":"S001","theData":[]})";

// Sleeps between events: a busy loop would take a core from the servers being measured.
void RunUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

RestRequest Get(const QString &resource, int n = -1)
{
    RestRequest request;
    request.resource = resource;
    if (n >= 0)
        request.addParam(u"reportnumber"_s, QString::number(n));
    return request;
}

// One refresh through `client`: the first request, then the rest at once.
double Refresh(RestClient &client)
{
    QObject context;
    int failures = 0;
    int replies = 0;
    auto send = [&](const RestRequest &request) {
        client.executeInBackground(
            request, &context,
            [&](const RestReply &reply) {
                ++replies;
                failures += reply.statusCode != 200;
            },
            [&](const QString &error) {
                ++replies;
                ++failures;
                std::fprintf(stderr, "request failed: %s\n", qPrintable(error));
            });
    };
    QElapsedTimer timer;
    timer.start();
    send(Get(u"api/userreportlist/18"_s));
    RunUntil([&] { return replies == 1; });
    send(Get(u"api/storeshortlist"_s));
    for (int i = 1; i < kTogether; ++i)
        send(Get(u"api/reports"_s, i - 1));
    RunUntil([&] { return replies == 1 + kTogether; });
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (failures)
        std::fprintf(stderr, "%d of %d requests failed\n", failures, replies);
    return ms;
}

// The same refresh with a client (and so a connection) of its own per request.
double RefreshWithClientPerRequest(const QString &baseUrl, const QString &caFile)
{
    std::vector<std::unique_ptr<RestClient>> clients;
    auto fresh = [&]() -> RestClient & {
        clients.push_back(std::make_unique<RestClient>());
        clients.back()->setBaseUrl(baseUrl);
        clients.back()->setCaFile(caFile);
        return *clients.back();
    };
    QObject context;
    int replies = 0;
    QElapsedTimer timer;
    timer.start();
    fresh().executeInBackground(Get(u"api/userreportlist/18"_s), &context, [&](const RestReply &) { ++replies; },
                                [&](const QString &) { ++replies; });
    RunUntil([&] { return replies == 1; });
    fresh().executeInBackground(Get(u"api/storeshortlist"_s), &context, [&](const RestReply &) { ++replies; },
                                [&](const QString &) { ++replies; });
    for (int i = 1; i < kTogether; ++i)
        fresh().executeInBackground(Get(u"api/reports"_s, i - 1), &context, [&](const RestReply &) { ++replies; },
                                    [&](const QString &) { ++replies; });
    RunUntil([&] { return replies == 1 + kTogether; });
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Row
{
    const char *setup;
    int latencyMs;
    int firstConnections;
    int secondConnections;
    double coldMs;
    double warmMs;
};

void Print(const Row &row)
{
    const QString limit = row.latencyMs > 0 ? QString::number(2 * row.latencyMs) : u"-"_s;
    std::printf("%-44s %7d %9d %9d %9.1f %9.1f %7s\n", row.setup, row.latencyMs, row.firstConnections,
                row.secondConnections, row.coldMs, row.warmMs, qPrintable(limit));
    std::fflush(stdout);
}

// Cold refresh, then `warm` more on the same client; connections counted by `opened`.
Row Measure(const char *setup, int latencyMs, const QString &baseUrl, const QString &caFile, int warm,
            const std::function<int()> &opened)
{
    RestClient client;
    client.setBaseUrl(baseUrl);
    client.setCaFile(caFile);
    const int before = opened();
    const double cold = Refresh(client);
    const int afterFirst = opened();
    std::vector<double> times;
    for (int i = 0; i < warm; ++i) {
        times.push_back(Refresh(client));
        if (i == 0 && opened() != afterFirst)
            std::fprintf(stderr, "%s: the second refresh opened connections\n", setup);
    }
    // The server's log may trail the replies by a moment.
    QThread::msleep(50);
    const int afterSecond = opened();
    return {setup, latencyMs, afterFirst - before, afterSecond - afterFirst, cold, Median(times)};
}

void ServeRefresh(TestApiServer &server, std::chrono::milliseconds latency)
{
    server.route("GET", "/api/userreportlist/18", TestApiServer::Response::json(R"([{"Panels":null}])").withDelay(latency));
    server.route("GET", "/api/storeshortlist", TestApiServer::Response::json("[]").withDelay(latency));
    server.route("GET", "/api/reports", TestApiServer::Response::json(kReport).withDelay(latency));
}

void ServeRefresh(const Http2TestPeer &peer)
{
    peer.serve(u"api/userreportlist/18"_s, R"([{"Panels":null}])");
    peer.serve(u"api/storeshortlist"_s, "[]");
    peer.serve(u"api/reports"_s, kReport);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int latencyMs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
    const int warm = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const std::chrono::milliseconds latency(latencyMs);

    std::printf("One refresh = 1 request, then %d together; times in ms; connections opened by the first\n"
                "refresh and by the %d after it; warm = median of those %d.\n\n",
                kTogether, warm, warm);
    std::printf("%-44s %7s %9s %9s %9s %9s %7s\n", "setup", "latency", "conns 1st", "conns 2nd+", "cold", "warm",
                "limit");
    try {
        TestCertificates certificates;

        {
            TestApiServer server;
            ServeRefresh(server, latency);
            Print(Measure("HTTP/1.1, plain", latencyMs, server.baseUrl(), {}, warm,
                          [&] { return server.connectionCount(); }));
        }
        {
            TestApiServer server;
            ServeRefresh(server, 0ms);
            TlsTestFrontend front(server.port(), certificates.server(), {"http/1.1"}, latency);
            Print(Measure("HTTP/1.1 over TLS", latencyMs, front.baseUrl(), certificates.caFile(), warm,
                          [&] { return front.connectionCount(); }));
        }
        {
            Http2TestPeer peer(std::nullopt);
            ServeRefresh(peer);
            TlsTestFrontend front(peer.port(), certificates.server(), {"h2"}, latency);
            Print(Measure("HTTP/2 over TLS (nghttpd behind the front)", latencyMs, front.baseUrl(),
                          certificates.caFile(), warm, [&] { return front.connectionCount(); }));
        }
        {
            Http2TestPeer peer(certificates.server());
            ServeRefresh(peer);
            Print(Measure("HTTP/2 over TLS (nghttpd alone)", 0, peer.baseUrl(), certificates.caFile(), warm,
                          [&] { return peer.connectionCount(); }));
        }
        {
            TestApiServer server;
            ServeRefresh(server, latency);
            const int before = server.connectionCount();
            std::vector<double> times;
            for (int i = 0; i <= warm; ++i)
                times.push_back(RefreshWithClientPerRequest(server.baseUrl(), {}));
            const double cold = times.front();
            times.erase(times.begin());
            Print({"HTTP/1.1, plain, a connection per request", latencyMs,
                   (server.connectionCount() - before) / (warm + 1), (server.connectionCount() - before) / (warm + 1) * warm,
                   cold, Median(times)});
        }
        {
            TestApiServer server;
            ServeRefresh(server, 0ms);
            TlsTestFrontend front(server.port(), certificates.server(), {"http/1.1"}, latency);
            std::vector<double> times;
            for (int i = 0; i <= warm; ++i)
                times.push_back(RefreshWithClientPerRequest(front.baseUrl(), certificates.caFile()));
            const double cold = times.front();
            times.erase(times.begin());
            Print({"HTTP/1.1 over TLS, a connection per request", latencyMs, front.connectionCount() / (warm + 1),
                   front.connectionCount() / (warm + 1) * warm, cold, Median(times)});
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_network: %s\n", error.what());
        return 1;
    }
    return 0;
}
