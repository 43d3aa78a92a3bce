#pragma once

// A dashboard placed in a host widget, signed in against the test server with the
// dashboard routes; shared by the dashboard screen tests.

#include "dashboard_server_rig.h"

#include "dashboard/dashboard_panel.h"
#include "panels/report_base.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

namespace DashboardTest {

struct Rig : ServerRig
{
    Rig()
    {
        host = std::make_unique<QWidget>();
        host->resize(900, 700);
        auto *box = new QVBoxLayout(host.get());
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }

    ~Rig()
    {
        ReleaseDashboard();
        host.reset();
    }

    // Places the dashboard (its first refresh is then pending) on the given report date.
    TformDashboard *Show(const QDate &date = QDate(2016, 3, 5))
    {
        ShowDashboard(host.get());
        host->show();
        TformDashboard *dashboard = CurrentDashboard();
        if (dashboard)
            dashboard->SetReportDate(date);
        return dashboard;
    }

    static bool Idle(const TformDashboard *dashboard)
    {
        const auto *timer = dashboard->findChild<QTimer *>(QStringLiteral("TimerRefresh"));
        return !dashboard->Refreshing() && !timer->isActive();
    }

    std::unique_ptr<QWidget> host;
    RecordingDialogs dialogs;
};

inline QStringList Titles(const TformDashboard &dashboard)
{
    QStringList titles;
    for (const auto &panel : dashboard.ReportPanels())
        titles << panel->Title();
    return titles;
}

inline QAction *Action(const TformDashboard &dashboard, const QString &name)
{
    return dashboard.findChild<QAction *>(name);
}

} // namespace DashboardTest

// Waits until the dashboard has no refresh running or pending.
#define TDC_WAIT_IDLE(dashboard) QTRY_VERIFY_WITH_TIMEOUT(DashboardTest::Rig::Idle(dashboard), 15000)
