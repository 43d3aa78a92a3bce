#include "dashboard/report_comparison.h"

#include "dashboard/builders_common.h"
#include "panels/model/chart_figures.h"
#include "panels/model/grid_figures.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

const QString kDash = u"\u2014"_s;
using tdc::builders::kAverageTicketKey;
using tdc::builders::kNetSalesKey;
using tdc::builders::kOrderCountKey;

bool IsHourlyGrid(const QString &title)
{
    return title == u"Hourly Sales"_s || title == u"Hourly Labor Costs"_s || title == u"Hourly Order Count"_s;
}

bool IsSalesDetail(const QString &title)
{
    return title == u"Sales Detail - Yesterday"_s || title == u"Sales Detail - Week to Date"_s
        || title == u"Sales Detail - Month to Date"_s;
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

// The last hour that counts to date: the page's cut-off, or without one the figures'
// own latest hour.
template <typename OwnLatest>
int CutHour(const TdcComparison &comparison, OwnLatest ownLatest)
{
    return comparison.cutHour >= 0 ? comparison.cutHour : ownLatest();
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
    const QString baseText = ComparisonBaseText(comparison);
    const int totalCol = grid.ColumnCount() - 1;
    const int totalRow = grid.TotalRow();
    const int lastHour = CutHour(comparison, [&] {
        int latest = -1;
        for (int r = 1; r < totalRow; ++r)
            latest = std::max(latest, grid.RowKey(r).toInt());
        return latest;
    });
    const int baseTotalCol = base.ColumnCount() - 1;
    const int baseBodyEnd = base.HasTotalRow() ? base.TotalRow() : 1;
    // The other day's figure of a cell as it counts: to date, nothing after the cut hour
    // and of that hour only what had passed on the day shown.
    const auto counted = [&](int nCol, int nRow) -> std::optional<Amount> {
        const std::optional<Amount> value = ValueAt(base, nCol, nRow);
        if (!comparison.toDate || !value)
            return value;
        const int hour = base.RowKey(nRow).toInt();
        if (hour > lastHour)
            return Amount();
        return hour == lastHour ? CountedShare(*value, comparison) : *value;
    };
    // The other day's sum of a column over the hours that count; empty without the column.
    const auto baseSum = [&](int nCol) -> std::optional<Amount> {
        if (nCol < 1)
            return std::nullopt;
        Amount sum;
        for (int r = 1; r < baseBodyEnd; ++r)
            sum += counted(nCol, r).value_or(Amount());
        return sum;
    };

    grid.AddColumn(QCoreApplication::translate("TdcComparison", "Change"), 80, TcvDataType::cdtPercent, false);
    const int changeCol = grid.ColumnCount() - 1;
    if (grid.FixedTrailing() > 0)
        grid.SetFixedTrailing(grid.FixedTrailing() + 1); // beside the total it reads
    // Screen readers hear the headings of the comparison with the day they name.
    const QString changeNote = QCoreApplication::translate("TdcComparison", "Change against %1").arg(baseText);
    grid.CellNote(changeCol, 0, changeNote);
    for (int r = 1; r < totalRow; ++r) {
        const int baseRow = base.RowOfKey(grid.RowKey(r));
        const std::optional<Amount> before = baseRow > 0 && baseRow < baseBodyEnd ? counted(baseTotalCol, baseRow)
                                                                                  : std::nullopt;
        WriteChange(grid, changeCol, r, ChangeOf(grid.CellValue(totalCol, r), before, riseIsGood, baseText));
    }
    const std::optional<Amount> baseTotal = baseSum(baseTotalCol);
    WriteChange(grid, changeCol, totalRow,
                ChangeOf(grid.CellValue(totalCol, totalRow), baseTotal, riseIsGood, baseText));

    const int baseRow = grid.AddFooterRow();
    const int changeRow = grid.AddFooterRow();
    grid.CellText(0, baseRow, ComparisonLabel(comparison, lastHour), TcvTextAlign::ctaRight);
    grid.CellNote(0, baseRow,
                  QCoreApplication::translate("TdcComparison", "%1, %2")
                      .arg(ComparisonLabel(comparison, lastHour), baseText));
    grid.CellText(0, changeRow, QCoreApplication::translate("TdcComparison", "Change"), TcvTextAlign::ctaRight);
    grid.CellNote(0, changeRow, changeNote);
    for (int c = 1; c <= totalCol; ++c) {
        const std::optional<Amount> before =
            c == totalCol ? baseTotal : baseSum(base.ColumnOfKey(grid.Columns()[size_t(c)]->Key()));
        const TcvFigureCell *total = grid.Cell(c, totalRow);
        if (before)
            grid.CellNumber(c, baseRow, *before, total ? total->Pattern() : QString());
        else
            grid.CellText(c, baseRow, kDash);
        const TdcChange change = ChangeOf(grid.CellValue(c, totalRow), before, riseIsGood, baseText);
        if (!before)
            grid.CellNote(c, baseRow, change.note);
        WriteChange(grid, c, changeRow, change);
    }
}

// The sales detail grid: a change column after Net Sales, Orders # and Avg Ticket, each
// store's row against the same store's, the totals against the other day's totals. The
// average ticket compares the exact averages of both days, rounded once.
void CompareSalesDetail(TcvGridFigures &grid, const TcvGridFigures &base, const TdcComparison &comparison)
{
    const int net = grid.ColumnOfKey(kNetSalesKey);
    const int orders = grid.ColumnOfKey(kOrderCountKey);
    const int average = grid.ColumnOfKey(kAverageTicketKey);
    if (net < 0 || orders < 0 || average < 0 || !grid.HasTotalRow())
        return;
    const int baseNet = base.ColumnOfKey(kNetSalesKey);
    const int baseOrders = base.ColumnOfKey(kOrderCountKey);
    const int baseTotalRow = base.HasTotalRow() ? base.TotalRow() : -1;
    const int totalRow = grid.TotalRow();
    const QString baseText = ComparisonBaseText(comparison);

    struct Change
    {
        int after;
        QString header;
        std::function<TdcChange(int row, int baseRow)> of;
    };
    const auto now = [&](int nCol, int nRow) { return grid.CellValue(nCol, nRow); };
    const auto before = [&](int nCol, int nRow) { return nRow > 0 ? ValueAt(base, nCol, nRow) : std::nullopt; };
    // Right to left, so that the columns on the left keep their indexes.
    const Change changes[] = {
        {average, grid.Columns()[size_t(average)]->Title(),
         [&](int r, int b) {
             return ChangeOfAverage(now(net, r), now(orders, r), before(baseNet, b), before(baseOrders, b), true,
                                    baseText);
         }},
        {orders, grid.Columns()[size_t(orders)]->Title(),
         [&](int r, int b) { return ChangeOf(now(orders, r), before(baseOrders, b), true, baseText); }},
        {net, grid.Columns()[size_t(net)]->Title(),
         [&](int r, int b) { return ChangeOf(now(net, r), before(baseNet, b), true, baseText); }},
    };
    for (const Change &change : changes) {
        const int col = change.after + 1;
        grid.InsertColumn(col, QCoreApplication::translate("TdcComparison", "Change"), 70, TcvDataType::cdtPercent,
                          false);
        // A screen reader hears what the column compares, with which day.
        grid.CellNote(col, 0, QCoreApplication::translate("TdcComparison", "%1 change against %2").arg(change.header, baseText));
        for (int r = 1; r <= totalRow; ++r) {
            int baseRow = base.RowOfKey(grid.RowKey(r));
            if (r == totalRow)
                baseRow = baseTotalRow;
            else if (baseRow >= baseTotalRow)
                baseRow = -1; // a key of no store row
            WriteChange(grid, col, r, change.of(r, baseRow));
        }
    }
    // The heading says which span a month meets: its own days again would be a month
    // to date of another length. A span that ends with the day in progress cannot stop at
    // the hour, as its report has no hours: the heading says that its last day is whole
    // on the other side.
    const bool spanInProgress = comparison.toDate && grid.Title() != u"Sales Detail - Yesterday"_s;
    if (spanInProgress)
        grid.SetTitle(QCoreApplication::translate("TdcComparison", "%1  (today so far, against %2 with its last day whole)")
                          .arg(grid.Title(), baseText));
    else if (comparison.monthToDate)
        grid.SetTitle(QCoreApplication::translate("TdcComparison", "%1  (against %2)").arg(grid.Title(), baseText));
}

bool IsComparedChart(const QString &title)
{
    return title == u"Hourly Sales Line Graph"_s || title == u"Labor Costs Line Graph"_s
        || title == u"Hourly Sales Bar Chart"_s;
}

bool ChartCompares(const TcvChartFigures &chart)
{
    return !chart.IsPie() && chart.SeriesCount() > 0 && chart.SeriesCount() <= kChartComparesAtMost;
}

// The line and bar charts: each store's series on the other day, in the store's colour,
// matched hour by business hour. Lines stand at their hours; bars at the positions of
// the chart's own hours, so hours the day shown lacks have no bar. To date, only the
// hours the day shown has reached count.
void CompareChart(TcvChartFigures &chart, const TcvChartFigures &base, const TdcComparison &comparison)
{
    const int lastHour = CutHour(comparison, [&] {
        int latest = -1;
        for (const auto &[x, hour] : chart.XKeys())
            latest = std::max(latest, hour.toInt());
        return latest;
    });
    const auto counts = [&](const QString &hour) { return !hour.isEmpty() && (!comparison.toDate || hour.toInt() <= lastHour); };
    // Of the cut hour, only the minutes that had passed on the day shown.
    const auto share = [&](const QString &hour, double value) {
        if (!comparison.toDate || hour.toInt() != lastHour || comparison.cutMinutes >= 60)
            return value;
        return value * comparison.cutMinutes / 60.0;
    };
    const int own = chart.SeriesCount();
    for (int i = 0; i < own; ++i) {
        const QString key = chart.Series()[size_t(i)].Key();
        const auto &others = base.Series();
        const auto theirs = std::find_if(others.begin(), others.end(), [&](const TcvChartSeries &s) {
            return !s.IsComparison() && !key.isEmpty() && s.Key() == key;
        });
        if (theirs == others.end() || (theirs->Points().empty() && theirs->Values().empty()))
            continue; // the store has nothing on the other day: no line to draw
        const int added = chart.AddComparisonSeries(i, ComparisonSeriesTitle(comparison, chart.Series()[size_t(i)].Title()));
        if (theirs->Kind() == TcvSeriesType::Line) {
            for (const QPointF &point : theirs->Points()) {
                const auto hour = base.XKeys().find(point.x());
                if (hour != base.XKeys().end() && counts(hour->second))
                    chart.AddXY(added, tdc::builders::HourLabel(hour->second.toInt()), hour->second.toInt(),
                                share(hour->second, point.y()));
            }
            continue;
        }
        std::map<QString, double> byHour;
        for (size_t p = 0; p < theirs->Values().size(); ++p) {
            const auto hour = base.XKeys().find(double(p));
            if (hour != base.XKeys().end())
                byHour[hour->second] = theirs->Values()[p];
        }
        for (const auto &[x, hour] : chart.XKeys()) {
            const auto value = byHour.find(hour);
            chart.AddY(added, chart.XLabels().count(x) ? chart.XLabels().at(x) : QString(),
                       value != byHour.end() && counts(hour) ? share(hour, value->second) : 0);
        }
    }
}

} // namespace

