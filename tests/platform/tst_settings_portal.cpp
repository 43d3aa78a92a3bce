// The desktop's colour scheme from the settings portal, against a small portal that the
// test puts on a private session bus: both versions of the portal, settings it does not
// know, values of the wrong kind, a portal slow to answer, none at all, and changes while
// the program runs.

#include "fake_settings_portal.h"
#include "platform/settings_portal.h"

#include <QDBusConnection>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using Scheme = SettingsPortal::ColorScheme;

namespace {

// The fake host's value map joins namespace and key with a slash, while the recorded calls and the
// change signals carry the two apart.
const QString kAppearance = u"org.freedesktop.appearance"_s;
const QString kSchemeKey = kAppearance + u"/color-scheme"_s;
const QString kContrastKey = kAppearance + u"/contrast"_s;

} // namespace

// Counts the portal's marker changes as they reach this program: a change sent before a
// marker has reached every receiver once the marker has.
class MarkerWatch : public QObject
{
    Q_OBJECT

public:
    MarkerWatch()
    {
        // The empty service name takes the signal from any sender, so the watch need not know who
        // owns the portal's name. The types in SLOT must fit the slot after Qt's normalising,
        // which drops const and the reference.
        QDBusConnection::sessionBus().connect(QString(), u"/org/freedesktop/portal/desktop"_s,
                                              u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s, this,
                                              SLOT(seen(QString, QString, QDBusVariant)));
    }
    int markers = 0;

public Q_SLOTS:
    void seen(const QString &group, const QString &, const QDBusVariant &)
    {
        // The change under test arrives through this same slot and must not be counted, or a wait
        // for one marker could end too early.
        if (group == u"org.example.marker"_s)
            ++markers;
    }
};

// Tests that need a portal build their own FakePortalHost and SettingsPortal on the stack, so no
// state passes from row to row. The session bus is what they share.
class tst_SettingsPortal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void read_data();
    void read();
    void slowPortal_startReturnsAtOnce();
    void noPortal_noPreference();
    void changes_followedLive_data();
    void changes_followedLive();
    void changeWhileAsking_newerThanTheAnswer();
    void settingNumber_data();
    void settingNumber();
};

void tst_SettingsPortal::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so a missing bus gives one clear
    // message instead of a row of timeouts.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             "no session bus: run this test through ctest, which gives it a private one");
}

