/*
 * Checks the text rules in two stages: first as plain functions over tables of input and expected
 * output, then attached to line edits that receive keystrokes, commits and pasted text. The tables
 * settle what a rule makes of a text; the edit tests build on that and settle when the rule runs
 * and how it gets along with the width of a field. The locale is state shared by the whole run, so
 * a test that changes it has to set it back to en_US.
 */
#include "admin/data_validation.h"
#include "admin/edit_validation.h"
#include "admin/international_formats.h"
#include "admin/store_entry.h"
#include "platform/mem_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The handler rewrites its argument in place, so it gets a copy here. It also gets null as its
// first argument, so only handlers that work without one can be run this way.
QString Cleaned(TcvTextHandler handler, const QString &text)
{
    QString result = text;
    handler(nullptr, result);
    return result;
}

} // namespace

// Qt Test runs the slots in the order declared, and a slot with a _data partner once for each row
// of that partner.
class tst_Validation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void textHandlers_data();
    void textHandlers();
    void upperCasing_ignoresTheLocale_data();
    void upperCasing_ignoresTheLocale();
    void formatPhone_data();
    void formatPhone();
    void isValidEmail_data();
    void isValidEmail();
    void checkWidth();
    void editCode_cleanedWhileTypingCursorKept();
    void editCommit_onlyWhatTheUserChanged();
    void editCommit_neverCutsAtTheFieldWidth();
    void editPaste_cleanedBeforeCutToWidth_data();
    void editPaste_cleanedBeforeCutToWidth();
};

void tst_Validation::initTestCase()
{
    TcvInternationalFormats::Setup(QLocale(u"en_US"_s));
    // The phone rows rely on ten expected digits. A failure in this function keeps Qt Test from
    // running the tests at all.
    QCOMPARE(TcvInternationalFormats::PhoneDigits(), 10);
    QCOMPARE(QLocale().name(), u"en_US"_s); // the default locale of the run follows
}

// Runs after failed tests too, when a locale row may have returned before its own reset.
void tst_Validation::cleanupTestCase()
{
    TcvInternationalFormats::Setup(QLocale(u"en_US"_s));
}

void tst_Validation::textHandlers_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    const auto row = [](const char *handler, const QString &input, const QString &output) {
        // addRow builds the tag from the format at once, so the temporary bytes behind qPrintable
        // live long enough.
        QTest::addRow("%s: %s", handler, qPrintable(input)) << QString::fromLatin1(handler) << input << output;
    };
    row("code", u"ab-12 c"_s, u"AB12C"_s);
    // Nothing survives the cleaning. QString compares null and empty as equal, so either result
    // passes.
    row("code", u"-./ !"_s, QString());
    row("code", u"über 7"_s, u"ÜBER7"_s);
    row("code", u"٣a"_s, u"٣A"_s); // any decimal digit counts, not only 0 to 9
    // The middle letter takes two UTF-16 units and comes through unchanged, while its neighbours
    // are upper-cased.
    row("code", u"a\U0001D41Bc"_s, u"A\U0001D41BC"_s); // a letter beyond 16 bits stays whole
    row("upper", u"ny"_s, u"NY"_s);
    row("upper", u"a-b c"_s, u"A-B C"_s);
    row("upper", u"straße"_s, u"STRASSE"_s); // linguistic casing over the whole text
    row("wordcap", QString(), QString());
    row("wordcap", u"main street"_s, u"Main Street"_s);
    // An apostrophe does not start a new word, and neither does the digit in "3rd" below; a hyphen
    // or a blank does.
    row("wordcap", u"o'neil"_s, u"O'neil"_s);
    row("wordcap", u"rue d'amour"_s, u"Rue D'amour"_s);
    row("wordcap", u"3rd avenue"_s, u"3rd Avenue"_s);
    row("wordcap", u"mary-jane"_s, u"Mary-Jane"_s);
    row("wordcap", u"  two  blanks"_s, u"  Two  Blanks"_s);
    row("wordcap", u"élan vital"_s, u"Élan Vital"_s);
    // "road" stays lower-case here: a text that already mixes in capitals comes back just as it
    // was typed.
    row("wordcap", u"McDonald road"_s, u"McDonald road"_s);
    row("wordcap", u"MAIN STREET"_s, u"MAIN STREET"_s);
    row("wordcap", u"straße 5"_s, u"Straße 5"_s); // one character at a time: the length stays
}

