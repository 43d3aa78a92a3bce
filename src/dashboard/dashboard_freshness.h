#pragma once

#include "dashboard/page_cache.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class TdcDashboardRefresh;
class TdcReportData;
struct TdcKeptPage;
struct TdcKeptReport;
struct TdcRefreshPanelList;
struct TdcRefreshReport;
struct TdcRefreshStores;
struct TdcRefreshComparison;

// What the freshness controller asks of the screen that shows the page. Every call comes
// on the user-interface thread, from the controller's timers or its refresh's callbacks.
class TdcFreshnessView
{
public:
    virtual ~TdcFreshnessView() = default;

    // The business day the page is of.
    virtual QDate BusinessDay() const = 0;
    // A refresh has started (the loading box shows, the tool bar is disabled) or ended.
    virtual void RefreshStarted() = 0;
    virtual void RefreshEnded() = 0;

    // The page: every panel goes, with the panel list and the store list.
    virtual void ClearPage() = 0;
    virtual void ShowPanelList(const QStringList &lines) = 0;
    // The store list, and the late-store notice at the top of the page.
    virtual void ShowStores(const TdcRefreshStores &stores) = 0;
    // True when the report's own panel was placed, with its comparison when the page has
    // one (nullptr: none). A builder that fails puts a stand-in with the reason in its
    // place, unless told not to.
    virtual bool ShowReport(const TdcReportData &data, const TdcRefreshComparison *comparison, bool standIn) = 0;
    // A panel that cannot be read keeps its place: its title and the reason.
    virtual void ShowUnreadableReport(const QString &title, const QString &reason) = 0;
    // The panel placed last shows older data: its title gets the note, its title's
    // tooltip the whole story.
    virtual void MarkLastPanelOlder(const QString &titleNote, const QString &toolTip) = 0;

    // "As of" in the tool bar; empty text while the page shows no data.
    virtual void ShowAsOf(const QString &text, const QString &toolTip) = 0;
    // The banner between the tool bar and the page; empty text hides it.
    virtual void ShowBanner(const QString &text, const QString &toolTip) = 0;
};

// A time as "As of" gives it: hours and minutes in the user's format, after the date when
// it is not of the current business day.
QString AsOfText(const QDateTime &asOf);

// How fresh the dashboard's page is, and how it stays so, without a widget in sight: it
// runs the refreshes (one at a time, a request during one runs right after it), keeps
// every good page of a signed-in user (TdcPageCache) and shows the kept one at once the
// next time the same server, user and business day come up, until the refresh replaces
// it; nothing is kept in demo mode. The page on screen stays until the new lists and the
// first report are in, and a panel whose report fails for a reason that waiting may mend
// (the transport, a server error, an unreadable reply, a session the server refuses)
// keeps its older data, marked with its time; one the server refuses (any other 4xx
// status) loses it. It says when the data shown arrived ("As of").
//
// When a refresh cannot reach the server, the server answers the panel list or the store
// list with an error, refuses the session (a 401 even after the user was signed in
// again), or answers no report of the page, the page stays (a refresh that brought no
// report replaces neither it nor the kept page), the banner says so and how old the data
// is, and the refresh is tried again after growing pauses until it succeeds. Any other
// failure of a refresh the user asked for shows a message box once the refresh has
// ended; while such a box is open, and for refreshes that ran by themselves, the failure
// goes to the banner (with the same tries) instead, so boxes never pile up. A refresh
// may also run every few minutes ("Refresh Minutes"), and a store that has become late
// since the previous refresh of the same user and day is told on the desktop.
class TdcDashboardFreshness : public QObject
{
public:
    // Who asked for a refresh: the user (a button, a key, a day chosen, the screen opened)
    // or the dashboard itself (a retry, the automatic refresh, the window becoming active).
    enum class Trigger { User, Automatic };

    TdcDashboardFreshness(TdcFreshnessView &view, QObject *parent);
    ~TdcDashboardFreshness() override;

    // A refresh starts at the next turn of the event loop, or right after the one that is
    // running; it counts as the user's when any request since the last start was.
    void StartRefresh(Trigger trigger = Trigger::User);
    bool Refreshing() const { return FRefreshing; }
    // Concurrent report requests of a refresh; 1 sends one at a time (for measurements).
    void SetMaxReportsInFlight(int n) { FMaxInFlight = n; }

