/*
 * Runs one refresh of the dashboard as a chain of steps: the panel list, the store list, then one
 * report per panel line, read from the server or from local demo files. Free functions turn reply
 * bodies into lists, reports and lateness, and the class decides when each result is handed on
 * through its callbacks. Every step runs inside Run, which turns exceptions into an end of the
 * refresh and is the place where onFinished is called. A callback may cancel the refresh, so
 * m_ended is tested again after the callbacks that more work follows. With a to-date comparison,
 * reports wait in m_held until the hourly panels have settled the common cut-off hour.
 */
#include "dashboard/dashboard_refresh.h"

#include "dashboard/demo_data.h"
#include "dashboard/late_stores.h"
#include "dashboard/ordered_fetch.h"
#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/data_services.h"
#include "service/server_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The late stores of the list, in list order, and the codes of those it reports on time.
void ReadLateness(MemTable &stores, TdcRefreshStores &into)
{
    // A list without this column says nothing about lateness: both result lists stay empty and the
    // table's record is not moved.
    if (stores.fieldIndex(u"Late Minutes"_s) < 0)
        return;
    const bool hasShortName = stores.fieldIndex(u"Short Name"_s) >= 0;
    const bool hasCode = stores.fieldIndex(u"Code"_s) >= 0;
    for (stores.first(); !stores.eof(); stores.next()) {
        const QString lateMinutes = stores.text(u"Late Minutes"_s);
        const QString code = hasCode ? stores.text(u"Code"_s) : QString();
        const std::optional<QString> duration = LateTimeText(lateMinutes);
        // A row without a duration is not late, but it counts as on time only if ReportsOnTime
        // agrees; the other rows land in neither list.
        if (!duration) {
            if (ReportsOnTime(lateMinutes))
                into.onTimeCodes.append(code);
            continue;
        }
        TdcLateStore store;
        store.Code = code;
        store.ShortName = hasShortName ? stores.text(u"Short Name"_s) : QString();
        // Relies on LateStoreSentence giving a sentence for each text that LateTimeText gave a
        // duration for.
        store.Line = *LateStoreSentence(store.ShortName, store.Code, lateMinutes);
        store.Minutes = lateMinutes.trimmed().toLongLong();
        into.lateStores.append(std::move(store));
    }
    // The loop leaves the table past its last row; whoever receives it starts at the first one
    // again.
    stores.first();
}

} // namespace

// A JsonError from the parser passes through to the caller; in a refresh Run catches it.
TdcRefreshPanelList ReadPanelListReply(const QByteArray &body)
{
    // Text that is not JSON is an unreadable reply; JSON of another shape is an empty list.
    return TdcRefreshPanelList{PanelListFromReply(parseJson(body)), body};
}

// Fills lateLines from lateStores in the same order, so that entry n of one belongs to entry n of
// the other. The fetched flag is left to the caller, as the body alone does not tell where it came
// from. anyStore may be null.
TdcRefreshStores ReadStoreListReply(const QByteArray &body, bool *anyStore)
{
    TdcRefreshStores stores;
    const bool any = StoreListFromReply(parseJson(body), stores.table);
    ReadLateness(stores.table, stores);
    for (const TdcLateStore &store : std::as_const(stores.lateStores))
        stores.lateLines.append(store.Line);
    stores.raw = body;
    if (anyStore)
        *anyStore = any;
    return stores;
}

// Has three results: a report with data; a report without data but with title and reason, when the
// body is not JSON; and nothing, when the JSON is no report. Callers must therefore test both the
// optional and its data. Parsing and loading have a try each because the same exception type leads
// to different results.
std::optional<TdcRefreshReport> ReadReportReply(int index, const QString &line, const QByteArray &body)
{
    TdcRefreshReport report;
    report.index = index;
    report.line = line;
    report.raw = body;
    JsonValue json;
    try {
        json = parseJson(body);
    } catch (const JsonError &error) {
        // The panel list line names the panel the server failed to describe.
        report.title = PanelTypeOfLine(line);
        report.reason = QString::fromUtf8(error.what());
        return report;
    }
    TdcReportData data;
    try {
        data.LoadFromReply(json);
    } catch (const JsonError &) {
        // JSON, but not a report: the panel is left out.
        return std::nullopt;
    }
    report.data = std::move(data);
    return report;
}

