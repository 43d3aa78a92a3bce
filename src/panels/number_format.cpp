#include "panels/number_format.h"

#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace {

__extension__ typedef unsigned __int128 UInt128;

constexpr AmountUnits kMax = Amount::kMaxUnits;
// More digits than this never fit the range, whatever the scale.
constexpr int kMaxDigits = 31;

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000};

UInt128 Magnitude(AmountUnits n)
{
    return n < 0 ? 0 - UInt128(n) : UInt128(n);
}

// Signed result from a magnitude; empty when it is out of range.
std::optional<AmountUnits> FromMagnitude(bool boNegative, UInt128 nMag)
{
    if (nMag > UInt128(kMax))
        return std::nullopt;
    return boNegative ? -AmountUnits(nMag) : AmountUnits(nMag);
}

// q + 1 when the remainder is half the divisor or more: halves away from zero (q and
// the remainder are magnitudes). The divisor stays below 2^127.
UInt128 RoundHalfAway(UInt128 q, UInt128 rem, UInt128 divisor)
{
    return rem * 2 >= divisor ? q + 1 : q;
}

// Just enough of a 256-bit unsigned integer for exact quotients of products of two
// amounts: four 64-bit limbs, lowest first.
struct UInt256
{
    quint64 limb[4] = {0, 0, 0, 0};

    static UInt256 From(UInt128 n)
    {
        UInt256 r;
        r.limb[0] = quint64(n);
        r.limb[1] = quint64(n >> 64);
        return r;
    }
    bool FitsIn128() const { return limb[2] == 0 && limb[3] == 0; }
    UInt128 Low128() const { return UInt128(limb[1]) << 64 | limb[0]; }
    bool IsZero() const { return (limb[0] | limb[1] | limb[2] | limb[3]) == 0; }
    bool Bit(int i) const { return (limb[i / 64] >> (i % 64)) & 1; }
    int BitLength() const
    {
        for (int i = 3; i >= 0; --i)
            if (limb[i] != 0)
                return i * 64 + 64 - __builtin_clzll(limb[i]);
        return 0;
    }
    friend bool operator<(const UInt256 &a, const UInt256 &b)
    {
        for (int i = 3; i >= 0; --i)
            if (a.limb[i] != b.limb[i])
                return a.limb[i] < b.limb[i];
        return false;
    }
    // Empty on overflow.
    friend std::optional<UInt256> operator*(const UInt256 &a, quint64 k)
    {
        UInt256 r;
        UInt128 carry = 0;
        for (int i = 0; i < 4; ++i) {
            const UInt128 t = UInt128(a.limb[i]) * k + carry;
            r.limb[i] = quint64(t);
            carry = t >> 64;
        }
        if (carry != 0)
            return std::nullopt;
        return r;
    }
    friend UInt256 operator+(const UInt256 &a, const UInt256 &b)
    {
        UInt256 r;
        UInt128 carry = 0;
        for (int i = 0; i < 4; ++i) {
            const UInt128 t = UInt128(a.limb[i]) + b.limb[i] + carry;
            r.limb[i] = quint64(t);
            carry = t >> 64;
        }
        return r;
    }
    // a - b for b <= a.
    friend UInt256 operator-(const UInt256 &a, const UInt256 &b)
    {
        UInt256 r;
        quint64 borrow = 0;
        for (int i = 0; i < 4; ++i) {
            const quint64 t = a.limb[i] - b.limb[i] - borrow;
            borrow = (a.limb[i] < b.limb[i] || (a.limb[i] == b.limb[i] && borrow != 0)) ? 1 : 0;
            r.limb[i] = t;
        }
        return r;
    }
    UInt256 ShiftedLeft1() const
    {
        UInt256 r;
        for (int i = 3; i > 0; --i)
            r.limb[i] = limb[i] << 1 | limb[i - 1] >> 63;
        r.limb[0] = limb[0] << 1;
        return r;
    }
};

// The product of two magnitudes below 2^128, exact.
UInt256 Product(UInt128 a, UInt128 b)
{
    const quint64 a0 = quint64(a), a1 = quint64(a >> 64), b0 = quint64(b), b1 = quint64(b >> 64);
    const UInt256 parts[] = {UInt256::From(UInt128(a0) * b0), UInt256::From(UInt128(a0) * b1),
                             UInt256::From(UInt128(a1) * b0), UInt256::From(UInt128(a1) * b1)};
    auto shifted = [](UInt256 n, int nLimbs) {
        UInt256 s;
        for (int i = 3; i >= nLimbs; --i)
            s.limb[i] = n.limb[i - nLimbs];
        return s;
    };
    return parts[0] + shifted(parts[1], 1) + shifted(parts[2], 1) + shifted(parts[3], 2);
}

