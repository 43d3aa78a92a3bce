// Text on its way to a spreadsheet: which texts would run as formulas, and a copied
// field that keeps the pasted table's shape.

#include "panels/copied_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each test function runs once for every row of its _data partner, which Qt Test calls first.
// QTEST_APPLESS_MAIN creates no application object, so what is tested here has to work on plain
// strings.
class tst_CopiedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guard_data();
    void guard();
    void copiedField_data();
    void copiedField();
};

void tst_CopiedText::guard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("guarded");

    QTest::newRow("plain") << u"Main St"_s << u"Main St"_s;
    QTest::newRow("empty") << QString() << QString();
    // Looking past the blanks reaches the end without finding a sign, so nothing is put in front.
    QTest::newRow("blanks only") << u"   "_s << u"   "_s;
    QTest::newRow("= inside") << u"a=b"_s << u"a=b"_s;
    QTest::newRow("=") << u"=SUM(A1)"_s << u"'=SUM(A1)"_s;
    QTest::newRow("+") << u"+1"_s << u"'+1"_s;
    QTest::newRow("-") << u"-2+3"_s << u"'-2+3"_s;
    QTest::newRow("@") << u"@cmd"_s << u"'@cmd"_s;
    // A leading tab is enough by itself: the letter after it does not lift the guard.
    QTest::newRow("leading tab") << u"\tx"_s << u"'\tx"_s;
    QTest::newRow("leading CR") << u"\rx"_s << u"'\rx"_s;
    // The quote goes before the blanks, not next to the sign, so it is the first character of the
    // field.
    QTest::newRow("= after blanks") << u"  =1+1"_s << u"'  =1+1"_s;
    QTest::newRow("@ after a line break") << u"\n@x"_s << u"'\n@x"_s;
    QTest::newRow("- after no-break space") << u"\u00A0-1"_s << u"'\u00A0-1"_s;
    QTest::newRow("+ after ideographic space") << u"\u3000+1"_s << u"'\u3000+1"_s;
    QTest::newRow("full-width =") << u"\uFF1D1+1"_s << u"'\uFF1D1+1"_s;
    QTest::newRow("full-width +") << u"\uFF0B1"_s << u"'\uFF0B1"_s;
    QTest::newRow("full-width -") << u"\uFF0D1"_s << u"'\uFF0D1"_s;
    QTest::newRow("full-width @") << u" \uFF20x"_s << u"' \uFF20x"_s;
    // The first character after the blanks decides; an = further on does not count.
    QTest::newRow("letter first, then =") << u" a=1"_s << u" a=1"_s;
}

void tst_CopiedText::guard()
{
    QFETCH(QString, text);
    QFETCH(QString, guarded);
    QCOMPARE(FormulaGuarded(text), guarded);
    // The same row checks both functions: a text looks like a formula exactly when guarding
    // changes it.
    QCOMPARE(LooksLikeFormula(text), guarded != text);
}

void tst_CopiedText::copiedField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<QString>("field");

    QTest::newRow("text") << u"Fries"_s << false << u"Fries"_s;
    // Each character becomes one blank, so \r\n leaves two between b and c.
    QTest::newRow("tabs and line breaks as blanks") << u"a\tb\r\nc\u2028d"_s << false << u"a b  c d"_s;
    QTest::newRow("formula guarded, then flattened") << u"\t=1"_s << false << u"' =1"_s;
    QTest::newRow("negative number as shown stays") << u"-$1,234.50"_s << true << u"-$1,234.50"_s;
    // The flag decides, not the text: a leading minus passes only in a cell marked as a number.
    QTest::newRow("negative number as text is guarded") << u"-5"_s << false << u"'-5"_s;
}

void tst_CopiedText::copiedField()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(QString, field);
    QCOMPARE(CopiedField(text, number), field);
}

QTEST_APPLESS_MAIN(tst_CopiedText)
#include "tst_copied_text.moc"
