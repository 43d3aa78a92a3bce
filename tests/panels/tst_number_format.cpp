/*
 * Checks how amounts of money, held as whole ten-thousandths, are formatted, parsed, added,
 * divided and compared. Nearly all tests are tables: a data slot fills named rows, and the slot of
 * the same name without the suffix fetches one row per run. Results that may outgrow 64 bits are
 * compared as text with four decimals through Exact(), so those tests also lean on FormatNumber()
 * being right. The rule running through all the tables is a single rounding, with halves going
 * away from zero. Calls that can fail return an empty optional, which the tests compare with an
 * empty expected text before they dereference.
 */
#include "panels/number_format.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kDE(QLocale::German, QLocale::Germany);
// The largest 64-bit count of units, 922337203685477.5807 as an amount. It is not the limit of
// Amount: Amount::kMaxUnits is far larger, and the rows just past this value prove that nothing is
// cut to 64 bits on the way.
constexpr qint64 kMaxUnits = std::numeric_limits<qint64>::max();
// The top of the range, 99999999999999999999999999.9999. FromUnits128() returns an optional that
// is empty past the limit, so the dereference holds only because the limit itself is still
// accepted.
const Amount kLargest = *Amount::FromUnits128(Amount::kMaxUnits);

// Every digit an amount holds, in the C locale: "-20.1500".
QString Exact(Amount a)
{
    // Four forced decimals match the ten-thousandths an amount is counted in, so this pattern
    // never rounds and never hides a digit. With fewer decimals a wrong last unit would go
    // unnoticed in each table that compares through here.
    return FormatNumber(QStringLiteral("0.0000"), a, QLocale::c());
}
} // namespace

// QTest finds the slots by name: for each test it first calls the slot with the same name plus
// "_data", then runs the test once per row. Renaming one half of a pair without the other leaves
// the test with no rows to fetch from.
class tst_NumberFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatAmount_data();
    void formatAmount();
    void formatDouble_roundsOnceToThePatternsDecimals_data();
    void formatDouble_roundsOnceToThePatternsDecimals();
    void fromDouble_data();
    void fromDouble();
    void formatGeneral_data();
    void formatGeneral();
    void parse_data();
    void parse();
    void quotients_roundOnceHalfAwayFromZero_data();
    void quotients_roundOnceHalfAwayFromZero();
    void change_fromTheExactRatios_data();
    void change_fromTheExactRatios();
    void change_ofLargeAmountsAgreesWithLongDouble();
    void sums_areExactAndSaturate();
    void formatThenParse_roundTripsInBothLocales();
};

