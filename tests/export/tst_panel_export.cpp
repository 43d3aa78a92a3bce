// What a panel shows, as tables, clipboard forms, pictures and PDF pages: the figures
// and texts of the screen, the layout of the pages, and a PDF whose text can be found.

#include "pdf_text.h"

#include "export/export_csv.h"
#include "export/export_menu.h"
#include "export/page_render.h"
#include "export/panel_export.h"
#include "panels/report_graph.h"
#include "panels/report_grid.h"
#include "panels/report_message.h"
#include "panels/scheme_colours.h"

#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;


namespace {

// Builds report panels and tables with known figures and checks the forms they are exported in. A
// panel goes through TableOfPanel into an ExportTable, which is compared with the panel or handed
// on to the CSV and clipboard functions. The PDF tests list panels in an ExportPageView, render
// it, and read the text back with PdfTest::PdfText, split at form feeds into pages. The panels
// hang on one page widget that is never shown, so a test that changes its palette must put it
// back. Several tests also check that exporting leaves the panel on screen unchanged.
Amount Money(const char *text)
{
    // The result is dereferenced unchecked, so every text passed in must parse in the C locale,
    // with a point for the decimals.
    return *Amount::Parse(QString::fromLatin1(text), QLocale::c());
}

// Gathers the cells into one list, so that a single comparison covers the number of cells, their
// order and their texts. An empty cell matches QString().
QStringList Texts(const ExportRow &row)
{
    QStringList texts;
    for (const ExportCell &cell : row.cells)
        texts << cell.DisplayText();
    return texts;
}

// A grid as the builders write one: labels, figures with their patterns, totals.
std::unique_ptr<TcvReportGrid> SalesGrid(QWidget *page)
{
    auto grid = std::make_unique<TcvReportGrid>(page, 1);
    grid->SetTitle(u"Sales Detail - Week to Date"_s);
    // The count takes in the totals row but not the heading row 0: rows 1 to 3 are filled below
    // and row 4 is left for AddTotalRow.
    grid->SetRowCount(4);
    grid->AddColumn(u"Store"_s, 120, TcvDataType::cdtText, false);
    grid->AddColumn(u"Net Sales"_s, 100, TcvDataType::cdtDollar, false);
    grid->AddColumn(u"Orders #"_s, 80, TcvDataType::cdtCount, false);
    grid->AddColumn(u"Discount %"_s, 80, TcvDataType::cdtPercent, false);
    grid->CellText(0, 1, u"Main St"_s);
    grid->CellNumber(1, 1, Money("1234.5"), u"#,##0.00"_s);
    grid->CellNumber(2, 1, Money("100"), u"0"_s);
    grid->CellNumber(3, 1, Money("2.5"), u"###0.00%"_s);
    // A text that a spreadsheet would run as a formula, with quotes inside, so that it tries both
    // the defusing and the quoting of the CSV.
    grid->CellText(0, 2, u"=HYPERLINK(\"x\")"_s);
    grid->CellNumber(1, 2, Money("-50"), u"#,##0.00"_s);
    // Orders # has no figure in this row, which gives the empty cell in the middle of a row. The
    // zero here must stay a figure and not turn into an empty cell.
    grid->CellNumber(3, 2, Money("0"), u"###0.00%"_s);
    grid->CellText(0, 3, u"Caf\u00E9 Z\u00FCrich"_s);
    grid->CellNumber(1, 3, Money("1234567.891"), u"#,##0.00"_s);
    // Discount % is left unset in this row, so its CSV line ends in a comma.
    grid->CellNumber(2, 3, Money("7"), u"0"_s);
    grid->AddTotalRow();
    return grid;
}

// Gives a chart without series. Callers add series first and then points, because a point names
// its series by index, counted from 0 in the order of adding.
std::unique_ptr<TcvReportGraph> Graph(QWidget *page, TcvSeriesType style)
{
    auto graph = std::make_unique<TcvReportGraph>(page, 1);
    graph->SetStyle(style);
    graph->SetTitle(u"Chart"_s);
    return graph;
}

// A grid of rows x (label + columns + total), every figure money.
std::unique_ptr<TcvReportGrid> BigGrid(QWidget *page, const QString &title, int rows, int columns)
{
    auto grid = std::make_unique<TcvReportGrid>(page, 1);
    grid->SetTitle(title);
    // One row more than the labelled ones, for the totals row added at the end.
    grid->SetRowCount(rows + 1);
    grid->AddColumn(u"Label"_s, 70, TcvDataType::cdtText, false);
    for (int c = 1; c <= columns; ++c)
        grid->AddColumn(u"Store %1"_s.arg(c), 80, TcvDataType::cdtDollar, false);
    // The row totals get a column of their own, so a grid asked for 40 columns has 42 with the
    // label and the total.
    grid->AddColumn(u"Total"_s, 100, TcvDataType::cdtDollar, true);
    for (int r = 1; r <= rows; ++r) {
        grid->CellText(0, r, u"Row %1"_s.arg(r));
        for (int c = 1; c <= columns; ++c)
            grid->CellNumber(c, r, Amount::FromUnits(qint64(r * 1000 + c) * 10000), u"#,##0.00"_s);
    }
    grid->CalculateRowTotals();
    grid->AddTotalRow();
    return grid;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// of its own: it fills the table for the slot of the same name, which then runs once for each row.
class tst_PanelExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void grid_isWhatTheGridShowsWithItsValues();
    void chart_labelsByValueTable();
    void message_linesUnderMessage();
    void clipboard_tabsAndHtmlAsShown();
    void paperSize_data();
    void paperSize();
    void fileName_data();
    void fileName();
    void pdf_flowsSplitsAndRepeatsHeaders();
    void pdf_tallNoticeRunsOverPagesAtItsSize();
    void pdf_foldedNoticeKeepsEveryLine();
    void pdf_emptyPageHasItsHeading();
    void png_atTheRatioAskedOrRefused();
    void files_lightFromADarkWindow();

private:
    // Parent for the panels of all tests. It lives as long as the test object, so it outlasts the
    // panels, which are local to each test.
    QWidget FPage;
};

// Checks the table against the live grid first and against fixed values after that, so an error
// shared by grid and table still shows. Table rows count from 0 without the heading, grid rows
// from 1, hence r - 1.
void tst_PanelExport::grid_isWhatTheGridShowsWithItsValues()
{
    const auto grid = SalesGrid(&FPage);
    const ExportTable table = TableOfPanel(*grid);
    QCOMPARE(table.title, u"Sales Detail - Week to Date"_s);
    QCOMPARE(table.headers, (QStringList{u"Store"_s, u"Net Sales"_s, u"Orders #"_s, u"Discount %"_s}));
    QCOMPARE(table.rows.size(), 4);

    // Texts as the screen shows them, cell for cell.
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c < 4; ++c)
            QCOMPARE(table.rows[r - 1].cells[c].DisplayText(), grid->Columns()[c]->RowCells()[r].Text());

