/*
 * Checks the xlsx writer by reading its files back: a page or a single table is saved to a
 * temporary folder, xlsx_reader::Read turns the file into an XlsxBook, and the tests compare
 * names, cells, formats, widths and frozen panes. initTestCase saves one large fixture page, and
 * the tests of sheet order, cells, formulas, panes and widths share that book without changing it,
 * so an edit to the fixture also moves the expectations in their data tables. The other tests that
 * save a file build their own table or page and read it back at once. The sheet naming rules are
 * checked on plain title lists, with no file at all.
 */
#include "export/export_xlsx.h"
#include "xlsx_reader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <locale.h>

#include <cstdio>

namespace {

// A unit is a ten-thousandth: 12345000 stands for 1234.5 and 1000000 for 100. For percents it is a
// ten-thousandth of a percent point, so 25000 is 2.5 %.
Amount Units(qint64 nUnits)
{
    return Amount::FromUnits(nUnits);
}

ExportCell Text(const char16_t *sText)
{
    return ExportCell::FromText(QString::fromUtf16(sText));
}

// 32 characters, one more than a sheet name may have, and with ":" and "/", which a sheet name may
// not contain.
const QString kLongTitle = QStringLiteral("Sales Detail: Week/Month to Date");

// Two panels with the same long title (so their sheet names are cut and numbered), each
// a grid with every kind of figure, and a chart's label/value table.
ExportPage Fixture()
{
    ExportTable grid;
    grid.title = kLongTitle;
    grid.headers = {QStringLiteral("Store"),   QStringLiteral("Net Sales"), QStringLiteral("Orders"),
                    QStringLiteral("Avg\nTicket"), QStringLiteral("Disc %"), QStringLiteral("Guests/Hr"),
                    QStringLiteral("Note")};
    // On the sheet this is row 4, below title, heading facts and header. Two figures have more
    // decimals than they show: 123450 units are 12.345, shown as $12.35, and 32500 units are 3.25,
    // shown as 3.3. The last cell looks like a formula but is made as text.
    grid.rows.append({{Text(u"Main St"), ExportCell::FromMoney(Units(12345000), 2, QStringLiteral("$1,234.50")),
                       ExportCell::FromCount(Units(1000000), QStringLiteral("100")),
                       ExportCell::FromMoney(Units(123450), 2, QStringLiteral("$12.35")),
                       ExportCell::FromPercent(Units(25000), 2, QStringLiteral("2.50%")),
                       ExportCell::FromNumber(Units(32500), 1, QStringLiteral("3.3")), Text(u"=SUM(A1:A9)")}});
    // The default-made cells stand for figures the store does not have; the cells test expects
    // nothing at all to be written for them.
    grid.rows.append({{Text(u"\u6771\u4EAC Shibuya"), ExportCell::FromMoney(Units(-500000), 2, QStringLiteral("-$50.00")),
                       ExportCell(), ExportCell(), ExportCell::FromPercent(Units(-71000), 2, QStringLiteral("-7.10%")),
                       ExportCell(), Text(u"@cmd")}});
    // The closing true marks a totals row, which is expected in bold. It has 5 cells under 7
    // headers, so a row may be shorter than the header. The money adds up: 12345000 - 500000 =
    // 11845000.
    grid.rows.append({{Text(u"Totals"), ExportCell::FromMoney(Units(11845000), 2, QStringLiteral("$1,184.50")),
                       ExportCell::FromCount(Units(1000000), QStringLiteral("100")),
                       ExportCell::FromMoney(Units(118450), 2, QStringLiteral("$11.85")),
                       ExportCell::FromPercent(Units(26000), 2, QStringLiteral("2.60%"))},
                      true});

    ExportTable chart;
    chart.title = QStringLiteral("Net Sales by Hour");
    chart.headers = {QStringLiteral("Hour"), QStringLiteral("Net Sales")};
    chart.rows.append({{Text(u"12am"), ExportCell::FromMoney(*Amount::FromWhole(123456789012LL), 2,
                                                             QStringLiteral("$123,456,789,012.00"))}});
    // Two extremes in one row: a label long enough to reach the width cap, and a single unit,
    // 0.0001, which rounds to 0 at two decimals. No shown text or number of decimals is given
    // here, so this row also covers the defaults.
    chart.rows.append({{ExportCell::FromText(QString(200, u'w')), ExportCell::FromMoney(Units(1))}});

    ExportPage page;
    page.companyName = QStringLiteral("Harbor Grill");
    page.businessDay = QDate(2024, 5, 1);
    page.asOf = QDateTime(QDate(2024, 5, 2), QTime(14, 32), Qt::UTC);
    // The same grid twice gives two equal titles, which forces the second sheet name to be
    // numbered.
    page.tables = {grid, grid, chart};
    return page;
}

} // namespace

