// Record/JSON converter benchmarks over a company of 2,000 stores (the store record of the
// entry screen, every text field filled to a realistic length):
//  1. the current record as the JSON body of a save (AsJSONObject and its compact text),
//     the request a Save sends;
//  2. all records as one JSON array and its text (AsJSONArray);
//  3. that text parsed and read back into a fresh table (ToDataSet), beside the bare
//     parse of the same text, so the converter's own share shows.
// Usage: bench_record_json [rounds]   (default 30)

#include "platform/json.h"
#include "platform/mem_table.h"
#include "service/record_json.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kStores = 2000;

void DefineStore(MemTable &table)
{
    table.addField(QStringLiteral("id"), FieldType::Integer);
    const std::pair<const char *, int> texts[] = {
        {"Code", 10},        {"Name", 30},  {"Street 1", 30},    {"Street 2", 30}, {"City", 20},
        {"State", 2},        {"Postal Code", 10}, {"Phone", 20}, {"Contact Name", 30},
        {"Upload Password", 200}, {"Short Name", 12},
    };
    for (const auto &[name, width] : texts)
        table.addField(QString::fromLatin1(name), FieldType::String, width);
}

void FillStores(MemTable &table)
{
    DefineStore(table);
    for (int i = 1; i <= kStores; ++i) {
        table.append();
        table.setValue(QStringLiteral("id"), i);
        table.setValue(QStringLiteral("Code"), QStringLiteral("ST%1").arg(i, 5, 10, QLatin1Char('0')));
        table.setValue(QStringLiteral("Name"), QStringLiteral("Riverside Grill & Bar No. %1").arg(i));
        table.setValue(QStringLiteral("Street 1"), QStringLiteral("%1 North Harbor Boulevard").arg(100 + i));
        table.setValue(QStringLiteral("Street 2"), QStringLiteral("Suite %1").arg(i % 400));
        table.setValue(QStringLiteral("City"), QStringLiteral("Bloomington Heights"));
        table.setValue(QStringLiteral("State"), QStringLiteral("MN"));
        table.setValue(QStringLiteral("Postal Code"), QStringLiteral("55%1").arg(i % 1000, 3, 10, QLatin1Char('0')));
        table.setValue(QStringLiteral("Phone"), QStringLiteral("(612) 555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        table.setValue(QStringLiteral("Contact Name"), QStringLiteral("Alexandra Montgomery-Smith"));
        table.setValue(QStringLiteral("Upload Password"), QString(40, QLatin1Char('p')));
        table.setValue(QStringLiteral("Short Name"), QStringLiteral("Riverside%1").arg(i % 100));
    }
    table.first();
}

struct Timing
{
    double median = 0;
    double fastest = 0;
};

Timing Measure(int rounds, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

void Print(const char *what, const Timing &t)
{
    std::printf("%-58s median %9.3f ms   fastest %9.3f ms\n", what, t.median, t.fastest);
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    MemTable stores;
    FillStores(stores);
    stores.setRecNo(kStores / 2);

    qsizetype bodyBytes = 0;
    Print("one record: AsJSONObject + compact text (a save body)", Measure(rounds * 100, [&] {
              const auto object = NewConverter()->DataSet()->Source(&stores)->AsJSONObject();
              bodyBytes = object->toCompactJson().size();
          }));

    QByteArray arrayText;
    Print("2,000 records: AsJSONArray + compact text", Measure(rounds, [&] {
              const auto array = NewConverter()->DataSet(&stores)->AsJSONArray();
              arrayText = array->toCompactJson();
          }));

    const auto built = NewConverter()->DataSet(&stores)->AsJSONArray();
    Print("2,000 records: compact text of a built array alone", Measure(rounds, [&] { arrayText = built->toCompactJson(); }));

    // Rounds interleaved, so that both sides meet the same state of the heap and the machine.
    std::vector<double> parseMs;
    std::vector<double> readMs;
    for (int r = 0; r < rounds; ++r) {
        parseMs.push_back(Measure(1, [&] { (void)parseJson(arrayText); }).median);
        readMs.push_back(Measure(1, [&] {
                             const JsonValue json = parseJson(arrayText);
                             MemTable table;
                             DefineStore(table);
                             NewConverter()->JSON(&json)->ToDataSet(&table);
                         }).median);
    }
    const auto summary = [](std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        return Timing{ms[ms.size() / 2], ms.front()};
    };
    const Timing parse = summary(parseMs);
    const Timing read = summary(readMs);
    Print("2,000 records: parse only (the raw share)", parse);
    Print("2,000 records: parse + ToDataSet into a fresh table", read);
    std::printf("converter's own share of reading: %.3f ms (median); body %lld bytes, array %lld bytes\n",
                read.median - parse.median, static_cast<long long>(bodyBytes),
                static_cast<long long>(arrayText.size()));
    return 0;
}
