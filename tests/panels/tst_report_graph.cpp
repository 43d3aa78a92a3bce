/*
 * Tests a sales chart panel as line, stacked bar and pie chart by reading back the Qt Charts
 * objects, legend texts and legend rectangles it produces. Figures reach the panel in two ways:
 * added to the live panel one at a time, or filled into a TcvChartFigures that is then moved into
 * the constructor. Tests that look at drawn text or positions first call grab() or show the page,
 * so that the chart is laid out before its scene is read. No test keeps state for the next one
 * except the process-wide default locale, which is put back.
 */
#include "panel_test_helpers.h"

#include "panels/chart_legend.h"
#include "panels/report_graph.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QMenu>
#include <QTest>
#include <QValueAxis>

namespace {

// Gives null both when the chart has no series, since value(0) on an empty list yields a null
// pointer, and when the first series is not a pie. Callers that dereference the result must have
// added a slice first.
QPieSeries *Pie(const TcvReportGraph &graph)
{
    return qobject_cast<QPieSeries *>(graph.Chart()->series().value(0));
}

// Points, bar values and slices of every series of the chart.
int PointCount(const TcvReportGraph &graph)
{
    int n = 0;
    // Stacked bars are a single series with one set per store, so their values have to be counted
    // set by set. Lines are one series per store, and a pie is one series for all its slices. A
    // series of another class adds nothing to the count.
    for (QAbstractSeries *s : graph.Chart()->series()) {
        if (auto *line = qobject_cast<QLineSeries *>(s))
            n += int(line->count());
        else if (auto *bars = qobject_cast<QStackedBarSeries *>(s))
            for (QBarSet *set : bars->barSets())
                n += int(set->count());
        else if (auto *pie = qobject_cast<QPieSeries *>(s))
            n += int(pie->count());
    }
    return n;
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. In each test the page is declared before the panel, so the panel is destroyed
// first.
class tst_ReportGraph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes_data();
    void sizes();
    void chart_isFlatWhiteUntitledAndIgnoresPointer();
    void invalidSeries_addNothing_data();
    void invalidSeries_addNothing();
    void pie_combinesSlicesBelowThreePercent_data();
    void pie_combinesSlicesBelowThreePercent();
    void pie_firstSliceCreatesTheSeries();
    void stackedBars_stackAtOnePosition();
    void line_labelsTheXAxisAtThePointsValues();
    void valueAxis_coversEveryPoint_data();
    void valueAxis_coversEveryPoint();
    void axisTitles_applyBeforeAndAfterSeries();
    void emptyChart_keepsItsAxesAndTitles_data();
    void emptyChart_keepsItsAxesAndTitles();
    void axisLabels_useRegionalSeparators_data();
    void axisLabels_useRegionalSeparators();
    void pie_leavesOutValuesBelowZero();
    void legend_fortyStores_everyEntryReadable_data();
    void legend_fortyStores_everyEntryReadable();
    void legend_followsThePanelsWidth_data();
    void legend_followsThePanelsWidth();
    void manyStores_drawTheLargestAndTheRest_data();
    void manyStores_drawTheLargestAndTheRest();
    void comparison_drawnInTheStoresColour_data();
    void comparison_drawnInTheStoresColour();
};

void tst_ReportGraph::sizes_data()
{
    // The scale can arrive by the constructor or by a later SetScaleFactor; the re-scaled rows
    // start at 1 and must end up with the same sizes as a panel built at that scale.
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("rescaled");
    QTest::newRow("1") << 1.0f << false;
    QTest::newRow("2") << 2.0f << false;
    QTest::newRow("re-scaled to 2") << 2.0f << true;
    QTest::newRow("re-scaled to 0.75") << 0.75f << true;
}

void tst_ReportGraph::sizes()
{
    QFETCH(float, scale);
    QFETCH(bool, rescaled);
    auto page = MakePage();
    TcvReportGraph graph(page.get(), rescaled ? 1 : scale);
    if (rescaled)
        graph.SetScaleFactor(scale);
    QCOMPARE(graph.Width(), 700 * scale);
    QCOMPARE(graph.Height(), 400 * scale);
    QCOMPARE(graph.TitleRect()->height(), qRound(40 * scale));
    // The chart starts where the title band ends and fills the rest of the panel. At 0.75 the
    // panel is 525 by 300, the band is 30 high and the chart is 525 by 270. Pixel geometry is
    // whole numbers, hence the rounding, while Width and Height stay unrounded.
    QCOMPARE(graph.ChartView()->geometry(), QRect(0, qRound(40 * scale), qRound(700 * scale), qRound(360 * scale)));
}

void tst_ReportGraph::chart_isFlatWhiteUntitledAndIgnoresPointer()
{
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1);
    // A new panel is a line chart until SetStyle is called; the tests that set no style depend on
    // this.
    QCOMPARE(graph.Style(), TcvSeriesType::Line);
    QChartView *view = graph.ChartView();
    // The chart ignores the pointer; the panel takes the focus and a context menu.
    QVERIFY(!view->isInteractive());
    QCOMPARE(view->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
    // The panel's menu ends with the chart's own entry.
    std::unique_ptr<QMenu> menu(graph.NewMenu(nullptr));
    // Comparing the whole list also proves that a fresh panel's menu holds nothing besides this
    // entry. The unique_ptr deletes the menu when the test ends.
    QCOMPARE(menu->actions(), QList<QAction *>{graph.ShowAsTableAction()});
    QCOMPARE(view->frameShape(), QFrame::NoFrame);
    QChart *chart = graph.Chart();
    QVERIFY(chart->title().isEmpty());
    QCOMPARE(chart->backgroundBrush().color(), QColor(Qt::white));
    QCOMPARE(chart->backgroundPen().style(), Qt::NoPen);
    // QCOMPARE on doubles allows a relative error, which shrinks to nothing against zero, so only
    // an exact 0.0 passes.
    QCOMPARE(chart->backgroundRoundness(), 0.0);
    QVERIFY(!chart->isDropShadowEnabled());
    QVERIFY(!chart->legend()->isInteractive());
}

void tst_ReportGraph::invalidSeries_addNothing_data()
{
    QTest::addColumn<TcvSeriesType>("style");
    QTest::newRow("line") << TcvSeriesType::Line;
    QTest::newRow("stacked bar") << TcvSeriesType::StackedBar;
    QTest::newRow("pie") << TcvSeriesType::Pie;
}

void tst_ReportGraph::invalidSeries_addNothing()
{
    QFETCH(TcvSeriesType, style);
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1);
    graph.SetStyle(style);
    // Indexes are handed out from 0 in the order of adding, in the pie style as well.
    QCOMPARE(graph.AddSeries(QStringLiteral("A")), 0);
    QCOMPARE(graph.AddSeries(QStringLiteral("B")), 1);
    // With two series the valid indexes are 0 and 1, so 2 is the first one past the end; -1 and
    // 100 lie further out on either side.
    for (int index : {-1, 2, 100}) {
        graph.AddXY(index, QStringLiteral("7am"), 7, 10);
        graph.AddY(index, QStringLiteral("7am"), 10);
    }
    QCOMPARE(PointCount(graph), 0);
    // The counter-check: a valid index does add a point, so the zero before it comes from the bad
    // indexes and not from a chart that takes no points at all.
    graph.AddY(1, QStringLiteral("7am"), 10);
    QCOMPARE(PointCount(graph), 1);
}

