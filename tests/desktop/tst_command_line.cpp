// The program's command line: --help and --version answer without a window system,
// mistakes end with exit code 1, and --demo starts in demo mode instead of signing the
// stored user in. Also the window's identity on the desktop.

#include "app_test_support.h"
#include "app_users.h"

#include "app/desktop_integration.h"
#include "platform/dialogs.h"

#include <QProcess>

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

TDC_APP_TEST_MAIN(tst_CommandLine)
#include "tst_command_line.moc"
