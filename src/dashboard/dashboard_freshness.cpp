#include "dashboard/dashboard_freshness.h"

#include "dashboard/dashboard_refresh.h"
#include "dashboard/late_store_watch.h"
#include "platform/dialogs.h"
#include "service/business_day.h"
#include "service/data_services.h"
#include "service/desktop_notifier.h"
#include "service/display_text.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

Q_LOGGING_CATEGORY(lcFreshness, "tdc.dashboard.freshness")

QList<std::chrono::milliseconds> gRetryPauses{15s, 30s, 1min, 2min, 4min, 5min};
std::chrono::milliseconds gCurrentFor = 1min;

// One for the run: the dashboard is built anew on every visit, and what was late at the
// previous refresh must survive that.
TdcLateStoreWatch &LateStoreWatch()
{
    static TdcLateStoreWatch watch;
    return watch;
}

// Set from the moment a refresh's box is due until it has closed; one for the run, as a
// box may outlive the dashboard that asked for it.
bool gRefreshBoxOpen = false;

// The error of a refresh is shown once, after the refresh has ended, from the event loop:
// the box runs a loop of its own, and the dashboard may be gone by the time it closes.
// False, and nothing shown, while the box of an earlier refresh is still open.
bool ShowRefreshError(const QString &sText)
{
    if (gRefreshBoxOpen)
        return false;
    gRefreshBoxOpen = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [sText] {
        const auto closed = qScopeGuard([] { gRefreshBoxOpen = false; });
        Dialogs::ShowError(sText);
    });
    return true;
}

QTimer *NewTimer(QObject *owner, const QString &name)
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(name);
    return timer;
}

} // namespace

QString AsOfText(const QDateTime &asOf)
{
    const QDateTime local = asOf.toLocalTime();
    const QLocale locale;
    // Hours and minutes: some locales' short format carries the seconds too.
    static const QRegularExpression seconds(u"[.:]?s+"_s);
    const QString time = locale.toString(local.time(), locale.timeFormat(QLocale::ShortFormat).remove(seconds));
    if (BusinessDayAt(local) == CurrentBusinessDay())
        return time;
    return locale.toString(local.date(), QLocale::ShortFormat) + u' ' + time;
}

TdcDashboardFreshness::TdcDashboardFreshness(TdcFreshnessView &view, QObject *parent)
    : QObject(parent)
    , FView(view)
    , FMaxInFlight(TdcDashboardRefresh::kMaxReportsInFlight)
{
    setObjectName(u"Freshness"_s);
    TimerRefresh = NewTimer(this, u"TimerRefresh"_s);
    TimerRefresh->setSingleShot(true);
    TimerRefresh->setInterval(1);
    connect(TimerRefresh, &QTimer::timeout, this, &TdcDashboardFreshness::TimerRefreshTimer);

    TimerRetry = NewTimer(this, u"TimerRetry"_s);
    TimerRetry->setSingleShot(true);
    connect(TimerRetry, &QTimer::timeout, this, [this] { StartRefresh(Trigger::Automatic); });

    TimerAutoRefresh = NewTimer(this, u"TimerAutoRefresh"_s);
    connect(TimerAutoRefresh, &QTimer::timeout, this, [this] { StartRefresh(Trigger::Automatic); });
    ApplyRefreshMinutes();
}

TdcDashboardFreshness::~TdcDashboardFreshness()
{
    // The refresh and with it every pending callback goes before the view may.
    delete FRun;
    FRun = nullptr;
}

bool TdcDashboardFreshness::PageIsCurrent() const
{
    if (FRefreshing || FBannerShown || !FShownAsOf.isValid())
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (FShownAsOf.msecsTo(now) >= gCurrentFor.count())
        return false;
    // The day was in progress when the page came and has ended since: its last hours are
    // not on the page yet.
    const QDate day = FView.BusinessDay();
    return !(BusinessDayAt(FShownAsOf) == day && BusinessDayAt(now) != day);
}

std::chrono::milliseconds TdcDashboardFreshness::CurrentFor()
{
    return gCurrentFor;
}

void TdcDashboardFreshness::SetCurrentFor(std::chrono::milliseconds age)
{
    gCurrentFor = age;
}

QList<std::chrono::milliseconds> TdcDashboardFreshness::RetryPauses()
{
    return gRetryPauses;
}

void TdcDashboardFreshness::SetRetryPauses(QList<std::chrono::milliseconds> pauses)
{
    if (!pauses.isEmpty())
        gRetryPauses = std::move(pauses);
}

