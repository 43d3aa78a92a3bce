/*
 * Lays report panels out on paper pages and paints them, and also makes PDF bytes and PNG pictures
 * from them. PaintPages first prepares the panels (light colours, settled charts, nothing scrolled
 * or folded), then PageLayout turns them into lists of items per page, and only then are the items
 * painted between a heading and a foot. Layout works in page units of 1/96 inch, while spans stay
 * in widget pixels and each item carries the scale between the two. The items point at the live
 * panels, so the panels must keep their size and state from layout to the end of painting. The
 * save functions build the whole file in memory before they hand it to SaveExportFile.
 */
#include "export/page_render.h"

#include "export/panel_export.h"
#include "panels/report_graph.h"
#include "panels/report_grid.h"
#include "panels/report_message.h"
#include "panels/scheme_colours.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Page units: 1/96 inch, the size of a panel unit at the base scale on a usual screen.
constexpr qreal kUnitsPerInch = 96;
// The height a title takes at full size; AddTitle and PaintItem both multiply it by the panel's
// fit, so the two must go on using the same figure.
constexpr qreal kTitleBand = 40;
constexpr qreal kTitleFont = 13;
constexpr qreal kTitleBottomMargin = 2;
constexpr qreal kPanelGap = 12;
// PageLayout keeps panels out of this strip. PaintHeading draws down to 43 units, so a change to
// its lines has to stay within this height.
constexpr qreal kHeadingHeight = 48;
constexpr qreal kFootHeight = 24;
// A wide grid is shrunk down to this much before it is cut into bands of columns:
// smaller type would be hard to read on paper.
constexpr qreal kSmallestFit = 0.75;
// A split grid starts on the current page only when this many of its rows fit there.
constexpr int kRowsWorthStarting = 3;
constexpr qreal kPdfMarginMm = 10;
// A picture larger than this many pixels is refused rather than allocated.
constexpr qint64 kMostPicturePixels = 64LL * 1024 * 1024;
const QColor kRule = QColor::fromRgb(0xFFC0C0C0);

// [from, to) in a widget's pixels.
struct Span
{
    int from = 0;
    int to = 0;
    int Length() const { return to - from; }
};

// One thing to paint on a page. It holds no picture, only where a panel's part goes and which of
// its pixels to take, so the panel must outlive it.
struct Item
{
    enum class Kind { Title, Grid, Chart, Message };
    Kind kind = Kind::Title;
    const TcvReportBase *panel = nullptr;
    QPointF at;         // page units
    qreal scale = 1;    // page units per widget pixel; a title: its size against the base
    QString text;       // a title
    qreal width = 0;    // a title's room, in page units
    // Spans need not touch: those left out are skipped and the rest are drawn closed up. A chart
    // leaves both lists empty and is drawn whole.
    QList<Span> columns; // a grid: the column spans drawn side by side
    QList<Span> rows;    // a grid: the row spans drawn one under the other
    // Set where a part stops before the grid's own frame, so that PaintItem draws a line at the
    // cut edge.
    bool closeRight = false;
    bool closeBottom = false;
};

using PageItems = QList<Item>;

// Sized in pixels because the painter is scaled to page units, which makes one font pixel one
// unit. The size is rounded to a whole number: a title at fit 0.75 asks for 9.75 and gets 10. At
// least 1, since Qt refuses a pixel size of zero.
QFont UnitFont(qreal nUnits, bool boBold = false)
{
    QFont font;
    font.setPixelSize(std::max(1, qRound(nUnits)));
    font.setBold(boBold);
    return font;
}

// Merges neighbouring spans, so that a block of rows or columns is drawn in one go.
QList<Span> Merged(const QList<Span> &spans)
{
    // Only spans that touch and follow each other are joined: [0,40) [40,90) [120,150) becomes
    // [0,90) [120,150). Fewer spans mean fewer clipped paint calls and no seams between
    // neighbours.
    QList<Span> merged;
    for (const Span &span : spans) {
        if (!merged.isEmpty() && merged.back().to == span.from)
            merged.back().to = span.to;
        else
            merged.append(span);
    }
    return merged;
}

