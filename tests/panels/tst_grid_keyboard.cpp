// The grid without a mouse and wider than its room: the current cell, the selection and
// copying from the keyboard and the mouse; sideways scrolling with the first column in
// place; the focus frame and the page following the focus.

#include "panel_test_helpers.h"

#include "panels/report_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// A grid of a label column and nStores amount columns; row r of store s reads r.s0
// (1.10, 2.30 ...), labels read "Row r".
std::unique_ptr<TcvReportGrid> MakeGrid(QWidget *page, int nStores, int nRows = 4)
{
    // Both fixtures in these tests set the row count first and fill cells only once their columns
    // exist.
    auto grid = std::make_unique<TcvReportGrid>(page, 1);
    grid->SetTitle(QStringLiteral("Hourly Sales"));
    // Row 0 is the header, filled by the column titles, so nRows body rows need nRows + 1 rows and
    // run from 1 to nRows.
    grid->SetRowCount(nRows + 1);
    grid->AddColumn(QStringLiteral("Time"), 70, TcvDataType::cdtText, false);
    for (int s = 0; s < nStores; ++s)
        grid->AddColumn(QStringLiteral("Store %1").arg(s + 1), 80, TcvDataType::cdtDollar, false);
    for (int r = 1; r <= nRows; ++r) {
        grid->CellText(0, r, QStringLiteral("Row %1").arg(r));
        // Ten thousand units make one whole. Row 2 of the first store gets 2 * 10000 + 1 * 1000 =
        // 21000 units, which the pattern shows as 2.10.
        for (int s = 0; s < nStores; ++s)
            grid->CellNumber(s + 1, r, Amount::FromUnits(qint64(r) * 10000 + qint64(s + 1) * 1000), QStringLiteral("#,##0.00"));
    }
    return grid;
}

QImage Render(QWidget *w)
{
    // A new QImage holds undefined pixels. Without the white fill, two renders of the same widget
    // could differ wherever the widget paints nothing.
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w->render(&image);
    return image;
}

} // namespace

// Each test builds its own page and grid. The page is declared before the grid, so the grid is
// destroyed first and its parent widget outlives it.
class tst_GridKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_moveTheCurrentCell_data();
    void keys_moveTheCurrentCell();
    void copy_putsTheSelectionOnTheClipboardAsTabSeparatedText();
    void copy_cleansCellsAsTheMenusCopyDoes();
    void mouse_clickAndDragSelect();
    void wideGrid_scrollsSidewaysWithTheFirstColumnInPlace();
    void wideGrid_keepsTheTotalAtTheRightEdge();
    void wideGrid_followsTheViewWidth();
    void focus_showsAFrameAndScrollsThePanelIntoView();
    void pageDown_scrollsThePageToTheCurrentCell();
    void wheel_goesOnToThePage();
};

