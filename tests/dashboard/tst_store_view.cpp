// One store's view: the reports cut down to one store (the figures it gives), and the
// view on the dashboard: opened from a header, the chooser or the command line, the way
// back, and a store that is not (or no longer) in the store list.

#include "dashboard_test_rig.h"
#include "tst_builders_fixture.h"

#include "dashboard/dashboard_page.h"
#include "dashboard/dashboard_refresh.h"
#include "dashboard/late_store_watch.h"
#include "dashboard/page_figures.h"
#include "dashboard/store_view.h"
#include "export/page_render.h"
#include "panels/report_grid.h"
#include "panels/report_message.h"
#include "service/business_day.h"
#include "service/data_services.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace DashboardTest;

namespace {

const QStringList kHourlyFields{u"Store Code"_s, u"Order Hour"_s, u"Net Sales"_s};
const QStringList kDetailFields{u"Store Code"_s, u"Net Sales"_s, u"Order Count"_s, u"Discounts"_s, u"Voids"_s};

TdcReportData HourlySales()
{
    return MakeReport(u"Hourly Sales"_s, u"A,B,C"_s, kHourlyFields,
                      {{u"A"_s, u"11"_s, u"100"_s}, {u"B"_s, u"11"_s, u"40.5"_s}, {u"A"_s, u"12"_s, u"60"_s},
                       {u"C"_s, u"25"_s, u"7"_s}, {u"B"_s, u"13"_s, u"9.5"_s}});
}

const TcvGridFigures &Grid(const std::unique_ptr<TcvFigures> &figures)
{
    return *figures->AsGrid();
}

// The text of a grid's cell at the column titled sColumn and the row whose first cell is sRow.
QString CellText(const TcvGridFigures &grid, const QString &sColumn, const QString &sRow)
{
    for (int c = 0; c < grid.ColumnCount(); ++c)
        if (grid.Cell(c, 0)->Text() == sColumn)
            for (int r = 1; r < grid.RowCount(); ++r)
                if (grid.Cell(0, r)->Text() == sRow)
                    return grid.Cell(c, r)->Text();
    return u"?"_s;
}

TformDashboard *ShowDemo(Rig &rig)
{
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetServerURL(u"http://127.0.0.1:9"_s);
    module.SetDemoMode(true);
    return rig.Show(CurrentBusinessDay());
}

TcvReportGrid *FirstGrid(const TformDashboard &dashboard)
{
    for (const auto &panel : dashboard.ReportPanels())
        if (auto *grid = dynamic_cast<TcvReportGrid *>(panel.get()))
            return grid;
    return nullptr;
}

} // namespace

class tst_StoreView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storeReport_figuresAreTheStoresAlone();
    void storeReport_leavesOutWhatDoesNotCoverTheStore();
    void storeComparison_andLateLines();
    void view_opensFromHeaderAndComesBackWhereItWasLeft();
    void view_fromChooserAndKeys_staysAcrossRefreshes();
    void view_unknownOrLeavingStore_showsALine();
    void view_storeNewerThanKeptPages_waitsForTheFetchedList();
    void view_unknownCodeOnceTheListIsKnown_namesTheCode();
};

