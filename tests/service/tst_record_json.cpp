/*
 * Checks the conversion between table records and JSON in both directions. Outgoing tests fill a
 * MemTable, hand it to a converter and compare the compact JSON text exactly, so pair order and
 * number format count. Incoming tests parse JSON, let ToDataSet append the records and read the
 * fields back. Further tests cover missing sources, the table position, nested tables and who
 * frees the sources. Most tables and JSON values here are locals lent to a converter by address,
 * so they have to outlive it.
 */
#include "platform/json.h"
#include "platform/mem_table.h"
#include "service/record_json.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The store table of the entry screen: field names, types and widths as the server's.
void DefineStore(MemTable &table)
{
    // The order of the addField calls is the order of the pairs in the JSON object, so moving a
    // field changes the expected request body.
    table.addField(u"id"_s, FieldType::Integer);
    const std::pair<const char16_t *, int> texts[] = {
        {u"Code", 10},        {u"Name", 30},         {u"Street 1", 30}, {u"Street 2", 30},
        {u"City", 20},        {u"State", 2},         {u"Postal Code", 10}, {u"Phone", 20},
        {u"Contact Name", 30}, {u"Upload Password", 200}, {u"Short Name", 12},
    };
    for (const auto &[name, width] : texts)
        table.addField(QString::fromUtf16(name), FieldType::String, width);
}

void DefineUser(MemTable &table)
{
    // Field order again decides the order of the JSON pairs. Panels is a memo and gets no width,
    // as its text spans several lines.
    table.addField(u"id"_s, FieldType::Integer);
    table.addField(u"Login Name"_s, FieldType::String, 20);
    table.addField(u"User Name"_s, FieldType::String, 50);
    table.addField(u"Company Code"_s, FieldType::String, 10);
    table.addField(u"Email"_s, FieldType::String, 60);
    table.addField(u"Password"_s, FieldType::String, 200);
    table.addField(u"Type"_s, FieldType::Integer);
    table.addField(u"Panels"_s, FieldType::Memo);
}

QString ObjectText(MemTable &table)
{
    // A table without a current record gives a null pointer instead of an object; the text "none"
    // stands for that. The returned object belongs to the caller, hence the unique_ptr.
    const std::unique_ptr<JsonValue> object = NewConverter()->DataSet()->Source(&table)->AsJSONObject();
    return object ? QString::fromUtf8(object->toCompactJson()) : u"none"_s;
}


// Runs `call`, which must throw E; returns its text.
template <typename E>
QString ErrorOf(const std::function<void()> &call)
{
    // Only E is caught. An exception of an unrelated type leaves this function and fails the test
    // instead of passing as the expected error.
    try {
        call();
    } catch (const E &e) {
        return QString::fromUtf8(e.what());
    }
    // A call that does not throw gives this marker, which callers also compare with when they
    // expect success.
    return u"no error"_s;
}

} // namespace

class tst_RecordJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestBodies_data();
    void requestBodies();
    void fieldToJson_data();
    void fieldToJson();
    void fieldFromJson_data();
    void fieldFromJson();
    void unmappableField_errorNamesIt();
    void missingSources_andEmptyTables();
    void asJsonArray_keepsThePosition();
    void toDataSet_objectBeforeArrayAndNestedArrays();
    void nestedTables_followTheirOrigin();
    void ownedSources_areFreedWithTheConverter();
};

void tst_RecordJson::requestBodies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("body");

    // The fields that are not set stay null, yet each text field must appear as "" and not be left
    // out or written as null.
    QTest::newRow("store with id 7, code A1, the rest empty")
        << u"store"_s
        << uR"({"id":7,"Code":"A1","Name":"","Street 1":"","Street 2":"","City":"","State":"",)"
           uR"("Postal Code":"","Phone":"","Contact Name":"","Upload Password":"","Short Name":""})"_s;
    QTest::newRow("user with panels, quotes and a new one")
        << u"user"_s
        << uR"({"id":0,"Login Name":"ann","User Name":"Ann \"A\" O'Neil","Company Code":"C1",)"
           uR"("Email":"ann@example.com","Password":"","Type":3,)"
           uR"("Panels":"Hourly Sales  (S1,S2)\u000d\u000aCategory Sales Chart  (S1)\u000d\u000a"})"_s;
}

