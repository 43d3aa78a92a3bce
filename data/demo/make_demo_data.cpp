// Writes the demo data files from their readable source:
//   make_demo_data <source folder> <output folder>
// StoreList.json (the store short list, as the server sends it) becomes the table image
// StoreList.tb; every ReportPanel<i>.json (a report, as the server sends it) becomes the
// pair ReportPanel<i>.rd and ReportPanel<i>Data.rd. The panels are numbered from 0 with
// no gap. Each report is also written for the days the dashboard compares with, the same
// day a week and a year before (ReportPanel<i>Week and ReportPanel<i>Year): its figures
// moved up and down by fixed steps, so that the comparison shows gains and losses.

#include "dashboard/report_data.h"
#include "platform/json.h"
#include "platform/mem_table.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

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

// The report's figures scaled by steps that repeat: the same text gives the same files.
// Hours, numbers and codes keep their values; counts stay whole.
QByteArray ComparisonDay(const QByteArray &json, const double (&factors)[5])
{
    static const QRegularExpression figure(QStringLiteral(R"re("([^"]+)":\s*(-?[0-9]+(?:\.[0-9]+)?))re"));
    const QString text = QString::fromUtf8(json);
    QString out;
    qsizetype from = 0;
    int step = 0;
    for (auto it = figure.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString field = match.captured(1);
        if (field.contains(u"Hour") || field.contains(u"Number"))
            continue;
        const QString digits = match.captured(2);
        const double value = digits.toDouble() * factors[step++ % 5];
        out += text.mid(from, match.capturedStart(2) - from);
        out += digits.contains(u'.') ? QString::number(value, 'f', 2) : QString::number(qRound64(value));
        from = match.capturedEnd(2);
    }
    out += text.mid(from);
    return out.toUtf8();
}

TdcReportData ReadReport(const QString &fileName, const QByteArray &json)
{
    TdcReportData report;
    try {
        report.LoadFromReply(parseJson(json));
    } catch (const JsonError &e) {
        throw std::runtime_error(QString(fileName + u": " + QString::fromUtf8(e.what())).toStdString());
    }
    return report;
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
            QFile file(json);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(QString(u"Cannot read " + json + u": " + file.errorString()).toStdString());
            const QByteArray text = file.readAll();
            ReadReport(json, text).SaveToFile(output.filePath(name));
            static const double week[5] = {0.92, 1.07, 0.88, 1.03, 0.96};
            static const double year[5] = {0.84, 0.97, 1.06, 0.81, 0.9};
            ReadReport(json, ComparisonDay(text, week)).SaveToFile(output.filePath(name + u"Week"));
            ReadReport(json, ComparisonDay(text, year)).SaveToFile(output.filePath(name + u"Year"));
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
