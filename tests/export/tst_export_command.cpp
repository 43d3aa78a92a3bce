// The real program's --export, run as a process without a display: against the test
// server with a saved user, with the server down, and in demo mode. It writes the file
// its extension names and ends with 0, or says why in one line and leaves no file.

#include "api_fixture.h"
#include "api_fixture_dashboard.h"
#include "pdf_text.h"

#include "platform/ini_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const ApiUser kUser{u"clerk"_s, u"secret"_s, u"18"_s, u"Carl Clerk"_s, u"C100"_s, u"Harbor Cafe"_s, u"0"_s};

struct Run
{
    int exitCode = -1;
    QString out;
    QStringList errLines;
};

// The settings file the program reads: that of the user running it.
QString SettingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(u"Tallymere/TMDS.info"_s);
}

void SaveSettings(const QString &serverUrl, const QString &loginName, const QString &password)
{
    QDir().mkpath(QFileInfo(SettingsPath()).path());
    QFile::remove(SettingsPath());
    IniFile ini(SettingsPath());
    ini.writeString(u"web"_s, u"URL"_s, serverUrl);
    if (!loginName.isEmpty()) {
        ini.writeString(u"id"_s, u"Login Name"_s, loginName);
        ini.writeString(u"id"_s, u"User Password"_s, password);
    }
    ini.save();
}

QString UnreachableUrl()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        qFatal("cannot find a free port");
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:%1"_s.arg(port);
}

// The program with no display at all and a window system that would need one. While it
// runs, `meanwhile` is called every few milliseconds (the test server runs on its own
// thread, so the test may change it then).
Run Export(const QStringList &arguments, const std::function<void()> &meanwhile = {})
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TDC_PROGRAM_PATH), arguments);
    Run run;
    QDeadlineTimer deadline(60000);
    bool finished = false;
    while (!finished && !deadline.hasExpired()) {
        finished = program.waitForFinished(meanwhile ? 20 : 60000);
        if (!finished && meanwhile)
            meanwhile();
    }
    if (!finished || program.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = program.exitCode();
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    run.errLines = err.split(u'\n', Qt::SkipEmptyParts);
    return run;
}

// Runs the program in demo mode with FILE on a small file system of its own, mounted
// in a mount namespace of the run's own and left with `room` bytes free (rounded to
// pages). Standard output carries what the folder holds afterwards. Exit code 125: no
// such file system can be made here.
Run ExportOnFullDisk(const QString &folder, int room, const QString &file)
{
    static const QString script = u"dir=$1; room=$2; shift 2\n"
                                  "mount -t tmpfs -o size=256k tdc-full \"$dir\" || exit 125\n"
                                  "[ \"$room\" -gt 0 ] && head -c \"$room\" /dev/zero > \"$dir/room\"\n"
                                  "cat /dev/zero > \"$dir/filler\" 2>/dev/null\n"
                                  "rm -f \"$dir/room\"\n"
                                  "\"$@\"; code=$?\n"
                                  "ls -A \"$dir\"\n"
                                  "exit $code\n"_s;
    QProcess program;
    program.start(u"unshare"_s, {u"--map-root-user"_s, u"--mount"_s, u"sh"_s, u"-c"_s, script, u"sh"_s, folder,
                                 QString::number(room), QStringLiteral(TDC_PROGRAM_PATH), u"--demo"_s,
                                 u"--export"_s, QDir(folder).filePath(file)});
    Run run;
    if (!program.waitForStarted()) {
        run.exitCode = 125;
        return run;
    }
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = program.exitCode();
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.errLines = QString::fromLocal8Bit(program.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

QByteArray ReadAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

class tst_ExportCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void server_signsInAndWritesTheDay();
    void server_comparedWithLastWeek();
    void demo_eachFormat_data();
    void demo_eachFormat();
    void failure_oneLineNoFile_data();
    void failure_oneLineNoFile();
    void fullDisk_saysSoInOneLine_data();
    void fullDisk_saysSoInOneLine();
    void wholePageOrNothing_data();
    void wholePageOrNothing();
    void symbolicLinkAtFile_refused_data();
    void symbolicLinkAtFile_refused();
    void settingsFile_neverChanged_data();
    void settingsFile_neverChanged();

private:
    std::unique_ptr<ApiFixture> FApi;
    std::unique_ptr<DashboardApiFixture> FDash;
    QTemporaryDir FDir;
};

void tst_ExportCommand::init()
{
    FApi = std::make_unique<ApiFixture>();
    FApi->addUser(kUser);
    FDash = std::make_unique<DashboardApiFixture>(FApi->server());
    FDash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001,S002)"_s,
                                                                u"Sales Detail - Week to Date  (S001,S002,S003)"_s,
                                                                u"Hourly Sales Line Graph  (S001,S002)"_s}));
    FDash->setStores(DashboardApiFixture::company(3));
    for (const QString &file : FilesIn(FDir.path()))
        QFile::remove(FDir.filePath(file));
}

