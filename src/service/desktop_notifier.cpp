#include "service/desktop_notifier.h"

#include "tdc_build_config.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcNotify, "tdc.notify")

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

TdcNotifier *overrideNotifier = nullptr;

// No bus, or nobody serving notifications on it: an ordinary desktop state.
bool MeansNoService(QDBusError::ErrorType type)
{
    switch (type) {
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
    case QDBusError::ServiceUnknown:
        return true;
    default:
        return false;
    }
}

} // namespace

TdcNotifier::~TdcNotifier() = default;

TdcNotifier &TdcNotifier::Current()
{
    if (overrideNotifier)
        return *overrideNotifier;
    // Owned by the application object, so that it and its pending calls go before the bus
    // connection is torn down.
    static QPointer<TdcDBusNotifier> desktop;
    if (!desktop)
        desktop = new TdcDBusNotifier(QCoreApplication::instance());
    return *desktop;
}

TdcNotifierOverride::TdcNotifierOverride(TdcNotifier &notifier)
    : FPrevious(std::exchange(overrideNotifier, &notifier))
{
}

TdcNotifierOverride::~TdcNotifierOverride()
{
    overrideNotifier = FPrevious;
}

TdcDBusNotifier::TdcDBusNotifier(QObject *parent)
    : TdcDBusNotifier(QDBusConnection::sessionBus(), parent)
{
}

TdcDBusNotifier::TdcDBusNotifier(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , FConnection(connection)
{
}

void TdcDBusNotifier::Notify(const QString &summary, const QString &body)
{
    // Without a bus a call would never be answered, not even with an error.
    if (!FConnection.isConnected())
        return;
    FWaiting.append({summary, body});
    ++FPending;
    if (!FAsking)
        AskCapabilities();
}

// Asked for every batch, not kept: the service may have been replaced by another program
// meanwhile. Notifications are few, so the extra call costs nothing that matters.
// Never a blocking call here or below: a service that is slow to start or hangs would
// freeze the window until the call timed out.
void TdcDBusNotifier::AskCapabilities()
{
    FAsking = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"GetCapabilities"_s);
    auto *watcher = new QDBusPendingCallWatcher(FConnection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        FAsking = false;
        const QDBusPendingReply<QStringList> reply = *finished;
        if (reply.isError()) {
            if (MeansNoService(reply.error().type())) {
                FPending -= int(FWaiting.size());
                FWaiting.clear();
                return;
            }
            Failed(reply.error(), "capabilities");
        }
        const bool bodyMarkup = !reply.isError() && reply.value().contains(u"body-markup"_s);
        for (const TWaiting &notification : std::exchange(FWaiting, {}))
            Send(notification, bodyMarkup);
    });
}

void TdcDBusNotifier::Send(const TWaiting &notification, bool bodyMarkup)
{
    if (!FConnection.isConnected()) {
        --FPending;
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    const QString applicationId = QStringLiteral(TDC_APP_ID);
    // "desktop-entry" lets the desktop take the launcher's name and icon and group the
    // notification with the window.
    const QVariantMap hints{{u"desktop-entry"_s, applicationId}};
    const QString body = bodyMarkup ? notification.Body.toHtmlEscaped() : notification.Body;
    call.setArguments({u"Tallymere Dashboard"_s, uint(0), applicationId, notification.Summary, body,
                       QStringList(), hints, int(-1)});
    auto *watcher = new QDBusPendingCallWatcher(FConnection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        --FPending;
        if (finished->isError() && !MeansNoService(finished->error().type()))
            Failed(finished->error(), "notification");
    });
}

void TdcDBusNotifier::Failed(const QDBusError &error, const char *what)
{
    if (std::exchange(FFailureLogged, true))
        return;
    qCWarning(lcNotify).noquote() << "The desktop's notification service refused a" << what << "call:"
                                  << error.name() << error.message();
}