void tst_GridKeyboard::keys_moveTheCurrentCell_data()
{
    // Cells are given as QPoint(column, row) and selections as QRect(first column, first row,
    // columns, rows), so QRect(1, 1, 2, 2) covers columns 1 and 2 of rows 1 and 2.
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QList<int>>("keys"); // key | modifiers
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QRect>("selection");

    const int shift = int(Qt::ShiftModifier);
    const int ctrl = int(Qt::ControlModifier);
    // 4 columns (label + 3 stores), rows 1 .. 4.
    QTest::newRow("right") << QPoint(0, 1) << QList<int>{Qt::Key_Right} << QPoint(1, 1) << QRect(1, 1, 1, 1);
    QTest::newRow("left stops at the first column") << QPoint(0, 2) << QList<int>{Qt::Key_Left} << QPoint(0, 2) << QRect(0, 2, 1, 1);
    // Row 0 is the header and cannot become current, so row 1 is the top.
    QTest::newRow("up stops below the header") << QPoint(2, 1) << QList<int>{Qt::Key_Up} << QPoint(2, 1) << QRect(2, 1, 1, 1);
    QTest::newRow("down stops at the last row") << QPoint(1, 4) << QList<int>{Qt::Key_Down} << QPoint(1, 4) << QRect(1, 4, 1, 1);
    QTest::newRow("home") << QPoint(2, 3) << QList<int>{Qt::Key_Home} << QPoint(0, 3) << QRect(0, 3, 1, 1);
    QTest::newRow("end") << QPoint(1, 2) << QList<int>{Qt::Key_End} << QPoint(3, 2) << QRect(3, 2, 1, 1);
    QTest::newRow("ctrl+home") << QPoint(2, 3) << QList<int>{Qt::Key_Home | ctrl} << QPoint(0, 1) << QRect(0, 1, 1, 1);
    QTest::newRow("ctrl+end") << QPoint(1, 2) << QList<int>{Qt::Key_End | ctrl} << QPoint(3, 4) << QRect(3, 4, 1, 1);
    QTest::newRow("page down, no page: clamped") << QPoint(1, 1) << QList<int>{Qt::Key_PageDown} << QPoint(1, 4) << QRect(1, 4, 1, 1);
    QTest::newRow("page up") << QPoint(1, 4) << QList<int>{Qt::Key_PageUp} << QPoint(1, 1) << QRect(1, 1, 1, 1);
    // The starting cell stays the anchor while Shift is held: the current cell goes to (2, 1) and
    // then (2, 2), and the selection spans both corners.
    QTest::newRow("shift+arrows extend") << QPoint(1, 1) << QList<int>{Qt::Key_Right | shift, Qt::Key_Down | shift}
                                         << QPoint(2, 2) << QRect(1, 1, 2, 2);
    // The current cell passes to the left of the anchor in column 2. The rectangle is still given
    // from its left edge: columns 0 to 2, width 3.
    QTest::newRow("shift back over the anchor") << QPoint(2, 2) << QList<int>{Qt::Key_Left | shift, Qt::Key_Left | shift}
                                                << QPoint(0, 2) << QRect(0, 2, 3, 1);
    // Shift+Down leads to (1, 2). The plain Right goes on from there, not from the anchor, and
    // ends in (2, 2) with a single cell selected.
    QTest::newRow("plain arrow drops the selection") << QPoint(1, 1)
                                                     << QList<int>{Qt::Key_Down | shift, Qt::Key_Right}
                                                     << QPoint(2, 2) << QRect(2, 2, 1, 1);
    // Everything but the header is selected, and the current cell moves to the last corner
    // wherever it was before.
    QTest::newRow("ctrl+a") << QPoint(1, 2) << QList<int>{Qt::Key_A | ctrl} << QPoint(3, 4) << QRect(0, 1, 4, 4);
}

void tst_GridKeyboard::keys_moveTheCurrentCell()
{
    QFETCH(QPoint, start);
    QFETCH(QList<int>, keys);
    QFETCH(QPoint, current);
    QFETCH(QRect, selection);

    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 3);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QWidget *area = grid->GridLayout();
    area->setFocus(Qt::TabFocusReason);
    // Without the third argument this also sets the anchor, from which the Shift rows extend.
    grid->SetCurrentCell(start.x(), start.y());
    // The modifier mask covers only the top bits, above the values of the keys, so one int splits
    // cleanly: Key_End | ctrl becomes Key_End pressed with Control.
    for (int key : keys)
        QTest::keyClick(area, Qt::Key(key & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask)));
    QCOMPARE(grid->CurrentCell(), current);
    QCOMPARE(grid->Selection(), selection);
}

