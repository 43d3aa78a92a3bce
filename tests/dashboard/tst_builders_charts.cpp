// The chart panels: style, titles, series in store order, points, bar values, slices;
// in the figures the builders fill, and as the chart panel shows them.

#include "tst_builders_fixture.h"

#include "panels/report_graph.h"
#include "panels/report_panels.h"

#include <QAbstractAxis>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QTest>

namespace {

// Checks chart reports in two stages: the figures built from report rows, then the Qt chart made
// from those same figures. Two overloads of Points turn either stage into the same kind of text,
// so for the line and bar charts one expected list serves both; pies need two, because drawing
// changes the labels and combines small slices. Show takes the figures over, so whatever is to be
// checked on them comes before that call. The last test builds a page of 40 stores and compares
// legends across chart types.
std::unique_ptr<TcvChartFigures> BuildChart(const QString &sReport, const QString &sOrder, const QStringList &fields,
                                            const QList<QStringList> &rows)
{
    return BuildAs<TcvChartFigures>(MakeReport(sReport, sOrder, fields, rows));
}

// The figures in the chart panel that shows them.
std::unique_ptr<TcvReportGraph> Show(std::unique_ptr<TcvChartFigures> figures, QWidget *page)
{
    // The cast is tested while the panel still owns the object, so a panel of another type is
    // destroyed on the early return. Only after a successful cast is ownership released and taken
    // up by the narrower pointer, which leaves exactly one owner on either path.
    auto panel = NewReportPanel(std::move(figures), page, 1);
    auto *graph = dynamic_cast<TcvReportGraph *>(panel.get());
    if (!graph)
        return nullptr;
    panel.release();
    return std::unique_ptr<TcvReportGraph>(graph);
}

// Every series of the figures as "name: x,y x,y ..." (bars: "name: y y ..."; a pie:
// "title=value" per slice).
QStringList Points(const TcvChartFigures &figures)
{
    // Points and values go into the same list, so a series that fills just one of the two prints
    // without a case for its kind. Values are written with 15 significant digits, since the
    // default of six would turn 1234567.5 into 1.23457e+06.
    QStringList out;
    for (const TcvChartSeries &s : figures.Series()) {
        QStringList points;
        for (const QPointF &p : s.Points())
            points << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
        for (double v : s.Values())
            points << QString::number(v, 'g', 15);
        if (s.Kind() == TcvSeriesType::Pie) {
            for (const TcvChartSeries::Slice &slice : s.Slices())
                out << slice.title + u'=' + QString::number(slice.value, 'g', 15);
        } else {
            out << s.Title() + QStringLiteral(": ") + points.join(u' ');
        }
    }
    return out;
}

QStringList XLabels(const TcvChartFigures &figures)
{
    QStringList labels;
    for (const auto &[x, label] : figures.XLabels())
        labels << label;
    return labels;
}

// Every series as the chart shows it: "name: x,y x,y ..." (bars: "name: y y ...";
// pie: each drawn slice's label).
QStringList Points(const TcvReportGraph &graph)
{
    // Reads the QChart itself rather than the figures, so a fault in passing the figures on to the
    // chart shows up here. A stacked bar series holds one bar set per store, which is why its
    // sets, not the series, become the lines of text.
    QStringList out;
    const QChart *chart = graph.Chart();
    for (QAbstractSeries *s : chart->series()) {
        if (s->objectName() == u"AxisAnchor") // holds the axes of a chart without stores
            continue;
        if (auto *line = qobject_cast<QLineSeries *>(s)) {
            QStringList points;
            for (const QPointF &p : line->points())
                points << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
            out << line->name() + QStringLiteral(": ") + points.join(u' ');
        } else if (auto *bars = qobject_cast<QStackedBarSeries *>(s)) {
            for (QBarSet *set : bars->barSets()) {
                QStringList values;
                for (int i = 0; i < set->count(); ++i)
                    values << QString::number(set->at(i));
                out << set->label() + QStringLiteral(": ") + values.join(u' ');
            }
        } else if (auto *pie = qobject_cast<QPieSeries *>(s)) {
            for (QPieSlice *slice : pie->slices())
                out << slice->label();
        }
    }
    return out;
}

// The order matters: the cells of each test row are matched to these names by position, so {"A",
// "8", "80"} is store A, hour 8, 80 in sales.
const QStringList kSalesFields = S({"Store Code", "Order Hour", "Net Sales"});

} // namespace

