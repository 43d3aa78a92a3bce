/*
 * Converts table records to JSON values and JSON values to table records. Writing goes from
 * RecordsToArray through RecordToObject to FieldToJson, reading from ArrayToRecords through
 * ObjectToRecord to JsonToField, and both chains call themselves again for nested tables. They
 * work on the table's current record, so the array walk moves the table and the reading side
 * appends a record before filling it. The converter classes on top only hold the source pointers
 * with their ownership, and a source must be set before a conversion is asked for.
 */
#include "service/record_json.h"

#include "platform/json.h"
#include "platform/mem_table.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <charconv>
#include <cmath>

namespace {

// Being noreturn, it lets FieldToJson end in this call without returning a value.
[[noreturn]] void ThrowUnknownType(const FieldDef &field)
{
    throw EDataSetJSONConverterException(u"Cannot find type for field " + field.name);
}

[[noreturn]] void ThrowMismatch(const FieldDef &field, const QString &what)
{
    throw RecordConversionError(QStringLiteral("Field \"%1\": %2").arg(field.name, what));
}

QString TwoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

QString DateText(const QDate &date)
{
    return QString::number(date.year()).rightJustified(4, u'0') + u'-' + TwoDigits(date.month()) + u'-'
           + TwoDigits(date.day());
}

QString TimeText(const QTime &time)
{
    return TwoDigits(time.hour()) + u':' + TwoDigits(time.minute()) + u':' + TwoDigits(time.second());
}

// The shortest decimal text that reads back as the same number; JSON has no room for a
// locale here.
template <typename T>
QString ShortestText(T value)
{
    // The overload follows T: 0.1f gives "0.1" as a float, but would show the float's rounding
    // error as a double. Large or tiny values may come out with an exponent, which JSON allows.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// "0.00##": two to four decimals of the amount, which the field keeps to four.
QString CurrencyText(double value)
{
    // 12.5 starts as "12.5000" and loses zeros until the point and two decimals are left: "12.50".
    // The difference counts the point too, hence 3. For -0.00004 the text becomes "-0.00"; three
    // zeros in five characters show that only sign and point remain, so the sign is dropped.
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(u'0') && text.size() - text.indexOf(u'.') > 3)
        text.chop(1);
    // An amount that rounds to nothing has no sign.
    return text.startsWith(u'-') && text.count(u'0') == text.size() - 2 ? text.mid(1) : text;
}

std::unique_ptr<JsonValue> RecordToObject(MemTable &table);
std::unique_ptr<JsonValue> RecordsToArray(MemTable &table);

// Reads the field from the current record. A nested field of Unknown kind must not get here, since
// it would be written as an array; RecordToObject leaves it out first.
JsonValue FieldToJson(MemTable &table, const FieldDef &field)
{
    const QVariant value = table.value(field.name);
    // An invalid variant is how the table reports a null field.
    const bool isNull = !value.isValid();
    switch (field.type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        return JsonValue::makeString(value.toString());
    case FieldType::SmallInt:
    case FieldType::ShortInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        // Null turns into 0, so the JSON no longer tells a null integer from a real zero.
        return JsonValue::makeNumber(QString::number(isNull ? 0 : value.toLongLong()));
    case FieldType::Float:
        return JsonValue::makeNumber(ShortestText(isNull ? 0.0 : value.toDouble()));
    case FieldType::Single:
        // Narrowed to float before formatting, so that the shortest text is that of the stored
        // precision.
        return JsonValue::makeNumber(ShortestText(isNull ? 0.0f : static_cast<float>(value.toDouble())));
    case FieldType::Currency:
        return isNull ? JsonValue::makeNull() : JsonValue::makeString(CurrencyText(value.toDouble()));
    case FieldType::FmtBcd:
        return isNull ? JsonValue::makeNull() : JsonValue::makeNumber(ShortestText(value.toDouble()));
    case FieldType::Date:
        return isNull ? JsonValue::makeNull() : JsonValue::makeString(DateText(value.toDate()));
    case FieldType::Time:
        return isNull ? JsonValue::makeNull() : JsonValue::makeString(TimeText(value.toTime()));
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        if (isNull)
            return JsonValue::makeNull();
        // Only whole seconds are written; milliseconds are lost.
        const QDateTime dt = value.toDateTime();
        return JsonValue::makeString(DateText(dt.date()) + u' ' + TimeText(dt.time()));
    }
    case FieldType::DataSet: {
        // A record whose nested table was never made has an empty one.
        const auto nested = value.value<std::shared_ptr<MemTable>>();
        // The helpers return nullptr for an empty table, and the two kinds translate that
        // differently: null for an object, an empty array for an array. An object takes the nested
        // table's current record and does not move it.
        if (NestedKindOf(field.origin) == TNestedKind::JSONObject) {
            std::unique_ptr<JsonValue> object = nested ? RecordToObject(*nested) : nullptr;
            return object ? std::move(*object) : JsonValue::makeNull();
        }
        std::unique_ptr<JsonValue> array = nested ? RecordsToArray(*nested) : nullptr;
        return array ? std::move(*array) : JsonValue::makeArray();
    }
    case FieldType::Boolean:
        break;
    }
    ThrowUnknownType(field);
}

