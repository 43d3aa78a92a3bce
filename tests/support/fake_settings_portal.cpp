/*
 * Plays the settings portal on a thread of its own, where the bus delivers the calls and from
 * where replies and signals are sent. Both read methods go through one path that records the call,
 * then holds it or sends a reply built from the current values. The host does its work on that
 * thread by blocking calls, so a change or release is done when the caller goes on. The mutex
 * guards the call record, the held calls and the behaviour, as the record is also read from
 * outside that thread.
 */
#include "fake_settings_portal.h"

#include <QDBusError>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.Settings"_s;
const QString kConnection = u"fake-settings-portal"_s;

// The value is wrapped so that it travels as a D-Bus variant, whatever its type; bare, a uint
// would change the signal's signature.
QDBusMessage ChangeSignal(const QString &group, const QString &key, const QVariant &value)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, u"SettingChanged"_s);
    signal.setArguments({group, key, QVariant::fromValue(QDBusVariant(value))});
    return signal;
}

} // namespace

FakeSettingsPortal::FakeSettingsPortal(TFakePortalBehaviour behaviour)
    : m_behaviour(std::move(behaviour))
{
}

QStringList FakeSettingsPortal::calls() const
{
    const QMutexLocker lock(&m_mutex);
    return m_calls;
}

QDBusVariant FakeSettingsPortal::ReadOne(const QString &group, const QString &key)
{
    return Answer(u"ReadOne"_s, group, key);
}

QDBusVariant FakeSettingsPortal::Read(const QString &group, const QString &key)
{
    return Answer(u"Read"_s, group, key);
}

// Must run within a D-Bus call, since message() is the call being served. Once the reply is marked
// as delayed, QtDBus does not send the return value, so the empty one never reaches the caller.
QDBusVariant FakeSettingsPortal::Answer(const QString &method, const QString &group, const QString &key)
{
    const QMutexLocker lock(&m_mutex);
    m_calls.append(method + u' ' + group + u' ' + key);
    if (m_behaviour.hold) {
        setDelayedReply(true);
        // The message is kept because it is what a later reply is addressed by.
        m_held.append(message());
        return {};
    }
    const QDBusMessage reply = Reply(message());
    setDelayedReply(true);
    m_connection.send(reply);
    return {};
}

// What a portal of this behaviour answers to `call`, with its values as they are now.
QDBusMessage FakeSettingsPortal::Reply(const QDBusMessage &call)
{
    if (call.member() == u"ReadOne"_s && !m_behaviour.readOne)
        return call.createErrorReply(QDBusError::UnknownMethod, u"No such method 'ReadOne'"_s);
    const QString name = call.arguments().value(0).toString() + u'/' + call.arguments().value(1).toString();
    if (!m_behaviour.values.contains(name))
        return call.createErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"Requested setting not found"_s);
    const QVariant value = m_behaviour.values.value(name);
    // Read's value is wrapped in a second variant.
    const QVariant answer = call.member() == u"Read"_s ? QVariant::fromValue(QDBusVariant(value)) : value;
    // The reply always holds one variant. For a stored 1, ReadOne sends variant(1) and Read sends
    // variant(variant(1)).
    return call.createReply(QVariant::fromValue(QDBusVariant(answer)));
}

void FakeSettingsPortal::Release()
{
    const QMutexLocker lock(&m_mutex);
    // Replies are built only now, so a call held before a SetValue gets the new value. The
    // exchange empties the list, so no call is answered twice.
    for (const QDBusMessage &call : std::exchange(m_held, {}))
        m_connection.send(Reply(call));
    m_behaviour.hold = false;
}

void FakeSettingsPortal::SetValue(const QString &group, const QString &key, const QVariant &value)
{
    const QMutexLocker lock(&m_mutex);
    // Stored before the signal goes out, so a client that reads again on the signal gets the new
    // value.
    m_behaviour.values.insert(group + u'/' + key, value);
    m_connection.send(ChangeSignal(group, key, value));
}

FakePortalHost::FakePortalHost(TFakePortalBehaviour behaviour)
    : m_portal(new FakeSettingsPortal(std::move(behaviour)))
{
    // The thread must run before the blocking call below, which would otherwise wait forever.
    m_thread.start();
    m_portal->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_portal,
        [this] {
            m_portal->m_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
            // The object is registered before the name is claimed, so whoever finds the service
            // also finds its object. If either step fails, registered() is false.
            m_registered = m_portal->m_connection.registerObject(kPath, m_portal, QDBusConnection::ExportAllSlots)
                           && m_portal->m_connection.registerService(kService);
        },
        Qt::BlockingQueuedConnection);
}

FakePortalHost::~FakePortalHost()
{
    // Undone on the portal's thread while its event loop still runs: the name goes first, and the
    // portal is deleted where it lives.
    QMetaObject::invokeMethod(
        m_portal,
        [this] {
            m_portal->m_connection.unregisterService(kService);
            m_portal->m_connection.unregisterObject(kPath);
            // Lets go of the portal's handle before the named connection is closed.
            m_portal->m_connection = QDBusConnection(QString());
            QDBusConnection::disconnectFromBus(kConnection);
            delete m_portal;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    // A QThread must have finished before it is destroyed.
    m_thread.wait();
}

void FakePortalHost::Change(const QString &group, const QString &key, const QVariant &value)
{
    // Blocks until the signal is sent; called from the portal's own thread it would deadlock.
    QMetaObject::invokeMethod(
        m_portal, [this, group, key, value] { m_portal->SetValue(group, key, value); },
        Qt::BlockingQueuedConnection);
}

void FakePortalHost::Release()
{
    QMetaObject::invokeMethod(m_portal, [this] { m_portal->Release(); }, Qt::BlockingQueuedConnection);
}

void SendImpostorChange(const QString &group, const QString &key, const QVariant &value)
{
    const QString name = u"impostor"_s;
    {
        // A connection of its own gives the signal another sender, while path, interface and
        // arguments equal the portal's. The scope ends this handle before the connection is
        // closed.
        QDBusConnection impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        impostor.send(ChangeSignal(group, key, value));
        // A call after the signal returns once the daemon has passed the signal on.
        impostor.call(QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                     u"org.freedesktop.DBus"_s, u"GetId"_s));
    }
    QDBusConnection::disconnectFromBus(name);
}