qreal Length(const QList<Span> &spans)
{
    qreal length = 0;
    for (const Span &span : spans)
        length += span.Length();
    return length;
}

// The spans of a grid's columns and rows in its grid area: the first column takes the
// frame at the left, the last the frame at the right, the last row the frame below.
struct GridSpans
{
    QList<Span> columns;
    QList<Span> rows; // row 0 is the header

    explicit GridSpans(const TcvReportGrid &grid)
    {
        const QWidget *area = grid.GridLayout();
        const auto &gridColumns = grid.Columns();
        // The columns start one pixel in, after the left frame. The edges are summed as fractions
        // and rounded only when stored, so one column's end is the next one's start: widths 50.4
        // and 50.4 give edges at 51.4 and 101.8, and the second column starts at 51, where the
        // first ends.
        float left = 1;
        for (size_t i = 0; i < gridColumns.size(); ++i) {
            const float right = left + gridColumns[i]->Width();
            columns.append({i == 0 ? 0 : qRound(left), i + 1 == gridColumns.size() ? area->width() : qRound(right)});
            left = right;
        }
        // Columns may hold different numbers of cells, so the row positions are read from the
        // longest one; a shorter column would lose the last rows.
        const TcvReportColumn *longest = nullptr;
        for (const auto &column : gridColumns)
            if (!longest || column->RowCells().size() > longest->RowCells().size())
                longest = column.get();
        if (!longest)
            return;
        const int cells = int(longest->RowCells().size());
        for (int r = 0; r < cells; ++r) {
            const QRectF cell = longest->CellRect(r);
            rows.append({qRound(cell.top()), r + 1 == cells ? area->height() : qRound(cell.bottom())});
        }
    }
};

// A notice's lines, each as tall as it is drawn (a wrapped line takes more), in its
// message rectangle.
QList<Span> LineSpans(const TcvReportMessage &message)
{
    const QWidget *rect = message.MessageRect();
    const QList<QLabel *> &lines = message.Lines();
    // A line reaches from its own top to the top of the next, so the space between two lines stays
    // with the upper one. Tops at 4, 24 and 60 in a rectangle 90 high give [0,24) [24,60) [60,90),
    // which leaves no pixel out.
    QList<Span> spans;
    for (qsizetype i = 0; i < lines.size(); ++i)
        spans.append({i == 0 ? 0 : lines[i]->geometry().top(),
                      i + 1 == lines.size() ? rect->height() : lines[i + 1]->geometry().top()});
    // Without lines the whole rectangle counts as one, so the body is still placed.
    if (spans.isEmpty())
        spans.append({0, rect->height()});
    return spans;
}

// Fills pages from top to bottom. FY is the next free position on the last page, and each placing
// step moves it down by the height it used. Place is called once per panel in reading order, and
// Pages is read when the last one is placed.
class PageLayout
{
public:
    explicit PageLayout(QSizeF content) : FWidth(content.width()), FTop(kHeadingHeight), FBottom(content.height() - kFootHeight)
    {
        // The first page exists before any panel, so a page without panels still gets its heading
        // and foot, and PaintPages can keep 0 for failure.
        FPages.append(PageItems());
        FY = FTop;
    }

    QList<PageItems> Pages() const { return FPages; }

    void Place(const TcvReportBase &panel)
    {
        // The kind of the figures decides the cast, so a panel's class must match the kind it
        // reports.
        switch (panel.Figures().Kind()) {
        case TcvFiguresKind::Grid:
            PlaceGrid(static_cast<const TcvReportGrid &>(panel));
            break;
        case TcvFiguresKind::Chart:
            PlaceBlock(panel, Item::Kind::Chart, static_cast<const TcvReportGraph &>(panel).ChartView()->size(), true);
            break;
        case TcvFiguresKind::Message:
            PlaceMessage(static_cast<const TcvReportMessage &>(panel));
            break;
        }
    }

private:
    qreal PageBody() const { return FBottom - FTop; }
    qreal Room() const { return FBottom - FY; }

    void NewPage()
    {
        FPages.append(PageItems());
        FY = FTop;
    }