void tst_StoreView::storeReport_figuresAreTheStoresAlone()
{
    // Hourly: the store's column and a total equal to it; the hours are the store's.
    const std::optional<TdcReportData> a = StoreReport(HourlySales(), u"A"_s);
    QVERIFY(a);
    QCOMPARE(a->StoreOrder(), QStringList{u"A"_s});
    const auto hourly = Build(*a);
    QCOMPARE(Grid(hourly).ColumnCount(), 3); // Time, Downtown, Total
    QCOMPARE(Grid(hourly).Cell(1, 0)->Text(), u"Downtown"_s);
    QCOMPARE(CellText(Grid(hourly), u"Downtown"_s, u"Totals"_s), u"$160.00"_s);
    QCOMPARE(CellText(Grid(hourly), u"Total"_s, u"Totals"_s), u"$160.00"_s);
    QCOMPARE(Grid(hourly).RowCount(), 4); // header, 11 and 12, totals
    // The whole report is untouched: the cut is a view on shared rows.
    QCOMPARE(HourlySales().Table().recordCount(), 5);

    // Detail: the store's row and totals equal to it (the average from its own figures).
    const TdcReportData detail = MakeReport(u"Sales Detail - Yesterday"_s, u"A,B"_s, kDetailFields,
                                            {{u"A"_s, u"300"_s, u"12"_s, u"6"_s, u"1"_s},
                                             {u"B"_s, u"100"_s, u"3"_s, u"0"_s, u"0"_s}});
    const auto grid = Build(*StoreReport(detail, u"B"_s));
    QCOMPARE(Grid(grid).RowCount(), 3);
    QCOMPARE(Grid(grid).CellValue(1, 1), Grid(grid).CellValue(1, Grid(grid).TotalRow()));
    QCOMPARE(CellText(Grid(grid), u"Net Sales"_s, u"Totals"_s), u"$100.00"_s);
    QCOMPARE(CellText(Grid(grid), u"Avg Ticket"_s, u"Totals"_s), u"$33.33"_s);
    // The store's row label is what opens its view on the whole page.
    const auto whole = Build(detail);
    QCOMPARE(Grid(whole).StoreOfCell(0, 2), u"B"_s);
    QVERIFY(Grid(whole).IsStoreLabel(0, 2));
    QVERIFY(!Grid(whole).IsStoreLabel(1, 2));
    QVERIFY(Grid(whole).StoreOfCell(0, Grid(whole).TotalRow()).isEmpty());
    QVERIFY(!Grid(hourly).IsStoreLabel(0, 1)); // an hour is no store

    // Charts: the store's series, keyed by its code.
    TdcReportData line = HourlySales();
    line.SetReportName(u"Hourly Sales Line Graph"_s);
    const auto chart = Build(*StoreReport(line, u"C"_s));
    QCOMPARE(chart->AsChart()->SeriesCount(), 1);
    QCOMPARE(chart->AsChart()->Series().front().Key(), u"C"_s);
    QCOMPARE(chart->AsChart()->Series().front().Title(), u"Harbour"_s);
}

void tst_StoreView::storeReport_leavesOutWhatDoesNotCoverTheStore()
{
    QVERIFY(!StoreReport(HourlySales(), u"Z"_s));
    QVERIFY(!StoreReport(HourlySales(), QString()));
    // Rows without a store code (one store's product sales) are the store's whole report
    // when its line covers the store, and left out otherwise.
    const TdcReportData products = MakeReport(u"Product Sales by Category"_s, u"B"_s,
                                              {u"Category"_s, u"Yesterday"_s, u"LW Sales"_s, u"LM Sales"_s},
                                              {{u"Food"_s, u"1"_s, u"2"_s, u"3"_s}, {u"Drinks"_s, u"4"_s, u"5"_s, u"6"_s}});
    const std::optional<TdcReportData> kept = StoreReport(products, u"B"_s);
    QVERIFY(kept);
    QCOMPARE(kept->Table().recordCount(), 2);
    QVERIFY(!StoreReport(products, u"A"_s));
}

