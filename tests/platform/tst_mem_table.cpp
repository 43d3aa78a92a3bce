/*
 * Exercises MemTable through its public calls: cursor movement, filtering, deletion, copying,
 * typed storage, loading from JSON and nested tables. The sales fixture supplies four known
 * records, and the column helper reads one field back by walking the cursor, so comparing its
 * result checks navigation as well as content. Data-driven tests get their rows from the slot of
 * the same name ending in _data. Tables are local to the test that builds them, so no slot relies
 * on another having run. Where a call must fail, the tests check the exception type and often also
 * that position and content survived the failure.
 */
#include "platform/json.h"
#include "platform/mem_table.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Three stores over two store codes, the shape the report builders filter on.
void fillSales(MemTable &table)
{
    table.reset();
    table.addField(QStringLiteral("id"), FieldType::Integer);
    table.addField(QStringLiteral("Store Code"), FieldType::String, 10);
    // Sales are held as text, so "10.50" keeps its trailing zero. The comparisons further down
    // rely on that exact spelling.
    table.addField(QStringLiteral("Net Sales"), FieldType::String);
    // S1 stands at positions 0 and 2, so a filter on it has to skip a record in between. S2 and S3
    // occur once each. Changing codes or order breaks the positions expected by the tests.
    const struct
    {
        int id;
        const char16_t *code;
        const char16_t *sales;
    } rows[] = {{1, u"S1", u"10.50"}, {2, u"S2", u"20.00"}, {3, u"S1", u"30.25"}, {4, u"S3", u"7"}};
    for (const auto &row : rows) {
        // append() makes the new record current, which is why the setValue() calls below need no
        // positioning.
        table.append();
        table.setValue(QStringLiteral("id"), row.id);
        table.setValue(QStringLiteral("Store Code"), QString::fromUtf16(row.code));
        table.setValue(QStringLiteral("Net Sales"), QString::fromUtf16(row.sales));
    }
    // Appending leaves the cursor on the last record. Callers expect to start at record 0.
    table.first();
}

// Collects the field's text from each visible record, honouring an active filter. It moves the
// table's own cursor and leaves it at eof, so a caller that needs a certain record afterwards must
// position the table again.
QStringList column(MemTable &table, const QString &field)
{
    QStringList values;
    for (table.first(); !table.eof(); table.next())
        values << table.text(field);
    return values;
}

} // namespace

// Qt Test runs each private slot as a test, apart from the _data slots, which it calls beforehand
// to fill the table of rows for the test they are named after.
class tst_MemTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void navigation_visitsEveryRecordOnce();
    void navigation_emptyTable();
    void locate_movesOnlyWhenFound();
    void filter_showsMatchingRecordsOnly();
    void deleteCurrent_keepsPositionSensible();
    void copyFrom_takesAllRecordsAndIsIndependent();
    void unknownField_throwsOutOfRangeWithName();
    void stringValues_areCutToFieldSize_data();
    void stringValues_areCutToFieldSize();
    void typedValues_data();
    void typedValues();
    void loadJson_data();
    void loadJson();
    void loadJson_wrongShape_leavesTableAsItWas();
    void nested_eachRecordHasItsOwnAndCopiesAreDeep();
};

void tst_MemTable::navigation_visitsEveryRecordOnce()
{
    MemTable table;
    fillSales(table);
    // Positions count from 0, so the four records have the numbers 0 to 3.
    QCOMPARE(table.recordCount(), 4);
    QCOMPARE(table.recNo(), 0);
    QCOMPARE(column(table, QStringLiteral("id")), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s}));

    // Stepping past the end keeps the last record readable, as a dataset cursor does.
    QVERIFY(table.eof());
    // The end is a state of its own beside the position: column() has stepped past the last
    // record, yet id 4 can still be read.
    QCOMPARE(table.text(QStringLiteral("id")), u"4"_s);
    table.next();
    QVERIFY(table.eof());

    // Choosing a record directly also ends the eof state.
    table.setRecNo(1);
    QVERIFY(!table.eof());
    QCOMPARE(table.value(QStringLiteral("id")), QVariant(2));
    // Four records allow positions 0 to 3, so 4 is the first one too high. A refused move leaves
    // the cursor where it was, here at 1.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.setRecNo(4));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.setRecNo(-1));
    QCOMPARE(table.recNo(), 1);
}