    // Moves to a new page unless the height fits the rest of this one, or this page is
    // still empty.
    void Reserve(qreal nHeight)
    {
        // Without the second test, a block taller than a page would leave an empty page before it.
        if (nHeight > Room() && FY > FTop)
            NewPage();
    }

    void AddTitle(const TcvReportBase &panel, const QString &sText, qreal nFit)
    {
        Item title;
        title.kind = Item::Kind::Title;
        title.panel = &panel;
        title.at = QPointF(0, FY);
        // The fit alone, not units per pixel: a title is drawn in page units and shrinks only as
        // much as its panel does.
        title.scale = nFit;
        title.text = sText;
        title.width = FWidth;
        FPages.back().append(title);
        FY += kTitleBand * nFit;
    }

    // A chart: never split; shrunk to the page when larger.
    void PlaceBlock(const TcvReportBase &panel, Item::Kind nKind, QSize bodyPixels, bool boTitle)
    {
        // A panel drawn at scale factor 1.25 has 1.25 pixels to a unit, so each pixel is 0.8
        // units.
        const qreal unitsPerPixel = 1 / qreal(panel.ScaleFactor());
        qreal fit = std::min<qreal>(1, FWidth / (bodyPixels.width() * unitsPerPixel));
        // A function rather than a value, because fit may still change below and the height must
        // follow it.
        auto height = [&] { return (boTitle ? kTitleBand * fit : 0) + bodyPixels.height() * unitsPerPixel * fit; };
        // Title and body both grow in step with fit, so one correction is exact. On a page 720
        // wide with a body of 984, a chart of 960 by 1600 pixels at factor 1 gets fit 0.75 from
        // its width and a height of 30 + 1200 = 1230; times 984/1230 the fit is 0.6, and 24 + 960
        // is 984.
        if (height() > PageBody())
            fit *= PageBody() / height();
        Reserve(height());
        if (boTitle)
            AddTitle(panel, panel.Title(), fit);
        Item body;
        body.kind = nKind;
        body.panel = &panel;
        body.at = QPointF(0, FY);
        body.scale = unitsPerPixel * fit;
        FPages.back().append(body);
        FY += bodyPixels.height() * body.scale + kPanelGap;
    }

    void PlaceGrid(const TcvReportGrid &grid)
    {
        const GridSpans spans(grid);
        // A grid with no columns or no rows has nothing to draw but still shows its title, so the
        // reader sees that the panel was there.
        if (spans.columns.isEmpty() || spans.rows.isEmpty()) {
            Reserve(kTitleBand);
            AddTitle(grid, grid.Title(), 1);
            FY += kPanelGap;
            return;
        }
        const qreal unitsPerPixel = 1 / qreal(grid.ScaleFactor());
        const qreal width = Length(spans.columns) * unitsPerPixel;
        // On a page 720 units wide, a grid of 900 gets fit 0.8 and stays in one piece. One of 1200
        // would need 0.6, is held at 0.75, still takes 900 units and is cut into bands below.
        const qreal fit = width <= FWidth ? 1 : std::max(kSmallestFit, FWidth / width);
        const qreal scale = unitsPerPixel * fit;

        // Bands of columns that fit the width, each led by the first column.
        QList<QList<Span>> bands;
        // The half unit absorbs rounding: a grid shrunk to exactly the page width must not be
        // split by a tiny excess.
        if (width * fit <= FWidth + 0.5) {
            bands.append(spans.columns);
        } else {
            // The page width in widget pixels, to compare with spans: 720 units at scale 0.75 hold
            // 960.
            const qreal most = FWidth / scale;
            QList<Span> band{spans.columns.front()};
            for (qsizetype c = 1; c < spans.columns.size(); ++c) {
                // A band takes at least one column besides the first, however wide, or the loop
                // would add bands that hold only the first column. With room for 960 pixels,
                // columns of 200, 400, 300 and 300 give a band of the first three (900) and a
                // second one of the first and the last (500).
                if (band.size() > 1 && Length(band) + spans.columns[c].Length() > most) {
                    bands.append(band);
                    band = {spans.columns.front()};
                }
                band.append(spans.columns[c]);
            }
            bands.append(band);
        }

        // Kept apart from the body so that PlaceRows can repeat it on each page the grid runs
        // over.
        const Span header = spans.rows.front();
        const QList<Span> body = spans.rows.mid(1);
        for (qsizetype b = 0; b < bands.size(); ++b) {
            const QList<Span> columns = Merged(bands[b]);
            // A band that ends before the grid's last column lacks the frame at the right and
            // needs a closing line there.
            const bool closeRight = bands[b].back().to != spans.columns.back().to;
            PlaceRows(grid, Item::Kind::Grid, b == 0 ? grid.Title() : Continued(grid), true, columns, &header, body,
                      scale, fit, closeRight);
        }
    }

