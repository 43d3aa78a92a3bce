#pragma once
// The figures of a grid panel: columns with their headers and kinds, and every cell's
// text as shown with, for a figure, the exact value it holds and the pattern it is
// written with; the totals row and column are computed from the values.

#include "panels/model/figures.h"
#include "panels/number_format.h"

#include <QLocale>
#include <QString>
#include <QtCore/qnamespace.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

class TcvFigureCell
{
public:
    const QString &Text() const { return FText; }
    // The number the text shows; empty for a label or an empty cell.
    const std::optional<Amount> &Value() const { return FValue; }
    // The pattern the number was written with; empty for a label or an empty cell.
    const QString &Pattern() const { return FPattern; }
    // Qt::AlignLeading, Qt::AlignHCenter or Qt::AlignTrailing.
    Qt::Alignment HorzAlign() const { return FAlign; }
    TcvRowType RowType() const { return FRowType; }
    bool IsHeader() const { return FRowType == TcvRowType::rtHeader || FRowType == TcvRowType::rtDoubleHeader; }
    // Only a double-height header wraps (at word boundaries, onto its two lines): a
    // wrapped figure would read as a different number.
    bool WordWrap() const { return FRowType == TcvRowType::rtDoubleHeader; }
    // A change against a comparison: whether it is good or bad news for this figure.
    TcvTone Tone() const { return FTone; }
    // What the cell means in words, for a tooltip and a screen reader (a change, or why
    // there is none); empty for most cells.
    const QString &Note() const { return FNote; }

private:
    friend class TcvGridFigures;
    TcvFigureCell(TcvRowType nType, Qt::Alignment nAlign) : FAlign(nAlign), FRowType(nType) {}

    QString FText;
    std::optional<Amount> FValue;
    QString FPattern;
    QString FNote;
    TcvTone FTone = TcvTone::None;
    Qt::Alignment FAlign;
    TcvRowType FRowType;
};

class TcvFigureColumn
{
public:
    const QString &Title() const { return FTitle; }
    TcvDataType DataType() const { return FDataType; }
    // The base (unscaled) width asked for; 0 when none was given.
    float NormalWidth() const { return FNormalWidth; }
    // The alignment of cells made from now on.
    Qt::Alignment TextAlign() const { return FTextAlign; }
    // The separator left of the column runs the grid's full height (else the header's).
    bool ShowColumnLine() const { return FShowColumnLine; }
    // Column indexes used by average and percentage totals; 0 or less = not set.
    int AverageDollarCol() const { return FAverageDollarCol; }
    void SetAverageDollarCol(int nCol) { FAverageDollarCol = nCol; }
    int AverageCountCol() const { return FAverageCountCol; }
    void SetAverageCountCol(int nCol) { FAverageCountCol = nCol; }
    // Index = row; the header is row 0.
    const std::vector<TcvFigureCell> &RowCells() const { return FRowCells; }
    // What the column stands for, independent of its title (a store's code); empty when
    // not set. Comparisons match columns by it.
    const QString &Key() const { return FKey; }

private:
    friend class TcvGridFigures;

    QString FKey;
    QString FTitle;
    TcvDataType FDataType = TcvDataType::cdtText;
    float FNormalWidth = 0;
    Qt::Alignment FTextAlign = Qt::AlignTrailing;
    bool FShowColumnLine = false;
    int FAverageDollarCol = 0;
    int FAverageCountCol = 0;
    std::vector<TcvFigureCell> FRowCells;
};

// What a view of a grid's figures hears of their changes while it shows them: new
// columns, rows and written cells. A column's width, alignment and separator are told
// by the view that sets them.
class TcvGridFiguresObserver
{
public:
    virtual void ColumnAdded(int nCol) = 0;
    // A column's cells grew at the bottom (nAdded cells) or shrank.
    virtual void CellsAdded(int nCol, int nAdded) = 0;
    virtual void CellsRemoved(int nCol) = 0;
    virtual void CellWritten(int nCol, int nRow) = 0;
    virtual void TotalRowAdded() = 0;

protected:
    ~TcvGridFiguresObserver() = default;
};

class TcvGridFigures final : public TcvFigures
{
public:
    // Numbers are written in the default locale of the moment the figures are made.
    TcvGridFigures();

    // Set before adding columns: the header row becomes one cell of twice the row height.
    bool UseDoubleHeader() const { return FUseDoubleHeader; }
    void SetUseDoubleHeader(bool boUse) { FUseDoubleHeader = boUse; }
    // Rows including the header (and the totals row once added). Set before adding
    // columns; later writes add body cells to or remove cells from every column.
    int RowCount() const { return FRowCount; }
    void SetRowCount(int nCount);
    const std::vector<std::unique_ptr<TcvFigureColumn>> &Columns() const { return FColumns; }
    int ColumnCount() const { return int(FColumns.size()); }
    // The cells of the longest column.
    size_t MostCells() const;
    // nullptr for an index that is no cell.
    const TcvFigureCell *Cell(int nCol, int nRow) const;

