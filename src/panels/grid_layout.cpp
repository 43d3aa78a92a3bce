// The grid's layout: column widths (each as wide as its texts need, measured only when
// in doubt), row heights, double-height headers, the totals rule and the panel's size.

#include "panels/report_grid.h"

#include "panels/grid_area.h"
#include "panels/panel_controls.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Room beyond the measured text, so that rounding at any scale never pushes a
// figure's last digit against the column edge.
constexpr float kFitSlack = 2;
} // namespace

// ---------------------------------------------------------------------------
// TcvReportColumn

float TcvReportColumn::Width() const
{
    return FBodyWidth + 1;
}

QRectF TcvReportColumn::LineLayout() const
{
    // Columns are docked left after the one-unit left frame line.
    float left = 1;
    for (int c = 0; c < FIndex; ++c)
        left += FGrid->FColumns[size_t(c)]->Width();
    return QRectF(left, 0, 1, std::max(0.0f, FGrid->FGridHeight - 1));
}

QRectF TcvReportColumn::ColLayout() const
{
    const QRectF strip = LineLayout();
    return QRectF(strip.right(), 0, FBodyWidth, strip.height());
}

float TcvReportColumn::HeaderHeight() const
{
    const auto &cells = RowCells();
    const float row = FGrid->RowHeight();
    return !cells.empty() && cells.front().RowType() == TcvRowType::rtDoubleHeader ? 2 * row : row;
}

QRectF TcvReportColumn::CellRect(int nRow) const
{
    if (nRow < 0 || size_t(nRow) >= RowCells().size())
        return QRectF();
    const float row = FGrid->RowHeight();
    const float top = nRow == 0 ? 0 : HeaderHeight() + float(nRow - 1) * row;
    return QRectF(ColLayout().left(), top, FBodyWidth, nRow == 0 ? HeaderHeight() : row);
}

void TcvReportColumn::SetNormalWidth(float nWidth)
{
    if (nWidth <= 0)
        return;
    FGrid->FFigures->SetColumnNormalWidth(FIndex, nWidth);
    FitAll();
    FGrid->ApplyWidth();
    FGrid->Repaint();
}

void TcvReportColumn::SetBodyWidth(float nWidth)
{
    // The grid keeps the sum of its columns' widths, so that a widened column costs
    // the same however many columns the grid has.
    FGrid->FColumnsWidth += nWidth - FBodyWidth;
    FBodyWidth = nWidth;
}

float TcvReportColumn::Fitted(const TcvFigureCell &cell, float nWidth) const
{
    // Most texts are far narrower than their column: only those that may not fit are
    // measured, which is what building a large grid would otherwise spend its time on.
    if (FGrid->SurelyFits(cell, nWidth))
        return nWidth;
    return std::max(nWidth, FGrid->NeededWidth(cell));
}

void TcvReportColumn::FitCell(const TcvFigureCell &cell)
{
    if (const float needed = Fitted(cell, FBodyWidth); needed > FBodyWidth) {
        SetBodyWidth(needed);
        FGrid->ApplyWidth();
    }
}

void TcvReportColumn::FitAll()
{
    float body = NormalWidth() * FGrid->ScaleFactor();
    for (const TcvFigureCell &cell : RowCells())
        body = Fitted(cell, body);
    SetBodyWidth(body);
}

void TcvReportColumn::UpdateSize()
{
    // Text does not grow exactly with the scale (hinting): measure again.
    FitAll();
    FColumnLineHeight = FGrid->ColumnLineHeightAt(ShowColumnLine(), FGrid->FGridHeight);
}

// ---------------------------------------------------------------------------
// TcvReportGrid

// Widths of cell texts in one font at one size, shared by every grid: a dashboard's
// grids repeat many texts (hour labels, headings, "Totals") and each zoom step lays
// them out at another size, so each is measured once per size. Panels live on the
// user-interface thread only, and so does this.
struct TcvReportGrid::TextWidths
{
    QString key; // the sized font and the device's resolution
    QFontMetricsF metrics;
    // Advances of the Latin-1 characters, measured as they are met (< 0: not yet).
    std::array<float, 256> advances;
    QHash<QString, float> singleLine;
    QHash<QString, float> twoLines;

    TextWidths(const QString &sKey, const QFontMetricsF &fm) : key(sKey), metrics(fm) { advances.fill(-1); }

    static std::vector<std::shared_ptr<TextWidths>> &Known()
    {
        static std::vector<std::shared_ptr<TextWidths>> known;
        return known;
    }

    static std::shared_ptr<TextWidths> For(const QFont &font, const QPaintDevice *aDevice)
    {
        // One per size (a handful over all zoom steps); a grid keeps its own while it
        // uses it. Fonts must not outlive the application: the list goes with it.
        auto &known = Known();
        if (known.empty())
            qAddPostRoutine([] { Known().clear(); });
        const QString key = font.key() + u'/' + QString::number(aDevice->logicalDpiY());
        for (const auto &widths : known)
            if (widths->key == key)
                return widths;
        if (known.size() >= 16)
            known.erase(known.begin());
        known.push_back(std::make_shared<TextWidths>(key, QFontMetricsF(font, aDevice)));
        return known.back();
    }

