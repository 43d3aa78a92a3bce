#include "panels/number_format.h"

#include <QStringView>

#include <cmath>
#include <limits>

namespace {

// 128-bit intermediates keep products of two amounts exact.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000};

quint64 Magnitude(qint64 n)
{
    return n < 0 ? 0 - quint64(n) : quint64(n);
}

// q + 1 when the remainder is past half the divisor, or exactly half and q is odd.
template <typename U>
U RoundHalfEven(U q, U rem, U divisor)
{
    const U twice = rem * 2;
    if (twice > divisor || (twice == divisor && (q & 1) != 0))
        return q + 1;
    return q;
}

// Signed result from a magnitude; empty when it does not fit.
std::optional<qint64> FromMagnitude(bool boNegative, UInt128 nMag)
{
    if (boNegative) {
        if (nMag > Magnitude(kMin))
            return std::nullopt;
        return qint64(0 - quint64(nMag));
    }
    if (nMag > quint64(kMax))
        return std::nullopt;
    return qint64(nMag);
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Skips sText[nPos...] when it starts with sWhat (non-empty); true when skipped.
bool Skip(QStringView sText, qsizetype &nPos, QStringView sWhat)
{
    if (sWhat.isEmpty() || !sText.mid(nPos).startsWith(sWhat))
        return false;
    nPos += sWhat.size();
    return true;
}

// Reads an optional sign, digits, the decimal point and digits (at least one digit
// in all) as a count of 10^-nDecimals, rounded halves to even. Empty when the text
// is anything else or the count does not fit.
std::optional<qint64> ReadDecimal(QStringView s, QStringView sPoint, QStringView sMinus, QStringView sPlus, int nDecimals)
{
    qsizetype pos = 0;
    bool boNegative = false;
    if (Skip(s, pos, u"-") || Skip(s, pos, sMinus))
        boNegative = true;
    else if (!Skip(s, pos, u"+"))
        Skip(s, pos, sPlus);

    constexpr UInt128 kLimit = UInt128(1) << 64;
    UInt128 mag = 0;
    bool boAnyDigit = false;
    for (; pos < s.size() && IsAsciiDigit(s[pos]); ++pos) {
        boAnyDigit = true;
        mag = mag * 10 + (s[pos].unicode() - u'0');
        if (mag >= kLimit)
            return std::nullopt;
    }
    int nFirstDropped = -1;
    bool boStickyDropped = false;
    int nKept = 0;
    if (Skip(s, pos, sPoint)) {
        for (; pos < s.size() && IsAsciiDigit(s[pos]); ++pos) {
            boAnyDigit = true;
            const int digit = s[pos].unicode() - u'0';
            if (nKept < nDecimals) {
                mag = mag * 10 + unsigned(digit);
                ++nKept;
            } else if (nFirstDropped < 0) {
                nFirstDropped = digit;
            } else if (digit != 0) {
                boStickyDropped = true;
            }
        }
    }
    if (!boAnyDigit || pos != s.size())
        return std::nullopt;
    for (; nKept < nDecimals; ++nKept)
        mag *= 10;
    if (nFirstDropped > 5 || (nFirstDropped == 5 && (boStickyDropped || (mag & 1) != 0)))
        ++mag;
    return FromMagnitude(boNegative, mag);
}

// A double read as the shortest decimal that converts back to it, that is as the
// digits a person would write, counted in 10^-nDecimals.
std::optional<Amount> ScaledFromDouble(double nValue, int nDecimals)
{
    // Amounts end below 10^15; the check also keeps the digit text short.
    if (!std::isfinite(nValue) || std::fabs(nValue) >= 1e15)
        return std::nullopt;
    const QString sDigits = QString::number(nValue, 'f', QLocale::FloatingPointShortest);
    const auto count = ReadDecimal(sDigits, u".", u"-", u"+", nDecimals);
    qint64 units = 0;
    if (!count || __builtin_mul_overflow(*count, kPow10[Amount::kDecimals - nDecimals], &units))
        return std::nullopt;
    return Amount::FromUnits(units);
}

// A number pattern cut into its tokens; see FormatNumber in the header.
struct Pattern
{
    enum class Kind { Zero, Hash, Comma, Literal };
    struct Token
    {
        Kind kind;
        QChar ch;
    };
    QList<Token> integerPart;  // everything before the first "."
    QList<Token> fractionPart; // everything after it
    bool hasPoint = false;
    bool grouping = false;
    int decimals = 0;    // digit positions after the point
    int minDecimals = 0; // up to the last "0" after the point
    int minIntegerDigits = 0;

    explicit Pattern(QStringView sPattern)
    {
        for (QChar c : sPattern) {
            Kind kind = Kind::Literal;
            if (c == u'0')
                kind = Kind::Zero;
            else if (c == u'#')
                kind = Kind::Hash;
            else if (c == u',')
                kind = Kind::Comma;
            else if (c == u'.' && !hasPoint) {
                hasPoint = true;
                continue;
            }
            (hasPoint ? fractionPart : integerPart).append({kind, c});
        }
        bool boSeenZero = false;
        for (const Token &t : integerPart) {
            if (t.kind == Kind::Comma)
                grouping = true;
            if (t.kind == Kind::Zero)
                boSeenZero = true;
            if (boSeenZero && (t.kind == Kind::Zero || t.kind == Kind::Hash))
                ++minIntegerDigits;
        }
        for (const Token &t : fractionPart) {
            if (t.kind == Kind::Zero || t.kind == Kind::Hash)
                ++decimals;
            if (t.kind == Kind::Zero)
                minDecimals = decimals;
        }
    }
};

QString Render(const Pattern &p, Amount nValue, const QLocale &aLocale)
{
    const int kept = std::min(p.decimals, Amount::kDecimals);
    const Amount rounded = nValue.RoundedTo(kept);
    const quint64 mag = Magnitude(rounded.Units());

    QString sInteger;
    if (const quint64 whole = mag / Amount::kUnitsPerWhole; whole != 0)
        sInteger = QString::number(whole);
    if (sInteger.size() < p.minIntegerDigits)
        sInteger = QString(p.minIntegerDigits - sInteger.size(), u'0') + sInteger;

    QString sFraction = QString::number(mag % Amount::kUnitsPerWhole).rightJustified(Amount::kDecimals, u'0').left(kept);
    sFraction += QString(p.decimals - kept, u'0');
    qsizetype nFractionShown = sFraction.size();
    while (nFractionShown > p.minDecimals && sFraction[nFractionShown - 1] == u'0')
        --nFractionShown;

    // The integer part is laid out from the right, so that surplus digits land
    // before the leftmost digit position and groups count from the point.
    const QString sGroup = aLocale.groupSeparator();
    QString sReversed;
    qsizetype nDigit = 0; // digits of sInteger written so far, from the right
    auto writeDigit = [&]() {
        if (p.grouping && nDigit > 0 && nDigit % 3 == 0)
            for (qsizetype i = sGroup.size() - 1; i >= 0; --i)
                sReversed += sGroup[i];
        sReversed += sInteger[sInteger.size() - 1 - nDigit];
        ++nDigit;
    };
    qsizetype nLeftmostDigit = -1;
    for (qsizetype i = 0; i < p.integerPart.size(); ++i) {
        const auto kind = p.integerPart[i].kind;
        if (kind == Pattern::Kind::Zero || kind == Pattern::Kind::Hash) {
            nLeftmostDigit = i;
            break;
        }
    }
    if (nLeftmostDigit < 0)
        while (nDigit < sInteger.size())
            writeDigit();
    for (qsizetype i = p.integerPart.size() - 1; i >= 0; --i) {
        const Pattern::Token &t = p.integerPart[i];
        if (t.kind == Pattern::Kind::Literal) {
            sReversed += t.ch;
        } else if (t.kind != Pattern::Kind::Comma) {
            if (i == nLeftmostDigit) {
                while (nDigit < sInteger.size())
                    writeDigit();
            } else if (nDigit < sInteger.size()) {
                writeDigit();
            }
        }
    }
    QString sOut;
    sOut.reserve(sReversed.size() + sFraction.size() + 4);
    if (rounded.Units() < 0)
        sOut += u'-';
    for (qsizetype i = sReversed.size() - 1; i >= 0; --i)
        sOut += sReversed[i];

    if (nFractionShown > 0)
        sOut += aLocale.decimalPoint();
    int nPosition = 0;
    for (const Pattern::Token &t : p.fractionPart) {
        if (t.kind == Pattern::Kind::Literal) {
            sOut += t.ch;
        } else if (t.kind != Pattern::Kind::Comma) {
            if (nPosition < nFractionShown)
                sOut += sFraction[nPosition];
            ++nPosition;
        }
    }
    return sOut;
}

} // namespace

std::optional<Amount> Amount::FromWhole(qint64 nWhole)
{
    qint64 units = 0;
    if (__builtin_mul_overflow(nWhole, kUnitsPerWhole, &units))
        return std::nullopt;
    return FromUnits(units);
}

std::optional<Amount> Amount::FromDouble(double nValue)
{
    return ScaledFromDouble(nValue, kDecimals);
}

std::optional<Amount> Amount::Parse(const QString &sText, const QLocale &aLocale)
{
    const auto units =
        ReadDecimal(QStringView(sText).trimmed(), aLocale.decimalPoint(), aLocale.negativeSign(), aLocale.positiveSign(), kDecimals);
    if (!units)
        return std::nullopt;
    return FromUnits(*units);
}

std::optional<Amount> Amount::Quotient(Amount nNumerator, Amount nDenominator, qint64 nFactor)
{
    if (nDenominator.FUnits == 0)
        return std::nullopt;
    Int128 scaled = 0;
    if (__builtin_mul_overflow(Int128(nNumerator.FUnits), Int128(nFactor) * kUnitsPerWhole, &scaled))
        return std::nullopt;
    const bool boNegative = (scaled < 0) != (nDenominator.FUnits < 0) && scaled != 0;
    const UInt128 num = scaled < 0 ? 0 - UInt128(scaled) : UInt128(scaled);
    const UInt128 den = Magnitude(nDenominator.FUnits);
    const auto units = FromMagnitude(boNegative, RoundHalfEven(num / den, num % den, den));
    if (!units)
        return std::nullopt;
    return FromUnits(*units);
}

Amount Amount::Abs() const
{
    if (FUnits == kMin)
        return FromUnits(kMax);
    return FromUnits(FUnits < 0 ? -FUnits : FUnits);
}

Amount Amount::RoundedTo(int nDecimals) const
{
    nDecimals = std::clamp(nDecimals, 0, kDecimals);
    const quint64 divisor = quint64(kPow10[kDecimals - nDecimals]);
    const quint64 mag = Magnitude(FUnits);
    const UInt128 rounded = UInt128(RoundHalfEven(mag / divisor, mag % divisor, divisor)) * divisor;
    const auto units = FromMagnitude(FUnits < 0, rounded);
    // Only the very ends of the range can round past it.
    return FromUnits(units ? *units : (FUnits < 0 ? kMin : kMax));
}

Amount operator+(Amount a, Amount b)
{
    qint64 r = 0;
    if (__builtin_add_overflow(a.FUnits, b.FUnits, &r))
        r = b.FUnits > 0 ? kMax : kMin;
    return Amount::FromUnits(r);
}

Amount operator-(Amount a, Amount b)
{
    qint64 r = 0;
    if (__builtin_sub_overflow(a.FUnits, b.FUnits, &r))
        r = b.FUnits < 0 ? kMax : kMin;
    return Amount::FromUnits(r);
}

Amount operator-(Amount a)
{
    return Amount() - a;
}

QString FormatNumber(const QString &sPattern, Amount nValue, const QLocale &aLocale)
{
    if (sPattern.isEmpty())
        return FormatGeneral(nValue, aLocale);
    return Render(Pattern(sPattern), nValue, aLocale);
}

QString FormatNumber(const QString &sPattern, double nValue, const QLocale &aLocale)
{
    if (sPattern.isEmpty()) {
        const auto a = Amount::FromDouble(nValue);
        return a ? FormatGeneral(*a, aLocale) : QString();
    }
    const Pattern p(sPattern);
    // Rounding straight to the shown decimals: rounding to four first could round a
    // value that lies below a half up to one.
    const auto a = ScaledFromDouble(nValue, std::min(p.decimals, Amount::kDecimals));
    return a ? Render(p, *a, aLocale) : QString();
}

QString FormatGeneral(Amount nValue, const QLocale &aLocale)
{
    constexpr int kSignificant = 15;
    const quint64 whole = Magnitude(nValue.Units()) / Amount::kUnitsPerWhole;
    if (whole != 0) {
        const int nWholeDigits = int(QString::number(whole).size());
        if (nWholeDigits + Amount::kDecimals > kSignificant)
            nValue = nValue.RoundedTo(std::max(0, kSignificant - nWholeDigits));
    }
    const quint64 mag = Magnitude(nValue.Units());
    QString sOut;
    if (nValue.Units() < 0)
        sOut += u'-';
    sOut += QString::number(mag / Amount::kUnitsPerWhole);
    QString sFraction = QString::number(mag % Amount::kUnitsPerWhole).rightJustified(Amount::kDecimals, u'0');
    while (!sFraction.isEmpty() && sFraction.back() == u'0')
        sFraction.chop(1);
    if (!sFraction.isEmpty())
        sOut += aLocale.decimalPoint() + sFraction;
    return sOut;
}
