// A report's figures against the same report of another day, on the figures: which hour
// meets which, what counts to date, and how a change reads where there is nothing to
// compare.

#include "tst_builders_fixture.h"

#include "dashboard/dashboard_refresh.h"
#include "dashboard/report_comparison.h"
#include "dashboard/page_figures.h"
#include "dashboard/store_view.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds small reports from literal rows, puts an earlier day's report against them and checks the
// resulting texts, tones, notes and titles. Most cases run the same way: rows become report data,
// Build or BuildAs turns the data into figures, CompareFigures changes the shown figures in place,
// and the helpers read the cells or series back as strings. The span that counts travels in a
// TdcComparison, written out by Week() or derived from a clock time by ComparisonFor, with
// SetCutOff called afterwards to name the latest hour. Expected percentages are worked out by hand
// from the literal rows, so changing a row means recalculating its hour, store and total changes.
const QStringList kHourly{u"Store Code"_s, u"Order Hour"_s, u"Net Sales"_s};
// A Wednesday, so a week back is Wed, Dec 9, the day the expected notes and titles spell out.
// Moving this date breaks those literals.
const QDate kShown(2026, 12, 16);

// Sets no cut hour or as-of time. With toDate true, the hourly cases still expect the other day to
// be cut after the shown report's latest hour, with that hour counted whole.
TdcComparison Week(bool toDate)
{
    return TdcComparison{TCompare::Week, kShown.addDays(-7), toDate};
}

// Rows of "store,hour,value" for an hourly report.
TdcReportData Hourly(const QString &name, const QString &order, const QStringList &rows)
{
    // Each row must split into exactly three parts, matching the three fields. Only the field
    // names depend on the report's name: one containing "Labor" gets the labor columns, and the
    // records keep the same shape.
    QList<QStringList> records;
    for (const QString &row : rows)
        records << row.split(u',');
    QStringList fields = kHourly;
    if (name.contains(u"Labor"_s))
        fields = {u"Store Code"_s, u"Work Hour"_s, u"Labor Costs"_s};
    return MakeReport(name, order, fields, records);
}

// The texts of one column of a grid, from row 1 down.
QStringList ColumnTexts(const TcvGridFigures &grid, int nCol)
{
    // Row 0 holds the headings, so text 0 here belongs to grid row 1. The totals row and rows
    // added below it are included, and callers trim with mid().
    QStringList texts;
    for (int r = 1; r < grid.RowCount(); ++r)
        texts << grid.Cell(nCol, r)->Text();
    return texts;
}

QStringList RowTexts(const TcvGridFigures &grid, int nRow)
{
    QStringList texts;
    for (int c = 0; c < grid.ColumnCount(); ++c)
        texts << grid.Cell(c, nRow)->Text();
    return texts;
}

} // namespace

// Qt Test finds the cases through the private slots, and a slot with a partner of the same name
// plus _data runs once for each row that partner adds. Renaming one of a pair without the other
// leaves the test without its rows.
class tst_ReportComparison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hourly_data();
    void hourly();
    void change_data();
    void change();
    void salesDetail_data();
    void salesDetail();
    void charts_data();
    void charts();
    void chart_ofManyStores_showsNone();
    void missingComparison_keepsTheFiguresAndSaysSo();
    void laborCosts_aRiseIsBad();
    void comparisonDay_data();
    void comparisonDay();
    void monthToDate_meetsAnEqualSpan_data();
    void monthToDate_meetsAnEqualSpan();
    void hourInProgress_countsItsElapsedShare_data();
    void hourInProgress_countsItsElapsedShare();
    void storeView_cutsWhereThePageCuts();
    void keptPage_readsAsWhenItWasKept();
};

