// How fresh the page is: "As of", the kept page across restarts and days, the offline
// banner and its retries against a server that goes down and comes back, panels that keep
// older data, two users on one machine, automatic refresh and late-store notifications.

#include "dashboard_test_rig.h"

#include "dashboard/dashboard_refresh.h"
#include "dashboard/page_cache.h"
#include "panels/model/grid_figures.h"
#include "panels/report_grid.h"
#include "export/export_menu.h"
#include "service/desktop_notifier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <chrono>

// Drives the real dashboard against a local test server. A typical test sets the panel lines,
// signs in, shows the dashboard and waits until it is idle; then it stops the server, delays it or
// changes its replies, refreshes, and compares titles, times, banner and timers. Some state
// outlives a single test: init() empties the folder of kept pages and resets the retry pauses,
// while tests that change the comparison, demo mode or notification setting put it back
// themselves. Timers are mostly fired by hand, so each step can be checked without waiting for
// real pauses.
Q_DECLARE_METATYPE(TestApiServer::Response)

using namespace Qt::StringLiterals;
using namespace DashboardTest;
using namespace std::chrono_literals;

namespace {

// The position in this list is the report number the test server uses: 1 in setReportReply() is
// the order count.
const QStringList kPanels{u"Hourly Sales  (S001,S002)"_s, u"Hourly Order Count  (S001)"_s,
                          u"Sales Detail - Week to Date  (S001,S002)"_s};
// A fixed day, because the day is part of the key under which a page is kept.
const QDate kDay(2016, 3, 5);

const ApiUser kOther{u"owner"_s, u"secret"_s, u"27"_s, u"Olga Owner"_s, u"C200"_s, u"Quay Diner"_s, u"0"_s};

// Stands in for the desktop's notifier and keeps the messages in the order they were sent, so that
// a test can compare the whole list.
class RecordingNotifier : public TdcNotifier
{
public:
    void Notify(const QString &summary, const QString &body) override { sent.append({summary, body}); }
    QList<std::pair<QString, QString>> sent;
};

// Searches from the top-level window, since the labels need not lie inside the tool bar. An
// unknown name gives nullptr.
QLabel *Label(const TformDashboard &dashboard, const QString &name)
{
    return dashboard.ToolBar()->window()->findChild<QLabel *>(name);
}

QString AsOfText(const TformDashboard &dashboard)
{
    return Label(dashboard, u"labAsOf"_s)->text();
}

// Tests ask this widget for isHidden(), which tells whether it was hidden itself, whatever the
// state of its parents.
QWidget *Banner(const TformDashboard &dashboard)
{
    return dashboard.ToolBar()->window()->findChild<QWidget *>(u"layoutOffline"_s);
}

QString BannerText(const TformDashboard &dashboard)
{
    return Label(dashboard, u"labOffline"_s)->text();
}

// The timers are children of the dashboard object and found by name, so renaming one there makes
// this return nullptr.
QTimer *Timer(const TformDashboard &dashboard, const QString &name)
{
    return dashboard.findChild<QTimer *>(name);
}

// A page belongs to one server, one user and one day. The address is read from the service at the
// time of the call, so after a restart it must be set before the key matches again.
TdcPageKey KeyOf(const QString &userId, const QDate &day = kDay)
{
    return {TdcDataServices::DataService().ServerURL(), userId, day};
}

// A refresh of the signed-in user on `day`, then the dashboard goes, as when the
// program ends.
void RefreshAndClose(Rig &rig, const QDate &day = kDay)
{
    TformDashboard *dashboard = rig.Show(day);
    QVERIFY(dashboard);
    TDC_WAIT_IDLE(dashboard);
    // A failed check here leaves just this helper; the calling test goes on and then finds no kept
    // page.
    QVERIFY(dashboard->AsOf().isValid());
    ReleaseDashboard();
}

} // namespace

class tst_DashboardFreshness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void serverUnreachable_onlyForWhatWaitingMends_data();
    void serverUnreachable_onlyForWhatWaitingMends();
    void asOf_afterRefresh_inToolBar();
    void keptPage_shownAtOnceAfterRestart_thenReplaced();
    void keptPage_comparesOffline();
    void keptPage_comparesToDateAsWhenItWasKept();
    void windowBecomingActive_refreshesOnlyAPageNoLongerCurrent();
    void refresh_keepsTheReadersPlace();
    void serverDown_bannerAndRetries_thenRefreshesByItself();
    void serverDown_withoutKeptPage_bannerSaysNoData();
    void failedPanel_keepsOlderData_marked();
    void noReportCame_pageKeptPageAndAsOfStay_data();
    void noReportCame_pageKeptPageAndAsOfStay();
    void otherDay_showsItsKeptPageWhileFetched();
    void damagedKeptFile_ignoredAndReplaced();
    void twoUsers_neverSeeEachOthersPage();
    void demoMode_keepsNothing();
    void automaticRefresh_followsTheSetting();
    void lateStores_notifiedOnceWhenTheyBecomeLate();
    void lateStores_withoutNotificationService_nothingFails();
    void screenshots_offlineBannerAndSettings();
};

void tst_DashboardFreshness::init()
{
    // Runs before each test and each data row, so no test finds a page that another one kept.
    QDir(TdcPageCache().Folder()).removeRecursively();
    // Short enough for tests that wait for a retry to happen by itself. Tests that look at single
    // steps set pauses of an hour.
    TformDashboard::SetRetryPauses({20ms, 40ms, 80ms});
}