void tst_ReportGraph::pie_combinesSlicesBelowThreePercent_data()
{
    // The limit is a share of the total, not an amount. 2 of 100 is 2 percent and is gathered,
    // even as the only small slice, while 3 of 83 is 3.6 percent and keeps its own name.
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QStringList>("shown"); // labels: "$value title"
    QTest::addColumn<QList<int>>("colours"); // palette index per shown slice; -1 for the combined one

    QTest::newRow("2 of 100 combined") << QList<double>{50, 30, 18, 2}
                                       << QStringList{QStringLiteral("$50.00 S0"), QStringLiteral("$30.00 S1"),
                                                      QStringLiteral("$18.00 S2"), QStringLiteral("$2.00 Other")}
                                       << QList<int>{0, 1, 2, -1};
    QTest::newRow("3 of 83 kept") << QList<double>{50, 30, 3}
                                  << QStringList{QStringLiteral("$50.00 S0"), QStringLiteral("$30.00 S1"),
                                                 QStringLiteral("$3.00 S2")}
                                  << QList<int>{0, 1, 2};
    // A later slice raises the total: the 3 falls below 3 percent of 183.
    QTest::newRow("recomputed as slices come") << QList<double>{50, 30, 3, 100}
                                               << QStringList{QStringLiteral("$50.00 S0"), QStringLiteral("$30.00 S1"),
                                                              QStringLiteral("$100.00 S3"), QStringLiteral("$3.00 Other")}
                                               << QList<int>{0, 1, 3, -1};
    // The total is 93.5, so 2 (2.1 percent) and 1.5 (1.6 percent) both fall below the limit and
    // become one slice of 3.50. It goes last, although S0 was added first, and S1 keeps colour 1
    // although it is now drawn first.
    QTest::newRow("small ones gathered") << QList<double>{2, 90, 1.5}
                                         << QStringList{QStringLiteral("$90.00 S1"), QStringLiteral("$3.50 Other")}
                                         << QList<int>{1, -1};
    // Each slice is 10 of 120, or 8.3 percent, so the share rule leaves them alone; the row pins
    // that twelve slices are not yet too many. The empty label list turns the label check off for
    // this row.
    QTest::newRow("twelve drawn") << QList<double>(12, 10.0) << QStringList()
                                  << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Past twelve, the ten largest stand alone, small or not, as on every chart of the
    // page, and the palette wraps.
    QTest::newRow("sixteen: ten largest and the rest")
        << QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}
        << QStringList{QStringLiteral("$7.00 S6"), QStringLiteral("$8.00 S7"), QStringLiteral("$9.00 S8"),
                       QStringLiteral("$10.00 S9"), QStringLiteral("$11.00 S10"), QStringLiteral("$12.00 S11"),
                       QStringLiteral("$13.00 S12"), QStringLiteral("$14.00 S13"), QStringLiteral("$15.00 S14"),
                       QStringLiteral("$16.00 S15"), QStringLiteral("$21.00 Other")}
        << QList<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 0, -1};
    // A company's stores, each far below three percent: not one grey disc.
    QTest::newRow("160 equal stores") << QList<double>(160, 100.0) << QStringList()
                                      << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1};
    // A single slice is the whole pie; the row is there for the thousands separator and the two
    // decimals in the label.
    QTest::newRow("thousands") << QList<double>{1234.5}
                               << QStringList{QStringLiteral("$1,234.50 S0")} << QList<int>{0};
}