void tst_Validation::textHandlers()
{
    QFETCH(QString, handler);
    QFETCH(QString, input);
    QFETCH(QString, output);

    // Any name other than "code" and "upper" ends up at MakeWordCap, so a new handler needs its
    // own branch before its rows test it.
    const TcvTextHandler function = handler == u"code"    ? &TcvValidation::ValidateCode
                                    : handler == u"upper" ? &TcvValidation::MakeUppercase
                                                          : &TcvValidation::MakeWordCap;
    QCOMPARE(Cleaned(function, input), output);
    if (handler == u"wordcap")
        QCOMPARE(TcvValidation::WordCaps(input), output);
}

void tst_Validation::upperCasing_ignoresTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << u"en_US"_s;
    QTest::newRow("tr_TR") << u"tr_TR"_s; // where a locale's rule makes "i" the dotted "İ"
    QTest::newRow("az_AZ") << u"az_AZ"_s;
    QTest::newRow("lt_LT") << u"lt_LT"_s;
}

void tst_Validation::upperCasing_ignoresTheLocale()
{
    QFETCH(QString, locale);
    TcvInternationalFormats::Setup(QLocale(locale));
    QLocale::setDefault(QLocale(locale));
    // Under Turkish rules the "i" would become "İ" and the code would no longer match the stored
    // "CI1" form.
    QCOMPARE(Cleaned(&TcvValidation::ValidateCode, u"ci-1"_s), u"CI1"_s);
    QCOMPARE(Cleaned(&TcvValidation::MakeUppercase, u"il"_s), u"IL"_s);
    QCOMPARE(Cleaned(&TcvValidation::MakeUppercase, u"straße"_s), u"STRASSE"_s);
    // Reached only when the comparisons pass, since a failing QCOMPARE returns from the function.
    TcvInternationalFormats::Setup(QLocale(u"en_US"_s));
}

void tst_Validation::formatPhone_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    const auto row = [](const char *name, const QString &input, const QString &output) {
        QTest::newRow(name) << input << output;
    };
    row("empty", QString(), QString());
    row("two digits", u"12"_s, u"12"_s);
    row("seven digits", u"1234567"_s, u"123-4567"_s);
    row("seven with separators", u"123 45.67"_s, u"123-4567"_s);
    row("ten digits", u"1234567890"_s, u"(123) 456-7890"_s);
    row("ten with dots", u"123.456.7890"_s, u"(123) 456-7890"_s);
    row("ten with dashes", u"123-456-7890"_s, u"(123) 456-7890"_s);
    row("ten with spaced dashes", u"555 - 123 - 4567"_s, u"(555) 123-4567"_s);
    row("already laid out", u"(123) 456-7890"_s, u"(123) 456-7890"_s);
    // Eleven digits with a 1 in front: dropping it leaves the ten that get the bracketed layout.
    row("leading 1 dropped", u"1-800-555-1234"_s, u"(800) 555-1234"_s);
    row("leading +1 dropped", u"+1 (800) 555-1234"_s, u"(800) 555-1234"_s);
    row("leading 1 without separators", u"18005551234"_s, u"(800) 555-1234"_s);
    row("closing bracket after the number", u"123-456-7890)"_s, u"(123) 456-7890"_s);
    // Only the expected digits are laid out; anything else stays as typed.
    row("area code alone", u"(123)"_s, u"(123)"_s);
    row("four digits", u"1234"_s, u"1234"_s);
    row("eight digits", u"12345678"_s, u"12345678"_s);
    row("eleven digits, no leading 1", u"28005551234"_s, u"28005551234"_s);
    row("twelve digits", u"123456789012"_s, u"123456789012"_s);
    row("international", u"+44 20 7946 0958"_s, u"+44 20 7946 0958"_s);
    // Only four digits come before the letters, which is neither a local nor a full number, so no
    // layout applies.
    row("letters in the number", u"1-800-FLOWERS"_s, u"1-800-FLOWERS"_s);
    // An extension stays as typed, one blank after the number.
    row("extension after a blank", u"1234567890 x12"_s, u"(123) 456-7890 x12"_s);
    // The blank is inserted, so the text grows from 13 to 18 characters.
    row("extension without a blank", u"1234567890ext"_s, u"(123) 456-7890 ext"_s);
    row("extension of a long-distance number", u"1 800 555 1234 x 22"_s, u"(800) 555-1234 x 22"_s);
    row("extension of a local number", u"555-1234 x5"_s, u"555-1234 x5"_s);
}