void tst_MemTable::navigation_emptyTable()
{
    MemTable table;
    table.addField(QStringLiteral("Code"), FieldType::String, 10);
    table.first();
    QVERIFY(table.isEmpty());
    QVERIFY(table.eof());
    // With no current record the position is -1. Reading then yields null or empty text, while
    // writing throws std::logic_error because there is no record to take the value.
    QCOMPARE(table.recNo(), -1);
    QVERIFY(table.isNull(QStringLiteral("Code")));
    QCOMPARE(table.text(QStringLiteral("Code")), QString());
    // Reading the field gives empty text here, but a search for empty text must still fail, as
    // there is no record to match.
    QVERIFY(!table.locate(QStringLiteral("Code"), QString()));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, table.setValue(QStringLiteral("Code"), u"A"_s));

    table.append();
    // Appending to an empty table also clears eof, and the new record starts with null fields.
    QVERIFY(!table.eof());
    QVERIFY(table.isNull(QStringLiteral("Code")));
    QCOMPARE(table.recordCount(), 1);
}

void tst_MemTable::locate_movesOnlyWhenFound()
{
    MemTable table;
    fillSales(table);
    // Starting on the last record shows that the search covers the whole table from its beginning.
    // A search onward from the cursor would miss S1 at position 0.
    table.setRecNo(3);
    QVERIFY(table.locate(QStringLiteral("Store Code"), u"S1"_s));
    QCOMPARE(table.recNo(), 0); // the first match, not the next one
    QVERIFY(table.locate(QStringLiteral("id"), u"3"_s)); // typed fields compare by text
    QCOMPARE(table.text(QStringLiteral("Net Sales")), u"30.25"_s);

    QVERIFY(!table.locate(QStringLiteral("Store Code"), u"s1"_s)); // exact, case included
    QVERIFY(!table.locate(QStringLiteral("Store Code"), u"S9"_s));
    // Position 2 comes from the successful search for id 3. The two failed searches after it must
    // not have moved the cursor.
    QCOMPARE(table.recNo(), 2);

    table.setFilter(QStringLiteral("Store Code"), u"S1"_s);
    QVERIFY(!table.locate(QStringLiteral("id"), u"2"_s)); // hidden by the filter
}

void tst_MemTable::filter_showsMatchingRecordsOnly()
{
    MemTable table;
    fillSales(table);
    // The cursor is put on the S3 record, which the next filter hides, so setFilter() has to find
    // a new position: the first match.
    table.setRecNo(3);

    table.setFilter(QStringLiteral("Store Code"), u"S1"_s);
    QCOMPARE(table.recNo(), 0);
    QCOMPARE(table.text(QStringLiteral("id")), u"1"_s);
    // recordCount() counts visible records only, so two of the four remain while S1 is selected.
    QCOMPARE(table.recordCount(), 2);
    QCOMPARE(column(table, QStringLiteral("Net Sales")), QStringList({u"10.50"_s, u"30.25"_s}));

    // A filter without matches makes the table behave like an empty one, although its records are
    // still stored.
    table.setFilter(QStringLiteral("Store Code"), u"S9"_s);
    QVERIFY(table.isEmpty());
    QVERIFY(table.eof());
    QVERIFY(table.isNull(QStringLiteral("id")));

    // A new filter replaces the old one and does not narrow it. Applied on top of S9, S2 would
    // find nothing, but id 2 appears.
    table.setFilter(QStringLiteral("Store Code"), u"S2"_s);
    QCOMPARE(column(table, QStringLiteral("id")), QStringList({u"2"_s}));

    table.clearFilter();
    QCOMPARE(table.recordCount(), 4);
    QCOMPARE(table.recNo(), 0);
}

