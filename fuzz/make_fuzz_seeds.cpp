// Writes the seed inputs of the report builder, report file, table image, panel definition
// and record converter targets into their corpus folders: small valid inputs, the binary
// ones made by the program's own writers so that they follow the formats exactly.
//   make_fuzz_seeds <fuzz/corpus folder>
// Inputs that once crashed a target are kept in the same folders by hand; this tool never
// removes a file.

#include "dashboard/report_data.h"
#include "platform/mem_table.h"
#include "service/panel_definition.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTime>

#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Root of the corpus tree, under which Write places each target's folder. main must set it before
// a seed function runs: a default QDir is the current directory, so the files would land there.
QDir gCorpus;

// Puts one seed at <corpus>/<target>/<name>. Truncating means that a second run replaces a seed of
// the same name and leaves the folder's other files alone. A failure ends the program through
// std::exit instead of throwing, so it does not reach the catch in main.
void Write(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir dir(gCorpus.filePath(target));
    // mkpath on "." creates the folder itself with its missing parents, and also succeeds when it
    // is already there.
    if (!dir.mkpath(u"."_s)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir.path()));
        std::exit(1);
    }
    QFile file(dir.filePath(name));
    // The write is tried only once the file is open, and a short write counts as a failure, so
    // that a cut seed is reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// The builder target: the panel type's position among the panel types, the scale byte
// (low four bits the build scale, high four bits a zoom step, 6: none) and the reply.
void Builder(const QString &name, const QString &type, quint8 scale, const char *reply)
{
    // Looked up by name, so that a run after a change in the order of the panel types still gives
    // each seed its right number.
    const qsizetype index = PanelTypeNames().indexOf(type);
    // indexOf gives -1 for an unknown name, which would go into the file as the byte 0xFF.
    // Stopping here shows a renamed panel type at once.
    if (index < 0) {
        std::fprintf(stderr, "no panel type %s\n", qPrintable(type));
        std::exit(1);
    }
    // Two header bytes, then the JSON text: "hourly-sales" is its index byte, 0x61, then the reply
    // from its first brace on. The index has one byte, so it must stay below 256. The reply is
    // copied up to its terminating zero, which is not written.
    Write(u"report_builder"_s, name, QByteArray(1, char(index)) + char(scale) + QByteArray(reply));
}

// Each half of the byte is a step number and not the scale itself. 0x61 is low 1 (1.0) and high 6
// (no zoom); 0x05 is low 5 (2.0) and high 0 (0.75); 0x30 is low 0 (0.75) and high 3 (1.5).
constexpr quint8 kScale1 = 0x61;        // built at 1.0, no zoom
constexpr quint8 kScale2ZoomOut = 0x05; // built at 2.0, then 0.75
constexpr quint8 kScale075ZoomIn = 0x30; // built at 0.75, then 1.5