// Qt Test calls this before every data row, so a warning with any text fails the row that caused
// it.
void tst_SettingsPortal::init()
{
    // A missing portal or setting is an ordinary desktop state, not worth a warning.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void tst_SettingsPortal::read_data()
{
    QTest::addColumn<bool>("readOne");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<bool>("highContrast");
    QTest::addColumn<QStringList>("calls");

    const QStringList readOne{u"ReadOne "_s + kAppearance + u" color-scheme"_s,
                              u"ReadOne "_s + kAppearance + u" contrast"_s};
    // A portal without ReadOne is still asked that way first, for both settings, and then again
    // with Read: four calls in place of two.
    const QStringList readFallback{readOne[0], readOne[1], u"Read "_s + kAppearance + u" color-scheme"_s,
                                   u"Read "_s + kAppearance + u" contrast"_s};
    const QVariantMap dark{{kSchemeKey, 1u}, {kContrastKey, 0u}};
    // The same four cases run against both portal versions. The results must agree and the calls
    // made must differ.
    for (const bool second : {true, false}) {
        const char *version = second ? "ReadOne" : "Read only";
        const QStringList calls = second ? readOne : readFallback;
        QTest::addRow("%s: dark", version) << second << dark << Scheme::Dark << false << calls;
        QTest::addRow("%s: light, high contrast", version)
            << second << QVariantMap{{kSchemeKey, 2u}, {kContrastKey, 1u}} << Scheme::Light << true << calls;
        QTest::addRow("%s: no preference", version)
            << second << QVariantMap{{kSchemeKey, 0u}, {kContrastKey, 0u}} << Scheme::NoPreference << false << calls;
        // With ReadOne present, the expected calls stay at two: an unknown setting is an answer
        // and must not start the fallback to Read, which is meant for a missing method.
        QTest::addRow("%s: settings unknown to the portal", version)
            << second << QVariantMap{} << Scheme::NoPreference << false << calls;
    }
    QTest::newRow("a scheme beyond the known three") << true << QVariantMap{{kSchemeKey, 3u}} << Scheme::NoPreference
                                                     << false << readOne;
    // Text is not converted. If it were, the contrast "1" would turn high contrast on.
    QTest::newRow("text instead of a number")
        << true << QVariantMap{{kSchemeKey, u"dark"_s}, {kContrastKey, u"1"_s}} << Scheme::NoPreference << false
        << readOne;
    QTest::newRow("a signed number") << true << QVariantMap{{kSchemeKey, 1}, {kContrastKey, 1}} << Scheme::Dark << true
                                     << readOne;
    // Turned into an unsigned number, -1 would become a huge value; it has to count as no value at
    // all.
    QTest::newRow("a negative number") << true << QVariantMap{{kSchemeKey, -1}} << Scheme::NoPreference << false
                                       << readOne;
    // High contrast is the value 1 exactly, not any value other than zero.
    QTest::newRow("contrast beyond the known two") << true << QVariantMap{{kContrastKey, 2u}} << Scheme::NoPreference
                                                   << false << readOne;
}

void tst_SettingsPortal::read()
{
    QFETCH(bool, readOne);
    QFETCH(QVariantMap, values);
    QFETCH(Scheme, scheme);
    QFETCH(bool, highContrast);
    QFETCH(QStringList, calls);
    FakePortalHost host({values, readOne});
    // Without this check a host that failed to register would look like a desktop that has no
    // portal.
    QVERIFY(host.registered());

    SettingsPortal portal;
    portal.start();
    QTRY_VERIFY(portal.answered());
    // An answered question does not prove that a portal exists: answered() also turns true without
    // one. A portal that knows neither setting still counts as available.
    QVERIFY(portal.available());
    QCOMPARE(portal.colorScheme(), scheme);
    QCOMPARE(portal.highContrast(), highContrast);
    QStringList made = host.portal().calls();
    // The questions are asked without waiting for one another, so the test fixes which calls are
    // made and not their order.
    made.sort();
    calls.sort();
    QCOMPARE(made, calls);
}

void tst_SettingsPortal::slowPortal_startReturnsAtOnce()
{
    // The last flag makes the host hold its replies until Release().
    FakePortalHost host({{{kSchemeKey, 1u}, {kContrastKey, 1u}}, true, true});
    SettingsPortal portal;
    QSignalSpy changed(&portal, &SettingsPortal::changed);
    portal.start();
    // Both questions reached the portal, which keeps its answers: nothing is known yet.
    QTRY_COMPARE(host.portal().calls().size(), 2);
    // Running the event loop for 100 ms gives a premature answer or signal the time to show up
    // before the checks below.
    QTest::qWait(100);
    QVERIFY(!portal.answered());
    QCOMPARE(portal.colorScheme(), Scheme::NoPreference);
    QVERIFY(!portal.highContrast());
    QCOMPARE(changed.size(), 0);

    host.Release();
    QTRY_VERIFY(portal.answered());
    QCOMPARE(portal.colorScheme(), Scheme::Dark);
    QVERIFY(portal.highContrast());
}

void tst_SettingsPortal::noPortal_noPreference()
{
    for (const bool connected : {true, false}) {
        // The first pass has a working bus with no portal on it. The second uses a connection name
        // that was never opened, so there is no bus at all.
        SettingsPortal portal(connected ? QDBusConnection::sessionBus() : QDBusConnection(u"none"_s));
        QSignalSpy changed(&portal, &SettingsPortal::changed);
        portal.start();
        QTRY_VERIFY(portal.answered());
        QVERIFY(!portal.available());
        QCOMPARE(portal.colorScheme(), Scheme::NoPreference);
        QVERIFY(!portal.highContrast());
        // The values never leave their defaults, yet the signal must come, as it also tells
        // listeners that the asking is over. The exact number is left open.
        QVERIFY(changed.size() >= 1);
    }
}

// Each row starts from a dark scheme with normal contrast, so Dark in the scheme column means that
// the change left the scheme alone.
void tst_SettingsPortal::changes_followedLive_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("impostor"); // sent by a program that is not the portal
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<bool>("highContrast");

    QTest::newRow("to light") << kAppearance << u"color-scheme"_s << QVariant(2u) << false << Scheme::Light << false;
    QTest::newRow("to no preference") << kAppearance << u"color-scheme"_s << QVariant(0u) << false
                                      << Scheme::NoPreference << false;
    QTest::newRow("high contrast") << kAppearance << u"contrast"_s << QVariant(1u) << false << Scheme::Dark << true;
    // An unreadable new value does not keep the old scheme: Dark falls back to no preference.
    QTest::newRow("a value of the wrong kind") << kAppearance << u"color-scheme"_s << QVariant(u"light"_s) << false
                                               << Scheme::NoPreference << false;
    QTest::newRow("another key") << kAppearance << u"accent-color"_s << QVariant(1u) << false << Scheme::Dark << false;
    QTest::newRow("another namespace") << u"org.gnome.desktop.interface"_s << u"color-scheme"_s << QVariant(2u)
                                       << false << Scheme::Dark << false;
    // Group, key and value are those of the "to light" row. Just the sender differs, so this row
    // fails if the signal is matched by path and interface alone.
    QTest::newRow("another program under the portal's path")
        << kAppearance << u"color-scheme"_s << QVariant(2u) << true << Scheme::Dark << false;
}

