/*
 * Turns tables into the two clipboard forms, tab-separated text and HTML, and puts both into one
 * QMimeData. Both writers take a table's column count as the width and bring its headers and rows
 * to it, so that columns stay aligned. With exactly one table the titles are left out.
 */
#include "export/panel_export.h"

#include "export/figures_table.h"
#include "panels/copied_text.h"
#include "panels/report_base.h"

#include <QMimeData>

#include <algorithm>

namespace {

// A figure keeps its text as it is, so a leading minus sign is not taken for a formula; only text
// is guarded.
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

// Brings a row to the table's width: at width 4, a row of two cells gains two default ones and a
// row of six loses its last two. The min keeps first() within the row's size.
QList<ExportCell> Padded(const ExportRow &row, qsizetype width)
{
    QList<ExportCell> cells = row.cells.first(std::min(width, row.cells.size()));
    cells.resize(width);
    return cells;
}

QList<ExportCell> HeaderCells(const ExportTable &table, qsizetype width)
{
    QList<ExportCell> cells;
    // value(i) gives an empty string past the last header, so a short header list still fills the
    // width.
    for (qsizetype i = 0; i < width; ++i)
        cells << ExportCell::FromText(table.headers.value(i));
    return cells;
}

} // namespace

ExportTable TableOfPanel(const TcvReportBase &panel)
{
    return TableOfFigures(panel.Figures());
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
            // Guarding comes before escaping, so that it sees the text itself and not entities
            // such as &amp;.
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
    // Has no parent: the caller owns it until the clipboard takes it.
    auto *data = new QMimeData;
    data->setText(TsvFromTables(tables));
    data->setHtml(HtmlFromTables(tables));
    return data;
}
