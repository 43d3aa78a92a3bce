#pragma once
// The grid area of a grid panel: the one widget that paints the frame, every column and
// the totals rule, and takes the keyboard, the mouse and wheels. Internal to the grid's
// own files.

#include "panels/panel_access.h"
#include "panels/panel_focus.h"
#include "panels/report_grid.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

// The grid area: one widget that paints the frame, every column and the totals rule,
// and takes the keyboard and the mouse for the current cell and the selection. Screen
// readers read the grid through it.
class TcvReportGrid::GridArea final : public QWidget, public TcvGridAccess
{
public:
    GridArea(TcvReportGrid *aGrid, QWidget *aParent) : QWidget(aParent), FGrid(aGrid)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    TcvReportGrid *Grid() const { return FGrid; }

    const TcvGridFigures &GridFigures() const override { return FGrid->Figures(); }
    QPoint AccessCurrentCell() const override { return FGrid->CurrentCell(); }
    QRect AccessSelection() const override { return FGrid->Selection(); }
    void AccessSetCurrentCell(int nCol, int nRow, bool boExtend) override { FGrid->SetCurrentCell(nCol, nRow, boExtend); }
    QRect AccessCellRect(int nCol, int nRow) const override { return FGrid->VisibleCellRect(nCol, nRow); }
    QPoint AccessCellAt(const QPoint &aPoint) const override { return FGrid->CellAt(aPoint); }
    bool AccessOpensStores() const override { return FGrid->OpensStores(); }
    void AccessOpenStore(int nCol, int nRow) override { FGrid->OpenStore(FGrid->Figures().StoreOfCell(nCol, nRow)); }

    // Every written cell asks for a repaint of the whole area: while one is pending,
    // asking again only costs time (a grid of a thousand cells asks a thousand times).
    void UpdateAll()
    {
        if (FUpdatePending || !isVisible())
            return;
        FUpdatePending = true;
        update();
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        FUpdatePending = false;
        QPainter p(this);
        FGrid->PaintGrid(p, e->rect());
        if (hasFocus())
            PaintCurrent(p);
    }
    void hideEvent(QHideEvent *) override { FUpdatePending = false; }
    void focusInEvent(QFocusEvent *e) override
    {
        QWidget::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QWidget::focusOutEvent(e);
        update();
    }
    void keyPressEvent(QKeyEvent *e) override { FGrid->HandleKey(e); }
    bool event(QEvent *e) override
    {
        // A cell's note (what a change means, why there is none) as its tooltip.
        if (e->type() == QEvent::ToolTip) {
            const auto *help = static_cast<QHelpEvent *>(e);
            const QPoint at = FGrid->CellAt(help->pos());
            const TcvFigureCell *cell = at.x() >= 0 ? FGrid->Figures().Cell(at.x(), at.y()) : nullptr;
            if (cell && !cell->Note().isEmpty())
                QToolTip::showText(help->globalPos(), cell->Note(), this);
            else if (cell && OpensStoreAt(at))
                QToolTip::showText(help->globalPos(), TcvReportBase::OpenStoreText(cell->Text()), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(e);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        const QPoint cell = FGrid->CellAt(e->position().toPoint());
        if (cell.x() < 0) {
            e->ignore();
            return;
        }
        // A right click inside the selection keeps it for the context menu.
        if (e->button() == Qt::RightButton && FGrid->Selection().contains(cell.x(), std::max(1, cell.y()))) {
            e->accept();
            return;
        }
        FDragging = e->button() == Qt::LeftButton;
        FPressed = FDragging && !(e->modifiers() & Qt::ShiftModifier) ? cell : QPoint(-1, -1);
        FGrid->SetCurrentCell(cell.x(), cell.y(), e->modifiers() & Qt::ShiftModifier);
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (e->buttons() == Qt::NoButton && hasMouseTracking()) {
            // A store's header or label reads as a link.
            const bool link = OpensStoreAt(FGrid->CellAt(e->position().toPoint()));
            if (link != (cursor().shape() == Qt::PointingHandCursor))
                link ? setCursor(Qt::PointingHandCursor) : unsetCursor();
        }
        if (!FDragging || !(e->buttons() & Qt::LeftButton)) {
            e->ignore();
            return;
        }
        QPoint pos = e->position().toPoint();
        pos.setX(std::clamp(pos.x(), 0, width() - 1));
        pos.setY(std::clamp(pos.y(), 0, height() - 1));
        const QPoint cell = FGrid->CellAt(pos);
        if (cell.x() >= 0)
            FGrid->SetCurrentCell(cell.x(), cell.y(), true);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        FDragging = false;
        const QPoint pressed = std::exchange(FPressed, QPoint(-1, -1));
        e->accept();
        // A click (or tap) that starts and ends on a store's header or label opens it.
        if (e->button() == Qt::LeftButton && pressed.x() >= 0 && OpensStoreAt(pressed)
            && FGrid->CellAt(e->position().toPoint()) == pressed)
            FGrid->OpenStore(FGrid->Figures().StoreOfCell(pressed.x(), pressed.y()));
    }
    void wheelEvent(QWheelEvent *e) override
    {
        // Sideways wheels and Shift+wheel scroll the grid; the page keeps the rest.
        QScrollBar *bar = FGrid->FHorzBar;
        const QPoint delta = e->angleDelta();
        const bool sideways = std::abs(delta.x()) > std::abs(delta.y()) || (e->modifiers() & Qt::ShiftModifier);
        if (!sideways || bar->isHidden()) {
            tdc::panels::PassWheelToPage(this, e);
            return;
        }
        const int steps = (delta.x() != 0 ? delta.x() : delta.y()) / 120;
        bar->setValue(bar->value() - (steps != 0 ? steps : (delta.x() + delta.y() > 0 ? 1 : -1)) * bar->singleStep() * 3);
        e->accept();
    }

private:
    bool OpensStoreAt(const QPoint &cell) const
    {
        return cell.x() >= 0 && FGrid->OpensStores() && FGrid->Figures().IsStoreLabel(cell.x(), cell.y());
    }
    void PaintCurrent(QPainter &p) const
    {
        const QRect sel = FGrid->Selection();
        if (sel.isEmpty())
            return;
        const QColor highlight = palette().color(QPalette::Highlight);
        if (sel.width() > 1 || sel.height() > 1) {
            QColor wash = highlight;
            wash.setAlpha(60);
            for (int c = sel.left(); c <= sel.right(); ++c) {
                const QRect top = FGrid->VisibleCellRect(c, sel.top());
                const QRect bottom = FGrid->VisibleCellRect(c, sel.bottom());
                if (!top.isEmpty())
                    p.fillRect(top.united(bottom), wash);
            }
        }
        const QPoint cur = FGrid->CurrentCell();
        const QRect r = FGrid->VisibleCellRect(cur.x(), cur.y());
        if (r.isEmpty())
            return;
        p.setPen(QPen(highlight, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }

    TcvReportGrid *FGrid;
    bool FUpdatePending = false;
    bool FDragging = false;
    QPoint FPressed{-1, -1};
};
