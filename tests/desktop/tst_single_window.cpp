// One window per user, with the real program: a later start shows the running window and
// ends, a lock left by a killed window is taken over, the console answers and --export
// never touch a running window, and a runtime folder others could enter is not used.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kSocketName = u"tallymere-dashboard-offscreen.socket"_s;
const QString kLockName = u"tallymere-dashboard-offscreen.lock"_s;
const QByteArray kAsked = "Another start asks for the window"_ba;

// One run of the program, its standard error gathered as it comes.
class Run
{
public:
    Run(const QProcessEnvironment &environment, const QStringList &arguments)
    {
        m_process.setProcessEnvironment(environment);
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_errors += m_process.readAllStandardError(); });
        m_process.start(QStringLiteral(TDC_PROGRAM_PATH), arguments);
    }
    ~Run()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcess &process() { return m_process; }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QByteArray errors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }
    int requests() { return int(errors().count(kAsked)); }
    // Ended by itself, with its exit code; -1 when it still ran after the wait.
    int finish(int milliseconds = 30000)
    {
        if (!m_process.waitForFinished(milliseconds) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

private:
    QProcess m_process;
    QByteArray m_errors;
};

} // namespace

class tst_SingleWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void secondStart_showsTheRunningWindowAndEnds();
    void killedWindow_itsLockIsTakenOver();
    void consoleAndExport_leaveTheWindowAlone_data();
    void consoleAndExport_leaveTheWindowAlone();
    void openRuntimeFolder_notUsed();
    void noSafeFolder_eachStartHasItsWindow();

private:
    QProcessEnvironment Environment() const;
    // A window started and listening; null when it did not come up.
    std::unique_ptr<Run> StartWindow(const QString &socketFolder);
    QString Runtime() const { return m_dir->filePath(u"run"_s); }
    QString FallbackFolder() const
    {
        return m_dir->filePath(u"tmp/tallymere-runtime-"_s) + QString::number(::geteuid());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_runtime;
};

void tst_SingleWindow::init()
{
    // Short, so the socket's path stays within what a local socket's name may be.
    m_dir = std::make_unique<QTemporaryDir>(u"/tmp/tdc-sw-XXXXXX"_s);
    QVERIFY(m_dir->isValid());
    for (const QString &folder : {u"home"_s, u"run"_s, u"tmp"_s})
        QVERIFY(QDir(m_dir->path()).mkpath(folder));
    QVERIFY(QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_runtime = Runtime();
}

QProcessEnvironment tst_SingleWindow::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"DBUS_SESSION_BUS_ADDRESS"_s})
        environment.remove(name);
    const QString home = m_dir->filePath(u"home"_s);
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, home + u"/.cache"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime);
    environment.insert(u"TMPDIR"_s, m_dir->filePath(u"tmp"_s));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"QT_LOGGING_RULES"_s, u"tdc.instance.info=true"_s);
    return environment;
}

std::unique_ptr<Run> tst_SingleWindow::StartWindow(const QString &socketFolder)
{
    // Another start's socket may still stand: the new window's own replaces it.
    const QString socket = socketFolder + u'/' + kSocketName;
    const QDateTime before = QFileInfo(socket).lastModified();
    auto run = std::make_unique<Run>(Environment(), QStringList{u"--demo"_s});
    (void)QTest::qWaitFor(
        [&] {
            const QFileInfo info(socket);
            return !run->running() || (info.exists() && info.lastModified() != before);
        },
        30000);
    if (!run->running() || !QFileInfo::exists(socket))
        return nullptr;
    return run;
}

void tst_SingleWindow::secondStart_showsTheRunningWindowAndEnds()
{
    const std::unique_ptr<Run> window = StartWindow(Runtime());
    QVERIFY(window);

    for (const QStringList &arguments : {QStringList{}, QStringList{u"--demo"_s}}) {
        Run second(Environment(), arguments);
        QCOMPARE(second.finish(), 0);
        QCOMPARE(second.errors(), QByteArray());
        QCOMPARE(second.process().readAllStandardOutput(), QByteArray());
    }
    QTRY_COMPARE(window->requests(), 2);
    QVERIFY(window->running());
    // The lock and the socket are the user's alone.
    QCOMPARE(QFileInfo(Runtime() + u'/' + kSocketName).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner
                                                                           | QFile::ExeOwner | QFile::ReadUser
                                                                           | QFile::WriteUser | QFile::ExeUser),
             QFile::Permissions());
}