// Panel types that read the same fields share one reply and differ in the scale byte, so one set
// of rows is built at several sizes. Each name must match an entry of PanelTypeNames exactly, or
// Builder ends the run.
void BuilderSeeds()
{
    // Besides plain rows: a negative figure, a null, the hours 24 and 25 past the end of a day,
    // and store 555, which StoreOrder does not list. The line breaks inside the raw string are
    // part of the seed; JSON takes them as white space.
    const char *hourly = R"({"ReportNumber":"0","ReportName":"Hourly Sales","StoreOrder":"101,102,109","theData":[
{"Store Code":"101","Order Hour":10,"Net Sales":163.05},{"Store Code":"101","Order Hour":11,"Net Sales":-12.5},
{"Store Code":"102","Order Hour":24,"Net Sales":1234567.89},{"Store Code":"109","Order Hour":25,"Net Sales":null},
{"Store Code":"555","Order Hour":12,"Net Sales":1}]})";
    Builder(u"hourly-sales"_s, u"Hourly Sales"_s, kScale1, hourly);
    Builder(u"hourly-sales-bar-chart"_s, u"Hourly Sales Bar Chart"_s, kScale2ZoomOut, hourly);
    Builder(u"hourly-sales-line-graph"_s, u"Hourly Sales Line Graph"_s, kScale075ZoomIn, hourly);

    // Hours and costs come as strings here, where the reply above has numbers. The costs 0.0001
    // and 99999.9999 use four decimals, and hour 26 again lies past midnight.
    const char *labor = R"({"ReportNumber":"2","ReportName":"Hourly Labor Costs","StoreOrder":"101,103","theData":[
{"Store Code":"101","Work Hour":"6","Labor Costs":"45.00"},{"Store Code":"103","Work Hour":"7","Labor Costs":"0.0001"},
{"Store Code":"103","Work Hour":"26","Labor Costs":"99999.9999"}]})";
    Builder(u"hourly-labor-costs"_s, u"Hourly Labor Costs"_s, kScale2ZoomOut, labor);
    Builder(u"labor-costs-line-graph"_s, u"Labor Costs Line Graph"_s, kScale1, labor);

    // One count is a number and the other a string, and hour 12 between them has no row.
    Builder(u"hourly-order-count"_s, u"Hourly Order Count"_s, kScale1,
            R"({"ReportNumber":"4","ReportName":"Hourly Order Count","StoreOrder":"102","theData":[
{"Store Code":"102","Order Hour":11,"Order Count":7},{"Store Code":"102","Order Hour":13,"Order Count":"12"}]})");

    // The raw string leaves \" to the JSON reader, so the store order becomes 101, 102,"10,4",
    // with a space after a comma, a quoted code that holds a comma itself, and a comma at the end.
    // The third row belongs to that quoted code.
    const char *detail = R"({"ReportNumber":"1","ReportName":"Sales Detail","StoreOrder":"101, 102,\"10,4\",","theData":[
{"Store Code":"101","Net Sales":"2530.75","Order Count":"118","Voids":"2","Discounts":"-35.20"},
{"Store Code":"102","Net Sales":"0","Order Count":"0","Voids":"0","Discounts":"0"},
{"Store Code":"10,4","Net Sales":"-10","Order Count":"3","Voids":null,"Discounts":"1.5"}]})";
    Builder(u"sales-detail-yesterday"_s, u"Sales Detail - Yesterday"_s, kScale1, detail);
    Builder(u"sales-detail-week-to-date"_s, u"Sales Detail - Week to Date"_s, kScale075ZoomIn, detail);
    Builder(u"sales-detail-month-to-date"_s, u"Sales Detail - Month to Date"_s, kScale2ZoomOut, detail);

    // The second store has zero in both LW fields against non-zero LY fields, so a comparison of
    // the two meets a zero on one side only.
    const char *historic = R"({"ReportNumber":"3","ReportName":"Historic Data","StoreOrder":"101,102","theData":[
{"Store Code":"101","LW Sales":"15000.00","LY Sales":"14000.50","LW Count":"700","LY Count":"650"},
{"Store Code":"102","LW Sales":"0","LY Sales":"120.00","LW Count":"0","LY Count":"4"}]})";
    Builder(u"historic-data-last-week"_s, u"Historic Data - Last Week"_s, kScale1, historic);
    Builder(u"historic-data-last-month"_s, u"Historic Data - Last Month"_s, kScale2ZoomOut, historic);

    // These rows are keyed by category and carry no store code. One category name is empty, one
    // holds an ampersand, and one figure is null.
    Builder(u"product-sales-by-category"_s, u"Product Sales by Category"_s, kScale1,
            R"({"ReportNumber":"7","ReportName":"Product Sales by Category","StoreOrder":"104","theData":[
{"Category":"Burgers","Yesterday":"812.40","LW Sales":"5120.00","LM Sales":"21000.10"},
{"Category":"","Yesterday":"1","LW Sales":"1","LM Sales":"1"},
{"Category":"Drinks & Shakes","Yesterday":"-3.25","LW Sales":"0","LM Sales":null}]})");

    // Order and rows disagree on purpose: store 104 has no row, and store 999 has a row but no
    // place in the order. Its -40 is also a value no pie slice can show.
    const char *pie = R"({"ReportNumber":"5","ReportName":"Sales Chart","StoreOrder":"101,102,103,104","theData":[
{"Store Code":"101","Net Sales":"5210.00"},{"Store Code":"102","Net Sales":"4100.25"},
{"Store Code":"103","Net Sales":"12.00"},{"Store Code":"999","Net Sales":"-40"}]})";
    Builder(u"sales-chart-week-to-date"_s, u"Sales Chart - Week to Date"_s, kScale1, pie);
    Builder(u"sales-chart-month-to-date"_s, u"Sales Chart - Month to Date"_s, kScale075ZoomIn, pie);

    Builder(u"category-sales-chart"_s, u"Category Sales Chart"_s, kScale2ZoomOut,
            R"({"ReportNumber":"6","ReportName":"Category Sales Chart","StoreOrder":"101","theData":[
{"Store Code":"101","Category":"Burgers","Sales":"812.40"},{"Store Code":"101","Category":"Sides","Sales":"0"},
{"Store Code":"101","Category":"Drinks","Sales":"301.9"}]})");

    // No rows, and a value that is no number (the builder refuses it).
    Builder(u"no-rows"_s, u"Hourly Sales"_s, kScale1,
            R"({"ReportNumber":"0","ReportName":"Hourly Sales","StoreOrder":"101","theData":[]})");
    // The decimal comma in "12,50" is what makes it no number. The JSON itself is well formed, so
    // the text gets past a JSON parser and the bad value is met later.
    Builder(u"value-not-a-number"_s, u"Sales Detail - Yesterday"_s, kScale1,
            R"({"ReportNumber":"1","ReportName":"x","StoreOrder":"101","theData":[
{"Store Code":"101","Net Sales":"12,50","Order Count":"1","Voids":"0","Discounts":"0"}]})");
}