class tst_ExportXlsx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sheetsInPanelOrder();
    void cells_data();
    void cells();
    void noFormulaAnywhere();
    void textReadsBackAsWritten_data();
    void textReadsBackAsWritten();
    void textOverTheCellLimit_isCut_data();
    void textOverTheCellLimit_isCut();
    void headerFrozenWithTheRowsAbove();
    void columnWidths_data();
    void columnWidths();
    void singlePanel_titleThenHeader();
    void emptyPage_oneSheetWithTheHeading();
    void decimalCommaLocale_numbersStillWritten();
    void sheetNames_data();
    void sheetNames();

private:
    // Shared by the tests that save through it, each under its own file name, and removed with the
    // test object.
    QTemporaryDir FDir;
    // Filled by initTestCase. Qt Test runs that first and skips the test functions if it fails, so
    // they can rely on a book that was read without error.
    XlsxBook FBook;
};

void tst_ExportXlsx::initTestCase()
{
    QVERIFY(FDir.isValid());
    const QString sFile = FDir.filePath(QStringLiteral("page.xlsx"));
    QString sError;
    QVERIFY2(SaveXlsx(Fixture(), sFile, &sError), qPrintable(sError));
    FBook = xlsx_reader::Read(sFile);
    QVERIFY2(FBook.error.isEmpty(), qPrintable(FBook.error));
}

void tst_ExportXlsx::sheetsInPanelOrder()
{
    QStringList names;
    for (const XlsxSheet &sheet : FBook.sheets)
        names << sheet.name;
    // The 32-character title loses its last letter to fit 31. The second one is cut to 27
    // characters to make room for the 4 of " (2)", which gives 31 again.
    QCOMPARE(names, QStringList({QStringLiteral("Sales Detail_ Week_Month to Dat"),
                                 QStringLiteral("Sales Detail_ Week_Month to (2)"), QStringLiteral("Net Sales by Hour")}));
}