    const ExportRow &first = table.rows[0];
    QCOMPARE(first.cells[0].Kind(), ExportCellKind::Text);
    QCOMPARE(first.cells[1].Kind(), ExportCellKind::Number); // "#,##0.00": no "$" on screen
    QCOMPARE(first.cells[1].Value(), Money("1234.5"));
    QCOMPARE(first.cells[2].Kind(), ExportCellKind::Count);
    QCOMPARE(first.cells[3].Kind(), ExportCellKind::Percent);
    // Raw text drops the percent sign but keeps the two decimals of the pattern, and the figure is
    // not divided by 100: 2.5 gives 2.50, not 0.025.
    QCOMPARE(first.cells[3].RawText(), u"2.50"_s);
    QVERIFY(table.rows[1].cells[2].IsEmpty());
    QVERIFY(!first.isTotals);

    // The totals row: marked, with the held totals in the patterns the grid chose.
    const ExportRow &totals = table.rows.back();
    QVERIFY(totals.isTotals);
    QCOMPARE(totals.cells[0].DisplayText(), u"Totals"_s);
    // The body cells of this column are Number because their pattern has no dollar sign. The
    // totals cell does not take over that kind.
    QCOMPARE(totals.cells[1].Kind(), ExportCellKind::Money);
    // 1234.5 - 50 + 1234567.891 = 1235752.391. The value keeps all three decimals, while the raw
    // text below is rounded to two.
    QCOMPARE(totals.cells[1].Value(), Money("1235752.391"));
    QCOMPARE(totals.cells[1].RawText(), u"1235752.39"_s);
    // 100 + 7: the empty cell of the second row adds nothing.
    QCOMPARE(totals.cells[2].RawText(), u"107"_s);

