// Any bytes as a report file (".rd" of the demo data): the reader either refuses them with
// std::runtime_error, leaving the report as it was, or gives a report that the writer saves
// as a file which reads back to the same version, name, number and store order.
#include "fuzz_check.h"

#include "dashboard/report_data.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

void Load(TdcReportData &report, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    report.LoadFromStream(buffer);
}

bool Same(const TdcReportData &a, const TdcReportData &b)
{
    return a.Version() == b.Version() && a.ReportName() == b.ReportName() && a.ReportNumber() == b.ReportNumber()
           && a.StoreOrder() == b.StoreOrder();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TdcReportData previous;
    previous.SetReportName(u"Hourly Sales"_s);
    previous.SetReportNumber(u"0"_s);
    previous.StoreOrder() = QStringList{u"101"_s, u"102"_s};
    TdcReportData report = previous;
    try {
        Load(report, input);
    } catch (const std::runtime_error &) {
        FUZZ_CHECK(Same(report, previous));
        return 0;
    }

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    report.SaveToStream(written);
    TdcReportData again;
    try {
        Load(again, written.data());
    } catch (const std::runtime_error &error) {
        std::fprintf(stderr, "the reader refuses the writer's file: %s\n", error.what());
        std::abort();
    }
    FUZZ_CHECK(Same(again, report));
    return 0;
}