void tst_ExportXlsx::cells_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("type"); // "s" text, "n" number, "-" no cell
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("bold");

    const QString sMoney = QStringLiteral("$#,##0.00");
    const QString sPercent = QStringLiteral("0.00%");
    const QString sCount = QStringLiteral("#,##0");
    const QString sGeneral = QStringLiteral("General");

    QTest::newRow("full title in A1") << 0 << "A1" << "s" << kLongTitle << sGeneral << true;
    QTest::newRow("heading facts in A2") << 0 << "A2" << "s"
                                         << QString::fromUtf16(u"Harbor Grill \u00B7 Business day 2024-05-01 \u00B7 As of 2024-05-02 14:32")
                                         << sGeneral << false;
    QTest::newRow("header text, bold") << 0 << "B3" << "s" << "Net Sales" << sGeneral << true;
    QTest::newRow("header on two lines") << 0 << "D3" << "s" << "Avg\nTicket" << sGeneral << true;
    QTest::newRow("row label") << 0 << "A4" << "s" << "Main St" << sGeneral << false;
    QTest::newRow("money") << 0 << "B4" << "n" << "1234.5" << sMoney << false;
    QTest::newRow("count") << 0 << "C4" << "n" << "100" << sCount << false;
    // The stored number is the rounded one, 12.35 and not 12.345, so the sheet holds the figure
    // the page shows.
    QTest::newRow("average, rounded as shown") << 0 << "D4" << "n" << "12.35" << sMoney << false;
    // The format 0.00% multiplies by 100 for display, so 2.5 % has to be stored as 0.025.
    QTest::newRow("percent as a fraction") << 0 << "E4" << "n" << "0.025" << sPercent << false;
    QTest::newRow("plain number, one decimal") << 0 << "F4" << "n" << "3.3" << "#,##0.0" << false;
    QTest::newRow("formula text stays text") << 0 << "G4" << "s" << "=SUM(A1:A9)" << sGeneral << false;
    QTest::newRow("non-ASCII text") << 0 << "A5" << "s" << QString::fromUtf16(u"\u6771\u4EAC Shibuya") << sGeneral << false;
    QTest::newRow("negative money") << 0 << "B5" << "n" << "-50" << sMoney << false;
    QTest::newRow("empty cell is no cell") << 0 << "C5" << "-" << "" << "" << false;
    QTest::newRow("negative percent") << 0 << "E5" << "n" << "-0.071" << sPercent << false;
    QTest::newRow("@ text, no prefix") << 0 << "G5" << "s" << "@cmd" << sGeneral << false;
    QTest::newRow("totals label bold") << 0 << "A6" << "s" << "Totals" << sGeneral << true;
    QTest::newRow("money total bold") << 0 << "B6" << "n" << "1184.5" << sMoney << true;
    QTest::newRow("count total bold") << 0 << "C6" << "n" << "100" << sCount << true;
    QTest::newRow("percent total bold") << 0 << "E6" << "n" << "0.026" << sPercent << true;
    // The second grid has the same content as the first; finding its total on sheet 1 shows that
    // each panel got cells of its own.
    QTest::newRow("second panel, own sheet") << 1 << "B6" << "n" << "1184.5" << sMoney << true;
    QTest::newRow("chart label") << 2 << "A4" << "s" << "12am" << sGeneral << false;
    QTest::newRow("twelve-digit money") << 2 << "B4" << "n" << "123456789012" << sMoney << false;
    QTest::newRow("money below a cent shows 0") << 2 << "B5" << "n" << "0" << sMoney << false;
}

void tst_ExportXlsx::cells()
{
    QFETCH(int, sheet);
    QFETCH(QString, ref);
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(bool, bold);

    QVERIFY(sheet < FBook.sheets.size());
    const XlsxSheet &s = FBook.sheets.at(sheet);
    // Nothing else can be compared for a cell that must not exist, so the row ends here; its empty
    // value and format are never looked at.
    if (type == u"-") {
        QVERIFY2(!s.cells.contains(ref), qPrintable(s.cells.value(ref).value));
        return;
    }
    // Has to come before value(), which hands back a default-made cell for an unknown reference
    // and would hide that the cell is missing.
    QVERIFY2(s.cells.contains(ref), qPrintable(ref));
    const XlsxCell cell = s.cells.value(ref);
    if (type == u"n") {
        // A number cell has no type or "n"; its text reads back to the figure.
        QVERIFY2(cell.type.isEmpty() || cell.type == u"n", qPrintable(cell.type));
        bool ok = false;
        const double nValue = cell.value.toDouble(&ok);
        QVERIFY2(ok, qPrintable(cell.value));
        // Fifteen significant digits drop the binary tail of a double: 12.35 and
        // 12.349999999999999645 both print as 12.35. The longest expected figure has 12 digits, so
        // none turns into exponent form.
        QCOMPARE(QString::number(nValue, 'g', 15), value);
    } else {
        QCOMPARE(cell.type, type);
        QCOMPARE(cell.value, value);
    }
    QCOMPARE(cell.numFormat, format);
    QCOMPARE(cell.bold, bold);
}

