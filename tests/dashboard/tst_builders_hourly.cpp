// The hourly grids: hour rows and labels, store columns, cell texts and totals; and
// the values that end a refresh because they are not numbers.

#include "tst_builders_fixture.h"

#include "dashboard/builders_common.h"

#include <QTest>

namespace {

// Feeds small text reports through the builder found by report name and compares the figures it
// returns. Each data function fills the table that the test of the same name reads row by row:
// MakeReport() makes the data, Build() or BuildAs() runs the builder, and GridTexts() turns a grid
// back into texts. Amounts go in with a decimal point in both locales, while the expected texts
// follow the default locale. That default is shared by the whole process, so grids() sets it
// before building and cleanup() puts kUS back. The bad-value cases expect an exception that names
// the report and the field.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kDE(QLocale::German, QLocale::Germany);

// The order of the names matters: MakeReport() puts the i-th text of a row into the i-th field, so
// the rows below are read as store, hour, value.
QStringList HourlyFields(const QString &sReport)
{
    if (sReport == u"Hourly Labor Costs")
        return {QStringLiteral("Store Code"), QStringLiteral("Work Hour"), QStringLiteral("Labor Costs")};
    if (sReport == u"Hourly Order Count")
        return {QStringLiteral("Store Code"), QStringLiteral("Order Hour"), QStringLiteral("Order Count")};
    // A report name that matches neither case above gets the sales fields, so a new hourly report
    // with other fields needs a case of its own.
    return {QStringLiteral("Store Code"), QStringLiteral("Order Hour"), QStringLiteral("Net Sales")};
}

// Gives nullptr when no builder is found for the name or when its figures are not a grid. The rows
// must follow the order of HourlyFields().
std::unique_ptr<TcvGridFigures> BuildGrid(const QString &sReport, const QString &sOrder, const QList<QStringList> &rows)
{
    return BuildAs<TcvGridFigures>(MakeReport(sReport, sOrder, HourlyFields(sReport), rows));
}

} // namespace

class tst_BuildersHourly : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row, also after a failed one, so a de_DE row cannot
    // change the separators in the row that follows.
    void cleanup() { QLocale::setDefault(kUS); }
    void hourLabels_data();
    void hourLabels();
    void grids_data();
    void grids();
    void fullDay_hasTwentyOneHourRows();
    void columns_widthsTypesAndTitles();
    void badValues_endTheRefresh_data();
    void badValues_endTheRefresh();
};

void tst_BuildersHourly::hourLabels_data()
{
    // One hour number is checked against two label forms, the long one for grid rows and the short
    // one for chart axes.
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("chart");
    QTest::newRow("morning") << 6 << "6:00 am" << "6am";
    QTest::newRow("before noon") << 11 << "11:00 am" << "11am";
    QTest::newRow("noon") << 12 << "12:00 pm" << "12pm";
    QTest::newRow("afternoon") << 13 << "1:00 pm" << "1pm";
    QTest::newRow("late evening") << 23 << "11:00 pm" << "11pm";
    // Hours count on past 24 for the time after midnight: 24 reads as 12 am and 26 as 26 - 24 = 2
    // am.
    QTest::newRow("midnight") << 24 << "12:00 am" << "12am";
    QTest::newRow("past midnight") << 26 << "2:00 am" << "2am";
    // Hour 0 is not folded into midnight: it keeps its 0, where 24 gives 12.
    QTest::newRow("hour 0") << 0 << "0:00 am" << "0am";
}

void tst_BuildersHourly::hourLabels()
{
    QFETCH(int, hour);
    QFETCH(QString, grid);
    QFETCH(QString, chart);
    QCOMPARE(tdc::builders::GridHourLabel(hour), grid);
    QCOMPARE(tdc::builders::HourLabel(hour), chart);
}

