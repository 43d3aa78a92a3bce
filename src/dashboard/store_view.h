#pragma once
// One store's view of a page. The replies of a refresh already hold every store's rows,
// so the view needs no request of its own: the same reports, each cut down to one store,
// built by the same builders.

#include "dashboard/dashboard_refresh.h"
#include "dashboard/report_data.h"

#include <QList>
#include <QString>

#include <optional>

struct TdcLateStore;

// A panel of the page as it came, kept so that a store's view is built from it without
// a request: a report with the other day's, or the reason a report could not be read.
struct TdcShownPanel
{
    std::optional<TdcReportData> data;
    std::optional<TdcRefreshComparison> comparison;
    QString title, reason; // without data: the stand-in's
    QString olderNote, olderTip; // kept data older than the page
};

// The report as the store's view shows it: only the store's rows, and the store alone in
// its order, so that every total is the store's own. A report whose rows name no store
// (product sales by category: one store's categories) is kept whole. nullopt when the
// report does not cover the store: the view leaves its panel out.
std::optional<TdcReportData> StoreReport(const TdcReportData &data, const QString &sCode);
// The other day's report cut down to the same store, whether or not it covered it; a
// comparison without data stays so.
TdcRefreshComparison StoreComparison(const TdcRefreshComparison &comparison, const QString &sCode);
// The store's own line of the late-store notice, or none.
QList<TdcLateStore> StoreLateStores(const QList<TdcLateStore> &stores, const QString &sCode);
// "Airport - Uptown Bistro": what heads the store's view, its files and its print; the
// store's name alone without a company name.
QString StoreViewTitle(const QString &sStoreName, const QString &sCompanyName);