void tst_DashboardFreshness::serverUnreachable_onlyForWhatWaitingMends_data()
{
    // The decision is made from the error text alone, so a change in the wording of these messages
    // can change whether the dashboard retries.
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("unreachable");

    // The first five cases can pass by waiting: the server, the name lookup or the network may
    // come back.
    QTest::newRow("refused") << u"Failed to connect to 127.0.0.1 port 9 after 0 ms: Couldn't connect to server"_s << true;
    QTest::newRow("name lookup") << u"Could not resolve host: tallymere.invalid"_s << true;
    QTest::newRow("no route") << u"Failed to connect to 10.9.9.9 port 443 after 3 ms: No route to host"_s << true;
    QTest::newRow("read time-out") << u"The server sent no reply for 30 s."_s << true;
    QTest::newRow("deadline") << u"The server did not complete its reply within 2 min."_s << true;
    // From here on waiting does not help, as the next try would meet the same certificate,
    // redirect, size or file.
    QTest::newRow("certificate") << u"The server's certificate has expired."_s << false;
    QTest::newRow("handshake") << u"No secure connection to api.example could be made: x"_s << false;
    QTest::newRow("downgrade") << u"A redirect from https to http was refused."_s << false;
    QTest::newRow("too large") << u"The server's reply is larger than 64 MiB."_s << false;
    QTest::newRow("CA file") << u"The CA file /x.pem does not exist."_s << false;
    // An empty error text must not count as an unreachable server.
    QTest::newRow("no text") << QString() << false;
}

void tst_DashboardFreshness::serverUnreachable_onlyForWhatWaitingMends()
{
    QFETCH(QString, error);
    QFETCH(bool, unreachable);
    QCOMPARE(MeansServerUnreachable(error), unreachable);
}

void tst_DashboardFreshness::asOf_afterRefresh_inToolBar()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    QVERIFY(rig.SignIn());
    // One second early, to leave slack for a fetch time of coarser precision.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);

    QVERIFY(dashboard->AsOf() >= before && dashboard->AsOf() <= QDateTime::currentDateTimeUtc());
    // The label shows the local time without the date, while AsOf() is compared as a moment in
    // time.
    const QString time = QLocale().toString(dashboard->AsOf().toLocalTime().time(), QLocale::ShortFormat);
    QCOMPARE(AsOfText(*dashboard), u"As of "_s + time);
    // The tooltip carries the full date and time that the short label leaves out.
    QVERIFY(Label(*dashboard, u"labAsOf"_s)->toolTip().contains(QLocale().toString(dashboard->AsOf().toLocalTime(),
                                                                                     QLocale::LongFormat)));
    QVERIFY(Banner(*dashboard)->isHidden());
    // A refresh that succeeds also writes the page to disk, which the tests of kept pages build
    // on.
    QVERIFY(TdcPageCache().Load(KeyOf(kUser.id)));
}

void tst_DashboardFreshness::keptPage_shownAtOnceAfterRestart_thenReplaced()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    QVERIFY(rig.SignIn());
    RefreshAndClose(rig);
    // Copied now, because the refresh further down replaces the file.
    const TdcKeptPage kept = *TdcPageCache().Load(KeyOf(kUser.id));

    // The next start: a new module reads the stored user, and the lists come slowly.
    TestModule::RestartedModule();
    // The restarted module needs the address again before the sign-in, and the kept page is found
    // under it.
    TdcDataServices::DataService().SetServerURL(rig.api->baseUrl());
    QVERIFY(rig.SignIn());
    // Holds the refresh at its first lists for 300 ms, long enough to look at the page shown
    // meanwhile.
    rig.dash->setRouteDelay("/api/storeshortlist", 300ms);
    TformDashboard *dashboard = rig.Show();
    QTRY_VERIFY(dashboard->Refreshing());
    QCOMPARE(Titles(*dashboard), (QStringList{u"Hourly Sales"_s, u"Hourly Order Count"_s, u"Sales Detail - Week to Date"_s}));
    // Shows that the panels come from the file: the time is that of the earlier refresh.
    QCOMPARE(dashboard->AsOf(), kept.fetchedAt);
    QVERIFY(AsOfText(*dashboard).startsWith(u"As of "_s));

    TDC_WAIT_IDLE(dashboard);
    QVERIFY(dashboard->AsOf() > kept.fetchedAt);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(3));
    QVERIFY(rig.dialogs.shown.isEmpty());
    // The file was replaced too, so the next start would show the newer page.
    QCOMPARE(TdcPageCache().Load(KeyOf(kUser.id))->fetchedAt, dashboard->AsOf());
}

