/*
 * Checks the geometry, cell texts, cell styling and widget lifetime of TcvReportGrid against fixed
 * expected numbers, through the grid's public interface. Qt Test calls each "_data" slot first to
 * fill a table, then runs the slot of the same name once per row, reading the values back with
 * QFETCH. Each test builds its own page and its own grid on it, so no grid is shared between rows.
 * Many start from MakeGrid, whose row count and column widths are the basis for most expected
 * numbers, so changing them there means reworking those numbers. The others build a grid directly
 * because they need different columns, or none.
 */
#include "panel_test_helpers.h"

#include "panels/report_grid.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTest>

namespace {

// These values are in alpha, red, green, blue order with full alpha. They are compared with
// QColor::rgba(), which includes the alpha, so a translucent fill of the same colour would not
// match.
constexpr QRgb kHeaderFill = 0xFFD2E4E6;
constexpr QRgb kTintedFill = 0xFFE4EDF1;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Chooses which column of MakeGrid is added with its line flag set. That flag separates the
// full-height lines from the header-only ones in columnLine_length.
enum class LineOn { None, First, Last };

// The grid the layout rules are stated for: RowCount 5, columns 70, 80, 80 and 100.
std::unique_ptr<TcvReportGrid> MakeGrid(QWidget *page, float scale, bool doubleHeader = false, LineOn line = LineOn::None)
{
    // The caller owns the grid object, while its widgets are created under the page. The row count
    // of 5 includes the heading, so index 0 is the header and 1 to 4 are body rows.
    auto grid = std::make_unique<TcvReportGrid>(page, scale);
    grid->SetTitle(QStringLiteral("Hourly Sales"));
    grid->SetUseDoubleHeader(doubleHeader);
    grid->SetRowCount(5);
    grid->AddColumn(QStringLiteral("Time"), 70, TcvDataType::cdtText, line == LineOn::First);
    grid->AddColumn(QStringLiteral("Store A"), 80, TcvDataType::cdtDollar, false);
    grid->AddColumn(QStringLiteral("Store B"), 80, TcvDataType::cdtDollar, false);
    grid->AddColumn(QStringLiteral("Total"), 100, TcvDataType::cdtDollar, line == LineOn::Last);
    return grid;
}

// Flattens the texts column by column, headers included, so that two calls can be compared to show
// that no cell anywhere has changed.
QStringList AllTexts(const TcvReportGrid &grid)
{
    QStringList texts;
    for (const auto &column : grid.Columns())
        for (const auto &cell : column->RowCells())
            texts << cell.Text();
    return texts;
}

} // namespace

class tst_ReportGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs private slots in the order they are declared. A "_data" slot is not a test by
    // itself, and it is matched to its test purely by name, so both must be renamed together.
    void sizes_data();
    void sizes();
    void newGrid_keepsBaseSizeUntilColumnsExist();
    void gridWithoutColumns_keepsBaseWidthWhenRescaled();
    void cellText_widensTheColumnToShowItWhole_data();
    void cellText_widensTheColumnToShowItWhole();
    void cellText_fitsWhetherMeasuredOrNot_data();
    void cellText_fitsWhetherMeasuredOrNot();
    void columns_stackLeftAfterTheFrameLine();
    void cells_lookByRowType_data();
    void cells_lookByRowType();
    void rowCount_growsAndShrinksEveryColumn();
    void cellText_ignoresInvalidIndexes_data();
    void cellText_ignoresInvalidIndexes();
    void cellText_alignment_data();
    void cellText_alignment();
    void columnLine_length_data();
    void columnLine_length();
    void addTotalRow_addsOnlyOnce();
    void columnProperties_applyToExistingCells();
    void destruction_removesWidgetsAndSurvivesALostContainer();
};