void tst_ExportCommand::server_signsInAndWritesTheDay()
{
    TDC_REQUIRE_PDF_READER();
    SaveSettings(FApi->baseUrl(), kUser.loginName, kUser.password);
    const QString file = FDir.filePath(u"day.pdf"_s);
    const Run run = Export({u"--export"_s, file, u"--date"_s, u"2016-03-05"_s});
    QCOMPARE(run.errLines, QStringList());
    QCOMPARE(run.exitCode, 0);

    // The saved user signed in, and the reports of that day were asked for.
    QCOMPARE(FApi->server().requestsTo("/api/login").size(), 1);
    const auto reports = FApi->server().requestsTo("/api/reports");
    QCOMPARE(reports.size(), 3);
    for (const auto &request : reports)
        QVERIFY2(request.query.contains("2016-03-05") || request.body.contains("2016-03-05"),
                 request.query.constData());

    const auto text = PdfTest::PdfText(file);
    QVERIFY(text);
    QVERIFY2(text->contains(u"Harbor Cafe"_s), qPrintable(*text));
    QVERIFY(text->contains(u"Business day: Saturday, March 5, 2016"_s));
    QVERIFY(text->contains(u"Hourly Sales"_s));
    QVERIFY(text->contains(u"Sales Detail - Week to Date"_s));
    QVERIFY(text->contains(u"Hourly Sales Line Graph"_s));
    QVERIFY(text->contains(u"Totals"_s));
    QVERIFY(text->contains(u"Page 1 of"_s));
    QCOMPARE(FilesIn(FDir.path()), QStringList{u"day.pdf"_s});
}

// A sales detail report of one store for the export's comparison test.
QByteArray OneStoreDetail(const char *netSales, const char *orders)
{
    return QByteArray(R"({"ReportNumber":1,"ReportName":"Sales Detail - Week to Date","StoreOrder":"S001","theData":[)"
                      R"({"Store Code":"S001","Net Sales":)") + netSales + R"(,"Order Count":)" + orders
        + R"(,"Voids":0,"Discounts":0}]})";
}

void tst_ExportCommand::server_comparedWithLastWeek()
{
    TDC_REQUIRE_PDF_READER();
    SaveSettings(FApi->baseUrl(), kUser.loginName, kUser.password);
    FDash->setReportReply(1, QDate(2016, 3, 5), TestApiServer::Response::json(OneStoreDetail("1100", "11")));
    FDash->setReportReply(1, QDate(2016, 2, 27), TestApiServer::Response::json(OneStoreDetail("1000", "8")));
    const QString csv = FDir.filePath(u"day.csv"_s);
    const Run run = Export({u"--export"_s, csv, u"--date"_s, u"2016-03-05"_s, u"--compare"_s, u"week"_s});
    QCOMPARE(run.errLines, QStringList());
    QCOMPARE(run.exitCode, 0);

    // Every panel that compares was also asked for a week before, in the same run.
    int weekBefore = 0;
    for (const auto &request : FApi->server().requestsTo("/api/reports"))
        weekBefore += request.query.contains("2016-02-27") ? 1 : 0;
    QCOMPARE(weekBefore, 3);

    // The changes are numbers to a spreadsheet: the net sales rose 10%, the orders 37.5%,
    // the average ticket fell from 125.00 to 100.00.
    const QString text = QString::fromUtf8(ReadAll(csv));
    QVERIFY2(text.contains(u"Store,Net Sales,Change,Orders #,Change,Avg Ticket,Change,"_s), qPrintable(text));
    QVERIFY2(text.contains(u"\r\nStore 1,1100.00,10.0,11,37.5,100.00,-20.0,"_s), qPrintable(text));
    QVERIFY2(text.contains(u"\r\nLast week,"_s), qPrintable(text));

    const QString pdf = FDir.filePath(u"day.pdf"_s);
    QCOMPARE(Export({u"--export"_s, pdf, u"--date"_s, u"2016-03-05"_s, u"--compare"_s, u"week"_s}).exitCode, 0);
    const auto onPaper = PdfTest::PdfText(pdf);
    QVERIFY(onPaper);
    QVERIFY2(onPaper->simplified().contains(
                 u"Business day: Saturday, March 5, 2016 compared with Saturday, February 27, 2016"_s),
             qPrintable(*onPaper));
}

