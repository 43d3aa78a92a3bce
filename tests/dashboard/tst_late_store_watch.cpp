// Which late stores are news for the desktop, over a run of refreshes.

#include "dashboard/late_store_watch.h"
#include "dashboard/late_stores.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs one TdcLateStoreWatch through a scripted series of refreshes and compares what every call
// returns with the stores the script says should be told. refreshes_data() writes each scenario as
// short strings; refreshes() parses them into user, business day, clock time and the late and
// on-time lists. The watch lives for a whole row, so each answer depends on the refreshes before
// it, and every row begins with a new watch. Time is passed in as an argument, so nothing waits on
// a real clock.
struct TStore
{
    QString code;
    QString shortName;
};

// Two stores share a short name, one has none.
const QList<TStore> kStores{{u"A1"_s, u"Uptown"_s},       {u"B2"_s, u"Harbor"_s},
                            {u"C3"_s, u"Airport"_s},      {u"N9"_s, QString()},
                            {u"D1"_s, u"Downtown"_s},     {u"D2"_s, u"Downtown"_s}};

// An unknown code aborts the run through qFatal, which does not return, so a typo in a row cannot
// pass as an empty store.
TStore StoreOf(const QString &code)
{
    for (const TStore &store : kStores)
        if (store.code == code)
            return store;
    qFatal("no store %s in the fixture", qPrintable(code));
}

// "A1" is late 16 minutes; "A1+" is the same store, later.
TdcLateStore LateStore(const QString &token)
{
    // The plus has to come off before the lookup, because StoreOf knows bare codes. It changes
    // nothing but the duration in the line.
    const bool later = token.endsWith(u'+');
    const TStore store = StoreOf(later ? token.chopped(1) : token);
    return {store.code, store.shortName,
            LateStoreLine(store.shortName, store.code, later ? u"2 hours."_s : u"16 minutes."_s)};
}

} // namespace

class tst_LateStoreWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refreshes_data();
    void refreshes();
};

void tst_LateStoreWatch::refreshes_data()
{
    // A refresh is "user day @minute: stores": "A1" late, "A1+" the same store later,
    // "-A1" reported on time; a store not named has no figure in that list, and a list
    // naming none gives no lateness at all. Without "@", a refresh comes 5 minutes after
    // the one before. What each refresh tells is the stores named, space-separated, in
    // the order told.
    QTest::addColumn<QStringList>("refreshes");
    // One entry for each refresh, with an empty string where nothing is told.
    QTest::addColumn<QStringList>("told");

    QTest::newRow("first refresh after start tells nothing")
        << QStringList{u"7 1: A1 B2"_s} << QStringList{u""_s};
    QTest::newRow("a store late since the last refresh is told")
        << QStringList{u"7 1: A1 -B2"_s, u"7 1: A1 B2"_s} << QStringList{u""_s, u"B2"_s};
    QTest::newRow("a store still late is told once")
        << QStringList{u"7 1: -A1"_s, u"7 1: A1"_s, u"7 1: A1"_s, u"7 1: A1+"_s}
        << QStringList{u""_s, u"A1"_s, u""_s, u""_s};
    // Late at 34 follows the on-time report at 20 by 14 minutes, one short of counting as news
    // again.
    QTest::newRow("a store hovering around the threshold is told once")
        << QStringList{u"7 1 @0: -A1"_s, u"7 1 @5: A1"_s, u"7 1 @10: -A1"_s, u"7 1 @15: A1"_s, u"7 1 @20: -A1"_s,
                       u"7 1 @34: A1"_s}
        << QStringList{u""_s, u"A1"_s, u""_s, u""_s, u""_s, u""_s};
    // On time at 10 and late at 25 is exactly 15 minutes, so the limit itself already counts.
    QTest::newRow("on time for a quarter of an hour, late again: told again")
        << QStringList{u"7 1 @0: -A1"_s, u"7 1 @5: A1"_s, u"7 1 @10: -A1"_s, u"7 1 @25: A1"_s}
        << QStringList{u""_s, u"A1"_s, u""_s, u"A1"_s};
    // The last on-time report is one minute old at 26, but the first of the run, at 10, is 16
    // minutes old: the time counts from the first.
    QTest::newRow("told again after on-time reports over a quarter of an hour")
        << QStringList{u"7 1 @0: -A1"_s, u"7 1 @5: A1"_s, u"7 1 @10: -A1"_s, u"7 1 @20: -A1"_s, u"7 1 @25: -A1"_s,
                       u"7 1 @26: A1"_s}
        << QStringList{u""_s, u"A1"_s, u""_s, u""_s, u""_s, u"A1"_s};
    QTest::newRow("a list without lateness changes nothing")
        << QStringList{u"7 1: A1"_s, u"7 1:"_s, u"7 1: A1 B2"_s} << QStringList{u""_s, u""_s, u"B2"_s};
    QTest::newRow("a store without a figure stays late")
        << QStringList{u"7 1: A1 -B2"_s, u"7 1: B2"_s, u"7 1: A1 B2"_s} << QStringList{u""_s, u"B2"_s, u""_s};
    // B2 was late already and drops out; C3 and A1 keep the order of the second list.
    QTest::newRow("several at once, in the notice's order")
        << QStringList{u"7 1: B2 -C3 -A1"_s, u"7 1: C3 B2 A1"_s} << QStringList{u""_s, u"C3 A1"_s};
    QTest::newRow("another business day starts over")
        << QStringList{u"7 1: -A1"_s, u"7 2: A1"_s, u"7 2: A1 B2"_s} << QStringList{u""_s, u""_s, u"B2"_s};
    // A1 was on time in the first refresh of day 1, yet is not told on return: the earlier day's
    // state is gone.
    QTest::newRow("back to an earlier day starts over too")
        << QStringList{u"7 1: -A1"_s, u"7 2: -A1"_s, u"7 1: A1"_s} << QStringList{u""_s, u""_s, u""_s};
    QTest::newRow("another user starts over")
        << QStringList{u"7 1: -A1"_s, u"8 1: A1"_s, u"8 1: A1"_s, u"7 1: A1 B2"_s}
        << QStringList{u""_s, u""_s, u""_s, u""_s};
    QTest::newRow("stores with one short name are told apart by code")
        << QStringList{u"7 1: D1 -D2"_s, u"7 1: D1 D2"_s} << QStringList{u""_s, u"D2"_s};
    // The expected line comes from the first match, so the "16 minutes." entry is the one to be
    // told.
    QTest::newRow("a store listed twice is told once")
        << QStringList{u"7 1: -A1"_s, u"7 1: A1 A1+"_s} << QStringList{u""_s, u"A1"_s};
    QTest::newRow("listed late and on time: late")
        << QStringList{u"7 1: -A1"_s, u"7 1: -A1 A1"_s, u"7 1: A1"_s} << QStringList{u""_s, u"A1"_s, u""_s};
    QTest::newRow("a store without a short name")
        << QStringList{u"7 1: -N9"_s, u"7 1: N9"_s} << QStringList{u""_s, u"N9"_s};
}

