// The per-store and per-category grids: cell texts, averages, variances, shares and
// the totals row with its overrides.

#include "tst_builders_fixture.h"

#include <QTest>

namespace {

// Compares the grids built from report rows with expected cell texts and, separately, with
// expected column layouts. A row's report name picks the field list through FieldsOf, the report
// is built into grid figures, and the texts are read back with the header row removed. Number
// formats follow the process-wide default locale, so grids sets it before building and cleanup
// puts US English back after each run. Expected amounts carry a dollar sign in the totals row
// only.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kDE(QLocale::German, QLocale::Germany);

// Picks the fields by the start of the report name, so one list serves every period of a report.
// Names that match neither prefix get the category fields. The cells in the test rows below must
// stand in the order given here.
QStringList FieldsOf(const QString &sReport)
{
    if (sReport.startsWith(u"Sales Detail"))
        return S({"Store Code", "Net Sales", "Order Count", "Voids", "Discounts"});
    if (sReport.startsWith(u"Historic Data"))
        return S({"Store Code", "LW Sales", "LY Sales", "LW Count", "LY Count"});
    return S({"Category", "Yesterday", "LW Sales", "LM Sales"});
}


} // namespace

class tst_BuildersDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every data row, even one that failed and returned early, so a
    // German row cannot change the formats of the tests that follow.
    void cleanup() { QLocale::setDefault(kUS); }
    void grids_data();
    void grids();
    void layouts_data();
    void layouts();
};

