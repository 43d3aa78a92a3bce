// Dashboard refresh benchmarks against the loopback test server, run offscreen:
//  1. client work: a refresh of 15 panels for a company of 40 stores, trigger to last
//     panel painted, side by side (rounds interleaved) with the headless refresh: the
//     same refresh unit fetching, parsing and ordering the same 17 replies with no
//     widget built;
//  2. latency: the same refresh with 25 ms added to every reply, with the concurrency
//     bound and with one report at a time;
//  3. the demo refresh of eight panels from the local files, on screen and headless;
//  4. start: a new dashboard to its page painted, from the kept page of the same 15
//     panels (the server's lists held back meanwhile), and in demo mode.
//  5. with "scale": the same page at 10, 40, 160 and 400 stores, half of them late:
//     refresh wall and GUI-thread processor time, start to the first painted page with
//     nothing kept and from the kept page, peak memory, what of the kept page a refresh
//     reads before it needs it, and one store's view and back.
// Usage: bench_dashboard [rounds]   (default 15)
//        bench_dashboard scale [rounds]   (default 5)

#include "api_fixture.h"
#include "api_fixture_dashboard.h"
#include "bench_page.h"
#include "module_fixture.h"

#include "dashboard/dashboard_panel.h"
#include "dashboard/dashboard_refresh.h"
#include "dashboard/page_cache.h"
#include "panels/report_grid.h"
#include "platform/rest_client.h"
#include "service/data_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const ApiUser kUser{u"bench"_s, u"secret"_s, u"31"_s, u"Bench User"_s, u"C1"_s, u"Big Company"_s, u"0"_s};

QStringList FifteenPanels(int stores)
{
    return FifteenPanels(DashboardApiFixture::company(stores));
}

void RunUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// What the measurement before left queued (paints, deletions) is not this one's time.
void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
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
    Settle();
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

// A new dashboard, as at start or on a visit, to its first page painted: the kept page,
// built before any reply is in, or the demo page.
double TimeStart(QWidget *host, size_t expectPanels)
{
    ReleaseDashboard();
    Settle();
    QElapsedTimer timer;
    timer.start();
    ShowDashboard(host);
    TformDashboard *dashboard = CurrentDashboard();
    dashboard->SetReportDate(QDate(2016, 3, 5));
    RunUntil([&] { return dashboard->ReportPanels().size() >= expectPanels || Idle(dashboard); });
    host->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (dashboard->ReportPanels().size() != expectPanels)
        std::fprintf(stderr, "start showed %zu panels, expected %zu\n", dashboard->ReportPanels().size(), expectPanels);
    return ms;
}

