#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

// A store named in the late-store notice of one refresh.
struct TdcLateStore
{
    QString Code;
    QString ShortName;
    QString Line; // its line of the notice
    qint64 Minutes = 0; // how long it has not sent its data
};

// What to tell the desktop about one store.
struct TdcLateStoreNotification
{
    QString Summary;
    QString Body;

    bool operator==(const TdcLateStoreNotification &) const = default;
};

// Decides which late stores are news. The page already shows the notice, so only a store
// that has become late since the previous refresh of the same user and business day is
// worth interrupting the user for. The first refresh of a user and day, the first after
// start included, tells nothing. A store that hovers around the threshold is told once:
// it is news again only after it has been reported on time for kQuietTime, and a store
// list that gives no store's lateness (or a store without a figure) changes nothing.
//
// Keep one for the run, not one per dashboard screen (the screen is built anew on every
// visit), and feed it every refresh whose store list was read, also while notifications
// are switched off, so that switching them on does not announce every store at once.
class TdcLateStoreWatch
{
public:
    static constexpr std::chrono::minutes kQuietTime{15};

    // `lateStores` are the late stores of the list, `onTimeCodes` the codes of those it
    // reports on time, as of `at`. Stores are told apart by code; a store listed twice
    // counts once, late when either listing is.
    QList<TdcLateStoreNotification> Refreshed(const QString &userId, const QDate &businessDay,
                                              const QList<TdcLateStore> &lateStores, const QStringList &onTimeCodes,
                                              const QDateTime &at);

private:
    bool FStarted = false;
    QString FUserId;
    QDate FBusinessDay;
    // The stores known to be late: since when each has been reported on time again
    // (invalid while it is still late).
    QHash<QString, QDateTime> FLate;
};