    // A notice as wide as the page at most, its lines split between pages when it is
    // taller than one: never shrunk to fit the height, so that it stays readable.
    void PlaceMessage(const TcvReportMessage &message)
    {
        const QWidget *rect = message.MessageRect();
        const qreal unitsPerPixel = 1 / qreal(message.ScaleFactor());
        // A rectangle without width would divide by zero, so it keeps full size. Unlike a grid, a
        // notice has no lower limit to its fit, because its columns cannot be cut into bands.
        const qreal fit = rect->width() > 0 ? std::min<qreal>(1, FWidth / (rect->width() * unitsPerPixel)) : 1;
        PlaceRows(message, Item::Kind::Message, message.Title(), message.Figures().TitleShown(),
                  {{0, rect->width()}}, nullptr, LineSpans(message), unitsPerPixel * fit, fit, false);
    }

    static QString Continued(const TcvReportBase &panel) { return panel.Title() + QCoreApplication::translate("Export", " (continued)"); }

    // Rows of a panel's body under its title and header: whole where they fit the rest
    // of this page or a page of their own; otherwise page by page, split between rows,
    // the title (marked as continued) and the header repeated on every page.
    void PlaceRows(const TcvReportBase &panel, Item::Kind nKind, const QString &sTitle, bool boTitle,
                   const QList<Span> &columns, const Span *pHeader, const QList<Span> &body, qreal scale, qreal fit,
                   bool closeRight)
    {
        const qreal titleHeight = boTitle ? kTitleBand * fit : 0;
        const qreal headerHeight = pHeader ? pHeader->Length() * scale : 0;
        const qreal whole = titleHeight + headerHeight + Length(body) * scale;
        // The first test is for the rest of this page, the second for an empty one. With 400 units
        // left and a body of 984, a panel of 600 moves to the next page whole instead of being
        // split.
        if (whole <= Room() || whole <= PageBody()) {
            Reserve(whole);
            if (boTitle)
                AddTitle(panel, sTitle, fit);
            AddPart(panel, nKind, columns, pHeader, body, scale, closeRight, false);
            FY += kPanelGap;
            return;
        }
        // The least worth starting here: title, header and the first three rows, or fewer when the
        // body is shorter. If that does not fit, the panel begins on a new page, so a title is not
        // left at the foot with hardly a row below it.
        qreal start = titleHeight + headerHeight;
        for (qsizetype r = 0; r < std::min<qsizetype>(kRowsWorthStarting, body.size()); ++r)
            start += body[r].Length() * scale;
        Reserve(start);
        qsizetype next = 0;
        bool first = true;
        while (next < body.size()) {
            if (!first)
                NewPage();
            // Worked out after NewPage, as Room() depends on where FY stands now.
            const qreal room = Room() - titleHeight - headerHeight;
            qreal used = 0;
            qsizetype end = next;
            // The row at next is taken even if it is taller than the room; otherwise end would
            // stay at next and the outer loop would add pages without end.
            while (end < body.size() && (end == next || used + body[end].Length() * scale <= room))
                used += body[end++].Length() * scale;
            // Built from the panel's own title, not from sTitle, which for a later band of columns
            // already ends in the mark and would carry it twice.
            if (boTitle)
                AddTitle(panel, first ? sTitle : Continued(panel), fit);
            // While rows remain, the part lacks the grid's bottom frame and asks for a closing
            // line.
            AddPart(panel, nKind, columns, pHeader, body.mid(next, end - next), scale, closeRight,
                    end < body.size());
            next = end;
            first = false;
        }
        FY += kPanelGap;
    }

