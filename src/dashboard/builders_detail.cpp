// The per-store grids (sales detail, historic) and the product sales grid.

#include "dashboard/builders_common.h"
#include "dashboard/report_data.h"
#include "panels/model/grid_figures.h"

#include <QCoreApplication>

using namespace tdc::builders;

namespace {

// These patterns set more than the look of a cell: PatternDecimals takes from them how far
// computed averages and percentages are rounded, so a change of decimals here changes the stored
// figures too.
const QString kMoney = QStringLiteral("#,##0.00");
const QString kShare = QStringLiteral("###0.00%");
const QString kVariance = QStringLiteral("0.00%");
const QString kStoreCode = QStringLiteral("Store Code");

// Column 0 of a per-store grid: every store of the order, named, records or not.
void AddStoreColumn(TcvGridFigures &grid, const TdcReportData &aData, const TdcBuildContext &context, float nWidth)
{
    // Translated when built: a title kept in a static would stay in the language it was made in.
    grid.AddColumn(QCoreApplication::translate("Builders", "Store"), nWidth, TcvDataType::cdtText, false);
    // Rows follow the store order from row 1, the same positions StoreIndex gives, which is how a
    // record later finds its row. A code listed twice gets two named rows, and records go to the
    // first.
    const QStringList &order = aData.StoreOrder();
    grid.SetStoresIn(TcvGridFigures::StoreAxis::Rows);
    for (qsizetype i = 0; i < order.size(); ++i) {
        grid.CellText(0, int(i) + 1, StoreName(context, order[i]));
        grid.SetRowKey(int(i) + 1, order[i]);
    }
}

// Tells a column which two others its average is made from, by their positions in the grid with
// the store column as 0. The numbers have to be changed by hand when a column is put in before
// them.
TcvFigureColumn *WithAverages(TcvFigureColumn *column, int nDollarCol, int nCountCol)
{
    column->SetAverageDollarCol(nDollarCol);
    column->SetAverageCountCol(nCountCol);
    return column;
}


} // namespace

// Lays out the rows from the store order first, then fills them from the records in whatever order
// these come. A store without a record keeps its named row with no figures.
std::unique_ptr<TcvFigures> ShowSalesDetail(const TdcReportData &aData, const TdcBuildContext &context)
{
    auto grid = std::make_unique<TcvGridFigures>();
    const QString report = aData.ReportName();
    grid->SetTitle(report);
    grid->SetRowCount(aData.StoreCount() + 1);
    AddStoreColumn(*grid, aData, context, 80);
    grid->AddColumn(QCoreApplication::translate("Builders", "Net Sales"), 100, TcvDataType::cdtDollar, false);
    // Keys go by position, counted after the store column, so this has to stay in step with the
    // AddColumn calls and with the column numbers of the CellNumber calls below.
    grid->SetColumnKey(1, kNetSalesKey);
    grid->AddColumn(QCoreApplication::translate("Builders", "Orders #"), 80, TcvDataType::cdtCount, false);
    grid->SetColumnKey(2, kOrderCountKey);
    WithAverages(grid->AddColumn(QCoreApplication::translate("Builders", "Avg Ticket"), 80, TcvDataType::cdtAverage, false), 1, 2);
    grid->SetColumnKey(3, kAverageTicketKey);
    grid->AddColumn(QCoreApplication::translate("Builders", "Voids #"), 80, TcvDataType::cdtCount, false);
    grid->AddColumn(QCoreApplication::translate("Builders", "Discounts"), 80, TcvDataType::cdtDollar, false);
    WithAverages(grid->AddColumn(QCoreApplication::translate("Builders", "Discount %"), 80, TcvDataType::cdtPercent, false), 1, 5);

    MemTable table = aData.Table();
    const StoreIndex stores(aData.StoreOrder());
    Amount sumNet, sumDiscounts;
    for (table.first(); !table.eof(); table.next()) {
        const int row = stores.StoreRow(ReadText(table, report, kStoreCode));
        // A record of a store outside the order is dropped before it reaches the sums, so the
        // discount share in the total row covers only stores that have a row.
        if (row < 0)
            continue;
        const Amount net = ReadAmount(table, report, QStringLiteral("Net Sales"));
        const Amount orders = ReadCount(table, report, QStringLiteral("Order Count"));
        const Amount discounts = ReadAmount(table, report, QStringLiteral("Discounts"));
        grid->CellNumber(1, row, net, kMoney);
        grid->CellNumber(2, row, orders, kCountPattern);
        // Net sales of 1,000.00 over 80 orders give 12.50. Where the quotient has no value the
        // cell is left unwritten, while the historic grid writes 0 in that case.
        if (const auto average = Amount::Quotient(net, orders, PatternDecimals(kMoney)))
            grid->CellNumber(3, row, *average, kMoney);
        grid->CellNumber(4, row, ReadCount(table, report, QStringLiteral("Voids")), kCountPattern);
        grid->CellNumber(5, row, discounts, kMoney);
        // Both sides are taken without their sign, so discounts of -25 on net sales of 500 read
        // 5.00%, just as 25 would.
        if (const auto share = Amount::Percent(discounts.Abs(), net.Abs(), PatternDecimals(kShare)))
            grid->CellNumber(6, row, *share, kShare);
        sumNet += net;
        sumDiscounts += discounts;
    }
    // Added once the store rows are filled. The share in column 6 is written afterwards, since it
    // goes into the row made here.
    grid->AddTotalRow();
    // The discount share of the day's totals, from the exact sums rather than the
    // rounded totals the grid reads back.
    if (const auto share = Amount::Percent(sumDiscounts.Abs(), sumNet.Abs(), PatternDecimals(kShare)))
        grid->CellNumber(6, grid->TotalRow(), *share, kShare);
    return grid;
}

