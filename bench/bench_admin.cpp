// Administration screens against the loopback test server, a company of 2,000 stores and
// 2,000 users. Each round, interleaved:
//  - the raw fetch of a list and the bare JSON parse of its reply;
//  - the same list through its screen: fetch, records into the list table, list view shown;
//  - opening one record in its entry beside the raw fetch and parse of that record.
// The client's own work is the difference between a screen figure and its raw figure.
// Usage: bench_admin [rounds]   (default 20)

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
#include <QStandardPaths>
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

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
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
    const auto raw = [&](const RestRequest &request) {
        const RestReply reply = module.Execute(request);
        const JsonValue parsed = parseJson(reply.body);
        if (reply.statusCode != 200 || parsed.isNull())
            qFatal("raw fetch failed");
    };
    qsizetype storeBytes = 0, userBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        series[u"stores raw"_s].add(Time([&] { raw(ServerApi::StoreList()); }));
        series[u"stores list"_s].add(Time([&] {
            stores.LoadList(0);
            QCoreApplication::processEvents(); // the list view's first paint
        }));
        series[u"users raw"_s].add(Time([&] { raw(ServerApi::UserList()); }));
        series[u"users list"_s].add(Time([&] {
            users.LoadList(0);
            QCoreApplication::processEvents();
        }));
        const int id = 1 + (round * 97) % kRecords;
        series[u"store record raw"_s].add(Time([&] { raw(ServerApi::StoreGet(QString::number(id))); }));
        series[u"store record open"_s].add(Time([&] {
            stores.StoreEntry()->EditRecord(id);
            QCoreApplication::processEvents();
        }));
        stores.StoreEntry()->CloseEdit(false);
        series[u"user record raw"_s].add(Time([&] { raw(ServerApi::UserGet(QString::number(id))); }));
        series[u"user record open"_s].add(Time([&] {
            users.UserEntry()->EditRecord(id);
            QCoreApplication::processEvents();
        }));
        users.UserEntry()->CloseEdit(false);
    }
    storeBytes = module.Execute(ServerApi::StoreList()).body.size();
    userBytes = module.Execute(ServerApi::UserList()).body.size();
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
    return 0;
}
