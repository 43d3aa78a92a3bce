#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <optional>

class QDBusVariant;
class QDBusError;

// The desktop's colour scheme and contrast, as the desktop settings portal tells them, and
// their changes while the program runs. Asked in the background: until the portal answers,
// and when there is none, there is no preference.
class SettingsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    enum class ColorScheme { NoPreference, Dark, Light };

    explicit SettingsPortal(QObject *parent = nullptr); // on the session bus
    SettingsPortal(const QDBusConnection &bus, QObject *parent = nullptr);
    ~SettingsPortal() override;

    // Sends the questions and returns at once; `changed` tells the answers.
    void start();

    // Both settings answered, or the portal is known to be absent.
    bool answered() const { return m_answered[ColorSchemeKey] && m_answered[ContrastKey]; }
    // A portal answered (even that it knows neither setting).
    bool available() const { return m_available; }
    ColorScheme colorScheme() const { return m_scheme; }
    bool highContrast() const { return m_highContrast; }

    // A setting's value as the portal sends it: a number, in a variant in a variant with the
    // older Read. Anything but a small whole number is no value.
    static std::optional<uint> SettingNumber(const QVariant &value);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    enum Key { ColorSchemeKey, ContrastKey, KeyCount };
    void read(Key key, bool olderMethod);
    void take(Key key, int changes, const std::optional<uint> &value);
    void failed(Key key, bool olderMethod, int changes, const QDBusError &error);

    QDBusConnection m_bus;
    // The portal's unique name on the bus, from its answers: only its signals are taken as
    // they stand.
    QString m_owner;
    ColorScheme m_scheme = ColorScheme::NoPreference;
    bool m_highContrast = false;
    bool m_available = false;
    bool m_answered[KeyCount] = {};
    // Counts the changes taken per key: an answer to a question asked before the last of
    // them is older than what is known.
    int m_changes[KeyCount] = {};
};
