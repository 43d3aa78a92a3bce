/*
 * Keeps typed records in memory and moves a cursor over them. Records are stored in m_records in
 * the order they were added, while m_view lists the indexes of the visible ones and m_current
 * points into m_view, so a value is reached as m_records[m_view[m_current]][field index]. Values
 * set through setValue pass through coerce, which brings them to the metatype of the field or
 * throws; textOf turns them back into the text that text, locate and the filter use. Changing the
 * filter or replacing the contents rebuilds m_view and returns to the first visible record. Nested
 * tables sit in the records as shared pointers and are cloned whenever a table is copied.
 */
#include "platform/mem_table.h"

#include "platform/json.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Because this never returns, the branches of coerce that call it need no return of their own.
[[noreturn]] void throwMismatch(const FieldDef &field, const QVariant &value)
{
    throw std::invalid_argument(QStringLiteral("Value \"%1\" does not fit field %2")
                                    .arg(value.toString(), field.name)
                                    .toStdString());
}

// Cuts without leaving half of a surrogate pair behind.
QString cutToSize(QString text, int size)
{
    // A size of 0 means unbounded. Size counts UTF-16 units, not visible characters.
    if (size <= 0 || text.size() <= size)
        return text;
    qsizetype end = size;
    // With size 3, the text "ab" followed by one emoji has 4 units, and unit 2 is the first half
    // of the emoji. The cut then moves back to 2 and gives "ab", so the result can be one unit
    // shorter than size.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    text.truncate(end);
    return text;
}

using NestedTable = std::shared_ptr<MemTable>;

// The value of a DataSet field: the record's own nested table, or none yet.
MemTable *nestedOf(const QVariant &value)
{
    // The metatype is compared first, so a null field or a value of another kind gives nullptr.
    // The pointer is borrowed: the QVariant keeps the table alive.
    return value.metaType() == QMetaType::fromType<NestedTable>() ? value.value<NestedTable>().get() : nullptr;
}

// Each nested table of the records becomes a copy of its own, so copies share nothing.
void cloneNested(const QList<FieldDef> &fields, QList<QList<QVariant>> &records)
{
    for (qsizetype f = 0; f < fields.size(); ++f) {
        if (fields.at(f).type != FieldType::DataSet)
            continue;
        // Copying a record copies only the shared pointer, so without this step both tables would
        // edit the same nested table. The MemTable copy constructor calls cloneNested again, which
        // takes care of deeper levels. A null field stays null.
        for (QList<QVariant> &record : records)
            if (const MemTable *table = nestedOf(record.at(f)))
                record[f] = QVariant::fromValue(std::make_shared<MemTable>(*table));
    }
}

