#include "service/data_services.h"

#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/display_text.h"
#include "service/server_api.h"
#include "tdc_build_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>

#include <optional>
#include <utility>

namespace {

TdcDataServices *gInstance = nullptr;
// Cleared only while DataService() constructs, so every other construction is refused.
bool gConstructionForbidden = true;

// Runs before the QObject base is built, so a refused construction leaves nothing behind.
QObject *GuardedOwner(QObject *owner)
{
    if (gInstance)
        throw ServiceError(QStringLiteral("TdcDataServices class already initialized."));
    if (gConstructionForbidden)
        throw ServiceError(QStringLiteral("Call the DataService function to reference this class."));
    return owner;
}

struct LoginReply
{
    QString userId;
    QString userName;
    QString loginName;
    QString companyCode;
    QString userType;
    QString companyName;
};

// Identifiers are sent back and stored in the settings as they stand, so one that no
// real account has (a hostile or broken server) makes the reply unreadable instead.
QString Identifier(const JsonValue &user, QStringView name)
{
    QString value = user.member(name).text();
    if (value.size() > kDisplayTextLimit)
        throw ServiceError(QStringLiteral("The server's sign-in reply is not valid."));
    return value;
}

// Reads every member before anything is stored, so a malformed reply cannot leave the
// module half signed in as a mix of two users. Throws JsonError or ServiceError.
LoginReply ReadLoginReply(const QByteArray &body)
{
    const JsonValue user = parseJsonObject(body);
    LoginReply reply;
    reply.userId = Identifier(user, u"id");
    // Display names are only shown and stored: a huge one is cut, not refused.
    reply.userName = ShortenedText(user.member(u"UserName").text());
    reply.loginName = Identifier(user, u"LoginName");
    reply.companyCode = Identifier(user, u"CompanyCode");
    reply.userType = Identifier(user, u"Type");
    if (reply.userType != u"1")
        reply.companyName = ShortenedText(user.member(u"CompanyName").text());
    return reply;
}

bool IsRefusal(int statusCode)
{
    return statusCode >= 400 && statusCode < 500;
}

} // namespace

// How a renewal of the session ended: signed in again; refused (the stored user is
// forgotten); the server answered the sign-in with an error (its reply); or the sign-in
// failed in the transport or with an unreadable reply (the text).
struct TdcDataServices::Renewal
{
    enum class Kind { Renewed, Refused, Unavailable, Failed };
    Kind kind = Kind::Failed;
    RestReply reply;
    QString error;
};

// A call that met a 401 and waits for the session to be renewed.
struct TdcDataServices::RenewalWaiter
{
    QPointer<QObject> context;
    std::function<void(const Renewal &)> then;
};

// Counts a background sign-in as running from its start until its outcome, or until its
// callbacks are dropped unrun because their context died.
class SignInRun
{
public:
    explicit SignInRun(TdcDataServices *module)
        : m_module(module)
    {
        if (++m_module->FSignInsRunning == 1)
            Q_EMIT m_module->signingInChanged(true);
    }
    ~SignInRun() { end(); }
    SignInRun(const SignInRun &) = delete;
    SignInRun &operator=(const SignInRun &) = delete;

    void end()
    {
        if (!m_module)
            return;
        TdcDataServices *module = m_module;
        m_module.clear();
        if (--module->FSignInsRunning == 0)
            Q_EMIT module->signingInChanged(false);
    }

private:
    QPointer<TdcDataServices> m_module;
};

ServiceError::ServiceError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

TdcDataServices &TdcDataServices::DataService()
{
    if (!gInstance) {
        gConstructionForbidden = false;
        const auto forbidAgain = qScopeGuard([] { gConstructionForbidden = true; });
        new TdcDataServices(QCoreApplication::instance());
    }
    return *gInstance;
}

