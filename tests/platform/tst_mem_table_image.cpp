/*
 * Checks the binary image that MemTable writes and reads, first by round trips and then with
 * damaged or hand-made bytes. A fixture with a field of each type is saved to memory, loaded into
 * another table, and both are turned into text lines and compared. The failure tests expect
 * std::runtime_error with a telling message and a target table that stays as it was. The same
 * rules are finally checked for images in files. Dumping a table moves its cursor, so tests set
 * the position again before reading single values.
 */
#include "platform/mem_table.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// One field of every type, three records: full, all null, and edge values.
void FillAllTypes(MemTable &table)
{
    MemTable lines; // the nested table's layout, itself with a nested table
    lines.addField(u"Item"_s, FieldType::WideString, 8);
    lines.addField(u"Qty"_s, FieldType::SmallInt);
    MemTable notes;
    notes.addField(u"Text"_s, FieldType::Memo);
    lines.addNestedField(u"Notes"_s, notes, u"JSONArray"_s);

    table.reset();
    table.addField(u"Code"_s, FieldType::String, 10);
    table.addField(u"Note"_s, FieldType::Memo);
    table.addField(u"Count"_s, FieldType::Integer);
    table.addField(u"Big"_s, FieldType::LargeInt);
    table.addField(u"Ratio"_s, FieldType::Float);
    table.addField(u"Amount"_s, FieldType::Currency);
    table.addField(u"Day"_s, FieldType::Date);
    table.addField(u"At"_s, FieldType::Time);
    table.addField(u"Stamp"_s, FieldType::DateTime);
    table.addField(u"Open"_s, FieldType::Boolean);
    table.addField(u"Wide"_s, FieldType::WideString, 4);
    table.addField(u"Small"_s, FieldType::SmallInt);
    table.addField(u"Tiny"_s, FieldType::ShortInt);
    table.addField(u"Share"_s, FieldType::Single);
    table.addField(u"Exact"_s, FieldType::FmtBcd);
    table.addField(u"Logged"_s, FieldType::TimeStamp);
    table.addNestedField(u"Lines"_s, lines, u"JSONArray"_s);

    table.append();
    table.setValue(u"Code"_s, u"Café №7"_s);
    table.setValue(u"Note"_s, u"line one\r\nline two, \"quoted\" 😀"_s);
    // The minimum is written as a subtraction because 2147483648 does not fit an int. Written
    // directly, -2147483648 would have a wider type.
    table.setValue(u"Count"_s, -2147483647 - 1);
    // This is 2^53 + 1, the first whole number a double cannot hold. It would come back as
    // 9007199254740992 if the image passed it through floating point.
    table.setValue(u"Big"_s, Q_INT64_C(9007199254740993));
    table.setValue(u"Ratio"_s, 0.1);
    table.setValue(u"Amount"_s, -1234567.8901);
    table.setValue(u"Day"_s, QDate(2016, 2, 29));
    table.setValue(u"At"_s, QTime(23, 59, 59, 999));
    // The offset of -18000 seconds belongs to the value and must be saved with the date and time.
    table.setValue(u"Stamp"_s, QDateTime(QDate(2016, 3, 5), QTime(1, 30), Qt::OffsetFromUTC, -5 * 3600));
    table.setValue(u"Open"_s, true);
    // The field has size 4, so "Ωmega" is already stored as "Ωmeg" before any image is written.
    table.setValue(u"Wide"_s, u"Ωmega"_s);
    table.setValue(u"Small"_s, -32768);
    table.setValue(u"Tiny"_s, 127);
    table.setValue(u"Share"_s, 0.1);
    table.setValue(u"Exact"_s, 1234.5678);
    table.setValue(u"Logged"_s, QDateTime(QDate(2016, 5, 19), QTime(13, 5, 9), Qt::UTC));
    MemTable &nested = table.nested(u"Lines"_s);
    nested.append();
    nested.setValue(u"Item"_s, u"Fries"_s);
    nested.setValue(u"Qty"_s, 3);
    // Both calls to nested() reach the same table, so the value goes into the record just
    // appended.
    nested.nested(u"Notes"_s).append();
    nested.nested(u"Notes"_s).setValue(u"Text"_s, u"no salt"_s);
    nested.append(); // a nested record of nulls

    table.append(); // every field null

    table.append();
    // A null QString is still a value: the field becomes empty text and not null. The zero, false
    // and midnight below likewise must not turn into nulls in the image.
    table.setValue(u"Code"_s, QString());
    table.setValue(u"Count"_s, 0);
    // One ten-thousandth is the smallest step a Currency field keeps.
    table.setValue(u"Amount"_s, 0.0001);
    table.setValue(u"Day"_s, QDate(1, 1, 1));
    table.setValue(u"At"_s, QTime(0, 0));
    table.setValue(u"Stamp"_s, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
    table.setValue(u"Open"_s, false);
    table.setValue(u"Tiny"_s, -128);
    // The call matters for its side effect: it creates the nested table, so the field is empty but
    // no longer null.
    table.nested(u"Lines"_s); // an empty nested table
}

// Returns the bytes saveImage() writes. The table is const, so saving leaves it usable for a later
// comparison.
QByteArray ImageOf(const MemTable &table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    table.saveImage(buffer);
    return buffer.data();
}

// Reads from a copy because QBuffer wants a modifiable array. Exceptions from loadImage() pass
// through to the caller.
void LoadImageBytes(MemTable &table, const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    table.loadImage(buffer);
}

// The whole content as text, with nulls told apart from empty values.
QStringList Dump(MemTable &table)
{
    // The first line describes the fields, so tables without records can still be compared. Nested
    // tables are added by recursion. The cursor ends past the last record.
    QStringList rows;
    QStringList header;
    for (const FieldDef &f : table.fields())
        header << u"%1:%2:%3"_s.arg(f.name).arg(int(f.type)).arg(f.size);
    rows << header.join(u'|');
    for (table.first(); !table.eof(); table.next()) {
        QStringList cells;
        for (const FieldDef &f : table.fields()) {
            const QVariant v = table.value(f.name);
            // Validity has to be tested before nested() is called. That call creates a missing
            // table, so dumping would turn a null field into an empty table and hide the
            // difference.
            if (f.type == FieldType::DataSet && v.isValid())
                cells << u"%1[%2]"_s.arg(f.origin, Dump(table.nested(f.name)).join(u';'));
            else
                cells << (v.isValid() ? u"%1<%2>"_s.arg(table.text(f.name), QString::fromLatin1(v.typeName())) : u"NULL"_s);
        }
        rows << cells.join(u'|');
    }
    return rows;
}

// A small image whose every byte a reader must get right.
QByteArray SampleImage()
{
    MemTable table;
    FillAllTypes(table);
    return ImageOf(table);
}

} // namespace

