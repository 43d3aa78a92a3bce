#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

class MenuList;
class MenuListItem;
class NavigationDrawer;
class QLabel;
class QTimer;
class QToolButton;
class TdcDataServices;

// Where and how large to restore the main window from its stored geometry (left, top,
// width, height as saved at close), given the available areas of the screens; none when
// the stored values are missing (left 0), not a sane size, or would put the window where
// no screen shows a usable part of it.
std::optional<QRect> RestorableGeometry(int left, int top, int width, int height, const QList<QRect> &screens);

// The one top-level window: a title bar, the navigation drawer and the center that holds
// one screen at a time. It signs the stored user in at start and follows the data
// module's login event.
class TformMain : public QWidget
{
    Q_OBJECT

public:
    explicit TformMain(QWidget *parent = nullptr); // FormCreate
    ~TformMain() override;                         // FormDestroy

    void SetNextCenter(const QString &name);
    void ChangeCenter();
    void ReleaseCenters();
    void UpdateMenu(bool boLogin);
    void DoLoginEvent(bool boLogin);
    bool HandleAppEvent(Qt::ApplicationState aAppEvent);
    // Started with --demo: demo mode replaces the automatic sign-in of the stored user.
    void StartInDemoMode();
    // One store's view: at once on the dashboard, or when it next shows (--store at start).
    void ShowStore(const QString &sCode);

    QString NextCenter() const { return FNextCenter; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static QString CenterCaption(const QString &name);
    void RetranslateUi();
    void FormShow();
    void FormClose();
    void TimerStartTimer();
    void AutomaticSignInDone(bool accepted, std::exception_ptr error);
    // A sign-in that failed other than by a refusal (the transport, a server error, an
    // unreadable reply): "Login Problem" and the account screen; the stored user stays.
    void SignInFailed(std::exception_ptr error);
    // The server unavailable but a kept page: the stored user's dashboard, offline, until
    // a sign-in in the background succeeds.
    bool StartOffline(std::exception_ptr error);
    void Reconnect();
    // The server forgot the session and refused the stored user when asked again.
    void SessionRefused(const QString &sReason);
    void ReconnectDone(bool accepted, std::exception_ptr error);
    void ShowSigningIn(bool signingIn);
    void TimerChangeCenterTimer();
    void lbMenuItemClick(MenuListItem *Item);

    QString FNextCenter;
    // The center shown, by its name as SetNextCenter takes it.
    QString FCenter;
    // The language changed since the administration screens were built.
    bool FAdminCentersStale = false;
    // Set while the stored user's dashboard is shown without a sign-in: why the server
    // could not be reached.
    QString FOfflineReason;
    QString FStartStore; // the store the dashboard opens on when it next shows
    // Only to unsubscribe from the login event if the module outlives this window.
    QPointer<TdcDataServices> FDataService;

    QWidget *layoutDetail;
    QWidget *toolBarMain;
    QLabel *labTitle;
    QToolButton *btnMV;
    NavigationDrawer *multiView;
    QLabel *Image1;
    MenuList *lbMenu;
    MenuListItem *lbiAccount;
    MenuListItem *lbiDashboard;
    MenuListItem *lbiStoreList;
    MenuListItem *lbiUserList;
    MenuListItem *lbiAbout;
    QTimer *TimerStart;
    QTimer *TimerChangeCenter;
    // Fills the center while the automatic sign-in waits for the server.
    QWidget *layoutSigningIn;
};
