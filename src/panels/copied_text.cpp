/*
 * Guards texts that a spreadsheet could run as formulas and flattens clipboard fields to one line,
 * with numbers exempt from the guard.
 */
#include "panels/copied_text.h"

bool LooksLikeFormula(QStringView sText)
{
    if (sText.isEmpty())
        return false;
    if (sText.front() == u'\t' || sText.front() == u'\r')
        return true;
    for (QChar c : sText) {
        if (c.isSpace())
            continue;
        switch (c.unicode()) {
        case u'=':
        case u'+':
        case u'-':
        case u'@':
        case u'\uFF1D': // full-width =
        case u'\uFF0B': // full-width +
        case u'\uFF0D': // full-width -
        case u'\uFF20': // full-width @
            return true;
        default:
            return false;
        }
    }
    // Reached only by text made of blanks alone, such as two spaces.
    return false;
}

QString FormulaGuarded(const QString &sText)
{
    return LooksLikeFormula(sText) ? u'\'' + sText : sText;
}

QString CopiedField(const QString &sText, bool boNumber)
{
    // Guarding comes first: flattening would turn a leading tab into a blank and hide it from the
    // check.
    QString sField = boNumber ? sText : FormulaGuarded(sText);
    for (QChar &c : sField)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return sField;
}
