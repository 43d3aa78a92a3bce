#pragma once
// Money amounts and number patterns shared by the grid and the dashboard builders.
// Core only: no widget or GUI header comes in through here.

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <memory>
#include <optional>

// Wide enough that the product of two amounts, and that again times a percentage's
// factor, stays exact.
__extension__ typedef __int128 AmountUnits;

// A signed fixed-point amount with four decimals: a count of ten-thousandths. Its
// magnitude stays below 10^26 (30 digits in all), so that a report's largest figures
// (and whole counts far beyond 10^15) are held exactly. Sums and differences are exact
// (they saturate at the ends of the range rather than wrap).
//
// Rounding, wherever it happens, is done once and halves go away from zero: a figure
// derived from amounts (an average, a share, a change) is computed from the exact
// values and rounded straight to the decimals it is shown with, never first to four
// decimals and then again (10.00505 shows 10.01, not 10.00).
class Amount
{
public:
    static constexpr int kDecimals = 4;
    static constexpr qint64 kUnitsPerWhole = 10000;
    static constexpr AmountUnits kMaxUnits = AmountUnits(1000000000000000LL) * 1000000000000000LL - 1; // 10^30 - 1

    constexpr Amount() = default;

    static constexpr Amount FromUnits(qint64 nUnits)
    {
        Amount a;
        a.FUnits = nUnits;
        return a;
    }
    // Empty when the count is out of range.
    static std::optional<Amount> FromUnits128(AmountUnits nUnits);
    // Empty when the whole number does not fit the range.
    static std::optional<Amount> FromWhole(qint64 nWhole);
    // A double stands for the shortest decimal that converts back to it (the digits a
    // person would write: 2.675, not 2.67499...); that decimal is rounded to four
    // decimals, halves away from zero. Empty when not finite or out of range.
    static std::optional<Amount> FromDouble(double nValue);
    // A decimal in the given locale's format: optional sign, digits, the locale's
    // decimal separator, digits, and an optional exponent ("e" or "E", optional sign,
    // digits), so every JSON number reads ("1.2e1", "-2.015E1", "5.5e-17").
    // Surrounding blanks are ignored; no grouping, no currency sign. The digits are
    // read exactly; more than four decimals are rounded once, halves away from zero. Empty for
    // anything else, or when the value is out of range (then *pboOutOfRange is set).
    static std::optional<Amount> Parse(const QString &sText, const QLocale &aLocale = QLocale(),
                                       bool *pboOutOfRange = nullptr);

    // nNumerator * nFactor / nDenominator from the exact values, rounded once to nDecimals
    // (0 to 4: pass the decimals the result is shown with, see PatternDecimals).
    // Empty when the denominator is zero or the result is out of range.
    static std::optional<Amount> Quotient(Amount nNumerator, Amount nDenominator, int nDecimals, qint64 nFactor = 1);
    // nPart / nWhole * 100, rounded as Quotient.
    static std::optional<Amount> Percent(Amount nPart, Amount nWhole, int nDecimals)
    {
        return Quotient(nPart, nWhole, nDecimals, 100);
    }
    // The change in percent from the ratio c / d to the ratio a / b, ((a/b) - (c/d)) /
    // (c/d) * 100, from the exact ratios, rounded once to nDecimals. Empty when b, c or
    // d is zero.
    static std::optional<Amount> Change(Amount a, Amount b, Amount c, Amount d, int nDecimals);

    constexpr AmountUnits Units() const { return FUnits; }
    double ToDouble() const { return double(FUnits) / double(kUnitsPerWhole); }
    constexpr bool IsZero() const { return FUnits == 0; }
    Amount Abs() const { return FromUnits128(FUnits < 0 ? -FUnits : FUnits).value_or(Amount()); }
    // Rounded to nDecimals (0 to 4), halves away from zero.
    Amount RoundedTo(int nDecimals) const;

    friend Amount operator+(Amount a, Amount b);
    friend Amount operator-(Amount a, Amount b);
    friend Amount operator-(Amount a) { return Amount() - a; }
    Amount &operator+=(Amount b) { return *this = *this + b; }
    Amount &operator-=(Amount b) { return *this = *this - b; }
    friend constexpr bool operator==(Amount a, Amount b) { return a.FUnits == b.FUnits; }
    friend constexpr std::strong_ordering operator<=>(Amount a, Amount b) { return a.FUnits <=> b.FUnits; }

private:
    AmountUnits FUnits = 0;
};

// Writes a value with a number pattern:
//  "0"  a digit that is always written; "#" a digit written only when significant.
//       The integer part is never cut short.
//  "."  the decimal point: the digit positions after it give the number of decimals,
//       rounded once, halves away from zero; written as the locale's decimal separator.
//  ","  among the integer positions: group the integer part in threes with the
//       locale's group separator.
//  Any other character (a "$", a "%", a blank) is copied where it stands; "%" does
//  not scale the value. A negative value gets a leading "-", before any literal.
// An empty pattern gives FormatGeneral.
QString FormatNumber(const QString &sPattern, Amount nValue, const QLocale &aLocale = QLocale());
// A pattern read once, with the separators of a locale, for writing many values the
// way FormatNumber does.
class NumberPattern
{
public:
    explicit NumberPattern(const QString &sPattern, const QLocale &aLocale = QLocale());
    const QString &Pattern() const;
    // The decimals the pattern shows (at most four).
    int Decimals() const;
    QString Format(Amount nValue) const;

private:
    struct Data;
    std::shared_ptr<const Data> FData;
};
// A floating-point value is read as FromDouble reads it, then rounded straight to the
// pattern's decimals (at most four are kept). Not-finite or out-of-range values give
// an empty text.
QString FormatNumber(const QString &sPattern, double nValue, const QLocale &aLocale = QLocale());
// The decimals a pattern shows (at most four): what a figure written with it is rounded to.
int PatternDecimals(const QString &sPattern);

// General number text: up to 15 significant digits, no trailing zeros, no grouping,
// the locale's decimal separator.
QString FormatGeneral(Amount nValue, const QLocale &aLocale = QLocale());
