#pragma once
// The table panel: a grid's figures shown as a titled block of text cells in columns,
// with a header row, body rows, an optional totals row, column separators and a
// one-unit frame.

#include "panels/model/grid_figures.h"
#include "panels/report_base.h"

#include <QColor>
#include <QLocale>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPoint;
class QRect;
class QScrollBar;
class TcvReportGrid;
struct TcvSchemeColours;

// The view of one column: where its body and the one-unit strip left of it (with the
// separator) lie in the grid area, and how wide the body is drawn. Its figures (title,
// kind, cells) are the grid's figures' column of the same index.
class TcvReportColumn
{
public:
    TcvReportColumn(TcvReportGrid *aGrid, int nIndex);
    TcvReportColumn(const TcvReportColumn &) = delete;
    TcvReportColumn &operator=(const TcvReportColumn &) = delete;

    TcvReportGrid *Grid() const { return FGrid; }
    const TcvFigureColumn &Figures() const;
    // Both are drawn by the grid area, not widgets of their own.
    QRectF ColLayout() const;
    QRectF LineLayout() const;
    float ColumnLineHeight() const { return FColumnLineHeight; }
    // A cell's rectangle in the grid area; cells are stacked from the top.
    QRectF CellRect(int nRow) const;

    float Width() const; // body plus strip
    // The base width asked for. It is a minimum: the body widens to show every cell
    // text whole (a double-height header on at most two lines).
    float NormalWidth() const { return Figures().NormalWidth(); }
    // A value of 0 or less is ignored.
    void SetNormalWidth(float nWidth);
    const QString &Title() const { return Figures().Title(); }
    void SetTitle(const QString &sTitle);
    const std::vector<TcvFigureCell> &RowCells() const { return Figures().RowCells(); }
    Qt::Alignment TextAlign() const { return Figures().TextAlign(); }
    // Applies to every existing cell, the header included, and to cells added later.
    void SetTextAlign(Qt::Alignment nAlign);
    bool ShowColumnLine() const { return Figures().ShowColumnLine(); }
    // The separator runs the grid area's height as it is now, or divides the header only.
    void SetShowColumnLine(bool boShow);
    TcvDataType DataType() const { return Figures().DataType(); }
    int AverageDollarCol() const { return Figures().AverageDollarCol(); }
    void SetAverageDollarCol(int nCol);
    int AverageCountCol() const { return Figures().AverageCountCol(); }
    void SetAverageCountCol(int nCol);

    void UpdateSize();

private:
    friend class TcvReportGrid;
    // Paints the strip's separator and the cells that meet the exposed rectangle.
    void Paint(QPainter &p, float nLeft, const QRect &aExposed) const;
    TcvFigureColumn &MutableFigures() const;
    // nWidth, or the body width the cell's text needs when that is more.
    float Fitted(const TcvFigureCell &cell, float nWidth) const;
    // Widens the body when the cell's text needs more room than it has.
    void FitCell(const TcvFigureCell &cell);
    void SetBodyWidth(float nWidth);
    // Body width := the larger of the base width (scaled) and what the texts need.
    void FitAll();
    float HeaderHeight() const;

    TcvReportGrid *FGrid;
    int FIndex;
    float FBodyWidth = 0;
    float FColumnLineHeight = 0;
};

class TcvReportGrid final : public TcvReportBase, private TcvGridFiguresObserver
{
public:
    // Right margin of a cell's text inside the cell, in units; not scaled.
    static constexpr float kCellRightMargin = 3;

    // A grid of figures of its own, filled through the calls below.
    TcvReportGrid(QWidget *aLayout, float nScaleFactor);
    // Shows the figures a builder filled; the calls below go on filling them.
    TcvReportGrid(QWidget *aLayout, float nScaleFactor, std::unique_ptr<TcvGridFigures> figures);
    ~TcvReportGrid() override;

    const TcvGridFigures &Figures() const { return *FFigures; }