// Sets each store's sales, order count and average ticket for the period beside their variances.
// The odd columns hold figures and the even ones the variance of the figure to their left; the
// total row gets its variances from sums kept during the walk.
std::unique_ptr<TcvFigures> ShowHistoricData(const TdcReportData &aData, const TdcBuildContext &context)
{
    auto grid = std::make_unique<TcvGridFigures>();
    const QString report = aData.ReportName();
    grid->SetTitle(report);
    // "Week" of "Historic Data - Last Week"; the whole title when it has no blank.
    const QString period = report.mid(report.lastIndexOf(u' ') + 1);
    // One text per period, so that a language words each heading as a whole.
    const auto lastPeriod = [&period](const QString &week, const QString &month, const QString &other) {
        // Only "Week" and "Month" have headings of their own; a report ending in "Quarter" gets
        // "Net Sales Last Quarter", with the word put in as it stands in the report's name.
        return period == u"Week" ? week : period == u"Month" ? month : other.arg(period);
    };
    grid->SetUseDoubleHeader(true);
    grid->SetRowCount(aData.StoreCount() + 1);
    AddStoreColumn(*grid, aData, context, 70);
    grid->AddColumn(lastPeriod(QCoreApplication::translate("Builders", "Net Sales Last Week"), QCoreApplication::translate("Builders", "Net Sales Last Month"),
                               QCoreApplication::translate("Builders", "Net Sales Last %1")), 86, TcvDataType::cdtDollar, false);
    grid->AddColumn(QCoreApplication::translate("Builders", "Net Sales  LY Variance"), 86, TcvDataType::cdtPercent, false);
    grid->AddColumn(lastPeriod(QCoreApplication::translate("Builders", "Order Count Last Week"), QCoreApplication::translate("Builders", "Order Count Last Month"),
                               QCoreApplication::translate("Builders", "Order Count Last %1")), 86, TcvDataType::cdtCount, false);
    grid->AddColumn(QCoreApplication::translate("Builders", "Order Count LY Variance"), 86, TcvDataType::cdtPercent, false);
    WithAverages(grid->AddColumn(lastPeriod(QCoreApplication::translate("Builders", "Avg Ticket Last Week"), QCoreApplication::translate("Builders", "Avg Ticket Last Month"),
                               QCoreApplication::translate("Builders", "Avg Ticket Last %1")), 86, TcvDataType::cdtAverage, false), 1, 3);
    grid->AddColumn(QCoreApplication::translate("Builders", "Avg Ticket LY Variance"), 86, TcvDataType::cdtPercent, false);

    // Variances of sales and counts are taken against the period's own figure, the
    // average ticket's against last year's average; all keep their sign and come from
    // the exact figures, rounded once to what is shown. Without a base they read 0.
    const int decimals = PatternDecimals(kVariance);
    // Sales of 110 against 100 read 9.09%: the difference of 10 is divided by the 110 passed as
    // divisor, not by the base of 100.
    auto change = [decimals](Amount now, Amount base, Amount divisor) {
        return Amount::Percent(now - base, divisor, decimals).value_or(Amount());
    };
    // An average without orders is 0, a change of -100%.
    auto ticketChange = [decimals](Amount amount, Amount count, Amount lyAmount, Amount lyCount) {
        // A count of 0 cannot be divided by, and falling through to value_or would show no change
        // at all. So 0 over 1 stands in for the average: against 500 over 50, an average of 10, it
        // gives -100%.
        if (count.IsZero())
            return Amount::Change(Amount(), *Amount::FromWhole(1), lyAmount, lyCount, decimals).value_or(Amount());
        return Amount::Change(amount, count, lyAmount, lyCount, decimals).value_or(Amount());
    };
    auto average = [](Amount amount, Amount count) {
        return Amount::Quotient(amount, count, PatternDecimals(kMoney)).value_or(Amount());
    };

    MemTable table = aData.Table();
    // Kept apart from the grid because the variances of the total row need the LY figures, which
    // have no column of their own.
    Amount sumLW, sumLY;
    Amount cw, cy;
    const StoreIndex stores(aData.StoreOrder());
    for (table.first(); !table.eof(); table.next()) {
        const int row = stores.StoreRow(ReadText(table, report, kStoreCode));
        if (row < 0)
            continue;
        // All four values are read before a cell of the row is written, so a bad value throws with
        // the row still untouched.
        const Amount lw = ReadAmount(table, report, QStringLiteral("LW Sales"));
        const Amount ly = ReadAmount(table, report, QStringLiteral("LY Sales"));
        const Amount nw = ReadCount(table, report, QStringLiteral("LW Count"));
        const Amount ny = ReadCount(table, report, QStringLiteral("LY Count"));
        sumLW += lw;
        sumLY += ly;
        cw += nw;
        cy += ny;
        grid->CellNumber(1, row, lw, kMoney);
        grid->CellNumber(2, row, change(lw, ly, lw), kVariance);
        grid->CellNumber(3, row, nw, kCountPattern);
        grid->CellNumber(4, row, change(nw, ny, nw), kVariance);
        grid->CellNumber(5, row, average(lw, nw), kMoney);
        grid->CellNumber(6, row, ticketChange(lw, nw, ly, ny), kVariance);
    }
    grid->AddTotalRow();
    // The total row was just added, so it is the last one.
    const int last = grid->RowCount() - 1;
    // Variances cannot be added up or averaged over the stores. With 100 against 50 and 300
    // against 330 the stores read 50% and -10%, while the totals, 400 against 380, read 5%.
    grid->CellNumber(2, last, change(sumLW, sumLY, sumLW), kVariance);
    grid->CellNumber(4, last, change(cw, cy, cw), kVariance);
    grid->CellNumber(6, last, ticketChange(sumLW, cw, sumLY, cy), kVariance);
    return grid;
}

