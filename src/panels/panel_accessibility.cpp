#include "panels/panel_accessibility.h"

#include "panels/number_format.h"
#include "panels/report_graph.h"
#include "panels/report_grid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QWheelEvent>
#include <QChartView>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tdc::panels {
namespace {

// ---------------------------------------------------------------------------
// Focus frame

class FocusFrame final : public QWidget
{
public:
    FocusFrame(QWidget *aMainLayout, QWidget *aFocusWidget) : QWidget(aMainLayout), FFocusWidget(aFocusWidget)
    {
        setObjectName(QStringLiteral("FocusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        aMainLayout->installEventFilter(this);
        aFocusWidget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
            setGeometry(parentWidget()->rect());
            raise();
        } else if (watched == FFocusWidget && event->type() == QEvent::FocusIn) {
            setGeometry(parentWidget()->rect());
            raise();
            show();
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // After the page's own scrolling to the focus widget, which centres a tall one.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason
                || reason == Qt::OtherFocusReason)
                QTimer::singleShot(0, this, [this] { ShowPanel(); });
        } else if (watched == FFocusWidget && event->type() == QEvent::FocusOut) {
            hide();
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    // The whole panel when the page's view holds it, its top otherwise.
    void ShowPanel() const
    {
        QWidget *panel = parentWidget();
        EnsureVisibleInPage(panel, panel->rect());
    }

    QWidget *FFocusWidget;
};

QScrollArea *PageOf(const QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            return area;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Screen readers: a grid is a table. Its children are the header row's cells and then
// the body rows' cells, row by row; the first column's cells are the rows' headers.

class GridAccessible;

class GridCellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    GridCellAccessible(QWidget *aArea, int nRow, int nCol) : FArea(aArea), FRow(nRow), FCol(nCol) {}

    TcvReportGrid *Grid() const { return FArea ? TcvReportGrid::OfGridArea(FArea) : nullptr; }
    int Row() const { return FRow; }
    int Col() const { return FCol; }

    bool isValid() const override
    {
        const TcvReportGrid *grid = Grid();
        return grid && FCol < int(grid->Columns().size()) && FRow < grid->RowCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FArea ? FArea->window()->windowHandle() : nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(FArea.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        return Grid()->Columns()[size_t(FCol)]->RowCells()[size_t(FRow)]->Text();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const TcvReportGrid *grid = Grid();
        if (!grid || !isValid())
            return QRect();
        const QRect r = grid->VisibleCellRect(FCol, FRow);
        return r.isEmpty() ? QRect() : QRect(FArea->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return FRow == 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.readOnly = true;
        const TcvReportGrid *grid = Grid();
        if (!grid || !isValid()) {
            st.invalid = true;
            return st;
        }
        if (FRow == 0)
            return st;
        st.selectable = true;
        st.focusable = true;
        st.selected = isSelected();
        st.focused = FArea->hasFocus() && grid->CurrentCell() == QPoint(FCol, FRow);
        if (grid->VisibleCellRect(FCol, FRow).isEmpty())
            st.offscreen = true;
        return st;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface && FRow > 0)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface; rows count the body rows from 0.
    bool isSelected() const override
    {
        const TcvReportGrid *grid = Grid();
        return grid && grid->Selection().contains(FCol, FRow);
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return FCol; }
    int rowIndex() const override { return FRow - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<QWidget> FArea;
    int FRow;
    int FCol;
};

class GridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(QWidget *aArea) : QAccessibleWidget(aArea, QAccessible::Table) {}

    ~GridAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(FCells))
            QAccessible::deleteAccessibleInterface(id);
    }

    TcvReportGrid *Grid() const { return TcvReportGrid::OfGridArea(widget()); }
    int Columns() const
    {
        const TcvReportGrid *grid = Grid();
        return grid ? int(grid->Columns().size()) : 0;
    }
    // Rows including the header row.
    int AllRows() const
    {
        const TcvReportGrid *grid = Grid();
        return grid && Columns() > 0 ? std::max(0, grid->RowCount()) : 0;
    }

    QAccessibleInterface *Cell(int nRow, int nCol) const
    {
        if (nRow < 0 || nCol < 0 || nRow >= AllRows() || nCol >= Columns())
            return nullptr;
        const quint64 key = (quint64(quint32(nRow)) << 32) | quint32(nCol);
        if (const auto it = FCells.constFind(key); it != FCells.cend())
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(*it))
                return known;
        auto *cell = new GridCellAccessible(widget(), nRow, nCol);
        FCells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const TcvReportGrid *grid = Grid();
            return grid ? grid->Title() : QString();
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return AllRows() * Columns(); }
    QAccessibleInterface *child(int index) const override
    {
        const int cols = Columns();
        return cols > 0 && index >= 0 ? Cell(index / cols, index % cols) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *iface) const override
    {
        const auto *cell = dynamic_cast<const GridCellAccessible *>(iface);
        if (!cell || cell->Grid() != Grid() || !cell->isValid())
            return -1;
        return cell->Row() * Columns() + cell->Col();
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const TcvReportGrid *grid = Grid();
        if (!grid)
            return nullptr;
        const QPoint cell = grid->CellAt(widget()->mapFromGlobal(QPoint(x, y)));
        return cell.x() < 0 ? nullptr : Cell(cell.y(), cell.x());
    }
    QAccessibleInterface *focusChild() const override
    {
        const TcvReportGrid *grid = Grid();
        if (!grid || !widget()->hasFocus())
            return nullptr;
        const QPoint cur = grid->CurrentCell();
        return cur.x() < 0 ? nullptr : Cell(cur.y(), cur.x());
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleTableInterface; rows are the body rows, counted from 0.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override { return Cell(row + 1, column); }
    int columnCount() const override { return Columns(); }
    int rowCount() const override { return std::max(0, AllRows() - 1); }
    QString columnDescription(int column) const override
    {
        const QAccessibleInterface *header = Cell(0, column);
        return header ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int row) const override
    {
        const QAccessibleInterface *header = Cell(row + 1, 0);
        return header ? header->text(QAccessible::Name) : QString();
    }
    QRect SelectionRect() const
    {
        const TcvReportGrid *grid = Grid();
        return grid ? grid->Selection() : QRect();
    }
    int selectedCellCount() const override { return SelectionRect().width() * SelectionRect().height(); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        const QRect sel = SelectionRect();
        for (int r = sel.top(); r <= sel.bottom(); ++r)
            for (int c = sel.left(); c <= sel.right(); ++c)
                cells << Cell(r, c);
        return cells;
    }
    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        const QRect sel = SelectionRect();
        if (!sel.isEmpty() && sel.top() == 1 && sel.bottom() == AllRows() - 1)
            for (int c = sel.left(); c <= sel.right(); ++c)
                columns << c;
        return columns;
    }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        const QRect sel = SelectionRect();
        if (!sel.isEmpty() && sel.left() == 0 && sel.right() == Columns() - 1)
            for (int r = sel.top(); r <= sel.bottom(); ++r)
                rows << r - 1;
        return rows;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    bool isColumnSelected(int column) const override { return selectedColumns().contains(column); }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int row) override
    {
        TcvReportGrid *grid = Grid();
        if (!grid || row < 0 || row >= rowCount())
            return false;
        grid->SetCurrentCell(0, row + 1);
        grid->SetCurrentCell(Columns() - 1, row + 1, true);
        return true;
    }
    bool selectColumn(int column) override
    {
        TcvReportGrid *grid = Grid();
        if (!grid || column < 0 || column >= Columns())
            return false;
        grid->SetCurrentCell(column, 1);
        grid->SetCurrentCell(column, AllRows() - 1, true);
        return true;
    }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    mutable QHash<quint64, QAccessible::Id> FCells;
};

QList<QAccessibleInterface *> GridCellAccessible::columnHeaderCells() const
{
    const auto *table = dynamic_cast<GridAccessible *>(parent());
    QAccessibleInterface *header = table ? table->Cell(0, FCol) : nullptr;
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

QList<QAccessibleInterface *> GridCellAccessible::rowHeaderCells() const
{
    // The first column heads its own cells too: screen readers ask a row's first cell
    // for the row's header.
    const auto *table = dynamic_cast<GridAccessible *>(parent());
    QAccessibleInterface *header = table ? table->Cell(FRow, 0) : nullptr;
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

// A chart is named by its panel's title and described by its figures; its actions
// include showing them as a table.
class ChartAccessible final : public QAccessibleWidget
{
public:
    explicit ChartAccessible(QWidget *aView) : QAccessibleWidget(aView, QAccessible::Chart) {}

    TcvReportGraph *Graph() const { return TcvReportGraph::OfChartView(widget()); }

    QString text(QAccessible::Text t) const override
    {
        const TcvReportGraph *graph = Graph();
        if (graph && t == QAccessible::Name)
            return graph->Title();
        if (graph && t == QAccessible::Description)
            return graph->FiguresDescription();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << ShowAsTable();
    }
    void doAction(const QString &name) override
    {
        if (name == ShowAsTable()) {
            if (const TcvReportGraph *graph = Graph())
                graph->ShowAsTableAction()->trigger();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    static QString ShowAsTable() { return QStringLiteral("Show as table"); }
};

QAccessibleInterface *PanelAccessibleFactory(const QString &sClass, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // The grid area has no meta-object of its own, the chart view is a QChartView.
    if (sClass == u"QWidget" && TcvReportGrid::OfGridArea(object))
        return new GridAccessible(widget);
    if (sClass == u"QChartView" && TcvReportGraph::OfChartView(object))
        return new ChartAccessible(widget);
    return nullptr;
}

// Owns the dialog's grid, which is a plain object over the dialog's widgets.
class GridHolder final : public QObject
{
public:
    GridHolder(QObject *parent, std::unique_ptr<TcvReportGrid> grid) : QObject(parent), FGrid(std::move(grid)) {}

private:
    std::unique_ptr<TcvReportGrid> FGrid;
};

} // namespace

void InstallPanelAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(PanelAccessibleFactory);
}

void NotifyCurrentCell(QWidget *aGridArea, int nChildIndex)
{
    if (!QAccessible::isActive() || !aGridArea->hasFocus())
        return;
    QAccessibleEvent event(aGridArea, QAccessible::Focus);
    event.setChild(nChildIndex);
    QAccessible::updateAccessibility(&event);
}

void AttachFocusFrame(QWidget *aMainLayout, QWidget *aFocusWidget)
{
    new FocusFrame(aMainLayout, aFocusWidget);
}

void EnsureVisibleInPage(QWidget *w, const QRect &aRect)
{
    QScrollArea *page = PageOf(w);
    if (!page)
        return;
    // A rectangle taller than the view shows its top.
    const QRect r(w->mapTo(page->widget(), aRect.topLeft()),
                  QSize(aRect.width(), std::min(aRect.height(), page->viewport()->height())));
    // Margins of half the rectangle keep all of it in view.
    page->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
}

int PageRows(const QWidget *w, float nRowHeight)
{
    const QScrollArea *page = PageOf(w);
    if (!page || nRowHeight <= 0)
        return 10;
    return std::max(1, int(float(page->viewport()->height()) / nRowHeight) - 1);
}

void ShowChartAsTable(const TcvReportGraph &aGraph)
{
    const TcvReportGraph::FigureTable figures = aGraph.Figures();
    QWidget *view = aGraph.ChartView();
    auto *dialog = new QDialog(view ? view->window() : nullptr);
    dialog->setObjectName(QStringLiteral("ChartTableDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(aGraph.Title());
    auto *box = new QVBoxLayout(dialog);
    auto *scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("ChartTableScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->addWidget(scroll);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ChartTablePage"));
    scroll->setWidget(page);

    auto grid = std::make_unique<TcvReportGrid>(page, 1);
    grid->SetTitle(aGraph.Title());
    grid->SetRowCount(int(figures.rows.size()) + 1);
    grid->AddColumn(figures.corner, 90, TcvDataType::cdtText, false);
    for (qsizetype r = 0; r < figures.rows.size(); ++r)
        grid->CellText(0, int(r) + 1, figures.rows[r]);
    for (qsizetype c = 0; c < figures.columns.size(); ++c) {
        grid->AddColumn(figures.columns[c], 90, TcvDataType::cdtFloat, false);
        for (size_t r = 0; r < figures.values.size(); ++r)
            if (const auto &value = figures.values[r][size_t(c)])
                if (const auto amount = Amount::FromDouble(*value))
                    grid->CellNumber(int(c) + 1, int(r) + 1, *amount, figures.pattern);
    }
    const int width = std::min(1000, int(std::ceil(grid->ContentWidth())) + 40);
    grid->SetViewWidth(float(width - 40));
    page->resize(int(std::ceil(grid->Width())) + 20, int(std::ceil(grid->Height())) + 20);
    dialog->resize(width, std::min(700, page->height() + 30));
    QWidget *focus = grid->GridLayout();
    new GridHolder(dialog, std::move(grid));
    dialog->show();
    focus->setFocus(Qt::OtherFocusReason);
}

void PassWheelToPage(QWidget *w, QWheelEvent *e)
{
    QScrollArea *page = PageOf(w);
    if (!page) {
        e->ignore();
        return;
    }
    QWidget *viewport = page->viewport();
    const QPointF at = viewport->mapFromGlobal(e->globalPosition());
    QWheelEvent copy(at, e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(), e->modifiers(),
                     e->phase(), e->inverted(), e->source());
    QApplication::sendEvent(viewport, &copy);
    e->accept();
}

bool WheelPassThrough::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        PassWheelToPage(static_cast<QWidget *>(watched), static_cast<QWheelEvent *>(event));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tdc::panels