void tst_BuildersDetail::grids_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<QStringList>>("expected"); // body rows and totals row (no header)

    // The average is 1000 / 40 = 25.00. The discount keeps its minus sign, but its share is shown
    // without one: 25 of 1000 is 2.50%.
    QTest::newRow("detail: average ticket and discount share")
        << kUS << "Sales Detail - Week to Date" << "A" << Rows({{"A", "1000", "40", "3", "-25"}})
        << Rows({{"Downtown", "1,000.00", "40", "25.00", "3", "-25.00", "2.50%"},
                 {"Totals", "$1,000.00", "40", "$25.00", "3", "-$25.00", "2.50%"}});
    // A zero divisor leaves the cell blank: Downtown has no orders and so no average, Airport has
    // no sales and so no share. A zero above the line still shows, as in 0 / 2 = 0.00. The totals
    // divide the sums: 50 / 2 = 25.00 and 5 / 50 = 10.00%.
    QTest::newRow("detail: no orders, no sales")
        << kUS << "Sales Detail - Yesterday" << "A,B" << Rows({{"A", "50", "0", "0", "5"}, {"B", "0", "2", "1", "0"}})
        << Rows({{"Downtown", "50.00", "0", "", "0", "5.00", "10.00%"},
                 {"Airport", "0.00", "2", "0.00", "1", "0.00", ""},
                 {"Totals", "$50.00", "2", "$25.00", "1", "$5.00", "10.00%"}});
    // 40 of 1,100 is 3.636...: the totals row's share comes from the exact sums.
    QTest::newRow("detail: share of the totals")
        << kUS << "Sales Detail - Month to Date" << "A,B" << Rows({{"A", "100", "4", "0", "10"}, {"B", "1000", "40", "0", "30"}})
        << Rows({{"Downtown", "100.00", "4", "25.00", "0", "10.00", "10.00%"},
                 {"Airport", "1,000.00", "40", "25.00", "0", "30.00", "3.00%"},
                 {"Totals", "$1,100.00", "44", "$25.00", "0", "$40.00", "3.64%"}});
    // 1010.51 / 101 = 10.00505 and 20.15 / 1000.01 = 2.01498%: rounded once, not via
    // four decimals (10.00, 2.02%).
    QTest::newRow("detail: average ticket rounded once")
        << kUS << "Sales Detail - Yesterday" << "A" << Rows({{"A", "1010.51", "101", "0", "0"}})
        << Rows({{"Downtown", "1,010.51", "101", "10.01", "0", "0.00", "0.00%"},
                 {"Totals", "$1,010.51", "101", "$10.01", "0", "$0.00", "0.00%"}});
    QTest::newRow("detail: discount share rounded once")
        << kUS << "Sales Detail - Yesterday" << "A" << Rows({{"A", "1000.01", "1", "0", "-20.15"}})
        << Rows({{"Downtown", "1,000.01", "1", "1,000.01", "0", "-20.15", "2.01%"},
                 {"Totals", "$1,000.01", "1", "$1,000.01", "0", "-$20.15", "2.01%"}});
    // Counts may arrive with decimals or an exponent and still show as whole numbers. A store's
    // count has no thousands separator (1000), while the totals row has one (1.004). The dollar
    // sign stays in front in German too. The average in the totals is 2100 / 1004, about 2,09.
    QTest::newRow("detail: counts as whole numbers, de_DE")
        << kDE << "Sales Detail - Week to Date" << "A,B"
        << Rows({{"A", "100", "4.0000", "1.0e0", "0"}, {"B", "2000", "1e3", "2", "0"}})
        << Rows({{"Downtown", "100,00", "4", "25,00", "1", "0,00", "0,00%"},
                 {"Airport", "2.000,00", "1000", "2,00", "2", "0,00", "0,00%"},
                 {"Totals", "$2.100,00", "1.004", "$2,09", "3", "$0,00", "0,00%"}});
    // Grouping has to hold at two separators, also in the derived average: 1234567.5 / 3 =
    // 411522.5.
    QTest::newRow("detail: seven digits, de_DE")
        << kDE << "Sales Detail - Month to Date" << "A" << Rows({{"A", "1234567.5", "3", "0", "-12345.67"}})
        << Rows({{"Downtown", "1.234.567,50", "3", "411.522,50", "0", "-12.345,67", "1,00%"},
                 {"Totals", "$1.234.567,50", "3", "$411.522,50", "0", "-$12.345,67", "1,00%"}});
    // Z comes first among the records but is not in the order, so its 999 reaches neither a row
    // nor the totals.
    QTest::newRow("detail: a store missing from the order counts nowhere")
        << kUS << "Sales Detail - Week to Date" << "A" << Rows({{"Z", "999", "9", "9", "9"}, {"A", "10", "1", "0", "1"}})
        << Rows({{"Downtown", "10.00", "1", "10.00", "0", "1.00", "10.00%"},
                 {"Totals", "$10.00", "1", "$10.00", "0", "$1.00", "10.00%"}});
    // A store listed twice in the order has two rows; its records go to the first.
    QTest::newRow("detail: a store listed twice")
        << kUS << "Sales Detail - Week to Date" << "A,B,A" << Rows({{"A", "10", "1", "0", "1"}, {"B", "20", "2", "0", "0"}})
        << Rows({{"Downtown", "10.00", "1", "10.00", "0", "1.00", "10.00%"},
                 {"Airport", "20.00", "2", "10.00", "0", "0.00", "0.00%"},
                 {"Downtown", "", "", "", "", "", ""},
                 {"Totals", "$30.00", "3", "$10.00", "0", "$1.00", "3.33%"}});
    // The stores are listed from the order with blank cells. In the totals the sums are zero, the
    // average is blank, and the share reads 0.00%, where a store's row with zero sales leaves it
    // blank.
    QTest::newRow("detail: no rows")
        << kUS << "Sales Detail - Week to Date" << "A,B" << QList<QStringList>()
        << Rows({{"Downtown", "", "", "", "", "", ""}, {"Airport", "", "", "", "", "", ""},
                 {"Totals", "$0.00", "0", "", "0", "$0.00", "0.00%"}});

    // Totals: last year's average ticket is 1,500 / 14 = 107.14, so 120.00 is 12.00% above it.
    QTest::newRow("historic: sales variance")
        << kUS << "Historic Data - Last Week" << "A,B" << Rows({{"A", "1200", "1000", "10", "10"}, {"B", "0", "500", "0", "4"}})
        << Rows({{"Downtown", "1,200.00", "16.67%", "10", "0.00%", "120.00", "20.00%"},
                 {"Airport", "0.00", "0.00%", "0", "0.00%", "0.00", "-100.00%"},
                 {"Totals", "$1,200.00", "-25.00%", "10", "-40.00%", "$120.00", "12.00%"}});
    // The sales and count variances are taken relative to the current figure: (2000 - 1200) / 2000
    // = 40% and (100 - 80) / 100 = 20%. The ticket variance is relative to last year's average:
    // 20.00 against 15.00 is 5 / 15 = 33.33%.
    QTest::newRow("historic: counts and averages")
        << kUS << "Historic Data - Last Month" << "A" << Rows({{"A", "2000", "1200", "100", "80"}})
        << Rows({{"Downtown", "2,000.00", "40.00%", "100", "20.00%", "20.00", "33.33%"},
                 {"Totals", "$2,000.00", "40.00%", "100", "20.00%", "$20.00", "33.33%"}});
    // Each variance and average from the exact figures, rounded once: via four decimals
    // they would read -0.56%, 15.62%, 13.66 and 3.96%, and -3.31% in the totals.
    QTest::newRow("historic: rounded once")
        << kUS << "Historic Data - Last Week" << "A,B"
        << Rows({{"A", "7516.30", "7558.77", "192", "162"}, {"B", "4536.79", "4574.51", "332", "348"}})
        << Rows({{"Downtown", "7,516.30", "-0.57%", "192", "15.63%", "39.15", "-16.10%"},
                 {"Airport", "4,536.79", "-0.83%", "332", "-4.82%", "13.67", "3.95%"},
                 {"Totals", "$12,053.09", "-0.67%", "524", "2.67%", "$23.00", "-3.32%"}});
    // With no orders the store's average reads 0.00 while the totals row leaves it blank, and the
    // ticket variance is 0.00% in both. Sales still compare: (800 - 1000) / 800 = -25%.
    QTest::newRow("historic: below last year, all counts zero")
        << kUS << "Historic Data - Last Week" << "A" << Rows({{"A", "800", "1000", "0", "0"}})
        << Rows({{"Downtown", "800.00", "-25.00%", "0", "0.00%", "0.00", "0.00%"},
                 {"Totals", "$800.00", "-25.00%", "0", "0.00%", "", "0.00%"}});
    // Sales and counts show 100% because the whole current figure is new: (500 - 0) / 500. Last
    // year has no average ticket to compare with, so that variance falls back to 0.00%.
    QTest::newRow("historic: zero last year")
        << kUS << "Historic Data - Last Week" << "A" << Rows({{"A", "500", "0", "5", "0"}})
        << Rows({{"Downtown", "500.00", "100.00%", "5", "100.00%", "100.00", "0.00%"},
                 {"Totals", "$500.00", "100.00%", "5", "100.00%", "$100.00", "0.00%"}});

    // The middle record keeps its place as a blank row, and its figures are not shown. This report
    // has no totals row.
    QTest::newRow("product sales: a record without category leaves its row empty")
        << kUS << "Product Sales by Category" << "A"
        << Rows({{"Food", "1234.5", "8000", "30000"}, {"", "1", "1", "1"}, {"Drinks", "0.5", "-2", "1000000"}})
        << Rows({{"Food", "1,234.50", "8,000.00", "30,000.00"},
                 {"", "", "", ""},
                 {"Drinks", "0.50", "-2.00", "1,000,000.00"}});
    // Rows come from the records here, not from the store order, so without records nothing is
    // left below the header.
    QTest::newRow("product sales: no rows") << kUS << "Product Sales by Category" << "A" << QList<QStringList>()
                                            << QList<QStringList>();
}

