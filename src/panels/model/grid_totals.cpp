// The totals of a grid's figures: the row totals in the last column and the totals row,
// from the cells' exact values.

#include "panels/model/grid_figures.h"

#include <QCoreApplication>

// Works once per grid: a second call returns at the guard, so it neither adds a row nor
// recalculates the totals.
void TcvGridFigures::AddTotalRow()
{
    if (FHasTotalRow)
        return;
    FHasTotalRow = true;
    // Rows count from 0, so the count before the increment is the index of the row being appended.
    FTotalRow = FRowCount;
    for (int c = 0; c < ColumnCount(); ++c)
        AddCells(c, TcvRowType::rtFooter, 1);
    // Raised before the observer is told, so the observer finds the row already counted, but its
    // totals are written only afterwards.
    ++FRowCount;
    if (FObserver)
        FObserver->TotalRowAdded();
    CalculateColumnTotals();
}

// Returns the index of the new row. The observer hears of each column's cell in turn, while
// FRowCount still leaves the row out.
int TcvGridFigures::AddFooterRow()
{
    for (int c = 0; c < ColumnCount(); ++c) {
        AddCells(c, TcvRowType::rtFooter, 1);
        if (FObserver)
            FObserver->CellsAdded(c, 1);
    }
    return FRowCount++;
}

void TcvGridFigures::CalculateRowTotals()
{
    if (FRowCount <= 1 || FColumns.empty())
        return;
    const int lastCol = ColumnCount() - 1;
    QString pattern; // general number text for a text column
    switch (FColumns.back()->DataType()) {
    case TcvDataType::cdtDollar:
    case TcvDataType::cdtAverage:
        pattern = QStringLiteral("$#,##0.00");
        break;
    case TcvDataType::cdtFloat:
        pattern = QStringLiteral("#,##0.00");
        break;
    case TcvDataType::cdtPercent:
        pattern = QStringLiteral("###0.00%");
        break;
    case TcvDataType::cdtCount:
        pattern = QStringLiteral("##,##0");
        break;
    case TcvDataType::cdtText:
        break;
    }
    // Row 0 and column 0 stay out of the sums. A totals row that already exists is summed across
    // like the others, which overwrites its last cell.
    for (int r = 1; r < FRowCount; ++r) {
        Amount sum;
        for (int c = 1; c < lastCol; ++c)
            sum += CellValue(c, r).value_or(Amount());
        CellNumber(lastCol, r, sum, pattern);
    }
}

void TcvGridFigures::CalculateColumnTotals()
{
    const int last = TotalRow();
    // A referenced total: empty for an index that is no column, 0 for a total that
    // holds no number (a text column's).
    auto total = [&](int nCol) -> std::optional<Amount> {
        if (!Cell(nCol, last))
            return std::nullopt;
        return CellValue(nCol, last).value_or(Amount());
    };
    // Runs left to right, and averages and percents read totals from this same row, so the columns
    // they refer to must come before them.
    for (int c = 0; c < ColumnCount(); ++c) {
        const TcvFigureColumn &column = *FColumns[size_t(c)];
        const bool boRefsSet = column.AverageDollarCol() > 0 && column.AverageCountCol() > 0;
        switch (column.DataType()) {
        // Divides the totals instead of averaging the rows' averages: 100.00 over a count of 3
        // gives 33.33, rounded to the pattern's two decimals.
        case TcvDataType::cdtAverage: {
            if (!boRefsSet)
                break;
            const auto amount = total(column.AverageDollarCol());
            const auto count = total(column.AverageCountCol());
            if (!amount || !count || *count <= Amount())
                break;
            const QString pattern = QStringLiteral("$#,##0.00");
            if (const auto average = Amount::Quotient(*amount, *count, PatternDecimals(pattern)))
                CellNumber(c, last, *average, pattern);
            break;
        }
        // Here AverageDollarCol gives the base and AverageCountCol the part, whose sign is
        // dropped.
        case TcvDataType::cdtPercent: {
            if (!boRefsSet)
                break;
            const auto base = total(column.AverageDollarCol());
            const auto part = total(column.AverageCountCol());
            if (!base || !part)
                break;
            // NumberPattern copies the percent sign as a literal and does not scale, so 25 is the
            // value that shows as 25.00%.
            const QString pattern = QStringLiteral("##0.00%");
            std::optional<Amount> percent;
            // Tested first so that a zero part gives 0 even over a zero base; any other part over
            // a zero base writes nothing.
            if (part->IsZero())
                percent = Amount();
            else if (!base->IsZero())
                percent = Amount::Percent(part->Abs(), *base, PatternDecimals(pattern));
            if (percent)
                CellNumber(c, last, *percent, pattern);
            break;
        }
        case TcvDataType::cdtText:
            CellText(c, last, QCoreApplication::translate("TcvGridFigures", "Totals"), TcvTextAlign::ctaRight);
            break;
        case TcvDataType::cdtDollar:
        case TcvDataType::cdtCount:
        case TcvDataType::cdtFloat: {
            Amount sum;
            // Stops before the totals row, so footer rows added earlier are summed and later ones
            // are not.
            for (int r = 1; r < last; ++r)
                sum += CellValue(c, r).value_or(Amount());
            const QString pattern = column.DataType() == TcvDataType::cdtDollar ? QStringLiteral("$#,##0.00")
                                    : column.DataType() == TcvDataType::cdtCount ? QStringLiteral("#,##0")
                                                                                  : QStringLiteral("#,##0.0");
            CellNumber(c, last, sum, pattern);
            break;
        }
        }
    }
}