void tst_DashboardFreshness::keptPage_comparesOffline()
{
    const QDate weekBefore = kDay.addDays(-7);
    // The comparison is a setting of the service and would carry over into later tests.
    const auto off = qScopeGuard([] { TdcDataServices::DataService().SetCompare(TCompare::Off); });
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    // The two days differ in net sales alone, 1100 against 1000, so the expected change is easy to
    // work out.
    const auto detail = [](const char *net) {
        return TestApiServer::Response::json(
            QByteArray(R"({"ReportNumber":2,"ReportName":"Sales Detail - Week to Date","StoreOrder":"S001,S002",)"
                       R"("theData":[{"Store Code":"S001","Net Sales":)")
            + net + R"(,"Order Count":10,"Voids":0,"Discounts":0}]})");
    };
    rig.dash->setReportReply(2, kDay, detail("1100"));
    rig.dash->setReportReply(2, weekBefore, detail("1000"));
    QVERIFY(rig.SignIn());
    // Set before the refresh, so that the replies for the other day are fetched and kept with the
    // page.
    TdcDataServices::DataService().SetCompare(TCompare::Week);
    RefreshAndClose(rig);
    const TdcKeptPage kept = *TdcPageCache().Load(KeyOf(kUser.id));
    QCOMPARE(kept.reports.size(), 3);
    // Each report keeps the raw reply of the compared day together with its date. The date is what
    // later tells whether the reply fits the chosen comparison.
    for (qsizetype i = 0; i < kept.reports.size(); ++i) {
        QCOMPARE(kept.reports[i].comparedWith, weekBefore);
        QVERIFY(!kept.ReportAt(i)->comparisonRaw.isEmpty());
    }

    // The next start, with the server gone: the kept page compares as the fresh one did.
    TestModule::RestartedModule();
    TdcDataServices::DataService().SetServerURL(rig.api->baseUrl());
    QVERIFY(rig.SignIn());
    TdcDataServices::DataService().SetCompare(TCompare::Week);
    // Stopped before the dashboard is shown, so whatever it shows comes from the file.
    rig.api->server().setListening(false);
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(!Banner(*dashboard)->isHidden());
    QCOMPARE(Titles(*dashboard), (QStringList{u"Hourly Sales"_s, u"Hourly Order Count"_s, u"Sales Detail - Week to Date"_s}));
    const TcvGridFigures *hourly = dashboard->ReportPanels().front()->Figures().AsGrid();
    QVERIFY(hourly);
    QCOMPARE(hourly->Columns().back()->Title(), u"Change"_s);
    // The compared period has a row of its own directly below the totals.
    QCOMPARE(hourly->Cell(0, hourly->TotalRow() + 1)->Text(), u"Last week"_s);
    const TcvGridFigures *sales = dashboard->ReportPanels().back()->Figures().AsGrid();
    QVERIFY(sales);
    // (1100 - 1000) / 1000 = 10.0%, with an upward triangle for a rise.
    QCOMPARE(sales->Cell(2, 1)->Text(), u"\u25B2 10.0%"_s);

    // Compared with last year now: the kept replies are of another day, and the page says
    // that it has no figures for it instead of comparing with the wrong one.
    ReleaseDashboard();
    // The kept comparison is for a week earlier and so does not fit a comparison by year, and the
    // server is still down.
    TdcDataServices::DataService().SetCompare(TCompare::Year);
    dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(dashboard->ReportPanels().back()->Title().contains(u"No figures for"_s));
    rig.api->server().setListening(true);
}

void tst_DashboardFreshness::keptPage_comparesToDateAsWhenItWasKept()
{
    // Kept at 23:20, inside the 11 pm hour of the day shown; shown any time later, the
    // other day still counts to 11:20 pm, as the page did when it was kept.
    const auto hourly = [](const char *rows) -> QByteArray {
        return QByteArray(R"({"ReportNumber":0,"ReportName":"Hourly Sales","StoreOrder":"S001","theData":[)") + rows
               + "]}";
    };
    const auto off = qScopeGuard([] { TdcDataServices::DataService().SetCompare(TCompare::Off); });
    Rig rig;
    QVERIFY(rig.SignIn());
    // Written by hand and not by a refresh, because the test depends on an exact fetch time.
    TdcKeptPage page;
    page.fetchedAt = QDateTime(kDay, QTime(23, 20));
    // Same shape as the server's reply: an array with one object whose "Panels" text holds the
    // lines.
    page.panelList = QJsonDocument(QJsonArray{QJsonObject{
                                       {u"Panels"_s, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s})}}})
                         .toJson();
    page.storeList = DashboardApiFixture::storeListJson(DashboardApiFixture::company(1));
    TdcKeptReport report;
    report.line = u"Hourly Sales  (S001)"_s;
    report.fetchedAt = page.fetchedAt;
    report.raw = hourly(R"({"Store Code":"S001","Order Hour":22,"Net Sales":300},)"
                        R"({"Store Code":"S001","Order Hour":23,"Net Sales":100})");
    report.comparedWith = kDay.addDays(-7);
    // The 11 pm hour had 300 a week earlier. Fetched at 23:20, the page counts 20 of its 60
    // minutes, 300 * 20 / 60 = 100, and the full 300 of the hour before.
    report.comparisonRaw = hourly(R"({"Store Code":"S001","Order Hour":22,"Net Sales":300},)"
                                  R"({"Store Code":"S001","Order Hour":23,"Net Sales":300})");
    page.reports << report;
    // The key must be the one the dashboard looks up: this server, the signed-in user and kDay.
    TdcPageCache().Save(KeyOf(kUser.id), page);

    TdcDataServices::DataService().SetCompare(TCompare::Week);
    // With the server reachable, a refresh would replace the handmade page before it could be
    // checked.
    rig.api->server().setListening(false);
    const auto listen = qScopeGuard([&rig] { rig.api->server().setListening(true); });
    TformDashboard *dashboard = rig.Show(kDay);
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(dashboard->AsOf(), page.fetchedAt);
    const TcvGridFigures *grid = dashboard->ReportPanels().front()->Figures().AsGrid();
    QVERIFY(grid);
    QCOMPARE(grid->Cell(0, grid->TotalRow() + 1)->Text(), u"Last week to 11:20 pm"_s);
    // 20 minutes of last week's 11 pm hour: 100 against 100, and 400 against 400.
    QCOMPARE(grid->Cell(grid->ColumnCount() - 1, grid->TotalRow() - 1)->Text(), u"0.0%"_s);
    QCOMPARE(grid->Cell(grid->ColumnCount() - 1, grid->TotalRow())->Text(), u"0.0%"_s);
}