// The shortest text that reads back as the same float.
QString singleText(double value)
{
    char buffer[32];
    // Formatting as a float matters: 0.1 held as a float and widened to double would print as
    // 0.10000000149011612, while this gives "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Returns n unchanged when low <= n <= high, both ends included. The original value is passed
// along only for the error text.
qlonglong inRange(const FieldDef &field, const QVariant &value, qlonglong n, qlonglong low, qlonglong high)
{
    if (n < low || n > high)
        throwMismatch(field, value);
    return n;
}

// Separates real floating-point values from text, since toWholeNumber treats them differently: the
// double 7.0 is accepted as 7, but the text "7.0" is not a whole number and is refused.
bool isFloating(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// Floating-point input is tested by hand because QVariant's own conversion to an integer would not
// refuse a fraction. So 7.0 gives 7 and 1.5 throws. The upper bound is exclusive, as 2^63 itself
// does not fit, while -2^63 does.
qlonglong toWholeNumber(const FieldDef &field, const QVariant &value)
{
    bool ok = false;
    if (isFloating(value)) {
        const double d = value.toDouble();
        // Beyond 2^63 the cast is undefined, so the range test comes first.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
            throwMismatch(field, value);
        return static_cast<qlonglong>(d);
    }
    const qlonglong n = value.toLongLong(&ok);
    if (!ok)
        throwMismatch(field, value);
    return n;
}

// The finite test is needed besides ok, since a double can hold infinity or NaN and still convert
// successfully.
double toFloating(const FieldDef &field, const QVariant &value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throwMismatch(field, value);
    return d;
}

// Brings a value to the metatype its field holds; a null value stays null.
QVariant coerce(const FieldDef &field, const QVariant &value)
{
    // Handled before the switch, so null is accepted for every field type, including DataSet,
    // which refuses everything else.
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.type) {
    case FieldType::String:
    case FieldType::WideString:
        return cutToSize(value.toString(), field.size);
    case FieldType::Memo:
        return value.toString();
    case FieldType::Integer:
        // toWholeNumber yields 64 bits, so the range is tested before the cast to int, which would
        // otherwise change a large value silently.
        return int(inRange(field, value, toWholeNumber(field, value), std::numeric_limits<int>::min(),
                           std::numeric_limits<int>::max()));
    case FieldType::SmallInt:
        return int(inRange(field, value, toWholeNumber(field, value), -32768, 32767));
    case FieldType::ShortInt:
        return int(inRange(field, value, toWholeNumber(field, value), -128, 127));
    case FieldType::LargeInt:
        return toWholeNumber(field, value);
    case FieldType::Float:
    case FieldType::FmtBcd:
        return toFloating(field, value);
    case FieldType::Single: {
        // A finite double can still be too large for a float: 1e39 becomes infinity here and is
        // refused. The result is widened back to double, the metatype the field stores.
        const float f = static_cast<float>(toFloating(field, value));
        if (!std::isfinite(f))
            throwMismatch(field, value);
        return double(f);
    }
    case FieldType::DataSet:
        // Nested tables are filled through nested(); only clearing goes through here.
        throwMismatch(field, value);
    // For example, 1.23456 becomes 12345.6, rounds to 12346 and is stored as 1.2346.
    case FieldType::Currency:
        // Currency keeps four decimals, like the amounts it holds.
        return std::round(toFloating(field, value) * 10000.0) / 10000.0;
    case FieldType::Date: {
        // A date and time is accepted too, and its time of day is dropped.
        const QDate d = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!d.isValid())
            throwMismatch(field, value);
        return d;
    }
    case FieldType::Time: {
        const QTime t = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        if (!t.isValid())
            throwMismatch(field, value);
        return t;
    }
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            throwMismatch(field, value);
        return dt;
    }
    // Only a real bool or the words true and false in any case are accepted; the number 1 or the
    // text "yes" throws.
    case FieldType::Boolean:
        if (value.metaType().id() == QMetaType::Bool)
            return value.toBool();
        if (value.metaType().id() == QMetaType::QString) {
            const QString s = value.toString();
            if (s.compare(u"true", Qt::CaseInsensitive) == 0)
                return true;
            if (s.compare(u"false", Qt::CaseInsensitive) == 0)
                return false;
        }
        throwMismatch(field, value);
    }
    // Reached only when the type holds a number that none of the cases names.
    throwMismatch(field, value);
}

// These formats are also what locate and setFilter compare with, so changing one changes which
// records match. A Date is found by text such as "2024-03-05", and a Float of 7.0 by "7".
QString textOf(FieldType type, const QVariant &value)
{
    // Null reads the same as an empty string, so a search or filter by text cannot tell them
    // apart.
    if (!value.isValid())
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        return value.toString();
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::ShortInt:
    case FieldType::LargeInt:
        return QString::number(value.toLongLong());
    case FieldType::Float:
    case FieldType::FmtBcd:
    case FieldType::Currency:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Single:
        return singleText(value.toDouble());
    case FieldType::DataSet:
        return {};
    case FieldType::Date:
        return value.toDate().toString(Qt::ISODate);
    case FieldType::Time:
        return value.toTime().toString(u"HH:mm:ss");
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        // Milliseconds are left out, so two moments within the same second have equal text.
        return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss");
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return value.toString();
}

} // namespace

// The view, position and filter are copied as well. The view's indexes stay valid because the
// records keep their order.
MemTable::MemTable(const MemTable &other)
    : m_fields(other.m_fields)
    , m_records(other.m_records)
    , m_view(other.m_view)
    , m_current(other.m_current)
    , m_eof(other.m_eof)
    , m_filterField(other.m_filterField)
    , m_filterValue(other.m_filterValue)
{
    cloneNested(m_fields, m_records);
}

