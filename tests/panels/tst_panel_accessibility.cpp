// What a screen reader sees of the panels: a grid is a table with its headers and the
// cell texts as shown, and says where its current cell went; a chart is named by its
// title, described by its figures and shows them as a table on request.

#include "panel_test_helpers.h"

#include "panels/report_graph.h"
#include "panels/report_grid.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTestAccessibility>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// Builds a small grid with a label column and nStores value columns. Grid row 0 holds the
// headings, rows 1 and 2 the hours, and the totals row is added as row 3. Cells are addressed
// column first, then row.
std::unique_ptr<TcvReportGrid> MakeGrid(QWidget *page, int nStores = 2)
{
    auto grid = std::make_unique<TcvReportGrid>(page, 1);
    grid->SetTitle(QStringLiteral("Hourly Sales"));
    grid->SetRowCount(3);
    grid->AddColumn(QStringLiteral("Time"), 70, TcvDataType::cdtText, false);
    // Store s sits in column s + 1, since column 0 holds the times; its heading also counts from
    // one.
    for (int s = 0; s < nStores; ++s)
        grid->AddColumn(QStringLiteral("Store %1").arg(s + 1), 80, TcvDataType::cdtDollar, false);
    grid->CellText(0, 1, QStringLiteral("11:00 am"));
    grid->CellText(0, 2, QStringLiteral("12:00 pm"));
    for (int s = 0; s < nStores; ++s) {
        // Each store gets one ten-thousandth more than the last, which two decimals do not show:
        // all of them read 1,234,567.00.
        grid->CellNumber(s + 1, 1, Amount::FromUnits(12345670000LL + s), QStringLiteral("#,##0.00"));
        grid->CellNumber(s + 1, 2, Amount::FromUnits(-25000), QStringLiteral("#,##0.00"));
    }
    grid->AddTotalRow();
    return grid;
}

// Takes the text from the grid's own cells, as the reference for what the accessible side reports.
// The row counts the heading as 0, whereas the accessible table counts body rows only, so callers
// add one to a table row.
QString CellText(const TcvReportGrid &grid, int col, int row)
{
    return grid.Columns()[size_t(col)]->RowCells()[size_t(row)].Text();
}

QStringList Texts(const QList<QAccessibleInterface *> &cells)
{
    QStringList texts;
    for (const QAccessibleInterface *cell : cells)
        texts << cell->text(QAccessible::Name);
    return texts;
}

// The child index of the last focus event sent for o; -2 when none was sent.
int LastFocusChild(QObject *o)
{
    // -1 cannot mean "none", because an event about the widget itself carries -1 as its child. The
    // loop does not stop at the first match, so the latest event wins.
    int child = -2;
    for (const QAccessibleEvent *event : QTestAccessibility::events())
        if (event->type() == QAccessible::Focus && event->object() == o)
            child = event->child();
    return child;
}

// QTestAccessibility::clearEvents() only forgets the recorded events; they are ours to free.
void ClearEvents()
{
    // The events have to be deleted before the list is cleared, as the list holds the only
    // pointers to them.
    qDeleteAll(QTestAccessibility::events());
    QTestAccessibility::clearEvents();
}

} // namespace

class tst_PanelAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // As a screen reader's bridge does: Qt sends events only while one listens.
        QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        // Skipping in initTestCase() skips all tests of the class, since without a platform bridge
        // no events would arrive.
        if (!platform)
            QSKIP("The platform has no accessibility");
        platform->setActive(true);
        // From here on Qt's accessibility updates are recorded in a list, which the focus tests
        // read. Accessibility has to be active by then.
        QTestAccessibility::initialize();
    }
    void cleanupTestCase()
    {
        // Frees what the last test recorded before the recorder is taken down.
        ClearEvents();
        QTestAccessibility::cleanup();
    }
    // Runs before each test. Events left from the test before refer to widgets that are gone, and
    // would also be mistaken for new ones.
    void init() { ClearEvents(); }

    void grid_isATableOfTheTextsShown();
    void grid_cellsKnowTheirHeadersAndPlaces();
    void grid_comparisonHeadings_nameTheOtherDay();
    void grid_currentCellMoves_sayWhereItWent();
    void grid_selectionAndScrolledOutCells();
    void chart_namedByTitle_describedByFigures_data();
    void chart_namedByTitle_describedByFigures();
    void chart_showAsTable_showsTheFiguresAsAGrid();
    void chart_wheelGoesOnToThePage();
};