void tst_ReportGrid::sizes_data()
{
    // The values streamed into a row must match these column types exactly, in number and order.
    // That is why the figures below carry an f suffix: a plain 336.0 is a double and would be
    // rejected for a float column.
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("rescaled"); // built at scale 1, then re-scaled
    QTest::addColumn<bool>("doubleHeader");
    QTest::addColumn<bool>("totals");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("gridHeight");
    QTest::addColumn<float>("height");
    QTest::addColumn<float>("totalLineTop"); // -1: no totals line

    // Width is 70 + 80 + 80 + 100 = 330, plus a 1-unit line per column and 2 units for the frame,
    // giving 336. Grid height is 5 rows of 22 plus 1 for the bottom line, 111. Panel height is the
    // 40-unit title plus 110, without that last unit, 150.
    QTest::newRow("scale 1") << 1.0f << false << false << false << 336.0f << 111.0f << 150.0f << -1.0f;
    QTest::newRow("scale 1, totals") << 1.0f << false << false << true << 336.0f << 133.0f << 172.0f << 110.0f;
    QTest::newRow("double header") << 1.0f << false << true << false << 336.0f << 133.0f << 172.0f << -1.0f;
    // The double header counts as two rows, so with the totals row there are 7 x 22 = 154 units of
    // rows. The totals line sits above the last row, at 6 x 22 = 132.
    QTest::newRow("double header, totals") << 1.0f << false << true << true << 336.0f << 155.0f << 194.0f << 132.0f;
    // Column widths scale but lines and frame do not: 330 x 1.5 + 6 = 501. Scaling the whole of
    // 336 would give 504 instead.
    QTest::newRow("built at 1.5") << 1.5f << false << false << false << 501.0f << 166.0f << 225.0f << -1.0f;
    QTest::newRow("re-scaled to 1.5") << 1.5f << true << false << false << 501.0f << 166.0f << 225.0f << -1.0f;
    QTest::newRow("re-scaled to 1.5, totals") << 1.5f << true << false << true << 501.0f << 199.0f << 258.0f << 165.0f;
    // Fractional sizes are kept as they are: rows are 27.5 high, so the grid is 7 x 27.5 + 1 =
    // 193.5 and the panel 50 + 192.5 = 242.5.
    QTest::newRow("re-scaled to 1.25, double header, totals")
        << 1.25f << true << true << true << 418.5f << 193.5f << 242.5f << 165.0f;
}

void tst_ReportGrid::sizes()
{
    QFETCH(float, scale);
    QFETCH(bool, rescaled);
    QFETCH(bool, doubleHeader);
    QFETCH(bool, totals);
    QFETCH(float, width);
    QFETCH(float, gridHeight);
    QFETCH(float, height);
    QFETCH(float, totalLineTop);

    auto page = MakePage();
    // A re-scaled grid starts at scale 1 and must end with the same numbers as one built at the
    // target scale. The totals row goes in before the re-scale, so its geometry is recomputed as
    // well.
    auto grid = MakeGrid(page.get(), rescaled ? 1 : scale, doubleHeader);
    if (totals)
        grid->AddTotalRow();
    if (rescaled)
        grid->SetScaleFactor(scale);

    QCOMPARE(grid->Width(), width);
    QCOMPARE(grid->Height(), height);
    QCOMPARE(grid->RowHeight(), 22 * scale);
    QCOMPARE(grid->RowCount(), totals ? 6 : 5);
    const QRect area = grid->GridLayout()->geometry();
    QCOMPARE(area.top(), qRound(40 * scale));
    // The bottom edge is rounded, not the height, so the area ends on the pixel its position calls
    // for. At 1.25 with double header and totals, 50 + 193.5 = 243.5 rounds to 244, which leaves a
    // height of 194.
    QCOMPARE(area.height(), qRound(area.top() + gridHeight) - area.top());
    QCOMPARE(area.width(), qRound(width));
    QCOMPARE(grid->TitleRect()->height(), qRound(40 * scale));
    QCOMPARE(FontUnits(grid->TitleLabel()), 13.0 * scale);
    // A failed QCOMPARE returns from the test, so the optional is dereferenced below only when it
    // holds a value. The line spans the full panel width and stays 1 unit thick at every scale in
    // the table.
    QCOMPARE(grid->TotalLine().has_value(), totals);
    if (totals)
        QCOMPARE(*grid->TotalLine(), QRectF(0, totalLineTop, width, 1));
    for (const auto &column : grid->Columns()) {
        QCOMPARE(column->RowCells().size(), size_t(totals ? 6 : 5));
        QCOMPARE(grid->CellFontSize(), 13 * scale);
        for (int r = 0; r < int(column->RowCells().size()); ++r) {
            const TcvFigureCell &cell = column->RowCells()[size_t(r)];
            // Only the double header is two rows high; every other cell, the totals cell included,
            // takes one scaled row.
            QCOMPARE(column->CellRect(r).height(), 22 * scale * (cell.RowType() == TcvRowType::rtDoubleHeader ? 2 : 1));
        }
    }
    // The root widget reaches one unit below the panel's height, for the bottom frame line.
    QCOMPARE(grid->MainLayout()->geometry().bottom() + 1, qRound(grid->Top() + 40 * scale + gridHeight));
}

