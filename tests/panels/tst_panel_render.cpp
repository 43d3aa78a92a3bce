// Draws one panel of each kind to PNG files in the build folder, for a reviewer to
// look at, and checks the pixels that the layout fixes.

#include "panels/number_format.h"
#include "panels/panel_controls.h"
#include "panels/report_graph.h"
#include "panels/report_grid.h"
#include "panels/report_message.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace {

QString RenderPath(const QString &sName)
{
    QDir().mkpath(QStringLiteral(TDC_PANEL_RENDER_DIR));
    return QStringLiteral(TDC_PANEL_RENDER_DIR "/") + sName;
}

// The page the dashboard puts panels on; white, as the panels expect.
std::unique_ptr<QWidget> Page(int w, int h)
{
    auto page = std::make_unique<QWidget>();
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    page->resize(w, h);
    return page;
}

QImage Shoot(QWidget *page, const QString &sName)
{
    const QImage image = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = RenderPath(sName);
    if (!image.save(path))
        qWarning("could not write %s", qPrintable(path));
    return image;
}

QRgb Pixel(const QImage &image, QPointF at)
{
    return image.pixel(at.toPoint()) | 0xFF000000;
}

void FillGrid(TcvReportGrid &grid)
{
    grid.SetTitle(QStringLiteral("Historic Data - Last Week"));
    grid.SetUseDoubleHeader(true);
    grid.SetRowCount(4);
    grid.AddColumn(QStringLiteral("Store"), 70, TcvDataType::cdtText, false);
    grid.AddColumn(QStringLiteral("Net Sales Last Week"), 86, TcvDataType::cdtDollar, false);
    grid.AddColumn(QStringLiteral("Order Count Last Week"), 86, TcvDataType::cdtCount, false);
    TcvReportColumn *avg = grid.AddColumn(QStringLiteral("Avg Ticket Last Week"), 86, TcvDataType::cdtAverage, false);
    avg->SetAverageDollarCol(1);
    avg->SetAverageCountCol(2);
    grid.AddColumn(QStringLiteral("Total"), 100, TcvDataType::cdtDollar, true);
    const QStringList stores = {QStringLiteral("Downtown"), QStringLiteral("Airport"), QStringLiteral("Harbour")};
    const QStringList sales = {QStringLiteral("12,345.67"), QStringLiteral("8,020.00"), QStringLiteral("950.10")};
    const QStringList counts = {QStringLiteral("1,234"), QStringLiteral("802"), QStringLiteral("95")};
    const QStringList averages = {QStringLiteral("10.00"), QStringLiteral("10.00"), QStringLiteral("10.00")};
    for (int r = 1; r <= 3; ++r) {
        grid.CellText(0, r, stores[r - 1]);
        grid.CellText(1, r, sales[r - 1]);
        grid.CellText(2, r, counts[r - 1]);
        grid.CellText(3, r, averages[r - 1]);
    }
    grid.CalculateRowTotals();
    grid.AddTotalRow();
}

} // namespace

class tst_PanelRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void grid_drawsFillsFrameAndRules();
    void grid_scaled();
    void grid_largeCompanyFigures_showWhole_data();
    void grid_largeCompanyFigures_showWhole();
    void wideGrid_scrolled_focusFrameAndCurrentCell();
    void message();
    void graphs_data();
    void graphs();
};

