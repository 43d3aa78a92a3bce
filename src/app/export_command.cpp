#include "app/export_command.h"

#include "dashboard/dashboard_panel.h"
#include "dashboard/dashboard_refresh.h"
#include "dashboard/page_figures.h"
#include "dashboard/report_builders.h"
#include "dashboard/store_view.h"
#include "export/export_csv.h"
#include "export/export_xlsx.h"
#include "export/figures_table.h"
#include "export/page_render.h"
#include "platform/dialogs.h"
#include "service/business_day.h"
#include "service/data_services.h"
#include "service/ui_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QScrollArea>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr int kViewWidth = 16384;
constexpr int kViewHeight = 900;

// The run's one line on standard error is its own: boxes and the toolkit's chatter go
// nowhere while it runs.
class SilentDialogs : public DialogPresenter
{
public:
    SilentDialogs() { Dialogs::setPresenter(this); }
    ~SilentDialogs() override { Dialogs::setPresenter(nullptr); }
    bool present(DialogKind, const QString &) override { return false; }
};

void DropMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fputs(qPrintable(message + u'\n'), stderr);
        std::abort();
    }
}

int Fail(const QString &sLine)
{
    std::fputs(qPrintable(QCoreApplication::applicationName() + u": "_s + sLine + u'\n'), stderr);
    return EXIT_FAILURE;
}

// The first line of a text, for a one-line report.
QString OneLine(const QString &sText)
{
    return sText.section(u'\n', 0, 0).trimmed();
}

bool SignIn(TdcDataServices &dataService, QString *psError)
{
    const QStringList notices = dataService.TakeSettingsNotices();
    if (dataService.LoginName().isEmpty()) {
        *psError = u"no saved user: sign in once in the window (or use --demo)"_s;
        return false;
    }
    if (dataService.UserPassword().isEmpty()) {
        *psError = u"the saved password of \"%1\" cannot be read"_s.arg(dataService.LoginName());
        if (!notices.isEmpty())
            *psError += u": "_s + OneLine(notices.constFirst());
        return false;
    }
    try {
        if (dataService.LoginUser(dataService.LoginName(), dataService.UserPassword()))
            return true;
        *psError = u"sign-in refused: "_s + OneLine(dataService.LastErrorMessage());
    } catch (const std::exception &error) {
        *psError = u"cannot reach the server: "_s + OneLine(QString::fromUtf8(error.what()));
    }
    return false;
}

// Unattended, often into a shared folder under a name anyone can guess: a link placed
// there must not have the run replace a file elsewhere.
constexpr ExportLinkRule kLinkRule = ExportLinkRule::Refuse;

bool IsFiguresSuffix(const QString &sSuffix)
{
    return sSuffix == u"csv" || sSuffix == u"xlsx";
}

bool WriteFigures(const ExportPage &page, const QString &sSuffix, const QString &sFile, QString *psError)
{
    if (sSuffix == u"csv")
        return SaveCsv(page, sFile, psError, kLinkRule);
    return SaveXlsx(page, sFile, psError, kLinkRule);
}