// The order column lists the store codes of the report, which may name a store that has no rows.
// The expected lists cover both directions of the comparison: down the added Change column and
// across the two added rows.
void tst_ReportComparison::hourly_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("baseOrder");
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<bool>("toDate");
    QTest::addColumn<QStringList>("changeColumn"); // the Change column, hours then totals
    QTest::addColumn<QStringList>("baseRow");      // the other day's row
    QTest::addColumn<QStringList>("changeRow");    // each store's change

    // The shown day ends at hour 11, so the base's 999 at hour 12 must not count. The base total
    // is 80 + 250 = 330, and 300 against 330 is a fall of 9.1%. The label names the hour of the
    // cut.
    QTest::newRow("to date against a whole day")
        << u"A"_s << QStringList{u"A,10,100"_s, u"A,11,200"_s} << u"A"_s
        << QStringList{u"A,10,80"_s, u"A,11,250"_s, u"A,12,999"_s} << true
        << QStringList{u"\u25B2 25.0%"_s, u"\u25BC 20.0%"_s, u"\u25BC 9.1%"_s}
        << QStringList{u"Last week to 11:00 am"_s, u"$330.00"_s, u"$330.00"_s}
        << QStringList{u"Change"_s, u"\u25BC 9.1%"_s, u"\u25BC 9.1%"_s};
    // Without the cut, the base's hour 12 counts in the totals although the day shown has no row
    // for it: 80 + 250 + 1050 = 1380, and 300 against that is down 78.3%. The Change column still
    // has just the shown hours and the totals.
    QTest::newRow("a past day compared whole")
        << u"A"_s << QStringList{u"A,10,100"_s, u"A,11,200"_s} << u"A"_s
        << QStringList{u"A,10,80"_s, u"A,11,250"_s, u"A,12,1050"_s} << false
        << QStringList{u"\u25B2 25.0%"_s, u"\u25BC 20.0%"_s, u"\u25BC 78.3%"_s}
        << QStringList{u"Last week"_s, u"$1,380.00"_s, u"$1,380.00"_s}
        << QStringList{u"Change"_s, u"\u25BC 78.3%"_s, u"\u25BC 78.3%"_s};
    // 1 am of the night (hour 25) meets hour 25, never the morning's 1 am.
    QTest::newRow("hour 25 with hour 25")
        << u"A"_s << QStringList{u"A,24,100"_s, u"A,25,50"_s} << u"A"_s
        << QStringList{u"A,1,70"_s, u"A,24,100"_s, u"A,25,40"_s} << false
        << QStringList{u"0.0%"_s, u"\u25B2 25.0%"_s, u"\u25BC 28.6%"_s}
        << QStringList{u"Last week"_s, u"$210.00"_s, u"$210.00"_s}
        << QStringList{u"Change"_s, u"\u25BC 28.6%"_s, u"\u25BC 28.6%"_s};
    // The night the clocks went forward has no hour 26; 3 am still meets 3 am.
    QTest::newRow("an hour missing on a clock-change night")
        << u"A"_s << QStringList{u"A,24,10"_s, u"A,25,10"_s, u"A,27,30"_s} << u"A"_s
        << QStringList{u"A,24,10"_s, u"A,25,10"_s, u"A,26,10"_s, u"A,27,20"_s} << false
        << QStringList{u"0.0%"_s, u"0.0%"_s, u"\u25BC 100.0%"_s, u"\u25B2 50.0%"_s, u"0.0%"_s}
        << QStringList{u"Last week"_s, u"$50.00"_s, u"$50.00"_s}
        << QStringList{u"Change"_s, u"0.0%"_s, u"0.0%"_s};
    // The other way round: the other day was that night, and its hour 26 is missing.
    QTest::newRow("the other day the night the clocks went forward")
        << u"A"_s << QStringList{u"A,24,10"_s, u"A,25,10"_s, u"A,26,10"_s, u"A,27,20"_s} << u"A"_s
        << QStringList{u"A,24,10"_s, u"A,25,10"_s, u"A,27,30"_s} << false
        << QStringList{u"0.0%"_s, u"0.0%"_s, u"\u2014"_s, u"\u25BC 33.3%"_s, u"0.0%"_s}
        << QStringList{u"Last week"_s, u"$50.00"_s, u"$50.00"_s}
        << QStringList{u"Change"_s, u"0.0%"_s, u"0.0%"_s};
    // An hour with a base of zero has no percentage and reads as a dash, but its 100 still counts
    // in the total: 150 against 50 is up 200%.
    QTest::newRow("a zero base")
        << u"A"_s << QStringList{u"A,10,100"_s, u"A,11,50"_s} << u"A"_s
        << QStringList{u"A,10,0"_s, u"A,11,50"_s} << false
        << QStringList{u"\u2014"_s, u"0.0%"_s, u"\u25B2 200.0%"_s}
        << QStringList{u"Last week"_s, u"$50.00"_s, u"$50.00"_s}
        << QStringList{u"Change"_s, u"\u25B2 200.0%"_s, u"\u25B2 200.0%"_s};
    // B has no base, so both its added cells are dashes. Its sales still count in the hour and in
    // the total, where 200 meets 100 and reads as up 100%, not as A's unchanged 0.0%.
    QTest::newRow("a store present on the day shown only")
        << u"A,B"_s << QStringList{u"A,10,100"_s, u"B,10,100"_s} << u"A"_s << QStringList{u"A,10,100"_s} << false
        << QStringList{u"\u25B2 100.0%"_s, u"\u25B2 100.0%"_s}
        << QStringList{u"Last week"_s, u"$100.00"_s, u"\u2014"_s, u"$100.00"_s}
        << QStringList{u"Change"_s, u"0.0%"_s, u"\u2014"_s, u"\u25B2 100.0%"_s};
    // Hours meet by their number, not by their position in the report: hour 11 meets hour 11
    // although it is the base's first row. Hour 10 finds nothing and reads as a dash.
    QTest::newRow("an hour the other day lacks")
        << u"A"_s << QStringList{u"A,10,100"_s, u"A,11,100"_s} << u"A"_s << QStringList{u"A,11,100"_s} << false
        << QStringList{u"\u2014"_s, u"0.0%"_s, u"\u25B2 100.0%"_s}
        << QStringList{u"Last week"_s, u"$100.00"_s, u"$100.00"_s}
        << QStringList{u"Change"_s, u"\u25B2 100.0%"_s, u"\u25B2 100.0%"_s};
}

