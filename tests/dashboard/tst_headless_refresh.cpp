// The dashboard refresh run by a program without a window: a QCoreApplication, and a
// test linked against neither QtGui nor QtWidgets. What it yields and in which order,
// against the test server and in demo mode; how it ends; cancelling and destroying it.

#include "api_fixture.h"
#include "api_fixture_dashboard.h"
#include "module_fixture.h"

#include "dashboard/dashboard_refresh.h"
#include "dashboard/demo_data.h"
#include "dashboard/late_stores.h"
#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/data_services.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

// Runs dashboard refreshes to their end, to an error or to a cancel, and compares what their
// callbacks delivered with an expected sequence. A Server resets the shared data services and
// points them at a local test server, its Refresh() builds the object under test, and a Log hooked
// to the callbacks turns what arrives into short strings in one list. That single list is what
// lets a test check order as well as content. The Log is attached before start(), and the event
// loop must then run, since nothing is delivered inside start(). The Log is declared before the
// refresh, so it outlives the callbacks that write to it.
Q_DECLARE_METATYPE(TestApiServer::Response)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The id "18" is also spelled out in the route "/api/userreportlist/18" that the cancel test
// delays and counts, so the two must change together.
const ApiUser kUser{u"clerk"_s, u"secret"_s, u"18"_s, u"Carl Clerk"_s, u"C100"_s, u"Harbor Cafe"_s, u"0"_s};

const QStringList kFivePanels{u"Hourly Sales  (S001,S002)"_s, u"Hourly Labor Costs  (S001)"_s,
                              u"Hourly Order Count  (S003)"_s, u"Sales Chart - Week to Date  (S001,S002,S003)"_s,
                              u"Historic Data - Last Week  (S002)"_s};

// Everything one refresh yielded, as it came.
struct Log
{
    QStringList events; // "list 5", "stores 3", "report 2", "stand-in 1", "end", "end: <error>"
    // Empty until their callback has run, so the tests read them only after checking that the
    // matching event came.
    std::optional<TdcRefreshPanelList> list;
    std::optional<TdcRefreshStores> stores;
    QList<TdcRefreshReport> reports;
    // Set by onFinished with or without an error. A cancelled or destroyed refresh must leave it
    // false.
    bool ended = false;

    // The handlers hold a pointer to this Log, so it must neither move nor die while the refresh
    // can still call them.
    void Attach(TdcDashboardRefresh &refresh)
    {
        refresh.onPanelList = [this](const TdcRefreshPanelList &l) {
            events << u"list %1"_s.arg(l.lines.size());
            list = l;
        };
        refresh.onStores = [this](const TdcRefreshStores &s) {
            events << u"stores %1"_s.arg(s.table.recordCount());
            stores = s;
        };
        refresh.onReport = [this](const TdcRefreshReport &r) {
            events << (r.data ? u"report %1"_s : u"stand-in %1"_s).arg(r.index);
            reports << r;
        };
        refresh.onFinished = [this](const QString &error) {
            // A clean end is exactly "end"; a failure carries its text after "end: ", so the two
            // can never match each other.
            events << (error.isEmpty() ? u"end"_s : u"end: "_s + error);
            ended = true;
        };
    }
};

// A freshly reset data services module together with the test server it talks to. The module is
// global, so a test keeps its Server alive for as long as its refresh.
struct Server
{
    Server()
    {
        // The reset comes first because the address and timeouts set below belong to the module it
        // returns.
        TdcDataServices &module = TestModule::FreshModule();
        api = std::make_unique<ApiFixture>();
        api->addUser(kUser);
        dash = std::make_unique<DashboardApiFixture>(api->server());
        module.SetServerURL(api->baseUrl());
        // Short timeouts let the rows with a silent reply end within the 10 seconds that
        // server_endsEarly() waits.
        module.RESTClient().setTimeouts(2s, 500ms);
    }

