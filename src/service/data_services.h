#pragma once

#include "platform/password_protector.h"
#include "service/business_day.h"

#include <QObject>
#include <QList>
#include <QString>

#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

class RestClient;
struct RestRequest;
struct RestReply;

// How the window looks: with the desktop's colour scheme, or always light or dark.
enum class TAppearance { Auto, Light, Dark };

// The language of the window's texts: the desktop's, or one the client speaks.
enum class TLanguage { System, English, German, Spanish, French };

// true when a user (or demo mode) has become active, false when it has ended.
using TLoginNotification = std::function<void(bool boLogin)>;

// The end of a sign-in made in the background: what LoginUser would have returned, or in
// `error` what it would have thrown (a transport failure, an unreadable reply).
using TLoginOutcome = std::function<void(bool accepted, std::exception_ptr error)>;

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

    // Signs in and waits for the server on the calling thread: for tools and tests. The
    // program's screens sign in with LoginUserInBackground.
    bool LoginUser(const QString &sUserName, const QString &sPassword);
    // LoginUser without blocking the calling thread: the request runs in the background,
    // and on its return the reply is taken exactly as LoginUser takes it (fields, stored
    // user, login event) before `outcome` runs, on the thread of `context` and only while
    // `context` lives. A sign-in refused without a request ends before this returns.
    void LoginUserInBackground(const QString &sUserName, const QString &sPassword, QObject *context,
                               TLoginOutcome outcome);
    // True while a background sign-in waits for the server; signingInChanged tells.
    bool SigningIn() const { return FSignInsRunning > 0; }
    // Signs out and waits for the server, like LoginUser: for tools and tests.
    bool LogoutUser();
    // LogoutUser without blocking the calling thread: on the reply the user is signed out
    // exactly as LogoutUser does, then `outcome` runs (accepted: signed out), on the thread
    // of `context` and only while `context` lives. A transport failure or a settings file
    // that cannot be written comes as `error`.
    void LogoutUserInBackground(QObject *context, TLoginOutcome outcome);
    void ClearUser();
    // A user accepted by a sign-in and not signed out or forgotten since. The stored user
    // loaded from the settings is not signed in until the server has accepted it.
    bool SignedIn() const { return FSignedIn; }
    // The last sign-in that the server did not accept failed because the server is
    // unavailable (an answer other than 200 and 4xx: a server error, a gateway's page),
    // not because it refused the credentials: the stored user stays.
    bool LastLoginUnavailable() const { return FLastLoginUnavailable; }
    // Sends a request that needs the session, in the background like the REST client's
    // executeInBackground. When the server answers 401 (it forgot the session: a restart,
    // a session lifetime), the stored user is signed in again, once for all the calls that
    // meet the same lapse, and the request is sent once more; its reply is handed on as it
    // comes. When that sign-in is refused the stored user is forgotten, sessionRefused
    // says why and the 401 is handed on; when the server cannot be reached or answers the
    // sign-in with an error, the call fails, or gets that answer, instead.
    void ExecuteInSession(const RestRequest &request, QObject *context, std::function<void(const RestReply &)> done,
                          std::function<void(const QString &error)> failed);
    // Abandons every call bound to `context`, also one waiting for the session to be
    // renewed, as RestClient::cancelRequests does.
    void CancelSessionCalls(QObject *context);

    bool LoadLocalSettings();
    // Returns true; throws IniWriteError when the file cannot be written, or when it
    // exists but could not be read (it is then left as it is). Writes nothing while the
    // settings file is kept as it is.
    bool SaveLocalSettings();
    // Whatever happens in this run (a refused sign-in forgets the user in memory only),
    // the settings file stays as it is: for runs without a window, which must not undo
    // what the user set there.
    void KeepSettingsFile(bool keep) { FKeepSettingsFile = keep; }
    // What the last LoadLocalSettings found wrong that the user should know (a settings
    // file that cannot be read, a remembered password that cannot be opened); each text
    // is handed out once.
    QStringList TakeSettingsNotices();

    QString LastErrorMessage() const { return FLastErrorMessage; }
    // The server's name and version as RequestServerInfo found them: empty until its
    // answer came, "Server not found" and "Cannot get server version." when it failed.
    QString ServerProductName() const { return FServerProductName; }
    QString ServerVersion() const { return FServerVersion; }
    // Asks for the server's name and version in the background, once per run, unless they
    // are known or being asked for; serverInfoChanged tells when ServerInfoKnown becomes
    // true.
    void RequestServerInfo();
    bool ServerInfoKnown() const { return FServerInfoAsked; }
    QString UserName() const { return FUserName; }
    QString UserPassword() const { return FUserPassword; }
    QString UserID() const { return FUserID; }
    QString UserType() const { return FUserType; }
    QString LoginName() const { return FLoginName; }
    QString CompanyCode() const { return FCompanyCode; }
    QString CompanyName() const { return FCompanyName; }
    float ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(float value) { FScaleFactor = value; }
    // Whether a store that stops sending data is also told on the desktop; on by default.
    bool NotifyLateStores() const { return FNotifyLateStores; }
    void SetNotifyLateStores(bool value) { FNotifyLateStores = value; }
    // Minutes between automatic refreshes of the dashboard; 0 for none. Only the values
    // of RefreshIntervals are kept: any other reads, and is set, as 0.
    static QList<int> RefreshIntervals() { return {0, 5, 10, 15, 30}; }
    int RefreshMinutes() const { return FRefreshMinutes; }
    void SetRefreshMinutes(int minutes);
    // The hour (0 to 6; 0 is midnight) until which the night still belongs to the business
    // day before: 4 by default. Any other value reads, and is set, as the default.
    static constexpr int kDefaultBusinessDayEnd = 4;
    static constexpr int kLatestBusinessDayEnd = 6;
    int BusinessDayEnd() const { return FBusinessDayEnd; }
    void SetBusinessDayEnd(int nHour);
    // What the dashboard compares each day with; off by default.
    TCompare Compare() const { return FCompare; }
    void SetCompare(TCompare value) { FCompare = value; }
    // Auto by default; appearanceChanged tells a change.
    TAppearance Appearance() const { return FAppearance; }
    void SetAppearance(TAppearance value);
    // System by default; languageChanged tells a change.
    TLanguage Language() const { return FLanguage; }
    void SetLanguage(TLanguage value);
    QString LocalDataPath();
    QString DemoDataPath();
    QString SettingsFilePath(); // LocalDataPath + "/TMDS.info"
    QString ServerURL() const { return FServerURL; }
    void SetServerURL(const QString &value); // also becomes RESTClient's base URL
    // Certificates the client trusts besides the system's, for a server whose certificate
    // comes from the company's own authority; empty for none. From the settings, where,
    // like the server URL, it is only ever put by hand.
    QString CAFile() const { return FCAFile; }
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

    // The shared client through which every request of the program goes. The program's
    // screens use only its background requests: nothing on the user-interface thread
    // waits for the server.
    RestClient &RESTClient() { return *FRestClient; }

    // Where the key protecting "User Password" is kept; tests choose the key file so that
    // they never touch a desktop keyring. Set before the first load or save.
    void SetPasswordKeyStore(PasswordProtector::KeyStore store);