void tst_StoreView::storeComparison_andLateLines()
{
    TdcRefreshComparison comparison;
    comparison.how.kind = TCompare::Week;
    // The other day's report did not cover the store (it opened since): its figures are
    // cut down all the same, so the store compares with nothing rather than failing.
    comparison.data = MakeReport(u"Hourly Sales"_s, u"A,B"_s, kHourlyFields, {{u"A"_s, u"11"_s, u"80"_s}});
    const TdcRefreshComparison c = StoreComparison(comparison, u"C"_s);
    QVERIFY(c.data);
    QCOMPARE(c.data->StoreOrder(), QStringList{u"C"_s});
    QCOMPARE(c.data->Table().recordCount(), 0);
    QCOMPARE(c.how.kind, TCompare::Week);
    QVERIFY(!StoreComparison(TdcRefreshComparison{}, u"C"_s).data);

    const QList<TdcLateStore> late{{u"A"_s, u"Downtown"_s, u"Downtown is late"_s, 30},
                                   {u"B"_s, u"Airport"_s, u"Airport is late"_s, 90}};
    QCOMPARE(StoreLateStores(late, u"B"_s).size(), 1);
    QVERIFY(StoreLateStores(late, u"C"_s).isEmpty());
    // The notice's lines name their stores, so a line opens its store's view.
    const auto notice = LateStoresFigures(late);
    QCOMPARE(notice->Lines()[1].key, u"B"_s);

    QCOMPARE(StoreViewTitle(u"Airport"_s, u"Holdout Grill"_s), u"Airport - Holdout Grill"_s);
    QCOMPARE(StoreViewTitle(u"Airport"_s, QString()), u"Airport"_s);
}

void tst_StoreView::view_opensFromHeaderAndComesBackWhereItWasLeft()
{
    Rig rig;
    TformDashboard *dashboard = ShowDemo(rig);
    TDC_WAIT_IDLE(dashboard);
    const QStringList titles = Titles(*dashboard);
    const size_t panels = dashboard->ReportPanels().size();
    QScrollBar *bar = dashboard->ScrollArea()->verticalScrollBar();

    // A click on a store's column header in the hourly grid.
    TcvReportGrid *grid = FirstGrid(*dashboard);
    QVERIFY(grid);
    QCOMPARE(grid->Figures().StoreOfCell(2, 0), u"102"_s);
    QSignalSpy titleSpy(dashboard, &TformDashboard::pageTitleChanged);
    QWidget *area = grid->FocusWidget();
    QPoint at;
    for (int x = 0; x < area->width() && at.isNull(); x += 2)
        if (grid->CellAt({x, 5}) == QPoint(2, 0))
            at = {x, 5};
    QVERIFY(!at.isNull());
    QTest::mouseClick(area, Qt::LeftButton, {}, at);
    QCOMPARE(dashboard->StoreCode(), u"102"_s);
    QVERIFY(!titleSpy.isEmpty());
    QCOMPARE(titleSpy.last().first().toString(), u"Harbor View - Uptown Bistro"_s);
    QCOMPARE(dashboard->PageTitle(), u"Harbor View - Uptown Bistro"_s);
    QCOMPARE(bar->value(), 0);
    // Every panel that covers the store, each with that store alone.
    const TcvReportGrid *storeGrid = FirstGrid(*dashboard);
    QVERIFY(storeGrid && storeGrid != grid);
    QCOMPARE(storeGrid->Figures().ColumnCount(), 3);
    QCOMPARE(storeGrid->Figures().Cell(1, 0)->Text(), u"Harbor View"_s);
    QVERIFY(!dashboard->ReportPanels().empty());
    for (const auto &panel : dashboard->ReportPanels())
        QVERIFY(panel->MainLayout()->isVisible());
    QVERIFY(!grid->MainLayout()->isVisible());
    auto *allStores = dashboard->ToolBar()->findChild<QToolButton *>(u"btnAllStores"_s);
    QVERIFY(allStores && allStores->isVisible());
    // The file names and the header of a print carry the store.
    QCOMPARE(dashboard->ExportView().companyName, u"Harbor View - Uptown Bistro"_s);

    // "All stores": the whole page as it was, where it was left.
    QTest::mouseClick(allStores, Qt::LeftButton);
    QVERIFY(dashboard->StoreCode().isEmpty());
    QCOMPARE(Titles(*dashboard), titles);
    QCOMPARE(dashboard->ReportPanels().size(), panels);
    QVERIFY(grid->MainLayout()->isVisible());
    QCOMPARE(dashboard->PageTitle(), u"Uptown Bistro"_s);
    QVERIFY(!allStores->isVisible());

    // Back where the page was left, however far down.
    bar->setValue(bar->maximum() / 2);
    const int left = bar->value();
    QVERIFY(left > 0);
    dashboard->ShowStore(u"101"_s);
    QCOMPARE(bar->value(), 0);
    dashboard->ShowAllStores();
    QCOMPARE(bar->value(), left);
    QCOMPARE(rig.api->server().requestCount(), 0);
}