void tst_MemTable::deleteCurrent_keepsPositionSensible()
{
    MemTable table;
    fillSales(table);
    table.setFilter(QStringLiteral("Store Code"), u"S1"_s);
    table.deleteCurrent(); // id 1
    // The next visible record moves into the place of the deleted one. Id 2 lies between them in
    // storage but is hidden, so the cursor arrives at id 3.
    QCOMPARE(table.text(QStringLiteral("id")), u"3"_s);
    table.deleteCurrent(); // id 3, the last visible one
    QVERIFY(table.isEmpty());
    QVERIFY(table.eof());
    table.deleteCurrent(); // nothing left: no effect

    table.clearFilter();
    // Deleting under the filter removed only ids 1 and 3. The hidden records come back untouched
    // and in their old order.
    QCOMPARE(column(table, QStringLiteral("id")), QStringList({u"2"_s, u"4"_s}));
    // With two records left, position 1 is the last. Nothing follows it to move up, so the
    // deletion steps back to position 0.
    table.setRecNo(1);
    table.deleteCurrent();
    QCOMPARE(table.recNo(), 0);
    QCOMPARE(table.text(QStringLiteral("id")), u"2"_s);
}

void tst_MemTable::copyFrom_takesAllRecordsAndIsIndependent()
{
    MemTable source;
    fillSales(source);
    // The filter shows one source record, but the copy must receive all four: a filter limits the
    // view and not what copyFrom() takes.
    source.setFilter(QStringLiteral("Store Code"), u"S2"_s);

    MemTable copy;
    // The target gets a field, a record and a filter of its own, so that anything left over from
    // them would show up in the checks after the copy.
    copy.addField(QStringLiteral("Old"), FieldType::Memo);
    copy.append();
    copy.setFilter(QStringLiteral("Old"), u"x"_s);
    copy.copyFrom(source);

    QCOMPARE(copy.fields().size(), 3);
    QCOMPARE(copy.fieldIndex(QStringLiteral("Old")), -1);
    QCOMPARE(copy.recNo(), 0);
    QCOMPARE(column(copy, QStringLiteral("id")), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    QCOMPARE(copy.fields().at(1).size, 10);

    // column() left the copy at its end, so without first() the change would go to id 4 and the
    // comparison with the source's first record would prove nothing.
    copy.first();
    copy.setValue(QStringLiteral("Net Sales"), u"changed"_s);
    // Removing the filter puts the source back on id 1, the counterpart of the record just changed
    // in the copy.
    source.clearFilter();
    QCOMPARE(source.text(QStringLiteral("Net Sales")), u"10.50"_s);

    // Copying a table onto itself must not clear the target before reading the source, since both
    // are the same object. The changed value has to survive.
    copy.copyFrom(copy);
    QCOMPARE(copy.recordCount(), 4);
    QCOMPARE(copy.text(QStringLiteral("Net Sales")), u"changed"_s);
}

void tst_MemTable::unknownField_throwsOutOfRangeWithName()
{
    MemTable table;
    fillSales(table);
    const QString gross = u"Gross Sales"_s;
    const QString lower = u"store code"_s; // names match exactly, case included
    // Each entry pairs a call with the name its message must contain. The calls sit in lambdas so
    // that they run one by one inside the try block below, and they capture the table by
    // reference.
    const std::pair<QString, std::function<void()>> calls[] = {
        {gross, [&] { table.value(gross); }},
        {gross, [&] { table.text(gross); }},
        {gross, [&] { table.isNull(gross); }},
        {gross, [&] { table.setValue(gross, 1); }},
        {gross, [&] { table.setNull(gross); }},
        {gross, [&] { table.locate(gross, u"1"_s); }},
        {gross, [&] { table.setFilter(gross, u"1"_s); }},
        {lower, [&] { table.setFilter(lower, u"S1"_s); }},
    };
    for (const auto &[name, call] : calls) {
        try {
            call();
            // QFAIL leaves the test function at once, so the first call that does not throw ends
            // the test.
            QFAIL("no exception");
        } catch (const std::out_of_range &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(name), error.what());
        }
    }
    QCOMPARE(table.recordCount(), 4); // a failed setFilter changed nothing
}