// Gives the bytes of a report that has a name, a number and a store order but no rows set here.
// They come from SaveToStream, so the seeds follow the format when the writer changes and the tool
// is run again.
QByteArray ReportFile(const QString &name, const QString &number, const QStringList &order)
{
    TdcReportData report;
    report.SetReportName(name);
    report.SetReportNumber(number);
    report.StoreOrder() = order;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(buffer);
    return buffer.data();
}

void ReportFileSeeds()
{
    Write(u"report_file"_s, u"hourly-sales"_s, ReportFile(u"Hourly Sales"_s, u"3"_s, {u"101"_s, u"102"_s, u"103"_s}));
    Write(u"report_file"_s, u"no-stores"_s, ReportFile(u"Category Sales Chart"_s, u"6"_s, {}));
    // Windows-1252 codes, and a code outside it (written as UTF-8 behind its mark).
    Write(u"report_file"_s, u"cp1252-codes"_s, ReportFile(u"Sales Detail - Yesterday"_s, u"1"_s, {u"Caf\u00e9"_s, u"\u20ac1"_s, u""_s}));
    Write(u"report_file"_s, u"utf8-codes"_s, ReportFile(u"Hourly Order Count"_s, u"12"_s, {u"\u6771\u4eac"_s, u"A"_s}));
    // UTF-16 after its mark, both byte orders, lone CR and lone LF breaks.
    const QByteArray head = ReportFile(u"Hourly Sales"_s, u"0"_s, {});
    // The length is given because the text is full of zero bytes, at which a plain C string would
    // end: 2 bytes of mark and 6 units of 2 bytes make 14. They read 101, CR, B, LF. The head was
    // saved with no codes, so these bytes stand where the codes would follow.
    Write(u"report_file"_s, u"utf16le-codes"_s, head + QByteArray("\xFF\xFE" "1\0" "0\0" "1\0" "\r\0" "B\0" "\n\0", 14));
    // Mark and three units, 8 bytes: 1, CR, 2, with no break at the end. The literals are split
    // because "\01" in one piece would be a single octal escape.
    Write(u"report_file"_s, u"utf16be-codes"_s, head + QByteArray("\xFE\xFF" "\0" "1" "\0" "\r" "\0" "2", 8));
    // A name whose length takes two bytes of its 7-bit group number.
    Write(u"report_file"_s, u"long-name"_s, ReportFile(QString(200, u'x'), u"7"_s, {u"101"_s}));
}

