// The stored user when the server cannot serve it. A start while the server cannot be
// reached or answers the sign-in with an error: with a kept page, the page, the banner,
// no box, and signed in by itself once the server answers; without one, "Login
// Problem", the account screen with the login name, the stored user kept. A session the
// server forgets is renewed by itself; only a refusal of the stored user forgets it and
// shows the account screen.

#include "app_test_support.h"
#include "app_users.h"

#include "api_fixture_dashboard.h"
#include "dashboard/dashboard_panel.h"
#include "dashboard/page_cache.h"
#include "panels/report_base.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace AppTest;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(TestApiServer::Response)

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

// The dashboard has its page and no refresh runs.
bool Idle()
{
    const TformDashboard *dashboard = CurrentDashboard();
    return dashboard && !dashboard->Refreshing() && dashboard->AsOf().isValid();
}

void Refresh(const TformDashboard &dashboard)
{
    dashboard.findChild<QAction *>(u"actRefresh"_s)->trigger();
}

// The clerk stored by an earlier run, and the server with the clerk's panels.
struct StoredClerk
{
    StoredClerk()
    {
        StoreUser(kClerk.loginName, kClerk.password);
        dash.setPanels(kClerk.id, DashboardApiFixture::panelsText(kPanels));
    }

    // A window started against the server, its first page in.
    std::unique_ptr<TformMain> Start()
    {
        auto window = StartMainWindow(api->baseUrl());
        if (!window || !QTest::qWaitFor(Idle, 10000))
            return nullptr;
        return window;
    }

    RecordingDialogs dialogs;
    std::unique_ptr<ApiFixture> api = NewApi();
    DashboardApiFixture dash{api->server()};
};

} // namespace

class tst_OfflineStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keptPage_shownOffline_thenSignedInByItself_data();
    void keptPage_shownOffline_thenSignedInByItself();
    void keptPage_foundAfterARunThatNeverClosed();
    void noKeptPage_serverUnavailable_storedUserKept_data();
    void noKeptPage_serverUnavailable_storedUserKept();
    void sessionForgotten_renewedWithoutAWord();
    void sessionForgotten_storedUserRefused_accountScreenWithReason();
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

void tst_OfflineStart::keptPage_shownOffline_thenSignedInByItself_data()
{
    QTest::addColumn<bool>("proxy"); // a proxy answers 503 for the server, else nobody listens
    QTest::newRow("server down") << false;
    QTest::newRow("a proxy's 503") << true;
}

