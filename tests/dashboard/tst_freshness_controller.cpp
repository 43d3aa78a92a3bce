// The freshness controller without a screen: a QCoreApplication, a test linked against
// neither QtGui nor QtWidgets, and a view that writes down what it was told to show.
// Kept pages, "As of", the banner and its retries, against the test server.

#include "api_fixture.h"
#include "api_fixture_dashboard.h"
#include "module_fixture.h"

#include "dashboard/dashboard_freshness.h"
#include "dashboard/dashboard_refresh.h"
#include "dashboard/page_cache.h"
#include "dashboard/report_data.h"
#include "platform/dialogs.h"
#include "platform/rest_client.h"
#include "service/data_services.h"

#include <QDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

Q_DECLARE_METATYPE(TestApiServer::Response)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const ApiUser kUser{u"clerk"_s, u"secret"_s, u"18"_s, u"Carl Clerk"_s, u"C100"_s, u"Harbor Cafe"_s, u"0"_s};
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
    bool ShowReport(const TdcReportData &data, bool) override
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

// A controller and its view against the test server, signed in.
struct Rig
{
    Rig()
    {
        TdcDataServices &module = TestModule::FreshModule();
        QDir(TdcPageCache().Folder()).removeRecursively();
        api = std::make_unique<ApiFixture>();
        api->addUser(kUser);
        dash = std::make_unique<DashboardApiFixture>(api->server());
        dash->setPanels(kUser.id, DashboardApiFixture::panelsText(kPanels));
        module.SetServerURL(api->baseUrl());
        module.RESTClient().setTimeouts(2s, 500ms);
        TdcDashboardFreshness::SetRetryPauses({1h});
        NewController();
    }

    ~Rig()
    {
        freshness.reset();
        TdcDataServices::DataService().RESTClient().waitForBackgroundWork();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new screen: a new view and controller, as each visit to the dashboard makes.
    void NewController()
    {
        freshness.reset();
        view = std::make_unique<RecordingView>();
        freshness = std::make_unique<TdcDashboardFreshness>(*view, nullptr);
        freshness->onFinished = [this](const QString &error) { finished << error; };
    }

    bool SignIn() { return TdcDataServices::DataService().LoginUser(kUser.loginName, kUser.password); }

    // Starts a refresh and waits for its end; false when it did not end.
    bool Refresh()
    {
        const qsizetype before = finished.size();
        freshness->StartRefresh();
        return QTest::qWaitFor([&] { return finished.size() > before && !freshness->Refreshing(); }, 15000);
    }

    QTimer *Timer(const QString &name) const { return freshness->findChild<QTimer *>(name); }
    TdcPageKey Key() const { return {TdcDataServices::DataService().ServerURL(), kUser.id, view->day}; }

    std::unique_ptr<ApiFixture> api;
    std::unique_ptr<DashboardApiFixture> dash;
    std::unique_ptr<RecordingView> view;
    std::unique_ptr<TdcDashboardFreshness> freshness;
    QStringList finished;
    RecordingDialogs dialogs;
};

} // namespace

class tst_FreshnessController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refresh_keepsThePage_andTheNextScreenShowsItAtOnce();
    void serverDown_pageStays_bannerAndRetry();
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

QTEST_GUILESS_MAIN(tst_FreshnessController)
#include "tst_freshness_controller.moc"
