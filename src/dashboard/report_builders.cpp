/*
 * Maps a report's name to the function that builds its figures. Several names may share one
 * builder, as the three sales detail spans do, so the pointer alone does not tell which report is
 * meant.
 */
#include "dashboard/report_builders.h"

#include <array>
#include <utility>

// The table is built on the first call and reused. Its stated size must grow with each row added,
// or the code does not compile.
TdcReportBuilder FindReportBuilder(const QString &sReportName)
{
    // The order is the panel types' own; names compare exactly (case and blanks count).
    static const std::array<std::pair<const char16_t *, TdcReportBuilder>, 15> builders{{
        {u"Hourly Sales", &ShowHourlySales},
        {u"Hourly Labor Costs", &ShowHourlyLaborCosts},
        {u"Hourly Order Count", &ShowHourlyOrderCount},
        {u"Sales Detail - Yesterday", &ShowSalesDetail},
        {u"Sales Detail - Week to Date", &ShowSalesDetail},
        {u"Sales Detail - Month to Date", &ShowSalesDetail},
        {u"Historic Data - Last Week", &ShowHistoricData},
        {u"Historic Data - Last Month", &ShowHistoricData},
        {u"Product Sales by Category", &ShowProductSales},
        {u"Hourly Sales Line Graph", &ShowHourlySalesLineGraph},
        {u"Labor Costs Line Graph", &ShowLaborCostsLineGraph},
        {u"Sales Chart - Week to Date", &ShowSalesChart},
        {u"Sales Chart - Month to Date", &ShowSalesChart},
        {u"Category Sales Chart", &ShowCategorySalesChart},
        {u"Hourly Sales Bar Chart", &ShowHourlySalesBarChart},
    }};
    for (const auto &[name, builder] : builders) {
        if (sReportName == QStringView(name))
            return builder;
    }
    // BuildPageFigures tests for this null before calling the builder.
    return nullptr;
}