// Checks the shape of the compared grid first, then its texts: one column added at the right, two
// rows added below the totals, and the totals row left where it was.
void tst_ReportComparison::hourly()
{
    QFETCH(QString, order);
    QFETCH(QStringList, shown);
    QFETCH(QString, baseOrder);
    QFETCH(QStringList, base);
    QFETCH(bool, toDate);
    QFETCH(QStringList, changeColumn);
    QFETCH(QStringList, baseRow);
    QFETCH(QStringList, changeRow);
    auto grid = BuildAs<TcvGridFigures>(Hourly(u"Hourly Sales"_s, order, shown));
    const auto before = Build(Hourly(u"Hourly Sales"_s, baseOrder, base));
    // A failed QVERIFY returns from the test function, so the dereferences below are reached only
    // when both reports were built as expected.
    QVERIFY(grid && before);
    // Both counts must be read before CompareFigures, because it widens and lengthens this same
    // grid. Afterwards the old column count is the index of the new Change column, and the old
    // totals row is the anchor for the added rows.
    const int columns = grid->ColumnCount();
    const int totalRow = grid->TotalRow();

    CompareFigures(*grid, before.get(), Week(toDate));

    QCOMPARE(grid->ColumnCount(), columns + 1);
    QCOMPARE(grid->Columns().back()->Title(), u"Change"_s);
    QCOMPARE(grid->TotalRow(), totalRow);
    QCOMPARE(grid->RowCount(), totalRow + 3);
    // ColumnTexts starts at row 1, so its first totalRow texts are the hour rows and the totals.
    // The cut leaves out the Change column's cells in the two added rows.
    QCOMPARE(ColumnTexts(*grid, columns).mid(0, totalRow), changeColumn.mid(0, totalRow));
    // The first added row holds the other day's figures and the second the change of each store.
    // Taking only the old columns keeps the corner under the Change column out of the check.
    QCOMPARE(RowTexts(*grid, totalRow + 1).mid(0, columns), baseRow);
    QCOMPARE(RowTexts(*grid, totalRow + 2).mid(0, columns), changeRow);
    // Changes are numbers to a file: the percent, rounded once to what is shown.
    const TcvFigureCell *totalChange = grid->Cell(columns, totalRow);
    // A dash stands for a change that could not be worked out, so the value and pattern are
    // checked only for totals with a percentage.
    if (totalChange->Text() != u"\u2014"_s) {
        QVERIFY(totalChange->Value());
        QCOMPARE(totalChange->Pattern(), kChangePattern);
    }
}

// Rows of "store,net sales,orders" for a sales detail report (no voids, no discounts).
TdcReportData Detail(const QString &order, const QStringList &rows)
{
    // The two zeros appended to each row fill the Voids and Discounts fields, so a test row needs
    // only store, net sales and order count.
    QList<QStringList> records;
    for (const QString &row : rows)
        records << row.split(u',') + QStringList{u"0"_s, u"0"_s};
    return MakeReport(u"Sales Detail - Week to Date"_s, order,
                      {u"Store Code"_s, u"Net Sales"_s, u"Order Count"_s, u"Voids"_s, u"Discounts"_s}, records);
}

void tst_ReportComparison::salesDetail_data()
{
    // Each inner list is one grid row in the sequence net sales, orders, average. There is one for
    // each store in the order, whether or not it has rows, and a last one for the totals.
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("baseOrder");
    QTest::addColumn<QStringList>("base");
    // Per store row and then the totals: the changes of net sales, orders and average.
    QTest::addColumn<QList<QStringList>>("changes");

    // B's averages are 1.00 and 1.005 (shown 1.01): from the rounded averages the change
    // would read 1.0%.
    QTest::newRow("averages compared exactly, rounded once")
        << u"A,B"_s << QStringList{u"A,1000,40"_s, u"B,1,1"_s} << u"A,B"_s
        << QStringList{u"A,800,50"_s, u"B,2.01,2"_s}
        << QList<QStringList>{{u"\u25B2 25.0%"_s, u"\u25BC 20.0%"_s, u"\u25B2 56.3%"_s},
                              {u"\u25BC 50.2%"_s, u"\u25BC 50.0%"_s, u"\u25BC 0.5%"_s},
                              {u"\u25B2 24.8%"_s, u"\u25BC 21.2%"_s, u"\u25B2 58.3%"_s}};
    // The total average stays flat although sales and orders both grew by half: 150 / 15 and 100 /
    // 10 are both 10. Totals of averages are therefore worked out from the summed columns, not
    // from the store rows.
    QTest::newRow("a store present on the day shown only")
        << u"A,B"_s << QStringList{u"A,100,10"_s, u"B,50,5"_s} << u"A"_s << QStringList{u"A,100,10"_s}
        << QList<QStringList>{{u"0.0%"_s, u"0.0%"_s, u"0.0%"_s},
                              {u"\u2014"_s, u"\u2014"_s, u"\u2014"_s},
                              {u"\u25B2 50.0%"_s, u"\u25B2 50.0%"_s, u"0.0%"_s}};
    // B is in the order but sold nothing on the day shown, so its sales and orders fall by 100%.
    // With no orders there is no average on that day, and the average's change is a dash instead
    // of a fall.
    QTest::newRow("a store present on the other day only")
        << u"A,B"_s << QStringList{u"A,100,10"_s} << u"A,B"_s << QStringList{u"A,100,10"_s, u"B,50,5"_s}
        << QList<QStringList>{{u"0.0%"_s, u"0.0%"_s, u"0.0%"_s},
                              {u"\u25BC 100.0%"_s, u"\u25BC 100.0%"_s, u"\u2014"_s},
                              {u"\u25BC 33.3%"_s, u"\u25BC 33.3%"_s, u"0.0%"_s}};
    // No orders on the other day also means no average there, so all three changes are dashes, for
    // the store and for the totals alike.
    QTest::newRow("a zero base")
        << u"A"_s << QStringList{u"A,100,10"_s} << u"A"_s << QStringList{u"A,0,0"_s}
        << QList<QStringList>{{u"\u2014"_s, u"\u2014"_s, u"\u2014"_s}, {u"\u2014"_s, u"\u2014"_s, u"\u2014"_s}};
    // From -100 to 50 is a rise of 150% of the base's size, not a fall.
    QTest::newRow("a base below zero")
        << u"A"_s << QStringList{u"A,50,1"_s} << u"A"_s << QStringList{u"A,-100,2"_s}
        << QList<QStringList>{{u"\u25B2 150.0%"_s, u"\u25BC 50.0%"_s, u"\u25B2 200.0%"_s},
                              {u"\u25B2 150.0%"_s, u"\u25BC 50.0%"_s, u"\u25B2 200.0%"_s}};
}

