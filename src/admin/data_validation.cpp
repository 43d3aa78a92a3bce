#include "admin/data_validation.h"

#include "admin/international_formats.h"

#include <QCoreApplication>
#include <QChar>

#include <algorithm>
#include <string>

namespace {

bool isLetterOrDigit(char32_t c)
{
    return QChar::isLetter(c) || QChar::isDigit(c);
}

// Between the digits of a phone number as people write it.
bool isPhoneSeparator(char32_t c)
{
    return QChar::isSpace(c) || c == U'-' || c == U'.' || c == U'(' || c == U')' || c == U'/' || c == U'+';
}

bool isEmailChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-'
           || u == u'.' || u == u'_';
}

bool allEmailChars(QStringView text, bool localPart)
{
    for (const QChar c : text)
        if (!isEmailChar(c) && !(localPart && c == u'+')) // "name+tag@" is a real address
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
    Text = QString::fromStdU32String(kept).toUpper();
}

void TcvValidation::MakeUppercase(QObject *, QString &Text)
{
    // Unicode's own mapping, whatever the user's locale: a Turkish "i" must not become "İ"
    // in a code the server and other users compare.
    Text = Text.toUpper();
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
    const std::size_t wanted = std::size_t(std::max(0, TcvInternationalFormats::PhoneDigits()));
    const std::size_t local = wanted > 3 ? wanted - 3 : 0; // without the area code
    const std::u32string chars = Text.toStdU32String();

    // The number is the leading run of digits and separators; it ends after its last digit.
    std::u32string digits;
    std::size_t end = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (QChar::isDigit(chars[i])) {
            digits += chars[i];
            end = i + 1;
        } else if (!isPhoneSeparator(chars[i])) {
            break;
        }
    }
    if (digits.size() == wanted + 1 && digits.front() == U'1')
        digits.erase(0, 1); // the long-distance prefix

    const auto piece = [&digits](std::size_t from, std::size_t count) {
        return QString::fromStdU32String(digits.substr(from, count));
    };
    QString laidOut;
    if (wanted >= 7 && digits.size() == wanted)
        laidOut = u'(' + piece(0, 3) + u") " + piece(3, 3) + u'-' + piece(6, wanted - 6);
    else if (local >= 4 && digits.size() == local)
        laidOut = piece(0, 3) + u'-' + piece(3, local - 3);
    else
        return Text; // not the expected digits: as typed

    // What follows the number (an extension, a note) stays as typed, a blank apart.
    const std::u32string rest = chars.substr(end);
    if (std::all_of(rest.begin(), rest.end(), isPhoneSeparator))
        return laidOut;
    if (!QChar::isSpace(rest.front()))
        laidOut += u' ';
    return laidOut + QString::fromStdU32String(rest);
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
    return allEmailChars(local, true) && allEmailChars(domain, false);
}

QString TcvValidation::CheckWidth(const QString &sFieldName, const QString &sText, int nWidth)
{
    if (nWidth <= 0 || sText.size() <= nWidth)
        return {};
    return QCoreApplication::translate("Admin", "%1 may hold at most %2 characters.")
        .arg(QCoreApplication::translate("Admin", sFieldName.toUtf8().constData()))
        .arg(nWidth);
}
