// The grid's interaction: the keys, the mouse and the wheel, the current cell and the
// selection, and scrolling sideways with the first column kept in place at the left and
// the total (with its change) at the right.

#include "panels/report_grid.h"

#include "panels/copied_text.h"
#include "panels/grid_area.h"
#include "panels/panel_accessibility.h"
#include "panels/panel_controls.h"
#include "panels/panel_focus.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using tdc::panels::PixelRect;

// Zero, or a negative width clamped to it, means no limit: ApplyWidth then lets the grid be as
// wide as its content and UpdateHorzBar keeps the bar hidden.
void TcvReportGrid::SetViewWidth(float nWidth)
{
    FViewWidth = std::max(0.0f, nWidth);
    if (FColumns.empty())
        return;
    ApplyWidth();
    if (UpdateHorzBar())
        UpdateHeight();
    // A new width can leave the current column outside the scrolling strip, so it is brought back
    // into view before the repaint.
    ScrollToColumn(FCurCol);
    Repaint();
}

// Returns whether the bar appeared or disappeared. The callers then run UpdateHeight, because the
// bar's own height counts towards the panel's height.
bool TcvReportGrid::UpdateHorzBar()
{
    if (!FHorzBar)
        return false;
    // Rounded up so that the last fraction of a column can still be reached: content of 812.4 in a
    // width of 600 gives a range of 0 to 213.
    const int hidden = std::max(0, int(std::ceil(ContentWidth() - Width())));
    const bool show = FViewWidth > 0 && hidden > 0;
    // Equal values mean a change: the bar should show and is hidden, or should hide and is not.
    // This must be read before setVisible below alters the state.
    const bool changed = show == FHorzBar->isHidden();
    FHorzBar->setRange(0, hidden);
    const float frozen = FColumns.empty() ? 0 : 1 + FColumns.front()->Width();
    float trailing = 0;
    for (size_t c = size_t(FirstTrailing()); c < FColumns.size(); ++c)
        trailing += FColumns[c]->Width();
    // A page is the strip left between the first column and the trailing ones, and at least 1 when
    // they fill the whole width.
    FHorzBar->setPageStep(std::max(1, int(Width() - frozen - trailing)));
    FHorzBar->setVisible(show);
    if (!show)
        FHorzBar->setValue(0);
    return changed;
}

// A hidden bar counts as no scrolling. isHidden is asked rather than isVisible, since a bar inside
// a window not yet shown is not visible either.
int TcvReportGrid::ScrollX() const
{
    return FHorzBar && !FHorzBar->isHidden() ? FHorzBar->value() : 0;
}

void TcvReportGrid::SetScrollX(int nX)
{
    if (FHorzBar)
        FHorzBar->setValue(nX);
}

// Turns a left edge in unscrolled content into the place where it is drawn. With a maximum of 200
// and a value of 50, a scrolling column at 700 is drawn at 650 and a trailing one at 500. At the
// full scroll value both formulas agree, so the last scrolling column meets the trailing ones
// without a gap. CellAt does the reverse and must change with this.
float TcvReportGrid::DrawnLeft(int nCol, float nContentLeft) const
{
    if (nCol == 0)
        return nContentLeft;
    // The columns kept at the right stand where the last scroll step would put them.
    if (nCol >= FirstTrailing())
        return nContentLeft - float(FHorzBar && !FHorzBar->isHidden() ? FHorzBar->maximum() : 0);
    return nContentLeft - float(ScrollX());
}

void TcvReportGrid::SetFixedTrailing(int n)
{
    FFigures->SetFixedTrailing(n);
    if (UpdateHorzBar())
        UpdateHeight();
    Repaint();
}

// Index of the first column kept at the right, or the column count when there is none. With 3
// columns and 2 asked for, the limit is 1 and the result is 2; with 2 columns nothing is kept and
// the result is 2 as well.
int TcvReportGrid::FirstTrailing() const
{
    const int count = int(FColumns.size());
    // The first column and one that scrolls always stay out of it.
    return count - std::clamp(FFigures->FixedTrailing(), 0, std::max(0, count - 2));
}

// Without trailing columns the limit is the right frame line. The result depends on the bar's
// maximum but not on its value, so it stays the same while scrolling.
float TcvReportGrid::TrailingLeft() const
{
    const int first = FirstTrailing();
    if (first >= int(FColumns.size()))
        return Width() - 1;
    float left = 1;
    for (int c = 0; c < first; ++c)
        left += FColumns[size_t(c)]->Width();
    return DrawnLeft(first, left);
}

