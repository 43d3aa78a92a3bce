#pragma once

#include "dashboard/comparison_day.h"
#include "dashboard/late_store_watch.h"
#include "dashboard/report_data.h"
#include "platform/mem_table.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

#include "dashboard/ordered_fetch.h"

class RestClient;
struct RestReply;
class TdcDataServices;

// The user's panel list, one panel definition (or demo name) per line.
struct TdcRefreshPanelList
{
    QStringList lines;
    QByteArray raw; // the reply's body as it came; empty in demo mode
};

// The company's store short list and the reporting-delay notice it gives.
struct TdcRefreshStores
{
    MemTable table;        // "Code", "Short Name" and, from the server, "Late Minutes"
    QStringList lateLines; // one line per late store, in list order; none in demo mode
    QList<TdcLateStore> lateStores; // the same stores with their codes
    QStringList onTimeCodes; // the stores whose "Late Minutes" say they are on time
    QByteArray raw;        // the reply's body as it came; empty in demo mode
    // Fetched by a refresh (from the server, or the demo files), not a kept copy read again:
    // only such a list tells that a store is not (or no longer) in it.
    bool fetched = false;
};

// The same report for the day the page is compared with. Without data the comparison
// failed: the server refused it, it could not be read, or it never came.
struct TdcRefreshComparison
{
    TdcComparison how;
    QByteArray raw; // the reply's body as it came; empty in demo mode and when it failed
    std::optional<TdcReportData> data;
};

// One panel of the list: its report, or why its reply could not be read.
struct TdcRefreshReport
{
    int index = 0; // its line in the panel list, which is also its report number
    QString line;  // that line
    QByteArray raw; // the reply's body as it came; empty in demo mode
    std::optional<TdcReportData> data;
    // Without data: the panel type named by the line, and the reason.
    QString title;
    QString reason;
    // When the page is compared with another day and this panel's kind compares.
    std::optional<TdcRefreshComparison> comparison;
};

// Whether the panel of this panel-list line is also fetched for the day the page is
// compared with: the hourly and sales detail grids, and the line and bar charts of at
// most kChartComparesAtMost stores. Historic panels already compare, and product sales
// and pies would not read.
bool PanelLineCompares(const QString &line);
// The panel type a panel-list line names.
QString PanelTypeOfLine(const QString &line);
// Whether a panel type shows the business day hour by hour (grids and charts).
bool IsHourlyPanelType(const QString &sType);
// The latest business hour an hourly report holds (26 for 2 am); -1 for a report of
// another kind, without rows, or whose hours cannot be read.
int LatestHourOf(const TdcReportData &data);

// The readers of the three replies of a refresh, shared by the refresh and by whatever
// reads a kept copy of them. The panel list and the store list throw JsonError when the
// body is no JSON, or (store list) rows lack "Code" or "Short Name"; `anyStore` tells
// whether the list holds a store. A report gives nothing when it is JSON but no report,
// and its title and the reason when it is no JSON at all.
TdcRefreshPanelList ReadPanelListReply(const QByteArray &body);
TdcRefreshStores ReadStoreListReply(const QByteArray &body, bool *anyStore = nullptr);
std::optional<TdcRefreshReport> ReadReportReply(int index, const QString &line, const QByteArray &body);

// Whether a transport failure means that the server cannot be reached now (refused, no
// route, name lookup, time-out, a connection dropped), so that trying again later may
// work; false for what waiting does not mend (a certificate, a refused redirect, a reply
// too large, a CA file).
bool MeansServerUnreachable(const QString &transportError);

// One dashboard refresh with no widget in sight: what a screen, or a program without a
// window, needs to draw the page.
//
// In server mode the panel list and the store list are fetched together and read in
// that order; then the reports go out a few at a time, and each outcome is handed on in
// list order as soon as it and every one before it are in. Demo mode reads the same
// from the demo data folder, all in one turn of the event loop.
//
// The handlers run on this object's thread from its event loop, never inside start(), in
// this order: onPanelList, onStores, onReport for every panel that has something to
// show and onReportRefused for every report answered with a status other than 200, in
// list order, and onFinished once. JSON that is no report leaves its panel out; a reply
// that is not JSON at all gives the panel's title and the reason instead of data. The
// refresh ends early, after onPanelList or onStores or without either, when there is no
// panel list or no store list; onFinished then gets an empty text, as after the last
// panel. It gets the error's text when the refresh fails: the transport, a list answered
// with a status other than 200 (serverError() tells which), an unreadable list, a
// missing demo file, or an exception escaping a handler.
//
// To date, every comparison of a page stops at one cut-off, the latest hour of all the
// page's hourly reports: the reports are handed on once the last hourly one is in, each
// comparison with that cut-off.
//
// Destroying the object cancels everything at once: the requests still out are
// abandoned and no handler runs afterwards. Inside a handler call cancel() instead and
// delete the object later.
class TdcDashboardRefresh : public QObject
{
public:
    enum class Mode { Server, Demo };

