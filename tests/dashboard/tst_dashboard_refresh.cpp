// The refresh against the test server: what it asks for, the order of the panels, bad
// replies, and a dashboard released or closed while its requests are out.

#include "dashboard_test_rig.h"

#include "panels/report_graph.h"
#include "panels/report_grid.h"
#include "panels/panel_controls.h"
#include "panels/report_message.h"
#include "service/data_services.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QLabel>
#include <QWheelEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>

// Runs the dashboard's refresh end to end. Each test builds its own Rig, sets the replies on
// rig.dash, signs in and shows the dashboard, which starts the refresh; replies therefore have to
// be in place before Show. Most tests then wait with TDC_WAIT_IDLE and compare three things: the
// requests the server recorded, the panels on the page, and the dialogs the rig caught. The
// compare mode and the time-outs belong to the shared data service, not to a single dashboard. The
// declaration here lets a whole Response travel as a column of a data-driven test.
Q_DECLARE_METATYPE(TestApiServer::Response)

using namespace Qt::StringLiterals;
using namespace DashboardTest;
using namespace std::chrono_literals;

namespace {

// A panel's place in this list is the number its report is requested with, so delays and replies
// set for report 2 further down concern the order count of S003. Reordering the list changes what
// those tests exercise.
const QStringList kThreePanels{u"Hourly Sales  (S001,S002)"_s, u"Sales Chart - Week to Date  (S001,S002,S003)"_s,
                               u"Hourly Order Count  (S003)"_s};

// Gives the query of each report request in the order the server recorded them. Reports are sent
// concurrently, so callers sort the result or look for one entry instead of relying on positions.
QStringList Queries(const TestApiServer &server)
{
    QStringList queries;
    for (const TestApiServer::Request &request : server.requestsTo("/api/reports"))
        queries << QString::fromUtf8(request.query);
    return queries;
}

} // namespace

// Holds no state of its own, so the tests do not depend on each other through members. A slot
// ending in _data fills the rows for its namesake, which QtTest then runs once per row.
class tst_DashboardRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refresh_asksForListStoresAndEveryReport();
    void refresh_comparesEqualSpansToOneCutOff();
    void refresh_keepsPanelOrderWhenRepliesArriveOutOfOrder();
    void refresh_badReportReply_data();
    void refresh_badReportReply();
    void refresh_badListOrStoreReply_data();
    void refresh_badListOrStoreReply();
    void refresh_lateStoresHeadThePage();
    void refreshDuringRefresh_runsOnceMoreAfterwards();
    void silentServer_windowStaysResponsive();
    void releaseOrCloseDuringRefresh_isSafe_data();
    void releaseOrCloseDuringRefresh_isSafe();
    void showDashboard_refreshesOnlyForNewDashboardOrOtherUser();
};

// Uses a fixed business day so that the expected queries can be written out in full.
void tst_DashboardRefresh::refresh_asksForListStoresAndEveryReport()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kThreePanels));
    QVERIFY(rig.SignIn());
    // Signing in may send requests too; dropping them makes positions 0 and 1, and the total
    // below, belong to the refresh alone.
    rig.api->server().clearRequests();
    TformDashboard *dashboard = rig.Show(QDate(2016, 3, 5));
    QVERIFY(dashboard);
    TDC_WAIT_IDLE(dashboard);

    const QList<TestApiServer::Request> requests = rig.api->server().requests();
    // Guards the indexing below: a failed QVERIFY returns from the test before requests[1] is
    // read.
    QVERIFY(requests.size() >= 2);
    // The two lists first, together, neither with a query.
    QCOMPARE((QSet<QByteArray>{requests[0].path, requests[1].path}),
             (QSet<QByteArray>{"/api/userreportlist/18", "/api/storeshortlist"}));
    QVERIFY(!requests[0].hasQuery && !requests[1].hasQuery);
    QStringList queries = Queries(rig.api->server());
    queries.sort(); // sent concurrently: the order on the wire is not fixed
    QCOMPARE(queries, (QStringList{u"reportnumber=0&businessday=2016-03-05"_s, u"reportnumber=1&businessday=2016-03-05"_s,
                                   u"reportnumber=2&businessday=2016-03-05"_s}));
    // Two lists plus three reports; a repeated or additional request of another kind would show
    // here even though the report queries match.
    QCOMPARE(requests.size(), 5);

    QCOMPARE(dashboard->ReportPanels().size(), size_t(3));
    // The cast yields null for a panel of another type, so this checks which kind of panel each
    // report name led to.
    QVERIFY(dynamic_cast<TcvReportGrid *>(dashboard->ReportPanels()[0].get()));
    QVERIFY(dynamic_cast<TcvReportGraph *>(dashboard->ReportPanels()[1].get()));
    QVERIFY(rig.dialogs.shown.isEmpty());
    QVERIFY(dashboard->ToolBar()->isEnabled());
    QVERIFY(dashboard->LoadingOverlay()->isHidden());
}

