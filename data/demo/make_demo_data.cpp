// Writes the demo data files from their readable source:
//   make_demo_data <source folder> <output folder>
// StoreList.json (the store short list, as the server sends it) becomes the table image
// StoreList.tb; every ReportPanel<i>.json (a report, as the server sends it) becomes the
// pair ReportPanel<i>.rd and ReportPanel<i>Data.rd. The panels are numbered from 0 with
// no gap.

#include "dashboard/report_data.h"
#include "platform/json.h"
#include "platform/mem_table.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

JsonValue ReadJson(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString(u"Cannot read " + fileName + u": " + file.errorString()).toStdString());
    try {
        return parseJson(file.readAll());
    } catch (const std::exception &e) {
        throw std::runtime_error(QString(fileName + u": " + QString::fromUtf8(e.what())).toStdString());
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: make_demo_data <source folder> <output folder>\n", stderr);
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    try {
        if (!output.mkpath(QStringLiteral(".")))
            throw std::runtime_error("Cannot create " + output.path().toStdString());

        MemTable stores;
        stores.loadJson(ReadJson(source.filePath(QStringLiteral("StoreList.json"))));
        stores.saveImageFile(output.filePath(QStringLiteral("StoreList.tb")));

        int panels = 0;
        for (;; ++panels) {
            const QString name = QStringLiteral("ReportPanel%1").arg(panels);
            const QString json = source.filePath(name + u".json");
            if (!QFile::exists(json))
                break;
            TdcReportData report;
            try {
                report.LoadFromReply(ReadJson(json));
            } catch (const JsonError &e) {
                throw std::runtime_error(QString(json + u": " + QString::fromUtf8(e.what())).toStdString());
            }
            report.SaveToFile(output.filePath(name));
        }
        if (panels == 0)
            throw std::runtime_error("No ReportPanel0.json in " + source.path().toStdString());
        std::printf("make_demo_data: %d panels and the store list written to %s\n", panels,
                    qPrintable(QDir::toNativeSeparators(output.path())));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_demo_data: %s\n", e.what());
        return 1;
    }
    return 0;
}