// A sales detail grid gets its changes as columns beside the figures they belong to, and no added
// rows, unlike the hourly grid.
void tst_ReportComparison::salesDetail()
{
    QFETCH(QString, order);
    QFETCH(QStringList, shown);
    QFETCH(QString, baseOrder);
    QFETCH(QStringList, base);
    QFETCH(QList<QStringList>, changes);
    auto grid = BuildAs<TcvGridFigures>(Detail(order, shown));
    const auto before = Build(Detail(baseOrder, base));
    QVERIFY(grid && before);
    // Copied before the comparison, as the grid is changed in place and these texts are what the
    // day's own figures are held against later.
    const QList<QStringList> plain = GridTexts(*grid);

    CompareFigures(*grid, before.get(), Week(false));

    const QList<QStringList> compared = GridTexts(*grid);
    QCOMPARE(compared.front(), (QStringList{u"Store"_s, u"Net Sales"_s, u"Change"_s, u"Orders #"_s, u"Change"_s,
                                            u"Avg Ticket"_s, u"Change"_s, u"Voids #"_s, u"Discounts"_s,
                                            u"Discount %"_s}));
    // Three columns are all headed Change, so the note on the heading tells which figure and which
    // day each is about. Column 4 follows Orders # and names it.
    QCOMPARE(grid->Cell(4, 0)->Note(), u"Orders # change against Wed, Dec 9"_s);
    QCOMPARE(compared.size(), plain.size());
    for (qsizetype r = 1; r < compared.size(); ++r) {
        // The day's own figures stay as they were, each followed by its change.
        QStringList own = compared[r];
        // The changes stand at columns 2, 4 and 6, but each takeAt shifts the rest one to the
        // left, so they are taken at 2, 3 and 4. Braced initializers are evaluated from left to
        // right, which this depends on. What remains in own is the row without its changes.
        const QStringList change{own.takeAt(2), own.takeAt(3), own.takeAt(4)};
        QCOMPARE(own, plain[r]);
        QCOMPARE(change, changes[r - 1]);
    }
    // The averages' columns followed the columns they read: totals come out the same.
    const QList<QStringList> totals = GridTexts(*grid);
    // Recalculating would give other results if a computed column still read its old column
    // number. Column 5, the average ticket, is the sensitive one, as a Change column now stands
    // where the order count used to be.
    grid->CalculateColumnTotals();
    QCOMPARE(GridTexts(*grid).back().mid(0, 2), totals.back().mid(0, 2));
    QCOMPARE(GridTexts(*grid).back()[5], totals.back()[5]);
    // The order count moved from column 2 to 3 and Discounts from 5 to 8, as one and three Change
    // columns were inserted before them.
    QCOMPARE(grid->Columns()[5]->AverageCountCol(), 3);
    QCOMPARE(grid->Columns()[9]->AverageCountCol(), 8);
    QCOMPARE(grid->Cell(2, grid->TotalRow())->RowType(), TcvRowType::rtFooter);
}

// A chart's series as "title: x=y x=y" (lines) or "title: y y" (bars).
QStringList SeriesTexts(const TcvChartFigures &chart)
{
    // A line series is read through its points and a bar series through its values, so one reader
    // serves both kinds. A store without figures gives its title, a colon and a space with nothing
    // after, which the expected texts must spell exactly.
    QStringList texts;
    for (const TcvChartSeries &s : chart.Series()) {
        QStringList points;
        for (const QPointF &p : s.Points())
            points << u"%1=%2"_s.arg(p.x()).arg(p.y());
        for (double v : s.Values())
            points << QString::number(v);
        texts << s.Title() + u": "_s + points.join(u' ');
    }
    return texts;
}

// The series of the day shown come first, in store order and even when empty, then the other
// day's. A store with nothing on the other day gets no series for it.
void tst_ReportComparison::charts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<bool>("toDate");
    QTest::addColumn<QStringList>("series");

    // A line starts at its report's first hour: the other day's at 9.
    QTest::newRow("line to date against a whole day")
        << u"Hourly Sales Line Graph"_s << QStringList{u"A,10,100"_s, u"A,11,200"_s, u"B,10,5"_s}
        << QStringList{u"A,10,80"_s, u"A,11,250"_s, u"A,12,999"_s, u"B,9,1"_s, u"B,10,2"_s} << true
        << QStringList{u"Downtown: 10=100 11=200"_s, u"Airport: 10=5"_s, u"Downtown, last week: 9=0 10=80 11=250"_s,
                       u"Airport, last week: 9=1 10=2"_s};
    // Airport is in the order but has no rows on either day: its own series is there and empty,
    // and no last-week series is added for it. With the day over, the other day's hour 12 is drawn
    // too.
    QTest::newRow("line of a past day compared whole")
        << u"Hourly Sales Line Graph"_s << QStringList{u"A,10,100"_s, u"A,11,200"_s}
        << QStringList{u"A,10,80"_s, u"A,11,250"_s, u"A,12,999"_s} << false
        << QStringList{u"Downtown: 10=100 11=200"_s, u"Airport: "_s, u"Downtown, last week: 10=80 11=250 12=999"_s};
    // Bars stand at positions from each report's first hour: 1 am of the night (hour 25)
    // meets hour 25 whatever the other day's first hour was.
    QTest::newRow("bars hour 25 with hour 25")
        << u"Hourly Sales Bar Chart"_s << QStringList{u"A,24,10"_s, u"A,25,20"_s}
        << QStringList{u"A,22,1"_s, u"A,23,2"_s, u"A,24,3"_s, u"A,25,4"_s} << false
        << QStringList{u"Downtown: 10 20"_s, u"Airport: "_s, u"Downtown, last week: 3 4"_s};
    // Airport sold only on the day shown, so only Downtown gets a second line. The report's name
    // also takes the rows through the labor fields.
    QTest::newRow("a store present on one day only")
        << u"Labor Costs Line Graph"_s << QStringList{u"A,10,100"_s, u"B,10,5"_s} << QStringList{u"A,10,90"_s}
        << false << QStringList{u"Downtown: 10=100"_s, u"Airport: 10=5"_s, u"Downtown, last week: 10=90"_s};
}

