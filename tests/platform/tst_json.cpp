/*
 * Checks the JSON reader and writer behind JsonValue: parseJson turns UTF-8 bytes into a value,
 * toCompactJson turns a value back into bytes, and the make functions build values without parsing
 * a document. Numbers are compared as text, never as doubles, because their exact digits have to
 * survive. Much of the malformed input goes through ExactText, which makes a read past the end
 * visible. Several tests go both ways, parsing what was written or writing what was parsed, so a
 * fault in one direction shows up in the other. Refusals are expected as JsonError.
 */
#include "platform/json.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The text in a heap block of exactly its own size, with no terminator after it, so
// that AddressSanitizer reports a read of even one byte past the end.
struct ExactText
{
    // The characters are copied into the block and view then points at it; view owns nothing and
    // is valid just as long as this object's bytes.
    explicit ExactText(const QByteArray &text)
        : bytes(std::make_unique<char[]>(static_cast<std::size_t>(text.size())))
    {
        std::copy(text.cbegin(), text.cend(), bytes.get());
        view = QByteArray::fromRawData(bytes.get(), text.size());
    }
    std::unique_ptr<char[]> bytes;
    QByteArray view;
};

} // namespace

class tst_Json : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbersKeepTheirText_data();
    void numbersKeepTheirText();
    void textOfEachKind_data();
    void textOfEachKind();
    void invalidTextIsRejected_data();
    void invalidTextIsRejected();
    void unicodeEscapes_data();
    void unicodeEscapes();
    void nestingIsLimited_data();
    void nestingIsLimited();
    void edgesOfTokensAndText_data();
    void edgesOfTokensAndText();
    void tenMegabyteReplyParses();
    void missingMembersAndElementsNameWhatIsMissing();
    void laterDuplicateMemberWins();
    void writerEscapesStrings_data();
    void writerEscapesStrings();
    void writerRoundTripsBuiltValues();
    void makeNumberRejectsNonNumbers_data();
    void makeNumberRejectsNonNumbers();
};

void tst_Json::numbersKeepTheirText_data()
{
    QTest::addColumn<QByteArray>("number");
    // Through a double, 7.0 would become 7, 0.10 would become 0.1 and the 30 digits would be
    // rounded.
    for (const char *n : {"7.0", "1234.5678", "0.10", "-0", "-0.0", "100", "1e5", "1E+2", "-1.5E-07",
                          "123456789012345678901234567890", "0.000000000000000000000000001",
                          // beyond any double: kept as text, only a conversion may refuse them
                          "1e309", "-1E+309", "1e-400", "1.5e99999999999", "-0.0e-0"})
        QTest::newRow(n) << QByteArray(n);
    // A 1 and 308 sevens make about 1.78e308, which a double still holds; its largest value is
    // about 1.80e308. The 309 nines of the next row come to about 1e309 and exceed it.
    QTest::newRow("309 digits") << "1" + QByteArray(308, '7');
    QTest::newRow("309 digits and a fraction") << "-" + QByteArray(309, '9') + ".25";
}

void tst_Json::numbersKeepTheirText()
{
    QFETCH(QByteArray, number);
    const ExactText text("{\"n\": " + number + " }");
    const JsonValue value = parseJson(text.view);
    const JsonValue &n = value.member(u"n");
    QVERIFY(n.isNumber());
    QCOMPARE(n.text(), QString::fromLatin1(number));
    QCOMPARE(value.toCompactJson(), "{\"n\":" + number + '}');
}

