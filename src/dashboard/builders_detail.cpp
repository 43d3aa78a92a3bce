// The per-store grids (sales detail, historic) and the product sales grid.

#include "dashboard/builders_common.h"
#include "dashboard/report_data.h"
#include "panels/report_grid.h"

using namespace tdc::builders;

namespace {

const QString kMoney = QStringLiteral("#,##0.00");
const QString kShare = QStringLiteral("###0.00%");
const QString kVariance = QStringLiteral("0.00%");
const QString kStore = QStringLiteral("Store");
const QString kStoreCode = QStringLiteral("Store Code");

// Column 0 of a per-store grid: every store of the order, named, records or not.
void AddStoreColumn(TcvReportGrid &grid, const TdcReportData &aData, const TdcBuildContext &context, float nWidth)
{
    grid.AddColumn(kStore, nWidth, TcvDataType::cdtText, false);
    const QStringList &order = aData.StoreOrder();
    for (qsizetype i = 0; i < order.size(); ++i)
        grid.CellText(0, int(i) + 1, StoreName(context, order[i]));
}

TcvReportColumn *WithAverages(TcvReportColumn *column, int nDollarCol, int nCountCol)
{
    column->SetAverageDollarCol(nDollarCol);
    column->SetAverageCountCol(nCountCol);
    return column;
}

// A variance or share in percent, "0.00%"; the text "0.00%" when there is no base.
QString PercentText(const QString &sPattern, std::optional<Amount> nPercent)
{
    return FormatNumber(sPattern, nPercent.value_or(Amount()));
}

} // namespace

std::unique_ptr<TcvReportBase> ShowSalesDetail(const TdcReportData &aData, const TdcBuildContext &context)
{
    auto grid = std::make_unique<TcvReportGrid>(context.layout, context.scaleFactor);
    const QString report = aData.ReportName();
    grid->SetTitle(report);
    grid->SetRowCount(aData.StoreCount() + 1);
    AddStoreColumn(*grid, aData, context, 80);
    grid->AddColumn(QStringLiteral("Net Sales"), 100, TcvDataType::cdtDollar, false);
    grid->AddColumn(QStringLiteral("Orders #"), 80, TcvDataType::cdtCount, false);
    WithAverages(grid->AddColumn(QStringLiteral("Avg Ticket"), 80, TcvDataType::cdtAverage, false), 1, 2);
    grid->AddColumn(QStringLiteral("Voids #"), 80, TcvDataType::cdtCount, false);
    grid->AddColumn(QStringLiteral("Discounts"), 80, TcvDataType::cdtDollar, false);
    WithAverages(grid->AddColumn(QStringLiteral("Discount %"), 80, TcvDataType::cdtPercent, false), 1, 5);

    MemTable table = aData.Table();
    Amount sumNet, sumDiscounts;
    for (table.first(); !table.eof(); table.next()) {
        const int row = StoreRow(aData.StoreOrder(), ReadText(table, report, kStoreCode));
        if (row < 0)
            continue;
        const Amount net = ReadAmount(table, report, QStringLiteral("Net Sales"));
        const QString orders = ReadText(table, report, QStringLiteral("Order Count"));
        const Amount orderCount = ReadAmount(table, report, QStringLiteral("Order Count"));
        const Amount discounts = ReadAmount(table, report, QStringLiteral("Discounts"));
        grid->CellText(1, row, FormatNumber(kMoney, net));
        grid->CellText(2, row, orders);
        if (const auto average = Amount::Quotient(net, orderCount, PatternDecimals(kMoney)))
            grid->CellText(3, row, FormatNumber(kMoney, *average));
        grid->CellText(4, row, ReadText(table, report, QStringLiteral("Voids")));
        grid->CellText(5, row, FormatNumber(kMoney, discounts));
        if (const auto share = Amount::Percent(discounts.Abs(), net.Abs(), PatternDecimals(kShare)))
            grid->CellText(6, row, FormatNumber(kShare, *share));
        sumNet += net;
        sumDiscounts += discounts;
    }
    grid->AddTotalRow();
    // The discount share of the day's totals, from the exact sums rather than the
    // rounded totals the grid reads back.
    if (const auto share = Amount::Percent(sumDiscounts.Abs(), sumNet.Abs(), PatternDecimals(kShare)))
        grid->CellText(6, grid->RowCount() - 1, FormatNumber(kShare, *share));
    grid->ReplaceWithImage();
    return grid;
}