void tst_MemTable::stringValues_areCutToFieldSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");

    QTest::newRow("shorter") << 5 << u"abc"_s << u"abc"_s;
    QTest::newRow("exact") << 3 << u"abc"_s << u"abc"_s;
    QTest::newRow("longer") << 3 << u"abcdef"_s << u"abc"_s;
    // A size of 0 means no limit: all 500 characters stay.
    QTest::newRow("unbounded") << 0 << QString(500, u'x') << QString(500, u'x');
    // Length is counted in characters and not in UTF-8 bytes. The four kept characters would
    // already take six bytes.
    QTest::newRow("umlauts count as one") << 4 << u"Grüße!"_s << u"Grüß"_s;
    // U+1F600 is two UTF-16 units; half of it would be no character at all.
    QTest::newRow("no half surrogate") << 3 << u"ab\U0001F600c"_s << u"ab"_s;
    QTest::newRow("number as text") << 2 << u"12345"_s << u"12"_s;
}

void tst_MemTable::stringValues_areCutToFieldSize()
{
    QFETCH(int, size);
    QFETCH(QString, value);
    QFETCH(QString, stored);

    MemTable table;
    table.addField(QStringLiteral("Code"), FieldType::String, size);
    // The memo gets the same size on purpose, to show that the limit applies to the string field
    // alone.
    table.addField(QStringLiteral("Panels"), FieldType::Memo, size);
    table.append();
    table.setValue(QStringLiteral("Code"), value);
    table.setValue(QStringLiteral("Panels"), value);
    QCOMPARE(table.text(QStringLiteral("Code")), stored);
    QCOMPARE(table.text(QStringLiteral("Panels")), value); // memos are never cut
}