    // Concurrent report requests when the caller says nothing else.
    static constexpr int kMaxReportsInFlight = 6;

    struct Options
    {
        QString userId;
        QDate businessDay;
        Mode mode = Mode::Server;
        QString demoDataPath; // demo mode: written with the built-in files where missing
        int maxInFlight = kMaxReportsInFlight; // 1 sends one request at a time
        // What each report is compared with; off for nothing. A panel's comparison goes
        // out beside its report (in flight they count as one), and the panel is handed
        // on with both.
        TdcComparison comparison;
    };

    TdcDashboardRefresh(RestClient &client, Options options, QObject *parent = nullptr);
    // Through the module's session: a request the server answers 401 signs the stored
    // user in again and is sent once more (TdcDataServices::ExecuteInSession).
    TdcDashboardRefresh(TdcDataServices &session, Options options, QObject *parent = nullptr);
    ~TdcDashboardRefresh() override;

    std::function<void(const TdcRefreshPanelList &)> onPanelList;
    std::function<void(const TdcRefreshStores &)> onStores;
    std::function<void(const TdcRefreshReport &)> onReport;
    // The report of this line of the panel list was answered with this status.
    std::function<void(int index, int statusCode)> onReportRefused;
    std::function<void(const QString &sError)> onFinished;

    // Runs once; later calls do nothing.
    void start();
    // Nothing more is fetched or handed on; onFinished does not run. Safe in a handler.
    void cancel();
    bool running() const { return m_started && !m_ended; }
    // The refresh ended because a request failed in the transport (onFinished's text says
    // how), not because of what a reply held.
    bool failedInTransport() const { return m_transportFailed; }
    // The refresh ended because the server answered the panel list or the store list with
    // a status other than 200: that status and its reason phrase ("503 Service
    // Unavailable"); empty otherwise.
    QString serverError() const { return m_serverError; }
    // The server answered a list or a report 401 (through the session: even after the user
    // was signed in again, or when that could not be tried): it refuses the session, not
    // the request.
    bool sessionRefused() const { return m_sessionRefused; }

    // The demo panel list: eight fixed names; panel i reads the demo files numbered i.
    static QStringList DemoPanelList();

private:
    // Runs one step; whatever it throws ends the refresh with its text. Returns whether
    // the refresh goes on, and once it has ended runs onFinished, outside the step.
    template <typename Step>
    bool Run(Step step);
    // Ends the refresh inside a step: onFinished follows when the step returns.
    void End(const QString &sError = {});

    // False, and the refresh ends, when the server answered a list with an error.
    bool ListAnswered(const RestReply &reply, const QString &sList);
    bool PanelListArrived(const RestReply &reply);
    bool StoresArrived(const RestReply &reply);
    void FetchReports();
    void ReportArrived(int index, const RestReply &reply);
    // The comparison of the panel before it came, or failed (nullptr).
    void ComparisonArrived(int index, const RestReply *reply);
    std::optional<TdcRefreshComparison> ReadDemoComparison(int index) const;
    // The comparison of the panel of this line.
    TdcComparison ComparisonOf(int index) const;
    // Hands a report on, or holds it while the page's cut-off may still move.
    void HandOn(TdcRefreshReport report);
    void HandOnRefused(int index, int statusCode);
    // The report of this line is in (or will never come): the cut-off may be known now.
    void LineSettled(int index, const std::optional<TdcReportData> &data);
    void ReleaseHeld();
    void RunDemo();
    // Reads the next of the demo list, store list and panels; false at the end.
    bool ReadDemoStep();

    TdcOrderedFetch::Sender m_send;
    Options m_options;
    QObject *m_context = nullptr; // parent of everything in flight; goes at the end
    TdcOrderedFetch *m_lists = nullptr;
    TdcOrderedFetch *m_reports = nullptr;
    QStringList m_panels;
    // With a comparison: what each request of the report fetch is (the panel, and whether
    // it is the comparison), and the panel's own reply while its comparison is out.
    QList<std::pair<int, bool>> m_slots;
    std::optional<RestReply> m_waiting;
    // To date: the hourly lines whose reports are still out, the latest hour of those in,
    // and what waits for the rest (a report, or a line refused with its status).
    QSet<int> m_hourlyOut;
    int m_cutHour = -1;
    QList<std::variant<TdcRefreshReport, std::pair<int, int>>> m_held;
    int m_demoNext = -2; // demo mode: the panel list, the store list, then the panels
    bool m_started = false;
    bool m_ended = false;
    bool m_endPending = false;
    bool m_transportFailed = false;
    bool m_sessionRefused = false;
    QString m_serverError;
    QString m_error;
};
