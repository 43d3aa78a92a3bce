/*
 * Compares each refresh with the remembered late stores and returns those worth a notification.
 * Late stores are handled first, then the on-time codes start or finish the quiet time that lets a
 * store be forgotten.
 */
#include "dashboard/late_store_watch.h"

#include <QSet>

namespace {

bool QuietLongEnough(const QDateTime &onTimeSince, const QDateTime &at)
{
    // An invalid time means the store is still late, so it has no quiet time to measure.
    return onTimeSince.isValid()
        && onTimeSince.msecsTo(at) >= std::chrono::milliseconds(TdcLateStoreWatch::kQuietTime).count();
}

} // namespace

QList<TdcLateStoreNotification> TdcLateStoreWatch::Refreshed(const QString &userId, const QDate &businessDay,
                                                             const QList<TdcLateStore> &lateStores,
                                                             const QStringList &onTimeCodes, const QDateTime &at)
{
    // Returning before any state changes keeps an empty first list from using up the silent first
    // refresh.
    if (lateStores.isEmpty() && onTimeCodes.isEmpty())
        return {};
    const bool sameView = FStarted && userId == FUserId && businessDay == FBusinessDay;
    if (!sameView)
        FLate.clear();
    FStarted = true;
    FUserId = userId;
    FBusinessDay = businessDay;

    QList<TdcLateStoreNotification> notifications;
    QSet<QString> lateCodes;
    for (const TdcLateStore &store : lateStores) {
        if (lateCodes.contains(store.Code))
            continue;
        lateCodes.insert(store.Code);
        const auto known = FLate.constFind(store.Code);
        // On time at 10:05 and late again at 10:12 is no news; late again at 10:20 is.
        const bool news = known == FLate.cend() || QuietLongEnough(*known, at);
        if (sameView && news)
            notifications.append({store.ShortName.isEmpty() ? store.Code : store.ShortName, store.Line});
        // Being late again clears the on-time moment, so the quiet time starts over.
        FLate.insert(store.Code, QDateTime());
    }
    for (const QString &code : onTimeCodes) {
        const auto known = FLate.find(code);
        if (known == FLate.end() || lateCodes.contains(code))
            continue;
        // Only the first on-time report sets the moment; later ones must not move it, or the quiet
        // time would never end.
        if (!known->isValid())
            *known = at;
        else if (QuietLongEnough(*known, at))
            FLate.erase(known);
    }
    return notifications;
}
