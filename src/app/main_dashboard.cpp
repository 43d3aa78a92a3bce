#include "app/main_dashboard.h"

#include "app/about.h"
#include "app/account_login.h"
#include "app/app_images.h"
#include "platform/error_boundary.h"
#include "app/menu_list.h"
#include "app/navigation_drawer.h"
#include "app/screen_placeholders.h"
#include "dashboard/dashboard_refresh.h"
#include "dashboard/page_cache.h"
#include "panels/scheme_colours.h"
#include "platform/dialogs.h"
#include "platform/rest_client.h"
#include "service/business_day.h"
#include "service/data_services.h"
#include "service/display_text.h"
#include "service/ui_language.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kToolBarHeight = 44;
constexpr int kDrawerWidth = 166;
constexpr int kLogoBandHeight = 72;

QTimer *NewTimer(QObject *owner, const QString &name, int interval)
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setSingleShot(true);
    timer->setInterval(interval);
    return timer;
}

// Smallest stored size worth restoring, and the part of the window that must lie on a
// screen for the user to see it and grab it.
constexpr int kMinRestoredSide = 100;
constexpr int kMinVisibleSide = 50;

// A busy bar and a line of text in the middle of the center.
QWidget *NewSigningInPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(u"layoutSigningIn"_s);
    auto *column = new QVBoxLayout(panel);
    column->addStretch(1);
    auto *text = new QLabel(QCoreApplication::translate("TformMain", "Signing in..."), panel);
    text->setObjectName(u"labAutoSignIn"_s);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *busy = new QProgressBar(panel);
    busy->setObjectName(u"pbAutoSignIn"_s);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(167);
    column->addWidget(busy, 0, Qt::AlignHCenter);
    column->addStretch(1);
    panel->hide();
    return panel;
}

