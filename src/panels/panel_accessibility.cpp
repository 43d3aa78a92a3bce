/*
 * Presents the panels' grid areas and chart views to Qt's accessibility layer. The installed
 * factory wraps a widget that also implements TcvGridAccess or TcvChartAccess, and the wrappers
 * ask the view anew at each call, so they hold no figures of their own. A grid's wrapper creates
 * cell wrappers on demand and keeps their ids by position; a cell finds its table again through
 * parent(). Two row counts meet here: figures, children and selections count the header as row 0,
 * while Qt's table methods count body rows from 0, hence the shifts by one.
 */
#include "panels/panel_accessibility.h"

#include "panels/panel_access.h"
#include "panels/report_base.h"

#include <QCoreApplication>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tdc::panels {
namespace {

// ---------------------------------------------------------------------------
// Screen readers: a grid is a table. Its children are the header row's cells and then
// the body rows' cells, row by row; the first column's cells are the rows' headers.

class GridAccessible;

// Holds a position, not a figure: after the figures change, the same object speaks for whatever
// now stands at its row and column, or turns invalid when that position is gone.
class GridCellAccessible final : public QAccessibleInterface,
                                 public QAccessibleTableCellInterface,
                                 public QAccessibleActionInterface
{
public:
    GridCellAccessible(QWidget *aArea, int nRow, int nCol) : FArea(aArea), FRow(nRow), FCol(nCol) {}

    // A cross cast from the widget to the interface its class also implements. It gives null once
    // the area is destroyed, so callers test the result.
    TcvGridAccess *Grid() const { return FArea ? dynamic_cast<TcvGridAccess *>(FArea.data()) : nullptr; }
    int Row() const { return FRow; }
    int Col() const { return FCol; }

    bool isValid() const override
    {
        // Upper bounds are enough: GridAccessible::Cell() creates these objects and turns negative
        // positions away first.
        const TcvGridAccess *grid = Grid();
        return grid && FCol < grid->GridFigures().ColumnCount() && FRow < grid->GridFigures().RowCount();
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
        if (!isValid())
            return QString();
        // The cell is dereferenced without a test, so the isValid() check has to stay ahead of
        // this lookup.
        const TcvFigureCell *cell = Grid()->GridFigures().Cell(FCol, FRow);
        // As shown; what a change or a dash means, in words. A heading that says more in
        // words than it shows (a change column's: against which day) is named by those.
        if (t == QAccessible::Name)
            return (FRow == 0 || FCol == 0) && !cell->Note().isEmpty() ? cell->Note() : cell->Text();
        // A note takes precedence; the hint that the store can be opened is given when there is no
        // note.
        if (t == QAccessible::Description)
            return cell->Note().isEmpty() && !OpenStoreName().isEmpty() ? TcvReportBase::OpenStoreText(OpenStoreName())
                                                                        : cell->Note();
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const TcvGridAccess *grid = Grid();
        if (!grid || !isValid())
            return QRect();
        // The view answers in its own coordinates, screen readers expect global ones. An empty
        // rectangle is returned as a null one, without a mapped position that would point
        // somewhere on the screen.
        const QRect r = grid->AccessCellRect(FCol, FRow);
        return r.isEmpty() ? QRect() : QRect(FArea->mapToGlobal(r.topLeft()), r.size());
    }

    // Body cells of the first column stay plain cells by role; that they head their rows is told
    // through rowHeaderCells().
    QAccessible::Role role() const override { return FRow == 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.readOnly = true;
        const TcvGridAccess *grid = Grid();
        if (!grid || !isValid()) {
            st.invalid = true;
            return st;
        }
        // The header row ends here, read-only and nothing more: the current cell moves over the
        // body and totals rows, so a header can be neither focused nor selected.
        if (FRow == 0)
            return st;
        st.selectable = true;
        st.focusable = true;
        st.selected = isSelected();
        // The keyboard focus belongs to the area, so a cell has it only while the area does and
        // the cell is the current one. Points hold the column as x and the row as y.
        st.focused = FArea->hasFocus() && grid->AccessCurrentCell() == QPoint(FCol, FRow);
        if (grid->AccessCellRect(FCol, FRow).isEmpty())
            st.offscreen = true;
        return st;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Header cells do not offer the table cell interface: their rowIndex() would be -1. The
        // casts matter, since each base lies at its own address within the object and the caller
        // gets a bare void pointer.
        if (t == QAccessible::TableCellInterface && FRow > 0)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // A store's header or label shows that store alone: "Show Airport only".
    QStringList actionNames() const override
    {
        const QString name = OpenStoreName();
        return name.isEmpty() ? QStringList() : QStringList{TcvReportBase::OpenStoreText(name)};
    }
    QString localizedActionDescription(const QString &name) const override { return name; }
    void doAction(const QString &name) override
    {
        // An action is known by its text alone. A name that no longer matches the cell's present
        // store, because the figures changed after it was listed, is ignored.
        if (!actionNames().contains(name))
            return;
        if (TcvGridAccess *grid = Grid())
            grid->AccessOpenStore(FCol, FRow);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {QStringLiteral("Return")}; }

    // QAccessibleTableCellInterface; rows count the body rows from 0.
    bool isSelected() const override
    {
        const TcvGridAccess *grid = Grid();
        return grid && grid->AccessSelection().contains(FCol, FRow);
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return FCol; }
    // Drops the header from the count: row 3 of the figures is body row 2.
    int rowIndex() const override { return FRow - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // The store name of a store's header or label that can be shown alone; empty else.
    QString OpenStoreName() const
    {
        const TcvGridAccess *grid = Grid();
        // The one test behind the hint, the action list and doAction(), so that these agree on
        // which cells open a store. It also covers the cell lookup below, which needs a valid
        // position.
        if (!grid || !isValid() || !grid->AccessOpensStores() || !grid->GridFigures().IsStoreLabel(FCol, FRow))
            return QString();
        return grid->GridFigures().Cell(FCol, FRow)->Text();
    }

    // Guarded, because a cell is registered apart from the widget and can still be asked after the
    // area is destroyed.
    QPointer<QWidget> FArea;
    int FRow;
    int FCol;
};

// Answers as a table and as the parent of its cells; what it does not override, such as the
// widget's state and rectangle, comes from QAccessibleWidget.
class GridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(QWidget *aArea) : QAccessibleWidget(aArea, QAccessible::Table) {}

    ~GridAccessible() override
    {
        // The cells have no QObject whose end would remove them, so the table takes them out of
        // Qt's registry, which also deletes them.
        for (const QAccessible::Id id : std::as_const(FCells))
            QAccessible::deleteAccessibleInterface(id);
    }

    TcvGridAccess *Grid() const { return dynamic_cast<TcvGridAccess *>(widget()); }
    int Columns() const
    {
        const TcvGridAccess *grid = Grid();
        return grid ? grid->GridFigures().ColumnCount() : 0;
    }
    // Rows including the header row.
    int AllRows() const
    {
        const TcvGridAccess *grid = Grid();
        // A grid without columns counts as having no rows either, so child and row counts come to
        // 0 together.
        return grid && Columns() > 0 ? std::max(0, grid->GridFigures().RowCount()) : 0;
    }

    // The single source of cell objects. The same position gives the same object while it stays
    // registered, and a position outside the grid gives null, which lets callers pass computed
    // positions without checking them first.
    QAccessibleInterface *Cell(int nRow, int nCol) const
    {
        if (nRow < 0 || nCol < 0 || nRow >= AllRows() || nCol >= Columns())
            return nullptr;
        // The row fills the upper 32 bits and the column the lower: row 2, column 5 gives 2 * 2^32
        // + 5 = 8589934597.
        const quint64 key = (quint64(quint32(nRow)) << 32) | quint32(nCol);
        // Ids are kept rather than pointers: if Qt has dropped the object, the lookup by id gives
        // null and a new cell replaces the entry.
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
            const TcvGridAccess *grid = Grid();
            return grid ? grid->GridFigures().Title() : QString();
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return AllRows() * Columns(); }
    QAccessibleInterface *child(int index) const override
    {
        const int cols = Columns();
        // Children run row by row with the header first. With 4 columns, child 6 is row 6 / 4 = 1,
        // column 6 % 4 = 2, and indexOfChild() gives back 1 * 4 + 2 = 6. The test on cols prevents
        // a division by zero.
        return cols > 0 && index >= 0 ? Cell(index / cols, index % cols) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *iface) const override
    {
        const auto *cell = dynamic_cast<const GridCellAccessible *>(iface);
        // A cell of another grid is not a child here, and a cell whose position is gone would
        // yield an index that belongs to a different cell or to none.
        if (!cell || cell->Grid() != Grid() || !cell->isValid())
            return -1;
        return cell->Row() * Columns() + cell->Col();
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const TcvGridAccess *grid = Grid();
        if (!grid)
            return nullptr;
        // A negative x from the view means that no cell lies at the point.
        const QPoint cell = grid->AccessCellAt(widget()->mapFromGlobal(QPoint(x, y)));
        return cell.x() < 0 ? nullptr : Cell(cell.y(), cell.x());
    }
    QAccessibleInterface *focusChild() const override
    {
        const TcvGridAccess *grid = Grid();
        // Without the keyboard focus the grid names no focused cell, in step with the focused
        // state a cell reports.
        if (!grid || !widget()->hasFocus())
            return nullptr;
        const QPoint cur = grid->AccessCurrentCell();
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
    // The header is taken off; an empty grid stays at 0 rather than -1.
    int rowCount() const override { return std::max(0, AllRows() - 1); }
    QString columnDescription(int column) const override
    {
        // Goes through the cell's Name, so a heading with a note is described by the note here
        // too.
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
        const TcvGridAccess *grid = Grid();
        return grid ? grid->AccessSelection() : QRect();
    }
    // A null QRect has width and height 0, so no selection counts as 0 cells.
    int selectedCellCount() const override { return SelectionRect().width() * SelectionRect().height(); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        const QRect sel = SelectionRect();
        // Selection rows already count the header, so they go to Cell() unshifted. For a null
        // rectangle bottom lies before top and the loop does not run.
        for (int r = sel.top(); r <= sel.bottom(); ++r)
            for (int c = sel.left(); c <= sel.right(); ++c)
                cells << Cell(r, c);
        return cells;
    }
    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        const QRect sel = SelectionRect();
        // A column counts as selected when the selection spans the whole body: with 6 rows in all,
        // from row 1 to row 5. The header is never required.
        if (!sel.isEmpty() && sel.top() == 1 && sel.bottom() == AllRows() - 1)
            for (int c = sel.left(); c <= sel.right(); ++c)
                columns << c;
        return columns;
    }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        const QRect sel = SelectionRect();
        // Rows need the full width. Selected figure rows 2 and 3 are reported as body rows 1 and
        // 2.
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
        TcvGridAccess *grid = Grid();
        if (!grid || row < 0 || row >= rowCount())
            return false;
        // The order matters: the first call sets one end without extending, the second extends to
        // the other end, giving the full width that selectedRows() looks for.
        grid->AccessSetCurrentCell(0, row + 1, false);
        grid->AccessSetCurrentCell(Columns() - 1, row + 1, true);
        return true;
    }
    bool selectColumn(int column) override
    {
        TcvGridAccess *grid = Grid();
        if (!grid || column < 0 || column >= Columns())
            return false;
        // Starts at row 1, below the header, and runs to the last row, the span selectedColumns()
        // tests for.
        grid->AccessSetCurrentCell(column, 1, false);
        grid->AccessSetCurrentCell(column, AllRows() - 1, true);
        return true;
    }
    // Refused: the selection is one rectangle, which cannot leave out a row or column from its
    // middle.
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to refresh: the kept cells hold positions and read the current figures when asked.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    // Mutable because the const Cell() fills it on demand. Entries stay when the grid shrinks;
    // their cells then report themselves invalid.
    mutable QHash<quint64, QAccessible::Id> FCells;
};

// Defined after GridAccessible because it needs that class complete. The list is empty when the
// area, and with it the table, is gone.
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