Q_SIGNALS:
    void signingInChanged(bool signingIn);
    void serverInfoChanged();
    void appearanceChanged();
    void languageChanged();
    // A session the server had dropped could not be renewed: it refused the stored user
    // (the reason is the sign-in's), who is forgotten.
    void sessionRefused(const QString &reason);

private:
    friend class SignInRun;

    void TakeServerInfo(const RestReply *reply);
    // Renewal: a sign-in that renews the session of the user signed in raises no login
    // event when the same user comes back.
    bool TakeLoginReply(const RestReply &reply, const QString &sPassword, bool renewal = false);
    bool CanRenewSession() const;
    struct Renewal;
    void RenewSession(QObject *context, std::function<void(const Renewal &)> then);
    void RenewalEnded(const Renewal &outcome);
    bool TakeLogoutReply(const RestReply &reply);
    void RaiseLoginEvent(bool boLogin);
    // False when the reply says nothing readable; the text stays then.
    bool TakeLoginFailureText(const RestReply &reply);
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
    bool FNotifyLateStores = true;
    int FRefreshMinutes = 0;
    int FBusinessDayEnd = kDefaultBusinessDayEnd;
    TCompare FCompare = TCompare::Off;
    TAppearance FAppearance = TAppearance::Auto;
    TLanguage FLanguage = TLanguage::System;
    QString FLastErrorMessage;
    TLoginNotification FOnLoginEvent;
    QString FLocalDataPath;
    QString FServerURL;
    QString FCAFile;
    bool FDemoMode = false;
    int FMainLeft = 0;
    int FMainTop = 0;
    int FMainHeight = 0;
    int FMainWidth = 0;
    std::unique_ptr<RestClient> FRestClient;
    bool FServerInfoAsked = false;
    bool FServerInfoRunning = false;
    int FSignInsRunning = 0;
    bool FSignedIn = false;
    bool FLastLoginUnavailable = false;
    // Counts accepted sign-ins: a 401 to a request sent before the latest one needs no
    // new sign-in, only the request once more.
    quint64 FSessionGeneration = 0;
    bool FRenewing = false;
    struct RenewalWaiter;
    QList<RenewalWaiter> FRenewalWaiters;
    QStringList FSettingsNotices;
    bool FKeepSettingsFile = false;
    // The stored password could not be opened at load: the file keeps its value until a
    // sign-in replaces it or the user is cleared, so nothing is lost while the key is away.
    bool FStoredPasswordUnreadable = false;
    bool FPasswordWarningShown = false;
    PasswordProtector::KeyStore FKeyStore = PasswordProtector::KeyStore::Automatic;
    std::unique_ptr<PasswordProtector> FPasswordProtector;
};
