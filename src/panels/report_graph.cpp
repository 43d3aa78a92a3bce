#include "panels/report_graph.h"

#include "panels/number_format.h"
#include "panels/panel_controls.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

using tdc::panels::PixelRect;

namespace {

constexpr float kGraphWidth = 700;
constexpr float kGraphHeight = 400;
const QString kSliceValuePattern = QStringLiteral("$#,##0.00 ");
const QString kLegendTitle = QStringLiteral("Stores");
const QString kCombinedSliceLabel = QStringLiteral("Other");
// More x labels than this do not fit side by side at the base width: they stand upright.
constexpr qsizetype kLevelLabelsAtMost = 12;

void FitLabels(QAbstractAxis *axis, qsizetype nLabels)
{
    axis->setLabelsAngle(nLabels > kLevelLabelsAtMost ? -90 : 0);
}

QColor PaletteColor(qsizetype i)
{
    const auto &palette = TcvReportGraph::PiePalette();
    return QColor::fromRgb(palette[size_t(i) % palette.size()]);
}

// A title over the legend's entries. The legend lays its entries out itself, so
// the title finds them when it is painted and stands just above them.
class LegendHeading final : public QGraphicsItem
{
public:
    explicit LegendHeading(QLegend *aLegend) : QGraphicsItem(aLegend), FLegend(aLegend)
    {
        QObject::connect(aLegend, &QGraphicsWidget::geometryChanged, aLegend, [this] { prepareGeometryChange(); });
    }

    const QString &Text() const { return FText; }
    void SetText(const QString &sText)
    {
        if (sText == FText)
            return;
        FText = sText;
        // Keep the entries clear of the title's line.
        qreal left = 0, top = 0, right = 0, bottom = 0;
        FLegend->getContentsMargins(&left, &top, &right, &bottom);
        FLegend->setContentsMargins(left, LineHeight(), right, bottom);
        update();
    }

    QRectF boundingRect() const override { return FLegend->rect(); }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        QRectF entries;
        for (const QGraphicsItem *child : FLegend->childItems())
            if (child != this && child->isVisible())
                entries |= child->mapRectToParent(child->childrenBoundingRect());
        const QRectF bounds = FLegend->rect();
        const qreal left = entries.isEmpty() ? bounds.left() : entries.left();
        const qreal top = std::max(bounds.top(), (entries.isEmpty() ? bounds.top() : entries.top()) - LineHeight());
        p->setFont(Font());
        p->setPen(FLegend->labelColor());
        p->drawText(QRectF(left, top, bounds.right() - left, LineHeight()), Qt::AlignLeft | Qt::AlignVCenter, FText);
    }

private:
    QFont Font() const
    {
        QFont font = FLegend->font();
        font.setBold(true);
        return font;
    }
    qreal LineHeight() const { return QFontMetricsF(Font()).height() + 4; }

    QLegend *FLegend;
    QString FText;
};

} // namespace

struct TcvReportGraph::Impl
{
    struct PieSlice
    {
        QString title;
        double value;
    };
    struct Series
    {
        TcvSeriesType kind;
        QLineSeries *line = nullptr;
        QBarSet *bar = nullptr;
        QPieSeries *pie = nullptr;
        std::vector<PieSlice> slices; // as added, before small ones are combined
    };

    QChartView *view = nullptr;
    QChart *chart = nullptr;
    std::vector<Series> series;
    QString xTitle, yTitle;

    QValueAxis *yAxis = nullptr;
    QCategoryAxis *lineAxis = nullptr; // x labels of line series, placed on their x values
    std::map<double, QString> lineLabels;
    double lineMinY = std::numeric_limits<double>::infinity();
    double lineMaxY = -std::numeric_limits<double>::infinity();
    QStackedBarSeries *stack = nullptr; // bar series stack as the sets of one Qt series
    QBarCategoryAxis *barAxis = nullptr;
    std::vector<double> stackUp, stackDown; // per bar position: sum of positive and of negative values
    LegendHeading *legendTitle = nullptr;

    QValueAxis *YAxis()
    {
        if (!yAxis) {
            yAxis = new QValueAxis;
            yAxis->setTitleText(yTitle);
            chart->addAxis(yAxis, Qt::AlignLeft);
        }
        return yAxis;
    }

