/*
 * Collects a chart's series figure by figure and turns them into the forms in which they are read:
 * a shortened chart, a table, a grid and a line of text. A series' kind decides where AddXY stores
 * a figure, while the x labels are kept once for the whole chart. FigureTable merges the series by
 * x into rows and columns, and both TableFigures and Description work from that table. Summarised
 * fills a second object and leaves this one as it is. Changes are stored before the observer hears
 * of them, so it can read the new state in its callback.
 */
#include "panels/model/chart_figures.h"

#include "panels/model/grid_figures.h"
#include "panels/number_format.h"

#include <algorithm>
#include <numeric>

const QString &TcvChartFigures::SliceValuePattern()
{
    static const QString pattern = QStringLiteral("$#,##0.00 ");
    return pattern;
}

void TcvChartFigures::SetXTitle(const QString &sTitle)
{
    FXTitle = sTitle;
    if (FObserver)
        FObserver->XTitleChanged();
}

void TcvChartFigures::SetYTitle(const QString &sTitle)
{
    FYTitle = sTitle;
    if (FObserver)
        FObserver->YTitleChanged();
}

void TcvChartFigures::SetPieLegendTitle(const QString &sTitle)
{
    FPieLegendTitle = sTitle;
    // The legend title stays empty until AddPieSlice puts a slice in a pie, so before that the new
    // title is only remembered and no view is told.
    if (FLegendTitle.isEmpty())
        return;
    FLegendTitle = sTitle;
    if (FObserver)
        FObserver->LegendTitleChanged();
}

int TcvChartFigures::AddSeries(const QString &sTitle)
{
    TcvChartSeries s;
    s.FKind = FStyle;
    s.FTitle = sTitle;
    return AppendSeries(std::move(s));
}

// The shared end of AddSeries and AddComparisonSeries. The series must arrive with its kind and
// title set, because the observer is told at once and may read them.
int TcvChartFigures::AppendSeries(TcvChartSeries series)
{
    FSeries.push_back(std::move(series));
    const int index = SeriesCount() - 1;
    if (FObserver)
        FObserver->SeriesAdded(index);
    return index;
}

int TcvChartFigures::AddComparisonSeries(int nOf, const QString &sTitle)
{
    if (nOf < 0 || nOf >= SeriesCount())
        return -1;
    // Kind and key come from the compared series and not from FStyle, so the two still match if
    // the style was changed in between.
    TcvChartSeries s;
    s.FKind = FSeries[size_t(nOf)].FKind;
    s.FTitle = sTitle;
    s.FKey = FSeries[size_t(nOf)].FKey;
    s.FComparisonOf = nOf;
    return AppendSeries(std::move(s));
}

void TcvChartFigures::SetSeriesKey(int nSeries, const QString &sKey)
{
    if (nSeries >= 0 && nSeries < SeriesCount())
        FSeries[size_t(nSeries)].FKey = sKey;
}

void TcvChartFigures::AddXY(int nSeries, const QString &sLabel, double axisX, double axisY)
{
    if (nSeries < 0 || nSeries >= SeriesCount())
        return;
    TcvChartSeries &s = FSeries[size_t(nSeries)];
    switch (s.FKind) {
    case TcvSeriesType::Line:
        s.FPoints.emplace_back(axisX, axisY);
        // emplace leaves an existing entry alone: when two lines both have a point at x 9, the
        // label of the first one stays.
        FXLabels.emplace(axisX, sLabel);
        break;
    case TcvSeriesType::StackedBar:
        // Bars stand at the positions of their categories: 0, 1, 2 ...
        s.FValues.push_back(axisY);
        // axisX is not used for bars. The third value of a series gets position 2, and the third
        // value of another series shares that label.
        FXLabels.emplace(double(s.FValues.size() - 1), sLabel);
        break;
    case TcvSeriesType::Pie:
        s.FSlices.push_back({sLabel, axisY});
        break;
    }
    if (FObserver)
        FObserver->PointAdded(nSeries);
}

void TcvChartFigures::AddY(int nSeries, const QString &sLabel, double axisY)
{
    if (nSeries < 0 || nSeries >= SeriesCount())
        return;
    const TcvChartSeries &s = FSeries[size_t(nSeries)];
    // A line with two points gets x 2 for its next one. The 0 passed for the other kinds is not
    // read, as AddXY places those itself.
    AddXY(nSeries, sLabel, s.FKind == TcvSeriesType::Line ? double(s.FPoints.size()) : 0, axisY);
}

