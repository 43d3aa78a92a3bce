#pragma once
// The table panel: a titled block of text cells in columns, with a header row, body
// rows, an optional totals row, column separators and a one-unit frame.

#include "panels/number_format.h"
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
class TcvReportColumn;
class TcvReportGrid;

enum class TcvDataType { cdtText, cdtDollar, cdtPercent, cdtCount, cdtFloat, cdtAverage };
enum class TcvRowType { rtBody, rtHeader, rtDoubleHeader, rtFooter };
// The alignment a builder asks for when it writes a cell; ctaDefault keeps the cell's.
enum class TcvTextAlign { ctaDefault, ctaLeft, ctaCenter, ctaRight };

// One cell. Cells are light objects without widgets of their own: their column
// paints them. Horizontal alignments are Qt::AlignLeading, Qt::AlignHCenter or
// Qt::AlignTrailing.
class TcvReportCell
{
public:
    // Right margin of the text inside the cell, in units; not scaled.
    static constexpr float kRightMargin = 3;

    TcvReportCell(TcvReportColumn *aColumn, TcvRowType nType);

    const QString &Text() const { return FText; }
    void SetText(const QString &sText);
    // The number the text shows, for totals; empty for a label or an empty cell.
    const std::optional<Amount> &Value() const { return FValue; }
    // The number pattern the text was written with; empty for a label or an empty cell.
    const QString &Pattern() const { return FPattern; }
    float FontSize() const { return FFontSize; }
    void SetFontSize(float nSize);
    float Height() const { return FHeight; }
    // Takes a row height: a double-height header cell becomes twice as high.
    void SetHeight(float nRowHeight);
    Qt::Alignment HorzAlign() const { return FAlign; }
    void SetHorzAlign(Qt::Alignment nAlign);
    Qt::Alignment TextAlign() const { return FAlign; }
    void SetTextAlign(Qt::Alignment nAlign) { SetHorzAlign(nAlign); }

    // The look fixed when the cell was created.
    TcvRowType RowType() const { return FRowType; }
    QColor Fill() const { return QColor::fromRgb(FFill); }
    Qt::Edges Sides() const;
    static QColor Stroke();
    // Text is centred vertically. Only a double-height header wraps (at word
    // boundaries, onto its two lines); every other cell stays on one line, and its
    // column widens to show it whole: a wrapped figure reads as a different number.
    static constexpr Qt::Alignment VertAlign() { return Qt::AlignVCenter; }
    bool WordWrap() const { return FRowType == TcvRowType::rtDoubleHeader; }

private:
    friend class TcvReportColumn;
    friend class TcvReportGrid;
    float HeightFor(float nRowHeight) const;
    void Paint(QPainter &p, const QRect &r) const;

    TcvReportColumn *FColumn;
    QString FText;
    std::optional<Amount> FValue;
    QString FPattern;
    float FHeight = 0;
    float FFontSize = 0;
    Qt::Alignment FAlign;
    TcvRowType FRowType;
    QRgb FFill;
};

class TcvReportColumn
{
public:
    explicit TcvReportColumn(TcvReportGrid *aGrid);
    ~TcvReportColumn();
    TcvReportColumn(const TcvReportColumn &) = delete;
    TcvReportColumn &operator=(const TcvReportColumn &) = delete;

    TcvReportGrid *Grid() const { return FGrid; }
    // Where the column body and the one-unit strip left of it (with the separator)
    // lie in the grid area. Both are drawn by the grid area, not widgets of their own.
    QRectF ColLayout() const;
    QRectF LineLayout() const;
    float ColumnLineHeight() const { return FColumnLineHeight; }
    // A cell's rectangle in the grid area; cells are stacked from the top.
    QRectF CellRect(int nRow) const;