// Both reports are built with the same two stores, so a store missing on one day is missing from
// the rows only, not from the order.
void tst_ReportComparison::charts()
{
    QFETCH(QString, name);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, base);
    QFETCH(bool, toDate);
    QFETCH(QStringList, series);
    auto chart = BuildAs<TcvChartFigures>(Hourly(name, u"A,B"_s, shown));
    const auto before = Build(Hourly(name, u"A,B"_s, base));
    QVERIFY(chart && before);
    CompareFigures(*chart, before.get(), Week(toDate));
    QCOMPARE(SeriesTexts(*chart), series);
    // ComparisonOf is an index into this same series list, so adding or reordering series must
    // keep it pointing at the day's own series with the same key.
    for (const TcvChartSeries &s : chart->Series())
        if (s.IsComparison())
            QCOMPARE(chart->Series()[size_t(s.ComparisonOf())].Key(), s.Key());
    // The table and the files carry the other day's series as columns of their own.
    QCOMPARE(chart->FigureTable().columns.size(), series.size());
}

void tst_ReportComparison::chart_ofManyStores_showsNone()
{
    // Seven stores would draw fourteen lines: the chart stays as it is, and it is not
    // even fetched for the other day.
    const QString order = u"A,B,C,D,E,F,G"_s;
    QStringList rows;
    for (const QString &code : order.split(u','))
        rows << code + u",10,1"_s;
    auto chart = BuildAs<TcvChartFigures>(Hourly(u"Hourly Sales Line Graph"_s, order, rows));
    const auto before = Build(Hourly(u"Hourly Sales Line Graph"_s, order, rows));
    const QStringList plain = SeriesTexts(*chart);
    CompareFigures(*chart, before.get(), Week(false));
    QCOMPARE(SeriesTexts(*chart), plain);
    // Over the limit, even a missing base adds nothing to the title, since no comparison was going
    // to be shown. With six stores the same null base is reported, as checked below.
    CompareFigures(*chart, nullptr, Week(false));
    QCOMPARE(chart->Title(), u"Hourly Sales Line Graph"_s);
    // The answer comes from the panel's text alone, before any figures exist: seven codes in the
    // brackets are too many, six are fine, and the Sales Chart does not compare even for one
    // store.
    QVERIFY(!PanelLineCompares(u"Hourly Sales Line Graph  (A,B,C,D,E,F,G)"_s));
    QVERIFY(PanelLineCompares(u"Hourly Sales Bar Chart  (A,B,C,D,E,F)"_s));
    QVERIFY(!PanelLineCompares(u"Sales Chart - Week to Date  (A)"_s));

    // Six stores compare, and a comparison that failed says so in the title.
    auto six = BuildAs<TcvChartFigures>(Hourly(u"Hourly Sales Bar Chart"_s, u"A,B,C,D,E,F"_s, rows));
    CompareFigures(*six, nullptr, Week(false));
    QCOMPARE(six->Title(), u"Hourly Sales Bar Chart  (No figures for Wed, Dec 9)"_s);
}

// The row "up" works as (112.3 - 100) / 100 = 12.3%. A dash has two different reasons, a base of
// zero and no base at all, and only the note tells them apart.
void tst_ReportComparison::change_data()
{
    QTest::addColumn<QString>("now"); // empty: none
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TcvTone>("tone");
    QTest::addColumn<QString>("note");
    QTest::newRow("up") << u"112.3"_s << u"100"_s << u"\u25B2 12.3%"_s << TcvTone::Good << u"Up 12.3% on Wed, Dec 9"_s;
    QTest::newRow("down") << u"96"_s << u"100"_s << u"\u25BC 4.0%"_s << TcvTone::Bad << u"Down 4.0% on Wed, Dec 9"_s;
    // The exact change is 0.05%, right on the half, so it shows whether rounding goes away from
    // zero to 0.1%.
    QTest::newRow("rounded once, halves away from zero")
        << u"100.05"_s << u"100"_s << u"\u25B2 0.1%"_s << TcvTone::Good << u"Up 0.1% on Wed, Dec 9"_s;
    QTest::newRow("no change") << u"100"_s << u"100"_s << u"0.0%"_s << TcvTone::None << u"No change on Wed, Dec 9"_s;
    QTest::newRow("a zero base") << u"5"_s << u"0"_s << u"\u2014"_s << TcvTone::None
                                 << u"Nothing to compare: nothing on Wed, Dec 9"_s;
    QTest::newRow("no base") << u"5"_s << QString() << u"\u2014"_s << TcvTone::None
                             << u"Nothing to compare: no figures for Wed, Dec 9"_s;
    // No figure on the day shown counts as zero when there is a base, hence a full fall of 100%.
    // The reverse case, no base, gives a dash.
    QTest::newRow("nothing on the day shown") << QString() << u"40"_s << u"\u25BC 100.0%"_s << TcvTone::Bad
                                              << u"Down 100.0% on Wed, Dec 9"_s;
    QTest::newRow("seven digits") << u"1234567.89"_s << u"1000000"_s << u"\u25B2 23.5%"_s << TcvTone::Good
                                  << u"Up 23.5% on Wed, Dec 9"_s;
}