void tst_DashboardFreshness::windowBecomingActive_refreshesOnlyAPageNoLongerCurrent()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(dashboard->AsOf().isValid());
    // Counting requests shows whether a refresh reached the server, which the page itself would
    // not tell.
    const auto reportsAsked = [&rig] { return rig.api->server().requestsTo("/api/reports").size(); };
    const qsizetype before = reportsAsked();

    // Seconds after a refresh, switching back to the window sends nothing.
    RefreshDashboardOnActivation();
    // Gives a refresh started by mistake the time to show up before the count is compared.
    QTest::qWait(50);
    QVERIFY(!dashboard->Refreshing());
    QCOMPARE(reportsAsked(), before);

    // Once the page is older than a page stays current, it does.
    const auto current = TdcDashboardFreshness::CurrentFor();
    // Restores the limit even when a check in between fails, as it applies to the dashboards of
    // later tests too.
    const auto restore = qScopeGuard([current] { TdcDashboardFreshness::SetCurrentFor(current); });
    // With a limit of zero any page is out of date at once, so the test need not wait.
    TdcDashboardFreshness::SetCurrentFor(0ms);
    RefreshDashboardOnActivation();
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(reportsAsked() > before);
    // Put back before the offline part, so that the page counts as not current because of the
    // failed refresh and not because of the zero limit.
    TdcDashboardFreshness::SetCurrentFor(current);

    // Offline, every return to the window tries again.
    rig.api->server().setListening(false);
    RefreshDashboard();
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(!Banner(*dashboard)->isHidden());
    // A failed refresh makes the page not current whatever its age, which is what lets the next
    // activation try again.
    QVERIFY(!dashboard->PageIsCurrent());
    rig.api->server().setListening(true);
}

void tst_DashboardFreshness::refresh_keepsTheReadersPlace()
{
    // A page of wide grids, many screens long.
    QStringList panels;
    QStringList codes;
    for (int s = 1; s <= 12; ++s)
        codes << u"S%1"_s.arg(s, 3, 10, QLatin1Char('0'));
    // Leaving out the first i stores makes each line different: 12 stores at i = 0, 7 at i = 5.
    // Panels with the same title can thus be told apart after the list changes.
    for (int i = 0; i < 6; ++i) {
        const QString stores = codes.mid(i).join(u',');
        panels << u"Hourly Sales  (%1)"_s.arg(stores) << u"Sales Detail - Week to Date  (%1)"_s.arg(stores);
    }
    Rig rig;
    rig.dash->setStores(DashboardApiFixture::company(12));
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(panels));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    QScrollBar *bar = dashboard->ScrollArea()->verticalScrollBar();
    // The page must be long enough to scroll to the panel below and stay there.
    QVERIFY(bar->maximum() > 2000);

    // The reader is in the fourth panel, its grid scrolled sideways.
    const auto &placed = dashboard->ReportPanels();
    // Index 4 is the "Hourly Sales" line made at i = 2, with the ten stores S003 to S012.
    auto *grid = dynamic_cast<TcvReportGrid *>(placed[4].get());
    // The sideways position means something only if the grid is wider than its room.
    QVERIFY(grid && !grid->HorizontalBar()->isHidden());
    grid->SetScrollX(grid->HorizontalBar()->maximum());
    // Forty pixels into the panel; the last check looks for the same distance from its top.
    bar->setValue(int(placed[4]->Top()) + 40);
    const int where = bar->value();
    const int sideways = grid->ScrollX();

    RefreshDashboard(TdcDashboardFreshness::Trigger::Automatic);
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(bar->value(), where);
    // A refresh makes new panels, so the earlier pointer must not be used and the grid is looked
    // up again.
    auto *again = dynamic_cast<TcvReportGrid *>(dashboard->ReportPanels()[4].get());
    QVERIFY(again);
    QCOMPARE(again->ScrollX(), sideways);

    // The list lost its first two panels: the same panel stays in view.
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(panels.mid(2)));
    RefreshDashboard();
    TDC_WAIT_IDLE(dashboard);
    // With two lines gone, the panel that was at index 4 is now at index 2.
    const TcvReportBase &same = *dashboard->ReportPanels()[2];
    QCOMPARE(same.Title(), u"Hourly Sales"_s);
    // The bar has a new value, since the panel moved up; its distance to the panel's top is what
    // stays.
    QCOMPARE(bar->value(), int(same.Top()) + 40);
}

