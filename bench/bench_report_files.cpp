// Report file and table image benchmarks:
//  1. read the demo folder as demo mode does (the store list image and the eight report
//     file pairs);
//  2. one hourly report of 40 stores x 24 hours: read from its file pair, side by side
//     with reading the same report from its JSON reply text (parse and load), and write
//     it to its file pair.
// Usage: bench_report_files [rounds]   (default 200)

#include "dashboard/demo_data.h"
#include "dashboard/report_data.h"
#include "platform/json.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray HourlyReply(int stores, int hours)
{
    QByteArray json = R"({"ReportNumber":"0","ReportName":"Hourly Sales","StoreOrder":")";
    for (int s = 0; s < stores; ++s)
        json += (s ? "," : "") + QByteArray::number(1000 + s);
    json += R"(","theData":[)";
    for (int s = 0; s < stores; ++s) {
        for (int h = 0; h < hours; ++h) {
            json += (s || h ? "," : "") + QByteArray(R"({"Store Code":")") + QByteArray::number(1000 + s)
                    + R"(","Order Hour":)" + QByteArray::number(6 + h) + R"(,"Net Sales":)"
                    + QByteArray::number(double((h * 7919 + s * 104729) % 250000) / 100.0, 'f', 2) + "}";
        }
    }
    return json + "]}";
}

struct Figures
{
    double median;
    double fastest;
};

Figures Time(int rounds, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

void Print(const char *what, Figures f)
{
    std::printf("%-58s median %8.3f ms   fastest %8.3f ms\n", what, f.median, f.fastest);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir dir;
    const QDir demo(dir.filePath(QStringLiteral("Demo Data")));
    EnsureDemoData(demo.path());

    Print("demo folder: store list and 8 report file pairs", Time(rounds, [&] {
              MemTable stores;
              stores.loadImageFile(demo.filePath(QStringLiteral("StoreList.tb")));
              for (int i = 0; i < DemoPanelCount(); ++i) {
                  TdcReportData report;
                  report.LoadFromFile(demo.filePath(QStringLiteral("ReportPanel%1").arg(i)));
              }
          }));

    const QByteArray reply = HourlyReply(40, 24);
    TdcReportData big;
    big.LoadFromReply(parseJson(reply));
    const QString path = dir.filePath(QStringLiteral("Big"));
    big.SaveToFile(path);
    Print("40 x 24 hourly report: read its file pair", Time(rounds, [&] {
              TdcReportData report;
              report.LoadFromFile(path);
          }));
    Print("40 x 24 hourly report: parse and load its JSON reply", Time(rounds, [&] {
              TdcReportData report;
              report.LoadFromReply(parseJson(reply));
          }));
    Print("40 x 24 hourly report: write its file pair", Time(std::max(1, rounds / 10), [&] { big.SaveToFile(path); }));
    std::printf("(reply %lld bytes; file pair %lld + %lld bytes)\n", qlonglong(reply.size()),
                qlonglong(QFileInfo(path + QStringLiteral(".rd")).size()),
                qlonglong(QFileInfo(path + QStringLiteral("Data.rd")).size()));
    return 0;
}
