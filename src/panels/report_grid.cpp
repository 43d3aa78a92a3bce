// The grid panel: its widgets, the figures it shows and what it does when they change.

#include "panels/report_grid.h"

#include "panels/grid_area.h"
#include "panels/panel_accessibility.h"
#include "panels/panel_controls.h"
#include "panels/panel_focus.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>

using tdc::panels::PixelRect;

// ---------------------------------------------------------------------------
// TcvReportColumn

TcvReportColumn::TcvReportColumn(TcvReportGrid *aGrid, int nIndex) : FGrid(aGrid), FIndex(nIndex) {}

const TcvFigureColumn &TcvReportColumn::Figures() const
{
    return *FGrid->FFigures->Columns()[size_t(FIndex)];
}

TcvFigureColumn &TcvReportColumn::MutableFigures() const
{
    return *FGrid->FFigures->Columns()[size_t(FIndex)];
}

void TcvReportColumn::SetTitle(const QString &sTitle)
{
    FGrid->FFigures->SetColumnTitle(FIndex, sTitle);
}

void TcvReportColumn::SetTextAlign(Qt::Alignment nAlign)
{
    FGrid->FFigures->SetColumnTextAlign(FIndex, nAlign);
    FGrid->Repaint();
}

void TcvReportColumn::SetShowColumnLine(bool boShow)
{
    FGrid->FFigures->SetColumnShowLine(FIndex, boShow);
    FColumnLineHeight = FGrid->ColumnLineHeightAt(boShow, FGrid->FGridHeight);
    FGrid->Repaint();
}

void TcvReportColumn::SetAverageDollarCol(int nCol)
{
    MutableFigures().SetAverageDollarCol(nCol);
}

void TcvReportColumn::SetAverageCountCol(int nCol)
{
    MutableFigures().SetAverageCountCol(nCol);
}

// ---------------------------------------------------------------------------
// TcvReportGrid

TcvReportGrid::TcvReportGrid(QWidget *aLayout, float nScaleFactor)
    : TcvReportGrid(aLayout, nScaleFactor, std::make_unique<TcvGridFigures>())
{
}

TcvReportGrid::TcvReportGrid(QWidget *aLayout, float nScaleFactor, std::unique_ptr<TcvGridFigures> figures)
    : TcvReportBase(aLayout, nScaleFactor, std::move(figures))
    , FFigures(static_cast<TcvGridFigures *>(&MutableFigures()))
{
    // The picture layer stays hidden: panels are always drawn live.
    FPanelImage = new QLabel(MainLayout());
    FPanelImage->setObjectName(QStringLiteral("PanelImage"));
    FPanelImage->hide();
    FGridLayout = new GridArea(this, MainLayout());
    FGridLayout->setObjectName(QStringLiteral("GridLayout"));
    // The grid takes the mouse (cells, selection, its scroll bar); wheels it does not
    // use go on to the page.
    MainLayout()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    FHorzBar = new QScrollBar(Qt::Horizontal, MainLayout());
    FHorzBar->setObjectName(QStringLiteral("GridScrollBar"));
    FHorzBar->setFocusPolicy(Qt::NoFocus);
    FHorzBar->setSingleStep(20);
    FHorzBar->hide();
    QObject::connect(FHorzBar, &QScrollBar::valueChanged, FGridLayout, [this] { FGridLayout->update(); });
    tdc::panels::InstallPanelAccessibility();
    tdc::panels::AttachFocusFrame(MainLayout(), FGridLayout);

    // Figures filled before they came here are laid out as they would have been had
    // they been written here: each separator as high as the grid area was when its
    // column was added, before its body rows and the totals row came.
    const size_t totalsRow = FFigures->HasTotalRow() ? 1 : 0;
    size_t earlier = 0;
    for (int c = 0; c < FFigures->ColumnCount(); ++c) {
        FColumns.push_back(std::make_unique<TcvReportColumn>(this, c));
        TcvReportColumn &column = *FColumns.back();
        FColumnsWidth += column.Width();
        column.FitAll();
        column.FColumnLineHeight = ColumnLineHeightAt(column.ShowColumnLine(), GridHeightFor(std::max<size_t>(earlier, 1)));
        earlier = std::max(earlier, column.RowCells().size() - std::min(totalsRow, column.RowCells().size()));
    }
    // Without columns the panel keeps its base size, as a new grid does.
    if (!FColumns.empty()) {
        UpdateHeight();
        if (FFigures->HasTotalRow())
            FTotalLine = QRectF(0, TotalLineTop(), Width(), 1);
        UpdateWidth();
    }
    FFigures->SetObserver(this);
    AlignControls();
    FGridLayout->show();
}