// text() gives a string without quotes and with its escapes resolved, a number or literal as
// written, and an array or object as compact JSON. The type tells the string "7.0" from the number
// 7.0, whose texts are equal.
void tst_Json::textOfEachKind_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<JsonValue::Type>("type");
    QTest::addColumn<QString>("text");

    QTest::newRow("string") << QByteArray(R"("Uptown Bistro")") << JsonValue::Type::String << u"Uptown Bistro"_s;
    QTest::newRow("digits as string") << QByteArray(R"("7.0")") << JsonValue::Type::String << u"7.0"_s;
    QTest::newRow("empty string") << QByteArray(R"("")") << JsonValue::Type::String << QString();
    QTest::newRow("escapes") << QByteArray(R"("a\"b\\c\/d\te")") << JsonValue::Type::String << u"a\"b\\c/d\te"_s;
    QTest::newRow("number") << QByteArray("7.0") << JsonValue::Type::Number << u"7.0"_s;
    QTest::newRow("true") << QByteArray("true") << JsonValue::Type::Bool << u"true"_s;
    QTest::newRow("false") << QByteArray(" false ") << JsonValue::Type::Bool << u"false"_s;
    QTest::newRow("null") << QByteArray("null") << JsonValue::Type::Null << u"null"_s;
    QTest::newRow("array") << QByteArray(R"([ 1.50, "a", null, [] ])") << JsonValue::Type::Array
                           << uR"([1.50,"a",null,[]])"_s;
    // b stands before a, so a container that sorts its names would fail.
    QTest::newRow("object keeps member order")
        << QByteArray(R"({ "b" : 1, "a" : {"Street 1": "x"} })") << JsonValue::Type::Object
        << uR"({"b":1,"a":{"Street 1":"x"}})"_s;
}

void tst_Json::textOfEachKind()
{
    QFETCH(QByteArray, json);
    QFETCH(JsonValue::Type, type);
    QFETCH(QString, text);
    const JsonValue value = parseJson(json);
    QCOMPARE(value.type(), type);
    QCOMPARE(value.text(), text);
}

// The rows fall into text that breaks the grammar, bytes that are not valid UTF-8, unpaired
// surrogates, and text cut off inside a token. For the last group the risk is a read past the end
// as much as a wrong result.
void tst_Json::invalidTextIsRejected_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << QByteArray("  \r\n");
    QTest::newRow("html page") << QByteArray("<html><body>Bad Gateway</body></html>");
    QTest::newRow("unclosed object") << QByteArray("{\"a\":1");
    QTest::newRow("trailing comma") << QByteArray("[1,]");
    QTest::newRow("missing colon") << QByteArray("{\"a\" 1}");
    QTest::newRow("leading zero") << QByteArray("01");
    QTest::newRow("bare decimal point") << QByteArray("1.");
    QTest::newRow("plus sign") << QByteArray("+1");
    QTest::newRow("NaN") << QByteArray("NaN");
    QTest::newRow("single quotes") << QByteArray("'a'");
    QTest::newRow("unknown escape") << QByteArray(R"("\x41")");
    QTest::newRow("raw control character") << QByteArray("\"a\nb\"");
    QTest::newRow("text after the value") << QByteArray("[1] x");
    QTest::newRow("two values") << QByteArray("{} {}");
    // The length 10 covers the braces, the NUL and 7 letters. It is given because a constructor
    // without it would stop at the NUL and see a valid {}.
    QTest::newRow("NUL after the value") << QByteArray("{}\0garbage", 10);
    QTest::newRow("invalid UTF-8") << QByteArray("\"\xff\"");
    // C0 AF is the slash, 2F, spread over two bytes; UTF-8 allows the shortest form alone.
    QTest::newRow("overlong UTF-8") << QByteArray("\"\xc0\xaf\"");
    // ED A0 80 would decode to U+D800, a surrogate, which UTF-8 may not encode.
    QTest::newRow("raw encoded surrogate") << QByteArray("\"\xed\xa0\x80\"");
    QTest::newRow("lone high surrogate escape") << QByteArray(R"("\ud83d")");
    QTest::newRow("lone low surrogate escape") << QByteArray(R"("\ude00")");
    QTest::newRow("reversed surrogates") << QByteArray(R"("\ude00\ud83d")");
    // Text that stops inside a token: nothing past the end may be read.
    QTest::newRow("ends in a 4-byte lead") << QByteArray("\"\xf1");
    QTest::newRow("ends in a 3-byte sequence") << QByteArray("\"\xe2\x82");
    QTest::newRow("ends in a 4-byte sequence") << QByteArray("[\"\xf0\x9f\x98");
    QTest::newRow("ends in a backslash") << QByteArray("\"a\\");
    QTest::newRow("ends in a \\u escape") << QByteArray("\"\\u00e");
    QTest::newRow("ends before the low surrogate") << QByteArray("\"\\ud83d\\u");
    QTest::newRow("ends in a string") << QByteArray("{\"a\":\"b");
    QTest::newRow("ends in a literal") << QByteArray("[tru");
    QTest::newRow("ends in an exponent") << QByteArray("[1e+");
    QTest::newRow("ends after a name") << QByteArray("{\"a\"");
    QTest::newRow("ends after a comma") << QByteArray("[1,");
    QTest::newRow("lone minus") << QByteArray("-");
    QTest::newRow("5-byte lead") << QByteArray("\"\xf8\x88\x80\x80\x80\"");
    // F4 90 80 80 works out at U+110000, one past the largest code point.
    QTest::newRow("above U+10FFFF") << QByteArray("\"\xf4\x90\x80\x80\"");
    QTest::newRow("stray continuation byte") << QByteArray("\"\x80\"");
    QTest::newRow("non-ASCII outside a string") << QByteArray("[1,\xc3\xa9]");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf{}");
}