std::unique_ptr<TcvReportBase> ShowHistoricData(const TdcReportData &aData, const TdcBuildContext &context)
{
    auto grid = std::make_unique<TcvReportGrid>(context.layout, context.scaleFactor);
    const QString report = aData.ReportName();
    grid->SetTitle(report);
    // "Week" of "Historic Data - Last Week"; the whole title when it has no blank.
    const QString period = report.mid(report.lastIndexOf(u' ') + 1);
    grid->SetUseDoubleHeader(true);
    grid->SetRowCount(aData.StoreCount() + 1);
    AddStoreColumn(*grid, aData, context, 70);
    grid->AddColumn(QStringLiteral("Net Sales Last ") + period, 86, TcvDataType::cdtDollar, false);
    grid->AddColumn(QStringLiteral("Net Sales  LY Variance"), 86, TcvDataType::cdtPercent, false);
    grid->AddColumn(QStringLiteral("Order Count Last ") + period, 86, TcvDataType::cdtCount, false);
    grid->AddColumn(QStringLiteral("Order Count LY Variance"), 86, TcvDataType::cdtPercent, false);
    WithAverages(grid->AddColumn(QStringLiteral("Avg Ticket Last ") + period, 86, TcvDataType::cdtAverage, false), 1, 3);
    grid->AddColumn(QStringLiteral("Avg Ticket LY Variance"), 86, TcvDataType::cdtPercent, false);

    // Variances of sales and counts are taken against the period's own figure, the
    // average ticket's against last year's average; all keep their sign and come from
    // the exact figures, rounded once to what is shown.
    const int decimals = PatternDecimals(kVariance);
    auto change = [decimals](Amount now, Amount base, Amount divisor) {
        return Amount::Percent(now - base, divisor, decimals);
    };
    // An average without orders is 0 (a change of -100%); without last year's average
    // there is no base.
    auto ticketChange = [decimals](Amount amount, Amount count, Amount lyAmount, Amount lyCount) {
        if (count.IsZero())
            return Amount::Change(Amount(), *Amount::FromWhole(1), lyAmount, lyCount, decimals);
        return Amount::Change(amount, count, lyAmount, lyCount, decimals);
    };
    auto average = [](Amount amount, Amount count) {
        return Amount::Quotient(amount, count, PatternDecimals(kMoney)).value_or(Amount());
    };

    MemTable table = aData.Table();
    Amount sumLW, sumLY;
    Amount cw, cy; // whole counts
    for (table.first(); !table.eof(); table.next()) {
        const int row = StoreRow(aData.StoreOrder(), ReadText(table, report, kStoreCode));
        if (row < 0)
            continue;
        const Amount lw = ReadAmount(table, report, QStringLiteral("LW Sales"));
        const Amount ly = ReadAmount(table, report, QStringLiteral("LY Sales"));
        const Amount nw = ReadAmount(table, report, QStringLiteral("LW Count"));
        const Amount ny = ReadAmount(table, report, QStringLiteral("LY Count"));
        grid->CellText(1, row, FormatNumber(kMoney, lw));
        sumLW += lw;
        sumLY += ly;
        grid->CellText(2, row, PercentText(kVariance, change(lw, ly, lw)));
        grid->CellText(3, row, ReadText(table, report, QStringLiteral("LW Count")));
        cw += nw.RoundedTo(0);
        cy += ny.RoundedTo(0);
        grid->CellText(4, row, PercentText(kVariance, change(nw, ny, nw)));
        grid->CellText(5, row, FormatNumber(kMoney, average(lw, nw)));
        grid->CellText(6, row, PercentText(kVariance, ticketChange(lw, nw, ly, ny)));
    }
    grid->AddTotalRow();
    const int last = grid->RowCount() - 1;
    grid->CellText(2, last, PercentText(kVariance, change(sumLW, sumLY, sumLW)));
    grid->CellText(4, last, PercentText(kVariance, change(cw, cy, cw)));
    grid->CellText(6, last, PercentText(kVariance, ticketChange(sumLW, cw, sumLY, cy)));
    grid->ReplaceWithImage();
    return grid;
}

std::unique_ptr<TcvReportBase> ShowProductSales(const TdcReportData &aData, const TdcBuildContext &context)
{
    auto grid = std::make_unique<TcvReportGrid>(context.layout, context.scaleFactor);
    const QString report = aData.ReportName();
    // The panel editor gives this report exactly one store; without one the report's
    // name alone titles it.
    grid->SetTitle(aData.StoreOrder().isEmpty() ? report
                                                : report + QStringLiteral(" - ") + StoreName(context, aData.StoreOrder().front()));
    MemTable table = aData.Table();
    grid->SetRowCount(table.recordCount() + 1);
    grid->AddColumn(QStringLiteral("Category"), 120, TcvDataType::cdtText, false);
    grid->AddColumn(QStringLiteral("Yesterday"), 100, TcvDataType::cdtDollar, false);
    grid->AddColumn(QStringLiteral("Last Week"), 100, TcvDataType::cdtDollar, false);
    grid->AddColumn(QStringLiteral("Last Month"), 100, TcvDataType::cdtDollar, false);
    int row = 1;
    for (table.first(); !table.eof(); table.next(), ++row) {
        const QString category = ReadText(table, report, QStringLiteral("Category"));
        // A record without a category leaves its row empty.
        if (category.isEmpty())
            continue;
        grid->CellText(0, row, category);
        grid->CellText(1, row, FormatNumber(kMoney, ReadAmount(table, report, QStringLiteral("Yesterday"))));
        grid->CellText(2, row, FormatNumber(kMoney, ReadAmount(table, report, QStringLiteral("LW Sales"))));
        grid->CellText(3, row, FormatNumber(kMoney, ReadAmount(table, report, QStringLiteral("LM Sales"))));
    }
    grid->ReplaceWithImage();
    return grid;
}