    // Set before adding columns: the header row becomes one cell of twice the row height.
    bool UseDoubleHeader() const { return FFigures->UseDoubleHeader(); }
    void SetUseDoubleHeader(bool boUse) { FFigures->SetUseDoubleHeader(boUse); }
    // Rows including the header (and the totals row once added). Set before adding
    // columns; later writes add body cells to or remove cells from every column.
    int RowCount() const { return FFigures->RowCount(); }
    void SetRowCount(int nCount) { FFigures->SetRowCount(nCount); }
    // Reads the scaled row height; writing sets the unscaled base height, for every row.
    float RowHeight() const;
    void SetRowHeight(float nBaseHeight);
    const std::vector<std::unique_ptr<TcvReportColumn>> &Columns() const { return FColumns; }

    TcvReportColumn *AddColumn(const QString &sTitle, float nWidth, TcvDataType nDataType, bool boShowLine);
    // The figures' cell writers (see TcvGridFigures); invalid indexes are ignored.
    void CellText(int nCol, int nRow, const QString &sText, TcvTextAlign aAlign = TcvTextAlign::ctaDefault)
    {
        FFigures->CellText(nCol, nRow, sText, aAlign);
    }
    void CellNumber(int nCol, int nRow, Amount nValue, const QString &sPattern,
                    TcvTextAlign aAlign = TcvTextAlign::ctaDefault)
    {
        FFigures->CellNumber(nCol, nRow, nValue, sPattern, aAlign);
    }
    std::optional<Amount> CellValue(int nCol, int nRow) const { return FFigures->CellValue(nCol, nRow); }
    void AddTotalRow() { FFigures->AddTotalRow(); }
    void CalculateRowTotals() { FFigures->CalculateRowTotals(); }
    void CalculateColumnTotals() { FFigures->CalculateColumnTotals(); }

    // How a cell is drawn: its fill (the header tinted, body rows alternating white and
    // tinted from white at row 1), the sides its stroke is drawn on, its font size. The
    // colours are those of the palette the grid paints in.
    QColor CellFill(int nCol, int nRow) const;
    static Qt::Edges CellSides(const TcvFigureCell &cell);
    QColor CellStroke() const;
    float CellFontSize() const;
    // Text is centred vertically; a double-height header wraps onto its two lines.
    static constexpr Qt::Alignment CellVertAlign() { return Qt::AlignVCenter; }

    void SetScaleFactor(float x) override;
    void ReplaceWithImage() override {}
    // Shows the title band and the grid area and hides the picture layer.
    void ClearImage() override;
    QWidget *FocusWidget() const override { return GridLayout(); }

    QWidget *GridLayout() const;
    QWidget *PanelImage() const;

    // The width the panel may take on the page; 0 (the default) = its columns' width.
    // A grid wider than that scrolls sideways inside the panel with its own scroll bar
    // below the rows, keeping its first column in place; the bar's height is added to
    // the panel's height while it shows.
    float ViewWidth() const { return FViewWidth; }
    void SetViewWidth(float nWidth) override;
    // The columns' full width with the frame, whatever the panel shows of it.
    float ContentWidth() const;
    int ScrollX() const;
    void SetScrollX(int nX);
    // The last n columns stay at the right edge while the others scroll (the figures'
    // FixedTrailing).
    void SetFixedTrailing(int n);
    QScrollBar *HorizontalBar() const { return FHorzBar; }

    // The current cell and the selection, for the keyboard, the mouse and screen
    // readers. Rows count from the header (row 0), so the current cell moves over rows
    // 1 .. RowCount - 1 (the totals row included); (-1, -1) when there is none.
    QPoint CurrentCell() const;
    // Clamped into the grid; extending keeps the selection's anchor, otherwise the
    // selection is the current cell alone. Scrolls the cell into view.
    void SetCurrentCell(int nCol, int nRow, bool boExtend = false);
    // Columns and rows of the selected cells (x = column, y = row); empty when none.
    QRect Selection() const;
    // The selected cells' texts as shown, tab-separated, one line per row, each cleaned
    // as every copy is (CopiedField).
    QString SelectedText() const;
    // A cell's rectangle in the grid area as it is drawn (scrolled); empty when the
    // cell is out of view sideways or does not exist.
    QRect VisibleCellRect(int nCol, int nRow) const;
    // The cell under a point of the grid area; (-1, -1) for none.
    QPoint CellAt(const QPoint &aPoint) const;

