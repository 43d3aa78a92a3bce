// The freshness controller without a screen: a QCoreApplication, a test linked against
// neither QtGui nor QtWidgets, and a view that writes down what it was told to show.
// Kept pages, "As of", the banner and its retries, against the test server.

#include "dashboard_server_rig.h"

#include "dashboard/dashboard_freshness.h"
#include "dashboard/dashboard_refresh.h"
#include "dashboard/page_cache.h"
#include "dashboard/report_data.h"
#include "platform/dialogs.h"
#include "platform/rest_client.h"
#include "service/data_services.h"
#include "service/desktop_notifier.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

Q_DECLARE_METATYPE(TestApiServer::Response)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using DashboardTest::kUser;
const QStringList kPanels{u"Hourly Sales  (S001,S002)"_s, u"Hourly Order Count  (S001)"_s,
                          u"Sales Detail - Week to Date  (S001,S002)"_s};
const QStringList kTitles{u"Hourly Sales"_s, u"Hourly Order Count"_s, u"Sales Detail - Week to Date"_s};
const QDate kDay(2016, 3, 5);

// The page as a list of lines: a report's name (with its note when it shows older data),
// "unreadable: <title>" for a stand-in.
class RecordingView : public TdcFreshnessView
{
public:
    QDate BusinessDay() const override { return day; }
    void RefreshStarted() override { ++started; }
    void RefreshEnded() override { ++ended; }
    void ClearPage() override
    {
        page.clear();
        panelList.clear();
        lateLines.clear();
    }
    void ShowPanelList(const QStringList &lines) override { panelList = lines; }
    void ShowStores(const TdcRefreshStores &stores) override { lateLines = stores.lateLines; }
    bool ShowReport(const TdcReportData &data, const TdcRefreshComparison *, bool) override
    {
        page << data.ReportName();
        return true;
    }
    void ShowUnreadableReport(const QString &title, const QString &) override { page << u"unreadable: "_s + title; }
    void MarkLastPanelOlder(const QString &note, const QString &) override { page.last() += note; }
    void ShowAsOf(const QString &text, const QString &) override { asOf = text; }
    void ShowBanner(const QString &text, const QString &toolTip) override
    {
        banner = text;
        bannerTip = toolTip;
    }

    QDate day = kDay;
    int started = 0;
    int ended = 0;
    QStringList page;
    QStringList panelList;
    QStringList lateLines;
    QString asOf;
    QString banner;
    QString bannerTip;
};

// A controller and its view against the test server.
struct Rig : DashboardTest::ServerRig
{
    Rig()
    {
        dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
        TdcDataServices::DataService().RESTClient().setTimeouts(2s, 500ms);
        TdcDashboardFreshness::SetRetryPauses({1h});
        NewController();
    }

    ~Rig() { freshness.reset(); }

    // A new screen: a new view and controller, as each visit to the dashboard makes.
    void NewController()
    {
        freshness.reset();
        view = std::make_unique<RecordingView>();
        freshness = std::make_unique<TdcDashboardFreshness>(*view, nullptr);
        freshness->onFinished = [this](const QString &error) { finished << error; };
    }

    // Starts a refresh and waits for its end; false when it did not end.
    bool Refresh()
    {
        const qsizetype before = finished.size();
        freshness->StartRefresh();
        return QTest::qWaitFor([&] { return finished.size() > before && !freshness->Refreshing(); }, 15000);
    }

    QTimer *Timer(const QString &name) const { return freshness->findChild<QTimer *>(name); }
    TdcPageKey Key() const { return {TdcDataServices::DataService().ServerURL(), kUser.id, view->day}; }

    std::unique_ptr<RecordingView> view;
    std::unique_ptr<TdcDashboardFreshness> freshness;
    QStringList finished;
    RecordingDialogs dialogs;
};

class RecordingNotifier : public TdcNotifier
{
public:
    void Notify(const QString &, const QString &body) override { sent << body; }
    QStringList sent;
};

// The user's panel list as the server sends it.
QByteArray PanelListJson()
{
    QJsonObject user;
    user.insert(u"Panels"_s, DashboardApiFixture::panelsText(kPanels));
    return QJsonDocument(QJsonArray{user}).toJson(QJsonDocument::Compact);
}