    // The CSV of the grid: raw numbers, the label that looks like a formula defused.
    const QByteArray csv = CsvFromTable(table);
    QVERIFY2(csv.contains("Main St,1234.50,100,2.50\r\n"), csv.constData());
    // The text gets an apostrophe in front, and its quotes are doubled inside a quoted field.
    // -50.00 also starts with a character that can open a formula, but it is a number and stays
    // bare. The missing order count leaves nothing between its commas, while the zero discount is
    // written as 0.00.
    QVERIFY2(csv.contains("\"'=HYPERLINK(\"\"x\"\")\",-50.00,,0.00\r\n"), csv.constData());
    // The accented letters are given as their UTF-8 bytes, so this also fixes the encoding of the
    // CSV.
    QVERIFY2(csv.contains("Caf\xC3\xA9 Z\xC3\xBCrich,1234567.89,7,\r\n"), csv.constData());
    QVERIFY2(csv.contains("Totals,1235752.39,107,\r\n"), csv.constData());
}

void tst_PanelExport::chart_labelsByValueTable()
{
    // Lines of unequal length: a store without a point at an hour leaves its cell empty.
    auto lines = Graph(&FPage, TcvSeriesType::Line);
    lines->SetXTitle(u"Time"_s);
    lines->SetYTitle(u"Dollars"_s);
    lines->AddSeries(u"Midtown"_s);
    lines->AddSeries(u"Harbor"_s);
    lines->AddXY(0, u"10am"_s, 10, 100.5);
    lines->AddXY(0, u"11am"_s, 11, 1234567.25);
    lines->AddXY(1, u"11am"_s, 11, -50.25);
    lines->AddXY(1, u"12pm"_s, 12, 75);
    ExportTable table = TableOfPanel(*lines);
    // The X title heads the label column and the series names head the others. The Y title has no
    // place here, unlike in the pie below.
    QCOMPARE(table.headers, (QStringList{u"Time"_s, u"Midtown"_s, u"Harbor"_s}));
    // Four points make three rows, because both series have a point at 11am.
    QCOMPARE(table.rows.size(), 3);
    QCOMPARE(Texts(table.rows[0]), (QStringList{u"10am"_s, u"100.50"_s, QString()}));
    QCOMPARE(Texts(table.rows[1]), (QStringList{u"11am"_s, u"1,234,567.25"_s, u"-50.25"_s}));
    QCOMPARE(Texts(table.rows[2]), (QStringList{u"12pm"_s, QString(), u"75.00"_s}));
    QCOMPARE(table.rows[1].cells[1].Value(), Money("1234567.25"));
    // Figures of a line chart are plain numbers, without the dollar sign that the pie's slices
    // get.
    QCOMPARE(table.rows[1].cells[2].Kind(), ExportCellKind::Number);

    // Stacked bars by position.
    auto bars = Graph(&FPage, TcvSeriesType::StackedBar);
    bars->SetXTitle(u"Time"_s);
    bars->AddSeries(u"S1"_s);
    // AddY takes no x value, so the first point of each series goes into the first row and the
    // second into the second.
    bars->AddY(0, u"6am"_s, 10);
    bars->AddY(0, u"7am"_s, 20);
    bars->AddSeries(u"S2"_s);
    bars->AddY(1, u"6am"_s, 1);
    bars->AddY(1, u"7am"_s, 2);
    table = TableOfPanel(*bars);
    QCOMPARE(Texts(table.rows[0]), (QStringList{u"6am"_s, u"10.00"_s, u"1.00"_s}));
    QCOMPARE(Texts(table.rows[1]), (QStringList{u"7am"_s, u"20.00"_s, u"2.00"_s}));

    // A pie: every slice as it came, the small and the negative ones too.
    auto pie = Graph(&FPage, TcvSeriesType::Pie);
    pie->SetXTitle(u"Store"_s);
    pie->SetYTitle(u"Net Sales"_s);
    pie->AddPieSlice(u"Main St"_s, 1000);
    pie->AddPieSlice(u"Kiosk"_s, 5);
    pie->AddPieSlice(u"Closed"_s, -20);
    table = TableOfPanel(*pie);
    // A pie has one column of figures and no series name to head it, so the Y title does.
    QCOMPARE(table.headers, (QStringList{u"Store"_s, u"Net Sales"_s}));
    QCOMPARE(table.rows.size(), 3);
    QCOMPARE(Texts(table.rows[1]), (QStringList{u"Kiosk"_s, u"$5.00"_s}));
    QCOMPARE(table.rows[2].cells[1].RawText(), u"-20.00"_s);
    QCOMPARE(table.rows[0].cells[1].Kind(), ExportCellKind::Money);
}