    void AddPart(const TcvReportBase &panel, Item::Kind nKind, const QList<Span> &columns, const Span *pHeader,
                 const QList<Span> &rows, qreal scale, bool closeRight, bool closeBottom)
    {
        Item part;
        part.kind = nKind;
        part.panel = &panel;
        part.at = QPointF(0, FY);
        part.scale = scale;
        part.columns = columns;
        // On the first page the header touches the first row and both become one span. On later
        // pages rows are missing between them, so the header stays a span of its own and the rows
        // are drawn straight below it.
        part.rows = Merged(pHeader ? QList<Span>{*pHeader} + rows : rows);
        // A grid's rule closes a part cut off at the right or below; a notice has none.
        part.closeRight = nKind == Item::Kind::Grid && closeRight;
        part.closeBottom = nKind == Item::Kind::Grid && closeBottom;
        FPages.back().append(part);
        // The header is already among the part's rows here, so it must not be added again.
        FY += Length(part.rows) * scale;
    }

    QList<PageItems> FPages;
    qreal FWidth;
    qreal FTop;
    qreal FBottom;
    // In page units from the top of the content area, like FTop and FBottom.
    qreal FY = 0;
};

// A never-shown chart (a page built without a window) has not had its size yet.
void Settle(QWidget *widget)
{
    // Qt holds a hidden widget's resize event back until it is shown. Sending it now lets the
    // chart take its real size, and clearing the flag afterwards keeps Qt from sending it a second
    // time.
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resize(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resize);
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
}

// Paper shows a panel whole: a grid that scrolls sideways inside its panel is widened,
// and a folded notice shows every line, while the pages are laid out and painted; then
// both are put back as they were.
class WholePanels
{
public:
    // Must be created before the panels are measured and live until the last page is painted: the
    // spans of the layout are only right for the widened and unfolded state.
    explicit WholePanels(const QList<const TcvReportBase *> &panels)
    {
        for (const TcvReportBase *panel : panels) {
            if (!panel->MainLayout())
                continue;
            if (panel->Figures().Kind() == TcvFiguresKind::Message) {
                // The caller's panels are const; the change is allowed here because the destructor
                // takes it back.
                auto *message = const_cast<TcvReportMessage *>(static_cast<const TcvReportMessage *>(panel));
                // Only notices that were folded are noted, so one that was open before stays open
                // afterwards.
                if (message->Folded()) {
                    message->SetFolded(false);
                    FFolded.push_back(message);
                }
                continue;
            }
            if (panel->Figures().Kind() != TcvFiguresKind::Grid)
                continue;
            auto *grid = const_cast<TcvReportGrid *>(static_cast<const TcvReportGrid *>(panel));
            if (grid->ViewWidth() > 0) {
                // Both values are read before SetViewWidth changes the grid.
                FKept.push_back({grid, grid->ViewWidth(), grid->ScrollX()});
                grid->SetViewWidth(0);
            }
        }
    }
    ~WholePanels()
    {
        for (const Kept &kept : FKept) {
            // The width goes back first, then the scroll position that was read at that width.
            kept.grid->SetViewWidth(kept.viewWidth);
            kept.grid->SetScrollX(kept.scrollX);
        }
        for (TcvReportMessage *message : FFolded)
            message->SetFolded(true);
    }
    WholePanels(const WholePanels &) = delete;
    WholePanels &operator=(const WholePanels &) = delete;

private:
    struct Kept
    {
        TcvReportGrid *grid;
        float viewWidth;
        int scrollX;
    };
    std::vector<Kept> FKept;
    std::vector<TcvReportMessage *> FFolded;
};

