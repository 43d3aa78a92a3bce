#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QWidget;
class TcvReportBase;
class TdcReportData;

// What a builder needs of the dashboard: the page its panel goes into, the scale and the
// store names of this refresh (GetStoreName: "DELETED" for an unknown code).
struct TdcBuildContext
{
    QWidget *layout = nullptr;
    float scaleFactor = 1;
    std::function<QString(const QString &sCode)> storeName;
};

// A value in a report that should be a number and is not: ends the refresh with this
// text (naming the report and the field), never a wrong figure.
class TdcReportValueError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Each builder turns one report into exactly one filled panel (parented to
// context.layout, not yet positioned): the dashboard sets its Top and adds it to the
// page. Builders are plain functions so they are tested without a server.
using TdcReportBuilder = std::unique_ptr<TcvReportBase> (*)(const TdcReportData &aData, const TdcBuildContext &context);

std::unique_ptr<TcvReportBase> ShowHourlySales(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvReportBase> ShowHourlyLaborCosts(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvReportBase> ShowHourlyOrderCount(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvReportBase> ShowSalesDetail(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvReportBase> ShowHistoricData(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvReportBase> ShowProductSales(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvReportBase> ShowHourlySalesLineGraph(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvReportBase> ShowLaborCostsLineGraph(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvReportBase> ShowSalesChart(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvReportBase> ShowCategorySalesChart(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvReportBase> ShowHourlySalesBarChart(const TdcReportData &aData, const TdcBuildContext &context);

// The builder a report name selects, compared exactly in the fixed order of the panel
// types; nullptr for a name that is no panel type (the report then adds nothing).
TdcReportBuilder FindReportBuilder(const QString &sReportName);
