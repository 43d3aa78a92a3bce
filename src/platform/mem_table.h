#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class JsonValue;

enum class FieldType { String, Memo, Integer, LargeInt, Float, Currency, Date, Time, DateTime, Boolean };

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // String: the most characters kept of a value; 0 = unbounded
};

// A small in-memory table: named, typed fields, records, a current record, locate and a
// one-field filter. Values are QVariants; an invalid QVariant is a null field.
class MemTable
{
public:
    void addField(const QString &name, FieldType type, int size = 0);
    const QList<FieldDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // -1 when unknown
    void clear();                              // all records, keeps the fields
    void reset();                              // fields and records

    // Navigation over the records that pass the filter.
    int recordCount() const;
    void first();
    void next();
    bool eof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const; // 0-based among the visible records; -1 when there is none
    void setRecNo(int recNo);

    void append(); // a new record with every field null; it becomes the current one
    void deleteCurrent();

    // Values of the current record. Unknown field names throw std::out_of_range.
    QVariant value(const QString &field) const;
    QString text(const QString &field) const; // null gives ""
    bool isNull(const QString &field) const;
    void setValue(const QString &field, const QVariant &value); // String values cut to size
    void setNull(const QString &field);

    // Moves to the first visible record whose field's text equals `value` exactly.
    bool locate(const QString &field, const QString &value);

    // Only records whose field's text equals `value` are visible; clearFilter shows all.
    void setFilter(const QString &field, const QString &value);
    void clearFilter();

    // Fields and records of `other`, filter not applied; positioned on the first record.
    void copyFrom(const MemTable &other);

    // Replaces fields and records with a JSON array of objects: one String field per
    // member of the first element, values as text. With a root element the array is that
    // member of the object `json`; otherwise `json` itself must be the array.
    // Throws JsonError when the shape does not fit.
    void loadJson(const JsonValue &json, const QString &rootElement = {});

private:
    int fieldOrThrow(const QString &name) const;
    void rebuildView();

    QList<FieldDef> m_fields;
    QList<QList<QVariant>> m_records;
    QList<int> m_view; // indexes into m_records that pass the filter
    int m_current = -1; // index into m_view
    int m_filterField = -1;
    QString m_filterValue;
};