    // When the data on the page arrived; invalid while the page shows none.
    QDateTime AsOf() const { return FShownAsOf; }
    // The banner shows.
    bool BannerShown() const { return FBannerShown; }
    // The server could not be reached (reason: the transport's text): the page stays (the
    // kept one when nothing is shown yet), the banner shows and a new try is scheduled.
    void ServerUnreachable(const QString &reason);
    // While set, every refresh calls this instead (the main window signs the stored user
    // in); it reports back through ServerUnreachable, or replaces the dashboard.
    void SetReconnect(std::function<void()> reconnect) { FReconnect = std::move(reconnect); }
    // The automatic refresh follows the stored "Refresh Minutes".
    void ApplyRefreshMinutes();

    // The pauses between tries while offline; the last one repeats. Tests shorten them.
    static QList<std::chrono::milliseconds> RetryPauses();
    static void SetRetryPauses(QList<std::chrono::milliseconds> pauses);

    // Whether the page is current enough that the window becoming active leaves it as it
    // is: it came less than CurrentFor() ago, the server was reached, no refresh runs, and
    // its business day has not ended since. A page refreshed seconds ago is current; a
    // refresh on every switch back to the window would send the whole page again.
    bool PageIsCurrent() const;
    static std::chrono::milliseconds CurrentFor();
    static void SetCurrentFor(std::chrono::milliseconds age);

    // A refresh has ended; the text is empty unless it failed.
    std::function<void(const QString &sError)> onFinished;

private:
    enum class Banner { Offline, ServerError, SessionRefused, Failed };

    void TimerRefreshTimer();
    void RefreshReports();
    std::optional<TdcPageKey> CurrentKey() const;
    // Before a refresh: a page of another key goes, and the kept one of this key (if any)
    // is shown at once.
    void ShowKeptPageFor(const TdcPageKey &key);
    void ShowKeptPage(const TdcKeptPage &page);
    // cutHour: the kept page's cut-off for "to date"; -1 for the report's own latest hour.
    bool ShowKeptReport(const TdcKeptReport &kept, bool older, int cutHour = -1);
    void ListArrived(const TdcRefreshPanelList &list);
    void StoresArrived(const TdcRefreshStores &stores);
    // The new lists replace the page shown: at once, or with the first report (held).
    void ReplacePage(const TdcRefreshStores &stores);
    void ReplaceHeldPage();
    void ReportArrived(const TdcRefreshReport &report);
    void ReportRefused(int index, int statusCode);
    // Panels up to (not including) `upTo` that brought nothing take their kept data.
    void PlaceOlderReports(int upTo);
    void RefreshEnded(const QString &sError);
    void FinishRefresh(const QString &sError);
    void KeepPage();
    void SetAsOf(const QDateTime &asOf);
    void ShowBanner(Banner kind, const QString &sWhat, const QString &sReason);
    void HideBanner();
    void ScheduleRetry();
    void NotifyLateStores(const TdcRefreshStores &stores);

    TdcFreshnessView &FView;
    QTimer *TimerRefresh = nullptr;
    QTimer *TimerRetry = nullptr;
    QTimer *TimerAutoRefresh = nullptr;

    bool FRefreshing = false;
    bool FRefreshAgain = false;
    bool FPendingByUser = false;
    bool FRunByUser = false;
    int FMaxInFlight;
    // The running refresh; it goes when the refresh ends, taking the pending callbacks
    // with it.
    TdcDashboardRefresh *FRun = nullptr;

    // What the page shows: whose and which day's data (none in demo mode), its panel
    // list and its time.
    std::optional<TdcPageKey> FShownKey;
    QStringList FShownList;
    QDateTime FShownAsOf;
    // The running refresh: the kept page of its key, the replies kept so far, the next
    // panel to place, and whether the new lists have replaced the page.
    std::optional<TdcPageKey> FRunKey;
    std::optional<TdcKeptPage> FKept;
    TdcKeptPage FFresh;
    QStringList FFreshList;
    int FNextPanel = 0;
    bool FListsRead = false;
    // Until the first report comes, the new lists wait and the older page stays, with the
    // outcomes of the panels before it in list order.
    std::unique_ptr<TdcRefreshStores> FHeldStores;
    std::vector<std::function<void()>> FHeldOutcomes;
    bool FReportsDue = false; // the new lists ask for reports
    bool FGotReport = false;
    // Why reports did not come: the last status a report was refused with, or the reason
    // its reply could not be read.
    int FRefusedStatus = 0;
    QString FUnreadReason;
    int FRetryStep = 0;
    bool FBannerShown = false;
    std::function<void()> FReconnect;
};