// Each test fills its own tables, so the slots can run alone or in any order.
class tst_MemTableImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsFieldsValuesAndNulls()
    {
        MemTable table;
        FillAllTypes(table);
        MemTable loaded;
        LoadImageBytes(loaded, ImageOf(table));
        QCOMPARE(Dump(loaded), Dump(table));
        // Dump() left the cursor at the end, so the first record has to be chosen again. The
        // values below are compared directly, without the detour through text.
        loaded.setRecNo(0);
        QCOMPARE(loaded.value(u"Stamp"_s).toDateTime().offsetFromUtc(), -5 * 3600);
        QCOMPARE(loaded.value(u"Amount"_s).toDouble(), -1234567.8901);
        QCOMPARE(loaded.value(u"Big"_s).toLongLong(), Q_INT64_C(9007199254740993));
        loaded.setRecNo(2);
        QVERIFY(!loaded.isNull(u"Code"_s)); // empty text is not null
        QVERIFY(loaded.isNull(u"Note"_s));
        QVERIFY(!loaded.isNull(u"Lines"_s)); // an empty nested table is not null

        // New records get nested tables of the saved layout, nested levels included.
        loaded.append();
        // The record just appended has no nested table yet, so its fields can only come from the
        // layout stored in the image.
        MemTable &lines = loaded.nested(u"Lines"_s);
        QCOMPARE(lines.fields().size(), 3);
        QCOMPARE(lines.fields().at(0).size, 8);
        QCOMPARE(lines.fields().at(2).origin, u"JSONArray"_s);
        lines.append();
        QCOMPARE(lines.nested(u"Notes"_s).fields().at(0).type, FieldType::Memo);
    }

    // Tables nested deeper than the reader allows are refused, not followed down the stack.
    void deeplyNestedImageIsRefused()
    {
        MemTable table;
        table.addField(u"Leaf"_s, FieldType::Integer);
        // Each pass makes the table built so far the nested layout of a new one, which gives 40
        // levels. No records are needed, since the field layouts alone carry the depth.
        for (int level = 0; level < 40; ++level) {
            MemTable outer;
            outer.addNestedField(u"Inner"_s, table, u"JSONObject"_s);
            table = outer;
        }
        MemTable loaded;
        try {
            LoadImageBytes(loaded, ImageOf(table));
            QFAIL("the image loaded");
        } catch (const std::runtime_error &e) {
            // The message is checked too, so that an image refused for some other reason does not
            // pass.
            QVERIFY2(QString::fromUtf8(e.what()).contains(u"deeper"_s), e.what());
        }
    }

    void roundTripOfEmptyTables_data()
    {
        QTest::addColumn<int>("fields");
        QTest::newRow("no fields") << 0;
        QTest::newRow("fields, no records") << 3;
        // Null flags take one bit per field, so the ninth field needs a second byte.
        QTest::newRow("nine fields need two null bytes") << 9;
    }
    void roundTripOfEmptyTables()
    {
        QFETCH(int, fields);
        MemTable table;
        for (int i = 0; i < fields; ++i)
            table.addField(u"F%1"_s.arg(i), FieldType::String);
        // Only this case gets a record. F0 to F7 stay null and fill the first byte, while F8 has a
        // value and its flag lies in the second.
        if (fields == 9) {
            table.append();
            table.setValue(u"F8"_s, u"last"_s);
        }
        MemTable loaded;
        // The old field must be gone after loading, even when the image itself has no fields.
        loaded.addField(u"Old"_s, FieldType::Integer);
        LoadImageBytes(loaded, ImageOf(table));
        QCOMPARE(Dump(loaded), Dump(table));
    }

    void loadReplacesFilterAndPosition()
    {
        MemTable table;
        FillAllTypes(table);
        // The image is taken before the filter is set. Loading it back into the same table must
        // therefore remove a filter that hides every record.
        const QByteArray image = ImageOf(table);
        table.setFilter(u"Code"_s, u"nothing"_s);
        QCOMPARE(table.recordCount(), 0);
        LoadImageBytes(table, image);
        QCOMPARE(table.recordCount(), 3);
        QCOMPARE(table.recNo(), 0);
        QCOMPARE(table.text(u"Code"_s), u"Café №7"_s);
    }

    // Every prefix of a good image, and every single byte of it changed, either loads or
    // fails with std::runtime_error; a failed load leaves the table untouched.
    void damagedImagesFailCleanly()
    {
        const QByteArray image = SampleImage();
        int failures = 0;
        // Each attempt gets a fresh table with one known record. Loading may succeed, but if it
        // throws, the record must still be there. Exceptions of other types are not caught and
        // fail the test.
        auto attempt = [&](const QByteArray &bytes) {
            MemTable keeper;
            keeper.addField(u"Kept"_s, FieldType::String);
            keeper.append();
            keeper.setValue(u"Kept"_s, u"yes"_s);
            const QStringList before = Dump(keeper);
            try {
                LoadImageBytes(keeper, bytes);
            } catch (const std::runtime_error &e) {
                QVERIFY(qstrlen(e.what()) > 0);
                QCOMPARE(Dump(keeper), before);
                // Counted only after the checks above have passed, because a failing check leaves
                // the lambda early.
                ++failures;
            }
        };
        for (qsizetype cut = 0; cut < image.size(); ++cut)
            attempt(image.first(cut));
        // This comparison has to come before the loop over changed bytes, which adds further
        // failures to the same counter.
        QCOMPARE(failures, image.size()); // no proper prefix is an image
        for (qsizetype i = 0; i < image.size(); ++i) {
            // The masks flip the lowest bit, the highest bit and all bits of a byte, giving both
            // small and large errors in counts and lengths.
            for (const char mask : {'\x01', '\x80', '\xFF'}) {
                QByteArray bytes = image;
                bytes[i] = char(bytes.at(i) ^ mask);
                attempt(bytes);
            }
        }
        // One surplus byte at the end may be accepted or refused, as long as a refusal leaves the
        // table alone.
        attempt(image + '\0');
    }

    void malformedImagesName_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Lengths are passed explicitly because the zero bytes would otherwise end the text early.
        // In the rows below, letters such as "A" start a new literal after a hex escape, which
        // would otherwise take them in as further hex digits.
        const QByteArray head = QByteArray("\x89TDT\r\n\x1A\n", 8) + QByteArray("\x01\x00", 2);
        QTest::newRow("empty") << QByteArray() << u"not a table image"_s;
        QTest::newRow("text file") << QByteArray("Code,Short Name\r\n") << u"not a table image"_s;
        QTest::newRow("newer version") << QByteArray("\x89TDT\r\n\x1A\n\x02\x00", 10) << u"format version 2"_s;
        QTest::newRow("huge field count") << head + QByteArray("\xFF\xFF\xFF\xFF", 4) << u"announces 4294967295 fields"_s;
        // Counts are stored with the lowest byte first, so FF FF FF 7F reads as 2147483647. No
        // record data follows, and the count must be refused as such.
        QTest::newRow("huge record count")
            << head + QByteArray("\x01\x00\x00\x00" "\x01\x00\x00\x00" "A" "\x01" "\x00\x00\x00\x00" "\xFF\xFF\xFF\x7F", 18)
            << u"announces 2147483647 records"_s;
        // Records without fields take no space, so the length of the data could not limit their
        // number. Five of them are refused.
        QTest::newRow("records without fields")
            << head + QByteArray("\x00\x00\x00\x00" "\x05\x00\x00\x00", 8) << u"announces 5 records"_s;
        QTest::newRow("unknown type")
            << head + QByteArray("\x01\x00\x00\x00" "\x01\x00\x00\x00" "A" "\x63" "\x00\x00\x00\x00" "\x00\x00\x00\x00", 18)
            << u"unknown type (99)"_s;
        QTest::newRow("repeated field")
            << head
                   + QByteArray("\x02\x00\x00\x00" "\x01\x00\x00\x00" "A\x01\x00\x00\x00\x00"
                                "\x01\x00\x00\x00" "A\x01\x00\x00\x00\x00" "\x00\x00\x00\x00", 26)
            << u"repeated field name \"A\""_s;
        // The announced length is far beyond the end of the data and must be checked against what
        // is left.
        QTest::newRow("string length past the end")
            << head
                   + QByteArray("\x01\x00\x00\x00" "\x01\x00\x00\x00" "A\x01\x00\x00\x00\x00"
                                "\x01\x00\x00\x00" "\x00" "\xFF\xFF\xFF\xFF", 23)
            << u"truncated"_s;
        // A boolean byte may be 0 or 1. The message has to name the field whose value was refused.
        QTest::newRow("boolean of 2")
            << head
                   + QByteArray("\x01\x00\x00\x00" "\x01\x00\x00\x00" "A\x0A\x00\x00\x00\x00"
                                "\x01\x00\x00\x00" "\x00" "\x02", 20)
            << u"does not fit field \"A\""_s;
        // More ten-thousandths than the writer could put back.
        QTest::newRow("currency at the 64-bit limit")
            << head
                   + QByteArray("\x01\x00\x00\x00" "\x01\x00\x00\x00" "A\x06\x00\x00\x00\x00"
                                "\x01\x00\x00\x00" "\x00" "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 27)
            << u"does not fit field \"A\""_s;
    }
    void malformedImagesName()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        MemTable table;
        try {
            LoadImageBytes(table, bytes);
            QFAIL("the image loaded");
        } catch (const std::runtime_error &e) {
            // Case is ignored so that the wording may begin with a capital letter.
            QVERIFY2(QString::fromUtf8(e.what()).contains(message, Qt::CaseInsensitive), e.what());
        }
    }

    void fileVariantsNameTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"StoreList.tb"_s);
        MemTable table;
        FillAllTypes(table);
        table.saveImageFile(path);
        MemTable loaded;
        loaded.loadImageFile(path);
        QCOMPARE(Dump(loaded), Dump(table));

        const QString missing = dir.filePath(u"Missing.tb"_s);
        try {
            loaded.loadImageFile(missing);
            QFAIL("a missing file loaded");
        } catch (const std::runtime_error &e) {
            // A failed load must name the path, since the caller may be loading many files.
            QVERIFY2(QString::fromUtf8(e.what()).contains(missing), e.what());
        }
        QFile damaged(path);
        // Dropping the last byte is enough, as no proper prefix of an image is valid.
        QVERIFY(damaged.resize(damaged.size() - 1));
        try {
            loaded.loadImageFile(path);
            QFAIL("a truncated file loaded");
        } catch (const std::runtime_error &e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(path) && text.contains(u"truncated"_s), e.what());
        }
        // Neither the missing file nor the shortened one may have changed the table loaded
        // earlier.
        QCOMPARE(Dump(loaded), Dump(table));
    }
};

// These tests need no application object, so the variant of the macro that creates none is enough.
QTEST_APPLESS_MAIN(tst_MemTableImage)
#include "tst_mem_table_image.moc"
