// The table image: a MemTable saved as bytes and read back, field definitions and
// records together ("StoreList.tb", the "Data.rd" files of the dashboard's reports).
//
// Layout, little-endian throughout:
//
//   magic           8 bytes   89 54 44 54 0D 0A 1A 0A  ("\x89TDT\r\n\x1A\n": a text-mode
//                             transfer or a truncated first line shows up here)
//   version         uint16    1
//   field count     uint32    F
//   F fields        name (uint32 byte count, UTF-8), type code (uint8, see CodecFor),
//                   size (int32, 0 or more; a String field's most characters); a nested
//                   table field (code 17) then adds its origin (uint32 byte count, UTF-8)
//                   and the image of a table that has its nested fields and no records
//                   (uint32 byte count, then the image)
//   record count    uint32    R
//   R records       a null map of ceil(F / 8) bytes (bit i of byte i / 8 set: field i
//                   is null), then the value of every field that is not null, in field
//                   order, encoded by its type (a nested table: uint32 byte count, then
//                   the nested table's own image)
//
// Nothing may follow the last record. A reader trusts no count: every count is checked
// against the bytes left before anything is allocated for it, so a damaged image costs
// at most memory in proportion to its own size.

#include "platform/mem_table.h"

#include <QDate>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTime>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr char kMagic[8] = {'\x89', 'T', 'D', 'T', '\r', '\n', '\x1A', '\n'};
constexpr quint16 kVersion = 1;
// A field takes at least its name's byte count, its type code and its size.
constexpr qint64 kMinFieldBytes = 4 + 1 + 4;
// Nested tables inside nested tables: deep enough for any real table, shallow enough that
// a hostile image cannot exhaust the stack.
constexpr int kMaxNesting = 16;
thread_local int tNesting = 0;

class NestingGuard
{
public:
    NestingGuard()
    {
        if (tNesting >= kMaxNesting)
            throw std::runtime_error("The table image nests tables deeper than " + std::to_string(kMaxNesting) + " levels.");
        ++tNesting;
    }
    ~NestingGuard() { --tNesting; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;
};

[[noreturn]] void Fail(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}

class ImageWriter
{
public:
    template <typename T>
    void put(T value)
    {
        const T le = qToLittleEndian(value);
        m_bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
    }
    void putDouble(double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        put(bits);
    }
    void putText(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        put(quint32(utf8.size()));
        m_bytes.append(utf8);
    }
    void putBytes(const QByteArray &bytes)
    {
        put(quint32(bytes.size()));
        m_bytes.append(bytes);
    }
    void putRaw(const char *data, qsizetype size) { m_bytes.append(data, size); }
    QByteArray &bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

class ImageReader
{
public:
    explicit ImageReader(const QByteArray &bytes) : m_bytes(bytes) {}

    qint64 left() const { return m_bytes.size() - m_pos; }