void TdcDashboardFreshness::ApplyRefreshMinutes()
{
    const int minutes = TdcDataServices::DataService().RefreshMinutes();
    if (minutes <= 0) {
        TimerAutoRefresh->stop();
        return;
    }
    const int interval = int(std::chrono::milliseconds(std::chrono::minutes(minutes)).count());
    if (!TimerAutoRefresh->isActive() || TimerAutoRefresh->interval() != interval)
        TimerAutoRefresh->start(interval);
}

void TdcDashboardFreshness::StartRefresh(Trigger trigger)
{
    if (trigger == Trigger::User)
        FPendingByUser = true;
    TimerRefresh->start();
}

void TdcDashboardFreshness::TimerRefreshTimer()
{
    TimerRefresh->stop();
    if (FRefreshing) {
        // Never one refresh inside another: this one follows the running one.
        FRefreshAgain = true;
        return;
    }
    RefreshReports();
}

std::optional<TdcPageKey> TdcDashboardFreshness::CurrentKey() const
{
    const TdcDataServices &dataService = TdcDataServices::DataService();
    if (dataService.DemoMode() || dataService.UserID().isEmpty())
        return std::nullopt;
    return TdcPageKey{dataService.ServerURL(), dataService.UserID(), FView.BusinessDay()};
}

void TdcDashboardFreshness::RefreshReports()
{
    TdcDataServices &dataService = TdcDataServices::DataService();
    FRunKey = CurrentKey();
    FRunByUser = std::exchange(FPendingByUser, false);
    if (FRunKey)
        ShowKeptPageFor(*FRunKey);
    if (FReconnect) {
        // Not signed in yet: the page stays as it is while the sign-in is tried.
        FReconnect();
        return;
    }

    FRefreshing = true;
    FView.RefreshStarted();
    FFresh = TdcKeptPage();
    FNextPanel = 0;
    FListsRead = false;
    FHeldStores.reset();
    FHeldOutcomes.clear();
    FReportsDue = false;
    FGotReport = false;
    FRefusedStatus = 0;
    FUnreadReason.clear();
    if (!FRunKey) {
        // Demo mode keeps nothing, so its page is built anew from the start.
        FView.ClearPage();
        FShownList.clear();
        FShownKey.reset();
    }

    TdcDashboardRefresh::Options options;
    options.userId = dataService.UserID();
    options.businessDay = FView.BusinessDay();
    options.comparison = ComparisonFor(options.businessDay, dataService.Compare(), QDateTime::currentDateTime());
    options.maxInFlight = FMaxInFlight;
    if (dataService.DemoMode()) {
        options.mode = TdcDashboardRefresh::Mode::Demo;
        options.demoDataPath = dataService.DemoDataPath();
    }
    FRun = new TdcDashboardRefresh(dataService, std::move(options), this);
    FRun->setObjectName(u"RefreshRun"_s);
    FRun->onPanelList = [this](const TdcRefreshPanelList &list) { ListArrived(list); };
    FRun->onStores = [this](const TdcRefreshStores &stores) { StoresArrived(stores); };
    FRun->onReport = [this](const TdcRefreshReport &report) { ReportArrived(report); };
    FRun->onReportRefused = [this](int index, int statusCode) { ReportRefused(index, statusCode); };
    FRun->onFinished = [this](const QString &sError) { RefreshEnded(sError); };
    FRun->start();
}

void TdcDashboardFreshness::ShowKeptPageFor(const TdcPageKey &key)
{
    FKept = TdcPageCache().Load(key);
    if (FShownKey == key)
        return;
    // Another day, user or server: what is on the page is not of this one.
    FView.ClearPage();
    FShownList.clear();
    FShownKey = key;
    SetAsOf({});
    if (FKept)
        ShowKeptPage(*FKept);
}

void TdcDashboardFreshness::ShowKeptPage(const TdcKeptPage &page)
{
    try {
        FShownList = ReadPanelListReply(page.panelList).lines;
        FView.ShowPanelList(FShownList);
        FView.ShowStores(ReadStoreListReply(page.storeList));
        QList<TdcKeptReport> reports;
        for (qsizetype i = 0; i < page.reports.size(); ++i)
            if (std::optional<TdcKeptReport> report = page.ReportAt(i))
                reports << std::move(*report);
        // One cut-off for the page, as when it was kept; only a page compared to date has
        // one, and only then are its hourly replies read twice.
        int cutHour = -1;
        const bool toDate =
            ComparisonFor(FView.BusinessDay(), TdcDataServices::DataService().Compare(), page.fetchedAt).toDate;
        for (const TdcKeptReport &report : std::as_const(reports))
            if (toDate && IsHourlyPanelType(PanelTypeOfLine(report.line)))
                if (const std::optional<TdcRefreshReport> read = ReadReportReply(report.index, report.line, report.raw);
                    read && read->data)
                    cutHour = std::max(cutHour, LatestHourOf(*read->data));
        for (const TdcKeptReport &report : std::as_const(reports))
            ShowKeptReport(report, report.fetchedAt < page.fetchedAt, cutHour);
    } catch (const std::exception &error) {
        // Kept as the server sent it, so this is a reply the reader no longer takes.
        qCWarning(lcFreshness) << "A kept page cannot be shown:" << error.what();
        FView.ClearPage();
        FShownList.clear();
        return;
    }
    SetAsOf(page.fetchedAt);
}