void tst_SingleWindow::killedWindow_itsLockIsTakenOver()
{
    std::unique_ptr<Run> crashed = StartWindow(Runtime());
    QVERIFY(crashed);
    crashed->process().kill();
    QVERIFY(crashed->process().waitForFinished());
    // What a crash leaves behind.
    QVERIFY(QFileInfo::exists(Runtime() + u'/' + kLockName));
    QVERIFY(QFileInfo::exists(Runtime() + u'/' + kSocketName));

    const std::unique_ptr<Run> window = StartWindow(Runtime());
    QVERIFY2(window, "the start after the crash did not take the lock over");
    QVERIFY2(!window->errors().contains("take part"), window->errors().constData());

    Run third(Environment(), {});
    QCOMPARE(third.finish(), 0);
    QTRY_COMPARE(window->requests(), 1);
    QVERIFY(window->running());
}

void tst_SingleWindow::consoleAndExport_leaveTheWindowAlone_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output"); // the start of standard output
    QTest::addColumn<QString>("file");      // written by the run, in the temporary folder

    QTest::newRow("--version") << QStringList{u"--version"_s} << "Tallymere Dashboard 1."_ba << QString();
    QTest::newRow("--help") << QStringList{u"--help"_s} << "Usage: "_ba << QString();
    QTest::newRow("--export") << QStringList{u"--demo"_s, u"--export"_s, u"page.csv"_s} << QByteArray()
                              << u"page.csv"_s;
}

void tst_SingleWindow::consoleAndExport_leaveTheWindowAlone()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    QFETCH(QString, file);
    const std::unique_ptr<Run> window = StartWindow(Runtime());
    QVERIFY(window);

    if (!file.isEmpty())
        arguments.replace(arguments.indexOf(file), m_dir->filePath(file));
    Run console(Environment(), arguments);
    QCOMPARE(console.finish(), 0);
    QVERIFY(console.process().readAllStandardOutput().startsWith(output));
    if (!file.isEmpty())
        QVERIFY(QFileInfo(m_dir->filePath(file)).size() > 0);

    // Any request would have come before the answer of a later start.
    Run second(Environment(), {});
    QCOMPARE(second.finish(), 0);
    QTRY_COMPARE(window->requests(), 1);
    QVERIFY(window->running());
}

void tst_SingleWindow::openRuntimeFolder_notUsed()
{
    m_runtime = m_dir->filePath(u"open"_s);
    QVERIFY(QDir().mkpath(m_runtime));
    QVERIFY(QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                 | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                 | QFile::ExeOther));

    const std::unique_ptr<Run> window = StartWindow(FallbackFolder());
    QVERIFY(window);
    QVERIFY2(!window->errors().contains("take part"), window->errors().constData());
    QCOMPARE(QFileInfo(FallbackFolder()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
    Run second(Environment(), {});
    QCOMPARE(second.finish(), 0);
    QTRY_COMPARE(window->requests(), 1);
    QCOMPARE(QDir(m_runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
}

// The fallback's name in the shared temporary folder is taken by somebody's link: no lock
// is made through it, and every start opens a window of its own rather than none.
void tst_SingleWindow::noSafeFolder_eachStartHasItsWindow()
{
    m_runtime.clear();
    const QString elsewhere = m_dir->filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QFile::link(elsewhere, FallbackFolder()));

    std::vector<std::unique_ptr<Run>> windows;
    for (int i = 0; i < 2; ++i) {
        windows.push_back(std::make_unique<Run>(Environment(), QStringList{u"--demo"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(windows.back()->errors().contains("take part"), 30000);
        QVERIFY(windows.back()->errors().contains("is not a folder"));
    }
    QTest::qWait(500);
    for (const auto &window : windows)
        QVERIFY(window->running());
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
}

QTEST_GUILESS_MAIN(tst_SingleWindow)
#include "tst_single_window.moc"