void tst_RecordJson::requestBodies()
{
    QFETCH(QString, kind);
    QFETCH(QString, body);

    MemTable table;
    table.append(); // fields added after the record get nulls: a fresh record
    if (kind == u"store") {
        DefineStore(table);
        table.setValue(u"id"_s, 7);
        table.setValue(u"Code"_s, u"A1"_s);
        table.setValue(u"Name"_s, u""_s); // empty and null both give ""
    } else {
        DefineUser(table);
        table.setValue(u"id"_s, 0);
        table.setValue(u"Login Name"_s, u"ann"_s);
        table.setValue(u"User Name"_s, u"Ann \"A\" O'Neil"_s);
        table.setValue(u"Company Code"_s, u"C1"_s);
        table.setValue(u"Email"_s, u"ann@example.com"_s);
        table.setValue(u"Type"_s, 3);
        table.setValue(u"Panels"_s, u"Hourly Sales  (S1,S2)\r\nCategory Sales Chart  (S1)\r\n"_s);
    }
    // This is an exact text comparison: an added blank, a moved pair or another escape style
    // fails, even if the JSON means the same.
    QCOMPARE(ObjectText(table), body);
}

void tst_RecordJson::fieldToJson_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value"); // invalid: the field stays null
    QTest::addColumn<QString>("json");

    // The field type travels through the data table as an int and is cast back in the test.
    const auto row = [](const char *name, FieldType type, const QVariant &value, const QString &json) {
        QTest::newRow(name) << int(type) << value << json;
    };
    // Currency is written as a JSON string with at least two and at most four decimals: 12.5
    // becomes "12.50", while 12.3456 keeps its four.
    row("currency 12.5 has two decimals", FieldType::Currency, 12.5, uR"("12.50")"_s);
    row("currency 12.3456 keeps four", FieldType::Currency, 12.3456, uR"("12.3456")"_s);
    row("currency 12.345 keeps three", FieldType::Currency, 12.345, uR"("12.345")"_s);
    row("currency negative and large", FieldType::Currency, -1234567.8, uR"("-1234567.80")"_s);
    // Rounded to four decimals the value is zero, and the minus sign must go with the digits:
    // "0.00", not "-0.00".
    row("currency rounding to nothing has no sign", FieldType::Currency, -0.00001, uR"("0.00")"_s);
    row("currency null", FieldType::Currency, QVariant(), u"null"_s);
    // Date and time are joined by a blank, with no T and no zone.
    row("date-time", FieldType::DateTime, QDateTime(QDate(2016, 5, 19), QTime(13, 5, 9)),
        uR"("2016-05-19 13:05:09")"_s);
    row("time stamp keeps its date", FieldType::TimeStamp, QDateTime(QDate(2016, 5, 19), QTime(0, 0, 1)),
        uR"("2016-05-19 00:00:01")"_s);
    row("date-time null", FieldType::DateTime, QVariant(), u"null"_s);
    row("date", FieldType::Date, QDate(2016, 3, 5), uR"("2016-03-05")"_s);
    row("date null", FieldType::Date, QVariant(), u"null"_s);
    row("time of day", FieldType::Time, QTime(9, 5, 3), uR"("09:05:03")"_s);
    // Null depends on the type: integers and floats give 0, text gives "", while currency, dates
    // and bcd give a JSON null.
    row("integer null is 0", FieldType::Integer, QVariant(), u"0"_s);
    row("small integer", FieldType::SmallInt, -32768, u"-32768"_s);
    // The value is 2^53 + 1, the first whole number a double can't hold. A detour through double
    // would end in 992.
    row("large integer keeps every digit", FieldType::LargeInt, qlonglong(9007199254740993), u"9007199254740993"_s);
    row("float", FieldType::Float, 0.1, u"0.1"_s);
    row("float null is 0", FieldType::Float, QVariant(), u"0"_s);
    // A 32-bit 0.1 widened to double would print as 0.10000000149..., so the shortest text is
    // expected here.
    row("single as written", FieldType::Single, 0.1, u"0.1"_s);
    row("bcd", FieldType::FmtBcd, 1234.5678, u"1234.5678"_s);
    row("bcd null", FieldType::FmtBcd, QVariant(), u"null"_s);
    row("text null is empty", FieldType::String, QVariant(), uR"("")"_s);
    row("wide text", FieldType::WideString, u"Zoë"_s, uR"("Zoë")"_s);
}