void tst_ReportGraph::pie_combinesSlicesBelowThreePercent()
{
    QFETCH(QList<double>, values);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, colours);
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1);
    graph.SetStyle(TcvSeriesType::Pie);
    // The slices go in one by one, so the gathering has to be right again after each of them. In
    // the row with 100 last, S2 stands alone at 3 of 83 and is gathered once the total is 183.
    for (qsizetype i = 0; i < values.size(); ++i)
        graph.AddPieSlice(QStringLiteral("S%1").arg(i), values[i]);

    // Read after the last slice is added, because an added slice can change which ones stand
    // alone.
    const QList<QPieSlice *> slices = Pie(graph)->slices();
    QCOMPARE(slices.size(), colours.size());
    // Rows without labels check the number of slices and their colours only. With 160 equal
    // stores, 0.6 percent each, that still tells which ten stand alone: the first ten added, in
    // colours 0 to 9.
    if (!shown.isEmpty()) {
        QStringList labels;
        for (QPieSlice *slice : slices)
            labels << slice->label();
        QCOMPARE(labels, shown);
    }
    for (qsizetype i = 0; i < slices.size(); ++i) {
        // The colour belongs to the store's place in the order of adding, not to its place among
        // the slices drawn. The row of sixteen expects S6 first in colour 6, and S15 back at
        // colour 0 after S14 in colour 14. Silver marks the combined slice.
        const QRgb expected = colours[i] < 0 ? QRgb(0xFFC0C0C0) : TcvReportGraph::PiePalette()[size_t(colours[i])];
        QCOMPARE(slices[i]->color().rgba(), expected);
        QCOMPARE(slices[i]->pen().style(), Qt::NoPen);
    }
    QCOMPARE(graph.LegendTitle(), QStringLiteral("Stores"));
}

void tst_ReportGraph::pie_firstSliceCreatesTheSeries()
{
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1);
    graph.SetStyle(TcvSeriesType::Pie);
    QCOMPARE(graph.SeriesCount(), 0);
    // The title "Stores" appears only with slices to head; an empty pie has none.
    QVERIFY(graph.LegendTitle().isEmpty());
    graph.AddPieSlice(QStringLiteral("Downtown"), 10);
    QCOMPARE(graph.SeriesCount(), 1);
    // Unlike lines, where each store is a series, the second store must join the existing pie
    // series as a slice.
    QCOMPARE(graph.Chart()->series().size(), 1);
    QVERIFY(Pie(graph));
    graph.AddPieSlice(QStringLiteral("Airport"), 20);
    QCOMPARE(graph.SeriesCount(), 1);
    QCOMPARE(Pie(graph)->count(), 2);
    QCOMPARE(Pie(graph)->sum(), 30.0);
    // The panel starts as a line chart, which shows axes even when empty, so changing to the pie
    // style must leave none behind.
    QVERIFY(graph.Chart()->axes().isEmpty());
}

void tst_ReportGraph::stackedBars_stackAtOnePosition()
{
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1);
    graph.SetStyle(TcvSeriesType::StackedBar);
    const int a = graph.AddSeries(QStringLiteral("Downtown"));
    const int b = graph.AddSeries(QStringLiteral("Airport"));
    graph.AddY(a, QStringLiteral("7am"), 10);
    graph.AddY(b, QStringLiteral("7am"), 5);
    // A zero is a value like any other and takes its place at 8am, so both stores have a bar value
    // for both hours.
    graph.AddY(a, QStringLiteral("8am"), 0);
    graph.AddY(b, QStringLiteral("8am"), 2);

    // Both stores share one QStackedBarSeries with a set each; separate series would stand side by
    // side instead of stacking.
    QCOMPARE(graph.Chart()->series().size(), 1);
    auto *stack = qobject_cast<QStackedBarSeries *>(graph.Chart()->series().front());
    QVERIFY(stack);
    QVERIFY(!stack->isLabelsVisible());
    const QList<QBarSet *> sets = stack->barSets();
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets[0]->label(), QStringLiteral("Downtown"));
    // Values at the same index of the sets form one stack: 10 for Downtown and 5 for Airport at
    // 7am make 15.
    QCOMPARE(sets[0]->at(0) + sets[1]->at(0), 15.0);
    QCOMPARE(sets[0]->pen().style(), Qt::NoPen);
    // Bars stand on positions 0, 1 ... of a category axis labelled with the hours.
    auto *x = qobject_cast<QCategoryAxis *>(graph.Chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(x);
    QCOMPARE(graph.XLabels(), (QStringList{QStringLiteral("7am"), QStringLiteral("8am")}));
    QCOMPARE(x->categoriesLabels(), graph.XLabels());
    // Each bar is centred on its position with half a position on either side. Two hours at 0 and
    // 1 therefore need the range from -0.5 to 1.5; a range from 0 to 1 would cut the outer bars in
    // half.
    QCOMPARE(x->min(), -0.5);
    QCOMPARE(x->max(), 1.5);
    auto *y = qobject_cast<QValueAxis *>(graph.Chart()->axes(Qt::Vertical).value(0));
    QVERIFY(y);
    // The axis must reach the height of the stack, 10 + 5, and not just the tallest single value,
    // 10.
    QVERIFY(y->max() >= 15);
    // With no value below zero the axis starts at exactly 0, so the bars' lengths stay comparable.
    QCOMPARE(y->min(), 0.0);
}