    // Appends a column with its header cell and RowCount - 1 body cells. A text column
    // is aligned left, every other kind right. A width of 0 or less is not taken.
    TcvFigureColumn *AddColumn(const QString &sTitle, float nWidth, TcvDataType nDataType, bool boShowLine);
    // The same column put at index nAt (the end for an index past it), before a view
    // shows the figures; references to the columns it moves follow them.
    TcvFigureColumn *InsertColumn(int nAt, const QString &sTitle, float nWidth, TcvDataType nDataType, bool boShowLine);
    // The title is the text of the column's header cell.
    void SetColumnTitle(int nCol, const QString &sTitle);
    // Applies to every existing cell of the column, the header included, and to cells
    // added later.
    void SetColumnTextAlign(int nCol, Qt::Alignment nAlign);
    // A value of 0 or less is ignored.
    void SetColumnNormalWidth(int nCol, float nWidth);
    void SetColumnShowLine(int nCol, bool boShow);
    void SetColumnKey(int nCol, const QString &sKey);
    // What a row stands for (an hour of the business day, a store's code); empty when not
    // set. Comparisons match rows by it.
    QString RowKey(int nRow) const;
    void SetRowKey(int nRow, const QString &sKey);
    // Which keys name stores: the columns' (one column per store) or the rows' (one row
    // per store); the other keys are something else (hours).
    enum class StoreAxis { None, Columns, Rows };
    StoreAxis StoresIn() const { return FStoresIn; }
    void SetStoresIn(StoreAxis nAxis) { FStoresIn = nAxis; }
    // The last n columns (a total and its change) stay at the grid's right edge while the
    // columns between them and the first one scroll sideways.
    int FixedTrailing() const { return FFixedTrailing; }
    void SetFixedTrailing(int n) { FFixedTrailing = std::max(0, n); }
    // The store a cell belongs to: its column's or its row's; empty for none (the time
    // column, the totals).
    QString StoreOfCell(int nCol, int nRow) const;
    // The cell names its store: a store column's header, a store row's label.
    bool IsStoreLabel(int nCol, int nRow) const;
    // The column whose key is sKey, the row whose key is sKey; -1 when none.
    int ColumnOfKey(const QString &sKey) const;
    int RowOfKey(const QString &sKey) const;

    // Writes a text that holds no number (a label): totals pass it by. Invalid column
    // or row indexes are ignored, here and below.
    void CellText(int nCol, int nRow, const QString &sText, TcvTextAlign aAlign = TcvTextAlign::ctaDefault);
    // Writes a number: its text is nValue written with sPattern, and the cell keeps nValue
    // itself, which the totals add up. Totals never read a text back: a text is rounded,
    // and its separators depend on the locale.
    void CellNumber(int nCol, int nRow, Amount nValue, const QString &sPattern,
                    TcvTextAlign aAlign = TcvTextAlign::ctaDefault);
    // A number with a text of its own (a change shown "▲ 12.3%"): views show the text,
    // files take the value in the pattern's kind. The note and the tone as for CellNote.
    void CellNumberText(int nCol, int nRow, Amount nValue, const QString &sPattern, const QString &sText,
                        TcvTone nTone = TcvTone::None, const QString &sNote = {});
    // The words for a tooltip and a screen reader, and the tone, of a written cell.
    void CellNote(int nCol, int nRow, const QString &sNote, TcvTone nTone = TcvTone::None);
    // The number a cell holds; empty for a label, an empty cell or an invalid index.
    std::optional<Amount> CellValue(int nCol, int nRow) const;

    bool HasTotalRow() const { return FHasTotalRow; }
    // The totals row; RowCount - 1 before one is added.
    int TotalRow() const { return FHasTotalRow ? FTotalRow : FRowCount - 1; }
    // Appends the totals row, once, and fills it with CalculateColumnTotals.
    void AddTotalRow();
    // Appends an empty row under the totals row, kind of footer (a comparison's figures);
    // returns its index. Only after the totals row.
    int AddFooterRow();
    // The last column of rows 1 to RowCount - 1 gets the sum of the row's other
    // columns except the first.
    void CalculateRowTotals();
    // The last row of every column: sums, or for average and percentage columns the
    // ratio of the totals of their two reference columns, from the exact sums and
    // rounded once to what is shown.
    void CalculateColumnTotals();

    // The view showing the figures, told of every change; nullptr for none.
    void SetObserver(TcvGridFiguresObserver *observer) { FObserver = observer; }

private:
    TcvFigureCell *MutableCell(int nCol, int nRow);
    void AddCells(int nCol, TcvRowType nType, int nCount);
    void Written(int nCol, int nRow) const;

    int FRowCount = 0;
    bool FUseDoubleHeader = false;
    bool FHasTotalRow = false;
    int FTotalRow = -1;
    StoreAxis FStoresIn = StoreAxis::None;
    int FFixedTrailing = 0;
    std::vector<QString> FRowKeys;
    std::vector<std::unique_ptr<TcvFigureColumn>> FColumns;
    TcvGridFiguresObserver *FObserver = nullptr;
    // Each pattern a grid writes with is read once, in the locale of its making.
    QLocale FLocale;
    std::vector<NumberPattern> FPatterns;
};