// A signed 256-bit value as sign and magnitude.
struct Int256
{
    bool negative = false;
    UInt256 mag;

    static Int256 Product(AmountUnits a, AmountUnits b)
    {
        return {(a < 0) != (b < 0) && a != 0 && b != 0, ::Product(a < 0 ? 0 - UInt128(a) : UInt128(a),
                                                                   b < 0 ? 0 - UInt128(b) : UInt128(b))};
    }
    friend Int256 operator-(const Int256 &a, const Int256 &b)
    {
        if (a.negative != b.negative)
            return {a.negative, a.mag + b.mag};
        if (b.mag < a.mag)
            return {a.negative, a.mag - b.mag};
        return {!a.negative && !(b.mag - a.mag).IsZero(), b.mag - a.mag};
    }
};

// nNumerator / nDenominator rounded to a whole number, halves away from zero; the
// denominator is not zero. Empty when the result does not fit 127 bits.
std::optional<UInt128> DivideRounded(const UInt256 &nNumerator, const UInt256 &nDenominator)
{
    constexpr UInt128 kTop = UInt128(1) << 126;
    if (nNumerator.FitsIn128() && nDenominator.FitsIn128() && nDenominator.Low128() < kTop) {
        const UInt128 n = nNumerator.Low128(), d = nDenominator.Low128();
        return RoundHalfAway(n / d, n % d, d);
    }
    UInt256 rem;
    UInt128 q = 0;
    for (int i = nNumerator.BitLength() - 1; i >= 0; --i) {
        rem = rem.ShiftedLeft1();
        rem.limb[0] |= quint64(nNumerator.Bit(i));
        if ((q >> 126) != 0)
            return std::nullopt;
        q <<= 1;
        if (!(rem < nDenominator)) {
            rem = rem - nDenominator;
            q |= 1;
        }
    }
    // Half or more: twice the remainder reaches the denominator.
    if (!(rem.ShiftedLeft1() < nDenominator) || rem.limb[3] >> 63 != 0)
        ++q;
    return q;
}

// nNumerator * nFactor / nDenominator rounded once to nDecimals, halves away from zero.
std::optional<Amount> RoundedRatio(Int256 nNumerator, Int256 nDenominator, qint64 nFactor, int nDecimals)
{
    nDecimals = std::clamp(nDecimals, 0, Amount::kDecimals);
    if (nDenominator.mag.IsZero())
        return std::nullopt;
    const quint64 factor = nFactor < 0 ? 0 - quint64(nFactor) : quint64(nFactor);
    // Numerator and denominator are both in units, so the quotient is a plain number:
    // counted in 10^-nDecimals it is numerator * 10^nDecimals / denominator.
    const auto scaled = nNumerator.mag * factor;
    const auto shifted = scaled ? *scaled * quint64(kPow10[nDecimals]) : std::nullopt;
    if (!shifted)
        return std::nullopt;
    const auto q = DivideRounded(*shifted, nDenominator.mag);
    if (!q || *q > UInt128(kMax))
        return std::nullopt;
    const bool boNegative = (nNumerator.negative != nDenominator.negative) != (nFactor < 0);
    const auto units = FromMagnitude(boNegative && *q != 0, *q * UInt128(kPow10[Amount::kDecimals - nDecimals]));
    if (!units)
        return std::nullopt;
    return Amount::FromUnits128(*units);
}