// Decides whether a second request is sent for a line. Grids qualify by type alone, charts only
// while they name few enough stores.
bool PanelLineCompares(const QString &line)
{
    static const QStringList grids{u"Hourly Sales"_s,
                                   u"Hourly Labor Costs"_s,
                                   u"Hourly Order Count"_s,
                                   u"Sales Detail - Yesterday"_s,
                                   u"Sales Detail - Week to Date"_s,
                                   u"Sales Detail - Month to Date"_s};
    static const QStringList charts{u"Hourly Sales Line Graph"_s, u"Labor Costs Line Graph"_s,
                                    u"Hourly Sales Bar Chart"_s};
    const QString type = PanelTypeOfLine(line);
    if (grids.contains(type))
        return true;
    if (!charts.contains(type))
        return false;
    // Takes what stands between the first "(" and the next ")". For "Hourly Sales Bar
    // Chart(12,15)" that is "12,15", so two codes are counted; a line without parentheses counts
    // none.
    const QString codes = line.section(u'(', 1).section(u')', 0, 0);
    return codes.split(u',', Qt::SkipEmptyParts).size() <= kChartComparesAtMost;
}

// Cuts the line at its first "(": "Hourly Sales (12,15)" gives "Hourly Sales". The result is
// matched exactly against the type lists here, hence the trim.
QString PanelTypeOfLine(const QString &line)
{
    return line.section(u'(', 0, 0).trimmed();
}

bool IsHourlyPanelType(const QString &sType)
{
    static const QStringList hourly{u"Hourly Sales"_s,           u"Hourly Labor Costs"_s,    u"Hourly Order Count"_s,
                                    u"Hourly Sales Line Graph"_s, u"Labor Costs Line Graph"_s, u"Hourly Sales Bar Chart"_s};
    return hourly.contains(sType);
}

// Returns -1 when the report is not hourly, has neither hour column or holds no usable hour. As
// LineSettled takes the maximum, -1 cannot lower a cut-off found before.
int LatestHourOf(const TdcReportData &data)
{
    if (!IsHourlyPanelType(data.ReportName()))
        return -1;
    MemTable table = data.Table(); // shares the rows; walks its own record
    const QString field = table.fieldIndex(u"Order Hour"_s) >= 0 ? u"Order Hour"_s : u"Work Hour"_s;
    if (table.fieldIndex(field) < 0)
        return -1;
    int latest = -1;
    for (table.first(); !table.eof(); table.next()) {
        bool ok = false;
        // Hours are whole numbers from 0 to 99, so 25 counts while 13.5 is passed over.
        const double hour = table.text(field).trimmed().toDouble(&ok);
        // An hour the builders refuse makes its panel say so; it moves no cut-off.
        if (ok && hour >= 0 && hour <= 99 && hour == int(hour))
            latest = std::max(latest, int(hour));
    }
    return latest;
}

bool MeansServerUnreachable(const QString &transportError)
{
    // The transport's own texts for failures that waiting does not mend; every other
    // failure comes from the connection itself (libcurl's words) or is a time-out.
    static const QStringList lasting{
        u"The server's certificate"_s, u"No secure connection"_s,    u"The trusted certificates"_s,
        u"The CA file"_s,              u"The server's reply is larger"_s, u"A redirect"_s,
        u"Out of memory"_s,            u"The HTTP library"_s,       u"The request was cancelled"_s,
    };
    if (transportError.isEmpty())
        return false;
    // Matches by the start of the text, since details may follow it. A text that is not listed
    // counts as unreachable, so a new lasting failure of the transport needs its opening words
    // added above.
    return std::none_of(lasting.begin(), lasting.end(),
                        [&](const QString &start) { return transportError.startsWith(start); });
}

// The two constructors differ only in how m_send sends a request. m_context is the parent of the
// fetches and the receiver of the demo timer, so that cancel can drop them together.
TdcDashboardRefresh::TdcDashboardRefresh(RestClient &client, Options options, QObject *parent)
    : QObject(parent)
    , m_send(TdcOrderedFetch::ClientSender(client))
    , m_options(std::move(options))
    , m_context(new QObject(this))
{
}