    float Width() const; // body plus strip
    // The base width asked for. It is a minimum: the body widens to show every cell
    // text whole (a double-height header on at most two lines).
    float NormalWidth() const { return FNormalWidth; }
    // A value of 0 or less is ignored.
    void SetNormalWidth(float nWidth);
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &sTitle);
    const std::vector<std::unique_ptr<TcvReportCell>> &RowCells() const { return FRowCells; }
    Qt::Alignment TextAlign() const { return FTextAlign; }
    // Applies to every existing cell, the header included, and to cells added later.
    void SetTextAlign(Qt::Alignment nAlign);
    bool ShowColumnLine() const { return FShowColumnLine; }
    void SetShowColumnLine(bool boShow);
    TcvDataType DataType() const { return FDataType; }
    void SetDataType(TcvDataType nType) { FDataType = nType; }
    // Column indexes used by average and percentage totals; 0 or less = not set.
    int AverageDollarCol() const { return FAverageDollarCol; }
    void SetAverageDollarCol(int nCol) { FAverageDollarCol = nCol; }
    int AverageCountCol() const { return FAverageCountCol; }
    void SetAverageCountCol(int nCol) { FAverageCountCol = nCol; }

    void AddRow(TcvRowType nType);
    void DeleteRow(int nRow);
    void UpdateSize();

private:
    friend class TcvReportGrid;
    friend class TcvReportCell;
    // Paints the strip's separator and the cells that meet the exposed rectangle.
    void Paint(QPainter &p, float nLeft, const QRect &aExposed) const;
    void Changed() const;
    // nWidth, or the body width the cell's text needs when that is more.
    float Fitted(const TcvReportCell &cell, float nWidth) const;
    // Widens the body when the cell's text needs more room than it has.
    void FitCell(const TcvReportCell &cell);
    void SetBodyWidth(float nWidth);
    // Body width := the larger of the base width (scaled) and what the texts need.
    void FitAll();

    TcvReportGrid *FGrid;
    QString FTitle;
    Qt::Alignment FTextAlign = Qt::AlignTrailing;
    float FBodyWidth = 0;
    float FColumnLineHeight = 0;
    bool FShowColumnLine = false;
    std::vector<std::unique_ptr<TcvReportCell>> FRowCells;
    TcvDataType FDataType = TcvDataType::cdtText;
    float FNormalWidth = 0;
    int FAverageDollarCol = 0;
    int FAverageCountCol = 0;
};

class TcvReportGrid final : public TcvReportBase
{
public:
    TcvReportGrid(QWidget *aLayout, float nScaleFactor);
    ~TcvReportGrid() override;

    // Set before adding columns: the header row becomes one cell of twice the row height.
    bool UseDoubleHeader() const { return FUseDoubleHeader; }
    void SetUseDoubleHeader(bool boUse) { FUseDoubleHeader = boUse; }
    // Rows including the header (and the totals row once added). Set before adding
    // columns; later writes add body cells to or remove cells from every column.
    int RowCount() const { return FRowCount; }
    void SetRowCount(int nCount);
    // Reads the scaled row height; writing sets the unscaled base height.
    float RowHeight() const;
    void SetRowHeight(float nBaseHeight);
    const std::vector<std::unique_ptr<TcvReportColumn>> &Columns() const { return FColumns; }

    TcvReportColumn *AddColumn(const QString &sTitle, float nWidth, TcvDataType nDataType, bool boShowLine);
    // Writes a text that holds no number (a label): totals pass it by. Invalid column
    // or row indexes are ignored, here and below.
    void CellText(int nCol, int nRow, const QString &sText, TcvTextAlign aAlign = TcvTextAlign::ctaDefault);
    // Writes a number: its text is nValue written with sPattern (FormatNumber, in the
    // default locale of the grid's creation), and the cell keeps nValue itself, which
    // the totals add up. Totals never read a text back: a text is rounded, and its
    // separators depend on the locale.
    void CellNumber(int nCol, int nRow, Amount nValue, const QString &sPattern,
                    TcvTextAlign aAlign = TcvTextAlign::ctaDefault);
    // The number a cell holds; empty for a label, an empty cell or an invalid index.
    std::optional<Amount> CellValue(int nCol, int nRow) const;
    // Appends the totals row, once, and fills it with CalculateColumnTotals.
    void AddTotalRow();
    // The last column of rows 1 to RowCount - 1 gets the sum of the row's other
    // columns except the first.
    void CalculateRowTotals();
    // The last row of every column: sums, or for average and percentage columns the
    // ratio of the totals of their two reference columns, from the exact sums and
    // rounded once to what is shown.
    void CalculateColumnTotals();

