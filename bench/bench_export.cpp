// Export benchmark: a page of 15 panels, each 26 rows (25 and the totals row) by 42
// columns (the row label, 40 stores and the row total), saved as CSV and as .xlsx.
// Building the page is not timed; each round writes the whole file.
// Usage: bench_export [rounds] [folder to keep the files in]   (default 20)

#include "export/export_csv.h"
#include "export/export_xlsx.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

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
        QList<Amount> totals(kStores + 1);
        for (int r = 0; r <= kBodyRows; ++r) {
            const bool boTotals = r == kBodyRows;
            ExportRow row;
            row.isTotals = boTotals;
            row.cells << ExportCell::FromText(boTotals ? QStringLiteral("Totals") : QStringLiteral("%1:00 am").arg(r % 12 + 1));
            Amount rowTotal;
            for (int s = 0; s < kStores; ++s) {
                const Amount value = boTotals ? totals[s] : Amount::FromUnits(((r * 7919 + s * 104729 + p * 31) % 2500000) - 100000);
                totals[s] += value;
                rowTotal += value;
                row.cells << ExportCell::FromMoney(value);
            }
            if (!boTotals)
                totals[kStores] += rowTotal;
            row.cells << ExportCell::FromMoney(boTotals ? totals[kStores] : rowTotal);
            table.rows << row;
        }
        page.tables << table;
    }
    return page;
}

double Median(int rounds, const std::function<void()> &work, double *pFastest)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    *pFastest = ms.front();
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QDir().mkpath(folder);
    const ExportPage page = Page();
    const QString csvFile = folder + u"/page.csv";
    const QString xlsxFile = folder + u"/page.xlsx";

    struct Case
    {
        const char *name;
        std::function<void()> work;
        QString file;
    };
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
    };
    std::printf("page of %d panels, %d rows x %d columns each; %d rounds\n", kPanels, kBodyRows + 1, kStores + 2, rounds);
    for (const Case &c : cases) {
        double fastest = 0;
        const double median = Median(rounds, c.work, &fastest);
        std::printf("%-20s median %8.2f ms  fastest %8.2f ms", c.name, median, fastest);
        if (!c.file.isEmpty())
            std::printf("  size %lld bytes", qint64(QFileInfo(c.file).size()));
        std::printf("\n");
    }
    return 0;
}
