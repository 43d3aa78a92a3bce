#pragma once

#include "dashboard/dashboard_freshness.h"
#include "dashboard/report_data.h"
#include "platform/mem_table.h"
#include "service/business_day.h"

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
class TdcReportData;
struct TdcRefreshStores;
struct TdcLateStore;
struct TdcShownPanel;
struct TdcBuildContext;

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
// Freshness (TdcDashboardFreshness runs the refreshes and decides what the page shows):
// the tool bar tells when the data shown arrived ("As of 14:32"), a banner under it says
// when the page is not fresh and why, with "Try Again", and the text-size pop-up also
// sets the automatic refresh and the desktop notifications of late stores.
class TformDashboard : public QObject, private TdcFreshnessView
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
    // What every panel is compared with; stored, and the page refreshes.
    void SetCompare(TCompare nCompare);
    QString LastUserName() const { return FLastUserName; }
    void SetLastUserName(const QString &s) { FLastUserName = s; }

    // Enables TimerRefresh: a refresh starts at its next tick, or right after the one
    // that is running. The refresh button and keys do the same while no refresh runs.
    // A failure of a refresh that ran by itself goes to the banner, never to a box.
    void StartRefresh(TdcDashboardFreshness::Trigger trigger = TdcDashboardFreshness::Trigger::User);
    bool Refreshing() const;
    // The page needs no refresh when the window becomes active (it came under a minute
    // ago, from the server, for a day that has not ended since).
    bool PageIsCurrent() const;

    // Concurrent requests of a refresh; 1 sends one request at a time (for measurements).
    void SetMaxReportsInFlight(int n);

    QWidget *ToolBar() const { return ToolBarDashboard; }
    QScrollArea *ScrollArea() const;
    // One column however wide the view: a page pictured whole for a file reads down.
    void SetSingleColumn(bool boSingle);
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
    QDateTime AsOf() const;
    // The banner shows.
    bool Offline() const;
    // The server could not be reached (reason: the transport's text): the page stays (the
    // kept one when nothing is shown yet), the banner shows and a new try is scheduled.
    void ServerUnreachable(const QString &sReason);
    // While set, every refresh, manual or scheduled, calls this instead (the main window
    // signs the stored user in); it reports back through ServerUnreachable, or replaces
    // the dashboard once signed in.
    void SetReconnect(std::function<void()> reconnect);
    // The pauses between tries while offline; the last one repeats. Tests shorten them.
    static QList<std::chrono::milliseconds> RetryPauses();
    static void SetRetryPauses(QList<std::chrono::milliseconds> pauses);

    // The display name of a store of this refresh's store list: its short name, its code
    // when that is empty, "DELETED" when the list does not hold the code.
    QString GetStoreName(const QString &sCode);

    // One store's view (dashboard_stores.cpp): the page's panels with only that store's
    // figures, built from the replies the page already holds, without a request. The
    // store stays chosen across refreshes and business days until ShowAllStores; the
    // whole page comes back where it was left. A code not in a store list fetched by a
    // refresh shows a line on the page instead; a kept list may predate the store, so
    // until the fetched one is in the view shows what it can. StoreCode() is empty for
    // the whole page.
    void ShowStore(const QString &sCode);
    void ShowAllStores();
    const QString &StoreCode() const { return FStoreCode; }
    // What heads the page: the company's name, or "Airport - Uptown Bistro" in a store's view.
    QString PageTitle() const;