    void SetScaleFactor(float x) override;
    void ReplaceWithImage() override {}
    // Shows the title band and the grid area and hides the picture layer.
    void ClearImage();

    QWidget *GridLayout() const;
    QWidget *PanelImage() const;

    // The width the panel may take on the page; 0 (the default) = its columns' width.
    // A grid wider than that scrolls sideways inside the panel with its own scroll bar
    // below the rows, keeping its first column in place; the bar's height is added to
    // the panel's height while it shows.
    float ViewWidth() const { return FViewWidth; }
    void SetViewWidth(float nWidth);
    // The columns' full width with the frame, whatever the panel shows of it.
    float ContentWidth() const;
    int ScrollX() const;
    void SetScrollX(int nX);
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
    // The grid whose grid area w is; nullptr for any other widget.
    static TcvReportGrid *OfGridArea(const QObject *w);

    // The rule above the totals row, in grid area coordinates; empty before AddTotalRow.
    std::optional<QRectF> TotalLine() const { return FTotalLine; }

protected:
    void AlignControls() override;
    float PaintedBottom() const override;

private:
    friend class TcvReportColumn;
    friend class TcvReportCell;
    class GridArea;

    void UpdateHeight();
    // Shows or hides the sideways bar for the width the panel has; true when its
    // visibility changed.
    bool UpdateHorzBar();
    // Scrolls sideways so that a column is in view (the first column always is).
    void ScrollToColumn(int nCol);
    // The column's left edge in the grid area as drawn.
    float DrawnLeft(int nCol, float nContentLeft) const;
    void HandleKey(class QKeyEvent *e);
    void CurrentMoved(bool boScroll);
    // Sums the columns' widths afresh, then ApplyWidth.
    void UpdateWidth();
    // Sets the panel width from the running sum of the columns' widths.
    void ApplyWidth();
    // Scaled body width a cell needs to show its text whole; 0 for an empty cell.
    // Measured once per text and font size.
    float NeededWidth(const TcvReportCell &cell) const;
    // Whether a cell's text surely fits nWidth without measuring it: its characters'
    // widths summed, with room for kerning to spare. False when unsure: the text must
    // then be measured.
    bool SurelyFits(const TcvReportCell &cell, float nWidth) const;
    float TotalLineTop() const;
    void Repaint() const;
    void PaintGrid(QPainter &p, const QRect &aExposed) const;
    TcvReportCell *Cell(int nCol, int nRow) const;
    static void Align(TcvReportCell &cell, TcvTextAlign aAlign);

    int FRowCount = 0;
    float FRowHeight = 22; // unscaled
    float FViewWidth = 0;
    QScrollBar *FHorzBar = nullptr;
    int FCurCol = 0, FCurRow = 1;
    int FAnchorCol = 0, FAnchorRow = 1;
    GridArea *FGridLayout = nullptr;
    std::vector<std::unique_ptr<TcvReportColumn>> FColumns;
    bool FUseDoubleHeader = false;
    QWidget *FPanelImage = nullptr;
    std::optional<QRectF> FTotalLine;
    float FGridHeight = 0;
    float FColumnsWidth = 0;   // sum of the columns' Width()
    size_t FMostCells = 0;     // cells of the longest column
    bool FMostCellsStale = false;
    // The widths of texts in the cell font at the size they were made for.
    struct TextWidths;
    TextWidths &Widths(float nFontSize) const;
    mutable std::shared_ptr<TextWidths> FWidths;
    mutable float FWidthsSize = 0;
    // Numbers are written in the locale of the grid's creation, each pattern read once.
    QLocale FLocale;
    std::vector<NumberPattern> FPatterns;
};
