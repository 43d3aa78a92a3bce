#pragma once
// Text as it leaves the program for a spreadsheet: copied to the clipboard or written
// into a CSV file. Every copy goes through here, so that none of them differ.
// Core only.

#include <QString>
#include <QStringView>

// A spreadsheet runs a text as a formula when its first non-blank character is "=",
// "+", "-" or "@" (or their full-width forms), and some do after a leading tab or CR.
// Numbers are never texts: a negative figure is written as a number and stays as it is.
bool LooksLikeFormula(QStringView sText);

// The text with a leading "'" when it looks like a formula; unchanged otherwise.
QString FormulaGuarded(const QString &sText);

// One field of tab-separated text on the clipboard: a text guarded as above, then its
// own tabs and line breaks as blanks so that the pasted table keeps its shape. A
// number's text (as shown, "-$1,234.50") is only flattened.
QString CopiedField(const QString &sText, bool boNumber);