void tst_ReportGrid::newGrid_keepsBaseSizeUntilColumnsExist()
{
    auto page = MakePage();
    // Scale 2 shows that the base size of 200 by 100 is not multiplied. A row count alone does not
    // start the layout either; that waits for a column.
    TcvReportGrid grid(page.get(), 2);
    grid.SetRowCount(5);
    QCOMPARE(grid.Width(), 200.0f);
    QCOMPARE(grid.Height(), 100.0f);
    QCOMPARE(grid.MainLayout()->geometry(), QRect(10, 0, 200, 100));
    // isHidden() tells whether the widget itself is hidden. isVisible() would also be false just
    // because the page is not shown, and so would prove nothing here.
    QVERIFY(grid.PanelImage()->isHidden());
    grid.SetTop(250);
    QCOMPARE(grid.MainLayout()->geometry(), QRect(10, 250, 200, 100));
}

void tst_ReportGrid::gridWithoutColumns_keepsBaseWidthWhenRescaled()
{
    // A report that is not open leaves its grid without columns: the title must stay.
    auto page = MakePage();
    TcvReportGrid grid(page.get(), 1);
    grid.SetTitle(QStringLiteral("Hourly Labor Costs"));
    // One scale above 1 and one below: the width must neither double to 400 nor shrink to 150, and
    // it must not collapse to the frame alone for lack of columns.
    for (float scale : {2.0f, 0.75f}) {
        grid.SetScaleFactor(scale);
        QCOMPARE(grid.Width(), 200.0f);
        QCOMPARE(grid.TitleLabel()->width(), 200);
    }
}

void tst_ReportGrid::cellText_widensTheColumnToShowItWhole_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("doubleHeader");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row"); // 0: the header
    QTest::addColumn<bool>("widened");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // The widened flag is checked in both directions, so a column that grows without need fails
    // just as one that cuts its text does.
    QTest::newRow("fits") << us << 1.0f << false << "12,345.67" << 1 << false;
    QTest::newRow("negative total") << us << 1.0f << false << "-$12,345,678.90" << 2 << true;
    QTest::newRow("seven digits") << us << 1.0f << false << "1,000,000,000.00" << 1 << true;
    QTest::newRow("seven digits, de") << de << 1.0f << false << "-1.234.567.890,12" << 1 << true;
    QTest::newRow("scale 2") << us << 2.0f << false << "$100,000,000.00" << 2 << true;
    QTest::newRow("scale 0.75") << us << 0.75f << false << "$100,000,000.00" << 2 << true;
    QTest::newRow("long heading") << us << 1.0f << false << "Central Station Concourse" << 0 << true;
    // A double heading uses its two lines before it widens.
    QTest::newRow("double heading on two lines") << us << 1.0f << true << "Order Count LY Variance" << 0 << false;
    QTest::newRow("double heading, long word") << us << 1.0f << true << "Concoursewesternterminalside" << 0 << true;
}

