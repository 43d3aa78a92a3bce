// The chart panel: its chart view under the title band, the figures it shows and what
// it does when they change.

#include "panels/report_graph.h"

#include "panels/chart_table.h"
#include "panels/graph_impl.h"
#include "panels/panel_accessibility.h"
#include "panels/panel_controls.h"
#include "panels/panel_focus.h"

#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QLegend>
#include <QMenu>
#include <QPainter>

#include <algorithm>

using tdc::panels::PixelRect;
using namespace tdc::panels::graph;

// The colours are opaque, with FF in the alpha byte. The array is built on the first call and
// returned by reference, so it stays valid for the rest of the program.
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

// The base takes ownership of the figures; FFigures here is a second, typed pointer to the same
// object. The view, chart and legend are made first, and the figures already present are replayed
// into them at the end.
TcvReportGraph::TcvReportGraph(QWidget *aLayout, float nScaleFactor, std::unique_ptr<TcvChartFigures> figures)
    : TcvReportBase(aLayout, nScaleFactor, std::move(figures))
    , FFigures(static_cast<TcvChartFigures *>(&MutableFigures()))
    , d(std::make_unique<Impl>())
{
    // This already runs the AlignControls override, which returns early as there is no view yet;
    // the call further down places it.
    SetSize(kGraphWidth * nScaleFactor, kGraphHeight * nScaleFactor);
    d->scale = nScaleFactor;
    d->graph = this;
    d->figures = FFigures;

    // Both callbacks hold a bare pointer to the Impl, so the view must be gone before the Impl is
    // freed. The destructor sees to that.
    d->view = new GraphView(
        this, MainLayout(), [impl = d.get()] { impl->Flush(); }, [impl = d.get()] { impl->ApplyColours(); });
    d->view->setObjectName(QStringLiteral("Chart"));
    // The chart itself takes no pointer input, but the panel takes the focus (a frame
    // shows it) and its context menu; wheels go on to the page.
    MainLayout()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    d->view->setInteractive(false);
    d->view->setFocusPolicy(Qt::StrongFocus);
    d->view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wheel events arrive at the viewport, not at the view, so the filter goes there. The view
    // owns the filter.
    d->view->viewport()->installEventFilter(new tdc::panels::WheelPassThrough(d->view));
    d->actShowAsTable = new QAction(QCoreApplication::translate("TcvReportGraph", "Show as table"), d->view);
    d->actShowAsTable->setObjectName(QStringLiteral("actShowAsTable"));
    // With the view as context, the connection ends with it, and the captured panel pointer is not
    // used after that.
    QObject::connect(d->actShowAsTable, &QAction::triggered, d->view, [this] { tdc::panels::ShowChartAsTable(*this); });
    d->view->addAction(d->actShowAsTable);
    // The panel's whole menu (copy, save ...), with the table after the common entries.
    d->view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this point in its viewport's coordinates, hence the mapping through
    // the viewport.
    QObject::connect(d->view, &QWidget::customContextMenuRequested, d->view,
                     [this](const QPoint &pos) { ShowMenu(d->view->viewport()->mapToGlobal(pos)); });
    tdc::panels::InstallPanelAccessibility();
    tdc::panels::AttachFocusFrame(MainLayout(), d->view);
    d->view->setFrameShape(QFrame::NoFrame);
    d->view->setRenderHint(QPainter::Antialiasing);
    d->chart = d->view->chart();
    d->chart->setBackgroundPen(Qt::NoPen);
    d->chart->setBackgroundRoundness(0);
    d->chart->setDropShadowEnabled(false);
    d->chart->layout()->setContentsMargins(0, 0, 0, 0);
    d->chart->legend()->setBackgroundVisible(false);
    d->chart->legend()->setInteractive(false);
    d->chart->legend()->hide();
    // Axis labels in the user's regional format, like every other number on screen.
    QLocale locale;
    // Clears options the default locale may carry, such as leaving out group separators.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    d->chart->setLocale(locale);
    d->chart->setLocalizeNumbers(true);
    d->legend = new tdc::panels::ChartLegend(d->chart);
    d->ApplyColours();
    QObject::connect(d->chart, &QGraphicsWidget::geometryChanged, d->chart, [impl = d.get()] { impl->Refit(); });
    AlignControls();
    d->view->show();
    // Figures filled before they came here are taken as if added now.
    if (FFigures->Style() != TcvSeriesType::Pie) {
        if (!FFigures->XTitle().isEmpty())
            XTitleChanged();
        if (!FFigures->YTitle().isEmpty())
            YTitleChanged();
    }
    // Where a summary exists, the drawing reads it through d->figures, while FFigures keeps the
    // full figures for Figures() and XLabels().
    std::optional<TcvChartFigures::Summary> summary = FFigures->Summarised();
    if (summary) {
        d->summary = std::move(summary->figures);
        d->figures = d->summary.get();
    }
    // SeriesAdded appends to d->series, so back() is the entry for series i. Its points follow at
    // once, as they would if added one by one.
    for (int i = 0; i < d->figures->SeriesCount(); ++i) {
        SeriesAdded(i);
        Impl::Series &shown = d->series.back();
        // A store keeps its colour in the summary; the rest are grey.
        if (summary) {
            // Each source is the index of the original series, or negative for the combined rest.
            // Sources of 0, 4 and -1 give palette colours 0 and 4 and then the grey.
            const int source = summary->sources[size_t(i)];
            shown.color = source >= 0 ? PaletteColor(source) : QColor::fromRgb(kCombinedSliceColour);
        }
        const TcvChartSeries &s = d->figures->Series()[size_t(i)];
        // The longest of the three lists counts, so the loop need not know which of them this kind
        // of chart fills.
        const size_t points = std::max({s.Points().size(), s.Values().size(), s.Slices().size()});
        for (size_t p = 0; p < points; ++p)
            d->PointAdded(shown, p);
    }
    // A summary is drawn as it was taken; figures shown whole are followed as they grow.
    if (!d->summary)
        FFigures->SetObserver(this);
}

