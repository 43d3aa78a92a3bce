// The chart panels: hourly line and stacked bar charts, sales and category pies.

#include "dashboard/builders_common.h"
#include "dashboard/report_data.h"
#include "panels/model/chart_figures.h"

#include <QCoreApplication>
#include <QHash>

#include <map>

using namespace tdc::builders;

namespace {

const QString kStoreCode = QStringLiteral("Store Code");

std::unique_ptr<TcvChartFigures> NewGraph(TcvSeriesType nStyle)
{
    auto graph = std::make_unique<TcvChartFigures>();
    graph->SetStyle(nStyle);
    return graph;
}

// The values of each store of the order, by hour. The server sends a store's hours
// ascending and once; should it not, the hours are put in order here and a repeated
// hour keeps its later value (as in the hourly grids), so that no line runs back
// in time and no point is drawn twice.
using HourValues = std::map<int, double>;

QHash<QString, HourValues> ValuesByStore(MemTable &table, const QString &sReport, const QStringList &order,
                                         const QString &sHourField, const QString &sValueField)
{
    QHash<QString, HourValues> stores;
    for (const QString &code : order)
        stores.insert(code, {});
    for (table.first(); !table.eof(); table.next()) {
        const auto store = stores.find(ReadText(table, sReport, kStoreCode));
        if (store == stores.end())
            continue;
        const int hour = ReadHour(table, sReport, sHourField);
        (*store)[hour] = ReadAmount(table, sReport, sValueField).ToDouble();
    }
    return stores;
}

// One series per store of the order, in that order. A line starts at the report's
// earliest hour (0 until the store's first record) and ends at the store's last
// record; every bar series has a value (0 where none came) for every hour of the
// report, so the stacks line up hour by hour.
std::unique_ptr<TcvFigures> BuildHourlyChart(const TdcReportData &aData, const TdcBuildContext &context,
                                                TcvSeriesType nStyle, const QString &sHourField,
                                                const QString &sValueField)
{
    auto graph = NewGraph(nStyle);
    const QString report = aData.ReportName();
    graph->SetTitle(report);
    graph->SetXTitle(QCoreApplication::translate("Builders", "Time"));
    graph->SetYTitle(QCoreApplication::translate("Builders", "Dollars"));
    const QStringList &order = aData.StoreOrder();
    if (order.isEmpty())
        return graph;
    MemTable table = aData.Table();
    const HourRange range = GetHourRange(table, report, sHourField);
    const QHash<QString, HourValues> stores = ValuesByStore(table, report, order, sHourField, sValueField);
    // Lines stand at their hours, bars at positions from the first hour.
    for (int h = range.first; h <= range.last; ++h)
        graph->SetXKey(nStyle == TcvSeriesType::Line ? h : h - range.first, QString::number(h));
    for (const QString &code : order) {
        const int series = graph->AddSeries(StoreName(context, code));
        graph->SetSeriesKey(series, code);
        const HourValues &values = stores[code];
        if (values.empty())
            continue;
        const int last = nStyle == TcvSeriesType::Line ? values.rbegin()->first : range.last;
        for (int h = range.first; h <= last; ++h) {
            const auto at = values.find(h);
            const double value = at == values.end() ? 0 : at->second;
            if (nStyle == TcvSeriesType::Line)
                graph->AddXY(series, HourLabel(h), h, value);
            else
                graph->AddY(series, HourLabel(h), value);
        }
    }
    return graph;
}

} // namespace

std::unique_ptr<TcvFigures> ShowHourlySalesLineGraph(const TdcReportData &aData, const TdcBuildContext &context)
{
    return BuildHourlyChart(aData, context, TcvSeriesType::Line, QStringLiteral("Order Hour"), QStringLiteral("Net Sales"));
}

std::unique_ptr<TcvFigures> ShowLaborCostsLineGraph(const TdcReportData &aData, const TdcBuildContext &context)
{
    return BuildHourlyChart(aData, context, TcvSeriesType::Line, QStringLiteral("Work Hour"), QStringLiteral("Labor Costs"));
}

std::unique_ptr<TcvFigures> ShowHourlySalesBarChart(const TdcReportData &aData, const TdcBuildContext &context)
{
    return BuildHourlyChart(aData, context, TcvSeriesType::StackedBar, QStringLiteral("Order Hour"),
                            QStringLiteral("Net Sales"));
}

std::unique_ptr<TcvFigures> ShowSalesChart(const TdcReportData &aData, const TdcBuildContext &context)
{
    auto graph = NewGraph(TcvSeriesType::Pie);
    const QString report = aData.ReportName();
    graph->SetTitle(report);
    // A pie draws no axes: the titles head its figures when they are copied or saved.
    graph->SetXTitle(QCoreApplication::translate("Builders", "Store"));
    graph->SetYTitle(QCoreApplication::translate("Builders", "Net Sales"));
    if (aData.StoreOrder().isEmpty())
        return graph;
    // One slice per record, in table order: the pie follows the records, not the order.
    MemTable table = aData.Table();
    for (table.first(); !table.eof(); table.next()) {
        const QString code = ReadText(table, report, kStoreCode);
        graph->AddPieSlice(StoreName(context, code), ReadAmount(table, report, QStringLiteral("Net Sales")).ToDouble(), code);
    }
    return graph;
}

// The chart is one store's, the first record's: a reply may hold the categories of
// several stores, and the other stores' records are not drawn. A category that comes
// more than once for that store is one slice of their sum, where it first came.
std::unique_ptr<TcvFigures> ShowCategorySalesChart(const TdcReportData &aData, const TdcBuildContext &context)
{
    auto graph = NewGraph(TcvSeriesType::Pie);
    const QString report = aData.ReportName();
    graph->SetXTitle(QCoreApplication::translate("Builders", "Category"));
    graph->SetYTitle(QCoreApplication::translate("Builders", "Sales"));
    graph->SetPieLegendTitle(QCoreApplication::translate("Builders", "Categories"));
    MemTable table = aData.Table();
    table.first();
    if (table.eof()) {
        // A report without rows names no store.
        graph->SetTitle(report);
        return graph;
    }
    const QString store = ReadText(table, report, kStoreCode);
    graph->SetTitle(report + QStringLiteral(" - ") + StoreName(context, store));
    if (aData.StoreOrder().isEmpty())
        return graph;
    QStringList categories;
    QHash<QString, Amount> sales;
    for (; !table.eof(); table.next()) {
        if (ReadText(table, report, kStoreCode) != store)
            continue;
        const QString category = ReadText(table, report, QStringLiteral("Category"));
        if (!sales.contains(category))
            categories << category;
        sales[category] += ReadAmount(table, report, QStringLiteral("Sales"));
    }
    for (const QString &category : categories)
        graph->AddPieSlice(category, sales.value(category).ToDouble());
    return graph;
}