void tst_BuildersDetail::grids()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, report);
    QFETCH(QString, order);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<QStringList>, expected);
    // Must precede both the build and the reading of the texts, since numbers are formatted with
    // the default locale.
    QLocale::setDefault(locale);
    auto grid = BuildAs<TcvGridFigures>(MakeReport(report, order, FieldsOf(report), rows));
    QVERIFY(grid);
    QList<QStringList> texts = GridTexts(*grid);
    // The header row comes first in the texts. Column titles are checked in layouts instead.
    texts.removeFirst();
    QCOMPARE(texts, expected);
}

void tst_BuildersDetail::layouts_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("doubleHeader");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<float>>("widths");
    QTest::addColumn<QList<int>>("types");      // TcvDataType per column
    QTest::addColumn<QList<int>>("references"); // AverageDollarCol, AverageCountCol per column, flattened

    // Two entries for each of seven columns, so column c has its references at 2c and 2c + 1. The
    // parentheses matter: braces would make a list of the two values 14 and 0.
    const QList<int> none(14, 0);
    QList<int> detailRefs = none;
    // Column 3, the average ticket, refers to sales in column 1 and orders in column 2. Column 6,
    // the discount share, refers to sales in column 1 and discounts in column 5, although the
    // second getter is named for a count.
    detailRefs[6] = 1, detailRefs[7] = 2, detailRefs[12] = 1, detailRefs[13] = 5;
    QList<int> historicRefs = none;
    // Only column 5, the average ticket, has references: sales in column 1 and order count in
    // column 3.
    historicRefs[10] = 1, historicRefs[11] = 3;
    QTest::newRow("sales detail") << "Sales Detail - Month to Date" << "Sales Detail - Month to Date" << false
                                  << S({"Store", "Net Sales", "Orders #", "Avg Ticket", "Voids #", "Discounts", "Discount %"})
                                  << QList<float>{80, 100, 80, 80, 80, 80, 80} << QList<int>{0, 1, 3, 5, 3, 1, 2}
                                  << detailRefs;
    // Titles are compared exactly, including the two spaces before "LY Variance" in the third
    // column.
    QTest::newRow("historic, month") << "Historic Data - Last Month" << "Historic Data - Last Month" << true
                                     << S({"Store", "Net Sales Last Month", "Net Sales  LY Variance", "Order Count Last Month",
                                           "Order Count LY Variance", "Avg Ticket Last Month", "Avg Ticket LY Variance"})
                                     << QList<float>{70, 86, 86, 86, 86, 86, 86} << QList<int>{0, 1, 2, 3, 2, 5, 2}
                                     << historicRefs;
    // Four columns, so eight zero references: nothing in this grid is an average.
    QTest::newRow("product sales") << "Product Sales by Category" << "Product Sales by Category - Airport" << false
                                   << S({"Category", "Yesterday", "Last Week", "Last Month"})
                                   << QList<float>{120, 100, 100, 100} << QList<int>{0, 1, 1, 1} << QList<int>(8, 0);
}