void tst_ReportGrid::cellText_widensTheColumnToShowItWhole()
{
    QFETCH(QLocale, locale);
    QFETCH(float, scale);
    QFETCH(bool, doubleHeader);
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(bool, widened);
    // The default locale is process-wide and is picked up by every QLocale() constructed
    // afterwards, so it is set before the grid exists and put back at the end.
    QLocale::setDefault(locale);
    auto page = MakePage();
    TcvReportGrid grid(page.get(), scale);
    grid.SetUseDoubleHeader(doubleHeader);
    grid.SetRowCount(2);
    grid.AddColumn(QStringLiteral("Store"), 70, TcvDataType::cdtText, false);
    // The column under test stands between two others, so when it widens, the one to its right has
    // to move along with it.
    TcvReportColumn *column = grid.AddColumn(QStringLiteral("Net"), 86, TcvDataType::cdtDollar, false);
    grid.AddColumn(QStringLiteral("Total"), 100, TcvDataType::cdtDollar, true);
    if (row == 0)
        column->SetTitle(text);
    else
        grid.CellText(1, 1, text);
    // Index 2 does not exist until the totals row is added, and CellText ignores indexes out of
    // range, so the text must be written after AddTotalRow.
    if (row == 2) {
        grid.AddTotalRow();
        grid.CellText(1, 2, text);
    }
    const float before = grid.Width();
    grid.SetScaleFactor(scale); // measured again at the same scale: nothing moves
    QCOMPARE(grid.Width(), before);

    const TcvFigureCell &cell = column->RowCells()[size_t(row)];
    QFont font = grid.GridLayout()->font();
    // CellFontSize() is in pixels, while the font takes points, and 72 points make an inch. At 96
    // dots per inch, 13 pixels become 9.75 points.
    font.setPointSizeF(grid.CellFontSize() * 72.0 / grid.GridLayout()->logicalDpiY());
    const QFontMetricsF fm(font, grid.GridLayout());
    const QRectF rect = column->CellRect(row);
    // The 1000-unit height leaves wrapped text free to run onto as many lines as it needs. The two
    // checks then compare its width and height with the real cell: a word too long to break fails
    // on width, too many lines on height.
    const QRectF needed = fm.boundingRect(QRectF(0, 0, rect.width() - TcvReportGrid::kCellRightMargin, 1000),
                                          int(cell.WordWrap() ? Qt::TextWordWrap : 0), text);
    QVERIFY2(needed.width() <= rect.width() - TcvReportGrid::kCellRightMargin, qPrintable(text));
    QVERIFY2(needed.height() <= rect.height(), qPrintable(text));
    // Growing to fit a text must not overwrite the nominal width. The real width is judged against
    // 86 x scale, for example 172 at scale 2.
    QCOMPARE(column->NormalWidth(), 86.0f);
    QCOMPARE(rect.width() > 86 * scale, widened);
    // The panel grows with its column and the last body still meets the right frame.
    QCOMPARE(grid.Columns().back()->ColLayout().right(), grid.Width() - 1);
    QLocale::setDefault(QLocale::system());
}

void tst_ReportGrid::cellText_fitsWhetherMeasuredOrNot_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("scale");

    // Most texts are placed from their characters' widths without being measured;
    // these sit at every distance from their column's edge, so each is placed both ways.
    QTest::newRow("figure") << "1,234,567.89" << 1.0f;
    QTest::newRow("figure, de") << "-1.234.567,89" << 1.0f;
    QTest::newRow("total") << "$99,999,999.99" << 1.5f;
    QTest::newRow("percent") << "-100.00%" << 0.75f;
    QTest::newRow("kerned pairs") << "AVATAR Tower Yard" << 1.0f;
    QTest::newRow("wide letters") << "WWMMWWMM" << 1.25f;
    QTest::newRow("narrow letters") << "ilililililililil" << 2.0f;
    QTest::newRow("accents") << "Zürich Hauptbahnhof Ærø" << 1.0f;
    QTest::newRow("beyond Latin-1") << "東京駅 Store" << 1.0f;
    QTest::newRow("narrow no-break space") << "1\u202F234,50" << 1.0f;
}

