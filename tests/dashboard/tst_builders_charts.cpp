// The chart panels: style, titles, series in store order, points, bar values, slices.

#include "tst_builders_fixture.h"

#include "panels/report_graph.h"

#include <QAbstractAxis>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QTest>

namespace {

std::unique_ptr<TcvReportGraph> BuildGraph(QWidget *page, const QString &sReport, const QString &sOrder,
                                           const QStringList &fields, const QList<QStringList> &rows)
{
    auto panel = Build(MakeReport(sReport, sOrder, fields, rows), MakeContext(page));
    auto *graph = dynamic_cast<TcvReportGraph *>(panel.get());
    if (!graph)
        return nullptr;
    panel.release();
    return std::unique_ptr<TcvReportGraph>(graph);
}

// Every series as "name: label=x,y label=x,y ..." (bars: "label=y"; pie: "label").
QStringList Points(const TcvReportGraph &graph)
{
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

const QStringList kSalesFields = S({"Store Code", "Order Hour", "Net Sales"});

} // namespace

class tst_BuildersCharts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hourlyCharts_data();
    void hourlyCharts();
    void pies_data();
    void pies();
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
    QTest::newRow("line: zeros before and between, none after the last record")
        << "Hourly Sales Line Graph" << kSalesFields << "A" << day
        << S({"Downtown: 7,0 8,80 9,90.5 10,0 11,110"}) << S({"7am", "8am", "9am", "10am", "11am"});
    QTest::newRow("bars: a value for every hour of the report")
        << "Hourly Sales Bar Chart" << kSalesFields << "A,B" << day
        << S({"Downtown: 0 80 90.5 0 110 0", "Airport: 5 0 0 0 0 1"}) << S({"7am", "8am", "9am", "10am", "11am", "12pm"});
    QTest::newRow("line: past midnight, stores in order whatever the row sequence")
        << "Labor Costs Line Graph" << S({"Store Code", "Work Hour", "Labor Costs"}) << "B,A"
        << Rows({{"A", "25", "3"}, {"B", "23", "1"}, {"A", "23", "1.25"}, {"A", "24", "2"}})
        << S({"Airport: 23,1", "Downtown: 23,1.25 24,2 25,3"}) << S({"11pm", "12am", "1am"});
    QTest::newRow("line: hours out of order are put in order")
        << "Hourly Sales Line Graph" << kSalesFields << "A" << Rows({{"A", "10", "1"}, {"A", "8", "2"}, {"A", "10", "3"}})
        << S({"Downtown: 8,2 9,0 10,3"}) << S({"8am", "9am", "10am"});
    QTest::newRow("a store without rows still has its series")
        << "Hourly Sales Bar Chart" << kSalesFields << "A,C" << Rows({{"A", "9", "1"}})
        << S({"Downtown: 1", "Harbour: "}) << S({"9am"});
    QTest::newRow("no rows") << "Hourly Sales Line Graph" << kSalesFields << "A" << QList<QStringList>()
                             << S({"Downtown: "}) << QStringList();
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
    QWidget page;
    auto graph = BuildGraph(&page, report, order, fields, rows);
    QVERIFY(graph);
    QCOMPARE(graph->Title(), report);
    QCOMPARE(graph->Style(), report.contains(u"Bar") ? TcvSeriesType::StackedBar : TcvSeriesType::Line);
    QCOMPARE(Points(*graph), points);
    QCOMPARE(graph->XLabels(), xLabels);
    // The axes carry their titles even on an empty chart.
    QCOMPARE(graph->XTitle(), QStringLiteral("Time"));
    QCOMPARE(graph->YTitle(), QStringLiteral("Dollars"));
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
    QTest::addColumn<QStringList>("slices");

    const QStringList sales = S({"Store Code", "Net Sales"});
    const QStringList categories = S({"Store Code", "Category", "Sales"});
    QTest::newRow("sales: one slice per record, in record order")
        << "Sales Chart - Month to Date" << sales << "A,B,C" << Rows({{"C", "300000"}, {"A", "1234567.5"}, {"X", "400000"}})
        << "Sales Chart - Month to Date" << S({"$300,000.00 Harbour", "$1,234,567.50 Downtown", "$400,000.00 DELETED"});
    QTest::newRow("sales: no store order") << "Sales Chart - Week to Date" << sales << "" << Rows({{"A", "1"}})
                                           << "Sales Chart - Week to Date" << QStringList();
    QTest::newRow("category: titled by the first record's store")
        << "Category Sales Chart" << categories << "B" << Rows({{"B", "Food", "700"}, {"B", "Drinks", "250.25"}, {"B", "Merch", "10"}})
        << "Category Sales Chart - Airport" << S({"$700.00 Food", "$250.25 Drinks", "$10.00 Other"});
    QTest::newRow("category: several stores in the reply, the first record's drawn, a repeated category summed")
        << "Category Sales Chart" << categories << "A,B"
        << Rows({{"B", "Food", "700"}, {"A", "Food", "9000"}, {"B", "Drinks", "250.25"}, {"A", "Drinks", "8000"},
                 {"B", "Food", "100.5"}, {"A", "Merch", "7000"}})
        << "Category Sales Chart - Airport" << S({"$800.50 Food", "$250.25 Drinks"});
    QTest::newRow("category: no rows") << "Category Sales Chart" << categories << "B" << QList<QStringList>()
                                       << "Category Sales Chart" << QStringList();
}

void tst_BuildersCharts::pies()
{
    QFETCH(QString, report);
    QFETCH(QStringList, fields);
    QFETCH(QString, order);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, title);
    QFETCH(QStringList, slices);
    QWidget page;
    auto graph = BuildGraph(&page, report, order, fields, rows);
    QVERIFY(graph);
    QCOMPARE(graph->Style(), TcvSeriesType::Pie);
    QCOMPARE(graph->Title(), title);
    QCOMPARE(Points(*graph), slices);
    QVERIFY(graph->Chart()->axes().isEmpty());
    // The legend is headed with what the slices are.
    if (!slices.isEmpty())
        QCOMPARE(graph->LegendTitle(), report.startsWith(u"Category") ? u"Categories" : u"Stores");
}

QTEST_MAIN(tst_BuildersCharts)
#include "tst_builders_charts.moc"
