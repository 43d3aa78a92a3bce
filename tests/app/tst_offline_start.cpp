// A start while the server cannot be reached, for a user whose page was kept: the page,
// the banner, no box; signed in by itself once the server answers.

#include "app_test_support.h"
#include "app_users.h"

#include "api_fixture_dashboard.h"
#include "dashboard/dashboard_panel.h"
#include "dashboard/page_cache.h"
#include "panels/report_base.h"
#include "platform/dialogs.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace AppTest;
using namespace std::chrono_literals;

namespace {

const QStringList kPanels{u"Hourly Sales  (S001,S002)"_s, u"Sales Detail - Week to Date  (S001,S002)"_s};

QStringList Titles(const TformDashboard &dashboard)
{
    QStringList titles;
    for (const auto &panel : dashboard.ReportPanels())
        titles << panel->Title();
    return titles;
}

bool Offline(const TformMain &window)
{
    const TformDashboard *dashboard = CurrentDashboard();
    return dashboard && dashboard->Offline() && Screen(window, u"formDashboard"_s);
}

} // namespace

class tst_OfflineStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keptPage_shownOffline_thenSignedInByItself();
};

void tst_OfflineStart::init()
{
    FreshModule();
    QDir(TdcPageCache().Folder()).removeRecursively();
}

void tst_OfflineStart::cleanup()
{
    DropModule();
}

void tst_OfflineStart::keptPage_shownOffline_thenSignedInByItself()
{
    StoreUser(kClerk.loginName, kClerk.password);
    RecordingDialogs dialogs;
    const auto api = NewApi();
    DashboardApiFixture dash(api->server());
    dash.setPanels(kClerk.id, DashboardApiFixture::panelsText(kPanels));

    // A first run keeps today's page.
    auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    QTRY_VERIFY(CurrentDashboard() && CurrentDashboard()->AsOf().isValid() && !CurrentDashboard()->Refreshing());
    const QStringList titles = Titles(*CurrentDashboard());
    QCOMPARE(titles, (QStringList{u"Hourly Sales"_s, u"Sales Detail - Week to Date"_s}));
    const QDateTime keptAt = CurrentDashboard()->AsOf();
    window->close(); // stores the signed-in user, with its id
    window.reset();

    // The next start finds the server down.
    api->server().setListening(false);
    TformDashboard::SetRetryPauses({1h});
    TestModule::RestartedModule();
    const qsizetype loginsBefore = api->server().requestsTo("/api/login").size();
    window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    QTRY_VERIFY(Offline(*window));
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(Title(*window), kClerk.companyName.isEmpty() ? u"Dashboard"_s : kClerk.companyName);
    QCOMPARE(Menu(*window), (QStringList{u"Account"_s, u"Dashboard"_s, u"About"_s}));
    QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), kClerk.loginName);
    TformDashboard *dashboard = CurrentDashboard();
    QCOMPARE(Titles(*dashboard), titles);
    QCOMPARE(dashboard->AsOf(), keptAt);
    QVERIFY(window->findChild<QLabel *>(u"labOffline"_s)->text().startsWith(u"Offline \u2013 showing data as of "_s));

    // A try while still down changes nothing; the refresh button tries too.
    dashboard->findChild<QAction *>(u"actRefresh"_s)->trigger();
    QTRY_VERIFY(!TdcDataServices::DataService().SigningIn() && Offline(*window));
    QVERIFY(dialogs.shown.isEmpty());

    // Back: the next try signs in, and the dashboard shows the fresh page.
    api->server().setListening(true);
    dashboard->findChild<QAction *>(u"actRefresh"_s)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(api->server().requestsTo("/api/login").size() > loginsBefore, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(CurrentDashboard() && !CurrentDashboard()->Offline() && !CurrentDashboard()->Refreshing()
                                 && CurrentDashboard()->AsOf() > keptAt,
                             10000);
    QCOMPARE(Titles(*CurrentDashboard()), titles);
    QVERIFY(dialogs.shown.isEmpty());
}

TDC_APP_TEST_MAIN(tst_OfflineStart)
#include "tst_offline_start.moc"
