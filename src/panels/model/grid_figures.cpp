/*
 * Stores a grid column by column: each column owns its cells, with the header at row 0, while rows
 * exist only as a shared count and optional keys. SetRowCount and AddColumn bring the columns to
 * that count. The writers from CellText to CellNote fetch their cell through MutableCell, do
 * nothing when the index is bad, and otherwise set its fields and report through Written. Columns
 * are held by pointer, so one returned by AddColumn stays valid while others are added or moved.
 */
#include "panels/model/grid_figures.h"

#include <algorithm>

namespace {

Qt::Alignment AlignmentOf(TcvTextAlign aAlign, Qt::Alignment nKeep)
{
    switch (aAlign) {
    case TcvTextAlign::ctaLeft:
        return Qt::AlignLeading;
    case TcvTextAlign::ctaCenter:
        return Qt::AlignHCenter;
    case TcvTextAlign::ctaRight:
        return Qt::AlignTrailing;
    // Leaves the switch to return nKeep, the alignment the cell has now, which an earlier write
    // may have set.
    case TcvTextAlign::ctaDefault:
        break;
    }
    return nKeep;
}

} // namespace

TcvGridFigures::TcvGridFigures() : TcvFigures(TcvFiguresKind::Grid)
{
    FPatterns.reserve(4);
}

size_t TcvGridFigures::MostCells() const
{
    size_t most = 0;
    for (const auto &column : FColumns)
        most = std::max(most, column->FRowCells.size());
    return most;
}

const TcvFigureCell *TcvGridFigures::Cell(int nCol, int nRow) const
{
    if (nCol < 0 || nCol >= ColumnCount())
        return nullptr;
    // The bound is this column's own length and not FRowCount, so a non-null result is a cell that
    // exists.
    const auto &cells = FColumns[size_t(nCol)]->FRowCells;
    if (nRow < 0 || size_t(nRow) >= cells.size())
        return nullptr;
    return &cells[size_t(nRow)];
}

TcvFigureCell *TcvGridFigures::MutableCell(int nCol, int nRow)
{
    // Casting const away is allowed here because the method, and so the cell, is not const. The
    // bounds check stays in one place.
    return const_cast<TcvFigureCell *>(Cell(nCol, nRow));
}

// nCol is not checked and must be valid. A count of 0 or less adds nothing, which AddColumn relies
// on.
void TcvGridFigures::AddCells(int nCol, TcvRowType nType, int nCount)
{
    if (nCount <= 0)
        return;
    TcvFigureColumn &column = *FColumns[size_t(nCol)];
    // A double-height header is centred; every other cell takes its column's alignment.
    const Qt::Alignment align = nType == TcvRowType::rtDoubleHeader ? Qt::AlignHCenter : column.FTextAlign;
    column.FRowCells.reserve(column.FRowCells.size() + size_t(nCount));
    // The cell's constructor is private to this class, so the cell is made here and pushed;
    // emplace_back could not call it.
    for (int i = 0; i < nCount; ++i)
        column.FRowCells.push_back(TcvFigureCell(nType, align));
}

void TcvGridFigures::SetRowCount(int nCount)
{
    FRowCount = nCount;
    if (nCount <= 0)
        return;
    for (int c = 0; c < ColumnCount(); ++c) {
        auto &cells = FColumns[size_t(c)]->FRowCells;
        // A column with only its header and an nCount of 5 gets 4 body cells, and the observer
        // hears 4. Shrinking cuts from the bottom, so the header stays.
        const int have = int(cells.size());
        if (have < nCount) {
            AddCells(c, TcvRowType::rtBody, nCount - have);
            if (FObserver)
                FObserver->CellsAdded(c, nCount - have);
        } else if (have > nCount) {
            cells.erase(cells.begin() + nCount, cells.end());
            if (FObserver)
                FObserver->CellsRemoved(c);
        }
    }
}