void PaintItem(QPainter &p, const Item &item)
{
    p.save();
    p.translate(item.at);
    switch (item.kind) {
    case Item::Kind::Title: {
        // A title is painted without p.scale, so its font and band are multiplied by the fit here.
        const QFont font = UnitFont(kTitleFont * item.scale, true);
        p.setFont(font);
        p.setPen(Qt::black);
        const QRectF band(0, 0, item.width, (kTitleBand - kTitleBottomMargin) * item.scale);
        p.drawText(band, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                   QFontMetricsF(font).elidedText(item.text, Qt::ElideRight, item.width));
        break;
    }
    case Item::Kind::Grid:
    case Item::Kind::Message: {
        // A grid is painted by the grid's own painting, a notice as its widgets show it.
        const auto *grid = item.kind == Item::Kind::Grid ? static_cast<const TcvReportGrid *>(item.panel) : nullptr;
        QWidget *area = grid ? nullptr : static_cast<const TcvReportMessage &>(*item.panel).MessageRect();
        p.scale(item.scale, item.scale);
        qreal y = 0;
        // x and y add up the lengths already drawn, while the spans say where the pixels come
        // from. A band of [0,200) and [900,1200) is drawn at 0 and at 200, so the columns left out
        // leave no gap.
        for (const Span &row : item.rows) {
            qreal x = 0;
            for (const Span &column : item.columns) {
                const QRect part(column.from, row.from, column.Length(), row.Length());
                p.save();
                if (grid) {
                    // As the grid area paints itself: rules and fills on whole pixels.
                    p.setRenderHint(QPainter::Antialiasing, false);
                    // PaintGrid paints in the grid's own coordinates, so the origin is moved until
                    // the part lands at x, y: for a span from 900 drawn at 200, that is 700 to the
                    // left. The clip keeps cells that reach beyond the part out of its neighbours.
                    p.translate(x - column.from, y - row.from);
                    p.setClipRect(part, Qt::IntersectClip);
                    grid->PaintGrid(p, part);
                } else {
                    p.translate(x, y);
                    // QWidget::render puts the region's top left corner at the painter's origin by
                    // itself, so only x and y are translated above. Without DrawWindowBackground
                    // the paper shows through.
                    area->render(&p, QPoint(), QRegion(part), QWidget::DrawChildren);
                }
                p.restore();
                x += column.Length();
            }
            y += row.Length();
        }
        // After the loops y is the height drawn. The closing lines are one widget pixel thick and
        // lie just inside the edges, so the item does not grow beyond the size the layout gave it.
        const qreal width = Length(item.columns);
        if (item.closeRight)
            p.fillRect(QRectF(width - 1, 0, 1, y), kRule);
        if (item.closeBottom)
            p.fillRect(QRectF(0, y - 1, width, 1), kRule);
        break;
    }
    case Item::Kind::Chart: {
        QChartView *view = static_cast<const TcvReportGraph &>(*item.panel).ChartView();
        p.scale(item.scale, item.scale);
        // The viewport is stretched over the view's full size, because that is the size PlaceBlock
        // reserved.
        view->render(&p, QRectF(QPointF(0, 0), view->size()), view->viewport()->rect(), Qt::IgnoreAspectRatio);
        break;
    }
    }
    p.restore();
}

void PaintHeading(QPainter &p, const ExportPageView &page, qreal width)
{
    const QLocale locale;
    QString day;
    if (page.businessDay.isValid()) {
        day = QCoreApplication::translate("Export", "Business day: ") + locale.toString(page.businessDay, QLocale::LongFormat);
        if (page.comparedWith.isValid())
            day += u' '
                + QCoreApplication::translate("ExportPage", "compared with %1")
                      .arg(locale.toString(page.comparedWith, QLocale::LongFormat));
    }
    QString asOf;
    if (page.asOf.isValid()) {
        const QDateTime local = page.asOf.toLocalTime();
        asOf = QCoreApplication::translate("Export", "As of ") + locale.toString(local.date(), QLocale::ShortFormat) + u' ' +
               locale.toString(local.time(), QLocale::ShortFormat);
    }
    const QString gap = QStringLiteral("    ");
    const QFont factsFont = UnitFont(12);
    const QFontMetricsF facts(factsFont, p.device());
    // The facts share the second line while they fit it; a longer day (with the day it is
    // compared with) leaves the time to the right of the company's name.
    const bool asOfAbove = !day.isEmpty() && !asOf.isEmpty() && facts.horizontalAdvance(day + gap + asOf) > width;
    qreal nameWidth = width;
    p.setPen(Qt::black);
    if (asOfAbove) {
        p.setFont(factsFont);
        p.drawText(QRectF(0, 0, width, 22), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, asOf);
        // The name gives up the room of the time and the gap, and is shortened with an ellipsis
        // before it could run into it.
        nameWidth -= facts.horizontalAdvance(gap + asOf);
    }
    const QFont nameFont = UnitFont(16, true);
    p.setFont(nameFont);
    p.drawText(QRectF(0, 0, nameWidth, 22), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(nameFont, p.device()).elidedText(page.companyName, Qt::ElideRight, nameWidth));
    QStringList line;
    if (!day.isEmpty())
        line << day;
    if (!asOf.isEmpty() && !asOfAbove)
        line << asOf;
    p.setFont(factsFont);
    p.drawText(QRectF(0, 22, width, 18), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.join(gap));
    p.fillRect(QRectF(0, 42, width, 1), kRule);
}