void tst_DashboardFreshness::serverDown_bannerAndRetries_thenRefreshesByItself()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    // The time of the good refresh; it must survive each failed one below.
    const QDateTime asOf = dashboard->AsOf();
    QTimer *retry = Timer(*dashboard, u"TimerRetry"_s);
    // Long pauses here, so each step can be looked at; the test fires the timer itself.
    TformDashboard::SetRetryPauses({1h, 2h, 3h});

    rig.api->server().setListening(false);
    dashboard->StartRefresh();
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(!Banner(*dashboard)->isHidden());
    const QString time = QLocale().toString(asOf.toLocalTime().time(), QLocale::ShortFormat);
    QCOMPARE(BannerText(*dashboard), u"Offline \u2013 showing data as of "_s + time);
    QCOMPARE(Titles(*dashboard).size(), 3); // the page stays
    QCOMPARE(dashboard->AsOf(), asOf);
    QCOMPARE(dashboard->ExportView().asOf, asOf); // a file made now is of the data shown
    // Being offline is told by the banner and must not open a dialog.
    QVERIFY(rig.dialogs.shown.isEmpty());
    QVERIFY(retry->isActive());
    // The first failure waits for the first of the pauses.
    QCOMPARE(retry->intervalAsDuration(), 1h);

    // Each failed try waits longer, up to the last pause.
    for (const auto pause : {2h, 3h, 3h}) {
        // Stopped first, so that an active timer afterwards proves that the failed try started it
        // again.
        retry->stop();
        // Fires the timer by hand in place of the hour-long wait; the braces fill in the signal's
        // private argument.
        Q_EMIT retry->timeout({});
        // Both conditions are needed: a timer that runs again and a refresh that has ended.
        QTRY_VERIFY_WITH_TIMEOUT(retry->isActive() && Rig::Idle(dashboard), 15000);
        QCOMPARE(retry->intervalAsDuration(), pause);
        QVERIFY(!Banner(*dashboard)->isHidden());
    }

    // Back: the next try refreshes, the banner goes and the pauses start again.
    TformDashboard::SetRetryPauses({20ms, 40ms});
    // The server answers again before the timer is fired, so this very try must succeed.
    rig.api->server().setListening(true);
    retry->stop();
    Q_EMIT retry->timeout({});
    QTRY_VERIFY_WITH_TIMEOUT(Banner(*dashboard)->isHidden(), 15000);
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(dashboard->AsOf() > asOf);
    // No retry may be left waiting after a success.
    QVERIFY(!retry->isActive());
    QVERIFY(rig.dialogs.shown.isEmpty());

    // Down again: the pauses start from the first again. With short pauses the dashboard
    // tries by itself until the server answers.
    TformDashboard::SetRetryPauses({1h, 2h});
    rig.api->server().setListening(false);
    dashboard->StartRefresh();
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(!Banner(*dashboard)->isHidden());
    // One hour again and not the last pause reached earlier: the success in between reset the
    // count.
    QCOMPARE(retry->intervalAsDuration(), 1h);
    // From here on the timer runs by itself; just the first tick is sent by hand, to end the
    // hour's wait.
    TformDashboard::SetRetryPauses({20ms});
    retry->stop();
    Q_EMIT retry->timeout({});
    QTRY_VERIFY_WITH_TIMEOUT(retry->isActive() && retry->intervalAsDuration() == 20ms, 15000);
    // Taken before the server returns, so a higher count below proves that the dashboard asked
    // without being told.
    const qsizetype before = rig.api->server().requestCount();
    rig.api->server().setListening(true);
    QTRY_VERIFY_WITH_TIMEOUT(Banner(*dashboard)->isHidden(), 15000);
    QVERIFY(rig.api->server().requestCount() > before);
}

void tst_DashboardFreshness::serverDown_withoutKeptPage_bannerSaysNoData()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    QVERIFY(rig.SignIn());
    // Stopped after the sign-in, so it is the refresh that fails and not the login.
    rig.api->server().setListening(false);
    TformDashboard *dashboard = rig.Show();
    QTRY_VERIFY_WITH_TIMEOUT(!Banner(*dashboard)->isHidden(), 15000);
    QVERIFY2(BannerText(*dashboard).startsWith(u"Offline"_s), qPrintable(BannerText(*dashboard)));
    QVERIFY(dashboard->ReportPanels().empty());
    // With no data there is no time to show, and the label stays empty.
    QVERIFY(AsOfText(*dashboard).isEmpty());
    QVERIFY(rig.dialogs.shown.isEmpty());
    // The reason is at hand, in the banner's tooltip.
    QVERIFY(Label(*dashboard, u"labOffline"_s)->toolTip().contains(u"127.0.0.1"_s));
    // The short pauses from init() let the waiting retry fetch the page without further help.
    rig.api->server().setListening(true);
    QTRY_VERIFY_WITH_TIMEOUT(Banner(*dashboard)->isHidden() && dashboard->ReportPanels().size() == 3, 15000);
}