// Makes one row per record, in table order, with no total row. Here the store order serves only
// the title, and the records are not matched against it.
std::unique_ptr<TcvFigures> ShowProductSales(const TdcReportData &aData, const TdcBuildContext &context)
{
    auto grid = std::make_unique<TcvGridFigures>();
    const QString report = aData.ReportName();
    // The panel editor gives this report exactly one store; without one the report's
    // name alone titles it.
    grid->SetTitle(aData.StoreOrder().isEmpty() ? report
                                                : report + QStringLiteral(" - ") + StoreName(context, aData.StoreOrder().front()));
    MemTable table = aData.Table();
    // One row more than there are records, as row 0 holds the headings.
    grid->SetRowCount(table.recordCount() + 1);
    grid->AddColumn(QCoreApplication::translate("Builders", "Category"), 120, TcvDataType::cdtText, false);
    grid->AddColumn(QCoreApplication::translate("Builders", "Yesterday"), 100, TcvDataType::cdtDollar, false);
    grid->AddColumn(QCoreApplication::translate("Builders", "Last Week"), 100, TcvDataType::cdtDollar, false);
    grid->AddColumn(QCoreApplication::translate("Builders", "Last Month"), 100, TcvDataType::cdtDollar, false);
    int row = 1;
    // The row moves on in the loop's own step, so a skipped record still uses up its row: if the
    // second of three has no category, the third stands in row 3.
    for (table.first(); !table.eof(); table.next(), ++row) {
        const QString category = ReadText(table, report, QStringLiteral("Category"));
        // A record without a category leaves its row empty.
        if (category.isEmpty())
            continue;
        grid->CellText(0, row, category);
        grid->CellNumber(1, row, ReadAmount(table, report, QStringLiteral("Yesterday")), kMoney);
        grid->CellNumber(2, row, ReadAmount(table, report, QStringLiteral("LW Sales")), kMoney);
        grid->CellNumber(3, row, ReadAmount(table, report, QStringLiteral("LM Sales")), kMoney);
    }
    return grid;
}