std::unique_ptr<JsonValue> RecordToObject(MemTable &table)
{
    // An empty table has no current record to read, so callers must expect nullptr.
    if (table.isEmpty())
        return nullptr;
    auto object = std::make_unique<JsonValue>(JsonValue::makeObject());
    for (const FieldDef &field : table.fields()) {
        // The name is left out altogether, which differs from writing it with a null value.
        if (field.type == FieldType::DataSet && NestedKindOf(field.origin) == TNestedKind::Unknown)
            continue;
        object->insert(field.name, FieldToJson(table, field));
    }
    return object;
}

// Puts the table back on the record it stood on, whatever ends the walk over it.
class PositionKeeper
{
public:
    explicit PositionKeeper(MemTable &table)
        : FTable(table)
        , FRecNo(table.recNo())
    {
    }
    ~PositionKeeper()
    {
        // The saved number is checked against the present count, so a table that had no current
        // record, or has become shorter, is left where it stands.
        if (FRecNo >= 0 && FRecNo < FTable.recordCount())
            FTable.setRecNo(FRecNo);
    }
    // A copy would move the table a second time when destroyed.
    PositionKeeper(const PositionKeeper &) = delete;
    PositionKeeper &operator=(const PositionKeeper &) = delete;

private:
    // Held by reference, so the table must outlive the keeper.
    MemTable &FTable;
    int FRecNo;
};

std::unique_ptr<JsonValue> RecordsToArray(MemTable &table)
{
    if (table.isEmpty())
        return nullptr;
    auto array = std::make_unique<JsonValue>(JsonValue::makeArray());
    // Must be created before first() moves the table. Its destructor also runs when FieldToJson
    // throws halfway through the walk.
    const PositionKeeper keeper(table);
    for (table.first(); !table.eof(); table.next()) {
        std::unique_ptr<JsonValue> object = RecordToObject(table);
        // The pointer cannot be null here: before eof the table has a record, so RecordToObject
        // returns an object.
        array->append(std::move(*object));
    }
    return array;
}

// A decimal integer (an optional sign, then digits) and nothing else; 0 for any other text
// and beyond 64 bits. A whole number outside a smaller field's range is an error, as it is
// for any value put into the field.
qlonglong IntegerOf(const JsonValue &value)
{
    // Null gives 0, so an integer field set from JSON null holds 0, unlike the floating and date
    // fields, which are cleared.
    if (value.isNull())
        return 0;
    const QString text = value.text();
    const qsizetype start = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    if (start == text.size())
        return 0;
    // Only the text counts, not the kind of JSON value. "+12" gives 12, while "12.0" and "1e3"
    // give 0 because of the point and the letter.
    for (qsizetype i = start; i < text.size(); ++i)
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return 0;
    // 9223372036854775808 is one above the 64-bit maximum, so the conversion fails and 0 is
    // returned.
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok, 10);
    return ok ? n : 0;
}