// Why a sign-in that was not accepted found the server unavailable for now: the
// transport's text when it could not reach the server, the module's text when the server
// answered with an error; none for anything that waiting does not mend.
std::optional<QString> UnavailableReason(std::exception_ptr error)
{
    if (!error) {
        const TdcDataServices &dataService = TdcDataServices::DataService();
        if (dataService.LastLoginUnavailable())
            return dataService.LastErrorMessage();
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &failure) {
        const QString text = QString::fromUtf8(failure.what());
        if (MeansServerUnreachable(text))
            return text;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

std::optional<QRect> RestorableGeometry(int left, int top, int width, int height, const QList<QRect> &screens)
{
    if (left == 0 || width < kMinRestoredSide || height < kMinRestoredSide)
        return std::nullopt;
    // Worked out in 64 bits: QRect's own arithmetic overflows for edges near the ends of int.
    const qint64 right = qint64(left) + width;
    const qint64 bottom = qint64(top) + height;
    if (right > std::numeric_limits<int>::max() || bottom > std::numeric_limits<int>::max())
        return std::nullopt;
    QRect desktop;
    for (const QRect &screen : screens)
        desktop |= screen;
    if (width > desktop.width() || height > desktop.height())
        return std::nullopt;
    for (const QRect &screen : screens) {
        const qint64 shownWidth = std::min<qint64>(right, qint64(screen.x()) + screen.width())
            - std::max<qint64>(left, screen.x());
        const qint64 shownHeight = std::min<qint64>(bottom, qint64(screen.y()) + screen.height())
            - std::max<qint64>(top, screen.y());
        if (shownWidth >= kMinVisibleSide && shownHeight >= kMinVisibleSide)
            return QRect(left, top, width, height);
    }
    return std::nullopt;
}

TformMain::TformMain(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"formMain"_s);
    // The settings name the language, which every text built below is in.
    TdcDataServices &dataService = TdcDataServices::DataService();
    FDataService = &dataService;
    dataService.LoadLocalSettings();
    ApplyLanguage(dataService.Language());
    setWindowTitle(u"Tallymere Dashboard"_s);
    resize(791, 590);

    layoutDetail = new QWidget(this);
    layoutDetail->setObjectName(u"layoutDetail"_s);
    auto *center = new QVBoxLayout(layoutDetail);
    center->setContentsMargins(0, 0, 0, 0);
    center->setSpacing(0);

    // One grid cell holds the title across the whole bar and the button over its left
    // end, so the title stays centred on the window; screens may add more to the bar.
    toolBarMain = new QWidget(layoutDetail);
    toolBarMain->setObjectName(u"toolBarMain"_s);
    toolBarMain->setFixedHeight(kToolBarHeight);
    toolBarMain->setAttribute(Qt::WA_StyledBackground);
    SetBarStyle(toolBarMain);
    auto *bar = new QGridLayout(toolBarMain);
    bar->setContentsMargins(0, 0, 0, 0);
    labTitle = new QLabel(tr("Dashboard"), toolBarMain);
    labTitle->setObjectName(u"labTitle"_s);
    labTitle->setTextFormat(Qt::PlainText); // the company name comes from the server
    labTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = labTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    labTitle->setFont(titleFont);
    bar->addWidget(labTitle, 0, 0);
    btnMV = new QToolButton(toolBarMain);
    btnMV->setObjectName(u"btnMV"_s);
    btnMV->setIcon(DetailsIcon());
    btnMV->setIconSize({24, 24});
    btnMV->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnMV->setAutoRaise(true);
    btnMV->setFixedSize(kToolBarHeight, kToolBarHeight);
    bar->addWidget(btnMV, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // At the top whatever the center holds, also while it holds no screen.
    center->addWidget(toolBarMain, 0, Qt::AlignTop);
    layoutSigningIn = NewSigningInPanel(layoutDetail);
    center->addWidget(layoutSigningIn, 1);

    multiView = new NavigationDrawer(this);
    multiView->setObjectName(u"multiView"_s);
    multiView->setDrawerWidth(kDrawerWidth);
    multiView->setBackgroundRole(QPalette::Base);
    auto *drawer = new QVBoxLayout(multiView);
    drawer->setContentsMargins(0, 0, 0, 0);
    drawer->setSpacing(0);
    Image1 = new QLabel(multiView);
    Image1->setObjectName(u"Image1"_s);
    Image1->setFixedHeight(kLogoBandHeight);
    Image1->setAlignment(Qt::AlignCenter);
    // The logo's lettering is dark: it keeps its white plate in the dark scheme too.
    Image1->setAttribute(Qt::WA_StyledBackground);
    Image1->setStyleSheet(u"#Image1 { background: white; }"_s);
    Image1->setPixmap(DrawerLogo(devicePixelRatioF()));
    drawer->addWidget(Image1);
    lbMenu = new MenuList(multiView);
    lbMenu->setObjectName(u"lbMenu"_s);
    drawer->addWidget(lbMenu, 1);
    const auto addEntry = [this](const QString &name, const QString &text) {
        auto *item = new MenuListItem(text);
        item->setObjectName(name);
        lbMenu->addItem(item);
        return item;
    };
    lbiAccount = addEntry(u"lbiAccount"_s, tr("Account"));
    lbiDashboard = addEntry(u"lbiDashboard"_s, tr("Dashboard"));
    lbiStoreList = addEntry(u"lbiStoreList"_s, tr("Store List"));
    lbiUserList = addEntry(u"lbiUserList"_s, tr("User List"));
    lbiAbout = addEntry(u"lbiAbout"_s, tr("About"));
    RetranslateUi();
    connect(lbMenu, &MenuList::itemClick, this, ReportingSlot(this, &TformMain::lbMenuItemClick));
    connect(btnMV, &QToolButton::clicked, multiView, &NavigationDrawer::openDrawer);

    TimerStart = NewTimer(this, u"TimerStart"_s, 100);
    TimerChangeCenter = NewTimer(this, u"TimerChangeCenter"_s, 1);
    connect(TimerStart, &QTimer::timeout, this, ReportingSlot(this, &TformMain::TimerStartTimer));
    connect(TimerChangeCenter, &QTimer::timeout, this, [this] {
        // A handler that asked for the switch may still be on the stack under a modal box's
        // event loop; its screen must outlive it, so the switch waits until it returns.
        if (HandlerScope::Running()) {
            TimerChangeCenter->stop();
            HandlerScope::AfterHandlers([window = QPointer<TformMain>(this)] {
                if (window && !window->FNextCenter.isEmpty())
                    window->TimerChangeCenter->start();
            });
            return;
        }
        RunReportingErrors([this] { TimerChangeCenterTimer(); });
    });

    // FormCreate. The drawer has no other mode than sliding over the content.
    UpdateMenu(false);
    connect(&dataService, &TdcDataServices::languageChanged, this,
            [&dataService] { ApplyLanguage(dataService.Language()); });
    dataService.SetOnLoginEvent([this](bool boLogin) { DoLoginEvent(boLogin); });
    connect(&dataService, &TdcDataServices::sessionRefused, this, ReportingSlot(this, &TformMain::SessionRefused));
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &TformMain::HandleAppEvent);
    TimerStart->start();
}

TformMain::~TformMain()
{
    ReleaseCenters();
    if (FDataService)
        FDataService->SetOnLoginEvent({});
}

// The name of a center (a key, as SetNextCenter takes it) in the user's language.
QString TformMain::CenterCaption(const QString &name)
{
    if (name == u"Dashboard")
        return tr("Dashboard");
    if (name == u"Account")
        return tr("Account");
    if (name == u"Store List")
        return tr("Store List");
    if (name == u"User List")
        return tr("User List");
    if (name == u"About")
        return tr("About");
    return name;
}

void TformMain::RetranslateUi()
{
    btnMV->setText(tr("Settings"));
    btnMV->setToolTip(tr("Settings (F10)"));
    btnMV->setAccessibleName(tr("Settings"));
    multiView->setAccessibleName(NavigationDrawer::tr("Menu"));
    const std::pair<MenuListItem *, QString> entries[] = {{lbiAccount, u"Account"_s},
                                                          {lbiDashboard, u"Dashboard"_s},
                                                          {lbiStoreList, u"Store List"_s},
                                                          {lbiUserList, u"User List"_s},
                                                          {lbiAbout, u"About"_s}};
    for (const auto &[item, name] : entries)
        item->setText(CenterCaption(name));
    if (auto *signingIn = layoutSigningIn->findChild<QLabel *>(u"labAutoSignIn"_s))
        signingIn->setText(QCoreApplication::translate("TformMain", "Signing in..."));
}

void TformMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    RetranslateUi();
    // The screens that are built anew on every visit are built again in the new
    // language; the administration screens keep their state and are built again when
    // next shown.
    if (FCenter == u"Dashboard" || FCenter == u"Account" || FCenter == u"About") {
        if (FNextCenter.isEmpty())
            SetNextCenter(FCenter);
    } else if (!FCenter.isEmpty()) {
        labTitle->setText(CenterCaption(FCenter));
    }
    FAdminCentersStale = true;
}

void TformMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutDetail->setGeometry(rect());
}

void TformMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TformMain::closeEvent(QCloseEvent *event)
{
    // A settings file that cannot be written is reported; the window closes all the same.
    RunReportingErrors([this] { FormClose(); });
    event->accept();
}

void TformMain::FormShow()
{
    const TdcDataServices &dataService = TdcDataServices::DataService();
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    // Anything else keeps the platform's placement and the designed size, cut to the
    // screen: on a phone the window is the screen, not wider than it.
    const std::optional<QRect> stored = RestorableGeometry(dataService.MainLeft(), dataService.MainTop(),
                                                           dataService.MainWidth(), dataService.MainHeight(), screens);
    if (!stored) {
        if (const QScreen *own = screen()) {
            const QRect room = own->availableGeometry();
            if (width() > room.width() || height() > room.height()) {
                resize(std::min(width(), room.width()), std::min(height(), room.height()));
                move(room.topLeft());
            }
        }
        return;
    }
    move(stored->topLeft());
    resize(stored->size());
}

void TformMain::FormClose()
{
    TdcDataServices &dataService = TdcDataServices::DataService();
    dataService.SetMainLeft(x());
    dataService.SetMainTop(y());
    dataService.SetMainHeight(height());
    dataService.SetMainWidth(width());
    dataService.SaveLocalSettings();
}

void TformMain::TimerStartTimer()
{
    TimerStart->stop();
    TdcDataServices &dataService = TdcDataServices::DataService();
    for (const QString &notice : dataService.TakeSettingsNotices())
        Dialogs::ShowWarning(notice);
    // The window keeps serving its events while the server is asked.
    ShowSigningIn(true);
    try {
        dataService.LoginUserInBackground(dataService.LoginName(), dataService.UserPassword(), this,
                                          [this](bool accepted, std::exception_ptr error) {
                                              RunReportingErrors([&] { AutomaticSignInDone(accepted, error); });
                                          });
    } catch (...) {
        // The request could not even start (no thread): the same outcome as a failed one.
        AutomaticSignInDone(false, std::current_exception());
    }
}

