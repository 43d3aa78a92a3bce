#pragma once

#include "panels/model/figures.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class TdcReportData;

// What a builder needs of the dashboard: the store names of this refresh (GetStoreName:
// "DELETED" for an unknown code).
struct TdcBuildContext
{
    std::function<QString(const QString &sCode)> storeName;
};

// A value in a report that should be a number and is not: ends the refresh with this
// text (naming the report and the field), never a wrong figure.
class TdcReportValueError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Each builder turns one report into exactly one panel's figures; it makes no widget.
// The dashboard shows them in a panel of their kind and adds it to the page, a program
// without a window writes them to a file. Builders are plain functions so they are
// tested without a server or a window.
using TdcReportBuilder = std::unique_ptr<TcvFigures> (*)(const TdcReportData &aData, const TdcBuildContext &context);

std::unique_ptr<TcvFigures> ShowHourlySales(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvFigures> ShowHourlyLaborCosts(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvFigures> ShowHourlyOrderCount(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvFigures> ShowSalesDetail(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvFigures> ShowHistoricData(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvFigures> ShowProductSales(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvFigures> ShowHourlySalesLineGraph(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvFigures> ShowLaborCostsLineGraph(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvFigures> ShowSalesChart(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvFigures> ShowCategorySalesChart(const TdcReportData &aData, const TdcBuildContext &context);
std::unique_ptr<TcvFigures> ShowHourlySalesBarChart(const TdcReportData &aData, const TdcBuildContext &context);

// The builder a report name selects, compared exactly in the fixed order of the panel
// types; nullptr for a name that is no panel type (the report then adds nothing).
TdcReportBuilder FindReportBuilder(const QString &sReportName);