void tst_Validation::formatPhone()
{
    QFETCH(QString, input);
    QFETCH(QString, output);

    QCOMPARE(TcvValidation::FormatPhone(input), output);
    QCOMPARE(Cleaned(&TcvValidation::ValidatePhone, input), output);
    // An edit may be committed again after a small change, so a finished layout must survive a
    // second pass. The rows that stay as typed are held to this too.
    QCOMPARE(TcvValidation::FormatPhone(output), output); // laying it out again changes nothing
}

void tst_Validation::isValidEmail_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");

    const auto row = [](const QString &address, bool valid) {
        // The address goes through "%s", so a percent sign in it could not act as a format.
        QTest::addRow("%s", address.isEmpty() ? "empty" : qPrintable(address)) << address << valid;
    };
    row(u"a@b.co"_s, true);
    row(u"first.last@mail.example.com"_s, true);
    row(u"A_b-9@x-y.ORG"_s, true);
    row(u"a@.co"_s, true); // a domain that starts with its dot passes
    row(u"a@b.c"_s, false); // one letter after the dot
    row(QString(), false);
    row(u"ab.co"_s, false);
    row(u"@b.co"_s, false);
    row(u"a@bc"_s, false);
    row(u"a@b"_s, false);
    row(u"a@bcd"_s, false);
    row(u"a@@b.co"_s, false);
    row(u"a@b@c.co"_s, false);
    row(u"a b@c.co"_s, false);
    row(u"a+b@c.co"_s, true);
    row(u"name+tag@example.com"_s, true);
    row(u"a@b+c.co"_s, false); // a plus sign in the domain still fails
    // The trailing blank is not trimmed before the check, so it makes the address invalid.
    row(u"a@b.co "_s, false);
    row(u"zoë@b.co"_s, false);
}

void tst_Validation::isValidEmail()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(TcvValidation::IsValidEmail(address), valid);
}

void tst_Validation::checkWidth()
{
    // An empty result means the text fits. The limit is inclusive, 30 of 30 passes and 31 does
    // not, and a width of 0 means no limit.
    QCOMPARE(TcvValidation::CheckWidth(u"Name"_s, QString(30, u'x'), 30), QString());
    QCOMPARE(TcvValidation::CheckWidth(u"Name"_s, QString(31, u'x'), 30), u"Name may hold at most 30 characters."_s);
    QCOMPARE(TcvValidation::CheckWidth(u"Panels"_s, QString(5000, u'x'), 0), QString());
}