void tst_MemTable::typedValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("stored"); // invalid: the value must be refused
    QTest::addColumn<QString>("text");

    // The type goes into the row as an int, matching the column declared above, and typedValues()
    // converts it back. Taking QVariant parameters lets the rows pass plain numbers, texts and
    // dates.
    const auto row = [](const char *name, FieldType type, const QVariant &input, const QVariant &stored,
                        const QString &text) { QTest::newRow(name) << int(type) << input << stored << text; };
    const QVariant refused;

    // Input and expected value are both invalid here, which means an accepted null. A valid input
    // with an invalid expected value means refusal.
    row("null stays null", FieldType::Integer, QVariant(), QVariant(), QString());
    row("integer", FieldType::Integer, 42, 42, u"42"_s);
    row("integer from text", FieldType::Integer, u"-17"_s, -17, u"-17"_s);
    // A double is accepted for an integer field only when nothing is lost: 7.0 becomes 7, while
    // 1.5 is refused below instead of being rounded.
    row("integer from whole double", FieldType::Integer, 7.0, 7, u"7"_s);
    row("integer from 12x", FieldType::Integer, u"12x"_s, refused, {});
    row("integer from 1.5", FieldType::Integer, 1.5, refused, {});
    // 3000000000 lies above the 32-bit maximum of 2147483647. The next row stores the same number
    // in a LargeInt field.
    row("integer too large", FieldType::Integer, qlonglong(3000000000), refused, {});
    row("large integer", FieldType::LargeInt, qlonglong(3000000000), qlonglong(3000000000), u"3000000000"_s);
    row("large integer from text", FieldType::LargeInt, u"-9000000000"_s, qlonglong(-9000000000), u"-9000000000"_s);
    // The 64-bit maximum is about 9.22e18, so 1e19 is out of range even though it is a whole
    // number.
    row("large integer from 1e19", FieldType::LargeInt, 1e19, refused, {});
    row("float", FieldType::Float, 1.25, 1.25, u"1.25"_s);
    row("float from text", FieldType::Float, u"0.1"_s, 0.1, u"0.1"_s);
    row("float from garbage", FieldType::Float, u"abc"_s, refused, {});
    // The fifth decimal rounds the fourth up: 12.34567 becomes 12.3457, where cutting would give
    // 12.3456.
    row("currency keeps four decimals", FieldType::Currency, 12.34567, 12.3457, u"12.3457"_s);
    row("currency", FieldType::Currency, 12.5, 12.5, u"12.5"_s);
    row("date", FieldType::Date, QDate(2016, 5, 19), QDate(2016, 5, 19), u"2016-05-19"_s);
    row("date from text", FieldType::Date, u"2016-03-05"_s, QDate(2016, 3, 5), u"2016-03-05"_s);
    row("date from impossible text", FieldType::Date, u"2016-02-30"_s, refused, {});
    row("time", FieldType::Time, QTime(13, 5, 9), QTime(13, 5, 9), u"13:05:09"_s);
    row("date and time", FieldType::DateTime, QDateTime(QDate(2016, 5, 19), QTime(13, 5, 9)),
        QDateTime(QDate(2016, 5, 19), QTime(13, 5, 9)), u"2016-05-19 13:05:09"_s);
    row("boolean", FieldType::Boolean, true, true, u"true"_s);
    row("boolean from text", FieldType::Boolean, u"False"_s, false, u"false"_s);
    row("boolean from other text", FieldType::Boolean, u"yes"_s, refused, {});
    row("string from number", FieldType::String, 7, u"7"_s, u"7"_s);
    // typedValues() gives the field a size of 10. "Grüße aus " is exactly ten characters with its
    // trailing space, and the space is kept.
    row("wide string is cut", FieldType::WideString, u"Grüße aus Köln"_s, u"Grüße aus "_s, u"Grüße aus "_s);
    // SmallInt ranges from -32768 to 32767 and ShortInt from -128 to 127. Values are still held as
    // int, so the range must be checked when storing.
    row("small integer at its end", FieldType::SmallInt, -32768, -32768, u"-32768"_s);
    row("small integer too large", FieldType::SmallInt, 32768, refused, {});
    row("short integer at its end", FieldType::ShortInt, u"127"_s, 127, u"127"_s);
    row("short integer too small", FieldType::ShortInt, -129, refused, {});
    // The value is narrowed to float and widened again, so it no longer equals the double 0.1. Its
    // text must nevertheless read "0.1" and not show the digits gained by widening.
    row("single keeps a float", FieldType::Single, 0.1, double(0.1f), u"0.1"_s);
    // The largest float is about 3.4e38, so 1e39 would become infinite if it were simply narrowed.
    row("single too large", FieldType::Single, 1e39, refused, {});
    row("bcd", FieldType::FmtBcd, u"1234.5678"_s, 1234.5678, u"1234.5678"_s);
    row("time stamp", FieldType::TimeStamp, QDateTime(QDate(2016, 5, 19), QTime(13, 5, 9)),
        QDateTime(QDate(2016, 5, 19), QTime(13, 5, 9)), u"2016-05-19 13:05:09"_s);
    row("nested table takes no value", FieldType::DataSet, u"rows"_s, refused, {});
}

void tst_MemTable::typedValues()
{
    QFETCH(int, type);
    QFETCH(QVariant, input);
    QFETCH(QVariant, stored);
    QFETCH(QString, text);

    MemTable table;
    table.addField(QStringLiteral("f"), FieldType(type), 10);
    table.append();
    // Testing the input too keeps the null row out of this branch. A refused value must leave the
    // field null, with nothing half stored.
    if (!stored.isValid() && input.isValid()) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, table.setValue(QStringLiteral("f"), input));
        QVERIFY(table.isNull(QStringLiteral("f")));
        return;
    }
    table.setValue(QStringLiteral("f"), input);
    const QVariant value = table.value(QStringLiteral("f"));
    // The types are compared separately because QVariant treats numbers of different types as
    // equal: an int 7 and a double 7.0 would pass the comparison below.
    QCOMPARE(value.metaType(), stored.metaType());
    QCOMPARE(value, stored);
    QCOMPARE(table.isNull(QStringLiteral("f")), !stored.isValid());
    QCOMPARE(table.text(QStringLiteral("f")), text);

    table.setNull(QStringLiteral("f"));
    QVERIFY(table.isNull(QStringLiteral("f")));
}