void tst_ReportGrid::cellText_fitsWhetherMeasuredOrNot()
{
    QFETCH(QString, text);
    QFETCH(float, scale);
    auto page = MakePage();
    QFont font = page->font();
    // The text is measured here on its own, with the cell font size of 13 x scale turned into
    // points, so the expected width does not come from the grid.
    font.setPointSizeF(13 * scale * 72.0 / page->logicalDpiY());
    const qreal width = QFontMetricsF(font, page.get()).horizontalAdvance(text);
    // The slack is in half units, so columns run from 6 units too narrow to 12 units too wide,
    // times the scale. The steps are that small so that the point where the grid changes its way
    // of placing the text falls inside the range.
    for (int slack = -12; slack <= 24; ++slack) {
        TcvReportGrid grid(page.get(), scale);
        grid.SetRowCount(3);
        // Column widths are given at scale 1, so the measured width is divided by the scale before
        // the slack is added.
        grid.AddColumn(QStringLiteral("T"), float(width / scale) + float(slack) / 2, TcvDataType::cdtDollar, false);
        grid.CellText(0, 1, text);
        grid.CellNumber(0, 2, Amount::FromUnits(12345), QStringLiteral("#,##0.00"));
        // Step 0 checks the column as first filled, step 1 after zooming to twice the scale and
        // back.
        for (int step = 0; step < 2; ++step) {
            const TcvReportColumn &column = *grid.Columns().front();
            QVERIFY2(width <= column.CellRect(1).width() - TcvReportGrid::kCellRightMargin,
                     qPrintable(QStringLiteral("%1 at %2, step %3: %4 in %5").arg(text).arg(slack).arg(step).arg(width).arg(column.CellRect(1).width())));
            // A zoom step and back measures the candidates again.
            grid.SetScaleFactor(scale * 2);
            grid.SetScaleFactor(scale);
        }
    }
}

void tst_ReportGrid::columns_stackLeftAfterTheFrameLine()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 1);
    // The frame takes unit 0 and the first column line unit 1, so the first body starts at 2. Each
    // later body starts after the previous one plus its own line: 2 + 70 + 1 = 73, 73 + 80 + 1 =
    // 154, 154 + 80 + 1 = 235.
    const float bodies[] = {2, 73, 154, 235};
    const float widths[] = {70, 80, 80, 100};
    for (int c = 0; c < 4; ++c) {
        const TcvReportColumn &column = *grid->Columns()[size_t(c)];
        QCOMPARE(column.LineLayout(), QRectF(bodies[c] - 1, 0, 1, 110));
        QCOMPARE(column.ColLayout(), QRectF(bodies[c], 0, widths[c], 110));
        QCOMPARE(column.Width(), widths[c] + 1);
        // Row 3 starts at 3 x 22 = 66.
        QCOMPARE(column.CellRect(3), QRectF(bodies[c], 66, widths[c], 22));
    }
    // The last body ends where the right frame line begins.
    QCOMPARE(grid->Columns().back()->ColLayout().right(), grid->Width() - 1);

    auto doubled = MakeGrid(page.get(), 1, true);
    // The double header is 44 high, so row 1 starts at 44 although its index stays 1.
    QCOMPARE(doubled->Columns()[1]->CellRect(0), QRectF(73, 0, 80, 44));
    QCOMPARE(doubled->Columns()[1]->CellRect(1), QRectF(73, 44, 80, 22));
}