Q_SIGNALS:
    // A refresh has ended; sError is empty unless it failed.
    void refreshFinished(const QString &sError);
    // The page's title changed (a store's view opened or closed).
    void pageTitleChanged(const QString &sTitle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void BuildToolBar();
    void BuildScalePopup();
    void BuildDatePicker();
    void BuildCompareButton();
    void ShowCompareChoice(TCompare nCompare);
    // The tool bar's texts, buttons and height at the text size (dashboard_toolbar.cpp).
    void ScaleToolBar(float x);
    // What shows on a bar of this width (dashboard_toolbar.cpp).
    void FitToolBar();
    void ApplyBarScale();
    // The day buttons (no day after the current one) and the past day's tint.
    void ShowDayButtons();
    float FBarScaleWanted = 1; // the text size
    float FBarScale = 1;       // what the bar's width allows of it
    QString CompareText() const;
    // The date button: the day, and the day it is compared with.
    void ShowDateLine();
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

    // What the freshness controller has shown on the page and the tool bar.
    QDate BusinessDay() const override { return GetReportDate(); }
    void RefreshStarted() override;
    void RefreshEnded() override;
    void ClearPage() override;
    void ShowPanelList(const QStringList &lines) override;
    void ShowStores(const TdcRefreshStores &stores) override;
    bool ShowReport(const TdcReportData &aData, const TdcRefreshComparison *comparison = nullptr,
                    bool standIn = true) override;
    void ShowUnreadableReport(const QString &sTitle, const QString &sReason) override;
    void MarkLastPanelOlder(const QString &titleNote, const QString &toolTip) override;
    void ShowAsOf(const QString &text, const QString &toolTip) override;
    void ShowBanner(const QString &text, const QString &toolTip) override;

    void ShowLateStores(const QList<TdcLateStore> &stores);
    // The reader's place (dashboard_place.cpp): where the page was scrolled to, down and
    // sideways, kept when a refresh clears it and found again as its panels come back.
    void RememberPlace();
    void RestorePlace();
    void ForgetPlace();
    std::pair<QString, int> PanelKey(size_t index) const;
    // What the builders need of this refresh: its store names.
    TdcBuildContext BuildContext();
    std::unique_ptr<TcvReportBase> NewLateStoresPanel(const QList<TdcLateStore> &stores);
    std::unique_ptr<TcvReportBase> NewUnreadablePanel(const QString &sTitle, const QString &sReason);
    // A store's view (dashboard_stores.cpp).
    void BuildStoreChooser();
    void FillStoreChooser();
    void FitStoreChooser();
    void ShowStoreChoice();
    void PlaceStorePanel(const TdcShownPanel &shown);
    void PlaceStoreNotice();
    // The store chosen has left the store list, or never was in it: the whole page shows,
    // with a line saying so.
    void StoreNotInList();
    void PlaceStoreLine();
    void EndStoreView();
    void SetRefreshEnabled(bool enabled);
    // A flat text button of the tool bar's height that Tab reaches (Compare, All stores).
    QToolButton *NewBarTextButton(const QString &sName, const QString &sText);
    // The context menus of the page and its panels.
    void AttachExportMenus();

    // The freshness line, the banner and the refresh settings.
    void BuildFreshness();
    void BuildRefreshSettings(QWidget *callout);
    // "Business day ends at", under the refresh settings in the same pop-up.
    void BuildBusinessDaySetting(QWidget *callout);
    void SetBusinessDayEnd(int nHour);

    QPointer<QWidget> ToolBarDashboard;
    // The tool-bar control that had the keyboard focus when a refresh disabled the bar, and
    // where the focus went then: it comes back unless the user has moved it meanwhile.
    QPointer<QWidget> FBarFocus;
    QPointer<QWidget> FFocusAfterBar;
    QPointer<QWidget> ScrollBox; // a QScrollArea
    QObject *FViewport = nullptr; // the scroll box's viewport; compared only, as it may be dying
    QWidget *layoutDetail = nullptr;
    QWidget *layoutLoading = nullptr;
    QToolButton *btnRefresh = nullptr;
    QToolButton *btnCompare = nullptr;
    QToolButton *btnScaleText = nullptr;
    QPushButton *btnChangeDate = nullptr; // text at its leading edge, as a tool button cannot
    QToolButton *btnDayBefore = nullptr;
    QToolButton *btnDayAfter = nullptr;
    QDateEdit *edReportDate = nullptr;
    QWidget *DatePicker = nullptr;
    QWidget *PopupScale = nullptr;
    QToolButton *btnSmaller = nullptr;
    QToolButton *btnLarger = nullptr;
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
    QComboBox *cbBusinessDayEnd = nullptr;
    QComboBox *cbStores = nullptr;
    QToolButton *btnAllStores = nullptr;
    QAction *actAllStores = nullptr;
    MemTable tblStores;
    TdcStoreNames FStoreNames; // tblStores' names, read once per store list

    QStringList FReportList;
    // What the page shows as it came, for a store's view.
    std::vector<TdcShownPanel> FShown;
    QList<TdcLateStore> FLateStores;
    QString FStoreCode;  // the store whose view shows or is chosen; empty for all
    QString FStoreName;  // its name when it was chosen
    bool FStoreListed = false; // a store list has held it since it was chosen
    bool FStoresFetched = false; // tblStores was fetched by a refresh, not kept
    // Why a store's view ended; placed again on a page cleared before the end of the
    // refresh that runs or comes next, so that a new page of that refresh keeps it.
    QString FStoreLine;
    int FPageScroll = 0; // where the whole page was left
    struct Place
    {
        QStringList list;
        std::pair<QString, int> anchor; // the panel at the top of the view
        float offset = 0;               // how far into it the view's top was
        float anchorTop = -1;           // where that panel stands on the new page
        std::vector<std::pair<std::pair<QString, int>, int>> sideways; // grids scrolled sideways
        bool settingScroll = false;
    };
    std::optional<Place> FPlace;
    bool FLastShownInView = false; // the last panel placed has one in the store's view too
    float FScaleFactor = 1;
    std::unique_ptr<TdcDashboardPage> FPage; // the panels and the page's size
    QString FLastUserName;
    // The refreshes and what the page shows of them; made after the widgets it shows on.
    TdcDashboardFreshness *FFreshness = nullptr;
};

// The one dashboard, as the main window drives it.
void ShowDashboard(QWidget *aLayout);
void ReleaseDashboard();
bool DashboardShowing();
// Automatic: the window became active (no box for a failure, the banner tells).
void RefreshDashboard(TdcDashboardFreshness::Trigger trigger = TdcDashboardFreshness::Trigger::User);
// The window became active: the page refreshes by itself unless it is current
// (TdcDashboardFreshness::PageIsCurrent).
void RefreshDashboardOnActivation();
// The dashboard while one exists; for tests and measurements.
TformDashboard *CurrentDashboard();