// The copy is complete before the old contents are released. This keeps the table unchanged if
// copying throws, and lets a table be assigned from one nested in its own records.
MemTable &MemTable::operator=(const MemTable &other)
{
    if (this != &other) {
        MemTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// addField rejects a bad name before anything is changed and appends the new field, which is why
// last() is the right one. The layout's field list is copied, so later changes to the layout have
// no effect here.
void MemTable::addNestedField(const QString &name, const MemTable &layout, const QString &origin)
{
    addField(name, FieldType::DataSet);
    FieldDef &field = m_fields.last();
    field.origin = origin;
    field.nestedFields = std::make_shared<const QList<FieldDef>>(layout.m_fields);
}

MemTable &MemTable::nested(const QString &field)
{
    const int index = fieldOrThrow(field);
    const FieldDef &def = m_fields.at(index);
    if (def.type != FieldType::DataSet)
        throw std::logic_error(QString(u"Field " + field + u" holds no nested table").toStdString());
    if (m_current < 0)
        throw std::logic_error(QString(u"No current record for the nested table of " + field).toStdString());
    // Goes through the view to the stored record, as a reference, so that a newly created table is
    // kept in the record itself.
    QVariant &value = m_records[m_view.at(m_current)][index];
    if (MemTable *table = nestedOf(value))
        return *table;
    auto table = std::make_shared<MemTable>();
    if (def.nestedFields)
        table->m_fields = *def.nestedFields;
    // The record shares ownership from here on, so the returned reference outlives the local
    // pointer. The field also stops being null, even if the nested table stays empty.
    value = QVariant::fromValue(table);
    return *table;
}

void MemTable::addField(const QString &name, FieldType type, int size)
{
    if (name.isEmpty() || fieldIndex(name) >= 0)
        throw std::invalid_argument(QString(u"Duplicate or empty field name \"" + name + u'"').toStdString());
    m_fields.append(FieldDef{name, type, size});
    // Every record must have exactly one value per field, since values are looked up by field
    // index. Existing records therefore get a null for the new field.
    for (QList<QVariant> &record : m_records)
        record.append(QVariant());
}

int MemTable::fieldIndex(const QString &name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name == name)
            return int(i);
    return -1;
}

int MemTable::fieldOrThrow(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw std::out_of_range(QString(u"Field not found: " + name).toStdString());
    return index;
}

// The filter stays set, because the fields it refers to remain.
void MemTable::clear()
{
    m_records.clear();
    m_view.clear();
    m_current = -1;
    m_eof = true;
}

void MemTable::reset()
{
    clear();
    m_fields.clear();
    // m_filterField is an index into the fields just removed, so it must not survive them.
    m_filterField = -1;
    m_filterValue.clear();
}

int MemTable::recordCount() const
{
    return int(m_view.size());
}

void MemTable::first()
{
    m_current = m_view.isEmpty() ? -1 : 0;
    m_eof = m_view.isEmpty();
}

// On an empty view m_current is -1, and -1 + 1 is not below 0, so eof stays set and a loop of
// first, eof and next ends at once.
void MemTable::next()
{
    // Like a dataset cursor: stepping past the last record sets eof and stays on it.
    if (m_current + 1 < m_view.size()) {
        ++m_current;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

bool MemTable::eof() const
{
    return m_eof || m_view.isEmpty();
}

int MemTable::recNo() const
{
    return m_current;
}

void MemTable::setRecNo(int recNo)
{
    if (recNo < 0 || recNo >= m_view.size())
        throw std::out_of_range("Record number out of range: " + std::to_string(recNo));
    m_current = recNo;
    m_eof = false;
}

void MemTable::append()
{
    m_records.append(QList<QVariant>(m_fields.size()));
    // Added to the view without testing the filter, so that the new record can be current while
    // its fields are still null.
    m_view.append(int(m_records.size() - 1));
    m_current = int(m_view.size() - 1);
    m_eof = false;
}

void MemTable::deleteCurrent()
{
    if (m_current < 0)
        return;
    // The view holds positions in m_records, so those past the removed record must drop by one.
    // With a view of 0, 2, 5 and the cursor on 2, the view becomes 0, 4 and the cursor stands on
    // the record that followed. Calling next() after such a delete would skip that record.
    const int removed = m_view.takeAt(m_current);
    m_records.removeAt(removed);
    for (int &index : m_view)
        if (index > removed)
            --index;
    if (m_view.isEmpty()) {
        m_current = -1;
        m_eof = true;
    } else if (m_current >= m_view.size()) {
        // The last visible record was deleted, so the cursor falls back to the new last one.
        m_current = int(m_view.size() - 1);
    }
}

QVariant MemTable::value(const QString &field) const
{
    // The name is checked before the position, so an unknown field throws even in an empty table.
    // Without a current record, the value is null.
    const int index = fieldOrThrow(field);
    if (m_current < 0)
        return {};
    return m_records.at(m_view.at(m_current)).at(index);
}

QString MemTable::text(const QString &field) const
{
    const int index = fieldOrThrow(field);
    return textOf(m_fields.at(index).type, value(field));
}

bool MemTable::isNull(const QString &field) const
{
    return !value(field).isValid();
}

void MemTable::setValue(const QString &field, const QVariant &value)
{
    const int index = fieldOrThrow(field);
    if (m_current < 0)
        throw std::logic_error(QString(u"No current record to set field " + field).toStdString());
    // coerce throws before the assignment, so a refused value leaves the old one in place. The
    // view is not rebuilt, so a record edited to no longer match the filter stays visible until
    // the view is next rebuilt.
    m_records[m_view.at(m_current)][index] = coerce(m_fields.at(index), value);
}

void MemTable::setNull(const QString &field)
{
    setValue(field, QVariant());
}

// The search runs from the first visible record, not from the current one, so repeating it finds
// the same record again.
bool MemTable::locate(const QString &field, const QString &value)
{
    const int index = fieldOrThrow(field);
    const FieldType type = m_fields.at(index).type;
    for (qsizetype i = 0; i < m_view.size(); ++i) {
        if (textOf(type, m_records.at(m_view.at(i)).at(index)) == value) {
            m_current = int(i);
            m_eof = false;
            return true;
        }
    }
    return false;
}

void MemTable::setFilter(const QString &field, const QString &value)
{
    // An unknown field throws here, before the present filter is touched.
    m_filterField = fieldOrThrow(field);
    m_filterValue = value;
    rebuildView();
}

void MemTable::clearFilter()
{
    m_filterField = -1;
    m_filterValue.clear();
    rebuildView();
}

// Indexes are added in ascending order, so visible records keep their stored order. The cursor
// always returns to the first one.
void MemTable::rebuildView()
{
    m_view.clear();
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_filterField < 0
            || textOf(m_fields.at(m_filterField).type, m_records.at(i).at(m_filterField)) == m_filterValue)
            m_view.append(int(i));
    }
    first();
}

void MemTable::copyFrom(const MemTable &other)
{
    // Copies first, so that copying a table onto itself works.
    QList<FieldDef> fields = other.m_fields;
    QList<QList<QVariant>> records = other.m_records;
    cloneNested(fields, records);
    reset();
    m_fields = std::move(fields);
    m_records = std::move(records);
    rebuildView();
}

void MemTable::loadJson(const JsonValue &json, const QString &rootElement)
{
    const JsonValue *array = &json;
    if (!rootElement.isEmpty()) {
        // A root that is not an object takes the same error path as a missing member.
        array = json.isObject() ? json.find(rootElement) : nullptr;
        if (!array || !array->isArray())
            throw JsonError(u"The reply holds no array \"" + rootElement + u'"');
    } else if (!json.isArray()) {
        throw JsonError(QStringLiteral("The reply is not a JSON array"));
    }

    // Built aside, so that a reply of the wrong shape leaves the table as it was.
    MemTable loaded;
    const std::vector<JsonValue> &items = array->items();
    for (const JsonValue &item : items)
        if (!item.isObject())
            throw JsonError(QStringLiteral("The reply's array holds a value that is not an object"));
    if (!items.empty()) {
        // Empty and repeated names are skipped because addField would throw for them.
        for (const JsonMember &member : items.front().members())
            if (!member.name.isEmpty() && loaded.fieldIndex(member.name) < 0)
                loaded.addField(member.name, FieldType::String);
    }
    loaded.m_records.reserve(qsizetype(items.size()));
    for (const JsonValue &item : items) {
        QList<QVariant> record(loaded.m_fields.size());
        // Given [{"a": 7.0}, {"b": 1}], the only field is a. The first record holds "7.0" and the
        // second a null, and b is dropped.
        for (qsizetype i = 0; i < loaded.m_fields.size(); ++i) {
            const JsonValue *v = item.find(loaded.m_fields.at(i).name);
            if (v && !v->isNull())
                record[i] = v->text();
        }
        loaded.m_records.append(std::move(record));
    }
    // The records were added straight to m_records, so the view of loaded is still empty. copyFrom
    // builds a fresh view in this table, and also drops its old filter.
    copyFrom(loaded);
}