void TcvChartFigures::AddPieSlice(const QString &sTitle, double nValue, const QString &sKey)
{
    // The new series takes the current style, so on a chart set to bars the slice ends up as a bar
    // through the branch below.
    if (FSeries.empty())
        AddSeries(QString());
    TcvChartSeries &s = FSeries.front();
    // AddY tells the observer itself, hence the return. A bar or a line point has no room for
    // sKey, which is dropped.
    if (s.FKind != TcvSeriesType::Pie) {
        AddY(0, sTitle, nValue);
        return;
    }
    FLegendTitle = FPieLegendTitle;
    s.FSlices.push_back({sTitle, nValue, sKey});
    if (FObserver)
        FObserver->PointAdded(0);
}

QString TcvChartFigures::OtherStoresTitle(int nStores)
{
    // translate puts nStores in the place of %n and picks the plural form of the language.
    return QCoreApplication::translate("TcvChartFigures", "Other stores (%n)", nullptr, nStores);
}

std::vector<bool> TcvChartFigures::DrawnAlone(const std::vector<double> &totals)
{
    std::vector<bool> alone(totals.size(), true);
    // Up to 12 totals are all drawn alone. From 13 on only 10 are, so the rest stands for at least
    // 3 stores and never for a single one.
    if (totals.size() <= size_t(kSummariseAbove))
        return alone;
    // Indexes are ranked instead of the totals themselves, so the flags can be cleared at the
    // original places and the result stays in the caller's order.
    std::vector<size_t> ranked(totals.size());
    std::iota(ranked.begin(), ranked.end(), size_t(0));
    // Largest first; of equal ones the first.
    std::stable_sort(ranked.begin(), ranked.end(), [&totals](size_t a, size_t b) { return totals[a] > totals[b]; });
    for (size_t r = size_t(kStoresDrawnAlone); r < ranked.size(); ++r)
        alone[ranked[r]] = false;
    return alone;
}

std::optional<TcvChartFigures::Summary> TcvChartFigures::Summarised() const
{
    if (IsPie() || SeriesCount() <= kSummariseAbove)
        return std::nullopt;
    std::vector<double> totals;
    for (const TcvChartSeries &s : FSeries) {
        // AddXY fills either the values or the points of a series, by its kind, so adding up both
        // lists gives the total without asking which it is.
        double total = std::accumulate(s.FValues.begin(), s.FValues.end(), 0.0);
        for (const QPointF &point : s.FPoints)
            total += point.y();
        totals.push_back(total);
    }
    const std::vector<bool> alone = DrawnAlone(totals);

    Summary summary;
    summary.figures = std::make_unique<TcvChartFigures>();
    TcvChartFigures &shown = *summary.figures;
    shown.SetTitle(Title());
    // These fields are filled directly, as the new object has no observer to tell. Labels and keys
    // are taken whole because no point changes its x in the summary.
    shown.FStyle = FStyle;
    shown.FXTitle = FXTitle;
    shown.FYTitle = FYTitle;
    shown.FLegendTitle = FLegendTitle;
    shown.FPieLegendTitle = FPieLegendTitle;
    shown.FXLabels = FXLabels;
    shown.FXKeys = FXKeys;
    TcvChartSeries rest;
    int restCount = 0;
    std::map<double, std::pair<double, int>> restPoints; // sum and count at each x
    for (int i = 0; i < SeriesCount(); ++i) {
        const TcvChartSeries &s = FSeries[size_t(i)];
        if (alone[size_t(i)]) {
            // Both lists grow together, so entry n of sources tells where series n of the summary
            // came from.
            shown.FSeries.push_back(s);
            summary.sources.push_back(i);
            continue;
        }
        ++restCount;
        rest.FKind = s.FKind;
        for (const QPointF &point : s.FPoints) {
            // A new x starts with sum 0 and count 0. Two stores with 10 and 20 at x 9 give 30 and
            // 2, drawn as 15; a third without a point there does not lower the average.
            auto &[sum, count] = restPoints[point.x()];
            sum += point.y();
            ++count;
        }
        // Bar series may differ in length: {1, 2} followed by {3, 4, 5} gives {4, 6, 5}, a missing
        // position counting as 0.
        if (rest.FValues.size() < s.FValues.size())
            rest.FValues.resize(s.FValues.size(), 0);
        for (size_t v = 0; v < s.FValues.size(); ++v)
            rest.FValues[v] += s.FValues[v];
    }
    rest.FTitle = OtherStoresTitle(restCount);
    // Bars stack, so the rest's sum keeps each stack's height. A line of the sum would
    // stand far above the stores it is drawn with and squeeze them into a strip: the rest
    // is drawn as the average store of them at each point, and the note says so.
    if (rest.FKind == TcvSeriesType::Line)
        rest.FNote = QCoreApplication::translate("TcvChartFigures",
                                                 "The average of these %n stores at each point, not their sum.",
                                                 nullptr, restCount);
    // An x is in the map only if a point was counted there, so the divisor is at least 1. The map
    // also puts the points in ascending x.
    for (const auto &[x, point] : restPoints)
        rest.FPoints.emplace_back(x, point.first / point.second);
    shown.FSeries.push_back(std::move(rest));
    summary.sources.push_back(-1);
    return summary;
}

