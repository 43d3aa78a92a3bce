// The grid's painting: cells, separators, the frame and the totals rule, with the first
// column and the total standing still while the others scroll between them. The grid area and the PDF
// writer both paint through here.

#include "panels/report_grid.h"
#include "panels/tone_colors.h"

#include "panels/grid_area.h"
#include "panels/panel_controls.h"

#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

using tdc::panels::PixelRect;

namespace {
// Size at scale factor 1. Column fitting measures with the same scaled size, so a change here also
// changes column widths.
constexpr float kCellFontSize = 13;
} // namespace

// nLeft is the drawn position, with scrolling already applied by DrawnLeft. The separator takes
// the first unit and the cells start one unit further right.
void TcvReportColumn::Paint(QPainter &p, float nLeft, const QRect &aExposed) const
{
    p.fillRect(PixelRect(QRectF(nLeft, 0, 1, FColumnLineHeight)), FGrid->CellStroke());
    const float bodyLeft = nLeft + 1;
    const float row = FGrid->RowHeight();
    const auto &cells = RowCells();
    float top = 0;
    for (size_t r = 0; r < cells.size(); ++r) {
        const float height = r == 0 ? HeaderHeight() : row;
        const QRect rect = PixelRect(QRectF(bodyLeft, top, FBodyWidth, height));
        // Advanced before the row can be skipped, or the rows after it would be drawn too high.
        // With rows of 20 and a double header, row 1 starts at 40.
        top += height;
        if (rect.bottom() < aExposed.top())
            continue;
        // Rows only go further down from here, so none of the rest can be exposed.
        if (rect.top() > aExposed.bottom())
            break;
        FGrid->PaintCell(p, cells[r], FGrid->CellFill(FIndex, int(r)), rect);
    }
}

QColor TcvReportGrid::CellFill(int nCol, int nRow) const
{
    const TcvFigureCell *cell = FFigures->Cell(nCol, nRow);
    if (!cell)
        return QColor();
    const TcvSchemeColours &colours = Colours();
    if (cell->IsHeader())
        return colours.HeaderFill;
    // Stripes go by row number, with the header as row 0: row 1 has the page colour, row 2 the
    // tint.
    return nRow % 2 == 0 ? colours.TintedFill : colours.Page;
}

// Looked up from the palette on each call, so a changed palette takes effect at the next paint.
const TcvSchemeColours &TcvReportGrid::Colours() const
{
    return SchemeColours(FGridLayout->palette());
}

Qt::Edges TcvReportGrid::CellSides(const TcvFigureCell &cell)
{
    return cell.IsHeader() ? Qt::Edges(Qt::TopEdge | Qt::BottomEdge) : Qt::Edges();
}

QColor TcvReportGrid::CellStroke() const
{
    return Colours().Rule;
}

// Painting and the width measuring in the layout both take the size from here; if they differed,
// texts could outgrow their fitted columns.
float TcvReportGrid::CellFontSize() const
{
    return kCellFontSize * ScaleFactor();
}

void TcvReportGrid::PaintCell(QPainter &p, const TcvFigureCell &cell, QColor fill, const QRect &r) const
{
    p.fillRect(r, fill);
    tdc::panels::DrawSides(p, r, CellSides(cell), CellStroke());
    if (cell.Text().isEmpty())
        return;
    // The point size depends on the device painted on, so it is worked out from the painter and
    // not from the widget. The font stays set on the painter, and cells that follow at the same
    // size skip the change.
    if (const qreal points = tdc::panels::PointSize(CellFontSize(), p.device()); p.font().pointSizeF() != points) {
        QFont font = p.font();
        font.setPointSizeF(points);
        p.setFont(font);
    }
    // The margin is taken off the right side only, and a cell narrower than the margin gets a
    // width of zero rather than a negative one.
    const QRectF textRect(r.left(), r.top(), std::max(0.0f, float(r.width()) - kCellRightMargin), r.height());
    const int flags = int(cell.HorzAlign() | CellVertAlign() | (cell.WordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine));
    // The tone's colour is chosen against the cell's fill. An invalid colour means the pen already
    // set by PaintGrid is used.
    if (const QColor tone = tdc::panels::ToneColor(cell.Tone(), fill); tone.isValid()) {
        const QPen pen = p.pen();
        p.setPen(tone);
        p.drawText(textRect, flags, cell.Text());
        // PaintGrid sets the text pen once for all cells, so a tone left in place would colour the
        // cells after this one.
        p.setPen(pen);
        return;
    }
    p.drawText(textRect, flags, cell.Text());
}