void tst_ReportGraph::line_labelsTheXAxisAtThePointsValues()
{
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1);
    const int a = graph.AddSeries(QStringLiteral("Downtown"));
    const int b = graph.AddSeries(QStringLiteral("Airport"));
    // Hours past midnight continue the count: 25 is plotted after 23.
    graph.AddXY(a, QStringLiteral("11pm"), 23, 40);
    // The label says 1am but the x value is 25, which keeps the point to the right of 11pm;
    // plotted at 1 the line would run back to the left.
    graph.AddXY(a, QStringLiteral("1am"), 25, 10);
    // This point lies left of those already added, and 11pm at 23 is already there from the other
    // store. The axis must therefore sort its labels by x value and list a shared one once.
    graph.AddXY(b, QStringLiteral("7am"), 7, 0);
    graph.AddXY(b, QStringLiteral("11pm"), 23, 35);

    // For lines the index from AddSeries is also the position in the chart's list of series.
    auto *lineA = qobject_cast<QLineSeries *>(graph.Chart()->series()[a]);
    QVERIFY(lineA);
    QCOMPARE(lineA->name(), QStringLiteral("Downtown"));
    QCOMPARE(lineA->at(1), QPointF(25, 10));
    auto *x = qobject_cast<QCategoryAxis *>(graph.Chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(x);
    QCOMPARE(x->categoriesLabels(), (QStringList{QStringLiteral("7am"), QStringLiteral("11pm"), QStringLiteral("1am")}));
    // A category axis sets a label by the value at which its category ends, so this is the point's
    // own x value.
    QCOMPARE(x->endValue(QStringLiteral("11pm")), 23.0);
    // The range runs from the first point to the last, 7 to 25, without the half position that
    // bars get at either end.
    QCOMPARE(x->min(), 7.0);
    QCOMPARE(x->max(), 25.0);

    // A point without an x value takes the series' next position.
    const int c = graph.AddSeries(QStringLiteral("Harbour"));
    graph.AddY(c, QStringLiteral("first"), 1);
    graph.AddY(c, QStringLiteral("second"), 2);
    auto *lineC = qobject_cast<QLineSeries *>(graph.Chart()->series()[c]);
    // Positions count from 0 within the series itself; the points of the other two lines, up to
    // 25, do not move them.
    QCOMPARE(lineC->points(), (QList<QPointF>{{0, 1}, {1, 2}}));
}

void tst_ReportGraph::valueAxis_coversEveryPoint_data()
{
    // Both ways of filling are tested because they differ in when the chart sees the values: one
    // by one as they are added, or all at once when the panel is made.
    QTest::addColumn<TcvSeriesType>("style");
    QTest::addColumn<bool>("filledBefore"); // the figures were filled before the panel was made
    QTest::newRow("lines, added") << TcvSeriesType::Line << false;
    QTest::newRow("lines, filled before") << TcvSeriesType::Line << true;
    QTest::newRow("bars, added") << TcvSeriesType::StackedBar << false;
    QTest::newRow("bars, filled before") << TcvSeriesType::StackedBar << true;
}

// The largest value comes first and the smallest last: the range is that of every
// point, not of each series' last one.
void tst_ReportGraph::valueAxis_coversEveryPoint()
{
    QFETCH(TcvSeriesType, style);
    QFETCH(bool, filledBefore);
    auto page = MakePage();
    auto figures = std::make_unique<TcvChartFigures>();
    figures->SetStyle(style);
    // A generic lambda, since the figures and the panel offer the same AddSeries and AddY without
    // the test relying on a common type.
    const auto fill = [](auto &target) {
        const int a = target.AddSeries(QStringLiteral("Downtown"));
        const int b = target.AddSeries(QStringLiteral("Airport"));
        target.AddY(a, QStringLiteral("7am"), 1250);
        // The lowest value sits in the middle of the first series, so neither a series' first nor
        // its last point gives it away.
        target.AddY(a, QStringLiteral("8am"), -300);
        target.AddY(a, QStringLiteral("9am"), 40);
        target.AddY(b, QStringLiteral("7am"), 900);
        target.AddY(b, QStringLiteral("8am"), 20);
    };
    if (filledBefore)
        fill(*figures);
    // The panel takes over the figures, and the local pointer is null from here on; later values
    // have to go in through the panel.
    auto graph = std::make_unique<TcvReportGraph>(page.get(), 1, std::move(figures));
    if (!filledBefore)
        fill(*graph);

    auto *y = qobject_cast<QValueAxis *>(graph->Chart()->axes(Qt::Vertical).value(0));
    QVERIFY(y);
    // Lines need the largest single value, 1250. Bars need the tallest stack, 1250 + 900 = 2150 at
    // 7am.
    QVERIFY2(y->max() >= (style == TcvSeriesType::Line ? 1250 : 2150), qPrintable(QString::number(y->max())));
    // At 8am the stores have -300 and 20. Bars below zero stack downwards on their own, so the
    // axis has to reach -300 and not the net -280.
    QVERIFY2(y->min() <= -300, qPrintable(QString::number(y->min())));
}

