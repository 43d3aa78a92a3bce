#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

// A store named in the late-store notice of one refresh.
struct TdcLateStore
{
    QString Code;
    QString ShortName;
    QString Line; // its line of the notice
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
// start included, tells nothing.
//
// Keep one for the run, not one per dashboard screen (the screen is built anew on every
// visit), and feed it every refresh whose store list was read, also while notifications
// are switched off, so that switching them on does not announce every store at once.
class TdcLateStoreWatch
{
public:
    // Stores are told apart by code; a store listed twice counts once.
    QList<TdcLateStoreNotification> Refreshed(const QString &userId, const QDate &businessDay,
                                              const QList<TdcLateStore> &lateStores);

private:
    bool FStarted = false;
    QString FUserId;
    QDate FBusinessDay;
    QSet<QString> FLateCodes;
};
