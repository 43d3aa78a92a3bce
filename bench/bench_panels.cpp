// Report grid benchmarks, run offscreen:
//  1. build a grid of 26 rows x 42 columns (a time column, 40 stores, a total column)
//     as the builders do: fill its figures with AddColumn, CellText and CellNumber,
//     compute row and column totals, show them in a grid panel and paint it once, side by side with filling and painting a QTableWidget with the same
//     texts, and with the raw painting limit: the same texts and cell fills drawn
//     straight into an image of the panel's size with a QPainter;
//  2. build grids of 10, 40 and 160 stores (no paint): the time per cell stays flat
//     when building is linear in the number of cells;
//  3. re-scale a page of 15 such grids through the dashboard's zoom steps;
//  4. scroll that page, each grid as wide as a 1280 x 900 window (scrolling sideways
//     inside its panel), down by one screen and paint what the view then shows.
// Usage: bench_panels [rounds]   (default 30)

#include "panels/number_format.h"
#include "panels/report_graph.h"
#include "panels/report_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kStores = 40;
constexpr int kHours = 24;

struct Texts
{
    int stores = kStores;
    QStringList titles;                      // time, one per store, total
    QStringList hours;                       // 24 row labels
    std::vector<std::vector<Amount>> values; // [hour][store]
};

Texts MakeTexts(int nStores = kStores)
{
    Texts t;
    t.stores = nStores;
    t.titles << QStringLiteral("Time");
    for (int s = 0; s < nStores; ++s)
        t.titles << QStringLiteral("Store %1").arg(s + 1);
    t.titles << QStringLiteral("Total");
    for (int h = 0; h < kHours; ++h) {
        const int hour = 6 + h;
        t.hours << (hour == 24 ? QStringLiteral("12:00 am")
                    : hour > 24 ? QStringLiteral("%1:00 am").arg(hour - 24)
                    : hour == 12 ? QStringLiteral("12:00 pm")
                    : hour > 12 ? QStringLiteral("%1:00 pm").arg(hour - 12)
                                : QStringLiteral("%1:00 am").arg(hour));
        std::vector<Amount> row;
        for (int s = 0; s < nStores; ++s)
            row.push_back(Amount::FromUnits(qint64((h * 7919 + s * 104729) % 250000) * 100));
        t.values.push_back(row);
    }
    return t;
}

std::unique_ptr<TcvReportGrid> BuildGrid(QWidget *page, const Texts &t, float scale = 1)
{
    auto grid = std::make_unique<TcvGridFigures>();
    grid->SetTitle(QStringLiteral("Hourly Sales"));
    grid->SetRowCount(kHours + 1);
    grid->AddColumn(t.titles[0], 70, TcvDataType::cdtText, false);
    for (int h = 0; h < kHours; ++h)
        grid->CellText(0, h + 1, t.hours[h]);
    for (int s = 0; s < t.stores; ++s)
        grid->AddColumn(t.titles[s + 1], 80, TcvDataType::cdtDollar, false);
    grid->AddColumn(t.titles.back(), 100, TcvDataType::cdtDollar, true);
    for (int h = 0; h < kHours; ++h)
        for (int s = 0; s < t.stores; ++s)
            grid->CellNumber(s + 1, h + 1, t.values[size_t(h)][size_t(s)], QStringLiteral("#,##0.00"));
    grid->CalculateRowTotals();
    grid->AddTotalRow();
    return std::make_unique<TcvReportGrid>(page, scale, std::move(grid));
}

void Paint(QWidget *w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    w->render(&image);
}

// The texts of the finished grid, rows 1 .. 25, to fill the table with the same.
std::vector<QStringList> GridBody(const TcvReportGrid &grid)
{
    std::vector<QStringList> rows(size_t(grid.RowCount() - 1));
    for (const auto &column : grid.Columns())
        for (int r = 1; r < grid.RowCount(); ++r)
            rows[size_t(r - 1)] << column->RowCells()[size_t(r)].Text();
    return rows;
}

// What painting the finished grid takes at the least: its title and every cell's fill
// and text, at the grid's own places and sizes, drawn straight into an image.
struct RawPicture
{
    QSize size;
    QRect titleRect;
    QString title;
    QFont titleFont;
    QFont cellFont;
    struct Cell
    {
        QRect rect;
        QRectF textRect;
        QRgb fill;
        int flags;
        QString text;
    };
    std::vector<Cell> cells;
};