void tst_ExportCommand::demo_eachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("pdf") << u"page.pdf"_s;
    QTest::newRow("csv") << u"page.csv"_s;
    QTest::newRow("xlsx") << u"page.xlsx"_s;
    QTest::newRow("png") << u"page.png"_s;
    QTest::newRow("upper-case extension") << u"PAGE.CSV"_s;
}

// No sign-in in demo mode: a saved user whose server is down plays no part.
void tst_ExportCommand::demo_eachFormat()
{
    QFETCH(QString, name);
    SaveSettings(UnreachableUrl(), kUser.loginName, kUser.password);
    const QString file = FDir.filePath(name);
    const Run run = Export({u"--demo"_s, u"--export"_s, file});
    QCOMPARE(run.errLines, QStringList());
    QCOMPARE(run.exitCode, 0);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == u"pdf") {
        QVERIFY(bytes.startsWith("%PDF"));
    } else if (suffix == u"csv") {
        // The heading block, then the demo panels' blocks.
        QVERIFY2(bytes.startsWith("Uptown Bistro\r\nBusiness day,As of\r\n"), bytes.left(200).constData());
        QVERIFY(bytes.contains("\r\nHourly Sales\r\nTime,"));
        QVERIFY(bytes.contains("\r\nTotals,"));
    } else if (suffix == u"xlsx") {
        QVERIFY(bytes.startsWith("PK"));
    } else {
        const QImage picture = QImage::fromData(bytes, "PNG");
        QVERIFY(!picture.isNull());
        QVERIFY(picture.height() > 1000);
    }
    QCOMPARE(FilesIn(FDir.path()), QStringList{name});
}

void tst_ExportCommand::failure_oneLineNoFile_data()
{
    QTest::addColumn<QString>("settings"); // "user", "no user", "wrong password", "server down"
    QTest::addColumn<QStringList>("arguments"); // "FILE" stands for the file in the folder
    QTest::addColumn<QString>("file");          // its name there
    QTest::addColumn<QString>("says");          // part of the one line

    const QStringList exportTo{u"--export"_s, u"FILE"_s};
    QTest::newRow("no saved user") << u"no user"_s << exportTo << u"a.pdf"_s << u"no saved user"_s;
    QTest::newRow("server down") << u"server down"_s << exportTo << u"a.pdf"_s << u"cannot reach the server"_s;
    QTest::newRow("sign-in refused") << u"wrong password"_s << exportTo << u"a.pdf"_s << u"sign-in refused"_s;
    QTest::newRow("unknown extension") << u"user"_s << exportTo << u"a.docx"_s << u".pdf, .csv, .xlsx or .png"_s;
    QTest::newRow("no extension") << u"user"_s << exportTo << u"report"_s << u".pdf, .csv, .xlsx or .png"_s;
    QTest::newRow("bad date") << u"user"_s << (exportTo + QStringList{u"--date"_s, u"2016-02-30"_s}) << u"a.pdf"_s
                              << u"\"2016-02-30\" is not a date of the form yyyy-mm-dd"_s;
    QTest::newRow("a day still to come")
        << u"user"_s << (exportTo + QStringList{u"--date"_s, QDate::currentDate().addDays(2).toString(u"yyyy-MM-dd"_s)})
        << u"a.csv"_s << u"is a business day still to come"_s;
    QTest::newRow("date in another form") << u"user"_s << (exportTo + QStringList{u"--date"_s, u"03/05/2016"_s})
                                          << u"a.csv"_s << u"yyyy-mm-dd"_s;
    QTest::newRow("folder missing") << u"user"_s << exportTo << u"missing/a.xlsx"_s << u"does not exist"_s;
    QTest::newRow("a folder in the way") << u"user"_s << exportTo << u"taken.csv"_s << u"Cannot save"_s;
    QTest::newRow("a folder in the way of a PDF") << u"user"_s << exportTo << u"taken.pdf"_s << u"Cannot save"_s;
}

