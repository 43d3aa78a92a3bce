#pragma once
// Routines the report builders share: reading report values, hour ranges and labels,
// and finding a store's column or row.

#include "dashboard/report_builders.h"
#include "panels/number_format.h"

#include <QHash>
#include <QString>
#include <QStringList>

class MemTable;

namespace tdc::builders {

// A report value that must be a number is read as its text stands in the reply, with
// the C locale ("12.5" is twelve and a half in every locale, "1.2e1" is twelve), into
// an exact Amount. A null value reads as 0. Text that is not a number, a number too
// large for an Amount, or a field the rows lack, throws TdcReportValueError naming the
// report and the field.
Amount ReadAmount(const MemTable &table, const QString &sReport, const QString &sField);
// A count (orders, voids) is read as ReadAmount reads it and rounded once to a whole
// number: counts show, total and divide as whole numbers ("1.2e1" and "12.0000" are 12).
Amount ReadCount(const MemTable &table, const QString &sReport, const QString &sField);
// The pattern counts are shown with: the whole number, ungrouped, as a count usually
// comes in the reply.
inline const QString kCountPattern = QStringLiteral("0");
// An hour of the business day: a whole number from 0 to 99 (24 is midnight, 25 one in
// the morning). Anything else throws as ReadAmount does: a corrupt hour must not turn
// into a grid of millions of rows.
int ReadHour(const MemTable &table, const QString &sReport, const QString &sField);
// The value's text; throws TdcReportValueError when the rows lack the field.
QString ReadText(const MemTable &table, const QString &sReport, const QString &sField);

// The earliest and the latest hour of a report. An empty report keeps the start
// values (99 and 0): first > last, no hour rows.
struct HourRange
{
    int first = 99;
    int last = 0;
    bool IsEmpty() const { return first > last; }
    int Count() const { return IsEmpty() ? 0 : last - first + 1; }
};
// Walks the whole table; leaves its current record past the last.
HourRange GetHourRange(MemTable &table, const QString &sReport, const QString &sField);
// The grid row of hour h (h - first + 1); -1 outside the range.
int HourRow(const HourRange &range, int h);
// The position of each store code in a report's store order plus one (exact, the first
// when a code is listed twice): the grids' store column (hourly) and store row (detail).
// Built once per report, so that placing a record does not search the order.
class StoreIndex
{
public:
    explicit StoreIndex(const QStringList &storeOrder);
    // -1 when the code is not in the order.
    int StoreColumn(const QString &sCode) const { return FPositions.value(sCode, -1); }
    int StoreRow(const QString &sCode) const { return StoreColumn(sCode); }

private:
    QHash<QString, int> FPositions;
};

// "6:00 am", "12:00 pm", "1:00 pm", "12:00 am", "2:00 am" (hour 26).
QString GridHourLabel(int h);
// A moment inside an hour the same way: "2:05 pm".
QString GridTimeLabel(int h, int minutes);
// "6am", "12pm", "3pm", "12am", "2am" (hour 26).
QString HourLabel(int h);

// What the sales detail grid's figure columns stand for (their keys), whatever their
// titles read: comparisons find them by these.
inline const QString kNetSalesKey = QStringLiteral("Net Sales");
inline const QString kOrderCountKey = QStringLiteral("Order Count");
inline const QString kAverageTicketKey = QStringLiteral("Avg Ticket");

// The display name of a store in this refresh ("DELETED" for an unknown code).
QString StoreName(const TdcBuildContext &context, const QString &sCode);

} // namespace tdc::builders