void tst_PanelExport::message_linesUnderMessage()
{
    TcvReportMessage notice(&FPage, 1);
    notice.AddLine(u"Mall has not sent information for 2 days."_s, TReportMessageStyle::rmsRed);
    notice.AddLine(u"=Harbor has not sent information for 16 minutes."_s, TReportMessageStyle::rmsRed);
    const ExportTable table = TableOfPanel(notice);
    // The test sets neither a title nor a heading, so both are fixed words of the export.
    QCOMPARE(table.title, u"Notice"_s);
    QCOMPARE(table.headers, QStringList{u"Message"_s});
    QCOMPARE(table.rows.size(), 2);
    QCOMPARE(table.rows[0].cells[0].DisplayText(), u"Mall has not sent information for 2 days."_s);
    // Text, so the CSV defuses it.
    QVERIFY(CsvFromTable(table).contains("'=Harbor"));
}

// Builds the table by hand instead of from a panel, so that the awkward texts, an empty cell and a
// totals row all meet in two rows.
void tst_PanelExport::clipboard_tabsAndHtmlAsShown()
{
    ExportTable table;
    table.title = u"Product <Sales>"_s;
    table.headers = {u"Item"_s, u"Qty"_s, u"Sales"_s};
    // The tab inside the text has to become a space, since it would otherwise open another column
    // and push the figures one place to the right.
    table.rows.append({{ExportCell::FromText(u"Fries\tlarge"_s), ExportCell::FromCount(Money("1234")),
                        ExportCell::FromMoney(Money("-5.5"))}});
    // The true marks a totals row, which HTML sets in bold. The default cell is empty and leaves
    // two tabs side by side. The label begins with a minus and is text, so it gets an apostrophe,
    // while the amount -$5.50 above does not.
    table.rows.append({{ExportCell::FromText(u"-Closed-"_s), ExportCell(), ExportCell::FromMoney(Money("0"))}, true});

    // One table: its header and rows, numbers as shown.
    QCOMPARE(TsvFromTables({table}), u"Item\tQty\tSales\nFries large\t1,234\t-$5.50\n'-Closed-\t\t$0.00\n"_s);
    const QString html = HtmlFromTables({table});
    QVERIFY2(html.contains(u"<th>Item</th><th>Qty</th><th>Sales</th>"_s), qPrintable(html));
    QVERIFY2(html.contains(u"<td align=\"right\">-$5.50</td>"_s), qPrintable(html));
    QVERIFY2(html.contains(u"<tr style=\"font-weight:bold\"><td>'-Closed-</td>"_s), qPrintable(html));
    // A table that is alone goes without its title, in the tabbed text as well as in HTML.
    QVERIFY(!html.contains(u"<caption>"_s));

    // Several: each under its title, the title escaped in HTML.
    ExportTable second = table;
    second.title = u"Second"_s;
    const QString tsv = TsvFromTables({table, second});
    // Plain text keeps the angle brackets of the title as they are; only HTML needs them escaped.
    QVERIFY(tsv.startsWith(u"Product <Sales>\nItem\tQty\tSales\n"_s));
    // The first line break ends the last row and the second makes the blank line that sets the
    // tables apart.
    QVERIFY(tsv.contains(u"\n\nSecond\nItem"_s));
    QVERIFY(HtmlFromTables({table, second}).contains(u"<caption>Product &lt;Sales&gt;</caption>"_s));

    // The unique_ptr frees the data, as no clipboard takes it over here.
    std::unique_ptr<QMimeData> data(ClipboardData({table}));
    QVERIFY(data->hasText() && data->hasHtml());
    QCOMPARE(data->text(), TsvFromTables({table}));
}

// The country decides the paper and not the language: English gives Letter for en_US and A4 for
// en_GB, Spanish gives Letter for es_MX and A4 for es_ES. The C locale names no country and falls
// to A4.
void tst_PanelExport::paperSize_data()
{
    // Column names and types here must agree with the QFETCH lines of the test, which look them up
    // by name at run time.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::newRow("United States") << u"en_US"_s << QPageSize::Letter;
    QTest::newRow("Canada, English") << u"en_CA"_s << QPageSize::Letter;
    QTest::newRow("Canada, French") << u"fr_CA"_s << QPageSize::Letter;
    QTest::newRow("Mexico") << u"es_MX"_s << QPageSize::Letter;
    QTest::newRow("Philippines") << u"en_PH"_s << QPageSize::Letter;
    QTest::newRow("United Kingdom") << u"en_GB"_s << QPageSize::A4;
    QTest::newRow("Germany") << u"de_DE"_s << QPageSize::A4;
    QTest::newRow("Spain") << u"es_ES"_s << QPageSize::A4;
    QTest::newRow("Australia") << u"en_AU"_s << QPageSize::A4;
    QTest::newRow("C locale") << u"C"_s << QPageSize::A4;
}