TdcDataServices::TdcDataServices(QObject *AOwner)
    : QObject(GuardedOwner(AOwner))
    , FServerURL(QStringLiteral(TDC_DEFAULT_SERVER_URL))
    , FRestClient(std::make_unique<RestClient>())
{
    FRestClient->setBaseUrl(FServerURL);
    gInstance = this;
}

TdcDataServices::~TdcDataServices()
{
    if (gInstance == this)
        gInstance = nullptr;
}

bool TdcDataServices::LoginUser(const QString &sUserName, const QString &sPassword)
{
    if (sUserName.isEmpty() || sPassword.isEmpty()) {
        FLastErrorMessage = QCoreApplication::translate("TdcDataServices", "The login name or password are not valid");
        return false;
    }

    return TakeLoginReply(FRestClient->execute(ServerApi::Login(sUserName, sPassword)), sPassword);
}

void TdcDataServices::LoginUserInBackground(const QString &sUserName, const QString &sPassword, QObject *context,
                                            TLoginOutcome outcome)
{
    if (sUserName.isEmpty() || sPassword.isEmpty()) {
        FLastErrorMessage = QCoreApplication::translate("TdcDataServices", "The login name or password are not valid");
        outcome(false, nullptr);
        return;
    }
    auto run = std::make_shared<SignInRun>(this);
    FRestClient->executeInBackground(
        ServerApi::Login(sUserName, sPassword), context,
        [this, run, sPassword, outcome](const RestReply &reply) {
            run->end();
            bool accepted = false;
            std::exception_ptr error;
            try {
                accepted = TakeLoginReply(reply, sPassword);
            } catch (...) {
                error = std::current_exception();
            }
            outcome(accepted, error);
        },
        [run, outcome](const QString &message) {
            run->end();
            outcome(false, std::make_exception_ptr(TransportError(message)));
        });
}

bool TdcDataServices::TakeLoginReply(const RestReply &reply, const QString &sPassword, bool renewal)
{
    if (reply.statusCode == 200) {
        FLastLoginUnavailable = false;
        const LoginReply user = ReadLoginReply(reply.body);
        const bool sameUser = renewal && user.userId == FUserID;
        FUserID = user.userId;
        FUserName = user.userName;
        FLoginName = user.loginName;
        FUserPassword = sPassword;
        FStoredPasswordUnreadable = false;
        FCompanyCode = user.companyCode;
        FUserType = user.userType;
        if (FUserType == u"1") {
            FSignedIn = false;
            FLastErrorMessage = QCoreApplication::translate("TdcDataServices", "Access denied.");
            return false;
        }
        FCompanyName = user.companyName;
        FSignedIn = true;
        ++FSessionGeneration;
        if (!sameUser)
            RaiseLoginEvent(true);
        return true;
    }

    // Only a refusal of the credentials forgets the stored user, even when its reply cannot
    // be read. Any other answer means that the server is unavailable (a server error, a
    // proxy whose server restarts): the stored user stays for the next try.
    const bool refused = IsRefusal(reply.statusCode);
    FLastLoginUnavailable = !refused;
    bool told = false;
    try {
        told = TakeLoginFailureText(reply);
    } catch (...) {
        if (refused)
            ClearUser();
        throw;
    }
    if (refused)
        ClearUser();
    else if (!told)
        FLastErrorMessage = QCoreApplication::translate("TdcDataServices", "The server is unavailable (HTTP %1).").arg(ServerApi::StatusLine(reply));
    return false;
}

bool TdcDataServices::TakeLoginFailureText(const RestReply &reply)
{
    std::optional<JsonValue> parsed;
    try {
        parsed = parseJson(reply.body);
    } catch (const JsonError &) {
        // Not JSON: an error page or plain text, handled below.
    }
    if (parsed && parsed->isObject()) {
        FLastErrorMessage = ShortenedText(parsed->member(u"message").text());
        return true;
    }

    const QString body = reply.bodyText();
    const qsizetype firstTag = body.indexOf(u'<');
    if (firstTag < 1)
        return false; // nothing readable before the markup
    if (body.contains(u"ECONNREFUSED"))
        FLastErrorMessage = QCoreApplication::translate("TdcDataServices", "Connection was refused.");
    else
        FLastErrorMessage = ShortenedText(body.left(firstTag));
    return true;
}