void tst_ReportGraph::axisTitles_applyBeforeAndAfterSeries()
{
    auto page = MakePage();
    // One title is set before the first series and the other after it, for both styles, so a title
    // has to survive the chart's changes as series are added.
    for (TcvSeriesType style : {TcvSeriesType::Line, TcvSeriesType::StackedBar}) {
        TcvReportGraph graph(page.get(), 1);
        graph.SetStyle(style);
        graph.SetXTitle(QStringLiteral("Time"));
        graph.AddSeries(QStringLiteral("A"));
        graph.SetYTitle(QStringLiteral("Dollars"));
        QCOMPARE(graph.XTitle(), QStringLiteral("Time"));
        QCOMPARE(graph.Chart()->axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Time"));
        QCOMPARE(graph.Chart()->axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("Dollars"));
    }
}

void tst_ReportGraph::emptyChart_keepsItsAxesAndTitles_data()
{
    // Two kinds of empty are covered: no series at all, and a store that has a series but no
    // points. With neither is there a value to take an axis range from.
    QTest::addColumn<TcvSeriesType>("style");
    QTest::addColumn<bool>("series"); // one series without points
    QTest::newRow("line") << TcvSeriesType::Line << false;
    QTest::newRow("stacked bar") << TcvSeriesType::StackedBar << false;
    QTest::newRow("line, store without points") << TcvSeriesType::Line << true;
    QTest::newRow("stacked bar, store without points") << TcvSeriesType::StackedBar << true;
}

void tst_ReportGraph::emptyChart_keepsItsAxesAndTitles()
{
    QFETCH(TcvSeriesType, style);
    QFETCH(bool, series);
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1);
    graph.SetStyle(style);
    graph.SetXTitle(QStringLiteral("Time"));
    graph.SetYTitle(QStringLiteral("Dollars"));
    if (series)
        graph.AddSeries(QStringLiteral("Downtown"));
    // Drawing the page makes the chart lay itself out; only then do the text items in its scene
    // show what a user would see.
    page->grab();
    QCOMPARE(graph.Chart()->axes(Qt::Horizontal).size(), 1);
    QCOMPARE(graph.Chart()->axes(Qt::Vertical).size(), 1);
    // The titles are drawn: their text items stand in the chart's scene.
    QStringList shown;
    // Going by the scene and not by titleText() proves that the titles are drawn. Hidden items are
    // skipped, since a title can be set and still not be shown.
    for (const QGraphicsItem *item : graph.ChartView()->scene()->items())
        if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item); text && text->isVisible())
            shown << text->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("Time")) && shown.contains(QStringLiteral("Dollars")), qPrintable(shown.join(u'|')));
}

void tst_ReportGraph::axisLabels_useRegionalSeparators_data()
{
    // The value 1,200,000 puts a label at one million, which shows the thousands separator; the
    // value 1 gives steps smaller than one, which show the decimal separator.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected"); // one of the value axis labels
    QTest::addColumn<QString>("unexpected");
    QTest::newRow("en_US thousands") << QLocale(QLocale::English, QLocale::UnitedStates) << 1200000.0 << "1,000,000"
                                     << "1000000";
    QTest::newRow("de_DE thousands") << QLocale(QLocale::German, QLocale::Germany) << 1200000.0 << "1.000.000"
                                     << "1,000,000";
    QTest::newRow("de_DE decimals") << QLocale(QLocale::German, QLocale::Germany) << 1.0 << "0,80" << "0.80";
}

void tst_ReportGraph::axisLabels_useRegionalSeparators()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QFETCH(QString, unexpected);
    // The default locale is set before the panel exists, so that everything the panel formats
    // comes after the change.
    QLocale::setDefault(locale);
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1);
    graph.SetStyle(TcvSeriesType::StackedBar);
    graph.AddY(graph.AddSeries(QStringLiteral("Downtown")), QStringLiteral("7am"), value);
    page->grab();
    QStringList labels;
    for (const QGraphicsItem *item : graph.ChartView()->scene()->items())
        if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item); text && text->isVisible())
            labels << text->toPlainText();
    // Put back before the checks, because a failed QVERIFY2 leaves the function at once and the
    // tests that follow would run in this row's locale.
    QLocale::setDefault(QLocale::system());
    QVERIFY2(labels.contains(expected), qPrintable(labels.join(u'|')));
    QVERIFY2(!labels.contains(unexpected), qPrintable(labels.join(u'|')));
}

void tst_ReportGraph::pie_leavesOutValuesBelowZero()
{
    // A pie shows shares of a whole: a store below zero has none. It is left out of
    // the pie and of the total that small slices are measured against (2 is 3.1
    // percent of 64, not of 54), and the legend says so.
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1);
    graph.SetStyle(TcvSeriesType::Pie);
    graph.AddPieSlice(QStringLiteral("Downtown"), 40);
    graph.AddPieSlice(QStringLiteral("Airport"), -10);
    graph.AddPieSlice(QStringLiteral("Harbour"), 22);
    graph.AddPieSlice(QStringLiteral("Station"), 2);
    QStringList labels;
    for (QPieSlice *slice : Pie(graph)->slices())
        labels << slice->label();
    QCOMPARE(labels, (QStringList{QStringLiteral("$40.00 Downtown"), QStringLiteral("$22.00 Harbour"),
                                  QStringLiteral("$2.00 Station")}));
    // 40 + 22 + 2: the -10 is neither subtracted nor counted as a positive share.
    QCOMPARE(Pie(graph)->sum(), 64.0);
    // The legend lists what is drawn first and then the store left out, so its figure is not lost;
    // the minus sign goes before the dollar sign.
    QCOMPARE(graph.LegendTexts(), labels + QStringList{QStringLiteral("-$10.00 Airport (below zero, not drawn)")});
}

void tst_ReportGraph::legend_fortyStores_everyEntryReadable_data()
{
    QTest::addColumn<TcvSeriesType>("style");
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("entries");
    // The 10 largest of 40 stores, and the rest gathered as one slice.
    QTest::newRow("pie") << TcvSeriesType::Pie << 1.0f << 11;
    QTest::newRow("pie, scale 2") << TcvSeriesType::Pie << 2.0f << 11;
    QTest::newRow("pie, scale 0.75") << TcvSeriesType::Pie << 0.75f << 11;
    // Series added one by one to a live panel are expected to keep all 40 entries. The gathering
    // of lines and bars is tested in manyStores_drawTheLargestAndTheRest, where the figures are
    // complete before the panel is made.
    QTest::newRow("lines") << TcvSeriesType::Line << 1.0f << 40;
    QTest::newRow("stacked bars, scale 2") << TcvSeriesType::StackedBar << 2.0f << 40;
}