void tst_PanelAccessibility::grid_isATableOfTheTextsShown()
{
    // The page is declared before the grid in each test so that it is destroyed after it: the grid
    // is built on the page and must go first.
    auto page = MakePage();
    auto grid = MakeGrid(page.get());
    page->show();
    // The rectangles compared further down are in screen coordinates, so the window has to be up
    // before they are read.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    // The table belongs to the widget that GridLayout() returns, not to the page around it.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid->GridLayout());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Table);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Hourly Sales"));
    QAccessibleTableInterface *table = iface->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->rowCount(), 3); // two body rows and the totals row
    // The children include the heading row, which rowCount() leaves out: three columns times four
    // grid rows.
    QCOMPARE(iface->childCount(), 3 * 4);

    for (int c = 0; c < 3; ++c) {
        QCOMPARE(table->columnDescription(c), CellText(*grid, c, 0));
        // The first children, one per column, are the headings; body cells follow row by row.
        QAccessibleInterface *header = iface->child(c);
        QCOMPARE(header->role(), QAccessible::ColumnHeader);
        QCOMPARE(header->text(QAccessible::Name), CellText(*grid, c, 0));
        for (int r = 0; r < 3; ++r) {
            QAccessibleInterface *cell = table->cellAt(r, c);
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->text(QAccessible::Name), CellText(*grid, c, r + 1));
            // The child index counts row by row with the heading first, so table cell (1, 2) is
            // child 2 * 3 + 2 = 8. The index and the lookup below must be inverses of each other.
            QCOMPARE(iface->indexOfChild(cell), (r + 1) * 3 + c);
            // Compares pointers: both ways to a cell must lead to the same interface object, not
            // to two that merely read alike.
            QCOMPARE(iface->child((r + 1) * 3 + c), cell);
            QCOMPARE(cell->parent(), iface);
        }
    }
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("1,234,567.00"));
    QCOMPARE(table->cellAt(1, 2)->text(QAccessible::Name), QStringLiteral("-2.50"));
    QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Name), QStringLiteral("Totals"));
    QCOMPARE(table->rowDescription(1), QStringLiteral("12:00 pm"));
    // One past the last row or column gives null, and so does a negative child index, instead of
    // reaching outside the cells.
    QVERIFY(!table->cellAt(3, 0));
    QVERIFY(!table->cellAt(0, 3));
    QVERIFY(!iface->child(-1));

    // A cell is where it is drawn, and found there.
    QAccessibleInterface *cell = table->cellAt(1, 2);
    // Table row 1 is grid row 2, because the grid counts its heading.
    const QRect drawn = grid->VisibleCellRect(2, 2);
    QCOMPARE(cell->rect(), QRect(grid->GridLayout()->mapToGlobal(drawn.topLeft()), drawn.size()));
    // childAt() takes screen coordinates, as rect() returns them, so the centre of a cell must
    // lead back to that same cell.
    QCOMPARE(iface->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

    // Cells written later are read live.
    grid->CellText(1, 1, QStringLiteral("n/a"));
    // The interface was queried before the text was changed, so an answer kept from an earlier
    // call would fail here.
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("n/a"));
}

void tst_PanelAccessibility::grid_cellsKnowTheirHeadersAndPlaces()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get());
    // The page is not shown in this test: headers and positions come from the figures and need no
    // window.
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(grid->GridLayout())->tableInterface();

    QAccessibleTableCellInterface *cell = table->cellAt(1, 2)->tableCellInterface();
    QVERIFY(cell);
    QCOMPARE(cell->rowIndex(), 1);
    QCOMPARE(cell->columnIndex(), 2);
    QCOMPARE(cell->rowExtent(), 1);
    QCOMPARE(cell->columnExtent(), 1);
    // The headers are themselves cells, so they are compared by the names they give: the heading
    // of the column and the time at the start of the row.
    QCOMPARE(Texts(cell->columnHeaderCells()), QStringList{QStringLiteral("Store 2")});
    QCOMPARE(Texts(cell->rowHeaderCells()), QStringList{QStringLiteral("12:00 pm")});
    QCOMPARE(cell->table(), QAccessible::queryAccessibleInterface(grid->GridLayout()));
    // The label column heads its rows, its own cells included.
    QCOMPARE(table->cellAt(1, 0)->tableCellInterface()->rowHeaderCells(), QList<QAccessibleInterface *>{table->cellAt(1, 0)});
}