void tst_Validation::editCode_cleanedWhileTypingCursorKept()
{
    QLineEdit edCode;
    EditValidation::Attach(&edCode, &TcvValidation::ValidateCode, TcvValidateOn::ChangeAndCommit);
    edCode.show();
    QTest::keyClicks(&edCode, u"ab-1"_s);
    QCOMPARE(edCode.text(), u"AB1"_s);
    QCOMPARE(edCode.cursorPosition(), 3);

    edCode.setCursorPosition(1);
    // From "AB1" with the cursor at 1, "x" gives "AXB1" and cursor 2. The hyphen then goes in at 2
    // and is removed again, and the cursor must not jump to the end.
    QTest::keyClicks(&edCode, u"x-"_s);
    QCOMPARE(edCode.text(), u"AXB1"_s);
    QCOMPARE(edCode.cursorPosition(), 2);

    // A pasted text is a change too; a programmatic one is left alone.
    edCode.selectAll();
    edCode.insert(u"st 17!"_s);
    QCOMPARE(edCode.text(), u"ST17"_s);
    edCode.setText(u"loaded-1"_s);
    QCOMPARE(edCode.text(), u"loaded-1"_s);
}

void tst_Validation::editCommit_onlyWhatTheUserChanged()
{
    // CommitEdits is given the form rather than an edit, so both edits are children of it; the
    // form also deletes them.
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edName = new QLineEdit(&form);
    auto *edPhone = new QLineEdit(&form);
    layout->addWidget(edName);
    layout->addWidget(edPhone);
    EditValidation::Attach(edName, &TcvValidation::MakeWordCap, TcvValidateOn::Commit);
    EditValidation::Attach(edPhone, &TcvValidation::ValidatePhone, TcvValidateOn::Commit);
    form.show();

    QTest::keyClicks(edName, u"main street"_s);
    QCOMPARE(edName->text(), u"main street"_s); // not while typing
    QTest::keyClick(edName, Qt::Key_Return);
    QCOMPARE(edName->text(), u"Main Street"_s);

    // A Save from a tool button commits what is being typed.
    QTest::keyClicks(edPhone, u"1234567890"_s);
    EditValidation::CommitEdits(&form);
    QCOMPARE(edPhone->text(), u"(123) 456-7890"_s);

    // A loaded text is not reworked by passing through, nor by a commit before any change.
    edPhone->setText(u"(123) 456-7890  x12"_s);
    edName->setText(u"lower case loaded"_s);
    // Both edits were typed in earlier, so this shows that loading a text ends their changed
    // state. A rework would be visible: the phone would lose one of its two blanks and the name
    // would gain capitals.
    EditValidation::CommitEdits(&form);
    QCOMPARE(edPhone->text(), u"(123) 456-7890  x12"_s);
    QCOMPARE(edName->text(), u"lower case loaded"_s);
}

void tst_Validation::editCommit_neverCutsAtTheFieldWidth()
{
    MemTable store;
    store.addField(u"Code"_s, FieldType::String, 10);
    store.addField(u"Phone"_s, FieldType::String, 20);
    store.addField(u"Panels"_s, FieldType::Memo);
    QLineEdit edCode;
    QLineEdit edPhone;
    QLineEdit edPanels;
    EditValidation::LimitToField(&edCode, store, u"Code"_s);
    EditValidation::LimitToField(&edPhone, store, u"Phone"_s);
    EditValidation::LimitToField(&edPanels, store, u"Panels"_s);
    QCOMPARE(edCode.maxLength(), 10);
    QCOMPARE(edPhone.maxLength(), 20);
    // A memo has no width, so its edit keeps the default limit of a new QLineEdit.
    QCOMPARE(edPanels.maxLength(), QLineEdit().maxLength());
    // An unknown field name throws instead of quietly leaving the edit without a limit.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, EditValidation::LimitToField(&edCode, store, u"Nope"_s));

    // Typing stops at the width.
    QTest::keyClicks(&edCode, u"ABCDEFGHIJKL"_s);
    QCOMPARE(edCode.text(), u"ABCDEFGHIJ"_s);

    // A layout that would outgrow the width keeps what was typed; one that fits is applied.
    EditValidation::Attach(&edPhone, &TcvValidation::ValidatePhone, TcvValidateOn::Commit);
    // These 17 characters would become "(123) 456-7890 x12345", which is 21 and over the width of
    // 20. Applying the layout would cut the extension, so it is not applied.
    QTest::keyClicks(&edPhone, u"1234567890 x12345"_s);
    QTest::keyClick(&edPhone, Qt::Key_Return);
    QCOMPARE(edPhone.text(), u"1234567890 x12345"_s);
    edPhone.clear();
    // Laid out, this one takes 17 characters and fits.
    QTest::keyClicks(&edPhone, u"1234567890 x1"_s);
    QTest::keyClick(&edPhone, Qt::Key_Return);
    QCOMPARE(edPhone.text(), u"(123) 456-7890 x1"_s);

    // An edit with handlers stops typing at the width too, whichever came first.
    QLineEdit edCodeCleaned;
    EditValidation::Attach(&edCodeCleaned, &TcvValidation::ValidateCode, TcvValidateOn::ChangeAndCommit);
    EditValidation::LimitToField(&edCodeCleaned, store, u"Code"_s);
    // The hyphen is removed as it is typed and uses up no place, so ten letters still fit.
    QTest::keyClicks(&edCodeCleaned, u"ab-cdefghijkl"_s);
    QCOMPARE(edCodeCleaned.text(), u"ABCDEFGHIJ"_s);
    edCodeCleaned.setCursorPosition(2);
    // The edit is full. If the letter went in and the text were cut afterwards, the "J" at the end
    // would be lost.
    QTest::keyClicks(&edCodeCleaned, u"z"_s);
    QCOMPARE(edCodeCleaned.text(), u"ABCDEFGHIJ"_s);
    QCOMPARE(edCodeCleaned.cursorPosition(), 2);
}