// "Hourly Sales" rows of one store: "hour=value" pairs.
TestApiServer::Response HourlyReply(int number, const QString &name, const QStringList &rows)
{
    // The report name decides the field names. With "Hourly Sales", the row "13=100" becomes
    // {"Store Code":"S001","Order Hour":13,"Net Sales":100}; with a labour name the keys are "Work
    // Hour" and "Labor Costs".
    const bool labor = name.contains(u"Labor"_s);
    QByteArray data;
    for (const QString &row : rows) {
        const QStringList parts = row.split(u'=');
        // The comma goes in front of each object but the first, which keeps the array valid JSON
        // for one row or several. Hour and value are inserted without quotes and so arrive as
        // numbers.
        data += (data.isEmpty() ? "" : ",")
                + u"{\"Store Code\":\"S001\",\"%1\":%2,\"%3\":%4}"_s
                      .arg(labor ? u"Work Hour"_s : u"Order Hour"_s, parts[0], labor ? u"Labor Costs"_s : u"Net Sales"_s,
                           parts[1])
                      .toUtf8();
    }
    return TestApiServer::Response::json("{\"ReportNumber\":" + QByteArray::number(number) + ",\"ReportName\":\""
                                         + name.toUtf8() + "\",\"StoreOrder\":\"S001\",\"theData\":[" + data + "]}");
}

void tst_DashboardRefresh::refresh_comparesEqualSpansToOneCutOff()
{
    // Today, compared with last week: the month to date meets last month's same days, and
    // the sales grid stops where the labour grid, which came later, stops.
    const QDate today = CurrentBusinessDay();
    // Seven days back is the day the hourly reports are compared with, so last week's sales reply
    // has to be registered under this date.
    const QDate weekBefore = today.addDays(-7);
    const int now = QTime::currentTime().hour();
    // An hour the clock is not in, so that it counts whole whenever the test runs.
    const int latest = now == 18 ? 19 : 18;
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s, u"Hourly Labor Costs  (S001)"_s,
                                                                   u"Sales Detail - Month to Date  (S001)"_s}));
    // Today's sales come to 200 and stop at hour 14. Last week has the same 200 plus another 200
    // at the latest hour, so the result depends on where the comparison is cut off.
    rig.dash->setReportReply(0, today, HourlyReply(0, u"Hourly Sales"_s, {u"13=100"_s, u"14=100"_s}));
    rig.dash->setReportReply(0, weekBefore,
                             HourlyReply(0, u"Hourly Sales"_s, {u"13=100"_s, u"14=100"_s, u"%1=200"_s.arg(latest)}));
    // Only the labour report has a row for the latest hour today; it is what moves the cut-off of
    // the sales grid past 14.
    rig.dash->setReportReply(1, today, HourlyReply(1, u"Hourly Labor Costs"_s, {u"13=10"_s, u"%1=10"_s.arg(latest)}));
    QVERIFY(rig.SignIn());
    TdcDataServices::DataService().SetCompare(TCompare::Week);
    // The compare mode lives in the shared service. The guard puts it back even when a failed
    // check returns early; otherwise later tests would run with the comparison on.
    const auto off = qScopeGuard([] { TdcDataServices::DataService().SetCompare(TCompare::Off); });
    rig.api->server().clearRequests();
    TformDashboard *dashboard = rig.Show(today);
    TDC_WAIT_IDLE(dashboard);

    // The month to date is also requested for the day one month earlier. addMonths stays within
    // the shorter month, so on 31 March the expected date is the last day of February.
    QVERIFY(Queries(rig.api->server()).contains(u"reportnumber=2&businessday=%1"_s.arg(today.addMonths(-1).toString(Qt::ISODate))));
    QCOMPARE(dashboard->ReportPanels().size(), size_t(3));
    const TcvGridFigures *sales = dashboard->ReportPanels()[0]->Figures().AsGrid();
    QVERIFY(sales);
    // The comparison sits below the total row: its label in column 0 of the first row after it,
    // the change in column 1 one row further down.
    const int footer = sales->TotalRow() + 1;
    // The label names the latest hour in twelve-hour form: 18 gives "6:00 pm", 19 gives "7:00 pm".
    QCOMPARE(sales->Cell(0, footer)->Text(), u"Last week to %1"_s.arg(QTime(latest - 12, 0).toString(u"h:mm"_s) + u" pm"_s));
    // 200 today against 400 last week is a fall of 50 per cent. Cut off at hour 14 instead, it
    // would be 200 against 200 and show no change.
    QCOMPARE(sales->Cell(1, footer + 1)->Text(), u"\u25BC 50.0%"_s);
    QVERIFY(dashboard->ReportPanels()[2]->Title().contains(u"Last month to the"_s));
}

