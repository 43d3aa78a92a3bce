/*
 * Turns a panel's figures into an ExportTable, the form the file writers take. TableOfFigures
 * picks one of three converters by the kind of figures, and each builds the title, the headers and
 * the rows in that order. Cells keep both the shown text and the exact value where there is one,
 * so a writer can store a number and still show the same text.
 */
#include "export/figures_table.h"

#include "panels/model/chart_figures.h"
#include "panels/model/grid_figures.h"
#include "panels/model/message_figures.h"
#include <QCoreApplication>

namespace {

// A cell with a value becomes a number even if its text is empty; one with text alone becomes a
// text cell.
ExportCell GridCell(const TcvFigureCell &cell)
{
    if (const auto &value = cell.Value())
        return ExportCell::FromPattern(cell.Pattern(), *value, cell.Text());
    return cell.Text().isEmpty() ? ExportCell() : ExportCell::FromText(cell.Text());
}

ExportTable TableOfGrid(const TcvGridFigures &grid)
{
    ExportTable table;
    table.title = grid.Title();
    const auto &columns = grid.Columns();
    size_t rows = 0;
    for (const auto &column : columns) {
        table.headers << column->Title();
        rows = std::max(rows, column->RowCells().size());
    }
    // Cell 0 of a column is its header, already taken from Title(), so rows start at 1 and
    // TotalRow() counts the same way. A column shorter than the longest is filled up with empty
    // cells.
    for (size_t r = 1; r < rows; ++r) {
        ExportRow row;
        row.isTotals = grid.HasTotalRow() && int(r) == grid.TotalRow();
        for (const auto &column : columns) {
            const auto &cells = column->RowCells();
            row.cells << (r < cells.size() ? GridCell(cells[r]) : ExportCell());
        }
        table.rows << row;
    }
    return table;
}

ExportTable TableOfChart(const TcvChartFigures &chart)
{
    // The figures as the chart's own table shows them, in its pattern.
    const TcvChartFigures::Table figures = chart.FigureTable();
    const bool pie = chart.Style() == TcvSeriesType::Pie && figures.columns.size() == 1;
    ExportTable table;
    table.title = chart.Title();
    const QString corner = chart.XTitle().isEmpty() ? figures.corner : chart.XTitle();
    table.headers << (corner.isEmpty() ? QCoreApplication::translate("Export", "Label") : corner);
    for (const QString &column : figures.columns)
        table.headers << (pie && !chart.YTitle().isEmpty() ? chart.YTitle() : column);
    const NumberPattern pattern(figures.pattern);
    for (size_t r = 0; r < figures.values.size(); ++r) {
        ExportRow row;
        row.cells << ExportCell::FromText(figures.rows.value(qsizetype(r)));
        for (const std::optional<double> &value : figures.values[r]) {
            // A missing value, or one that FromDouble cannot turn into an Amount, leaves an empty
            // cell, so later columns keep their places.
            const std::optional<Amount> amount = value ? Amount::FromDouble(*value) : std::nullopt;
            row.cells << (amount ? ExportCell::FromPattern(figures.pattern, *amount, pattern.Format(*amount))
                                 : ExportCell());
        }
        table.rows << row;
    }
    return table;
}

ExportTable TableOfMessage(const TcvMessageFigures &message)
{
    ExportTable table;
    table.title = message.Title().isEmpty() ? QCoreApplication::translate("Export", "Notice") : message.Title();
    table.headers << QCoreApplication::translate("Export", "Message");
    for (const TcvMessageFigures::Line &line : message.Lines())
        table.rows.append({{ExportCell::FromText(line.text)}});
    return table;
}

} // namespace

ExportTable TableOfFigures(const TcvFigures &figures)
{
    if (const TcvGridFigures *grid = figures.AsGrid())
        return TableOfGrid(*grid);
    if (const TcvChartFigures *chart = figures.AsChart())
        return TableOfChart(*chart);
    // Figures that are neither a grid nor a chart must be a message, as the pointer is used
    // unchecked.
    return TableOfMessage(*figures.AsMessage());
}