QString ComparisonSeriesTitle(const TdcComparison &comparison, const QString &sSeries)
{
    return comparison.kind == TCompare::Year ? QCoreApplication::translate("TdcComparison", "%1, last year").arg(sSeries)
                                             : QCoreApplication::translate("TdcComparison", "%1, last week").arg(sSeries);
}

QString ComparisonDayText(const QDate &day)
{
    return ShortDayText(day);
}

QString ComparisonLabel(const TdcComparison &comparison, int lastHour)
{
    QString label = comparison.kind == TCompare::Year ? QCoreApplication::translate("TdcComparison", "Last year") : QCoreApplication::translate("TdcComparison", "Last week");
    if (comparison.toDate && lastHour >= 0) {
        const int minutes = lastHour == comparison.cutHour && comparison.cutMinutes < 60 ? comparison.cutMinutes : 0;
        label = QCoreApplication::translate("TdcComparison", "%1 to %2").arg(label, tdc::builders::GridTimeLabel(lastHour, minutes));
    }
    return label;
}

QString ComparisonBaseText(const TdcComparison &comparison)
{
    if (!comparison.monthToDate || !comparison.day.isValid())
        return ComparisonDayText(comparison.day);
    const QDate last = comparison.day;
    if (comparison.kind == TCompare::Week) {
        const int day = last.day();
        const int ones = day % 10;
        const QString ordinal = day == 1 ? QCoreApplication::translate("TdcComparison", "%1st", "the first day of the month").arg(day)
                                : day / 10 == 1 || ones > 3 || ones == 0
                                    ? QCoreApplication::translate("TdcComparison", "%1th", "day of the month").arg(day)
                                : ones == 1 ? QCoreApplication::translate("TdcComparison", "%1st", "day of the month").arg(day)
                                : ones == 2 ? QCoreApplication::translate("TdcComparison", "%1nd", "day of the month").arg(day)
                                            : QCoreApplication::translate("TdcComparison", "%1rd", "day of the month").arg(day);
        return QCoreApplication::translate("TdcComparison", "Last month to the %1").arg(ordinal);
    }
    const QString month = QLocale().monthName(last.month(), QLocale::ShortFormat);
    if (last.day() == 1)
        return QCoreApplication::translate("TdcComparison", "%1 1, %2", "a month's first day").arg(month).arg(last.year());
    return QCoreApplication::translate("TdcComparison", "%1 1–%2, %3", "the first days of a month").arg(month).arg(last.day()).arg(last.year());
}