    // Runs before the members are destroyed, so background requests are finished while the test
    // server still exists. Deferred deletions are then sent by hand, because processEvents() does
    // not carry them out outside a running event loop.
    ~Server()
    {
        TdcDataServices::DataService().RESTClient().waitForBackgroundWork();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool SignIn() { return TdcDataServices::DataService().LoginUser(kUser.loginName, kUser.password); }

    // The caller owns the result, which works on the module's own REST client. The demo path is
    // filled in for both modes; the mode is what separates the two kinds of test.
    static std::unique_ptr<TdcDashboardRefresh> Refresh(TdcDashboardRefresh::Mode mode = TdcDashboardRefresh::Mode::Server)
    {
        TdcDataServices &module = TdcDataServices::DataService();
        TdcDashboardRefresh::Options options;
        options.userId = kUser.id;
        options.businessDay = QDate(2016, 3, 5);
        options.mode = mode;
        options.demoDataPath = module.DemoDataPath();
        return std::make_unique<TdcDashboardRefresh>(module.RESTClient(), options);
    }

    // The dashboard fixture is built on this server. Members are destroyed in reverse order, so
    // api must stay declared before dash.
    std::unique_ptr<ApiFixture> api;
    std::unique_ptr<DashboardApiFixture> dash;
};

// Builds the same type as Log::events, so that expectations can be written as plain literals.
QStringList Events(std::initializer_list<const char *> events)
{
    QStringList list;
    for (const char *event : events)
        list << QString::fromUtf8(event);
    return list;
}

// An expected event ending in "*" matches any event that begins with the rest of it, as
// long as something stands in place of the "*".
bool Matches(const QStringList &actual, const QStringList &expected)
{
    if (actual.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        const QString &want = expected[i];
        // With "stores *", the text must begin with "stores " and be at least 8 characters long,
        // so "stores 3" matches. With "end: *", a bare "end" fails, and so does "end: " with no
        // text after it.
        if (want.endsWith(u'*') ? !(actual[i].startsWith(want.chopped(1)) && actual[i].size() >= want.size())
                                : actual[i] != want)
            return false;
    }
    return true;
}

// Lets every reply still out come back, or be abandoned, and every queued callback run.
void Drain()
{
    // QTRY_COMPARE leaves by a plain return when it fails, so this function must stay void; the
    // failure is recorded, but the calling test goes on.
    RestClient &client = TdcDataServices::DataService().RESTClient();
    QTRY_COMPARE(client.pendingBackgroundRequests(), 0);
    client.waitForBackgroundWork();
    // Queued calls are delivered first, then processEvents() handles timers and sockets that are
    // ready, so a late callback would show up before the caller compares again.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// QtTest runs initTestCase() once before the tests, and a slot ending in _data supplies the rows
// for the slot named without that ending.
class tst_HeadlessRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void server_yieldsInListOrderAsSoonAsPossible();
    void server_endsEarly_data();
    void server_endsEarly();
    void demo_readsTheDemoFilesWithoutNotice();
    void demo_damagedFile_endsThereNamingIt();
    void cancelOrDestroy_nothingArrivesAfterwards_data();
    void cancelOrDestroy_nothingArrivesAfterwards();
};

// The class is checked by its name as a string, which needs no GUI header or library.
void tst_HeadlessRefresh::initTestCase()
{
    // No widget can exist without a QApplication, nor a window without a QGuiApplication.
    QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
}

// Delivery must follow the panel list even when replies do not, and one bad reply must not stop
// the panels after it.
void tst_HeadlessRefresh::server_yieldsInListOrderAsSoonAsPossible()
{
    Server server;
    server.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kFivePanels));
    // The figures sit on both sides of the notice limit: 16 gives a notice, 15 and an empty figure
    // give none. S002 has no short name, so its notice must fall back to the code.
    const QList<FixtureStore> stores{{u"S001"_s, u"Downtown"_s, u"16"_s},
                                     {u"S002"_s, u""_s, u"150"_s},
                                     {u"S003"_s, u"Harbor"_s, u"15"_s},
                                     {u"S004"_s, u"Airport"_s, u""_s},
                                     {u"S005"_s, u"Mall"_s, u"2880"_s}};
    server.dash->setStores(stores);
    // Replies come back out of order: the first last, the third before the second.
    server.dash->setReportDelay(0, 400ms);
    // Report 2 is answered about 350 ms before report 0, so it has to be held until reports 0 and
    // 1 have been handed on.
    server.dash->setReportDelay(1, 200ms);
    server.dash->setReportDelay(2, 50ms);
    // The second is no JSON at all, the fourth no report, the fifth refused.
    const QByteArray down = "<html>Service down</html>";
    server.dash->setReportReply(1, TestApiServer::Response::text(200, down, "text/html"));
    server.dash->setReportReply(3, TestApiServer::Response::json(R"({"ReportName":"Sales Chart - Week to Date"})"));
    server.dash->setReportReply(4, TestApiServer::Response::json(R"({"message":"boom"})", 500));
    QVERIFY(server.SignIn());

    Log log;
    auto refresh = Server::Refresh();
    log.Attach(*refresh);
    refresh->start();
    QVERIFY(log.events.isEmpty()); // never inside start()
    QVERIFY(refresh->running());

    // Every report is out while the first is still on its way, and nothing is handed on
    // past the stores meanwhile.
    QTRY_COMPARE(server.api->server().requestsTo("/api/reports").size(), 5);
    // The 400 ms delay on report 0 makes room for this check; with a much shorter one, report 0
    // could already be in the list.
    QCOMPARE(log.events, Events({"list 5", "stores 5"}));
    QTRY_VERIFY(log.ended);
    QCOMPARE(log.events, Events({"list 5", "stores 5", "report 0", "stand-in 1", "report 2", "end"}));
    QVERIFY(!refresh->running());

    QCOMPARE(log.list->lines, kFivePanels);
    QVERIFY(log.list->raw.contains("Hourly Sales  (S001,S002)"));
    // Late times are cut down to whole units: 150 minutes is 2.5 hours and reads "2 hours", and
    // 2880 minutes is 2 days.
    QCOMPARE(log.stores->lateLines, (QStringList{u"Downtown has not sent information for 16 minutes."_s,
                                                 u"S002 has not sent information for 2 hours."_s,
                                                 u"Mall has not sent information for 2 days."_s}));
    QCOMPARE(log.stores->raw, DashboardApiFixture::storeListJson(stores));
    // locate() moves the table to the row that text() then reads, so it must come first. S004 has
    // no late figure but is still in the table.
    QVERIFY(log.stores->table.locate(u"Code"_s, u"S004"_s));
    QCOMPARE(log.stores->table.text(u"Short Name"_s), u"Airport"_s);

    const TdcRefreshReport &first = log.reports[0];
    QCOMPARE(first.line, kFivePanels[0]);
    QCOMPARE(first.data->ReportName(), u"Hourly Sales"_s);
    QCOMPARE(first.data->StoreOrder(), (QStringList{u"S001"_s, u"S002"_s}));
    QVERIFY(first.data->Table().recordCount() > 0);
    TdcReportData again; // the raw bytes are the reply the data were read from
    again.LoadFromReply(parseJson(first.raw));
    QCOMPARE(again.ReportName(), first.data->ReportName());
    QCOMPARE(again.Table().recordCount(), first.data->Table().recordCount());

    // The stand-in: the panel list line's type as title, the parser's reason, the reply.
    const TdcRefreshReport &standIn = log.reports[1];
    QVERIFY(!standIn.data);
    QCOMPARE(standIn.title, u"Hourly Labor Costs"_s);
    QVERIFY(!standIn.reason.isEmpty());
    QCOMPARE(standIn.raw, down);
    QCOMPARE(log.reports[2].data->ReportName(), u"Hourly Order Count"_s);
}