    void UpdateValueRange()
    {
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
        YAxis()->setRange(lo, hi);
        yAxis->applyNiceNumbers();
        // Whole steps need no decimals: 500, not 500.0.
        const double step = (yAxis->max() - yAxis->min()) / std::max(1, yAxis->tickCount() - 1);
        yAxis->setLabelFormat(step >= 1 && step == std::floor(step) ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    }

    void AddLinePoint(Series &s, const QString &sLabel, double x, double y)
    {
        s.line->append(x, y);
        lineMinY = std::min(lineMinY, y);
        lineMaxY = std::max(lineMaxY, y);
        if (lineLabels.emplace(x, sLabel).second) {
            // Category ends must come in ascending order: lay them out anew.
            for (const QString &label : lineAxis->categoriesLabels())
                lineAxis->remove(label);
            for (const auto &[value, label] : lineLabels)
                lineAxis->append(label, value);
            const double first = lineLabels.begin()->first;
            const double last = lineLabels.rbegin()->first;
            lineAxis->setStartValue(first);
            FitLabels(lineAxis, qsizetype(lineLabels.size()));
            if (first == last)
                lineAxis->setRange(first - 0.5, last + 0.5);
            else
                lineAxis->setRange(first, last);
        }
        UpdateValueRange();
    }

    void AddBarValue(Series &s, const QString &sLabel, double y)
    {
        s.bar->append(y);
        const size_t index = size_t(s.bar->count() - 1);
        if (index >= stackUp.size()) {
            stackUp.resize(index + 1, 0);
            stackDown.resize(index + 1, 0);
        }
        (y >= 0 ? stackUp : stackDown)[index] += y;
        if (qsizetype(index) >= barAxis->count()) {
            barAxis->append(sLabel);
            FitLabels(barAxis, barAxis->count());
        }
        UpdateValueRange();
    }

    void AddSlice(Series &s, const QString &sTitle, double nValue)
    {
        s.slices.push_back({sTitle, nValue});
        double total = 0;
        for (const PieSlice &slice : s.slices)
            total += slice.value;
        // Grouping depends on the total, so every slice is placed anew.
        s.pie->clear();
        double combined = 0;
        bool boAnyCombined = false;
        auto append = [&](const QString &title, double value, const QColor &color) {
            auto *slice = s.pie->append(FormatNumber(kSliceValuePattern, value) + title, value);
            slice->setColor(color);
            slice->setPen(Qt::NoPen);
        };
        for (size_t i = 0; i < s.slices.size(); ++i) {
            const PieSlice &slice = s.slices[i];
            if (slice.value * 100 < kCombinedBelowPercent * total) {
                combined += slice.value;
                boAnyCombined = true;
            } else {
                append(slice.title, slice.value, PaletteColor(qsizetype(i)));
            }
        }
        if (boAnyCombined)
            append(kCombinedSliceLabel, combined, QColor::fromRgb(tdc::panels::kSilver));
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
    : TcvReportBase(aLayout, nScaleFactor), d(std::make_unique<Impl>())
{
    SetSize(kGraphWidth * nScaleFactor, kGraphHeight * nScaleFactor);

    d->view = new QChartView(MainLayout());
    d->view->setObjectName(QStringLiteral("Chart"));
    d->view->setAttribute(Qt::WA_TransparentForMouseEvents);
    d->view->setInteractive(false);
    d->view->setFocusPolicy(Qt::NoFocus);
    d->view->setFrameShape(QFrame::NoFrame);
    d->view->setRenderHint(QPainter::Antialiasing);
    d->view->setBackgroundBrush(Qt::white);
    d->chart = d->view->chart();
    d->chart->setBackgroundBrush(Qt::white);
    d->chart->setBackgroundPen(Qt::NoPen);
    d->chart->setBackgroundRoundness(0);
    d->chart->setDropShadowEnabled(false);
    d->chart->layout()->setContentsMargins(0, 0, 0, 0);
    d->chart->legend()->setAlignment(Qt::AlignRight);
    d->chart->legend()->setBackgroundVisible(false);
    d->chart->legend()->setInteractive(false);
    AlignControls();
    d->view->show();
}

TcvReportGraph::~TcvReportGraph()
{
    if (WidgetsAlive())
        delete d->view;
}

QString TcvReportGraph::XTitle() const
{
    return d->xTitle;
}

void TcvReportGraph::SetXTitle(const QString &sTitle)
{
    d->xTitle = sTitle;
    if (d->lineAxis)
        d->lineAxis->setTitleText(sTitle);
    if (d->barAxis)
        d->barAxis->setTitleText(sTitle);
}

QString TcvReportGraph::YTitle() const
{
    return d->yTitle;
}

void TcvReportGraph::SetYTitle(const QString &sTitle)
{
    d->yTitle = sTitle;
    if (d->yAxis)
        d->yAxis->setTitleText(sTitle);
}

int TcvReportGraph::AddSeries(const QString &sTitle)
{
    Impl::Series s{FStyle};
    const QColor color = PaletteColor(qsizetype(d->series.size()));
    switch (FStyle) {
    case TcvSeriesType::Line:
        if (!d->lineAxis) {
            d->lineAxis = new QCategoryAxis;
            d->lineAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
            d->lineAxis->setTitleText(d->xTitle);
            d->chart->addAxis(d->lineAxis, Qt::AlignBottom);
        }
        s.line = new QLineSeries;
        s.line->setName(sTitle);
        s.line->setPen(QPen(color, 2));
        d->chart->addSeries(s.line);
        s.line->attachAxis(d->lineAxis);
        s.line->attachAxis(d->YAxis());
        break;
    case TcvSeriesType::StackedBar:
        if (!d->stack) {
            d->barAxis = new QBarCategoryAxis;
            d->barAxis->setTitleText(d->xTitle);
            d->chart->addAxis(d->barAxis, Qt::AlignBottom);
            d->stack = new QStackedBarSeries;
            d->stack->setLabelsVisible(false);
            d->chart->addSeries(d->stack);
            d->stack->attachAxis(d->barAxis);
            d->stack->attachAxis(d->YAxis());
        }
        s.bar = new QBarSet(sTitle);
        s.bar->setColor(color);
        s.bar->setPen(Qt::NoPen);
        d->stack->append(s.bar);
        break;
    case TcvSeriesType::Pie:
        s.pie = new QPieSeries;
        s.pie->setName(sTitle);
        d->chart->addSeries(s.pie);
        break;
    }
    d->series.push_back(std::move(s));
    return int(d->series.size()) - 1;
}

int TcvReportGraph::SeriesCount() const
{
    return int(d->series.size());
}

void TcvReportGraph::AddXY(int nSeries, const QString &sLabel, double axisX, double axisY)
{
    if (nSeries < 0 || nSeries >= SeriesCount())
        return;
    Impl::Series &s = d->series[size_t(nSeries)];
    switch (s.kind) {
    case TcvSeriesType::Line:
        d->AddLinePoint(s, sLabel, axisX, axisY);
        break;
    case TcvSeriesType::StackedBar:
        // Bars stand at the positions of their categories: 0, 1, 2 ...
        d->AddBarValue(s, sLabel, axisY);
        break;
    case TcvSeriesType::Pie:
        d->AddSlice(s, sLabel, axisY);
        break;
    }
}

void TcvReportGraph::AddY(int nSeries, const QString &sLabel, double axisY)
{
    if (nSeries < 0 || nSeries >= SeriesCount())
        return;
    const Impl::Series &s = d->series[size_t(nSeries)];
    AddXY(nSeries, sLabel, s.line ? double(s.line->count()) : 0, axisY);
}

void TcvReportGraph::AddPieSlice(const QString &sTitle, double nValue)
{
    if (d->series.empty())
        AddSeries(QString());
    AddY(0, sTitle, nValue);
    if (d->series.front().kind != TcvSeriesType::Pie)
        return;
    if (!d->legendTitle)
        d->legendTitle = new LegendHeading(d->chart->legend());
    d->legendTitle->SetText(kLegendTitle);
}

QString TcvReportGraph::LegendTitle() const
{
    return d->legendTitle ? d->legendTitle->Text() : QString();
}

void TcvReportGraph::SetScaleFactor(float x)
{
    TcvReportBase::SetScaleFactor(x);
    SetSize(kGraphWidth * x, kGraphHeight * x);
}

QChart *TcvReportGraph::Chart() const
{
    return d->chart;
}

QChartView *TcvReportGraph::ChartView() const
{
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