void tst_ReportComparison::change()
{
    QFETCH(QString, now);
    QFETCH(QString, base);
    QFETCH(QString, text);
    QFETCH(TcvTone, tone);
    QFETCH(QString, note);
    // An empty string stands for an absent amount, not for zero. The C locale makes the decimal
    // points in the rows read alike on every machine.
    const auto amount = [](const QString &s) { return s.isEmpty() ? std::nullopt : Amount::Parse(s, QLocale::c()); };
    // With true as the third argument, a rise is expected to be Good and a fall Bad. The labor
    // test covers a figure where a rise is Bad.
    const TdcChange change = ChangeOf(amount(now), amount(base), true, kShown.addDays(-7));
    QCOMPARE(change.text, text);
    QCOMPARE(change.tone, tone);
    QCOMPARE(change.note, note);
}

// A null base means the other day's report could not be had. The grid must then gain no columns or
// rows, and only its title tells the user why.
void tst_ReportComparison::missingComparison_keepsTheFiguresAndSaysSo()
{
    auto grid = BuildAs<TcvGridFigures>(Hourly(u"Hourly Sales"_s, u"A"_s, {u"A,10,100"_s}));
    const QList<QStringList> before = GridTexts(*grid);
    CompareFigures(*grid, nullptr, Week(true));
    QCOMPARE(GridTexts(*grid), before);
    QCOMPARE(grid->Title(), u"Hourly Sales  (No figures for Wed, Dec 9)"_s);

    // Panels that do not compare stay as they are.
    auto product = Build(MakeReport(u"Product Sales by Category"_s, u"A"_s,
                                    {u"Category"_s, u"Yesterday"_s, u"LW Sales"_s, u"LM Sales"_s},
                                    {{u"Food"_s, u"1"_s, u"2"_s, u"3"_s}}));
    // Null is passed here as well, so this title would gain the "No figures" text if a panel
    // outside the comparison were treated like the grid above.
    const QString title = product->Title();
    CompareFigures(*product, nullptr, Week(true));
    QCOMPARE(product->Title(), title);
}

void tst_ReportComparison::laborCosts_aRiseIsBad()
{
    auto grid = BuildAs<TcvGridFigures>(Hourly(u"Hourly Labor Costs"_s, u"A"_s, {u"A,10,120"_s}));
    const auto before = Build(Hourly(u"Hourly Labor Costs"_s, u"A"_s, {u"A,10,100"_s}));
    CompareFigures(*grid, before.get(), Week(false));
    // Column ColumnCount() - 1 is the added Change column, and row 1 is hour 10. The arrow still
    // follows the direction, 120 against 100, while the tone judges it.
    const TcvFigureCell *change = grid->Cell(grid->ColumnCount() - 1, 1);
    QCOMPARE(change->Text(), u"\u25B2 20.0%"_s);
    QCOMPARE(change->Tone(), TcvTone::Bad);
}

// A year back is 364 days, or 52 whole weeks, which keeps the weekday: Dec 16, 2026 gives Dec 17,
// 2025. The two clock-change rows make sure a week is counted in calendar days and not in hours.
void tst_ReportComparison::comparisonDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<TCompare>("kind");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("a week") << QDate(2026, 12, 16) << TCompare::Week << QDate(2026, 12, 9);
    QTest::newRow("a week over the spring clock change") << QDate(2026, 4, 1) << TCompare::Week << QDate(2026, 3, 25);
    QTest::newRow("a week over the autumn clock change") << QDate(2026, 10, 28) << TCompare::Week << QDate(2026, 10, 21);
    QTest::newRow("a year: the same weekday") << QDate(2026, 12, 16) << TCompare::Year << QDate(2025, 12, 17);
    QTest::newRow("a year from 29 February") << QDate(2028, 2, 29) << TCompare::Year << QDate(2027, 3, 2);
    QTest::newRow("a year onto 29 February") << QDate(2029, 2, 27) << TCompare::Year << QDate(2028, 2, 29);
    QTest::newRow("off") << QDate(2026, 12, 16) << TCompare::Off << QDate();
}

void tst_ReportComparison::comparisonDay()
{
    QFETCH(QDate, day);
    QFETCH(TCompare, kind);
    QFETCH(QDate, expected);
    const QDate other = ComparisonDay(day, kind);
    QCOMPARE(other, expected);
    // Off gives an invalid date, which has no weekday to compare, so the check is skipped for it.
    if (other.isValid())
        QCOMPARE(other.dayOfWeek(), day.dayOfWeek());
}