bool TdcDashboardFreshness::ShowKeptReport(const TdcKeptReport &kept, bool older, int cutHour)
{
    const std::optional<TdcRefreshReport> report = ReadReportReply(kept.index, kept.line, kept.raw);
    if (!report || !report->data)
        return false;
    // Compared with the day the page compares with now, but to date as of when the reply
    // came: a page kept at 23:00 reads the same the next morning. With the other day's
    // kept reply when it is of that day, and otherwise saying that its figures are missing.
    std::optional<TdcRefreshComparison> comparison;
    TdcComparison how = ComparisonFor(FView.BusinessDay(), TdcDataServices::DataService().Compare(), kept.fetchedAt)
                            .ForPanel(PanelTypeOfLine(kept.line));
    how.SetCutOff(cutHour >= 0 ? cutHour : LatestHourOf(*report->data));
    if (how.IsOn() && PanelLineCompares(kept.line)) {
        comparison.emplace().how = how;
        const std::optional<TdcRefreshReport> other =
            kept.comparedWith == how.day ? ReadReportReply(kept.index, kept.line, kept.comparisonRaw) : std::nullopt;
        if (other && other->data) {
            comparison->raw = kept.comparisonRaw;
            comparison->data = other->data;
        }
    }
    // Kept as it came; a reply the builders no longer take leaves nothing behind.
    if (!FView.ShowReport(*report->data, comparison ? &*comparison : nullptr, false))
        return false;
    if (older)
        FView.MarkLastPanelOlder(QCoreApplication::translate("TdcDashboardFreshness", "  (older data, as of %1)").arg(AsOfText(kept.fetchedAt)),
                                 QCoreApplication::translate("TdcDashboardFreshness", "This panel could not be refreshed; its data arrived ")
                                     + QLocale().toString(kept.fetchedAt.toLocalTime(), QLocale::LongFormat));
    return true;
}

void TdcDashboardFreshness::ListArrived(const TdcRefreshPanelList &list)
{
    FFresh.panelList = list.raw;
    FFreshList = list.lines;
    if (!FRunKey) {
        FShownList = list.lines;
        FView.ShowPanelList(FShownList);
        return;
    }
    if (list.lines.isEmpty()) {
        // A user without panels: the page empties, as it would without a kept page.
        FListsRead = true;
        FView.ClearPage();
        FShownList.clear();
    }
}

void TdcDashboardFreshness::StoresArrived(const TdcRefreshStores &stores)
{
    if (!FRunKey) {
        FView.ShowStores(stores);
        return;
    }
    FFresh.storeList = stores.raw;
    NotifyLateStores(stores);
    FReportsDue = !FFreshList.isEmpty() && stores.table.recordCount() > 0;
    // A page with data stays until a report comes to replace it: the server may answer
    // the lists and yet no report.
    if (FReportsDue && FShownAsOf.isValid())
        FHeldStores = std::make_unique<TdcRefreshStores>(stores);
    else
        ReplacePage(stores);
}

void TdcDashboardFreshness::ReplacePage(const TdcRefreshStores &stores)
{
    // Both lists are in: the new page replaces the one shown, panel by panel.
    FListsRead = true;
    FView.ClearPage();
    FShownList = FFreshList;
    FView.ShowPanelList(FShownList);
    FView.ShowStores(stores);
}

void TdcDashboardFreshness::ReplaceHeldPage()
{
    const std::unique_ptr<TdcRefreshStores> stores = std::move(FHeldStores);
    ReplacePage(*stores);
    for (const std::function<void()> &outcome : std::exchange(FHeldOutcomes, {}))
        outcome();
}

