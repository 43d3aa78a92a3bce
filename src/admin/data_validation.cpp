#include "admin/data_validation.h"

#include "admin/international_formats.h"

#include <QChar>

#include <algorithm>
#include <string>

namespace {

bool isLetterOrDigit(char32_t c)
{
    return QChar::isLetter(c) || QChar::isDigit(c);
}

bool isEmailChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-'
           || u == u'.' || u == u'_';
}

bool allEmailChars(QStringView text)
{
    for (const QChar c : text)
        if (!isEmailChar(c))
            return false;
    return true;
}

} // namespace

void TcvValidation::ValidateCode(QObject *, QString &Text)
{
    std::u32string kept;
    for (const char32_t c : Text.toStdU32String())
        if (isLetterOrDigit(c))
            kept += c;
    Text = TcvInternationalFormats::Locale().toUpper(QString::fromStdU32String(kept));
}

void TcvValidation::MakeUppercase(QObject *, QString &Text)
{
    Text = TcvInternationalFormats::Locale().toUpper(Text);
}

void TcvValidation::MakeWordCap(QObject *, QString &Text)
{
    Text = WordCaps(Text);
}

void TcvValidation::ValidatePhone(QObject *, QString &Text)
{
    Text = FormatPhone(Text);
}

QString TcvValidation::WordCaps(const QString &Text)
{
    std::u32string chars = Text.toStdU32String();
    for (const char32_t c : chars)
        if (QChar::isUpper(c))
            return Text;

    bool wordStart = true;
    for (char32_t &c : chars) {
        if (isLetterOrDigit(c)) {
            if (wordStart)
                c = QChar::toUpper(c);
            wordStart = false;
        } else if (c != U'\'') {
            wordStart = true;
        }
    }
    return QString::fromStdU32String(chars);
}

QString TcvValidation::FormatPhone(const QString &Text)
{
    if (Text.isEmpty())
        return Text;
    const std::u32string chars = Text.toStdU32String();
    const std::size_t n = std::min(chars.size(), std::size_t(std::max(0, TcvInternationalFormats::PhoneDigits())));
    for (std::size_t i = 0; i < n; ++i)
        if (QChar::isLetter(chars[i]))
            return Text;

    std::u32string digits;
    for (std::size_t i = 0; i < n; ++i)
        if (QChar::isDigit(chars[i]))
            digits += chars[i];
    digits += chars.substr(n);

    // Counted in code points; substr takes what is there past the end.
    const auto piece = [&digits](std::size_t from, std::size_t count = std::u32string::npos) {
        return QString::fromStdU32String(from < digits.size() ? digits.substr(from, count) : std::u32string());
    };
    if (digits.size() < 4)
        return QString::fromStdU32String(digits);
    if (digits.size() <= 7)
        return piece(0, 3) + u'-' + piece(3, 4);
    QString laidOut = u'(' + piece(0, 3) + u") " + piece(3, 3) + u'-' + piece(6, 4);
    if (digits.size() > n)
        laidOut += u' ' + piece(n);
    return laidOut;
}

bool TcvValidation::IsValidEmail(const QString &Value)
{
    const qsizetype at = Value.indexOf(u'@');
    if (at < 0)
        return false;
    const QStringView local = QStringView(Value).left(at);
    const QStringView domain = QStringView(Value).mid(at + 1);
    if (local.isEmpty() || domain.size() < 3)
        return false;
    const qsizetype dot = domain.indexOf(u'.');
    if (dot < 0 || domain.size() - dot - 1 < 2)
        return false;
    return allEmailChars(local) && allEmailChars(domain);
}

QString TcvValidation::CheckWidth(const QString &sFieldName, const QString &sText, int nWidth)
{
    if (nWidth <= 0 || sText.size() <= nWidth)
        return {};
    return QStringLiteral("%1 may hold at most %2 characters.").arg(sFieldName).arg(nWidth);
}