void tst_PanelExport::paperSize()
{
    QFETCH(QString, locale);
    QFETCH(QPageSize::PageSizeId, paper);
    QCOMPARE(PaperSizeFor(QLocale(locale)), paper);
}

// A part that is empty goes together with its separator, and a null date counts as empty. The rows
// cover each part missing in turn and the characters that must be replaced.
void tst_PanelExport::fileName_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("name");
    QTest::newRow("all parts") << u"Harbor Grill"_s << u"Hourly Sales"_s << QDate(2024, 5, 1)
                               << u"Harbor Grill - Hourly Sales - 2024-05-01.csv"_s;
    QTest::newRow("no company") << QString() << u"Dashboard"_s << QDate(2024, 5, 1) << u"Dashboard - 2024-05-01.csv"_s;
    // One underscore for each bad character, with spaces kept: slash, colon and both quotes give
    // A_B_ _C_, and the four signs after "store" give four underscores.
    QTest::newRow("characters no file system takes")
        << u"A/B: \"C\""_s << u"Sales <by> store?*|\\"_s << QDate() << u"A_B_ _C_ - Sales _by_ store____.csv"_s;
    // Only the leading dot is replaced; the one before the extension stays.
    QTest::newRow("hidden-file dot") << u".hidden"_s << QString() << QDate() << u"_hidden.csv"_s;
    QTest::newRow("line breaks") << u"Harbor\nGrill"_s << QString() << QDate() << u"Harbor Grill.csv"_s;
    // A part of nothing but spaces counts as empty. With no part left, the name falls back to
    // Dashboard so that the file is not called just ".csv".
    QTest::newRow("nothing") << QString() << u" "_s << QDate() << u"Dashboard.csv"_s;
}

void tst_PanelExport::fileName()
{
    QFETCH(QString, company);
    QFETCH(QString, what);
    QFETCH(QDate, day);
    QFETCH(QString, name);
    QCOMPARE(ExportFileName(company, what, day, u"csv"_s), name);
}

