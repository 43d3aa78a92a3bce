#include "platform/settings_portal.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcPortal, "tdc.portal")

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kContrast = QStringLiteral("contrast");

SettingsPortal::ColorScheme SchemeOf(const std::optional<uint> &value)
{
    if (value == 1u)
        return SettingsPortal::ColorScheme::Dark;
    if (value == 2u)
        return SettingsPortal::ColorScheme::Light;
    return SettingsPortal::ColorScheme::NoPreference;
}

} // namespace

SettingsPortal::SettingsPortal(QObject *parent)
    : SettingsPortal(QDBusConnection::sessionBus(), parent)
{
}

SettingsPortal::SettingsPortal(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

SettingsPortal::~SettingsPortal()
{
    if (m_bus.isConnected())
        m_bus.disconnect(QString(), kPath, kInterface, u"SettingChanged"_s, this,
                         SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void SettingsPortal::start()
{
    if (!m_bus.isConnected()) {
        m_answered[ColorSchemeKey] = m_answered[ContrastKey] = true;
        Q_EMIT changed();
        return;
    }
    // Listening first, so that a change made while the questions are out is not missed.
    // The sender is checked here rather than by the bus connection, which, given the
    // portal's well-known name, would have to learn its owner in a race with the answers.
    // The slot is found by its parameters' type names, known only once registered.
    qRegisterMetaType<QDBusVariant>();
    if (!m_bus.connect(QString(), kPath, kInterface, u"SettingChanged"_s, this,
                       SLOT(settingChanged(QString, QString, QDBusVariant))))
        qCWarning(lcPortal) << "Changes of the desktop's settings cannot be followed";
    // The bus itself answers at once, so the portal's signals are known as its own even
    // while it is slow to answer.
    const QDBusMessage owner = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                              u"org.freedesktop.DBus"_s, u"GetNameOwner"_s)
                               << kService;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(owner), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QString> reply = *w;
        if (!reply.isError() && m_owner.isEmpty())
            m_owner = reply.value();
    });
    read(ColorSchemeKey, false);
    read(ContrastKey, false);
}

std::optional<uint> SettingsPortal::SettingNumber(const QVariant &value)
{
    QVariant inner = value;
    // Read wraps the value once more than ReadOne; nobody wraps it deeper.
    for (int depth = 0; depth < 3 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        inner = inner.value<QDBusVariant>().variant();
    switch (inner.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return inner.toUInt();
    case QMetaType::Int:
    case QMetaType::Short:
        if (inner.toInt() >= 0)
            return uint(inner.toInt());
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void SettingsPortal::read(Key key, bool olderMethod)
{
    // ReadOne came with the portal's second version; the first has only Read.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       olderMethod ? u"Read"_s : u"ReadOne"_s);
    call.setArguments({kAppearance, key == ColorSchemeKey ? kColorScheme : kContrast});
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    const int changes = m_changes[key];
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key, olderMethod, changes](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusPendingReply<QVariant> reply = *w;
                if (reply.isError()) {
                    failed(key, olderMethod, changes, reply.error());
                    return;
                }
                m_available = true;
                m_owner = reply.reply().service();
                take(key, changes, SettingNumber(reply.value()));
            });
}

void SettingsPortal::failed(Key key, bool olderMethod, int changes, const QDBusError &error)
{
    if (!olderMethod && error.type() == QDBusError::UnknownMethod) {
        read(key, true); // asked anew: a change meanwhile is older than its answer
        return;
    }
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::Timeout:
    case QDBusError::NoReply:
        break; // no portal, or none that answers: an ordinary desktop state
    default:
        // A portal that does not know the setting has no preference.
        m_available = true;
        if (error.name() != u"org.freedesktop.portal.Error.NotFound"_s)
            qCInfo(lcPortal).noquote() << "The settings portal did not tell" << error.name() << error.message();
        break;
    }
    take(key, changes, std::nullopt);
}

void SettingsPortal::take(Key key, int changes, const std::optional<uint> &value)
{
    m_answered[key] = true;
    // Asked before the last change came: older than what is known.
    if (changes != m_changes[key]) {
        Q_EMIT changed();
        return;
    }
    if (key == ColorSchemeKey)
        m_scheme = SchemeOf(value);
    else
        m_highContrast = value == 1u;
    Q_EMIT changed();
}

void SettingsPortal::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group != kAppearance || (key != kColorScheme && key != kContrast))
        return;
    const Key which = key == kColorScheme ? ColorSchemeKey : ContrastKey;
    // Another program under the portal's path, or a portal started anew: what the portal
    // says when asked is what counts.
    if (!calledFromDBus() || m_owner.isEmpty() || message().service() != m_owner) {
        read(which, false);
        return;
    }
    take(which, ++m_changes[which], SettingNumber(QVariant::fromValue(value)));
}