    TcvChartAccess *Graph() const { return dynamic_cast<TcvChartAccess *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        const TcvChartAccess *graph = Graph();
        if (graph && t == QAccessible::Name)
            return graph->ChartFigures().Title();
        if (graph && t == QAccessible::Description) {
            QStringList parts{graph->ChartFigures().Description()};
            parts << graph->AccessLegendNotes();
            // Empty parts are removed before joining, so that no separator is left without text
            // beside it.
            parts.removeAll(QString());
            return parts.join(QStringLiteral("; "));
        }
        return QAccessibleWidget::text(t);
    }
    // Showing the figures as a table, and each store of the legend alone.
    QStringList actionNames() const override
    {
        // The widget's own actions come first and are kept; doAction() hands names it does not
        // recognise back to the base class for them.
        QStringList names = QAccessibleWidget::actionNames() << ShowAsTable();
        if (const TcvChartAccess *graph = Graph())
            for (const auto &[code, name] : graph->AccessStores())
                names << TcvReportBase::OpenStoreText(name);
        return names;
    }
    void doAction(const QString &name) override
    {
        TcvChartAccess *graph = Graph();
        if (graph && name == ShowAsTable()) {
            graph->ShowFiguresAsTable();
            return;
        }
        // Only the displayed text comes back from the screen reader, so each store's action text
        // is built again to find the code that belongs to it.
        if (graph)
            for (const auto &[code, store] : graph->AccessStores())
                if (name == TcvReportBase::OpenStoreText(store)) {
                    graph->AccessOpenStore(code);
                    return;
                }
        QAccessibleWidget::doAction(name);
    }

private:
    // Listing and matching both use this text, so they agree in whatever language is set.
    static QString ShowAsTable() { return QCoreApplication::translate("TcvReportGraph", "Show as table"); }
};

