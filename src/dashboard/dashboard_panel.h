#pragma once

#include "dashboard/page_cache.h"
#include "platform/mem_table.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class TcvReportBase;
struct ExportPageView;
class TdcDashboardPage;
class TdcDashboardRefresh;
class TdcReportData;
struct TdcRefreshPanelList;
struct TdcRefreshReport;
struct TdcRefreshStores;

// The dashboard screen: a tool bar (date, text size, refresh) above a scrolling page of
// report panels for one business day. It never opens a window of its own: PlaceIn moves
// its tool bar and scroll box into the main window's center.
//
// A refresh never blocks the window: a TdcDashboardRefresh fetches and reads the lists and
// reports in the background and hands them over in panel-list order, and the screen
// builds each panel as it comes. While it runs the "Loading..." overlay shows, the tool
// bar and the refresh keys (F5, Ctrl+R) are disabled and the page built so far scrolls.
// Destroying the dashboard abandons the requests still out; no callback reaches it
// afterwards.
//
// Freshness: the tool bar tells when the data shown arrived ("As of 14:32"). Every good
// refresh of a signed-in user is kept (TdcPageCache) and shown at once the next time the
// same server, user and business day come up, until the refresh replaces it; nothing is
// kept in demo mode. The page on screen stays until the new lists are in, and a panel
// whose report fails keeps its older data, marked with its time. When the server cannot
// be reached the page stays, a banner says "Offline" and how old the data is, and the
// refresh is tried again after growing pauses until the server answers. A refresh may
// also run every few minutes ("Refresh Minutes"), and a store that has become late since
// the previous refresh of the same user and day is told on the desktop.
class TformDashboard : public QObject
{
    Q_OBJECT

public:
    // Concurrent report requests of one refresh.
    static constexpr int kMaxReportsInFlight = 6;

    explicit TformDashboard(QObject *AOwner);
    ~TformDashboard() override;

    void PlaceIn(QWidget *aLayout);

    QDate ReportDate() const { return GetReportDate(); }
    void SetReportDate(const QDate &aDate);
    float ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(float Value);
    QString LastUserName() const { return FLastUserName; }
    void SetLastUserName(const QString &s) { FLastUserName = s; }

    // Enables TimerRefresh: a refresh starts at its next tick, or right after the one
    // that is running. The refresh button and keys do the same while no refresh runs.
    void StartRefresh();
    bool Refreshing() const { return FRefreshing; }

    // Concurrent requests of a refresh; 1 sends one request at a time (for measurements).
    void SetMaxReportsInFlight(int n) { FMaxInFlight = n; }

    QWidget *ToolBar() const { return ToolBarDashboard; }
    QScrollArea *ScrollArea() const;
    QWidget *Page() const { return layoutDetail; }
    QWidget *LoadingOverlay() const { return layoutLoading; }
    const std::vector<std::unique_ptr<TcvReportBase>> &ReportPanels() const;
    const QStringList &ReportList() const { return FReportList; }
    float PageWidth() const;
    float PageHeight() const;
    const MemTable &Stores() const { return tblStores; }

    // The page as it stands, for copying, saving and printing it.
    ExportPageView ExportView() const;
    // One refresh for a file written without a window, apart from what the screen keeps:
    // no kept page is shown or kept, no banner shows and nothing is tried again. `done`
    // gets an empty text when every panel of the list was fetched and built (a report
    // that cannot be read as its notice, as on screen); otherwise why the page is not
    // whole.
    void RefreshWhole(std::function<void(const QString &sProblem)> done);
    // Opens the page's context menu (copy, save, PDF, print) at a point on the screen.
    void ShowPageMenu(const QPoint &globalPos);
    // When the data on the page arrived; invalid while the page shows none.
    QDateTime AsOf() const { return FShownAsOf; }
    bool Offline() const;
    // The server could not be reached (reason: the transport's text): the page stays (the
    // kept one when nothing is shown yet), the banner shows and a new try is scheduled.
    void ServerUnreachable(const QString &sReason);
    // While set, every refresh, manual or scheduled, calls this instead (the main window
    // signs the stored user in); it reports back through ServerUnreachable, or replaces
    // the dashboard once signed in.
    void SetReconnect(std::function<void()> reconnect) { FReconnect = std::move(reconnect); }
    // The pauses between tries while offline; the last one repeats. Tests shorten them.
    static QList<std::chrono::milliseconds> RetryPauses();
    static void SetRetryPauses(QList<std::chrono::milliseconds> pauses);

    // The display name of a store of this refresh's store list: its short name, its code
    // when that is empty, "DELETED" when the list does not hold the code.
    QString GetStoreName(const QString &sCode);

Q_SIGNALS:
    // A refresh has ended; sError is empty unless it failed.
    void refreshFinished(const QString &sError);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void BuildToolBar();
    void BuildScalePopup();
    void BuildDatePicker();
    QDate GetReportDate() const;

    void actRefreshExecute();
    void actChangeDateExecute();
    void edReportDateClosePicker();
    void actScaleTextExecute();
    void actSmallerExecute();
    void actLargerExecute();
    void PopupScaleClosePopup();
    void TimerRefreshTimer();