void tst_ExportXlsx::noFormulaAnywhere()
{
    // The fixture holds "=SUM(A1:A9)" and "@cmd", the texts most likely to be taken for formulas,
    // so this loop has something to find if text handling changes.
    for (const XlsxSheet &sheet : FBook.sheets)
        for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
            QVERIFY2(!it->formula, qPrintable(sheet.name + u'!' + it.key()));
}

void tst_ExportXlsx::textReadsBackAsWritten_data()
{
    QTest::addColumn<QString>("text");
    // The literal is split because a \x escape takes every hex digit after it: without the break,
    // "\x01b" would be one character instead of two.
    QTest::newRow("control character") << QStringLiteral("a\x01" "b\x0B" "c");
    // In xlsx text, _xHHHH_ stands for the character with that code. Written as it is, this would
    // read back as "A", so the writer has to escape the underscore.
    QTest::newRow("escape-like text") << QStringLiteral("_x0041_");
    // The two share the middle underscore. Escaping the first underscore alone gives
    // _x005F_x0041_x0042_, which reads back as "_x0041B", so the middle one must be escaped as
    // well.
    QTest::newRow("two escape-like texts in a row") << QStringLiteral("_x0041_x0042_");
    // XML readers may drop blanks at the ends of a text unless it is marked to keep them.
    QTest::newRow("blanks at the ends") << QStringLiteral("  Main St ");
    QTest::newRow("markup") << QStringLiteral("<b>&amp;</b>");
    QTest::newRow("non-ASCII") << QString::fromUtf16(u"Caf\u00E9 \u6771\u4EAC \U0001F600");
}

void tst_ExportXlsx::textReadsBackAsWritten()
{
    QFETCH(QString, text);
    ExportTable table;
    // The same text goes in as title, header and cell, as each could take its own way through the
    // writer. A single table has no row of heading facts, so the three land in A1, A2 and A3.
    table.title = text;
    table.headers = {text};
    table.rows.append({{ExportCell::FromText(text)}});
    const QString sFile = FDir.filePath(QStringLiteral("text.xlsx"));
    QString sError;
    QVERIFY2(SaveXlsx(table, sFile, &sError), qPrintable(sError));
    const XlsxBook book = xlsx_reader::Read(sFile);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    for (const char *ref : {"A1", "A2", "A3"}) {
        const XlsxCell cell = book.sheets.first().cells.value(QString::fromLatin1(ref));
        QCOMPARE(cell.type, QStringLiteral("s"));
        QCOMPARE(cell.value, text);
    }
}

void tst_ExportXlsx::textOverTheCellLimit_isCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");

    // A cell holds at most 32767 characters, counted in UTF-16 units as QString counts them.
    const QString limit(32767, u'a');
    QTest::newRow("at the limit, whole") << limit << limit;
    // The ellipsis counts too: 32766 letters and the ellipsis make exactly 32767.
    QTest::newRow("over the limit") << QString(40000, u'b') << QString(32766, u'b') + u'\u2026';
    // Room for the ellipsis leaves 32766 units, and the face takes units 32766 and 32767. Cutting
    // there would split it, so it goes as a whole and the result is 32766 long, one under the
    // limit.
    QTest::newRow("no half a surrogate pair at the cut")
        << QString(32765, u'c') + QString::fromUtf16(u"\U0001F600 and more")
        << QString(32765, u'c') + u'\u2026';
    // Each "_" of an escape-like text is written escaped, and the written form counts.
    const QString escapeLike = QStringLiteral("_x0041_").repeated(5000);
    // Escaping the opening underscore as _x005F_ turns the 7 characters of one text into 13. 2520
    // texts take 2520 * 13 = 32760; the next 6 characters, "_x0041", are no escape without the
    // closing underscore and count as 6; the ellipsis fills the last place: 32767.
    QTest::newRow("escape-like text") << escapeLike << escapeLike.left(7 * 2520 + 6) + u'\u2026';
}