void tst_ReportGraph::legend_fortyStores_everyEntryReadable()
{
    QFETCH(TcvSeriesType, style);
    QFETCH(float, scale);
    QFETCH(int, entries);
    auto page = MakePage(qCeil(720 * scale), qCeil(420 * scale));
    TcvReportGraph graph(page.get(), 1);
    graph.SetStyle(style);
    for (int s = 0; s < 40; ++s) {
        const QString name = QStringLiteral("Store %1 Northgate Shopping Centre").arg(s + 1);
        // Stores 20 to 29 are the ten largest. The rest are stores 0 to 19, 20,190,000 together,
        // and ten stores of 1,000 each, which gives the 20,200,000 expected for the combined
        // slice.
        if (style == TcvSeriesType::Pie)
            graph.AddPieSlice(name, s < 30 ? 1000000 + 1000 * s : 1000);
        else
            graph.AddY(graph.AddSeries(name), QStringLiteral("7am"), 1000 + s);
    }
    // The scale changes after the entries are in, so an existing legend has to be laid out again
    // for the new size.
    graph.SetScaleFactor(scale);
    page->grab();
    const QStringList texts = graph.LegendTexts();
    const QList<QRectF> rects = graph.LegendRects();
    QCOMPARE(texts.size(), entries);
    QCOMPARE(rects.size(), texts.size());
    if (style == TcvSeriesType::Pie)
        QCOMPARE(texts.back(), QStringLiteral("$20,200,000.00 Other"));
    const QRectF view(graph.ChartView()->rect());
    // Readable means three things here: each entry lies inside the view, is tall enough for its
    // text, and overlaps no other. Comparing each entry with the later ones covers every pair
    // once.
    for (qsizetype i = 0; i < rects.size(); ++i) {
        QVERIFY2(view.contains(rects[i]), qPrintable(texts[i]));
        QVERIFY2(rects[i].height() >= 8 * scale, qPrintable(texts[i])); // type of 8 units at the least
        for (qsizetype j = i + 1; j < rects.size(); ++j)
            QVERIFY2(!rects[i].intersects(rects[j]), qPrintable(texts[i] + u'/' + texts[j]));
    }
    // The plot keeps room of its own left of the legend, or above it when the entries
    // would crowd it.
    const QRectF plot = graph.Chart()->plotArea();
    for (const QRectF &r : rects)
        QVERIFY(graph.LegendBelow() ? plot.bottom() <= r.top() : plot.right() <= r.left());
}

void tst_ReportGraph::legend_followsThePanelsWidth_data()
{
    QTest::addColumn<TcvSeriesType>("style");
    QTest::addColumn<float>("width"); // the page's room for the panel
    QTest::addColumn<bool>("below");
    // 599 and 600 pin the exact width at which the legend changes sides. 1000 offers more than the
    // panel's own 700, which it must not grow past.
    for (const TcvSeriesType style : {TcvSeriesType::Line, TcvSeriesType::Pie})
        for (const auto &[width, below] : {std::pair{390.0f, true}, {599.0f, true}, {600.0f, false}, {1000.0f, false}})
            QTest::addRow("%s, %d", style == TcvSeriesType::Pie ? "pie" : "lines", int(width))
                << style << width << below;
}

// A phone's panel draws the legend under a plot of the full width, the panel growing by
// it; from 600 units on it stands at the right. Either way no text is smaller than the
// body text, and an entry opens its store on a click and for a screen reader.
void tst_ReportGraph::legend_followsThePanelsWidth()
{
    QFETCH(TcvSeriesType, style);
    QFETCH(float, width);
    QFETCH(bool, below);
    const QStringList names{QStringLiteral("Downtown"), QStringLiteral("Airport Terminal B"),
                            QStringLiteral("Harbour Front"), QStringLiteral("Midtown"),
                            QStringLiteral("University Square")};
    auto figures = std::make_unique<TcvChartFigures>();
    figures->SetStyle(style);
    for (qsizetype s = 0; s < names.size(); ++s) {
        const QString code = QStringLiteral("S%1").arg(s);
        // A pie slice takes the store's code as an argument, while a line gets it through
        // SetSeriesKey. The code is what the opener receives later. The slices run from 1000 to
        // 5000 of 15000, so the smallest is 6.7 percent and none is gathered.
        if (style == TcvSeriesType::Pie) {
            figures->AddPieSlice(names[s], 1000.0 * double(s + 1), code);
            continue;
        }
        const int series = figures->AddSeries(names[s]);
        figures->SetSeriesKey(series, code);
        for (int h = 7; h <= 22; ++h)
            figures->AddXY(series, QStringLiteral("%1h").arg(h), h, 100.0 * double(s + 1) + h);
    }
    auto page = MakePage(1100, 1000);
    TcvReportGraph graph(page.get(), 1, std::move(figures));
    QStringList opened;
    graph.SetStoreOpener([&opened](const QString &code) { opened << code; });
    graph.SetViewWidth(width);
    // The page is really shown, not just grabbed, because the test goes on to send a mouse click
    // and ask for the accessible interface.
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    // The panel fills a narrow page but keeps its 700 units on a wide one: 390 stays 390, and 1000
    // gives 700.
    const float panelWidth = std::min(700.0f, width);
    QCOMPARE(graph.Width(), panelWidth);
    QCOMPARE(graph.LegendBelow(), below);
    QChartView *view = graph.ChartView();
    const QRectF plot = graph.Chart()->plotArea();
    const QList<QRectF> rects = graph.LegendRects();
    QCOMPARE(rects.size(), names.size());
    for (const QRectF &r : rects) {
        QVERIFY2(QRectF(view->rect()).contains(r), qPrintable(QStringLiteral("%1,%2").arg(r.left()).arg(r.top())));
        QVERIFY(below ? plot.bottom() <= r.top() : plot.right() <= r.left());
    }
    const qreal padding = 8;
    if (below) {
        // The plot reaches the panel's right edge; the panel grows by the legend.
        QVERIFY2(plot.right() >= panelWidth - 2 * padding - 20, qPrintable(QString::number(plot.right())));
        QVERIFY(graph.Height() > 400);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, hence the 1
        // added before comparing with a height.
        QCOMPARE(view->geometry().bottom() + 1, qRound(graph.Height()));
    } else {
        QCOMPARE(graph.Height(), 400.0f);
    }

    // Every text the chart draws is at least the body text's 13 units.
    const auto units = [view](const QFont &font) { return font.pointSizeF() * view->logicalDpiY() / 72.0; };
    // Counted so that the loop cannot pass by finding no text at all.
    int texts = 0;
    for (const QGraphicsItem *item : view->scene()->items()) {
        if (const auto *legend = dynamic_cast<const tdc::panels::ChartLegend *>(item)) {
            // The legend is one scene item that paints its entries itself, so it is checked by its
            // font and counts as one text. At scale 1 a unit is a pixel: 9.75 points at 96 dpi
            // give 13. The 12.99 leaves room for rounding.
            QVERIFY2(units(legend->Font()) >= 12.99, qPrintable(QString::number(units(legend->Font()))));
            ++texts;
        } else if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
                   text && text->isVisible() && !text->toPlainText().isEmpty()) {
            QVERIFY2(units(text->font()) >= 12.99, qPrintable(text->toPlainText()));
            ++texts;
        }
    }
    // A pie has no axes, so the legend may be its only text; a line chart must also show axis
    // labels.
    QVERIFY(texts >= (style == TcvSeriesType::Pie ? 1 : 4));

    // A click on the second entry opens its store; a screen reader offers every store.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rects[1].center().toPoint());
    QCOMPARE(opened, QStringList{QStringLiteral("S1")});
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(view);
    // Both pointers are checked because either can be null and the next line goes through them.
    QVERIFY(access && access->actionInterface());
    // The action is named by the text that OpenStoreText makes, so the test asks for it with the
    // same function. value(4) is the fifth store and gives an empty pair instead of crashing if
    // the legend is shorter.
    access->actionInterface()->doAction(TcvReportBase::OpenStoreText(graph.LegendStores().value(4).second));
    QCOMPARE(opened, (QStringList{QStringLiteral("S1"), QStringLiteral("S4")}));
}

