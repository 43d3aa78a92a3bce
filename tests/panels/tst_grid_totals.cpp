/*
 * Builds small grids from tables of strings, lets the grid work out its row totals and its totals
 * row, and compares the resulting texts under US and German number formats. The helpers turn type
 * letters, column references and body texts into a grid whose header is row 0 and whose body
 * starts at row 1. Row totals come before the totals row, which then sums them like other amounts.
 * The default locale is shared by the whole process, so a test sets it before building its grid,
 * and it is put back afterwards.
 */
#include "panel_test_helpers.h"

#include "panels/report_grid.h"

#include <QTest>

namespace {

// Fixed locales keep the expected texts independent of the machine. German changes the separators
// only; the dollar sign and the minus stay in front.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kDE(QLocale::German, QLocale::Germany);

// T has no case of its own: it and any unknown letter give a text column.
TcvDataType TypeOf(QChar c)
{
    switch (c.unicode()) {
    case u'$':
        return TcvDataType::cdtDollar;
    case u'%':
        return TcvDataType::cdtPercent;
    case u'#':
        return TcvDataType::cdtCount;
    case u'F':
        return TcvDataType::cdtFloat;
    case u'A':
        return TcvDataType::cdtAverage;
    default:
        return TcvDataType::cdtText;
    }
}

// The pattern a builder writes a body cell of the column type with.
QString BodyPattern(TcvDataType type)
{
    // Only the body uses these patterns. Totals are formatted by the grid, so a count of 1234 is
    // written as 1234 here but totalled as 1,234.
    switch (type) {
    case TcvDataType::cdtCount:
        return QStringLiteral("0");
    case TcvDataType::cdtPercent:
        return QStringLiteral("0.00%");
    default:
        return QStringLiteral("#,##0.00");
    }
}

// One column per character of `types` ("T" text, "$" dollar, "%" percent, "#" count,
// "F" float, "A" average); `refs` gives "column:amount,count" pairs separated by ";".
// A body text that is a number in the C locale is written as that number, with the
// column's pattern; any other text as a label.
std::unique_ptr<TcvReportGrid> MakeGrid(QWidget *page, const QString &types, const QString &refs,
                                        const QList<QStringList> &body)
{
    auto grid = std::make_unique<TcvReportGrid>(page, 1);
    grid->SetRowCount(int(body.size()) + 1);
    for (qsizetype c = 0; c < types.size(); ++c)
        grid->AddColumn(QStringLiteral("C%1").arg(c), 80, TypeOf(types[c]), false);
    // "3:1,2" makes column 3 take its dollar amount from column 1 and its count from column 2. The
    // columns must exist by now, and the number before the colon is used as an index without a
    // check.
    for (const QString &ref : refs.split(u';', Qt::SkipEmptyParts)) {
        const int col = ref.section(u':', 0, 0).toInt();
        TcvReportColumn &column = *grid->Columns()[size_t(col)];
        column.SetAverageDollarCol(ref.section(u':', 1).section(u',', 0, 0).toInt());
        column.SetAverageCountCol(ref.section(u':', 1).section(u',', 1, 1).toInt());
    }
    for (qsizetype r = 0; r < body.size(); ++r) {
        for (qsizetype c = 0; c < body[r].size(); ++c) {
            const TcvDataType type = TypeOf(types[c]);
            // Parsed in the C locale whatever the default is, so the same body texts serve the US
            // and the German rows.
            const auto value = Amount::Parse(body[r][c], QLocale::c());
            // A text column keeps even a number as a label, and a word such as abc in a dollar
            // column becomes a label without a value.
            if (value && type != TcvDataType::cdtText)
                grid->CellNumber(int(c), int(r + 1), *value, BodyPattern(type));
            else
                grid->CellText(int(c), int(r + 1), body[r][c]);
        }
    }
    return grid;
}

QStringList S(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

QList<QStringList> Rows(std::initializer_list<std::initializer_list<const char *>> rows)
{
    QList<QStringList> list;
    for (const auto &r : rows)
        list << S(r);
    return list;
}

// The row is used as an index into each column without a check, so it must be below the grid's row
// count.
QStringList Row(const TcvReportGrid &grid, int row)
{
    QStringList texts;
    for (const auto &column : grid.Columns())
        texts << column->RowCells()[size_t(row)].Text();
    return texts;
}

} // namespace

class tst_GridTotals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row, also after a failed one, so a German default cannot
    // leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::system()); }
    void totals_data();
    void totals();
    void cellText_replacesANumberWithALabel();
    void totalsLabel_isRightAligned();
    void rowTotals_skipTheTotalsRowAndSmallGrids();
};

