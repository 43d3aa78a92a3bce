// The business day of a moment: the date and the hour the clock shows, so the nights the
// clocks change count their hours as the clock does.

#include "service/business_day.h"
#include "service/data_services.h"

#include "module_fixture.h"

#include <QTest>
#include <QTimeZone>

class tst_BusinessDay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void businessDayAt_data();
    void businessDayAt();
    void localMoment_followsTheSetting();
};

void tst_BusinessDay::businessDayAt_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("utc"); // the moment, as UTC
    QTest::addColumn<int>("endHour");
    QTest::addColumn<QDate>("expected");
    // Berlin: the clocks go from 2:00 to 3:00 on 29 March 2026 and from 3:00 back to 2:00
    // on 25 October 2026. Taking four hours off the moment would give the other day in
    // each of the rows marked so.
    const QByteArray berlin("Europe/Berlin");
    QTest::newRow("half past one, still the day before") << berlin << u"2026-12-17T00:30:00Z"_qs << 4 << QDate(2026, 12, 16);
    QTest::newRow("on the hour the day ends") << berlin << u"2026-12-17T03:00:00Z"_qs << 4 << QDate(2026, 12, 17);
    QTest::newRow("late evening") << berlin << u"2026-12-17T22:59:00Z"_qs << 4 << QDate(2026, 12, 17);
    QTest::newRow("ends at midnight") << berlin << u"2026-12-16T23:30:00Z"_qs << 0 << QDate(2026, 12, 17);
    QTest::newRow("ends at six, 5:59") << berlin << u"2026-12-17T04:59:00Z"_qs << 6 << QDate(2026, 12, 16);
    QTest::newRow("spring forward, 3:30 (hour lost)") << berlin << u"2026-03-29T01:30:00Z"_qs << 4 << QDate(2026, 3, 28);
    QTest::newRow("spring forward, 4:30 (subtraction: day before)")
        << berlin << u"2026-03-29T02:30:00Z"_qs << 4 << QDate(2026, 3, 29);
    QTest::newRow("fall back, first 2:30") << berlin << u"2026-10-25T00:30:00Z"_qs << 4 << QDate(2026, 10, 24);
    QTest::newRow("fall back, second 2:30") << berlin << u"2026-10-25T01:30:00Z"_qs << 4 << QDate(2026, 10, 24);
    QTest::newRow("fall back, 3:30 (subtraction: same day)")
        << berlin << u"2026-10-25T02:30:00Z"_qs << 4 << QDate(2026, 10, 24);
    QTest::newRow("fall back, 4:00") << berlin << u"2026-10-25T03:00:00Z"_qs << 4 << QDate(2026, 10, 25);
    // New York changes at 2:00 in the morning, two weeks earlier and a week later.
    const QByteArray newYork("America/New_York");
    QTest::newRow("New York spring forward, 4:10") << newYork << u"2026-03-08T08:10:00Z"_qs << 4 << QDate(2026, 3, 8);
    QTest::newRow("New York fall back, 3:10") << newYork << u"2026-11-01T08:10:00Z"_qs << 4 << QDate(2026, 10, 31);
    QTest::newRow("night after 29 February") << newYork << u"2028-03-01T06:00:00Z"_qs << 4 << QDate(2028, 2, 29);
    QTest::newRow("new year's night") << newYork << u"2027-01-01T07:00:00Z"_qs << 4 << QDate(2026, 12, 31);
}

void tst_BusinessDay::businessDayAt()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, utc);
    QFETCH(int, endHour);
    QFETCH(QDate, expected);
    const QTimeZone timeZone(zone);
    QVERIFY2(timeZone.isValid(), zone.constData());
    const QDateTime moment = QDateTime::fromString(utc, Qt::ISODate).toTimeZone(timeZone);
    QVERIFY(moment.isValid());

    QCOMPARE(BusinessDayAt(moment, endHour), expected);
}

void tst_BusinessDay::localMoment_followsTheSetting()
{
    // The tests run on UTC: the moment's local time is its UTC time.
    TdcDataServices &module = TestModule::FreshModule();
    const QDateTime moment = QDateTime::fromString(u"2026-12-17T05:30:00Z"_qs, Qt::ISODate);
    QCOMPARE(module.BusinessDayEnd(), 4);
    QCOMPARE(BusinessDayAt(moment), QDate(2026, 12, 17));
    module.SetBusinessDayEnd(6);
    QCOMPARE(BusinessDayAt(moment), QDate(2026, 12, 16));
    module.SetBusinessDayEnd(0);
    QCOMPARE(BusinessDayAt(moment.addSecs(-6 * 3600)), QDate(2026, 12, 16));
    QCOMPARE(BusinessDayAt(moment), QDate(2026, 12, 17));
}

QTEST_GUILESS_MAIN(tst_BusinessDay)
#include "tst_business_day.moc"
