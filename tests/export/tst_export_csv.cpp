/*
 * Checks the exact bytes of the CSV export, from a single field up to a saved file. Cells are
 * built through the ExportCell factory functions, gathered into tables and pages, and turned into
 * bytes by CsvFromTable or CsvFromPage. The field cases fix quoting, the formula prefix and
 * rounding; the table and page cases fix the layout of blocks. SaveCsv is compared with what those
 * two functions return, so its test relies on the others for the right content. The tests share no
 * state and can run alone.
 */
#include "export/export_csv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt's meta-type system must know the cell type before addColumn and QFETCH can carry it. The
// macro has to stand outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(ExportCell)

namespace {

// One unit is a ten-thousandth: 12345000 units are 1234.50, and 10000 units are 1.
Amount Units(qint64 nUnits)
{
    return Amount::FromUnits(nUnits);
}

// A one-cell table, so a case shows exactly one field.
ExportTable OneCell(const ExportCell &aCell)
{
    // The title T and header H make up the fixed start "T\r\nH\r\n" that field() expects, so
    // change them together.
    ExportTable table;
    table.title = QStringLiteral("T");
    table.headers = {QStringLiteral("H")};
    table.rows.append({{aCell}});
    return table;
}

} // namespace

// Qt Test runs the private slots as tests and pairs field with field_data by name, so rename both
// or neither.
class tst_ExportCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void field_data();
    void field();
    void page_isHeadingThenOneBlockPerPanel();
    void table_isOneBlockWithoutHeading();
    void rowsArePaddedToTheWidestRow();
    void save_writesTheSameBytes();
};