// Qt Test runs each _data slot first and then calls the slot of the same name once per row, so a
// new case needs only a new row.
class tst_BuildersCharts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hourlyCharts_data();
    void hourlyCharts();
    void pies_data();
    void pies();
    void companyPage_chartsDrawTheSameStores();
};

void tst_BuildersCharts::hourlyCharts_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QStringList>("xLabels");

    // Hours 7 to 12; store A has records at 8, 9 and 11.
    const QList<QStringList> day = Rows({{"B", "7", "5"}, {"A", "8", "80"}, {"A", "9", "90.5"}, {"A", "11", "110"}, {"B", "12", "1"}});
    // Store B is not in the order, yet its record at 7 still sets where the line begins, hence
    // 7,0. Hour 10 is filled with zero, and the line and its labels stop at 11, A's last record,
    // although B has one at 12.
    QTest::newRow("line: zeros before and between, none after the last record")
        << "Hourly Sales Line Graph" << kSalesFields << "A" << day
        << S({"Downtown: 7,0 8,80 9,90.5 10,0 11,110"}) << S({"7am", "8am", "9am", "10am", "11am"});
    // With both stores in the order, each gets six values, one for each hour from 7 to 12, so the
    // sets stay aligned in the stack. Downtown gets zeros at 7, 10 and 12, and Airport at 8 to 11.
    QTest::newRow("bars: a value for every hour of the report")
        << "Hourly Sales Bar Chart" << kSalesFields << "A,B" << day
        << S({"Downtown: 0 80 90.5 0 110 0", "Airport: 5 0 0 0 0 1"}) << S({"7am", "8am", "9am", "10am", "11am", "12pm"});
    // Hours run on past 24 instead of wrapping: 24 is labelled 12am and 25 is 1am, so the points
    // after midnight stay to the right of 23. Series follow the order B,A although A's record
    // comes first.
    QTest::newRow("line: past midnight, stores in order whatever the row sequence")
        << "Labor Costs Line Graph" << S({"Store Code", "Work Hour", "Labor Costs"}) << "B,A"
        << Rows({{"A", "25", "3"}, {"B", "23", "1"}, {"A", "23", "1.25"}, {"A", "24", "2"}})
        << S({"Airport: 23,1", "Downtown: 23,1.25 24,2 25,3"}) << S({"11pm", "12am", "1am"});
    // Hour 10 occurs twice, with 1 and then 3. The later record replaces the earlier one, so the
    // point is 10,3 and not the sum 4.
    QTest::newRow("line: hours out of order are put in order")
        << "Hourly Sales Line Graph" << kSalesFields << "A" << Rows({{"A", "10", "1"}, {"A", "8", "2"}, {"A", "10", "3"}})
        << S({"Downtown: 8,2 9,0 10,3"}) << S({"8am", "9am", "10am"});
    // Store C gets a series without values, not one filled with zeros. The expected text ends in a
    // space because the separator is written before the empty list of points.
    QTest::newRow("a store without rows still has its series")
        << "Hourly Sales Bar Chart" << kSalesFields << "A,C" << Rows({{"A", "9", "1"}})
        << S({"Downtown: 1", "Harbour: "}) << S({"9am"});
    // The store still has its named series, but without records there are no hours to label.
    QTest::newRow("no rows") << "Hourly Sales Line Graph" << kSalesFields << "A" << QList<QStringList>()
                             << S({"Downtown: "}) << QStringList();
    // The order decides which series exist, so records alone produce neither series nor labels.
    QTest::newRow("no store order") << "Hourly Sales Bar Chart" << kSalesFields << "" << day << QStringList()
                                    << QStringList();
}