// The page's figures as the dashboard builds its panels, without a widget: the
// late-store notice, each report's figures or the stand-in for one that cannot be read.
// Every panel fetched now, or an error: never a missing panel.
QString FetchFigures(TdcDataServices &dataService, QDate day, TCompare compare, const QString &sStore,
                     ExportPage *pPage)
{
    TdcDashboardRefresh::Options options;
    options.userId = dataService.UserID();
    options.businessDay = day;
    options.comparison = ComparisonFor(day, compare, QDateTime::currentDateTime());
    if (dataService.DemoMode()) {
        options.mode = TdcDashboardRefresh::Mode::Demo;
        options.demoDataPath = dataService.DemoDataPath();
    }
    // Through the session: one the server forgot is renewed, as on screen.
    TdcDashboardRefresh run(dataService, std::move(options));
    TdcWholePage whole;
    MemTable stores;
    TdcBuildContext context;
    TdcStoreNames names;
    context.storeName = [&names](const QString &sCode) { return names(sCode); };
    auto add = [pPage](const std::unique_ptr<TcvMessageFigures> &figures) {
        if (figures)
            pPage->tables << TableOfFigures(*figures);
    };
    run.onPanelList = [&](const TdcRefreshPanelList &list) { whole.ListArrived(list.lines); };
    QString storeProblem;
    run.onStores = [&](const TdcRefreshStores &list) {
        whole.stores = true;
        stores = list.table;
        names = TdcStoreNames(stores);
        if (sStore.isEmpty()) {
            add(LateStoresFigures(list.lateStores));
            return;
        }
        if (!stores.locate(u"Code"_s, sStore))
            storeProblem = u"there is no store with the code \"%1\""_s.arg(sStore);
        else
            pPage->companyName = StoreViewTitle(names(sStore), pPage->companyName);
        add(LateStoresFigures(StoreLateStores(list.lateStores, sStore)));
    };
    run.onReport = [&](const TdcRefreshReport &report) {
        whole.ReportArrived(report.index);
        if (!report.data) {
            add(UnreadableReportFigures(report.title, report.reason));
            return;
        }
        std::optional<TdcReportData> data = report.data;
        std::optional<TdcRefreshComparison> comparison = report.comparison;
        if (!sStore.isEmpty()) {
            data = StoreReport(*report.data, sStore);
            if (!data)
                return; // the panel does not cover the store
            if (comparison)
                comparison = StoreComparison(*comparison, sStore);
        }
        try {
            const auto figures = BuildPageFigures(*data, comparison ? &*comparison : nullptr, context);
            if (figures)
                pPage->tables << TableOfFigures(*figures);
        } catch (const std::exception &error) {
            // One report's bad value costs that panel only, as on the screen.
            add(UnreadableReportFigures(data->ReportName(), QString::fromUtf8(error.what())));
        }
    };
    QEventLoop loop;
    QString error;
    bool finished = false;
    run.onFinished = [&](const QString &sError) {
        error = !sError.isEmpty() ? sError : !storeProblem.isEmpty() ? storeProblem : whole.Missing();
        finished = true;
        loop.quit();
    };
    run.start();
    if (!finished)
        loop.exec();
    return error;
}

bool Write(const ExportPageView &page, QWidget *pageWidget, const QString &sSuffix, const QString &sFile,
           QString *psError)
{
    constexpr ExportLinkRule rule = kLinkRule;
    if (IsFiguresSuffix(sSuffix))
        return WriteFigures(page.Figures(), sSuffix, sFile, psError);
    if (sSuffix == u"pdf")
        return SavePdf(page, sFile, psError, rule);
    QString why;
    const QImage picture = PictureOf(*pageWidget, 1, &why);
    if (picture.isNull()) {
        *psError = u"Cannot save \"%1\": %2"_s.arg(sFile, why);
        return false;
    }
    return SavePng(picture, sFile, psError, rule);
}

} // namespace

bool AsksForExport(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--")
            break;
        if (arg == "--export" || arg.starts_with("--export="))
            return true;
    }
    return false;
}

bool ExportWritesFiguresOnly(int argc, const char *const *argv)
{
    // The file named as the command line parser will read it: the last --export wins.
    std::string_view file;
    bool found = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--")
            break;
        if (arg.starts_with("--export=")) {
            file = arg.substr(9);
            found = true;
        } else if (arg == "--export" && i + 1 < argc) {
            file = argv[++i];
            found = true;
        }
    }
    return found && IsFiguresSuffix(QFileInfo(QString::fromLocal8Bit(file.data(), qsizetype(file.size()))).suffix().toLower());
}

void UseWindowlessPlatform()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // From the start: the platform's own notes would come before the run's one line.
    qInstallMessageHandler(DropMessages);
}