RawPicture RawPictureOf(const TcvReportGrid &grid)
{
    RawPicture raw;
    const QWidget *area = grid.GridLayout();
    raw.size = grid.MainLayout()->size();
    raw.titleRect = grid.TitleLabel()->geometry();
    raw.title = grid.Title();
    raw.titleFont = grid.TitleLabel()->font();
    raw.cellFont = area->font();
    raw.cellFont.setPointSizeF(grid.CellFontSize() * 72.0 / area->logicalDpiY());
    for (int c = 0; c < int(grid.Columns().size()); ++c) {
        const TcvReportColumn *column = grid.Columns()[size_t(c)].get();
        for (size_t r = 0; r < column->RowCells().size(); ++r) {
            const TcvFigureCell &cell = column->RowCells()[r];
            const QRect rect = column->CellRect(int(r)).toRect().translated(area->pos());
            const QRectF textRect(rect.left(), rect.top(), rect.width() - TcvReportGrid::kCellRightMargin, rect.height());
            raw.cells.push_back({rect, textRect, grid.CellFill(c, int(r)).rgba(),
                                 int(cell.HorzAlign() | TcvReportGrid::CellVertAlign() |
                                     (cell.WordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine)),
                                 cell.Text()});
        }
    }
    return raw;
}

void PaintRaw(const RawPicture &raw)
{
    QImage image(raw.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(raw.titleFont);
    p.drawText(raw.titleRect, int(Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap), raw.title);
    p.setFont(raw.cellFont);
    for (const RawPicture::Cell &cell : raw.cells) {
        p.fillRect(cell.rect, QColor::fromRgb(cell.fill));
        if (!cell.text.isEmpty())
            p.drawText(cell.textRect, cell.flags, cell.text);
    }
}

void BuildTable(QWidget *page, const Texts &t, const std::vector<QStringList> &body)
{
    QTableWidget table(int(body.size()), int(t.titles.size()), page);
    table.show(); // like a panel, which shows at once on the dashboard's page
    table.setHorizontalHeaderLabels(t.titles);
    table.verticalHeader()->hide();
    for (int c = 0; c < t.titles.size(); ++c)
        table.setColumnWidth(c, c == 0 ? 70 : c == t.titles.size() - 1 ? 100 : 80);
    for (int r = 0; r < int(body.size()); ++r) {
        table.setRowHeight(r, 22);
        for (int c = 0; c < body[size_t(r)].size(); ++c) {
            auto *item = new QTableWidgetItem(body[size_t(r)][c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            table.setItem(r, c, item);
        }
    }
    table.resize(3 + 70 + 40 * 80 + 100, 3 + table.horizontalHeader()->height() + int(body.size()) * 22);
    Paint(&table);
}

struct Stats
{
    double median;
    double min;
};

template <typename F>
Stats Measure(int rounds, F &&f)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    const Texts texts = MakeTexts();
    // A shown page, as on the dashboard: geometry changes of shown widgets cost more.
    QWidget page;
    page.resize(1280, 900);
    page.show();

    std::vector<QStringList> body;
    RawPicture raw;
    {
        auto grid = BuildGrid(&page, texts);
        body = GridBody(*grid);
        raw = RawPictureOf(*grid);
    }
    // One warm-up of each, so that fonts and glyph caches are loaded before timing.
    BuildTable(&page, texts, body);
    Paint(BuildGrid(&page, texts)->MainLayout());
    PaintRaw(raw);

    // Interleaved, so that all three see the same machine load.
    std::vector<double> gridMs, tableMs, rawMs;
    for (int i = 0; i < rounds; ++i) {
        gridMs.push_back(Measure(1, [&] {
                             auto grid = BuildGrid(&page, texts);
                             Paint(grid->MainLayout());
                         }).median);
        tableMs.push_back(Measure(1, [&] { BuildTable(&page, texts, body); }).median);
        rawMs.push_back(Measure(1, [&] { PaintRaw(raw); }).median);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto fastest = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("grid 26x42: build, totals, paint once   median %7.2f ms   min %7.2f ms\n", median(gridMs),
                fastest(gridMs));
    std::printf("QTableWidget 26x42: fill, paint once     median %7.2f ms   min %7.2f ms\n", median(tableMs),
                fastest(tableMs));
    std::printf("raw painting limit: same texts into image median %7.2f ms   min %7.2f ms\n", median(rawMs),
                fastest(rawMs));
    std::printf("grid / QTableWidget %.2fx   grid / raw painting limit %.2fx   (ratios of the medians)\n",
                median(gridMs) / median(tableMs), median(gridMs) / median(rawMs));

    // Building alone at three sizes: the cost per cell, which stays flat when the work
    // is linear in the number of cells.
    for (int stores : {10, 40, 160}) {
        const Texts sized = MakeTexts(stores);
        const double cells = double((kHours + 2) * (stores + 2));
        const Stats build = Measure(rounds, [&] { BuildGrid(&page, sized); });
        std::printf("build only, 26 x %3d grid: median %7.2f ms = %5.2f us per cell\n", stores + 2, build.median,
                    build.median * 1000 / cells);
    }

    // A page of 15 grids re-scaled through the zoom steps, as the dashboard does it:
    // each grid cleared of its picture, re-scaled, moved to its new top.
    std::vector<std::unique_ptr<TcvReportGrid>> grids;
    for (int i = 0; i < 15; ++i)
        grids.push_back(BuildGrid(&page, texts));
    const float steps[] = {1.25f, 1.5f, 1.75f, 2.0f, 1.75f, 1.5f, 1.25f, 1.0f, 0.75f, 1.0f};
    size_t step = 0;
    const Stats rescale = Measure(rounds, [&] {
        const float scale = steps[step++ % std::size(steps)];
        float top = 0;
        for (const auto &grid : grids) {
            grid->ClearImage();
            grid->SetScaleFactor(scale);
            grid->SetTop(top);
            grid->ReplaceWithImage();
            top += grid->Height() + 1;
        }
    });
    std::printf("re-scale 15 grids 26x42 (one zoom step)  median %7.3f ms   min %7.3f ms   = %.4f ms per grid\n",
                rescale.median, rescale.min, rescale.median / 15);
    // What the screen then shows: one 1280x900 view of the page repainted.
    const Stats repaint = Measure(rounds, [&] {
        QImage view(1280, 900, QImage::Format_ARGB32_Premultiplied);
        view.fill(Qt::white);
        page.render(&view, QPoint(), QRegion(0, 0, 1280, 900));
    });
    std::printf("repaint a 1280x900 view of that page      median %7.2f ms   min %7.2f ms\n", repaint.median,
                repaint.min);
    grids.clear();

    // The page in a 1280x900 scroll box as the dashboard shows it: every grid as wide as
    // the view, the rest of its 42 columns a sideways scroll away. One screen down (back
    // to the top at the end), then the view painted: what a Page Down or a flick costs.
    {
        QScrollArea box;
        box.resize(1280, 900);
        box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *scrolled = new QWidget;
        box.setWidget(scrolled);
        box.show();
        const float room = float(box.viewport()->width()) - 13;
        std::vector<std::unique_ptr<TcvReportGrid>> pageGrids;
        float top = 0;
        for (int i = 0; i < 15; ++i) {
            auto grid = BuildGrid(scrolled, texts);
            grid->SetViewWidth(room);
            grid->SetTop(top);
            top += grid->Height() + 1;
            pageGrids.push_back(std::move(grid));
        }
        scrolled->resize(box.viewport()->width(), int(top) + 21);
        QScrollBar *bar = box.verticalScrollBar();
        QImage view(box.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        box.viewport()->render(&view); // warm-up
        const Stats scroll = Measure(rounds, [&] {
            const int next = bar->value() + box.viewport()->height();
            bar->setValue(next > bar->maximum() ? 0 : next);
            view.fill(Qt::white);
            box.viewport()->render(&view);
        });
        std::printf("scroll the 15-grid page one screen, paint median %7.2f ms   min %7.2f ms   (target < 8 ms)\n",
                    scroll.median, scroll.min);
    }

    // Charts re-scale too: a line chart of 12 stores over 21 hours, a stacked bar chart
    // of the same and a pie of 24 stores, each through one zoom step.
    std::vector<std::unique_ptr<TcvReportGraph>> graphs;
    for (TcvSeriesType style : {TcvSeriesType::Line, TcvSeriesType::StackedBar, TcvSeriesType::Pie}) {
        auto graph = std::make_unique<TcvReportGraph>(&page, 1);
        graph->SetStyle(style);
        for (int s = 0; s < (style == TcvSeriesType::Pie ? 24 : 12); ++s) {
            if (style == TcvSeriesType::Pie) {
                graph->AddPieSlice(texts.titles[s + 1], 400.0 + 37 * s);
                continue;
            }
            const int series = graph->AddSeries(texts.titles[s + 1]);
            for (int h = 0; h < 21; ++h)
                graph->AddXY(series, texts.hours[h], 6 + h, 100 + (h * 37 + s * 11) % 400);
        }
        graphs.push_back(std::move(graph));
    }
    step = 0;
    const Stats charts = Measure(rounds, [&] {
        const float scale = steps[step++ % std::size(steps)];
        for (const auto &graph : graphs)
            graph->SetScaleFactor(scale);
    });
    std::printf("re-scale 3 charts (one zoom step)         median %7.2f ms   min %7.2f ms\n", charts.median, charts.min);
    return 0;
}
