// The dashboard's context menus: a right click (or the menu key, or a long press that
// sends a context menu event) on a panel opens that panel's menu, anywhere else on the
// page the page's menu. Ctrl+P prints the page.

#include "dashboard/dashboard_panel.h"

#include "dashboard/dashboard_page.h"
#include "dashboard/page_figures.h"
#include "dashboard/dashboard_refresh.h"
#include "export/export_menu.h"
#include "panels/report_base.h"
#include "service/business_day.h"
#include "service/data_services.h"

#include <QCoreApplication>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollArea>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Watches the page, the scroll box's viewport (the background beyond a small page)
// and the scroll box itself (the menu key while it has the focus).
class TdcPageMenus : public QObject
{
public:
    TdcPageMenus(TformDashboard *dashboard, QScrollArea *scrollBox, QWidget *page)
        : QObject(dashboard)
        , FDashboard(dashboard)
        , FScrollBox(scrollBox)
        , FPage(page)
    {
        setObjectName(u"PageMenus"_s);
        for (QObject *watched : {static_cast<QObject *>(scrollBox), static_cast<QObject *>(scrollBox->viewport()),
                                 static_cast<QObject *>(page)})
            watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ContextMenu || !FPage || !FScrollBox)
            return false;
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        QPoint globalPos = menuEvent->globalPos();
        if (menuEvent->reason() == QContextMenuEvent::Keyboard && watched == FScrollBox)
            globalPos = FScrollBox->viewport()->mapToGlobal(QPoint(20, 20));
        const QPoint onPage = FPage->mapFromGlobal(globalPos);
        for (const auto &panel : FDashboard->ReportPanels()) {
            const QWidget *root = panel->MainLayout();
            if (root && root->isVisible() && root->geometry().contains(onPage)) {
                panel->ShowMenu(globalPos);
                return true;
            }
        }
        FDashboard->ShowPageMenu(globalPos);
        return true;
    }

private:
    TformDashboard *FDashboard;
    QPointer<QScrollArea> FScrollBox;
    QPointer<QWidget> FPage;
};

} // namespace

void TformDashboard::RefreshWhole(std::function<void(const QString &sProblem)> done)
{
    TdcDataServices &dataService = TdcDataServices::DataService();
    TdcDashboardRefresh::Options options;
    options.userId = dataService.UserID();
    options.businessDay = ReportDate();
    options.comparison = ComparisonFor(options.businessDay, dataService.Compare(), QDateTime::currentDateTime());
    if (dataService.DemoMode()) {
        options.mode = TdcDashboardRefresh::Mode::Demo;
        options.demoDataPath = dataService.DemoDataPath();
    }
    // Through the session: one the server forgot is renewed, as on screen.
    auto *run = new TdcDashboardRefresh(dataService, std::move(options), this);
    auto page = std::make_shared<TdcWholePage>();
    run->onPanelList = [this, page](const TdcRefreshPanelList &list) {
        page->ListArrived(list.lines);
        ClearPage();
        FReportList = list.lines;
    };
    run->onStores = [this, page](const TdcRefreshStores &stores) {
        page->stores = true;
        ShowStores(stores);
    };
    run->onReport = [this, page](const TdcRefreshReport &report) {
        page->ReportArrived(report.index);
        if (report.data)
            ShowReport(*report.data, report.comparison ? &*report.comparison : nullptr);
        else
            ShowUnreadableReport(report.title, report.reason);
    };
    run->onFinished = [run, page, done = std::move(done)](const QString &sError) {
        run->deleteLater();
        done(sError.isEmpty() ? page->Missing() : sError);
    };
    run->start();
}

ExportPageView TformDashboard::ExportView() const
{
    ExportPageView view;
    view.companyName = PageTitle();
    view.businessDay = ReportDate();
    const TdcComparison comparison =
        ComparisonFor(view.businessDay, TdcDataServices::DataService().Compare(), AsOf());
    if (comparison.IsOn())
        view.comparedWith = comparison.day;
    view.asOf = AsOf();
    for (const auto &panel : FPage->Panels())
        view.panels << panel.get();
    return view;
}

void TformDashboard::ShowPageMenu(const QPoint &globalPos)
{
    auto *menu = new QMenu(layoutDetail);
    menu->setObjectName(u"PageMenu"_s);
    QPointer<TformDashboard> self(this);
    AddPageExportActions(*menu, layoutDetail, [self] { return self ? self->ExportView() : ExportPageView(); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void TformDashboard::AttachExportMenus()
{
    QPointer<TformDashboard> self(this);
    const ExportPageSource source = [self] { return self ? self->ExportView() : ExportPageView(); };
    // An entry acts on the panel at the menu's place on the page when it is chosen: the
    // page may have been built anew meanwhile (a refresh when the window became active).
    FPage->SetPanelMenuFiller([self, source](TcvReportBase &panel, QMenu &menu) {
        if (!self)
            return;
        const auto &panels = self->ReportPanels();
        const auto at = std::find_if(panels.begin(), panels.end(), [&](const auto &p) { return p.get() == &panel; });
        const size_t index = size_t(at - panels.begin());
        const QString title = panel.Title();
        AddPanelExportActions(
            menu,
            [self, index, title]() -> const TcvReportBase * {
                if (!self || index >= self->ReportPanels().size())
                    return nullptr;
                const TcvReportBase *now = self->ReportPanels()[index].get();
                return now->Title() == title ? now : nullptr;
            },
            source);
    });
    new TdcPageMenus(this, ScrollArea(), layoutDetail);

    // Ctrl+P prints the page, wherever the focus is on the dashboard.
    auto *actPrintPage = new QAction(QCoreApplication::translate("TformDashboard", "Print"), this);
    actPrintPage->setObjectName(u"actPrintPage"_s);
    actPrintPage->setShortcut(QKeySequence::Print);
    actPrintPage->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(actPrintPage, &QAction::triggered, this, [this, source] {
        QMenu menu;
        AddPageExportActions(menu, layoutDetail, source);
        if (QAction *print = menu.findChild<QAction *>(u"actPrint"_s))
            print->trigger();
    });
    ScrollBox->addAction(actPrintPage);
}
