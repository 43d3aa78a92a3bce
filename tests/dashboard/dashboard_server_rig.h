#pragma once

// The test server with the dashboard routes, and a fresh data module pointed at it: what
// the tests of the dashboard's refresh share, with a screen or without one. QtCore only.

#include "api_fixture.h"
#include "api_fixture_dashboard.h"
#include "module_fixture.h"

#include "dashboard/page_cache.h"
#include "platform/rest_client.h"
#include "service/data_services.h"

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <memory>

namespace DashboardTest {

inline const ApiUser kUser{QStringLiteral("clerk"), QStringLiteral("secret"), QStringLiteral("18"),
                           QStringLiteral("Carl Clerk"), QStringLiteral("C100"), QStringLiteral("Harbor Cafe"),
                           QStringLiteral("0")};

struct ServerRig
{
    ServerRig()
    {
        TdcDataServices &module = TestModule::FreshModule();
        // Pages kept by an earlier test are not this test's.
        QDir(TdcPageCache().Folder()).removeRecursively();
        api = std::make_unique<ApiFixture>();
        api->addUser(kUser);
        dash = std::make_unique<DashboardApiFixture>(api->server());
        module.SetServerURL(api->baseUrl());
        module.RESTClient().setTimeouts(std::chrono::seconds(5), std::chrono::seconds(5));
    }

    ~ServerRig()
    {
        TdcDataServices::DataService().RESTClient().waitForBackgroundWork();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ServerRig(const ServerRig &) = delete;
    ServerRig &operator=(const ServerRig &) = delete;

    bool SignIn() { return TdcDataServices::DataService().LoginUser(kUser.loginName, kUser.password); }

    std::unique_ptr<ApiFixture> api;
    std::unique_ptr<DashboardApiFixture> dash;
};

} // namespace DashboardTest
