#pragma once
// The chart panel: a chart under the title band, for line, stacked bar and pie charts.

#include "panels/model/chart_figures.h"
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

class TcvReportGraph final : public TcvReportBase, private TcvChartFiguresObserver
{
public:
    // Colours that pie slices take, in the order they are added.
    static const std::array<QRgb, 15> &PiePalette();
    // Slices below this share of the pie's total are drawn as one combined slice.
    static constexpr double kCombinedBelowPercent = 3;

    // A chart of figures of its own, filled through the calls below.
    TcvReportGraph(QWidget *aLayout, float nScaleFactor);
    // Shows the figures a builder filled; the calls below go on filling them.
    TcvReportGraph(QWidget *aLayout, float nScaleFactor, std::unique_ptr<TcvChartFigures> figures);
    ~TcvReportGraph() override;

    const TcvChartFigures &Figures() const { return *FFigures; }

    // The figures' own calls (see TcvChartFigures).
    TcvSeriesType Style() const { return FFigures->Style(); }
    void SetStyle(TcvSeriesType nStyle) { FFigures->SetStyle(nStyle); }
    const QString &XTitle() const { return FFigures->XTitle(); }
    void SetXTitle(const QString &sTitle) { FFigures->SetXTitle(sTitle); }
    const QString &YTitle() const { return FFigures->YTitle(); }
    void SetYTitle(const QString &sTitle) { FFigures->SetYTitle(sTitle); }
    int AddSeries(const QString &sTitle) { return FFigures->AddSeries(sTitle); }
    int SeriesCount() const { return FFigures->SeriesCount(); }
    void AddXY(int nSeries, const QString &sLabel, double axisX, double axisY)
    {
        FFigures->AddXY(nSeries, sLabel, axisX, axisY);
    }
    void AddY(int nSeries, const QString &sLabel, double axisY) { FFigures->AddY(nSeries, sLabel, axisY); }
    void AddPieSlice(const QString &sTitle, double nValue) { FFigures->AddPieSlice(sTitle, nValue); }
    const QString &LegendTitle() const { return FFigures->LegendTitle(); }
    void SetPieLegendTitle(const QString &sTitle) { FFigures->SetPieLegendTitle(sTitle); }
    // The legend: one entry per line or bar series, or per drawn pie slice (the
    // combined one included) followed by the slices below zero, which a pie cannot
    // show. Entries fill columns at the right of the chart, or, in a panel narrower
    // than 600 units (a phone's) or when they would crowd the plot, rows under it, the
    // panel growing by their height; every text is at least the body text's size. Their
    // places are in the chart view's coordinates.
    QStringList LegendTexts() const;
    // The x labels given with the points, in x order (bars: in position order). When
    // they outnumber the room, the axis shows every second (third ...) one of them.
    QStringList XLabels() const;
    QList<QRectF> LegendRects() const;
    // The store of the legend entry at a point of the chart view; empty for none, and
    // while the panel opens no store.
    QString LegendStoreAt(const QPointF &aViewPos) const;
    // The legend's stores as (code, name), in legend order; none while the panel opens
    // no store.
    QList<std::pair<QString, QString>> LegendStores() const;
    // Whether the legend stands under the plot rather than at its right.
    bool LegendBelow() const;
    // The tooltip of the legend entry at a point of the chart view: its note (the rest's
    // line is their average); empty for none.
    QString LegendTipAt(const QPointF &aViewPos) const;
    // "entry: note" for each legend entry with a note, in legend order.
    QStringList LegendNotes() const;

    void SetScaleFactor(float x) override;
    void ReplaceWithImage() override {}
    // The width the panel may take on the page; 0 (the default) = its own width. A
    // narrower room narrows the chart, which lays itself out anew.
    void SetViewWidth(float nWidth) override;
    QWidget *FocusWidget() const override;

    QChart *Chart() const;
    QChartView *ChartView() const;

    // The context-menu entry that shows the figures as a grid in a dialog.
    QAction *ShowAsTableAction() const;

protected:
    void AlignControls() override;
    void AddMenuActions(QMenu &menu) override;
    void StoreOpenerSet() override;

private:
    // TcvChartFiguresObserver: the figures changed.
    void XTitleChanged() override;
    void YTitleChanged() override;
    void SeriesAdded(int nSeries) override;
    void PointAdded(int nSeries) override;
    void LegendTitleChanged() override;

    struct Impl;
    TcvChartFigures *FFigures;
    std::unique_ptr<Impl> d;
    float FViewWidth = 0;
};
