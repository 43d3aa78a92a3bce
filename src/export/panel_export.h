#pragma once
// What a panel shows, as the file writers and the clipboard take it: the texts as they
// stand on screen and, for each figure, the exact value the panel holds, so that the
// screen and a saved file never differ.

#include "export/export_table.h"

#include <QList>
#include <QString>

class QMimeData;
class TcvReportBase;
class TcvReportGraph;
class TcvReportGrid;
class TcvReportMessage;

// A grid: the column headings, then every row with each cell's text and the value it
// holds (kind and decimals from the pattern it was written with); the totals row is
// marked as such.
ExportTable TableOfGrid(const TcvReportGrid &grid);
// A chart: its figures as its own table shows them (Figures): the labels under the x
// title (a pie: its slices as they came, small ones not combined), then a column per
// series (a pie: one, under its y title when it has one), each value read back into an
// exact amount and written in the table's pattern.
ExportTable TableOfGraph(const TcvReportGraph &graph);
// A notice, or a stand-in for a report that could not be read: its lines under
// "Message". A notice without a title is titled "Notice".
ExportTable TableOfMessage(const TcvReportMessage &panel);
// Whichever kind the panel is.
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