// Boxes that stay open while `whileOpen` runs, as a modal box runs the event loop until it
// is closed.
class HeldDialogs : public DialogPresenter
{
public:
    HeldDialogs() { Dialogs::setPresenter(this); }
    ~HeldDialogs() override { Dialogs::setPresenter(nullptr); }
    bool present(DialogKind, const QString &text) override
    {
        shown << text;
        if (auto run = std::exchange(whileOpen, {}))
            run();
        return true;
    }
    QStringList shown;
    std::function<void()> whileOpen;
};

} // namespace

class tst_FreshnessController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refresh_keepsThePage_andTheNextScreenShowsItAtOnce();
    void serverDown_pageStays_bannerAndRetry();
    void sessionDropped_signedInAgainOnce_andRepeated();
    void sessionDropped_signInRefused_toldAndHandedOn();
    void sessionDropped_signInUnavailable_banner();
    void listAnsweredWithError_banner_data();
    void listAnsweredWithError_banner();
    void failure_boxForTheUser_bannerOtherwise_neverTwoBoxes();
    void reportFails_olderDataOnlyWhereWaitingHelps_data();
    void reportFails_olderDataOnlyWhereWaitingHelps();
    void lateStore_hoveringOrListWithoutFigures_toldOnce();
};

void tst_FreshnessController::refresh_keepsThePage_andTheNextScreenShowsItAtOnce()
{
    Rig rig;
    QVERIFY(rig.SignIn());
    QVERIFY(rig.Refresh());
    QCOMPARE(rig.view->page, kTitles);
    QCOMPARE(rig.view->panelList, kPanels);
    QCOMPARE(rig.view->started, 1);
    QCOMPARE(rig.view->ended, 1);
    QVERIFY(rig.view->asOf.startsWith(u"As of "_s));
    QVERIFY(rig.view->banner.isEmpty());
    QCOMPARE(rig.finished, QStringList{QString()});
    const std::optional<TdcKeptPage> kept = TdcPageCache().Load(rig.Key());
    QVERIFY(kept);
    QCOMPARE(kept->fetchedAt, rig.freshness->AsOf());

    // The next screen shows the kept page before the slow lists are in.
    rig.NewController();
    rig.dash->setRouteDelay("/api/storeshortlist", 300ms);
    rig.freshness->StartRefresh();
    QTRY_VERIFY(rig.freshness->Refreshing());
    QCOMPARE(rig.view->page, kTitles);
    QCOMPARE(rig.freshness->AsOf(), kept->fetchedAt);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.freshness->Refreshing(), 15000);
    QVERIFY(rig.freshness->AsOf() > kept->fetchedAt);
    QCOMPARE(rig.view->page, kTitles);
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void tst_FreshnessController::serverDown_pageStays_bannerAndRetry()
{
    Rig rig;
    QVERIFY(rig.SignIn());
    QVERIFY(rig.Refresh());
    const QDateTime asOf = rig.freshness->AsOf();

    rig.api->server().setListening(false);
    QVERIFY(rig.Refresh());
    QCOMPARE(rig.view->page, kTitles);
    QCOMPARE(rig.freshness->AsOf(), asOf);
    QCOMPARE(rig.view->banner, u"Offline \u2013 showing data as of "_s + AsOfText(asOf));
    QVERIFY(rig.view->bannerTip.contains(u"127.0.0.1"_s));
    QVERIFY(rig.freshness->BannerShown());
    QVERIFY(rig.Timer(u"TimerRetry"_s)->isActive());
    QCoreApplication::processEvents();
    QVERIFY(rig.dialogs.shown.isEmpty());

    // Back: the retry refreshes and the banner goes.
    rig.api->server().setListening(true);
    rig.Timer(u"TimerRetry"_s)->stop();
    Q_EMIT rig.Timer(u"TimerRetry"_s)->timeout({});
    QTRY_VERIFY_WITH_TIMEOUT(!rig.freshness->BannerShown() && !rig.freshness->Refreshing(), 15000);
    QVERIFY(rig.view->banner.isEmpty());
    QVERIFY(rig.freshness->AsOf() > asOf);
}

