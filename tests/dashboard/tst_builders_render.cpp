// Draws every builder's panel for a large company (40 stores, long names, seven-digit
// month-to-date figures, negative variances) at scales 1 and 2 into PNG files for a
// reviewer, and checks what can be measured: no cell text is wider than its cell or
// needs more lines than the cell has, and every legend entry has a place of its own
// inside the chart.

#include "tst_builders_fixture.h"

#include "panels/panel_controls.h"
#include "platform/json.h"
#include "panels/report_graph.h"
#include "panels/report_grid.h"
#include "panels/report_panels.h"

#include <QChartView>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

namespace {

// Takes reports through the whole path from data to picture: the builder makes figures,
// NewReportPanel() turns them into a panel on a white page, CheckGrid() or CheckLegend() measures
// it, and the page is saved as a PNG. panels() gets its data from CompanyReport(), which makes up
// figures by fixed formulas so that each run draws the same. demoPanels() reads JSON files
// instead. The store helpers share kStores and the "S01" form of the codes, so codes, order and
// names must change together.
constexpr int kStores = 40;

// Index 0 gives "S01" and 39 gives "S40"; CompanyStoreName() turns the code back into the index.
QString Code(int i)
{
    return QStringLiteral("S%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

QString CompanyStoreName(const QString &sCode)
{
    static const QStringList names = {
        QStringLiteral("Northgate Shopping Centre"), QStringLiteral("Airport Terminal 2"), QStringLiteral("Harbour"),
        QStringLiteral("Old Town Market Square"),    QStringLiteral("Riverside"),          QStringLiteral("Central Station Concourse")};
    // "S07" gives 7 - 1 = 6. A code without a number after its first letter gives 0 - 1 = -1 and
    // so counts as unknown.
    const int i = sCode.mid(1).toInt() - 1;
    if (i < 0 || i >= kStores)
        return QStringLiteral("DELETED");
    // The first six stores have names of very different lengths; index 6 is "Store 7 Westfield".
    return i < names.size() ? names[i] : QStringLiteral("Store %1 Westfield").arg(i + 1);
}

// MakeReport() splits this text at the commas again, so a code must not contain one.
QString StoreOrder()
{
    QStringList codes;
    for (int i = 0; i < kStores; ++i)
        codes << Code(i);
    return codes.join(u',');
}

// Writes cents as a plain amount with a decimal point, the form the builders read: -1234567 gives
// "-12345.67" and 5 gives "0.05". The sign is written apart from the digits, since -50 / 100 is 0
// and would lose it.
QString Money(qint64 cents)
{
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(cents) / 100)
        .arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0'));
}

// The report of one panel type, with figures a large company has.
TdcReportData CompanyReport(const QString &sReport)
{
    QList<QStringList> rows;
    QStringList fields;
    // The report name alone picks the data. This case covers the hourly grids, both line graphs
    // and the hourly bar chart.
    const bool hourly = sReport.startsWith(u"Hourly") || sReport.contains(u"Line Graph");
    if (hourly) {
        const bool labor = sReport.contains(u"Labor");
        const bool count = sReport.contains(u"Order Count");
        fields = {QStringLiteral("Store Code"), labor ? QStringLiteral("Work Hour") : QStringLiteral("Order Hour"),
                  labor ? QStringLiteral("Labor Costs") : count ? QStringLiteral("Order Count") : QStringLiteral("Net Sales")};
        // 40 stores with hours 6 to 26 make 840 records. Counts run from 100 to 999 and amounts
        // from 150,000.00 to just under 240,000.00, except one of -12,345.67 for the fourth store
        // at hour 9, which puts a minus sign in a narrow cell.
        for (int s = 0; s < kStores; ++s)
            for (int h = 6; h <= 26; ++h)
                rows << QStringList{Code(s), QString::number(h),
                                    count ? QString::number(100 + (s * 37 + h * 11) % 900)
                                          : Money(qint64(s == 3 && h == 9 ? -1234567 : 15000000 + (s * 7919 + h * 104729) % 9000000))};
    } else if (sReport.startsWith(u"Sales Detail")) {
        fields = S({"Store Code", "Net Sales", "Order Count", "Voids", "Discounts"});
        // Net sales start at 1,234,567.89 and grow by store; discounts are negative from
        // -12,345.67 on.
        for (int s = 0; s < kStores; ++s)
            rows << QStringList{Code(s), Money(123456789 + qint64(s) * 1000003), QString::number(41234 + s * 17),
                                QString::number(s * 3), Money(-(1234567 + qint64(s) * 1001))};
    } else if (sReport.startsWith(u"Historic")) {
        fields = S({"Store Code", "LW Sales", "LY Sales", "LW Count", "LY Count"});
        // The LW figures stay below the LY ones in all 40 stores, for sales as well as counts.
        for (int s = 0; s < kStores; ++s)
            rows << QStringList{Code(s), Money(98765432 + qint64(s) * 10007), Money(123456789 - qint64(s) * 9973),
                                QString::number(31234 + s), QString::number(39876 - s)};
    } else if (sReport.startsWith(u"Product")) {
        fields = S({"Category", "Yesterday", "LW Sales", "LM Sales"});
        // Product rows have no store; the five categories share the same three amounts.
        for (const char *category : {"Burgers and Sandwiches", "Drinks", "Desserts", "Merchandise", "Gift Cards"})
            rows << QStringList{QString::fromUtf8(category), Money(4567890), Money(31234567), Money(123456789)};
    } else if (sReport.startsWith(u"Sales Chart")) {
        // The large stores have 1,000,000.00 to 1,029,000.00 each out of about 32.2 million, so
        // the smallest is near 3.1 percent. A small one has 200,000.00, about 0.6 percent.
        fields = S({"Store Code", "Net Sales"});
        // 30 stores of over 3 percent each, 9 small ones gathered as "Other", one below zero.
        for (int s = 0; s < kStores; ++s)
            rows << QStringList{Code(s), Money(s < 30 ? 100000000 + qint64(s) * 100000 : s < 39 ? 20000000 : -500000)};
    } else {
        // Remaining names, here the category chart, get one store with five equal slices.
        fields = S({"Store Code", "Category", "Sales"});
        for (const char *category : {"Burgers and Sandwiches", "Drinks", "Desserts", "Merchandise", "Gift Cards"})
            rows << QStringList{Code(0), QString::fromUtf8(category), Money(12345678)};
    }
    // Reports by category are for a single store, so their order holds just the first code; the
    // others list all 40.
    return MakeReport(sReport, sReport.startsWith(u"Product") || sReport.startsWith(u"Category") ? Code(0) : StoreOrder(),
                      fields, rows);
}

// Measures with the font and the alignment flags of the cells. A failed check leaves this helper
// but not the calling test, which is marked as failed and goes on to save its picture.
void CheckGrid(const TcvReportGrid &grid)
{
    QFont font = grid.GridLayout()->font();
    for (const auto &column : grid.Columns()) {
        for (size_t r = 0; r < column->RowCells().size(); ++r) {
            const TcvFigureCell &cell = column->RowCells()[r];
            // The size depends on the grid's scale, so a fixed point size would measure the wrong
            // text at scale 2.
            font.setPointSizeF(tdc::panels::PointSize(grid.CellFontSize(), grid.GridLayout()));
            const QFontMetricsF fm(font, grid.GridLayout());
            const QRectF rect = column->CellRect(int(r));
            // Text may not use the right margin, so that part of the cell does not count as room.
            const qreal room = rect.width() - TcvReportGrid::kCellRightMargin;
            // A height of 1000 lets wrapped text take as many lines as it needs; the result is
            // then held against the real cell height. Without the wrap flag the text stays on one
            // line and its full width is measured.
            const QRectF needed = fm.boundingRect(QRectF(0, 0, room, 1000),
                                                  int(cell.HorzAlign() | (cell.WordWrap() ? Qt::TextWordWrap : 0)), cell.Text());
            QVERIFY2(needed.width() <= room && needed.height() <= rect.height(),
                     qPrintable(QStringLiteral("%1: \"%2\" needs %3 x %4 of %5 x %6")
                                    .arg(grid.Title(), cell.Text())
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(room)
                                    .arg(rect.height())));
        }
    }
}

// Expects a chart that has been laid out, so the caller has to grab the page first.
void CheckLegend(const TcvReportGraph &graph)
{
    const QList<QRectF> rects = graph.LegendRects();
    const QStringList texts = graph.LegendTexts();
    // Both lists are read with the same index below, so their sizes must agree.
    QCOMPARE(rects.size(), texts.size());
    const QRectF view = QRectF(graph.ChartView()->rect());
    for (qsizetype i = 0; i < rects.size(); ++i) {
        QVERIFY2(view.contains(rects[i]), qPrintable(texts[i]));
        // Starting at i + 1 compares each pair once and no entry with itself.
        for (qsizetype j = i + 1; j < rects.size(); ++j)
            QVERIFY2(!rects[i].intersects(rects[j]), qPrintable(texts[i] + QStringLiteral(" / ") + texts[j]));
    }
}

} // namespace

class tst_BuildersRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panels_data();
    void panels();
    void demoPanels_data();
    void demoPanels();
};

