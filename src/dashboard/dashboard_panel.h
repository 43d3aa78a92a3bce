#pragma once

#include "platform/mem_table.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QDateEdit;
class QEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class TcvReportBase;
class TdcOrderedFetch;
class TdcReportData;
struct RestReply;

// The dashboard screen: a tool bar (date, text size, refresh) above a scrolling page of
// report panels for one business day. It never opens a window of its own: PlaceIn moves
// its tool bar and scroll box into the main window's center.
//
// A refresh never blocks the window. Server requests run in the background; their
// replies come back on the user-interface thread, where each panel is built in panel-list
// order as soon as it and every panel before it are in (a few reports are fetched at a
// time). While it runs the "Loading..." overlay shows, the tool bar is disabled and the
// page built so far scrolls. Destroying the dashboard abandons the requests still out;
// no callback reaches it afterwards. Demo mode reads local files at once.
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
    // that is running.
    void StartRefresh();
    bool Refreshing() const { return FRefreshing; }

    // Concurrent requests of a refresh; 1 sends one request at a time (for measurements).
    void SetMaxReportsInFlight(int n) { FMaxInFlight = n; }

    QWidget *ToolBar() const { return ToolBarDashboard; }
    QScrollArea *ScrollArea() const;
    QWidget *Page() const { return layoutDetail; }
    QWidget *LoadingOverlay() const { return layoutLoading; }
    const std::vector<std::unique_ptr<TcvReportBase>> &ReportPanels() const { return FReportPanels; }
    const QStringList &ReportList() const { return FReportList; }
    float PageWidth() const { return FPageWidth; }
    float PageHeight() const { return FPageHeight; }
    const MemTable &Stores() const { return tblStores; }

    // The display name of a store of this refresh's store list: its short name, its code
    // when that is empty, "DELETED" when the list does not hold the code.
    QString GetStoreName(const QString &sCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void BuildToolBar();
    void BuildScalePopup();
    void BuildDatePicker();
    void UpdatePageSize();
    void ClearReports();
    void AddToPage(float aWidth, float aHeight);
    QDate GetReportDate() const;

    void actRefreshExecute();
    void actChangeDateExecute();
    void edReportDateClosePicker();
    void actScaleTextExecute();
    void actSmallerExecute();
    void actLargerExecute();
    void PopupScaleClosePopup();
    void TimerRefreshTimer();

    // The refresh, in its steps. Each returns false when the refresh ends there.
    void RefreshReports();
    void RefreshFromDemoFiles();
    bool ReportListArrived(const RestReply &reply);
    bool StoreListArrived(const RestReply &reply);
    bool LoadReportList(const RestReply &reply);
    void LoadDemoReportList();
    bool LoadStoreList(const RestReply &reply);
    void LoadDemoStoreList();
    void FetchReports();
    void LoadReport(int nReport, const RestReply &reply);
    void LoadDemoReport(int nReport);
    void ShowReport(const TdcReportData &aData);
    // A panel that cannot be read keeps its place: its title and the reason, in red.
    void ShowUnreadableReport(const QString &sTitle, const QString &sReason);
    void PlacePanel(std::unique_ptr<TcvReportBase> panel);
    void ShowLateStores();
    void FinishRefresh(const QString &sError = {});
    // Wraps a step of the refresh: it runs only while its refresh is the current one, and
    // whatever it throws ends the refresh with the error shown.
    template <typename Step>
    auto Guarded(Step step);
    // Runs a step that returns whether the refresh goes on; what it throws ends the
    // refresh with the error shown, and it returns false then.
    template <typename Step>
    bool RunStep(Step step);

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
    MemTable tblStores;

    QStringList FReportList;
    float FLastLayoutTop = 0;
    float FScaleFactor = 1;
    std::vector<std::unique_ptr<TcvReportBase>> FReportPanels;
    float FPageWidth = 0;
    float FPageHeight = 0;
    QString FLastUserName;
    QString FDemoDataPath;

    bool FRefreshing = false;
    bool FRefreshAgain = false;
    int FMaxInFlight = kMaxReportsInFlight;
    // Everything in flight for the current refresh hangs off this object; it goes when
    // the refresh ends, taking the pending callbacks with it.
    QObject *FRun = nullptr;
};

// The one dashboard, as the main window drives it.
void ShowDashboard(QWidget *aLayout);
void ReleaseDashboard();
bool DashboardShowing();
void RefreshDashboard();
// The dashboard while one exists; for tests and measurements.
TformDashboard *CurrentDashboard();