void tst_FreshnessController::sessionDropped_signedInAgainOnce_andRepeated()
{
    Rig rig;
    QVERIFY(rig.SignIn());
    QVERIFY(rig.Refresh());
    QSignalSpy refused(&TdcDataServices::DataService(), &TdcDataServices::sessionRefused);
    QSignalSpy events(&TdcDataServices::DataService(), &TdcDataServices::signingInChanged);
    int loginEvents = 0;
    TdcDataServices::DataService().SetOnLoginEvent([&](bool) { ++loginEvents; });

    // The server restarted: it knows no session, and both lists meet a 401.
    const QByteArray before = rig.api->server().sessionId();
    rig.api->server().endSession();
    rig.api->server().clearRequests();
    const QDateTime asOf = rig.freshness->AsOf();
    QVERIFY(rig.Refresh());
    QCOMPARE(rig.api->server().requestsTo("/api/login").size(), 1);
    QCOMPARE(rig.api->server().requestsTo("/api/storeshortlist").size(), 2);
    QCOMPARE(rig.api->server().requestsTo("/api/userreportlist/18").size(), 2);
    QVERIFY(!rig.api->server().sessionId().isEmpty() && rig.api->server().sessionId() != before);
    QCOMPARE(rig.view->page, kTitles);
    QVERIFY(rig.view->banner.isEmpty());
    QVERIFY(rig.freshness->AsOf() > asOf);
    QCOMPARE(rig.finished.last(), QString());
    // The same user again: no login event, so no screen is rebuilt.
    QCOMPARE(loginEvents, 0);
    QCOMPARE(refused.size(), 0);
    QVERIFY(events.size() >= 2 && !TdcDataServices::DataService().SigningIn());
    TdcDataServices::DataService().SetOnLoginEvent({});

    // A session that lapses between two reports: the rest are repeated.
    rig.freshness->SetMaxReportsInFlight(1);
    rig.dash->setRouteDelay("/api/reports", 200ms);
    rig.api->server().clearRequests();
    rig.freshness->StartRefresh();
    QTRY_VERIFY(!rig.api->server().requestsTo("/api/reports").isEmpty());
    rig.api->server().endSession();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.freshness->Refreshing(), 15000);
    QCOMPARE(rig.api->server().requestsTo("/api/login").size(), 1);
    QCOMPARE(rig.view->page, kTitles);
    QVERIFY(!rig.view->page.join(u' ').contains(u"older"_s));
    QCOMPARE(refused.size(), 0);
}

void tst_FreshnessController::sessionDropped_signInRefused_toldAndHandedOn()
{
    Rig rig;
    QVERIFY(rig.SignIn());
    QVERIFY(rig.Refresh());
    QSignalSpy refused(&TdcDataServices::DataService(), &TdcDataServices::sessionRefused);
    rig.api->server().route("POST", "/api/login",
                            TestApiServer::Response::json(R"({"message":"Your account is locked."})", 403),
                            TestApiServer::Access::Public);
    rig.api->server().endSession();
    rig.api->server().clearRequests();
    QVERIFY(rig.Refresh());

    // One try, refused: the stored user is forgotten and whoever shows screens is told why.
    QCOMPARE(rig.api->server().requestsTo("/api/login").size(), 1);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), u"Your account is locked."_s);
    QVERIFY(TdcDataServices::DataService().LoginName().isEmpty());
    // The calls get their 401: the lists were not repeated.
    QCOMPARE(rig.api->server().requestsTo("/api/storeshortlist").size(), 1);
    QVERIFY(rig.finished.last().contains(u"401"_s));
}

void tst_FreshnessController::sessionDropped_signInUnavailable_banner()
{
    Rig rig;
    QVERIFY(rig.SignIn());
    QVERIFY(rig.Refresh());
    QSignalSpy refused(&TdcDataServices::DataService(), &TdcDataServices::sessionRefused);
    // The server is restarting: its proxy answers the sign-in with a gateway page.
    rig.api->server().route("POST", "/api/login",
                            TestApiServer::Response::text(502, "<html>Bad Gateway</html>", "text/html"),
                            TestApiServer::Access::Public);
    rig.api->server().endSession();
    QVERIFY(rig.Refresh());
    QCOMPARE(refused.size(), 0);
    QVERIFY2(rig.view->banner.startsWith(u"The server answered with an error (502 Bad Gateway) \u2013 showing data as of "_s),
             qPrintable(rig.view->banner));
    QCOMPARE(rig.view->page, kTitles);
    QVERIFY(rig.Timer(u"TimerRetry"_s)->isActive());
}

