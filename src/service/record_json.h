#pragma once
// Table records to JSON and back. The store and user screens turn the record they save
// into the JSON object of the request body; the other directions complete the converter.
// Core only: no widget or GUI header comes in through here.

#include <QString>

#include <memory>
#include <stdexcept>

class JsonValue;
class MemTable;

// Raised by the converter itself: no source, or a field of a type it cannot map.
// Texts: "DataSet Uninformed!", "JSON Value Uninformed!",
// "Cannot find type for field " + field name.
class EDataSetJSONConverterException : public std::runtime_error
{
public:
    explicit EDataSetJSONConverterException(const QString &sMessage);
    QString Message() const;
};

// A JSON value that does not fit the field it is read into: a non-number for a floating or
// currency field, a nested value of the wrong kind, an array element that is neither array
// nor object, date or time text that is not a date or time. The text names the field.
class RecordConversionError : public std::runtime_error
{
public:
    explicit RecordConversionError(const QString &sMessage);
};

// How a nested-table field maps to JSON, from its origin text: trimmed, compared without
// regard to case with "Unknown", "JSONObject" and "JSONArray"; any other text is Unknown.
enum class TNestedKind { Unknown, JSONObject, JSONArray };
TNestedKind NestedKindOf(const QString &sOrigin);

// Field type to JSON, in both directions:
//   String, WideString, Memo    string, null gives "" | the value's text; JSON null a null field
//   SmallInt, ShortInt, Integer number, null gives 0  | the value's text as a decimal integer,
//   LargeInt                                            0 when it is not one; a whole number
//                                                       outside the field's range throws
//   Float, Single               number, null gives 0  | a JSON number; JSON null a null field
//   Currency                    null, or string "0.00##" (two to four decimals)
//                                                     | a JSON number; JSON null a null field
//   FmtBcd                      null, or number        | as Currency
//   Date                        null, or "yyyy-mm-dd"  | JSON null clears; text by position
//   Time                        null, or "hh:nn:ss"    | JSON null clears; text by position
//   DateTime, TimeStamp         null, or "yyyy-mm-dd hh:nn:ss"
//                                                     | JSON null clears; text by position
//   DataSet (nested)            by origin kind: JSONObject the nested current record as an
//                               object (null when the nested table is empty), JSONArray all
//                               nested records ([] when empty), Unknown no pair at all
//   any other type              EDataSetJSONConverterException naming the field
// Numbers and dates on the wire never follow the user's locale: "." before the decimals and
// ":" between the parts of a time, whatever the regional settings say.
// Date and time text is read from fixed positions (from 1): year 1-4, month 6-7, day 9-10;
// a time alone hour 1-2, minute 4-5, second 7-8; a date and time also hour 12-13,
// minute 15-16, second 18-19. Other characters are ignored; milliseconds are 0. Date-time
// values are wall-clock values: they are read and kept in UTC so that no local-time gap
// can alter them.

class IDataSetConverter
{
public:
    virtual ~IDataSetConverter() = default;

    // Sets the source and returns this converter, for chained calls. The one-argument form
    // keeps the ownership flag as it stands. A source the converter owned and that is
    // replaced by another is freed at once.
    virtual std::shared_ptr<IDataSetConverter> Source(MemTable *pDataSet) = 0;
    virtual std::shared_ptr<IDataSetConverter> Source(MemTable *pDataSet, bool pOwnsDataSet) = 0;

    // The current record as a new object; nullptr when the source has no record.
    // Throws EDataSetJSONConverterException without a source or for an unmappable field.
    virtual std::unique_ptr<JsonValue> AsJSONObject() = 0;
    // Every record in table order as a new array; nullptr when the source has no record.
    // The table stands on the record it stood on before, also when an error interrupts.
    virtual std::unique_ptr<JsonValue> AsJSONArray() = 0;
};

class IJSONConverter
{
public:
    virtual ~IJSONConverter() = default;

