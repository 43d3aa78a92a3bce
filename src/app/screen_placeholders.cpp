#include "app/screen_placeholders.h"

#include "app/controls.h"
#include "service/data_services.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class DashboardScreen : public QObject
{
public:
    explicit DashboardScreen(QObject *owner)
        : QObject(owner)
        , ScrollBox(new QScrollArea)
        , TimerRefresh(new QTimer(this))
    {
        setObjectName(u"formDashboard"_s);
        ScrollBox->setObjectName(u"ScrollBox"_s);
        ScrollBox->setFrameShape(QFrame::NoFrame);
        TimerRefresh->setObjectName(u"TimerRefresh"_s);
        TimerRefresh->setSingleShot(true);
        TimerRefresh->setInterval(1);
        // The page and its refresh come with the dashboard screen itself.
        connect(TimerRefresh, &QTimer::timeout, this, [this] { TimerRefresh->stop(); });
    }

    ~DashboardScreen() override { delete ScrollBox.data(); }

    QPointer<QScrollArea> ScrollBox;
    QTimer *TimerRefresh;
    QString FLastUserName;
};

// A list screen that lives for the run once created and is only hidden between visits.
class ListScreen : public QObject
{
public:
    ListScreen(QObject *owner, const QString &formName, const QString &tabControlName)
        : QObject(owner)
        , tabControl(new QWidget)
    {
        setObjectName(formName);
        tabControl->setObjectName(tabControlName);
    }

    ~ListScreen() override { delete tabControl.data(); }

    void AttachToHost(QWidget *layoutDetail) { MoveIntoLayout(tabControl, layoutDetail); }

    QPointer<QWidget> tabControl;
};

QPointer<DashboardScreen> gDashboard;
QPointer<ListScreen> gStoreCenter;
QPointer<ListScreen> gUserCenter;

void ShowListScreen(QPointer<ListScreen> &screen, QWidget *layoutDetail, const QString &formName,
                    const QString &tabControlName)
{
    if (!screen)
        screen = new ListScreen(layoutDetail, formName, tabControlName);
    else
        screen->tabControl->setVisible(true);
    screen->AttachToHost(layoutDetail);
}

} // namespace

void ShowDashboard(QWidget *aLayout)
{
    const bool isNew = !gDashboard;
    if (isNew) {
        gDashboard = new DashboardScreen(aLayout);
        MoveIntoLayout(gDashboard->ScrollBox, aLayout);
    }
    gDashboard->ScrollBox->setVisible(true);
    const QString userName = TdcDataServices::DataService().UserName();
    if (isNew || gDashboard->FLastUserName != userName)
        RefreshDashboard();
    gDashboard->FLastUserName = userName;
}

void ReleaseDashboard()
{
    delete gDashboard.data();
}

bool DashboardShowing()
{
    return gDashboard && gDashboard->ScrollBox && !gDashboard->ScrollBox->isHidden();
}

void RefreshDashboard()
{
    if (gDashboard)
        gDashboard->TimerRefresh->start();
}

void ShowStoreCenter(QWidget *, QWidget *layoutDetail, QWidget *)
{
    ShowListScreen(gStoreCenter, layoutDetail, u"formStoreCenter"_s, u"tabControlStores"_s);
}

void HideStoreCenter()
{
    if (gStoreCenter && gStoreCenter->tabControl)
        gStoreCenter->tabControl->setVisible(false);
}

void ShowUserCenter(QWidget *, QWidget *layoutDetail, QWidget *)
{
    ShowListScreen(gUserCenter, layoutDetail, u"formUserCenter"_s, u"tabControlUsers"_s);
}

void HideUserCenter()
{
    if (gUserCenter && gUserCenter->tabControl)
        gUserCenter->tabControl->setVisible(false);
}