void tst_ExportXlsx::textOverTheCellLimit_isCut()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    ExportTable table;
    table.title = QStringLiteral("Notes");
    table.headers = {QStringLiteral("Note")};
    table.rows.append({{ExportCell::FromText(text)}});
    const QString sFile = FDir.filePath(QStringLiteral("long.xlsx"));
    QString sError;
    QVERIFY2(SaveXlsx(table, sFile, &sError), qPrintable(sError));
    const XlsxBook book = xlsx_reader::Read(sFile);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    const QString read = book.sheets.first().cells.value(QStringLiteral("A3")).value;
    // Compared first so that a cut in the wrong place is reported as two lengths and not as two
    // texts of thousands of characters.
    QCOMPARE(read.size(), cell.size());
    QCOMPARE(read, cell);
}

void tst_ExportXlsx::headerFrozenWithTheRowsAbove()
{
    for (const XlsxSheet &sheet : FBook.sheets) {
        QCOMPARE(sheet.paneState, QStringLiteral("frozen"));
        // Title, heading facts and header make three fixed rows, so scrolling starts at A4. A
        // single table has no heading facts and freezes two; see singlePanel_titleThenHeader.
        QCOMPARE(sheet.paneRows, 3);
        QCOMPARE(sheet.paneTopLeft, QStringLiteral("A4"));
    }
}

void tst_ExportXlsx::columnWidths_data()
{
    QTest::addColumn<int>("sheet");
    // Counted from 0, so 3 is column D of the cell references.
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("width");

    // The longest text shown plus two; the title and heading rows do not count.
    QTest::newRow("wide characters count twice") << 0 << 0 << 14.0;   // "東京 Shibuya"
    QTest::newRow("shown money text") << 0 << 1 << 11.0;              // "Net Sales", "$1,234.50"
    // Both the longest header line and the figure have 6 characters; the header taken as one line
    // would have given 12.
    QTest::newRow("longest line of a header") << 0 << 3 << 8.0;       // "Ticket", "$12.35"
    QTest::newRow("text cell") << 0 << 6 << 13.0;                     // "=SUM(A1:A9)"
    // The cap is 80 characters, to which the usual two are added.
    QTest::newRow("long text capped") << 2 << 0 << 82.0;              // 200 characters
    QTest::newRow("long figure") << 2 << 1 << 21.0;                   // "$123,456,789,012.00"
}

void tst_ExportXlsx::columnWidths()
{
    QFETCH(int, sheet);
    QFETCH(int, column);
    QFETCH(double, width);
    // The cap and the padding are checked on the stored width, so a difference below one character
    // is accepted.
    const XlsxSheet &s = FBook.sheets.at(sheet);
    QVERIFY(s.columnWidths.contains(column));
    // The file stores widths with the font's padding added.
    QVERIFY2(qAbs(s.columnWidths.value(column) - width) < 1.0,
             qPrintable(QString::number(s.columnWidths.value(column))));
}

void tst_ExportXlsx::singlePanel_titleThenHeader()
{
    ExportTable table;
    table.title = QStringLiteral("Product Sales");
    table.headers = {QStringLiteral("Item"), QStringLiteral("Qty")};
    table.rows.append({{Text(u"Fries"), ExportCell::FromCount(Units(30000))}});
    const QString sFile = FDir.filePath(QStringLiteral("panel.xlsx"));
    QString sError;
    QVERIFY2(SaveXlsx(table, sFile, &sError), qPrintable(sError));
    const XlsxBook book = xlsx_reader::Read(sFile);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets.size(), 1);
    const XlsxSheet &sheet = book.sheets.first();
    QCOMPARE(sheet.name, QStringLiteral("Product Sales"));
    QCOMPARE(sheet.cells.value(QStringLiteral("A1")).value, QStringLiteral("Product Sales"));
    QCOMPARE(sheet.cells.value(QStringLiteral("B2")).value, QStringLiteral("Qty"));
    QVERIFY(sheet.cells.value(QStringLiteral("B2")).bold);
    QCOMPARE(sheet.cells.value(QStringLiteral("B3")).value, QStringLiteral("3"));
    QCOMPARE(sheet.paneRows, 2);
    QCOMPARE(sheet.paneTopLeft, QStringLiteral("A3"));
}

