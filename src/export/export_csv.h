#pragma once
// Comma-separated values (RFC 4180): UTF-8 without a byte-order mark, CRLF records, a
// field quoted when it holds a comma, a quote, CR or LF, quotes doubled.
//
// A page is a sequence of blocks, one per panel: a record with the title, a record with
// the column headers, the rows (the totals row included), an empty record. When the page
// has heading facts a block of the same shape comes first: the company name, then
// "Business day" and "As of" over their values.
//
// Numbers are written raw, as a spreadsheet reads them in any locale: no grouping, "."
// as the point, no "$" or "%", a leading "-", the decimals shown on screen (a
// percentage keeps its shown value: 12.50, not 0.125). A text that a spreadsheet would
// run as a formula gets a leading "'" (FormulaGuarded); numbers never do.

#include "export/export_file.h"
#include "export/export_table.h"

#include <QByteArray>

QByteArray CsvFromTable(const ExportTable &aTable);
QByteArray CsvFromPage(const ExportPage &aPage);

// Saved as every export is (SaveExportFile). On failure *psError (when given) says what
// went wrong.
bool SaveCsv(const ExportPage &aPage, const QString &sFileName, QString *psError = nullptr,
             ExportLinkRule rule = ExportLinkRule::Follow);
bool SaveCsv(const ExportTable &aTable, const QString &sFileName, QString *psError = nullptr);