QString DigitsOf(UInt128 n)
{
    char buf[40];
    int i = int(sizeof buf);
    do {
        buf[--i] = char('0' + int(n % 10));
        n /= 10;
    } while (n != 0);
    return QString::fromLatin1(buf + i, qsizetype(sizeof buf) - i);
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

// Reads an optional sign, digits, the decimal point, digits (at least one digit in
// all) and an optional exponent as a count of 10^-nDecimals. The digits are kept as
// text and shifted by the exponent, so the value is exact until the one rounding
// (halves away from zero) to nDecimals. Empty when the text is anything else or the count
// is out of range.
std::optional<AmountUnits> ReadDecimal(QStringView s, QStringView sPoint, QStringView sMinus, QStringView sPlus,
                                       int nDecimals, bool *pboOutOfRange = nullptr)
{
    qsizetype pos = 0;
    bool boNegative = false;
    if (Skip(s, pos, u"-") || Skip(s, pos, sMinus))
        boNegative = true;
    else if (!Skip(s, pos, u"+"))
        Skip(s, pos, sPlus);

    std::string digits; // significant digits, without leading zeros
    qint64 exponent = 0; // value = digits * 10^exponent
    bool boAnyDigit = false;
    for (; pos < s.size() && IsAsciiDigit(s[pos]); ++pos) {
        boAnyDigit = true;
        if (!digits.empty() || s[pos] != u'0')
            digits += char(s[pos].unicode());
    }
    if (Skip(s, pos, sPoint)) {
        for (; pos < s.size() && IsAsciiDigit(s[pos]); ++pos) {
            boAnyDigit = true;
            --exponent;
            if (!digits.empty() || s[pos] != u'0')
                digits += char(s[pos].unicode());
        }
    }
    if (!boAnyDigit)
        return std::nullopt;
    if (pos < s.size() && (s[pos] == u'e' || s[pos] == u'E')) {
        ++pos;
        bool boNegativeExponent = false;
        if (pos < s.size() && (s[pos] == u'-' || s[pos] == u'+'))
            boNegativeExponent = s[pos++] == u'-';
        if (pos == s.size() || !IsAsciiDigit(s[pos]))
            return std::nullopt;
        qint64 written = 0;
        // Past a million the value is out of range or rounds to zero either way.
        for (; pos < s.size() && IsAsciiDigit(s[pos]); ++pos)
            written = std::min<qint64>(written * 10 + (s[pos].unicode() - u'0'), 1000000);
        exponent += boNegativeExponent ? -written : written;
    }
    if (pos != s.size())
        return std::nullopt;
    if (digits.empty())
        return AmountUnits(0);

    const qint64 shift = exponent + nDecimals; // count = digits * 10^shift
    const qint64 kept = qint64(digits.size()) + std::min<qint64>(shift, 0);
    if (kept + std::max<qint64>(shift, 0) > kMaxDigits) {
        if (pboOutOfRange)
            *pboOutOfRange = true;
        return std::nullopt;
    }
    UInt128 mag = 0;
    for (qint64 i = 0; i < kept; ++i)
        mag = mag * 10 + unsigned(digits[size_t(i)] - '0');
    for (qint64 i = 0; i < shift; ++i)
        mag *= 10;
    // Digits dropped: the first of them (an implied zero when every written digit is
    // dropped and more) decides, halves away from zero.
    if (kept >= 0 && kept < qint64(digits.size()) && digits[size_t(kept)] >= '5')
        ++mag;
    const auto units = FromMagnitude(boNegative, mag);
    if (!units && pboOutOfRange)
        *pboOutOfRange = true;
    return units;
}

// A double read as the shortest decimal that converts back to it, that is as the
// digits a person would write, counted in 10^-nDecimals.
std::optional<Amount> ScaledFromDouble(double nValue, int nDecimals)
{
    if (!std::isfinite(nValue))
        return std::nullopt;
    const QString sDigits = QString::number(nValue, 'g', QLocale::FloatingPointShortest);
    const auto count = ReadDecimal(sDigits, u".", u"-", u"+", nDecimals);
    if (!count)
        return std::nullopt;
    return Amount::FromUnits128(*count * kPow10[Amount::kDecimals - nDecimals]);
}

// Digits of a magnitude, least significant first; 64-bit division while it fits.
int ReversedDigits(UInt128 n, char16_t *pOut)
{
    int count = 0;
    for (; n > UInt128(std::numeric_limits<quint64>::max()); n /= 10)
        pOut[count++] = char16_t(u'0' + int(n % 10));
    for (quint64 small = quint64(n); small != 0; small /= 10)
        pOut[count++] = char16_t(u'0' + int(small % 10));
    return count;
}

} // namespace

// A number pattern cut into its tokens, with the separators of its locale; see
// FormatNumber in the header.
struct NumberPattern::Data
{
    enum class Kind { Zero, Hash, Comma, Literal };
    struct Token
    {
        Kind kind;
        char16_t ch;
    };
    QString pattern;
    QLocale locale;
    QString group;
    QString point;
    std::vector<Token> integerPart;  // everything before the first "."
    std::vector<Token> fractionPart; // everything after it
    bool hasPoint = false;
    bool grouping = false;
    int decimals = 0;    // digit positions after the point
    int minDecimals = 0; // up to the last "0" after the point
    int minIntegerDigits = 0;
    int leftmostDigit = -1; // index of the first digit position in integerPart

