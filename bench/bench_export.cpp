// Export benchmark: a page of 15 panels over 40 stores saved as CSV, .xlsx and PDF.
// First as a neutral table (15 tables of 26 rows by 42 columns: the row label, 40
// stores and the row total), then as the dashboard shows it: 12 such grids and three
// charts (40 lines, 40 stacked bar series, a pie of 40 slices) on a page drawn
// offscreen, exported from the panels (tables read from the panels, PDF laid out and
// painted from them). Building the page is not timed; each round writes the whole file.
// Usage: bench_export [rounds] [folder to keep the files in]   (default 20)

#include "export/export_csv.h"
#include "export/export_xlsx.h"
#include "export/page_render.h"
#include "panels/report_graph.h"
#include "panels/report_grid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Times six export jobs one after another and prints a line for each. main builds both inputs
// once, plain tables from Page() and live panels from Panels(), and wraps each job in a lambda
// that captures them by reference. Median() runs all rounds of one job before the next begins,
// reading the wall clock and CpuMs() around each call. The platform has to be chosen before
// QApplication exists, and the panels built after it. A save that reports failure ends the program
// through qFatal, so no printed time includes one.
constexpr int kPanels = 15;
constexpr int kStores = 40;
constexpr int kBodyRows = 25;

ExportPage Page()
{
    ExportPage page;
    page.companyName = QStringLiteral("Harbor Grill Restaurants");
    page.businessDay = QDate(2024, 5, 1);
    page.asOf = QDateTime(QDate(2024, 5, 2), QTime(14, 32));
    for (int p = 0; p < kPanels; ++p) {
        ExportTable table;
        table.title = QStringLiteral("Hourly Net Sales by Store, panel %1").arg(p + 1);
        table.headers << QStringLiteral("Hour");
        for (int s = 0; s < kStores; ++s)
            table.headers << QStringLiteral("Store %1").arg(1000 + s);
        table.headers << QStringLiteral("Total");
        // One running sum per store, plus a last slot (index 40) that gathers the row totals into
        // the grand total.
        QList<Amount> totals(kStores + 1);
        // Runs one past the body: rows 0 to 24 hold figures, and row 25 is the totals row, which
        // needs the sums of all rows before it.
        for (int r = 0; r <= kBodyRows; ++r) {
            const bool boTotals = r == kBodyRows;
            ExportRow row;
            row.isTotals = boTotals;
            row.cells << ExportCell::FromText(boTotals ? QStringLiteral("Totals") : QStringLiteral("%1:00 am").arg(r % 12 + 1));
            Amount rowTotal;
            for (int s = 0; s < kStores; ++s) {
                // Repeatable figures between -100000 and 2399999 units, so negatives occur too:
                // r=0, s=0, p=0 gives -100000, and r=1, s=2, p=0 gives 217377 - 100000 = 117377.
                // The totals row copies its sum out here, before the next line adds it to
                // totals[s] again; that slot is not read afterwards.
                const Amount value = boTotals ? totals[s] : Amount::FromUnits(((r * 7919 + s * 104729 + p * 31) % 2500000) - 100000);
                totals[s] += value;
                rowTotal += value;
                row.cells << ExportCell::FromMoney(value);
            }
            if (!boTotals)
                totals[kStores] += rowTotal;
            // The totals row takes the grand total from the last slot; its own rowTotal is
            // computed but not used.
            row.cells << ExportCell::FromMoney(boTotals ? totals[kStores] : rowTotal);
            table.rows << row;
        }
        page.tables << table;
    }
    return page;
}

// The same figures as the dashboard draws them: 12 grids, then three charts.
std::vector<std::unique_ptr<TcvReportBase>> Panels(QWidget *page)
{
    std::vector<std::unique_ptr<TcvReportBase>> panels;
    float top = 0;
    const QString pattern = QStringLiteral("#,##0.00");
    for (int p = 0; p < kPanels - 3; ++p) {
        auto grid = std::make_unique<TcvReportGrid>(page, 1);
        grid->SetTitle(QStringLiteral("Hourly Net Sales by Store, panel %1").arg(p + 1));
        grid->SetRowCount(kBodyRows + 1);
        grid->AddColumn(QStringLiteral("Hour"), 70, TcvDataType::cdtText, false);
        for (int s = 0; s < kStores; ++s)
            grid->AddColumn(QStringLiteral("Store %1").arg(1000 + s), 80, TcvDataType::cdtDollar, false);
        grid->AddColumn(QStringLiteral("Total"), 100, TcvDataType::cdtDollar, true);
        // r is the grid's row index and also feeds the formula, so row 0 is left alone and the
        // first label is "2:00 am".
        for (int r = 1; r <= kBodyRows; ++r) {
            grid->CellText(0, r, QStringLiteral("%1:00 am").arg(r % 12 + 1));
            // Column 0 holds the hour, so store s goes to column s + 1.
            for (int s = 0; s < kStores; ++s)
                grid->CellNumber(s + 1, r, Amount::FromUnits(((r * 7919 + s * 104729 + p * 31) % 2500000) - 100000),
                                 pattern);
        }
        // Both calls follow the cell loops, which fill columns 0 to 40 and leave the Total column,
        // 41, unset.
        grid->CalculateRowTotals();
        grid->AddTotalRow();
        panels.push_back(std::move(grid));
    }
    for (TcvSeriesType style : {TcvSeriesType::Line, TcvSeriesType::StackedBar, TcvSeriesType::Pie}) {
        auto graph = std::make_unique<TcvReportGraph>(page, 1);
        graph->SetStyle(style);
        graph->SetTitle(QStringLiteral("Chart of 40 stores"));
        graph->SetXTitle(QStringLiteral("Time"));
        for (int s = 0; s < kStores; ++s) {
            // Whole-number arithmetic giving 100 to 499, spread over the stores: s=11 gives 100 +
            // 407 % 400 = 107.
            const double base = 100 + (s * 37) % 400;
            // A pie takes one value per store and no series, so the 21 hourly points below are
            // skipped.
            if (style == TcvSeriesType::Pie) {
                graph->AddPieSlice(QStringLiteral("Store %1").arg(1000 + s), base * 10);
                continue;
            }
            const int series = graph->AddSeries(QStringLiteral("Store %1").arg(1000 + s));
            for (int h = 6; h <= 26; ++h)
                graph->AddXY(series, QStringLiteral("%1h").arg(h), h, base + (h * 53 + s * 11) % 300);
        }
        panels.push_back(std::move(graph));
    }
    for (const auto &panel : panels) {
        // Stacks the panels downwards with a gap of 1: a first panel 300 high puts the second at
        // 301.
        panel->SetTop(top);
        top += panel->Height() + 1;
    }
    return panels;
}