    // Measured once; a text seen anew when many are known starts the list afresh.
    float Measured(QHash<QString, float> &cache, const QString &sText, auto &&measure)
    {
        if (const auto it = cache.constFind(sText); it != cache.cend())
            return *it;
        if (cache.size() >= 20000)
            cache.clear();
        return *cache.insert(sText, float(measure()));
    }
};

float TcvReportGrid::ColumnLineHeightAt(bool boShow, float nGridHeight) const
{
    return boShow ? nGridHeight : RowHeight() * (UseDoubleHeader() ? 2 : 1);
}

float TcvReportGrid::GridHeightFor(size_t nMostCells) const
{
    return float(nMostCells + (UseDoubleHeader() ? 1 : 0)) * RowHeight() + 1;
}

void TcvReportGrid::UpdateHeight()
{
    size_t n = FFigures->MostCells();
    if (UseDoubleHeader())
        ++n;
    const float rowHeight = RowHeight();
    const float gridHeight = float(n) * rowHeight + 1;
    // The sideways bar stands below the grid's bottom frame line.
    const float bar = FHorzBar && !FHorzBar->isHidden() ? float(FHorzBar->sizeHint().height()) + 1 : 0;
    const float height = TitleBandHeight() + float(n) * rowHeight + bar;
    // Called after every added cell: most calls change nothing.
    if (gridHeight == FGridHeight && height == Height())
        return;
    FGridHeight = gridHeight;
    SetHeight(height);
}

TcvReportGrid::TextWidths &TcvReportGrid::Widths(float nFontSize) const
{
    if (!FWidths || FWidthsSize != nFontSize) {
        QFont font = FGridLayout->font();
        font.setPointSizeF(tdc::panels::PointSize(nFontSize, FGridLayout));
        FWidths = TextWidths::For(font, FGridLayout);
        FWidthsSize = nFontSize;
    }
    return *FWidths;
}

float TcvReportGrid::NeededWidth(const TcvFigureCell &cell) const
{
    const QString &text = cell.Text();
    if (text.isEmpty() || !FGridLayout)
        return 0;
    TextWidths &widths = Widths(CellFontSize());
    const QFontMetricsF &fm = widths.metrics;
    float advance = widths.Measured(widths.singleLine, text, [&] { return fm.horizontalAdvance(text); });
    if (cell.WordWrap()) {
        // Two lines: the break at a blank that makes the longer line shortest.
        advance = widths.Measured(widths.twoLines, text, [&] {
            qreal best = advance;
            for (qsizetype i = text.indexOf(u' '); i > 0; i = text.indexOf(u' ', i + 1)) {
                const QString first = text.left(i).trimmed();
                const QString second = text.mid(i + 1).trimmed();
                if (!first.isEmpty() && !second.isEmpty())
                    best = std::min(best, std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second)));
            }
            return best;
        });
    }
    return std::ceil(advance) + kCellRightMargin + kFitSlack;
}

bool TcvReportGrid::SurelyFits(const TcvFigureCell &cell, float nWidth) const
{
    const QString &text = cell.Text();
    if (text.isEmpty())
        return true;
    if (cell.WordWrap() || !FGridLayout)
        return false;
    TextWidths &widths = Widths(CellFontSize());
    float sum = 0;
    for (QChar c : text) {
        // Beyond Latin-1 (and for control characters) shaping may change the widths.
        if (c.unicode() > 0xFF || c.unicode() < 0x20)
            return false;
        float &advance = widths.advances[c.unicode()];
        if (advance < 0)
            advance = float(widths.metrics.horizontalAdvance(c));
        sum += advance;
    }
    // A text is drawn as its characters' advances plus kerning, which moves a Latin
    // text by far less than a quarter of a character plus a fiftieth of its width:
    // within that room, the text fits without being measured.
    return std::ceil(sum * 1.02f + CellFontSize() * 0.25f) + kCellRightMargin + kFitSlack <= nWidth;
}

void TcvReportGrid::UpdateWidth()
{
    // Summed afresh: the running sum may have gathered rounding from many changes.
    FColumnsWidth = 0;
    for (const auto &column : FColumns)
        FColumnsWidth += column->Width();
    ApplyWidth();
}

void TcvReportGrid::ApplyWidth()
{
    // A grid without columns keeps the base width, so its title stays readable.
    if (FColumns.empty())
        return;
    float width = ContentWidth();
    if (FViewWidth > 0)
        width = std::min(width, FViewWidth);
    if (FTotalLine)
        FTotalLine = QRectF(0, TotalLineTop(), width, 1);
    SetWidth(width);
    if (UpdateHorzBar())
        UpdateHeight();
}

float TcvReportGrid::ContentWidth() const
{
    return 2 + FColumnsWidth;
}

float TcvReportGrid::TotalLineTop() const
{
    // Rows under the totals row (a comparison's) stand below the line.
    const int totalRow = FFigures->TotalRow();
    return float(UseDoubleHeader() ? totalRow + 1 : totalRow) * RowHeight();
}