void tst_Json::invalidTextIsRejected()
{
    QFETCH(QByteArray, json);
    const ExactText text(json);
    QVERIFY_THROWS_EXCEPTION(JsonError, parseJson(text.view));
}

void tst_Json::unicodeEscapes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("latin") << QByteArray(R"("Caf\u00e9")") << u"Café"_s;
    QTest::newRow("upper-case hex") << QByteArray(R"("\u00C9")") << u"É"_s;
    QTest::newRow("surrogate pair") << QByteArray(R"("\ud83d\ude00")") << u"\U0001F600"_s;
    QTest::newRow("raw UTF-8") << QByteArray("\"M\xc3\xbcller \xf0\x9f\x98\x80\"") << u"Müller \U0001F600"_s;
    // The literal's length counts the NUL, so the expected text has three characters and a reader
    // that stops at the NUL fails.
    QTest::newRow("escaped NUL") << QByteArray(R"("a\u0000b")") << QString(u"a\0b"_s);
}

void tst_Json::unicodeEscapes()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    const JsonValue value = parseJson(json);
    QVERIFY(value.isString());
    QCOMPARE(value.text(), text);
    QCOMPARE(parseJson(value.toCompactJson()).text(), text);
}

// The limit of 512 is tested from both sides, for arrays and objects alike. The million levels
// show that the reader gives up at the limit; a recursion that followed the text down could use up
// the stack.
void tst_Json::nestingIsLimited_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("512 arrays") << 512 << QByteArray("[") << QByteArray("]") << true;
    QTest::newRow("513 arrays") << 513 << QByteArray("[") << QByteArray("]") << false;
    QTest::newRow("512 objects") << 512 << QByteArray(R"({"a":)") << QByteArray("}") << true;
    QTest::newRow("513 objects") << 513 << QByteArray(R"({"a":)") << QByteArray("}") << false;
    QTest::newRow("a million arrays") << 1'000'000 << QByteArray("[") << QByteArray("]") << false;
    QTest::newRow("a million unclosed") << 1'000'000 << QByteArray("[") << QByteArray() << false;
}

void tst_Json::nestingIsLimited()
{
    QFETCH(int, depth);
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    QFETCH(bool, accepted);
    const QByteArray json = open.repeated(depth) + "1" + close.repeated(depth);
    if (!accepted) {
        QVERIFY_THROWS_EXCEPTION(JsonError, parseJson(json));
        return;
    }
    const JsonValue value = parseJson(json);
    // The copy is written out, not the original, so a copy at full depth has to be complete.
    const JsonValue copy = value;
    QCOMPARE(copy.toCompactJson(), json);
}

