/*
 * Checks that a report survives being written and read back, that broken files and replies are
 * turned down without harm, and that the demo files suit the panels that show them. The small
 * helpers at the top do the shared work: they turn a report into bytes and back, flatten it into
 * one text, and run a load that may throw. Most failure tests follow one path: fill a report,
 * flatten it, try the bad input, then compare the flattened text again. The demo folder is made
 * once before the other tests, which then read it; tests that write files use temporary folders of
 * their own.
 */
#include "dashboard/demo_data.h"
#include "dashboard/report_data.h"

#include "platform/json.h"
#include "service/panel_definition.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Takes ints so that values over 0x7F need no cast at the call, and keeps zero bytes, where a
// QByteArray made from a plain literal would stop at the first one.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// Saves into memory, so the tests can compare exact bytes without touching the disk.
QByteArray StreamOf(const TdcReportData &report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(buffer);
    return buffer.data();
}

// The bytes come by value because QBuffer reads the array in place through the pointer; the copy
// lives until the load has finished.
void LoadBytes(TdcReportData &report, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    report.LoadFromStream(buffer);
}

// What a reader left in a report, rows included, to tell a changed report from an intact one.
QString Dump(TdcReportData &report)
{
    // StoreOrder is joined with its own separator, so the stores "1" and "2" give "1|2" and differ
    // from a single store "12".
    QStringList parts{QString::number(report.Version()), report.ReportName(), report.ReportNumber(),
                      report.StoreOrder().join(u'|')};
    MemTable &t = report.Table();
    // The field names go in ahead of the rows, so a table without rows still shows which fields it
    // has.
    for (const FieldDef &f : t.fields())
        parts << f.name;
    // This moves the table's own cursor and leaves it past the last row. A caller that reads
    // fields after a Dump must place the cursor again, as fileRoundTripKeepsRows does with
    // first().
    for (t.first(); !t.eof(); t.next())
        for (const FieldDef &f : t.fields())
            parts << (t.isNull(f.name) ? u"NULL"_s : t.text(f.name));
    return parts.join(u'/');
}

// The reply of "api/reports" for three stores, the shape the hourly builders read.
const char kReply[] = R"({"ReportNumber":"2","ReportName":"Hourly Sales","StoreOrder":"101,102,103",
 "theData":[{"Store Code":"101","Order Hour":"11","Net Sales":1234.50},
            {"Store Code":"102","Order Hour":"25","Net Sales":7.0}]})";

// Gives a fresh report with content in all its parts: three stores and two rows, so store 103 has
// no row. Tests start from it when they must notice a load that changed something.
TdcReportData SampleReport()
{
    TdcReportData report;
    report.LoadFromReply(parseJson(kReply));
    return report;
}

// FailedBadly covers both ways a failure can go wrong: the error text lacks the expected file
// name, or the report was changed before the error was thrown.
enum class Outcome { Loaded, FailedCleanly, FailedBadly };