void tst_RecordJson::fieldToJson()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, json);

    // The wire never follows the regional separators.
    for (const char *locale : {"en_US", "de_DE", "fi_FI"}) {
        // The default locale is shared by the whole process. German and Finnish write 12,50 with a
        // comma, so a conversion that used the default would show up here.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        MemTable table;
        table.addField(u"F"_s, FieldType(type), 10);
        table.append();
        if (value.isValid())
            table.setValue(u"F"_s, value);
        QCOMPARE(ObjectText(table), uR"({"F":)"_s + json + u'}');
    }
    // Later tests then run under a known locale and not under fi_FI, the last one of the loop.
    QLocale::setDefault(QLocale(u"en_US"_s));
}

void tst_RecordJson::fieldFromJson_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("json"); // the object read; its pair "F" fills field F
    QTest::addColumn<QString>("text");    // the field's text; "<null>" for null
    QTest::addColumn<QString>("error");   // part of the error text, or empty

    const auto row = [](const char *name, FieldType type, const char *json, const QString &text,
                        const QString &error = {}) {
        QTest::newRow(name) << int(type) << QByteArray(json) << text << error;
    };
    // Integers accept a JSON number or its text. What can't be read as a whole number, such as
    // 12x, 12.5 or text with a leading blank, becomes 0 without an error.
    row("integer from a number", FieldType::Integer, R"({"F":12})", u"12"_s);
    row("integer from text", FieldType::Integer, R"({"F":"-12"})", u"-12"_s);
    row("integer from 12x is 0", FieldType::Integer, R"({"F":"12x"})", u"0"_s);
    row("integer from 12.5 is 0", FieldType::Integer, R"({"F":12.5})", u"0"_s);
    row("integer from null is 0", FieldType::Integer, R"({"F":null})", u"0"_s);
    row("integer from blank text is 0", FieldType::Integer, R"({"F":" 12"})", u"0"_s);
    row("large integer", FieldType::LargeInt, R"({"F":9007199254740993})", u"9007199254740993"_s);
    // Twenty digits exceed the 64-bit range of about 9.2e18, which counts as unreadable and gives
    // 0. The next row differs: 200 can be read but does not fit the field, and that is an error.
    row("large integer past 64 bits is 0", FieldType::LargeInt, R"({"F":99999999999999999999})", u"0"_s);
    row("short integer out of range", FieldType::ShortInt, R"({"F":200})", {}, u"does not fit field F"_s);
    // A missing pair and a null pair are not the same for integers: the first leaves the field
    // null, the second stores 0.
    row("missing pair leaves the field null", FieldType::Integer, R"({"G":12})", u"<null>"_s);
    row("extra pair is ignored", FieldType::String, R"({"F":"x","Extra":"y"})", u"x"_s);
    row("names match exactly", FieldType::String, R"({"f":"x"})", u"<null>"_s);
    // The trailing zero survives only if the number's own digits are kept; through a double the
    // text would be 7.5.
    row("text from a number keeps its digits", FieldType::String, R"({"F":7.50})", u"7.50"_s);
    row("text from null is null", FieldType::String, R"({"F":null})", u"<null>"_s);
    // Fourteen letters go into a field of width 10, and the first ten stay. Too long text is no
    // error.
    row("text is cut to the width", FieldType::String, R"({"F":"abcdefghijklmn"})", u"abcdefghij"_s);
    row("float", FieldType::Float, R"({"F":-1.5e3})", u"-1500"_s);
    row("float from text fails", FieldType::Float, R"({"F":"1.5"})", {}, u"not a JSON number"_s);
    row("currency", FieldType::Currency, R"({"F":12.3456})", u"12.3456"_s);
    // Currency is not symmetric: it is written as a string such as "12.50" but read only from a
    // JSON number, so its own output is refused.
    row("currency from its own text fails", FieldType::Currency, R"({"F":"12.50"})", {}, u"not a JSON number"_s);
    row("currency from null is null", FieldType::Currency, R"({"F":null})", u"<null>"_s);
    row("bcd", FieldType::FmtBcd, R"({"F":0.25})", u"0.25"_s);
    row("date", FieldType::Date, R"({"F":"2016-05-19"})", u"2016-05-19"_s);
    // Other separators are accepted, but the digits need their full width: 2016/05/19 passes and
    // 2016-5-19 does not.
    row("date with other separators", FieldType::Date, R"({"F":"2016/05/19"})", u"2016-05-19"_s);
    row("date from null is null", FieldType::Date, R"({"F":null})", u"<null>"_s);
    row("date without leading zeros fails", FieldType::Date, R"({"F":"2016-5-19"})", {}, u"not a valid date"_s);
    row("impossible date fails", FieldType::Date, R"({"F":"2016-02-30"})", {}, u"not a valid date"_s);
    row("short date fails", FieldType::Date, R"({"F":"2016-05"})", {}, u"not a valid date"_s);
    row("time", FieldType::Time, R"({"F":"13.05.09"})", u"13:05:09"_s);
    row("impossible time fails", FieldType::Time, R"({"F":"24:00:00"})", {}, u"not a valid time"_s);
    // The T and the Z are accepted and have no effect on the value: 13:05:09 is stored as it
    // stands, with no shift to local time.
    row("date-time with a T and a zone", FieldType::DateTime, R"({"F":"2016-05-19T13:05:09Z"})",
        u"2016-05-19 13:05:09"_s);
    row("date-time without seconds fails", FieldType::DateTime, R"({"F":"2016-05-19 13:05"})", {},
        u"not a valid date"_s);
    row("time stamp", FieldType::TimeStamp, R"({"F":"2016-05-19 13:05:09"})", u"2016-05-19 13:05:09"_s);
}