void tst_NumberFormat::formatAmount_data()
{
    // Values are streamed into a row in the order of these columns, and their types must match
    // exactly. That is why the units are wrapped in qint64(): a bare literal would be an int and
    // QTest would stop on the mismatch.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    // The examples the grid's totals rely on.
    QTest::newRow("count total") << "#,##0" << qint64(12344000) << kUS << "1,234";
    // Units are ten-thousandths, so 123450000 is 12345.0000 and shows as 12,345.
    QTest::newRow("count row total") << "##,##0" << qint64(123450000) << kUS << "12,345";
    QTest::newRow("float total") << "#,##0.0" << qint64(12345600) << kUS << "1,234.6";
    // The percent sign is only a literal: 71000 units are 7.1 and show as 7.10%, not 710.00%.
    // Callers have to pass a figure that is already multiplied by 100.
    QTest::newRow("percent row total") << "###0.00%" << qint64(71000) << kUS << "7.10%";
    QTest::newRow("percent is not scaled") << "##0.00%" << qint64(125000) << kUS << "12.50%";
    QTest::newRow("dollar") << "$#,##0.00" << qint64(12445000) << kUS << "$1,244.50";
    QTest::newRow("slice value keeps trailing blank") << "$#,##0.00 " << qint64(12345000) << kUS << "$1,234.50 ";
    // The sign goes in front of the whole text, literals included, and not between the dollar sign
    // and the digits.
    QTest::newRow("minus before the dollar sign") << "$#,##0.00" << qint64(-12345000) << kUS << "-$1,234.50";
    QTest::newRow("millions grouped") << "#,##0.00" << qint64(12345678910) << kUS << "1,234,567.89";
    QTest::newRow("zero keeps forced digits") << "#,##0.00" << qint64(0) << kUS << "0.00";
    // -4000 units are -0.4, which rounds to zero at no decimals. The sign has to be decided after
    // rounding, or this would read "-0".
    QTest::newRow("no negative zero") << "#,##0" << qint64(-4000) << kUS << "0";
    QTest::newRow("negative percent") << "0.00%" << qint64(-166667) << kUS << "-16.67%";
    // Halves go away from zero, whatever the neighbour.
    QTest::newRow("half up, odd") << "#,##0" << qint64(9995000) << kUS << "1,000";
    // 998.5 becomes 999. Rounding halves to the even neighbour would give 998, so the even rows
    // are the ones that tell the two rules apart.
    QTest::newRow("half up, even") << "#,##0" << qint64(9985000) << kUS << "999";
    // 1250 units are 0.125, halfway between 0.12 and 0.13. The row at 1249 units, one unit less,
    // has to stay at 0.12.
    QTest::newRow("cent half, even") << "0.00" << qint64(1250) << kUS << "0.13";
    QTest::newRow("cent half, odd") << "0.00" << qint64(1350) << kUS << "0.14";
    QTest::newRow("below half") << "0.00" << qint64(1249) << kUS << "0.12";
    QTest::newRow("negative half") << "0.00" << qint64(-1250) << kUS << "-0.13";
    QTest::newRow("negative below half") << "#,##0.00" << qint64(-1249) << kUS << "-0.12";
    // "#" writes only significant digits; the integer part is never cut short.
    QTest::newRow("hash integer of zero") << "#.##" << qint64(5000) << kUS << ".5";
    // When no optional decimal is left the decimal point goes as well: 5.0000 gives "5", not "5.".
    QTest::newRow("hash decimals dropped") << "0.##" << qint64(50000) << kUS << "5";
    QTest::newRow("optional second decimal") << "0.0#" << qint64(12000) << kUS << "1.2";
    QTest::newRow("integer wider than pattern") << "0" << qint64(12345670000) << kUS << "1234567";
    QTest::newRow("grouping wider than pattern") << "#,##0" << qint64(12345670000) << kUS << "1,234,567";
    QTest::newRow("leading zeros") << "00000" << qint64(420000) << kUS << "00042";
    // An amount has only four decimals, so forced places beyond them are filled with zeros: 1.2345
    // becomes 1.234500.
    QTest::newRow("more decimals than kept") << "0.000000" << qint64(12345) << kUS << "1.234500";
    // 922337203685477.5807 has 19 significant digits, more than a double can carry, so a detour
    // through double would spoil the cents here.
    QTest::newRow("largest amount") << "#,##0.00" << kMaxUnits << kUS << "922,337,203,685,477.58";
    QTest::newRow("empty pattern is general") << "" << qint64(12345000) << kUS << "1234.5";
    // Regional separators.
    QTest::newRow("de grouped") << "#,##0.00" << qint64(12345000) << kDE << "1.234,50";
    // The pattern is written the same way for all locales: its comma and point stand for the
    // roles, and the locale supplies the characters. The dollar sign is a literal and stays in
    // front for German too.
    QTest::newRow("de dollar") << "$#,##0.00" << qint64(-12345000) << kDE << "-$1.234,50";
    QTest::newRow("de percent") << "##0.00%" << qint64(125000) << kDE << "12,50%";
}

void tst_NumberFormat::formatAmount()
{
    QFETCH(QString, pattern);
    QFETCH(qint64, units);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    // FromUnits() takes the count as it is, without scaling, so what is tested here is the
    // formatting alone.
    QCOMPARE(FormatNumber(pattern, Amount::FromUnits(units), locale), expected);
}

