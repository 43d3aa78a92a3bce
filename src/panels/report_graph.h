#pragma once
// The chart panel: a chart under the title band, for line, stacked bar and pie charts.

#include "panels/report_base.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QChart;
class QChartView;

enum class TcvSeriesType { Line, StackedBar, Pie };

class TcvReportGraph final : public TcvReportBase
{
public:
    // Colours that pie slices take, in the order they are added.
    static const std::array<QRgb, 15> &PiePalette();
    // Slices below this share of the pie's total are drawn as one combined slice.
    static constexpr double kCombinedBelowPercent = 3;

    TcvReportGraph(QWidget *aLayout, float nScaleFactor);
    ~TcvReportGraph() override;

    // The kind of series AddSeries creates; existing series keep their kind.
    TcvSeriesType Style() const { return FStyle; }
    void SetStyle(TcvSeriesType nStyle) { FStyle = nStyle; }
    QString XTitle() const;
    void SetXTitle(const QString &sTitle);
    QString YTitle() const;
    void SetYTitle(const QString &sTitle);

    // Returns the new series' index.
    int AddSeries(const QString &sTitle);
    int SeriesCount() const;
    // Invalid series indexes are ignored. The label is shown along the x axis.
    void AddXY(int nSeries, const QString &sLabel, double axisX, double axisY);
    // The point takes the series' next x position: 0, 1, 2 ...
    void AddY(int nSeries, const QString &sLabel, double axisY);
    // Adds a slice to series 0, creating that series on an empty chart.
    void AddPieSlice(const QString &sTitle, double nValue);

    // The title over the legend's entries: what a pie's slices are ("Stores" unless set).
    QString LegendTitle() const;
    void SetPieLegendTitle(const QString &sTitle);
    // The legend: one entry per line or bar series, or per drawn pie slice (the
    // combined one included) followed by the slices below zero, which a pie cannot
    // show. Entries fill columns at the right of the chart, so all of them stay
    // readable; their places are in the chart view's coordinates.
    QStringList LegendTexts() const;
    // The x labels given with the points, in x order (bars: in position order). When
    // they outnumber the room, the axis shows every second (third ...) one of them.
    QStringList XLabels() const;
    QList<QRectF> LegendRects() const;

    void SetScaleFactor(float x) override;
    void ReplaceWithImage() override {}
    // The width the panel may take on the page; 0 (the default) = its own width. A
    // narrower room narrows the chart, which lays itself out anew.
    void SetViewWidth(float nWidth);

    QChart *Chart() const;
    QChartView *ChartView() const;

    // The chart's figures as a table: one row per x label (or per pie slice, in the
    // order added, none combined), one column per series; empty where a series has no
    // point. Values are written with pattern.
    struct FigureTable
    {
        QString corner; // what the rows are: the x axis title, or "Stores" for a pie
        QStringList columns;
        QStringList rows;
        std::vector<std::vector<std::optional<double>>> values; // [row][column]
        QString pattern;
    };
    FigureTable Figures() const;
    // What a screen reader says of the chart: every slice with its value, or each
    // series with its total.
    QString FiguresDescription() const;
    // The context-menu entry that shows the figures as a grid in a dialog.
    QAction *ShowAsTableAction() const;
    // The graph whose chart view w is; nullptr for any other widget.
    static TcvReportGraph *OfChartView(const QObject *w);

protected:
    void AlignControls() override;
    void AddMenuActions(QMenu &menu) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    TcvSeriesType FStyle = TcvSeriesType::Line;
    float FViewWidth = 0;
};