void tst_ExportCsv::field_data()
{
    QTest::addColumn<ExportCell>("cell");
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("plain text") << ExportCell::FromText(QStringLiteral("Main St")) << QByteArray("Main St");
    QTest::newRow("comma") << ExportCell::FromText(QStringLiteral("Smith, J")) << QByteArray("\"Smith, J\"");
    QTest::newRow("quotes doubled") << ExportCell::FromText(QStringLiteral("The \"Big\" One"))
                                    << QByteArray("\"The \"\"Big\"\" One\"");
    // A line break inside a field is quoted and kept as it was: a bare LF does not become CR LF.
    QTest::newRow("LF") << ExportCell::FromText(QStringLiteral("Net\nSales")) << QByteArray("\"Net\nSales\"");
    QTest::newRow("CR LF") << ExportCell::FromText(QStringLiteral("a\r\nb")) << QByteArray("\"a\r\nb\"");
    // Outer blanks are neither trimmed nor a reason for quotes.
    QTest::newRow("blank kept") << ExportCell::FromText(QStringLiteral(" x ")) << QByteArray(" x ");
    QTest::newRow("non-ASCII as UTF-8") << ExportCell::FromText(QStringLiteral("Caf\u00E9 Z\u00FCrich \u6771\u4EAC"))
                                        << QByteArray("Caf\xC3\xA9 Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC");
    QTest::newRow("text of digits stays as it is") << ExportCell::FromText(QStringLiteral("0012")) << QByteArray("0012");

    // Anything a spreadsheet would take for a formula.
    QTest::newRow("formula =") << ExportCell::FromText(QStringLiteral("=SUM(A1:A9)")) << QByteArray("'=SUM(A1:A9)");
    QTest::newRow("formula +") << ExportCell::FromText(QStringLiteral("+1")) << QByteArray("'+1");
    QTest::newRow("formula -") << ExportCell::FromText(QStringLiteral("-2+3")) << QByteArray("'-2+3");
    // Text gets the prefix even when it is only a dash, with nothing after it to calculate.
    QTest::newRow("lone dash") << ExportCell::FromText(QStringLiteral("-")) << QByteArray("'-");
    QTest::newRow("formula @") << ExportCell::FromText(QStringLiteral("@cmd")) << QByteArray("'@cmd");
    QTest::newRow("formula after tab") << ExportCell::FromText(QStringLiteral("\t=1")) << QByteArray("'\t=1");
    // The CR makes quotes necessary, while the tab in the case before does not.
    QTest::newRow("formula after CR, quoted") << ExportCell::FromText(QStringLiteral("\r=1"))
                                              << QByteArray("\"'\r=1\"");
    // The order matters: the apostrophe goes in first and so ends up inside the quotes, where a
    // spreadsheet reads it as part of the field.
    QTest::newRow("formula with comma, prefixed then quoted")
        << ExportCell::FromText(QStringLiteral("=HYPERLINK(\"x\",\"y\")"))
        << QByteArray("\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\"");
    // Leading blanks are skipped in the search for a formula sign but stay in the output, behind
    // the apostrophe.
    QTest::newRow("formula after blanks") << ExportCell::FromText(QStringLiteral("  =1")) << QByteArray("'  =1");
    // The expected literal is split because a hex escape takes every hex digit that follows:
    // unsplit, the final 1 would become part of \x9D.
    QTest::newRow("full-width formula") << ExportCell::FromText(QStringLiteral("\uFF1D1"))
                                        << QByteArray("'\xEF\xBC\x9D" "1");
    QTest::newRow("= inside is harmless") << ExportCell::FromText(QStringLiteral("a=b")) << QByteArray("a=b");

    // Numbers: raw, with the decimals shown; the display text plays no part.
    QTest::newRow("money") << ExportCell::FromMoney(Units(12345000), 2, QStringLiteral("$1,234.50"))
                           << QByteArray("1234.50");
    // The minus sign of a number cell gets no apostrophe, unlike the text "-2+3", so the value
    // stays a number to a spreadsheet.
    QTest::newRow("negative money, not prefixed")
        << ExportCell::FromMoney(Units(-12345000), 2, QStringLiteral("-$1,234.50")) << QByteArray("-1234.50");
    // -20050 units are -2.005, which becomes -2.01. Without a decimals argument, money has two.
    QTest::newRow("money rounds half away from zero") << ExportCell::FromMoney(Units(-20050)) << QByteArray("-2.01");
    QTest::newRow("negative rounding to zero has no sign") << ExportCell::FromMoney(Units(-40)) << QByteArray("0.00");
    QTest::newRow("millions, no grouping") << ExportCell::FromMoney(Units(12345678910)) << QByteArray("1234567.89");
    // The value has 18 digits before the point, more than a double holds exactly, and its units
    // exceed 64 bits, hence FromUnits128.
    QTest::newRow("beyond 10^15 exactly") << ExportCell::FromMoney(*Amount::FromUnits128(AmountUnits(123456789012345678LL) * 10000 + 5000))
                                          << QByteArray("123456789012345678.50");
    // The units come to -12345678901234567891233456, that is -1234567890123456789123.3456, rounded
    // to .35.
    QTest::newRow("beyond 2^64 exactly")
        << ExportCell::FromMoney(*Amount::FromUnits128(-(AmountUnits(1234567890123456789LL) * 10000000 + 1233456)))
        << QByteArray("-1234567890123456789123.35");
    QTest::newRow("percent as shown, no sign") << ExportCell::FromPercent(Units(125000), 2, QStringLiteral("12.50%"))
                                               << QByteArray("12.50");
    QTest::newRow("negative percent") << ExportCell::FromPercent(Units(-71000)) << QByteArray("-7.10");
    QTest::newRow("count has no decimals") << ExportCell::FromCount(Units(12344000)) << QByteArray("1234");
    QTest::newRow("plain number, one decimal") << ExportCell::FromNumber(Units(12345600), 1) << QByteArray("1234.6");
    // The smallest step below zero keeps its sign here because four decimals show it; with two it
    // would round to 0.00.
    QTest::newRow("plain number, four decimals") << ExportCell::FromNumber(Units(-1), 4) << QByteArray("-0.0001");
    QTest::newRow("from the dollar pattern") << ExportCell::FromPattern(QStringLiteral("$#,##0.00"), Units(5))
                                             << QByteArray("0.00");
    QTest::newRow("from the percent pattern") << ExportCell::FromPattern(QStringLiteral("###0.00%"), Units(71000))
                                              << QByteArray("7.10");
    // 12345.5 rounds up to 12346, and the grouping comma of the pattern does not reach the file.
    QTest::newRow("from the count pattern") << ExportCell::FromPattern(QStringLiteral("##,##0"), Units(123455000))
                                            << QByteArray("12346");

    // An empty field alone on its line is written as a pair of quotes; otherwise the line would
    // look like the blank one that ends a block.
    QTest::newRow("empty cell") << ExportCell() << QByteArray("\"\"");
    QTest::newRow("empty text") << ExportCell::FromText(QString()) << QByteArray("\"\"");
}

void tst_ExportCsv::field()
{
    QFETCH(ExportCell, cell);
    QFETCH(QByteArray, field);
    QCOMPARE(CsvFromTable(OneCell(cell)), "T\r\nH\r\n" + field + "\r\n\r\n");
}

