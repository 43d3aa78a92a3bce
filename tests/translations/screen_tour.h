#pragma once

// Shows the main window's screens and pop-ups one after the other, for tests that look at
// every text: the account screen signed out, the drawer, about, the demo dashboard and
// its aA pop-up, and an administrator's store list, store entry, user list, user entry
// and panel editor (against the administration test server).

#include "api_fixture_admin.h"

#include "admin/store_center.h"
#include "admin/user_center.h"
#include "admin/user_entry.h"
#include "app/main_dashboard.h"
#include "app/navigation_drawer.h"
#include "dashboard/dashboard_panel.h"
#include "service/data_services.h"

#include <QAction>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace Tour {

// Called with a screen's name and the widget that shows it (the window, or a pop-up).
using Look = std::function<void(const QString &screen, QWidget *shown)>;

inline bool WaitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 20000);
}

// The window, shown, on the account screen of nobody signed in, against `api`.
inline std::unique_ptr<TformMain> StartWindow(AdminApiFixture &api, QSize size)
{
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetPasswordKeyStore(PasswordProtector::KeyStore::File);
    auto window = std::make_unique<TformMain>();
    window->resize(size);
    window->show();
    module.SetServerURL(api.baseUrl());
    if (!WaitFor([&] { return window->findChild<QObject *>(u"formAccount"_qs) && window->NextCenter().isEmpty(); }))
        return nullptr;
    return window;
}

// False, naming the step in *failedAt, when a screen did not come.
inline bool Walk(TformMain &window, const Look &look, QString *failedAt)
{
    const auto step = [&](const QString &screen, const std::function<bool()> &shown, QWidget *widget = nullptr) {
        if (!WaitFor(shown)) {
            *failedAt = screen;
            return false;
        }
        QTest::qWait(20);
        look(screen, widget ? widget : &window);
        return true;
    };
    const auto centerIs = [&window](const char *form) {
        return [&window, form] { return window.NextCenter().isEmpty() && window.findChild<QObject *>(QLatin1String(form)); };
    };
    TdcDataServices &module = TdcDataServices::DataService();
    if (!step(u"account"_qs, centerIs("formAccount")))
        return false;
    window.findChild<QToolButton *>(u"btnMV"_qs)->click();
    if (!step(u"drawer"_qs, [] { return true; }))
        return false;
    window.findChild<NavigationDrawer *>(u"multiView"_qs)->closeDrawer();
    window.SetNextCenter(u"About"_qs);
    if (!step(u"about"_qs, centerIs("formAbout")))
        return false;

    module.SetDemoMode(true);
    if (!step(u"dashboard"_qs, [] { return CurrentDashboard() && !CurrentDashboard()->Refreshing(); }))
        return false;
    window.findChild<QObject *>(u"formDashboard"_qs)->findChild<QAction *>(u"actScaleText"_qs)->trigger();
    auto *popup = window.findChild<QWidget *>(u"PopupScale"_qs);
    if (!step(u"aA pop-up"_qs, [popup] { return popup && popup->isVisible(); }, popup))
        return false;
    popup->hide();

    module.SetDemoMode(false);
    if (!module.LoginUser(QString::fromLatin1(AdminApiFixture::adminLogin),
                          QString::fromLatin1(AdminApiFixture::adminPassword))) {
        *failedAt = u"sign-in"_qs;
        return false;
    }
    if (!WaitFor([&] { return window.NextCenter().isEmpty(); }))
        return false;
    window.SetNextCenter(u"Store List"_qs);
    if (!step(u"store list"_qs, [&] { return window.NextCenter().isEmpty() && StoreCenter() && !StoreCenter()->Loading(); }))
        return false;
    auto *lvStores = StoreCenter()->TabControl()->findChild<QListWidget *>(u"lvStores"_qs);
    if (lvStores->count() > 0) {
        Q_EMIT lvStores->itemClicked(lvStores->item(0));
        if (!step(u"store entry"_qs, [] { return !StoreCenter()->StoreEntry()->Busy(); }))
            return false;
        StoreCenter()->actCancelRecord->trigger();
    }
    window.SetNextCenter(u"User List"_qs);
    if (!step(u"user list"_qs, [&] { return window.NextCenter().isEmpty() && UserCenter() && !UserCenter()->Loading(); }))
        return false;
    UserCenter()->actAddUser->trigger();
    if (!step(u"user entry"_qs, [] { return !UserCenter()->UserEntry()->Busy(); }))
        return false;
    UserCenter()->actAddPanel->trigger();
    return step(u"panel editor"_qs, [] { return UserCenter()->UserEntryPanel()->HasStoreList(); });
}

} // namespace Tour