void tst_DashboardRefresh::refresh_keepsPanelOrderWhenRepliesArriveOutOfOrder()
{
    Rig rig;
    const QStringList panels{u"Hourly Sales  (S001)"_s, u"Hourly Labor Costs  (S001)"_s, u"Hourly Order Count  (S001)"_s,
                             u"Sales Detail - Week to Date  (S001,S002)"_s, u"Historic Data - Last Week  (S002)"_s};
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(panels));
    // The first report comes last, the third before the second.
    rig.dash->setReportDelay(0, 400ms);
    // With these delays the first three reports are answered in the order 2, 1, 0, while reports 3
    // and 4 get no delay here. A page built in order of arrival would fail the title check below.
    rig.dash->setReportDelay(1, 200ms);
    rig.dash->setReportDelay(2, 50ms);
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();

    // Nothing is placed while the first report is still out, though later ones are in.
    QTRY_VERIFY(rig.api->server().requestsTo("/api/reports").size() == 5);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(0));
    TDC_WAIT_IDLE(dashboard);

    const QStringList titles = Titles(*dashboard);
    QCOMPARE(titles.size(), 5);
    const QStringList names{u"Hourly Sales"_s, u"Hourly Labor Costs"_s, u"Hourly Order Count"_s,
                            u"Sales Detail - Week to Date"_s, u"Historic Data - Last Week"_s};
    // Only the beginning is compared, because a title may carry more than the report's name.
    for (int i = 0; i < 5; ++i)
        QVERIFY2(titles[i].startsWith(names[i]), qPrintable(titles[i]));
    // Panels are stacked from 0 with a gap of 1: heights of 100 and 50 would put the second panel
    // at 101 and the third at 152.
    float top = 0;
    for (const auto &panel : dashboard->ReportPanels()) {
        QCOMPARE(panel->Top(), top);
        top += panel->Height() + 1;
    }
}