    const char *take(qint64 count)
    {
        if (count < 0 || count > left())
            Fail(QStringLiteral("The table image is truncated (at byte %1 of %2).").arg(m_pos).arg(m_bytes.size()));
        const char *data = m_bytes.constData() + m_pos;
        m_pos += count;
        return data;
    }
    template <typename T>
    T get()
    {
        return qFromLittleEndian<T>(take(sizeof(T)));
    }
    double getDouble()
    {
        const quint64 bits = get<quint64>();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QByteArray getBytes()
    {
        const quint32 size = get<quint32>();
        return QByteArray(take(size), qsizetype(size));
    }
    QString getText()
    {
        const quint32 size = get<quint32>();
        const char *data = take(size);
        return QString::fromUtf8(data, qsizetype(size));
    }

private:
    const QByteArray &m_bytes;
    qint64 m_pos = 0;
};

[[noreturn]] void BadValue(const FieldDef &field)
{
    Fail(QStringLiteral("The table image holds a value that does not fit field \"%1\".").arg(field.name));
}

QByteArray ImageBytes(const MemTable &table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    table.saveImage(buffer);
    return buffer.data();
}

MemTable TableOfImage(const QByteArray &bytes)
{
    const NestingGuard guard;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    MemTable table;
    table.loadImage(buffer);
    return table;
}

// The fields of a nested table field as a table without records; nested() gives such a
// table when a record has none yet.
MemTable NestedLayout(const FieldDef &field)
{
    MemTable layout;
    if (field.nestedFields) {
        for (const FieldDef &f : *field.nestedFields) {
            if (f.type == FieldType::DataSet) {
                MemTable inner = NestedLayout(f);
                layout.addNestedField(f.name, inner, f.origin);
            } else {
                layout.addField(f.name, f.type, f.size);
            }
        }
    }
    return layout;
}

// Whether a currency amount, as a whole number of ten-thousandths, fits an image's 64 bits
// with room for a double's rounding.
bool CurrencyUnitsFit(double units)
{
    return std::abs(units) < 9.2e18;
}

QVariant ReadInteger(qint64 value, qint64 low, qint64 high, const FieldDef &field)
{
    if (value < low || value > high)
        BadValue(field);
    return int(value);
}

// How the values of one field type are held in an image.
struct ValueCodec
{
    quint8 code = 0; // 0: the type has no encoding
    void (*write)(ImageWriter &, const QVariant &) = nullptr;
    QVariant (*read)(ImageReader &, const FieldDef &) = nullptr;
};

// The one place where a field type meets the image. A new FieldType needs a case here
// with a type code of its own (never reuse or renumber a code: images on disk keep
// them); a type without a case cannot be saved, and its code is refused on reading.
ValueCodec CodecFor(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return {type == FieldType::String ? quint8(1) : quint8(2),
                [](ImageWriter &w, const QVariant &v) { w.putText(v.toString()); },
                [](ImageReader &r, const FieldDef &f) -> QVariant {
                    QString text = r.getText();
                    if (f.type == FieldType::String && f.size > 0 && text.size() > f.size)
                        BadValue(f);
                    return text;
                }};
    case FieldType::Integer:
        return {3, [](ImageWriter &w, const QVariant &v) { w.put(qint32(v.toInt())); },
                [](ImageReader &r, const FieldDef &) -> QVariant { return int(r.get<qint32>()); }};
    case FieldType::LargeInt:
        return {4, [](ImageWriter &w, const QVariant &v) { w.put(qint64(v.toLongLong())); },
                [](ImageReader &r, const FieldDef &) -> QVariant { return qlonglong(r.get<qint64>()); }};
    case FieldType::Float:
        return {5, [](ImageWriter &w, const QVariant &v) { w.putDouble(v.toDouble()); },
                [](ImageReader &r, const FieldDef &f) -> QVariant {
                    const double d = r.getDouble();
                    if (!std::isfinite(d))
                        BadValue(f);
                    return d;
                }};
    case FieldType::Currency:
        // Ten-thousandths as a whole number: the four decimals the field keeps, exactly.
        return {6,
                [](ImageWriter &w, const QVariant &v) {
                    const double units = std::round(v.toDouble() * 10000.0);
                    if (!CurrencyUnitsFit(units))
                        Fail(QStringLiteral("A currency value is too large for a table image."));
                    w.put(qint64(units));
                },
                [](ImageReader &r, const FieldDef &f) -> QVariant {
                    // Near the 64-bit limit a count of units is no longer exact as a double,
                    // and the amount read would not be written again.
                    const double value = double(r.get<qint64>()) / 10000.0;
                    if (!CurrencyUnitsFit(std::round(value * 10000.0)))
                        BadValue(f);
                    return value;
                }};
    case FieldType::Date:
        return {7, [](ImageWriter &w, const QVariant &v) { w.put(qint64(v.toDate().toJulianDay())); },
                [](ImageReader &r, const FieldDef &f) -> QVariant {
                    const QDate d = QDate::fromJulianDay(r.get<qint64>());
                    if (!d.isValid())
                        BadValue(f);
                    return d;
                }};
    case FieldType::Time:
        return {8, [](ImageWriter &w, const QVariant &v) { w.put(qint32(v.toTime().msecsSinceStartOfDay())); },
                [](ImageReader &r, const FieldDef &f) -> QVariant {
                    const qint32 ms = r.get<qint32>();
                    if (ms < 0 || ms >= 24 * 3600 * 1000)
                        BadValue(f);
                    return QTime::fromMSecsSinceStartOfDay(ms);
                }};
    case FieldType::DateTime:
        // The instant, and whether it was local time (0), UTC (1) or a fixed offset (2).
        return {9,
                [](ImageWriter &w, const QVariant &v) {
                    const QDateTime dt = v.toDateTime();
                    w.put(qint64(dt.toMSecsSinceEpoch()));
                    const Qt::TimeSpec spec = dt.timeSpec();
                    // A named time zone keeps its offset at that instant.
                    const quint8 kind = spec == Qt::UTC ? 1 : spec == Qt::LocalTime ? 0 : 2;
                    w.put(kind);
                    w.put(qint32(kind == 2 ? dt.offsetFromUtc() : 0));
                },
                [](ImageReader &r, const FieldDef &f) -> QVariant {
                    const qint64 ms = r.get<qint64>();
                    const quint8 spec = r.get<quint8>();
                    const qint32 offset = r.get<qint32>();
                    // Well inside the years QDateTime handles, so the conversion cannot overflow.
                    constexpr qint64 kLimit = qint64(1) << 52;
                    if (ms < -kLimit || ms > kLimit || spec > 2 || offset < -14 * 3600 || offset > 14 * 3600)
                        BadValue(f);
                    QDateTime dt = spec == 1   ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)
                                   : spec == 2 ? QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset)
                                               : QDateTime::fromMSecsSinceEpoch(ms);
                    if (!dt.isValid())
                        BadValue(f);
                    return dt;
                }};
    case FieldType::WideString:
        return {11, [](ImageWriter &w, const QVariant &v) { w.putText(v.toString()); },
                [](ImageReader &r, const FieldDef &f) -> QVariant {
                    QString text = r.getText();
                    if (f.size > 0 && text.size() > f.size)
                        BadValue(f);
                    return text;
                }};
    case FieldType::SmallInt:
        return {12, [](ImageWriter &w, const QVariant &v) { w.put(qint16(v.toInt())); },
                [](ImageReader &r, const FieldDef &f) -> QVariant { return ReadInteger(r.get<qint16>(), -32768, 32767, f); }};
    case FieldType::ShortInt:
        return {13, [](ImageWriter &w, const QVariant &v) { w.put(qint8(v.toInt())); },
                [](ImageReader &r, const FieldDef &f) -> QVariant { return ReadInteger(r.get<qint8>(), -128, 127, f); }};
    case FieldType::Single:
        return {14,
                [](ImageWriter &w, const QVariant &v) {
                    const float f = static_cast<float>(v.toDouble());
                    quint32 bits = 0;
                    std::memcpy(&bits, &f, sizeof bits);
                    w.put(bits);
                },
                [](ImageReader &r, const FieldDef &f) -> QVariant {
                    const quint32 bits = r.get<quint32>();
                    float value = 0;
                    std::memcpy(&value, &bits, sizeof value);
                    if (!std::isfinite(value))
                        BadValue(f);
                    return double(value);
                }};
    case FieldType::FmtBcd:
        return {15, [](ImageWriter &w, const QVariant &v) { w.putDouble(v.toDouble()); },
                [](ImageReader &r, const FieldDef &f) -> QVariant {
                    const double d = r.getDouble();
                    if (!std::isfinite(d))
                        BadValue(f);
                    return d;
                }};
    case FieldType::TimeStamp: {
        // Held as DateTime is.
        ValueCodec codec = CodecFor(FieldType::DateTime);
        codec.code = 16;
        return codec;
    }
    case FieldType::DataSet:
        return {17,
                [](ImageWriter &w, const QVariant &v) {
                    const auto table = v.value<std::shared_ptr<MemTable>>();
                    w.putBytes(table ? ImageBytes(*table) : ImageBytes(MemTable()));
                },
                [](ImageReader &r, const FieldDef &) -> QVariant {
                    return QVariant::fromValue(std::make_shared<MemTable>(TableOfImage(r.getBytes())));
                }};
    case FieldType::Boolean:
        return {10, [](ImageWriter &w, const QVariant &v) { w.put(quint8(v.toBool() ? 1 : 0)); },
                [](ImageReader &r, const FieldDef &f) -> QVariant {
                    const quint8 b = r.get<quint8>();
                    if (b > 1)
                        BadValue(f);
                    return b == 1;
                }};
    }
    return {};
}