// Each row spoils one reply and leaves the others as they should be. The rows separate a clean end
// with little to show from an end with an error.
void tst_HeadlessRefresh::server_endsEarly_data()
{
    QTest::addColumn<QString>("route"); // "list", "stores" or "report 1"
    QTest::addColumn<TestApiServer::Response>("reply");
    QTest::addColumn<QStringList>("events"); // "end: *": ended with an error
    // Reports requested from the server, which can be more than were handed on.
    QTest::addColumn<int>("reportRequests");

    using R = TestApiServer::Response;
    // A server error is a failure the caller can tell, not an empty page.
    QTest::newRow("list: status 500") << u"list"_s << R::json("[]", 500)
                                      << Events({"end: The server answered the panel list with an error: 500 Internal Server Error"}) << 0;
    // A user without panels is no error: the refresh ends before the stores are handed on.
    QTest::newRow("list: Panels null") << u"list"_s << R::json(R"([{"Panels":null}])") << Events({"list 0", "end"}) << 0;
    // A line reading "null" is dropped, so two lines of text give "list 1" and a single report
    // request.
    QTest::newRow("list: first line null")
        << u"list"_s << R::json(R"([{"Panels":"null\r\nHourly Sales  (S001)\r\n"}])")
        << Events({"list 1", "stores 3", "report 0", "end"}) << 1;
    QTest::newRow("list: not JSON") << u"list"_s << R::text(200, "Service down") << Events({"end: *"}) << 0;
    QTest::newRow("list: no answer") << u"list"_s << R::silent() << Events({"end: *"}) << 0;
    QTest::newRow("stores: status 503") << u"stores"_s << R::json("[]", 503)
                                        << Events({"list 3", "end: The server answered the store list with an error: 503 Service Unavailable"})
                                        << 0;
    // With no stores, the refresh ends cleanly and requests no report, although three panels are
    // listed.
    QTest::newRow("stores: no rows") << u"stores"_s << R::json("[]") << Events({"list 3", "stores 0", "end"}) << 0;
    QTest::newRow("stores: not JSON") << u"stores"_s << R::text(200, "<html>") << Events({"list 3", "end: *"}) << 0;
    // The reply is valid JSON, but a store list without its Code column counts as a failure.
    QTest::newRow("stores: no Code") << u"stores"_s << R::json(R"([{"Short Name":"Downtown"}])")
                                     << Events({"list 3", "end: *"}) << 0;
    QTest::newRow("report: no answer") << u"report 1"_s << R::silent()
                                       << Events({"list 3", "stores 3", "report 0", "end: *"}) << 3;
}