void tst_PanelAccessibility::grid_comparisonHeadings_nameTheOtherDay()
{
    // As a comparison writes them: a change column and a row of the other day, their
    // headings shown short and noted in words.
    auto figures = std::make_unique<TcvGridFigures>();
    // One heading row and one body row. The figures are filled before the grid exists and are
    // handed over to it as a whole.
    figures->SetRowCount(2);
    figures->AddColumn(QStringLiteral("Store"), 70, TcvDataType::cdtText, false);
    figures->AddColumn(QStringLiteral("Change"), 70, TcvDataType::cdtPercent, false);
    // The heading cell itself still shows "Change"; the note is what a screen reader is to get in
    // its place.
    figures->CellNote(1, 0, QStringLiteral("Net Sales change against Wed, Dec 9"));
    figures->CellText(0, 1, QStringLiteral("Last week"));
    figures->CellNote(0, 1, QStringLiteral("Last week, Wed, Dec 9"));
    // The amount, 12.3, is stored along with a text of its own. The pattern alone would give
    // "12.3%", so the arrow expected further down proves that the given text is shown.
    figures->CellNumberText(1, 1, Amount::FromUnits(123000), QStringLiteral("#,##0.0%"), QStringLiteral("\u25B2 12.3%"),
                            TcvTone::Good, QStringLiteral("Up 12.3% on Wed, Dec 9"));
    auto page = MakePage();
    // Ownership of the figures passes to the grid here, so the local pointer must not be used
    // afterwards.
    TcvReportGrid grid(page.get(), 1, std::move(figures));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.GridLayout());
    QAccessibleTableCellInterface *cell = iface->tableInterface()->cellAt(0, 1)->tableCellInterface();
    // A noted heading is named by its note, and an arrow or a short label is not left to explain
    // itself. For a value cell it is the other way round: the name is the text shown and the note
    // becomes the description.
    QCOMPARE(Texts(cell->columnHeaderCells()), QStringList{QStringLiteral("Net Sales change against Wed, Dec 9")});
    QCOMPARE(Texts(cell->rowHeaderCells()), QStringList{QStringLiteral("Last week, Wed, Dec 9")});
    // The cell reads as shown, and says in words what it means.
    QAccessibleInterface *change = iface->tableInterface()->cellAt(0, 1);
    QCOMPARE(change->text(QAccessible::Name), QStringLiteral("\u25B2 12.3%"));
    QCOMPARE(change->text(QAccessible::Description), QStringLiteral("Up 12.3% on Wed, Dec 9"));
}

void tst_PanelAccessibility::grid_currentCellMoves_sayWhereItWent()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QWidget *area = grid->GridLayout();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(area);

    area->setFocus(Qt::TabFocusReason);
    QVERIFY(area->hasFocus());
    // Before any key is pressed the current cell is the first body cell of the label column, not
    // the heading.
    QCOMPARE(iface->focusChild()->text(QAccessible::Name), QStringLiteral("11:00 am"));
    QVERIFY(iface->focusChild()->state().focused);

    // Taking the focus may have sent events of its own; dropping them makes sure that the next one
    // found comes from the key.
    ClearEvents();
    QTest::keyClick(area, Qt::Key_Right);
    // The event carries the child index, heading row included: grid row 1, column 1 is child 4.
    // Down then adds one row of three, giving 7.
    QCOMPARE(LastFocusChild(area), 1 * 3 + 1);
    QCOMPARE(iface->child(LastFocusChild(area))->text(QAccessible::Name), QStringLiteral("1,234,567.00"));
    QTest::keyClick(area, Qt::Key_Down);
    QCOMPARE(LastFocusChild(area), 2 * 3 + 1);
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End goes to the last column of the totals row, child 11, which is the last of the
    // twelve.
    QCOMPARE(LastFocusChild(area), 3 * 3 + 2);
    QCOMPARE(iface->focusChild(), iface->tableInterface()->cellAt(2, 2));
    QVERIFY(!iface->tableInterface()->cellAt(0, 0)->state().focused);

    // Without the focus the grid says nothing.
    area->clearFocus();
    // Cleared after the focus is given up, so that events from losing it do not count as the grid
    // speaking.
    ClearEvents();
    // The current cell was at the bottom right, so this is a real move and the silence is not just
    // due to nothing having changed.
    grid->SetCurrentCell(0, 1);
    QCOMPARE(LastFocusChild(area), -2);
    QVERIFY(!iface->focusChild());
}