void TdcDashboardFreshness::ReportArrived(const TdcRefreshReport &report)
{
    if (!FRunKey) {
        if (report.data)
            FView.ShowReport(*report.data, report.comparison ? &*report.comparison : nullptr, true);
        else
            FView.ShowUnreadableReport(report.title, report.reason);
        return;
    }
    if (report.data)
        FGotReport = true;
    else
        FUnreadReason = report.reason;
    if (FHeldStores) {
        if (!report.data) {
            FHeldOutcomes.push_back([this, report] { ReportArrived(report); });
            return;
        }
        ReplaceHeldPage();
    }
    PlaceOlderReports(report.index);
    FNextPanel = report.index + 1;
    // A report that cannot be read or built keeps what was there before, marked; only one
    // that made its panel is kept, and its time is the page's, set when the refresh ends.
    // The kept reply is read from the file only for a panel whose new one did not make it.
    const bool keptOne = FKept && FKept->Has(report.index, report.line);
    const TdcRefreshComparison *comparison = report.comparison ? &*report.comparison : nullptr;
    if (report.data && FView.ShowReport(*report.data, comparison, !keptOne)) {
        FFresh.reports.append({report.index, report.line, QDateTime(), report.raw,
                               comparison ? comparison->how.day : QDate(), comparison ? comparison->raw : QByteArray()});
        return;
    }
    const std::optional<TdcKeptReport> older = keptOne ? FKept->Report(report.index, report.line) : std::nullopt;
    if (older && ShowKeptReport(*older, true)) {
        FFresh.reports.append(*older);
        return;
    }
    if (report.data && keptOne)
        FView.ShowReport(*report.data, comparison, true); // the older data failed too: the stand-in says why
    else if (!report.data)
        FView.ShowUnreadableReport(report.title, report.reason);
}

void TdcDashboardFreshness::ReportRefused(int index, int statusCode)
{
    if (!FRunKey)
        return;
    FRefusedStatus = statusCode;
    if (FHeldStores) {
        FHeldOutcomes.push_back([this, index, statusCode] { ReportRefused(index, statusCode); });
        return;
    }
    PlaceOlderReports(index);
    FNextPanel = index + 1;
    // Waiting may mend a server error, and a new sign-in a session the server refused; a
    // refusal of the report (no such report, no right to it) will not, and the panel's
    // kept figures go with it.
    if (statusCode >= 400 && statusCode < 500 && statusCode != 401)
        return;
    const std::optional<TdcKeptReport> older = FKept ? FKept->Report(index, FShownList.value(index)) : std::nullopt;
    if (older && ShowKeptReport(*older, true))
        FFresh.reports.append(*older);
}

void TdcDashboardFreshness::PlaceOlderReports(int upTo)
{
    for (; FNextPanel < upTo && FNextPanel < FShownList.size(); ++FNextPanel) {
        const std::optional<TdcKeptReport> older =
            FKept ? FKept->Report(FNextPanel, FShownList.at(FNextPanel)) : std::nullopt;
        if (older && ShowKeptReport(*older, true))
            FFresh.reports.append(*older);
    }
}

void TdcDashboardFreshness::RefreshEnded(const QString &sError)
{
    const bool unreachable = FRun && FRun->failedInTransport() && MeansServerUnreachable(sError);
    const QString serverError = FRun ? FRun->serverError() : QString();
    const bool sessionRefused = FRun && FRun->sessionRefused();
    if (FRunKey && FListsRead)
        PlaceOlderReports(int(FShownList.size()));
    // The lists asked for reports and not one came: nothing shown is newer than before, so
    // neither the time shown nor the kept page moves.
    const bool noReport = FRunKey && FReportsDue && !FGotReport;
    FHeldStores.reset();
    FHeldOutcomes.clear();
    if (sError.isEmpty() && (FListsRead || !FRunKey) && !noReport) {
        FFresh.fetchedAt = QDateTime::currentDateTimeUtc();
        for (TdcKeptReport &report : FFresh.reports)
            if (!report.fetchedAt.isValid())
                report.fetchedAt = FFresh.fetchedAt;
        SetAsOf(FFresh.fetchedAt);
        if (sessionRefused)
            ShowBanner(Banner::SessionRefused, QString(), QString()); // panels with older data tell which
        else
            HideBanner();
        if (FRunKey)
            KeepPage();
    } else if (unreachable) {
        ShowBanner(Banner::Offline, QString(), sError);
    } else if (sessionRefused) {
        ShowBanner(Banner::SessionRefused, QString(), sError);
    } else if (!serverError.isEmpty()) {
        ShowBanner(Banner::ServerError, serverError, sError);
    } else if (sError.isEmpty() && noReport) {
        if (FRefusedStatus != 0)
            ShowBanner(Banner::ServerError, QString::number(FRefusedStatus), QString());
        else
            ShowBanner(Banner::Failed, QString(), FUnreadReason);
    } else if (sError.isEmpty() || (FRunByUser && ShowRefreshError(sError))) {
        // The server answered, if not with a page: it is not offline.
        HideBanner();
    } else {
        ShowBanner(Banner::Failed, QString(), sError);
    }
    FKept.reset();
    FinishRefresh(sError);
}