void tst_RecordJson::fieldFromJson()
{
    QFETCH(int, type);
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QFETCH(QString, error);

    MemTable table;
    // The table starts with a field and no record; ToDataSet appends the record itself. The width
    // of 10 is the one the cut text row relies on.
    table.addField(u"F"_s, FieldType(type), 10);
    const JsonValue object = parseJson(json);
    const QString failure = ErrorOf<RecordConversionError>([&] { NewConverter()->JSON(&object)->ToDataSet(&table); });
    if (!error.isEmpty()) {
        QVERIFY2(failure.contains(error), qPrintable(failure));
        QVERIFY2(failure.contains(u"F"_s), qPrintable(failure));
        QCOMPARE(table.recordCount(), 1); // appended, left for the caller
        return;
    }
    QCOMPARE(failure, u"no error"_s);
    QCOMPARE(table.recordCount(), 1);
    // The marker keeps a null field apart from one that holds an empty text.
    QCOMPARE(table.isNull(u"F"_s) ? u"<null>"_s : table.text(u"F"_s), text);
}

void tst_RecordJson::unmappableField_errorNamesIt()
{
    MemTable table;
    DefineStore(table);
    table.addField(u"Active"_s, FieldType::Boolean);
    table.append();
    table.setValue(u"Code"_s, u"A1"_s);
    // One converter serves both calls, so the first error must leave it usable for the second.
    const auto converter = NewConverter()->DataSet(&table);
    const QString expected = u"Cannot find type for field Active"_s;
    QCOMPARE(ErrorOf<EDataSetJSONConverterException>([&] { converter->AsJSONObject(); }), expected);
    QCOMPARE(ErrorOf<EDataSetJSONConverterException>([&] { converter->AsJSONArray(); }), expected);

    // From JSON the field only fails when the object has a pair for it.
    MemTable target;
    DefineStore(target);
    target.addField(u"Active"_s, FieldType::Boolean);
    // The object has no Active pair, so the field that can't be mapped is never converted and the
    // record is stored.
    const JsonValue without = parseJson(R"({"id":3,"Code":"B2"})");
    NewConverter()->JSON(&without)->ToDataSet(&target);
    QCOMPARE(target.text(u"Code"_s), u"B2"_s);
    const JsonValue with = parseJson(R"({"id":4,"Active":true})");
    QCOMPARE(ErrorOf<EDataSetJSONConverterException>([&] { NewConverter()->JSON(&with)->ToDataSet(&target); }),
             expected);
}