void tst_NumberFormat::formatDouble_roundsOnceToThePatternsDecimals_data()
{
    // This table goes through the overload that takes a double. It cannot simply convert to an
    // Amount first, since that would already round to four decimals and the pattern would then
    // round a second time.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "#,##0.00" << 1234.5 << "1,234.50";
    // 1.01495 lies below the half cent; rounding to four decimals first would give 1.0150 and then 1.02.
    QTest::newRow("no double rounding") << "0.00" << 1.01495 << "1.01";
    // Halves are those of the written digits, not of the nearest binary fraction (2.67499...).
    QTest::newRow("written half, odd") << "0.00" << 2.675 << "2.68";
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00. The expected 1.01 requires working from the shortest decimal digits that stand for the
    // double.
    QTest::newRow("written half, even") << "0.00" << 1.005 << "1.01";
    QTest::newRow("exact binary half") << "0.00" << 0.125 << "0.13";
    // 100.0 makes the whole expression a double; with integers the division would cut 16.666...
    // down to 16 before it is formatted.
    QTest::newRow("percentage") << "0.00%" << 100.0 * 200 / 1200 << "16.67%";
    QTest::newRow("negative half") << "#,##0.00" << -0.005 << "-0.01";
    // -0.00499 rounds to zero and loses its sign, as the amounts do.
    QTest::newRow("negative below half") << "#,##0.00" << -0.00499 << "0.00";
    QTest::newRow("negative") << "#,##0.00" << -1234.567 << "-1,234.57";
    QTest::newRow("tiny") << "0.00" << 1e-20 << "0.00";
    // A double that is no number, is infinite or does not fit the range gives an empty text rather
    // than a word or a clipped figure.
    QTest::newRow("not a number") << "0.00" << std::nan("") << "";
    QTest::newRow("infinite") << "0.00" << std::numeric_limits<double>::infinity() << "";
    QTest::newRow("out of range") << "#,##0.00" << 1e300 << "";
}

void tst_NumberFormat::formatDouble_roundsOnceToThePatternsDecimals()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(pattern, value, kUS), expected);
}

void tst_NumberFormat::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("exact"); // empty: no amount

    QTest::newRow("cents") << 1234.56 << "1234.5600";
    // 0.00015 is 1.5 units and goes up to 2, so the amount is 0.0002. As in formatting, the half
    // is judged on the written digits and not on the binary value.
    QTest::newRow("written half, odd") << 0.00015 << "0.0002";
    QTest::newRow("written half, even") << 0.00025 << "0.0003";
    QTest::newRow("negative") << -0.1 << "-0.1000";
    QTest::newRow("15 digits") << 922337203685477.0 << "922337203685477.0000";
    // 1e15 is 10^19 units, just past what a qint64 can count, while the row before it still fits.
    QTest::newRow("1e15") << 1e15 << "1000000000000000.0000";
    QTest::newRow("tiny") << 5.551115123125783e-17 << "0.0000";
    // 1e26 is the first whole number past the range, whose end is 26 nines before the point.
    QTest::newRow("out of range") << 1e26 << "";
    QTest::newRow("not a number") << std::nan("") << "";
    QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << "";
}

void tst_NumberFormat::fromDouble()
{
    QFETCH(double, value);
    QFETCH(QString, exact);
    const auto a = Amount::FromDouble(value);
    // Presence is compared first, so a wrongly refused value fails here instead of being skipped
    // by the condition below.
    QCOMPARE(a.has_value(), !exact.isEmpty());
    if (a)
        QCOMPARE(Exact(*a), exact);
}

void tst_NumberFormat::formatGeneral_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << qint64(15000000) << kUS << "1500";
    QTest::newRow("trailing zeros dropped") << qint64(12345000) << kUS << "1234.5";
    QTest::newRow("negative fraction") << qint64(-2500) << kUS << "-0.25";
    QTest::newRow("zero") << qint64(0) << kUS << "0";
    QTest::newRow("no grouping, regional point") << qint64(12345000) << kDE << "1234,5";
    // 1234567890123456 units are 123456789012.3456, which has 16 digits. Fifteen are kept, twelve
    // of them before the point, so the fraction is rounded to .346.
    QTest::newRow("fifteen significant digits") << qint64(1234567890123456) << kUS << "123456789012.346";
}

void tst_NumberFormat::formatGeneral()
{
    QFETCH(qint64, units);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(FormatGeneral(Amount::FromUnits(units), locale), expected);
}