void tst_MemTable::loadJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("rows"); // each record's texts joined by "|"

    // Numbers keep the spelling they have in the JSON text, so 7.0 loads as "7.0" and not as "7".
    QTest::newRow("top-level array")
        << QByteArray(R"([{"Code":"S1","Net Sales":1234.5678},{"Code":"S2","Net Sales":7.0}])") << QString()
        << QStringList{u"Code"_s, u"Net Sales"_s} << QStringList{u"S1|1234.5678"_s, u"S2|7.0"_s};
    QTest::newRow("under root element")
        << QByteArray(R"({"count":2,"theData":[{"Hour":"24","Sales":"1"},{"Hour":"25","Sales":"2"}]})")
        << u"theData"_s << QStringList{u"Hour"_s, u"Sales"_s} << QStringList{u"24|1"_s, u"25|2"_s};
    // The first element fixes the fields as a and b. In the second, the missing a becomes empty
    // and the extra c is dropped, which gives "|3".
    QTest::newRow("fields from the first element only")
        << QByteArray(R"([{"a":"1","b":"2"},{"b":"3","c":"4"}])") << QString() << QStringList{u"a"_s, u"b"_s}
        << QStringList{u"1|2"_s, u"|3"_s};
    // A JSON null gives empty text, and a nested object is kept as compact JSON text in a single
    // field.
    QTest::newRow("values as text")
        << QByteArray(R"([{"s":"x","t":true,"n":null,"o":{"k":[1,2]}}])") << QString()
        << QStringList{u"s"_s, u"t"_s, u"n"_s, u"o"_s} << QStringList{u"x|true||{\"k\":[1,2]}"_s};
    // Without a first element there is nothing to take field names from, so the table ends up with
    // neither fields nor records.
    QTest::newRow("empty array") << QByteArray("[]") << QString() << QStringList() << QStringList();
    QTest::newRow("empty array under root") << QByteArray(R"({"theData":[]})") << u"theData"_s << QStringList()
                                            << QStringList();
}

void tst_MemTable::loadJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, root);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rows);

    MemTable table;
    // Loading starts from a filled and filtered table, so old fields, records or the filter would
    // be noticed if they survived.
    fillSales(table);
    table.setFilter(QStringLiteral("Store Code"), u"S1"_s);
    table.loadJson(parseJson(json), root);

    QStringList names;
    for (const FieldDef &field : table.fields()) {
        names << field.name;
        // Fields made from JSON are String whatever the kind of the JSON value.
        QCOMPARE(field.type, FieldType::String);
    }
    QCOMPARE(names, fields);
    QStringList loaded;
    for (table.first(); !table.eof(); table.next()) {
        QStringList texts;
        for (const QString &name : names)
            texts << table.text(name);
        loaded << texts.join(u'|');
    }
    QCOMPARE(loaded, rows);
    QCOMPARE(table.recordCount(), rows.size()); // the old filter is gone
}