void TcvReportGraph::Impl::ApplyColours()
{
    // The view can call back while the constructor is still setting up; without a chart and legend
    // there is nothing to colour.
    if (!chart || !legend)
        return;
    const TcvSchemeColours &colours = SchemeColours(view->palette());
    view->setBackgroundBrush(colours.Page);
    chart->setBackgroundBrush(colours.Page);
    legend->SetColours(colours.Text, colours.Rule);
    for (QAbstractAxis *axis : chart->axes())
        ApplyAxisColours(axis);
}

TcvReportGraph::~TcvReportGraph()
{
    // The observer was set only for figures without a summary. The base frees the figures after
    // this body has run, so they are still there to be told.
    if (!d->summary)
        FFigures->SetObserver(nullptr);
    // Left to the base, the view would go after the Impl its callbacks point to. If the container
    // already took the widgets, the view went with them.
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
    // The component's series is made at the next flush, with its points. A series on the
    // day compared with takes its store's colour; as a bar, lighter.
    const TcvChartSeries &data = d->figures->Series()[size_t(nSeries)];
    // A comparison with series 2 takes PaletteColor(2), the same as series 2 itself. As a stacked
    // bar it also gets an alpha of 100 out of 255.
    Impl::Series shown{size_t(nSeries), PaletteColor(data.IsComparison() ? data.ComparisonOf() : nSeries)};
    shown.comparison = data.IsComparison();
    if (shown.comparison && data.Kind() == TcvSeriesType::StackedBar)
        shown.color.setAlpha(100);
    // Entries must stay in the order of the figures' series, because PointAdded uses the series
    // number as an index here.
    d->series.push_back(shown);
    d->MarkDirty();
}

void TcvReportGraph::LegendTitleChanged()
{
    d->MarkDirty();
}

// Runs after the figures have stored the point, so the new one is the last: with 5 values its
// index is 4.
void TcvReportGraph::PointAdded(int nSeries)
{
    Impl::Series &s = d->series[size_t(nSeries)];
    const TcvChartSeries &data = d->Data(s);
    d->PointAdded(s, std::max({data.Points().size(), data.Values().size(), data.Slices().size()}) - 1);
}

QStringList TcvReportGraph::LegendTexts() const
{
    // Changes only mark the chart dirty, so the legend may lag behind the figures until a flush.
    // The other legend getters flush for the same reason.
    d->Flush();
    QStringList texts;
    for (const auto &entry : d->legend->Entries())
        texts << entry.text;
    return texts;
}