void tst_NumberFormat::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("exact");    // empty: refused
    QTest::addColumn<bool>("outOfRange"); // refused because too large

    // The C locale stands for machine-written numbers: the decimal sign is a point whatever the
    // user's region.
    const QLocale c = QLocale::c();
    QTest::newRow("decimal") << "1234.5" << kUS << "1234.5000" << false;
    QTest::newRow("signs") << "-12.25" << kUS << "-12.2500" << false;
    QTest::newRow("plus sign") << "+7" << kUS << "7.0000" << false;
    QTest::newRow("blanks around") << " 12 " << kUS << "12.0000" << false;
    QTest::newRow("no integer digits") << ".5" << kUS << "0.5000" << false;
    QTest::newRow("no decimals after point") << "5." << kUS << "5.0000" << false;
    QTest::newRow("leading zeros") << "007.50" << kUS << "7.5000" << false;
    // Half a unit, 0.00005, is rounded up to one unit. The next row is just below the half and has
    // to give zero, however many digits follow.
    QTest::newRow("fifth decimal half") << "0.00005" << kUS << "0.0001" << false;
    QTest::newRow("fifth decimal below half") << "0.000049999" << kUS << "0.0000" << false;
    QTest::newRow("negative fifth decimal half") << "-0.00025" << kUS << "-0.0003" << false;
    QTest::newRow("de decimal comma") << "1234,5" << kDE << "1234.5000" << false;
    // In German the point separates groups. The text is refused rather than read as 15, and it is
    // not an overflow, so the flag stays false.
    QTest::newRow("de point is not decimal") << "1.5" << kDE << "" << false;
    QTest::newRow("grouping is not plain") << "1,234.5" << kUS << "" << false;
    QTest::newRow("empty") << "" << kUS << "" << false;
    QTest::newRow("letters") << "abc" << kUS << "" << false;
    QTest::newRow("sign alone") << "-" << kUS << "" << false;
    QTest::newRow("blank inside") << "12 3" << kUS << "" << false;
    // General number readers such as strtod accept this word and the hexadecimal form below, so
    // both need refusing explicitly.
    QTest::newRow("not a JSON number") << "Infinity" << c << "" << false;
    QTest::newRow("hexadecimal") << "0x10" << c << "" << false;
    // Every form of a JSON number, as server libraries write doubles.
    QTest::newRow("exponent") << "1.2e1" << c << "12.0000" << false;
    QTest::newRow("capital exponent, negative") << "-2.015E1" << c << "-20.1500" << false;
    QTest::newRow("exponent with plus") << "1E+5" << c << "100000.0000" << false;
    QTest::newRow("negative exponent") << "1e-4" << c << "0.0001" << false;
    QTest::newRow("negative exponent, half") << "2.5e-4" << c << "0.0003" << false;
    QTest::newRow("binary noise") << "5.551115123125783e-17" << c << "0.0000" << false;
    QTest::newRow("negative noise") << "-5.551115123125783E-17" << c << "0.0000" << false;
    // The exponent moves the point by two places within the digits: 123.456e2 is 12345.6.
    QTest::newRow("exponent past the digits") << "123.456e2" << c << "12345.6000" << false;
    // The exponent has too many digits for a 64-bit integer. Zero times any power of ten is still
    // zero, so this must be neither an overflow nor an error.
    QTest::newRow("zero with a huge exponent") << "0e999999999999999999999" << c << "0.0000" << false;
    // A huge negative exponent takes the value below half a unit, so it reads as zero. The same
    // size of exponent with a plus sign, at the end of the table, is out of range.
    QTest::newRow("vanishing exponent") << "7e-99999999999999999999" << c << "0.0000" << false;
    QTest::newRow("exponent, de") << "1,5e1" << kDE << "15.0000" << false;
    QTest::newRow("exponent without digits") << "1e" << c << "" << false;
    QTest::newRow("exponent sign without digits") << "1e+" << c << "" << false;
    QTest::newRow("exponent alone") << "e5" << c << "" << false;
    QTest::newRow("fractional exponent") << "1e1.5" << c << "" << false;
    QTest::newRow("two exponents") << "1e1e1" << c << "" << false;
    // Magnitudes far past 10^15 are held exactly; past the range is an error.
    QTest::newRow("1e15") << "1e15" << c << "1000000000000000.0000" << false;
    QTest::newRow("largest int64 units") << "922337203685477.5807" << c << "922337203685477.5807" << false;
    QTest::newRow("past int64 units") << "922337203685477.5808" << c << "922337203685477.5808" << false;
    QTest::newRow("30 digits exact") << "-12345678901234567890123456.7891" << c << "-12345678901234567890123456.7891"
                                     << false;
    QTest::newRow("largest") << "99999999999999999999999999.9999" << c << "99999999999999999999999999.9999" << false;
    QTest::newRow("past the range") << "100000000000000000000000000" << c << "" << true;
    // The digits before the fifth decimal still fit, but the final half rounds up to 10^26. The
    // range therefore has to be tested after rounding.
    QTest::newRow("past the range by rounding") << "99999999999999999999999999.99995" << c << "" << true;
    QTest::newRow("1e26") << "1e26" << c << "" << true;
    QTest::newRow("1e300") << "-1e300" << c << "" << true;
    QTest::newRow("huge exponent") << "1e99999999999999999999" << c << "" << true;
}