void tst_ExportXlsx::emptyPage_oneSheetWithTheHeading()
{
    // No tables and neither day nor time set: the workbook still gets one sheet, since it cannot
    // be without any, and the heading moves up to A1 because there is no title above it. It then
    // consists of the company name alone, with no separators.
    ExportPage page;
    page.companyName = QStringLiteral("Harbor Grill");
    const QString sFile = FDir.filePath(QStringLiteral("empty.xlsx"));
    QString sError;
    QVERIFY2(SaveXlsx(page, sFile, &sError), qPrintable(sError));
    const XlsxBook book = xlsx_reader::Read(sFile);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets.size(), 1);
    QCOMPARE(book.sheets.first().name, QStringLiteral("Sheet1"));
    QCOMPARE(book.sheets.first().cells.value(QStringLiteral("A1")).value, QStringLiteral("Harbor Grill"));
}

void tst_ExportXlsx::decimalCommaLocale_numbersStillWritten()
{
    // A locale of our own whose decimal point is a comma, as a user's may be.
    QTemporaryDir locales;
    QVERIFY(locales.isValid());
    QFile definition(locales.filePath(QStringLiteral("comma.def")));
    QVERIFY(definition.open(QIODevice::WriteOnly));
    definition.write("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    definition.close();
    // The definition has a single category, and -c makes localedef write its output in spite of
    // warnings. Its exit code therefore says little, and the file it should have made is checked
    // instead.
    QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), definition.fileName(),
                                                    locales.filePath(QStringLiteral("comma"))});
    if (!QFile::exists(locales.filePath(QStringLiteral("comma/LC_NUMERIC"))))
        QSKIP("localedef cannot make a test locale here");
    // The whole process, as a user's regional settings set it at start.
    const bool boHadLocPath = qEnvironmentVariableIsSet("LOCPATH");
    const QByteArray oldLocPath = qgetenv("LOCPATH");
    // Copied into a QByteArray because a later setlocale call may overwrite the string it
    // returned.
    const QByteArray previous = setlocale(LC_NUMERIC, nullptr);
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const bool boComma = setlocale(LC_NUMERIC, "comma") != nullptr;
    char probe[16];
    // Shows that C formatting really uses the comma now. Otherwise the test could pass without
    // having tried anything.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);

    ExportTable table;
    table.title = QStringLiteral("Net Sales");
    table.headers = {QStringLiteral("Store"), QStringLiteral("Net Sales")};
    table.rows.append({{Text(u"Main St"), ExportCell::FromMoney(Units(12345000))}});
    const QString sFile = FDir.filePath(QStringLiteral("comma.xlsx"));
    QString sError;
    const bool boSaved = boComma && SaveXlsx(table, sFile, &sError);
    // Locale and LOCPATH are put back before the first check, because a failing QVERIFY returns at
    // once and would leave the comma in force for the tests that follow. An unset LOCPATH is unset
    // again, not left empty.
    setlocale(LC_NUMERIC, previous.constData());
    if (boHadLocPath)
        qputenv("LOCPATH", oldLocPath);
    else
        qunsetenv("LOCPATH");

    QVERIFY(boComma);
    QCOMPARE(QByteArray(probe), QByteArray("1,5"));
    QVERIFY2(boSaved, qPrintable(sError));
    const XlsxBook book = xlsx_reader::Read(sFile);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // A number in the file's XML has a point whatever the locale; "1234,5" would not be a valid
    // number there.
    QCOMPARE(book.sheets.first().cells.value(QStringLiteral("B3")).value, QStringLiteral("1234.5"));
}