TdcDashboardRefresh::TdcDashboardRefresh(TdcDataServices &session, Options options, QObject *parent)
    : QObject(parent)
    , m_send([&session](const RestRequest &request, QObject *context, std::function<void(const RestReply &)> done,
                        std::function<void(const QString &)> failed) {
        // The session is held by reference and must outlive the sending of this refresh's
        // requests.
        session.ExecuteInSession(request, context, std::move(done), std::move(failed));
    })
    , m_options(std::move(options))
    , m_context(new QObject(this))
{
}

// The fetches and the demo timer are children of m_context, which goes with this object:
// their requests are abandoned and their callbacks never run.
TdcDashboardRefresh::~TdcDashboardRefresh() = default;

// The position in this list is also the number in the file name: index 2, "Hourly Labor Costs", is
// read from ReportPanel2. Reordering the list means renumbering the files.
QStringList TdcDashboardRefresh::DemoPanelList()
{
    return {u"Hourly Sales"_s,         u"Hourly Sales Line Graph"_s,    u"Hourly Labor Costs"_s,
            u"Labor Costs Line Graph"_s, u"Hourly Order Count"_s,       u"Sales Chart - Week to Date"_s,
            u"Hourly Sales Bar Chart"_s, u"Product Sales by Category"_s};
}

void TdcDashboardRefresh::start()
{
    // An object serves one refresh: a second start, or a start after cancel, does nothing.
    if (m_started || m_ended)
        return;
    m_started = true;
    if (m_options.mode == Mode::Demo) {
        // Deferred to the event loop, so that no demo callback runs while the caller is still
        // inside start.
        QTimer::singleShot(0, m_context, [this] { RunDemo(); });
        return;
    }
    // Whatever the panel list says first (an error, or no panels) ends the refresh before
    // the store list counts.
    m_lists = new TdcOrderedFetch(m_send, {ServerApi::UserReportList(m_options.userId), ServerApi::StoreShortList()},
                                  std::min(2, m_options.maxInFlight), m_context);
    // Index 0 is the panel list because it is the first request above. A transport failure is
    // thrown so that Run ends the refresh with its text. No completion handler is needed, as
    // StoresArrived itself starts the report fetch.
    m_lists->start(
        [this](int index, const TdcOrderedFetch::Outcome &outcome) {
            return Run([&] {
                if (!outcome.ok)
                    throw TransportError(outcome.error);
                return index == 0 ? PanelListArrived(outcome.reply) : StoresArrived(outcome.reply);
            });
        },
        {});
}

// Ends the refresh silently: m_endPending is not set here, so a cancel from outside or from a
// callback brings no onFinished.
void TdcDashboardRefresh::cancel()
{
    if (m_ended)
        return;
    // Set before anything is torn down, so that a step still on the stack sees it and Run refuses
    // further ones.
    m_ended = true;
    // We may be inside a callback of a fetch: stopped, it consumes nothing more, and it
    // goes with its context on the next turn.
    for (TdcOrderedFetch *fetch : {m_lists, m_reports})
        if (fetch)
            fetch->stop();
    m_lists = m_reports = nullptr;
    m_context->deleteLater();
    m_context = nullptr;
}

// The gate for each step. Returns the step's own answer while the refresh goes on, and false once
// it has ended. End only marks the end as pending; it is reported here, after the step has
// unwound, so code that calls End must run inside a step.
template <typename Step>
bool TdcDashboardRefresh::Run(Step step)
{
    if (m_ended)
        return false;
    bool goOn = false;
    try {
        goOn = step();
    } catch (const TransportError &error) {
        // Keeps a failure of the connection apart from other errors, which end the refresh with a
        // text as well.
        m_transportFailed = true;
        End(QString::fromUtf8(error.what()));
    } catch (const std::exception &error) {
        End(QString::fromUtf8(error.what()));
    } catch (...) {
        End(QCoreApplication::translate("TdcDashboardRefresh", "An unexpected error occurred."));
    }
    if (!m_ended)
        return goOn;
    // Outside the try: what onFinished throws is the caller's, not this refresh's.
    if (m_endPending) {
        // Cleared before the call, so that the end is reported once.
        m_endPending = false;
        if (onFinished)
            onFinished(m_error);
    }
    return false;
}