void TformMain::AutomaticSignInDone(bool accepted, std::exception_ptr error)
{
    ShowSigningIn(false);
    TdcDataServices &dataService = TdcDataServices::DataService();
    if (!error && (accepted || !dataService.LastLoginUnavailable())) {
        SetNextCenter(accepted ? u"Dashboard"_s : u"Account"_s);
        // Stored now, not only at close: an offline start finds the kept pages by the
        // user's id, also after a run that ended without closing its window.
        if (accepted)
            dataService.SaveLocalSettings();
        return;
    }
    if (!StartOffline(error))
        SignInFailed(error);
}

void TformMain::SignInFailed(std::exception_ptr error)
{
    const TdcDataServices &dataService = TdcDataServices::DataService();
    // The failure's own text says why (a time-out, a refused connection and the address);
    // the module's last error text is all there is for anything else.
    QString reason = dataService.LastErrorMessage();
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        if (const QString text = QString::fromUtf8(failure.what()); !text.isEmpty())
            reason = text;
    } catch (...) {
    }
    FOfflineReason.clear();
    UpdateMenu(false);
    Dialogs::ShowError(tr("Login Problem - ") + ShortenedText(reason));
    // The server did not refuse the stored user: it stays for the next start, and the
    // account screen offers its login name.
    SetNextCenter(u"Account"_s);
}

bool TformMain::StartOffline(std::exception_ptr error)
{
    const std::optional<QString> reason = UnavailableReason(error);
    if (!reason)
        return false;
    const TdcDataServices &dataService = TdcDataServices::DataService();
    if (dataService.UserID().isEmpty() || dataService.DemoMode())
        return false;
    const TdcPageKey key{dataService.ServerURL(), dataService.UserID(), CurrentBusinessDay()};
    if (!TdcPageCache().Load(key))
        return false;
    // The stored user stays; the drawer offers what any user has (the user type is not
    // stored), until the sign-in tells more.
    FOfflineReason = *reason;
    UpdateMenu(true);
    SetNextCenter(u"Dashboard"_s);
    return true;
}

void TformMain::Reconnect()
{
    TdcDataServices &dataService = TdcDataServices::DataService();
    if (dataService.SigningIn())
        return;
    dataService.LoginUserInBackground(dataService.LoginName(), dataService.UserPassword(), this,
                                      [this](bool accepted, std::exception_ptr error) {
                                          RunReportingErrors([&] { ReconnectDone(accepted, error); });
                                      });
}

void TformMain::ReconnectDone(bool accepted, std::exception_ptr error)
{
    // Signed in: the login event has switched to a new dashboard already.
    if (accepted || FOfflineReason.isEmpty())
        return;
    if (!error && !TdcDataServices::DataService().LastLoginUnavailable()) {
        // Refused (the stored user was cleared by the sign-in): as at start.
        FOfflineReason.clear();
        UpdateMenu(false);
        SetNextCenter(u"Account"_s);
        return;
    }
    if (const std::optional<QString> reason = UnavailableReason(error)) {
        FOfflineReason = *reason;
        if (TformDashboard *dashboard = CurrentDashboard())
            dashboard->ServerUnreachable(*reason);
        return;
    }
    SignInFailed(error);
}

void TformMain::SessionRefused(const QString &sReason)
{
    // As a sign-in refused at the account screen: signed out, and the reason.
    DoLoginEvent(false);
    Dialogs::ShowError(tr("Login Error: ") + ShortenedText(sReason));
}

void TformMain::ShowSigningIn(bool signingIn)
{
    layoutSigningIn->setVisible(signingIn);
}

void TformMain::StartInDemoMode()
{
    // Takes the place of the automatic sign-in; the stored user stays in the settings for
    // the next ordinary start.
    TimerStart->stop();
    TdcDataServices &dataService = TdcDataServices::DataService();
    dataService.SetDemoMode(true);
    for (const QString &notice : dataService.TakeSettingsNotices())
        Dialogs::ShowWarning(notice);
}

void TformMain::SetNextCenter(const QString &name)
{
    FNextCenter = name;
    TimerChangeCenter->start();
}

void TformMain::TimerChangeCenterTimer()
{
    TimerChangeCenter->stop();
    ChangeCenter();
}