void tst_BuildersDetail::layouts()
{
    QFETCH(QString, report);
    QFETCH(QString, title);
    QFETCH(bool, doubleHeader);
    QFETCH(QStringList, titles);
    QFETCH(QList<float>, widths);
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, references);
    // Store B first: the product sales title names the first store of the order.
    auto grid = BuildAs<TcvGridFigures>(MakeReport(report, QStringLiteral("B,A"), FieldsOf(report), {}));
    QVERIFY(grid);
    QCOMPARE(grid->Title(), title);
    QCOMPARE(grid->UseDoubleHeader(), doubleHeader);
    const auto &columns = grid->Columns();
    // Checked before the loop, because the expected lists are indexed by column and a surplus
    // column would run past their end. A failed QCOMPARE leaves the test at once.
    QCOMPARE(qsizetype(columns.size()), titles.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        QCOMPARE(columns[c]->Title(), titles[qsizetype(c)]);
        QCOMPARE(columns[c]->NormalWidth(), widths[qsizetype(c)]);
        // Compared as a plain number, so renumbering TcvDataType means updating the expected
        // lists.
        QCOMPARE(int(columns[c]->DataType()), types[qsizetype(c)]);
        QCOMPARE(columns[c]->AverageDollarCol(), references[qsizetype(2 * c)]);
        QCOMPARE(columns[c]->AverageCountCol(), references[qsizetype(2 * c + 1)]);
        QVERIFY(!columns[c]->ShowColumnLine());
    }
    // The product grid is left out because its rows come from records and there are none here.
    // Cell 0 is the header, so the stores begin at cell 1.
    if (!report.startsWith(u"Product")) {
        // Every store of the order is named, in order, records or not.
        QCOMPARE(columns[0]->RowCells()[1].Text(), QStringLiteral("Airport"));
        QCOMPARE(columns[0]->RowCells()[2].Text(), QStringLiteral("Downtown"));
    }
}

// Only figures are built, no widgets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_BuildersDetail)
#include "tst_builders_detail.moc"