// Must release the held reports before cancel, because ReleaseHeld stops as soon as m_ended is
// set.
void TdcDashboardRefresh::End(const QString &sError)
{
    if (m_ended)
        return;
    // What came before the end is handed on, cut off where the reports that came say.
    m_hourlyOut.clear();
    ReleaseHeld();
    // A receiver of a held report may have cancelled; that end stays silent and no error is
    // recorded.
    if (m_ended)
        return;
    cancel();
    m_error = sError;
    m_endPending = true;
}

// Accepts status 200 only; another status ends the whole refresh, as no page can be made without
// both lists. A 401 is also noted as a refused session. sList arrives translated, since it becomes
// part of the message.
bool TdcDashboardRefresh::ListAnswered(const RestReply &reply, const QString &sList)
{
    if (reply.statusCode == 200)
        return true;
    m_sessionRefused = reply.statusCode == 401;
    m_serverError = ServerApi::StatusLine(reply);
    End(QCoreApplication::translate("TdcDashboardRefresh", "The server answered the %1 with an error: %2").arg(sList, m_serverError));
    return false;
}

bool TdcDashboardRefresh::PanelListArrived(const RestReply &reply)
{
    if (!ListAnswered(reply, QCoreApplication::translate("TdcDashboardRefresh", "panel list")))
        return false;
    // Text that is not JSON is an unreadable reply and ends the refresh with its reason.
    const TdcRefreshPanelList list = ReadPanelListReply(reply.body);
    m_panels = list.lines;
    if (onPanelList)
        onPanelList(list);
    if (m_ended)
        return false;
    // No panels is a regular end without an error text; the store list is then not looked at.
    if (m_panels.isEmpty()) {
        End();
        return false;
    }
    return true;
}

bool TdcDashboardRefresh::StoresArrived(const RestReply &reply)
{
    if (!ListAnswered(reply, QCoreApplication::translate("TdcDashboardRefresh", "store list")))
        return false;
    // Not JSON, or rows without "Code" and "Short Name": an unreadable reply.
    bool any = false;
    TdcRefreshStores stores = ReadStoreListReply(reply.body, &any);
    stores.fetched = true;
    if (onStores)
        onStores(stores);
    if (m_ended)
        return false;
    // Without a store no reports are requested, and the refresh ends without an error text.
    if (!any) {
        End();
        return false;
    }
    FetchReports();
    return true;
}

// Builds requests and m_slots in step, since replies come back by slot and not by panel. If panel
// 0 compares and panel 1 does not, the slots are {0, false}, {0, true}, {1, false}. A comparison
// must directly follow its own panel, because the reply handler looks only at the next slot.
void TdcDashboardRefresh::FetchReports()
{
    QList<RestRequest> requests;
    requests.reserve(m_panels.size());
    m_slots.clear();
    int maxInFlight = m_options.maxInFlight;
    for (int i = 0; i < m_panels.size(); ++i) {
        requests.append(ServerApi::Reports(i, m_options.businessDay));
        m_slots.append({i, false});
        // Marks the lines whose latest hour must be known before a to-date comparison can be cut
        // off.
        if (m_options.comparison.toDate && IsHourlyPanelType(PanelTypeOfLine(m_panels[i])))
            m_hourlyOut.insert(i);
        if (m_options.comparison.IsOn() && PanelLineCompares(m_panels[i])) {
            requests.append(ServerApi::Reports(i, ComparisonOf(i).day));
            m_slots.append({i, true});
        }
    }
    // A panel and its comparison go out together: the comparison costs no extra wave.
    if (m_options.comparison.IsOn())
        maxInFlight *= 2;
    m_reports = new TdcOrderedFetch(m_send, std::move(requests), maxInFlight, m_context);
    m_reports->start(
        [this](int slot, const TdcOrderedFetch::Outcome &outcome) {
            return Run([&] {
                const auto [index, isComparison] = m_slots.value(slot);
                if (isComparison) {
                    // A comparison that does not come costs the comparison only.
                    ComparisonArrived(index, outcome.ok ? &outcome.reply : nullptr);
                    return true;
                }
                if (!outcome.ok)
                    throw TransportError(outcome.error);
                // In the example of slots above, slot 0 is parked in m_waiting until slot 1 brings
                // its comparison, while slot 2 goes straight to ReportArrived.
                if (slot + 1 < m_slots.size() && m_slots[slot + 1].second)
                    m_waiting = outcome.reply; // handed on with its comparison
                else
                    ReportArrived(index, outcome.reply);
                return true;
            });
        },
        [this] {
            // Goes through Run because End by itself does not call onFinished.
            Run([this] {
                End();
                return false;
            });
        });
}