void tst_BuildersRender::panels_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QLocale>("locale");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    for (const char *report :
         {"Hourly Sales", "Hourly Labor Costs", "Hourly Order Count", "Sales Detail - Month to Date",
          "Historic Data - Last Month", "Product Sales by Category", "Hourly Sales Line Graph", "Labor Costs Line Graph",
          "Sales Chart - Month to Date", "Category Sales Chart", "Hourly Sales Bar Chart"}) {
        // Eleven reports at two scales give 22 rows; the six grids again in de_DE add 12.
        for (float scale : {1.0f, 2.0f}) {
            QTest::addRow("%s, %g", report, double(scale)) << QString::fromUtf8(report) << scale << us;
            // The grids again with the separators of de_DE, whose figures are as wide.
            if (!QByteArray(report).contains("Graph") && !QByteArray(report).contains("Chart"))
                QTest::addRow("%s, %g, de_DE", report, double(scale)) << QString::fromUtf8(report) << scale << de;
        }
    }
}

void tst_BuildersRender::panels()
{
    QFETCH(QString, report);
    QFETCH(float, scale);
    QFETCH(QLocale, locale);
    // Set before Build(), so that the figures and the panel use the same separators.
    QLocale::setDefault(locale);
    // A guard, because a failed check returns early and would otherwise leave de_DE set for the
    // next row.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    // Declared before the panel and so destroyed after it: the parent outlives the panel placed on
    // it.
    QWidget page;
    // Without this the page would not paint the white set in the palette below.
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, Qt::white);
    page.setPalette(pal);
    const TdcReportData data = CompanyReport(report);
    auto panel = NewReportPanel(Build(data, TdcBuildContext{&CompanyStoreName}), &page, scale);
    // Also catches a report name that no builder is found for.
    QVERIFY(panel);
    panel->SetTop(10);
    // Sizes can be fractions at a scale, so they are rounded up. The extra 20 leaves 10 below the
    // panel, as much as SetTop() leaves above.
    page.resize(qCeil(panel->Width()) + 20, qCeil(panel->Height()) + 20);

    // The title stays inside its band.
    const QLabel *title = panel->TitleLabel();
    // Either the wrapped title is no taller than the label, or the title fits on one line.
    QVERIFY(title->heightForWidth(title->width()) <= title->height() || title->sizeHint().width() <= title->width());

    // The kind of panel decides the check: grids are measured by cell, graphs by legend.
    if (auto *grid = dynamic_cast<TcvReportGrid *>(panel.get()))
        CheckGrid(*grid);
    if (auto *graph = dynamic_cast<TcvReportGraph *>(panel.get())) {
        page.grab(); // lays the chart out
        CheckLegend(*graph);
    }

    const QString dir = QStringLiteral(TDC_BUILDER_RENDER_DIR);
    QDir().mkpath(dir);
    QString name = report;
    // "Sales Detail - Month to Date" first becomes "Sales-Detail---Month-to-Date"; taking out "--"
    // leaves single hyphens.
    name.replace(u' ', u'-').remove(u'-' + QStringLiteral("-"));
    // Without the suffix the de_DE picture would overwrite the one with US separators.
    if (locale.language() == QLocale::German)
        name += QStringLiteral("-de");
    QVERIFY(page.grab().save(QStringLiteral("%1/%2@%3.png").arg(dir, name.toLower()).arg(double(scale))));
}