// Each day is worth 1,000, so the totals differ only by the number of days in the two spans. A
// 31-day span against November's 30 reads 31,000 against 30,000, up 3.3%, and 30 against 28 is up
// 7.1%.
void tst_ReportComparison::monthToDate_meetsAnEqualSpan_data()
{
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<TCompare>("kind");
    QTest::addColumn<QDate>("fetched"); // the other span's last day: what its report is asked for
    QTest::addColumn<QString>("span");
    QTest::addColumn<QString>("change"); // of the totals' net sales, at 1,000 a day

    QTest::newRow("the 3rd") << QDate(2026, 12, 3) << TCompare::Week << QDate(2026, 11, 3) << u"Last month to the 3rd"_s
                             << u"0.0%"_s;
    QTest::newRow("the 16th") << QDate(2026, 12, 16) << TCompare::Week << QDate(2026, 11, 16)
                              << u"Last month to the 16th"_s << u"0.0%"_s;
    QTest::newRow("the 31st, cut at November's end") << QDate(2026, 12, 31) << TCompare::Week << QDate(2026, 11, 30)
                                                     << u"Last month to the 30th"_s << u"\u25B2 3.3%"_s;
    QTest::newRow("March 30 meets February 1-28") << QDate(2027, 3, 30) << TCompare::Week << QDate(2027, 2, 28)
                                                  << u"Last month to the 28th"_s << u"\u25B2 7.1%"_s;
    QTest::newRow("the 22nd") << QDate(2026, 12, 22) << TCompare::Week << QDate(2026, 11, 22)
                              << u"Last month to the 22nd"_s << u"0.0%"_s;
    // For a month to date, a year back keeps the calendar day, Dec 16 to Dec 16, where the page's
    // own year comparison keeps the weekday and lands on Dec 17.
    QTest::newRow("a year: the same calendar days") << QDate(2026, 12, 16) << TCompare::Year << QDate(2025, 12, 16)
                                                    << u"Dec 1\u201316, 2025"_s << u"0.0%"_s;
    QTest::newRow("a year from 29 February") << QDate(2028, 2, 29) << TCompare::Year << QDate(2027, 2, 28)
                                             << u"Feb 1\u201328, 2027"_s << u"\u25B2 3.6%"_s;
    QTest::newRow("a year on the 1st") << QDate(2026, 12, 1) << TCompare::Year << QDate(2025, 12, 1)
                                       << u"Dec 1, 2025"_s << u"0.0%"_s;
}

void tst_ReportComparison::monthToDate_meetsAnEqualSpan()
{
    QFETCH(QDate, shown);
    QFETCH(TCompare, kind);
    QFETCH(QDate, fetched);
    QFETCH(QString, span);
    QFETCH(QString, change);
    // Noon of the following day is used as the current time, so the day shown is over and no hour
    // cut plays a part here.
    const TdcComparison page = ComparisonFor(shown, kind, QDateTime(shown.addDays(1), QTime(12, 0)));
    // For this panel the page's comparison is swapped for one with its own day and wording: a page
    // comparing by week compares its month to date with last month.
    const TdcComparison month = page.ForPanel(u"Sales Detail - Month to Date"_s);
    QCOMPARE(month.day, fetched);
    QCOMPARE(ComparisonBaseText(month), span);
    // Week to date and yesterday already meet spans of their length.
    QCOMPARE(page.ForPanel(u"Sales Detail - Week to Date"_s).day, page.day);
    QCOMPARE(page.ForPanel(u"Sales Detail - Yesterday"_s).day, page.day);

    // Flat sales of 1,000 a day read flat, and the heading names the span.
    const auto monthToDate = [](const QDate &day) {
        // Sales and orders both grow with the day of the month, so the same function builds either
        // span from its last day alone.
        return MakeReport(u"Sales Detail - Month to Date"_s, u"A"_s,
                          {u"Store Code"_s, u"Net Sales"_s, u"Order Count"_s, u"Voids"_s, u"Discounts"_s},
                          {{u"A"_s, QString::number(1000 * day.day()), QString::number(10 * day.day()), u"0"_s, u"0"_s}});
    };
    auto grid = BuildAs<TcvGridFigures>(monthToDate(shown));
    const auto before = Build(monthToDate(month.day));
    CompareFigures(*grid, before.get(), month);
    const int totalRow = grid->TotalRow();
    QCOMPARE(grid->Cell(2, totalRow)->Text(), change);
    QCOMPARE(grid->Title(), u"Sales Detail - Month to Date  (against %1)"_s.arg(span));
    // The note on a store's change must name the whole span too, not just the single day that was
    // fetched.
    QCOMPARE(grid->Cell(2, 1)->Note().endsWith(span), true);
}

// The other day sells 120 an hour, or 2 a minute. At 14:05 its 2 pm hour counts 5 / 60 of 120 =
// 10, which equals the 10 sold so far, so the changes are 0.0%.
void tst_ReportComparison::hourInProgress_countsItsElapsedShare_data()
{
    QTest::addColumn<QTime>("asOf");
    QTest::addColumn<QStringList>("changeColumn"); // 1 pm, 2 pm, totals
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("chartBase"); // the other day's line, as far as it counts

    // Five minutes of the 2 pm hour at last week's trade meet five minutes of it.
    QTest::newRow("14:05 inside the latest hour")
        << QTime(14, 5) << QStringList{u"0.0%"_s, u"0.0%"_s, u"0.0%"_s} << u"Last week to 2:05 pm"_s
        << u"Downtown, last week: 13=120 14=10"_s;
    // Past the hour (no sale since 3 pm yet), the 2 pm hour counts whole.
    QTest::newRow("15:10 past the latest hour")
        << QTime(15, 10) << QStringList{u"0.0%"_s, u"\u25BC 91.7%"_s, u"\u25BC 45.8%"_s} << u"Last week to 2:00 pm"_s
        << u"Downtown, last week: 13=120 14=120"_s;
}