// Whatever the reply holds, the line must reach LineSettled, here or through HandOn and
// HandOnRefused. An hourly line left unsettled would hold back the reports until the refresh ends.
void TdcDashboardRefresh::ReportArrived(int index, const RestReply &reply)
{
    if (reply.statusCode != 200) {
        HandOnRefused(index, reply.statusCode);
        return;
    }
    std::optional<TdcRefreshReport> report = ReadReportReply(index, m_panels.value(index), reply.body);
    if (report)
        HandOn(std::move(*report));
    else
        LineSettled(index, std::nullopt);
}

TdcComparison TdcDashboardRefresh::ComparisonOf(int index) const
{
    return m_options.comparison.ForPanel(PanelTypeOfLine(m_panels.value(index)));
}

void TdcDashboardRefresh::HandOn(TdcRefreshReport report)
{
    const int index = report.index;
    // Settling comes first: if this is the last hourly line, the earlier reports go out before
    // this one and the panel order holds. Say panels 0 and 2 are hourly with latest hours 13 and
    // 14: 0 and 1 are held, then 2 sets the cut-off to 14 and 0, 1, 2 follow in order.
    LineSettled(index, report.data);
    if (m_ended)
        return;
    if (!m_hourlyOut.isEmpty()) {
        m_held.append(std::move(report));
        return;
    }
    // Set only now, when no hourly line is out and m_cutHour can no longer rise.
    if (report.comparison)
        report.comparison->how.SetCutOff(m_cutHour);
    if (onReport)
        onReport(report);
}

void TdcDashboardRefresh::HandOnRefused(int index, int statusCode)
{
    // Once a reply has been refused with 401 this stays true, whatever later replies say.
    m_sessionRefused = m_sessionRefused || statusCode == 401;
    LineSettled(index, std::nullopt);
    if (m_ended)
        return;
    // A refusal waits in the same queue as the reports, so that it keeps its place among the
    // panels.
    if (!m_hourlyOut.isEmpty())
        m_held.append(std::pair{index, statusCode});
    else if (onReportRefused)
        onReportRefused(index, statusCode);
}

void TdcDashboardRefresh::LineSettled(int index, const std::optional<TdcReportData> &data)
{
    // Lines that are not hourly, or are settled already, are not in the set and change nothing.
    if (!m_hourlyOut.remove(index))
        return;
    if (data)
        m_cutHour = std::max(m_cutHour, LatestHourOf(*data));
    if (m_hourlyOut.isEmpty())
        ReleaseHeld();
}

void TdcDashboardRefresh::ReleaseHeld()
{
    // Each entry leaves the queue before its callback runs, and m_ended is read again for each
    // one, as a receiver may cancel halfway.
    while (!m_held.isEmpty() && !m_ended) {
        auto next = m_held.takeFirst();
        if (auto *report = std::get_if<TdcRefreshReport>(&next)) {
            if (report->comparison)
                report->comparison->how.SetCutOff(m_cutHour);
            if (onReport)
                onReport(*report);
        } else if (onReportRefused) {
            const auto [index, statusCode] = std::get<std::pair<int, int>>(next);
            onReportRefused(index, statusCode);
        }
    }
}

