// The stored user's session as the window lives with it: a session the server forgets is
// renewed by itself, and only a refusal of the stored user shows the account screen.

#include "app_test_support.h"
#include "app_users.h"

#include "api_fixture_dashboard.h"
#include "dashboard/dashboard_panel.h"
#include "dashboard/page_cache.h"
#include "platform/dialogs.h"

#include <QAction>

using namespace Qt::StringLiterals;
using namespace AppTest;
using namespace std::chrono_literals;

namespace {

const QStringList kPanels{u"Hourly Sales  (S001,S002)"_s, u"Sales Detail - Week to Date  (S001,S002)"_s};

bool Idle()
{
    const TformDashboard *dashboard = CurrentDashboard();
    return dashboard && !dashboard->Refreshing() && dashboard->AsOf().isValid();
}

void Refresh(TformDashboard &dashboard)
{
    dashboard.findChild<QAction *>(u"actRefresh"_s)->trigger();
}

} // namespace

class tst_Session : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sessionForgotten_renewedWithoutAWord();
    void sessionForgotten_storedUserRefused_accountScreenWithReason();
};

void tst_Session::init()
{
    FreshModule();
    QDir(TdcPageCache().Folder()).removeRecursively();
}

void tst_Session::cleanup()
{
    DropModule();
}

void tst_Session::sessionForgotten_renewedWithoutAWord()
{
    StoreUser(kClerk.loginName, kClerk.password);
    RecordingDialogs dialogs;
    const auto api = NewApi();
    DashboardApiFixture dash(api->server());
    dash.setPanels(kClerk.id, DashboardApiFixture::panelsText(kPanels));
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    QTRY_VERIFY(Idle());
    TformDashboard *dashboard = CurrentDashboard();
    const QDateTime asOf = dashboard->AsOf();

    // The server restarted and forgot every session.
    api->server().endSession();
    api->server().clearRequests();
    QTest::qWait(1100); // a later "As of" by at least a second
    Refresh(*dashboard);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && CurrentDashboard()->AsOf() > asOf, 10000);
    QCOMPARE(CurrentDashboard(), dashboard); // the same screen, not rebuilt
    QCOMPARE(api->server().requestsTo("/api/login").size(), 1);
    QVERIFY(!dashboard->Offline());
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(Screen(*window, u"formDashboard"_s));
}

void tst_Session::sessionForgotten_storedUserRefused_accountScreenWithReason()
{
    StoreUser(kClerk.loginName, kClerk.password);
    RecordingDialogs dialogs;
    const auto api = NewApi();
    DashboardApiFixture dash(api->server());
    dash.setPanels(kClerk.id, DashboardApiFixture::panelsText(kPanels));
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    QTRY_VERIFY(Idle());

    // The session lapsed, and meanwhile the password was changed elsewhere.
    api->server().endSession();
    api->server().route("POST", "/api/login",
                        TestApiServer::Response::json(R"({"message":"Invalid login name or password."})", 401),
                        TestApiServer::Access::Public);
    Refresh(*CurrentDashboard());
    QTRY_VERIFY_WITH_TIMEOUT(Screen(*window, u"formAccount"_s), 10000);
    QCOMPARE(api->server().requestsTo("/api/login").size(), 2); // the start's and the one try
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, DialogKind::Error);
    QCOMPARE(dialogs.shown[0].text, u"Login Error: Invalid login name or password."_s);
    QCOMPARE(Menu(*window), (QStringList{u"Account"_s, u"About"_s}));
    QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), QString());
}

TDC_APP_TEST_MAIN(tst_Session)
#include "tst_session.moc"
