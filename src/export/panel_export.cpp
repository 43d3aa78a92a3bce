#include "export/panel_export.h"

#include "panels/copied_text.h"
#include "panels/report_graph.h"
#include "panels/report_grid.h"
#include "panels/report_message.h"

#include <QLabel>
#include <QMimeData>

#include <algorithm>

namespace {

ExportCell GridCell(const TcvReportCell &cell)
{
    if (const auto &value = cell.Value())
        return ExportCell::FromPattern(cell.Pattern(), *value, cell.Text());
    return cell.Text().isEmpty() ? ExportCell() : ExportCell::FromText(cell.Text());
}

QString Guarded(const ExportCell &cell)
{
    return cell.IsNumber() ? cell.DisplayText() : FormulaGuarded(cell.DisplayText());
}

void AppendTsvRecord(QString &out, const QList<ExportCell> &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += u'\t';
        out += CopiedField(cells.at(i).DisplayText(), cells.at(i).IsNumber());
    }
    out += u'\n';
}

QList<ExportCell> Padded(const ExportRow &row, qsizetype width)
{
    QList<ExportCell> cells = row.cells.first(std::min(width, row.cells.size()));
    cells.resize(width);
    return cells;
}

QList<ExportCell> HeaderCells(const ExportTable &table, qsizetype width)
{
    QList<ExportCell> cells;
    for (qsizetype i = 0; i < width; ++i)
        cells << ExportCell::FromText(table.headers.value(i));
    return cells;
}

} // namespace

ExportTable TableOfGrid(const TcvReportGrid &grid)
{
    ExportTable table;
    table.title = grid.Title();
    const auto &columns = grid.Columns();
    size_t rows = 0;
    for (const auto &column : columns) {
        table.headers << column->Title();
        rows = std::max(rows, column->RowCells().size());
    }
    for (size_t r = 1; r < rows; ++r) {
        ExportRow row;
        row.isTotals = grid.TotalLine().has_value() && r + 1 == rows;
        for (const auto &column : columns) {
            const auto &cells = column->RowCells();
            row.cells << (r < cells.size() ? GridCell(*cells[r]) : ExportCell());
        }
        table.rows << row;
    }
    return table;
}

ExportTable TableOfGraph(const TcvReportGraph &graph)
{
    // The figures as the chart's own table shows them, in its pattern.
    const TcvReportGraph::FigureTable figures = graph.Figures();
    const bool pie = graph.Style() == TcvSeriesType::Pie && figures.columns.size() == 1;
    ExportTable table;
    table.title = graph.Title();
    const QString corner = graph.XTitle().isEmpty() ? figures.corner : graph.XTitle();
    table.headers << (corner.isEmpty() ? QStringLiteral("Label") : corner);
    for (const QString &column : figures.columns)
        table.headers << (pie && !graph.YTitle().isEmpty() ? graph.YTitle() : column);
    const NumberPattern pattern(figures.pattern);
    for (size_t r = 0; r < figures.values.size(); ++r) {
        ExportRow row;
        row.cells << ExportCell::FromText(figures.rows.value(qsizetype(r)));
        for (const std::optional<double> &value : figures.values[r]) {
            const std::optional<Amount> amount = value ? Amount::FromDouble(*value) : std::nullopt;
            row.cells << (amount ? ExportCell::FromPattern(figures.pattern, *amount, pattern.Format(*amount))
                                 : ExportCell());
        }
        table.rows << row;
    }
    return table;
}

ExportTable TableOfMessage(const TcvReportMessage &panel)
{
    ExportTable table;
    table.title = panel.Title().isEmpty() ? QStringLiteral("Notice") : panel.Title();
    table.headers << QStringLiteral("Message");
    for (const QLabel *line : panel.Lines())
        table.rows.append({{ExportCell::FromText(line->toolTip().isEmpty() ? line->text() : line->toolTip())}});
    return table;
}

ExportTable TableOfPanel(const TcvReportBase &panel)
{
    if (const auto *grid = dynamic_cast<const TcvReportGrid *>(&panel))
        return TableOfGrid(*grid);
    if (const auto *graph = dynamic_cast<const TcvReportGraph *>(&panel))
        return TableOfGraph(*graph);
    if (const auto *message = dynamic_cast<const TcvReportMessage *>(&panel))
        return TableOfMessage(*message);
    ExportTable table;
    table.title = panel.Title();
    return table;
}

QString TsvFromTables(const QList<ExportTable> &tables)
{
    QString out;
    const bool withTitles = tables.size() != 1;
    for (const ExportTable &table : tables) {
        const qsizetype width = table.ColumnCount();
        if (withTitles)
            AppendTsvRecord(out, {ExportCell::FromText(table.title)});
        AppendTsvRecord(out, HeaderCells(table, width));
        for (const ExportRow &row : table.rows)
            AppendTsvRecord(out, Padded(row, width));
        if (withTitles)
            out += u'\n';
    }
    return out;
}

QString HtmlFromTables(const QList<ExportTable> &tables)
{
    QString out = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n");
    const bool withTitles = tables.size() != 1;
    for (const ExportTable &table : tables) {
        const qsizetype width = table.ColumnCount();
        out += u"<table border=\"1\" cellspacing=\"0\">\n";
        if (withTitles)
            out += u"<caption>" + table.title.toHtmlEscaped() + u"</caption>\n";
        out += u"<tr>";
        for (const ExportCell &cell : HeaderCells(table, width))
            out += u"<th>" + Guarded(cell).toHtmlEscaped() + u"</th>";
        out += u"</tr>\n";
        for (const ExportRow &row : table.rows) {
            out += row.isTotals ? u"<tr style=\"font-weight:bold\">" : u"<tr>";
            for (const ExportCell &cell : Padded(row, width))
                out += (cell.IsNumber() ? u"<td align=\"right\">" : u"<td>") + Guarded(cell).toHtmlEscaped() + u"</td>";
            out += u"</tr>\n";
        }
        out += u"</table>\n";
        if (withTitles)
            out += u"<br>\n";
    }
    out += u"</body></html>\n";
    return out;
}

QMimeData *ClipboardData(const QList<ExportTable> &tables)
{
    auto *data = new QMimeData;
    data->setText(TsvFromTables(tables));
    data->setHtml(HtmlFromTables(tables));
    return data;
}
