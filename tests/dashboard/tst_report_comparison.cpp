// A report's figures against the same report of another day, on the figures: which hour
// meets which, what counts to date, and how a change reads where there is nothing to
// compare.

#include "tst_builders_fixture.h"

#include "dashboard/dashboard_refresh.h"
#include "dashboard/report_comparison.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList kHourly{u"Store Code"_s, u"Order Hour"_s, u"Net Sales"_s};
const QDate kShown(2026, 12, 16);

TdcComparison Week(bool toDate)
{
    return TdcComparison{TCompare::Week, kShown.addDays(-7), toDate};
}

// Rows of "store,hour,value" for an hourly report.
TdcReportData Hourly(const QString &name, const QString &order, const QStringList &rows)
{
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
};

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

    QTest::newRow("to date against a whole day")
        << u"A"_s << QStringList{u"A,10,100"_s, u"A,11,200"_s} << u"A"_s
        << QStringList{u"A,10,80"_s, u"A,11,250"_s, u"A,12,999"_s} << true
        << QStringList{u"\u25B2 25.0%"_s, u"\u25BC 20.0%"_s, u"\u25BC 9.1%"_s}
        << QStringList{u"Last week to 11:00 am"_s, u"$330.00"_s, u"$330.00"_s}
        << QStringList{u"Change"_s, u"\u25BC 9.1%"_s, u"\u25BC 9.1%"_s};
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
    QTest::newRow("a zero base")
        << u"A"_s << QStringList{u"A,10,100"_s, u"A,11,50"_s} << u"A"_s
        << QStringList{u"A,10,0"_s, u"A,11,50"_s} << false
        << QStringList{u"\u2014"_s, u"0.0%"_s, u"\u25B2 200.0%"_s}
        << QStringList{u"Last week"_s, u"$50.00"_s, u"$50.00"_s}
        << QStringList{u"Change"_s, u"\u25B2 200.0%"_s, u"\u25B2 200.0%"_s};
    QTest::newRow("a store present on the day shown only")
        << u"A,B"_s << QStringList{u"A,10,100"_s, u"B,10,100"_s} << u"A"_s << QStringList{u"A,10,100"_s} << false
        << QStringList{u"\u25B2 100.0%"_s, u"\u25B2 100.0%"_s}
        << QStringList{u"Last week"_s, u"$100.00"_s, u"\u2014"_s, u"$100.00"_s}
        << QStringList{u"Change"_s, u"0.0%"_s, u"\u2014"_s, u"\u25B2 100.0%"_s};
    QTest::newRow("an hour the other day lacks")
        << u"A"_s << QStringList{u"A,10,100"_s, u"A,11,100"_s} << u"A"_s << QStringList{u"A,11,100"_s} << false
        << QStringList{u"\u2014"_s, u"0.0%"_s, u"\u25B2 100.0%"_s}
        << QStringList{u"Last week"_s, u"$100.00"_s, u"$100.00"_s}
        << QStringList{u"Change"_s, u"\u25B2 100.0%"_s, u"\u25B2 100.0%"_s};
}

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
    QVERIFY(grid && before);
    const int columns = grid->ColumnCount();
    const int totalRow = grid->TotalRow();

    CompareFigures(*grid, before.get(), Week(toDate));

    QCOMPARE(grid->ColumnCount(), columns + 1);
    QCOMPARE(grid->Columns().back()->Title(), u"Change"_s);
    QCOMPARE(grid->TotalRow(), totalRow);
    QCOMPARE(grid->RowCount(), totalRow + 3);
    QCOMPARE(ColumnTexts(*grid, columns).mid(0, totalRow), changeColumn.mid(0, totalRow));
    QCOMPARE(RowTexts(*grid, totalRow + 1).mid(0, columns), baseRow);
    QCOMPARE(RowTexts(*grid, totalRow + 2).mid(0, columns), changeRow);
    // Changes are numbers to a file: the percent, rounded once to what is shown.
    const TcvFigureCell *totalChange = grid->Cell(columns, totalRow);
    if (totalChange->Text() != u"\u2014"_s) {
        QVERIFY(totalChange->Value());
        QCOMPARE(totalChange->Pattern(), kChangePattern);
    }
}

