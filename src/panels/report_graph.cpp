#include "panels/report_graph.h"

#include "panels/number_format.h"
#include "panels/chart_table.h"
#include "panels/panel_access.h"
#include "panels/panel_accessibility.h"
#include "panels/panel_controls.h"
#include "panels/panel_focus.h"

#include <QAction>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QLegend>
#include <QMenu>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

using tdc::panels::PixelRect;

namespace {

constexpr float kGraphWidth = 700;
constexpr float kGraphHeight = 400;
// Font sizes of the chart's own texts, in units; they grow with the scale like every
// other size of a panel.
constexpr float kLabelFontSize = 11;
constexpr float kAxisTitleFontSize = 12;
// Space around the legend, in units.
constexpr float kLegendPadding = 8;
const QString kCombinedSliceLabel = QStringLiteral("Other");
const QString kNotDrawnSuffix = QStringLiteral(" (below zero, not drawn)");
// A long legend takes smaller type, down to this size, before it takes more than
// kLegendShareAtMost of the chart's width from the plot.
constexpr float kSmallestLegendFontSize = 8;
constexpr qreal kLegendShareAtMost = 0.35;
// More x labels than this do not fit side by side at the base width: they stand upright.
constexpr qsizetype kLevelLabelsAtMost = 12;
// The chart component gives each x label the axis width divided by the number of
// labels, less this padding on both sides, and cuts a label that needs more.
constexpr qreal kAxisLabelPadding = 6;

QColor PaletteColor(qsizetype i)
{
    const auto &palette = TcvReportGraph::PiePalette();
    return QColor::fromRgb(palette[size_t(i) % palette.size()]);
}

QFont UnitFont(float nUnits, const QPaintDevice *aDevice, bool boBold = false)
{
    QFont font;
    font.setPointSizeF(tdc::panels::PointSize(nUnits, aDevice));
    font.setBold(boBold);
    return font;
}

// The chart's legend. The chart component's own legend stacks its entries in one
// column and cuts them off when they outgrow the chart's height (about 22 stores);
// this one fills as many columns as the entries need at the right of the chart, so
// that every store (and the combined slice) stays readable.
class ChartLegend final : public QGraphicsItem
{
public:
    struct Entry
    {
        QString text;
        QColor color;
        bool filled = true; // an outline only: the entry is not drawn in the chart
    };

    explicit ChartLegend(QGraphicsItem *aParent) : QGraphicsItem(aParent) {}

    const QString &Title() const { return FTitle; }
    const std::vector<Entry> &Entries() const { return FEntries; }
    const std::vector<QRectF> &EntryRects() const { return FRects; }

    void SetContent(const QString &sTitle, std::vector<Entry> entries)
    {
        FTitle = sTitle;
        FEntries = std::move(entries);
    }

    // Lays the entries out top to bottom, then left to right, at the right of aBounds;
    // returns the width taken (0 without entries).
    qreal Layout(const QRectF &aBounds, const QFont &aFont, qreal nPadding)
    {
        prepareGeometryChange();
        FFont = aFont;
        FRects.clear();
        FArea = QRectF();
        if (FEntries.empty())
            return 0;
        const QFontMetricsF fm(FFont);
        FLineHeight = std::ceil(fm.height() * 1.25);
        FSwatch = std::round(fm.height() * 0.75);
        const qreal gap = std::ceil(fm.averageCharWidth());
        const qreal titleHeight = FTitle.isEmpty() ? 0 : FLineHeight;
        const qreal available = aBounds.height() - 2 * nPadding - titleHeight;
        const auto n = qsizetype(FEntries.size());
        qsizetype rows = std::max<qsizetype>(1, qsizetype(available / FLineHeight));
        const qsizetype columns = (n + rows - 1) / rows;
        rows = (n + columns - 1) / columns;

        std::vector<qreal> columnWidths(size_t(columns), 0);
        for (qsizetype i = 0; i < n; ++i) {
            qreal &w = columnWidths[size_t(i / rows)];
            w = std::max(w, FSwatch + gap + std::ceil(fm.horizontalAdvance(FEntries[size_t(i)].text)));
        }
        qreal width = 2 * nPadding + 2 * gap * qreal(columns - 1);
        for (qreal w : columnWidths)
            width += w;
        width = std::max(width, 2 * nPadding + std::ceil(QFontMetricsF(TitleFont()).horizontalAdvance(FTitle)));

        const qreal blockHeight = titleHeight + qreal(rows) * FLineHeight;
        const qreal left = aBounds.right() - width + nPadding;
        const qreal top = aBounds.top() + std::max(nPadding, (aBounds.height() - blockHeight) / 2);
        FTitleRect = QRectF(left, top, width - 2 * nPadding, titleHeight);
        qreal x = left;
        for (qsizetype c = 0; c < columns; ++c) {
            for (qsizetype r = 0; r < rows && c * rows + r < n; ++r)
                FRects.emplace_back(x, top + titleHeight + qreal(r) * FLineHeight, columnWidths[size_t(c)], FLineHeight);
            x += columnWidths[size_t(c)] + 2 * gap;
        }
        FArea = QRectF(aBounds.right() - width, aBounds.top(), width, aBounds.height());
        return width;
    }