void tst_ExportCommand::failure_oneLineNoFile()
{
    QFETCH(QString, settings);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QString, says);

    const QString server = settings == u"server down" ? UnreachableUrl() : FApi->baseUrl();
    if (settings == u"no user")
        SaveSettings(server, {}, {});
    else
        SaveSettings(server, kUser.loginName, settings == u"wrong password" ? u"guess"_s : kUser.password);
    // A folder where the file would go: nothing can be written there.
    QVERIFY(QDir(FDir.path()).mkpath(u"taken.csv"_s) && QDir(FDir.path()).mkpath(u"taken.pdf"_s));
    const QString path = FDir.filePath(file);
    arguments.replaceInStrings(u"FILE"_s, path);

    const Run run = Export(arguments);
    QVERIFY(run.exitCode > 0);
    QCOMPARE(run.errLines.size(), 1);
    QVERIFY2(run.errLines.front().startsWith(u"Tallymere Dashboard: "_s), qPrintable(run.errLines.front()));
    QVERIFY2(run.errLines.front().contains(says), qPrintable(run.errLines.front()));
    QVERIFY(run.out.isEmpty());
    // Nothing left behind: no file, no temporary one beside it.
    QCOMPARE(FilesIn(FDir.path()), QStringList());
    QVERIFY(QFileInfo(FDir.filePath(u"taken.csv"_s)).isDir());
    QVERIFY(!QFileInfo::exists(FDir.filePath(u"missing"_s)));
}

void tst_ExportCommand::fullDisk_saysSoInOneLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("room"); // bytes free: none, or less than the file needs

    for (const char *name : {"page.csv", "page.xlsx", "page.pdf", "page.png"}) {
        QTest::newRow(QByteArray(name + QByteArray(", full")).constData()) << QString::fromLatin1(name) << 0;
        QTest::newRow(QByteArray(name + QByteArray(", a page left")).constData()) << QString::fromLatin1(name) << 4096;
    }
}

// The reason in the line is the system's, for every format, and nothing else reaches
// standard error (the spreadsheet library has its own say on it).
void tst_ExportCommand::fullDisk_saysSoInOneLine()
{
    QFETCH(QString, name);
    QFETCH(int, room);
    SaveSettings(UnreachableUrl(), kUser.loginName, kUser.password);
    const QString folder = FDir.filePath(u"disk"_s);
    QVERIFY(QDir().mkpath(folder));

    const Run run = ExportOnFullDisk(folder, room, name);
    if (run.exitCode == 125 || (run.exitCode > 0 && run.errLines.value(0).startsWith(u"unshare"_s)))
        QSKIP("no small file system of its own can be mounted here");
    QCOMPARE(run.errLines, QStringList{u"Tallymere Dashboard: Cannot save \"%1\": No space left on device"_s.arg(
                               QDir(folder).filePath(name))});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, u"filler\n"_s); // nothing left beside the filler
}

void tst_ExportCommand::wholePageOrNothing_data()
{
    QTest::addColumn<QString>("server"); // what goes wrong, and when
    QTest::addColumn<QString>("says");   // part of the one line; empty: the file is written

    QTest::newRow("every report") << u""_s << u""_s;
    QTest::newRow("stopped after the first report request") << u"stop"_s << u"cannot fetch the dashboard"_s;
    QTest::newRow("a later report from a gateway") << u"502"_s << u"Hourly Sales Line Graph"_s;
    QTest::newRow("a report refused") << u"404"_s << u"Sales Detail - Week to Date"_s;
    QTest::newRow("a report that is JSON but no report") << u"no report"_s << u"Sales Detail - Week to Date"_s;
    QTest::newRow("the panel list from a gateway") << u"panel list 503"_s << u"panel list"_s;
    QTest::newRow("the store list from a gateway") << u"store list 503"_s << u"store list"_s;
    // The server's answer itself cannot be read: the panel says so, as on screen.
    QTest::newRow("a report that is no JSON") << u"not JSON"_s << u""_s;
}