    // An object becomes the source object, an array the source array; setting one does not
    // clear the other. nullptr changes nothing; any other JSON value throws
    // RecordConversionError. Each source is owned (freed with the converter, or when it is
    // replaced) when the ownership flag in force at the call says so; the one-argument form
    // keeps the flag as it stands.
    virtual std::shared_ptr<IJSONConverter> Source(const JsonValue *pJSON) = 0;
    virtual std::shared_ptr<IJSONConverter> Source(const JsonValue *pJSON, bool pOwnsJSON) = 0;

    // Appends records to pDataSet from the source object when one is set, else from the
    // source array (one record per object; an array element that is itself an array is
    // read the same way into the same table). Pairs are matched to fields by exact name; a
    // field without a pair stays null and a pair without a field is ignored. After an error
    // the record being filled stays appended. Throws EDataSetJSONConverterException without
    // a source, RecordConversionError for a value that does not fit.
    virtual void ToDataSet(MemTable *pDataSet) = 0;
};

class IConverter
{
public:
    virtual ~IConverter() = default;

    virtual std::shared_ptr<IDataSetConverter> DataSet() = 0;
    virtual std::shared_ptr<IDataSetConverter> DataSet(MemTable *pDataSet) = 0; // not owned
    virtual std::shared_ptr<IDataSetConverter> DataSet(MemTable *pDataSet, bool pOwnsDataSet) = 0;

    virtual std::shared_ptr<IJSONConverter> JSON() = 0;
    virtual std::shared_ptr<IJSONConverter> JSON(const JsonValue *pJSON) = 0; // not owned
    virtual std::shared_ptr<IJSONConverter> JSON(const JsonValue *pJSON, bool pOwnsJSON) = 0;
};

std::shared_ptr<IConverter> NewConverter();

// The classes behind the interfaces. They live in shared pointers (NewConverter, or
// std::make_shared), since Source hands back the converter's own pointer.

class TDataSetConverter final : public IDataSetConverter, public std::enable_shared_from_this<TDataSetConverter>
{
public:
    TDataSetConverter() = default;
    ~TDataSetConverter() override;
    TDataSetConverter(const TDataSetConverter &) = delete;
    TDataSetConverter &operator=(const TDataSetConverter &) = delete;

    std::shared_ptr<IDataSetConverter> Source(MemTable *pDataSet) override;
    std::shared_ptr<IDataSetConverter> Source(MemTable *pDataSet, bool pOwnsDataSet) override;
    std::unique_ptr<JsonValue> AsJSONObject() override;
    std::unique_ptr<JsonValue> AsJSONArray() override;

private:
    MemTable *GetDataSet() const; // throws "DataSet Uninformed!" without a source
    void SetSource(MemTable *pDataSet);

    MemTable *FSrcDataSet = nullptr;
    bool FOwnsDataSet = false;
    bool FSourceOwned = false; // the ownership in force when FSrcDataSet was set
};

class TJSONConverter final : public IJSONConverter, public std::enable_shared_from_this<TJSONConverter>
{
public:
    TJSONConverter() = default;
    ~TJSONConverter() override;
    TJSONConverter(const TJSONConverter &) = delete;
    TJSONConverter &operator=(const TJSONConverter &) = delete;

    std::shared_ptr<IJSONConverter> Source(const JsonValue *pJSON) override;
    std::shared_ptr<IJSONConverter> Source(const JsonValue *pJSON, bool pOwnsJSON) override;
    void ToDataSet(MemTable *pDataSet) override;

private:
    const JsonValue *FSrcJSONObject = nullptr;
    const JsonValue *FSrcJSONArray = nullptr;
    bool FOwnsJSON = false;
    bool FObjectOwned = false;
    bool FArrayOwned = false;
};

class TConverter final : public IConverter
{
public:
    std::shared_ptr<IDataSetConverter> DataSet() override;
    std::shared_ptr<IDataSetConverter> DataSet(MemTable *pDataSet) override;
    std::shared_ptr<IDataSetConverter> DataSet(MemTable *pDataSet, bool pOwnsDataSet) override;
    std::shared_ptr<IJSONConverter> JSON() override;
    std::shared_ptr<IJSONConverter> JSON(const JsonValue *pJSON) override;
    std::shared_ptr<IJSONConverter> JSON(const JsonValue *pJSON, bool pOwnsJSON) override;
};