void tst_GridTotals::totals_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("types");
    QTest::addColumn<QString>("refs");
    QTest::addColumn<QList<QStringList>>("body");
    QTest::addColumn<bool>("rowTotals");
    QTest::addColumn<QStringList>("lastColumn"); // rows 1 .. n after the row totals; empty: not checked
    // An empty list here also means that the row is not checked.
    QTest::addColumn<QStringList>("totalsRow");

    const QStringList none;

    // 1234.50 + 10 = 1244.50; the empty cell adds nothing.
    QTest::newRow("dollar column")
        << kUS << "T$" << "" << Rows({{"a", "1234.50"}, {"b", "10"}, {"c", ""}}) << false << none
        << S({"Totals", "$1,244.50"});
    QTest::newRow("dollar column, de")
        << kDE << "T$" << "" << Rows({{"a", "1234.50"}, {"b", "10"}, {"c", ""}}) << false << none
        << S({"Totals", "$1.244,50"});
    QTest::newRow("negative amounts")
        << kUS << "T$" << "" << Rows({{"a", "-5"}, {"b", "2.5"}}) << false << none << S({"Totals", "-$2.50"});
    // Each cell shows 0.00; the totals add what the cells hold, not what they show.
    QTest::newRow("totals from the values, not the texts")
        << kUS << "T$" << "" << Rows({{"a", "0.004"}, {"b", "0.004"}, {"c", "0.004"}}) << false << none
        << S({"Totals", "$0.01"});
    // A count's text in de_DE groups with "." ("1.234"); the totals never read it back.
    QTest::newRow("counts, de")
        << kDE << "T##" << "" << Rows({{"a", "12", "1234567"}, {"b", "3", "1000"}}) << false << none
        << S({"Totals", "15", "1.235.567"});
    // 1200 + 300 = 1500. The label abc counts as nothing, and the 9.99 already in the last column
    // is replaced, not added.
    QTest::newRow("row totals skip label, text and the total column")
        << kUS << "T$$$$" << "" << Rows({{"x", "1200", "300", "abc", "9.99"}}) << true << S({"$1,500.00"})
        << S({"Totals", "$1,200.00", "$300.00", "$0.00", "$1,500.00"});
    QTest::newRow("row totals, de")
        << kDE << "T$$$$" << "" << Rows({{"x", "1200", "300", "abc", ""}}) << true << S({"$1.500,00"})
        << S({"Totals", "$1.200,00", "$300,00", "$0,00", "$1.500,00"});
    // 12345.67 / 1234 is about 10.0046, shown as $10.00.
    QTest::newRow("average ticket")
        << kUS << "T$#A" << "3:1,2" << Rows({{"a", "12345.67", "1234", ""}}) << false << none
        << S({"Totals", "$12,345.67", "1,234", "$10.00"});
    QTest::newRow("average ticket, de")
        << kDE << "T$#A" << "3:1,2" << Rows({{"a", "12345.67", "1234", ""}}) << false << none
        << S({"Totals", "$12.345,67", "1.234", "$10,00"});
    // 10.00505 and 2.01498%, rounded once (not via 10.0050 and 2.0150).
    QTest::newRow("average rounded once")
        << kUS << "T$#A" << "3:1,2" << Rows({{"a", "1010.51", "101", ""}}) << false << none
        << S({"Totals", "$1,010.51", "101", "$10.01"});
    // A percent column divides the second reference by the first: 20.15 / 1000.01 is 2.01498%.
    // Rounded to 2.0150 on the way, it could end up as 2.02%.
    QTest::newRow("percent rounded once")
        << kUS << "T$$%" << "3:1,2" << Rows({{"a", "1000.01", "20.15", ""}}) << false << none
        << S({"Totals", "$1,000.01", "$20.15", "2.01%"});
    // The totals row shows 3 orders, but the average is taken from the exact 2.8.
    QTest::newRow("average of the exact totals")
        << kUS << "T$#A" << "3:1,2" << Rows({{"a", "15.00", "1.4", ""}, {"b", "15.00", "1.4", ""}}) << false << none
        << S({"Totals", "$30.00", "3", "$10.71"});
    // A count of 0 allows no division, so the cell in the totals row stays empty. The text "kept"
    // stands in the body row and is not carried down.
    QTest::newRow("average with zero count unchanged")
        << kUS << "T$#A" << "3:1,2" << Rows({{"a", "100", "0", "kept"}}) << false << none
        << S({"Totals", "$100.00", "0", ""});
    // A negative count is treated like zero: it is totalled itself, but no average is taken.
    QTest::newRow("average with negative count unchanged")
        << kUS << "T$#A" << "3:1,2" << Rows({{"a", "100", "-2", ""}}) << false << none
        << S({"Totals", "$100.00", "-2", ""});
    // 250 / 10000 is 2.5%, and the minus of the part does not appear in the percentage.
    QTest::newRow("percent of a negative part")
        << kUS << "T$$%" << "3:1,2" << Rows({{"a", "10000", "-250", ""}}) << false << none
        << S({"Totals", "$10,000.00", "-$250.00", "2.50%"});
    QTest::newRow("percent of a negative part, de")
        << kDE << "T$$%" << "3:1,2" << Rows({{"a", "10000", "-250", ""}}) << false << none
        << S({"Totals", "$10.000,00", "-$250,00", "2,50%"});
    // Only the base must differ from zero; a part of zero is a valid 0.00%.
    QTest::newRow("percent of a zero part")
        << kUS << "T$$%" << "3:1,2" << Rows({{"a", "10000", "", ""}}) << false << none
        << S({"Totals", "$10,000.00", "$0.00", "0.00%"});
    QTest::newRow("percent of a zero base unchanged")
        << kUS << "T$$%" << "3:1,2" << Rows({{"a", "", "5", ""}}) << false << none
        << S({"Totals", "$0.00", "$5.00", ""});
    // A reference of 0 counts as not set. Column 3 lacks its count and column 4 its dollar amount,
    // so both stay empty.
    QTest::newRow("references not set")
        << kUS << "T$#A%" << "3:1,0;4:0,2" << Rows({{"a", "10", "1", "", ""}}) << false << none
        << S({"Totals", "$10.00", "1", "", ""});
    // Index 9 is past the last column, 4. The result is an empty cell, as for a reference that is
    // not set.
    QTest::newRow("reference past the last column")
        << kUS << "T$#A%" << "3:1,9;4:9,1" << Rows({{"a", "10", "1", "", ""}}) << false << none
        << S({"Totals", "$10.00", "1", "", ""});
    QTest::newRow("two text columns")
        << kUS << "TT$" << "" << Rows({{"a", "b", "1"}}) << false << none << S({"Totals", "Totals", "$1.00"});
    // 1000 + 234.4 = 1234.4 is shown without decimals, and 1234.55 + 0.01 = 1234.56 with one. The
    // sums are rounded, not the cells.
    QTest::newRow("count and float totals")
        << kUS << "T#F" << "" << Rows({{"a", "1000", "1234.55"}, {"b", "234.4", "0.01"}}) << false << none
        << S({"Totals", "1,234", "1,234.6"});
    QTest::newRow("count and float totals, de")
        << kDE << "T#F" << "" << Rows({{"a", "1000", "1234.55"}, {"b", "234.4", "0.01"}}) << false << none
        << S({"Totals", "1.234", "1.234,6"});
    // The row total's pattern follows the last column's type.
    const QList<QStringList> row = Rows({{"a", "1000.50", "2000.25", ""}});
    // All these rows add 1000.50 + 2000.25 = 3000.75. A float row total has two decimals, while
    // the totals row above shows one.
    QTest::newRow("float row total") << kUS << "T$$F" << "" << row << true << S({"3,000.75"}) << none;
    // The sum is not multiplied by 100; it only gets a percent sign, and no grouping.
    QTest::newRow("percent row total") << kUS << "T$$%" << "" << row << true << S({"3000.75%"}) << none;
    QTest::newRow("count row total") << kUS << "T$$#" << "" << row << true << S({"3,001"}) << none;
    QTest::newRow("average row total") << kUS << "T$$A" << "" << row << true << S({"$3,000.75"}) << none;
    QTest::newRow("text row total") << kUS << "T$$T" << "" << row << true << S({"3000.75"}) << none;
    QTest::newRow("text row total, de") << kDE << "T$$T" << "" << row << true << S({"3000,75"}) << none;
    // The first column is the label and the last the total, so nothing lies between them to add,
    // and the 5 gives way to 0.00.
    QTest::newRow("row total of two columns is 0")
        << kUS << "T$" << "" << Rows({{"a", "5"}}) << true << S({"$0.00"}) << none;
}

