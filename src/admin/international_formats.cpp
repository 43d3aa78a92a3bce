/*
 * Keeps one set of regional parameters for the whole process in a static made on first use. Setup
 * overwrites it together with the default QLocale; before that, PhoneDigits already gives 10 and
 * Locale follows whatever the default QLocale is.
 */
#include "admin/international_formats.h"

namespace {

// The North American layout: area code, exchange and line number make ten digits.
constexpr int kPhoneDigits = 10;

struct RegionalFormats
{
    bool isSetUp = false;
    int phoneDigits = kPhoneDigits;
    QLocale locale;
};

RegionalFormats &formats()
{
    static RegionalFormats value;
    return value;
}

} // namespace

void TcvInternationalFormats::Setup(const QLocale &aLocale)
{
    RegionalFormats &f = formats();
    f.phoneDigits = kPhoneDigits;
    f.locale = aLocale;
    f.isSetUp = true;
    QLocale::setDefault(aLocale);
}

int TcvInternationalFormats::PhoneDigits()
{
    return formats().phoneDigits;
}

QLocale TcvInternationalFormats::Locale()
{
    const RegionalFormats &f = formats();
    return f.isSetUp ? f.locale : QLocale();
}
