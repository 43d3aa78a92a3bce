// A report reply through its builder to the screen, as a dashboard refresh takes it. The
// first byte picks the panel type (in the dashboard's order of panel types), the low four
// bits of the second the scale the panel is built at and its high four bits a zoom step
// afterwards (6 and above: none); the rest is the body of the "api/reports" reply. A body
// that is no report, and a value the builder refuses (TdcReportValueError), are expected
// outcomes; anything else that escapes, and a panel without a finite size, is a fault.
// Each panel is painted whole into an image of bounded size, as the page would show it.
#include "fuzz_check.h"

#include "dashboard/report_builders.h"
#include "dashboard/report_data.h"
#include "panels/report_base.h"
#include "panels/report_grid.h"
#include "panels/report_panels.h"
#include "platform/json.h"
#include "service/panel_definition.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr float kScales[] = {0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};
constexpr int kScaleCount = int(std::size(kScales));
// A side of the image a panel is painted into; a larger panel is painted scaled down.
constexpr double kImageSide = 1024;

// A warning for each of thousands of inputs a second only slows the run down: faults
// show as crashes, sanitizer reports and failed checks.
void DropWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg)
        std::abort();
}

QApplication &Application()
{
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(DropWarnings);
        static int argc = 1;
        static char name[] = "fuzz_report_builder";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv); // lives for the run, as in the client
    }();
    return *app;
}

// The company's store short list: one store named by its code, an unknown code is
// "DELETED", as in a refresh.
MemTable &Stores()
{
    static MemTable stores = [] {
        MemTable table;
        StoreListFromReply(parseJson(R"([
            {"Code": "101", "Short Name": "Midtown", "Late Minutes": "0"},
            {"Code": "102", "Short Name": "Harbor View", "Late Minutes": "7"},
            {"Code": "103", "Short Name": "", "Late Minutes": ""},
            {"Code": "104", "Short Name": "Riverside Plaza & Garden Terrace", "Late Minutes": "95"}
        ])"_ba),
                           table);
        return table;
    }();
    return stores;
}

void CheckSize(const TcvReportBase &panel)
{
    FUZZ_CHECK(std::isfinite(panel.Width()) && panel.Width() >= 0);
    FUZZ_CHECK(std::isfinite(panel.Height()) && panel.Height() >= 0);
}

void Paint(QWidget &page, const TcvReportBase &panel)
{
    CheckSize(panel);
    const double width = std::max(1.0, std::ceil(double(panel.Width())));
    const double height = std::max(1.0, std::ceil(double(panel.Top()) + panel.Height()));
    page.resize(int(std::min(width, 1e6)), int(std::min(height, 1e6)));
    const double factor = std::min({1.0, kImageSide / width, kImageSide / height});
    QImage image(int(std::ceil(width * factor)), int(std::ceil(height * factor)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(factor, factor);
    page.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    (void)Application();
    if (size < 2)
        return 0;
    const QStringList &types = PanelTypeNames();
    const QString type = types.at(data[0] % types.size());
    const float scale = kScales[(data[1] & 0x0F) % kScaleCount];
    const int zoom = data[1] >> 4;
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    TdcReportData report;
    try {
        report.LoadFromReply(parseJson(body));
    } catch (const JsonError &) {
        return 0; // the panel is left out
    }
    // The reply's name picks the builder; here the input's first byte did.
    report.SetReportName(type);
    const TdcReportBuilder builder = FindReportBuilder(type);
    FUZZ_CHECK(builder);

    QWidget page;
    const TdcBuildContext context{[](const QString &sCode) { return StoreNameOf(Stores(), sCode); }};
    std::unique_ptr<TcvFigures> figures;
    try {
        figures = builder(report, context);
    } catch (const TdcReportValueError &) {
        return 0; // the refresh ends with the builder's text
    }
    FUZZ_CHECK(figures);
    const std::unique_ptr<TcvReportBase> panel = NewReportPanel(std::move(figures), &page, scale);
    FUZZ_CHECK(panel);
    panel->SetTop(0);
    panel->ReplaceWithImage();
    Paint(page, *panel);

    if (zoom < kScaleCount) {
        panel->ClearImage();
        panel->SetScaleFactor(kScales[zoom]);
        panel->SetTop(0);
        panel->ReplaceWithImage();
        Paint(page, *panel);
    }
    return 0;
}