void tst_GridKeyboard::copy_putsTheSelectionOnTheClipboardAsTabSeparatedText()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 3);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QWidget *area = grid->GridLayout();
    area->setFocus(Qt::TabFocusReason);

    grid->SetCurrentCell(0, 1);
    QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
    // Each copied row ends with a line break, the last one and a single cell included.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Row 1\n"));

    // Two Shift steps stretch the selection from (0, 1) to (1, 2), which gives two rows of two
    // fields.
    QTest::keyClick(area, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(area, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
    // The texts as shown, grouped and with two decimals.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Row 1\t1.10\nRow 2\t2.10\n"));
}

void tst_GridKeyboard::copy_cleansCellsAsTheMenusCopyDoes()
{
    auto page = MakePage();
    // One store and two rows make a body of 2 x 2 cells. Three of them are overwritten below; the
    // fourth keeps its 2.10 and shows that ordinary cells pass unchanged.
    auto grid = MakeGrid(page.get(), 1, 2);
    grid->CellText(0, 1, QStringLiteral(" =HYPERLINK(\"x\")\tnext\nline"));
    // -12345000 units are -1234.5, shown as -1,234.50. The cell is written as a number, which is
    // why its minus gets no quote in the copy.
    grid->CellNumber(1, 1, Amount::FromUnits(-12345000), QStringLiteral("#,##0.00"));
    grid->CellText(0, 2, QStringLiteral("\uFF0B1"));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QWidget *area = grid->GridLayout();
    area->setFocus(Qt::TabFocusReason);

    grid->SetCurrentCell(0, 1);
    // With true the anchor stays at (0, 1) and only the current cell moves, so all four body cells
    // are selected.
    grid->SetCurrentCell(1, 2, true);
    QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
    // A text that a spreadsheet would run is guarded, its own tab and line break do not
    // split the table, and a negative figure stays a number.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("' =HYPERLINK(\"x\") next line\t-1,234.50\n'\uFF0B1\t2.10\n"));
}

void tst_GridKeyboard::mouse_clickAndDragSelect()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 3);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QWidget *area = grid->GridLayout();

    const QPoint from = grid->VisibleCellRect(1, 1).center();
    const QPoint to = grid->VisibleCellRect(2, 3).center();
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    // Nothing has set the focus before, so it must come from the press. Key presses would not
    // reach the grid after a click otherwise.
    QVERIFY(area->hasFocus());
    QCOMPARE(grid->CurrentCell(), QPoint(1, 1));
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    QCOMPARE(grid->CurrentCell(), QPoint(2, 3));
    // From (1, 1) to (2, 3) are two columns and three rows, both end cells counted.
    QCOMPARE(grid->Selection(), QRect(1, 1, 2, 3));

    // Shift+click extends from the anchor; a click on the header picks the first row.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, grid->VisibleCellRect(3, 2).center());
    // The anchor of the drag is still (1, 1), so the selection is measured from there to (3, 2),
    // not from the drag's last cell.
    QCOMPARE(grid->Selection(), QRect(1, 1, 3, 2));
    QTest::mouseClick(area, Qt::LeftButton, {}, grid->VisibleCellRect(2, 0).center());
    QCOMPARE(grid->CurrentCell(), QPoint(2, 1));
    // A point outside the area gives (-1, -1), not the nearest cell. Callers have to check for it
    // before using the result as an index.
    QCOMPARE(grid->CellAt(QPoint(-1, 5)), QPoint(-1, -1));
}