void tst_BuildersHourly::grids_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<QStringList>>("expected"); // header, hour rows, totals

    // Downtown adds up to 1234.5 - 20.25 = 1214.25 and 7 am to 1234.5 + 10 = 1244.50. Store cells
    // carry no dollar sign, while the Total column and the Totals row do. Airport has no record at
    // 8 am, so its cell is empty and adds nothing.
    QTest::newRow("sales, amounts read in the C locale")
        << kUS << "Hourly Sales" << "A,B" << Rows({{"A", "7", "1234.5"}, {"B", "7", "10"}, {"A", "8", "-20.25"}})
        << Rows({{"Time", "Downtown", "Airport", "Total"},
                 {"7:00 am", "1,234.50", "10.00", "$1,244.50"},
                 {"8:00 am", "-20.25", "", "-$20.25"},
                 {"Totals", "$1,214.25", "$10.00", "$1,224.25"}});
    // The same input as the row before. Just the separators change; the dollar sign stays in front
    // and the minus before it.
    QTest::newRow("sales, de_DE")
        << kDE << "Hourly Sales" << "A,B" << Rows({{"A", "7", "1234.5"}, {"B", "7", "10"}, {"A", "8", "-20.25"}})
        << Rows({{"Time", "Downtown", "Airport", "Total"},
                 {"7:00 am", "1.234,50", "10,00", "$1.244,50"},
                 {"8:00 am", "-20,25", "", "-$20,25"},
                 {"Totals", "$1.214,25", "$10,00", "$1.224,25"}});
    // Cells are rounded to cents for display: 1234567.8949 shows as .89 and 0.0051 as 0.01. The
    // unrounded sum is 1234567.9000, shown as .90.
    QTest::newRow("seven-digit amounts stay exact")
        << kUS << "Hourly Labor Costs" << "A" << Rows({{"A", "9", "1234567.8949"}, {"A", "10", "0.0051"}})
        << Rows({{"Time", "Downtown", "Total"},
                 {"9:00 am", "1,234,567.89", "$1,234,567.89"},
                 {"10:00 am", "0.01", "$0.01"},
                 {"Totals", "$1,234,567.90", "$1,234,567.90"}});
    // Server libraries write small and large doubles with an exponent; an hour may
    // come as a double too. Read exactly: no figure passes through a double.
    QTest::newRow("every JSON number form")
        << kUS << "Hourly Sales" << "A,B"
        << Rows({{"A", "7", "1.2e1"}, {"B", "7.0", "-2.015E1"}, {"A", "8e0", "1e15"}, {"B", "0.8E1", "5.551115123125783e-17"}})
        << Rows({{"Time", "Downtown", "Airport", "Total"},
                 {"7:00 am", "12.00", "-20.15", "-$8.15"},
                 {"8:00 am", "1,000,000,000,000,000.00", "0.00", "$1,000,000,000,000,000.00"},
                 {"Totals", "$1,000,000,000,000,012.00", "-$20.15", "$999,999,999,999,991.85"}});
    // A count in a store cell has no grouping ("1200"), but the totals have it ("1,207" and
    // "1,200"). No dollar sign appears anywhere in a count report.
    QTest::newRow("order count as it comes")
        << kUS << "Hourly Order Count" << "A,B" << Rows({{"A", "12", "7"}, {"B", "12", "1200"}})
        << Rows({{"Time", "Downtown", "Airport", "Total"}, {"12:00 pm", "7", "1200", "1,207"}, {"Totals", "7", "1,200", "1,207"}});
    // A count that comes as "12.0000" or "1.2e1" shows as the whole number; in de_DE
    // the "." of such a text groups, so totals read back from texts made it 120,000.
    QTest::newRow("order count as whole numbers, de_DE")
        << kDE << "Hourly Order Count" << "A,B"
        << Rows({{"A", "12", "12.0000"}, {"B", "12", "1.2e1"}, {"A", "13", "1234567"}})
        << Rows({{"Time", "Downtown", "Airport", "Total"},
                 {"12:00 pm", "12", "12", "24"},
                 {"1:00 pm", "1234567", "", "1.234.567"},
                 {"Totals", "1.234.579", "12", "1.234.591"}});
    // The store order decides the columns. B is listed without records and still gets a column
    // with a $0.00 total; Z has a record but is not listed, so its 1000 is missing from the grand
    // total of 5 + 2 = 7.
    QTest::newRow("a store of the order without rows, one missing from it")
        << kUS << "Hourly Sales" << "A,B,C" << Rows({{"A", "14", "5"}, {"Z", "14", "1000"}, {"C", "15", "2"}})
        << Rows({{"Time", "Downtown", "Airport", "Harbour", "Total"},
                 {"2:00 pm", "5.00", "", "", "$5.00"},
                 {"3:00 pm", "", "", "2.00", "$2.00"},
                 {"Totals", "$5.00", "$0.00", "$2.00", "$7.00"}});
    // The earliest hour of any store opens the grid; a later record of the same
    // store and hour wins; a null value reads as 0.
    QTest::newRow("earliest hour, repeated hour, null value")
        << kUS << "Hourly Sales" << "A,B" << Rows({{"B", "6", "1"}, {"A", "8", "3"}, {"A", "8", "4"}, {"B", "8", "<null>"}})
        << Rows({{"Time", "Downtown", "Airport", "Total"},
                 {"6:00 am", "", "1.00", "$1.00"},
                 {"7:00 am", "", "", "$0.00"},
                 {"8:00 am", "4.00", "0.00", "$4.00"},
                 {"Totals", "$4.00", "$1.00", "$5.00"}});
    // FixtureStoreName() does not know X and answers "DELETED"; it knows E with an empty name and
    // answers the code. The amount of X still counts.
    QTest::newRow("unknown store code and empty short name")
        << kUS << "Hourly Sales" << "X,E" << Rows({{"X", "10", "1"}})
        << Rows({{"Time", "DELETED", "E", "Total"}, {"10:00 am", "1.00", "", "$1.00"}, {"Totals", "$1.00", "$0.00", "$1.00"}});
    // MakeReport() adds no fields when there are no rows, so the builder gets a table without
    // columns. The headings then come from the store order alone, and there is no totals row
    // either.
    QTest::newRow("no rows: headings only")
        << kUS << "Hourly Sales" << "A,B" << QList<QStringList>() << Rows({{"Time", "Downtown", "Airport", "Total"}});
}