void tst_OfflineStart::keptPage_shownOffline_thenSignedInByItself()
{
    QFETCH(bool, proxy);
    StoredClerk clerk;
    TestApiServer &server = clerk.api->server();

    // A first run keeps today's page.
    auto window = clerk.Start();
    QVERIFY(window);
    const QStringList titles = Titles(*CurrentDashboard());
    QCOMPARE(titles, (QStringList{u"Hourly Sales"_s, u"Sales Detail - Week to Date"_s}));
    const QDateTime keptAt = CurrentDashboard()->AsOf();
    window->close(); // stores the signed-in user, with its id
    window.reset();

    // The next start finds the server down, or behind a proxy while it restarts.
    const auto down = std::make_shared<std::atomic<bool>>(true);
    const auto goesDown = [&] {
        if (!proxy) {
            server.setListening(false);
            return;
        }
        server.route(
            "POST", "/api/login",
            [down, &server](const TestApiServer::Request &) {
                if (*down)
                    return TestApiServer::Response::text(503, "<html>restarting</html>", "text/html");
                return TestApiServer::Response::json(ApiFixture::userJson(kClerk))
                    .withHeader("Set-Cookie", server.startSession());
            },
            TestApiServer::Access::Public);
    };
    goesDown();
    TformDashboard::SetRetryPauses({1h});
    TestModule::RestartedModule();
    const qsizetype loginsBefore = server.requestsTo("/api/login").size();
    window = StartMainWindow(clerk.api->baseUrl());
    QVERIFY(window);
    QTRY_VERIFY(Offline(*window));
    QVERIFY(clerk.dialogs.shown.isEmpty());
    QCOMPARE(Title(*window), kClerk.companyName.isEmpty() ? u"Dashboard"_s : kClerk.companyName);
    QCOMPARE(Menu(*window), (QStringList{u"Account"_s, u"Dashboard"_s, u"About"_s}));
    QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), kClerk.loginName);
    TformDashboard *dashboard = CurrentDashboard();
    QCOMPARE(Titles(*dashboard), titles);
    QCOMPARE(dashboard->AsOf(), keptAt);
    QVERIFY(window->findChild<QLabel *>(u"labOffline"_s)->text().startsWith(u"Offline \u2013 showing data as of "_s));

    // A try while still down changes nothing; the refresh button tries too.
    Refresh(*dashboard);
    QTRY_VERIFY(!TdcDataServices::DataService().SigningIn() && Offline(*window));
    QVERIFY(clerk.dialogs.shown.isEmpty());

    // Back: the next try signs in, and the dashboard shows the fresh page.
    *down = false;
    if (!proxy)
        server.setListening(true);
    const qsizetype loginsWhileDown = server.requestsTo("/api/login").size();
    Refresh(*dashboard);
    QTRY_VERIFY_WITH_TIMEOUT(server.requestsTo("/api/login").size() > std::max(loginsBefore, loginsWhileDown), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(CurrentDashboard() && !CurrentDashboard()->Offline() && !CurrentDashboard()->Refreshing()
                                 && CurrentDashboard()->AsOf() > keptAt,
                             10000);
    QCOMPARE(Titles(*CurrentDashboard()), titles);
    QVERIFY(clerk.dialogs.shown.isEmpty());
}

// The stored user has no id yet (a wall display set up with its login); the run that
// signs it in ends without closing its window, as when killed or crashed.
void tst_OfflineStart::keptPage_foundAfterARunThatNeverClosed()
{
    StoredClerk clerk;
    QCOMPARE(StoredValue(u"id"_s, u"User ID"_s), u"<missing>"_s);
    auto window = clerk.Start();
    QVERIFY(window);
    QCOMPARE(StoredValue(u"id"_s, u"User ID"_s), kClerk.id);
    window.reset(); // no close event

    clerk.api->server().setListening(false);
    TformDashboard::SetRetryPauses({1h});
    TestModule::RestartedModule();
    window = StartMainWindow(clerk.api->baseUrl());
    QVERIFY(window);
    QTRY_VERIFY(Offline(*window));
    QVERIFY(clerk.dialogs.shown.isEmpty());
}

void tst_OfflineStart::noKeptPage_serverUnavailable_storedUserKept_data()
{
    QTest::addColumn<QString>("server"); // "answers", "unreachable", "silent"
    QTest::addColumn<TestApiServer::Response>("login");
    QTest::addColumn<QString>("reason"); // in the box after "Login Problem - "

    using R = TestApiServer::Response;
    QTest::newRow("502, a proxy's page") << u"answers"_s
                                        << R::text(502, "<html><h1>502 Bad Gateway</h1></html>", "text/html")
                                        << u"The server is unavailable (HTTP 502 Bad Gateway)."_s;
    QTest::newRow("503 with a message") << u"answers"_s << R::json(R"({"message":"Back at 6."})", 503)
                                        << u"Back at 6."_s;
    QTest::newRow("500, text before the page") << u"answers"_s << R::text(500, "Database down<br>", "text/html")
                                               << u"Database down"_s;
    QTest::newRow("no connection") << u"unreachable"_s << R() << u"127.0.0.1"_s;
    QTest::newRow("time-out") << u"silent"_s << R::silent() << u"no reply"_s;
}