    Data(const QString &sPattern, const QLocale &aLocale)
        : pattern(sPattern), locale(aLocale), group(aLocale.groupSeparator()), point(aLocale.decimalPoint())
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
            (hasPoint ? fractionPart : integerPart).push_back({kind, c.unicode()});
        }
        bool boSeenZero = false;
        for (size_t i = 0; i < integerPart.size(); ++i) {
            const Token &t = integerPart[i];
            if (t.kind == Kind::Comma)
                grouping = true;
            if (t.kind == Kind::Zero)
                boSeenZero = true;
            if (t.kind == Kind::Zero || t.kind == Kind::Hash) {
                if (leftmostDigit < 0)
                    leftmostDigit = int(i);
                if (boSeenZero)
                    ++minIntegerDigits;
            }
        }
        for (const Token &t : fractionPart) {
            if (t.kind == Kind::Zero || t.kind == Kind::Hash)
                ++decimals;
            if (t.kind == Kind::Zero)
                minDecimals = decimals;
        }
    }

    QString Render(Amount nValue) const
    {
        const int kept = std::min(decimals, Amount::kDecimals);
        const Amount rounded = nValue.RoundedTo(kept);
        const UInt128 mag = Magnitude(rounded.Units());

        char16_t whole[48];
        int nWhole = ReversedDigits(mag / Amount::kUnitsPerWhole, whole);
        while (nWhole < minIntegerDigits && nWhole < int(std::size(whole)))
            whole[nWhole++] = u'0';
        // The fraction's digits: the four kept ones, then zeros.
        char16_t four[Amount::kDecimals];
        int units = int(mag % Amount::kUnitsPerWhole);
        for (int i = Amount::kDecimals - 1; i >= 0; --i, units /= 10)
            four[i] = char16_t(u'0' + units % 10);
        auto fractionDigit = [&](int i) { return i < kept ? four[i] : u'0'; };
        int nFractionShown = decimals;
        while (nFractionShown > minDecimals && fractionDigit(nFractionShown - 1) == u'0')
            --nFractionShown;

        // The integer part is laid out from the right, so that surplus digits land
        // before the leftmost digit position and groups count from the point.
        QVarLengthArray<char16_t, 64> reversed;
        int nDigit = 0; // digits of whole written so far, from the right
        auto writeDigit = [&]() {
            if (grouping && nDigit > 0 && nDigit % 3 == 0)
                for (qsizetype i = group.size() - 1; i >= 0; --i)
                    reversed.append(group[i].unicode());
            reversed.append(whole[nDigit++]);
        };
        if (leftmostDigit < 0)
            while (nDigit < nWhole)
                writeDigit();
        for (int i = int(integerPart.size()) - 1; i >= 0; --i) {
            const Token &t = integerPart[size_t(i)];
            if (t.kind == Kind::Literal) {
                reversed.append(t.ch);
            } else if (t.kind != Kind::Comma) {
                if (i == leftmostDigit) {
                    while (nDigit < nWhole)
                        writeDigit();
                } else if (nDigit < nWhole) {
                    writeDigit();
                }
            }
        }
        QString sOut;
        sOut.reserve(reversed.size() + point.size() + qsizetype(fractionPart.size()) + 1);
        if (rounded.Units() < 0)
            sOut += u'-';
        for (qsizetype i = reversed.size() - 1; i >= 0; --i)
            sOut += QChar(reversed[i]);
        if (nFractionShown > 0)
            sOut += point;
        int nPosition = 0;
        for (const Token &t : fractionPart) {
            if (t.kind == Kind::Literal) {
                sOut += QChar(t.ch);
            } else if (t.kind != Kind::Comma) {
                if (nPosition < nFractionShown)
                    sOut += QChar(fractionDigit(nPosition));
                ++nPosition;
            }
        }
        return sOut;
    }
};

NumberPattern::NumberPattern(const QString &sPattern, const QLocale &aLocale)
    : FData(std::make_shared<const Data>(sPattern, aLocale))
{
}

const QString &NumberPattern::Pattern() const
{
    return FData->pattern;
}

int NumberPattern::Decimals() const
{
    return std::min(FData->decimals, Amount::kDecimals);
}

QString NumberPattern::Format(Amount nValue) const
{
    if (FData->pattern.isEmpty())
        return FormatGeneral(nValue, FData->locale);
    return FData->Render(nValue);
}

std::optional<Amount> Amount::FromUnits128(AmountUnits nUnits)
{
    if (nUnits > kMax || nUnits < -kMax)
        return std::nullopt;
    Amount a;
    a.FUnits = nUnits;
    return a;
}

std::optional<Amount> Amount::FromWhole(qint64 nWhole)
{
    return FromUnits128(AmountUnits(nWhole) * kUnitsPerWhole);
}

std::optional<Amount> Amount::FromDouble(double nValue)
{
    return ScaledFromDouble(nValue, kDecimals);
}