void tst_LateStoreWatch::refreshes()
{
    QFETCH(QStringList, refreshes);
    QFETCH(QStringList, told);
    // told is indexed by refresh below, so a row with uneven lists must stop here.
    QCOMPARE(told.size(), refreshes.size());

    const QDateTime start(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
    int minute = 0;
    TdcLateStoreWatch watch;
    for (qsizetype i = 0; i < refreshes.size(); ++i) {
        const QStringList view = refreshes[i].section(u':', 0, 0).split(u' ', Qt::SkipEmptyParts);
        const QString userId = view.value(0);
        const QDate day = QDate(2024, 3, 1).addDays(view.value(1).toInt() - 1);
        // "@34" sets the minute to 34. Without it the first refresh stays at 0 and each later one
        // adds 5. A change of day does not move this clock.
        minute = view.size() > 2 ? view[2].mid(1).toInt() : minute + (i > 0 ? 5 : 0);
        QList<TdcLateStore> late;
        QStringList onTime;
        // "7 1:" leaves an empty string after the colon, and skipping empty parts turns that into
        // two empty lists.
        for (const QString &token : refreshes[i].section(u':', 1).split(u' ', Qt::SkipEmptyParts)) {
            if (token.startsWith(u'-'))
                onTime.append(token.mid(1));
            else
                late.append(LateStore(token));
        }

        QList<TdcLateStoreNotification> expected;
        for (const QString &code : told[i].split(u' ', Qt::SkipEmptyParts)) {
            // Named as the notice names it, and with the line the page shows now.
            const auto store = std::find_if(late.cbegin(), late.cend(),
                                            [&code](const TdcLateStore &s) { return s.Code == code; });
            // Stops a mistaken row before the end iterator is dereferenced.
            QVERIFY2(store != late.cend(), "a store told must be late in that refresh");
            expected.append({store->ShortName.isEmpty() ? store->Code : store->ShortName, store->Line});
        }

        const QList<TdcLateStoreNotification> notifications =
            watch.Refreshed(userId, day, late, onTime, start.addSecs(minute * 60));
        const auto describe = [](const QList<TdcLateStoreNotification> &list) {
            QStringList parts;
            for (const TdcLateStoreNotification &n : list)
                parts.append(n.Summary + u" / "_s + n.Body);
            return parts.join(u" | "_s);
        };
        // Whole lists are compared, so order and line text count too.
        QVERIFY2(notifications == expected,
                 qPrintable(u"refresh %1: told \"%2\", expected \"%3\""_s.arg(i + 1)
                                .arg(describe(notifications), describe(expected))));
    }
}
QTEST_GUILESS_MAIN(tst_LateStoreWatch)
#include "tst_late_store_watch.moc"