void tst_PanelAccessibility::grid_selectionAndScrolledOutCells()
{
    auto page = MakePage();
    // Thirty stores of 80 and the label column of 70 make 2470, far more than the view width of
    // 500, so column 25 cannot be in view.
    auto grid = MakeGrid(page.get(), 30);
    grid->SetViewWidth(500);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(grid->GridLayout())->tableInterface();

    QVERIFY(!table->cellAt(0, 1)->state().offscreen);
    QVERIFY(table->cellAt(0, 25)->state().offscreen);
    // A cell out of view has an empty rectangle and is marked offscreen, so nothing points to a
    // place where it is not drawn.
    QVERIFY(table->cellAt(0, 25)->rect().isEmpty());
    // The texts of cells out of view are still there.
    QCOMPARE(table->cellAt(0, 25)->text(QAccessible::Name), CellText(*grid, 25, 1));

    QVERIFY(table->selectRow(1));
    QCOMPARE(table->selectedRows(), QList<int>{1});
    // The label cell counts too: 30 stores and the time make 31.
    QCOMPARE(table->selectedCellCount(), 31);
    QVERIFY(table->cellAt(1, 30)->tableCellInterface()->isSelected());
    QVERIFY(!table->cellAt(0, 30)->tableCellInterface()->isSelected());
    QVERIFY(table->selectColumn(3));
    // Selecting a column replaces the selected row instead of adding to it. Only the three cells
    // of the column remain, two hours and the total, without the heading.
    QCOMPARE(table->selectedColumns(), QList<int>{3});
    QCOMPARE(Texts(table->selectedCells()).size(), 3);
}

void tst_PanelAccessibility::chart_namedByTitle_describedByFigures_data()
{
    QTest::addColumn<bool>("pie");
    QTest::addColumn<QString>("description");
    // A pie names each slice with its own value, even one of zero, and writes dollars.
    QTest::newRow("pie: every slice")
        << true << QStringLiteral("Downtown: $1,234,567.00; Airport: $250.50; Mall: $0.00");
    // A line chart would have too many points to read out, so each series is summed up: 1234567 +
    // 50 is 1,234,617.00. These figures carry no dollar sign.
    QTest::newRow("lines: total per series")
        << false << QStringLiteral("Downtown total: 1,234,617.00; Airport total: 750.50");
}

void tst_PanelAccessibility::chart_namedByTitle_describedByFigures()
{
    QFETCH(bool, pie);
    QFETCH(QString, description);

    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1);
    graph.SetTitle(QStringLiteral("Sales by Store"));
    if (pie) {
        graph.SetStyle(TcvSeriesType::Pie);
        graph.AddPieSlice(QStringLiteral("Downtown"), 1234567);
        graph.AddPieSlice(QStringLiteral("Airport"), 250.5);
        graph.AddPieSlice(QStringLiteral("Mall"), 0);
    } else {
        // AddSeries() returns the handle by which AddXY() assigns a point to its series.
        const int a = graph.AddSeries(QStringLiteral("Downtown"));
        const int b = graph.AddSeries(QStringLiteral("Airport"));
        graph.AddXY(a, QStringLiteral("11am"), 11, 1234567);
        graph.AddXY(a, QStringLiteral("12pm"), 12, 50);
        graph.AddXY(b, QStringLiteral("12pm"), 12, 750.5);
    }
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(graph.ChartView());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Chart);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Sales by Store"));
    QCOMPARE(iface->text(QAccessible::Description), description);
    // The table is offered as an action of the chart's interface, so it can be reached without the
    // context menu.
    QVERIFY(iface->actionInterface()->actionNames().contains(QStringLiteral("Show as table")));
    // Strong focus lets the chart be reached with Tab as well as by a click.
    QCOMPARE(graph.ChartView()->focusPolicy(), Qt::StrongFocus);
}