void tst_GridKeyboard::wideGrid_scrollsSidewaysWithTheFirstColumnInPlace()
{
    auto page = MakePage(900, 600);
    auto grid = MakeGrid(page.get(), 40);
    // Read before a view width is set, so these are the size of the whole grid. With a label of 70
    // and 40 stores of 80 it is at least 3270 wide.
    const float fullWidth = grid->Width();
    const float fullHeight = grid->Height();
    QCOMPARE(grid->ContentWidth(), fullWidth);
    QVERIFY(fullWidth > 3000);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    // The limit changes only the width the panel takes up; ContentWidth still reports all the
    // columns.
    grid->SetViewWidth(600);
    QCOMPARE(grid->Width(), 600.0f);
    QCOMPARE(grid->ContentWidth(), fullWidth);
    QScrollBar *bar = grid->HorizontalBar();
    QVERIFY(!bar->isHidden());
    // The bar covers what does not fit. The difference is rounded up, since rounding down could
    // leave a fraction of a pixel at the right edge out of reach.
    QCOMPARE(bar->maximum(), int(std::ceil(fullWidth - 600)));
    // The bar stands below the rows: the panel is that much higher.
    QCOMPARE(grid->Height(), fullHeight + float(bar->sizeHint().height()) + 1);
    QVERIFY(bar->geometry().top() >= grid->GridLayout()->geometry().bottom());

    QWidget *area = grid->GridLayout();
    area->clearFocus(); // the current cell is drawn only with the focus
    const int firstColumnRight = grid->VisibleCellRect(0, 1).right();
    const QImage before = Render(area);
    // At offset 0 the fifth store starts near 70 + 4 * 80 = 390 and is inside the 600. The
    // thirtieth starts near 2390, and a column out of view gives an empty rectangle.
    QVERIFY(!grid->VisibleCellRect(5, 1).isEmpty());
    QVERIFY(grid->VisibleCellRect(30, 1).isEmpty());

    area->setFocus(Qt::TabFocusReason);
    grid->SetCurrentCell(0, 1);
    // End has to move the current cell and also scroll to it, here all the way to the end of the
    // bar.
    QTest::keyClick(area, Qt::Key_End);
    QCOMPARE(grid->CurrentCell(), QPoint(40, 1));
    QCOMPARE(grid->ScrollX(), bar->maximum());
    const QRect last = grid->VisibleCellRect(40, 1);
    QVERIFY(!last.isEmpty());
    QVERIFY(last.right() < area->width());
    QVERIFY(grid->VisibleCellRect(5, 1).isEmpty());
    // CellAt must undo what VisibleCellRect does: add the offset for scrolling columns, but not
    // for the first column, which the next check covers.
    QCOMPARE(grid->CellAt(last.center()), QPoint(40, 1));
    QCOMPARE(grid->CellAt(grid->VisibleCellRect(0, 2).center()), QPoint(0, 2));

    // The first column (labels and its header) is drawn where it was; the rest moved.
    area->clearFocus();
    grid->SetScrollX(bar->maximum());
    // Taken without the focus like the first picture, so the scroll offset is the only difference
    // between the two.
    const QImage after = Render(area);
    QCOMPARE(after.copy(0, 0, firstColumnRight, area->height()), before.copy(0, 0, firstColumnRight, area->height()));
    // This strip lies wholly to the right of the first column. It must differ, or equal pictures
    // would also pass the check above when nothing had scrolled.
    QVERIFY(after.copy(firstColumnRight + 2, 0, 300, area->height())
            != before.copy(firstColumnRight + 2, 0, 300, area->height()));

    // Home brings the first store back into view.
    area->setFocus(Qt::TabFocusReason);
    grid->SetCurrentCell(40, 1);
    QTest::keyClick(area, Qt::Key_Home);
    // Home makes the label column current, and Right the first store. That store fits whole beside
    // the fixed column only at offset 0.
    QTest::keyClick(area, Qt::Key_Right);
    QCOMPARE(grid->ScrollX(), 0);
}

void tst_GridKeyboard::wideGrid_keepsTheTotalAtTheRightEdge()
{
    auto page = MakePage(900, 600);
    auto grid = MakeGrid(page.get(), 40);
    // The label is column 0 and the stores are 1 to 40, so Total becomes column 41 and Change
    // column 42.
    grid->AddColumn(QStringLiteral("Total"), 100, TcvDataType::cdtDollar, true);
    grid->AddColumn(QStringLiteral("Change"), 80, TcvDataType::cdtPercent, false);
    for (int r = 1; r <= 4; ++r) {
        grid->CellText(41, r, QStringLiteral("T%1").arg(r));
        grid->CellText(42, r, QStringLiteral("C%1").arg(r));
    }
    // Pins the last two columns, counted from the right, so it is set when both have been added.
    grid->SetFixedTrailing(2);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    grid->SetViewWidth(600);
    QWidget *area = grid->GridLayout();
    QScrollBar *bar = grid->HorizontalBar();
    QVERIFY(!bar->isHidden());

    // Scrolled to the first stores and to the last: Total and Change stand at the right
    // edge in both, and a click there finds them.
    for (int scroll : {0, bar->maximum() / 2, bar->maximum()}) {
        grid->SetScrollX(scroll);
        const QRect total = grid->VisibleCellRect(41, 1);
        const QRect change = grid->VisibleCellRect(42, 1);
        // The full 100 pixels show that the total itself is not cut, whatever the offset.
        QCOMPARE(total.width(), 100);
        // A few pixels are left open for lines and rounding: Change ends within three pixels of
        // the right edge, and the gap between the two columns is at most two.
        QVERIFY(change.right() < area->width() && change.right() >= area->width() - 3);
        QVERIFY(change.left() > total.right() && change.left() <= total.right() + 2);
        QCOMPARE(grid->CellAt(total.center()), QPoint(41, 1));
        QCOMPARE(grid->CellAt(change.center()), QPoint(42, 1));
        // A store sliding under the total is cut where the total begins.
        for (int c = 1; c <= 40; ++c) {
            const QRect store = grid->VisibleCellRect(c, 1);
            // A store is either out of view or covered, which gives an empty rectangle, or its
            // visible part ends before the total. Overlapping rectangles would make a click
            // ambiguous.
            QVERIFY(store.isEmpty() || store.right() < total.left());
        }
    }
    // At the far end the last store meets the total; the keyboard reaches both.
    QVERIFY(!grid->VisibleCellRect(40, 1).isEmpty());
    area->setFocus(Qt::TabFocusReason);
    grid->SetCurrentCell(0, 1);
    // The loop leaves the grid at the far end, so going to the first store has to bring the offset
    // back to 0.
    QTest::keyClick(area, Qt::Key_Right);
    QCOMPARE(grid->ScrollX(), 0);
    QTest::keyClick(area, Qt::Key_End);
    QCOMPARE(grid->CurrentCell(), QPoint(42, 1));
    QCOMPARE(grid->ScrollX(), 0); // the change column is always in view: nothing scrolls
    QTest::keyClick(area, Qt::Key_Left);
    // From column 42 over 41 to 40. Column 40 is the first of these that scrolls, and showing it
    // takes the whole range of the bar.
    QTest::keyClick(area, Qt::Key_Left);
    QCOMPARE(grid->CurrentCell(), QPoint(40, 1));
    QCOMPARE(grid->ScrollX(), bar->maximum());
    // Scrolling has to stop at the left edge of the total, not at that of the area, or the last
    // store would be current but covered.
    QVERIFY(grid->VisibleCellRect(40, 1).right() < grid->VisibleCellRect(41, 1).left());
}