void tst_PanelExport::pdf_flowsSplitsAndRepeatsHeaders()
{
    TDC_REQUIRE_PDF_READER();
    TcvReportMessage notice(&FPage, 1);
    notice.AddLine(u"Mall has not sent information for 2 days."_s, TReportMessageStyle::rmsRed);
    const auto sales = SalesGrid(&FPage);
    // 120 rows are too many for one page and force a cut between rows. The 40 columns of the next
    // grid force a cut between columns.
    const auto tall = BigGrid(&FPage, u"Tall Grid"_s, 120, 2);
    const auto wide = BigGrid(&FPage, u"Wide Grid"_s, 4, 40);
    // On screen it scrolls sideways inside its panel; on paper every column is there.
    wide->SetViewWidth(600);
    wide->SetScrollX(400);
    // Read back instead of taken as 400, so that the check after the export compares with the
    // position the grid really took.
    const int scrolled = wide->ScrollX();
    auto chart = Graph(&FPage, TcvSeriesType::Line);
    chart->SetTitle(u"Net Sales Line Graph"_s);
    chart->SetXTitle(u"Time"_s);
    chart->AddSeries(u"Midtown Harbor View"_s);
    for (int h = 6; h < 24; ++h)
        chart->AddXY(0, u"%1h"_s.arg(h), h, h * 10);

    ExportPageView page;
    page.companyName = u"Harbor Grill \u00C9toile"_s;
    page.businessDay = QDate(2024, 5, 1);
    page.asOf = QDateTime(QDate(2024, 5, 2), QTime(14, 32));
    // The page holds bare pointers. The panels stay owned by the locals above, which must live
    // until the PDF is made.
    page.panels = {&notice, sales.get(), tall.get(), wide.get(), chart.get()};
    QString error;
    const QByteArray pdf = PdfOfPage(page, QPageSize::A4, &error);
    QVERIFY2(pdf.startsWith("%PDF"), qPrintable(error));
    // Paper needs the full width of the grid, so view width and scroll position are the state an
    // export could leave changed.
    QCOMPARE(wide->ViewWidth(), 600.0f);
    QCOMPARE(wide->ScrollX(), scrolled);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"page.pdf"_s);
    QVERIFY2(SaveExportFile(pdf, file, &error), qPrintable(error));
    const std::optional<QString> text = PdfTest::PdfText(file);
    QVERIFY(text);
    // Each page ends in a form feed, so the split leaves a blank piece after the last page. Left
    // in, it would raise the count by one and "Page 1 of 5" would be looked for on four pages.
    QStringList pages = text->split(u'\f');
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    const int count = int(pages.size());
    QVERIFY2(count >= 4, qPrintable(*text));

    // For each store number, the count of pages that show its heading together with the wide
    // grid's title.
    QMap<QString, int> wideHeaders;
    int tallParts = 0;
    for (int i = 0; i < count; ++i) {
        const QString &onPage = pages[i];
        // Every page: the heading facts above, the page number below.
        QVERIFY2(onPage.contains(u"Harbor Grill \u00C9toile"_s), qPrintable(onPage));
        QVERIFY2(onPage.contains(u"Business day: Wednesday, May 1, 2024"_s), qPrintable(onPage));
        // 14:32 in US form. Depending on the locale data, a narrow no-break space or a plain one
        // stands before PM, and either is accepted.
        QVERIFY2(onPage.contains(u"As of 5/2/24 2:32\u202FPM"_s) || onPage.contains(u"As of 5/2/24 2:32 PM"_s),
                 qPrintable(onPage));
        // The page number must be the last text on its page, after white space is trimmed. i
        // counts from 0, the printed number from 1.
        QVERIFY2(onPage.trimmed().endsWith(u"Page %1 of %2"_s.arg(i + 1).arg(count)), qPrintable(onPage));
        // A page holding rows of the tall grid holds its header too.
        if (onPage.contains(u"Tall Grid"_s)) {
            ++tallParts;
            QVERIFY2(onPage.contains(u"Label"_s) && onPage.contains(u"Store 2"_s), qPrintable(onPage));
        }
        // The word boundaries keep "Store 1" from being found in "Store 12", which would hide a
        // missing column.
        for (int s = 1; s <= 40; ++s)
            if (onPage.contains(QRegularExpression(u"\\bStore %1\\b"_s.arg(s))) && onPage.contains(u"Wide Grid"_s))
                wideHeaders[QString::number(s)] += 1;
    }
    // The tall grid runs over several pages, its title marked as continued after the first.
    QVERIFY2(tallParts >= 3, qPrintable(*text));
    // Both the mark on later parts and the last row are needed: together they show that the grid
    // was carried on and not cut off.
    QVERIFY(text->contains(u"Tall Grid (continued)"_s));
    QVERIFY(text->contains(u"Row 120"_s));
    // The wide grid is cut into bands of columns, each store heading in one of them, and
    // every band led by the label column.
    for (int s = 1; s <= 40; ++s)
        QVERIFY2(wideHeaders.value(QString::number(s)) >= 1, qPrintable(u"Store %1"_s.arg(s)));
    QVERIFY(text->contains(u"Wide Grid (continued)"_s));
    // Figures, notice and the chart's texts are text, not pictures.
    QVERIFY(text->contains(u"1,234,567.89"_s));
    QVERIFY(text->contains(u"Caf\u00E9 Z\u00FCrich"_s));
    QVERIFY(text->contains(u"Mall has not sent information for 2 days."_s));
    QVERIFY(text->contains(u"Net Sales Line Graph"_s));
    QVERIFY(text->contains(u"Midtown Harbor View"_s));

    // No panel but the tall grid is cut: the chart's title and legend share a page.
    for (const QString &onPage : pages)
        if (onPage.contains(u"Net Sales Line Graph"_s))
            QVERIFY(onPage.contains(u"Midtown Harbor View"_s));
}