void tst_FreshnessController::listAnsweredWithError_banner_data()
{
    QTest::addColumn<bool>("panelList"); // else the store list
    QTest::addColumn<TestApiServer::Response>("reply");
    QTest::addColumn<QString>("status");

    using R = TestApiServer::Response;
    QTest::newRow("list 503") << true << R::json(R"({"message":"down"})", 503) << u"503 Service Unavailable"_s;
    QTest::newRow("list 500, no reason phrase") << true << R::json("[]", 500).withReason("") << u"500"_s;
    QTest::newRow("stores: a gateway page") << false << R::text(504, "<html><body>Gateway Timeout</body></html>", "text/html").withReason("Gateway Timeout")
                                            << u"504 Gateway Timeout"_s;
    QTest::newRow("stores 404") << false << R::text(404, "no such route") << u"404 Not Found"_s;
}

void tst_FreshnessController::listAnsweredWithError_banner()
{
    QFETCH(bool, panelList);
    QFETCH(TestApiServer::Response, reply);
    QFETCH(QString, status);

    Rig rig;
    QVERIFY(rig.SignIn());
    QVERIFY(rig.Refresh());
    const QDateTime asOf = rig.freshness->AsOf();
    TdcDashboardFreshness::SetRetryPauses({1h, 2h});
    if (panelList)
        rig.dash->setPanelListReply(kUser.id, reply);
    else
        rig.dash->setStoreListReply(reply);
    QVERIFY(rig.Refresh());

    // The page stays, the banner says what the server said, and the refresh is tried again.
    QCOMPARE(rig.view->page, kTitles);
    QCOMPARE(rig.freshness->AsOf(), asOf);
    QCOMPARE(rig.view->banner, u"The server answered with an error (%1) \u2013 showing data as of "_s.arg(status) + AsOfText(asOf));
    QVERIFY(rig.freshness->BannerShown());
    QTimer *retry = rig.Timer(u"TimerRetry"_s);
    QVERIFY(retry->isActive());
    QCOMPARE(retry->intervalAsDuration(), 1h);
    QVERIFY(rig.finished.last().contains(status));
    QCoreApplication::processEvents();
    QVERIFY(rig.dialogs.shown.isEmpty());

    // The same schedule as offline; the server mended, the next try clears the banner.
    retry->stop();
    Q_EMIT retry->timeout({});
    QTRY_VERIFY_WITH_TIMEOUT(retry->isActive() && !rig.freshness->Refreshing(), 15000);
    QCOMPARE(retry->intervalAsDuration(), 2h);
    rig.dash->setPanelListReply(kUser.id, TestApiServer::Response::json(PanelListJson()));
    rig.dash->setStoreListReply(TestApiServer::Response::json(DashboardApiFixture::storeListJson(DashboardApiFixture::company(3))));
    retry->stop();
    Q_EMIT retry->timeout({});
    QTRY_VERIFY_WITH_TIMEOUT(!rig.freshness->BannerShown() && !rig.freshness->Refreshing(), 15000);
    QVERIFY(rig.freshness->AsOf() > asOf);
    QCOMPARE(rig.view->page, kTitles);
}

void tst_FreshnessController::failure_boxForTheUser_bannerOtherwise_neverTwoBoxes()
{
    Rig rig;
    HeldDialogs boxes;
    QVERIFY(rig.SignIn());
    QVERIFY(rig.Refresh());
    rig.dash->setPanelListReply(kUser.id, TestApiServer::Response::text(200, "Service down"));

    // The user asked: one box, after the refresh has ended; no banner.
    QVERIFY(rig.Refresh());
    QTRY_COMPARE(boxes.shown.size(), 1);
    QVERIFY(rig.view->banner.isEmpty());

    // By itself (the automatic refresh): the banner, with the reason at hand; no box.
    Q_EMIT rig.Timer(u"TimerAutoRefresh"_s)->timeout({});
    QTRY_VERIFY_WITH_TIMEOUT(rig.freshness->BannerShown() && !rig.freshness->Refreshing(), 15000);
    QVERIFY2(rig.view->banner.startsWith(u"The refresh failed \u2013 showing data as of "_s), qPrintable(rig.view->banner));
    QVERIFY(!rig.view->bannerTip.isEmpty());
    QVERIFY(rig.Timer(u"TimerRetry"_s)->isActive());
    QCoreApplication::processEvents();
    QCOMPARE(boxes.shown.size(), 1);

    // While a box is open, the user's next failures go to the banner: never two boxes.
    int refreshesWhileOpen = 0;
    boxes.whileOpen = [&] {
        for (int i = 0; i < 3; ++i) {
            if (rig.Refresh())
                ++refreshesWhileOpen;
        }
        QCoreApplication::processEvents();
    };
    QVERIFY(rig.Refresh());
    QTRY_COMPARE(refreshesWhileOpen, 3);
    QCoreApplication::processEvents();
    QCOMPARE(boxes.shown.size(), 2);
    QVERIFY(rig.freshness->BannerShown());

    // Closed: the user's next failure has its box again.
    QVERIFY(rig.Refresh());
    QTRY_COMPARE(boxes.shown.size(), 3);
}