void tst_BuildersHourly::grids()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, report);
    QFETCH(QString, order);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<QStringList>, expected);
    // Must come before the grid is built and stay until its texts are read, since the expected
    // separators depend on it.
    QLocale::setDefault(locale);
    auto grid = BuildGrid(report, order, rows);
    // BuildGrid() may give nullptr, and the lines below read through the pointer.
    QVERIFY(grid);
    QCOMPARE(grid->Title(), report);
    QCOMPARE(GridTexts(*grid), expected);
}

void tst_BuildersHourly::fullDay_hasTwentyOneHourRows()
{
    // The records come out of order, with hours 26, 6 and 13, to show that the grid spans the
    // lowest to the highest hour and fills the gaps: 26 - 6 + 1 = 21 hour rows.
    auto grid = BuildGrid(QStringLiteral("Hourly Sales"), QStringLiteral("A,B"),
                          Rows({{"A", "26", "1"}, {"B", "6", "1"}, {"A", "13", "1"}}));
    // One header row, 21 hour rows and one totals row.
    QCOMPARE(grid->RowCount(), 23); // 22 before the totals row
    QStringList labels;
    // Row 0 is the header and row 22 the totals, so the hour labels are rows 1 to 21.
    for (int r = 1; r <= 21; ++r)
        labels << grid->Columns()[0]->RowCells()[size_t(r)].Text();
    QStringList expected;
    for (const char *label : {"6:00 am", "7:00 am", "8:00 am", "9:00 am", "10:00 am", "11:00 am", "12:00 pm",
                              "1:00 pm", "2:00 pm", "3:00 pm", "4:00 pm", "5:00 pm", "6:00 pm", "7:00 pm",
                              "8:00 pm", "9:00 pm", "10:00 pm", "11:00 pm", "12:00 am", "1:00 am", "2:00 am"})
        expected << QString::fromUtf8(label);
    QCOMPARE(labels, expected);
}

void tst_BuildersHourly::columns_widthsTypesAndTitles()
{
    // The dollar reports and the count report share one layout and differ in the data type of
    // their value columns.
    for (const auto &[report, type] : {std::pair{QStringLiteral("Hourly Sales"), TcvDataType::cdtDollar},
                                       std::pair{QStringLiteral("Hourly Labor Costs"), TcvDataType::cdtDollar},
                                       std::pair{QStringLiteral("Hourly Order Count"), TcvDataType::cdtCount}}) {
        // One record is enough, because the columns come from the order "A,B": time, two stores
        // and total.
        auto grid = BuildGrid(report, QStringLiteral("A,B"), Rows({{"A", "9", "1"}}));
        const auto &columns = grid->Columns();
        // Checked before the loop, which reads columns 0 to 3 by index.
        QCOMPARE(columns.size(), size_t(4));
        const float widths[] = {70, 80, 80, 100};
        for (size_t c = 0; c < 4; ++c) {
            QCOMPARE(columns[c]->NormalWidth(), widths[c]);
            // The time column is text; the store and total columns have the type of the report.
            QCOMPARE(columns[c]->DataType(), c == 0 ? TcvDataType::cdtText : type);
            // Just the last column, the total, has the line that sets it off.
            QCOMPARE(columns[c]->ShowColumnLine(), c == 3);
        }
        QVERIFY(grid->HasTotalRow());
    }
}