bool TdcDataServices::CanRenewSession() const
{
    return !FDemoMode && !FLoginName.isEmpty() && !FUserPassword.isEmpty();
}

void TdcDataServices::ExecuteInSession(const RestRequest &request, QObject *context,
                                       std::function<void(const RestReply &)> done,
                                       std::function<void(const QString &error)> failed)
{
    const quint64 sentIn = FSessionGeneration;
    FRestClient->executeInBackground(
        request, context,
        [this, request, context, sentIn, done, failed](const RestReply &reply) {
            if (reply.statusCode != 401 || !CanRenewSession()) {
                done(reply);
                return;
            }
            const QPointer<QObject> alive(context);
            // Once only: a second 401 is the answer.
            const auto repeat = [this, request, alive, done, failed] {
                if (alive)
                    FRestClient->executeInBackground(request, alive, done, failed);
            };
            if (sentIn != FSessionGeneration) {
                // Sent before the session was renewed by another call.
                repeat();
                return;
            }
            RenewSession(context, [reply, repeat, done, failed](const Renewal &outcome) {
                switch (outcome.kind) {
                case Renewal::Kind::Renewed:
                    repeat();
                    break;
                case Renewal::Kind::Refused:
                    done(reply);
                    break;
                case Renewal::Kind::Unavailable:
                    done(outcome.reply);
                    break;
                case Renewal::Kind::Failed:
                    if (failed)
                        failed(outcome.error);
                    break;
                }
            });
        },
        failed);
}

void TdcDataServices::CancelSessionCalls(QObject *context)
{
    FRenewalWaiters.removeIf([context](const RenewalWaiter &waiter) { return waiter.context == context; });
    FRestClient->cancelRequests(context);
}

void TdcDataServices::RenewSession(QObject *context, std::function<void(const Renewal &)> then)
{
    FRenewalWaiters.append({context, std::move(then)});
    if (FRenewing)
        return;
    FRenewing = true;
    const QString password = FUserPassword;
    auto run = std::make_shared<SignInRun>(this);
    FRestClient->executeInBackground(
        ServerApi::Login(FLoginName, password), this,
        [this, run, password](const RestReply &reply) {
            run->end();
            Renewal outcome;
            try {
                if (TakeLoginReply(reply, password, true))
                    outcome.kind = Renewal::Kind::Renewed;
                else if (reply.statusCode == 200 || IsRefusal(reply.statusCode))
                    outcome.kind = Renewal::Kind::Refused;
                else
                    outcome = {Renewal::Kind::Unavailable, reply, {}};
            } catch (const std::exception &error) {
                // A refusal whose reason cannot be read is a refusal all the same.
                if (IsRefusal(reply.statusCode))
                    outcome.kind = Renewal::Kind::Refused;
                else
                    outcome.error = QString::fromUtf8(error.what());
            }
            RenewalEnded(outcome);
        },
        [this, run](const QString &message) {
            run->end();
            RenewalEnded({Renewal::Kind::Failed, {}, message});
        });
}

void TdcDataServices::RenewalEnded(const Renewal &outcome)
{
    FRenewing = false;
    const QList<RenewalWaiter> waiters = std::exchange(FRenewalWaiters, {});
    for (const RenewalWaiter &waiter : waiters)
        if (waiter.context)
            waiter.then(outcome);
    if (outcome.kind == Renewal::Kind::Refused)
        Q_EMIT sessionRefused(FLastErrorMessage);
}

bool TdcDataServices::LogoutUser()
{
    return TakeLogoutReply(FRestClient->execute(ServerApi::Logout()));
}