void tst_DashboardFreshness::failedPanel_keepsOlderData_marked()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    const QDateTime first = dashboard->AsOf();

    // The second report fails, the third is no JSON: both keep what they showed.
    rig.dash->setReportReply(1, TestApiServer::Response::text(500, "down"));
    rig.dash->setReportReply(2, TestApiServer::Response::text(200, "<html>"));
    QTest::qWait(1100); // the times differ by the minute shown, never by less than a second
    dashboard->StartRefresh();
    TDC_WAIT_IDLE(dashboard);
    // The mark carries the time of the first refresh, which is when the older data was fetched.
    const QString older = u"  (older data, as of "_s + QLocale().toString(first.toLocalTime().time(), QLocale::ShortFormat) + u')';
    QCOMPARE(Titles(*dashboard), (QStringList{u"Hourly Sales"_s, u"Hourly Order Count"_s + older,
                                              u"Sales Detail - Week to Date"_s + older}));
    // One report that came is enough to move the time of the page forward.
    QVERIFY(dashboard->AsOf() > first);

    // Kept with their own older time: the next start marks them the same way.
    const TdcKeptPage kept = *TdcPageCache().Load(KeyOf(kUser.id));
    QCOMPARE(kept.reports.size(), 3);
    // Each report keeps its own fetch time, and the page has one too. A single time for all would
    // make older panels look fresh after a restart.
    QCOMPARE(kept.reports[0].fetchedAt, dashboard->AsOf());
    QCOMPARE(kept.reports[1].fetchedAt, first);
    QCOMPARE(kept.reports[2].fetchedAt, first);
    // A new dashboard with the server down can show just what the file holds, so the marks below
    // must come from there.
    ReleaseDashboard();
    rig.api->server().setListening(false);
    dashboard = rig.Show();
    QTRY_VERIFY_WITH_TIMEOUT(!Banner(*dashboard)->isHidden(), 15000);
    QCOMPARE(Titles(*dashboard), (QStringList{u"Hourly Sales"_s, u"Hourly Order Count"_s + older,
                                              u"Sales Detail - Week to Date"_s + older}));
}

void tst_DashboardFreshness::noReportCame_pageKeptPageAndAsOfStay_data()
{
    // The whole reply is a test value, which is why its type is declared to Qt at the top.
    QTest::addColumn<TestApiServer::Response>("reply");
    // How many login requests the refresh is expected to send.
    QTest::addColumn<int>("signIns");
    QTest::addColumn<QString>("banner");

    using R = TestApiServer::Response;
    // Still 401 after the user was signed in again: the server refuses the session.
    QTest::newRow("401") << R::json(R"({"message":"Session expired"})", 401) << 1
                         << u"The server refused the session: sign in again or try again later"_s;
    // A server error says nothing about the session, so no new sign-in is expected.
    QTest::newRow("503") << R::text(503, "<html>later</html>", "text/html") << 0
                         << u"The server answered with an error (503)"_s;
}

void tst_DashboardFreshness::noReportCame_pageKeptPageAndAsOfStay()
{
    QFETCH(TestApiServer::Response, reply);
    QFETCH(int, signIns);
    QFETCH(QString, banner);

    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    const QDateTime asOf = dashboard->AsOf();
    const QStringList titles = Titles(*dashboard);
    // The raw bytes are kept for comparison, so even a file rewritten with the same content but a
    // new time would be noticed.
    QFile file(TdcPageCache().FilePath(KeyOf(kUser.id)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();

    // The lists are answered, every report is not.
    for (int i = 0; i < kPanels.size(); ++i)
        rig.dash->setReportReply(i, reply);
    // Drops the requests of the first refresh and its sign-in, so the login count below starts at
    // zero.
    rig.api->server().clearRequests();
    // Keeps a retry from running during the checks and adding logins.
    TformDashboard::SetRetryPauses({1h});
    dashboard->StartRefresh();
    TDC_WAIT_IDLE(dashboard);
    // With 401 for each of the three reports there is still one new sign-in, not one per report.
    QCOMPARE(rig.api->server().requestsTo("/api/login").size(), signIns);

    QCOMPARE(Titles(*dashboard), titles); // the page as it was, none of it marked older
    QCOMPARE(dashboard->AsOf(), asOf);
    QVERIFY(!Banner(*dashboard)->isHidden());
    const QString time = QLocale().toString(asOf.toLocalTime().time(), QLocale::ShortFormat);
    QCOMPARE(BannerText(*dashboard), banner + u" \u2013 showing data as of "_s + time);
    QVERIFY(Banner(*dashboard)->findChild<QToolButton *>(u"btnRetry"_s)->isVisible());
    // The server can be reached and yet the dashboard plans another try, since no report came.
    QVERIFY(Timer(*dashboard, u"TimerRetry"_s)->isActive());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A refresh without a single report must not touch the kept page.
    QCOMPARE(file.readAll(), kept);
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void tst_DashboardFreshness::otherDay_showsItsKeptPageWhileFetched()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    QVERIFY(rig.SignIn());
    // Leaves a kept page for the day before and no open dashboard.
    RefreshAndClose(rig, kDay.addDays(-1));
    const QDateTime dayBefore = TdcPageCache().Load(KeyOf(kUser.id, kDay.addDays(-1)))->fetchedAt;

    TformDashboard *dashboard = rig.Show(kDay);
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(dashboard->AsOf() > dayBefore);

    // Back to the day before, slowly: its own kept page shows while it is fetched.
    rig.dash->setRouteDelay("/api/storeshortlist", 300ms);
    // Sets the day alone; the refresh is started by the next line.
    dashboard->SetReportDate(kDay.addDays(-1));
    dashboard->StartRefresh();
    QTRY_VERIFY(dashboard->Refreshing());
    // The time is that of the day before's own page, not of the newer one just shown.
    QCOMPARE(dashboard->AsOf(), dayBefore);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(3));

    // A day with no kept page shows nothing of another day meanwhile.
    dashboard->SetReportDate(kDay.addDays(-7));
    dashboard->StartRefresh();
    // Waits for both, as the old page may still be there for a moment after the call.
    QTRY_VERIFY(dashboard->Refreshing() && !dashboard->AsOf().isValid());
    QVERIFY(dashboard->ReportPanels().empty());
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(3));
}

