#include "dashboard/report_comparison.h"

#include "dashboard/builders_common.h"
#include "panels/model/chart_figures.h"
#include "panels/model/grid_figures.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

const QString kDash = u"\u2014"_s;

bool IsHourlyGrid(const QString &title)
{
    return title == u"Hourly Sales"_s || title == u"Hourly Labor Costs"_s || title == u"Hourly Order Count"_s;
}

// Labour is a cost: more of it is bad news.
bool RiseIsGood(const QString &title)
{
    return !title.contains(u"Labor"_s);
}

std::optional<Amount> ValueAt(const TcvGridFigures &grid, int nCol, int nRow)
{
    return nCol < 0 || nRow < 0 ? std::nullopt : grid.CellValue(nCol, nRow);
}

// The hourly grid: a "Change" column beside Total, each hour against the same business
// hour (hour 25 with hour 25), and under the totals the other day's totals per store
// and each store's change. To date, the other day counts only the hours the day shown
// has reached.
void CompareHourly(TcvGridFigures &grid, const TcvGridFigures &base, const TdcComparison &comparison)
{
    if (!grid.HasTotalRow())
        return; // no hours yet: nothing to set against them
    const bool riseIsGood = RiseIsGood(grid.Title());
    const int totalCol = grid.ColumnCount() - 1;
    const int totalRow = grid.TotalRow();
    int lastHour = -1;
    for (int r = 1; r < totalRow; ++r)
        lastHour = std::max(lastHour, grid.RowKey(r).toInt());
    const int baseTotalCol = base.ColumnCount() - 1;
    const int baseBodyEnd = base.HasTotalRow() ? base.TotalRow() : 1;
    // The other day's sum of a column over the hours that count; empty without the column.
    const auto baseSum = [&](int nCol) -> std::optional<Amount> {
        if (nCol < 1)
            return std::nullopt;
        Amount sum;
        for (int r = 1; r < baseBodyEnd; ++r) {
            if (comparison.toDate && base.RowKey(r).toInt() > lastHour)
                continue;
            sum += base.CellValue(nCol, r).value_or(Amount());
        }
        return sum;
    };

    grid.AddColumn(u"Change"_s, 80, TcvDataType::cdtPercent, false);
    const int changeCol = grid.ColumnCount() - 1;
    for (int r = 1; r < totalRow; ++r) {
        const int baseRow = base.RowOfKey(grid.RowKey(r));
        const std::optional<Amount> before = baseRow > 0 && baseRow < baseBodyEnd ? ValueAt(base, baseTotalCol, baseRow)
                                                                                  : std::nullopt;
        WriteChange(grid, changeCol, r, ChangeOf(grid.CellValue(totalCol, r), before, riseIsGood, comparison.day));
    }
    const std::optional<Amount> baseTotal = baseSum(baseTotalCol);
    WriteChange(grid, changeCol, totalRow,
                ChangeOf(grid.CellValue(totalCol, totalRow), baseTotal, riseIsGood, comparison.day));

    const int baseRow = grid.AddFooterRow();
    const int changeRow = grid.AddFooterRow();
    grid.CellText(0, baseRow, ComparisonLabel(comparison, lastHour), TcvTextAlign::ctaRight);
    grid.CellText(0, changeRow, u"Change"_s, TcvTextAlign::ctaRight);
    for (int c = 1; c <= totalCol; ++c) {
        const std::optional<Amount> before =
            c == totalCol ? baseTotal : baseSum(base.ColumnOfKey(grid.Columns()[size_t(c)]->Key()));
        const TcvFigureCell *total = grid.Cell(c, totalRow);
        if (before)
            grid.CellNumber(c, baseRow, *before, total ? total->Pattern() : QString());
        else
            grid.CellText(c, baseRow, kDash);
        const TdcChange change = ChangeOf(grid.CellValue(c, totalRow), before, riseIsGood, comparison.day);
        if (!before)
            grid.CellNote(c, baseRow, change.note);
        WriteChange(grid, c, changeRow, change);
    }
}

} // namespace

QString ComparisonDayText(const QDate &day)
{
    return QLocale().toString(day, u"ddd, MMM d"_s);
}

QString ComparisonLabel(const TdcComparison &comparison, int lastHour)
{
    QString label = comparison.kind == TCompare::Year ? u"Last year"_s : u"Last week"_s;
    if (comparison.toDate && lastHour >= 0)
        label += u" to "_s + tdc::builders::GridHourLabel(lastHour);
    return label;
}

QString NoComparisonText(const TdcComparison &comparison)
{
    return u"No figures for "_s + ComparisonDayText(comparison.day);
}

TdcChange ChangeOfAverage(std::optional<Amount> a, std::optional<Amount> b, std::optional<Amount> c,
                          std::optional<Amount> d, bool riseIsGood, const QDate &baseDay)
{
    TdcChange change;
    const QString dayText = ComparisonDayText(baseDay);
    if (!a || !b || !c || !d) {
        change.text = kDash;
        change.note = u"Nothing to compare: no figures for "_s + dayText;
        return change;
    }
    if (c->IsZero() || d->IsZero() || b->IsZero()) {
        change.text = kDash;
        change.note = u"Nothing to compare: "_s + (b->IsZero() && !d->IsZero() && !c->IsZero()
                                                       ? u"none on the day shown"_s
                                                       : u"nothing on "_s + dayText);
        return change;
    }
    change.percent = Amount::Change(*a, *b, *c, *d, PatternDecimals(kChangePattern));
    if (!change.percent) {
        change.text = kDash;
        change.note = u"Nothing to compare"_s;
        return change;
    }
    const QString shown = FormatNumber(kChangePattern, change.percent->Abs());
    if (change.percent->IsZero()) {
        change.text = shown;
        change.note = u"No change on "_s + dayText;
        return change;
    }
    const bool up = *change.percent > Amount();
    change.text = (up ? u"\u25B2 "_s : u"\u25BC "_s) + shown;
    change.note = (up ? u"Up "_s : u"Down "_s) + shown + u" on "_s + dayText;
    change.tone = up == riseIsGood ? TcvTone::Good : TcvTone::Bad;
    return change;
}

TdcChange ChangeOf(std::optional<Amount> now, std::optional<Amount> base, bool riseIsGood, const QDate &baseDay)
{
    const Amount one = Amount::FromUnits(Amount::kUnitsPerWhole);
    // A day shown without the figure has none of it: 0 against the base.
    return ChangeOfAverage(now.value_or(Amount()), one, base, one, riseIsGood, baseDay);
}

void WriteChange(TcvGridFigures &grid, int nCol, int nRow, const TdcChange &change)
{
    if (change.percent)
        grid.CellNumberText(nCol, nRow, *change.percent, kChangePattern, change.text, change.tone, change.note);
    else {
        grid.CellText(nCol, nRow, change.text);
        grid.CellNote(nCol, nRow, change.note);
    }
}

void CompareFigures(TcvFigures &figures, const TcvFigures *base, const TdcComparison &comparison)
{
    if (!comparison.IsOn())
        return;
    const QString title = figures.Title();
    auto *grid = dynamic_cast<TcvGridFigures *>(&figures);
    if (!grid || !IsHourlyGrid(title))
        return;
    if (const TcvGridFigures *baseGrid = base ? base->AsGrid() : nullptr) {
        CompareHourly(*grid, *baseGrid, comparison);
        return;
    }
    // The panel keeps its own figures and says that the other day's are missing.
    figures.SetTitle(title + u"  ("_s + NoComparisonText(comparison) + u')');
}