void tst_PanelExport::pdf_foldedNoticeKeepsEveryLine()
{
    TDC_REQUIRE_PDF_READER();
    // On screen a long notice shows its longest silent stores first and a line for the
    // rest; paper shows every line, in the notice's own order.
    auto figures = std::make_unique<TcvMessageFigures>();
    QList<qsizetype> order;
    // Prepending gives the order 7, 6, ... 0, as indexes into the lines, so store 8 leads on
    // screen although it was added last.
    for (int s = 1; s <= 8; ++s) {
        figures->AddLine(u"Store %1 has not sent information for 2 days."_s.arg(s), TReportMessageStyle::rmsRed);
        order.prepend(s - 1);
    }
    // Eight lines with five kept leave three for the closing text, whose number is written by hand
    // and must follow if either count changes.
    figures->Fold(order, 5, u"and 3 more stores have not sent information"_s);
    // The figures are folded before they are moved in; after this line the local pointer is empty.
    TcvReportMessage notice(&FPage, 1, std::move(figures));
    QVERIFY(notice.Folded());
    const float foldedHeight = notice.Height();
    ExportPageView page;
    page.companyName = u"Harbor Grill"_s;
    page.panels = {&notice};
    QTemporaryDir dir;
    const QString file = dir.filePath(u"notice.pdf"_s);
    QString error;
    QVERIFY2(SavePdf(page, file, &error), qPrintable(error));
    const std::optional<QString> text = PdfTest::PdfText(file);
    QVERIFY(text);
    const QRegularExpression line(u"Store (\\d+) has not sent information for 2 days\\."_s);
    QList<int> stores;
    for (auto it = line.globalMatch(*text); it.hasNext();)
        stores << it.next().captured(1).toInt();
    // Comparing the whole list finds a missing, a doubled and a misplaced line alike.
    QCOMPARE(stores, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QVERIFY(!text->contains(u"more stores"_s));
    // The screen is as it was.
    QVERIFY(notice.Folded());
    QCOMPARE(notice.Lines().size(), 5);
    QCOMPARE(notice.Lines().first()->text(), u"Store 8 has not sent information for 2 days."_s);
    // An equal height shows that the panel was laid out again as folded, not just marked so.
    QCOMPARE(notice.Height(), foldedHeight);
}

void tst_PanelExport::pdf_tallNoticeRunsOverPagesAtItsSize()
{
    TDC_REQUIRE_PDF_READER();
    // More late stores than a page holds lines.
    constexpr int kStores = 150;
    TcvReportMessage notice(&FPage, 1);
    for (int s = 1; s <= kStores; ++s)
        notice.AddLine(u"Store %1 has not sent information for 2 days."_s.arg(s), TReportMessageStyle::rmsRed);
    const auto sales = SalesGrid(&FPage);
    ExportPageView page;
    page.companyName = u"Harbor Grill"_s;
    page.panels = {&notice, sales.get()};
    QTemporaryDir dir;
    const QString file = dir.filePath(u"notice.pdf"_s);
    QString error;
    QVERIFY2(SavePdf(page, file, &error), qPrintable(error));
    const std::optional<QString> text = PdfTest::PdfText(file);
    QVERIFY(text);
    QStringList pages = text->split(u'\f');
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();

    // Every line once, in order, split between lines; at the screen's size a page holds
    // a few dozen of them, so the notice takes several pages.
    QList<int> firstOnPage;
    // The store number expected next. It runs on across the pages, so a line lost or printed twice
    // at a page break fails the comparison.
    int next = 1;
    for (const QString &onPage : pages) {
        const QRegularExpression line(u"Store (\\d+) has not sent information for 2 days\\."_s);
        bool first = true;
        for (auto it = line.globalMatch(onPage); it.hasNext();) {
            // next has moved on by one after this, so next - 1 below is the store just read.
            QCOMPARE(it.next().captured(1).toInt(), next++);
            if (first)
                firstOnPage << next - 1;
            first = false;
        }
    }
    // The loop only checks the lines it finds. This catches an end that is missing: after store
    // 150, next must be 151.
    QCOMPARE(next, kStores + 1);
    QVERIFY2(firstOnPage.size() >= 3, qPrintable(*text));
    // The difference is the number of lines on the notice's first page: starting at 1 and then at
    // 41 would mean 40. Sixty or more would mean the notice was shrunk to fit. The size check
    // above makes sure at(1) exists.
    QVERIFY2(firstOnPage.at(1) - firstOnPage.at(0) < 60, qPrintable(*text));
    // The panel after the long notice must still get its place.
    QVERIFY(text->contains(u"Sales Detail - Week to Date"_s));
}

// Without panels there must still be one page, with its heading and its number. The asOf time is
// left unset too.
void tst_PanelExport::pdf_emptyPageHasItsHeading()
{
    TDC_REQUIRE_PDF_READER();
    ExportPageView page;
    page.companyName = u"Uptown Bistro"_s;
    page.businessDay = QDate(2016, 3, 5);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"empty.pdf"_s);
    QString error;
    QVERIFY2(SavePdf(page, file, &error), qPrintable(error));
    const auto text = PdfTest::PdfText(file);
    QVERIFY(text);
    QVERIFY(text->contains(u"Uptown Bistro"_s));
    QVERIFY(text->contains(u"Page 1 of 1"_s));
}

