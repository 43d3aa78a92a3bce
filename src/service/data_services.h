#pragma once

#include "platform/password_protector.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class RestClient;
struct RestRequest;
struct RestReply;

// true when a user (or demo mode) has become active, false when it has ended.
using TLoginNotification = std::function<void(bool boLogin)>;

// A failure of the service layer whose text is shown to the user as it stands.
class ServiceError : public std::runtime_error
{
public:
    explicit ServiceError(const QString &message);
};

// The one data service module of a run: the shared REST client, the signed-in user,
// demo mode, the server identity and the local settings.
class TdcDataServices : public QObject
{
    Q_OBJECT

public:
    // The one instance, created on first call with the application object as owner.
    static TdcDataServices &DataService();
    // Guarded: only DataService may construct; throws ServiceError otherwise.
    explicit TdcDataServices(QObject *AOwner);
    ~TdcDataServices() override; // forgets the one instance first

    bool LoginUser(const QString &sUserName, const QString &sPassword);
    bool LogoutUser();
    void ClearUser();

    bool LoadLocalSettings();
    bool SaveLocalSettings();

    QString LastErrorMessage() const { return FLastErrorMessage; }
    QString ServerProductName(); // asks the server once per run
    QString ServerVersion();     // asks the server once per run
    QString UserName() const { return FUserName; }
    QString UserPassword() const { return FUserPassword; }
    QString UserID() const { return FUserID; }
    QString UserType() const { return FUserType; }
    QString LoginName() const { return FLoginName; }
    QString CompanyCode() const { return FCompanyCode; }
    QString CompanyName() const { return FCompanyName; }
    float ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(float value) { FScaleFactor = value; }
    QString LocalDataPath();
    QString DemoDataPath();
    QString SettingsFilePath(); // LocalDataPath + "/TMDS.info"
    QString ServerURL() const { return FServerURL; }
    void SetServerURL(const QString &value); // also becomes RESTClient's base URL
    bool DemoMode() const { return FDemoMode; }
    void SetDemoMode(bool Value);
    int MainLeft() const { return FMainLeft; }
    int MainTop() const { return FMainTop; }
    int MainHeight() const { return FMainHeight; }
    int MainWidth() const { return FMainWidth; }
    void SetMainLeft(int v) { FMainLeft = v; }
    void SetMainTop(int v) { FMainTop = v; }
    void SetMainHeight(int v) { FMainHeight = v; }
    void SetMainWidth(int v) { FMainWidth = v; }
    TLoginNotification OnLoginEvent() const { return FOnLoginEvent; }
    void SetOnLoginEvent(TLoginNotification handler) { FOnLoginEvent = std::move(handler); }

    // The shared client through which every request of the program goes.
    RestClient &RESTClient() { return *FRestClient; }
    // Sends a request through RESTClient; transport failures throw TransportError.
    RestReply Execute(const RestRequest &request);

    // Where the key protecting "User Password" is kept; tests choose the key file so that
    // they never touch a desktop keyring. Set before the first load or save.
    void SetPasswordKeyStore(PasswordProtector::KeyStore store);

private:
    void GetServerInfo();
    void RaiseLoginEvent(bool boLogin);
    void TakeLoginFailureText(const RestReply &reply);
    PasswordProtector &Protector();

    QString FServerVersion;
    QString FServerProductName;
    QString FUserID;
    QString FUserName;
    QString FLoginName;
    QString FUserType;
    QString FUserPassword;
    QString FCompanyCode;
    QString FCompanyName;
    float FScaleFactor = 1.0f;
    QString FLastErrorMessage;
    TLoginNotification FOnLoginEvent;
    QString FLocalDataPath;
    QString FServerURL;
    bool FDemoMode = false;
    int FMainLeft = 0;
    int FMainTop = 0;
    int FMainHeight = 0;
    int FMainWidth = 0;
    std::unique_ptr<RestClient> FRestClient;
    bool FServerInfoAsked = false;
    PasswordProtector::KeyStore FKeyStore = PasswordProtector::KeyStore::Automatic;
    std::unique_ptr<PasswordProtector> FPasswordProtector;
};