void tst_DashboardRefresh::refresh_badReportReply_data()
{
    QTest::addColumn<TestApiServer::Response>("reply");
    QTest::addColumn<QStringList>("titles"); // the panels on the page afterwards
    // False in each row below: a bad reply to a single report is not expected to raise a dialog.
    QTest::addColumn<bool>("errorShown");
    QTest::addColumn<bool>("unreadable"); // the panel stands in for its report

    const QStringList all{u"Hourly Sales"_s, u"Hourly Order Count"_s, u"Sales Chart - Week to Date"_s};
    const QStringList leftOut{u"Hourly Sales"_s, u"Sales Chart - Week to Date"_s};
    // After a time-out the third panel is missing too, although its own reply is good; the page
    // stops at the report that did not come.
    const QStringList endedThere{u"Hourly Sales"_s};
    using R = TestApiServer::Response;

    // The body is valid JSON, so the status alone is what leaves the panel out.
    QTest::newRow("status 500") << R::json(R"({"message":"boom"})", 500) << leftOut << false << false;
    QTest::newRow("status 404, not JSON") << R::text(404, "<html>gone</html>") << leftOut << false << false;
    // An unreadable panel keeps its place, titled, with the reason; the rest is built.
    QTest::newRow("not JSON") << R::text(200, "<html>Service down</html>", "text/html") << all << false << true;
    QTest::newRow("cut off JSON") << R::json(R"({"ReportNumber":1,"ReportName":"Hourly Order Count","Sto)") << all
                                  << false << true;
    // Wraps one row in an otherwise complete report, so that the row is the only thing wrong with
    // the reply.
    const auto report = [](const char *row) {
        return R::json(QByteArray(R"({"ReportNumber":1,"ReportName":"Hourly Order Count","StoreOrder":"S001",)"
                                  R"("theData":[)") + row + "]}");
    };
    QTest::newRow("text for an hour")
        << report(R"({"Store Code":"S001","Order Hour":"noon","Order Count":3})") << all << false << true;
    QTest::newRow("row without its count") << report(R"({"Store Code":"S001","Order Hour":9})") << all << false << true;
    QTest::newRow("row without its hour") << report(R"({"Store Code":"S001","Order Count":3})") << all << false << true;
    QTest::newRow("array") << R::json("[]") << leftOut << false << false;
    QTest::newRow("string") << R::json(R"("Hourly Order Count")") << leftOut << false << false;
    QTest::newRow("no ReportName") << R::json(R"({"ReportNumber":1,"StoreOrder":"S001","theData":[]})") << leftOut
                                   << false << false;
    QTest::newRow("no StoreOrder")
        << R::json(R"({"ReportNumber":1,"ReportName":"Hourly Order Count","theData":[]})") << leftOut << false << false;
    // Differs from a known report name only in its capitals, which pins down that names are
    // matched with regard to case.
    QTest::newRow("not a panel type")
        << R::json(R"({"ReportNumber":1,"ReportName":"hourly order count","StoreOrder":"S001","theData":[]})")
        << leftOut << false << false;
    // Grows in steps of 11 bytes until it reaches 10,485,760. The closing "0]" supplies a value
    // after the last comma, so the text is valid JSON and is refused for its shape, not for a
    // syntax error.
    QByteArray huge = "[";
    while (huge.size() < 10 * 1024 * 1024)
        huge += "1234567890,";
    huge += "0]";
    QTest::newRow("10 MB array") << R::json(huge) << leftOut << false << false;
    // A time-out is the server out of reach: the offline banner, not a box.
    QTest::newRow("no answer") << R::silent() << endedThere << false << false;
}