// The sample company of demo mode, from the readable source of its files.
QByteArray DemoFile(const QString &sName)
{
    // A file that cannot be opened gives empty bytes here and no message.
    QFile file(QStringLiteral(TDC_DEMO_SOURCE_DIR "/") + sName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_BuildersRender::demoPanels_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<float>("scale");
    // The index is the number in the file name, ReportPanel0.json to ReportPanel7.json.
    for (int i = 0; i < 8; ++i)
        for (float scale : {1.0f, 2.0f})
            QTest::addRow("panel %d, %g", i, double(scale)) << i << scale;
}

void tst_BuildersRender::demoPanels()
{
    QFETCH(int, panel);
    QFETCH(float, scale);
    // Has to live as long as storeName, which holds a reference to it.
    MemTable stores;
    stores.loadJson(parseJson(DemoFile(QStringLiteral("StoreList.json"))));
    TdcReportData data;
    // Loads the data as a server reply, so these panels also cover the reading of JSON that
    // MakeReport() skips.
    data.LoadFromReply(parseJson(DemoFile(QStringLiteral("ReportPanel%1.json").arg(panel))));
    auto storeName = [&stores](const QString &sCode) {
        if (!stores.locate(QStringLiteral("Code"), sCode))
            return QStringLiteral("DELETED");
        // Reads the record that locate() has just moved to, so the two calls must stay in this
        // order.
        const QString name = stores.text(QStringLiteral("Short Name"));
        return name.isEmpty() ? sCode : name;
    };
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, Qt::white);
    page.setPalette(pal);
    auto built = NewReportPanel(Build(data, TdcBuildContext{storeName}), &page, scale);
    // The message shows the report name, which says which file failed, as the test row has just a
    // number.
    QVERIFY2(built, qPrintable(data.ReportName()));
    built->SetTop(10);
    page.resize(qCeil(built->Width()) + 20, qCeil(built->Height()) + 20);
    if (auto *grid = dynamic_cast<TcvReportGrid *>(built.get()))
        CheckGrid(*grid);
    if (auto *graph = dynamic_cast<TcvReportGraph *>(built.get())) {
        // The legend has no places before the chart is laid out, and grabbing the page does that.
        page.grab();
        CheckLegend(*graph);
    }
    const QString dir = QStringLiteral(TDC_BUILDER_RENDER_DIR);
    QDir().mkpath(dir);
    // The "demo-" prefix keeps these files apart from those of panels() in the same folder.
    QVERIFY(page.grab().save(QStringLiteral("%1/demo-%2@%3.png").arg(dir).arg(panel).arg(double(scale))));
}

QTEST_MAIN(tst_BuildersRender)
#include "tst_builders_render.moc"
