// Renders the dashboard of a company of 40 stores for review, in the light, dark and
// high-contrast schemes: the first screen (two stores late, so the notice heads the page),
// the whole page, and the first screen again with the offline banner after a failed
// refresh. Offscreen, against the loopback test server, in a settings folder of its own.
// Usage: tdc_render_company_page OUTDIR

#include "api_fixture.h"
#include "api_fixture_dashboard.h"
#include "module_fixture.h"

#include "app/appearance.h"
#include "dashboard/dashboard_panel.h"
#include "service/data_services.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const ApiUser kUser{u"owner"_s, u"secret"_s, u"31"_s, u"Owner"_s, u"C1"_s, u"Uptown Bistro"_s, u"0"_s};

void RunUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool Idle(TformDashboard *dashboard)
{
    return !dashboard->Refreshing() && !dashboard->findChild<QTimer *>(u"TimerRefresh"_s)->isActive();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + u"/share"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + u"/cache"_s).toUtf8());
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    TdcDataServices &module = TestModule::FreshModule();
    ApiFixture api;
    api.addUser(kUser);
    DashboardApiFixture dash(api.server());
    QList<FixtureStore> stores = DashboardApiFixture::company(40);
    stores[2].lateMinutes = u"95"_s;
    stores[6].lateMinutes = u"1500"_s;
    dash.setStores(stores);
    QStringList codes;
    for (const FixtureStore &store : stores)
        codes << store.code;
    const QString all = u"  ("_s + codes.join(u',') + u')';
    dash.setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales"_s + all, u"Hourly Sales Line Graph"_s + all,
                                                              u"Sales Detail - Week to Date"_s + all,
                                                              u"Category Sales Chart  (S001)"_s,
                                                              u"Hourly Sales Bar Chart"_s + all}));
    module.SetServerURL(api.baseUrl());
    if (!module.LoginUser(kUser.loginName, kUser.password)) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }

    const std::pair<const char *, TColourScheme> schemes[] = {
        {"light", {false, false}}, {"dark", {true, false}}, {"high-contrast-dark", {true, true}}};
    // The page of each scheme, then, with the store list failing from then on, the kept
    // page under the offline banner.
    for (const bool offline : {false, true}) {
        if (offline)
            dash.setStoreListReply({503, {}, "Service Unavailable"});
        for (const auto &[name, scheme] : schemes) {
            QApplication::setPalette(SchemePalette(scheme));
            QWidget host;
            host.resize(1280, 900);
            auto *box = new QVBoxLayout(&host);
            box->setContentsMargins(0, 0, 0, 0);
            host.show();
            ShowDashboard(&host);
            TformDashboard *dashboard = CurrentDashboard();
            RunUntil([&] { return Idle(dashboard); });
            const QString prefix = u"company40-"_s + QString::fromLatin1(name);
            if (offline) {
                host.grab().save(out.filePath(prefix + u"-offline.png"_s));
            } else {
                host.grab().save(out.filePath(prefix + u"-screen.png"_s));
                if (auto *area = host.findChild<QScrollArea *>(); area && area->widget())
                    area->widget()->grab().save(out.filePath(prefix + u"-page.png"_s));
            }
            ReleaseDashboard();
        }
    }
    std::printf("%s\n", qPrintable(out.path()));
    return 0;
}
