#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

// A message for the user outside the window: a summary line and a body.
class TdcNotifier
{
public:
    virtual ~TdcNotifier();
    // Returns at once; whether the desktop shows anything is the desktop's business.
    virtual void Notify(const QString &summary, const QString &body) = 0;

    // The notifier of the run: the desktop's (created on first use, owned by the
    // application object), or the one a TdcNotifierOverride has put in its place.
    static TdcNotifier &Current();
};

// Puts a notifier (a test's recorder) in place of the desktop's while it lives.
class TdcNotifierOverride
{
public:
    explicit TdcNotifierOverride(TdcNotifier &notifier);
    ~TdcNotifierOverride();
    TdcNotifierOverride(const TdcNotifierOverride &) = delete;
    TdcNotifierOverride &operator=(const TdcNotifierOverride &) = delete;

private:
    TdcNotifier *FPrevious;
};

// Notifications through the freedesktop notification service on the session bus. Calls
// are asynchronous: a desktop without the service, or without a bus, shows nothing, never
// holds up the caller and is not reported. A service that is there but refuses a call is
// logged once per notifier. The body is data from the server, shown as plain text also by
// a service that reads markup in bodies.
class TdcDBusNotifier : public QObject, public TdcNotifier
{
    Q_OBJECT

public:
    explicit TdcDBusNotifier(QObject *parent = nullptr);
    // On another bus than the session bus (tests use a private one).
    TdcDBusNotifier(const QDBusConnection &connection, QObject *parent = nullptr);

    void Notify(const QString &summary, const QString &body) override;

    // Notifications handed over whose fate is not known yet: waiting for the service's
    // capabilities or for its answer.
    int PendingNotifications() const { return FPending; }

private:
    struct TWaiting
    {
        QString Summary;
        QString Body;
    };

    void AskCapabilities();
    void Send(const TWaiting &notification, bool bodyMarkup);
    // Reports a refusal once per notifier; a missing service is an ordinary state.
    void Failed(const QDBusError &error, const char *what);

    QDBusConnection FConnection;
    bool FAsking = false;
    QList<TWaiting> FWaiting; // until the service tells whether it reads markup in bodies
    int FPending = 0;
    bool FFailureLogged = false;
};