void TformMain::ShowStore(const QString &sCode)
{
    if (TformDashboard *dashboard = CurrentDashboard(); dashboard && DashboardShowing())
        dashboard->ShowStore(sCode);
    else
        FStartStore = sCode;
}

void TformMain::ChangeCenter()
{
    if (FNextCenter.isEmpty())
        return;
    ReleaseCenters();
    // Administration screens built in another language start again; nothing on them is
    // lost, since the language is only changed on the dashboard.
    if (std::exchange(FAdminCentersStale, false)) {
        ReleaseStoreCenter();
        ReleaseUserCenter();
    }
    FCenter = FNextCenter;
    labTitle->setText(CenterCaption(FNextCenter));
    if (FNextCenter == u"Dashboard") {
        const QString companyName = TdcDataServices::DataService().CompanyName();
        if (!companyName.isEmpty())
            labTitle->setText(ShortenedText(companyName));
        ShowDashboard(layoutDetail);
        TformDashboard *dashboard = CurrentDashboard();
        if (dashboard && !FOfflineReason.isEmpty()) {
            dashboard->SetReconnect([this] { Reconnect(); });
            dashboard->ServerUnreachable(FOfflineReason);
        }
        if (dashboard) {
            // A store's view names the store in the title.
            disconnect(dashboard, &TformDashboard::pageTitleChanged, labTitle, nullptr);
            connect(dashboard, &TformDashboard::pageTitleChanged, labTitle,
                    [label = labTitle](const QString &sTitle) {
                        if (!sTitle.isEmpty())
                            label->setText(ShortenedText(sTitle));
                    });
            if (!FStartStore.isEmpty())
                dashboard->ShowStore(std::exchange(FStartStore, QString()));
        }
    } else if (FNextCenter == u"Account") {
        ShowAccount(layoutDetail);
    } else if (FNextCenter == u"User List") {
        ShowUserCenter(this, layoutDetail, toolBarMain);
    } else if (FNextCenter == u"Store List") {
        ShowStoreCenter(this, layoutDetail, toolBarMain);
    } else if (FNextCenter == u"About") {
        ShowAbout(layoutDetail);
    }
    FNextCenter.clear();
}

void TformMain::ReleaseCenters()
{
    ShowSigningIn(false);
    ReleaseDashboard();
    ReleaseAccount();
    HideUserCenter();
    HideStoreCenter();
    ReleaseAbout();
}

void TformMain::UpdateMenu(bool boLogin)
{
    if (!boLogin) {
        lbiDashboard->setVisible(false);
        lbiStoreList->setVisible(false);
        lbiUserList->setVisible(false);
        lbMenu->setItemIndex(lbiAbout, 1);
        return;
    }
    const TdcDataServices &dataService = TdcDataServices::DataService();
    lbMenu->setItemIndex(lbiDashboard, 1);
    lbiDashboard->setVisible(true);
    if (dataService.UserType() == u"2" && !dataService.DemoMode()) {
        lbMenu->setItemIndex(lbiStoreList, 2);
        lbiStoreList->setVisible(true);
        lbMenu->setItemIndex(lbiUserList, 3);
        lbiUserList->setVisible(true);
        lbMenu->setItemIndex(lbiAbout, 4);
    } else {
        lbiStoreList->setVisible(false);
        lbiUserList->setVisible(false);
        lbMenu->setItemIndex(lbiAbout, 2);
    }
}

void TformMain::DoLoginEvent(bool boLogin)
{
    FOfflineReason.clear();
    // The administration screens belong to the session that opened them: what one
    // administrator opened or typed is gone before anyone else signs in.
    ReleaseStoreCenter();
    ReleaseUserCenter();
    UpdateMenu(boLogin);
    SetNextCenter(boLogin ? u"Dashboard"_s : u"Account"_s);
}

bool TformMain::HandleAppEvent(Qt::ApplicationState aAppEvent)
{
    if (aAppEvent == Qt::ApplicationActive && DashboardShowing())
        RefreshDashboardOnActivation();
    return true;
}

void TformMain::lbMenuItemClick(MenuListItem *Item)
{
    FNextCenter = Item == lbiAccount     ? u"Account"_s
                  : Item == lbiDashboard ? u"Dashboard"_s
                  : Item == lbiStoreList ? u"Store List"_s
                  : Item == lbiUserList  ? u"User List"_s
                                         : u"About"_s;
    ChangeCenter();
    multiView->closeDrawer();
}