void tst_ReportComparison::hourInProgress_countsItsElapsedShare()
{
    QFETCH(QTime, asOf);
    QFETCH(QStringList, changeColumn);
    QFETCH(QString, label);
    QFETCH(QString, chartBase);
    const QStringList shown{u"A,13,120"_s, u"A,14,10"_s};
    const QStringList base{u"A,13,120"_s, u"A,14,120"_s, u"A,15,120"_s};
    TdcComparison how = ComparisonFor(kShown, TCompare::Week, QDateTime(kShown, asOf));
    QVERIFY(how.toDate);
    // ComparisonFor knows only the clock, so the latest hour must be given before comparing.
    // Together they decide the share: minutes count only when the as-of time falls within that
    // hour, as 14:05 does and 15:10 does not.
    how.SetCutOff(14);

    auto grid = BuildAs<TcvGridFigures>(Hourly(u"Hourly Sales"_s, u"A"_s, shown));
    const auto before = Build(Hourly(u"Hourly Sales"_s, u"A"_s, base));
    const int columns = grid->ColumnCount();
    const int totalRow = grid->TotalRow();
    CompareFigures(*grid, before.get(), how);
    QCOMPARE(ColumnTexts(*grid, columns).mid(0, totalRow), changeColumn);
    QCOMPARE(grid->Cell(0, totalRow + 1)->Text(), label);
    // The corner where the row of changes meets the totals column is reached by another way than
    // the foot of the Change column, and both must show the same overall change.
    QCOMPARE(grid->Cell(columns - 1, totalRow + 2)->Text(), changeColumn.back());

    auto chart = BuildAs<TcvChartFigures>(Hourly(u"Hourly Sales Line Graph"_s, u"A"_s, shown));
    // The base report is a temporary that ends with this statement, while the chart is read on the
    // next line, so the chart must hold the other day's points itself.
    CompareFigures(*chart, Build(Hourly(u"Hourly Sales Line Graph"_s, u"A"_s, base)).get(), how);
    QCOMPARE(SeriesTexts(*chart).back(), chartBase);
}

void tst_ReportComparison::storeView_cutsWhereThePageCuts()
{
    // A sold until 2 pm, B until 6 pm; last week both sold to 6 pm.
    const QStringList shown{u"A,13,100"_s, u"A,14,100"_s, u"B,13,100"_s, u"B,18,100"_s};
    // A's base to 6 pm is 400 against its 200, down 50%. Cut at A's own last hour, 2 pm, the base
    // would be 200 and the change 0.0%, so the two possible cuts give clearly different results.
    const QStringList base{u"A,13,100"_s, u"A,14,100"_s, u"A,17,100"_s, u"A,18,100"_s, u"B,13,100"_s, u"B,18,100"_s};
    const TdcReportData page = Hourly(u"Hourly Sales"_s, u"A,B"_s, shown);
    TdcRefreshComparison comparison;
    comparison.how = ComparisonFor(kShown, TCompare::Week, QDateTime(kShown, QTime(19, 10)));
    // The latest hour is taken over all stores of the page, 18 from B. At 19:10 that hour is over,
    // so it counts whole and the label reads 6:00 pm.
    comparison.how.SetCutOff(LatestHourOf(page));
    comparison.data = Hourly(u"Hourly Sales"_s, u"A,B"_s, base);
    QCOMPARE(comparison.how.cutHour, 18);

    // The page: A's column against last week's to 6 pm.
    auto whole = BuildPageFigures(page, &comparison, {});
    const auto *grid = whole->AsGrid();
    // The change row is two below the totals and the other day's row is one below, so footer - 1
    // holds the label with the cut.
    const int footer = grid->TotalRow() + 2;
    QCOMPARE(grid->Cell(1, footer)->Text(), u"\u25BC 50.0%"_s);
    QCOMPARE(grid->Cell(0, footer - 1)->Text(), u"Last week to 6:00 pm"_s);

    // A's own view reads the same, cut where the page is, not at A's own last hour.
    const std::optional<TdcReportData> own = StoreReport(page, u"A"_s);
    QVERIFY(own);
    // Made from the page's comparison, not anew from A's report, so that the page's cut hour of 18
    // carries over to A's view.
    const TdcRefreshComparison ownComparison = StoreComparison(comparison, u"A"_s);
    auto view = BuildPageFigures(*own, &ownComparison, {});
    const auto *viewGrid = view->AsGrid();
    const int viewFooter = viewGrid->TotalRow() + 2;
    QCOMPARE(viewGrid->Cell(1, viewFooter)->Text(), u"\u25BC 50.0%"_s);
    QCOMPARE(viewGrid->Cell(0, viewFooter - 1)->Text(), u"Last week to 6:00 pm"_s);
}

void tst_ReportComparison::keptPage_readsAsWhenItWasKept()
{
    // Kept at 23:20 of the 16th (business day ending at 4 am), shown the next morning.
    const QDateTime keptAt(kShown, QTime(23, 20));
    TdcComparison kept = ComparisonFor(kShown, TCompare::Week, keptAt);
    QVERIFY(kept.toDate);
    // The as-of time lies within hour 23, so the cut keeps its 20 minutes. They come from the time
    // of keeping and not from the time the page is shown again.
    kept.SetCutOff(23);
    QCOMPARE(kept.cutMinutes, 20);
    QCOMPARE(ComparisonLabel(kept, 23), u"Last week to 11:20 pm"_s);
    // After midnight the night's hours count on from 24.
    TdcComparison night = ComparisonFor(kShown, TCompare::Week, QDateTime(kShown.addDays(1), QTime(1, 45)));
    QVERIFY(night.toDate);
    // 1:45 am on the 17th belongs to the business day of the 16th as hour 25. The cut must be
    // given in that numbering, while the label turns it back into clock time.
    night.SetCutOff(25);
    QCOMPARE(ComparisonLabel(night, 25), u"Last week to 1:45 am"_s);
    // The same day shown the next morning, as of now: the whole of it counts.
    const TdcComparison now = ComparisonFor(kShown, TCompare::Week, QDateTime(kShown.addDays(1), QTime(9, 0)));
    QVERIFY(!now.toDate);
}

// Runs the tests with a core application only, so nothing in the figures tested here may need a
// GUI. The moc include below is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_ReportComparison)
#include "tst_report_comparison.moc"
