#include "dashboard/store_view.h"

#include "dashboard/dashboard_refresh.h"
#include "dashboard/late_store_watch.h"

namespace {

const QString kStoreCode = QStringLiteral("Store Code");

TdcReportData OnlyStore(const TdcReportData &data, const QString &sCode)
{
    TdcReportData store = data; // shares the rows
    if (store.Table().fieldIndex(kStoreCode) < 0)
        return store;
    // The filter is a view on the shared rows: the builders walk only the store's.
    store.Table().setFilter(kStoreCode, sCode);
    store.StoreOrder() = QStringList{sCode};
    return store;
}

} // namespace

std::optional<TdcReportData> StoreReport(const TdcReportData &data, const QString &sCode)
{
    if (sCode.isEmpty() || !data.StoreOrder().contains(sCode))
        return std::nullopt;
    return OnlyStore(data, sCode);
}

TdcRefreshComparison StoreComparison(const TdcRefreshComparison &comparison, const QString &sCode)
{
    TdcRefreshComparison store;
    store.how = comparison.how;
    // A store missing from the other day's report (it opened since) compares with
    // nothing, cell by cell, like a store missing from a whole page's comparison.
    if (comparison.data)
        store.data = OnlyStore(*comparison.data, sCode);
    return store;
}

QList<TdcLateStore> StoreLateStores(const QList<TdcLateStore> &stores, const QString &sCode)
{
    QList<TdcLateStore> own;
    for (const TdcLateStore &store : stores)
        if (store.Code == sCode)
            own << store;
    return own;
}

QString StoreViewTitle(const QString &sStoreName, const QString &sCompanyName)
{
    return sCompanyName.isEmpty() ? sStoreName : sStoreName + QStringLiteral(" - ") + sCompanyName;
}
