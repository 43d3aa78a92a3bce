// Dashboard refresh benchmarks against the loopback test server, run offscreen:
//  1. client work: a refresh of 15 panels for a company of 40 stores, trigger to last
//     panel painted, side by side (rounds interleaved) with fetching and parsing the same
//     17 replies the same way (same concurrency) without building anything;
//  2. latency: the same refresh with 25 ms added to every reply, with the concurrency
//     bound and with one report at a time;
//  3. the demo refresh of eight panels from the local files.
// Usage: bench_dashboard [rounds]   (default 15)

#include "api_fixture.h"
#include "api_fixture_dashboard.h"
#include "module_fixture.h"

#include "dashboard/dashboard_panel.h"
#include "dashboard/ordered_fetch.h"
#include "dashboard/report_data.h"
#include "platform/json.h"
#include "platform/mem_table.h"
#include "platform/rest_client.h"
#include "service/data_services.h"
#include "service/server_api.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const ApiUser kUser{u"bench"_s, u"secret"_s, u"31"_s, u"Bench User"_s, u"C1"_s, u"Big Company"_s, u"0"_s};

QStringList FifteenPanels(int stores)
{
    QStringList codes;
    for (const FixtureStore &store : DashboardApiFixture::company(stores))
        codes << store.code;
    const QString all = u"  ("_s + codes.join(u',') + u')';
    const QStringList types{u"Hourly Sales"_s,
                            u"Hourly Labor Costs"_s,
                            u"Hourly Order Count"_s,
                            u"Sales Detail - Yesterday"_s,
                            u"Sales Detail - Week to Date"_s,
                            u"Sales Detail - Month to Date"_s,
                            u"Historic Data - Last Week"_s,
                            u"Historic Data - Last Month"_s,
                            u"Hourly Sales Line Graph"_s,
                            u"Labor Costs Line Graph"_s,
                            u"Sales Chart - Week to Date"_s,
                            u"Sales Chart - Month to Date"_s,
                            u"Category Sales Chart"_s,
                            u"Hourly Sales Bar Chart"_s};
    QStringList panels;
    for (const QString &type : types)
        panels << type + all;
    panels << u"Product Sales by Category  (S001)"_s;
    return panels;
}

void RunUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool Idle(TformDashboard *dashboard)
{
    return !dashboard->Refreshing() && !dashboard->findChild<QTimer *>(u"TimerRefresh"_s)->isActive();
}

// Trigger to last panel painted.
double TimeRefresh(QWidget *host, int maxInFlight, size_t expectPanels)
{
    TformDashboard *dashboard = CurrentDashboard();
    dashboard->SetMaxReportsInFlight(maxInFlight);
    QElapsedTimer timer;
    timer.start();
    RefreshDashboard();
    RunUntil([&] { return Idle(dashboard); });
    host->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (dashboard->ReportPanels().size() != expectPanels)
        std::fprintf(stderr, "refresh built %zu panels, expected %zu\n", dashboard->ReportPanels().size(), expectPanels);
    return ms;
}

// The same 17 replies, fetched the same way and parsed into report data; nothing built.
double TimeFetchAndParse(int reports, int maxInFlight)
{
    TdcDataServices &module = TdcDataServices::DataService();
    RestClient &client = module.RESTClient();
    QObject context;
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    int parsed = 0;
    // The two lists together, read in order, then the reports: as the refresh does it.
    QStringList panels;
    auto *lists = new TdcOrderedFetch(client, {ServerApi::UserReportList(kUser.id), ServerApi::StoreShortList()},
                                      std::min(2, maxInFlight), &context);
    lists->start(
        [&](int index, const TdcOrderedFetch::Outcome &outcome) {
            if (!outcome.ok) {
                done = true;
                return false;
            }
            if (index == 0) {
                panels = PanelListFromReply(parseJson(outcome.reply.body));
                return true;
            }
            MemTable table;
            StoreListFromReply(parseJson(outcome.reply.body), table);
            QList<RestRequest> requests;
            for (int i = 0; i < panels.size(); ++i)
                requests << ServerApi::Reports(i, QDate(2016, 3, 5));
            auto *fetch = new TdcOrderedFetch(client, requests, maxInFlight, &context);
            fetch->start(
                [&](int, const TdcOrderedFetch::Outcome &report) {
                    TdcReportData data;
                    data.LoadFromReply(parseJson(report.reply.body));
                    ++parsed;
                    return true;
                },
                [&] { done = true; });
            return true;
        },
        {});
    RunUntil([&] { return done; });
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (parsed != reports)
        std::fprintf(stderr, "fetch parsed %d reports, expected %d\n", parsed, reports);
    return ms;
}

