#pragma once
// Spreadsheet (.xlsx) export: one worksheet per panel.
//
// A sheet holds the panel's full title in A1 (the sheet name may have to be cut), the
// page's heading facts in A2 when there are any, then the header row, bold and frozen
// with the rows above it, then the rows; the totals row is bold. Column widths fit the
// longest text shown in the header and rows.
//
// Numbers are stored as numbers, rounded to the decimals shown, with the number format
// the screen uses: money "$#,##0.00", counts "#,##0", plain numbers "#,##0.00".
// Percentages are stored as the fraction a spreadsheet expects (12.50 % as 0.125) with
// the format "0.00%", so that formulas over them work. Totals are values, not formulas.
// Texts are always string cells, so nothing in them can run as a formula. A text longer
// than a cell holds (32,767 characters) is cut, ending in "…".

#include "export/export_file.h"
#include "export/export_table.h"

#include <QStringList>

// Saved as every export is (SaveExportFile). On failure *psError (when given) says what
// went wrong.
bool SaveXlsx(const ExportPage &aPage, const QString &sFileName, QString *psError = nullptr,
              ExportLinkRule rule = ExportLinkRule::Follow);
bool SaveXlsx(const ExportTable &aTable, const QString &sFileName, QString *psError = nullptr);

// Sheet names for these titles, in order, as a spreadsheet accepts them: at most 31
// characters, none of []:*?/\ (each becomes "_"), no apostrophe at either end, no line
// breaks, not empty ("Sheet" and the sheet's number instead), not "History" (which a
// spreadsheet keeps for itself), and unique regardless of case: a repeated name is cut
// to leave room for " (2)", " (3)" and so on.
QStringList XlsxSheetNames(const QStringList &titles);