void TableImageSeeds()
{
    // Saves a table through the program's own writer into memory, as ReportFile does for reports.
    const auto image = [](const MemTable &table) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        table.saveImage(buffer);
        return buffer.data();
    };

    MemTable stores;
    stores.addField(u"Code"_s, FieldType::String);
    stores.addField(u"Short Name"_s, FieldType::String);
    // The first element names std::pair, which settles the type for the bare braces after it.
    // Store 102 has an empty name, which is a set value and not a null.
    for (const auto &[code, name] : {std::pair{u"101", u"Midtown"}, {u"102", u""}, {u"103", u"Harbor View"}}) {
        // setValue takes no row: it fills the row just appended, so append has to come first.
        stores.append();
        stores.setValue(u"Code"_s, QString::fromUtf16(code));
        stores.setValue(u"Short Name"_s, QString::fromUtf16(name));
    }
    Write(u"table_image"_s, u"store-list"_s, image(stores));

    MemTable rows;
    rows.addField(u"Store Code"_s, FieldType::String, 10);
    rows.addField(u"Order Hour"_s, FieldType::String);
    rows.addField(u"Net Sales"_s, FieldType::String);
    rows.append();
    rows.setValue(u"Store Code"_s, u"101"_s);
    rows.setValue(u"Order Hour"_s, u"10"_s);
    rows.setValue(u"Net Sales"_s, u"163.05"_s);
    rows.append();
    rows.setValue(u"Store Code"_s, u"102"_s); // the others stay null
    Write(u"table_image"_s, u"report-rows-with-nulls"_s, image(rows));

    // A table with neither fields nor rows, the smallest image the writer gives.
    Write(u"table_image"_s, u"empty"_s, image(MemTable()));

    // Only the layout of the nested field: it has fields but no rows, and must be complete before
    // addNestedField gets it below.
    MemTable lines;
    lines.addField(u"Item"_s, FieldType::String);
    lines.addField(u"Qty"_s, FieldType::SmallInt);
    // Two rows over many field types: the first has a value in every field, the second in none.
    MemTable all;
    all.addField(u"Memo"_s, FieldType::Memo);
    all.addField(u"Integer"_s, FieldType::Integer);
    all.addField(u"Large"_s, FieldType::LargeInt);
    all.addField(u"Float"_s, FieldType::Float);
    all.addField(u"Currency"_s, FieldType::Currency);
    all.addField(u"Date"_s, FieldType::Date);
    all.addField(u"Time"_s, FieldType::Time);
    all.addField(u"DateTime"_s, FieldType::DateTime);
    all.addField(u"Boolean"_s, FieldType::Boolean);
    all.addField(u"Wide"_s, FieldType::WideString, 8);
    all.addField(u"Small"_s, FieldType::SmallInt);
    all.addField(u"Short"_s, FieldType::ShortInt);
    all.addField(u"Single"_s, FieldType::Single);
    all.addField(u"Bcd"_s, FieldType::FmtBcd);
    all.addField(u"Stamp"_s, FieldType::TimeStamp);
    all.addNestedField(u"Lines"_s, lines, u"JSONArray"_s);
    all.append();
    all.setValue(u"Memo"_s, u"two\r\nlines"_s);
    all.setValue(u"Integer"_s, -7);
    // The cast comes before the shift, since 1 << 40 overflows an int. The value, 1099511627776,
    // needs more than 32 bits.
    all.setValue(u"Large"_s, qlonglong(1) << 40);
    all.setValue(u"Float"_s, 0.1);
    all.setValue(u"Currency"_s, 12.3456);
    all.setValue(u"Date"_s, QDate(2016, 5, 19));
    all.setValue(u"Time"_s, QTime(13, 5, 9));
    all.setValue(u"DateTime"_s, QDateTime(QDate(2016, 5, 19), QTime(13, 5, 9), Qt::UTC));
    all.setValue(u"Boolean"_s, true);
    all.setValue(u"Wide"_s, u"\u00e9t\u00e9"_s);
    // The lowest 16-bit value, and below it the highest signed 8-bit one, to reach the ends of the
    // small types.
    all.setValue(u"Small"_s, -32768);
    all.setValue(u"Short"_s, 127);
    all.setValue(u"Single"_s, 1.5);
    all.setValue(u"Bcd"_s, 1e-3);
    // One hour east of UTC, where the DateTime value above is in UTC, so the two fields differ in
    // their time zone too.
    all.setValue(u"Stamp"_s, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::OffsetFromUTC, 3600));
    // A reference, so the rows added here land inside the outer table. They belong to its first
    // row and must be filled in before the second append moves on.
    MemTable &nested = all.nested(u"Lines"_s);
    nested.append();
    nested.setValue(u"Item"_s, u"Fries"_s);
    nested.setValue(u"Qty"_s, 2);
    all.append(); // every field null
    Write(u"table_image"_s, u"every-type"_s, image(all));
}