// Scrolls just far enough to show the column. The first and the trailing columns are in view at
// every scroll position and need nothing.
void TcvReportGrid::ScrollToColumn(int nCol)
{
    if (nCol <= 0 || nCol >= FirstTrailing() || FHorzBar->isHidden())
        return;
    const QRectF body = FColumns[size_t(nCol)]->ColLayout();
    const float frozen = 1 + FColumns.front()->Width();
    // Both limits are in unscrolled content units, like ColLayout, so the scroll position is added
    // to the drawn edges.
    const float visibleLeft = frozen + float(ScrollX());
    const float visibleRight = float(ScrollX()) + TrailingLeft();
    // The 1 brings the separator left of the body into view too. With a frozen edge of 101 and a
    // body starting at 202, the bar goes to 100 and the separator is drawn at 101, right beside
    // the first column.
    if (body.left() - 1 < visibleLeft)
        SetScrollX(int(std::floor(body.left() - 1 - frozen)));
    else if (body.right() > visibleRight)
        SetScrollX(int(std::ceil(body.right() - TrailingLeft())));
}

// ---------------------------------------------------------------------------
// Current cell and selection

QPoint TcvReportGrid::CurrentCell() const
{
    // Row 0 is the header and can't be current, so a grid with fewer than two rows has no current
    // cell.
    if (FColumns.empty() || RowCount() < 2)
        return QPoint(-1, -1);
    // Clamped on reading, because the stored position may outlast a grid that has since shrunk: a
    // stored row 9 reads as row 5 when 6 rows remain.
    return QPoint(std::clamp(FCurCol, 0, int(FColumns.size()) - 1), std::clamp(FCurRow, 1, RowCount() - 1));
}

// The rectangle counts cells, not pixels: x is the column and y the row. Both corners belong to
// it, so a single cell has width and height 1, and without a current cell the rectangle is empty.
QRect TcvReportGrid::Selection() const
{
    const QPoint cur = CurrentCell();
    if (cur.x() < 0)
        return QRect();
    const int cols = int(FColumns.size());
    const QPoint anchor(std::clamp(FAnchorCol, 0, cols - 1), std::clamp(FAnchorRow, 1, RowCount() - 1));
    return QRect(QPoint(std::min(cur.x(), anchor.x()), std::min(cur.y(), anchor.y())),
                 QPoint(std::max(cur.x(), anchor.x()), std::max(cur.y(), anchor.y())));
}

// The anchor is the corner that stays put while a selection is extended; without boExtend it
// follows the current cell and the selection shrinks to one cell. A header cell from CellAt has
// row 0 and is clamped to row 1.
void TcvReportGrid::SetCurrentCell(int nCol, int nRow, bool boExtend)
{
    if (FColumns.empty() || RowCount() < 2)
        return;
    FCurCol = std::clamp(nCol, 0, int(FColumns.size()) - 1);
    FCurRow = std::clamp(nRow, 1, RowCount() - 1);
    if (!boExtend) {
        FAnchorCol = FCurCol;
        FAnchorRow = FCurRow;
    }
    CurrentMoved(true);
}

void TcvReportGrid::CurrentMoved(bool boScroll)
{
    if (boScroll) {
        ScrollToColumn(FCurCol);
        // Taken after ScrollToColumn, since the rectangle depends on the scroll position.
        const QRect r = VisibleCellRect(FCurCol, FCurRow);
        if (!r.isEmpty())
            tdc::panels::EnsureVisibleInPage(FGridLayout, r);
    }
    FGridLayout->update();
    // Screen readers number a grid's cells row by row, the header row first.
    tdc::panels::NotifyCurrentCell(FGridLayout, FCurRow * int(FColumns.size()) + FCurCol);
}

// Tabs part the columns and a line feed ends every row, the last one included. A missing cell
// still leaves its empty field, so later columns stay aligned.
QString TcvReportGrid::SelectedText() const
{
    const QRect sel = Selection();
    if (sel.isEmpty())
        return QString();
    QString text;
    for (int r = sel.top(); r <= sel.bottom(); ++r) {
        for (int c = sel.left(); c <= sel.right(); ++c) {
            if (c > sel.left())
                text += u'\t';
            if (const TcvFigureCell *cell = FFigures->Cell(c, r))
                text += CopiedField(cell->Text(), cell->Value().has_value());
        }
        text += u'\n';
    }
    return text;
}