void tst_StoreView::view_fromChooserAndKeys_staysAcrossRefreshes()
{
    Rig rig;
    TformDashboard *dashboard = ShowDemo(rig);
    TDC_WAIT_IDLE(dashboard);
    auto *chooser = dashboard->ToolBar()->findChild<QComboBox *>(u"cbStores"_s);
    QVERIFY(chooser);
    QCOMPARE(chooser->count(), 6); // "All stores" and the five demo stores
    QCOMPARE(chooser->accessibleName(), u"Stores"_s);
    // Type-ahead picks the store; choosing it opens its view.
    QVERIFY(QTest::qWaitForWindowActive(rig.host.get()));
    chooser->setFocus();
    QTRY_VERIFY(chooser->hasFocus());
    QTest::keyClicks(chooser, u"Riv"_s);
    QCOMPARE(chooser->currentText(), u"Riverside Plaza & Garden Terrace"_s);
    QTest::keyClick(chooser, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(chooser->view()->isVisible());
    QTest::keyClick(chooser->view(), Qt::Key_Return);
    QCOMPARE(dashboard->StoreCode(), u"104"_s);
    QTRY_VERIFY(chooser->hasFocus());

    // A refresh and another business day keep the store chosen.
    Action(*dashboard, u"actRefresh"_s)->trigger();
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(dashboard->StoreCode(), u"104"_s);
    QCOMPARE(FirstGrid(*dashboard)->Figures().Cell(1, 0)->Text(), u"Riverside Plaza & Garden Terrace"_s);
    Action(*dashboard, u"actPreviousDay"_s)->trigger();
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(dashboard->StoreCode(), u"104"_s);
    QCOMPARE(chooser->currentText(), u"Riverside Plaza & Garden Terrace"_s);

    // Escape comes back, wherever the focus is on the dashboard.
    rig.host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.host.get()));
    dashboard->ScrollArea()->setFocus();
    QTRY_VERIFY(dashboard->ScrollArea()->hasFocus());
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Escape);
    QVERIFY(dashboard->StoreCode().isEmpty());
    QCOMPARE(chooser->currentIndex(), 0);
    QVERIFY(FirstGrid(*dashboard)->Figures().ColumnCount() > 3);

    // Enter on a cell of a store's column opens it too.
    TcvReportGrid *grid = FirstGrid(*dashboard);
    grid->SetCurrentCell(3, 2);
    grid->FocusWidget()->setFocus();
    QTest::keyClick(grid->FocusWidget(), Qt::Key_Return);
    QCOMPARE(dashboard->StoreCode(), grid->Figures().StoreOfCell(3, 2));
}