void tst_GridKeyboard::wideGrid_followsTheViewWidth()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 3);
    const float fullWidth = grid->Width();
    const float fullHeight = grid->Height();

    // Room enough: nothing changes.
    grid->SetViewWidth(fullWidth + 100);
    QCOMPARE(grid->Width(), fullWidth);
    QCOMPARE(grid->Height(), fullHeight);
    // The page is not shown in this test, so isVisible would be false in any case. isHidden gives
    // the bar's own state.
    QVERIFY(grid->HorizontalBar()->isHidden());

    grid->SetViewWidth(200);
    QCOMPARE(grid->Width(), 200.0f);
    QVERIFY(!grid->HorizontalBar()->isHidden());
    // An offset other than 0, so that the check for 0 further down proves a reset.
    grid->SetScrollX(40);

    // Re-scaled, the grid keeps to the room given; without a limit it is whole again.
    grid->SetScaleFactor(2);
    QCOMPARE(grid->Width(), 200.0f);
    // A width of 0 means no limit. The grid takes its full width at the present scale, the bar
    // goes away and the offset returns to 0, as nothing is left to scroll.
    grid->SetViewWidth(0);
    QCOMPARE(grid->Width(), grid->ContentWidth());
    QVERIFY(grid->HorizontalBar()->isHidden());
    QCOMPARE(grid->ScrollX(), 0);
    grid->SetScaleFactor(1);
    // Back at factor 1 the first size must return exactly, so neither the limit nor the larger
    // scale may leave anything behind.
    QCOMPARE(grid->Width(), fullWidth);
    QCOMPARE(grid->Height(), fullHeight);
}