void tst_ReportGrid::cells_lookByRowType_data()
{
    QTest::addColumn<bool>("doubleHeader");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowType");
    QTest::addColumn<QRgb>("fill");
    QTest::addColumn<bool>("bordered");
    QTest::addColumn<int>("align");

    const int leading = Qt::AlignLeading, trailing = Qt::AlignTrailing, centred = Qt::AlignHCenter;
    const int header = int(TcvRowType::rtHeader), dheader = int(TcvRowType::rtDoubleHeader);
    const int body = int(TcvRowType::rtBody), footer = int(TcvRowType::rtFooter);
    QTest::newRow("text header") << false << 5 << 0 << 0 << header << kHeaderFill << true << leading;
    QTest::newRow("dollar header") << false << 5 << 1 << 0 << header << kHeaderFill << true << trailing;
    QTest::newRow("double header is centred") << true << 5 << 0 << 0 << dheader << kHeaderFill << true << centred;
    // Fills follow the row index: odd rows are white and even ones tinted. A double header still
    // counts as one index, so it does not shift the pattern.
    QTest::newRow("first body row white") << false << 5 << 0 << 1 << body << kWhite << false << leading;
    QTest::newRow("second body row tinted") << false << 5 << 1 << 2 << body << kTintedFill << false << trailing;
    QTest::newRow("double header rows alike") << true << 5 << 1 << 2 << body << kTintedFill << false << trailing;
    // The totals row has no fill of its own. After 5 rows it has index 5 and is white; after 4
    // rows it has index 4 and is tinted.
    QTest::newRow("totals row, odd index") << false << 5 << 1 << 5 << footer << kWhite << false << trailing;
    QTest::newRow("totals row, even index") << false << 4 << 1 << 4 << footer << kTintedFill << false << trailing;
    // The footer cell is right-aligned even in the text column, whose header and body cells are
    // left-aligned.
    QTest::newRow("totals label right") << false << 5 << 0 << 5 << footer << kWhite << false << trailing;
}

void tst_ReportGrid::cells_lookByRowType()
{
    QFETCH(bool, doubleHeader);
    QFETCH(int, rowCount);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, rowType);
    QFETCH(QRgb, fill);
    QFETCH(bool, bordered);
    QFETCH(int, align);

    auto page = MakePage();
    TcvReportGrid grid(page.get(), 1);
    grid.SetUseDoubleHeader(doubleHeader);
    grid.SetRowCount(rowCount);
    grid.AddColumn(QStringLiteral("Store"), 80, TcvDataType::cdtText, false);
    grid.AddColumn(QStringLiteral("Net Sales"), 100, TcvDataType::cdtDollar, false);
    grid.AddTotalRow();

    const TcvFigureCell &cell = grid.Columns()[size_t(col)]->RowCells()[size_t(row)];
    QCOMPARE(int(cell.RowType()), rowType);
    QCOMPARE(grid.CellFill(col, row).rgba(), fill);
    // Only header cells have borders, and only above and below; the vertical lines belong to the
    // columns.
    QCOMPARE(TcvReportGrid::CellSides(cell), bordered ? Qt::Edges(Qt::TopEdge | Qt::BottomEdge) : Qt::Edges());
    QCOMPARE(grid.CellStroke().rgba(), QRgb(0xFFC0C0C0));
    QCOMPARE(int(cell.HorzAlign()), align);
    QCOMPARE(TcvReportGrid::CellVertAlign(), Qt::AlignVCenter);
    QCOMPARE(cell.WordWrap(), cell.RowType() == TcvRowType::rtDoubleHeader);
}

void tst_ReportGrid::rowCount_growsAndShrinksEveryColumn()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 1);
    // Growing takes effect at once: each column gets body cells up to index 7 and the height
    // becomes 40 + 176 = 216.
    grid->SetRowCount(8);
    for (int c = 0; c < int(grid->Columns().size()); ++c) {
        const TcvReportColumn &column = *grid->Columns()[size_t(c)];
        QCOMPARE(column.RowCells().size(), size_t(8));
        QCOMPARE(column.RowCells().back().RowType(), TcvRowType::rtBody);
        QCOMPARE(grid->CellFill(c, 7).rgba(), QRgb(0xFFFFFFFF)); // index 7
    }
    QCOMPARE(grid->Height(), 40.0f + 8 * 22);

    grid->SetRowCount(5);
    QCOMPARE(grid->RowCount(), 5);
    for (const auto &column : grid->Columns())
        QCOMPARE(column->RowCells().size(), size_t(5));
    // Shrinking leaves the height to the next re-scale.
    grid->SetScaleFactor(1);
    QCOMPARE(grid->Height(), 150.0f);
    // Growing again, though less than before, does.
    grid->SetRowCount(7);
    QCOMPARE(grid->Height(), 40.0f + 7 * 22);

    // A count of zero is stored, but the cells stay: the columns keep the seven they had. After
    // this call RowCount() and the number of cells disagree.
    grid->SetRowCount(0);
    QCOMPARE(grid->RowCount(), 0);
    QCOMPARE(grid->Columns().front()->RowCells().size(), size_t(7));
}