void tst_DashboardRefresh::refresh_badReportReply()
{
    QFETCH(TestApiServer::Response, reply);
    QFETCH(QStringList, titles);
    QFETCH(bool, errorShown);
    QFETCH(bool, unreadable);

    Rig rig;
    // Short time-outs let the row whose reply never comes finish quickly; the wait for idle below
    // depends on the request giving up.
    TdcDataServices::DataService().RESTClient().setTimeouts(2s, 500ms);
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s, u"Hourly Order Count  (S001)"_s,
                                                                   u"Sales Chart - Week to Date  (S001,S002)"_s}));
    // Only the middle report is bad, so the panels before and after it show whether the rest of
    // the page is affected.
    rig.dash->setReportReply(1, reply);
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);

    const QStringList shown = Titles(*dashboard);
    // Has to come before the loop, which indexes both lists by the same position.
    QCOMPARE(shown.size(), titles.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        QVERIFY2(shown[i].startsWith(titles[i]), qPrintable(shown[i]));
    // The second panel, when it is on the page at all, is either built or stands in for
    // its report with one red line saying why; the panels keep their order and spacing.
    const bool standIn = titles.size() == 3 && dynamic_cast<TcvReportMessage *>(dashboard->ReportPanels()[1].get());
    if (standIn) {
        const auto *notice = static_cast<TcvReportMessage *>(dashboard->ReportPanels()[1].get());
        QCOMPARE(notice->Title(), u"Hourly Order Count"_s);
        QVERIFY(notice->TitleLabel()->isVisibleTo(notice->MainLayout()));
        QCOMPARE(notice->Lines().size(), 1);
        QVERIFY(!notice->Lines()[0]->text().isEmpty());
        QCOMPARE(notice->Lines()[0]->palette().color(QPalette::WindowText), LightSchemeColours().Alert);
    }
    QCOMPARE(standIn, unreadable);
    float top = 0;
    for (const auto &panel : dashboard->ReportPanels()) {
        QCOMPARE(panel->Top(), top);
        top += panel->Height() + 1;
    }
    if (errorShown)
        QTRY_COMPARE(rig.dialogs.shown.size(), 1);
    // A dialog may still be queued once the refresh is idle. Serving the events first gives an
    // unexpected one the chance to appear before the count is taken.
    QCoreApplication::processEvents();
    QCOMPARE(rig.dialogs.shown.size(), errorShown ? 1 : 0);
    if (errorShown)
        QCOMPARE(rig.dialogs.shown[0].kind, DialogKind::Error);
    QVERIFY(dashboard->ToolBar()->isEnabled());
    QVERIFY(dashboard->LoadingOverlay()->isHidden());

    // The tool bar works again: another refresh runs to its end.
    rig.dash->setReportReply(1, TestApiServer::Response::json("", 500));
    Action(*dashboard, u"actRefresh"_s)->trigger();
    TDC_WAIT_IDLE(dashboard);
    // The requests were not cleared, so this counts the refresh started by Show and the one just
    // triggered.
    QCOMPARE(rig.api->server().requestsTo("/api/userreportlist/18").size(), 2);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(2));
}

// Whatever the row, no report is requested and the page stays empty. The rows differ in whether a
// dialog appears, which is expected just for the two replies that are not JSON.
void tst_DashboardRefresh::refresh_badListOrStoreReply_data()
{
    QTest::addColumn<bool>("listReply"); // else the store list
    QTest::addColumn<TestApiServer::Response>("reply");
    QTest::addColumn<bool>("errorShown");

    using R = TestApiServer::Response;
    QTest::newRow("list: status 500") << true << R::json("[]", 500) << false;
    QTest::newRow("list: Panels null") << true << R::json(R"([{"Panels":null}])") << false;
    QTest::newRow("list: empty array") << true << R::json("[]") << false;
    // Has a usable Panels text, but as a bare object; the list is accepted only inside an array.
    QTest::newRow("list: object") << true << R::json(R"({"Panels":"Hourly Sales  (S001)\r\n"})") << false;
    QTest::newRow("list: no Panels") << true << R::json(R"([{"id":18}])") << false;
    QTest::newRow("list: not JSON") << true << R::text(200, "Service down") << true;
    QTest::newRow("stores: status 500") << false << R::json("[]", 500) << false;
    // A well-formed but empty store list also stops the refresh before the reports, and does so
    // without a dialog.
    QTest::newRow("stores: no rows") << false << R::json("[]") << false;
    QTest::newRow("stores: not JSON") << false << R::text(200, "<html>") << true;
    QTest::newRow("stores: no answer") << false << R::silent() << false; // offline: the banner
}