void tst_GridTotals::totals()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, types);
    QFETCH(QString, refs);
    QFETCH(QList<QStringList>, body);
    QFETCH(bool, rowTotals);
    QFETCH(QStringList, lastColumn);
    QFETCH(QStringList, totalsRow);

    // Set before the grid exists, because the texts written into the cells depend on the default
    // locale.
    QLocale::setDefault(locale);
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), types, refs, body);
    if (rowTotals)
        grid->CalculateRowTotals();
    // Read before the totals row is added, so the last column holds just the header and the body.
    if (!lastColumn.isEmpty()) {
        QStringList actual;
        for (int r = 1; r <= body.size(); ++r)
            actual << grid->Columns().back()->RowCells()[size_t(r)].Text();
        QCOMPARE(actual, lastColumn);
    }
    grid->AddTotalRow();
    // AddTotalRow appends its row, so the totals are in the last one.
    if (!totalsRow.isEmpty())
        QCOMPARE(Row(*grid, grid->RowCount() - 1), totalsRow);
}

void tst_GridTotals::cellText_replacesANumberWithALabel()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), QStringLiteral("T$"), QString(), Rows({{"a", "5"}, {"b", "7"}}));
    QCOMPARE(grid->CellValue(1, 1), Amount::FromWhole(5));
    grid->CellText(1, 1, QStringLiteral("n/a"));
    // Writing a text must also drop the number behind it, or the total below would still include
    // the 5.
    QCOMPARE(grid->CellValue(1, 1), std::optional<Amount>());
    // A row that does not exist gives no value either, the same answer as for a label.
    QCOMPARE(grid->CellValue(1, 9), std::optional<Amount>());
    grid->AddTotalRow();
    QCOMPARE(Row(*grid, 3), (S({"Totals", "$7.00"})));
    // The totals row holds its sum as a value too, not only as text.
    QCOMPARE(grid->CellValue(1, 3), Amount::FromWhole(7));
}