void tst_PanelRender::grid_drawsFillsFrameAndRules()
{
    auto page = Page(560, 250);
    TcvReportGrid grid(page.get(), 1);
    FillGrid(grid);
    const QImage image = Shoot(page.get(), QStringLiteral("grid.png"));

    const QPointF origin(10, grid.Top() + 40); // the grid area on the page
    const QRgb silver = 0xFFC0C0C0;
    const auto &columns = grid.Columns();
    const QRectF store = columns[0]->ColLayout().translated(origin);
    // A double header: the two-row header band is tinted with borders at top and bottom.
    QCOMPARE(Pixel(image, store.topLeft() + QPointF(1, 0)), silver);
    QCOMPARE(Pixel(image, store.topLeft() + QPointF(1, 2)), QRgb(0xFFD2E4E6));
    QCOMPARE(Pixel(image, store.topLeft() + QPointF(1, 43)), silver);
    // Body rows from white, alternating.
    QCOMPARE(Pixel(image, store.topLeft() + QPointF(1, 44 + 1)), QRgb(0xFFFFFFFF));
    QCOMPARE(Pixel(image, store.topLeft() + QPointF(1, 66 + 1)), QRgb(0xFFE4EDF1));
    // The separator strip between columns shows the page below the header.
    const QRectF strip = columns[1]->LineLayout().translated(origin);
    QCOMPARE(Pixel(image, strip.topLeft() + QPointF(0, 10)), silver);
    QCOMPARE(Pixel(image, strip.topLeft() + QPointF(0, 50)), QRgb(0xFFFFFFFF));
    // The full-height separator of the last column.
    const QRectF lastStrip = columns[4]->LineLayout().translated(origin);
    QCOMPARE(Pixel(image, lastStrip.topLeft() + QPointF(0, 80)), silver);
    // The totals rule at the top of the last row, and the frame.
    QCOMPARE(Pixel(image, origin + QPointF(20, grid.TotalLine()->top())), silver);
    QCOMPARE(Pixel(image, origin + QPointF(0, 60)), silver);
    QCOMPARE(Pixel(image, origin + QPointF(grid.Width() - 1, 60)), silver);
    QCOMPARE(Pixel(image, origin + QPointF(20, grid.GridLayout()->height() - 1)), silver);
    QCOMPARE(Pixel(image, origin + QPointF(grid.Width(), 60)), QRgb(0xFFFFFFFF));
    // The title band is white and borderless.
    QCOMPARE(Pixel(image, QPointF(10 + grid.Width() - 2, 1)), QRgb(0xFFFFFFFF));
}

void tst_PanelRender::grid_scaled()
{
    auto page = Page(820, 330);
    TcvReportGrid grid(page.get(), 1);
    FillGrid(grid);
    grid.SetScaleFactor(1.5);
    Shoot(page.get(), QStringLiteral("grid-1.5.png"));
    // Base widths are minimums: "Order Count" needs a little more than 1.5 x 86 to stay on
    // one line of its two-line heading.
    QVERIFY(grid.Width() >= 1.5f * 428 + 5 + 2);
}

void tst_PanelRender::grid_largeCompanyFigures_showWhole_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QString>("file");
    QTest::newRow("en_US, 1") << QLocale(QLocale::English, QLocale::UnitedStates) << 1.0f << "grid-month-to-date.png";
    QTest::newRow("en_US, 2") << QLocale(QLocale::English, QLocale::UnitedStates) << 2.0f << "grid-month-to-date@2.png";
    QTest::newRow("de_DE, 1") << QLocale(QLocale::German, QLocale::Germany) << 1.0f << "grid-month-to-date-de.png";
}

void tst_PanelRender::grid_largeCompanyFigures_showWhole()
{
    // Month to date of a large company: seven-digit sums and negative variances in
    // columns laid out for smaller figures. Each must show whole on one line: wrapped
    // at "-" or "," it would read as another number.
    QFETCH(QLocale, locale);
    QFETCH(float, scale);
    QFETCH(QString, file);
    QLocale::setDefault(locale);
    auto page = Page(qCeil(900 * scale), qCeil(220 * scale));
    TcvReportGrid grid(page.get(), scale);
    grid.SetTitle(QStringLiteral("Sales Detail - Month to Date"));
    grid.SetRowCount(4);
    grid.AddColumn(QStringLiteral("Store"), 80, TcvDataType::cdtText, false);
    grid.AddColumn(QStringLiteral("Net Sales"), 100, TcvDataType::cdtDollar, false);
    grid.AddColumn(QStringLiteral("Discounts"), 80, TcvDataType::cdtDollar, false);
    grid.AddColumn(QStringLiteral("LY Variance"), 80, TcvDataType::cdtPercent, false);
    grid.AddColumn(QStringLiteral("Total"), 100, TcvDataType::cdtDollar, true);
    const QList<QList<double>> figures = {{4567890.12, -12345.67, -12.5}, {1000000, -99999.99, -100}, {987654.32, 0, 3.25}};
    const QStringList stores = {QStringLiteral("Northgate Shopping Centre"), QStringLiteral("Airport"), QStringLiteral("Harbour")};
    for (int r = 1; r <= 3; ++r) {
        grid.CellText(0, r, stores[r - 1]);
        grid.CellNumber(1, r, *Amount::FromDouble(figures[r - 1][0]), QStringLiteral("#,##0.00"));
        grid.CellNumber(2, r, *Amount::FromDouble(figures[r - 1][1]), QStringLiteral("#,##0.00"));
        grid.CellNumber(3, r, *Amount::FromDouble(figures[r - 1][2]), QStringLiteral("0.00%"));
    }
    grid.CalculateRowTotals();
    grid.AddTotalRow();
    Shoot(page.get(), file);
    QLocale::setDefault(QLocale::system());

    QCOMPARE(grid.Columns()[4]->RowCells()[4].Text(),
             locale.language() == QLocale::German ? QStringLiteral("$6.443.089,53") : QStringLiteral("$6,443,089.53"));
    for (const auto &column : grid.Columns()) {
        for (size_t r = 0; r < column->RowCells().size(); ++r) {
            const TcvFigureCell &cell = column->RowCells()[r];
            QFont font = grid.GridLayout()->font();
            font.setPointSizeF(tdc::panels::PointSize(grid.CellFontSize(), grid.GridLayout()));
            const qreal needed = QFontMetricsF(font, grid.GridLayout()).horizontalAdvance(cell.Text());
            QVERIFY2(needed <= column->CellRect(int(r)).width() - TcvReportGrid::kCellRightMargin, qPrintable(cell.Text()));
        }
    }
}