void tst_DashboardRefresh::refresh_badListOrStoreReply()
{
    QFETCH(bool, listReply);
    QFETCH(TestApiServer::Response, reply);
    QFETCH(bool, errorShown);

    Rig rig;
    TdcDataServices::DataService().RESTClient().setTimeouts(2s, 500ms);
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kThreePanels));
    // One of the two replies is replaced and the other stays good, so the outcome can be put down
    // to that one alone.
    if (listReply)
        rig.dash->setPanelListReply(kUser.id, reply);
    else
        rig.dash->setStoreListReply(reply);
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);

    // The reports need both lists, so a failure of either has to end the refresh before the first
    // of them is sent.
    QVERIFY(rig.api->server().requestsTo("/api/reports").isEmpty());
    QVERIFY(dashboard->ReportPanels().empty());
    // With no panels the page measures 10 by 10, so nothing of an earlier layout is left to
    // scroll.
    QCOMPARE(dashboard->Page()->geometry(), QRect(0, 0, 10, 10));
    if (errorShown)
        QTRY_COMPARE(rig.dialogs.shown.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(rig.dialogs.shown.size(), errorShown ? 1 : 0);
    QVERIFY(dashboard->ToolBar()->isEnabled());
}

void tst_DashboardRefresh::refresh_lateStoresHeadThePage()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s}));
    // Each entry is code, name and minutes since the store last sent. Harbor at 15 is not reported
    // while Downtown at 16 is, and Airport, without a figure, is left out as well.
    rig.dash->setStores({{u"S001"_s, u"Downtown"_s, u"16"_s},
                         {u"S002"_s, u""_s, u"150"_s},
                         {u"S003"_s, u"Harbor"_s, u"15"_s},
                         {u"S004"_s, u"Airport"_s, u""_s},
                         {u"S005"_s, u"Mall"_s, u"2880"_s}});
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);

    QCOMPARE(dashboard->ReportPanels().size(), size_t(2));
    const auto *notice = dynamic_cast<TcvReportMessage *>(dashboard->ReportPanels()[0].get());
    QVERIFY(notice);
    QCOMPARE(notice->Top(), 0.0f);
    QStringList lines;
    for (const QLabel *line : notice->Lines())
        lines << line->text();
    // Times are cut down to whole units: 150 minutes read as 2 hours and 2880 as 2 days. S002 is
    // listed by its code.
    QCOMPARE(lines, (QStringList{u"Downtown has not sent information for 16 minutes."_s,
                                 u"S002 has not sent information for 2 hours."_s,
                                 u"Mall has not sent information for 2 days."_s}));
    // The notice takes part in the normal stacking and pushes the first report down by its own
    // height plus the gap of 1.
    QCOMPARE(dashboard->ReportPanels()[1]->Top(), notice->Height() + 1);

    // A click on a line, through the window as a mouse or a finger gives it, opens that
    // store's view; the whole page comes back with All stores.
    QWidget *window = dashboard->Page()->window();
    // The click goes to the native window, which has to be on screen before it can pass input on
    // to the label.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The third line belongs to S005, not S003, because only late stores have a line.
    const QLabel *mall = notice->Lines()[2];
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, mall->mapTo(window, mall->rect().center()));
    QTRY_COMPARE(dashboard->StoreCode(), u"S005"_s);
    dashboard->ShowAllStores();

    // More stores than the notice shows: the line that counts the rest opens the full list.
    rig.dash->setStores({{u"S001"_s, u"A"_s, u"20"_s}, {u"S002"_s, u"B"_s, u"30"_s}, {u"S003"_s, u"C"_s, u"40"_s},
                         {u"S004"_s, u"D"_s, u"50"_s}, {u"S005"_s, u"E"_s, u"60"_s}, {u"S006"_s, u"F"_s, u"70"_s}});
    RefreshDashboard();
    TDC_WAIT_IDLE(dashboard);
    // Fetched anew, since the refresh rebuilds the page and the earlier notice must not be used
    // any more.
    const auto *folded = dynamic_cast<TcvReportMessage *>(dashboard->ReportPanels()[0].get());
    QVERIFY(folded && folded->RestLine());
    const QWidget *rest = folded->RestLine();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, rest->mapTo(window, rest->rect().center()));
    QDialog *list = nullptr;
    // The lookup is repeated on each try, because the dialog may not exist yet right after the
    // click. The null check comes before the visibility check.
    QTRY_VERIFY((list = window->findChild<QDialog *>(u"FullList"_s)) && list->isVisible());
    list->close();
}