// The table's own refusal (a value outside the field's range) as the converter's error.
void SetField(MemTable &table, const FieldDef &field, const QVariant &value)
{
    // Catches only the exception from setValue. The value is computed before the call, so errors
    // from FloatingOf, DateOf or TimeOf pass by with their own text.
    try {
        table.setValue(field.name, value);
    } catch (const std::invalid_argument &e) {
        throw RecordConversionError(QString::fromStdString(e.what()));
    }
}

double FloatingOf(const JsonValue &value, const FieldDef &field)
{
    // The kind is checked first, so a JSON string is refused even if it holds digits.
    if (!value.isNumber())
        ThrowMismatch(field, QStringLiteral("the value is not a JSON number"));
    bool ok = false;
    const double d = value.text().toDouble(&ok);
    // Catches a number such as 1e999, which is valid JSON but too large for a double.
    if (!ok || !std::isfinite(d))
        ThrowMismatch(field, QStringLiteral("the number %1 is out of range").arg(value.text()));
    return d;
}

// The decimal digits at positions from..from+count-1 (from 1) of text.
int DigitsAt(const QString &text, int from, int count, const FieldDef &field)
{
    // Positions start at 1 and string indexes at 0: from 6 with count 2 reads indexes 5 and 6, so
    // "2024-03-07" gives 3. The length is tested before the character is read, so text that is too
    // short throws instead of reading past its end.
    int n = 0;
    for (int i = from - 1; i < from - 1 + count; ++i) {
        if (i >= text.size() || text.at(i) < u'0' || text.at(i) > u'9')
            ThrowMismatch(field, QStringLiteral("\"%1\" is not a valid date or time").arg(text));
        n = n * 10 + (text.at(i).unicode() - u'0');
    }
    return n;
}

QDate DateOf(const QString &text, const FieldDef &field)
{
    // The separators are not looked at, so "2024/03/07" reads like "2024-03-07". Digits alone are
    // not enough: 2023-02-29 passes DigitsAt and fails isValid.
    const QDate date(DigitsAt(text, 1, 4, field), DigitsAt(text, 6, 2, field), DigitsAt(text, 9, 2, field));
    if (!date.isValid())
        ThrowMismatch(field, QStringLiteral("\"%1\" is not a valid date").arg(text));
    return date;
}

QTime TimeOf(const QString &text, int from, const FieldDef &field)
{
    // Hour, minute and second lie three positions apart. From 12, "2024-03-07 14:05:09" is read at
    // 12, 15 and 18, giving 14, 5 and 9. The hour 24 is refused.
    const int hour = DigitsAt(text, from, 2, field);
    const int minute = DigitsAt(text, from + 3, 2, field);
    const int second = DigitsAt(text, from + 6, 2, field);
    if (!QTime::isValid(hour, minute, second, 0))
        ThrowMismatch(field, QStringLiteral("\"%1\" is not a valid time").arg(text));
    return QTime(hour, minute, second);
}

void ObjectToRecord(const JsonValue &object, MemTable &table);
void ArrayToRecords(const JsonValue &array, MemTable &table);

// Writes into the table's current record, which ObjectToRecord has just appended.
void JsonToField(const JsonValue &value, MemTable &table, const FieldDef &field)
{
    const QString &name = field.name;
    switch (field.type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        // A JSON null is no text: the field stays null rather than reading "null".
        if (value.isNull())
            table.setNull(name);
        else
            SetField(table, field, value.text());
        return;
    case FieldType::SmallInt:
    case FieldType::ShortInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        SetField(table, field, IntegerOf(value));
        return;
    case FieldType::Float:
    case FieldType::Single:
    case FieldType::Currency:
    case FieldType::FmtBcd:
        // The converter writes a null amount as JSON null, so it reads it back as null.
        if (value.isNull())
            table.setNull(name);
        else
            SetField(table, field, FloatingOf(value, field));
        return;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        if (value.isNull()) {
            table.setNull(name);
            return;
        }
        // One text serves all four types. A date and time needs both parts: "2024-03-07" alone
        // throws, as there is no digit at position 12.
        const QString text = value.text();
        if (field.type == FieldType::Date)
            SetField(table, field, DateOf(text, field));
        else if (field.type == FieldType::Time)
            SetField(table, field, TimeOf(text, 1, field));
        else
            SetField(table, field, QDateTime(DateOf(text, field), TimeOf(text, 12, field), Qt::UTC));
        return;
    }
    case FieldType::DataSet: {
        const TNestedKind kind = NestedKindOf(field.origin);
        // Returns before nested() is called, so a null or an Unknown origin leaves the nested
        // table as it is.
        if (kind == TNestedKind::Unknown || value.isNull())
            return;
        MemTable &nested = table.nested(name);
        if (kind == TNestedKind::JSONObject) {
            if (!value.isObject())
                ThrowMismatch(field, QStringLiteral("the value is not a JSON object"));
            ObjectToRecord(value, nested);
        } else {
            if (!value.isArray())
                ThrowMismatch(field, QStringLiteral("the value is not a JSON array"));
            ArrayToRecords(value, nested);
        }
        return;
    }
    case FieldType::Boolean:
        break;
    }
    ThrowUnknownType(field);
}