QString NoComparisonText(const TdcComparison &comparison)
{
    return QCoreApplication::translate("TdcComparison", "No figures for %1").arg(ComparisonBaseText(comparison));
}

Amount CountedShare(Amount value, const TdcComparison &comparison)
{
    if (comparison.cutMinutes >= 60)
        return value;
    // Kept to the amount's own decimals: the change built on it is rounded once more.
    return Amount::Quotient(value, Amount::FromUnits(60 * Amount::kUnitsPerWhole), Amount::kDecimals,
                            std::max(0, comparison.cutMinutes))
        .value_or(value);
}

TdcChange ChangeOfAverage(std::optional<Amount> a, std::optional<Amount> b, std::optional<Amount> c,
                          std::optional<Amount> d, bool riseIsGood, const QString &sBase)
{
    TdcChange change;
    const QString &dayText = sBase;
    const auto nothing = [&](const QString &why) {
        change.text = kDash;
        change.note = QCoreApplication::translate("TdcComparison", "Nothing to compare: %1").arg(why);
        return change;
    };
    if (!c || !d)
        return nothing(QCoreApplication::translate("TdcComparison", "no figures for %1").arg(dayText));
    if (c->IsZero() || d->IsZero())
        return nothing(QCoreApplication::translate("TdcComparison", "nothing on %1").arg(dayText));
    if (!a || !b || b->IsZero())
        return nothing(QCoreApplication::translate("TdcComparison", "none on the day shown"));
    change.percent = Amount::Change(*a, *b, *c, *d, PatternDecimals(kChangePattern));
    if (!change.percent)
        return nothing(QCoreApplication::translate("TdcComparison", "the change is too large to show"));
    // Measured against the base's size: from -100 up to 50 is a rise, not a fall.
    if ((*c < Amount()) != (*d < Amount()))
        change.percent = -*change.percent;
    const QString shown = FormatNumber(kChangePattern, change.percent->Abs());
    if (change.percent->IsZero()) {
        change.text = shown;
        change.note = QCoreApplication::translate("TdcComparison", "No change on %1").arg(dayText);
        return change;
    }
    const bool up = *change.percent > Amount();
    change.text = (up ? u"\u25B2 "_s : u"\u25BC "_s) + shown;
    change.note = (up ? QCoreApplication::translate("TdcComparison", "Up %1 on %2") : QCoreApplication::translate("TdcComparison", "Down %1 on %2")).arg(shown, dayText);
    change.tone = up == riseIsGood ? TcvTone::Good : TcvTone::Bad;
    return change;
}