void tst_FreshnessController::reportFails_olderDataOnlyWhereWaitingHelps_data()
{
    QTest::addColumn<TestApiServer::Response>("reply");
    QTest::addColumn<bool>("keepsOlder");

    using R = TestApiServer::Response;
    QTest::newRow("403") << R::json(R"({"message":"not yours"})", 403) << false;
    QTest::newRow("404") << R::text(404, "<html>gone</html>", "text/html") << false;
    QTest::newRow("410") << R::text(410, "") << false;
    QTest::newRow("500") << R::json(R"({"message":"boom"})", 500) << true;
    QTest::newRow("503") << R::text(503, "<html>later</html>", "text/html") << true;
    QTest::newRow("no JSON") << R::text(200, "<html>proxy</html>", "text/html") << true;
}

void tst_FreshnessController::reportFails_olderDataOnlyWhereWaitingHelps()
{
    QFETCH(TestApiServer::Response, reply);
    QFETCH(bool, keepsOlder);

    Rig rig;
    QVERIFY(rig.SignIn());
    QVERIFY(rig.Refresh());
    const QDateTime first = rig.freshness->AsOf();
    QTest::qWait(1100); // a later page by at least a second

    rig.dash->setReportReply(1, reply);
    QVERIFY(rig.Refresh());
    const QString older = u"  (older data, as of "_s + AsOfText(first) + u')';
    QStringList page{kTitles[0], kTitles[1] + older, kTitles[2]};
    if (!keepsOlder)
        page.removeAt(1);
    QCOMPARE(rig.view->page, page);
    QVERIFY(rig.view->banner.isEmpty());

    // What is kept is what is shown: the refused panel's figures are gone for good.
    const std::optional<TdcKeptPage> kept = TdcPageCache().Load(rig.Key());
    QVERIFY(kept);
    QCOMPARE(kept->reports.size(), keepsOlder ? 3 : 2);
    const std::optional<TdcKeptReport> keptPanel = kept->Report(1, kPanels[1]);
    QCOMPARE(keptPanel.has_value(), keepsOlder);
    if (keptPanel)
        QCOMPARE(keptPanel->fetchedAt, first);
    rig.NewController();
    rig.api->server().setListening(false);
    QVERIFY(rig.Refresh());
    QCOMPARE(rig.view->page.size(), keepsOlder ? 3 : 2);
}

void tst_FreshnessController::lateStore_hoveringOrListWithoutFigures_toldOnce()
{
    Rig rig;
    RecordingNotifier notifier;
    const TdcNotifierOverride useRecorder(notifier);
    QList<FixtureStore> stores = DashboardApiFixture::company(2);
    QVERIFY(rig.SignIn());
    rig.view->day = kDay.addDays(5); // a day no other test refreshed: the watch is the run's
    const auto refreshWith = [&](const QString &lateMinutes) {
        stores[0].lateMinutes = lateMinutes;
        rig.dash->setStores(stores);
        return rig.Refresh();
    };
    QVERIFY(refreshWith(u"10"_s));
    QVERIFY(refreshWith(u"16"_s));
    QCOMPARE(notifier.sent, (QStringList{u"Store 1 has not sent information for 16 minutes."_s}));

    // Around the threshold, minutes apart: told once.
    for (const QString &minutes : {u"15"_s, u"16"_s, u"12"_s, u"20"_s})
        QVERIFY(refreshWith(minutes));
    QCOMPARE(notifier.sent.size(), 1);

    // A list without lateness figures, then the store still late: nothing new either.
    QVERIFY(refreshWith(QString()));
    QVERIFY(rig.view->lateLines.isEmpty());
    QVERIFY(refreshWith(u"25"_s));
    QCOMPARE(notifier.sent.size(), 1);
    QCOMPARE(rig.view->lateLines, QStringList{u"Store 1 has not sent information for 25 minutes."_s});
}

QTEST_GUILESS_MAIN(tst_FreshnessController)
#include "tst_freshness_controller.moc"
