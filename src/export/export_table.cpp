/*
 * Builds export cells and turns their numbers back into text. The named constructors for numbers
 * meet in one private constructor, which settles the decimals and, when no display text is given,
 * formats one from the pattern for the kind. RawText ignores that display text and works from the
 * exact value.
 */
#include "export/export_table.h"

#include <algorithm>
#include <limits>

namespace {

// __extension__ keeps GCC and Clang from warning about this non-standard type in pedantic builds.
__extension__ typedef unsigned __int128 UInt128;

QString DecimalPart(int nDecimals)
{
    return nDecimals > 0 ? u'.' + QString(nDecimals, u'0') : QString();
}

} // namespace

ExportCell::ExportCell(ExportCellKind nKind, Amount nValue, int nDecimals, const QString &sDisplay)
    : FKind(nKind)
    , FValue(nValue)
    , FDecimals(nKind == ExportCellKind::Count ? 0 : std::clamp(nDecimals, 0, Amount::kDecimals))
{
    // Set in the body because FText is declared before FValue and FDecimals: in the initialiser
    // list it would read both before they are set.
    FText = sDisplay.isEmpty() ? FormatNumber(ExportNumberPattern(FKind, FDecimals), FValue) : sDisplay;
}

ExportCell ExportCell::FromText(const QString &sText)
{
    ExportCell cell;
    cell.FKind = ExportCellKind::Text;
    cell.FText = sText;
    return cell;
}

ExportCell ExportCell::FromMoney(Amount nValue, int nDecimals, const QString &sDisplay)
{
    return ExportCell(ExportCellKind::Money, nValue, nDecimals, sDisplay);
}

ExportCell ExportCell::FromPercent(Amount nValue, int nDecimals, const QString &sDisplay)
{
    return ExportCell(ExportCellKind::Percent, nValue, nDecimals, sDisplay);
}

ExportCell ExportCell::FromCount(Amount nValue, const QString &sDisplay)
{
    return ExportCell(ExportCellKind::Count, nValue, 0, sDisplay);
}

ExportCell ExportCell::FromNumber(Amount nValue, int nDecimals, const QString &sDisplay)
{
    return ExportCell(ExportCellKind::Number, nValue, nDecimals, sDisplay);
}

// The order of the tests matters: "$#,##0" is money and "0%" a percentage, though neither shows
// decimals and both would otherwise end as counts.
ExportCell ExportCell::FromPattern(const QString &sPattern, Amount nValue, const QString &sDisplay)
{
    const int nDecimals = PatternDecimals(sPattern);
    if (sPattern.contains(u'$'))
        return FromMoney(nValue, nDecimals, sDisplay);
    if (sPattern.contains(u'%'))
        return FromPercent(nValue, nDecimals, sDisplay);
    if (nDecimals == 0)
        return FromCount(nValue, sDisplay);
    return FromNumber(nValue, nDecimals, sDisplay);
}

QString ExportCell::RawText() const
{
    if (!IsNumber())
        return {};
    // Written digit by digit: a page holds thousands of figures, and a number pattern
    // would be read anew for each.
    const AmountUnits nUnits = FValue.RoundedTo(FDecimals).Units();
    // Negated as unsigned, because negating the lowest signed value would overflow.
    const UInt128 nMagnitude = nUnits < 0 ? UInt128(0) - UInt128(nUnits) : UInt128(nUnits);
    // Filled from the end backwards. A 128-bit magnitude has at most 39 digits, so the point and
    // the sign fit as well.
    char buf[48];
    int i = int(sizeof buf);
    int nFraction = int(nMagnitude % Amount::kUnitsPerWhole);
    // Drops the decimals not shown, which the rounding has already made zero. With four stored
    // decimals, -1234.5 at two has the fraction 5000, cut to 50, and ends as "-1234.50".
    for (int k = Amount::kDecimals; k > FDecimals; --k)
        nFraction /= 10;
    // Runs a fixed number of times, so a fraction of 5 at two decimals is written "05".
    for (int k = 0; k < FDecimals; ++k, nFraction /= 10)
        buf[--i] = char('0' + nFraction % 10);
    if (FDecimals > 0)
        buf[--i] = '.';
    UInt128 nWhole = nMagnitude / Amount::kUnitsPerWhole;
    // Division in 64 bits is much cheaper than in 128. Both loops test last, so that zero still
    // gets its "0".
    if (nWhole <= std::numeric_limits<quint64>::max()) {
        quint64 n = quint64(nWhole);
        do
            buf[--i] = char('0' + n % 10);
        while ((n /= 10) != 0);
    } else {
        do
            buf[--i] = char('0' + int(nWhole % 10));
        while ((nWhole /= 10) != 0);
    }
    // The sign comes from the rounded value: -0.001 at two decimals is "0.00", not "-0.00".
    if (nUnits < 0)
        buf[--i] = '-';
    return QString::fromLatin1(buf + i, qsizetype(sizeof buf) - i);
}

QString ExportNumberPattern(ExportCellKind nKind, int nDecimals)
{
    nDecimals = std::clamp(nDecimals, 0, Amount::kDecimals);
    switch (nKind) {
    case ExportCellKind::Money:
        return u"$#,##0" + DecimalPart(nDecimals);
    case ExportCellKind::Percent:
        return u'0' + DecimalPart(nDecimals) + u'%';
    case ExportCellKind::Count:
        return QStringLiteral("#,##0");
    case ExportCellKind::Number:
        return u"#,##0" + DecimalPart(nDecimals);
    case ExportCellKind::Empty:
    case ExportCellKind::Text:
        break;
    }
    return {};
}

// Two headers over a row of three cells give 3; an empty table gives 0.
qsizetype ExportTable::ColumnCount() const
{
    qsizetype nCount = headers.size();
    for (const ExportRow &row : rows)
        nCount = std::max(nCount, row.cells.size());
    return nCount;
}

QString ExportDayText(QDate dDay)
{
    return dDay.isValid() ? dDay.toString(u"yyyy-MM-dd") : QString();
}

QString ExportTimeText(const QDateTime &dtTime)
{
    return dtTime.isValid() ? dtTime.toLocalTime().toString(u"yyyy-MM-dd HH:mm") : QString();
}