void tst_PanelAccessibility::chart_showAsTable_showsTheFiguresAsAGrid()
{
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1);
    graph.SetTitle(QStringLiteral("Hourly Sales"));
    // The title of the x axis becomes the heading of the label column in the table.
    graph.SetXTitle(QStringLiteral("Time"));
    const int a = graph.AddSeries(QStringLiteral("Downtown"));
    const int b = graph.AddSeries(QStringLiteral("Airport"));
    graph.AddXY(a, QStringLiteral("11am"), 11, 1234567);
    graph.AddXY(a, QStringLiteral("12pm"), 12, 50);
    // Airport has no point at 11am. The table still has a row for each label of any series, and
    // leaves this cell empty rather than writing 0.00.
    graph.AddXY(b, QStringLiteral("12pm"), 12, 750.5);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    // The entry is the chart's own context-menu entry.
    QAction *action = graph.ShowAsTableAction();
    QVERIFY(graph.ChartView()->actions().contains(action));
    QCOMPARE(action->text(), QStringLiteral("Show as table"));
    // The trigger returns while the dialog is open. A dialog that ran its own event loop would
    // hold the test here.
    action->trigger();

    QDialog *dialog = nullptr;
    // The test has no pointer to the dialog, so it is looked up among the top-level windows by its
    // object name. Hidden ones are passed over.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("ChartTableDialog") && w->isVisible())
            dialog = qobject_cast<QDialog *>(w);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Hourly Sales"));
    QWidget *area = dialog->findChild<QWidget *>(QStringLiteral("GridLayout"));
    QVERIFY(area);
    // Focus arrives only once the window is active, which takes some turns of the event loop, so
    // this waits for it.
    QTRY_VERIFY(area->hasFocus());
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(area)->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 3);
    // One row per x label and no totals row.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnDescription(0), QStringLiteral("Time"));
    QCOMPARE(table->columnDescription(2), QStringLiteral("Airport"));
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("11am"));
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("1,234,567.00"));
    QCOMPARE(table->cellAt(0, 2)->text(QAccessible::Name), QString()); // no point there
    QCOMPARE(table->cellAt(1, 2)->text(QAccessible::Name), QStringLiteral("750.50"));

    // Escape closes it, and it goes.
    QPointer<QDialog> guard(dialog);
    // The key goes to the grid, where the focus is, and not to the dialog: the grid must let
    // Escape through for the dialog to close.
    QTest::keyClick(area, Qt::Key_Escape);
    // The guard turns null only when the dialog is destroyed, so closing that merely hides it
    // would fail. The deletion may come later from the event loop, hence the waiting.
    QTRY_VERIFY(!guard);
}

void tst_PanelAccessibility::chart_wheelGoesOnToThePage()
{
    // The page has to be taller than the view, or the scroll bar would have no range and could not
    // move from 0.
    ScrolledPage scrolled({800, 300}, {780, 2000});
    QScrollArea &view = scrolled.box;
    QWidget *page = scrolled.page;
    TcvReportGraph graph(page, 1);
    graph.AddPieSlice(QStringLiteral("Downtown"), 10);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // A chart view is a scroll area, and wheel events reach such a widget at its viewport.
    QWidget *target = graph.ChartView()->viewport();
    const QPoint at = target->rect().center();
    // -120 is one notch of a common mouse wheel towards the user, which scrolls down.
    QWheelEvent down(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Sent straight to the viewport, the event climbs to the parents only as long as the widgets
    // on the way ignore it. If the chart accepted it, the page would stay where it is.
    QApplication::sendEvent(target, &down);
    QVERIFY(view.verticalScrollBar()->value() > 0);
}

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(tst_PanelAccessibility)
#include "tst_panel_accessibility.moc"