void tst_ReportGraph::manyStores_drawTheLargestAndTheRest_data()
{
    QTest::addColumn<TcvSeriesType>("style");
    QTest::addColumn<int>("stores");
    // 12 and 13 are the two sides of the limit. One store more than twelve does not gather just
    // one: ten stay and three go into the rest.
    QTest::newRow("12 lines: every store") << TcvSeriesType::Line << 12;
    QTest::newRow("13 lines") << TcvSeriesType::Line << 13;
    QTest::newRow("40 stacked bars") << TcvSeriesType::StackedBar << 40;
}

void tst_ReportGraph::manyStores_drawTheLargestAndTheRest()
{
    QFETCH(TcvSeriesType, style);
    QFETCH(int, stores);
    // Built before the panel shows them, as the builders do. Store s sells 100 + s an
    // hour at 7 and 8, except store 3, which sells most and only at 8.
    auto figures = std::make_unique<TcvChartFigures>();
    figures->SetStyle(style);
    for (int s = 0; s < stores; ++s) {
        const int series = figures->AddSeries(QStringLiteral("Store %1").arg(s));
        // Its 1000 beats every other store's two hours together, at most 2 x 139 = 278. As store 3
        // it would otherwise be among the smallest, so the test shows that the choice goes by
        // sales and not by order.
        if (s == 3) {
            if (style == TcvSeriesType::StackedBar)
                figures->AddXY(series, QStringLiteral("7am"), 7, 0);
            figures->AddXY(series, QStringLiteral("8am"), 8, 1000);
            continue;
        }
        figures->AddXY(series, QStringLiteral("7am"), 7, 100 + s);
        figures->AddXY(series, QStringLiteral("8am"), 8, 100 + s);
    }
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1, std::move(figures));
    const QStringList legend = graph.LegendTexts();
    // The figures, and so tables and files, keep every store.
    QCOMPARE(graph.Figures().SeriesCount(), stores);
    // Up to twelve stores nothing is gathered, so none of the checks on the rest apply.
    if (stores <= 12) {
        QCOMPARE(legend.size(), stores);
        return;
    }
    // The ten largest in their own order, each in its own colour, then the rest, named
    // alike; a line's note says it is their average.
    QStringList expected{QStringLiteral("Store 3")};
    // Nine more besides store 3. With 13 stores these are 4 to 12, leaving 0, 1 and 2; with 40
    // they are 31 to 39, leaving 30 stores.
    for (int s = stores - 9; s < stores; ++s)
        expected << QStringLiteral("Store %1").arg(s);
    const bool line = style == TcvSeriesType::Line;
    expected << QStringLiteral("Other stores (%1)").arg(stores - 10);
    QCOMPARE(legend, expected);
    const QString note =
        QStringLiteral("The average of these %1 stores at each point, not their sum.").arg(stores - 10);
    page->grab(); // lays the view out as shown
    // Only a line's entry needs the note, as an average could be taken for a sum; bars do stack
    // the sum, so their tip is empty.
    QCOMPARE(graph.LegendTipAt(graph.LegendRects().back().center()), line ? note : QString());
    QCOMPARE(graph.LegendNotes(), line ? QStringList{expected.back() + QStringLiteral(": ") + note} : QStringList());
    // Bars stack the rest's sum; a line draws their average store.
    double rest = 0;
    // Adds up the stores not drawn alone, passing over store 3, which is. With 13 stores that is
    // 100 + 101 + 102 = 303, or 101 as the line's average; with 40 it is 3462. The result is the
    // same at both hours.
    for (int s = 0; s < stores - 9; ++s)
        rest += s == 3 ? 0 : 100 + s;
    if (line)
        rest /= stores - 10;
    const QList<QAbstractSeries *> drawn = graph.Chart()->series();
    if (style == TcvSeriesType::Line) {
        // Ten stores and the line for the rest.
        QCOMPARE(drawn.size(), 11);
        auto *first = qobject_cast<QLineSeries *>(drawn.front());
        // Store 3 is drawn first but keeps palette colour 3, so a store's colour does not depend
        // on which others are gathered.
        QCOMPARE(first->pen().color().rgba(), TcvReportGraph::PiePalette()[3]);
        auto *other = qobject_cast<QLineSeries *>(drawn.back());
        QCOMPARE(other->points(), (QList<QPointF>{{7, rest}, {8, rest}}));
        QCOMPARE(other->pen().color().rgba(), QRgb(0xFFC0C0C0));
    } else {
        const QList<QBarSet *> sets = qobject_cast<QStackedBarSeries *>(drawn.front())->barSets();
        QCOMPARE(sets.size(), 11);
        QCOMPARE(sets.front()->color().rgba(), TcvReportGraph::PiePalette()[3]);
        // The rest is the last set of the stack and holds the sum at both hours, including 7am,
        // where store 3 has 0.
        QCOMPARE(sets.back()->at(0), rest);
        QCOMPARE(sets.back()->at(1), rest);
    }
}

