// Desktop notifications on a private session bus, against a small notification service
// that the test puts on the bus itself, on a thread of its own as a real one would be.

#include "service/desktop_notifier.h"
#include "tdc_build_config.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives TdcDBusNotifier over a real session bus and checks what arrives at the other end. A test
// calls Notify on its own thread, the bus daemon carries the call to FakeNotificationService on
// ServiceHost's thread, and the service records it under a mutex. The test then polls received()
// and PendingNotifications() while its event loop delivers the answers. A host has to exist and
// report registered() before the test sends anything meant for it. The last test needs no service,
// because it swaps the notifier itself.
const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;

// One Notify call as it came off the bus. Notify fills it by position, so the fields must stay in
// this order: the message signature first, then the eight arguments.
struct TReceived
{
    QString signature;
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
};

// Tests fill this by position too: {{u"body"_s}, false, true} means hold, not refuse. With both
// flags set a call would be refused, since Notify looks at refuse first.
struct TServiceBehaviour
{
    QStringList capabilities{u"body"_s};
    bool refuse = false; // answers every Notify with an error
    bool hold = false;   // keeps every Notify's answer until Release
};

} // namespace

// The service's side of the calls the client makes.
class FakeNotificationService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit FakeNotificationService(TServiceBehaviour behaviour)
        : m_behaviour(std::move(behaviour))
    {
    }

    // Returns a copy made under the lock, so the test can walk through it while the service thread
    // goes on appending.
    QList<TReceived> received() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_received;
    }
    int capabilityQuestions() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_capabilityQuestions;
    }
    // Answers the Notify calls held so far.
    void release()
    {
        const QMutexLocker lock(&m_mutex);
        // The exchange empties m_held before the first answer goes out, so a second release()
        // cannot answer a call twice. Ids continue from the counter that Notify uses.
        for (const QDBusMessage &call : std::exchange(m_held, {}))
            m_connection.send(call.createReply(QVariant::fromValue(uint(++m_lastId))));
    }

