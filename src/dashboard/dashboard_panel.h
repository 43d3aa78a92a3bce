#pragma once

#include "platform/mem_table.h"

#include <QDate>
#include <QDateTime>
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
struct ExportPageView;
class TdcDashboardPage;
class TdcDashboardRefresh;
class TdcReportData;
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

    // When the last refresh ended: the time its figures are "as of".
    QDateTime RefreshedAt() const { return FRefreshedAt; }
    // The page as it stands, for copying, saving and printing it.
    ExportPageView ExportView() const;
    // Opens the page's context menu (copy, save, PDF, print) at a point on the screen.
    void ShowPageMenu(const QPoint &globalPos);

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
    void ShowReport(const TdcReportData &aData);
    // A panel that cannot be read keeps its place: its title and the reason, in red.
    void ShowUnreadableReport(const QString &sTitle, const QString &sReason);
    void ShowLateStores(const QStringList &lines);
    void FinishRefresh(const QString &sError = {});
    void SetRefreshEnabled(bool enabled);
    // The context menus of the page and its panels.
    void AttachExportMenus();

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
    float FScaleFactor = 1;
    std::unique_ptr<TdcDashboardPage> FPage; // the panels and the page's size
    QString FLastUserName;
    QString FDemoDataPath;

    QDateTime FRefreshedAt;
    bool FRefreshing = false;
    bool FRefreshAgain = false;
    int FMaxInFlight = kMaxReportsInFlight;
    // The running refresh; it goes when the refresh ends, taking the pending callbacks
    // with it.
    TdcDashboardRefresh *FRun = nullptr;
};

// The one dashboard, as the main window drives it.
void ShowDashboard(QWidget *aLayout);
void ReleaseDashboard();
bool DashboardShowing();
void RefreshDashboard();
// The dashboard while one exists; for tests and measurements.
TformDashboard *CurrentDashboard();
