// Administration screens against the loopback test server, a company of 2,000 stores and
// 2,000 users. Each round, interleaved:
//  - the raw fetch of a list and the bare JSON parse of its reply;
//  - the same list through its screen: fetch, records into the list table, list view shown;
//  - opening one record in its entry beside the raw fetch and parse of that record.
// The client's own work is the difference between a screen figure and its raw figure.
// Then, with a latency added to every reply, each list is loaded while a small widget of
// the window asks to be repainted every 16 ms: the paints it got meanwhile and the longest
// time the user-interface thread did not turn (its longest stall), beside the same fetch
// made the blocking way.
// Usage: bench_admin [rounds] [latency ms]   (defaults 20 and 200)

#include "api_fixture_admin.h"

#include "admin/store_center.h"
#include "admin/user_center.h"
#include "platform/dialogs.h"
#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/data_services.h"
#include "service/server_api.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRecords = 2000;

void FillCompany(AdminApiFixture &api)
{
    for (int i = 1; i <= kRecords; ++i) {
        const QString code = u"%1"_s.arg(i, 5, 10, QChar(u'0'));
        api.addStoreRecord(code, u"Uptown Bistro Harbour Blvd %1"_s.arg(i),
                           {{u"Street 1"_s, u"%1 Harbour Boulevard"_s.arg(i)},
                            {u"Street 2"_s, u"Suite %1"_s.arg(i % 300)},
                            {u"City"_s, u"North Haverbrook"_s},
                            {u"State"_s, u"IL"_s},
                            {u"Postal Code"_s, u"62704"_s},
                            {u"Phone"_s, u"(217) 555-0134"_s},
                            {u"Contact Name"_s, u"Morgan Featherstonehaugh"_s},
                            {u"Upload Password"_s, u"store-upload-secret-%1"_s.arg(i)},
                            {u"Short Name"_s, u"UB %1"_s.arg(code)}});
        api.addUserRecord(u"user%1"_s.arg(i), u"Alexandria Montgomery %1"_s.arg(i),
                          {{u"Email"_s, u"user%1@uptownbistro.example"_s.arg(i)},
                           {u"Password"_s, u"secret-%1"_s.arg(i)},
                           {u"Type"_s, 3},
                           {u"Panels"_s, u"Hourly Sales  (00001,00002,00003)\r\nHourly Labor Costs  (00001)\r\n"
                                         "Sales Detail - Week to Date  (00001,00002,00003,00004)\r\n"_s}});
    }
}

struct Series
{
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double median() const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[s.size() / 2];
    }
    double fastest() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

