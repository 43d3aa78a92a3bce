// What comparing with another day costs a refresh: the same page fetched and built with
// no comparison and compared with last week, over HTTP/2 with every reply 25 ms after its
// request (nghttpd behind the TLS front that holds replies back), rounds interleaved. A
// refresh here is the headless one with every panel's figures built (and compared) as
// they come: what the screen shows less the painting.
//
// nghttpd serves files, so every report is the same reply (an hourly sales report of the
// page's stores): the builders' share is that of hourly grids throughout. Six stores: the
// charts compare too; twelve and more: they do not.
//
//   bench_compare [rounds = 15] [latency ms = 25] [stores ... = 6 12]

#include "api_fixture_dashboard.h"
#include "tls_test_support.h"

#include "dashboard/dashboard_refresh.h"
#include "dashboard/page_figures.h"
#include "platform/rest_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void RunUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The fifteen panel types of a company page, every one over all its stores.
QStringList Page(const QStringList &codes)
{
    const QString all = u"  ("_s + codes.join(u',') + u')';
    QStringList panels;
    for (const QString &type :
         {u"Hourly Sales"_s, u"Hourly Labor Costs"_s, u"Hourly Order Count"_s, u"Sales Detail - Yesterday"_s,
          u"Sales Detail - Week to Date"_s, u"Sales Detail - Month to Date"_s, u"Historic Data - Last Week"_s,
          u"Historic Data - Last Month"_s, u"Hourly Sales Line Graph"_s, u"Labor Costs Line Graph"_s,
          u"Sales Chart - Week to Date"_s, u"Sales Chart - Month to Date"_s, u"Category Sales Chart"_s,
          u"Hourly Sales Bar Chart"_s})
        panels << type + all;
    panels << u"Product Sales by Category  ("_s + codes.front() + u')';
    return panels;
}

struct Result
{
    double ms = 0;
    int panels = 0;
    int compared = 0;
};

Result TimeRefresh(RestClient &client, TCompare compare)
{
    TdcDashboardRefresh::Options options;
    options.userId = u"18"_s;
    options.businessDay = QDate(2016, 3, 5);
    options.comparison = ComparisonFor(options.businessDay, compare, QDateTime(QDate(2016, 3, 6), QTime(12, 0)));
    const TdcBuildContext context{[](const QString &code) { return code; }};
    Result result;
    bool done = false;
    QString error;
    QElapsedTimer timer;
    timer.start();
    TdcDashboardRefresh refresh(client, options);
    refresh.onReport = [&](const TdcRefreshReport &report) {
        if (!report.data)
            return;
        const TdcRefreshComparison *comparison = report.comparison ? &*report.comparison : nullptr;
        if (BuildPageFigures(*report.data, comparison, context))
            ++result.panels;
        result.compared += comparison && comparison->data ? 1 : 0;
    };
    refresh.onFinished = [&](const QString &sError) {
        error = sError;
        done = true;
    };
    refresh.start();
    RunUntil([&] { return done; });
    result.ms = double(timer.nsecsElapsed()) / 1e6;
    if (!error.isEmpty())
        std::fprintf(stderr, "refresh failed: %s\n", qPrintable(error));
    return result;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::chrono::milliseconds latency(argc > 2 ? std::max(1, std::atoi(argv[2])) : 25);
    std::printf("A page of 15 panels over HTTP/2 with %lld ms per reply, %d rounds, %d reports in flight\n",
                static_cast<long long>(latency.count()), rounds, TdcDashboardRefresh::kMaxReportsInFlight);
    try {
        TestCertificates certificates;
        std::vector<int> sizes;
        for (int i = 3; i < argc; ++i)
            sizes.push_back(std::max(1, std::atoi(argv[i])));
        if (sizes.empty())
            sizes = {6, 12};
        for (const int stores : sizes) {
            QStringList codes;
            for (const FixtureStore &store : DashboardApiFixture::company(stores))
                codes << store.code;
            const QStringList panels = Page(codes);
            Http2TestPeer peer(std::nullopt);
            const QJsonArray list{QJsonObject{{u"id"_s, u"18"_s},
                                              {u"Panels"_s, DashboardApiFixture::panelsText(panels)}}};
            peer.serve(u"api/userreportlist/18"_s, QJsonDocument(list).toJson(QJsonDocument::Compact));
            peer.serve(u"api/storeshortlist"_s, DashboardApiFixture::storeListJson(DashboardApiFixture::company(stores)));
            peer.serve(u"api/reports"_s, DashboardApiFixture::reportJson(u"Hourly Sales"_s, 0, codes));
            TlsTestFrontend front(peer.port(), certificates.server(), {"h2"}, latency);
            RestClient client;
            client.setBaseUrl(front.baseUrl());
            client.setCaFile(certificates.caFile());
            TimeRefresh(client, TCompare::Off); // warm-up: the connection

            std::vector<double> plain, compared;
            Result last;
            for (int r = 0; r < rounds; ++r) {
                plain.push_back(TimeRefresh(client, TCompare::Off).ms);
                last = TimeRefresh(client, TCompare::Week);
                compared.push_back(last.ms);
            }
            const double off = Median(plain), on = Median(compared);
            std::printf("%d stores: %d panels, %d of them also fetched for last week\n", stores, last.panels,
                        last.compared);
            std::printf("  no comparison:        median %.1f ms\n", off);
            std::printf("  compared, last week:  median %.1f ms\n", on);
            std::printf("  ratio:                %.2f (target <= 1.3)\n", on / off);
            std::fflush(stdout);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_compare: %s\n", error.what());
        return 1;
    }
    return 0;
}