void tst_GridTotals::totalsLabel_isRightAligned()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), QStringLiteral("TT$"), QString(), Rows({{"a", "b", "1"}}));
    grid->AddTotalRow();
    for (int c = 0; c < 2; ++c) {
        // Row 2 is the totals row, after the header and one body row. Only its label moves to the
        // trailing side; the body cell above keeps its alignment.
        QCOMPARE(grid->Columns()[size_t(c)]->RowCells()[2].HorzAlign(), Qt::AlignTrailing);
        QCOMPARE(grid->Columns()[size_t(c)]->RowCells()[1].HorzAlign(), Qt::AlignLeading);
    }
}

void tst_GridTotals::rowTotals_skipTheTotalsRowAndSmallGrids()
{
    auto page = MakePage();
    auto grid = MakeGrid(page.get(), QStringLiteral("T$$"), QString(), Rows({{"a", "1.00", ""}, {"b", "2.00", ""}}));
    // The last column becomes 1.00 and 2.00 here, so the totals row can add it up to 3.00.
    grid->CalculateRowTotals();
    grid->AddTotalRow();
    // The totals row's last cell is the column sum of the row totals, written once.
    QCOMPARE(Row(*grid, 3), (S({"Totals", "$3.00", "$3.00"})));

    // With a single row there is only the header, and the row totals must not overwrite the title
    // in its last cell.
    TcvReportGrid headerOnly(page.get(), 1);
    headerOnly.SetRowCount(1);
    headerOnly.AddColumn(QStringLiteral("Time"), 70, TcvDataType::cdtText, false);
    headerOnly.AddColumn(QStringLiteral("Total"), 70, TcvDataType::cdtDollar, false);
    headerOnly.CalculateRowTotals();
    QCOMPARE(Row(headerOnly, 0), (S({"Time", "Total"})));
}

QTEST_MAIN(tst_GridTotals)
#include "tst_grid_totals.moc"