void PanelDefinitionSeeds()
{
    // The first line is the company's store codes; the rest is the "Panels" text.
    Write(u"panel_definition"_s, u"two-panels"_s,
          "101,102,103\nHourly Sales  (101,102)\r\nProduct Sales by Category  (103)\r\n");
    // Each line bends one rule: an empty code among the company's, a name in other case with
    // leading spaces, a lone CR as break, an empty line, codes without a name, an unknown name
    // with its bracket left open, and last a store the company lacks (X), with no break at the
    // end.
    Write(u"panel_definition"_s, u"odd-lines"_s,
          "A,B,,C\n  hourly SALES  (B,,A)\rnull\n\r\n(A)\nNo Such Panel  (A,B\nSales Chart - Week to Date  (C,A,X)");
    Write(u"panel_definition"_s, u"null-first"_s, "1\nnull\r\nCategory Sales Chart  (1)\r\n");
    // Nothing before the first line break, so the company has no codes, and the panel's brackets
    // are empty as well.
    Write(u"panel_definition"_s, u"empty-company"_s, "\nHourly Order Count  ()\r\n");
}

void RecordJsonSeeds()
{
    // The first byte picks the table: 0 every type, 1 the same with a currency field,
    // 2 the user record.
    const auto write = [](const QString &name, char layout, const QByteArray &json) {
        // Count and fill keeps layout 0 as a real byte; built from a C string, a leading zero
        // would end the text at once.
        Write(u"record_json"_s, name, QByteArray(1, layout) + json);
    };
    // Big is 2^53 + 1, which a double cannot hold: read through one it would become
    // 9007199254740992. Tiny is text that only starts as a number, and the second entry of Lines
    // is an array where the first is an object. The escapes stay as written in the raw string, for
    // the JSON reader to decode.
    write(u"every-type"_s, 0,
          R"({"Code":"A1","Name":"Caf\u00e9","Notes":"x\r\ny","id":7,"Small":-32768,"Tiny":"12x","Big":9007199254740993,
"Ratio":1e-5,"Single":0.1,"Bcd":12.5,"Day":"2016-05-19","At":"13:05:09","Stamp":"2016-05-19 13:05:09",
"Logged":"1999-12-31T23:59:59","Address":{"Street":"Main St","Since":"2001-02-03"},
"Lines":[{"Item":"Fries","Qty":2,"Notes":[{"Note":"no salt"}]},[{"Item":"Cola"}]],"Hidden":{"Street":"x"},"Extra":1})");
    write(u"with-currency"_s, 1, R"([{"Price":12.3456,"Day":null},{"Price":null,"Code":null}])");
    // Well formed but no real day: February 2016 has 29 days.
    write(u"bad-date"_s, 0, R"({"id":1,"Day":"2016-02-30"})");
    write(u"user-record"_s, 2,
          R"({"id":12,"Login Name":"jsmith","User Name":"Jane Smith","Company Code":"TM01","Email":"j@example.com",
"Password":"","Type":2,"Panels":"Hourly Sales  (101,102)\r\n"})");
    // An array of users where the record above is a single object. Type is a string here and a
    // number there, and the id "2x" is not a whole number.
    write(u"users-array"_s, 2, R"([{"id":1,"Type":"1"},{"id":"2x","Panels":null}])");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <fuzz/corpus folder>\n");
        return 2;
    }
    // Set before the first seed function, as each of them writes through it. Their order among
    // themselves is free, since each fills a folder of its own.
    gCorpus = QDir(QString::fromLocal8Bit(argv[1]));
    try {
        BuilderSeeds();
        ReportFileSeeds();
        TableImageSeeds();
        PanelDefinitionSeeds();
        RecordJsonSeeds();
    } catch (const std::exception &e) {
        // Reached when something the seed functions call throws. Seeds written before that stay on
        // disk.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