TcvFigureColumn *TcvGridFigures::AddColumn(const QString &sTitle, float nWidth, TcvDataType nDataType, bool boShowLine)
{
    FColumns.push_back(std::make_unique<TcvFigureColumn>());
    TcvFigureColumn *column = FColumns.back().get();
    const int c = ColumnCount() - 1;
    if (nWidth > 0)
        column->FNormalWidth = nWidth;
    column->FDataType = nDataType;
    // Has to come before AddCells, because a cell copies its column's alignment when it is made.
    if (nDataType == TcvDataType::cdtText)
        column->FTextAlign = Qt::AlignLeading;
    AddCells(c, FUseDoubleHeader ? TcvRowType::rtDoubleHeader : TcvRowType::rtHeader, 1);
    column->FTitle = sTitle;
    column->FRowCells.front().FText = sTitle;
    column->FShowColumnLine = boShowLine;
    // A column added under a totals row has its cells there and below of their kind.
    const int bodyEnd = FHasTotalRow ? FTotalRow : FRowCount;
    // The header already fills row 0. With 6 rows and totals at row 4 this makes 3 body cells for
    // rows 1 to 3, then 2 footers for rows 4 and 5. Without totals it makes 5 body cells and no
    // footer. With a row count of 0 both counts are negative and only the header remains.
    AddCells(c, TcvRowType::rtBody, bodyEnd - 1);
    AddCells(c, TcvRowType::rtFooter, FRowCount - std::max(bodyEnd, 1));
    if (FObserver)
        FObserver->ColumnAdded(c);
    return column;
}

TcvFigureColumn *TcvGridFigures::InsertColumn(int nAt, const QString &sTitle, float nWidth, TcvDataType nDataType,
                                              bool boShowLine)
{
    // AddColumn reports the column at the end, and nothing reports the move that follows, so a
    // view would show the wrong order. The check runs in debug builds.
    Q_ASSERT(!FObserver);
    TcvFigureColumn *column = AddColumn(sTitle, nWidth, nDataType, boShowLine);
    // ColumnCount() - 1 is where the new column already stands; a negative nAt leaves it there
    // too.
    if (nAt < 0 || nAt >= ColumnCount() - 1)
        return column;
    // Brings the last column to nAt and shifts the ones after it: A B C X with nAt 1 becomes A X B
    // C.
    std::rotate(FColumns.begin() + nAt, FColumns.end() - 1, FColumns.end());
    // Averages keep their columns, which moved one to the right.
    for (const auto &other : FColumns) {
        // An index of 0 or less means not set and is left alone. With nAt 2, an index of 1 stays
        // and 2 becomes 3.
        if (other->FAverageDollarCol > 0 && other->FAverageDollarCol >= nAt)
            ++other->FAverageDollarCol;
        if (other->FAverageCountCol > 0 && other->FAverageCountCol >= nAt)
            ++other->FAverageCountCol;
    }
    return column;
}

void TcvGridFigures::SetColumnTitle(int nCol, const QString &sTitle)
{
    if (nCol < 0 || nCol >= ColumnCount())
        return;
    // The title is held twice, by the column and by its header cell, and the two must change
    // together.
    TcvFigureColumn &column = *FColumns[size_t(nCol)];
    column.FTitle = sTitle;
    if (column.FRowCells.empty())
        return;
    column.FRowCells.front().FText = sTitle;
    Written(nCol, 0);
}

void TcvGridFigures::SetColumnTextAlign(int nCol, Qt::Alignment nAlign)
{
    if (nCol < 0 || nCol >= ColumnCount())
        return;
    TcvFigureColumn &column = *FColumns[size_t(nCol)];
    // The mask drops vertical flags, so cells hold a horizontal alignment only. The loop also
    // replaces the centring of a double header and any alignment given to a single cell.
    column.FTextAlign = nAlign & Qt::AlignHorizontal_Mask;
    for (TcvFigureCell &cell : column.FRowCells)
        cell.FAlign = column.FTextAlign;
}

void TcvGridFigures::SetColumnNormalWidth(int nCol, float nWidth)
{
    if (nCol < 0 || nCol >= ColumnCount() || nWidth <= 0)
        return;
    FColumns[size_t(nCol)]->FNormalWidth = nWidth;
}

void TcvGridFigures::SetColumnShowLine(int nCol, bool boShow)
{
    if (nCol < 0 || nCol >= ColumnCount())
        return;
    FColumns[size_t(nCol)]->FShowColumnLine = boShow;
}

void TcvGridFigures::SetColumnKey(int nCol, const QString &sKey)
{
    if (nCol >= 0 && nCol < ColumnCount())
        FColumns[size_t(nCol)]->FKey = sKey;
}

QString TcvGridFigures::RowKey(int nRow) const
{
    // The key list reaches only as far as the last row given a key, so rows past its end read as
    // empty.
    return nRow >= 0 && size_t(nRow) < FRowKeys.size() ? FRowKeys[size_t(nRow)] : QString();
}

void TcvGridFigures::SetRowKey(int nRow, const QString &sKey)
{
    // The row count must be set first: a key for a row beyond it is dropped.
    if (nRow < 0 || nRow >= FRowCount)
        return;
    // Skipped rows get empty keys: a first key for row 3 makes four entries.
    if (FRowKeys.size() <= size_t(nRow))
        FRowKeys.resize(size_t(nRow) + 1);
    FRowKeys[size_t(nRow)] = sKey;
}