// Paints in layers: the frame, the scrolling columns within a clip, the trailing columns, the
// rules beside the fixed columns, the first column and last the totals rule. The order matters
// because cells fill their background and would cover what was painted there before.
void TcvReportGrid::PaintGrid(QPainter &p, const QRect &aExposed) const
{
    const QColor silver = CellStroke();
    const QRect area = FGridLayout->rect();
    // Frame: the bottom line runs the full width; the side lines stand on it.
    p.fillRect(QRect(0, area.bottom(), area.width(), 1), silver);
    p.fillRect(QRect(0, 0, 1, area.height() - 1), silver);
    p.fillRect(QRect(area.right(), 0, 1, area.height() - 1), silver);

    p.setPen(Colours().Text);
    p.setFont(FGridLayout->font());
    // Columns between the first and the ones kept at the right scroll sideways under
    // them; only those in view are painted.
    const bool scrolls = FHorzBar && !FHorzBar->isHidden();
    // Computed as in VisibleCellRect, so that the cell highlight and the painted columns end at
    // the same pixel.
    const int frozenRight = FColumns.empty() ? 0 : PixelRect(QRectF(1, 0, FColumns.front()->Width(), 1)).right();
    const size_t firstTrailing = size_t(FirstTrailing());
    const int trailingLeft = firstTrailing < FColumns.size() ? int(std::floor(TrailingLeft())) : area.width() - 1;
    // Keeps a partly hidden column from painting over the fixed columns and the frame lines.
    if (scrolls)
        p.setClipRect(QRect(frozenRight + 1, 0, std::max(0, trailingLeft - frozenRight - 1), area.height() - 1));
    float left = 1;
    for (size_t c = 0; c < firstTrailing; ++c) {
        const TcvReportColumn &column = *FColumns[c];
        const float width = column.Width();
        const float drawn = DrawnLeft(int(c), left);
        left += width;
        // The first column is painted later, but its width has to be counted for the positions of
        // the others.
        if (c == 0)
            continue;
        const QRect span = PixelRect(QRectF(drawn, 0, width, 1));
        // Skips columns outside the exposed area and those wholly under the first column.
        if (span.right() >= aExposed.left() && span.left() <= aExposed.right() && span.right() > frozenRight)
            column.Paint(p, drawn, aExposed);
    }
    // Lifted before the trailing columns are painted, as they lie outside the clipped strip.
    if (scrolls)
        p.setClipping(false);
    for (size_t c = firstTrailing; c < FColumns.size(); ++c) {
        const TcvReportColumn &column = *FColumns[c];
        // left carries on from the loop above and so already holds the widths of all columns
        // before this one.
        const float drawn = DrawnLeft(int(c), left);
        left += column.Width();
        column.Paint(p, drawn, aExposed);
    }
    if (scrolls) {
        // The first column and the total stay put: rules show where the others slide
        // under them.
        p.fillRect(QRect(frozenRight + 1, 0, 1, area.height() - 1), silver);
        if (firstTrailing < FColumns.size())
            p.fillRect(QRect(trailingLeft, 0, 1, area.height() - 1), silver);
    }
    if (!FColumns.empty())
        FColumns.front()->Paint(p, 1, aExposed);
    // Painted last, since the fills of the rows around it would otherwise hide it.
    if (FTotalLine)
        p.fillRect(PixelRect(*FTotalLine), silver);
}