void tst_RecordJson::missingSources_andEmptyTables()
{
    // This converter starts without a table and gets one further down through Source, after its
    // two errors.
    const auto dataSet = NewConverter()->DataSet();
    QCOMPARE(ErrorOf<EDataSetJSONConverterException>([&] { dataSet->AsJSONObject(); }), u"DataSet Uninformed!"_s);
    QCOMPARE(ErrorOf<EDataSetJSONConverterException>([&] { dataSet->AsJSONArray(); }), u"DataSet Uninformed!"_s);
    MemTable table;
    QCOMPARE(ErrorOf<EDataSetJSONConverterException>([&] { NewConverter()->JSON()->ToDataSet(&table); }),
             u"JSON Value Uninformed!"_s);

    DefineStore(table);
    // No records gives a null pointer, for the object as well as for the array, and not an empty
    // JSON array.
    QVERIFY(!dataSet->Source(&table)->AsJSONObject());
    QVERIFY(!dataSet->AsJSONArray());
    table.append();
    table.setFilter(u"Code"_s, u"none"_s); // nothing visible counts as empty
    QVERIFY(!dataSet->AsJSONArray());

    const JsonValue text = JsonValue::makeString(u"x"_s);
    QVERIFY(!ErrorOf<RecordConversionError>([&] { NewConverter()->JSON(&text); }).isEmpty());
}

void tst_RecordJson::asJsonArray_keepsThePosition()
{
    MemTable table;
    table.addField(u"id"_s, FieldType::Integer);
    table.addField(u"Code"_s, FieldType::String, 10);
    for (int id = 1; id <= 4; ++id) {
        table.append();
        table.setValue(u"id"_s, id);
        table.setValue(u"Code"_s, u"S%1"_s.arg(id));
    }
    // Record numbers start at 0, so this is the third record, S3. It is neither first nor last, so
    // a walk that ended at either end would be noticed.
    table.setRecNo(2);
    const std::unique_ptr<JsonValue> array = NewConverter()->DataSet(&table)->AsJSONArray();
    QCOMPARE(QString::fromUtf8(array->toCompactJson()),
             uR"([{"id":1,"Code":"S1"},{"id":2,"Code":"S2"},{"id":3,"Code":"S3"},{"id":4,"Code":"S4"}])"_s);
    QCOMPARE(table.recNo(), 2);
    // The walk over the records runs past the last one, so the end mark has to be undone together
    // with the position.
    QVERIFY(!table.eof());

    // Also when an error ends the walk half-way.
    table.addField(u"Active"_s, FieldType::Boolean);
    // The new Boolean field can't be converted, so AsJSONArray throws. The caller must still find
    // the table on record 1, which is S2.
    table.setRecNo(1);
    QVERIFY_THROWS_EXCEPTION(EDataSetJSONConverterException, NewConverter()->DataSet(&table)->AsJSONArray());
    QCOMPARE(table.recNo(), 1);
    QCOMPARE(table.text(u"Code"_s), u"S2"_s);
}