void tst_PanelExport::png_atTheRatioAskedOrRefused()
{
    const auto grid = SalesGrid(&FPage);
    QWidget *root = grid->MainLayout();
    QString error;
    const QImage picture = PictureOf(*root, 2, &error);
    QVERIFY2(!picture.isNull(), qPrintable(error));
    // QImage counts real pixels, so ratio 2 doubles both sides; the ratio itself is kept in the
    // image and checked next.
    QCOMPARE(picture.size(), root->size() * 2);
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    // Drawn on white, not on the window's colour.
    QCOMPARE(picture.pixelColor(picture.width() - 1, 0), QColor(Qt::white));

    QTemporaryDir dir;
    const QString file = dir.filePath(u"grid.png"_s);
    QVERIFY2(SavePng(picture, file, &error), qPrintable(error));
    QImage back(file);
    QCOMPARE(back.size(), picture.size());

    // A picture too large to hold is refused with a reason, not allocated.
    QWidget huge;
    // At ratio 2 this asks for 40000 x 40000 pixels, about 6.4 GB at four bytes each.
    huge.resize(20000, 20000);
    QVERIFY(PictureOf(huge, 2, &error).isNull());
    QVERIFY2(error.contains(u"too large"_s), qPrintable(error));
}

// Pictures and paper are light whatever the window shows, and the window stays as it was.
void tst_PanelExport::files_lightFromADarkWindow()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b2b2e));
    dark.setColor(QPalette::WindowText, QColor(0xe6e6e6));
    dark.setColor(QPalette::Base, QColor(0x1f1f22));
    dark.setColor(QPalette::Text, QColor(0xe6e6e6));
    FPage.setPalette(dark);
    // A failed check or a skip returns from the middle of the test, and the guard still runs. The
    // panels are declared after it, so they are gone before the palette changes back.
    const auto restore = qScopeGuard([this] { FPage.setPalette(QPalette()); });
    TcvReportMessage notice(&FPage, 1);
    notice.AddLine(u"Mall has not sent information for 2 days."_s, TReportMessageStyle::rmsRed);
    const auto sales = SalesGrid(&FPage);
    auto chart = Graph(&FPage, TcvSeriesType::Line);
    chart->AddSeries(u"Midtown"_s);
    for (int h = 6; h < 24; ++h)
        chart->AddXY(0, u"%1h"_s.arg(h), h, h * 10);

    QString error;
    const QImage picture = PictureOf(*sales->MainLayout(), 1, &error);
    QVERIFY2(!picture.isNull(), qPrintable(error));
    // The cell's rectangle is relative to the grid's own widget, while the picture starts at the
    // corner of the main layout, so the offset between the two is added. At ratio 1, widget
    // positions are pixel positions.
    const QRect header = sales->VisibleCellRect(1, 0).translated(sales->GridLayout()->mapTo(sales->MainLayout(), QPoint()));
    QCOMPARE(picture.pixelColor(header.left() + 4, header.center().y()), LightSchemeColours().HeaderFill);
    // The picture just had the light header; the live grid must answer with the dark one again.
    QCOMPARE(sales->CellFill(1, 0), DarkSchemeColours().HeaderFill);

    ExportPageView page;
    page.companyName = u"Harbor Grill"_s;
    page.panels = {&notice, sales.get(), chart.get()};
    const QByteArray pdf = PdfOfPage(page, QPageSize::A4, &error);
    QVERIFY2(pdf.startsWith("%PDF"), qPrintable(error));
    QCOMPARE(notice.Lines()[0]->palette().color(QPalette::WindowText), DarkSchemeColours().Alert);
    // Without the tool only the look at the paper's pixels is skipped; the checks above have
    // already run.
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        QSKIP("pdftoppm is missing: install poppler-utils to look at the PDF's colours");
    QTemporaryDir dir;
    const QString file = dir.filePath(u"page.pdf"_s);
    QVERIFY2(SaveExportFile(pdf, file, &error), qPrintable(error));
    QProcess render;
    // -singlefile renders one page and adds no page number to the name, so the result is page.png.
    // The low resolution keeps the pixel count below small.
    render.start(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-png"_s, u"-singlefile"_s, file, dir.filePath(u"page"_s)});
    QVERIFY(render.waitForFinished(30000) && render.exitCode() == 0);
    const QImage paper(dir.filePath(u"page.png"_s));
    QVERIFY(!paper.isNull());
    // Text is dark on paper; a dark fill would cover far more.
    qint64 darkPixels = 0;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x)
            darkPixels += paper.pixelColor(x, y).lightness() < 90 ? 1 : 0;
    // Fewer than one pixel in 50 may be dark, which is 2 percent. An A4 page at 40 dpi is about
    // 331 x 468, so some 3098 dark pixels pass. Multiplying instead of dividing keeps it in whole
    // numbers.
    QVERIFY2(darkPixels * 50 < qint64(paper.width()) * paper.height(), qPrintable(QString::number(darkPixels)));
}

// The macro creates the application before the test object, which the QWidget member needs. The
// .moc file is included because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(tst_PanelExport)
#include "tst_panel_export.moc"