// Rows of "store,net sales,orders" for a sales detail report (no voids, no discounts).
TdcReportData Detail(const QString &order, const QStringList &rows)
{
    QList<QStringList> records;
    for (const QString &row : rows)
        records << row.split(u',') + QStringList{u"0"_s, u"0"_s};
    return MakeReport(u"Sales Detail - Week to Date"_s, order,
                      {u"Store Code"_s, u"Net Sales"_s, u"Order Count"_s, u"Voids"_s, u"Discounts"_s}, records);
}

void tst_ReportComparison::salesDetail_data()
{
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
    QTest::newRow("a store present on the day shown only")
        << u"A,B"_s << QStringList{u"A,100,10"_s, u"B,50,5"_s} << u"A"_s << QStringList{u"A,100,10"_s}
        << QList<QStringList>{{u"0.0%"_s, u"0.0%"_s, u"0.0%"_s},
                              {u"\u2014"_s, u"\u2014"_s, u"\u2014"_s},
                              {u"\u25B2 50.0%"_s, u"\u25B2 50.0%"_s, u"0.0%"_s}};
    QTest::newRow("a store present on the other day only")
        << u"A,B"_s << QStringList{u"A,100,10"_s} << u"A,B"_s << QStringList{u"A,100,10"_s, u"B,50,5"_s}
        << QList<QStringList>{{u"0.0%"_s, u"0.0%"_s, u"0.0%"_s},
                              {u"\u25BC 100.0%"_s, u"\u25BC 100.0%"_s, u"\u2014"_s},
                              {u"\u25BC 33.3%"_s, u"\u25BC 33.3%"_s, u"0.0%"_s}};
    QTest::newRow("a zero base")
        << u"A"_s << QStringList{u"A,100,10"_s} << u"A"_s << QStringList{u"A,0,0"_s}
        << QList<QStringList>{{u"\u2014"_s, u"\u2014"_s, u"\u2014"_s}, {u"\u2014"_s, u"\u2014"_s, u"\u2014"_s}};
    // From -100 to 50 is a rise of 150% of the base's size, not a fall.
    QTest::newRow("a base below zero")
        << u"A"_s << QStringList{u"A,50,1"_s} << u"A"_s << QStringList{u"A,-100,2"_s}
        << QList<QStringList>{{u"\u25B2 150.0%"_s, u"\u25BC 50.0%"_s, u"\u25B2 200.0%"_s},
                              {u"\u25B2 150.0%"_s, u"\u25BC 50.0%"_s, u"\u25B2 200.0%"_s}};
}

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
    const QList<QStringList> plain = GridTexts(*grid);

    CompareFigures(*grid, before.get(), Week(false));

    const QList<QStringList> compared = GridTexts(*grid);
    QCOMPARE(compared.front(), (QStringList{u"Store"_s, u"Net Sales"_s, u"Change"_s, u"Orders #"_s, u"Change"_s,
                                            u"Avg Ticket"_s, u"Change"_s, u"Voids #"_s, u"Discounts"_s,
                                            u"Discount %"_s}));
    QCOMPARE(grid->Cell(4, 0)->Note(), u"Orders # change against Wed, Dec 9"_s);
    QCOMPARE(compared.size(), plain.size());
    for (qsizetype r = 1; r < compared.size(); ++r) {
        // The day's own figures stay as they were, each followed by its change.
        QStringList own = compared[r];
        const QStringList change{own.takeAt(2), own.takeAt(3), own.takeAt(4)};
        QCOMPARE(own, plain[r]);
        QCOMPARE(change, changes[r - 1]);
    }
    // The averages' columns followed the columns they read: totals come out the same.
    const QList<QStringList> totals = GridTexts(*grid);
    grid->CalculateColumnTotals();
    QCOMPARE(GridTexts(*grid).back().mid(0, 2), totals.back().mid(0, 2));
    QCOMPARE(GridTexts(*grid).back()[5], totals.back()[5]);
    QCOMPARE(grid->Columns()[5]->AverageCountCol(), 3);
    QCOMPARE(grid->Columns()[9]->AverageCountCol(), 8);
    QCOMPARE(grid->Cell(2, grid->TotalRow())->RowType(), TcvRowType::rtFooter);
}