QStringList TcvReportGraph::XLabels() const
{
    QStringList labels;
    // Read straight from the full figures, so no flush is needed.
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

QString TcvReportGraph::LegendStoreAt(const QPointF &aViewPos) const
{
    if (!OpensStores())
        return {};
    d->Flush();
    // The point goes from view to scene to legend coordinates. It is rounded first because
    // mapToScene takes whole pixels.
    const QPointF at = d->legend->mapFromScene(d->view->mapToScene(aViewPos.toPoint()));
    const int entry = d->legend->EntryAt(at);
    // EntryAt gives a negative index where no entry lies; it must be tested before the cast to
    // size_t.
    return entry < 0 ? QString() : d->legend->Entries()[size_t(entry)].key;
}

QList<std::pair<QString, QString>> TcvReportGraph::LegendStores() const
{
    QList<std::pair<QString, QString>> stores;
    if (!OpensStores())
        return stores;
    d->Flush();
    // Entries without a key stand for no single store and are left out, just as OpenStore ignores
    // an empty code.
    for (const auto &entry : d->legend->Entries())
        if (!entry.key.isEmpty())
            stores.append({entry.key, entry.text});
    return stores;
}

bool TcvReportGraph::LegendBelow() const
{
    d->Flush();
    return d->legendBelow;
}

// Unlike LegendStoreAt, this answers whether or not the panel opens stores.
QString TcvReportGraph::LegendTipAt(const QPointF &aViewPos) const
{
    d->Flush();
    const QPointF at = d->legend->mapFromScene(d->view->mapToScene(aViewPos.toPoint()));
    const int entry = d->legend->EntryAt(at);
    return entry < 0 ? QString() : d->legend->Entries()[size_t(entry)].tip;
}

QStringList TcvReportGraph::LegendNotes() const
{
    d->Flush();
    QStringList notes;
    for (const auto &entry : d->legend->Entries())
        if (!entry.tip.isEmpty())
            notes << entry.text + QStringLiteral(": ") + entry.tip;
    return notes;
}

void TcvReportGraph::StoreOpenerSet()
{
    // Mouse moves without a pressed button are reported only while tracking is on; they matter
    // only when entries can be opened.
    d->view->setMouseTracking(OpensStores());
}

// The base comes first, as it stores the factor and scales the title band that the new layout
// builds on. Fonts and pens follow, then the size, and the closing flush brings the chart up to
// date before the call returns.
void TcvReportGraph::SetScaleFactor(float x)
{
    TcvReportBase::SetScaleFactor(x);
    d->scale = x;
    for (QAbstractAxis *axis : d->chart->axes())
        d->ApplyAxisFonts(axis);
    // A series has no line before its first flush or when it is drawn another way, so the pointer
    // is checked.
    for (const Impl::Series &s : d->series)
        if (s.line)
            s.line->setPen(d->LinePen(s));
    const float width = kGraphWidth * x;
    SetSize(FViewWidth > 0 ? std::min(width, FViewWidth) : width, kGraphHeight * x);
    d->MarkDirty();
    d->Flush();
}

void TcvReportGraph::SetViewWidth(float nWidth)
{
    // A negative width counts as 0, meaning no limit. With a scaled width of 900, a room of 400
    // gives 400 and a room of 1200 leaves 900.
    FViewWidth = std::max(0.0f, nWidth);
    const float width = kGraphWidth * ScaleFactor();
    const float wanted = FViewWidth > 0 ? std::min(width, FViewWidth) : width;
    if (wanted != Width())
        SetWidth(wanted);
    // The legend's place and the panel's height follow the width; whoever places the
    // panel reads the height right after.
    d->Refit();
}

QWidget *TcvReportGraph::FocusWidget() const
{
    // The view takes the focus here, not the root that the base would offer. Asking for it also
    // flushes pending changes.
    return ChartView();
}

void TcvReportGraph::AddMenuActions(QMenu &menu)
{
    if (!menu.isEmpty())
        menu.addSeparator();
    // The menu only refers to the action, which the view owns. If the panel goes while the menu is
    // open, the entry disappears with it.
    menu.addAction(d->actShowAsTable);
}

QAction *TcvReportGraph::ShowAsTableAction() const
{
    return d->actShowAsTable;
}

QChart *TcvReportGraph::Chart() const
{
    // Callers get the component itself, so pending series and points must be in it before it is
    // handed out.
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
    // The constructor gets here through SetSize before the view exists.
    if (!d || !d->view)
        return;
    const float top = TitleDockHeight();
    // The view fills what the title band leaves: a height of 300 with a band of 40 puts it at 40
    // and makes it 260 high, or the full 300 with the band hidden. A band taller than the panel
    // gives 0, not a negative height.
    d->view->setGeometry(PixelRect(QRectF(0, top, Width(), std::max(0.0f, Height() - top))));
}
