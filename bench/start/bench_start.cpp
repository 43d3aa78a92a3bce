// Start to the first painted demo page: the shipped client started with --demo, side by
// side (rounds interleaved) with a minimal Qt Widgets program that opens one window of the
// same size with a table of the demo page's first grid. Both are timed from just before
// the benchmark starts them until the grid (the client's top panel) or the table's cells
// have painted, by a probe plugin that Qt loads into each (start_probe.cpp); neither
// program is changed for it. Each configuration (light, dark,
// light with a German locale) has a settings folder of its own; each run a runtime folder
// of its own, so no run meets the window or the lock of another.
//
// Offscreen unless DISPLAY or QT_QPA_PLATFORM say otherwise (for a real X server:
// xvfb-run -a build/bench/bench_start).
// Usage: bench_start [rounds]   (default 11)

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Times
{
    double up = 0;     // the application object made (Qt and the program's libraries loaded)
    double window = 0; // the first paint of any widget
    double target = 0; // the grid (or table) painted
};

struct Series
{
    std::vector<Times> runs;

    double Median(double Times::*field) const
    {
        std::vector<double> v;
        for (const Times &t : runs)
            v.push_back(t.*field);
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
    }
    double Fastest() const
    {
        double best = 1e18;
        for (const Times &t : runs)
            best = std::min(best, t.target);
        return best;
    }
};

struct Config
{
    const char *name;
    const char *appearance;
    const char *lang;
};

QString NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return QString::number(double(now.tv_sec) * 1e9 + double(now.tv_nsec), 'f', 0);
}

std::optional<Times> RunOnce(const QString &program, const QStringList &args, QProcessEnvironment env,
                             const QString &target, const QString &runtimeBase, int run)
{
    const QString runtime = runtimeBase + u"/run%1"_s.arg(run);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"TDC_PROBE_WIDGET"_s, target);
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    env.insert(u"TDC_PROBE_T0"_s, NowNs());
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s did not paint within a minute\n", qPrintable(program));
        return std::nullopt;
    }
    static const QRegularExpression line(u"probe up ([0-9.]+) window ([0-9.]+) target ([0-9.]+)"_s);
    const QRegularExpressionMatch m = line.match(QString::fromLocal8Bit(process.readAllStandardOutput()));
    if (!m.hasMatch()) {
        std::fprintf(stderr, "%s ended without the probe's line: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    return Times{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 11);

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    if (!base.contains(u"DISPLAY"_s) && !base.contains(u"QT_QPA_PLATFORM"_s))
        base.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    base.insert(u"QT_PLUGIN_PATH"_s, QStringLiteral(TDC_PROBE_PLUGIN_DIR));
    base.insert(u"QT_QPA_GENERIC_PLUGINS"_s, u"tdcstartprobe"_s);

    const Config configs[] = {{"light", "Light", "en_US.UTF-8"},
                              {"dark", "Dark", "en_US.UTF-8"},
                              {"light, German locale", "Light", "de_DE.UTF-8"}};
    std::printf("start to first painted demo page, %d rounds, platform %s; medians in ms\n", rounds,
                qPrintable(base.value(u"QT_QPA_PLATFORM"_s, u"xcb"_s)));
    std::printf("%-22s | %-26s | %-26s | %s\n", "", "client: up / window / page", "minimal: up / window / table",
                "page / table (fastest)");
    for (const Config &config : configs) {
        QTemporaryDir home;
        QProcessEnvironment env = base;
        env.insert(u"HOME"_s, home.path());
        env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"share"_s));
        env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
        env.insert(u"LANG"_s, QString::fromLatin1(config.lang));
        env.insert(u"LC_ALL"_s, QString::fromLatin1(config.lang));
        env.insert(u"LANGUAGE"_s, QString::fromLatin1(config.lang).section(u'.', 0, 0));
        QDir().mkpath(home.filePath(u"share/Tallymere"_s));
        QFile settings(home.filePath(u"share/Tallymere/TMDS.info"_s));
        if (!settings.open(QIODevice::WriteOnly))
            return 1;
        settings.write("[setting]\r\nAppearance=" + QByteArray(config.appearance) + "\r\n");
        settings.close();

        const QString client = QStringLiteral(TDC_CLIENT_PATH);
        const QString minimal = QStringLiteral(TDC_MINIMAL_PATH);
        Series clientRuns, minimalRuns;
        int run = 0;
        // The first run writes the demo files; both first runs warm the file cache.
        for (int round = -1; round < rounds; ++round) {
            const auto c = RunOnce(client, {u"--demo"_s}, env, u"GridLayout"_s, home.filePath(u"rt"_s), run++);
            const auto m = RunOnce(minimal, {}, env, u"qt_scrollarea_viewport"_s, home.filePath(u"rt"_s), run++);
            if (!c || !m)
                return 1;
            if (round >= 0) {
                clientRuns.runs.push_back(*c);
                minimalRuns.runs.push_back(*m);
            }
        }
        const double page = clientRuns.Median(&Times::target), table = minimalRuns.Median(&Times::target);
        std::printf("%-22s | %6.1f / %6.1f / %6.1f | %6.1f / %6.1f / %6.1f | %.2fx (%.1f / %.1f)\n", config.name,
                    clientRuns.Median(&Times::up), clientRuns.Median(&Times::window), page,
                    minimalRuns.Median(&Times::up), minimalRuns.Median(&Times::window), table, page / table,
                    clientRuns.Fastest(), minimalRuns.Fastest());
        std::fflush(stdout);
    }
    return 0;
}