    QRectF boundingRect() const override { return FArea; }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (FRects.empty())
            return;
        const QColor text = QColor::fromRgb(tdc::panels::kBlack);
        if (!FTitle.isEmpty()) {
            p->setFont(TitleFont());
            p->setPen(text);
            p->drawText(FTitleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FTitle);
        }
        p->setFont(FFont);
        for (size_t i = 0; i < FRects.size(); ++i) {
            const QRectF &r = FRects[i];
            const Entry &e = FEntries[i];
            const QRectF swatch(r.left(), r.center().y() - FSwatch / 2, FSwatch, FSwatch);
            if (e.filled) {
                p->fillRect(swatch, e.color);
            } else {
                p->setPen(QColor::fromRgb(tdc::panels::kSilver));
                p->drawRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
            }
            p->setPen(text);
            p->drawText(r.adjusted(FSwatch + std::ceil(QFontMetricsF(FFont).averageCharWidth()), 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, e.text);
        }
    }

private:
    QFont TitleFont() const
    {
        QFont font = FFont;
        font.setBold(true);
        return font;
    }

    QString FTitle;
    std::vector<Entry> FEntries;
    std::vector<QRectF> FRects;
    QRectF FTitleRect;
    QRectF FArea;
    QFont FFont;
    qreal FLineHeight = 0;
    qreal FSwatch = 0;
};

// The chart's view. Points reach the chart component in one batch, just before the
// view paints (or when the chart is asked for): the component re-lays out its series
// and axes after every single change, which made a chart of 40 stores take seconds.
class GraphView final : public QChartView, public TcvChartAccess
{
public:
    GraphView(TcvReportGraph *aGraph, QWidget *aParent, std::function<void()> beforePaint)
        : QChartView(aParent), FGraph(aGraph), FBeforePaint(std::move(beforePaint))
    {
    }

    TcvReportGraph *const FGraph;

    const TcvChartFigures &ChartFigures() const override { return FGraph->Figures(); }
    void ShowFiguresAsTable() override { FGraph->ShowAsTableAction()->trigger(); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        FBeforePaint();
        QChartView::paintEvent(e);
    }

private:
    std::function<void()> FBeforePaint;
};

} // namespace