void tst_Validation::editPaste_cleanedBeforeCutToWidth_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("before"); // what the edit holds, all of it selected
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");

    // The pasted text has 21 characters. Cut to 20 first, it would lose the last digit of the
    // extension; laid out first, it needs 18 and stays whole.
    QTest::newRow("phone laid out to fit") << u"edPhone"_s << QString() << u"+1 (800) 555-1234 x12"_s
                                           << u"(800) 555-1234 x12"_s;
    // Still 21 characters after the layout, so the cut comes last and leaves "ext 9".
    QTest::newRow("phone over a number") << u"edPhone"_s << u"(217) 555-1001"_s << u"1.800.555.1234 ext 99"_s
                                         << u"(800) 555-1234 ext 99"_s.left(20);
    // Fits as pasted, so the paste does not lay it out.
    QTest::newRow("phone short enough") << u"edPhone"_s << QString() << u"1-800-555-1234"_s << u"1-800-555-1234"_s;
    // Ten letters and digits remain of 14 characters. Cutting first would leave "ab-12-cd-3" and
    // so only "AB12CD3".
    QTest::newRow("code cleaned to fit") << u"edCode"_s << QString() << u"ab-12-cd-34-ef"_s << u"AB12CD34EF"_s;
    QTest::newRow("code still too long") << u"edCode"_s << QString() << u"abcdefghijklmno"_s << u"ABCDEFGHIJ"_s;
    QTest::newRow("state upper-cased") << u"edState"_s << QString() << u"il"_s << u"il"_s;
}

void tst_Validation::editPaste_cleanedBeforeCutToWidth()
{
    QFETCH(QString, edit);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, result);

    // The store entry's own edits, wired as the form wires them.
    TfrStoreEntry entry(nullptr);
    auto *target = entry.findChild<QLineEdit *>(edit);
    QVERIFY(target);
    target->setText(before);
    // With everything selected, the paste replaces the old text instead of adding to it.
    target->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    // Makes sure the platform's clipboard took the text, so that a failure below points at the
    // edit.
    QCOMPARE(QGuiApplication::clipboard()->text(), pasted);
    target->paste();
    QCOMPARE(target->text(), result);
    // setText cleared the modified flag, so it is the paste that must have set it, even where the
    // text was rewritten on the way in.
    QVERIFY(target->isModified());
}

// Line edits and the clipboard need an application object, which this main creates before the
// tests run.
QTEST_MAIN(tst_Validation)
#include "tst_validation.moc"