    // Keys, screen-reader names and touch (dashboard_keys.cpp).
    void InstallKeys();
    // One step of the text-size pop-up up (+1) or down (-1), or back to 1 (0); stored.
    void StepScale(int nStep);
    // The business day before (-1) or after (+1) the one shown; refreshes.
    void ChangeDay(int nDays);

    // The refresh: TdcDashboardRefresh reads, these build what it hands over.
    void RefreshReports();
    void StoreListArrived(const TdcRefreshStores &stores);
    void ReportArrived(const TdcRefreshReport &report);
    // True when the report's own panel was placed. A builder that fails puts a stand-in
    // with the reason in its place, unless told not to.
    bool ShowReport(const TdcReportData &aData, bool standIn = true);
    // A panel that cannot be read keeps its place: its title and the reason, in red.
    void ShowUnreadableReport(const QString &sTitle, const QString &sReason);
    void ShowLateStores(const QStringList &lines);
    void FinishRefresh(const QString &sError = {});
    void SetRefreshEnabled(bool enabled);
    // The context menus of the page and its panels.
    void AttachExportMenus();

    // Freshness (see the class comment).
    void BuildFreshness();
    void BuildRefreshSettings(QWidget *callout);
    std::optional<TdcPageKey> CurrentKey() const;
    // Before a refresh: a page of another key goes, and the kept one of this key (if any)
    // is shown at once.
    void ShowKeptPageFor(const TdcPageKey &key);
    void ShowKeptPage(const TdcKeptPage &page);
    void FreshListArrived(const TdcRefreshPanelList &list);
    void FreshStoresArrived(const TdcRefreshStores &stores);
    void FreshReportArrived(const TdcRefreshReport &report);
    // Panels up to (not including) `upTo` that brought nothing take their kept data.
    void PlaceOlderReports(int upTo);
    bool ShowKeptReport(const TdcKeptReport &kept, bool older);
    void FreshRefreshEnded(const QString &sError, bool transportFailed);
    void KeepPage();
    void ShowAsOf(const QDateTime &asOf);
    void ShowOffline(const QString &sReason);
    void ScheduleRetry();
    void NotifyLateStores(const TdcRefreshStores &stores);
    void ApplyRefreshMinutes();

    QPointer<QWidget> ToolBarDashboard;
    QPointer<QWidget> ScrollBox; // a QScrollArea
    QObject *FViewport = nullptr; // the scroll box's viewport; compared only, as it may be dying
    QWidget *layoutDetail = nullptr;
    QWidget *layoutLoading = nullptr;
    QToolButton *btnRefresh = nullptr;
    QToolButton *btnScaleText = nullptr;
    QPushButton *btnChangeDate = nullptr; // text at its leading edge, as a tool button cannot
    QDateEdit *edReportDate = nullptr;
    QWidget *DatePicker = nullptr;
    QWidget *PopupScale = nullptr;
    QToolButton *btnSmaller = nullptr;
    QToolButton *btnLarger = nullptr;
    QTimer *TimerRefresh = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actChangeDate = nullptr;
    QAction *actScaleText = nullptr;
    QAction *actSmaller = nullptr;
    QAction *actLarger = nullptr;
    QLabel *labAsOf = nullptr;
    QPointer<QWidget> layoutOffline; // the banner, between the tool bar and the page
    QLabel *labOffline = nullptr;
    QToolButton *btnRetry = nullptr;
    QComboBox *cbRefreshMinutes = nullptr;
    QCheckBox *chkNotifyLateStores = nullptr;
    QTimer *TimerRetry = nullptr;
    QTimer *TimerAutoRefresh = nullptr;
    MemTable tblStores;

    QStringList FReportList;
    float FScaleFactor = 1;
    std::unique_ptr<TdcDashboardPage> FPage; // the panels and the page's size
    QString FLastUserName;
    QString FDemoDataPath;

    bool FRefreshing = false;
    bool FRefreshAgain = false;
    int FMaxInFlight = kMaxReportsInFlight;
    // The running refresh; it goes when the refresh ends, taking the pending callbacks
    // with it.
    TdcDashboardRefresh *FRun = nullptr;

    // What the page shows: whose and which day's data (none in demo mode), and its time.
    std::optional<TdcPageKey> FShownKey;
    QDateTime FShownAsOf;
    // The running refresh: the kept page of its key, the replies kept so far, the next
    // panel to place, and whether the new lists have replaced the page.
    std::optional<TdcPageKey> FRunKey;
    std::optional<TdcKeptPage> FKept;
    TdcKeptPage FFresh;
    QStringList FFreshList;
    int FNextPanel = 0;
    bool FListsRead = false;
    int FRetryStep = 0;
    std::function<void()> FReconnect;
};

// The one dashboard, as the main window drives it.
void ShowDashboard(QWidget *aLayout);
void ReleaseDashboard();
bool DashboardShowing();
void RefreshDashboard();
// The dashboard while one exists; for tests and measurements.
TformDashboard *CurrentDashboard();
