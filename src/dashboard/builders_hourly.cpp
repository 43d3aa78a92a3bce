// The hourly grids: one row per hour of the business day, one column per store.

#include "dashboard/builders_common.h"
#include "dashboard/report_data.h"
#include "panels/model/grid_figures.h"

#include <QCoreApplication>

using namespace tdc::builders;

namespace {

// What sets one hourly grid apart from another: the fields to read and how their values are read
// and shown. The rest of the grid is built alike for all of them.
struct HourlyFamily
{
    QString hourField;
    QString valueField;
    bool boAmount; // formatted "#,##0.00"; otherwise a count
    TcvDataType dataType;
};

// Lays out hours as rows and stores as columns, then places each record where its two meet. With
// hours from 6 to 9, a record of the second store at hour 7 lands in column 2, row 2.
std::unique_ptr<TcvFigures> BuildHourlyGrid(const TdcReportData &aData, const TdcBuildContext &context,
                                               const HourlyFamily &family)
{
    auto grid = std::make_unique<TcvGridFigures>();
    const QString report = aData.ReportName();
    grid->SetTitle(report);

    // A copy shares the rows; walking it moves only its own current record.
    MemTable table = aData.Table();
    // Every record counts here, even one of a store outside the order. Hours between the first and
    // the last get a row whether or not a record has them: 6 and 9 alone make four rows.
    const HourRange range = GetHourRange(table, report, family.hourField);
    // An open report without rows is drawn with its headings and no hour rows.
    grid->SetRowCount(range.Count() + 1);
    grid->AddColumn(QCoreApplication::translate("Builders", "Time"), 70, TcvDataType::cdtText, false);
    for (int r = 1; r <= range.Count(); ++r) {
        grid->CellText(0, r, GridHourLabel(range.first + r - 1));
        // The key is the plain hour, such as "13", which stays the same whatever the label reads.
        grid->SetRowKey(r, QString::number(range.first + r - 1));
    }
    const QStringList &order = aData.StoreOrder();
    grid->SetStoresIn(TcvGridFigures::StoreAxis::Columns);
    for (const QString &code : order) {
        grid->AddColumn(StoreName(context, code), 80, family.dataType, false);
        // The column just added is the last. The time column is 0, so the stores take 1 upwards,
        // the positions StoreIndex returns below.
        grid->SetColumnKey(grid->ColumnCount() - 1, code);
    }
    grid->AddColumn(QCoreApplication::translate("Builders", "Total"), 100, family.dataType, true);
    // The company's total stays in view however many stores scroll past.
    grid->SetFixedTrailing(1);

    const QString storeField = QStringLiteral("Store Code");
    const QString pattern = family.boAmount ? QStringLiteral("#,##0.00") : kCountPattern;
    const StoreIndex stores(order);
    for (table.first(); !table.eof(); table.next()) {
        const int column = stores.StoreColumn(ReadText(table, report, storeField));
        const int row = HourRow(range, ReadHour(table, report, family.hourField));
        // A store outside the order has no column; its record is passed over, though its hour has
        // been read and a bad one would have thrown.
        if (column < 0 || row < 0)
            continue;
        grid->CellNumber(column, row,
                         family.boAmount ? ReadAmount(table, report, family.valueField)
                                         : ReadCount(table, report, family.valueField),
                         pattern);
    }
    // The row totals come first, so that the Total column has its figures by the time the total
    // row is added.
    if (range.Count() > 0) {
        grid->CalculateRowTotals();
        grid->AddTotalRow();
    }
    return grid;
}

} // namespace

std::unique_ptr<TcvFigures> ShowHourlySales(const TdcReportData &aData, const TdcBuildContext &context)
{
    return BuildHourlyGrid(aData, context,
                           {QStringLiteral("Order Hour"), QStringLiteral("Net Sales"), true, TcvDataType::cdtDollar});
}

std::unique_ptr<TcvFigures> ShowHourlyLaborCosts(const TdcReportData &aData, const TdcBuildContext &context)
{
    return BuildHourlyGrid(aData, context,
                           {QStringLiteral("Work Hour"), QStringLiteral("Labor Costs"), true, TcvDataType::cdtDollar});
}

std::unique_ptr<TcvFigures> ShowHourlyOrderCount(const TdcReportData &aData, const TdcBuildContext &context)
{
    // Counts go through ReadCount, so each is rounded to a whole number before it is added up.
    return BuildHourlyGrid(aData, context,
                           {QStringLiteral("Order Hour"), QStringLiteral("Order Count"), false, TcvDataType::cdtCount});
}