int RunExportCommand(const TExportRequest &request)
{
    const QString suffix = QFileInfo(request.file).suffix().toLower();
    if (!QStringList{u"pdf"_s, u"csv"_s, u"xlsx"_s, u"png"_s}.contains(suffix))
        return Fail(u"cannot tell which format to write \"%1\" in: the name must end in .pdf, .csv, .xlsx or .png"_s
                        .arg(request.file));
    TCompare compare = TCompare::Off;
    if (request.compare == u"week")
        compare = TCompare::Week;
    else if (request.compare == u"year")
        compare = TCompare::Year;
    else if (!request.compare.isEmpty())
        return Fail(u"--compare takes \"week\" or \"year\", not \"%1\""_s.arg(request.compare));
    const QFileInfo target(request.file);
    if (!target.absoluteDir().exists())
        return Fail(u"cannot save \"%1\": the folder \"%2\" does not exist"_s.arg(request.file,
                                                                               QDir::toNativeSeparators(target.absolutePath())));

    SilentDialogs silent;
    const QtMessageHandler previousHandler = qInstallMessageHandler(DropMessages);
    struct RestoreHandler
    {
        QtMessageHandler handler;
        ~RestoreHandler() { qInstallMessageHandler(handler); }
    } restore{previousHandler};

    TdcDataServices &dataService = TdcDataServices::DataService();
    // One bad night (a refused sign-in, a gateway's error page) must not forget the saved
    // user for every later run.
    dataService.KeepSettingsFile(true);
    dataService.LoadLocalSettings();
    ApplyLanguage(dataService.Language());
    // After the settings: they say when the business day ends.
    const QDate today = CurrentBusinessDay();
    QDate day = today;
    if (!request.date.isEmpty()) {
        day = QDate::fromString(request.date, u"yyyy-MM-dd"_s);
        if (!day.isValid())
            return Fail(u"\"%1\" is not a date of the form yyyy-mm-dd"_s.arg(request.date));
        if (day > today)
            return Fail(u"%1 is a business day still to come: the latest with figures is %2"_s.arg(
                request.date, today.toString(u"yyyy-MM-dd"_s)));
    }
    // For this run only: the settings file is kept as it is.
    dataService.SetCompare(compare);
    QString error;
    if (request.demo) {
        dataService.TakeSettingsNotices();
        dataService.SetDemoMode(true);
    } else if (!SignIn(dataService, &error)) {
        return Fail(error);
    }

    if (IsFiguresSuffix(suffix)) {
        ExportPage page;
        page.companyName = dataService.CompanyName();
        page.businessDay = day;
        error = FetchFigures(dataService, day, compare, request.store, &page);
        if (!error.isEmpty())
            return Fail(u"cannot fetch the dashboard for %1: "_s.arg(ExportDayText(day)) + OneLine(error));
        page.asOf = QDateTime::currentDateTimeUtc();
        if (!WriteFigures(page, suffix, request.file, &error))
            return Fail(OneLine(error));
        return EXIT_SUCCESS;
    }

    TformDashboard dashboard(nullptr);
    dashboard.SetReportDate(day);
    dashboard.ShowStore(request.store);
    // The page follows the width of its view: a view wider than any panel shows every
    // panel whole, as a wide window would. Shown, so that it takes that size, but never
    // on a screen.
    QScrollArea *view = dashboard.ScrollArea();
    dashboard.SetSingleColumn(true);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(kViewWidth, kViewHeight);
    view->show();
    // Every panel fetched now, or no file: never an older page, a missing panel or an
    // empty one that looks like a quiet day.
    QEventLoop loop;
    bool finished = false;
    dashboard.RefreshWhole([&](const QString &sProblem) {
        error = sProblem;
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    // The window's line about an unknown store is an error here: the file would show
    // every store under a name that asked for one.
    if (error.isEmpty() && dashboard.StoreCode() != request.store)
        error = u"there is no store with the code \"%1\""_s.arg(request.store);
    if (!error.isEmpty())
        return Fail(u"cannot fetch the dashboard for %1: "_s.arg(ExportDayText(day)) + OneLine(error));
    ExportPageView page = dashboard.ExportView();
    page.asOf = QDateTime::currentDateTimeUtc();

    if (!Write(page, dashboard.Page(), suffix, request.file, &error))
        return Fail(OneLine(error));
    return EXIT_SUCCESS;
}