void tst_PanelRender::wideGrid_scrolled_focusFrameAndCurrentCell()
{
    // 40 stores in a window 640 wide: the grid scrolls sideways inside its panel with
    // the time column in place; the focused panel is framed, the current cell outlined
    // and the selection washed in the highlight colour.
    auto page = Page(640, 660);
    TcvReportGrid grid(page.get(), 1);
    grid.SetTitle(QStringLiteral("Hourly Sales"));
    grid.SetRowCount(12);
    grid.AddColumn(QStringLiteral("Time"), 70, TcvDataType::cdtText, false);
    for (int s = 0; s < 40; ++s)
        grid.AddColumn(s % 7 == 3 ? QStringLiteral("Riverside Plaza %1").arg(s + 1) : QStringLiteral("Store %1").arg(s + 1),
                       80, TcvDataType::cdtDollar, false);
    grid.AddColumn(QStringLiteral("Total"), 100, TcvDataType::cdtDollar, true);
    for (int r = 1; r < 12; ++r) {
        grid.CellText(0, r, QStringLiteral("%1:00 am").arg(r));
        for (int s = 0; s < 40; ++s)
            grid.CellNumber(s + 1, r, Amount::FromUnits(qint64((r * 7919 + s * 104729) % 25000000) * 100),
                            QStringLiteral("#,##0.00"));
    }
    grid.CalculateRowTotals();
    grid.AddTotalRow();
    grid.SetViewWidth(620);
    page->show();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    QWidget *area = grid.GridLayout();
    area->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(area->hasFocus());
    grid.SetCurrentCell(0, 3);
    QTest::keyClick(area, Qt::Key_End);
    QTest::keyClick(area, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(area, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(area, Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(grid.ScrollX() > 0);
    const QImage image = Shoot(page.get(), QStringLiteral("grid_wide_scrolled_focused.png"));

    const QColor highlight = area->palette().color(QPalette::Highlight);
    const QPoint panel = grid.MainLayout()->pos();
    // The frame runs along the panel's left edge, over the title band too.
    QCOMPARE(QColor(Pixel(image, panel + QPoint(0, 20))), highlight);
    // The current cell (the last store, row 5) is outlined; the selection reaches
    // from it to the total column two rows up.
    QCOMPARE(grid.CurrentCell(), QPoint(40, 5));
    QCOMPARE(grid.Selection(), QRect(40, 3, 2, 3));
    const QRect cell = grid.VisibleCellRect(40, 5).translated(area->mapTo(page.get(), QPoint(0, 0)));
    QCOMPARE(QColor(Pixel(image, QPoint(cell.center().x(), cell.bottom() - 1))), highlight);
    // The time column still shows its labels.
    QVERIFY(!grid.VisibleCellRect(0, 3).isEmpty());
}

void tst_PanelRender::message()
{
    auto page = Page(520, 80);
    TcvReportMessage message(page.get(), 1);
    message.AddLine(QStringLiteral("Harbour has not sent information for 2 hours."), TReportMessageStyle::rmsRed);
    message.AddLine(QStringLiteral("Airport has not sent information for 16 minutes."), TReportMessageStyle::rmsRed);
    message.AddLine(QStringLiteral("A black line for comparison."), TReportMessageStyle::rmsNone);
    const QImage image = Shoot(page.get(), QStringLiteral("message.png"));
    QCOMPARE(message.Height(), 66.0f);
    // Red text somewhere in the first line, none in the third.
    auto hasColour = [&](int top, auto test) {
        for (int y = top; y < top + 22; ++y)
            for (int x = 10; x < 510; ++x)
                if (test(QColor(image.pixel(x, y))))
                    return true;
        return false;
    };
    auto reddish = [](const QColor &c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    QVERIFY(hasColour(0, reddish));
    QVERIFY(!hasColour(44, reddish));
}

void tst_PanelRender::graphs_data()
{
    QTest::addColumn<TcvSeriesType>("style");
    QTest::addColumn<int>("stores");
    QTest::addColumn<int>("hours");
    QTest::addColumn<QString>("file");
    QTest::newRow("line") << TcvSeriesType::Line << 3 << 8 << "graph-line.png";
    QTest::newRow("stacked bar") << TcvSeriesType::StackedBar << 3 << 8 << "graph-bar.png";
    QTest::newRow("pie") << TcvSeriesType::Pie << 5 << 0 << "graph-pie.png";
    // A large company's day: many stores, hours past midnight.
    QTest::newRow("line, full day") << TcvSeriesType::Line << 12 << 21 << "graph-line-day.png";
    QTest::newRow("pie, many stores") << TcvSeriesType::Pie << 24 << 0 << "graph-pie-many.png";
    // A report without rows: the axes and their titles still show.
    QTest::newRow("bar, empty") << TcvSeriesType::StackedBar << 0 << 0 << "graph-bar-empty.png";
}

void tst_PanelRender::graphs()
{
    QFETCH(TcvSeriesType, style);
    QFETCH(int, stores);
    QFETCH(int, hours);
    QFETCH(QString, file);
    auto page = Page(720, 400);
    TcvReportGraph graph(page.get(), 1);
    graph.SetStyle(style);
    auto storeName = [](int s) {
        static const QStringList names = {QStringLiteral("Downtown"), QStringLiteral("Airport"), QStringLiteral("Harbour"),
                                          QStringLiteral("Mall"), QStringLiteral("Station")};
        return s < names.size() ? names[s] : QStringLiteral("Store %1").arg(s + 1);
    };
    auto hourLabel = [](int h) {
        return h == 24 ? QStringLiteral("12am")
               : h > 24 ? QStringLiteral("%1am").arg(h - 24)
               : h == 12 ? QStringLiteral("12pm")
               : h > 12 ? QStringLiteral("%1pm").arg(h - 12)
                        : QStringLiteral("%1am").arg(h);
    };
    if (style == TcvSeriesType::Pie) {
        graph.SetTitle(QStringLiteral("Sales Chart - Week to Date"));
        for (int s = 0; s < stores; ++s)
            graph.AddPieSlice(storeName(s), s < 5 ? QList<double>{5200.5, 3100, 1800.25, 150, 90}[s] : 400.0 + 37 * s);
    } else {
        graph.SetTitle(style == TcvSeriesType::Line ? QStringLiteral("Hourly Sales Line Graph")
                                                    : QStringLiteral("Hourly Sales Bar Chart"));
        graph.SetXTitle(QStringLiteral("Time"));
        graph.SetYTitle(QStringLiteral("Dollars"));
        for (int s = 0; s < stores; ++s) {
            const int series = graph.AddSeries(storeName(s));
            for (int h = 0; h < hours; ++h) {
                const double value = 100 + 40 * s + 60 * ((h * (s + 2)) % 5);
                if (style == TcvSeriesType::Line)
                    graph.AddXY(series, hourLabel(7 + h), 7 + h, value);
                else
                    graph.AddY(series, hourLabel(7 + h), value);
            }
        }
    }
    const QImage image = Shoot(page.get(), file);
    // A flat white chart background right under the title band.
    QCOMPARE(Pixel(image, QPointF(12, 42)), QRgb(0xFFFFFFFF));
}

QTEST_MAIN(tst_PanelRender)
#include "tst_panel_render.moc"
