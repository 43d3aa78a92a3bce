// Any JSON as records for the converter of the administration screens. The first byte
// picks a table: every type the converter maps (with nested tables), the same with a
// currency field, or the user record. Reading the JSON into the table either works or
// ends with RecordConversionError; the table can then always be written as JSON again,
// and, without a currency field (whose JSON text is a string it does not read back), that
// JSON, sent as text and read into a fresh table, is written as the same JSON.
#include "fuzz_check.h"

#include "platform/json.h"
#include "platform/mem_table.h"
#include "service/record_json.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Layout { EveryType, WithCurrency, User, Count };

void Define(MemTable &table, Layout layout)
{
    if (layout == Layout::User) {
        table.addField(u"id"_s, FieldType::Integer);
        table.addField(u"Login Name"_s, FieldType::String, 20);
        table.addField(u"User Name"_s, FieldType::String, 50);
        table.addField(u"Company Code"_s, FieldType::String, 10);
        table.addField(u"Email"_s, FieldType::String, 60);
        table.addField(u"Password"_s, FieldType::String, 200);
        table.addField(u"Type"_s, FieldType::Integer);
        table.addField(u"Panels"_s, FieldType::Memo);
        return;
    }
    table.addField(u"Code"_s, FieldType::String, 10);
    table.addField(u"Name"_s, FieldType::WideString, 30);
    table.addField(u"Notes"_s, FieldType::Memo);
    table.addField(u"id"_s, FieldType::Integer);
    table.addField(u"Small"_s, FieldType::SmallInt);
    table.addField(u"Tiny"_s, FieldType::ShortInt);
    table.addField(u"Big"_s, FieldType::LargeInt);
    table.addField(u"Ratio"_s, FieldType::Float);
    table.addField(u"Single"_s, FieldType::Single);
    table.addField(u"Bcd"_s, FieldType::FmtBcd);
    table.addField(u"Day"_s, FieldType::Date);
    table.addField(u"At"_s, FieldType::Time);
    table.addField(u"Stamp"_s, FieldType::DateTime);
    table.addField(u"Logged"_s, FieldType::TimeStamp);
    if (layout == Layout::WithCurrency)
        table.addField(u"Price"_s, FieldType::Currency);

    MemTable notes;
    notes.addField(u"Note"_s, FieldType::String);
    MemTable lines;
    lines.addField(u"Item"_s, FieldType::String, 12);
    lines.addField(u"Qty"_s, FieldType::SmallInt);
    lines.addNestedField(u"Notes"_s, notes, u"JSONArray"_s);
    MemTable address;
    address.addField(u"Street"_s, FieldType::String);
    address.addField(u"Since"_s, FieldType::Date);
    table.addNestedField(u"Address"_s, address, u" jsonobject "_s);
    table.addNestedField(u"Lines"_s, lines, u"JSONArray"_s);
    table.addNestedField(u"Hidden"_s, address, u"Unknown"_s);
}

// The table's records as compact JSON; "none" when it has none.
QByteArray RecordsText(MemTable &table)
{
    const int recNo = table.recNo();
    std::unique_ptr<JsonValue> array;
    std::unique_ptr<JsonValue> object;
    try {
        array = NewConverter()->DataSet(&table)->AsJSONArray();
        object = NewConverter()->DataSet(&table)->AsJSONObject();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "a table the converter filled cannot be written: %s\n", error.what());
        std::abort();
    }
    FUZZ_CHECK(table.recNo() == recNo);
    FUZZ_CHECK(bool(array) == bool(object));
    return array ? array->toCompactJson() : QByteArray("none");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto layout = Layout(data[0] % std::uint8_t(Layout::Count));
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    JsonValue json;
    try {
        json = parseJson(text);
    } catch (const JsonError &) {
        return 0;
    }

    MemTable table;
    Define(table, layout);
    try {
        NewConverter()->JSON(&json)->ToDataSet(&table);
    } catch (const RecordConversionError &) {
        // The record being filled stays appended: it is written like any other below.
    }
    const QByteArray written = RecordsText(table);
    if (layout == Layout::WithCurrency || written == "none")
        return 0;

    MemTable again;
    Define(again, layout);
    try {
        const JsonValue sent = parseJson(written);
        NewConverter()->JSON(&sent)->ToDataSet(&again);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "the converter refuses its own JSON: %s\n%s\n", error.what(), written.constData());
        std::abort();
    }
    FUZZ_CHECK(RecordsText(again) == written);
    return 0;
}