void tst_BuildersHourly::badValues_endTheRefresh_data()
{
    QTest::addColumn<QString>("report");
    // The fields are part of each case, so that a case can leave one out or belong to a report
    // that is not hourly.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("field"); // named in the message

    const QStringList sales = HourlyFields(QStringLiteral("Hourly Sales"));
    // Number texts must be plain: a grouping comma is refused, not skipped or read as a decimal
    // sign.
    QTest::newRow("amount with a grouping comma")
        << "Hourly Sales" << sales << S({"A", "9", "1,234.50"}) << "Net Sales";
    QTest::newRow("amount that is a word") << "Hourly Labor Costs" << HourlyFields(QStringLiteral("Hourly Labor Costs"))
                                           << S({"A", "9", "twelve"}) << "Labor Costs";
    // The hour has to be whole in value, not in spelling: grids() accepts "7.0" and "8e0", while
    // 9.5 ends the refresh.
    QTest::newRow("hour with a fraction") << "Hourly Sales" << sales << S({"A", "9.5", "1"}) << "Order Hour";
    // A whole number can still be refused as an hour. A grid has a row for each hour up to the
    // latest one, so an unbounded hour would mean a huge grid.
    QTest::newRow("hour out of range") << "Hourly Sales" << sales << S({"A", "1000000", "1"}) << "Order Hour";
    // A field the table lacks is an error, unlike a null amount, which grids() expects to read as
    // 0.
    QTest::newRow("hour missing") << "Hourly Sales" << S({"Store Code", "Net Sales"}) << S({"A", "1"})
                                  << "Order Hour";
    QTest::newRow("sales detail count") << "Sales Detail - Week to Date"
                                        << S({"Store Code", "Net Sales", "Order Count", "Voids", "Discounts"})
                                        << S({"A", "10", "4x", "0", "0"}) << "Order Count";
    // The LW Sales value "10" is valid, so the message has to name the second amount and not
    // merely the first field of the row.
    QTest::newRow("historic sales") << "Historic Data - Last Week"
                                    << S({"Store Code", "LW Sales", "LY Sales", "LW Count", "LY Count"})
                                    << S({"A", "10", "1e30", "1", "1"}) << "LY Sales";
    // The range holds for negative amounts too. grids() shows that 1e15 is still accepted.
    QTest::newRow("amount past the range") << "Hourly Sales" << sales << S({"A", "9", "-1e26"}) << "Net Sales";
    QTest::newRow("hour with a fraction, exponent form") << "Hourly Sales" << sales << S({"A", "9.5e0", "1"})
                                                         << "Order Hour";
    // An empty text is not a number and is not taken for 0, though a null is.
    QTest::newRow("product sales") << "Product Sales by Category"
                                   << S({"Category", "Yesterday", "LW Sales", "LM Sales"})
                                   << S({"Food", "1", "", "1"}) << "LW Sales";
    QTest::newRow("line graph") << "Labor Costs Line Graph" << S({"Store Code", "Work Hour", "Labor Costs"})
                                << S({"A", "9", "n/a"}) << "Labor Costs";
    QTest::newRow("pie") << "Sales Chart - Month to Date" << S({"Store Code", "Net Sales"})
                         << S({"A", "$5"}) << "Net Sales";
}

void tst_BuildersHourly::badValues_endTheRefresh()
{
    QFETCH(QString, report);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, row);
    QFETCH(QString, field);
    // The report is made outside the try block, so an exception from the fixture itself cannot
    // pass for the expected one.
    const TdcReportData data = MakeReport(report, QStringLiteral("A"), fields, {row});
    try {
        // Build() and not BuildGrid(), because some of the cases are charts.
        Build(data);
        // Reached when the builder accepted the bad value.
        QFAIL("no error raised");
    } catch (const TdcReportValueError &e) {
        // The message must hold both names in double quotes, so a text that mentions the field
        // without quoting it fails.
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.contains(u'"' + report + u'"') && message.contains(u'"' + field + u'"'), qPrintable(message));
    }
}

// Builders return figures and not widgets, so this test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_BuildersHourly)
#include "tst_builders_hourly.moc"
