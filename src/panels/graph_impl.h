#pragma once
// What the chart panel keeps beside its figures: the chart component's objects, the
// axes and their labels, and the view that hands new points over in one batch before
// it paints. Internal to the graph's own files.

#include "panels/chart_legend.h"
#include "panels/panel_access.h"
#include "panels/panel_controls.h"
#include "panels/report_graph.h"

#include <QCoreApplication>
#include <QAction>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tdc::panels::graph {

inline constexpr float kGraphWidth = 700;
inline constexpr float kGraphHeight = 400;
// Font size of the chart's own texts (legend, axis labels and titles), in units: that of
// the body text (grid cells, message lines), never smaller however narrow the panel. It
// grows with the scale like every other size of a panel.
inline constexpr float kLabelFontSize = 13;
// Space around the legend, in units.
inline constexpr float kLegendPadding = 8;
// The combined slice of a pie whose slices are not stores (categories).
inline QString CombinedSliceLabel() { return QCoreApplication::translate("TcvReportGraph", "Other"); }
inline constexpr QRgb kCombinedSliceColour = 0xFFC0C0C0; // silver, in every scheme
inline QString NotDrawnSuffix() { return QCoreApplication::translate("TcvReportGraph", " (below zero, not drawn)"); }
// The legend stands at the right of the plot in a panel at least this wide (a phone's is
// narrower), and under it, in rows, in a narrower one. It also goes under the plot when
// at the right it would take more than kLegendShareAtMost of the width.
inline constexpr float kLegendAtRightFrom = 600;
inline constexpr qreal kLegendShareAtMost = 0.5;
// More x labels than this do not fit side by side at the base width: they stand upright.
inline constexpr qsizetype kLevelLabelsAtMost = 12;
// The chart component gives each x label the axis width divided by the number of
// labels, less this padding on both sides, and cuts a label that needs more.
inline constexpr qreal kAxisLabelPadding = 6;

inline QColor PaletteColor(qsizetype i)
{
    const auto &palette = TcvReportGraph::PiePalette();
    return QColor::fromRgb(palette[size_t(i) % palette.size()]);
}

inline QFont UnitFont(float nUnits, const QPaintDevice *aDevice, bool boBold = false)
{
    QFont font;
    font.setPointSizeF(tdc::panels::PointSize(nUnits, aDevice));
    font.setBold(boBold);
    return font;
}

// The chart's view. Points reach the chart component in one batch, just before the
// view paints (or when the chart is asked for): the component re-lays out its series
// and axes after every single change, which made a chart of 40 stores take seconds.
class GraphView final : public QChartView, public TcvChartAccess
{
public:
    GraphView(TcvReportGraph *aGraph, QWidget *aParent, std::function<void()> beforePaint,
              std::function<void()> paletteChanged)
        : QChartView(aParent)
        , FGraph(aGraph)
        , FBeforePaint(std::move(beforePaint))
        , FPaletteChanged(std::move(paletteChanged))
    {
    }

    TcvReportGraph *const FGraph;

    const TcvChartFigures &ChartFigures() const override { return FGraph->Figures(); }
    void ShowFiguresAsTable() override { FGraph->ShowAsTableAction()->trigger(); }
    QList<std::pair<QString, QString>> AccessStores() const override { return FGraph->LegendStores(); }
    QStringList AccessLegendNotes() const override { return FGraph->LegendNotes(); }
    void AccessOpenStore(const QString &sCode) override { FGraph->OpenStore(sCode); }

protected:
    // A click (or tap) on a store's legend entry opens that store's view.
    void mousePressEvent(QMouseEvent *e) override
    {
        FPressedStore = e->button() == Qt::LeftButton ? FGraph->LegendStoreAt(e->position()) : QString();
        QChartView::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const QString pressed = std::exchange(FPressedStore, QString());
        QChartView::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && !pressed.isEmpty() && FGraph->LegendStoreAt(e->position()) == pressed)
            FGraph->OpenStore(pressed);
    }
    bool viewportEvent(QEvent *e) override
    {
        // A legend entry's note as its tooltip.
        if (e->type() == QEvent::ToolTip) {
            const auto *help = static_cast<QHelpEvent *>(e);
            const QString tip = FGraph->LegendTipAt(help->pos());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, viewport());
            return true;
        }
        return QChartView::viewportEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (e->buttons() == Qt::NoButton && hasMouseTracking()) {
            const bool link = !FGraph->LegendStoreAt(e->position()).isEmpty();
            if (link != (viewport()->cursor().shape() == Qt::PointingHandCursor))
                link ? viewport()->setCursor(Qt::PointingHandCursor) : viewport()->unsetCursor();
        }
        QChartView::mouseMoveEvent(e);
    }
    void paintEvent(QPaintEvent *e) override
    {
        FBeforePaint();
        QChartView::paintEvent(e);
    }
    void changeEvent(QEvent *e) override
    {
        QChartView::changeEvent(e);
        if (e->type() == QEvent::PaletteChange)
            FPaletteChanged();
    }

