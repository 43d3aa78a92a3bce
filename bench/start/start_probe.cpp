// A generic Qt plugin that a start benchmark loads into the program it times
// (QT_QPA_GENERIC_PLUGINS=tdcstartprobe): it notes when the application is up, when a
// window is first painted and when the widget named in TDC_PROBE_WIDGET has first painted,
// each in milliseconds since TDC_PROBE_T0 (CLOCK_MONOTONIC, nanoseconds, taken by the
// benchmark just before it started the program), prints them on one line and ends the
// program at once. The program under test is the shipped one, unchanged.

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QSet>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

double MsSinceStart()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double t0 = std::strtod(qgetenv("TDC_PROBE_T0").constData(), nullptr);
    return (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - t0) / 1e6;
}

class StartProbe final : public QObject
{
public:
    StartProbe() : FUp(MsSinceStart()), FTarget(QString::fromLocal8Bit(qgetenv("TDC_PROBE_WIDGET")))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (FTrace && (event->type() == QEvent::Show || event->type() == QEvent::Paint) && watched->isWidgetType()
            && FSeen.size() < 400) {
            const QString key = QString::number(int(event->type())) + QString::fromLatin1(watched->metaObject()->className())
                                + u'/' + watched->objectName();
            if (!FSeen.contains(key)) {
                FSeen.insert(key);
                std::fprintf(stderr, "%8.2f %s %s/%s\n", MsSinceStart(), event->type() == QEvent::Show ? "show" : "paint",
                             watched->metaObject()->className(), qPrintable(watched->objectName()));
            }
        }
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        if (FWindow < 0)
            FWindow = MsSinceStart();
        if (!FDone && watched->objectName() == FTarget) {
            FDone = true;
            // The target paints now, through this filter, and is timed when it has painted;
            // the window's flush follows at once.
            QCoreApplication::sendEvent(watched, event);
            std::printf("probe up %.2f window %.2f target %.2f\n", FUp, FWindow, MsSinceStart());
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }

private:
    double FUp;
    double FWindow = -1;
    QString FTarget;
    bool FDone = false;
    // TDC_PROBE_TRACE set: each widget's first show and first paint go to stderr.
    const bool FTrace = qEnvironmentVariableIsSet("TDC_PROBE_TRACE");
    QSet<QString> FSeen;
};

} // namespace

class StartProbePlugin final : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "probe.json")

public:
    QObject *create(const QString &, const QString &) override { return new StartProbe; }
};

#include "start_probe.moc"