struct Stats
{
    double median;
    double fastest;
};

Stats Summary(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front()};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/.local/share"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_s).toUtf8());
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    constexpr int kStores = 40;

    TdcDataServices &module = TestModule::FreshModule();
    ApiFixture api;
    api.addUser(kUser);
    DashboardApiFixture dash(api.server());
    dash.setStores(DashboardApiFixture::company(kStores));
    const QStringList panels = FifteenPanels(kStores);
    dash.setPanels(kUser.id, DashboardApiFixture::panelsText(panels));
    module.SetServerURL(api.baseUrl());
    if (!module.LoginUser(kUser.loginName, kUser.password)) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }

    QWidget host;
    host.resize(1280, 900);
    auto *box = new QVBoxLayout(&host);
    box->setContentsMargins(0, 0, 0, 0);
    host.show();
    ShowDashboard(&host);
    TformDashboard *dashboard = CurrentDashboard();
    dashboard->SetReportDate(QDate(2016, 3, 5));
    RunUntil([&] { return Idle(dashboard); }); // warm-up: the first refresh
    const size_t panelCount = size_t(panels.size());
    const int bound = TformDashboard::kMaxReportsInFlight;

    std::vector<double> refresh, fetch;
    for (int r = 0; r < rounds; ++r) {
        refresh.push_back(TimeRefresh(&host, bound, panelCount));
        fetch.push_back(TimeFetchAndParse(int(panels.size()), bound));
    }
    const Stats rs = Summary(refresh), fs = Summary(fetch);
    std::printf("15 panels, 40 stores, loopback, %d in flight, %d rounds\n", bound, rounds);
    std::printf("  refresh, trigger to last panel painted: median %.1f ms, fastest %.1f ms\n", rs.median, rs.fastest);
    std::printf("  fetch + parse of the same 17 replies:   median %.1f ms, fastest %.1f ms\n", fs.median, fs.fastest);
    std::printf("  (refresh - fetch+parse) / 15:           %.2f ms per panel (target < 16.7)\n",
                (rs.median - fs.median) / 15.0);

    for (const QByteArray &path : {QByteArray("/api/reports"), QByteArray("/api/storeshortlist"),
                                  QByteArray(QByteArray("/api/userreportlist/") + kUser.id.toUtf8())})
        dash.setRouteDelay(path, 25ms);
    std::vector<double> concurrent, serial;
    for (int r = 0; r < rounds; ++r) {
        concurrent.push_back(TimeRefresh(&host, bound, panelCount));
        serial.push_back(TimeRefresh(&host, 1, panelCount));
    }
    const Stats cs = Summary(concurrent), ss = Summary(serial);
    std::printf("the same with 25 ms added to every reply\n");
    std::printf("  %d in flight:     median %.1f ms, fastest %.1f ms\n", bound, cs.median, cs.fastest);
    std::printf("  one at a time:   median %.1f ms, fastest %.1f ms\n", ss.median, ss.fastest);
    std::printf("  ratio:           %.2f (target <= 0.4)\n", cs.median / ss.median);

    module.SetDemoMode(true);
    std::vector<double> demo;
    RunUntil([&] { return Idle(dashboard); });
    for (int r = 0; r < rounds; ++r)
        demo.push_back(TimeRefresh(&host, bound, 8));
    const Stats ds = Summary(demo);
    std::printf("demo refresh, eight panels from local files\n");
    std::printf("  median %.1f ms, fastest %.1f ms (target median < 150)\n", ds.median, ds.fastest);

    ReleaseDashboard();
    module.RESTClient().waitForBackgroundWork();
    return 0;
}
