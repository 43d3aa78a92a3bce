// Renders the demo dashboard (tool bar and the whole page) to PNG files for review, at
// the text scales given, in a settings folder of its own.
// Usage: tdc_render_dashboard OUTDIR [SCALE...]   (default scales 1 and 2)

#include "dashboard/dashboard_panel.h"
#include "service/data_services.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;

// Puts the data service into demo mode, then for each scale opens a new host window, shows the
// dashboard in it, runs the event loop until loading settles, and joins grabs of the tool bar and
// the page into one image. The scale is set before the dashboard is built, and the dashboard is
// released before its host window goes out of scope. Exit code 2 means no folder was given, 1 that
// an image could not be written.
int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [SCALE...]\n", argv[0]);
        return 2;
    }
    // Declared before the application, so the folder is removed only after the application object
    // is gone. The variables are set before QApplication exists, so nothing it starts can pick up
    // the user's own folders.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + u"/share"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    QList<float> scales;
    for (int i = 2; i < argc; ++i)
        scales << QString::fromLocal8Bit(argv[i]).toFloat();
    if (scales.isEmpty())
        scales << 1.0f << 2.0f;

    TdcDataServices &module = TdcDataServices::DataService();
    module.SetDemoMode(true);
    for (const float scale : scales) {
        module.SetScaleFactor(scale);
        QWidget host;
        host.resize(1280, 900);
        auto *box = new QVBoxLayout(&host);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        host.show();
        ShowDashboard(&host);
        TformDashboard *dashboard = CurrentDashboard();
        const auto *timer = dashboard->findChild<QTimer *>(u"TimerRefresh"_s);
        // A refresh may be running or still be pending on the timer, so both must be quiet before
        // the grab.
        while (dashboard->Refreshing() || timer->isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();

        // The tool bar above the whole page, however long it is.
        QWidget *bar = dashboard->ToolBar();
        QWidget *page = dashboard->Page();
        QImage image(std::max(bar->width(), page->width()), bar->height() + page->height(), QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels; the fill also whitens the strip beside the
        // narrower of the two widgets.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawPixmap(0, 0, bar->grab());
        painter.drawPixmap(0, bar->height(), page->grab());
        painter.end();
        const QString file = out.filePath(u"dashboard-demo-scale-%1.png"_s.arg(double(scale)));
        if (!image.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s  (%d x %d, %zu panels)\n", qPrintable(file), image.width(), image.height(),
                    dashboard->ReportPanels().size());
        ReleaseDashboard();
    }
    return 0;
}