public Q_SLOTS:
    // Slot names and parameter types are what callers on the bus see, so renaming this slot or
    // Notify would make their calls fail.
    QStringList GetCapabilities()
    {
        const QMutexLocker lock(&m_mutex);
        // Counted so that a test can tell one question for several notifications from one question
        // for each.
        ++m_capabilityQuestions;
        return m_behaviour.capabilities;
    }

    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
    {
        const QMutexLocker lock(&m_mutex);
        // Recorded before the branches below, so refused and held calls are counted in received()
        // as well.
        m_received.append(
            {message().signature(), appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        if (m_behaviour.refuse) {
            // After an error reply Qt D-Bus ignores the slot's return value, so the 0 below never
            // reaches the client.
            sendErrorReply(QDBusError::Failed, u"Too many notifications"_s);
            return 0;
        }
        if (m_behaviour.hold) {
            // Without this Qt D-Bus would send the 0 below as the answer. The stored message is
            // what release() later builds the real reply from.
            setDelayedReply(true);
            m_held.append(message());
            return 0;
        }
        // Incremented before use, so the first id is 1. The notification standard does not allow 0
        // as an id.
        return ++m_lastId;
    }

private:
    // ServiceHost opens and closes m_connection from code that runs on the service's thread.
    friend class ServiceHost;

    TServiceBehaviour m_behaviour;
    QDBusConnection m_connection{QString()};
    // Guards the records, the held calls and both counters, which the service thread changes and
    // the test thread reads. It is mutable so that the const readers can lock it.
    mutable QMutex m_mutex;
    QList<TReceived> m_received;
    QList<QDBusMessage> m_held;
    int m_capabilityQuestions = 0;
    uint m_lastId = 0;
};

// Runs the service on its own thread and its own connection to the session bus, so
// every call goes through the bus daemon as it would between two programs.
class ServiceHost
{
public:
    explicit ServiceHost(TServiceBehaviour behaviour = {})
        : m_service(new FakeNotificationService(std::move(behaviour)))
    {
        // The thread must be running its event loop before the blocking call below, or that call
        // would wait forever.
        m_thread.start();
        m_service->moveToThread(&m_thread);
        // Blocks until the service is on the bus, so a test can send as soon as the constructor
        // returns, and m_registered can be read without a lock.
        QMetaObject::invokeMethod(
            m_service,
            [this] {
                m_service->m_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
                // The object is exported before the name is claimed, so whoever sees the name
                // finds the object behind it. If the export fails, the name is not requested.
                m_registered = m_service->m_connection.registerObject(kPath, m_service,
                                                                      QDBusConnection::ExportAllSlots)
                               && m_service->m_connection.registerService(kService);
            },
            Qt::BlockingQueuedConnection);
    }

    ~ServiceHost()
    {
        // Taken down on the service's own thread, in reverse order: the name goes first so that
        // clients see the service leave, and the object is deleted last.
        QMetaObject::invokeMethod(
            m_service,
            [this] {
                m_service->m_connection.unregisterService(kService);
                m_service->m_connection.unregisterObject(kPath);
                // Drops the member's reference to the connection, because disconnectFromBus closes
                // it only when no QDBusConnection object refers to it any more.
                m_service->m_connection = QDBusConnection(QString());
                QDBusConnection::disconnectFromBus(kConnection);
                delete m_service;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        // A QThread must not be destroyed while it runs, so the destructor waits for it to end.
        m_thread.wait();
    }

    bool registered() const { return m_registered; }
    FakeNotificationService &service() { return *m_service; }

private:
    // One fixed name means one host at a time: connectToBus with a name in use returns the
    // existing connection instead of a new one.
    static inline const QString kConnection = u"fake-notification-service"_s;
    QThread m_thread;
    FakeNotificationService *m_service;
    bool m_registered = false;
};

// Keeps each call as a two-element list of summary and body, in call order, without any bus.
class RecordingNotifier : public TdcNotifier
{
public:
    void Notify(const QString &summary, const QString &body) override { told.append({summary, body}); }
    QList<QStringList> told;
};

// QTest runs the private slots in the order declared, with init() before each data row. A slot
// ending in _data supplies the rows for its namesake.
class tst_DesktopNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void notify_reachesTheService_data();
    void notify_reachesTheService();
    void notify_severalBeforeTheServiceAnswers();
    void notify_returnsWhileTheServiceHoldsItsAnswer();
    void noService_quietAndNothingPending_data();
    void noService_quietAndNothingPending();
    void serviceComesAndGoes_eachNotificationAsItsServiceReads();
    void refusingService_warnsOnce();
    void override_takesThePlaceOfTheDesktop();
};

void tst_DesktopNotifier::initTestCase()
{
    // When initTestCase fails, QTest runs none of the test functions, so a missing bus shows up as
    // this one message.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             "no session bus: run this test through ctest, which gives it a private one");
}

void tst_DesktopNotifier::init()
{
    // Neither a missing service nor a missing bus is worth a word.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

// The same marked body is expected unchanged by a plain service and escaped by one that lists
// "body-markup": "&" becomes "&amp;" and "<b>" becomes "&lt;b&gt;". The summary is expected
// unchanged in every row.
void tst_DesktopNotifier::notify_reachesTheService_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expectedBody");

    const QString plain = u"Uptown has not sent information for 2 hours."_s;
    const QString marked = u"Bar & Grill <b>Main</b> has not sent information for 16 minutes."_s;
    const QStringList plainService{u"body"_s, u"persistence"_s};
    const QStringList markupService{u"body"_s, u"body-markup"_s};
    QTest::newRow("plain service") << plainService << u"Uptown"_s << plain << plain;
    QTest::newRow("markup service, nothing to escape") << markupService << u"Uptown"_s << plain << plain;
    QTest::newRow("plain service, markup characters as they stand")
        << plainService << u"Bar & Grill <b>Main</b>"_s << marked << marked;
    QTest::newRow("markup service, markup characters shown, not obeyed")
        << markupService << u"Bar & Grill <b>Main</b>"_s << marked
        << u"Bar &amp; Grill &lt;b&gt;Main&lt;/b&gt; has not sent information for 16 minutes."_s;
    QTest::newRow("not ascii") << plainService << u"Café Zoë 東京"_s
                               << u"Café Zoë 東京 has not sent information for 1 day."_s
                               << u"Café Zoë 東京 has not sent information for 1 day."_s;
}

void tst_DesktopNotifier::notify_reachesTheService()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    QFETCH(QString, expectedBody);
    ServiceHost host({capabilities});
    QVERIFY(host.registered());

    TdcDBusNotifier notifier;
    notifier.Notify(summary, body);

    // Notify does not wait for delivery, so the test polls. QTRY_COMPARE also runs the event loop
    // that brings the notifier its answers.
    QTRY_COMPARE(host.service().received().size(), 1);
    const TReceived call = host.service().received().first();
    // Read as s u s s s as a{sv} i, one type per argument. An int sent where the standard wants a
    // uint would show up here.
    QCOMPARE(call.signature, u"susssasa{sv}i"_s);
    QCOMPARE(call.appName, u"Tallymere Dashboard"_s);
    // 0 asks for a new notification instead of replacing an earlier one.
    QCOMPARE(call.replacesId, 0u);
    QCOMPARE(call.appIcon, QStringLiteral(TDC_APP_ID));
    QCOMPARE(call.summary, summary);
    QCOMPARE(call.body, expectedBody);
    QCOMPARE(call.actions, QStringList());
    QCOMPARE(call.hints.keys(), QStringList{u"desktop-entry"_s});
    QCOMPARE(call.hints.value(u"desktop-entry"_s).metaType(), QMetaType::fromType<QString>());
    QCOMPARE(call.hints.value(u"desktop-entry"_s).toString(), u"com.tallymere.Dashboard"_s);
    // -1 leaves it to the service how long the notification stays.
    QCOMPARE(call.expireTimeout, -1);
    QTRY_COMPARE(notifier.PendingNotifications(), 0);
}

void tst_DesktopNotifier::notify_severalBeforeTheServiceAnswers()
{
    ServiceHost host;
    QVERIFY(host.registered());
    TdcDBusNotifier notifier;
    for (const QString &store : {u"Uptown"_s, u"Harbor"_s, u"Airport"_s})
        notifier.Notify(store, store + u" has not sent information for 16 minutes."_s);
    // Exactly 3, because this test has not yet run the event loop in which an answer could be
    // counted off.
    QCOMPARE(notifier.PendingNotifications(), 3);

    QTRY_COMPARE(host.service().received().size(), 3);
    QStringList summaries;
    for (const TReceived &call : host.service().received())
        summaries.append(call.summary);
    QCOMPARE(summaries, (QStringList{u"Uptown"_s, u"Harbor"_s, u"Airport"_s}));
    QTRY_COMPARE(notifier.PendingNotifications(), 0);
    // Three notifications sent before the first answer must still share one GetCapabilities call.
    QCOMPARE(host.service().capabilityQuestions(), 1);
}

void tst_DesktopNotifier::notify_returnsWhileTheServiceHoldsItsAnswer()
{
    ServiceHost host({{u"body"_s}, false, true});
    QVERIFY(host.registered());
    TdcDBusNotifier notifier;
    notifier.Notify(u"Uptown"_s, u"Uptown has not sent information for 2 hours."_s);

    // Here only if the call did not wait for the answer the service still holds.
    QTRY_COMPARE(host.service().received().size(), 1);
    // The call has arrived but has no answer, so it must still count as pending until release().
    QCOMPARE(notifier.PendingNotifications(), 1);
    host.service().release();
    QTRY_COMPARE(notifier.PendingNotifications(), 0);
}

void tst_DesktopNotifier::noService_quietAndNothingPending_data()
{
    QTest::addColumn<bool>("withBus");
    QTest::newRow("bus without a notification service") << true;
    QTest::newRow("no bus at all") << false;
}

void tst_DesktopNotifier::noService_quietAndNothingPending()
{
    QFETCH(bool, withBus);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString connectionName = u"nowhere"_s;
    // The socket path lies in a new, empty folder, so connecting to it must fail. The check below
    // proves that each row has the bus state it claims.
    const QDBusConnection connection =
        withBus ? QDBusConnection::sessionBus()
                : QDBusConnection::connectToBus(u"unix:path="_s + folder.filePath(u"no-bus"_s), connectionName);
    QCOMPARE(connection.isConnected(), withBus);
    {
        TdcDBusNotifier notifier(connection);
        notifier.Notify(u"Uptown"_s, u"Uptown has not sent information for 2 hours."_s);
        notifier.Notify(u"Harbor"_s, u"Harbor has not sent information for 2 hours."_s);
        QTRY_COMPARE(notifier.PendingNotifications(), 0);
        // A third call after two failures shows that the notifier does not get stuck with a
        // notification it could not deliver.
        notifier.Notify(u"Airport"_s, u"Airport has not sent information for 2 hours."_s);
        QTRY_COMPARE(notifier.PendingNotifications(), 0);
    }
    // Only the private connection is closed. The session bus connection is shared with the other
    // tests.
    if (!withBus)
        QDBusConnection::disconnectFromBus(connectionName);
}

void tst_DesktopNotifier::serviceComesAndGoes_eachNotificationAsItsServiceReads()
{
    // One notifier lives through no service, a markup service and a plain one, so what it learnt
    // of one service's capabilities must not be applied to the next.
    TdcDBusNotifier notifier;
    notifier.Notify(u"Uptown"_s, u"Uptown has not sent information for 2 hours."_s);
    QTRY_COMPARE(notifier.PendingNotifications(), 0);

    {
        ServiceHost markupHost({{u"body-markup"_s}});
        QVERIFY(markupHost.registered());
        notifier.Notify(u"A & B"_s, u"A & B has not sent information for 2 hours."_s);
        QTRY_COMPARE(markupHost.service().received().size(), 1);
        QCOMPARE(markupHost.service().received().first().body, u"A &amp; B has not sent information for 2 hours."_s);
        QTRY_COMPARE(notifier.PendingNotifications(), 0);
    }
    // Another program in its place, which reads bodies as plain text.
    ServiceHost plainHost;
    QVERIFY(plainHost.registered());
    notifier.Notify(u"A & B"_s, u"A & B has not sent information for 3 hours."_s);
    QTRY_COMPARE(plainHost.service().received().size(), 1);
    QCOMPARE(plainHost.service().received().first().body, u"A & B has not sent information for 3 hours."_s);
    QTRY_COMPARE(notifier.PendingNotifications(), 0);
}

void tst_DesktopNotifier::refusingService_warnsOnce()
{
    ServiceHost host({{u"body"_s}, true, false});
    QVERIFY(host.registered());
    // Matches one warning only. A second would hit the pattern set in init() and fail the test,
    // and no warning at all fails it too, so three refusals must give exactly one.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^The desktop's notification service refused a notification call: "
                                            u"org.freedesktop.DBus.Error.Failed Too many notifications$"_s));
    TdcDBusNotifier notifier;
    for (int i = 0; i < 3; ++i)
        notifier.Notify(u"Uptown"_s, u"Uptown has not sent information for 2 hours."_s);
    QTRY_COMPARE(host.service().received().size(), 3);
    QTRY_COMPARE(notifier.PendingNotifications(), 0);
}

