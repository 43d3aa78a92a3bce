// The chart panel's series: new figures handed to the chart component in one batch,
// the pie's slices (small ones combined, those below zero listed apart) and the legend.

#include "panels/graph_impl.h"
#include "panels/number_format.h"
#include "panels/panel_controls.h"

#include <QGraphicsLayout>
#include <QPieSlice>

#include <algorithm>

using namespace tdc::panels::graph;

void TcvReportGraph::Impl::MarkDirty()
{
    dirty = true;
    if (flushQueued)
        return;
    flushQueued = true;
    // The chart is the context: a flush still queued when it goes is dropped.
    QMetaObject::invokeMethod(
        chart,
        [this] {
            flushQueued = false;
            Flush();
        },
        Qt::QueuedConnection);
}

void TcvReportGraph::Impl::Flush()
{
    if (!dirty)
        return;
    dirty = false;
    bool boValues = false;
    QList<QBarSet *> newSets;
    for (Series &s : series) {
        if (!s.line && !s.bar && !s.pie) {
            Create(s, newSets);
            boValues = boValues || (!s.pie && s.flushed > 0);
        } else if (const auto &points = Data(s).Points(); s.line && points.size() > s.flushed) {
            if (s.flushed == 0)
                s.line->replace(QList<QPointF>(points.begin(), points.end()));
            else
                s.line->append(QList<QPointF>(points.begin() + qsizetype(s.flushed), points.end()));
            s.flushed = points.size();
            boValues = true;
        } else if (const auto &values = Data(s).Values(); s.bar && values.size() > s.flushed) {
            s.bar->append(QList<qreal>(values.begin() + qsizetype(s.flushed), values.end()));
            s.flushed = values.size();
            boValues = true;
        } else if (s.pie && Data(s).Slices().size() > s.flushed) {
            PlaceSlices(s);
            s.flushed = Data(s).Slices().size();
        }
    }
    if (!newSets.isEmpty())
        stack->append(newSets);
    if (stack || std::any_of(series.begin(), series.end(), [](const Series &s) { return s.line; }))
        DropAnchor();
    PlaceXLabels();
    if (boValues)
        UpdateValueRange();
    Relayout();
}

void TcvReportGraph::Impl::Create(Series &s, QList<QBarSet *> &newSets)
{
    const TcvChartSeries &data = Data(s);
    switch (data.Kind()) {
    case TcvSeriesType::Line:
        s.line = new QLineSeries;
        s.line->setName(data.Title());
        s.line->setPen(LinePen(s));
        s.line->replace(QList<QPointF>(data.Points().begin(), data.Points().end()));
        s.flushed = data.Points().size();
        chart->addSeries(s.line);
        s.line->attachAxis(XAxis());
        s.line->attachAxis(YAxis());
        break;
    case TcvSeriesType::StackedBar:
        s.bar = new QBarSet(data.Title());
        s.bar->setColor(s.color);
        s.bar->setPen(Qt::NoPen);
        s.bar->append(QList<qreal>(data.Values().begin(), data.Values().end()));
        s.flushed = data.Values().size();
        // The few comparison sets go in at once; the day's own in one batch.
        if (s.comparison)
            Stack(true)->append(s.bar);
        else
            newSets << s.bar;
        Stack(false);
        break;
    case TcvSeriesType::Pie:
        s.pie = new QPieSeries;
        s.pie->setName(data.Title());
        s.pie->setPieSize(0.85);
        chart->addSeries(s.pie);
        PlaceSlices(s);
        s.flushed = data.Slices().size();
        break;
    }
}

QStackedBarSeries *TcvReportGraph::Impl::Stack(bool boComparison)
{
    QStackedBarSeries *&made = boComparison ? compareStack : stack;
    if (made)
        return made;
    made = new QStackedBarSeries;
    made->setLabelsVisible(false);
    chart->addSeries(made);
    made->attachAxis(XAxis());
    made->attachAxis(YAxis());
    // The component places bar series left to right in the order they came: the other
    // day's stack goes first, the day's own at its right.
    if (boComparison && stack) {
        chart->removeSeries(stack);
        chart->addSeries(stack);
        stack->attachAxis(XAxis());
        stack->attachAxis(YAxis());
    }
    return made;
}

QPen TcvReportGraph::Impl::LinePen(const Series &s) const
{
    QPen pen(s.color, 2 * scale);
    if (s.comparison)
        pen.setStyle(Qt::DashLine);
    return pen;
}

void TcvReportGraph::Impl::PointAdded(Series &s, size_t index)
{
    const TcvChartSeries &data = Data(s);
    switch (data.Kind()) {
    case TcvSeriesType::Line: {
        const double y = data.Points()[index].y();
        lineMinY = std::min(lineMinY, y);
        lineMaxY = std::max(lineMaxY, y);
        break;
    }
    case TcvSeriesType::StackedBar: {
        const double y = data.Values()[index];
        std::vector<double> &up = s.comparison ? compareUp : stackUp;
        std::vector<double> &down = s.comparison ? compareDown : stackDown;
        if (index >= up.size()) {
            up.resize(index + 1, 0);
            down.resize(index + 1, 0);
        }
        (y >= 0 ? up : down)[index] += y;
        break;
    }
    case TcvSeriesType::Pie:
        break;
    }
    NoteXLabels();
    MarkDirty();
}