void tst_RecordJson::toDataSet_objectBeforeArrayAndNestedArrays()
{
    MemTable table;
    table.addField(u"Code"_s, FieldType::String, 10);
    const JsonValue object = parseJson(R"({"Code":"OBJ"})");
    // Arrays inside arrays are flattened in reading order: A2 and A3 lie one and two levels
    // deeper, yet come out between A1 and A4.
    const JsonValue array = parseJson(R"([{"Code":"A1"},[{"Code":"A2"},[{"Code":"A3"}]],{"Code":"A4"}])");

    // The converter holds an object and an array at the same time. The object wins although it was
    // set last and the array first, so one record with OBJ is stored.
    const auto converter = NewConverter()->JSON(&array)->Source(&object);
    converter->ToDataSet(&table);
    QCOMPARE(table.recordCount(), 1);
    QCOMPARE(table.text(u"Code"_s), u"OBJ"_s);

    // Clearing removes the records and keeps the fields, so the table can take the next import.
    table.clear();
    NewConverter()->JSON(&array)->ToDataSet(&table);
    QStringList codes;
    for (table.first(); !table.eof(); table.next())
        codes << table.text(u"Code"_s);
    QCOMPARE(codes, QStringList({u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s}));

    table.clear();
    // An element that is neither an object nor an array, here 5, stops the import with an error.
    const JsonValue mixed = parseJson(R"([{"Code":"A1"},5])");
    QVERIFY_THROWS_EXCEPTION(RecordConversionError, NewConverter()->JSON(&mixed)->ToDataSet(&table));
    QCOMPARE(table.recordCount(), 1); // what came before the bad element stays
}

void tst_RecordJson::nestedTables_followTheirOrigin()
{
    // This table only lends its field layout: the nested fields below are each filled on their
    // own.
    MemTable lines;
    lines.addField(u"Item"_s, FieldType::String, 20);
    lines.addField(u"Qty"_s, FieldType::Integer);
    MemTable order;
    order.addField(u"id"_s, FieldType::Integer);
    // The last argument decides the JSON form of a nested field: an array of records, a single
    // object, or nothing for any other text.
    order.addNestedField(u"Lines"_s, lines, u" jsonarray "_s); // trimmed, any case
    order.addNestedField(u"Main"_s, lines, u"JSONObject"_s);
    order.addNestedField(u"Hidden"_s, lines, u"Unknown"_s);
    order.addNestedField(u"Other"_s, lines, u"something else"_s);

    const JsonValue source = parseJson(R"({"id":5,"Lines":[{"Item":"Fries","Qty":2},{"Item":"Cola","Qty":1}],)"
                                       R"("Main":{"Item":"Burger","Qty":1},"Hidden":[{"Item":"x"}],"Other":{}})");
    // Hidden has data in the source but an origin that maps to nothing, so its pair is skipped and
    // the nested table stays empty.
    NewConverter()->JSON(&source)->ToDataSet(&order);
    QCOMPARE(order.nested(u"Lines"_s).recordCount(), 2);
    QCOMPARE(order.nested(u"Main"_s).text(u"Item"_s), u"Burger"_s);
    QVERIFY(order.nested(u"Hidden"_s).isEmpty());

    // The nested table stands on its second record, yet the array must begin with Fries, and the
    // position must be 1 again afterwards.
    order.nested(u"Lines"_s).setRecNo(1);
    QCOMPARE(ObjectText(order), uR"({"id":5,"Lines":[{"Item":"Fries","Qty":2},{"Item":"Cola","Qty":1}],)"
                                uR"("Main":{"Item":"Burger","Qty":1}})"_s);
    QCOMPARE(order.nested(u"Lines"_s).recNo(), 1);

    // Empty nested tables: an empty array, and null for the object; both read back as empty.
    order.append();
    order.setValue(u"id"_s, 6);
    const QString empty = ObjectText(order);
    QCOMPARE(empty, uR"({"id":6,"Lines":[],"Main":null})"_s);
    MemTable back;
    // Copying and then clearing gives a table with the same fields, nested ones included, and no
    // records.
    back.copyFrom(order);
    back.clear();
    const JsonValue emptyJson = parseJson(empty.toUtf8());
    NewConverter()->JSON(&emptyJson)->ToDataSet(&back);
    QVERIFY(back.nested(u"Lines"_s).isEmpty());
    QVERIFY(back.nested(u"Main"_s).isEmpty());

    // Main expects an object, so an array is refused, and the error has to name the field.
    const JsonValue wrongKind = parseJson(R"({"id":7,"Main":[{"Item":"x"}]})");
    QVERIFY(ErrorOf<RecordConversionError>([&] { NewConverter()->JSON(&wrongKind)->ToDataSet(&back); })
                .contains(u"Main"_s));
}