void tst_NumberFormat::parse()
{
    QFETCH(QString, text);
    QFETCH(QLocale, locale);
    QFETCH(QString, exact);
    QFETCH(bool, outOfRange);
    // Starting from the opposite of the expected flag proves that Parse() writes it on every
    // outcome, success included, and does not merely leave the caller's value alone.
    bool boOutOfRange = !outOfRange;
    const auto value = Amount::Parse(text, locale, &boOutOfRange);
    QCOMPARE(value.has_value(), !exact.isEmpty());
    if (value)
        QCOMPARE(Exact(*value), exact);
    QCOMPARE(boOutOfRange, outOfRange);
}

void tst_NumberFormat::quotients_roundOnceHalfAwayFromZero_data()
{
    QTest::addColumn<QString>("numerator");
    QTest::addColumn<QString>("denominator");
    QTest::addColumn<int>("decimals");
    // The quotient is multiplied by this before the one rounding, so a percentage is asked for
    // with 100 and not scaled afterwards.
    QTest::addColumn<qint64>("factor");
    QTest::addColumn<QString>("exact"); // empty: no quotient

    // 1010.51 / 101 = 10.00505: rounded to four decimals first it would show 10.00.
    QTest::newRow("average ticket, shown") << "1010.51" << "101" << 2 << qint64(1) << "10.0100";
    // 20.15 / 1000.01 * 100 = 2.014979...: via 2.0150 it would show 2.02.
    QTest::newRow("discount share, shown") << "20.15" << "1000.01" << 2 << qint64(100) << "2.0100";
    QTest::newRow("four decimals") << "12345.67" << "1234" << 4 << qint64(1) << "10.0046";
    QTest::newRow("third") << "1" << "3" << 4 << qint64(1) << "0.3333";
    // Rounded to two decimals this is 0.67; the two further zeros come only from the four-decimal
    // text used for comparing.
    QTest::newRow("two thirds") << "2" << "3" << 2 << qint64(1) << "0.6700";
    QTest::newRow("half") << "1" << "8" << 2 << qint64(1) << "0.1300";
    QTest::newRow("negative half") << "-1" << "8" << 2 << qint64(1) << "-0.1300";
    QTest::newRow("negative denominator") << "1" << "-3" << 4 << qint64(1) << "-0.3333";
    QTest::newRow("negative factor") << "1" << "8" << 2 << qint64(-1) << "-0.1300";
    QTest::newRow("whole") << "7" << "2" << 0 << qint64(1) << "4.0000";
    QTest::newRow("large, exact") << "99999999999999999999999999.9999" << "3" << 4 << qint64(1)
                                  << "33333333333333333333333333.3333";
    // About 10^20 over 10^26, times 100, is 0.0001 percent, which is zero at two decimals. The
    // numerator times the factor must not overflow on the way.
    QTest::newRow("large percent") << "99999999999999999999.99" << "99999999999999999999999999.99" << 2 << qint64(100)
                                   << "0.0000";
    QTest::newRow("tiny over tiny") << "0.0001" << "0.0003" << 4 << qint64(100) << "33.3333";
    QTest::newRow("by zero") << "1" << "0" << 2 << qint64(1) << "";
    QTest::newRow("out of range") << "99999999999999999999999999" << "0.0001" << 2 << qint64(1) << "";
}

