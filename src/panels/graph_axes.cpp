// The chart panel's axes: the value axis at the left and its range, the category
// axis at the bottom and which of its labels show, and their fonts.

#include "panels/graph_impl.h"
#include "panels/panel_controls.h"

#include <QFontMetricsF>
#include <QGraphicsLayout>

#include <algorithm>
#include <cmath>

using namespace tdc::panels::graph;

void TcvReportGraph::Impl::ApplyAxisFonts(QAbstractAxis *axis) const
{
    axis->setLabelsFont(TextFont());
    axis->setTitleFont(UnitFont(kLabelFontSize * scale, view, true));
}

void TcvReportGraph::Impl::ApplyAxisColours(QAbstractAxis *axis)
{
    if (!lightAxisLook)
        lightAxisLook = AxisLook{axis->labelsBrush(), axis->titleBrush(), axis->linePen(), axis->gridLinePen(),
                                 axis->minorGridLinePen()};
    AxisLook look = *lightAxisLook;
    const TcvSchemeColours &colours = SchemeColours(view->palette());
    if (colours.ChartAxis.isValid()) {
        look.labels = colours.Text;
        look.title = colours.Text;
        look.line.setColor(colours.ChartAxis);
        look.grid.setColor(colours.ChartGrid);
        look.minorGrid.setColor(colours.ChartGrid);
    }
    axis->setLabelsBrush(look.labels);
    axis->setTitleBrush(look.title);
    axis->setLinePen(look.line);
    axis->setGridLinePen(look.grid);
    axis->setMinorGridLinePen(look.minorGrid);
}

QValueAxis *TcvReportGraph::Impl::YAxis()
{
    if (!yAxis) {
        yAxis = new QValueAxis;
        yAxis->setTitleText(figures->YTitle());
        ApplyAxisFonts(yAxis);
        chart->addAxis(yAxis, Qt::AlignLeft);
        ApplyAxisColours(yAxis);
        UpdateValueRange();
        Anchor(yAxis);
    }
    return yAxis;
}

QCategoryAxis *TcvReportGraph::Impl::XAxis()
{
    if (!xAxis) {
        xAxis = new QCategoryAxis;
        xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        xAxis->setTitleText(figures->XTitle());
        ApplyAxisFonts(xAxis);
        // A range of its own, so that an empty chart still draws the axis and its title.
        xAxis->setRange(0, 1);
        chart->addAxis(xAxis, Qt::AlignBottom);
        ApplyAxisColours(xAxis);
        Anchor(xAxis);
        ShowXLabels();
    }
    return xAxis;
}

void TcvReportGraph::Impl::Anchor(QAbstractAxis *axis)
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

void TcvReportGraph::Impl::DropAnchor()
{
    if (!axisAnchor)
        return;
    chart->removeSeries(axisAnchor);
    delete axisAnchor;
    axisAnchor = nullptr;
}

void TcvReportGraph::Impl::NoteXLabels()
{
    if (XLabels().size() != xLabelsKnown) {
        xLabelsKnown = XLabels().size();
        xLabelsMoved = true;
    }
}

void TcvReportGraph::Impl::PlaceXLabels()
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

void TcvReportGraph::Impl::ShowXLabels()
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

void TcvReportGraph::Impl::UpdateValueRange()
{
    if (!yAxis)
        return;
    double lo = 0, hi = 0;
    if (lineMinY <= lineMaxY) {
        lo = std::min(lo, lineMinY);
        hi = std::max(hi, lineMaxY);
    }
    for (const auto *up : {&stackUp, &compareUp})
        for (double v : *up)
            hi = std::max(hi, v);
    for (const auto *down : {&stackDown, &compareDown})
        for (double v : *down)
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