// Qt calls a factory with the object's class name and then with those of its base classes; null
// leaves the object to other factories.
QAccessibleInterface *PanelAccessibleFactory(const QString &sClass, QObject *object)
{
    // The static_cast below relies on this check.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // The grid area has no meta-object of its own, the chart view is a QChartView.
    if (sClass == u"QWidget" && dynamic_cast<TcvGridAccess *>(widget))
        return new GridAccessible(widget);
    if (sClass == u"QChartView" && dynamic_cast<TcvChartAccess *>(widget))
        return new ChartAccessible(widget);
    return nullptr;
}

} // namespace

// Further calls do nothing. The flag has no lock, so calls belong on the GUI thread.
void InstallPanelAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(PanelAccessibleFactory);
}

// nChildIndex counts as GridAccessible::child() does, header included: row 2, column 1 of a
// 5-column grid is 2 * 5 + 1 = 11. The area must not be null.
void NotifyCurrentCell(QWidget *aGridArea, int nChildIndex)
{
    // No event is built when no assistive client listens, and a grid without the focus must not
    // draw the reader away from the widget that has it.
    if (!QAccessible::isActive() || !aGridArea->hasFocus())
        return;
    QAccessibleEvent event(aGridArea, QAccessible::Focus);
    event.setChild(nChildIndex);
    QAccessible::updateAccessibility(&event);
}

} // namespace tdc::panels