// Counts the time of all threads in the process, so it can exceed the wall time when work runs in
// parallel.
double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Median wall time; *pCpu gets the median processor time of the process, which the
// load of other programs on the machine changes far less.
double Median(int rounds, const std::function<void()> &work, double *pFastest, double *pCpu)
{
    // Needs at least one round, because front() on an empty vector is undefined; main clamps the
    // count to 1 or more.
    std::vector<double> ms, cpu;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const double cpuStart = CpuMs();
        work();
        cpu.push_back(CpuMs() - cpuStart);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // The two lists are sorted separately, so the median wall time and the median processor time
    // may come from different rounds.
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    *pFastest = ms.front();
    *pCpu = cpu[cpu.size() / 2];
    // With an even count this is the upper of the two middle values: 20 rounds give index 10, the
    // 11th smallest.
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication loads its platform plugin in the constructor, so the variable must be set
    // first. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and so becomes one round.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    // Deletes its folder when main returns, so the files survive only if a folder is given as the
    // second argument.
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QDir().mkpath(folder);
    const ExportPage page = Page();
    const QString csvFile = folder + u"/page.csv";
    const QString xlsxFile = folder + u"/page.xlsx";
    const QString panelsCsvFile = folder + u"/panels.csv";
    const QString panelsXlsxFile = folder + u"/panels.xlsx";
    const QString pdfFile = folder + u"/panels.pdf";

    // The page as the dashboard shows it: laid out and shown, though not on a screen.
    QWidget shown;
    shown.setAttribute(Qt::WA_DontShowOnScreen);
    shown.resize(1280, 900);
    // Declared after shown and so destroyed before it. The view below receives bare pointers from
    // get(), so this vector must outlive every export.
    const auto panels = Panels(&shown);
    shown.show();
    ExportPageView view;
    view.companyName = page.companyName;
    view.businessDay = page.businessDay;
    view.asOf = page.asOf;
    for (const auto &panel : panels)
        view.panels << panel.get();
    // The error is taken by reference on purpose: callers pass the save call and the string it
    // fills in one argument list, whose evaluation order is unspecified, and a copy could be made
    // before the message is written.
    auto check = [](bool ok, const QString &error) {
        if (!ok)
            qFatal("%s", qPrintable(error));
    };

    struct Case
    {
        // Names longer than 20 characters push the printed columns out of line.
        const char *name;
        std::function<void()> work;
        QString file;
    };
    // The panel cases call view.Figures() inside the lambda, so collecting the tables is part of
    // their time; the first three use the page built beforehand.
    const Case cases[] = {
        {"CSV text in memory", [&] { (void)CsvFromPage(page); }, QString()},
        {"CSV file", [&] {
             QString error;
             if (!SaveCsv(page, csvFile, &error))
                 qFatal("%s", qPrintable(error));
         }, csvFile},
        {".xlsx file", [&] {
             QString error;
             if (!SaveXlsx(page, xlsxFile, &error))
                 qFatal("%s", qPrintable(error));
         }, xlsxFile},
        {"panels: CSV file", [&] {
             QString error;
             check(SaveCsv(view.Figures(), panelsCsvFile, &error), error);
         }, panelsCsvFile},
        {"panels: .xlsx file", [&] {
             QString error;
             check(SaveXlsx(view.Figures(), panelsXlsxFile, &error), error);
         }, panelsXlsxFile},
        {"panels: PDF file", [&] {
             QString error;
             check(SavePdf(view, pdfFile, &error), error);
         }, pdfFile},
    };
    std::printf("page of %d panels, %d rows x %d columns each; %d rounds\n", kPanels, kBodyRows + 1, kStores + 2, rounds);
    for (const Case &c : cases) {
        double fastest = 0, cpu = 0;
        const double median = Median(rounds, c.work, &fastest, &cpu);
        std::printf("%-20s median %8.2f ms  fastest %8.2f ms  processor time %8.2f ms", c.name, median, fastest, cpu);
        // Read after the timing, so this is the size of the last round's file. The in-memory case
        // has no file name and prints no size.
        if (!c.file.isEmpty())
            std::printf("  size %lld bytes", qint64(QFileInfo(c.file).size()));
        std::printf("\n");
    }
    return 0;
}