// Where a reader that indexes tokens before it walks them could part from the grammar:
// a token's end, text around or after the root, a bracket that closes too early or
// never, escapes it decodes itself, the depth counted on the walk. An accepted text gives
// `compact`; a refused one a message holding `error`.
void tst_Json::edgesOfTokensAndText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("compact");
    QTest::addColumn<QByteArray>("error");

    // The two helpers fill the column that does not apply with an empty array; an empty error is
    // what later marks a row as accepted.
    const auto accepted = [](const char *name, const QByteArray &json, const QByteArray &compact) {
        QTest::newRow(name) << json << compact << QByteArray();
    };
    const auto refused = [](const char *name, const QByteArray &json, const char *error) {
        QTest::newRow(name) << json << QByteArray() << QByteArray(error);
    };
    accepted("root number, minus and exponent", "-1.5E-07", "-1.5E-07");
    accepted("root number between blanks", " \t-0.0e+0 \r\n", "-0.0e+0");
    accepted("numbers before a bracket and a blank", "[-1e5,2.50 ,-0]", "[-1e5,2.50,-0]");
    accepted("number before a brace", R"({"n":-12.5e+3})", R"({"n":-12.5e+3})");
    accepted("literals before brackets", "[true,false ,null]", "[true,false,null]");
    // The offsets count bytes from 0 and name the start of the bad token: false1 is reported at 0,
    // not at the digit at 5. In [nullnull] it is 1, just after the bracket.
    refused("literal glued to a digit at the root", "false1", "offset 0: Invalid value");
    refused("literal glued to a literal", "[nullnull]", "offset 1: Invalid value");
    refused("number glued to a letter", "[1x]", "offset 1: Invalid number \"1x\"");
    refused("minus alone", "[-]", "offset 1: Invalid number");
    // Here the offset is that of the first character after the finished value, blanks skipped: in
    // "1 2" that is the digit at 2.
    refused("second root scalar", "1 2", "offset 2: Text follows the value");
    refused("text after a root string", "\"a\" x", "offset 4: Text follows the value");
    refused("bracket after the root", "[1]]", "offset 3: Text follows the value");
    refused("array after the root", "[1] [2]", "offset 4: Text follows the value");
    refused("word after the root", "{} x", "offset 3: Text follows the value");
    // The text [[1] is four bytes long, and the error is placed at its end, offset 4. The inner
    // array took the one closing bracket, so the outer is still open.
    refused("last bracket closes the inner array", "[[1]", "offset 4: The text ends inside an array");
    refused("last brace closes the inner object", R"({"a":{})", "offset 7: The text ends inside an object");
    refused("missing colon", R"({"a" 1})", "in an object");
    refused("byte-order mark before the root", "\xef\xbb\xbf{}", "offset 0: The text begins with a byte-order mark");
    accepted("byte-order mark inside a string", "\"\xef\xbb\xbf\"", "\"\xef\xbb\xbf\"");
    refused("lone high surrogate", R"("\ud800")", "offset 1: An unpaired surrogate escape");
    refused("high surrogate before a letter", R"("a\ud800\u0041")", "offset 2: An unpaired surrogate escape");
    refused("lone low surrogate in a name", R"({"\udc00":1})", "offset 2: An unpaired surrogate escape");
    accepted("surrogate pair in an array", R"(["\ud83d\ude00"])", "[\"\xf0\x9f\x98\x80\"]");
    // The offset is that of the escape's backslash, 2, and not that of the letter g, 6.
    refused("bad hex digit", R"(["\u00g0"])", "offset 2: Invalid hexadecimal digit");
    refused("invalid UTF-8 in a name", "{\"\xff\":1}", "not valid UTF-8");
    refused("tab in a name", "{\"a\tb\":1}", "control character");
    // 511 brackets and the pair in the middle make 512 levels; an empty array counts as a level.
    accepted("512 levels, the innermost empty", QByteArray(511, '[') + "[]" + QByteArray(511, ']'),
             QByteArray(511, '[') + "[]" + QByteArray(511, ']'));
    // The bracket that opens level 513 has 512 bytes before it, hence the offset.
    refused("513 levels, the innermost empty", QByteArray(512, '[') + "[]" + QByteArray(512, ']'),
            "offset 512: The JSON text is nested deeper than 512 levels");
    // Each repeat opens an object and an array, so 256 repeats give 512 levels. In the next row
    // the inner {} is the 513th.
    accepted("512 levels of objects and arrays", QByteArray(R"({"a":[)").repeated(256) + "1" + QByteArray("]}").repeated(256),
             QByteArray(R"({"a":[)").repeated(256) + "1" + QByteArray("]}").repeated(256));
    refused("513 levels of objects and arrays", QByteArray(R"({"a":[)").repeated(256) + "{}" + QByteArray("]}").repeated(256),
            "nested deeper than 512 levels");
}