    // Paints the grid area as it is shown (scrolled sideways, without the keyboard's
    // current cell): the frame, the columns that meet aExposed and the totals rule, in
    // grid area coordinates. The grid area paints through here, and so does the PDF.
    void PaintGrid(QPainter &p, const QRect &aExposed) const;
    // The rule above the totals row, in grid area coordinates; empty before AddTotalRow.
    std::optional<QRectF> TotalLine() const { return FTotalLine; }

protected:
    void AlignControls() override;
    float PaintedBottom() const override;

private:
    friend class TcvReportColumn;
    class GridArea;

    // TcvGridFiguresObserver: the figures changed.
    void ColumnAdded(int nCol) override;
    void CellsAdded(int nCol, int nAdded) override;
    void CellsRemoved(int nCol) override;
    void CellWritten(int nCol, int nRow) override;
    void TotalRowAdded() override;

    // The separator's height when it was set with the grid area nRows rows high (before
    // the column's body rows came).
    float ColumnLineHeightAt(bool boShow, float nGridHeight) const;
    float GridHeightFor(size_t nMostCells) const;
    void UpdateHeight();
    // Shows or hides the sideways bar for the width the panel has; true when its
    // visibility changed.
    bool UpdateHorzBar();
    // Scrolls sideways so that a column is in view (the first column always is).
    void ScrollToColumn(int nCol);
    // The column's left edge in the grid area as drawn.
    float DrawnLeft(int nCol, float nContentLeft) const;
    // The columns kept at the right edge: from this index on (the column count for none).
    int FirstTrailing() const;
    // Where the scrolling columns end and the ones kept at the right begin, as drawn; the
    // grid area's inner right edge without such columns.
    float TrailingLeft() const;
    void HandleKey(class QKeyEvent *e);
    void CurrentMoved(bool boScroll);
    // Sums the columns' widths afresh, then ApplyWidth.
    void UpdateWidth();
    // Sets the panel width from the running sum of the columns' widths.
    void ApplyWidth();
    // Scaled body width a cell needs to show its text whole; 0 for an empty cell.
    // Measured once per text and font size.
    float NeededWidth(const TcvFigureCell &cell) const;
    // Whether a cell's text surely fits nWidth without measuring it: its characters'
    // widths summed, with room for kerning to spare. False when unsure: the text must
    // then be measured.
    bool SurelyFits(const TcvFigureCell &cell, float nWidth) const;
    float TotalLineTop() const;
    void Repaint() const;
    void PaintCell(QPainter &p, const TcvFigureCell &cell, QColor fill, const QRect &r) const;
    const TcvSchemeColours &Colours() const;

    TcvGridFigures *FFigures;
    float FRowHeight = 22; // unscaled
    float FViewWidth = 0;
    QScrollBar *FHorzBar = nullptr;
    int FCurCol = 0, FCurRow = 1;
    int FAnchorCol = 0, FAnchorRow = 1;
    GridArea *FGridLayout = nullptr;
    std::vector<std::unique_ptr<TcvReportColumn>> FColumns;
    QWidget *FPanelImage = nullptr;
    std::optional<QRectF> FTotalLine;
    float FGridHeight = 0;
    float FColumnsWidth = 0; // sum of the columns' Width()
    // The widths of texts in the cell font at the size they were made for.
    struct TextWidths;
    TextWidths &Widths(float nFontSize) const;
    mutable std::shared_ptr<TextWidths> FWidths;
    mutable float FWidthsSize = 0;
};