void tst_NumberFormat::quotients_roundOnceHalfAwayFromZero()
{
    QFETCH(QString, numerator);
    QFETCH(QString, denominator);
    QFETCH(int, decimals);
    QFETCH(qint64, factor);
    QFETCH(QString, exact);
    // The operands are dereferenced unchecked, so every row has to hold texts that Parse()
    // accepts.
    const auto q = Amount::Quotient(*Amount::Parse(numerator, QLocale::c()), *Amount::Parse(denominator, QLocale::c()),
                                    decimals, factor);
    QCOMPARE(q.has_value(), !exact.isEmpty());
    if (q)
        QCOMPARE(Exact(*q), exact);
}

void tst_NumberFormat::change_fromTheExactRatios_data()
{
    // The change is (a / b) / (c / d) - 1, in percent, rounded once at the end. Ratios are passed
    // as their two parts because a ratio stored as an amount would already be rounded.
    QTest::addColumn<QString>("abcd"); // a b c d: the change from c / d to a / b
    QTest::addColumn<QString>("exact"); // two decimals; empty: no change

    // 1020.16 / 1 against 1000.01 / 1: 2.014979...%.
    QTest::newRow("from one amount to another") << "1020.16 1 1000.01 1" << "2.0100";
    // 4536.79 / 332 = 13.66503... against 4574.51 / 348 = 13.14514...: 3.954969...%,
    // which via averages rounded to four decimals would read 3.96%.
    QTest::newRow("average tickets") << "4536.79 332 4574.51 348" << "3.9500";
    QTest::newRow("down") << "15 1 20 1" << "-25.0000";
    // 7.99 / 8 - 1 is -0.125 percent, a half that goes away from zero to -0.13.
    QTest::newRow("negative half") << "7.99 1 8 1" << "-0.1300";
    // The base keeps its sign: -5 / -10 - 1 is -0.5, so going from -10 to -5 reads as -50 percent
    // although the figure rose.
    QTest::newRow("negative base") << "-5 1 -10 1" << "-50.0000";
    QTest::newRow("no change") << "30 3 20 2" << "0.0000";
    // Products of the largest amounts need all 256 bits of the intermediate.
    const QString largest = QStringLiteral("99999999999999999999999999.9999");
    const QString nextToLargest = QStringLiteral("99999999999999999999999999.9998");
    // In units the first ratio is (10^30 - 2) / (5 * 10^29 - 1), exactly 2, and the second is 1.
    // The result is therefore exactly 100 percent, and a lost low digit would make the ratio
    // inexact.
    QTest::newRow("largest amounts, doubled")
        << nextToLargest + u" 49999999999999999999999999.9999 " + largest + u' ' + largest << "100.0000";
    QTest::newRow("largest amounts, next to each other")
        << largest + u' ' + nextToLargest + u' ' + nextToLargest + u' ' + largest << "0.0000";
    QTest::newRow("out of range") << largest + u" 0.0001 0.0001 " + largest << "";
    QTest::newRow("to a zero ratio") << "0 1 7 3" << "-100.0000";
    // There is no change from zero, while a change to zero is a plain -100 percent. A zero in
    // either count also gives no value.
    QTest::newRow("from a zero ratio") << "7 3 0 1" << "";
    QTest::newRow("no count") << "7 0 7 3" << "";
    QTest::newRow("no base count") << "7 3 7 0" << "";
}

void tst_NumberFormat::change_fromTheExactRatios()
{
    QFETCH(QString, abcd);
    // The split is on single blanks, so a row needs exactly four texts with one blank between
    // them.
    const QStringList texts = abcd.split(u' ');
    QFETCH(QString, exact);
    Amount v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = *Amount::Parse(texts[i], QLocale::c());
    const auto change = Amount::Change(v[0], v[1], v[2], v[3], 2);
    QCOMPARE(change.has_value(), !exact.isEmpty());
    if (change)
        QCOMPARE(Exact(*change), exact);
}