void tst_ExportCsv::page_isHeadingThenOneBlockPerPanel()
{
    ExportTable sales;
    sales.title = QStringLiteral("Sales Detail, Week to Date");
    sales.headers = {QStringLiteral("Store"), QStringLiteral("Net Sales"), QStringLiteral("Orders"),
                     QStringLiteral("Disc %")};
    sales.rows.append({{ExportCell::FromText(QStringLiteral("Main St")), ExportCell::FromMoney(Units(12345000)),
                        ExportCell::FromCount(Units(1000000)), ExportCell::FromPercent(Units(25000))}});
    // The text gets an apostrophe but the negative amount beside it does not, and the empty cell
    // leaves nothing between its commas.
    sales.rows.append({{ExportCell::FromText(QStringLiteral("-Closed-")), ExportCell::FromMoney(Units(-500000)),
                        ExportCell(), ExportCell::FromPercent(Units(0))}});
    sales.rows.append({{ExportCell::FromText(QStringLiteral("Totals")), ExportCell::FromMoney(Units(11845000)),
                        ExportCell::FromCount(Units(1000000)), ExportCell::FromPercent(Units(26000))},
                       true});
    ExportTable chart;
    chart.title = QStringLiteral("=Net Sales by Hour");
    chart.headers = {QStringLiteral("Hour"), QStringLiteral("Net Sales")};
    chart.rows.append({{ExportCell::FromText(QStringLiteral("12am")), ExportCell::FromMoney(Units(990000))}});

    ExportPage page;
    page.companyName = QStringLiteral("Harbor Grill, Inc.");
    page.businessDay = QDate(2024, 5, 1);
    // The seconds are dropped, and 14:32 is written as given, not converted to the local time
    // zone.
    page.asOf = QDateTime(QDate(2024, 5, 2), QTime(14, 32, 10), Qt::UTC);
    page.tables = {sales, chart};

    const QByteArray expected = "\"Harbor Grill, Inc.\"\r\n"
                                "Business day,As of\r\n"
                                "2024-05-01,2024-05-02 14:32\r\n"
                                "\r\n"
                                "\"Sales Detail, Week to Date\"\r\n"
                                "Store,Net Sales,Orders,Disc %\r\n"
                                "Main St,1234.50,100,2.50\r\n"
                                "'-Closed-,-50.00,,0.00\r\n"
                                "Totals,1184.50,100,2.60\r\n"
                                "\r\n"
                                "'=Net Sales by Hour\r\n"
                                "Hour,Net Sales\r\n"
                                "12am,99.00\r\n"
                                "\r\n";
    QCOMPARE(CsvFromPage(page), expected);

    // Without heading facts the page is its panels' blocks only.
    page.companyName.clear();
    page.businessDay = {};
    page.asOf = {};
    // The search text includes the opening quote, so the remainder starts exactly at the first
    // block, with no blank line left from the heading.
    QCOMPARE(CsvFromPage(page), expected.mid(expected.indexOf("\"Sales Detail")));
}

void tst_ExportCsv::table_isOneBlockWithoutHeading()
{
    ExportTable table;
    table.title = QStringLiteral("Product Sales");
    table.headers = {QStringLiteral("Item"), QStringLiteral("Qty")};
    table.rows.append({{ExportCell::FromText(QStringLiteral("Fries")), ExportCell::FromCount(Units(30000))}});
    ExportPage page;
    page.tables = {table};
    QCOMPARE(CsvFromTable(table), QByteArray("Product Sales\r\nItem,Qty\r\nFries,3\r\n\r\n"));
    QCOMPARE(CsvFromPage(page), CsvFromTable(table));
}

void tst_ExportCsv::rowsArePaddedToTheWidestRow()
{
    ExportTable table;
    table.headers = {QStringLiteral("A"), QStringLiteral("B")};
    table.rows.append({{ExportCell::FromText(QStringLiteral("x"))}});
    table.rows.append({{ExportCell(), ExportCell(), ExportCell::FromCount(Units(10000))}});
    // The widest row has three cells, so the header gains one comma, and this row without cells
    // still gives a line of two. The empty title is not padded.
    table.rows.append(ExportRow());
    QCOMPARE(CsvFromTable(table), QByteArray("\"\"\r\nA,B,\r\nx,,\r\n,,1\r\n,,\r\n\r\n"));
}

void tst_ExportCsv::save_writesTheSameBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ExportPage page;
    page.companyName = QStringLiteral("Harbor Grill");
    page.tables = {OneCell(ExportCell::FromText(QStringLiteral("Caf\u00E9")))};
    const QString sFile = dir.filePath(QStringLiteral("page.csv"));
    QString sError;
    QVERIFY2(SaveCsv(page, sFile, &sError), qPrintable(sError));
    QFile file(sFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, CsvFromPage(page));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));

    // The second save goes to the same path and is shorter, having no heading, so the comparison
    // would also show leftovers of the first.
    QVERIFY2(SaveCsv(page.tables.first(), sFile, &sError), qPrintable(sError));
    // Reopening starts reading at the beginning of whatever file is now at the path; the old
    // handle stands at its end.
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), CsvFromTable(page.tables.first()));
}

QTEST_GUILESS_MAIN(tst_ExportCsv)
#include "tst_export_csv.moc"