void TcvReportGraph::Impl::PlaceSlices(Series &s)
{
    // A pie shows shares of a whole: a value below zero has no share, so it is
    // left out of the pie and of the total that small slices are measured
    // against, and listed at the end of the legend as not drawn.
    double total = 0;
    const auto &slices = Data(s).Slices();
    for (const TcvChartSeries::Slice &slice : slices)
        total += std::max(0.0, slice.value);
    // Grouping depends on the total, so every slice is placed anew.
    s.pie->clear();
    pieEntries.clear();
    std::vector<ChartLegend::Entry> leftOut;
    double combined = 0;
    auto append = [&](const QString &title, double value, const QColor &color, const QString &key) {
        auto *slice = s.pie->append(FormatNumber(TcvChartFigures::SliceValuePattern(), value) + title, value);
        slice->setColor(color);
        slice->setPen(Qt::NoPen);
        pieEntries.push_back({slice->label(), color, true, false, key});
    };
    // Past TcvChartFigures::kSummariseAbove drawn slices, the stores drawn alone are
    // those every chart of the page draws alone, small or not: a company's hundreds of
    // stores would otherwise all fall under the small-share rule and leave one grey disc.
    std::vector<size_t> drawn;
    std::vector<double> drawnValues;
    for (size_t i = 0; i < slices.size(); ++i)
        if (slices[i].value >= 0) {
            drawn.push_back(i);
            drawnValues.push_back(slices[i].value);
        }
    const bool many = drawn.size() > size_t(TcvChartFigures::kSummariseAbove);
    std::vector<bool> alone(slices.size(), true);
    const std::vector<bool> drawnAlone = TcvChartFigures::DrawnAlone(drawnValues);
    for (size_t d = 0; d < drawn.size(); ++d)
        alone[drawn[d]] = drawnAlone[d];
    int combinedCount = 0;
    bool boCombinedStores = true; // every combined slice stands for a store
    for (size_t i = 0; i < slices.size(); ++i) {
        const TcvChartSeries::Slice &slice = slices[i];
        if (slice.value < 0) {
            leftOut.push_back({FormatNumber(TcvChartFigures::SliceValuePattern(), slice.value) + slice.title + NotDrawnSuffix(),
                               PaletteColor(qsizetype(i)), false, false, slice.key});
        } else if (many ? !alone[i] : slice.value * 100 < kCombinedBelowPercent * total) {
            combined += slice.value;
            ++combinedCount;
            boCombinedStores = boCombinedStores && !slice.key.isEmpty();
        } else {
            append(slice.title, slice.value, PaletteColor(qsizetype(i)), slice.key);
        }
    }
    if (combinedCount > 0)
        append(boCombinedStores ? TcvChartFigures::OtherStoresTitle(combinedCount) : CombinedSliceLabel(), combined,
               QColor::fromRgb(kCombinedSliceColour), {});
    pieEntries.insert(pieEntries.end(), leftOut.begin(), leftOut.end());
}

void TcvReportGraph::Impl::Relayout()
{
    std::vector<ChartLegend::Entry> entries;
    // Each store's series on the day compared with follows its own.
    std::vector<std::pair<size_t, size_t>> order; // (the store's series, the day's first), entry
    bool boPie = false;
    for (const Series &s : series) {
        const TcvChartSeries &data = Data(s);
        if (data.Kind() == TcvSeriesType::Pie) {
            boPie = true;
            continue;
        }
        const size_t own = data.IsComparison() ? size_t(data.ComparisonOf()) : s.index;
        order.emplace_back(own * 2 + (data.IsComparison() ? 1 : 0), entries.size());
        entries.push_back(
            {data.Title(), s.color, true, s.comparison && data.Kind() == TcvSeriesType::Line, data.Key(), data.Note()});
    }
    std::stable_sort(order.begin(), order.end());
    if (std::any_of(order.begin(), order.end(), [](const auto &o) { return o.first % 2 == 1; })) {
        std::vector<ChartLegend::Entry> sorted;
        for (const auto &o : order)
            sorted.push_back(entries[o.second]);
        entries = std::move(sorted);
    }
    if (boPie)
        entries.insert(entries.end(), pieEntries.begin(), pieEntries.end());
    legend->SetContent(figures->LegendTitle(), std::move(entries));
    // The panel's width decides the legend's place. The chart takes its view's size only
    // once the view has shown: until then the view's size is the one to lay out for (a
    // chart of no size would take every entry into one row at the right, and keep the
    // width that needs).
    const qreal padding = qreal(kLegendPadding * scale);
    const qreal width = graph->Width();
    const QFont font = TextFont();
    bool boBelow = width < kLegendAtRightFrom;
    if (!boBelow) {
        const qreal height = kGraphHeight * scale - graph->TitleDockHeight();
        boBelow = legend->Layout(QRectF(0, 0, width, height), font, padding) > kLegendShareAtMost * width;
    }
    const QRectF bounds(QPointF(0, 0), QSizeF(view->size()));
    const int margin = qRound(padding);
    QMargins margins(margin, margin, margin, margin);
    qreal below = 0;
    legendBelow = boBelow;
    if (boBelow) {
        below = legend->LayoutBelow(bounds, font, padding);
        if (below > 0)
            margins.setBottom(qCeil(below));
    } else if (const qreal right = legend->Layout(bounds, font, padding); right > 0) {
        margins.setRight(qCeil(right));
    }
    if (chart->margins() != margins) {
        chart->setMargins(margins);
        // At once, not at the next pass of the event loop: a panel is drawn (and
        // may be grabbed) right after it is built.
        chart->layout()->activate();
    }
    ShowXLabels();
    legend->update();
    // Under the plot the legend adds to the panel's height. Last: the view's new size
    // lays the chart out anew.
    const float height = kGraphHeight * scale + float(qCeil(below));
    if (graph->Height() != height) {
        graph->SetHeight(height);
        // A hidden view passes its new size on to the chart only when it shows.
        if (chart->size() != QSizeF(view->size()))
            Relayout();
    }
}
