#pragma once
// The figures of a chart panel: its kind, axis titles, and series with their labels and
// values (line points, stacked bar values, pie slices), as the builders add them.

#include "panels/model/figures.h"

#include <QCoreApplication>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class TcvGridFigures;

class TcvChartSeries
{
public:
    struct Slice
    {
        QString title;
        double value = 0;
        QString key; // the store it stands for; empty for none
    };

    TcvSeriesType Kind() const { return FKind; }
    const QString &Title() const { return FTitle; }
    // A line's points, in the order added.
    const std::vector<QPointF> &Points() const { return FPoints; }
    // A bar series' values, one per position 0, 1, 2 ...
    const std::vector<double> &Values() const { return FValues; }
    // A pie's slices as added, before small ones are drawn combined.
    const std::vector<Slice> &Slices() const { return FSlices; }
    // What the series stands for, independent of its title (a store's code); empty when
    // not set. Comparisons match series by it.
    const QString &Key() const { return FKey; }
    // The series this one shows on the day compared with (drawn dashed or lighter in its
    // colour); -1 for a series of the chart's own day.
    int ComparisonOf() const { return FComparisonOf; }
    bool IsComparison() const { return FComparisonOf >= 0; }
    // What the title leaves out (the rest's line is their average, not their sum): the
    // legend entry's tooltip and what a screen reader adds to it. Empty for most series.
    const QString &Note() const { return FNote; }

private:
    friend class TcvChartFigures;
    TcvSeriesType FKind = TcvSeriesType::Line;
    int FComparisonOf = -1;
    QString FKey;
    QString FTitle;
    QString FNote;
    std::vector<QPointF> FPoints;
    std::vector<double> FValues;
    std::vector<Slice> FSlices;
};

// What a view of a chart's figures hears of their changes while it shows them.
class TcvChartFiguresObserver
{
public:
    virtual void XTitleChanged() = 0;
    virtual void YTitleChanged() = 0;
    virtual void SeriesAdded(int nSeries) = 0;
    // The series' last point, value or slice is new.
    virtual void PointAdded(int nSeries) = 0;
    virtual void LegendTitleChanged() = 0;

protected:
    ~TcvChartFiguresObserver() = default;
};

class TcvChartFigures final : public TcvFigures
{
public:
    // How a pie's slice values are shown (with the trailing blank before the label).
    static const QString &SliceValuePattern();

    TcvChartFigures() : TcvFigures(TcvFiguresKind::Chart) {}

    // The kind of series AddSeries creates; existing series keep their kind.
    TcvSeriesType Style() const { return FStyle; }
    void SetStyle(TcvSeriesType nStyle) { FStyle = nStyle; }
    const QString &XTitle() const { return FXTitle; }
    void SetXTitle(const QString &sTitle);
    const QString &YTitle() const { return FYTitle; }
    void SetYTitle(const QString &sTitle);
    // The title over the legend's entries: what a pie's slices are ("Stores" unless set).
    const QString &LegendTitle() const { return FLegendTitle; }
    void SetPieLegendTitle(const QString &sTitle);

    // Returns the new series' index.
    int AddSeries(const QString &sTitle);
    // A series of the same kind as series nOf showing it on the day compared with;
    // returns its index, -1 for an invalid nOf.
    int AddComparisonSeries(int nOf, const QString &sTitle);
    void SetSeriesKey(int nSeries, const QString &sKey);
    int SeriesCount() const { return int(FSeries.size()); }
    const std::vector<TcvChartSeries> &Series() const { return FSeries; }
    // Invalid series indexes are ignored. The label is shown along the x axis. A bar
    // stands at its series' next position, a pie slice takes the label as its title.
    void AddXY(int nSeries, const QString &sLabel, double axisX, double axisY);
    // The point takes the series' next x position: 0, 1, 2 ...
    void AddY(int nSeries, const QString &sLabel, double axisY);
    // Adds a slice to series 0, creating that series on an empty chart. sKey: the store
    // the slice stands for.
    void AddPieSlice(const QString &sTitle, double nValue, const QString &sKey = {});
    // The x labels given with the points, by x (bars: by position); the first label
    // given for an x stands.
    const std::map<double, QString> &XLabels() const { return FXLabels; }
    // What an x stands for (an hour of the business day), whatever its label reads: a
    // bar's position says nothing of its hour. Empty where not set.
    const std::map<double, QString> &XKeys() const { return FXKeys; }
    void SetXKey(double x, const QString &sKey) { FXKeys[x] = sKey; }
    bool IsPie() const { return !FSeries.empty() && FSeries.front().Kind() == TcvSeriesType::Pie; }

    // The figures as a table: one row per x label (or per pie slice, in the order
    // added, none combined), one column per series; empty where a series has no point.
    // Values are written with pattern.
    struct Table
    {
        QString corner; // what the rows are: the x axis title, or "Stores" for a pie
        QStringList columns;
        QStringList rows;
        std::vector<std::vector<std::optional<double>>> values; // [row][column]
        QString pattern;
    };
    Table FigureTable() const;
    // That table as a grid's figures ("Show as table"): the labels under the corner,
    // a column per series, every value an exact amount in the table's pattern.
    std::unique_ptr<TcvGridFigures> TableFigures() const;
    // What a screen reader says of the chart: every slice with its value, or each
    // series with its total.
    QString Description() const;

    // Every chart of a page, line, bar or pie, draws at most this many stores alone once
    // it has more than kSummariseAbove: the largest by total (the first of equal ones),
    // and the rest as one series or slice named OtherStoresTitle. So the charts of one
    // page draw the same stores and name the rest alike.
    static constexpr int kStoresDrawnAlone = 10;
    // Up to this many, every store is drawn (a pie still combines its small slices).
    static constexpr int kSummariseAbove = kStoresDrawnAlone + 2;
    // "Other stores (N)".
    static QString OtherStoresTitle(int nStores);
    // Which of these totals are drawn alone, by the rule above.
    static std::vector<bool> DrawnAlone(const std::vector<double> &totals);

    // A line or bar chart of more than kSummariseAbove series is drawn as its
    // kStoresDrawnAlone largest series by total, in their own order, and one series for
    // the rest: bars stack their sum; a line draws their average, which its note says.
    // The figures keep every series, so tables and files show them all. Pies combine
    // their slices as they are drawn.
    struct Summary
    {
        std::unique_ptr<TcvChartFigures> figures;
        std::vector<int> sources; // per series of the summary: its index here; -1 for the rest
    };
    std::optional<Summary> Summarised() const;

    void SetObserver(TcvChartFiguresObserver *observer) { FObserver = observer; }

private:
    int AppendSeries(TcvChartSeries series);

    TcvSeriesType FStyle = TcvSeriesType::Line;
    QString FXTitle, FYTitle, FLegendTitle;
    QString FPieLegendTitle = QCoreApplication::translate("TcvChartFigures", "Stores");
    std::vector<TcvChartSeries> FSeries;
    std::map<double, QString> FXLabels;
    std::map<double, QString> FXKeys;
    TcvChartFiguresObserver *FObserver = nullptr;
};
