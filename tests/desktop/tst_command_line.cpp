// The program's command line: --help and --version answer without a window system,
// mistakes end with exit code 1, and --demo starts in demo mode instead of signing the
// stored user in. Also the window's identity on the desktop, and the end of a run that
// the system asks to stop.

#include "app_test_support.h"
#include "app_users.h"

#include "api_fixture_dashboard.h"
#include "app/desktop_integration.h"
#include "platform/dialogs.h"

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace AppTest;
using namespace Qt::StringLiterals;

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void program_data();
    void program();
    void demo_startsInDemoModeWithoutSignIn();
    void identity_idAndIconForTheDesktop();
    void terminationSignal_closesAsTheUserWould_data();
    void terminationSignal_closesAsTheUserWould();
};

void tst_CommandLine::init()
{
    FreshModule();
}

void tst_CommandLine::cleanup()
{
    DropModule();
}

void tst_CommandLine::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // all of standard output; the help text is checked apart
    QTest::addColumn<QString>("err"); // the last line of standard error

    const QString version = u"Tallymere Dashboard 1.1.50\n"_s;
    QTest::newRow("--version") << QStringList{u"--version"_s} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{u"-v"_s} << 0 << version << QString();
    QTest::newRow("--version after --demo") << QStringList{u"--demo"_s, u"--version"_s} << 0 << version << QString();
    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << QString() << QString();
    QTest::newRow("unknown option") << QStringList{u"--version"_s, u"--demo-mode"_s} << 1 << QString()
                                    << u"Tallymere Dashboard: Unknown option 'demo-mode'."_s;
}

// The real program, with no display and a window system that would need one: only the
// console answers may succeed.
void tst_CommandLine::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TDC_PROGRAM_PATH), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError()).trimmed();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    if (arguments.contains(u"--help"_s)) {
        QVERIFY2(output.startsWith(u"Usage: "_s), qPrintable(output));
        QVERIFY2(output.contains(u"--demo "_s), qPrintable(output));
        QVERIFY2(output.contains(u"--version "_s), qPrintable(output));
    } else {
        QCOMPARE(output, out);
    }
    if (err.isEmpty())
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    else
        QCOMPARE(errors.section(u'\n', -1), err);
}

// A stored user whose server cannot be reached: an automatic sign-in would end in the
// "Login Problem - " box and on the account screen, and would forget the stored user.
void tst_CommandLine::demo_startsInDemoModeWithoutSignIn()
{
    StoreUser(kAdmin.loginName, kAdmin.password);
    QVERIFY(ParseCommandLine({u"tallymere-dashboard"_s, u"--demo"_s}).DemoMode);
    QVERIFY(!ParseCommandLine({u"tallymere-dashboard"_s}).DemoMode);

    RecordingDialogs dialogs;
    TformMain window;
    PointAt(UnreachableUrl());
    window.show();
    window.StartInDemoMode();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!SwitchPending(window) && window.NextCenter().isEmpty());

    QVERIFY(TdcDataServices::DataService().DemoMode());
    QCOMPARE(Title(window), u"Uptown Bistro"_s);
    QCOMPARE(Menu(window), (QStringList{u"Account"_s, u"Dashboard"_s, u"About"_s}));
    QVERIFY(Screen(window, u"formDashboard"_s));
    QVERIFY(dialogs.shown.isEmpty());
    window.close();
    QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), kAdmin.loginName);
}

void tst_CommandLine::identity_idAndIconForTheDesktop()
{
    SetApplicationIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), u"com.tallymere.Dashboard"_s);
    QCOMPARE(QCoreApplication::applicationVersion(), u"1.1.50"_s);

    // Every installed size is in the program too, so no size is scaled up from a smaller one.
    const QIcon icon = QGuiApplication::windowIcon();
    QCOMPARE(icon.availableSizes(),
             (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    for (const QSize &size : icon.availableSizes())
        QCOMPARE(icon.pixmap(size).size(), size);
    TformMain window;
    QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
}

void tst_CommandLine::terminationSignal_closesAsTheUserWould_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// A wall display set up with its login only: the real program signs the user in by
// itself, and a shutdown ends it. The user's id and the window's geometry are stored,
// and the run ends as after a close.
void tst_CommandLine::terminationSignal_closesAsTheUserWould()
{
    QFETCH(int, signal);
    const auto api = NewApi();
    DashboardApiFixture dash(api->server());
    dash.setPanels(kClerk.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001,S002)"_s}));
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkpath(u"run"_s) && QDir(home.path()).mkpath(u"data/Tallymere"_s));
    QVERIFY(QFile::setPermissions(home.filePath(u"run"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString settings = home.filePath(u"data/Tallymere/TMDS.info"_s);
    const auto stored = [&settings](const QString &section, const QString &key) {
        return IniFile(settings).readString(section, key);
    };
    {
        IniFile ini(settings);
        ini.writeString(u"web"_s, u"URL"_s, api->baseUrl());
        ini.writeString(u"id"_s, u"Login Name"_s, kClerk.loginName);
        ini.writeString(u"id"_s, u"User Password"_s, kClerk.password);
        ini.save();
    }

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"DBUS_SESSION_BUS_ADDRESS"_s})
        environment.remove(name);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"run"_s));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TDC_PROGRAM_PATH), {});
    QVERIFY(program.waitForStarted());

    // Signed in, and the dashboard asks for its page.
    QTRY_VERIFY_WITH_TIMEOUT(!api->server().requestsTo("/api/reports").isEmpty(), 30000);
    QCOMPARE(stored(u"id"_s, u"User ID"_s), kClerk.id);
    QCOMPARE(stored(u"main"_s, u"Width"_s).toInt(), 0);

    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(stored(u"id"_s, u"User ID"_s), kClerk.id);
    QCOMPARE(stored(u"id"_s, u"Login Name"_s), kClerk.loginName);
    QVERIFY(stored(u"main"_s, u"Width"_s).toInt() > 0);
    QVERIFY(stored(u"main"_s, u"Height"_s).toInt() > 0);
}

TDC_APP_TEST_MAIN(tst_CommandLine)
#include "tst_command_line.moc"