void tst_Json::edgesOfTokensAndText()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, compact);
    QFETCH(QByteArray, error);
    const ExactText text(json);
    if (error.isEmpty()) {
        QCOMPARE(parseJson(text.view).toCompactJson(), compact);
        return;
    }
    try {
        parseJson(text.view);
        QFAIL("accepted");
    } catch (const JsonError &e) {
        QVERIFY2(QByteArray(e.what()).contains(error), e.what());
    }
}

void tst_Json::tenMegabyteReplyParses()
{
    // Built without blanks and without repeated names in a row, the text is already in compact
    // form and can be compared as a whole at the end.
    QByteArray json = "[";
    int rows = 0;
    while (json.size() < 10 * 1024 * 1024) {
        if (rows > 0)
            json += ',';
        json += R"({"Store Code":"S)" + QByteArray::number(rows) + R"(","Order Hour":)" + QByteArray::number(rows % 30)
                + R"(,"Net Sales":)" + QByteArray::number(rows) + ".0100}";
        ++rows;
    }
    json += ']';

    const JsonValue value = parseJson(json);
    QCOMPARE(value.size(), rows);
    const JsonValue &last = value.at(rows - 1);
    QCOMPARE(last.member(u"Store Code").text(), u"S%1"_s.arg(rows - 1));
    QCOMPARE(last.member(u"Net Sales").text(), u"%1.0100"_s.arg(rows - 1));
    QCOMPARE(value.toCompactJson(), json);
}

void tst_Json::missingMembersAndElementsNameWhatIsMissing()
{
    const JsonValue object = parseJsonObject(R"({"id": 17, "UserName": "Ann"})");
    QVERIFY(object.find(u"id"));
    QVERIFY(!object.find(u"ID")); // names match exactly
    try {
        object.member(u"CompanyCode");
        QFAIL("no JsonError for a missing member");
    } catch (const JsonError &error) {
        QVERIFY2(QByteArray(error.what()).contains("\"CompanyCode\""), error.what());
    }

    const JsonValue array = parseJson("[1]");
    QCOMPARE(array.at(0).text(), u"1"_s);
    // Index 1 is one past the single element. Negative indexes, and access that does not fit the
    // kind of value, raise the same error type instead of returning something empty.
    QVERIFY_THROWS_EXCEPTION(JsonError, array.at(1));
    QVERIFY_THROWS_EXCEPTION(JsonError, array.at(-1));
    QVERIFY_THROWS_EXCEPTION(JsonError, array.member(u"Panels"));
    QVERIFY_THROWS_EXCEPTION(JsonError, object.at(0));

    // Each of these is valid JSON, but its root is no object; the second is a string that merely
    // contains braces.
    for (const char *notAnObject : {"[{}]", "\"{}\"", "null", "12"})
        QVERIFY_THROWS_EXCEPTION(JsonError, parseJsonObject(notAnObject));
}