void ObjectToRecord(const JsonValue &object, MemTable &table)
{
    // Appended first, because JsonToField writes to the current record. An object with no matching
    // pair therefore still adds a record.
    table.append();
    // The field list is copied: a nested table may be created while the record is filled.
    const QList<FieldDef> fields = table.fields();
    // The table's fields drive the loop, not the object's pairs, so unknown pairs are never looked
    // at.
    for (const FieldDef &field : fields)
        if (const JsonValue *value = object.find(field.name))
            JsonToField(*value, table, field);
}

void ArrayToRecords(const JsonValue &array, MemTable &table)
{
    for (const JsonValue &element : array.items()) {
        // Inner arrays are flattened: an object followed by an array of two objects adds three
        // records. Records added before a bad element stay in the table.
        if (element.isArray())
            ArrayToRecords(element, table);
        else if (element.isObject())
            ObjectToRecord(element, table);
        else
            throw RecordConversionError(QStringLiteral("An array element is neither an object nor an array."));
    }
}

} // namespace

// Stored as UTF-8, which Message() decodes again, so field names outside ASCII survive.
EDataSetJSONConverterException::EDataSetJSONConverterException(const QString &sMessage)
    : std::runtime_error(sMessage.toStdString())
{
}

QString EDataSetJSONConverterException::Message() const
{
    return QString::fromStdString(what());
}

RecordConversionError::RecordConversionError(const QString &sMessage)
    : std::runtime_error(sMessage.toStdString())
{
}

TNestedKind NestedKindOf(const QString &sOrigin)
{
    const QString origin = sOrigin.trimmed();
    if (origin.compare(u"JSONObject", Qt::CaseInsensitive) == 0)
        return TNestedKind::JSONObject;
    if (origin.compare(u"JSONArray", Qt::CaseInsensitive) == 0)
        return TNestedKind::JSONArray;
    return TNestedKind::Unknown;
}

std::shared_ptr<IConverter> NewConverter()
{
    return std::make_shared<TConverter>();
}

// TDataSetConverter

TDataSetConverter::~TDataSetConverter()
{
    // Goes by the ownership noted for this source, not by FOwnsDataSet, which is the flag for the
    // next call.
    if (FSourceOwned)
        delete FSrcDataSet;
}

void TDataSetConverter::SetSource(MemTable *pDataSet)
{
    // Runs before the pointer is overwritten. Setting the same table again must not free it; only
    // its ownership is taken anew below.
    if (pDataSet != FSrcDataSet && FSourceOwned)
        delete FSrcDataSet;
    FSrcDataSet = pDataSet;
    FSourceOwned = pDataSet && FOwnsDataSet;
}

std::shared_ptr<IDataSetConverter> TDataSetConverter::Source(MemTable *pDataSet)
{
    SetSource(pDataSet);
    return shared_from_this();
}

std::shared_ptr<IDataSetConverter> TDataSetConverter::Source(MemTable *pDataSet, bool pOwnsDataSet)
{
    // Set before SetSource, which copies it into FSourceOwned. It stays in force for later calls
    // of the one-argument form.
    FOwnsDataSet = pOwnsDataSet;
    SetSource(pDataSet);
    return shared_from_this();
}