// The refresh unit alone: the same requests, parsed and handed over in order; nothing built.
double TimeHeadless(TdcDashboardRefresh::Mode mode, int maxInFlight, int expectReports)
{
    TdcDataServices &module = TdcDataServices::DataService();
    TdcDashboardRefresh::Options options;
    options.userId = module.UserID();
    options.businessDay = QDate(2016, 3, 5);
    options.mode = mode;
    options.demoDataPath = module.DemoDataPath();
    options.maxInFlight = maxInFlight;
    Settle();
    QElapsedTimer timer;
    timer.start();
    TdcDashboardRefresh refresh(module.RESTClient(), options);
    int reports = 0;
    bool done = false;
    QString error;
    refresh.onReport = [&](const TdcRefreshReport &report) { reports += report.data ? 1 : 0; };
    refresh.onFinished = [&](const QString &sError) {
        error = sError;
        done = true;
    };
    refresh.start();
    RunUntil([&] { return done; });
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (reports != expectReports || !error.isEmpty())
        std::fprintf(stderr, "headless refresh read %d reports, expected %d; %s\n", reports, expectReports,
                     qPrintable(error));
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

// Signs the bench user in to the loopback server.
bool SignIn(TdcDataServices &module, const ApiFixture &api)
{
    module.SetServerURL(api.baseUrl());
    if (module.LoginUser(kUser.loginName, kUser.password))
        return true;
    std::fprintf(stderr, "sign-in failed\n");
    return false;
}

// The shown 1280 x 900 window the dashboard is placed in.
void ShowHost(QWidget &host)
{
    host.resize(1280, 900);
    auto *box = new QVBoxLayout(&host);
    box->setContentsMargins(0, 0, 0, 0);
    host.show();
}

// The GUI thread's processor time: the client's own work, without the test server's
// thread or the network engine's.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The process's peak resident memory so far, in MiB.
double PeakMiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The peak so far starts again from what is resident now (Linux 4.0 and later), so that
// each company size has its own.
void ResetPeak()
{
    QFile refs(u"/proc/self/clear_refs"_s);
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct KeptPageCost
{
    double fileMiB = 0;   // the kept page on disk
    double readKiB = 0;   // what a refresh reads of it before any panel needs its reply
    double loadMs = 0;    // and how long that takes
};

KeptPageCost CostOfKeptPage(const TdcPageKey &key)
{
    KeptPageCost cost;
    const TdcPageCache cache;
    QElapsedTimer timer;
    timer.start();
    const std::optional<TdcKeptPage> page = cache.Load(key);
    cost.loadMs = double(timer.nsecsElapsed()) / 1e6;
    if (!page)
        return cost;
    const qint64 file = QFileInfo(cache.FilePath(key)).size();
    qint64 replies = 0;
    for (qsizetype i = 0; i < page->reports.size(); ++i)
        if (const std::optional<TdcKeptReport> report = page->ReportAt(i))
            replies += report->raw.size() + report->comparisonRaw.size();
    cost.fileMiB = double(file) / (1024 * 1024);
    cost.readKiB = double(file - replies) / 1024;
    return cost;
}

// Every second store late, for minutes to days.
QList<FixtureStore> LateCompany(int stores)
{
    QList<FixtureStore> company = DashboardApiFixture::company(stores);
    for (qsizetype i = 0; i < company.size(); i += 2)
        company[i].lateMinutes = QString::number(20 + (i * 97) % 5000);
    return company;
}

// The same page at 10, 40, 160 and 400 stores, half of them late: the client's work
// per refresh should grow with the stores, not faster.
int RunScale(int rounds)
{
    TdcDataServices &module = TestModule::FreshModule();
    ApiFixture api;
    api.addUser(kUser);
    DashboardApiFixture dash(api.server());
    if (!SignIn(module, api))
        return 1;
    QWidget host;
    ShowHost(host);
    const QByteArray lists[] = {QByteArray("/api/storeshortlist"),
                                QByteArray("/api/userreportlist/") + kUser.id.toUtf8()};
    std::printf("15 panels, half the stores late, loopback, %d rounds (medians)\n", rounds);
    std::printf("  stores | refresh wall | refresh GUI-thread cpu | first start, nothing kept | start from kept page"
                " | peak memory | kept page: file, read before needed, load | one store's view, cpu | back, cpu\n");
    double cpuAt40 = 0, cpuAt400 = 0;
    for (int stores : {10, 40, 160, 400}) {
        const QList<FixtureStore> company = LateCompany(stores);
        dash.setStores(company);
        const QStringList panels = FifteenPanels(stores);
        dash.setPanels(kUser.id, DashboardApiFixture::panelsText(panels));
        for (const QByteArray &path : lists)
            dash.setRouteDelay(path, 0ms);
        ReleaseDashboard();
        Settle();
        ResetPeak();
        ShowDashboard(&host);
        TformDashboard *dashboard = CurrentDashboard();
        dashboard->SetReportDate(QDate(2016, 3, 5));
        RunUntil([&] { return Idle(dashboard); }); // warm-up, and the page kept for the start
        if (const QByteArray shots = qgetenv("BENCH_SHOT_DIR"); !shots.isEmpty()) {
            const QString folder = QString::fromLocal8Bit(shots);
            host.grab().save(folder + u"/page-%1.png"_s.arg(stores));
            // The first hourly grid scrolled sideways to its middle: the time column stays.
            for (const auto &panel : dashboard->ReportPanels())
                if (auto *grid = dynamic_cast<TcvReportGrid *>(panel.get()); grid && grid->HorizontalBar()) {
                    QScrollBar *bar = grid->HorizontalBar();
                    bar->setValue((bar->minimum() + bar->maximum()) / 2);
                    Settle();
                    host.grab().save(folder + u"/page-%1-sideways.png"_s.arg(stores));
                    bar->setValue(bar->minimum());
                    break;
                }
        }
        std::vector<double> wall, cpu;
        for (int r = 0; r < rounds; ++r) {
            const double before = ThreadCpuMs();
            wall.push_back(TimeRefresh(&host, TformDashboard::kMaxReportsInFlight, size_t(panels.size()) + 1));
            cpu.push_back(ThreadCpuMs() - before);
        }
        // One store's view and back, from the replies the page holds: no request.
        std::vector<double> open, back;
        const QString store = company.value(stores / 2).code;
        const qsizetype requests = api.server().requestCount();
        for (int r = 0; r < rounds; ++r) {
            double before = ThreadCpuMs();
            dashboard->ShowStore(store);
            QCoreApplication::processEvents();
            open.push_back(ThreadCpuMs() - before);
            before = ThreadCpuMs();
            dashboard->ShowAllStores();
            QCoreApplication::processEvents();
            back.push_back(ThreadCpuMs() - before);
        }
        if (api.server().requestCount() != requests)
            std::fprintf(stderr, "a store's view sent a request\n");
        const KeptPageCost kept = CostOfKeptPage({module.ServerURL(), module.UserID(), QDate(2016, 3, 5)});
        const double peak = PeakMiB();
        // A first start: nothing kept, so the page is the server's, panel by panel. Each
        // such start keeps its page again; the next one removes it first.
        std::vector<double> first;
        for (int r = 0; r < rounds; ++r) {
            QDir(TdcPageCache().Folder()).removeRecursively();
            first.push_back(TimeStart(&host, size_t(panels.size()) + 1));
            RunUntil([&] { return Idle(CurrentDashboard()); });
        }
        // The lists held back: what shows at start is the kept page alone.
        for (const QByteArray &path : lists)
            dash.setRouteDelay(path, 2s);
        std::vector<double> start;
        for (int r = 0; r < rounds; ++r)
            start.push_back(TimeStart(&host, size_t(panels.size()) + 1)); // and the notice
        ReleaseDashboard();
        const Stats ws = Summary(wall), cs = Summary(cpu), fs = Summary(first), ss = Summary(start), os = Summary(open),
                    bs = Summary(back);
        if (stores == 40)
            cpuAt40 = cs.median;
        if (stores == 400)
            cpuAt400 = cs.median;
        std::printf("  %6d | %9.1f ms | %19.1f ms | %22.1f ms | %17.1f ms | %7.0f MiB | %5.1f MiB, %5.0f KiB, %4.1f ms"
                    " | %17.1f ms | %6.1f ms\n",
                    stores, ws.median, cs.median, fs.median, ss.median, peak, kept.fileMiB, kept.readKiB, kept.loadMs,
                    os.median, bs.median);
    }
    std::printf("  400 / 40 stores, GUI-thread cpu: %.1fx (target <= 3.5)\n", cpuAt400 / cpuAt40);
    module.RESTClient().waitForBackgroundWork();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/.local/share"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_s).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + u"/.cache"_s).toUtf8());
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "scale") == 0)
        return RunScale(argc > 2 ? std::max(1, atoi(argv[2])) : 5);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    constexpr int kStores = 40;

    TdcDataServices &module = TestModule::FreshModule();
    ApiFixture api;
    api.addUser(kUser);
    DashboardApiFixture dash(api.server());
    dash.setStores(DashboardApiFixture::company(kStores));
    const QStringList panels = FifteenPanels(kStores);
    dash.setPanels(kUser.id, DashboardApiFixture::panelsText(panels));
    if (!SignIn(module, api))
        return 1;

    QWidget host;
    ShowHost(host);
    ShowDashboard(&host);
    TformDashboard *dashboard = CurrentDashboard();
    dashboard->SetReportDate(QDate(2016, 3, 5));
    RunUntil([&] { return Idle(dashboard); }); // warm-up: the first refresh
    const size_t panelCount = size_t(panels.size());
    const int bound = TformDashboard::kMaxReportsInFlight;

    const auto server = TdcDashboardRefresh::Mode::Server;
    std::vector<double> refresh, fetch;
    for (int r = 0; r < rounds; ++r) {
        refresh.push_back(TimeRefresh(&host, bound, panelCount));
        fetch.push_back(TimeHeadless(server, bound, int(panels.size())));
    }
    const Stats rs = Summary(refresh), fs = Summary(fetch);
    std::printf("15 panels, 40 stores, loopback, %d in flight, %d rounds\n", bound, rounds);
    std::printf("  refresh, trigger to last panel painted: median %.1f ms, fastest %.1f ms\n", rs.median, rs.fastest);
    std::printf("  headless: fetch + parse + order of the same 17 replies, no widgets:\n");
    std::printf("                                          median %.1f ms, fastest %.1f ms\n", fs.median, fs.fastest);
    std::printf("  (refresh - headless) / 15:              %.2f ms per panel (target < 16.7)\n",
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

    // The lists held back: what shows at start is the kept page alone.
    for (const QByteArray &path : {QByteArray("/api/storeshortlist"),
                                  QByteArray(QByteArray("/api/userreportlist/") + kUser.id.toUtf8())})
        dash.setRouteDelay(path, 2s);
    std::vector<double> kept;
    for (int r = 0; r < rounds; ++r)
        kept.push_back(TimeStart(&host, panelCount));
    for (const QByteArray &path : {QByteArray("/api/reports"), QByteArray("/api/storeshortlist"),
                                  QByteArray(QByteArray("/api/userreportlist/") + kUser.id.toUtf8())})
        dash.setRouteDelay(path, 0ms);
    ReleaseDashboard();
    ShowDashboard(&host);
    dashboard = CurrentDashboard();
    dashboard->SetReportDate(QDate(2016, 3, 5));
    RunUntil([&] { return Idle(dashboard); });

    module.SetDemoMode(true);
    std::vector<double> demo, demoHeadless;
    RunUntil([&] { return Idle(dashboard); });
    for (int r = 0; r < rounds; ++r) {
        demo.push_back(TimeRefresh(&host, bound, 8));
        demoHeadless.push_back(TimeHeadless(TdcDashboardRefresh::Mode::Demo, bound, 8));
    }
    const Stats ds = Summary(demo), dh = Summary(demoHeadless);
    std::printf("demo refresh, eight panels from local files\n");
    std::printf("  median %.1f ms, fastest %.1f ms (target median < 150)\n", ds.median, ds.fastest);
    std::printf("  headless, no widgets: median %.1f ms, fastest %.1f ms\n", dh.median, dh.fastest);

    std::vector<double> demoStart;
    for (int r = 0; r < rounds; ++r)
        demoStart.push_back(TimeStart(&host, 8));
    const Stats ks = Summary(kept), dss = Summary(demoStart);
    std::printf("start, a new dashboard to its page painted\n");
    std::printf("  kept page, 15 panels, 40 stores: median %.1f ms, fastest %.1f ms (target median < 150)\n",
                ks.median, ks.fastest);
    std::printf("  demo page, eight panels:         median %.1f ms, fastest %.1f ms\n", dss.median, dss.fastest);

    ReleaseDashboard();
    module.RESTClient().waitForBackgroundWork();
    return 0;
}