void tst_ReportGrid::cellText_ignoresInvalidIndexes_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    // The grid has columns 0 to 3 and rows 0 to 4, so 4 and 5 are the first invalid values. The
    // write to cell (3, 4) in the test shows that the last valid pair is still accepted.
    QTest::newRow("column past the end") << 4 << 1;
    QTest::newRow("negative column") << -1 << 1;
    QTest::newRow("row past the end") << 1 << 5;
    QTest::newRow("negative row") << 1 << -1;
    QTest::newRow("far row") << 0 << 1000;
}

void tst_ReportGrid::cellText_ignoresInvalidIndexes()
{
    QFETCH(int, col);
    QFETCH(int, row);
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 1);
    const QStringList before = AllTexts(*grid);
    grid->CellText(col, row, QStringLiteral("x"), TcvTextAlign::ctaCenter);
    QCOMPARE(AllTexts(*grid), before);
    grid->CellText(3, 4, QStringLiteral("last cell"));
    QCOMPARE(grid->Columns()[3]->RowCells()[4].Text(), QStringLiteral("last cell"));
}

void tst_ReportGrid::cellText_alignment_data()
{
    QTest::addColumn<TcvTextAlign>("requested");
    QTest::addColumn<int>("dollarCell");
    QTest::addColumn<int>("textCell");
    const int leading = Qt::AlignLeading, trailing = Qt::AlignTrailing, centred = Qt::AlignHCenter;
    // The default request leaves the alignment the cell has from its column, so the same call
    // gives right for a dollar column and left for a text column.
    QTest::newRow("default keeps the column's") << TcvTextAlign::ctaDefault << trailing << leading;
    QTest::newRow("left") << TcvTextAlign::ctaLeft << leading << leading;
    QTest::newRow("center") << TcvTextAlign::ctaCenter << centred << centred;
    QTest::newRow("right") << TcvTextAlign::ctaRight << trailing << trailing;
}

void tst_ReportGrid::cellText_alignment()
{
    QFETCH(TcvTextAlign, requested);
    QFETCH(int, dollarCell);
    QFETCH(int, textCell);
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 1);
    grid->CellText(1, 2, QStringLiteral("1.00"), requested);
    grid->CellText(0, 2, QStringLiteral("6:00 am"), requested);
    QCOMPARE(int(grid->Columns()[1]->RowCells()[2].HorzAlign()), dollarCell);
    QCOMPARE(int(grid->Columns()[0]->RowCells()[2].HorzAlign()), textCell);
    QCOMPARE(grid->Columns()[0]->RowCells()[2].Text(), QStringLiteral("6:00 am"));
}

void tst_ReportGrid::columnLine_length_data()
{
    QTest::addColumn<LineOn>("line");
    QTest::addColumn<bool>("doubleHeader");
    QTest::addColumn<int>("column");
    QTest::addColumn<float>("added");
    QTest::addColumn<float>("afterTotals");
    QTest::addColumn<float>("afterRescale");

    // Full height is the grid area's height when set; only a re-scale brings it up to date.
    QTest::newRow("full line on the last column") << LineOn::Last << false << 3 << 111.0f << 111.0f << 133.0f;
    // The line takes the area's height at the moment it is set. For the first column that is one
    // row plus the bottom line, 22 + 1 = 23, not 111. After the totals row and a re-scale it is 6
    // x 22 + 1 = 133.
    QTest::newRow("full line on the first column") << LineOn::First << false << 0 << 23.0f << 23.0f << 133.0f;
    // A column without the line flag gets a line as tall as its header only, 22 or 44, which
    // neither the totals row nor a re-scale to the same factor changes.
    QTest::newRow("header-only line") << LineOn::Last << false << 1 << 22.0f << 22.0f << 22.0f;
    QTest::newRow("header-only line, double header") << LineOn::Last << true << 1 << 44.0f << 44.0f << 44.0f;
    QTest::newRow("full line, double header") << LineOn::Last << true << 3 << 133.0f << 133.0f << 155.0f;
}