void TdcDashboardFreshness::FinishRefresh(const QString &sError)
{
    if (!FRefreshing)
        return;
    FRefreshing = false;
    if (FRun) {
        // We may be inside one of its callbacks: it goes on the next turn.
        FRun->cancel();
        FRun->deleteLater();
        FRun = nullptr;
    }
    FView.RefreshEnded();
    if (onFinished)
        onFinished(sError);
    if (FRefreshAgain) {
        FRefreshAgain = false;
        TimerRefresh->start();
    }
}

void TdcDashboardFreshness::KeepPage()
{
    try {
        TdcPageCache().Save(*FRunKey, FFresh);
    } catch (const std::exception &error) {
        // The page on screen is whole; only the next start goes without it.
        qCWarning(lcFreshness) << error.what();
    }
}

void TdcDashboardFreshness::SetAsOf(const QDateTime &asOf)
{
    FShownAsOf = asOf;
    if (!asOf.isValid()) {
        FView.ShowAsOf(QString(), QString());
        return;
    }
    FView.ShowAsOf(QCoreApplication::translate("TdcDashboardFreshness", "As of %1").arg(AsOfText(asOf)),
                   QCoreApplication::translate("TdcDashboardFreshness", "Data as of ") + QLocale().toString(asOf.toLocalTime(), QLocale::LongFormat));
}

void TdcDashboardFreshness::ShowBanner(Banner kind, const QString &sWhat, const QString &sReason)
{
    QString text;
    switch (kind) {
    case Banner::Offline:
        text = QCoreApplication::translate("TdcDashboardFreshness", "Offline");
        break;
    case Banner::ServerError:
        text = QCoreApplication::translate("TdcDashboardFreshness", "The server answered with an error (%1)").arg(ShortenedText(sWhat));
        break;
    case Banner::SessionRefused:
        text = QCoreApplication::translate("TdcDashboardFreshness", "The server refused the session: sign in again or try again later");
        break;
    case Banner::Failed:
        text = QCoreApplication::translate("TdcDashboardFreshness", "The refresh failed");
        break;
    }
    text += FShownAsOf.isValid() ? QCoreApplication::translate("TdcDashboardFreshness", " – showing data as of %1").arg(AsOfText(FShownAsOf))
                                 : QCoreApplication::translate("TdcDashboardFreshness", " – no data of this day is kept on this device");
    FBannerShown = true;
    FView.ShowBanner(text, ShortenedText(sReason));
    ScheduleRetry();
}

void TdcDashboardFreshness::HideBanner()
{
    FRetryStep = 0;
    TimerRetry->stop();
    FBannerShown = false;
    FView.ShowBanner(QString(), QString());
}

void TdcDashboardFreshness::ScheduleRetry()
{
    const QList<std::chrono::milliseconds> pauses = RetryPauses();
    const std::chrono::milliseconds pause = pauses.at(std::min<qsizetype>(FRetryStep, pauses.size() - 1));
    if (FRetryStep < pauses.size())
        ++FRetryStep;
    TimerRetry->start(pause);
}

void TdcDashboardFreshness::ServerUnreachable(const QString &reason)
{
    // A refresh already pending would only try again at once.
    TimerRefresh->stop();
    if (const std::optional<TdcPageKey> key = CurrentKey())
        ShowKeptPageFor(*key);
    FKept.reset();
    ShowBanner(Banner::Offline, QString(), reason);
}

void TdcDashboardFreshness::NotifyLateStores(const TdcRefreshStores &stores)
{
    const TdcDataServices &dataService = TdcDataServices::DataService();
    // Fed also while switched off, so that switching on announces no store at once.
    const QList<TdcLateStoreNotification> news = LateStoreWatch().Refreshed(
        dataService.UserID(), FView.BusinessDay(), stores.lateStores, stores.onTimeCodes, QDateTime::currentDateTimeUtc());
    if (!dataService.NotifyLateStores())
        return;
    for (const TdcLateStoreNotification &notification : news)
        TdcNotifier::Current().Notify(notification.Summary, notification.Body);
}