std::optional<Amount> Amount::Parse(const QString &sText, const QLocale &aLocale, bool *pboOutOfRange)
{
    if (pboOutOfRange)
        *pboOutOfRange = false;
    const auto units = ReadDecimal(QStringView(sText).trimmed(), aLocale.decimalPoint(), aLocale.negativeSign(),
                                   aLocale.positiveSign(), kDecimals, pboOutOfRange);
    if (!units)
        return std::nullopt;
    return FromUnits128(*units);
}

std::optional<Amount> Amount::Quotient(Amount nNumerator, Amount nDenominator, int nDecimals, qint64 nFactor)
{
    return RoundedRatio(Int256::Product(nNumerator.FUnits, 1), Int256::Product(nDenominator.FUnits, 1), nFactor,
                        nDecimals);
}

std::optional<Amount> Amount::Change(Amount a, Amount b, Amount c, Amount d, int nDecimals)
{
    // (a/b - c/d) / (c/d) = (a·d - c·b) / (c·b): no quotient is taken before the last.
    if (b.IsZero() || c.IsZero() || d.IsZero())
        return std::nullopt;
    const Int256 cb = Int256::Product(c.FUnits, b.FUnits);
    return RoundedRatio(Int256::Product(a.FUnits, d.FUnits) - cb, cb, 100, nDecimals);
}

Amount Amount::RoundedTo(int nDecimals) const
{
    nDecimals = std::clamp(nDecimals, 0, kDecimals);
    if (nDecimals == kDecimals)
        return *this;
    const UInt128 mag = Magnitude(FUnits);
    if (mag <= UInt128(std::numeric_limits<qint64>::max())) {
        // The common case, without 128-bit division.
        const quint64 divisor = quint64(kPow10[kDecimals - nDecimals]);
        const quint64 small = quint64(mag);
        const quint64 rounded = (small / divisor + (small % divisor * 2 >= divisor ? 1 : 0)) * divisor;
        Amount a;
        a.FUnits = FUnits < 0 ? -AmountUnits(rounded) : AmountUnits(rounded);
        return a;
    }
    const UInt128 divisor = UInt128(kPow10[kDecimals - nDecimals]);
    const UInt128 rounded = RoundHalfAway(mag / divisor, mag % divisor, divisor) * divisor;
    // Only the very ends of the range can round past it.
    return FromUnits128(FromMagnitude(FUnits < 0, rounded).value_or(FUnits < 0 ? -kMax : kMax)).value_or(Amount());
}

Amount operator+(Amount a, Amount b)
{
    return Amount::FromUnits128(std::clamp(a.FUnits + b.FUnits, -kMax, kMax)).value_or(Amount());
}

Amount operator-(Amount a, Amount b)
{
    return Amount::FromUnits128(std::clamp(a.FUnits - b.FUnits, -kMax, kMax)).value_or(Amount());
}

QString FormatNumber(const QString &sPattern, Amount nValue, const QLocale &aLocale)
{
    return NumberPattern(sPattern, aLocale).Format(nValue);
}

QString FormatNumber(const QString &sPattern, double nValue, const QLocale &aLocale)
{
    if (sPattern.isEmpty()) {
        const auto a = Amount::FromDouble(nValue);
        return a ? FormatGeneral(*a, aLocale) : QString();
    }
    const NumberPattern p(sPattern, aLocale);
    // Rounding straight to the shown decimals: rounding to four first could round a
    // value that lies below a half up to one.
    const auto a = ScaledFromDouble(nValue, p.Decimals());
    return a ? p.Format(*a) : QString();
}

int PatternDecimals(const QString &sPattern)
{
    return NumberPattern(sPattern, QLocale::c()).Decimals();
}

QString FormatGeneral(Amount nValue, const QLocale &aLocale)
{
    constexpr int kSignificant = 15;
    const UInt128 whole = Magnitude(nValue.Units()) / Amount::kUnitsPerWhole;
    if (whole != 0) {
        const int nWholeDigits = int(DigitsOf(whole).size());
        if (nWholeDigits + Amount::kDecimals > kSignificant)
            nValue = nValue.RoundedTo(std::max(0, kSignificant - nWholeDigits));
    }
    const UInt128 mag = Magnitude(nValue.Units());
    QString sOut;
    if (nValue.Units() < 0)
        sOut += u'-';
    sOut += DigitsOf(mag / Amount::kUnitsPerWhole);
    QString sFraction = DigitsOf(mag % Amount::kUnitsPerWhole).rightJustified(Amount::kDecimals, u'0');
    while (!sFraction.isEmpty() && sFraction.back() == u'0')
        sFraction.chop(1);
    if (!sFraction.isEmpty())
        sOut += aLocale.decimalPoint() + sFraction;
    return sOut;
}