private:
    QString FPressedStore;
    std::function<void()> FBeforePaint;
    std::function<void()> FPaletteChanged;
};

} // namespace tdc::panels::graph

struct TcvReportGraph::Impl
{
    using ChartLegend = tdc::panels::ChartLegend;

    // The component's objects of one series of the figures; its data are the figures'.
    struct Series
    {
        size_t index;
        QColor color;
        QLineSeries *line = nullptr;
        QBarSet *bar = nullptr;
        QPieSeries *pie = nullptr;
        // The first `flushed` points, values or slices are in the component.
        size_t flushed = 0;
        // The series on the day compared with: a dashed line, or a lighter bar.
        bool comparison = false;
    };

    TcvReportGraph *graph = nullptr; // the panel, whose width places the legend
    // What the chart draws: the panel's figures, or their summary when they hold more
    // series than a chart can tell apart.
    const TcvChartFigures *figures = nullptr;
    std::unique_ptr<TcvChartFigures> summary;
    QChartView *view = nullptr;
    QAction *actShowAsTable = nullptr;
    QChart *chart = nullptr;
    float scale = 1;
    std::vector<Series> series;

    QValueAxis *yAxis = nullptr;
    // An empty series that holds the axes in place while the chart has no series of
    // its own: the component lays out only axes that a series uses.
    QLineSeries *axisAnchor = nullptr;
    // The bottom axis, for line or bar series. Lines place their labels on their x
    // values, bars on their positions 0, 1, 2 ... When the labels outnumber the room,
    // every second (third ...) one is shown, so the shown ones are never cut.
    QCategoryAxis *xAxis = nullptr;
    size_t xLabelsKnown = 0;
    qsizetype xLabelsShown = 0, xLabelsEvery = 0;
    double lineMinY = std::numeric_limits<double>::infinity();
    double lineMaxY = -std::numeric_limits<double>::infinity();
    QStackedBarSeries *stack = nullptr; // bar series stack as the sets of one Qt series
    std::vector<double> stackUp, stackDown; // per bar position: sum of positive and of negative values
    // The stacks of the day compared with, lighter: the component stands each bar
    // series beside the others, so each hour shows the other day's stack at the left of
    // its own.
    QStackedBarSeries *compareStack = nullptr;
    std::vector<double> compareUp, compareDown;
    ChartLegend *legend = nullptr;
    bool dirty = false;       // added data not yet in the chart component
    bool flushQueued = false; // a flush waits in the event loop
    bool xLabelsMoved = false;
    bool legendBelow = false; // under the plot rather than at its right
    std::vector<ChartLegend::Entry> pieEntries; // the pie's legend: drawn slices, then those left out

    const TcvChartSeries &Data(const Series &s) const { return figures->Series()[s.index]; }
    const std::map<double, QString> &XLabels() const { return figures->XLabels(); }

    // The look of an axis as the chart component gives it, kept for the light scheme.
    struct AxisLook
    {
        QBrush labels, title;
        QPen line, grid, minorGrid;
    };
    std::optional<AxisLook> lightAxisLook;

    // The chart's colours for the palette it paints in: the component's own light ones,
    // or dark forms of the background, texts and rules; the series keep their colours.
    void ApplyColours();
    // The axes (graph_axes.cpp).
    void ApplyAxisFonts(QAbstractAxis *axis) const;
    void ApplyAxisColours(QAbstractAxis *axis);
    QValueAxis *YAxis();
    // The bottom axis of line or of bar series; made before any series exists so
    // that an empty chart still shows its axis titles.
    QCategoryAxis *XAxis();
    void Anchor(QAbstractAxis *axis);
    void DropAnchor();
    // A point may have brought an x label of its own.
    void NoteXLabels();
    void PlaceXLabels();
    // Labels (category ends) must come in ascending order: they are laid out anew
    // when a label comes or the plot changes its width.
    void ShowXLabels();
    void UpdateValueRange();

    // The series in the chart component, the pie's slices and the legend (graph_series.cpp).
    void MarkDirty();
    // Hands the data added since the last flush to the chart component at once.
    void Flush();
    // A series of the component, made with the data it already has.
    void Create(Series &s, QList<QBarSet *> &newSets);
    // The stack a bar series goes into, made on first use.
    QStackedBarSeries *Stack(bool boComparison);
    QPen LinePen(const Series &s) const;
    // The series' point, value or slice at `index` is new.
    void PointAdded(Series &s, size_t index);
    void PlaceSlices(Series &s);
    // Legend entries, their place (at the right or under the plot), the room they take
    // and the panel's height.
    void Relayout();
    // Flushes, or lays out anew what is flushed.
    void Refit() { dirty ? Flush() : Relayout(); }
    QFont TextFont() const
    {
        return tdc::panels::graph::UnitFont(tdc::panels::graph::kLabelFontSize * scale, view);
    }
};
