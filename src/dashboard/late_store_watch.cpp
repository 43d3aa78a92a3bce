#include "dashboard/late_store_watch.h"

QList<TdcLateStoreNotification> TdcLateStoreWatch::Refreshed(const QString &userId, const QDate &businessDay,
                                                             const QList<TdcLateStore> &lateStores)
{
    const bool sameView = FStarted && userId == FUserId && businessDay == FBusinessDay;
    FStarted = true;
    FUserId = userId;
    FBusinessDay = businessDay;

    QList<TdcLateStoreNotification> notifications;
    QSet<QString> lateCodes;
    for (const TdcLateStore &store : lateStores) {
        if (lateCodes.contains(store.Code))
            continue;
        lateCodes.insert(store.Code);
        if (sameView && !FLateCodes.contains(store.Code))
            notifications.append({store.ShortName.isEmpty() ? store.Code : store.ShortName, store.Line});
    }
    FLateCodes = std::move(lateCodes);
    return notifications;
}