TdcChange ChangeOf(std::optional<Amount> now, std::optional<Amount> base, bool riseIsGood, const QString &sBase)
{
    const Amount one = Amount::FromUnits(Amount::kUnitsPerWhole);
    // A day shown without the figure has none of it: 0 against the base.
    return ChangeOfAverage(now.value_or(Amount()), one, base, one, riseIsGood, sBase);
}

TdcChange ChangeOf(std::optional<Amount> now, std::optional<Amount> base, bool riseIsGood, const QDate &baseDay)
{
    return ChangeOf(now, base, riseIsGood, ComparisonDayText(baseDay));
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
    if (auto *chart = dynamic_cast<TcvChartFigures *>(&figures)) {
        // A chart of many stores draws none: its grids and its table carry the figures.
        if (!IsComparedChart(title) || !ChartCompares(*chart))
            return;
        if (const TcvChartFigures *baseChart = base ? base->AsChart() : nullptr) {
            CompareChart(*chart, *baseChart, comparison);
            return;
        }
    } else {
        auto *grid = dynamic_cast<TcvGridFigures *>(&figures);
        if (!grid || !(IsHourlyGrid(title) || IsSalesDetail(title)))
            return;
        if (const TcvGridFigures *baseGrid = base ? base->AsGrid() : nullptr) {
            if (IsHourlyGrid(title))
                CompareHourly(*grid, *baseGrid, comparison);
            else
                CompareSalesDetail(*grid, *baseGrid, comparison);
            return;
        }
    }
    // The panel keeps its own figures and says that the other day's are missing.
    figures.SetTitle(title + u"  ("_s + NoComparisonText(comparison) + u')');
}