void tst_DashboardFreshness::damagedKeptFile_ignoredAndReplaced()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    QVERIFY(rig.SignIn());
    RefreshAndClose(rig);
    const QString path = TdcPageCache().FilePath(KeyOf(kUser.id));
    QFile file(path);
    // Opened for reading and writing, because opening for writing alone would empty the file.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // In the last panel's reply, which ends the file: that panel alone is lost.
    file.seek(file.size() - 10);
    // Six bytes written ten from the end, so the file keeps its length and just its content is
    // wrong.
    file.write("damage");
    file.close();

    rig.api->server().setListening(false);
    TformDashboard *dashboard = rig.Show();
    QTRY_VERIFY_WITH_TIMEOUT(!Banner(*dashboard)->isHidden(), 15000);
    // The two undamaged panels are still shown; the third is left out without a dialog.
    QCOMPARE(Titles(*dashboard), (QStringList{u"Hourly Sales"_s, u"Hourly Order Count"_s}));
    QVERIFY(rig.dialogs.shown.isEmpty());

    rig.api->server().setListening(true);
    QTRY_VERIFY_WITH_TIMEOUT(Banner(*dashboard)->isHidden() && Rig::Idle(dashboard), 15000);
    // The page fetched after the server returned can be loaded from the file again.
    QVERIFY(TdcPageCache().Load(KeyOf(kUser.id)));
}

void tst_DashboardFreshness::twoUsers_neverSeeEachOthersPage()
{
    Rig rig;
    rig.api->addUser(kOther);
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    QVERIFY(rig.SignIn());
    RefreshAndClose(rig);
    // The test server answers reports for the one user with panels.
    rig.dash->setPanels(kUser.id, std::nullopt);
    rig.dash->setPanels(kOther.id, DashboardApiFixture::panelsText({u"Product Sales by Category  (S001)"_s}));

    // Another user on the same machine, server and day: the lists come slowly, and the
    // first user's page never shows meanwhile.
    QVERIFY(TdcDataServices::DataService().LoginUser(kOther.loginName, kOther.password));
    rig.dash->setRouteDelay("/api/storeshortlist", 300ms);
    TformDashboard *dashboard = rig.Show();
    QTRY_VERIFY(dashboard->Refreshing());
    // Server and day match the kept page and just the user differs, so an empty page shows that
    // the user is part of the key.
    QVERIFY(dashboard->ReportPanels().empty());
    QVERIFY(!dashboard->AsOf().isValid());
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(Titles(*dashboard), QStringList{u"Product Sales by Category - Store 1"_s});
    ReleaseDashboard();

    // The first user again, now offline: their own kept page, not the other's.
    rig.dash->setRouteDelay("/api/storeshortlist", 0ms);
    QVERIFY(rig.SignIn());
    rig.api->server().setListening(false);
    dashboard = rig.Show();
    QTRY_VERIFY_WITH_TIMEOUT(!Banner(*dashboard)->isHidden(), 15000);
    // The other user's refresh of the same day left the first user's file as it was.
    QCOMPARE(Titles(*dashboard), (QStringList{u"Hourly Sales"_s, u"Hourly Order Count"_s, u"Sales Detail - Week to Date"_s}));
}

void tst_DashboardFreshness::demoMode_keepsNothing()
{
    Rig rig;
    TdcDataServices::DataService().SetDemoMode(true);
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(8));
    QVERIFY(AsOfText(*dashboard).startsWith(u"As of "_s));
    // init() removed the folder, so its absence shows that demo mode wrote nothing at all.
    QVERIFY(!QDir(TdcPageCache().Folder()).exists());
    // The service outlives this test, and later ones need the test server.
    TdcDataServices::DataService().SetDemoMode(false);
}

void tst_DashboardFreshness::automaticRefresh_followsTheSetting()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    // Looked up once and then watched: the same timer is started, changed and stopped by the
    // setting.
    QTimer *timer = Timer(*dashboard, u"TimerAutoRefresh"_s);
    QVERIFY(!timer->isActive()); // off by default

    auto *choice = dashboard->ToolBar()->findChild<QComboBox *>(u"cbRefreshMinutes"_s);
    QVERIFY(choice);
    QCOMPARE(choice->count(), TdcDataServices::RefreshIntervals().size());
    // Entries are found by their minutes and not by their place or text.
    const int index = choice->findData(15);
    choice->setCurrentIndex(index);
    // Setting the index from code does not send activated(), which Qt sends for a choice by the
    // user, so the test sends it.
    Q_EMIT choice->activated(index);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->intervalAsDuration(), 15min);
    // The choice is also stored in the service, beyond the timer of this dashboard.
    QCOMPARE(TdcDataServices::DataService().RefreshMinutes(), 15);

    // Each tick refreshes.
    rig.api->server().clearRequests();
    Q_EMIT timer->timeout({});
    TDC_WAIT_IDLE(dashboard);
    // One request for the store list means one refresh per tick.
    QCOMPARE(rig.api->server().requestsTo("/api/storeshortlist").size(), 1);

    // Zero minutes is the entry that switches automatic refresh off.
    choice->setCurrentIndex(choice->findData(0));
    Q_EMIT choice->activated(choice->currentIndex());
    QVERIFY(!timer->isActive());
}