void tst_RecordJson::ownedSources_areFreedWithTheConverter()
{
    // A nested table lives exactly as long as the table that holds it.
    MemTable layout;
    layout.addField(u"Item"_s, FieldType::String, 20);
    // Returns a raw pointer that the caller must hand to an owner. The probe watches the nested
    // table inside it and so tells when the outer table is gone.
    const auto makeTable = [&](std::weak_ptr<MemTable> &probe) {
        auto *table = new MemTable;
        table->addNestedField(u"Lines"_s, layout, u"JSONArray"_s);
        table->append();
        table->nested(u"Lines"_s);
        // A weak pointer does not keep the nested table alive, and asking whether it has expired
        // touches no freed memory.
        probe = table->value(u"Lines"_s).value<std::shared_ptr<MemTable>>();
        return table;
    };

    std::weak_ptr<MemTable> owned;
    std::weak_ptr<MemTable> borrowed;
    std::weak_ptr<MemTable> replaced;
    std::unique_ptr<MemTable> keep(makeTable(borrowed));
    {
        // The second argument true passes ownership to the converter, which then deletes the table
        // when it is replaced or when the converter ends.
        const auto converter = NewConverter()->DataSet(makeTable(replaced), true);
        converter->Source(makeTable(owned)); // the flag stands: owned too, and the first one goes
        QVERIFY(replaced.expired());
        QVERIFY(!owned.expired());
        // The replacement must be usable and not just alive; its one appended record makes the
        // result non-null.
        QVERIFY(converter->AsJSONObject());
    }
    QVERIFY(owned.expired());
    {
        // Both ways of lending are used, the default and an explicit false. If the converter
        // deleted the table, keep would delete it a second time.
        const auto converter = NewConverter()->DataSet(keep.get());
        converter->Source(keep.get(), false);
    }
    QVERIFY(!borrowed.expired());

    // JSON sources: under a sanitizer a leak or a double free would show here.
    {
        const JsonValue borrowedObject = parseJson(R"({"Item":"a"})");
        // The object is a borrowed local while the arrays set next are owned. Ownership of an
        // array must not spread to the object, and the second array replaces and frees the first.
        const auto converter = NewConverter()->JSON(&borrowedObject);
        converter->Source(new JsonValue(parseJson(R"([{"Item":"b"}])")), true);
        converter->Source(new JsonValue(parseJson(R"([{"Item":"c"}])")), true);
        MemTable target;
        target.addField(u"Item"_s, FieldType::String, 20);
        converter->ToDataSet(&target);
        // The borrowed object is still in place and is preferred to the array, so the result is a
        // and not c.
        QCOMPARE(target.text(u"Item"_s), u"a"_s);
    }
}

// No application object is created, so the code under test has to work without one.
QTEST_APPLESS_MAIN(tst_RecordJson)
#include "tst_record_json.moc"