void tst_BuildersCharts::hourlyCharts()
{
    QFETCH(QString, report);
    QFETCH(QStringList, fields);
    QFETCH(QString, order);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, points);
    QFETCH(QStringList, xLabels);
    auto figures = BuildChart(report, order, fields, rows);
    QVERIFY(figures);
    QCOMPARE(figures->Title(), report);
    // The expected style follows from the report name, so a new row in the table must use a report
    // drawn as lines or bars.
    QCOMPARE(figures->Style(), report.contains(u"Bar") ? TcvSeriesType::StackedBar : TcvSeriesType::Line);
    QCOMPARE(Points(*figures), points);
    QCOMPARE(XLabels(*figures), xLabels);
    QCOMPARE(figures->XTitle(), QStringLiteral("Time"));
    QCOMPARE(figures->YTitle(), QStringLiteral("Dollars"));

    // Declared before the panel, so it outlives it: locals are destroyed in reverse order.
    QWidget page;
    // The move leaves the local pointer empty, so the checks on the figures have to stand above
    // this line.
    auto graph = Show(std::move(figures), &page);
    QVERIFY(graph);
    QCOMPARE(Points(*graph), points);
    QCOMPARE(graph->XLabels(), xLabels);
    // The axes carry their titles even on an empty chart.
    QCOMPARE(graph->Chart()->axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Time"));
    QCOMPARE(graph->Chart()->axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("Dollars"));
}

void tst_BuildersCharts::pies_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("figures"); // the slices as added
    QTest::addColumn<QStringList>("slices");  // as drawn, small ones combined

    const QStringList sales = S({"Store Code", "Net Sales"});
    const QStringList categories = S({"Store Code", "Category", "Sales"});
    // X is a store with no known name, so it shows as DELETED, and it is drawn although the order
    // lacks it. B has no record and gets no slice. The smallest slice, 300,000 of 1,934,567.50, is
    // about 15.5% and keeps its own label.
    QTest::newRow("sales: one slice per record, in record order")
        << "Sales Chart - Month to Date" << sales << "A,B,C" << Rows({{"C", "300000"}, {"A", "1234567.5"}, {"X", "400000"}})
        << "Sales Chart - Month to Date" << S({"Harbour=300000", "Downtown=1234567.5", "DELETED=400000"})
        << S({"$300,000.00 Harbour", "$1,234,567.50 Downtown", "$400,000.00 DELETED"});
    // An empty order leaves the pie without slices even though a record is there.
    QTest::newRow("sales: no store order") << "Sales Chart - Week to Date" << sales << "" << Rows({{"A", "1"}})
                                           << "Sales Chart - Week to Date" << QStringList() << QStringList();
    // Merch is 10 of 960.25, about 1%, so it is drawn as Other. The figures keep its real name;
    // only the drawn label changes, even with a single small slice.
    QTest::newRow("category: titled by the first record's store")
        << "Category Sales Chart" << categories << "B" << Rows({{"B", "Food", "700"}, {"B", "Drinks", "250.25"}, {"B", "Merch", "10"}})
        << "Category Sales Chart - Airport" << S({"Food=700", "Drinks=250.25", "Merch=10"})
        << S({"$700.00 Food", "$250.25 Drinks", "$10.00 Other"});
    // The first record is B's, so A's larger amounts are left out although A leads the order. Food
    // is 700 + 100.5 = 800.5 and keeps the place of its first record.
    QTest::newRow("category: several stores in the reply, the first record's drawn, a repeated category summed")
        << "Category Sales Chart" << categories << "A,B"
        << Rows({{"B", "Food", "700"}, {"A", "Food", "9000"}, {"B", "Drinks", "250.25"}, {"A", "Drinks", "8000"},
                 {"B", "Food", "100.5"}, {"A", "Merch", "7000"}})
        << "Category Sales Chart - Airport" << S({"Food=800.5", "Drinks=250.25"}) << S({"$800.50 Food", "$250.25 Drinks"});
    // The store in the title comes from the first record, not from the order, so without records
    // the title stays bare.
    QTest::newRow("category: no rows") << "Category Sales Chart" << categories << "B" << QList<QStringList>()
                                       << "Category Sales Chart" << QStringList() << QStringList();
}