void tst_DashboardFreshness::lateStores_notifiedOnceWhenTheyBecomeLate()
{
    Rig rig;
    RecordingNotifier notifier;
    // Declared after the recorder and so destroyed before it; the override must not outlive the
    // notifier it refers to.
    const TdcNotifierOverride useRecorder(notifier);
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s}));
    QList<FixtureStore> stores = DashboardApiFixture::company(3);
    // Late from the start, so that the first refresh has something it could wrongly announce.
    stores[0].lateMinutes = u"45"_s;
    rig.dash->setStores(stores);
    QVERIFY(rig.SignIn());
    // A day no other test refreshed: the watch lives for the whole run, as in the program.
    TformDashboard *dashboard = rig.Show(kDay.addDays(3));
    TDC_WAIT_IDLE(dashboard);
    // The first refresh after start tells nothing: the page shows the notice.
    QVERIFY(notifier.sent.isEmpty());

    stores[1].lateMinutes = u"150"_s;
    // Without a short name the message has to fall back on the code, "S003".
    stores[2].shortName.clear();
    stores[2].lateMinutes = u"20"_s;
    rig.dash->setStores(stores);
    dashboard->StartRefresh();
    TDC_WAIT_IDLE(dashboard);
    // 150 minutes are told as 2 whole hours, 20 as minutes. The first store was late before and is
    // not told again.
    QCOMPARE(notifier.sent, (QList<std::pair<QString, QString>>{
                                {u"Store 2"_s, u"Store 2 has not sent information for 2 hours."_s},
                                {u"S003"_s, u"S003 has not sent information for 20 minutes."_s}}));

    // Still late: nothing new. Switched off: a store that becomes late is not told.
    notifier.sent.clear();
    dashboard->StartRefresh();
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(notifier.sent.isEmpty());
    auto *notify = dashboard->ToolBar()->findChild<QCheckBox *>(u"chkNotifyLateStores"_s);
    QVERIFY(notify && notify->isChecked());
    // The box changes the stored setting at once, as the next line checks.
    notify->setChecked(false);
    QVERIFY(!TdcDataServices::DataService().NotifyLateStores());
    stores[0].lateMinutes = u"10"_s;
    rig.dash->setStores(stores);
    dashboard->StartRefresh();
    TDC_WAIT_IDLE(dashboard);
    // The first store goes from 45 to 10 and then to 30 minutes, with the box off throughout;
    // neither step may send a message.
    stores[0].lateMinutes = u"30"_s;
    rig.dash->setStores(stores);
    dashboard->StartRefresh();
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(notifier.sent.isEmpty());
    // Put back for later tests, as the setting lives in the service.
    TdcDataServices::DataService().SetNotifyLateStores(true);
}

void tst_DashboardFreshness::lateStores_withoutNotificationService_nothingFails()
{
    // The desktop's own notifier, and no session bus at all (the tests run without one).
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s}));
    QList<FixtureStore> stores = DashboardApiFixture::company(2);
    rig.dash->setStores(stores);
    QVERIFY(rig.SignIn());
    // Another day than in the test before, because the watch for late stores remembers what it saw
    // during the whole run.
    TformDashboard *dashboard = rig.Show(kDay.addDays(4));
    TDC_WAIT_IDLE(dashboard);
    // On time in the first refresh and late in the second, so a message is due and the notifier is
    // really called.
    stores[1].lateMinutes = u"90"_s;
    rig.dash->setStores(stores);
    dashboard->StartRefresh();
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(2)); // the notice and the panel
    QVERIFY(rig.dialogs.shown.isEmpty());
    QVERIFY(dashboard->ToolBar()->isEnabled());
}

// For a reviewer: a large company's kept page offline, and the refresh settings pop-up.
void tst_DashboardFreshness::screenshots_offlineBannerAndSettings()
{
    Rig rig;
    QList<FixtureStore> stores = DashboardApiFixture::company(40);
    // A very long name with an ampersand, to show how the page copes with both.
    stores[3].shortName = u"Harborside Grill & Oyster Bar at the Old Ferry Terminal"_s;
    stores[3].lateMinutes = u"150"_s;
    rig.dash->setStores(stores);
    QStringList codes;
    for (const FixtureStore &store : stores)
        codes << store.code;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(
                                      {u"Hourly Sales  ("_s + codes.join(u',') + u')', u"Sales Detail - Week to Date  (S001,S002,S004)"_s}));
    QVERIFY(rig.SignIn());
    // A fixed size, so pictures from different runs can be compared.
    rig.host->resize(1280, 900);
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    rig.api->server().setListening(false);
    // With the short pauses from init(), a retry could change the window while it is being
    // grabbed.
    TformDashboard::SetRetryPauses({1h});
    dashboard->StartRefresh();
    // Waits for the end of the failed refresh as well, so the picture shows the settled state.
    QTRY_VERIFY_WITH_TIMEOUT(!Banner(*dashboard)->isHidden() && Rig::Idle(dashboard), 15000);

    const QString folder = QStringLiteral(TDC_FRESHNESS_SHOT_DIR);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(rig.host->grab().save(folder + u"/offline-banner.png"_s));
    // Opens the pop-up through its action, as the user would.
    dashboard->findChild<QAction *>(u"actScaleText"_s)->trigger();
    auto *popup = dashboard->ToolBar()->findChild<QWidget *>(u"PopupScale"_s);
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(popup->grab().save(folder + u"/refresh-settings.png"_s));
    popup->hide();
}

QTEST_MAIN(tst_DashboardFreshness)
#include "tst_dashboard_freshness.moc"
