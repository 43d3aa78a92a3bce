#include "panels/report_grid.h"

#include "panels/copied_text.h"
#include "panels/number_format.h"
#include "panels/panel_access.h"
#include "panels/panel_accessibility.h"
#include "panels/panel_controls.h"
#include "panels/panel_focus.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

using tdc::panels::PixelRect;

namespace {
constexpr float kCellFontSize = 13;
constexpr QRgb kHeaderFill = 0xFFD2E4E6;
constexpr QRgb kTintedFill = 0xFFE4EDF1;
// Room beyond the measured text, so that rounding at any scale never pushes a
// figure's last digit against the column edge.
constexpr float kFitSlack = 2;
} // namespace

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
        FGrid->SetCurrentCell(cell.x(), cell.y(), e->modifiers() & Qt::ShiftModifier);
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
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
        e->accept();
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
};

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

void TcvReportColumn::UpdateSize()
{
    // Text does not grow exactly with the scale (hinting): measure again.
    FitAll();
    FColumnLineHeight = FGrid->ColumnLineHeightAt(ShowColumnLine(), FGrid->FGridHeight);
}

void TcvReportColumn::Paint(QPainter &p, float nLeft, const QRect &aExposed) const
{
    const QColor silver = TcvReportGrid::CellStroke();
    p.fillRect(PixelRect(QRectF(nLeft, 0, 1, FColumnLineHeight)), silver);
    const float bodyLeft = nLeft + 1;
    const float row = FGrid->RowHeight();
    const auto &cells = RowCells();
    float top = 0;
    for (size_t r = 0; r < cells.size(); ++r) {
        const float height = r == 0 ? HeaderHeight() : row;
        const QRect rect = PixelRect(QRectF(bodyLeft, top, FBodyWidth, height));
        top += height;
        if (rect.bottom() < aExposed.top())
            continue;
        if (rect.top() > aExposed.bottom())
            break;
        FGrid->PaintCell(p, cells[r], FGrid->CellFill(FIndex, int(r)), rect);
    }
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

QColor TcvReportGrid::CellFill(int nCol, int nRow) const
{
    const TcvFigureCell *cell = FFigures->Cell(nCol, nRow);
    if (!cell)
        return QColor();
    if (cell->IsHeader())
        return QColor::fromRgb(kHeaderFill);
    return QColor::fromRgb(nRow % 2 == 0 ? kTintedFill : tdc::panels::kWhite);
}

Qt::Edges TcvReportGrid::CellSides(const TcvFigureCell &cell)
{
    return cell.IsHeader() ? Qt::Edges(Qt::TopEdge | Qt::BottomEdge) : Qt::Edges();
}

QColor TcvReportGrid::CellStroke()
{
    return QColor::fromRgb(tdc::panels::kSilver);
}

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
    if (const qreal points = tdc::panels::PointSize(CellFontSize(), p.device()); p.font().pointSizeF() != points) {
        QFont font = p.font();
        font.setPointSizeF(points);
        p.setFont(font);
    }
    const QRectF textRect(r.left(), r.top(), std::max(0.0f, float(r.width()) - kCellRightMargin), r.height());
    p.drawText(textRect, int(cell.HorzAlign() | CellVertAlign() | (cell.WordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine)),
               cell.Text());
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

float TcvReportGrid::ColumnLineHeightAt(bool boShow, float nGridHeight) const
{
    return boShow ? nGridHeight : RowHeight() * (UseDoubleHeader() ? 2 : 1);
}

float TcvReportGrid::GridHeightFor(size_t nMostCells) const
{
    return float(nMostCells + (UseDoubleHeader() ? 1 : 0)) * RowHeight() + 1;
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

void TcvReportGrid::SetViewWidth(float nWidth)
{
    FViewWidth = std::max(0.0f, nWidth);
    if (FColumns.empty())
        return;
    ApplyWidth();
    if (UpdateHorzBar())
        UpdateHeight();
    ScrollToColumn(FCurCol);
    Repaint();
}

bool TcvReportGrid::UpdateHorzBar()
{
    if (!FHorzBar)
        return false;
    const int hidden = std::max(0, int(std::ceil(ContentWidth() - Width())));
    const bool show = FViewWidth > 0 && hidden > 0;
    const bool changed = show == FHorzBar->isHidden();
    FHorzBar->setRange(0, hidden);
    const float frozen = FColumns.empty() ? 0 : 1 + FColumns.front()->Width();
    FHorzBar->setPageStep(std::max(1, int(Width() - frozen)));
    FHorzBar->setVisible(show);
    if (!show)
        FHorzBar->setValue(0);
    return changed;
}

int TcvReportGrid::ScrollX() const
{
    return FHorzBar && !FHorzBar->isHidden() ? FHorzBar->value() : 0;
}

void TcvReportGrid::SetScrollX(int nX)
{
    if (FHorzBar)
        FHorzBar->setValue(nX);
}

float TcvReportGrid::DrawnLeft(int nCol, float nContentLeft) const
{
    return nCol == 0 ? nContentLeft : nContentLeft - float(ScrollX());
}

void TcvReportGrid::ScrollToColumn(int nCol)
{
    if (nCol <= 0 || size_t(nCol) >= FColumns.size() || FHorzBar->isHidden())
        return;
    const QRectF body = FColumns[size_t(nCol)]->ColLayout();
    const float frozen = 1 + FColumns.front()->Width();
    const float visibleLeft = frozen + float(ScrollX());
    const float visibleRight = float(ScrollX()) + Width() - 1;
    if (body.left() - 1 < visibleLeft)
        SetScrollX(int(std::floor(body.left() - 1 - frozen)));
    else if (body.right() > visibleRight)
        SetScrollX(int(std::ceil(body.right() - Width() + 1)));
}

float TcvReportGrid::TotalLineTop() const
{
    return float(UseDoubleHeader() ? RowCount() : RowCount() - 1) * RowHeight();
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

void TcvReportGrid::PaintGrid(QPainter &p, const QRect &aExposed) const
{
    const QColor silver = CellStroke();
    const QRect area = FGridLayout->rect();
    // Frame: the bottom line runs the full width; the side lines stand on it.
    p.fillRect(QRect(0, area.bottom(), area.width(), 1), silver);
    p.fillRect(QRect(0, 0, 1, area.height() - 1), silver);
    p.fillRect(QRect(area.right(), 0, 1, area.height() - 1), silver);

    p.setPen(FGridLayout->palette().color(QPalette::WindowText));
    p.setFont(FGridLayout->font());
    // Columns after the first scroll sideways under it; only those in view are painted.
    const bool scrolls = FHorzBar && !FHorzBar->isHidden();
    const int frozenRight = FColumns.empty() ? 0 : PixelRect(QRectF(1, 0, FColumns.front()->Width(), 1)).right();
    if (scrolls)
        p.setClipRect(QRect(frozenRight + 1, 0, area.width() - frozenRight - 2, area.height() - 1));
    float left = 1;
    for (size_t c = 0; c < FColumns.size(); ++c) {
        const TcvReportColumn &column = *FColumns[c];
        const float width = column.Width();
        const float drawn = DrawnLeft(int(c), left);
        left += width;
        if (c == 0)
            continue;
        const QRect span = PixelRect(QRectF(drawn, 0, width, 1));
        if (span.right() >= aExposed.left() && span.left() <= aExposed.right() && span.right() > frozenRight)
            column.Paint(p, drawn, aExposed);
        if (span.left() > aExposed.right())
            break;
    }
    if (scrolls) {
        p.setClipping(false);
        // The first column stays put: a rule shows where the others slide under it.
        p.fillRect(QRect(frozenRight + 1, 0, 1, area.height() - 1), silver);
    }
    if (!FColumns.empty())
        FColumns.front()->Paint(p, 1, aExposed);
    if (FTotalLine)
        p.fillRect(PixelRect(*FTotalLine), silver);
}

// ---------------------------------------------------------------------------
// Current cell and selection

QPoint TcvReportGrid::CurrentCell() const
{
    if (FColumns.empty() || RowCount() < 2)
        return QPoint(-1, -1);
    return QPoint(std::clamp(FCurCol, 0, int(FColumns.size()) - 1), std::clamp(FCurRow, 1, RowCount() - 1));
}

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
        const QRect r = VisibleCellRect(FCurCol, FCurRow);
        if (!r.isEmpty())
            tdc::panels::EnsureVisibleInPage(FGridLayout, r);
    }
    FGridLayout->update();
    // Screen readers number a grid's cells row by row, the header row first.
    tdc::panels::NotifyCurrentCell(FGridLayout, FCurRow * int(FColumns.size()) + FCurCol);
}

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
    if (!FFigures->Cell(nCol, nRow))
        return QRect();
    const TcvReportColumn &column = *FColumns[size_t(nCol)];
    QRectF r = column.CellRect(nRow);
    r.translate(DrawnLeft(nCol, r.left()) - r.left(), 0);
    QRect drawn = PixelRect(r);
    if (nCol > 0) {
        const int frozenRight = PixelRect(QRectF(1, 0, FColumns.front()->Width(), 1)).right();
        drawn = drawn.intersected(QRect(frozenRight + 1, 0, std::max(0, FGridLayout->width() - frozenRight - 2),
                                        FGridLayout->height()));
    }
    return drawn;
}

QPoint TcvReportGrid::CellAt(const QPoint &aPoint) const
{
    if (FColumns.empty() || aPoint.x() < 0 || aPoint.y() < 0)
        return QPoint(-1, -1);
    const float frozenRight = 1 + FColumns.front()->Width();
    const float x = float(aPoint.x()) < frozenRight ? float(aPoint.x()) : float(aPoint.x() + ScrollX());
    int col = -1;
    float left = 1;
    for (size_t c = 0; c < FColumns.size(); ++c) {
        const float right = left + FColumns[c]->Width();
        if (x >= left - 1 && x < right) {
            col = int(c);
            break;
        }
        left = right;
    }
    if (col < 0)
        return QPoint(-1, -1);
    const TcvReportColumn &column = *FColumns[size_t(col)];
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
        CurrentMoved(false);
        return;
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
        row -= tdc::panels::PageRows(FGridLayout, RowHeight());
        break;
    case Qt::Key_PageDown:
        row += tdc::panels::PageRows(FGridLayout, RowHeight());
        break;
    default:
        e->ignore();
        return;
    }
    if (e->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
        e->ignore();
        return;
    }
    SetCurrentCell(std::clamp(col, 0, lastCol), std::clamp(row, 1, lastRow), extend);
}