void tst_BuildersCharts::pies()
{
    QFETCH(QString, report);
    QFETCH(QStringList, fields);
    QFETCH(QString, order);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, title);
    QFETCH(QStringList, figures);
    QFETCH(QStringList, slices);
    auto chart = BuildChart(report, order, fields, rows);
    QVERIFY(chart);
    QCOMPARE(chart->Style(), TcvSeriesType::Pie);
    QCOMPARE(chart->Title(), title);
    // Compares the slices as added, before drawing combines the small ones.
    QCOMPARE(Points(*chart), figures);

    QWidget page;
    auto graph = Show(std::move(chart), &page);
    QVERIFY(graph);
    QCOMPARE(graph->Title(), title);
    QCOMPARE(Points(*graph), slices);
    // Line and bar charts always carry axes, a pie must have none.
    QVERIFY(graph->Chart()->axes().isEmpty());
    // The legend is headed with what the slices are.
    if (!slices.isEmpty())
        QCOMPARE(graph->LegendTitle(), report.startsWith(u"Category") ? u"Categories" : u"Stores");
}

// A company's page: its line, bar and pie charts draw the same largest stores alone and
// name the rest alike.
void tst_BuildersCharts::companyPage_chartsDrawTheSameStores()
{
    // 40 stores; each sells over three hours what the sales chart says it sold. Totals
    // are distinct and not in store order.
    QStringList codes, largest;
    QList<QStringList> hourly, sales;
    for (int i = 1; i <= 40; ++i) {
        const QString code = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
        // 17 and 40 share no factor, so the products run through every remainder once. Store S07
        // gives 119 % 40 = 39, the top rank, and a total of 1390.
        const int rank = i * 17 % 40; // 0 to 39, each once
        const int total = 1000 + 10 * rank;
        codes << code;
        // Names are collected in store order, not by size, and the legend is expected to list them
        // that way too.
        if (rank >= 40 - TcvChartFigures::kStoresDrawnAlone)
            largest << QStringLiteral("Store ") + code;
        // Integer division drops remainders, so the last hour takes what is left: 1390 becomes
        // 695, 347 and 348. The three hours must add up to the exact total, or the hourly charts
        // could rank the stores differently from the pie.
        hourly << QStringList{code, QStringLiteral("11"), QString::number(total / 2)}
               << QStringList{code, QStringLiteral("12"), QString::number(total / 4)}
               << QStringList{code, QStringLiteral("13"), QString::number(total - total / 2 - total / 4)};
        sales << QStringList{code, QString::number(total)};
    }
    // A name lookup of this test's own, because the 40 codes are made up here.
    const TdcBuildContext context{[](const QString &code) -> QString { return QStringLiteral("Store ") + code; }};
    // The count of 30 is written out, so changing kStoresDrawnAlone from 10 fails the comparison
    // until this text is adjusted.
    const QStringList expected = largest << QStringLiteral("Other stores (30)");
    QWidget page;
    for (const auto &[report, fields, rows] :
         {std::tuple{QStringLiteral("Hourly Sales Line Graph"), kSalesFields, hourly},
          std::tuple{QStringLiteral("Hourly Sales Bar Chart"), kSalesFields, hourly},
          std::tuple{QStringLiteral("Sales Chart - Week to Date"), S({"Store Code", "Net Sales"}), sales}}) {
        std::unique_ptr<TcvFigures> figures = Build(MakeReport(report, codes.join(u','), fields, rows), context);
        QVERIFY(figures && figures->AsChart());
        // The static cast relies on the AsChart check just above. Releasing inside the new
        // pointer's constructor hands the object over without a moment of double ownership.
        auto graph = Show(std::unique_ptr<TcvChartFigures>(static_cast<TcvChartFigures *>(figures.release())), &page);
        QVERIFY(graph);
        QStringList legend = graph->LegendTexts();
        // Pie legend texts start with the amount, which the other charts lack. Dropping everything
        // up to the first space leaves the bare name, so one expected list fits all three reports.
        if (graph->Figures().IsPie()) // "$1,390.00 Store S07"
            for (QString &text : legend)
                text = text.section(u' ', 1);
        QCOMPARE(legend, expected);
    }
}

// The panels are widgets, so this needs the main function that creates a full QApplication.
QTEST_MAIN(tst_BuildersCharts)
#include "tst_builders_charts.moc"