// FieldType has a fixed underlying type, so every small number is a value to try.
bool TypeOfCode(quint8 code, FieldType &type)
{
    if (code == 0)
        return false;
    for (int i = 0; i < 256; ++i) {
        if (CodecFor(FieldType(i)).code == code) {
            type = FieldType(i);
            return true;
        }
    }
    return false;
}

QString FileError(const QString &what, const QString &fileName, const QString &reason)
{
    return QStringLiteral("%1 \"%2\": %3").arg(what, fileName, reason);
}

} // namespace

void MemTable::saveImage(QIODevice &device) const
{
    ImageWriter w;
    w.putRaw(kMagic, sizeof kMagic);
    w.put(kVersion);
    w.put(quint32(m_fields.size()));
    QList<ValueCodec> codecs;
    for (const FieldDef &field : m_fields) {
        const ValueCodec codec = CodecFor(field.type);
        if (codec.code == 0)
            Fail(QStringLiteral("Field \"%1\" has a type that a table image cannot hold.").arg(field.name));
        codecs.append(codec);
        w.putText(field.name);
        w.put(quint8(codec.code));
        w.put(qint32(field.size));
        if (field.type == FieldType::DataSet) {
            w.putText(field.origin);
            w.putBytes(ImageBytes(NestedLayout(field)));
        }
    }
    w.put(quint32(m_records.size()));
    const qsizetype mapBytes = (m_fields.size() + 7) / 8;
    for (const QList<QVariant> &record : m_records) {
        QByteArray nulls(mapBytes, '\0');
        for (qsizetype i = 0; i < record.size(); ++i)
            if (!record.at(i).isValid())
                nulls[i / 8] = char(quint8(nulls.at(i / 8)) | (1u << (i % 8)));
        w.putRaw(nulls.constData(), nulls.size());
        for (qsizetype i = 0; i < record.size(); ++i)
            if (record.at(i).isValid())
                codecs.at(i).write(w, record.at(i));
    }
    const QByteArray &bytes = w.bytes();
    if (device.write(bytes) != bytes.size())
        Fail(QStringLiteral("The table image could not be written: %1").arg(device.errorString()));
}