QString TcvGridFigures::StoreOfCell(int nCol, int nRow) const
{
    if (!Cell(nCol, nRow))
        return {};
    switch (FStoresIn) {
    case StoreAxis::Columns:
        return FColumns[size_t(nCol)]->Key();
    case StoreAxis::Rows:
        // Row 0 holds the column titles and belongs to no store, even if it was given a key.
        return nRow > 0 ? RowKey(nRow) : QString();
    case StoreAxis::None:
        break;
    }
    return {};
}

bool TcvGridFigures::IsStoreLabel(int nCol, int nRow) const
{
    // A store was found, so FStoresIn is not None, and below anything but Columns means Rows.
    if (StoreOfCell(nCol, nRow).isEmpty())
        return false;
    return FStoresIn == StoreAxis::Columns ? nRow == 0 : nCol == 0;
}

int TcvGridFigures::ColumnOfKey(const QString &sKey) const
{
    for (int c = 0; c < ColumnCount(); ++c)
        if (FColumns[size_t(c)]->FKey == sKey)
            return c;
    return -1;
}

int TcvGridFigures::RowOfKey(const QString &sKey) const
{
    const auto found = std::find(FRowKeys.begin(), FRowKeys.end(), sKey);
    return found == FRowKeys.end() ? -1 : int(found - FRowKeys.begin());
}

void TcvGridFigures::Written(int nCol, int nRow) const
{
    if (FObserver)
        FObserver->CellWritten(nCol, nRow);
}

void TcvGridFigures::CellText(int nCol, int nRow, const QString &sText, TcvTextAlign aAlign)
{
    TcvFigureCell *cell = MutableCell(nCol, nRow);
    if (!cell)
        return;
    // Removes what an earlier number left behind, so a cell turned into a label holds no value for
    // the totals and no outdated note.
    cell->FValue.reset();
    cell->FPattern.clear();
    cell->FNote.clear();
    cell->FTone = TcvTone::None;
    cell->FText = sText;
    cell->FAlign = AlignmentOf(aAlign, cell->FAlign);
    Written(nCol, nRow);
}

void TcvGridFigures::CellNumber(int nCol, int nRow, Amount nValue, const QString &sPattern, TcvTextAlign aAlign)
{
    TcvFigureCell *cell = MutableCell(nCol, nRow);
    if (!cell)
        return;
    // A grid writes with a handful of patterns: each is read once.
    auto pattern = std::find_if(FPatterns.begin(), FPatterns.end(),
                                [&](const NumberPattern &p) { return p.Pattern() == sPattern; });
    // insert returns the position of the new element, which is valid even when the vector had to
    // move its storage to grow.
    if (pattern == FPatterns.end())
        pattern = FPatterns.insert(FPatterns.end(), NumberPattern(sPattern, FLocale));
    cell->FValue = nValue;
    cell->FPattern = pattern->Pattern();
    cell->FText = pattern->Format(nValue);
    cell->FNote.clear();
    cell->FTone = TcvTone::None;
    cell->FAlign = AlignmentOf(aAlign, cell->FAlign);
    Written(nCol, nRow);
}

void TcvGridFigures::CellNumberText(int nCol, int nRow, Amount nValue, const QString &sPattern, const QString &sText,
                                    TcvTone nTone, const QString &sNote)
{
    TcvFigureCell *cell = MutableCell(nCol, nRow);
    if (!cell)
        return;
    // The pattern is stored without being read, as the text comes ready made. The alignment stays
    // as it was.
    cell->FValue = nValue;
    cell->FPattern = sPattern;
    cell->FText = sText;
    cell->FTone = nTone;
    cell->FNote = sNote;
    Written(nCol, nRow);
}

void TcvGridFigures::CellNote(int nCol, int nRow, const QString &sNote, TcvTone nTone)
{
    TcvFigureCell *cell = MutableCell(nCol, nRow);
    if (!cell)
        return;
    // Must follow the write of the cell, because CellText and CellNumber clear the note and the
    // tone.
    cell->FNote = sNote;
    cell->FTone = nTone;
    Written(nCol, nRow);
}

std::optional<Amount> TcvGridFigures::CellValue(int nCol, int nRow) const
{
    const TcvFigureCell *cell = Cell(nCol, nRow);
    return cell ? cell->Value() : std::nullopt;
}