// Completes the report parked in m_waiting. A null reply means that the comparison request failed
// in transport.
void TdcDashboardRefresh::ComparisonArrived(int index, const RestReply *reply)
{
    if (!m_waiting)
        return;
    const RestReply own = *std::exchange(m_waiting, std::nullopt);
    if (own.statusCode != 200) {
        HandOnRefused(index, own.statusCode);
        return;
    }
    std::optional<TdcRefreshReport> report = ReadReportReply(index, m_panels.value(index), own.body);
    if (!report) {
        LineSettled(index, std::nullopt);
        return;
    }
    // Attached even when the other day's data is missing or unreadable: the receiver then finds
    // how the panel compares, but no data to compare with.
    TdcRefreshComparison comparison;
    comparison.how = ComparisonOf(index);
    if (reply && reply->statusCode == 200) {
        const std::optional<TdcRefreshReport> other = ReadReportReply(index, m_panels.value(index), reply->body);
        if (other && other->data) {
            comparison.raw = reply->body;
            comparison.data = other->data;
        }
    }
    report->comparison = std::move(comparison);
    HandOn(std::move(*report));
}

void TdcDashboardRefresh::RunDemo()
{
    // Local files are quick: the page in two turns, with no paint between panels but one
    // after the first, so that a start shows its first screen before the charts below it
    // are made.
    while (Run([this] { return ReadDemoStep(); })) {
        // The first turn does the two lists and panel 0, which moves m_demoNext to 1. The next
        // turn goes on from there to the end, so this pause happens once.
        if (m_demoNext == 1) {
            QTimer::singleShot(0, m_context, [this] { RunDemo(); });
            return;
        }
    }
}

std::optional<TdcRefreshComparison> TdcDashboardRefresh::ReadDemoComparison(int index) const
{
    if (!m_options.comparison.IsOn() || !PanelLineCompares(m_panels.value(index)))
        return std::nullopt;
    // The demo day's own files, and beside them the same panels a week and a year before.
    TdcRefreshComparison comparison;
    comparison.how = ComparisonOf(index);
    // The demo has no month to date, and keeps one week's and one year's files.
    const int daysBefore = int(comparison.how.day.daysTo(m_options.businessDay));
    const QString path =
        comparison.how.monthToDate ? QString() : DemoComparisonPath(m_options.demoDataPath, index, daysBefore);
    // With no file for this comparison, it is returned without data, as for a server reply that
    // did not come.
    if (!path.isEmpty()) {
        TdcReportData data;
        data.LoadFromFile(path);
        comparison.data = std::move(data);
    }
    return comparison;
}

// m_demoNext is the step: -2 the panel list, -1 the store list, from 0 on the panel of that index,
// and past the last panel the end.
bool TdcDashboardRefresh::ReadDemoStep()
{
    const QDir folder(m_options.demoDataPath);
    if (m_demoNext == -2) {
        m_panels = DemoPanelList();
        for (int i = 0; m_options.comparison.toDate && i < m_panels.size(); ++i)
            if (IsHourlyPanelType(PanelTypeOfLine(m_panels[i])))
                m_hourlyOut.insert(i);
        if (onPanelList)
            onPanelList(TdcRefreshPanelList{m_panels, {}});
    } else if (m_demoNext == -1) {
        EnsureDemoData(m_options.demoDataPath);
        TdcRefreshStores stores;
        stores.table.loadImageFile(folder.filePath(u"StoreList.tb"_s));
        stores.fetched = true;
        if (onStores)
            onStores(stores);
    } else if (m_demoNext < m_panels.size()) {
        TdcRefreshReport report;
        report.index = m_demoNext;
        report.line = m_panels[m_demoNext];
        TdcReportData data;
        data.LoadFromFile(folder.filePath(u"ReportPanel"_s + QString::number(m_demoNext)));
        report.data = std::move(data);
        report.comparison = ReadDemoComparison(m_demoNext);
        // Takes the same way as a server report, so holding back and the cut-off hour work alike
        // in the demo.
        HandOn(std::move(report));
    } else {
        End();
        return false;
    }
    // Not reached when a step throws, which ends the refresh in Run.
    ++m_demoNext;
    return true;
}