double Time(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Runs the event loop until `done` holds.
void Await(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents(); // the first paint of what came
}

// A corner of the window that asks to be repainted every 16 ms, as an animation would,
// and notes when its paints come.
class Ticker : public QWidget
{
public:
    explicit Ticker(QWidget *parent)
        : QWidget(parent)
    {
        resize(40, 40);
        m_timer.setInterval(16);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_timer.start();
    }

    struct Window
    {
        int paints = 0;
        double longestStallMs = 0; // the longest time without a paint
        double ms = 0;
    };

    // Paints and the longest stall while `work` runs and `done` does not hold yet.
    Window watch(const std::function<void()> &work, const std::function<bool()> &done)
    {
        m_paints.clear();
        m_clock.start();
        work();
        Await(done);
        Window window;
        window.ms = double(m_clock.nsecsElapsed()) / 1e6;
        window.paints = int(m_paints.size());
        double last = 0;
        for (const double at : m_paints) {
            window.longestStallMs = std::max(window.longestStallMs, at - last);
            last = at;
        }
        window.longestStallMs = std::max(window.longestStallMs, window.ms - last);
        return window;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), (++m_frame % 2) ? Qt::gray : Qt::lightGray);
        if (m_clock.isValid())
            m_paints.push_back(double(m_clock.nsecsElapsed()) / 1e6);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::vector<double> m_paints;
    int m_frame = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int latencyMs = argc > 2 ? std::max(0, atoi(argv[2])) : 200;
    RecordingDialogs dialogs;

    AdminApiFixture api;
    FillCompany(api);
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).removeRecursively();
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetPasswordKeyStore(PasswordProtector::KeyStore::File);
    module.SetServerURL(api.baseUrl());
    if (!module.LoginUser(QString::fromLatin1(AdminApiFixture::adminLogin),
                          QString::fromLatin1(AdminApiFixture::adminPassword)))
        qFatal("cannot sign in");

    // The main window's center and tool bar, shown at 1280 x 900.
    QWidget formMain;
    formMain.resize(1280, 900);
    auto *column = new QVBoxLayout(&formMain);
    auto *layoutDetail = new QWidget(&formMain);
    auto *center = new QVBoxLayout(layoutDetail);
    auto *toolBarMain = new QWidget(layoutDetail);
    toolBarMain->setFixedHeight(44);
    auto *bar = new QGridLayout(toolBarMain);
    bar->addWidget(new QLabel(u"Store List"_s, toolBarMain), 0, 0);
    center->addWidget(toolBarMain);
    column->addWidget(layoutDetail);
    formMain.show();

    TformStoreCenter stores(layoutDetail);
    stores.AttachToHost(&formMain, layoutDetail, toolBarMain);
    TformUserCenter users(layoutDetail);
    users.AttachToHost(&formMain, layoutDetail, toolBarMain);
    module.RESTClient().waitForBackgroundWork();
    QCoreApplication::processEvents();

    std::map<QString, Series> series;
    RestClient &client = module.RESTClient();
    const auto raw = [&](const RestRequest &request) {
        const RestReply reply = client.execute(request);
        const JsonValue parsed = parseJson(reply.body);
        if (reply.statusCode != 200 || parsed.isNull())
            qFatal("raw fetch failed");
    };
    qsizetype storeBytes = 0, userBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        series[u"stores raw"_s].add(Time([&] { raw(ServerApi::StoreList()); }));
        series[u"stores list"_s].add(Time([&] {
            stores.LoadList(0);
            Await([&] { return !stores.Loading(); });
        }));
        series[u"users raw"_s].add(Time([&] { raw(ServerApi::UserList()); }));
        series[u"users list"_s].add(Time([&] {
            users.LoadList(0);
            Await([&] { return !users.Loading(); });
        }));
        const int id = 1 + (round * 97) % kRecords;
        series[u"store record raw"_s].add(Time([&] { raw(ServerApi::StoreGet(QString::number(id))); }));
        series[u"store record open"_s].add(Time([&] {
            stores.StoreEntry()->EditRecord(id);
            Await([&] { return !stores.StoreEntry()->Busy(); });
        }));
        stores.StoreEntry()->CloseEdit(false);
        series[u"user record raw"_s].add(Time([&] { raw(ServerApi::UserGet(QString::number(id))); }));
        series[u"user record open"_s].add(Time([&] {
            users.UserEntry()->EditRecord(id);
            Await([&] { return !users.UserEntry()->Busy(); });
        }));
        users.UserEntry()->CloseEdit(false);
    }
    storeBytes = client.execute(ServerApi::StoreList()).body.size();
    userBytes = client.execute(ServerApi::UserList()).body.size();
    if (stores.Table().recordCount() != kRecords || users.Table().recordCount() != kRecords || !dialogs.shown.isEmpty())
        qFatal("the lists did not load");

    std::printf("%d stores (%lld bytes), %d users (%lld bytes), %d rounds\n", kRecords, qlonglong(storeBytes), kRecords,
                qlonglong(userBytes), rounds);
    std::printf("%-20s %10s %10s\n", "what", "median ms", "fastest ms");
    for (const auto &[name, s] : series)
        std::printf("%-20s %10.2f %10.2f\n", qPrintable(name), s.median(), s.fastest());
    const auto own = [&](const QString &screen, const QString &rawName) {
        std::printf("client work, %-18s %8.2f ms (median difference)\n", qPrintable(screen),
                    series[screen].median() - series[rawName].median());
    };
    own(u"stores list"_s, u"stores raw"_s);
    own(u"users list"_s, u"users raw"_s);
    own(u"store record open"_s, u"store record raw"_s);
    own(u"user record open"_s, u"user record raw"_s);

    // The window while a list is on its way, with a latency on every reply.
    api.setLatency(std::chrono::milliseconds(latencyMs));
    Ticker ticker(&formMain);
    ticker.show();
    std::map<QString, std::vector<Ticker::Window>> windows;
    for (int round = 0; round < rounds; ++round) {
        windows[u"store list, background"_s].push_back(
            ticker.watch([&] { stores.LoadList(0); }, [&] { return !stores.Loading(); }));
        windows[u"user list, background"_s].push_back(
            ticker.watch([&] { users.LoadList(0); }, [&] { return !users.Loading(); }));
        // The way it was: the same fetch waited for on the user-interface thread.
        windows[u"store list, blocking fetch"_s].push_back(
            ticker.watch([&] { client.execute(ServerApi::StoreList()); }, [] { return true; }));
    }
    if (stores.Table().recordCount() != kRecords || users.Table().recordCount() != kRecords || !dialogs.shown.isEmpty())
        qFatal("the lists did not load");
    std::printf("\nlists of %d records with %d ms added to every reply, %d rounds, a paint asked for every 16 ms\n",
                kRecords, latencyMs, rounds);
    std::printf("%-28s %12s %10s %22s %20s\n", "what", "median ms", "paints", "longest stall median", "worst stall");
    for (const auto &[name, list] : windows) {
        Series ms, paints, stalls;
        for (const Ticker::Window &window : list) {
            ms.add(window.ms);
            paints.add(window.paints);
            stalls.add(window.longestStallMs);
        }
        std::printf("%-28s %12.1f %10.0f %19.1f ms %17.1f ms\n", qPrintable(name), ms.median(), paints.median(),
                    stalls.median(), *std::max_element(stalls.ms.begin(), stalls.ms.end()));
    }
    return 0;
}