// Runs `load`. A failure must be a std::runtime_error whose text names `mustName`, and
// must leave `report` as it was.
Outcome Attempt(TdcReportData &report, const QString &mustName, const std::function<void()> &load)
{
    // Taken before the load because `load` works on this same report; afterwards there would be
    // nothing to compare with.
    const QString before = Dump(report);
    try {
        // An exception that is not a std::runtime_error is not caught below and leaves Attempt, so
        // it never counts as a clean failure.
        load();
    } catch (const std::runtime_error &e) {
        const bool named = QString::fromUtf8(e.what()).contains(mustName);
        if (!named)
            qWarning("error without the file name: %s", e.what());
        return named && Dump(report) == before ? Outcome::FailedCleanly : Outcome::FailedBadly;
    }
    return Outcome::Loaded;
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data supplies the rows for
// the slot of the same name without that ending, which is run once for each row and reads its
// columns with QFETCH. The column names and types in a pair must therefore match.
class tst_ReportData : public QObject
{
    Q_OBJECT

    QTemporaryDir m_demo; // the demo files as a fresh machine gets them

private Q_SLOTS:
    // Qt Test calls this once before the other slots. The temporary folder starts empty, so
    // EnsureDemoData has to create both folder levels as well as the files.
    void initTestCase() { EnsureDemoData(m_demo.filePath(u"Local/Demo Data"_s)); }

    void reportFileBeginsWithVersionAndPrefixedTexts()
    {
        TdcReportData report;
        report.SetReportName(u"Hourly Sales"_s);
        report.SetReportNumber(u"3"_s);
        report.StoreOrder() = QStringList{u"12"_s, u"Café"_s};
        // The bytes in order: 01 00 is version 1 with the low byte first, 0C is the length 12 of
        // "Hourly Sales", 01 33 is a text of length 1 holding "3". The stores follow without a
        // length, one line each ended by CR LF, with é as the single Windows-1252 byte E9.
        QCOMPARE(StreamOf(report), Bytes({0x01, 0x00, 0x0C}) + "Hourly Sales" + Bytes({0x01, 0x33}) + "12\r\nCaf\xE9\r\n");
    }

    void reportFileRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("stores");
        QTest::newRow("plain") << u"Hourly Sales"_s << u"0"_s << QStringList{u"101"_s, u"102"_s};
        QTest::newRow("no stores") << u"Category Sales Chart"_s << u"7"_s << QStringList();
        // An empty store at the front must come back as an entry of its own, not vanish. QString()
        // compares equal to an empty text, so it does not matter which of the two the reader
        // makes.
        QTest::newRow("empty texts") << QString() << QString() << QStringList{QString(), u"9"_s};
        // A length is stored seven bits to a byte, lowest first, with the high bit set while more
        // bytes follow. 300 is 2 * 128 + 44, so its prefix is AC 02.
        QTest::newRow("two-byte prefix") << QString(300, u'x') << u"12345"_s << QStringList{u"1"_s};
        // Two prefix bytes reach up to 16383, so a length of 20000 needs a third.
        QTest::newRow("three-byte prefix") << QString(20000, u'é') << u"1"_s << QStringList{u"1"_s};
        QTest::newRow("code page characters") << u"Ventes €"_s << u"1"_s << QStringList{u"Œuvre"_s, u"Ÿ‰"_s};
        // These characters have no byte in Windows-1252, so the plain one-byte form cannot hold
        // them; the emoji is also a surrogate pair in a QString.
        QTest::newRow("beyond the code page") << u"売上"_s << u"1"_s << QStringList{u"東京"_s, u"Café"_s, u"😀"_s};
        // In Windows-1252 this store list would begin with the bytes FF FE, the same as a UTF-16
        // byte-order mark. Read back as UTF-16 it would be garbled, so writer and reader have to
        // agree on this case. The next row does the same with EF BB BF, the UTF-8 mark.
        QTest::newRow("code page bytes of a mark") << u"N"_s << u"1"_s << QStringList{u"ÿþA"_s, u"B"_s};
        QTest::newRow("code page bytes of the utf-8 mark") << u"N"_s << u"1"_s << QStringList{u"ï»¿"_s};
        // U+FEFF at the start of a text is a character there, not a byte-order mark.
        QTest::newRow("zero-width no-break space first")
            << u"\uFEFFName"_s << u"\uFEFF1"_s << QStringList{u"\uFEFFA"_s, u"B"_s};
    }
    void reportFileRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QStringList, stores);
        TdcReportData report;
        report.SetReportName(name);
        report.SetReportNumber(number);
        report.StoreOrder() = stores;
        TdcReportData loaded;
        LoadBytes(loaded, StreamOf(report));
        QCOMPARE(loaded.Version(), qint16(1));
        QCOMPARE(loaded.ReportName(), name);
        QCOMPARE(loaded.ReportNumber(), number);
        QCOMPARE(loaded.StoreOrder(), stores);
        QCOMPARE(loaded.StoreCount(), stores.size());
    }

    // The tail is what follows the report number in the file. It has no length of its own: the
    // store order is simply the rest of the bytes, so no tail here is an error.
    void storeOrderText_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QStringList>("stores");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("no final break") << QByteArray("1\r\n2") << QStringList{u"1"_s, u"2"_s};
        QTest::newRow("lone cr and lf") << QByteArray("1\r2\n3\n") << QStringList{u"1"_s, u"2"_s, u"3"_s};
        // An empty line between two breaks is a store entry, while the final break adds none.
        QTest::newRow("blank line kept") << QByteArray("1\r\n\r\n2\r\n") << QStringList{u"1"_s, QString(), u"2"_s};
        // 80, 92 and E9 are €, ’ and é in Windows-1252. 9D has no character there and is expected
        // as the control character U+009D instead of being dropped or replaced.
        QTest::newRow("windows-1252") << QByteArray("\x80\x92\x9D\xE9\r\n") << QStringList{u"€’\u009Dé"_s};
        // The literal is split after \xBF because C is a hex digit, and the compiler would
        // otherwise read it as part of the escape.
        QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF" "Caf\xC3\xA9\r\n") << QStringList{u"Café"_s};
        // After the mark FF FE the low byte comes first: 41 00 is A and 1B 67 is U+671B, then CR
        // and LF take two bytes each.
        QTest::newRow("utf-16le mark") << Bytes({0xFF, 0xFE, 'A', 0, 0x1B, 0x67, '\r', 0, '\n', 0})
                                       << QStringList{u"A\u671B"_s};
        QTest::newRow("utf-16be mark") << Bytes({0xFE, 0xFF, 0, 'A', 0, '\n', 0, 'B'}) << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << QStringList();
        // One mark is taken off as a mark; the second is already text and stays as U+FEFF at the
        // start of the store.
        QTest::newRow("utf-8 mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "A\r\n") << QStringList{u"\uFEFFA"_s};
        QTest::newRow("utf-16be mark twice") << Bytes({0xFE, 0xFF, 0xFE, 0xFF, 0, 'A'}) << QStringList{u"\uFEFFA"_s};
        // 3D D8 00 DE is the pair D83D DE00, which makes U+1F600. The D800 before A and the DC00
        // after the line break have no partner, so each becomes U+FFFD, and the A and the break
        // next to them are kept.
        QTest::newRow("utf-16 lone surrogates")
            << Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8, 'A', 0, '\n', 0, 0x00, 0xDC})
            << QStringList{u"\U0001F600\uFFFDA"_s, u"\uFFFD"_s};
    }
    void storeOrderText()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QStringList, stores);
        TdcReportData report;
        // The head is version 5, a name of length 1 and a number of length 0, so the tail starts
        // at the sixth byte. Version 5 also shows that the reader keeps the number it finds and
        // does not insist on 1.
        LoadBytes(report, Bytes({0x05, 0x00, 0x01, 'N', 0x00}) + tail);
        QCOMPARE(report.Version(), qint16(5));
        QCOMPARE(report.ReportName(), u"N"_s);
        QCOMPARE(report.StoreOrder(), stores);
    }

    void malformedReportFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << u"0 bytes long, too short"_s;
        QTest::newRow("one byte") << Bytes({0x01}) << u"1 bytes long, too short"_s;
        QTest::newRow("version only") << Bytes({0x01, 0x00}) << u"ends inside the length of the report name"_s;
        // Five bytes of seven bits already cover 32 bits, and here the fifth still has its high
        // bit set to announce a sixth.
        QTest::newRow("prefix over five bytes") << Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})
                                                << u"runs over five bytes"_s;
        // Four times seven set bits, then 0F shifted by 28, give FFFFFFFF, which is -1 as a signed
        // 32-bit number. With 08 as the last byte, in the next row, it is 80000000, the smallest
        // negative number.
        QTest::newRow("negative length") << Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) << u"is negative (-1)"_s;
        QTest::newRow("smallest negative") << Bytes({1, 0, 0x80, 0x80, 0x80, 0x80, 0x08}) << u"is negative"_s;
        // 7F shifted by 28 reaches bit 34, so the value does not fit in 32 bits even though the
        // prefix has a permitted five bytes.
        QTest::newRow("over 32 bits") << Bytes({1, 0, 0x80, 0x80, 0x80, 0x80, 0x7F}) << u"more than 32 bits"_s;
        QTest::newRow("name past the end") << Bytes({1, 0, 0x0C}) + "Hourly" << u"12 bytes long"_s;
        // The largest length that is still positive, with no byte after it. It passes the sign
        // check, so the comparison with the bytes left has to catch it.
        QTest::newRow("huge name") << Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}) << u"2147483647 bytes long"_s;
        QTest::newRow("number past the end") << Bytes({1, 0, 0x01, 'N', 0x02, '1'}) << u"report number is 2 bytes"_s;
        QTest::newRow("no number") << Bytes({1, 0, 0x01, 'N'}) << u"length of the report number"_s;
    }
    void malformedReportFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // The report starts filled, so a reader that cleared it or set the version or name before
        // finding the error would show up in the last comparison.
        TdcReportData report = SampleReport();
        const QString before = Dump(report);
        try {
            LoadBytes(report, bytes);
            QFAIL("the report loaded");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        QCOMPARE(Dump(report), before);
    }

    void fileRoundTripKeepsRows()
    {
        QTemporaryDir dir;
        // The path is a stem without an ending. SaveToFile adds ".rd" for the report file and
        // "Data.rd" for the table image, and LoadFromFile takes the same stem.
        const QString path = dir.filePath(u"ReportPanel3"_s);
        TdcReportData report = SampleReport();
        report.SaveToFile(path);
        QVERIFY(QFile::exists(path + u".rd"_s));
        QVERIFY(QFile::exists(path + u"Data.rd"_s));
        TdcReportData loaded;
        QVERIFY(loaded.LoadFromFile(path));
        QCOMPARE(Dump(loaded), Dump(report));
        loaded.Table().first();
        QCOMPARE(loaded.Table().text(u"Net Sales"_s), u"1234.50"_s); // the reply's digits as they stood
    }

    void missingFilesAreNamed_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::newRow("report file") << u".rd"_s;
        QTest::newRow("table image") << u"Data.rd"_s;
    }
    void missingFilesAreNamed()
    {
        QFETCH(QString, removed);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ReportPanel0"_s);
        SampleReport().SaveToFile(path);
        QVERIFY(QFile::remove(path + removed));
        TdcReportData report;
        // The full path with its ending is expected in the error. "ReportPanel0.rd" is not
        // contained in "ReportPanel0Data.rd", so an error that names the wrong one of the pair
        // does not pass.
        QCOMPARE(Attempt(report, path + removed, [&] { report.LoadFromFile(path); }), Outcome::FailedCleanly);
    }

    // A generated corpus: the report file and its table image cut at every offset, and
    // every byte of the report file's length prefixes replaced by telling values. Each
    // either loads or fails naming its file, leaving the report untouched.
    void corruptedFilesFailCleanly()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(u"Good"_s);
        TdcReportData sample = SampleReport();
        // Adds a byte over 0x7F to the store order, so that cuts also fall around a character
        // outside ASCII.
        sample.StoreOrder() << u"Café"_s;
        sample.SaveToFile(good);
        QFile rdFile(good + u".rd"_s), imageFile(good + u"Data.rd"_s);
        QVERIFY(rdFile.open(QIODevice::ReadOnly) && imageFile.open(QIODevice::ReadOnly));
        const QByteArray rd = rdFile.readAll(), image = imageFile.readAll();

        const QString path = dir.filePath(u"Bad"_s);
        // A short write counts as a failure too. Without that check a full disk could leave a cut
        // file and make a row look as if it had tested something else.
        auto write = [](const QString &file, const QByteArray &bytes) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
        };
        TdcReportData report = SampleReport();
        // Writes both files anew on each call, so damage from one attempt does not carry over to
        // the next. If the writing itself fails, the answer is FailedBadly, which none of the
        // callers accept.
        auto tryPair = [&](const QByteArray &rdBytes, const QByteArray &imageBytes, const QString &mustName) {
            if (!write(path + u".rd"_s, rdBytes) || !write(path + u"Data.rd"_s, imageBytes))
                return Outcome::FailedBadly;
            const Outcome outcome = Attempt(report, mustName, [&] { report.LoadFromFile(path); });
            // A load that succeeded has put other content into the report, so it is reset for the
            // next attempt.
            report = SampleReport();
            return outcome;
        };

        // Cuts: the name and number are needed in full; the store order may end anywhere.
        const int storeOrderStart = 2 + 1 + int(sample.ReportName().size()) + 1 + int(sample.ReportNumber().size());
        // For this sample storeOrderStart is 2 + 1 + 12 + 1 + 1 = 17; each length prefix is one
        // byte since both texts are shorter than 128. Cuts at 0 to 16 must fail, and a cut at 17
        // loads with an empty store order.
        for (qsizetype cut = 0; cut < rd.size(); ++cut) {
            const Outcome outcome = tryPair(rd.first(cut), image, path + u".rd"_s);
            QVERIFY2(outcome == (cut < storeOrderStart ? Outcome::FailedCleanly : Outcome::Loaded),
                     qPrintable(u"report file cut at %1"_s.arg(cut)));
        }
        // Unlike the store order, the table image has no part that may be missing, so a cut at any
        // offset must fail and name the image, not the intact report file.
        for (qsizetype cut = 0; cut < image.size(); ++cut)
            QVERIFY2(tryPair(rd, image.first(cut), path + u"Data.rd"_s) == Outcome::FailedCleanly,
                     qPrintable(u"table image cut at %1"_s.arg(cut)));
        // The offsets of the two length bytes: 2 for the name and 15 for the number.
        const int prefixes[] = {2, 2 + 1 + int(sample.ReportName().size())};
        for (int at : prefixes) {
            // The right name length is 0C, so 0D and 0E are just too long. With 0D the name
            // swallows the number's prefix, and the digit "2" (0x32) is then read as a length of
            // 50, more than the bytes left. 80 and FF announce a further prefix byte.
            for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x0D, 0x0E, 0x40}) {
                QByteArray bytes = rd;
                bytes[at] = char(value);
                // Either result is fine here, as some values still make a readable file: 00 at
                // offset 15 gives an empty report number, and its old digit becomes the start of
                // the first store.
                QVERIFY(tryPair(bytes, image, path + u".rd"_s) != Outcome::FailedBadly);
                // Cuts the file behind the changed byte and adds four more. After FF this makes
                // the five-byte prefix for -1; after a small value the added bytes are read as
                // text or as the next length.
                bytes = bytes.first(at + 1) + Bytes({0xFF, 0xFF, 0xFF, 0x0F});
                QVERIFY(tryPair(bytes, image, path + u".rd"_s) != Outcome::FailedBadly);
            }
        }
    }

    void loadFromReply()
    {
        TdcReportData report = SampleReport();
        QCOMPARE(report.ReportName(), u"Hourly Sales"_s);
        QCOMPARE(report.ReportNumber(), u"2"_s);
        QCOMPARE(report.StoreOrder(), (QStringList{u"101"_s, u"102"_s, u"103"_s}));
        MemTable &t = report.Table();
        QCOMPARE(t.recordCount(), 2);
        // Record numbers count from 0, so this is the second row.
        t.setRecNo(1);
        QCOMPARE(t.text(u"Order Hour"_s), u"25"_s);
        // The digits stay as the reply wrote them; a trip through a double would turn 7.0 into 7.
        QCOMPARE(t.text(u"Net Sales"_s), u"7.0"_s);
    }

    void replyShapes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<int>("rows");
        // The number stands here without quotes, while kReply has it as a string; both forms must
        // load. An empty theData array is a valid report with no rows.
        QTest::newRow("no rows") << QByteArray(R"({"ReportNumber":1,"ReportName":"X","StoreOrder":"","theData":[]})")
                                 << true << 0;
        // The rows need not share their members, and a null value is allowed; each object still
        // becomes one row.
        QTest::newRow("mixed members")
            << QByteArray(R"({"ReportNumber":1,"ReportName":"X","StoreOrder":"1",
                              "theData":[{"a":"1"},{"b":"2"},{"a":null,"c":3}]})")
            << true << 3;
        QTest::newRow("array") << QByteArray("[]") << false << 0;
        QTest::newRow("no theData") << QByteArray(R"({"ReportNumber":1,"ReportName":"X","StoreOrder":""})") << false
                                    << 0;
        QTest::newRow("theData null")
            << QByteArray(R"({"ReportNumber":1,"ReportName":"X","StoreOrder":"","theData":null})") << false << 0;
        QTest::newRow("rows not objects")
            << QByteArray(R"({"ReportNumber":1,"ReportName":"X","StoreOrder":"","theData":[1,2]})") << false << 0;
        QTest::newRow("no ReportName") << QByteArray(R"({"ReportNumber":1,"StoreOrder":"","theData":[]})") << false
                                       << 0;
        QTest::newRow("no ReportNumber") << QByteArray(R"({"ReportName":"X","StoreOrder":"","theData":[]})") << false
                                         << 0;
        QTest::newRow("no StoreOrder") << QByteArray(R"({"ReportNumber":1,"ReportName":"X","theData":[]})") << false
                                       << 0;
    }
    void replyShapes()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, loads);
        QFETCH(int, rows);
        TdcReportData report = SampleReport();
        const QString before = Dump(report);
        try {
            report.LoadFromReply(parseJson(json));
            // Reached when nothing was thrown, so a row marked as not loading fails here if its
            // reply was accepted.
            QVERIFY(loads);
            QCOMPARE(report.ReportName(), u"X"_s);
            QCOMPARE(report.Table().recordCount(), rows);
        } catch (const JsonError &e) {
            QVERIFY2(!loads, e.what());
            QCOMPARE(Dump(report), before);
        }
    }

    // Commas, blanks and control characters separate entries, and a quoted entry may contain them.
    // The rows pin down the edge cases, as a wrong split would give a page extra, missing or
    // joined stores.
    void splitDelimitedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blanks only") << u"  \t "_s << QStringList();
        QTest::newRow("commas") << u"101,102,103"_s << QStringList{u"101"_s, u"102"_s, u"103"_s};
        QTest::newRow("blank after comma") << u"101, 102, 103"_s << QStringList{u"101"_s, u"102"_s, u"103"_s};
        // A comma at the very end opens one more, empty entry. With a blank behind that comma, as
        // in the next row, there is no such entry.
        QTest::newRow("final comma") << u"101,102,"_s << QStringList{u"101"_s, u"102"_s, QString()};
        QTest::newRow("final comma and blank") << u"101,102, "_s << QStringList{u"101"_s, u"102"_s};
        QTest::newRow("blank ends an entry") << u"A B,C"_s << QStringList{u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("control character ends an entry") << u"A\tB\r\nC"_s << QStringList{u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("doubled comma") << u"A,,B"_s << QStringList{u"A"_s, QString(), u"B"_s};
        QTest::newRow("leading comma") << u",A"_s << QStringList{QString(), u"A"_s};
        QTest::newRow("blank before comma") << u" A ,B "_s << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("quoted") << u"\"A, B\",C"_s << QStringList{u"A, B"_s, u"C"_s};
        QTest::newRow("doubled quote") << u"\"say \"\"hi\"\"\""_s << QStringList{u"say \"hi\""_s};
        QTest::newRow("unclosed quote") << u"A,\"B,C"_s << QStringList{u"A"_s, u"B,C"_s};
        // The closing quote ends the entry even without a comma, so B starts a new one. In the
        // next row the quote is not at the start of its entry and is an ordinary character.
        QTest::newRow("text after quote") << u"\"A\"B"_s << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("quote inside") << u"A\"B"_s << QStringList{u"A\"B"_s};
        QTest::newRow("empty quotes") << u"\"\",A"_s << QStringList{QString(), u"A"_s};
    }
    void splitDelimitedText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QCOMPARE(SplitDelimitedText(text), entries);
    }

    void panelList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("panels");
        QTest::newRow("three lines") << QByteArray(R"([{"Panels":"A\r\nB\r\nC\r\n"}])")
                                     << QStringList{u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("null") << QByteArray(R"([{"Panels":null}])") << QStringList();
        QTest::newRow("empty text") << QByteArray(R"([{"Panels":""}])") << QStringList();
        QTest::newRow("blank line counts") << QByteArray(R"([{"Panels":"A\r\n\r\nB"}])")
                                           << QStringList{u"A"_s, QString(), u"B"_s};
        QTest::newRow("lone cr and lf") << QByteArray(R"([{"Panels":"A\rB\nC"}])")
                                        << QStringList{u"A"_s, u"B"_s, u"C"_s};
        // Only the first line that reads "null" is removed; a later one stays as a panel. The
        // comparison minds the case, as the next row shows.
        QTest::newRow("first null line dropped") << QByteArray(R"([{"Panels":"null\r\nA\r\nnull\r\n"}])")
                                                 << QStringList{u"A"_s, u"null"_s};
        QTest::newRow("Null is not null") << QByteArray(R"([{"Panels":"Null\r\n"}])") << QStringList{u"Null"_s};
        QTest::newRow("later elements ignored") << QByteArray(R"([{"Panels":"A"},{"Panels":"B"}])")
                                                << QStringList{u"A"_s};
        // From here on the replies have the wrong shape. They give an empty list and no error,
        // unlike the store list, which throws JsonError.
        QTest::newRow("object") << QByteArray(R"({"Panels":"A"})") << QStringList();
        QTest::newRow("empty array") << QByteArray("[]") << QStringList();
        QTest::newRow("first element no object") << QByteArray(R"(["A"])") << QStringList();
        QTest::newRow("no Panels") << QByteArray(R"([{"Name":"A"}])") << QStringList();
        QTest::newRow("Panels a number") << QByteArray(R"([{"Panels":12}])") << QStringList();
        QTest::newRow("Panels an array") << QByteArray(R"([{"Panels":["A"]}])") << QStringList();
    }
    void panelList()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, panels);
        QCOMPARE(PanelListFromReply(parseJson(json)), panels);
    }

    void storeList()
    {
        MemTable stores;
        // The three stores set up the lookups below: 102 has no short name, so its code stands in
        // for it, and 101 occurs twice, where the first row wins.
        QVERIFY(StoreListFromReply(parseJson(R"([
            {"Code":"101","Short Name":"Midtown","Late Minutes":"0"},
            {"Code":"102","Short Name":"","Late Minutes":""},
            {"Code":"101","Short Name":"Second 101","Late Minutes":"5"}])"), stores));
        QCOMPARE(stores.recordCount(), 3);
        const struct
        {
            // Codes must match as a whole: "10" and "101 " with a blank behind it are not 101. An
            // empty code counts as unknown too.
            const char16_t *code, *name;
        } cases[] = {{u"101", u"Midtown"}, {u"102", u"102"}, {u"103", u"DELETED"}, {u"", u"DELETED"},
                     {u"10", u"DELETED"}, {u"101 ", u"DELETED"}};
        // The names read once for a whole page say the same.
        const TdcStoreNames names(stores);
        for (const auto &c : cases) {
            QCOMPARE(StoreNameOf(stores, QString::fromUtf16(c.code)), QString::fromUtf16(c.name));
            QCOMPARE(names(QString::fromUtf16(c.code)), QString::fromUtf16(c.name));
        }
        QCOMPARE(TdcStoreNames()(u"101"_s), u"DELETED"_s);

        // No rows: false and an empty table; a wrong shape: an error and the table kept.
        QVERIFY_THROWS_EXCEPTION(JsonError, StoreListFromReply(parseJson(R"({"Code":"1"})"), stores));
        QVERIFY_THROWS_EXCEPTION(JsonError, StoreListFromReply(parseJson(R"([{"Short Name":"A"}])"), stores));
        QCOMPARE(stores.recordCount(), 3);
        // An empty array is a valid answer, so the old rows are cleared although the result is
        // false. The two errors before it leave all three rows in place.
        QVERIFY(!StoreListFromReply(parseJson("[]"), stores));
        QCOMPARE(stores.recordCount(), 0);
        QCOMPARE(StoreNameOf(stores, u"101"_s), u"DELETED"_s);
    }

    // What every demo panel must carry for its builder: the report name of the demo list
    // at its position and the fields that builder reads.
    void demoFilesCarryWhatThePanelsNeed_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fields");
        const QStringList hourlySales{u"Store Code"_s, u"Order Hour"_s, u"Net Sales"_s};
        const QStringList labor{u"Store Code"_s, u"Work Hour"_s, u"Labor Costs"_s};
        QTest::newRow("0") << 0 << u"Hourly Sales"_s << hourlySales;
        QTest::newRow("1") << 1 << u"Hourly Sales Line Graph"_s << hourlySales;
        QTest::newRow("2") << 2 << u"Hourly Labor Costs"_s << labor;
        QTest::newRow("3") << 3 << u"Labor Costs Line Graph"_s << labor;
        QTest::newRow("4") << 4 << u"Hourly Order Count"_s << QStringList{u"Store Code"_s, u"Order Hour"_s, u"Order Count"_s};
        QTest::newRow("5") << 5 << u"Sales Chart - Week to Date"_s << QStringList{u"Store Code"_s, u"Net Sales"_s};
        QTest::newRow("6") << 6 << u"Hourly Sales Bar Chart"_s << hourlySales;
        QTest::newRow("7") << 7 << u"Product Sales by Category"_s
                           << QStringList{u"Category"_s, u"Yesterday"_s, u"LW Sales"_s, u"LM Sales"_s};
    }
    void demoFilesCarryWhatThePanelsNeed()
    {
        QFETCH(int, panel);
        QFETCH(QString, name);
        QFETCH(QStringList, fields);
        const QString folder = m_demo.filePath(u"Local/Demo Data"_s);
        QCOMPARE(DemoPanelCount(), 8);

        MemTable stores;
        stores.loadImageFile(folder + u"/StoreList.tb"_s);
        TdcReportData report;
        QVERIFY(report.LoadFromFile(folder + u"/ReportPanel"_s + QString::number(panel)));
        QCOMPARE(report.ReportName(), name);
        QVERIFY(PanelTypeNames().contains(report.ReportName()));
        QCOMPARE(report.ReportNumber(), QString::number(panel));
        QVERIFY(report.StoreCount() > 0);
        // A demo store missing from the demo store list would show up as DELETED in the panel's
        // headers.
        for (const QString &code : report.StoreOrder())
            QVERIFY2(StoreNameOf(stores, code) != u"DELETED"_s, qPrintable(code));

        MemTable &rows = report.Table();
        QVERIFY(rows.recordCount() > 0);
        for (const QString &field : fields)
            QVERIFY2(rows.fieldIndex(field) >= 0, qPrintable(field));
        int lastHour = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            // Panel 7 lists categories and has no store code, so the check is skipped for it.
            if (rows.fieldIndex(u"Store Code"_s) >= 0)
                QVERIFY(report.StoreOrder().contains(rows.text(u"Store Code"_s)));
            for (const QString &field : fields) {
                bool ok = true;
                if (field.endsWith(u"Hour"_s))
                    lastHour = qMax(lastHour, rows.text(field).toInt(&ok));
                else if (field != u"Store Code"_s && field != u"Category"_s)
                    rows.text(field).toDouble(&ok);
                QVERIFY2(ok, qPrintable(field + u" = "_s + rows.text(field)));
            }
        }
        // Hours after midnight count on past 24 and do not start again at 0. The demo rows must
        // contain such an hour, or the builders' handling of it would not be seen in demo mode.
        if (fields.contains(u"Order Hour"_s) || fields.contains(u"Work Hour"_s))
            QVERIFY2(lastHour > 24, "the business day runs past midnight");
    }

    void demoStoreList()
    {
        MemTable stores;
        stores.loadImageFile(m_demo.filePath(u"Local/Demo Data/StoreList.tb"_s));
        QCOMPARE(stores.recordCount(), 5);
        QVERIFY(stores.fieldIndex(u"Late Minutes"_s) >= 0);
        // locate also moves the cursor, so the code read next belongs to the store without a short
        // name. StoreNameOf must then fall back to that code.
        QVERIFY(stores.locate(u"Short Name"_s, QString()));
        const QString unnamed = stores.text(u"Code"_s);
        QCOMPARE(StoreNameOf(stores, unnamed), unnamed);
        QVERIFY(stores.locate(u"Late Minutes"_s, u"95"_s)); // late, which demo mode must not show
    }

    void ensureDemoDataWritesOnlyMissingFiles()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        // One byte is too short for a report file, but the file exists. EnsureDemoData goes by
        // presence and must not replace it, even though it cannot be loaded.
        QFile damaged(folder + u"/ReportPanel3.rd"_s);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("\x01");
        damaged.close();
        QVERIFY(QDir(folder).mkdir(u"StoreList.tb"_s)); // in the way: not ours to remove

        EnsureDemoData(folder);
        QCOMPARE(QFileInfo(folder + u"/ReportPanel3.rd"_s).size(), 1);
        QVERIFY(QFileInfo(folder + u"/StoreList.tb"_s).isDir());
        // The files that were missing are still written, so neither the damaged file nor the
        // folder in the way stops the rest.
        QVERIFY(QFileInfo::exists(folder + u"/ReportPanel3Data.rd"_s));
        QVERIFY(QFileInfo::exists(folder + u"/ReportPanel7Data.rd"_s));

        TdcReportData report;
        QCOMPARE(Attempt(report, folder + u"/ReportPanel3.rd"_s, [&] { report.LoadFromFile(folder + u"/ReportPanel3"_s); }),
                 Outcome::FailedCleanly);
        // Once the damaged file is gone, the second call writes it again, and it fits the table
        // image left by the first call.
        QVERIFY(QFile::remove(folder + u"/ReportPanel3.rd"_s));
        EnsureDemoData(folder);
        QVERIFY(report.LoadFromFile(folder + u"/ReportPanel3"_s));
        QCOMPARE(report.ReportName(), u"Labor Costs Line Graph"_s);
    }

    void ensureDemoDataNamesAnUnwritableFolder()
    {
        QTemporaryDir dir;
        // A plain file where a parent folder is needed makes creating the folder fail whatever
        // rights the user has, which a read-only folder would not do for an administrator.
        const QString blocker = dir.filePath(u"file"_s);
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        try {
            EnsureDemoData(blocker + u"/Demo Data"_s);
            QFAIL("a folder inside a file was created");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(u"Demo Data"_s), e.what());
        }
    }
};

// The tests need no windows, so this main creates a QCoreApplication and the program runs without
// a display.
QTEST_GUILESS_MAIN(tst_ReportData)
#include "tst_report_data.moc"
