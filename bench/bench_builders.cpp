// Report builder benchmark, run offscreen: every builder turns the report of a
// 40-store company (21 hours a day for the hourly panels) into its figures, shown in a
// panel of their kind on a shown page, and the panel is painted once and freed. The dashboard's budget is under
// 16.7 ms of client work per panel on average.
// Usage: bench_builders [rounds]   (default 20)

#include "dashboard/report_builders.h"
#include "dashboard/report_data.h"
#include "panels/report_base.h"
#include "panels/report_panels.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStores = 40;

// Codes are one-based and padded to two digits: index 0 gives S01 and index 39 gives S40.
// StoreName relies on the single letter in front of the number.
QString Code(int i)
{
    return QStringLiteral("S%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// Drops the letter and parses the rest, so the padding goes too: S07 becomes "Store 7 Westfield".
// The builders reach it through the build context.
QString StoreName(const QString &sCode)
{
    return QStringLiteral("Store %1 Westfield").arg(sCode.mid(1).toInt());
}

// The sign is written apart from the digits because division and remainder both keep it in C++:
// -1234567 gives "-12345.67", and -5 gives "-0.05", whose minus would be lost with a whole part of
// zero.
QString Money(qint64 cents)
{
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(cents) / 100)
        .arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0'));
}

TdcReportData Report(const QString &sName)
{
    TdcReportData data;
    data.SetReportName(sName);
    // The store order lists all the stores, even for the category reports, whose rows name one
    // store or none.
    for (int s = 0; s < kStores; ++s)
        data.StoreOrder() << Code(s);
    MemTable &t = data.Table();
    // The first row defines the columns, all of them strings; later rows must pass the same field
    // names, with a value for each.
    auto row = [&](const QStringList &fields, const QStringList &values) {
        if (t.fields().isEmpty())
            for (const QString &f : fields)
                t.addField(f, FieldType::String);
        t.append();
        for (qsizetype i = 0; i < fields.size(); ++i)
            t.setValue(fields[i], values[i]);
    };
    const QString storeCode = QStringLiteral("Store Code");
    // The order of these tests decides the table's shape: "Hourly Sales Bar Chart" is caught here
    // by its prefix, "Labor Costs Line Graph" only by the second test.
    if (sName.startsWith(u"Hourly") || sName.contains(u"Line Graph")) {
        const bool labor = sName.contains(u"Labor");
        const QStringList fields = {storeCode, labor ? QStringLiteral("Work Hour") : QStringLiteral("Order Hour"),
                                    labor ? QStringLiteral("Labor Costs")
                                    : sName.contains(u"Count") ? QStringLiteral("Order Count")
                                                               : QStringLiteral("Net Sales")};
        // Hours 6 to 26 inclusive make 21 rows a store, 840 in all. Store 0 at hour 6 gets
        // 15000000 + 628374 cents, "156283.74".
        for (int s = 0; s < kStores; ++s)
            for (int h = 6; h <= 26; ++h)
                row(fields, {Code(s), QString::number(h), Money(15000000 + (s * 7919 + h * 104729) % 9000000)});
    } else if (sName.startsWith(u"Sales Detail")) {
        // Discounts are negative, so this report also carries signed amounts: "-12345.67" for the
        // first store.
        for (int s = 0; s < kStores; ++s)
            row({storeCode, QStringLiteral("Net Sales"), QStringLiteral("Order Count"), QStringLiteral("Voids"),
                 QStringLiteral("Discounts")},
                {Code(s), Money(123456789 + s * 1000003LL), QString::number(41234 + s), QString::number(s),
                 Money(-1234567 - s)});
    } else if (sName.startsWith(u"Historic")) {
        // Last week stays below last year for each store, in both sales and counts.
        for (int s = 0; s < kStores; ++s)
            row({storeCode, QStringLiteral("LW Sales"), QStringLiteral("LY Sales"), QStringLiteral("LW Count"),
                 QStringLiteral("LY Count")},
                {Code(s), Money(98765432 + s * 10007LL), Money(123456789 - s * 9973LL), QString::number(31234 + s),
                 QString::number(39876 - s)});
    } else if (sName.startsWith(u"Product")) {
        for (int c = 0; c < 12; ++c)
            row({QStringLiteral("Category"), QStringLiteral("Yesterday"), QStringLiteral("LW Sales"), QStringLiteral("LM Sales")},
                {QStringLiteral("Category %1").arg(c + 1), Money(4567890), Money(31234567), Money(123456789)});
    } else if (sName.startsWith(u"Sales Chart")) {
        for (int s = 0; s < kStores; ++s)
            row({storeCode, QStringLiteral("Net Sales")}, {Code(s), Money(100000000 + s * 3000000LL)});
    } else {
        // Reached by "Category Sales Chart": twelve categories, all under the first store, from
        // 123456.78 up to 233456.78.
        for (int c = 0; c < 12; ++c)
            row({storeCode, QStringLiteral("Category"), QStringLiteral("Sales")},
                {Code(0), QStringLiteral("Category %1").arg(c + 1), Money(12345678 + c * 1000000LL)});
    }
    return data;
}

void Paint(QWidget *w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before the widget draws over it.
    image.fill(Qt::white);
    // render() paints the widget and its children at once, without waiting for the event loop, so
    // the cost falls inside the caller's timing.
    w->render(&image);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when QApplication is constructed, so this has to come first; a
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number becomes 0 and is raised to 1, so the sample vectors below are
    // never empty when indexed.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QWidget page;
    page.resize(1280, 900);
    page.show();
    const TdcBuildContext context{&StoreName};
    auto build = [&](TdcReportBuilder builder, const TdcReportData &data) {
        return NewReportPanel(builder(data, context), &page, 1);
    };

    double sum = 0;
    int families = 0;
    for (const char *name : {"Hourly Sales", "Hourly Labor Costs", "Hourly Order Count", "Sales Detail - Month to Date",
                             "Historic Data - Last Month", "Product Sales by Category", "Hourly Sales Line Graph",
                             "Labor Costs Line Graph", "Sales Chart - Month to Date", "Category Sales Chart",
                             "Hourly Sales Bar Chart"}) {
        const TdcReportData data = Report(QString::fromUtf8(name));
        const TdcReportBuilder builder = FindReportBuilder(data.ReportName());
        // The temporary panel is destroyed at the end of this statement, before any timer starts.
        Paint(build(builder, data)->MainLayout()); // warm-up: fonts and glyph caches
        std::vector<double> buildMs, totalMs;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer timer;
            timer.start();
            // The timer is not restarted after the build, so the total includes it; the reset
            // below puts freeing the panel inside the total as well.
            auto panel = build(builder, data);
            buildMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            Paint(panel->MainLayout());
            panel.reset();
            totalMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(buildMs.begin(), buildMs.end());
        std::sort(totalMs.begin(), totalMs.end());
        // With 20 rounds this is index 10, the upper of the two middle samples. The two vectors
        // are sorted separately, so the printed medians can come from different rounds.
        const double median = totalMs[totalMs.size() / 2];
        std::printf("%-30s build and show median %7.2f ms   build, paint, free median %7.2f ms   min %7.2f ms\n", name,
                    buildMs[buildMs.size() / 2], median, totalMs.front());
        sum += median;
        ++families;
    }
    // This averages the medians of the full build, paint and free time, each panel type weighing
    // the same.
    std::printf("average over the %d panel types: %.2f ms per panel (budget 16.7 ms)\n", families, sum / families);
    return 0;
}