void MemTable::loadImage(QIODevice &device)
{
    const QByteArray bytes = device.readAll();
    ImageReader r(bytes);

    if (r.left() < qint64(sizeof kMagic) || std::memcmp(r.take(sizeof kMagic), kMagic, sizeof kMagic) != 0)
        Fail(QStringLiteral("The data is not a table image."));
    const quint16 version = r.get<quint16>();
    if (version != kVersion)
        Fail(QStringLiteral("The table image has format version %1; this program reads version %2.")
                 .arg(version)
                 .arg(kVersion));

    // Built aside, so that a damaged image leaves the table as it was.
    MemTable loaded;
    const quint32 fieldCount = r.get<quint32>();
    if (fieldCount > r.left() / kMinFieldBytes)
        Fail(QStringLiteral("The table image announces %1 fields in %2 bytes.").arg(fieldCount).arg(r.left()));
    QList<ValueCodec> codecs;
    for (quint32 i = 0; i < fieldCount; ++i) {
        FieldDef field;
        field.name = r.getText();
        const quint8 code = r.get<quint8>();
        field.size = r.get<qint32>();
        if (!TypeOfCode(code, field.type))
            Fail(QStringLiteral("Field \"%1\" of the table image has an unknown type (%2).").arg(field.name).arg(code));
        if (field.name.isEmpty() || loaded.fieldIndex(field.name) >= 0)
            Fail(QStringLiteral("The table image has an empty or repeated field name \"%1\".").arg(field.name));
        if (field.type == FieldType::DataSet) {
            field.origin = r.getText();
            const MemTable layout = TableOfImage(r.getBytes());
            field.nestedFields = std::make_shared<const QList<FieldDef>>(layout.fields());
        }
        if (field.size < 0)
            Fail(QStringLiteral("Field \"%1\" of the table image has a negative size.").arg(field.name));
        loaded.m_fields.append(field);
        codecs.append(CodecFor(field.type));
    }

    const quint32 recordCount = r.get<quint32>();
    const qint64 mapBytes = (qint64(fieldCount) + 7) / 8;
    // A record takes at least its null map; a table without fields holds no records.
    if ((mapBytes == 0 && recordCount > 0) || (mapBytes > 0 && recordCount > r.left() / mapBytes))
        Fail(QStringLiteral("The table image announces %1 records in %2 bytes.").arg(recordCount).arg(r.left()));
    loaded.m_records.reserve(qsizetype(recordCount));
    for (quint32 n = 0; n < recordCount; ++n) {
        const char *nulls = r.take(mapBytes);
        QList<QVariant> record(loaded.m_fields.size());
        for (qsizetype i = 0; i < loaded.m_fields.size(); ++i) {
            if (!(quint8(nulls[i / 8]) & (1u << (i % 8))))
                record[i] = codecs.at(i).read(r, loaded.m_fields.at(i));
        }
        loaded.m_records.append(std::move(record));
    }
    if (r.left() != 0)
        Fail(QStringLiteral("The table image has %1 bytes after its last record.").arg(r.left()));

    m_fields = std::move(loaded.m_fields);
    m_records = std::move(loaded.m_records);
    m_filterField = -1;
    m_filterValue.clear();
    rebuildView();
}

void MemTable::saveImageFile(const QString &fileName) const
{
    // Written aside and renamed, so a failed save never leaves half an image behind.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        Fail(FileError(QStringLiteral("Cannot write the table image"), fileName, file.errorString()));
    try {
        saveImage(file);
    } catch (const std::exception &e) {
        file.cancelWriting();
        Fail(FileError(QStringLiteral("Cannot write the table image"), fileName, QString::fromStdString(e.what())));
    }
    if (!file.commit())
        Fail(FileError(QStringLiteral("Cannot write the table image"), fileName, file.errorString()));
}

void MemTable::loadImageFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(FileError(QStringLiteral("Cannot read the table image"), fileName, file.errorString()));
    try {
        loadImage(file);
    } catch (const std::exception &e) {
        Fail(FileError(QStringLiteral("Cannot read the table image"), fileName, QString::fromStdString(e.what())));
    }
}