// The text keeps 6 units clear of the panels above: on content 1056 high the strip starts at 1032
// and the text box runs from 1038 to 1056.
void PaintFoot(QPainter &p, int nPage, int nPages, QSizeF content)
{
    p.setPen(Qt::black);
    p.setFont(UnitFont(11));
    p.drawText(QRectF(0, content.height() - kFootHeight + 6, content.width(), kFootHeight - 6),
               Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
               QCoreApplication::translate("Export", "Page %1 of %2").arg(nPage).arg(nPages));
}

} // namespace

ExportPage ExportPageView::Figures() const
{
    ExportPage page;
    page.companyName = companyName;
    page.businessDay = businessDay;
    page.asOf = asOf;
    // One table per panel in page order, including panels without a widget, which PaintPages
    // leaves out.
    for (const TcvReportBase *panel : panels)
        page.tables << TableOfPanel(*panel);
    return page;
}

// The territory alone decides, not the language; a territory that is not listed gets A4.
QPageSize::PageSizeId PaperSizeFor(const QLocale &locale)
{
    switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
    case QLocale::PuertoRico:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::CostaRica:
    case QLocale::DominicanRepublic:
    case QLocale::ElSalvador:
    case QLocale::Guatemala:
    case QLocale::Nicaragua:
    case QLocale::Panama:
    case QLocale::Venezuela:
    case QLocale::UnitedStatesVirginIslands:
        return QPageSize::Letter;
    default:
        return QPageSize::A4;
    }
}

// The resolution of the first panel that has a widget, so that the PDF is written at the same dots
// per inch as the panels are laid out on screen. Without such a panel one dot is one page unit.
int PageResolution(const ExportPageView &page)
{
    for (const TcvReportBase *panel : page.panels)
        if (const QWidget *root = panel->MainLayout())
            return root->logicalDpiY();
    return int(kUnitsPerInch);
}

// Returns the number of pages, or 0 on failure with the reason in *psError when given. The
// device's resolution and page layout must be set before the call, as the content size is read
// from them at once.
int PaintPages(QPagedPaintDevice &device, const ExportPageView &page, QString *psError)
{
    // At 1200 dots per inch a dot is 0.08 units, so 9000 dots across are 720 units.
    const qreal unitsPerDot = kUnitsPerInch / device.logicalDpiX();
    const QSizeF content(device.width() * unitsPerDot, device.height() * unitsPerDot);
    // Paper is light whatever the window shows.
    std::vector<QWidget *> roots;
    for (const TcvReportBase *panel : page.panels)
        roots.push_back(panel->MainLayout());
    // Lives until the function returns, so measuring and painting both happen under it. The object
    // that widens the panels is created later and so is undone first.
    const TcvLightPainting light(roots);
    for (const TcvReportBase *panel : page.panels) {
        if (panel->Figures().Kind() == TcvFiguresKind::Chart) {
            const auto *graph = static_cast<const TcvReportGraph *>(panel);
            Settle(graph->ChartView());
            // Arranges the parts of the chart at once instead of in a later pass of the event
            // loop, which would come after the painting.
            graph->Chart()->layout()->activate();
        }
    }
    const WholePanels whole(page.panels);
    PageLayout layout(content);
    for (const TcvReportBase *panel : page.panels)
        if (panel->MainLayout())
            layout.Place(*panel);
    // The layout is finished before the first page is painted because each foot names the total
    // number of pages.
    const QList<PageItems> pages = layout.Pages();

    QPainter p;
    if (!p.begin(&device)) {
        if (psError)
            *psError = QCoreApplication::translate("Export", "cannot paint the pages");
        return 0;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on a painter unit is a page unit, whatever the device's resolution.
    p.scale(1 / unitsPerDot, 1 / unitsPerDot);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The device starts with its first page open, so a new one is asked for only between
        // pages.
        if (i > 0 && !device.newPage()) {
            if (psError)
                *psError = QCoreApplication::translate("Export", "cannot start page %1").arg(i + 1);
            p.end();
            return 0;
        }
        PaintHeading(p, page, content.width());
        for (const Item &item : pages[i])
            PaintItem(p, item);
        PaintFoot(p, int(i) + 1, int(pages.size()), content);
    }
    p.end();
    return int(pages.size());
}

