#include "panels/report_grid.h"

#include "panels/copied_text.h"
#include "panels/number_format.h"
#include "panels/panel_accessibility.h"
#include "panels/panel_controls.h"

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

bool IsHeader(TcvRowType t)
{
    return t == TcvRowType::rtHeader || t == TcvRowType::rtDoubleHeader;
}
} // namespace

// The grid area: one widget that paints the frame, every column and the totals rule,
// and takes the keyboard and the mouse for the current cell and the selection.
class TcvReportGrid::GridArea final : public QWidget
{
public:
    GridArea(TcvReportGrid *aGrid, QWidget *aParent) : QWidget(aParent), FGrid(aGrid)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    TcvReportGrid *Grid() const { return FGrid; }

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
// TcvReportCell

TcvReportCell::TcvReportCell(TcvReportColumn *aColumn, TcvRowType nType) : FColumn(aColumn), FRowType(nType)
{
    const TcvReportGrid *grid = aColumn->Grid();
    FHeight = HeightFor(grid->RowHeight());
    FFontSize = kCellFontSize * grid->ScaleFactor();
    FAlign = nType == TcvRowType::rtDoubleHeader ? Qt::AlignHCenter : aColumn->TextAlign();
    if (IsHeader(nType))
        FFill = kHeaderFill;
    else
        FFill = aColumn->RowCells().size() % 2 == 0 ? kTintedFill : tdc::panels::kWhite;
}

void TcvReportCell::SetText(const QString &sText)
{
    FText = sText;
    FColumn->FitCell(*this);
    FColumn->Changed();
}

void TcvReportCell::SetFontSize(float nSize)
{
    FFontSize = nSize;
    FColumn->Changed();
}

void TcvReportCell::SetHeight(float nRowHeight)
{
    FHeight = HeightFor(nRowHeight);
    FColumn->Changed();
}

float TcvReportCell::HeightFor(float nRowHeight) const
{
    return FRowType == TcvRowType::rtDoubleHeader ? 2 * nRowHeight : nRowHeight;
}

void TcvReportCell::SetHorzAlign(Qt::Alignment nAlign)
{
    FAlign = nAlign & Qt::AlignHorizontal_Mask;
    FColumn->Changed();
}

Qt::Edges TcvReportCell::Sides() const
{
    return IsHeader(FRowType) ? Qt::Edges(Qt::TopEdge | Qt::BottomEdge) : Qt::Edges();
}

QColor TcvReportCell::Stroke()
{
    return QColor::fromRgb(tdc::panels::kSilver);
}

void TcvReportCell::Paint(QPainter &p, const QRect &r) const
{
    p.fillRect(r, QColor::fromRgb(FFill));
    tdc::panels::DrawSides(p, r, Sides(), Stroke());
    if (FText.isEmpty())
        return;
    if (const qreal points = tdc::panels::PointSize(FFontSize, p.device()); p.font().pointSizeF() != points) {
        QFont font = p.font();
        font.setPointSizeF(points);
        p.setFont(font);
    }
    const QRectF textRect(r.left(), r.top(), std::max(0.0f, float(r.width()) - kRightMargin), r.height());
    p.drawText(textRect, int(FAlign | VertAlign() | (WordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine)), FText);
}

// ---------------------------------------------------------------------------
// TcvReportColumn

TcvReportColumn::TcvReportColumn(TcvReportGrid *aGrid) : FGrid(aGrid)
{
    SetShowColumnLine(false);
}

TcvReportColumn::~TcvReportColumn() = default;

float TcvReportColumn::Width() const
{
    return FBodyWidth + 1;
}

QRectF TcvReportColumn::LineLayout() const
{
    // Columns are docked left after the one-unit left frame line.
    float left = 1;
    for (const auto &c : FGrid->Columns()) {
        if (c.get() == this)
            break;
        left += c->Width();
    }
    return QRectF(left, 0, 1, std::max(0.0f, FGrid->FGridHeight - 1));
}

QRectF TcvReportColumn::ColLayout() const
{
    const QRectF strip = LineLayout();
    return QRectF(strip.right(), 0, FBodyWidth, strip.height());
}

QRectF TcvReportColumn::CellRect(int nRow) const
{
    if (nRow < 0 || size_t(nRow) >= FRowCells.size())
        return QRectF();
    float top = 0;
    for (int i = 0; i < nRow; ++i)
        top += FRowCells[size_t(i)]->Height();
    return QRectF(ColLayout().left(), top, FBodyWidth, FRowCells[size_t(nRow)]->Height());
}

void TcvReportColumn::SetNormalWidth(float nWidth)
{
    if (nWidth <= 0)
        return;
    FNormalWidth = nWidth;
    FitAll();
    FGrid->ApplyWidth();
}

void TcvReportColumn::SetBodyWidth(float nWidth)
{
    // The grid keeps the sum of its columns' widths, so that a widened column costs
    // the same however many columns the grid has.
    FGrid->FColumnsWidth += nWidth - FBodyWidth;
    FBodyWidth = nWidth;
}

float TcvReportColumn::Fitted(const TcvReportCell &cell, float nWidth) const
{
    // Most texts are far narrower than their column: only those that may not fit are
    // measured, which is what building a large grid would otherwise spend its time on.
    if (FGrid->SurelyFits(cell, nWidth))
        return nWidth;
    return std::max(nWidth, FGrid->NeededWidth(cell));
}

void TcvReportColumn::FitCell(const TcvReportCell &cell)
{
    if (const float needed = Fitted(cell, FBodyWidth); needed > FBodyWidth) {
        SetBodyWidth(needed);
        FGrid->ApplyWidth();
    }
}

void TcvReportColumn::FitAll()
{
    float body = FNormalWidth * FGrid->ScaleFactor();
    for (const auto &cell : FRowCells)
        body = Fitted(*cell, body);
    SetBodyWidth(body);
}

void TcvReportColumn::SetTitle(const QString &sTitle)
{
    FTitle = sTitle;
    if (!FRowCells.empty())
        FRowCells.front()->SetText(sTitle);
}

void TcvReportColumn::SetTextAlign(Qt::Alignment nAlign)
{
    FTextAlign = nAlign & Qt::AlignHorizontal_Mask;
    for (const auto &cell : FRowCells)
        cell->SetHorzAlign(FTextAlign);
}

void TcvReportColumn::SetShowColumnLine(bool boShow)
{
    FShowColumnLine = boShow;
    if (boShow)
        FColumnLineHeight = FGrid->FGridHeight;
    else
        FColumnLineHeight = FGrid->RowHeight() * (FGrid->UseDoubleHeader() ? 2 : 1);
    Changed();
}

void TcvReportColumn::AddRow(TcvRowType nType)
{
    FRowCells.push_back(std::make_unique<TcvReportCell>(this, nType));
    // The height follows the longest column: only a new longest changes it.
    if (FGrid->FMostCellsStale) {
        FGrid->UpdateHeight();
    } else if (FRowCells.size() > FGrid->FMostCells) {
        FGrid->FMostCells = FRowCells.size();
        FGrid->UpdateHeight();
    }
}

void TcvReportColumn::DeleteRow(int nRow)
{
    if (nRow < 0 || size_t(nRow) >= FRowCells.size())
        return;
    if (FRowCells.size() == FGrid->FMostCells)
        FGrid->FMostCellsStale = true;
    FRowCells.erase(FRowCells.begin() + nRow);
    Changed();
}

void TcvReportColumn::UpdateSize()
{
    const float rowHeight = FGrid->RowHeight();
    const float fontSize = kCellFontSize * FGrid->ScaleFactor();
    // Straight to the fields: the grid repaints once after a re-scale, not per cell.
    for (const auto &cell : FRowCells) {
        cell->FHeight = cell->HeightFor(rowHeight);
        cell->FFontSize = fontSize;
    }
    // Text does not grow exactly with the scale (hinting): measure again.
    FitAll();
    SetShowColumnLine(FShowColumnLine);
}

void TcvReportColumn::Changed() const
{
    FGrid->Repaint();
}

void TcvReportColumn::Paint(QPainter &p, float nLeft, const QRect &aExposed) const
{
    const QColor silver = TcvReportCell::Stroke();
    p.fillRect(PixelRect(QRectF(nLeft, 0, 1, FColumnLineHeight)), silver);
    const float bodyLeft = nLeft + 1;
    float top = 0;
    for (const auto &cell : FRowCells) {
        const QRect r = PixelRect(QRectF(bodyLeft, top, FBodyWidth, cell->FHeight));
        top += cell->FHeight;
        if (r.bottom() < aExposed.top())
            continue;
        if (r.top() > aExposed.bottom())
            break;
        cell->Paint(p, r);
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

TcvReportGrid::TcvReportGrid(QWidget *aLayout, float nScaleFactor) : TcvReportBase(aLayout, nScaleFactor)
{
    FPatterns.reserve(4);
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
    AlignControls();
    FGridLayout->show();
}

TcvReportGrid *TcvReportGrid::OfGridArea(const QObject *w)
{
    const auto *area = dynamic_cast<const GridArea *>(w);
    return area ? area->Grid() : nullptr;
}

TcvReportGrid::~TcvReportGrid()
{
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
}

void TcvReportGrid::SetRowCount(int nCount)
{
    FRowCount = nCount;
    if (nCount <= 0)
        return;
    for (const auto &column : FColumns) {
        while (column->FRowCells.size() < size_t(nCount))
            column->AddRow(TcvRowType::rtBody);
        while (column->FRowCells.size() > size_t(nCount))
            column->DeleteRow(int(column->FRowCells.size()) - 1);
    }
}

TcvReportColumn *TcvReportGrid::AddColumn(const QString &sTitle, float nWidth, TcvDataType nDataType, bool boShowLine)
{
    FColumns.push_back(std::make_unique<TcvReportColumn>(this));
    TcvReportColumn *column = FColumns.back().get();
    FColumnsWidth += column->Width();
    column->SetNormalWidth(nWidth);
    column->SetDataType(nDataType);
    if (nDataType == TcvDataType::cdtText)
        column->SetTextAlign(Qt::AlignLeading);
    column->AddRow(FUseDoubleHeader ? TcvRowType::rtDoubleHeader : TcvRowType::rtHeader);
    column->SetTitle(sTitle);
    column->SetShowColumnLine(boShowLine);
    for (int i = 1; i < FRowCount; ++i)
        column->AddRow(TcvRowType::rtBody);
    return column;
}

TcvReportCell *TcvReportGrid::Cell(int nCol, int nRow) const
{
    if (nCol < 0 || size_t(nCol) >= FColumns.size())
        return nullptr;
    const auto &cells = FColumns[size_t(nCol)]->FRowCells;
    if (nRow < 0 || size_t(nRow) >= cells.size())
        return nullptr;
    return cells[size_t(nRow)].get();
}

void TcvReportGrid::Align(TcvReportCell &cell, TcvTextAlign aAlign)
{
    switch (aAlign) {
    case TcvTextAlign::ctaLeft:
        cell.SetHorzAlign(Qt::AlignLeading);
        break;
    case TcvTextAlign::ctaCenter:
        cell.SetHorzAlign(Qt::AlignHCenter);
        break;
    case TcvTextAlign::ctaRight:
        cell.SetHorzAlign(Qt::AlignTrailing);
        break;
    case TcvTextAlign::ctaDefault:
        break;
    }
}

void TcvReportGrid::CellText(int nCol, int nRow, const QString &sText, TcvTextAlign aAlign)
{
    TcvReportCell *cell = Cell(nCol, nRow);
    if (!cell)
        return;
    cell->FValue.reset();
    cell->FPattern.clear();
    cell->SetText(sText);
    Align(*cell, aAlign);
}

void TcvReportGrid::CellNumber(int nCol, int nRow, Amount nValue, const QString &sPattern, TcvTextAlign aAlign)
{
    TcvReportCell *cell = Cell(nCol, nRow);
    if (!cell)
        return;
    // A grid writes with a handful of patterns: each is read once.
    auto pattern = std::find_if(FPatterns.begin(), FPatterns.end(),
                                [&](const NumberPattern &p) { return p.Pattern() == sPattern; });
    if (pattern == FPatterns.end())
        pattern = FPatterns.insert(FPatterns.end(), NumberPattern(sPattern, FLocale));
    cell->FValue = nValue;
    cell->FPattern = pattern->Pattern();
    cell->SetText(pattern->Format(nValue));
    Align(*cell, aAlign);
}

std::optional<Amount> TcvReportGrid::CellValue(int nCol, int nRow) const
{
    const TcvReportCell *cell = Cell(nCol, nRow);
    return cell ? cell->Value() : std::nullopt;
}

void TcvReportGrid::AddTotalRow()
{
    if (FTotalLine)
        return;
    for (const auto &column : FColumns)
        column->AddRow(TcvRowType::rtFooter);
    ++FRowCount;
    FTotalLine = QRectF(0, TotalLineTop(), Width(), 1);
    Repaint();
    CalculateColumnTotals();
}

void TcvReportGrid::CalculateRowTotals()
{
    if (FRowCount <= 1 || FColumns.empty())
        return;
    const int lastCol = int(FColumns.size()) - 1;
    QString pattern; // general number text for a text column
    switch (FColumns.back()->DataType()) {
    case TcvDataType::cdtDollar:
    case TcvDataType::cdtAverage:
        pattern = QStringLiteral("$#,##0.00");
        break;
    case TcvDataType::cdtFloat:
        pattern = QStringLiteral("#,##0.00");
        break;
    case TcvDataType::cdtPercent:
        pattern = QStringLiteral("###0.00%");
        break;
    case TcvDataType::cdtCount:
        pattern = QStringLiteral("##,##0");
        break;
    case TcvDataType::cdtText:
        break;
    }
    for (int r = 1; r < FRowCount; ++r) {
        Amount sum;
        for (int c = 1; c < lastCol; ++c)
            sum += CellValue(c, r).value_or(Amount());
        CellNumber(lastCol, r, sum, pattern);
    }
}

void TcvReportGrid::CalculateColumnTotals()
{
    const int last = FRowCount - 1;
    // A referenced total: empty for an index that is no column, 0 for a total that
    // holds no number (a text column's).
    auto total = [&](int nCol) -> std::optional<Amount> {
        if (!Cell(nCol, last))
            return std::nullopt;
        return CellValue(nCol, last).value_or(Amount());
    };
    for (int c = 0; c < int(FColumns.size()); ++c) {
        const TcvReportColumn &column = *FColumns[size_t(c)];
        const bool boRefsSet = column.AverageDollarCol() > 0 && column.AverageCountCol() > 0;
        switch (column.DataType()) {
        case TcvDataType::cdtAverage: {
            if (!boRefsSet)
                break;
            const auto amount = total(column.AverageDollarCol());
            const auto count = total(column.AverageCountCol());
            if (!amount || !count || *count <= Amount())
                break;
            const QString pattern = QStringLiteral("$#,##0.00");
            if (const auto average = Amount::Quotient(*amount, *count, PatternDecimals(pattern)))
                CellNumber(c, last, *average, pattern);
            break;
        }
        case TcvDataType::cdtPercent: {
            if (!boRefsSet)
                break;
            const auto base = total(column.AverageDollarCol());
            const auto part = total(column.AverageCountCol());
            if (!base || !part)
                break;
            const QString pattern = QStringLiteral("##0.00%");
            std::optional<Amount> percent;
            if (part->IsZero())
                percent = Amount();
            else if (!base->IsZero())
                percent = Amount::Percent(part->Abs(), *base, PatternDecimals(pattern));
            if (percent)
                CellNumber(c, last, *percent, pattern);
            break;
        }
        case TcvDataType::cdtText:
            CellText(c, last, QStringLiteral("Totals"), TcvTextAlign::ctaRight);
            break;
        case TcvDataType::cdtDollar:
        case TcvDataType::cdtCount:
        case TcvDataType::cdtFloat: {
            Amount sum;
            for (int r = 1; r < last; ++r)
                sum += CellValue(c, r).value_or(Amount());
            const QString pattern = column.DataType() == TcvDataType::cdtDollar ? QStringLiteral("$#,##0.00")
                                    : column.DataType() == TcvDataType::cdtCount ? QStringLiteral("#,##0")
                                                                                  : QStringLiteral("#,##0.0");
            CellNumber(c, last, sum, pattern);
            break;
        }
        }
    }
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
    if (FMostCellsStale) {
        FMostCells = 0;
        for (const auto &column : FColumns)
            FMostCells = std::max(FMostCells, column->FRowCells.size());
        FMostCellsStale = false;
    }
    size_t n = FMostCells;
    if (FUseDoubleHeader)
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

float TcvReportGrid::NeededWidth(const TcvReportCell &cell) const
{
    const QString &text = cell.Text();
    if (text.isEmpty() || !FGridLayout)
        return 0;
    TextWidths &widths = Widths(cell.FontSize());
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
    return std::ceil(advance) + TcvReportCell::kRightMargin + kFitSlack;
}

bool TcvReportGrid::SurelyFits(const TcvReportCell &cell, float nWidth) const
{
    const QString &text = cell.Text();
    if (text.isEmpty())
        return true;
    if (cell.WordWrap() || !FGridLayout)
        return false;
    TextWidths &widths = Widths(cell.FontSize());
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
    return std::ceil(sum * 1.02f + cell.FontSize() * 0.25f) + TcvReportCell::kRightMargin + kFitSlack <= nWidth;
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
    return float(FUseDoubleHeader ? FRowCount : FRowCount - 1) * RowHeight();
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
    const QColor silver = TcvReportCell::Stroke();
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
    if (FColumns.empty() || FRowCount < 2)
        return QPoint(-1, -1);
    return QPoint(std::clamp(FCurCol, 0, int(FColumns.size()) - 1), std::clamp(FCurRow, 1, FRowCount - 1));
}

QRect TcvReportGrid::Selection() const
{
    const QPoint cur = CurrentCell();
    if (cur.x() < 0)
        return QRect();
    const int cols = int(FColumns.size());
    const QPoint anchor(std::clamp(FAnchorCol, 0, cols - 1), std::clamp(FAnchorRow, 1, FRowCount - 1));
    return QRect(QPoint(std::min(cur.x(), anchor.x()), std::min(cur.y(), anchor.y())),
                 QPoint(std::max(cur.x(), anchor.x()), std::max(cur.y(), anchor.y())));
}

void TcvReportGrid::SetCurrentCell(int nCol, int nRow, bool boExtend)
{
    if (FColumns.empty() || FRowCount < 2)
        return;
    FCurCol = std::clamp(nCol, 0, int(FColumns.size()) - 1);
    FCurRow = std::clamp(nRow, 1, FRowCount - 1);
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
            if (const TcvReportCell *cell = Cell(c, r))
                text += CopiedField(cell->Text(), cell->Value().has_value());
        }
        text += u'\n';
    }
    return text;
}

QRect TcvReportGrid::VisibleCellRect(int nCol, int nRow) const
{
    if (!Cell(nCol, nRow))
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
    float top = 0;
    const auto &cells = FColumns[size_t(col)]->RowCells();
    for (size_t r = 0; r < cells.size(); ++r) {
        top += cells[r]->Height();
        if (float(aPoint.y()) < top)
            return QPoint(col, int(r));
    }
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
        FCurRow = FRowCount - 1;
        CurrentMoved(false);
        return;
    }
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int lastCol = int(FColumns.size()) - 1;
    const int lastRow = FRowCount - 1;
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