void tst_ExportXlsx::sheetNames_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("names");

    const QString s31(31, u'x');
    QTest::newRow("kept") << QStringList{QStringLiteral("Hourly Sales")} << QStringList{QStringLiteral("Hourly Sales")};
    QTest::newRow("forbidden characters") << QStringList{QStringLiteral("a[b]c:d*e?f/g\\h")}
                                          << QStringList{QStringLiteral("a_b_c_d_e_f_g_h")};
    QTest::newRow("cut to 31") << QStringList{QString(40, u'x')} << QStringList{s31};
    QTest::newRow("duplicates numbered")
        << QStringList{QStringLiteral("Sales"), QStringLiteral("Sales"), QStringLiteral("Sales")}
        << QStringList{QStringLiteral("Sales"), QStringLiteral("Sales (2)"), QStringLiteral("Sales (3)")};
    // Excel compares sheet names without regard to case, so the second is numbered but keeps its
    // own capitals.
    QTest::newRow("case does not make a name unique")
        << QStringList{QStringLiteral("Sales"), QStringLiteral("SALES")}
        << QStringList{QStringLiteral("Sales"), QStringLiteral("SALES (2)")};
    QTest::newRow("long duplicate cut to fit the number")
        << QStringList{s31, s31} << QStringList{s31, QString(27, u'x') + u" (2)"};
    // Numbers are tried against all names given so far: "Sales (2)" is gone, so the third title
    // moves on to 3.
    QTest::newRow("a taken number is skipped")
        << QStringList{QStringLiteral("Sales (2)"), QStringLiteral("Sales"), QStringLiteral("Sales")}
        << QStringList{QStringLiteral("Sales (2)"), QStringLiteral("Sales"), QStringLiteral("Sales (3)")};
    QTest::newRow("apostrophes at the ends dropped")
        << QStringList{QStringLiteral("'Quoted'"), QStringLiteral("Joe's")}
        << QStringList{QStringLiteral("Quoted"), QStringLiteral("Joe's")};
    // Cutting the 32 characters to 31 leaves the apostrophe at the end, where it is not allowed.
    // The ends must therefore be trimmed after the cut and not just before it.
    QTest::newRow("apostrophe left last by the cut") << QStringList{QString(30, u'x') + u"'y"}
                                                    << QStringList{QString(30, u'x')};
    QTest::newRow("line breaks and runs of blanks")
        << QStringList{QStringLiteral(" Net\nSales  by\tHour ")} << QStringList{QStringLiteral("Net Sales by Hour")};
    QTest::newRow("no half surrogate pair") << QStringList{QString(30, u'x') + QString::fromUtf16(u"\U0001F600")}
                                            << QStringList{QString(30, u'x')};
    // A title of blanks or apostrophes has nothing left once its ends are trimmed and counts as
    // empty.
    QTest::newRow("empty titles")
        << QStringList{QString(), QStringLiteral("  "), QStringLiteral("''")}
        << QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3")};
    // The default number is the sheet's position, not the first free one: the second title asks
    // for Sheet2 although Sheet1 is free, and then gets a number like any duplicate.
    QTest::newRow("default name already taken") << QStringList{QStringLiteral("Sheet2"), QString()}
                                                << QStringList{QStringLiteral("Sheet2"), QStringLiteral("Sheet2 (2)")};
    // Excel keeps "History" for itself in any case, so it is handled like a name already taken.
    QTest::newRow("reserved name") << QStringList{QStringLiteral("history")} << QStringList{QStringLiteral("history (2)")};
}

void tst_ExportXlsx::sheetNames()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, names);
    QCOMPARE(XlsxSheetNames(titles), names);
}

QTEST_GUILESS_MAIN(tst_ExportXlsx)
#include "tst_export_xlsx.moc"
