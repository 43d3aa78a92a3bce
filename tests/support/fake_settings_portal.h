#pragma once

// A small desktop settings portal that a test puts on its private session bus, on a thread
// and a bus connection of its own, so every call goes through the bus daemon as it would
// between two programs.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QThread>

struct TFakePortalBehaviour
{
    // Values by "namespace/key", sent as they stand (a uint, or anything a broken portal
    // might send).
    QMap<QString, QVariant> values;
    bool readOne = true; // false: only the first version's Read
    bool hold = false;   // keeps every answer until Release
};

class FakeSettingsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakeSettingsPortal(TFakePortalBehaviour behaviour);

    QStringList calls() const; // "ReadOne namespace key", in order
    void Release();            // answers what was held, as things stand now
    void SetValue(const QString &group, const QString &key, const QVariant &value); // and signals it

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &group, const QString &key);
    QDBusVariant Read(const QString &group, const QString &key);

private:
    friend class FakePortalHost;
    QDBusVariant Answer(const QString &method, const QString &group, const QString &key);
    QDBusMessage Reply(const QDBusMessage &call);

    TFakePortalBehaviour m_behaviour;
    QDBusConnection m_connection{QString()};
    mutable QMutex m_mutex;
    QStringList m_calls;
    QList<QDBusMessage> m_held;
};

class FakePortalHost
{
public:
    explicit FakePortalHost(TFakePortalBehaviour behaviour = {});
    ~FakePortalHost();

    bool registered() const { return m_registered; }
    FakeSettingsPortal &portal() { return *m_portal; }
    // Sends a SettingChanged from the portal's own connection.
    void Change(const QString &group, const QString &key, const QVariant &value);
    void Release();

private:
    QThread m_thread;
    FakeSettingsPortal *m_portal;
    bool m_registered = false;
};

// A SettingChanged under the portal's path from a program that is not the portal.
void SendImpostorChange(const QString &group, const QString &key, const QVariant &value);