void tst_Json::laterDuplicateMemberWins()
{
    // The later value 3 takes the place of the first a, so a still comes before b in the output.
    const JsonValue value = parseJson(R"({"a":1,"b":2,"a":3})");
    QCOMPARE(value.member(u"a").text(), u"3"_s);
    QCOMPARE(value.toCompactJson(), R"({"a":3,"b":2})");
}

void tst_Json::writerEscapesStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("quote") << u"say \"hi\""_s << QByteArray(R"("say \"hi\"")");
    QTest::newRow("backslash") << u"C:\\temp"_s << QByteArray(R"("C:\\temp")");
    QTest::newRow("CR LF") << u"a\r\nb"_s << QByteArray(R"("a\u000d\u000ab")");
    QTest::newRow("control characters") << QString(u"\u0001\u001f\u0000"_s) << QByteArray(R"("\u0001\u001f\u0000")");
    QTest::newRow("slash and DEL stay") << u"a/b\u007f"_s << QByteArray("\"a/b\x7f\"");
    QTest::newRow("non-ASCII as UTF-8") << u"Müller €"_s << QByteArray("\"M\xc3\xbcller \xe2\x82\xac\"");
}

void tst_Json::writerEscapesStrings()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, json);
    const JsonValue value = JsonValue::makeString(text);
    QCOMPARE(value.toCompactJson(), json);
    QCOMPARE(parseJson(json).text(), text);
}

void tst_Json::writerRoundTripsBuiltValues()
{
    JsonValue store = JsonValue::makeObject();
    store.insert(u"id"_s, JsonValue::makeNumber(u"0"_s));
    store.insert(u"Code"_s, JsonValue::makeString(u"ST1"_s));
    // Quotes and a line break in a value have to be escaped, or the text would end early and the
    // result would not parse.
    store.insert(u"Street 1"_s, JsonValue::makeString(u"1 \"Main\" St\r\n[web]"_s));
    // Code keeps its second position in the output, between id and Street 1.
    store.insert(u"Code"_s, JsonValue::makeString(u"ST2"_s)); // replaces in place
    JsonValue list = JsonValue::makeArray();
    list.append(JsonValue::makeNumber(u"1234.5678"_s));
    list.append(JsonValue::makeBool(false));
    list.append(JsonValue::makeNull());
    store.insert(u"list"_s, list);

    const QByteArray json = store.toCompactJson();
    QCOMPARE(json, R"({"id":0,"Code":"ST2","Street 1":"1 \"Main\" St\u000d\u000a[web]","list":[1234.5678,false,null]})");
    const JsonValue back = parseJsonObject(json);
    QCOMPARE(back.toCompactJson(), json);
    QCOMPARE(back.member(u"Street 1").text(), store.member(u"Street 1").text());
    QVERIFY(back.member(u"id").isNumber());
    QVERIFY(back.member(u"Code").isString());
}

// A number is written out as its text, so makeNumber has to hold to the JSON grammar. In the last
// row, 1,"Type":2 written after a name would add a second member to the object.
void tst_Json::makeNumberRejectsNonNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("integer") << u"17"_s << true;
    QTest::newRow("decimal") << u"-1234.5678"_s << true;
    QTest::newRow("exponent") << u"1.5e-3"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("word") << u"abc"_s << false;
    QTest::newRow("comma decimal") << u"1,5"_s << false;
    QTest::newRow("trailing blank") << u"1 "_s << false;
    QTest::newRow("hex") << u"0x10"_s << false;
    QTest::newRow("leading zero") << u"007"_s << false;
    QTest::newRow("open exponent") << u"1e"_s << false;
    QTest::newRow("smuggled member") << u"1,\"Type\":2"_s << false;
}

void tst_Json::makeNumberRejectsNonNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // An accepted number comes out with the same characters, so 1.5e-3 is not turned into 0.0015.
    if (valid)
        QCOMPARE(JsonValue::makeNumber(text).toCompactJson(), text.toLatin1());
    else
        QVERIFY_THROWS_EXCEPTION(JsonError, JsonValue::makeNumber(text));
}

QTEST_MAIN(tst_Json)
#include "tst_json.moc"