void tst_DashboardRefresh::refreshDuringRefresh_runsOnceMoreAfterwards()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kThreePanels));
    // Holds the first refresh open long enough for both further calls to arrive while it is
    // running.
    rig.dash->setRouteDelay("/api/reports", 150ms);
    QVERIFY(rig.SignIn());
    rig.api->server().clearRequests();
    TformDashboard *dashboard = rig.Show();
    // The refresh need not have begun when Show returns; calling again before this point would not
    // test an overlap.
    QTRY_VERIFY(dashboard->Refreshing());
    QVERIFY(!dashboard->ToolBar()->isEnabled());
    QVERIFY(dashboard->LoadingOverlay()->isVisible());
    RefreshDashboard();
    RefreshDashboard();
    TDC_WAIT_IDLE(dashboard);

    // Two refreshes, one after the other: never two lists requested before the reports.
    const QList<TestApiServer::Request> requests = rig.api->server().requests();
    QStringList paths;
    for (const TestApiServer::Request &request : requests)
        paths << QString::fromUtf8(request.path);
    // Two and not three: both calls made during the first refresh are merged into a single later
    // one.
    QCOMPARE(paths.count(u"/api/userreportlist/18"_s), 2);
    const qsizetype second = paths.indexOf(u"/api/userreportlist/18"_s, paths.indexOf(u"/api/userreportlist/18"_s) + 1);
    // The first refresh fills positions 0 to 4 with two lists and three reports. The second pair
    // of lists may arrive in either order, so the panel list is at 5 or later.
    QVERIFY2(second >= 5, qPrintable(paths.join(u" ")));
    QCOMPARE(dashboard->ReportPanels().size(), size_t(3));
}

void tst_DashboardRefresh::silentServer_windowStaysResponsive()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kThreePanels));
    // The last report never comes.
    rig.dash->setReportReply(2, TestApiServer::Response::silent());
    QVERIFY(rig.SignIn());
    // A low window makes two panels taller than the view, which gives the scroll bar a range to
    // move in.
    rig.host->resize(600, 200);
    TformDashboard *dashboard = rig.Show();
    // The two finished panels are placed while the third is outstanding, so this waits for the
    // panels; waiting for idle would last until the time-out.
    QTRY_COMPARE(dashboard->ReportPanels().size(), size_t(2));
    QVERIFY(dashboard->Refreshing());
    QVERIFY(!dashboard->ToolBar()->isEnabled());
    QVERIFY(dashboard->LoadingOverlay()->isVisible());

    // Meanwhile events are served: timers fire, and the page built so far scrolls.
    bool ticked = false;
    QTimer::singleShot(20, [&ticked] { ticked = true; });
    QTRY_VERIFY(ticked);
    QScrollBar *bar = dashboard->ScrollArea()->verticalScrollBar();
    // The range follows the layout and may be set a little after the panels appear; a wheel event
    // sent earlier would have nothing to scroll.
    QTRY_VERIFY(bar->maximum() > 0);
    QWidget *viewport = dashboard->ScrollArea()->viewport();
    // An angle of -120 is one notch of a usual wheel turned downwards, so the bar's value has to
    // rise from 0.
    QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QVERIFY(bar->value() > 0);
    QVERIFY(dashboard->Refreshing());

    // Leaving the screen abandons the request at once.
    ReleaseDashboard();
    QVERIFY(!CurrentDashboard());
    // The silent report would otherwise stay pending until its time-out, so reaching zero shows
    // that releasing the dashboard cancelled it.
    QTRY_COMPARE(TdcDataServices::DataService().RESTClient().pendingBackgroundRequests(), 0);
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void tst_DashboardRefresh::releaseOrCloseDuringRefresh_isSafe_data()
{
    QTest::addColumn<QString>("stage"); // where the refresh is when the dashboard goes
    QTest::addColumn<bool>("closeWindow");

    // Crosses both ways of losing the dashboard with three stages of the refresh, which makes six
    // rows.
    for (const bool close : {false, true}) {
        const char *how = close ? "close" : "switch";
        QTest::newRow(qPrintable(QString::fromUtf8(how) + u", list out"_s)) << u"list"_s << close;
        QTest::newRow(qPrintable(QString::fromUtf8(how) + u", reports out"_s)) << u"reports"_s << close;
        QTest::newRow(qPrintable(QString::fromUtf8(how) + u", some panels built"_s)) << u"built"_s << close;
    }
}