void tst_SettingsPortal::changes_followedLive()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, impostor);
    QFETCH(Scheme, scheme);
    QFETCH(bool, highContrast);
    FakePortalHost host({{{kSchemeKey, 1u}, {kContrastKey, 0u}}});
    SettingsPortal portal;
    portal.start();
    QTRY_VERIFY(portal.answered());
    // Dark has to be in place first. From NoPreference, a row expecting no preference would pass
    // without any change arriving.
    QCOMPARE(portal.colorScheme(), Scheme::Dark);

    MarkerWatch watch;
    if (impostor)
        SendImpostorChange(group, key, value);
    else
        host.Change(group, key, value);
    // Several rows expect nothing to happen, which no condition on the portal can wait for. The
    // marker's arrival gives them a definite moment to check.
    host.Change(u"org.example.marker"_s, u"marker"_s, 1u);
    QTRY_COMPARE(watch.markers, 1);
    QCOMPARE(portal.colorScheme(), scheme);
    QCOMPARE(portal.highContrast(), highContrast);
}

// The portal changes the scheme while its answer to the first question is on the way: the
// answer is older than the change and does not undo it.
void tst_SettingsPortal::changeWhileAsking_newerThanTheAnswer()
{
    // The held answer says dark (1) and the change below says light (2), so the final scheme shows
    // which of them won.
    FakePortalHost host({{{kSchemeKey, 1u}}, true, true});
    SettingsPortal portal;
    portal.start();
    // Both questions must be with the host before the change is sent, or the answer would not be
    // the older of the two.
    QTRY_COMPARE(host.portal().calls().size(), 2);
    host.Change(kAppearance, u"color-scheme"_s, 2u);
    // A live change takes effect at once, without waiting for the first answers.
    QTRY_COMPARE(portal.colorScheme(), Scheme::Light);
    host.Release();
    QTRY_VERIFY(portal.answered());
    QCOMPARE(portal.colorScheme(), Scheme::Light);
}

void tst_SettingsPortal::settingNumber_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected"); // -1: no value

    // A value read over D-Bus may arrive inside one or more variants; this builds such nesting a
    // layer at a time.
    const auto wrap = [](const QVariant &v) { return QVariant::fromValue(QDBusVariant(v)); };
    QTest::newRow("uint") << QVariant(1u) << 1;
    QTest::newRow("in one variant") << wrap(2u) << 2;
    QTest::newRow("in two variants") << wrap(wrap(1u)) << 1;
    // Unwrapping has a limit: two layers are opened and four are given up as no value.
    QTest::newRow("in four variants") << wrap(wrap(wrap(wrap(1u)))) << -1;
    QTest::newRow("int") << QVariant(2) << 2;
    // The -1 expected here is the table's sign for no value, not -2 clamped to -1.
    QTest::newRow("negative int") << QVariant(-2) << -1;
    // A double is refused even when it holds a whole number.
    QTest::newRow("double") << QVariant(1.0) << -1;
    QTest::newRow("text") << QVariant(u"1"_s) << -1;
    QTest::newRow("nothing") << QVariant() << -1;
}

void tst_SettingsPortal::settingNumber()
{
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    const std::optional<uint> number = SettingsPortal::SettingNumber(value);
    // The result is unsigned, so -1 is free to stand for an empty optional with the small numbers
    // used in this table.
    QCOMPARE(number ? int(*number) : -1, expected);
}

// The D-Bus replies and signals need an event loop but no display, which a core application
// provides.
QTEST_GUILESS_MAIN(tst_SettingsPortal)
#include "tst_settings_portal.moc"