MemTable *TDataSetConverter::GetDataSet() const
{
    if (!FSrcDataSet)
        throw EDataSetJSONConverterException(QStringLiteral("DataSet Uninformed!"));
    return FSrcDataSet;
}

std::unique_ptr<JsonValue> TDataSetConverter::AsJSONObject()
{
    return RecordToObject(*GetDataSet());
}

std::unique_ptr<JsonValue> TDataSetConverter::AsJSONArray()
{
    return RecordsToArray(*GetDataSet());
}

// TJSONConverter

TJSONConverter::~TJSONConverter()
{
    // Both sources can be set at the same time, each with its own ownership, so they are released
    // separately.
    if (FObjectOwned)
        delete FSrcJSONObject;
    if (FArrayOwned)
        delete FSrcJSONArray;
}

std::shared_ptr<IJSONConverter> TJSONConverter::Source(const JsonValue *pJSON)
{
    if (!pJSON)
        return shared_from_this();
    // The two pointers select the object or the array slot, so that the replacement below is
    // written once for both.
    const JsonValue **source = nullptr;
    bool *owned = nullptr;
    if (pJSON->isObject()) {
        source = &FSrcJSONObject;
        owned = &FObjectOwned;
    } else if (pJSON->isArray()) {
        source = &FSrcJSONArray;
        owned = &FArrayOwned;
    } else {
        // The caller must not use an owned value after this exception. Sources set earlier are
        // untouched.
        if (FOwnsJSON)
            delete pJSON; // handed over, so it goes even when refused
        throw RecordConversionError(QStringLiteral("A converter's JSON source must be an object or an array."));
    }
    // The old source is freed only if it is owned and really a different value; passing the same
    // pointer again just renews its ownership flag.
    if (*source != pJSON && *owned)
        delete *source;
    *source = pJSON;
    *owned = FOwnsJSON;
    return shared_from_this();
}

std::shared_ptr<IJSONConverter> TJSONConverter::Source(const JsonValue *pJSON, bool pOwnsJSON)
{
    // Set first, since the one-argument form reads it, both to note the ownership and to decide
    // whether a refused value is deleted. The flag changes even when pJSON is null.
    FOwnsJSON = pOwnsJSON;
    return Source(pJSON);
}

void TJSONConverter::ToDataSet(MemTable *pDataSet)
{
    // Tested before the target, so a missing source throws even when pDataSet is null.
    if (!FSrcJSONObject && !FSrcJSONArray)
        throw EDataSetJSONConverterException(QStringLiteral("JSON Value Uninformed!"));
    if (!pDataSet)
        return;
    // The object wins when both are set. As setting an array does not clear it, a converter that
    // has been given an object keeps reading the object.
    if (FSrcJSONObject)
        ObjectToRecord(*FSrcJSONObject, *pDataSet);
    else
        ArrayToRecords(*FSrcJSONArray, *pDataSet);
}

// TConverter

std::shared_ptr<IDataSetConverter> TConverter::DataSet()
{
    return std::make_shared<TDataSetConverter>();
}

std::shared_ptr<IDataSetConverter> TConverter::DataSet(MemTable *pDataSet)
{
    // A new converter starts with its ownership flag false, so the caller keeps the table. The
    // pointer returned by Source keeps the converter alive after the temporary is gone.
    return DataSet()->Source(pDataSet);
}

std::shared_ptr<IDataSetConverter> TConverter::DataSet(MemTable *pDataSet, bool pOwnsDataSet)
{
    return DataSet()->Source(pDataSet, pOwnsDataSet);
}

std::shared_ptr<IJSONConverter> TConverter::JSON()
{
    return std::make_shared<TJSONConverter>();
}

std::shared_ptr<IJSONConverter> TConverter::JSON(const JsonValue *pJSON)
{
    return JSON()->Source(pJSON);
}

std::shared_ptr<IJSONConverter> TConverter::JSON(const JsonValue *pJSON, bool pOwnsJSON)
{
    // If Source throws, the new converter is destroyed with the temporary and the caller gets
    // none; a value handed over as owned has been deleted by then.
    return JSON()->Source(pJSON, pOwnsJSON);
}
