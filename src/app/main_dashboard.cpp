#include "app/main_dashboard.h"

#include "app/about.h"
#include "app/account_login.h"
#include "app/app_images.h"
#include "app/error_boundary.h"
#include "app/menu_list.h"
#include "app/navigation_drawer.h"
#include "app/screen_placeholders.h"
#include "platform/dialogs.h"
#include "service/data_services.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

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

} // namespace

TformMain::TformMain(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"formMain"_s);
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
    toolBarMain->setStyleSheet(u"#toolBarMain { background: #f4f5f6; border-bottom: 1px solid #c9cdd1; }"_s);
    auto *bar = new QGridLayout(toolBarMain);
    bar->setContentsMargins(0, 0, 0, 0);
    labTitle = new QLabel(u"Dashboard"_s, toolBarMain);
    labTitle->setObjectName(u"labTitle"_s);
    labTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = labTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    labTitle->setFont(titleFont);
    bar->addWidget(labTitle, 0, 0);
    btnMV = new QToolButton(toolBarMain);
    btnMV->setObjectName(u"btnMV"_s);
    btnMV->setText(u"Settings"_s);
    btnMV->setToolTip(u"Settings"_s);
    btnMV->setAccessibleName(u"Settings"_s);
    btnMV->setIcon(DetailsIcon());
    btnMV->setIconSize({24, 24});
    btnMV->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnMV->setAutoRaise(true);
    btnMV->setFixedSize(kToolBarHeight, kToolBarHeight);
    bar->addWidget(btnMV, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    center->addWidget(toolBarMain);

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
    Image1->setAutoFillBackground(true);
    QPalette white = Image1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Image1->setPalette(white);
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
    lbiAccount = addEntry(u"lbiAccount"_s, u"Account"_s);
    lbiDashboard = addEntry(u"lbiDashboard"_s, u"Dashboard"_s);
    lbiStoreList = addEntry(u"lbiStoreList"_s, u"Store List"_s);
    lbiUserList = addEntry(u"lbiUserList"_s, u"User List"_s);
    lbiAbout = addEntry(u"lbiAbout"_s, u"About"_s);
    connect(lbMenu, &MenuList::itemClick, this, ReportingSlot(this, &TformMain::lbMenuItemClick));
    connect(btnMV, &QToolButton::clicked, multiView, &NavigationDrawer::openDrawer);

    TimerStart = NewTimer(this, u"TimerStart"_s, 100);
    TimerChangeCenter = NewTimer(this, u"TimerChangeCenter"_s, 1);
    connect(TimerStart, &QTimer::timeout, this, ReportingSlot(this, &TformMain::TimerStartTimer));
    connect(TimerChangeCenter, &QTimer::timeout, this, ReportingSlot(this, &TformMain::TimerChangeCenterTimer));

    // FormCreate. The drawer has no other mode than sliding over the content.
    UpdateMenu(false);
    TdcDataServices &dataService = TdcDataServices::DataService();
    FDataService = &dataService;
    dataService.LoadLocalSettings();
    dataService.SetOnLoginEvent([this](bool boLogin) { DoLoginEvent(boLogin); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &TformMain::HandleAppEvent);
    TimerStart->start();
}

TformMain::~TformMain()
{
    ReleaseCenters();
    if (FDataService)
        FDataService->SetOnLoginEvent({});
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
    if (dataService.MainLeft() == 0)
        return;
    move(dataService.MainLeft(), dataService.MainTop());
    resize(dataService.MainWidth(), dataService.MainHeight());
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
    try {
        if (dataService.LoginUser(dataService.LoginName(), dataService.UserPassword()))
            SetNextCenter(u"Dashboard"_s);
        else
            SetNextCenter(u"Account"_s);
    } catch (...) {
        Dialogs::ShowError(u"Login Problem - "_s + dataService.LastErrorMessage());
        dataService.ClearUser();
        SetNextCenter(u"Account"_s);
    }
}

void TformMain::StartInDemoMode()
{
    // The stored user stays in the settings for the next ordinary start.
    TimerStart->stop();
    TdcDataServices::DataService().SetDemoMode(true);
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

void TformMain::ChangeCenter()
{
    if (FNextCenter.isEmpty())
        return;
    ReleaseCenters();
    labTitle->setText(FNextCenter);
    if (FNextCenter == u"Dashboard") {
        const QString companyName = TdcDataServices::DataService().CompanyName();
        if (!companyName.isEmpty())
            labTitle->setText(companyName);
        ShowDashboard(layoutDetail);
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
    UpdateMenu(boLogin);
    SetNextCenter(boLogin ? u"Dashboard"_s : u"Account"_s);
}

bool TformMain::HandleAppEvent(Qt::ApplicationState aAppEvent)
{
    if (aAppEvent == Qt::ApplicationActive && DashboardShowing())
        RefreshDashboard();
    return true;
}

void TformMain::lbMenuItemClick(MenuListItem *Item)
{
    FNextCenter = Item->text();
    ChangeCenter();
    multiView->closeDrawer();
}