TcvReportGrid::~TcvReportGrid()
{
    FFigures->SetObserver(nullptr);
    FTotalLine.reset();
    FColumns.clear();
    if (!WidgetsAlive())
        return;
    delete FHorzBar;
    delete FGridLayout;
    delete FPanelImage;
}

QWidget *TcvReportGrid::GridLayout() const
{
    return FGridLayout;
}

QWidget *TcvReportGrid::PanelImage() const
{
    return FPanelImage;
}

float TcvReportGrid::RowHeight() const
{
    return FRowHeight * ScaleFactor();
}

void TcvReportGrid::SetRowHeight(float nBaseHeight)
{
    FRowHeight = nBaseHeight;
    UpdateHeight();
    Repaint();
}

TcvReportColumn *TcvReportGrid::AddColumn(const QString &sTitle, float nWidth, TcvDataType nDataType, bool boShowLine)
{
    FFigures->AddColumn(sTitle, nWidth, nDataType, boShowLine);
    return FColumns.back().get();
}

// The figures changed ------------------------------------------------------------

void TcvReportGrid::ColumnAdded(int nCol)
{
    // The separator is as high as the grid area is with the new column's header: its
    // body rows come after it.
    size_t earlier = 0;
    for (const auto &before : FColumns)
        earlier = std::max(earlier, before->RowCells().size());
    FColumns.push_back(std::make_unique<TcvReportColumn>(this, nCol));
    TcvReportColumn &column = *FColumns.back();
    FColumnsWidth += column.Width();
    column.FitAll();
    column.FColumnLineHeight = ColumnLineHeightAt(column.ShowColumnLine(), GridHeightFor(std::max<size_t>(earlier, 1)));
    ApplyWidth();
    UpdateHeight();
    Repaint();
}

void TcvReportGrid::CellsAdded(int, int)
{
    UpdateHeight();
    Repaint();
}

void TcvReportGrid::CellsRemoved(int)
{
    // The panel keeps its height until it is next laid out.
    Repaint();
}

void TcvReportGrid::CellWritten(int nCol, int nRow)
{
    if (nCol < int(FColumns.size()))
        FColumns[size_t(nCol)]->FitCell(*FFigures->Cell(nCol, nRow));
    Repaint();
}

void TcvReportGrid::TotalRowAdded()
{
    UpdateHeight();
    FTotalLine = QRectF(0, TotalLineTop(), Width(), 1);
    Repaint();
}

void TcvReportGrid::SetScaleFactor(float x)
{
    TcvReportBase::SetScaleFactor(x);
    UpdateHeight();
    for (const auto &column : FColumns)
        column->UpdateSize();
    UpdateWidth();
    Repaint();
}

void TcvReportGrid::ClearImage()
{
    SetTitleVisible(true);
    FGridLayout->show();
    FPanelImage->hide();
}

void TcvReportGrid::AlignControls()
{
    TcvReportBase::AlignControls();
    if (!FGridLayout)
        return;
    FGridLayout->setGeometry(PixelRect(QRectF(0, TitleDockHeight(), Width(), FGridHeight)));
    FPanelImage->setGeometry(PixelRect(QRectF(0, 0, Width(), Height())));
    if (FHorzBar && !FHorzBar->isHidden())
        FHorzBar->setGeometry(PixelRect(QRectF(0, TitleDockHeight() + FGridHeight, Width(),
                                               float(FHorzBar->sizeHint().height()))));
}

float TcvReportGrid::PaintedBottom() const
{
    // The grid area is one unit taller than the rows, so its bottom frame line lies
    // just below the panel's height, in the gap to the next panel.
    if (FHorzBar && !FHorzBar->isHidden())
        return TitleDockHeight() + FGridHeight + float(FHorzBar->sizeHint().height());
    return TitleDockHeight() + FGridHeight;
}

void TcvReportGrid::Repaint() const
{
    if (FGridLayout)
        FGridLayout->UpdateAll();
}