void tst_StoreView::view_unknownOrLeavingStore_showsALine()
{
    Rig rig;
    TformDashboard *dashboard = ShowDemo(rig);
    // Chosen before the store list came, as from the command line.
    dashboard->ShowStore(u"999"_s);
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(dashboard->StoreCode().isEmpty());
    auto *line = dynamic_cast<TcvReportMessage *>(dashboard->ReportPanels().front().get());
    QVERIFY(line);
    QCOMPARE(line->Lines().front()->text(), u"There is no store with the code \"999\": the page shows all stores."_s);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(9));

    // A store that leaves the list ends its view at the next refresh, with a line naming it.
    dashboard->ShowStore(u"102"_s);
    QCOMPARE(dashboard->StoreCode(), u"102"_s);
    const QString file = QDir(TdcDataServices::DataService().DemoDataPath()).filePath(u"StoreList.tb"_s);
    MemTable stores;
    stores.loadImageFile(file);
    QVERIFY(stores.locate(u"Code"_s, u"102"_s));
    stores.deleteCurrent();
    stores.saveImageFile(file);
    Action(*dashboard, u"actRefresh"_s)->trigger();
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(dashboard->StoreCode().isEmpty());
    line = dynamic_cast<TcvReportMessage *>(dashboard->ReportPanels().front().get());
    QVERIFY(line);
    QCOMPARE(line->Lines().front()->text(), u"Harbor View is no longer in the store list: the page shows all stores."_s);
    QVERIFY(FirstGrid(*dashboard)->Figures().ColumnCount() > 3);
}

void tst_StoreView::view_storeNewerThanKeptPages_waitsForTheFetchedList()
{
    using namespace std::chrono_literals;
    const QDate day(2016, 3, 5);
    Rig rig;
    // Pages kept of two days while the company had two stores.
    rig.dash->setStores(DashboardApiFixture::company(2));
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001,S002)"_s}));
    QVERIFY(rig.SignIn());
    for (const QDate &kept : {day.addDays(-1), day}) {
        const TformDashboard *keeping = rig.Show(kept);
        TDC_WAIT_IDLE(keeping);
        ReleaseDashboard();
    }
    // A third store opened since; a later start asks for its view, and the lists are slow.
    rig.dash->setStores(DashboardApiFixture::company(3));
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001,S002,S003)"_s}));
    rig.dash->setRouteDelay("/api/storeshortlist", 300ms);
    TformDashboard *dashboard = rig.Show(day);
    dashboard->ShowStore(u"S003"_s);
    const auto showsStore3 = [&] {
        QCOMPARE(dashboard->StoreCode(), u"S003"_s);
        QVERIFY(FirstGrid(*dashboard));
        QCOMPARE(FirstGrid(*dashboard)->Figures().Cell(1, 0)->Text(), u"Store 3"_s);
        QCOMPARE(dashboard->PageTitle(), u"Store 3 - Harbor Cafe"_s);
    };
    // The kept page and its list show first; the view waits for the fetched list.
    QTRY_VERIFY(dashboard->Refreshing());
    QVERIFY(dashboard->AsOf().isValid());
    QCOMPARE(dashboard->StoreCode(), u"S003"_s);
    TDC_WAIT_IDLE(dashboard);
    showsStore3();
    if (QTest::currentTestFailed())
        return;

    // The day before: its kept page lacks the store too.
    Action(*dashboard, u"actPreviousDay"_s)->trigger();
    QTRY_VERIFY(dashboard->Refreshing());
    QCOMPARE(dashboard->StoreCode(), u"S003"_s);
    TDC_WAIT_IDLE(dashboard);
    showsStore3();
}

void tst_StoreView::view_unknownCodeOnceTheListIsKnown_namesTheCode()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001,S002)"_s}));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    const auto firstLine = [&] {
        auto *message = dynamic_cast<TcvReportMessage *>(dashboard->ReportPanels().front().get());
        return message ? message->Lines().front()->text() : QString();
    };

    // A later start asks for a code the list (fetched) does not hold.
    dashboard->ShowStore(u"999"_s);
    const QString line = u"There is no store with the code \"999\": the page shows all stores."_s;
    QVERIFY(dashboard->StoreCode().isEmpty());
    QCOMPARE(firstLine(), line);
    // The refresh that follows (the window became active) puts it on its new page too.
    dashboard->StartRefresh(TdcDashboardFreshness::Trigger::Automatic);
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(firstLine(), line);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(2));
}

QTEST_MAIN(tst_StoreView)
#include "tst_store_view.moc"