void tst_DesktopNotifier::override_takesThePlaceOfTheDesktop()
{
    TdcNotifier &desktop = TdcNotifier::Current();
    // Without an override, the current notifier is the one that talks to the bus.
    QVERIFY(dynamic_cast<TdcDBusNotifier *>(&desktop));
    RecordingNotifier outer;
    RecordingNotifier inner;
    {
        const TdcNotifierOverride first(outer);
        {
            // Overrides nest: the newest wins, and its end brings back the one before. So "Uptown"
            // goes to inner and "Harbor" to outer.
            const TdcNotifierOverride second(inner);
            TdcNotifier::Current().Notify(u"Uptown"_s, u"late"_s);
        }
        TdcNotifier::Current().Notify(u"Harbor"_s, u"late"_s);
    }
    QCOMPARE(inner.told, (QList<QStringList>{{u"Uptown"_s, u"late"_s}}));
    QCOMPARE(outer.told, (QList<QStringList>{{u"Harbor"_s, u"late"_s}}));
    // Once both overrides are gone, the very same object must be current again, not a new one of
    // its kind.
    QCOMPARE(&TdcNotifier::Current(), &desktop);
}

QTEST_GUILESS_MAIN(tst_DesktopNotifier)
#include "tst_desktop_notifier.moc"