void tst_HeadlessRefresh::server_endsEarly()
{
    QFETCH(QString, route);
    QFETCH(TestApiServer::Response, reply);
    QFETCH(QStringList, events);
    QFETCH(int, reportRequests);

    Server server;
    server.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s, u"Hourly Order Count  (S002)"_s,
                                                                      u"Hourly Labor Costs  (S003)"_s}));
    server.dash->setStores(DashboardApiFixture::company(3));
    if (route == u"list")
        server.dash->setPanelListReply(kUser.id, reply);
    else if (route == u"stores")
        server.dash->setStoreListReply(reply);
    else
        server.dash->setReportReply(1, reply);
    QVERIFY(server.SignIn());

    Log log;
    auto refresh = Server::Refresh();
    log.Attach(*refresh);
    refresh->start();
    // Longer than QTRY_VERIFY's usual 5 seconds, since the silent rows end only once the client
    // gives up waiting.
    QTRY_VERIFY_WITH_TIMEOUT(log.ended, 10000);

    QVERIFY2(Matches(log.events, events), qPrintable(log.events.join(u" | ")));
    QCOMPARE(server.api->server().requestsTo("/api/reports").size(), reportRequests);
    // Nothing is left out there, and nothing more arrives.
    Drain();
    QVERIFY2(Matches(log.events, events), qPrintable(log.events.join(u" | ")));
}