void TdcDataServices::LogoutUserInBackground(QObject *context, TLoginOutcome outcome)
{
    FRestClient->executeInBackground(
        ServerApi::Logout(), context,
        [this, outcome](const RestReply &reply) {
            bool accepted = false;
            std::exception_ptr error;
            try {
                accepted = TakeLogoutReply(reply);
            } catch (...) {
                error = std::current_exception();
            }
            outcome(accepted, error);
        },
        [outcome](const QString &message) { outcome(false, std::make_exception_ptr(TransportError(message))); });
}

bool TdcDataServices::TakeLogoutReply(const RestReply &reply)
{
    if (reply.statusCode != 200) {
        FLastErrorMessage = ShortenedText(reply.statusText);
        return false;
    }
    FSignedIn = false;
    FUserName.clear();
    FLoginName.clear();
    FUserID.clear();
    FCompanyCode.clear();
    FCompanyName.clear();
    RaiseLoginEvent(false);
    FUserType.clear();
    SaveLocalSettings();
    return true;
}

void TdcDataServices::ClearUser()
{
    FSignedIn = false;
    FUserID.clear();
    FUserName.clear();
    FLoginName.clear();
    FUserPassword.clear();
    FStoredPasswordUnreadable = false;
    FCompanyCode.clear();
    FUserType.clear();
    SaveLocalSettings();
}

void TdcDataServices::SetDemoMode(bool Value)
{
    FDemoMode = Value;
    if (Value)
        FCompanyName = QStringLiteral("Uptown Bistro");
    else
        FCompanyName.clear();
    RaiseLoginEvent(Value);
}

void TdcDataServices::RaiseLoginEvent(bool boLogin)
{
    // A copy, so a handler that replaces itself does not destroy the function it runs in.
    const TLoginNotification handler = FOnLoginEvent;
    if (handler)
        handler(boLogin);
}

void TdcDataServices::RequestServerInfo()
{
    if (FServerInfoAsked || FServerInfoRunning)
        return;
    FServerInfoRunning = true;
    // Bound to the module: a screen that goes away meanwhile does not make it ask again.
    FRestClient->executeInBackground(
        ServerApi::About(), this,
        [this](const RestReply &reply) {
            FServerInfoRunning = false;
            if (!FServerInfoAsked)
                TakeServerInfo(&reply);
        },
        [this](const QString &) {
            FServerInfoRunning = false;
            if (!FServerInfoAsked)
                TakeServerInfo(nullptr);
        });
}

// A null reply stands for a transport failure.
void TdcDataServices::TakeServerInfo(const RestReply *reply)
{
    FServerInfoAsked = true;
    FServerProductName = QStringLiteral("Server not found");
    FServerVersion.clear();
    try {
        if (!reply)
            throw ServiceError(QStringLiteral("no reply"));
        const JsonValue about = parseJsonObject(reply->body);
        FServerProductName = ShortenedText(about.member(u"name").text());
        FServerVersion = ShortenedText(QCoreApplication::translate("TformAbout", "Version %1").arg(about.member(u"version").text()));
    } catch (const std::exception &) {
        FServerVersion = QStringLiteral("Cannot get server version.");
    }
    Q_EMIT serverInfoChanged();
}

QString TdcDataServices::LocalDataPath()
{
    if (FLocalDataPath.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString path = QDir(base).filePath(QStringLiteral("Tallymere"));
        QDir().mkpath(path);
        FLocalDataPath = path;
    }
    return FLocalDataPath;
}

QString TdcDataServices::DemoDataPath()
{
    return QDir(LocalDataPath()).filePath(QStringLiteral("Demo Data"));
}

QString TdcDataServices::SettingsFilePath()
{
    return QDir(LocalDataPath()).filePath(QStringLiteral("TMDS.info"));
}

void TdcDataServices::SetServerURL(const QString &value)
{
    FServerURL = value;
    FRestClient->setBaseUrl(value);
}
