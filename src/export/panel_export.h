#pragma once
// What a panel shows, as the file writers and the clipboard take it: the texts as they
// stand on screen and, for each figure, the exact value the panel holds, so that the
// screen and a saved file never differ.

#include "export/export_table.h"

#include <QList>
#include <QString>

class QMimeData;
class TcvReportBase;

// The figures the panel shows, as a table (TableOfFigures).
ExportTable TableOfPanel(const TcvReportBase &panel);

// The clipboard's forms of tables: the text as shown (regional separators, "$", "%"),
// so that a spreadsheet in the user's locale pastes cells and reads the numbers. Text
// that a spreadsheet would run as a formula gets a leading "'", as in CSV.
//
// Tab-separated: a record per row, each field cleaned as every copy is (CopiedField).
// One table is its header and rows; several are blocks of a title line, the header,
// the rows and an empty line.
QString TsvFromTables(const QList<ExportTable> &tables);
// An HTML table per table (its title as caption when there are several), header cells
// as <th>, figures right-aligned, the totals row bold; every text escaped.
QString HtmlFromTables(const QList<ExportTable> &tables);
// Both forms together, for QClipboard::setMimeData (which takes ownership).
QMimeData *ClipboardData(const QList<ExportTable> &tables);