void tst_GridKeyboard::focus_showsAFrameAndScrollsThePanelIntoView()
{
    // The view is 300 high and the second panel starts at 800, so it is out of sight until the
    // page scrolls.
    ScrolledPage scrolled({700, 300}, {680, 1000});
    QScrollArea &view = scrolled.box;
    QWidget *page = scrolled.page;
    auto first = MakeGrid(page, 3);
    auto second = MakeGrid(page, 3);
    second->SetTop(800);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The frame is found by its object name, so the name in the panel and the one here must stay
    // the same. The check for null comes before its first use.
    QWidget *frame = second->MainLayout()->findChild<QWidget *>(QStringLiteral("FocusFrame"));
    QVERIFY(frame);
    QVERIFY(frame->isHidden());
    QCOMPARE(view.verticalScrollBar()->value(), 0);

    first->GridLayout()->setFocus(Qt::OtherFocusReason);
    // Tab must leave the grid for the next panel, not move between cells.
    QTest::keyClick(first->GridLayout(), Qt::Key_Tab);
    QTRY_VERIFY(second->GridLayout()->hasFocus());
    QVERIFY(frame->isVisible());
    // A child's geometry is relative to its parent, so equality with the panel's own rectangle
    // means that the frame surrounds all of it.
    QCOMPARE(frame->geometry(), second->MainLayout()->rect());
    // The whole panel is in view.
    const int top = second->MainLayout()->mapTo(page, QPoint(0, 0)).y();
    QTRY_VERIFY(view.verticalScrollBar()->value() > 0);
    // The bar's value is the topmost line of the page in view. The panel is whole when it starts
    // no higher than that line and ends no lower than value plus viewport height.
    QVERIFY(view.verticalScrollBar()->value() <= top);
    QVERIFY(view.verticalScrollBar()->value() + view.viewport()->height() >= top + second->MainLayout()->height());

    // Qt reports Shift+Tab as the key Backtab with Shift still set, so both are sent.
    QTest::keyClick(second->GridLayout(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(first->GridLayout()->hasFocus());
    QVERIFY(frame->isHidden());
    QTRY_COMPARE(view.verticalScrollBar()->value(), 0);
}

void tst_GridKeyboard::pageDown_scrollsThePageToTheCurrentCell()
{
    ScrolledPage scrolled({700, 300}, {680, 2000});
    QScrollArea &view = scrolled.box;
    QWidget *page = scrolled.page;
    // Sixty rows are enough for two page steps without being stopped at the last row.
    auto grid = MakeGrid(page, 3, 60);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget *area = grid->GridLayout();
    area->setFocus(Qt::TabFocusReason);
    grid->SetCurrentCell(1, 1);

    QTest::keyClick(area, Qt::Key_PageDown);
    // A row is 22 high, and a step is one row less than fits, so that one row stays as a link. A
    // viewport of 298 gives 298 / 22 - 1 = 12, and the cell goes from row 1 to 13 and 25.
    const int rows = view.viewport()->height() / 22 - 1;
    QCOMPARE(grid->CurrentCell(), QPoint(1, 1 + rows));
    QTest::keyClick(area, Qt::Key_PageDown);
    QCOMPARE(grid->CurrentCell(), QPoint(1, 1 + 2 * rows));
    // The cell is converted from the area's to the page's coordinates, which the scroll bar's
    // value uses. Only the height matters, so a width of 1 will do.
    const QRect cell(area->mapTo(page, grid->VisibleCellRect(1, 1 + 2 * rows).topLeft()), QSize(1, 22));
    const int value = view.verticalScrollBar()->value();
    QVERIFY(value > 0);
    // bottom() is the last line inside the cell, hence the strict comparison with the first line
    // below the view.
    QVERIFY(cell.top() >= value && cell.bottom() < value + view.viewport()->height());
}

void tst_GridKeyboard::wheel_goesOnToThePage()
{
    ScrolledPage scrolled({700, 300}, {680, 2000});
    QScrollArea &view = scrolled.box;
    QWidget *page = scrolled.page;
    auto grid = MakeGrid(page, 40, 30);
    // With 40 stores in 600 pixels the grid can scroll sideways while the page can scroll down, so
    // each wheel direction has a target of its own.
    grid->SetViewWidth(600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget *area = grid->GridLayout();
    const QPoint at = grid->VisibleCellRect(3, 3).center();

    // An angle of 120 is one notch of a usual wheel, and a negative y turns it down. The event is
    // sent to the grid, which has to pass it on for the page to move.
    QWheelEvent down(at, area->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &down);
    QVERIFY(view.verticalScrollBar()->value() > 0);
    QCOMPARE(grid->ScrollX(), 0);

    QWheelEvent sideways(at, area->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &sideways);
    // A negative x scrolls to the right, and this time the grid handles the turn itself.
    QVERIFY(grid->ScrollX() > 0);
}

QTEST_MAIN(tst_GridKeyboard)
#include "tst_grid_keyboard.moc"