QRect TcvReportGrid::VisibleCellRect(int nCol, int nRow) const
{
    // A null cell also stands for an index out of range, so this check comes before FColumns is
    // indexed.
    if (!FFigures->Cell(nCol, nRow))
        return QRect();
    const TcvReportColumn &column = *FColumns[size_t(nCol)];
    QRectF r = column.CellRect(nRow);
    r.translate(DrawnLeft(nCol, r.left()) - r.left(), 0);
    QRect drawn = PixelRect(r);
    if (nCol > 0 && nCol < FirstTrailing()) {
        // Between the first column and the ones kept at the right.
        const int frozenRight = PixelRect(QRectF(1, 0, FColumns.front()->Width(), 1)).right();
        const int trailingLeft = std::min(FGridLayout->width() - 1, int(std::floor(TrailingLeft())));
        // Cuts off what lies under the fixed columns, so a cell scrolled out of view gives an
        // empty rectangle. With frozenRight 100 and trailingLeft 500, pixels 101 to 499 remain.
        drawn = drawn.intersected(QRect(frozenRight + 1, 0, std::max(0, trailingLeft - frozenRight - 1),
                                        FGridLayout->height()));
    }
    return drawn;
}

QPoint TcvReportGrid::CellAt(const QPoint &aPoint) const
{
    if (FColumns.empty() || aPoint.x() < 0 || aPoint.y() < 0)
        return QPoint(-1, -1);
    const float frozenRight = 1 + FColumns.front()->Width();
    const bool scrolls = FHorzBar && !FHorzBar->isHidden();
    // Undoes DrawnLeft: with a maximum of 200, a point at 500 over the trailing columns becomes
    // 700. The first column is tested first because the others slide under it.
    const float x = float(aPoint.x()) < frozenRight                    ? float(aPoint.x())
                    : scrolls && float(aPoint.x()) >= TrailingLeft() ? float(aPoint.x() + FHorzBar->maximum())
                                                                       : float(aPoint.x() + ScrollX());
    int col = -1;
    float left = 1;
    for (size_t c = 0; c < FColumns.size(); ++c) {
        const float right = left + FColumns[c]->Width();
        // The 1 gives the left frame line to the first column. For later columns it changes
        // nothing, as the column before has already claimed that unit.
        if (x >= left - 1 && x < right) {
            col = int(c);
            break;
        }
        left = right;
    }
    if (col < 0)
        return QPoint(-1, -1);
    const TcvReportColumn &column = *FColumns[size_t(col)];
    // Rows run downwards, so the first one whose bottom lies below the point holds it. A point
    // under the last row finds no cell.
    for (int r = 0; r < int(column.RowCells().size()); ++r)
        if (float(aPoint.y()) < column.CellRect(r).bottom())
            return QPoint(col, r);
    return QPoint(-1, -1);
}

void TcvReportGrid::HandleKey(QKeyEvent *e)
{
    const QPoint cur = CurrentCell();
    if (cur.x() < 0) {
        e->ignore();
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(SelectedText());
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        FAnchorCol = 0;
        FAnchorRow = 1;
        FCurCol = int(FColumns.size()) - 1;
        FCurRow = RowCount() - 1;
        // No scrolling here: the current cell is now the last one, and following it would move the
        // view away from what the user was reading.
        CurrentMoved(false);
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && OpensStores()) {
        // On a cell without a store, Enter falls through to the switch and is ignored there, so a
        // parent widget can still use it.
        const QString code = FFigures->StoreOfCell(cur.x(), cur.y());
        if (!code.isEmpty()) {
            OpenStore(code);
            return;
        }
    }
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int lastCol = int(FColumns.size()) - 1;
    const int lastRow = RowCount() - 1;
    int col = cur.x();
    int row = cur.y();
    switch (e->key()) {
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Home:
        col = 0;
        if (ctrl)
            row = 1;
        break;
    case Qt::Key_End:
        col = lastCol;
        if (ctrl)
            row = lastRow;
        break;
    case Qt::Key_PageUp:
        // May overshoot the first row, as Up and Left may; the clamp at the end settles it.
        row -= tdc::panels::PageRows(FGridLayout, RowHeight());
        break;
    case Qt::Key_PageDown:
        row += tdc::panels::PageRows(FGridLayout, RowHeight());
        break;
    default:
        e->ignore();
        return;
    }
    // Leaves combinations such as Alt+Left to others, before anything has moved.
    if (e->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
        e->ignore();
        return;
    }
    SetCurrentCell(std::clamp(col, 0, lastCol), std::clamp(row, 1, lastRow), extend);
}
