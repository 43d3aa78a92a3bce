/*
 * Reads typed values out of a report's table and turns hours and store codes into grid positions
 * and labels. The number readers take their text from ReadText, which makes sure the field exists,
 * and parse it in the C locale; what does not fit ends in a TdcReportValueError with a translated
 * message. HourRow and StoreIndex answer -1 for an hour or store that has no place, so a caller
 * has to test the result before it writes a cell.
 */
#include "dashboard/builders_common.h"

#include "platform/mem_table.h"

#include <QCoreApplication>

#include <stdexcept>

namespace tdc::builders {

namespace {

[[noreturn]] void ThrowMissingField(const QString &sReport, const QString &sField)
{
    throw TdcReportValueError(
        QCoreApplication::translate("Builders", "The report \"%1\" has no field \"%2\".").arg(sReport, sField).toStdString());
}

// sMessage names the report (%1), the field (%2) and the value (%3).
[[noreturn]] void ThrowNotA(const QString &sMessage, const QString &sReport, const QString &sField, const QString &sText)
{
    throw TdcReportValueError(sMessage.arg(sReport, sField, sText).toStdString());
}

} // namespace

QString ReadText(const MemTable &table, const QString &sReport, const QString &sField)
{
    if (table.fieldIndex(sField) < 0)
        ThrowMissingField(sReport, sField);
    return table.text(sField);
}

Amount ReadAmount(const MemTable &table, const QString &sReport, const QString &sField)
{
    const QString text = ReadText(table, sReport, sField);
    // Tested after ReadText, so that a missing field still throws, and before the parse, so that a
    // null is not rejected as text that is no number.
    if (table.isNull(sField))
        return Amount();
    bool boOutOfRange = false;
    const auto value = Amount::Parse(text, QLocale::c(), &boOutOfRange);
    if (!value)
        ThrowNotA(boOutOfRange ? QCoreApplication::translate(
                                     "Builders", "The report \"%1\" holds a value of \"%2\" that is not an amount this panel can show: \"%3\".")
                               : QCoreApplication::translate(
                                     "Builders", "The report \"%1\" holds a value of \"%2\" that is not a number: \"%3\"."),
                  sReport, sField, text);
    return *value;
}

Amount ReadCount(const MemTable &table, const QString &sReport, const QString &sField)
{
    return ReadAmount(table, sReport, sField).RoundedTo(0);
}

int ReadHour(const MemTable &table, const QString &sReport, const QString &sField)
{
    const QString text = ReadText(table, sReport, sField);
    const auto value = Amount::Parse(text, QLocale::c());
    // An Amount counts in fixed units, so a remainder means a fraction: "7.0" passes as 7 and
    // "7.5" throws. The limits are checked before the value is narrowed to int below.
    if (!value || value->Units() % Amount::kUnitsPerWhole != 0 || *value < Amount() ||
        *value > Amount::FromUnits(99 * Amount::kUnitsPerWhole))
        ThrowNotA(QCoreApplication::translate(
                      "Builders", "The report \"%1\" holds a value of \"%2\" that is not an hour: \"%3\"."),
                  sReport, sField, text);
    return int(value->Units() / Amount::kUnitsPerWhole);
}

HourRange GetHourRange(MemTable &table, const QString &sReport, const QString &sField)
{
    // The start values are the limits ReadHour keeps, so the first record replaces both; hours 9,
    // 6 and 14 give 6 to 14.
    HourRange range;
    for (table.first(); !table.eof(); table.next()) {
        const int h = ReadHour(table, sReport, sField);
        range.first = std::min(range.first, h);
        range.last = std::max(range.last, h);
    }
    return range;
}

int HourRow(const HourRange &range, int h)
{
    // Row 0 holds the headings. In a range of 6 to 14, hour 6 is row 1 and hour 14 is row 9; the
    // empty range, 99 to 0, lets no hour through.
    return h >= range.first && h <= range.last ? h - range.first + 1 : -1;
}

StoreIndex::StoreIndex(const QStringList &storeOrder)
{
    FPositions.reserve(storeOrder.size());
    for (qsizetype i = 0; i < storeOrder.size(); ++i)
        if (!FPositions.contains(storeOrder[i]))
            FPositions.insert(storeOrder[i], int(i) + 1);
}

QString GridHourLabel(int h)
{
    return GridTimeLabel(h, 0);
}

QString GridTimeLabel(int h, int minutes)
{
    const QString mm = QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'));
    // The order of the tests matters: past this one, 24 would fall to the last subtraction and
    // read "12:00 pm", and 26 has to be caught before the test for 12 or it would read "14:00 pm".
    if (h == 24)
        return QStringLiteral("12:%1 am").arg(mm);
    if (h > 24)
        return QStringLiteral("%1:%2 am").arg(h - 24).arg(mm);
    if (h == 12)
        return QStringLiteral("12:%1 pm").arg(mm);
    if (h > 12)
        return QStringLiteral("%1:%2 pm").arg(h - 12).arg(mm);
    return QStringLiteral("%1:%2 am").arg(h).arg(mm);
}

QString HourLabel(int h)
{
    // Tested in the same order as in GridTimeLabel, for the same reason.
    if (h == 24)
        return QStringLiteral("12am");
    if (h > 24)
        return QStringLiteral("%1am").arg(h - 24);
    if (h == 12)
        return QStringLiteral("12pm");
    if (h > 12)
        return QStringLiteral("%1pm").arg(h - 12);
    return QStringLiteral("%1am").arg(h);
}

QString StoreName(const TdcBuildContext &context, const QString &sCode)
{
    // Without a lookup in the context, the code itself serves as the name.
    return context.storeName ? context.storeName(sCode) : sCode;
}

} // namespace tdc::builders
