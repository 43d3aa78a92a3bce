#pragma once
// Clean-up rules for what an administrator types into the store and user entry forms.
// Core only: src/admin/edit_validation.h attaches them to line edits.

#include <QString>

class QObject;

// The shape of a text handler: it receives the control that sent the event and the edit's
// text, and replaces the text with its cleaned form.
using TcvTextHandler = void (*)(QObject *Sender, QString &Text);

// Class-level operations only; the regional parameters come from TcvInternationalFormats.
// Letters and digits are Unicode letters and decimal digits, taken per code point.
class TcvValidation
{
public:
    TcvValidation() = delete;

    // Keeps letters and digits only, then upper-cases: "ab-12 c" becomes "AB12C";
    // punctuation alone becomes "".
    static void ValidateCode(QObject *Sender, QString &Text);
    // Upper-cases the whole text with Unicode's full mapping ("straße" gives "STRASSE"),
    // the same in every locale (a Turkish "i" gives "I").
    static void MakeUppercase(QObject *Sender, QString &Text);
    // Text = WordCaps(Text).
    static void MakeWordCap(QObject *Sender, QString &Text);
    // Text = FormatPhone(Text).
    static void ValidatePhone(QObject *Sender, QString &Text);

    // Capital initials, unless the text holds an upper-case letter already (then the
    // typist's capitals win and the text is returned as it is). A letter or digit opens a
    // word after anything but a letter, digit or apostrophe: "o'neil" gives "O'neil",
    // "3rd avenue" gives "3rd Avenue", "mary-jane" gives "Mary-Jane". Each initial is
    // upper-cased on its own, so the text keeps its length.
    static QString WordCaps(const QString &Text);

    // Lays out a phone number that has the expected digits; anything else is returned as
    // typed. The number is the leading run of digits and separators (blanks, "-", ".",
    // "(", ")", "/", "+"); a leading 1 before PhoneDigits digits is dropped. PhoneDigits
    // digits give "(abc) def-ghij", PhoneDigits - 3 give "abc-defg". What follows the
    // number (an extension) is kept as typed, a blank apart: "1-800-555-1234 x12" gives
    // "(800) 555-1234 x12". Applied to its own output it gives the same text again.
    static QString FormatPhone(const QString &Text);

    // One "@"; a non-empty local part; a domain of at least 3 characters with a "." that has
    // at least two characters after it; only A-Z, a-z, 0-9, "-", "." and "_" on either side,
    // and "+" in the local part ("name+tag@example.com").
    static bool IsValidEmail(const QString &Value);

    // Empty when sText fits a field nWidth characters wide (nWidth 0: no limit); otherwise
    // the message naming the field, for the form's list of validation problems.
    static QString CheckWidth(const QString &sFieldName, const QString &sText, int nWidth);
};