void tst_ReportGrid::columnLine_length()
{
    QFETCH(LineOn, line);
    QFETCH(bool, doubleHeader);
    QFETCH(int, column);
    QFETCH(float, added);
    QFETCH(float, afterTotals);
    QFETCH(float, afterRescale);
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 1, doubleHeader, line);
    // This reference is held across the calls below, so the test also relies on AddTotalRow and
    // SetScaleFactor keeping the column objects in place.
    const TcvReportColumn &c = *grid->Columns()[size_t(column)];
    QCOMPARE(c.ColumnLineHeight(), added);
    grid->AddTotalRow();
    QCOMPARE(c.ColumnLineHeight(), afterTotals);
    grid->SetScaleFactor(1);
    QCOMPARE(c.ColumnLineHeight(), afterRescale);
}

void tst_ReportGrid::addTotalRow_addsOnlyOnce()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 1);
    grid->AddTotalRow();
    // The marker text shows that the second call leaves the existing totals cells alone, rather
    // than replacing them with fresh ones and keeping the count at 6.
    grid->CellText(1, 5, QStringLiteral("kept"));
    grid->AddTotalRow();
    QCOMPARE(grid->RowCount(), 6);
    QCOMPARE(grid->Columns()[1]->RowCells().size(), size_t(6));
    QCOMPARE(grid->Columns()[1]->RowCells()[5].Text(), QStringLiteral("kept"));
    QCOMPARE(grid->Height(), 172.0f);
}

void tst_ReportGrid::columnProperties_applyToExistingCells()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 2);
    // The title and the text of cell 0 must stay in step, so both are checked after AddColumn, and
    // the cell again after SetTitle.
    TcvReportColumn &column = *grid->Columns()[1];
    QCOMPARE(column.Title(), QStringLiteral("Store A"));
    QCOMPARE(column.RowCells()[0].Text(), QStringLiteral("Store A"));
    column.SetTitle(QStringLiteral("Harbour"));
    QCOMPARE(column.RowCells()[0].Text(), QStringLiteral("Harbour"));

    column.SetTextAlign(Qt::AlignHCenter);
    for (const auto &cell : column.RowCells())
        QCOMPARE(cell.HorzAlign(), Qt::AlignHCenter);

    // A non-positive width is ignored; a new one is scaled and widens the panel.
    column.SetNormalWidth(0);
    QCOMPARE(column.NormalWidth(), 80.0f);
    column.SetNormalWidth(90);
    // Body width 90 x 2 = 180 plus an unscaled 1-unit line. For the panel the nominal widths now
    // add up to 70 + 90 + 80 + 100 = 340, to which 4 column lines and 2 frame units are added
    // after scaling.
    QCOMPARE(column.Width(), 181.0f);
    QCOMPARE(grid->Width(), 2.0f * 340 + 4 + 2);
}

void tst_ReportGrid::destruction_removesWidgetsAndSurvivesALostContainer()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), 1);
    grid->AddTotalRow();
    QCOMPARE(page->findChildren<QWidget *>().isEmpty(), false);
    // The widgets must be gone as soon as the grid is destroyed, while the page lives on. Deferred
    // deletion would leave them in place, since no event loop runs before the next check.
    grid.reset();
    QVERIFY(page->findChildren<QWidget *>().isEmpty());

    // A container freed first takes the panel's widgets with it.
    grid = MakeGrid(page.get(), 1);
    // The usual order is reversed here: the page deletes its child widgets first, so the grid's
    // destructor must not touch or delete them again. There is nothing to compare afterwards; the
    // test passes if the last reset returns normally.
    page.reset();
    grid.reset();
}

// Supplies main() with the application object that widgets and font metrics need. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ReportGrid)
#include "tst_report_grid.moc"
