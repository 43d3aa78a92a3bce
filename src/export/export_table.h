#pragma once
// The figures of a page of panels as the file writers see them: each cell's text as it
// is shown and, for a number, its exact value and how it is shown. The panels fill it
// through their own adapters; nothing here knows a widget.

#include "panels/number_format.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

enum class ExportCellKind { Empty, Text, Money, Percent, Count, Number };

class ExportCell
{
public:
    // An empty cell.
    ExportCell() = default;

    static ExportCell FromText(const QString &sText);
    // nDecimals is what the display shows (0 to 4). A percentage is held as shown:
    // 12.5 stands for 12.5 %. A count shows no decimals. Without sDisplay the text is
    // made with ExportNumberPattern in the default locale.
    static ExportCell FromMoney(Amount nValue, int nDecimals = 2, const QString &sDisplay = {});
    static ExportCell FromPercent(Amount nValue, int nDecimals = 2, const QString &sDisplay = {});
    static ExportCell FromCount(Amount nValue, const QString &sDisplay = {});
    static ExportCell FromNumber(Amount nValue, int nDecimals, const QString &sDisplay = {});
    // A figure shown with one of the grid's number patterns: a "$" makes it money, a "%"
    // a percentage, no decimals a count, anything else a plain number.
    static ExportCell FromPattern(const QString &sPattern, Amount nValue, const QString &sDisplay = {});

    ExportCellKind Kind() const { return FKind; }
    bool IsEmpty() const { return FKind == ExportCellKind::Empty || (FKind == ExportCellKind::Text && FText.isEmpty()); }
    bool IsNumber() const { return FKind != ExportCellKind::Empty && FKind != ExportCellKind::Text; }
    // As shown on screen (regional separators, "$", "%").
    const QString &DisplayText() const { return FText; }
    Amount Value() const { return FValue; }
    int Decimals() const { return FDecimals; }
    // A number as a plain decimal: rounded to the decimals shown, "." as the point, no
    // grouping, no "$" or "%", a leading "-" when negative ("-1234.50"). Empty for text.
    QString RawText() const;

private:
    ExportCell(ExportCellKind nKind, Amount nValue, int nDecimals, const QString &sDisplay);

    ExportCellKind FKind = ExportCellKind::Empty;
    QString FText;
    Amount FValue;
    int FDecimals = 0;
};

// The pattern a number of this kind is shown with ("$#,##0.00", "0.00%", "#,##0").
QString ExportNumberPattern(ExportCellKind nKind, int nDecimals);

struct ExportRow
{
    QList<ExportCell> cells;
    bool isTotals = false;
};

// One panel: a grid, or a chart as a table of its labels and values.
struct ExportTable
{
    QString title;
    QStringList headers;
    QList<ExportRow> rows;

    // The widest of the header and the rows; shorter ones count as padded with empty cells.
    qsizetype ColumnCount() const;
};

struct ExportPage
{
    QString companyName;
    QDate businessDay;
    QDateTime asOf;
    QList<ExportTable> tables;

    bool HasHeading() const { return !companyName.isEmpty() || businessDay.isValid() || asOf.isValid(); }
};

// Heading facts as written into files: the same in every locale, so that a spreadsheet
// reads them as a date and a time ("2024-05-01", "2024-05-01 14:32" in local time).
QString ExportDayText(QDate dDay);
QString ExportTimeText(const QDateTime &dtTime);