struct TcvReportGraph::Impl
{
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
    };

    const TcvChartFigures *figures = nullptr;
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
    ChartLegend *legend = nullptr;
    bool dirty = false;       // added data not yet in the chart component
    bool flushQueued = false; // a flush waits in the event loop
    bool xLabelsMoved = false;
    std::vector<ChartLegend::Entry> pieEntries; // the pie's legend: drawn slices, then those left out

    const TcvChartSeries &Data(const Series &s) const { return figures->Series()[s.index]; }
    const std::map<double, QString> &XLabels() const { return figures->XLabels(); }

    void ApplyAxisFonts(QAbstractAxis *axis) const
    {
        axis->setLabelsFont(UnitFont(kLabelFontSize * scale, view));
        axis->setTitleFont(UnitFont(kAxisTitleFontSize * scale, view, true));
    }

    QValueAxis *YAxis()
    {
        if (!yAxis) {
            yAxis = new QValueAxis;
            yAxis->setTitleText(figures->YTitle());
            ApplyAxisFonts(yAxis);
            chart->addAxis(yAxis, Qt::AlignLeft);
            UpdateValueRange();
            Anchor(yAxis);
        }
        return yAxis;
    }

    // The bottom axis of line or of bar series; made before any series exists so
    // that an empty chart still shows its axis titles.
    QCategoryAxis *XAxis()
    {
        if (!xAxis) {
            xAxis = new QCategoryAxis;
            xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
            xAxis->setTitleText(figures->XTitle());
            ApplyAxisFonts(xAxis);
            // A range of its own, so that an empty chart still draws the axis and its title.
            xAxis->setRange(0, 1);
            chart->addAxis(xAxis, Qt::AlignBottom);
            Anchor(xAxis);
            ShowXLabels();
        }
        return xAxis;
    }

    void Anchor(QAbstractAxis *axis)
    {
        if (std::any_of(series.begin(), series.end(), [](const Series &s) { return s.line || s.bar; }))
            return;
        if (!axisAnchor) {
            axisAnchor = new QLineSeries;
            axisAnchor->setObjectName(QStringLiteral("AxisAnchor"));
            chart->addSeries(axisAnchor);
        }
        axisAnchor->attachAxis(axis);
    }

    void DropAnchor()
    {
        if (!axisAnchor)
            return;
        chart->removeSeries(axisAnchor);
        delete axisAnchor;
        axisAnchor = nullptr;
    }

    // A point may have brought an x label of its own.
    void NoteXLabels()
    {
        if (XLabels().size() != xLabelsKnown) {
            xLabelsKnown = XLabels().size();
            xLabelsMoved = true;
        }
    }

    void PlaceXLabels()
    {
        if (!xLabelsMoved || !xAxis || XLabels().empty())
            return;
        xLabelsMoved = false;
        const double first = XLabels().begin()->first;
        const double last = XLabels().rbegin()->first;
        // Bars stand on their positions with half a position of room at both ends.
        if (stack)
            xAxis->setRange(first - 0.5, last + 0.5);
        else if (first == last)
            xAxis->setRange(first - 0.5, last + 0.5);
        else
            xAxis->setRange(first, last);
        xLabelsShown = 0; // the range moved: place the labels anew
    }

    // Labels (category ends) must come in ascending order: they are laid out anew
    // when a label comes or the plot changes its width.
    void ShowXLabels()
    {
        if (!xAxis)
            return;
        const std::map<double, QString> &xLabels = XLabels();
        const auto n = qsizetype(xLabels.size());
        const bool boUpright = n > kLevelLabelsAtMost;
        const QFontMetricsF fm(xAxis->labelsFont());
        qreal widest = 0;
        if (!boUpright)
            for (const auto &[x, label] : xLabels)
                widest = std::max(widest, fm.horizontalAdvance(label));
        const qreal need = (boUpright ? fm.height() : widest) + 2 * kAxisLabelPadding + 1;
        // Until the chart has taken its view's size (when the view first shows or is
        // grabbed) there is no plot to measure: all labels.
        const qreal room = chart->size().toSize() == view->size() ? chart->plotArea().width() : 0;
        const qsizetype every = room > 0 ? std::max<qsizetype>(1, qsizetype(std::ceil(need * qreal(n + 1) / room))) : 1;
        if (n == xLabelsShown && every == xLabelsEvery)
            return;
        xLabelsShown = n;
        xLabelsEvery = every;
        for (const QString &label : xAxis->categoriesLabels())
            xAxis->remove(label);
        // A category must end above the start value; the start goes to the axis's
        // minimum once the labels are in.
        xAxis->setStartValue(xAxis->min() - 1);
        qsizetype i = 0;
        for (const auto &[x, label] : xLabels)
            if (i++ % every == 0 && !xAxis->categoriesLabels().contains(label))
                xAxis->append(label, x);
        // The component lays out no axis line and no title for an axis without labels.
        if (xLabels.empty())
            xAxis->append(QStringLiteral(" "), xAxis->max());
        xAxis->setStartValue(xAxis->min());
        xAxis->setLabelsAngle(boUpright ? -90 : 0);
        if (room > 0)
            chart->layout()->activate();
    }

    void UpdateValueRange()
    {
        if (!yAxis)
            return;
        double lo = 0, hi = 0;
        if (lineMinY <= lineMaxY) {
            lo = std::min(lo, lineMinY);
            hi = std::max(hi, lineMaxY);
        }
        for (double v : stackUp)
            hi = std::max(hi, v);
        for (double v : stackDown)
            lo = std::min(lo, v);
        if (lo == hi)
            hi = lo + 1;
        yAxis->setRange(lo, hi);
        yAxis->applyNiceNumbers();
        // Whole steps need no decimals: 500, not 500.0. The chart writes the labels
        // in the regional format (separators and grouping), as every other number.
        const double step = (yAxis->max() - yAxis->min()) / std::max(1, yAxis->tickCount() - 1);
        yAxis->setLabelFormat(step >= 1 && step == std::floor(step) ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    }

    void MarkDirty()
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

    // Hands the data added since the last flush to the chart component at once.
    void Flush()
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

    // A series of the component, made with the data it already has.
    void Create(Series &s, QList<QBarSet *> &newSets)
    {
        const TcvChartSeries &data = Data(s);
        switch (data.Kind()) {
        case TcvSeriesType::Line:
            s.line = new QLineSeries;
            s.line->setName(data.Title());
            s.line->setPen(QPen(s.color, 2 * scale));
            s.line->replace(QList<QPointF>(data.Points().begin(), data.Points().end()));
            s.flushed = data.Points().size();
            chart->addSeries(s.line);
            s.line->attachAxis(XAxis());
            s.line->attachAxis(YAxis());
            break;
        case TcvSeriesType::StackedBar:
            if (!stack) {
                stack = new QStackedBarSeries;
                stack->setLabelsVisible(false);
                chart->addSeries(stack);
                stack->attachAxis(XAxis());
                stack->attachAxis(YAxis());
            }
            s.bar = new QBarSet(data.Title());
            s.bar->setColor(s.color);
            s.bar->setPen(Qt::NoPen);
            s.bar->append(QList<qreal>(data.Values().begin(), data.Values().end()));
            s.flushed = data.Values().size();
            newSets << s.bar;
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

    // The series' last point, value or slice is new.
    void PointAdded(Series &s)
    {
        const TcvChartSeries &data = Data(s);
        switch (data.Kind()) {
        case TcvSeriesType::Line: {
            const double y = data.Points().back().y();
            lineMinY = std::min(lineMinY, y);
            lineMaxY = std::max(lineMaxY, y);
            break;
        }
        case TcvSeriesType::StackedBar: {
            const double y = data.Values().back();
            const size_t index = data.Values().size() - 1;
            if (index >= stackUp.size()) {
                stackUp.resize(index + 1, 0);
                stackDown.resize(index + 1, 0);
            }
            (y >= 0 ? stackUp : stackDown)[index] += y;
            break;
        }
        case TcvSeriesType::Pie:
            break;
        }
        NoteXLabels();
        MarkDirty();
    }

    void PlaceSlices(Series &s)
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
        bool boAnyCombined = false;
        auto append = [&](const QString &title, double value, const QColor &color) {
            auto *slice = s.pie->append(FormatNumber(TcvChartFigures::SliceValuePattern(), value) + title, value);
            slice->setColor(color);
            slice->setPen(Qt::NoPen);
            pieEntries.push_back({slice->label(), color, true});
        };
        for (size_t i = 0; i < slices.size(); ++i) {
            const TcvChartSeries::Slice &slice = slices[i];
            if (slice.value < 0) {
                leftOut.push_back({FormatNumber(TcvChartFigures::SliceValuePattern(), slice.value) + slice.title + kNotDrawnSuffix,
                                   PaletteColor(qsizetype(i)), false});
            } else if (slice.value * 100 < kCombinedBelowPercent * total) {
                combined += slice.value;
                boAnyCombined = true;
            } else {
                append(slice.title, slice.value, PaletteColor(qsizetype(i)));
            }
        }
        if (boAnyCombined)
            append(kCombinedSliceLabel, combined, QColor::fromRgb(tdc::panels::kSilver));
        pieEntries.insert(pieEntries.end(), leftOut.begin(), leftOut.end());
    }

    // Legend entries, the room they take at the right, and the axes' fonts.
    void Relayout()
    {
        std::vector<ChartLegend::Entry> entries;
        bool boPie = false;
        for (const Series &s : series) {
            if (Data(s).Kind() == TcvSeriesType::Pie)
                boPie = true;
            else
                entries.push_back({Data(s).Title(), s.color, true});
        }
        if (boPie)
            entries.insert(entries.end(), pieEntries.begin(), pieEntries.end());
        legend->SetContent(figures->LegendTitle(), std::move(entries));
        const qreal padding = qreal(kLegendPadding * scale);
        const QRectF bounds(QPointF(0, 0), chart->size());
        qreal width = 0;
        for (float size = kLabelFontSize; size >= kSmallestLegendFontSize; --size) {
            width = legend->Layout(bounds, UnitFont(size * scale, view), padding);
            if (width <= kLegendShareAtMost * bounds.width())
                break;
        }
        const int margin = qRound(padding);
        const QMargins margins(margin, margin, width > 0 ? qCeil(width) : margin, margin);
        if (chart->margins() != margins) {
            chart->setMargins(margins);
            // At once, not at the next pass of the event loop: a panel is drawn (and
            // may be grabbed) right after it is built.
            chart->layout()->activate();
        }
        ShowXLabels();
        legend->update();
    }
};

const std::array<QRgb, 15> &TcvReportGraph::PiePalette()
{
    static const std::array<QRgb, 15> palette = {0xFF33B5E5, 0xFFAA66CC, 0xFF99CC00, 0xFFFFBB33, 0xFFFF4444,
                                                 0xFF0099CC, 0xFF9933CC, 0xFF669900, 0xFFFF8800, 0xFFCC0000,
                                                 0xFF88C4E5, 0xFFCFB1DE, 0xFFCCFF00, 0xFFFFEC91, 0xFFFFBBBB};
    return palette;
}

TcvReportGraph::TcvReportGraph(QWidget *aLayout, float nScaleFactor)
    : TcvReportGraph(aLayout, nScaleFactor, std::make_unique<TcvChartFigures>())
{
}

TcvReportGraph::TcvReportGraph(QWidget *aLayout, float nScaleFactor, std::unique_ptr<TcvChartFigures> figures)
    : TcvReportBase(aLayout, nScaleFactor, std::move(figures))
    , FFigures(static_cast<TcvChartFigures *>(&MutableFigures()))
    , d(std::make_unique<Impl>())
{
    SetSize(kGraphWidth * nScaleFactor, kGraphHeight * nScaleFactor);
    d->scale = nScaleFactor;
    d->figures = FFigures;

    d->view = new GraphView(this, MainLayout(), [impl = d.get()] { impl->Flush(); });
    d->view->setObjectName(QStringLiteral("Chart"));
    // The chart itself takes no pointer input, but the panel takes the focus (a frame
    // shows it) and its context menu; wheels go on to the page.
    MainLayout()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    d->view->setInteractive(false);
    d->view->setFocusPolicy(Qt::StrongFocus);
    d->view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->view->viewport()->installEventFilter(new tdc::panels::WheelPassThrough(d->view));
    d->actShowAsTable = new QAction(QStringLiteral("Show as table"), d->view);
    d->actShowAsTable->setObjectName(QStringLiteral("actShowAsTable"));
    QObject::connect(d->actShowAsTable, &QAction::triggered, d->view, [this] { tdc::panels::ShowChartAsTable(*this); });
    d->view->addAction(d->actShowAsTable);
    // The panel's whole menu (copy, save ...), with the table after the common entries.
    d->view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(d->view, &QWidget::customContextMenuRequested, d->view,
                     [this](const QPoint &pos) { ShowMenu(d->view->viewport()->mapToGlobal(pos)); });
    tdc::panels::InstallPanelAccessibility();
    tdc::panels::AttachFocusFrame(MainLayout(), d->view);
    d->view->setFrameShape(QFrame::NoFrame);
    d->view->setRenderHint(QPainter::Antialiasing);
    d->view->setBackgroundBrush(Qt::white);
    d->chart = d->view->chart();
    d->chart->setBackgroundBrush(Qt::white);
    d->chart->setBackgroundPen(Qt::NoPen);
    d->chart->setBackgroundRoundness(0);
    d->chart->setDropShadowEnabled(false);
    d->chart->layout()->setContentsMargins(0, 0, 0, 0);
    d->chart->legend()->setBackgroundVisible(false);
    d->chart->legend()->setInteractive(false);
    d->chart->legend()->hide();
    // Axis labels in the user's regional format, like every other number on screen.
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    d->chart->setLocale(locale);
    d->chart->setLocalizeNumbers(true);
    d->legend = new ChartLegend(d->chart);
    QObject::connect(d->chart, &QGraphicsWidget::geometryChanged, d->chart, [impl = d.get()] {
        if (impl->dirty)
            impl->Flush();
        else
            impl->Relayout();
    });
    AlignControls();
    d->view->show();
    // Figures filled before they came here are taken as if added now.
    if (FFigures->Style() != TcvSeriesType::Pie) {
        if (!FFigures->XTitle().isEmpty())
            XTitleChanged();
        if (!FFigures->YTitle().isEmpty())
            YTitleChanged();
    }
    for (int i = 0; i < FFigures->SeriesCount(); ++i) {
        SeriesAdded(i);
        const TcvChartSeries &s = FFigures->Series()[size_t(i)];
        Impl::Series &shown = d->series.back();
        const size_t points = std::max({s.Points().size(), s.Values().size(), s.Slices().size()});
        for (size_t p = 0; p < points; ++p)
            d->PointAdded(shown);
    }
    FFigures->SetObserver(this);
}

TcvReportGraph::~TcvReportGraph()
{
    FFigures->SetObserver(nullptr);
    if (WidgetsAlive())
        delete d->view;
}

void TcvReportGraph::XTitleChanged()
{
    // An empty chart still shows its axes' titles: the axis is made with its title.
    if (Style() != TcvSeriesType::Pie)
        d->XAxis();
    if (d->xAxis)
        d->xAxis->setTitleText(XTitle());
}

void TcvReportGraph::YTitleChanged()
{
    if (Style() != TcvSeriesType::Pie)
        d->YAxis();
    if (d->yAxis)
        d->yAxis->setTitleText(YTitle());
}

void TcvReportGraph::SeriesAdded(int nSeries)
{
    // The component's series is made at the next flush, with its points.
    d->series.push_back({size_t(nSeries), PaletteColor(nSeries)});
    d->MarkDirty();
}

void TcvReportGraph::LegendTitleChanged()
{
    d->MarkDirty();
}

void TcvReportGraph::PointAdded(int nSeries)
{
    d->PointAdded(d->series[size_t(nSeries)]);
}

QStringList TcvReportGraph::LegendTexts() const
{
    d->Flush();
    QStringList texts;
    for (const auto &entry : d->legend->Entries())
        texts << entry.text;
    return texts;
}

QStringList TcvReportGraph::XLabels() const
{
    QStringList labels;
    for (const auto &[x, label] : FFigures->XLabels())
        labels << label;
    return labels;
}

QList<QRectF> TcvReportGraph::LegendRects() const
{
    d->Flush();
    const auto &rects = d->legend->EntryRects();
    return QList<QRectF>(rects.begin(), rects.end());
}

void TcvReportGraph::SetScaleFactor(float x)
{
    TcvReportBase::SetScaleFactor(x);
    d->scale = x;
    for (QAbstractAxis *axis : d->chart->axes())
        d->ApplyAxisFonts(axis);
    for (const Impl::Series &s : d->series)
        if (s.line)
            s.line->setPen(QPen(s.color, 2 * x));
    const float width = kGraphWidth * x;
    SetSize(FViewWidth > 0 ? std::min(width, FViewWidth) : width, kGraphHeight * x);
    d->MarkDirty();
    d->Flush();
}

void TcvReportGraph::SetViewWidth(float nWidth)
{
    FViewWidth = std::max(0.0f, nWidth);
    const float width = kGraphWidth * ScaleFactor();
    const float wanted = FViewWidth > 0 ? std::min(width, FViewWidth) : width;
    if (wanted != Width())
        SetWidth(wanted);
}

QWidget *TcvReportGraph::FocusWidget() const
{
    return ChartView();
}

void TcvReportGraph::AddMenuActions(QMenu &menu)
{
    if (!menu.isEmpty())
        menu.addSeparator();
    menu.addAction(d->actShowAsTable);
}

QAction *TcvReportGraph::ShowAsTableAction() const
{
    return d->actShowAsTable;
}

QChart *TcvReportGraph::Chart() const
{
    d->Flush();
    return d->chart;
}

QChartView *TcvReportGraph::ChartView() const
{
    d->Flush();
    return d->view;
}

void TcvReportGraph::AlignControls()
{
    TcvReportBase::AlignControls();
    if (!d || !d->view)
        return;
    const float top = TitleDockHeight();
    d->view->setGeometry(PixelRect(QRectF(0, top, Width(), std::max(0.0f, Height() - top))));
}