// The test class is declared in a .cpp file, so moc's output for it is included here. That needs
// only the class declaration, which is why member definitions can still follow.
QTEST_MAIN(tst_ReportGraph)
#include "tst_report_graph.moc"

void tst_ReportGraph::comparison_drawnInTheStoresColour_data()
{
    // There is no pie row: the test relies on two values per store and on a value axis, and a pie
    // has neither.
    QTest::addColumn<TcvSeriesType>("style");
    QTest::newRow("lines") << TcvSeriesType::Line;
    QTest::newRow("bars") << TcvSeriesType::StackedBar;
}

void tst_ReportGraph::comparison_drawnInTheStoresColour()
{
    QFETCH(TcvSeriesType, style);
    auto figures = std::make_unique<TcvChartFigures>();
    figures->SetStyle(style);
    for (const QString &store : {QStringLiteral("Downtown"), QStringLiteral("Airport")}) {
        const int series = figures->AddSeries(store);
        figures->AddXY(series, QStringLiteral("7am"), 7, 100);
        figures->AddXY(series, QStringLiteral("8am"), 8, 100);
    }
    // Last week the airport sold far more: the value axis must take it in.
    for (int of : {0, 1}) {
        // The comparison is tied to its store by the store's series index and gets an index of its
        // own, which the points are then added to.
        const int series = figures->AddComparisonSeries(of, figures->Series()[size_t(of)].Title() + QStringLiteral(", last week"));
        figures->AddXY(series, QStringLiteral("7am"), 7, 50);
        figures->AddXY(series, QStringLiteral("8am"), 8, of == 1 ? 5000 : 50);
    }
    auto page = MakePage();
    TcvReportGraph graph(page.get(), 1, std::move(figures));
    // Each store's other day follows it in the legend.
    QCOMPARE(graph.LegendTexts(), (QStringList{QStringLiteral("Downtown"), QStringLiteral("Downtown, last week"),
                                               QStringLiteral("Airport"), QStringLiteral("Airport, last week")}));
    const QList<QAbstractSeries *> drawn = graph.Chart()->series();
    auto *yAxis = qobject_cast<QValueAxis *>(graph.Chart()->axes(Qt::Vertical).value(0));
    QVERIFY(yAxis);
    // Only a comparison value reaches 5000, the day's own being 100, so this fails if the axis is
    // ranged on the day's own series alone.
    QVERIFY(yAxis->max() >= 5000);
    if (style == TcvSeriesType::Line) {
        QCOMPARE(drawn.size(), 4);
        auto *own = qobject_cast<QLineSeries *>(drawn[0]);
        // The drawn lines keep the order of adding, unlike the legend: 0 and 1 are the stores'
        // own, 2 and 3 the comparisons. Index 2 is thus Downtown's last week and belongs with
        // index 0.
        auto *other = qobject_cast<QLineSeries *>(drawn[2]);
        QVERIFY(own && other);
        QCOMPARE(own->pen().style(), Qt::SolidLine);
        QCOMPARE(other->pen().style(), Qt::DashLine);
        QCOMPARE(other->pen().color(), own->pen().color());
        return;
    }
    // Two stacks: the other day's, lighter, at the left of the day's own.
    QCOMPARE(drawn.size(), 2);
    auto *before = qobject_cast<QStackedBarSeries *>(drawn[0]);
    auto *own = qobject_cast<QStackedBarSeries *>(drawn[1]);
    QVERIFY(before && own);
    QCOMPARE(before->barSets().front()->label(), QStringLiteral("Downtown, last week"));
    const QColor ownColour = own->barSets().front()->color();
    const QColor lighter = before->barSets().front()->color();
    // rgb() leaves the alpha out, so this compares the hue alone. The lighter look comes from the
    // lower alpha checked next, not from a different colour.
    QCOMPARE(lighter.rgb(), ownColour.rgb());
    QVERIFY(lighter.alpha() < ownColour.alpha());
}
