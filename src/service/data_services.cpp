#include "service/data_services.h"

#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/server_api.h"
#include "tdc_build_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>

#include <optional>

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

// Reads every member before anything is stored, so a malformed reply cannot leave the
// module half signed in as a mix of two users. Throws JsonError.
LoginReply ReadLoginReply(const QByteArray &body)
{
    const JsonValue user = parseJsonObject(body);
    LoginReply reply;
    reply.userId = user.member(u"id").text();
    reply.userName = user.member(u"UserName").text();
    reply.loginName = user.member(u"LoginName").text();
    reply.companyCode = user.member(u"CompanyCode").text();
    reply.userType = user.member(u"Type").text();
    if (reply.userType != u"1")
        reply.companyName = user.member(u"CompanyName").text();
    return reply;
}

} // namespace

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
        FLastErrorMessage = QStringLiteral("The login name or password are not valid");
        return false;
    }

    const RestReply reply = Execute(ServerApi::Login(sUserName, sPassword));

    if (reply.statusCode == 200) {
        const LoginReply user = ReadLoginReply(reply.body);
        FUserID = user.userId;
        FUserName = user.userName;
        FLoginName = user.loginName;
        FUserPassword = sPassword;
        FCompanyCode = user.companyCode;
        FUserType = user.userType;
        if (FUserType == u"1") {
            FLastErrorMessage = QStringLiteral("Access denied.");
            return false;
        }
        FCompanyName = user.companyName;
        RaiseLoginEvent(true);
        return true;
    }

    // A refused login forgets the stored user, even when its reply cannot be read.
    try {
        TakeLoginFailureText(reply);
    } catch (...) {
        ClearUser();
        throw;
    }
    ClearUser();
    return false;
}

void TdcDataServices::TakeLoginFailureText(const RestReply &reply)
{
    std::optional<JsonValue> parsed;
    try {
        parsed = parseJson(reply.body);
    } catch (const JsonError &) {
        // Not JSON: an error page or plain text, handled below.
    }
    if (parsed && parsed->isObject()) {
        FLastErrorMessage = parsed->member(u"message").text();
        return;
    }

    const QString body = reply.bodyText();
    const qsizetype firstTag = body.indexOf(u'<');
    if (firstTag < 1)
        return; // nothing readable before the markup
    if (body.contains(u"ECONNREFUSED"))
        FLastErrorMessage = QStringLiteral("Connection was refused.");
    else
        FLastErrorMessage = body.left(firstTag);
}

bool TdcDataServices::LogoutUser()
{
    const RestReply reply = Execute(ServerApi::Logout());
    if (reply.statusCode != 200) {
        FLastErrorMessage = reply.statusText;
        return false;
    }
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
    FUserID.clear();
    FUserName.clear();
    FLoginName.clear();
    FUserPassword.clear();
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

QString TdcDataServices::ServerProductName()
{
    if (FServerProductName.isEmpty())
        GetServerInfo();
    return FServerProductName;
}

QString TdcDataServices::ServerVersion()
{
    if (FServerVersion.isEmpty())
        GetServerInfo();
    return FServerVersion;
}

void TdcDataServices::GetServerInfo()
{
    // A server that names itself "" must not be asked again on every look.
    if (FServerInfoAsked)
        return;
    FServerInfoAsked = true;

    FServerProductName = QStringLiteral("Server not found");
    FServerVersion.clear();
    try {
        const RestReply reply = Execute(ServerApi::About());
        const JsonValue about = parseJsonObject(reply.body);
        FServerProductName = about.member(u"name").text();
        FServerVersion = u"Version " + about.member(u"version").text();
    } catch (const std::exception &) {
        FServerVersion = QStringLiteral("Cannot get server version.");
    }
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

RestReply TdcDataServices::Execute(const RestRequest &request)
{
    return FRestClient->execute(request);
}