void tst_MemTable::loadJson_wrongShape_leavesTableAsItWas()
{
    // The input must be checked completely before the table is changed. In [{"a":1},2] the first
    // element is good and only the second is wrong, so loading element by element would already
    // have replaced the old content.
    const struct
    {
        const char *json;
        const char16_t *root;
    } cases[] = {
        {R"({"theData":[]})", u""},            // an object where the array should be
        {R"([{"a":1}])", u"theData"},          // an array where the object should be
        {R"({"other":[]})", u"theData"},       // no such member
        {R"({"theData":{"a":1}})", u"theData"}, // the member is no array
        {R"({"theData":null})", u"theData"},
        {R"([{"a":1},2])", u""},               // an element that is no object
        {R"([[{"a":1}]])", u""},
        {R"("text")", u""},
    };
    for (const auto &c : cases) {
        MemTable table;
        fillSales(table);
        // Position 2 holds id 3. Reading that id after the failure shows that the cursor was kept
        // as well as the records.
        table.setRecNo(2);
        QVERIFY_THROWS_EXCEPTION(JsonError, table.loadJson(parseJson(c.json), QString::fromUtf16(c.root)));
        QCOMPARE(table.fields().size(), 3);
        QCOMPARE(table.recordCount(), 4);
        QCOMPARE(table.text(QStringLiteral("id")), u"3"_s);
    }
}

void tst_MemTable::nested_eachRecordHasItsOwnAndCopiesAreDeep()
{
    // This table serves only as a pattern: its fields are taken over by the nested tables, and it
    // has no records.
    MemTable layout;
    layout.addField(QStringLiteral("Item"), FieldType::String, 20);
    MemTable orders;
    orders.addField(QStringLiteral("id"), FieldType::Integer);
    orders.addNestedField(QStringLiteral("Lines"), layout, u"JSONArray"_s);
    QCOMPARE(orders.fields().at(1).origin, u"JSONArray"_s);

    for (int id = 1; id <= 2; ++id) {
        orders.append();
        orders.setValue(QStringLiteral("id"), id);
        QVERIFY(orders.isNull(QStringLiteral("Lines")));
        // The first access through nested() creates the record's table with the layout's fields.
        // Before it the field is null, as the line above checks.
        MemTable &lines = orders.nested(QStringLiteral("Lines"));
        QCOMPARE(lines.fields().size(), 1);
        // Record n gets n lines: "item 1.0" for id 1, and "item 2.0" and "item 2.1" for id 2. The
        // different counts would expose a table shared between records.
        for (int line = 0; line < id; ++line) {
            lines.append();
            lines.setValue(QStringLiteral("Item"), u"item %1.%2"_s.arg(id).arg(line));
        }
    }
    orders.setRecNo(0);
    QCOMPARE(column(orders.nested(QStringLiteral("Lines")), QStringLiteral("Item")), QStringList{u"item 1.0"_s});

    // Copy constructor, assignment and copyFrom() must each duplicate the nested tables. If one of
    // them shared a table with the source, the change made through the copy would appear in
    // orders.
    MemTable copied(orders);
    MemTable assigned;
    assigned = orders;
    MemTable viaCopyFrom;
    viaCopyFrom.copyFrom(orders);
    for (MemTable *copy : {&copied, &assigned, &viaCopyFrom}) {
        copy->setRecNo(1);
        copy->nested(QStringLiteral("Lines")).first();
        copy->nested(QStringLiteral("Lines")).setValue(QStringLiteral("Item"), u"changed"_s);
    }
    orders.setRecNo(1);
    QCOMPARE(column(orders.nested(QStringLiteral("Lines")), QStringLiteral("Item")),
             QStringList({u"item 2.0"_s, u"item 2.1"_s}));

    orders.setNull(QStringLiteral("Lines"));
    QVERIFY(orders.nested(QStringLiteral("Lines")).isEmpty()); // a fresh, empty one
    // The field exists but holds no nested table, so the error is std::logic_error.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, orders.nested(QStringLiteral("id")));
    MemTable empty;
    empty.addNestedField(QStringLiteral("Lines"), layout);
    // The field is right this time, but there is no record that could own the nested table.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, empty.nested(QStringLiteral("Lines")));
}

// The class is defined in a source file, so the moc output for its Q_OBJECT has to be included
// after it.
QTEST_MAIN(tst_MemTable)
#include "tst_mem_table.moc"