void tst_HeadlessRefresh::demo_readsTheDemoFilesWithoutNotice()
{
    Server server;
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetServerURL(u"http://127.0.0.1:9"_s); // nothing may be asked of a server
    module.SetDemoMode(true);
    // Sets the request count back, so that the zero expected at the end covers this refresh alone.
    server.api->server().clearRequests();

    Log log;
    auto refresh = Server::Refresh(TdcDashboardRefresh::Mode::Demo);
    log.Attach(*refresh);
    refresh->start();
    QVERIFY(log.events.isEmpty());
    // The first panel comes in a turn of its own, so that it is painted before the rest
    // are made; the rest come together.
    QTimer::singleShot(0, [&log] { log.events << u"turn"_s; });
    QTRY_VERIFY(log.ended);

    // The timer above was started after start(), so "turn" marks the end of the refresh's first
    // turn: list, stores and report 0 fall before it, the other seven reports after it.
    const QStringList events = Events({"list 8", "stores *", "report 0", "turn", "report 1", "report 2", "report 3",
                                       "report 4", "report 5", "report 6", "report 7", "end"});
    QVERIFY2(Matches(log.events, events), qPrintable(log.events.join(u" | ")));
    QCOMPARE(log.list->lines, TdcDashboardRefresh::DemoPanelList());
    QVERIFY(log.stores->table.recordCount() > 0);
    // The demo store list has late stores; demo mode shows no notice.
    bool anyLate = false;
    // Walking the rows moves the table's own cursor, hence the reference that is not const.
    MemTable &stores = log.stores->table;
    for (stores.first(); !stores.eof(); stores.next())
        anyLate = anyLate || LateTimeText(stores.text(u"Late Minutes"_s)).has_value();
    // Without a late store in the demo data, the empty notice list checked next would prove
    // nothing.
    QVERIFY(anyLate);
    QVERIFY(log.stores->lateLines.isEmpty());
    // Panel i is read from the files numbered i: their report name picks the builder.
    for (int i = 0; i < 8; ++i) {
        // Reads the panel's files again, apart from the refresh, so a report delivered under the
        // wrong index would show up in the name or the row count.
        TdcReportData file;
        file.LoadFromFile(QDir(module.DemoDataPath()).filePath(u"ReportPanel%1"_s.arg(i)));
        QCOMPARE(log.reports[i].data->ReportName(), file.ReportName());
        QCOMPARE(log.reports[i].data->Table().recordCount(), file.Table().recordCount());
        // Raw bytes exist only for a server's reply; a demo report has none.
        QVERIFY(log.reports[i].raw.isEmpty());
    }
    QCOMPARE(server.api->server().requestCount(), 0);
}

void tst_HeadlessRefresh::demo_damagedFile_endsThereNamingIt()
{
    Server server;
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetDemoMode(true);
    // The demo files must be in place before one is damaged: QFile creates a missing file, but not
    // a missing folder.
    EnsureDemoData(module.DemoDataPath());
    QFile damaged(QDir(module.DemoDataPath()).filePath(u"ReportPanel3Data.rd"_s));
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a table image");
    // Closing writes the buffered bytes to disk before the refresh reads the file.
    damaged.close();

    Log log;
    auto refresh = Server::Refresh(TdcDashboardRefresh::Mode::Demo);
    log.Attach(*refresh);
    refresh->start();
    QTRY_VERIFY(log.ended);
    QCOMPARE(log.reports.size(), 3);
    QVERIFY2(Matches(log.events, Events({"list 8", "stores *", "report 0", "report 1", "report 2", "end: *"})),
             qPrintable(log.events.join(u" | ")));
    QVERIFY2(log.events.last().contains(u"ReportPanel3Data.rd"_s), qPrintable(log.events.last()));
}

