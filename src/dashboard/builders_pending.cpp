// Builders whose panels have not landed yet add nothing to the page. Each one moves to
// its family's file as it is built; this file goes when the last one has.
#include "dashboard/report_builders.h"
#include "panels/report_base.h"

#define TDC_PENDING_BUILDER(name) \
    std::unique_ptr<TcvReportBase> name(const TdcReportData &, const TdcBuildContext &) { return nullptr; }

TDC_PENDING_BUILDER(ShowHourlySales)
TDC_PENDING_BUILDER(ShowHourlyLaborCosts)
TDC_PENDING_BUILDER(ShowHourlyOrderCount)
TDC_PENDING_BUILDER(ShowSalesDetail)
TDC_PENDING_BUILDER(ShowHistoricData)
TDC_PENDING_BUILDER(ShowProductSales)
TDC_PENDING_BUILDER(ShowHourlySalesLineGraph)
TDC_PENDING_BUILDER(ShowLaborCostsLineGraph)
TDC_PENDING_BUILDER(ShowSalesChart)
TDC_PENDING_BUILDER(ShowCategorySalesChart)
TDC_PENDING_BUILDER(ShowHourlySalesBarChart)