// Returns an empty array when painting fails, which SavePdf takes as its sign of failure.
QByteArray PdfOfPage(const ExportPageView &page, QPageSize::PageSizeId paper, QString *psError)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before the buffer's bytes are read.
        QPdfWriter writer(&buffer);
        writer.setResolution(PageResolution(page));
        writer.setPageLayout(QPageLayout(QPageSize(paper), QPageLayout::Portrait,
                                         QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                                         QPageLayout::Millimeter));
        writer.setCreator(QCoreApplication::applicationName());
        QStringList title{page.companyName};
        if (page.businessDay.isValid())
            title << ExportDayText(page.businessDay);
        writer.setTitle(title.join(QStringLiteral(" - ")));
        if (PaintPages(writer, page, psError) == 0)
            return {};
    }
    return buffer.data();
}

bool SavePdf(const ExportPageView &page, const QString &sFileName, QString *psError, ExportLinkRule rule)
{
    QString sWhy;
    // The PDF is complete in memory before SaveExportFile is called, so a failure in painting does
    // not touch the file.
    const QByteArray pdf = PdfOfPage(page, PaperSizeFor(QLocale()), &sWhy);
    if (pdf.isEmpty()) {
        if (psError)
            *psError = QCoreApplication::translate("Export", "Cannot save \"%1\": %2").arg(sFileName, sWhy);
        return false;
    }
    return SaveExportFile(pdf, sFileName, psError, rule);
}

QImage PictureOf(const QWidget &widget, qreal nRatio, QString *psError)
{
    const QSize pixels = (QSizeF(widget.size()) * nRatio).toSize();
    // Multiplied in 64 bits, since two large sides overflow an int. The limit itself is allowed:
    // 8192 by 8192 pixels passes. An empty size is refused here too, with its own message.
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kMostPicturePixels) {
        if (psError)
            *psError = pixels.isEmpty() ? QCoreApplication::translate("Export", "there is nothing to draw")
                                        : QCoreApplication::translate("Export", "the picture would be %1 by %2 pixels, too large to make; "
                                                                     "choose a smaller size or save a PDF instead")
                                              .arg(pixels.width())
                                              .arg(pixels.height());
        return {};
    }
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) {
        if (psError)
            *psError = QCoreApplication::translate("Export", "not enough memory for the picture");
        return {};
    }
    // Lets the painter work in the widget's coordinates: a widget of 400 by 300 at ratio 2 fills
    // an image of 800 by 600 pixels.
    image.setDevicePixelRatio(nRatio);
    image.fill(Qt::white);
    const TcvLightPainting light({const_cast<QWidget *>(&widget)});
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (auto *view : widget.findChildren<QChartView *>())
        Settle(view);
    // The window background is not drawn, so the white fill shows wherever the children leave the
    // picture open.
    const_cast<QWidget &>(widget).render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    return image;
}

bool SavePng(const QImage &image, const QString &sFileName, QString *psError, ExportLinkRule rule)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded into memory first, so a null image or a failed encoding ends here before the file is
    // touched.
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        if (psError)
            *psError = QCoreApplication::translate("Export", "Cannot save \"%1\": the picture could not be encoded").arg(sFileName);
        return false;
    }
    return SaveExportFile(bytes, sFileName, psError, rule);
}