void tst_OfflineStart::noKeptPage_serverUnavailable_storedUserKept()
{
    QFETCH(QString, server);
    QFETCH(TestApiServer::Response, login);
    QFETCH(QString, reason);

    StoredClerk clerk;
    const QString storedPassword = StoredValue(u"id"_s, u"User Password"_s);
    if (server != u"unreachable")
        clerk.api->server().route("POST", "/api/login", login, TestApiServer::Access::Public);
    auto window = std::make_unique<TformMain>();
    PointAt(server == u"unreachable" ? UnreachableUrl() : clerk.api->baseUrl());
    TdcDataServices::DataService().RESTClient().setTimeouts(2s, 300ms);
    window->show();

    QTRY_VERIFY_WITH_TIMEOUT(Screen(*window, u"formAccount"_s) && !SwitchPending(*window), 10000);
    QCOMPARE(clerk.dialogs.shown.size(), 1);
    QCOMPARE(clerk.dialogs.shown[0].kind, DialogKind::Error);
    const QString box = clerk.dialogs.shown[0].text;
    QVERIFY2(box.startsWith(u"Login Problem - "_s) && box.contains(reason), qPrintable(box));
    // The sign-in page with the login name; the stored user kept for the next start.
    QVERIFY(Find(window.get(), u"tabLogin"_s)->isVisible());
    QCOMPARE(Find<QLineEdit>(window.get(), u"edLoginName"_s)->text(), kClerk.loginName);
    QCOMPARE(Menu(*window), (QStringList{u"Account"_s, u"About"_s}));
    QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), kClerk.loginName);
    QCOMPARE(StoredValue(u"id"_s, u"User Password"_s), storedPassword);

    // The next start, the server back: signed in by itself.
    window.reset();
    TestModule::RestartedModule();
    const auto mended = NewApi();
    window = StartMainWindow(mended->baseUrl());
    QVERIFY(window);
    QVERIFY(Screen(*window, u"formDashboard"_s));
    QCOMPARE(clerk.dialogs.shown.size(), 1);
}

void tst_OfflineStart::sessionForgotten_renewedWithoutAWord()
{
    StoredClerk clerk;
    const auto window = clerk.Start();
    QVERIFY(window);
    TformDashboard *dashboard = CurrentDashboard();
    const QDateTime asOf = dashboard->AsOf();

    // The server restarted and forgot every session.
    clerk.api->server().endSession();
    clerk.api->server().clearRequests();
    QTest::qWait(1100); // a later "As of" by at least a second
    Refresh(*dashboard);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && CurrentDashboard()->AsOf() > asOf, 10000);
    QCOMPARE(CurrentDashboard(), dashboard); // the same screen, not rebuilt
    QCOMPARE(clerk.api->server().requestsTo("/api/login").size(), 1);
    QVERIFY(!dashboard->Offline());
    QVERIFY(clerk.dialogs.shown.isEmpty());
}

void tst_OfflineStart::sessionForgotten_storedUserRefused_accountScreenWithReason()
{
    StoredClerk clerk;
    const auto window = clerk.Start();
    QVERIFY(window);

    // The session lapsed, and meanwhile the password was changed elsewhere.
    clerk.api->server().endSession();
    clerk.api->server().route("POST", "/api/login",
                              TestApiServer::Response::json(R"({"message":"Invalid login name or password."})", 401),
                              TestApiServer::Access::Public);
    Refresh(*CurrentDashboard());
    QTRY_VERIFY_WITH_TIMEOUT(Screen(*window, u"formAccount"_s), 10000);
    QCOMPARE(clerk.api->server().requestsTo("/api/login").size(), 2); // the start's and the one try
    QCOMPARE(clerk.dialogs.shown.size(), 1);
    QCOMPARE(clerk.dialogs.shown[0].kind, DialogKind::Error);
    QCOMPARE(clerk.dialogs.shown[0].text, u"Login Error: Invalid login name or password."_s);
    QCOMPARE(Menu(*window), (QStringList{u"Account"_s, u"About"_s}));
    QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), QString());
}

TDC_APP_TEST_MAIN(tst_OfflineStart)
#include "tst_offline_start.moc"
