#pragma once
// The regional parameters of the entry forms' validation, fixed once at program start
// before the first window exists. Core only.

#include <QLocale>

class TcvInternationalFormats
{
public:
    TcvInternationalFormats() = delete;

    // Fixes the parameters for the run: the phone layout (a three-digit area code in
    // parentheses, a three-digit exchange, a hyphen, a four-digit line number, an optional
    // extension) with its PhoneDigits, and the locale of the run, which also becomes the
    // default QLocale. Upper-casing does not follow it (see TcvValidation). Calling it again
    // (tests do, with other locales) fixes them anew.
    static void Setup(const QLocale &aLocale = QLocale::system());

    // Leading characters of a phone entry that are examined and cleaned: 10.
    static int PhoneDigits();
    // The locale fixed by Setup; the default QLocale before it has run.
    static QLocale Locale();
};