TcvChartFigures::Table TcvChartFigures::FigureTable() const
{
    Table t;
    if (FSeries.empty())
        return t;
    if (IsPie()) {
        t.corner = FLegendTitle;
        t.columns << QCoreApplication::translate("TcvChartFigures", "Amount");
        t.pattern = SliceValuePattern().trimmed();
        for (const auto &slice : FSeries.front().FSlices) {
            t.rows << slice.title;
            t.values.push_back({slice.value});
        }
        return t;
    }
    t.corner = FXTitle;
    t.pattern = QStringLiteral("#,##0.00");
    // One row per x label, in x order; one column per series.
    std::map<double, size_t> rowOf;
    // The map is ordered, so labels at x 9 and 11 become rows 0 and 1 whatever order they were
    // added in.
    for (const auto &[x, label] : FXLabels) {
        rowOf.emplace(x, size_t(t.rows.size()));
        t.rows << label;
    }
    t.values.assign(size_t(t.rows.size()), std::vector<std::optional<double>>(FSeries.size()));
    for (size_t c = 0; c < FSeries.size(); ++c) {
        const TcvChartSeries &s = FSeries[c];
        t.columns << s.FTitle;
        // Writes y into column c at the row of x. Points of one series at the same x share a cell
        // and add up: 5 and 7 are shown as 12.
        auto put = [&](double x, double y) {
            const auto it = rowOf.find(x);
            if (it == rowOf.end()) {
                rowOf.emplace(x, size_t(t.rows.size()));
                t.rows << QString::number(x);
                t.values.emplace_back(FSeries.size());
                t.values.back()[c] = y;
            } else {
                auto &cell = t.values[it->second][c];
                cell = cell.value_or(0) + y;
            }
        };
        for (const QPointF &pt : s.FPoints)
            put(pt.x(), pt.y());
        // Bar values are looked up by position, the same x under which AddXY stored their labels.
        for (size_t i = 0; i < s.FValues.size(); ++i)
            put(double(i), s.FValues[i]);
    }
    return t;
}

std::unique_ptr<TcvGridFigures> TcvChartFigures::TableFigures() const
{
    const Table figures = FigureTable();
    auto grid = std::make_unique<TcvGridFigures>();
    grid->SetTitle(Title());
    // Set before the columns, so that AddColumn makes each with all its cells. The extra row is
    // the header: table row 0 is grid row 1, and table column 0 is grid column 1, beside the
    // labels.
    grid->SetRowCount(int(figures.rows.size()) + 1);
    grid->AddColumn(figures.corner, 90, TcvDataType::cdtText, false);
    for (qsizetype r = 0; r < figures.rows.size(); ++r)
        grid->CellText(0, int(r) + 1, figures.rows[r]);
    for (qsizetype c = 0; c < figures.columns.size(); ++c) {
        grid->AddColumn(figures.columns[c], 90, TcvDataType::cdtFloat, false);
        // A gap in the table, or a value for which FromDouble gives no amount, leaves the grid
        // cell empty instead of showing a 0.
        for (size_t r = 0; r < figures.values.size(); ++r)
            if (const auto &value = figures.values[r][size_t(c)])
                if (const auto amount = Amount::FromDouble(*value))
                    grid->CellNumber(int(c) + 1, int(r) + 1, *amount, figures.pattern);
    }
    return grid;
}

QString TcvChartFigures::Description() const
{
    const Table t = FigureTable();
    QStringList parts;
    if (IsPie()) {
        for (qsizetype r = 0; r < t.rows.size(); ++r)
            parts << t.rows[r] + QStringLiteral(": ") + FormatNumber(t.pattern, t.values[size_t(r)][0].value_or(0));
    } else {
        for (qsizetype c = 0; c < t.columns.size(); ++c) {
            double total = 0;
            for (const auto &row : t.values)
                total += row[size_t(c)].value_or(0);
            // Both texts go in with one arg call. With two chained calls, a "%2" inside a series
            // title would be replaced by the total.
            parts << QCoreApplication::translate("TcvChartFigures", "%1 total: %2").arg(t.columns[c], FormatNumber(t.pattern, total));
        }
    }
    return parts.join(QStringLiteral("; "));
}