void tst_NumberFormat::change_ofLargeAmountsAgreesWithLongDouble()
{
    // Products of such amounts need the 256-bit path; long double holds the ratios
    // closely enough to tell a wrong digit in the second decimal from a rounding.
    quint64 seed = 12345;
    // A linear congruential generator with a fixed seed: each run tests the same figures, so a
    // failure can be repeated. Unsigned arithmetic wraps by definition. Callers shift the result
    // down because the high bits of such a generator are the better ones.
    auto next = [&seed] { return seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; };
    auto amount = [&](int nDigits) {
        // Starting from 1 gives a number of nDigits + 1 digits that can never be zero, so it may
        // serve as a denominator. The longest request, 27, stays below 2 * 10^27 units, within the
        // range, so the dereference holds.
        AmountUnits units = 1;
        for (int i = 0; i < nDigits; ++i)
            units = units * 10 + AmountUnits(next() >> 60) % 10;
        return *Amount::FromUnits128(units);
    };
    for (int i = 0; i < 500; ++i) {
        const Amount b = amount(20 + int(next() >> 61)), d = amount(20 + int(next() >> 61));
        const Amount c = amount(25), a = amount(25);
        const auto change = Amount::Change(a, b, c, d, 2);
        QVERIFY(change.has_value());
        const long double ratio = ((long double)(a.Units()) / (long double)(b.Units())) /
                                  ((long double)(c.Units()) / (long double)(d.Units()));
        const long double expected = (ratio - 1) * 100;
        // Rounding to two decimals may be off by up to 0.005; the remaining 0.0001 is room for the
        // error of long double. Units are divided by 10000 to get back to percent.
        QVERIFY2(std::fabs((long double)(change->Units()) / 10000 - expected) <= 0.0051L,
                 qPrintable(Exact(*change) + u' ' + QString::number(double(expected), 'f', 6)));
    }
}

void tst_NumberFormat::sums_areExactAndSaturate()
{
    // The sum starts from a default-constructed amount, which has to be zero. A thousand tenths
    // make exactly 100, where adding 0.1 as a double would drift.
    Amount sum;
    const Amount tenth = *Amount::Parse(QStringLiteral("0.1"), kUS);
    for (int i = 0; i < 1000; ++i)
        sum += tenth;
    QCOMPARE(sum, *Amount::FromWhole(100));

    // Addition and subtraction stop at the ends of the range, which are symmetric. Building an
    // amount from a count past the end is refused instead.
    QCOMPARE(kLargest + Amount::FromUnits(1), kLargest);
    QCOMPARE((-kLargest) - Amount::FromUnits(5), -kLargest);
    QVERIFY(!Amount::FromUnits128(Amount::kMaxUnits + 1).has_value());
    // Past the 64-bit count of ten-thousandths, still exact.
    QCOMPARE(Exact(*Amount::FromWhole(kMaxUnits) + Amount::FromUnits(1)), QStringLiteral("9223372036854775807.0001"));
}

void tst_NumberFormat::formatThenParse_roundTripsInBothLocales()
{
    // A cell written with a pattern reads back as the value shown once the group
    // separator and the literals are removed.
    for (const QLocale &locale : {kUS, kDE}) {
        // All counts are multiples of 100, so two decimals lose nothing and the exact units can be
        // expected back. They cover zero, a grouped figure, a negative below one (-0.50) and a
        // long one.
        for (qint64 units : {qint64(0), qint64(12345678900), qint64(-5000), qint64(99999999999900)}) {
            QString text = FormatNumber(QStringLiteral("$#,##0.00"), Amount::FromUnits(units), locale);
            // Parse() refuses grouped text, so the separator has to go first. It is taken from the
            // locale because in German it is the point, which is the decimal sign in the US.
            text.remove(locale.groupSeparator());
            text.remove(u'$');
            const auto back = Amount::Parse(text, locale);
            QVERIFY2(back.has_value(), qPrintable(text));
            QCOMPARE(back->Units(), units);
        }
    }
}

// Nothing here needs a window, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(tst_NumberFormat)
#include "tst_number_format.moc"