// The file holds every panel of the page as fetched now, or there is no file.
void tst_ExportCommand::wholePageOrNothing()
{
    QFETCH(QString, server);
    QFETCH(QString, says);
    SaveSettings(FApi->baseUrl(), kUser.loginName, kUser.password);
    using Response = TestApiServer::Response;
    const Response gatewayPage = Response::text(502, "<html><body>Bad Gateway</body></html>", "text/html");
    if (server == u"stop") {
        // The first report comes at once; the others would come later, but the server goes.
        FDash->setReportDelay(1, std::chrono::seconds(5));
        FDash->setReportDelay(2, std::chrono::seconds(5));
    } else if (server == u"502") {
        FDash->setReportReply(2, gatewayPage);
    } else if (server == u"404") {
        FDash->setReportReply(1, Response::json(R"({"message":"No such report."})", 404));
    } else if (server == u"no report") {
        FDash->setReportReply(1, Response::json(R"({"rows":"none"})"));
    } else if (server == u"panel list 503") {
        FDash->setPanelListReply(kUser.id, Response::text(503, "Service Unavailable"));
    } else if (server == u"store list 503") {
        FDash->setStoreListReply(Response::text(503, "Service Unavailable"));
    } else if (server == u"not JSON") {
        FDash->setReportReply(1, Response::text(200, "<html>Oops</html>", "text/html"));
    }
    bool stopped = false;
    const auto stopAfterFirstReport = [&] {
        if (!stopped && !FApi->server().requestsTo("/api/reports").isEmpty()) {
            FApi->server().setListening(false);
            stopped = true;
        }
    };
    const QString file = FDir.filePath(u"page.csv"_s);
    const Run run = Export({u"--export"_s, file, u"--date"_s, u"2016-03-05"_s},
                           server == u"stop" ? std::function<void()>(stopAfterFirstReport) : std::function<void()>());
    QVERIFY(run.out.isEmpty());
    if (says.isEmpty()) {
        QCOMPARE(run.errLines, QStringList());
        QCOMPARE(run.exitCode, 0);
        const QByteArray csv = ReadAll(file);
        for (const char *title : {"\r\nHourly Sales\r\n", "\r\nSales Detail - Week to Date\r\n",
                                  "\r\nHourly Sales Line Graph\r\n"})
            QVERIFY2(csv.contains(title), csv.constData());
        if (server == u"not JSON")
            QVERIFY2(csv.contains("\r\nMessage\r\n"), csv.constData());
        QCOMPARE(FilesIn(FDir.path()), QStringList{u"page.csv"_s});
        return;
    }
    QVERIFY(run.exitCode > 0);
    QCOMPARE(run.errLines.size(), 1);
    QVERIFY2(run.errLines.front().contains(says), qPrintable(run.errLines.front()));
    QCOMPARE(FilesIn(FDir.path()), QStringList());
}

void tst_ExportCommand::symbolicLinkAtFile_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dangling");
    for (const char *format : {"pdf", "csv", "xlsx", "png"}) {
        const QString name = u"page."_s + QLatin1String(format);
        QTest::newRow(format) << name << false;
        QTest::newRow(QByteArray(format + QByteArray(", pointing nowhere")).constData()) << name << true;
    }
}

// A link at a predictable name in a shared folder would have the run replace, or create,
// a file of the link's choosing.
void tst_ExportCommand::symbolicLinkAtFile_refused()
{
    QFETCH(QString, name);
    QFETCH(bool, dangling);
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(u"precious.txt"_s);
    if (!dangling) {
        QFile out(victim);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("keep me") == 7);
    }
    const QString file = FDir.filePath(name);
    QVERIFY(QFile::link(victim, file));

    const Run run = Export({u"--demo"_s, u"--export"_s, file});
    QVERIFY(run.exitCode > 0);
    QCOMPARE(run.errLines.size(), 1);
    QVERIFY2(run.errLines.front().contains(u"symbolic link"_s), qPrintable(run.errLines.front()));
    QVERIFY(QFileInfo(file).isSymLink());
    QCOMPARE(QFileInfo(file).symLinkTarget(), victim);
    if (dangling)
        QVERIFY(!QFileInfo::exists(victim));
    else
        QCOMPARE(ReadAll(victim), QByteArray("keep me"));
    QCOMPARE(FilesIn(FDir.path()), QStringList{name});
    QFile::remove(file);
}

void tst_ExportCommand::settingsFile_neverChanged_data()
{
    QTest::addColumn<QString>("login"); // how the sign-in goes
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a good export") << u"accepted"_s << 0;
    QTest::newRow("sign-in refused") << u"refused"_s << 1;
    QTest::newRow("a gateway answers the sign-in") << u"502"_s << 1;
}

// One bad night must not break every later unattended export: the saved user stays.
void tst_ExportCommand::settingsFile_neverChanged()
{
    QFETCH(QString, login);
    QFETCH(int, exitCode);
    SaveSettings(FApi->baseUrl(), kUser.loginName, login == u"accepted" ? kUser.password : u"stale"_s);
    if (login == u"502")
        FApi->setLoginRefusal(TestApiServer::Response::text(502, "<html><body>Bad Gateway</body></html>", "text/html"));
    const QByteArray before = ReadAll(SettingsPath());
    QVERIFY(!before.isEmpty());
    const QDateTime modified = QFileInfo(SettingsPath()).lastModified();

    const Run run = Export({u"--export"_s, FDir.filePath(u"page.csv"_s)});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(ReadAll(SettingsPath()), before);
    QCOMPARE(QFileInfo(SettingsPath()).lastModified(), modified);
}

QTEST_GUILESS_MAIN(tst_ExportCommand)
#include "tst_export_command.moc"