void tst_DashboardRefresh::releaseOrCloseDuringRefresh_isSafe()
{
    QFETCH(QString, stage);
    QFETCH(bool, closeWindow);

    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kThreePanels));
    // The delay keeps the refresh at the chosen stage. For "built" only report 2 is late, so the
    // first two panels are on the page when the dashboard goes.
    if (stage == u"list")
        rig.dash->setRouteDelay("/api/userreportlist/18", 200ms);
    else if (stage == u"reports")
        rig.dash->setRouteDelay("/api/reports", 200ms);
    else
        rig.dash->setReportDelay(2, 300ms);
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    // Turns null when the object is destroyed, so the end of the dashboard can be checked without
    // touching the old pointer.
    QPointer<TformDashboard> watch(dashboard);
    if (stage == u"list")
        QTRY_COMPARE(rig.api->server().requestsTo("/api/userreportlist/18").size(), 1);
    else if (stage == u"reports")
        QTRY_COMPARE(rig.api->server().requestsTo("/api/reports").size(), 3);
    else
        QTRY_COMPARE(dashboard->ReportPanels().size(), size_t(2));
    QVERIFY(dashboard->Refreshing());

    if (closeWindow)
        rig.host.reset(); // the owner of the dashboard goes, and with it the dashboard
    else
        ReleaseDashboard();
    // No events are served in between, so the dashboard has to be destroyed at once; a deletion
    // left to the event loop would fail here.
    QVERIFY(watch.isNull());
    QVERIFY(!DashboardShowing());

    // The replies still on their way find nobody to call back.
    RestClient &client = TdcDataServices::DataService().RESTClient();
    QTRY_COMPARE(client.pendingBackgroundRequests(), 0);
    // Delivers what is still queued, so that a late callback into the destroyed dashboard would
    // happen inside this test and not in a later one.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void tst_DashboardRefresh::showDashboard_refreshesOnlyForNewDashboardOrOtherUser()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s}));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(rig.api->server().requestsTo("/api/userreportlist/18").size(), 1);
    // This timer starts the refresh, so its being active right after ShowDashboard tells whether
    // one has been scheduled, before any request goes out.
    const auto *timer = dashboard->findChild<QTimer *>(u"TimerRefresh"_s);

    // The same user again: the existing dashboard is shown and its figures stay as they are.
    ShowDashboard(rig.host.get());
    QCOMPARE(CurrentDashboard(), dashboard);
    QVERIFY(!timer->isActive());

    // Makes the dashboard look as if another user had last seen it, without signing anybody else
    // in.
    dashboard->SetLastUserName(u"Somebody Else"_s);
    ShowDashboard(rig.host.get());
    QVERIFY(timer->isActive());
    QCOMPARE(dashboard->LastUserName(), kUser.userName);
    TDC_WAIT_IDLE(dashboard);
    // One from the first Show and one for the changed user; the call in between added none.
    QCOMPARE(rig.api->server().requestsTo("/api/userreportlist/18").size(), 2);
}

// Supplies a main with a QApplication, which the widgets need. The class is declared in a source
// file, so its moc output has to be included after it.
QTEST_MAIN(tst_DashboardRefresh)
#include "tst_dashboard_refresh.moc"
