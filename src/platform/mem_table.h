#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class JsonValue;
class QIODevice;

enum class FieldType {
    String,
    Memo,
    Integer,
    LargeInt,
    Float,
    Currency,
    Date,
    Time,
    DateTime,
    Boolean,
    WideString, // text, bounded like String
    SmallInt,   // 16-bit integer
    ShortInt,   // 8-bit integer
    Single,     // 32-bit floating point
    FmtBcd,     // decimal number, held as a double
    TimeStamp,  // date and time, like DateTime
    DataSet,    // a nested table per record (see addNestedField)
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // String, WideString: the most characters kept of a value; 0 = unbounded
    // DataSet fields: the origin text (how the nested table maps to JSON) and the fields
    // of the nested table that each record holds.
    QString origin;
    std::shared_ptr<const QList<FieldDef>> nestedFields;
};

// A small in-memory table: named, typed fields, records, a current record, locate and a
// one-field filter. Values are QVariants; an invalid QVariant is a null field.
// Stored metatypes: String, WideString and Memo QString, Integer, SmallInt and ShortInt int
// (within their range), LargeInt qlonglong, Float and FmtBcd double, Single double holding a
// float's value, Currency double rounded to four decimals, Date QDate, Time QTime, DateTime
// and TimeStamp QDateTime, Boolean bool. setValue converts to these and throws
// std::invalid_argument for a value that does not convert (text "12x" into an Integer
// field, 1.5 into an Integer field, 200 into a ShortInt field). A DataSet field holds a
// nested table per record, reached through nested(); setValue only clears it (null).
// Copies are deep: a copied table shares no nested table with its original.
class MemTable
{
public:
    MemTable() = default;
    MemTable(const MemTable &other);
    MemTable &operator=(const MemTable &other);
    MemTable(MemTable &&) noexcept = default;
    MemTable &operator=(MemTable &&) noexcept = default;
    ~MemTable() = default;

    void addField(const QString &name, FieldType type, int size = 0); // empty or taken name: std::invalid_argument
    // A DataSet field whose nested tables have the fields of `layout` (its records are not
    // used). `origin` is kept for the record/JSON converter ("JSONObject", "JSONArray").
    void addNestedField(const QString &name, const MemTable &layout, const QString &origin = {});
    const QList<FieldDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // -1 when unknown
    void clear();                              // all records, keeps the fields
    void reset();                              // fields and records

    // Navigation over the records that pass the filter. next() on the last record sets
    // eof and stays on that record.
    int recordCount() const;
    void first();
    void next();
    bool eof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const; // 0-based among the visible records; -1 when there is none
    void setRecNo(int recNo); // throws std::out_of_range outside 0..recordCount()-1

    // A new record with every field null; it becomes the current one. Under a filter, an
    // appended record stays visible until the filter is set again.
    void append();
    void deleteCurrent();

    // Values of the current record. Unknown field names throw std::out_of_range.
    QVariant value(const QString &field) const;
    QString text(const QString &field) const; // null gives ""
    bool isNull(const QString &field) const;
    // String values cut to size. Throws std::logic_error when there is no current record.
    void setValue(const QString &field, const QVariant &value);
    void setNull(const QString &field);

    // The nested table of a DataSet field in the current record, created empty with the
    // field's nested fields on first use; it lives as long as the record and its field
    // stay. Throws std::logic_error without a current record or for a field of another
    // type, std::out_of_range for an unknown field.
    MemTable &nested(const QString &field);

    // Moves to the first visible record whose field's text equals `value` exactly; stays
    // where it was when there is none.
    bool locate(const QString &field, const QString &value);

    // Only records whose field's text equals `value` are visible; clearFilter shows all.
    // Both move to the first visible record.
    void setFilter(const QString &field, const QString &value);
    void clearFilter();

    // Fields and records of `other`, filter not applied; positioned on the first record.
    void copyFrom(const MemTable &other);

    // Replaces fields and records with a JSON array of objects: one String field per
    // member of the first element, values as text. With a root element the array is that
    // member of the object `json`; otherwise `json` itself must be the array.
    // JSON null gives a null field, a missing member too; members that the first element
    // lacks are ignored; an empty array gives no fields. Throws JsonError when the shape
    // does not fit, and then leaves the table as it was.
    void loadJson(const JsonValue &json, const QString &rootElement = {});

    // The table as an image in a binary format of our own (described in
    // mem_table_image.cpp): field names, types and sizes, then the records with their
    // nulls. loadImage reads from the device's position to its end, replaces fields and
    // records, clears the filter and stands on the first record; a malformed image throws
    // std::runtime_error and leaves the table as it was. The file variants name the file
    // in their errors.
    void saveImage(QIODevice &device) const;
    void loadImage(QIODevice &device);
    void saveImageFile(const QString &fileName) const;
    void loadImageFile(const QString &fileName);

private:
    int fieldOrThrow(const QString &name) const;
    void rebuildView();

    QList<FieldDef> m_fields;
    QList<QList<QVariant>> m_records;
    QList<int> m_view; // indexes into m_records that pass the filter
    int m_current = -1; // index into m_view
    bool m_eof = true;
    int m_filterField = -1;
    QString m_filterValue;
};