// A chart's series as "title: x=y x=y" (lines) or "title: y y" (bars).
QStringList SeriesTexts(const TcvChartFigures &chart)
{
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
    QTest::newRow("a store present on one day only")
        << u"Labor Costs Line Graph"_s << QStringList{u"A,10,100"_s, u"B,10,5"_s} << QStringList{u"A,10,90"_s}
        << false << QStringList{u"Downtown: 10=100"_s, u"Airport: 10=5"_s, u"Downtown, last week: 10=90"_s};
}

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
    CompareFigures(*chart, nullptr, Week(false));
    QCOMPARE(chart->Title(), u"Hourly Sales Line Graph"_s);
    QVERIFY(!PanelLineCompares(u"Hourly Sales Line Graph  (A,B,C,D,E,F,G)"_s));
    QVERIFY(PanelLineCompares(u"Hourly Sales Bar Chart  (A,B,C,D,E,F)"_s));
    QVERIFY(!PanelLineCompares(u"Sales Chart - Week to Date  (A)"_s));

    // Six stores compare, and a comparison that failed says so in the title.
    auto six = BuildAs<TcvChartFigures>(Hourly(u"Hourly Sales Bar Chart"_s, u"A,B,C,D,E,F"_s, rows));
    CompareFigures(*six, nullptr, Week(false));
    QCOMPARE(six->Title(), u"Hourly Sales Bar Chart  (No figures for Wed, Dec 9)"_s);
}

void tst_ReportComparison::change_data()
{
    QTest::addColumn<QString>("now"); // empty: none
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TcvTone>("tone");
    QTest::addColumn<QString>("note");
    QTest::newRow("up") << u"112.3"_s << u"100"_s << u"\u25B2 12.3%"_s << TcvTone::Good << u"Up 12.3% on Wed, Dec 9"_s;
    QTest::newRow("down") << u"96"_s << u"100"_s << u"\u25BC 4.0%"_s << TcvTone::Bad << u"Down 4.0% on Wed, Dec 9"_s;
    QTest::newRow("rounded once, halves away from zero")
        << u"100.05"_s << u"100"_s << u"\u25B2 0.1%"_s << TcvTone::Good << u"Up 0.1% on Wed, Dec 9"_s;
    QTest::newRow("no change") << u"100"_s << u"100"_s << u"0.0%"_s << TcvTone::None << u"No change on Wed, Dec 9"_s;
    QTest::newRow("a zero base") << u"5"_s << u"0"_s << u"\u2014"_s << TcvTone::None
                                 << u"Nothing to compare: nothing on Wed, Dec 9"_s;
    QTest::newRow("no base") << u"5"_s << QString() << u"\u2014"_s << TcvTone::None
                             << u"Nothing to compare: no figures for Wed, Dec 9"_s;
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
    const auto amount = [](const QString &s) { return s.isEmpty() ? std::nullopt : Amount::Parse(s, QLocale::c()); };
    const TdcChange change = ChangeOf(amount(now), amount(base), true, kShown.addDays(-7));
    QCOMPARE(change.text, text);
    QCOMPARE(change.tone, tone);
    QCOMPARE(change.note, note);
}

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
    const QString title = product->Title();
    CompareFigures(*product, nullptr, Week(true));
    QCOMPARE(product->Title(), title);
}

void tst_ReportComparison::laborCosts_aRiseIsBad()
{
    auto grid = BuildAs<TcvGridFigures>(Hourly(u"Hourly Labor Costs"_s, u"A"_s, {u"A,10,120"_s}));
    const auto before = Build(Hourly(u"Hourly Labor Costs"_s, u"A"_s, {u"A,10,100"_s}));
    CompareFigures(*grid, before.get(), Week(false));
    const TcvFigureCell *change = grid->Cell(grid->ColumnCount() - 1, 1);
    QCOMPARE(change->Text(), u"\u25B2 20.0%"_s);
    QCOMPARE(change->Tone(), TcvTone::Bad);
}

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
    if (other.isValid())
        QCOMPARE(other.dayOfWeek(), day.dayOfWeek());
}

QTEST_GUILESS_MAIN(tst_ReportComparison)
#include "tst_report_comparison.moc"