void tst_HeadlessRefresh::cancelOrDestroy_nothingArrivesAfterwards_data()
{
    QTest::addColumn<QString>("how");   // "destroy" or "cancel"
    QTest::addColumn<QString>("when");  // "list out", "reports out", or "in onReport 0"
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QStringList>("events"); // what came before, and nothing after

    QTest::newRow("destroy, lists out") << u"destroy"_s << u"list out"_s << false << QStringList();
    QTest::newRow("destroy, reports out") << u"destroy"_s << u"reports out"_s << false << Events({"list 3", "stores 3"});
    QTest::newRow("cancel, lists out") << u"cancel"_s << u"list out"_s << false << QStringList();
    QTest::newRow("cancel in a handler") << u"cancel"_s << u"in onReport 0"_s << false
                                         << Events({"list 3", "stores 3", "report 0"});
    QTest::newRow("demo, cancel in a handler") << u"cancel"_s << u"in onReport 0"_s << true
                                               << Events({"list 8", "stores *", "report 0"});
    // For demo rows "list out" waits for nothing: the refresh is destroyed right after start(),
    // before the event loop has run.
    QTest::newRow("demo, destroy before the first turn") << u"destroy"_s << u"list out"_s << true << QStringList();
}

void tst_HeadlessRefresh::cancelOrDestroy_nothingArrivesAfterwards()
{
    QFETCH(QString, how);
    QFETCH(QString, when);
    QFETCH(bool, demo);
    QFETCH(QStringList, events);

    Server server;
    server.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s, u"Hourly Order Count  (S002)"_s,
                                                                      u"Hourly Labor Costs  (S003)"_s}));
    server.dash->setStores(DashboardApiFixture::company(3));
    // The delays hold each stage open: 100 ms keeps the panel list unanswered while the "list out"
    // rows act, and 200 ms keeps the reports away while "reports out" expects only the list and
    // the stores.
    server.dash->setRouteDelay("/api/userreportlist/18", 100ms);
    server.dash->setRouteDelay("/api/reports", 200ms);
    QVERIFY(server.SignIn());
    TdcDataServices::DataService().SetDemoMode(demo);

    Log log;
    auto refresh = Server::Refresh(demo ? TdcDashboardRefresh::Mode::Demo : TdcDashboardRefresh::Mode::Server);
    // Becomes null when the object is deleted, which proves that reset() really destroyed the
    // refresh.
    QPointer<TdcDashboardRefresh> watch(refresh.get());
    log.Attach(*refresh);
    if (when == u"in onReport 0") {
        // Replaces the handler set by Attach(), so it must come after it, and it writes the event
        // itself. It then cancels the refresh from inside the refresh's own callback, where the
        // next report must already be held back.
        refresh->onReport = [&log, r = refresh.get()](const TdcRefreshReport &report) {
            log.events << u"report %1"_s.arg(report.index);
            r->cancel();
        };
    }
    refresh->start();

    if (when == u"list out" && !demo) {
        QTRY_COMPARE(server.api->server().requestsTo("/api/userreportlist/18").size(), 1);
    } else if (when == u"reports out") {
        QTRY_COMPARE(server.api->server().requestsTo("/api/reports").size(), 3);
    } else if (when == u"in onReport 0") {
        QTRY_VERIFY(log.events.contains(u"report 0"_s));
    }
    QVERIFY(!log.ended);
    if (how == u"destroy") {
        refresh.reset();
        QVERIFY(watch.isNull());
    } else {
        // In the handler rows the refresh is already cancelled, so this also checks that a second
        // cancel() does no harm.
        refresh->cancel();
        QVERIFY(!refresh->running());
    }

    // Every request still out is abandoned, and nothing more is handed on: not even the end.
    Drain();
    QVERIFY2(Matches(log.events, events), qPrintable(log.events.join(u" | ")));
    QVERIFY(!log.ended);
}

// Creates a plain QCoreApplication, which is what initTestCase() insists on.
QTEST_GUILESS_MAIN(tst_HeadlessRefresh)
#include "tst_headless_refresh.moc"
