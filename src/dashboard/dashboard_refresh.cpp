#include "dashboard/dashboard_refresh.h"

#include "dashboard/demo_data.h"
#include "dashboard/late_stores.h"
#include "dashboard/ordered_fetch.h"
#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/server_api.h"

#include <QDir>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QStringList LateLines(MemTable &stores)
{
    QStringList lines;
    if (stores.fieldIndex(u"Late Minutes"_s) < 0)
        return lines;
    const bool hasShortName = stores.fieldIndex(u"Short Name"_s) >= 0;
    const bool hasCode = stores.fieldIndex(u"Code"_s) >= 0;
    for (stores.first(); !stores.eof(); stores.next()) {
        const std::optional<QString> duration = LateTimeText(stores.text(u"Late Minutes"_s));
        if (!duration)
            continue;
        lines << LateStoreLine(hasShortName ? stores.text(u"Short Name"_s) : QString(),
                               hasCode ? stores.text(u"Code"_s) : QString(), *duration);
    }
    stores.first();
    return lines;
}

} // namespace

TdcDashboardRefresh::TdcDashboardRefresh(RestClient &client, Options options, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_options(std::move(options))
    , m_context(new QObject(this))
{
}

// The fetches and the demo timer are children of m_context, which goes with this object:
// their requests are abandoned and their callbacks never run.
TdcDashboardRefresh::~TdcDashboardRefresh() = default;

QStringList TdcDashboardRefresh::DemoPanelList()
{
    return {u"Hourly Sales"_s,         u"Hourly Sales Line Graph"_s,    u"Hourly Labor Costs"_s,
            u"Labor Costs Line Graph"_s, u"Hourly Order Count"_s,       u"Sales Chart - Week to Date"_s,
            u"Hourly Sales Bar Chart"_s, u"Product Sales by Category"_s};
}

void TdcDashboardRefresh::start()
{
    if (m_started || m_ended)
        return;
    m_started = true;
    if (m_options.mode == Mode::Demo) {
        QTimer::singleShot(0, m_context, [this] { RunDemo(); });
        return;
    }
    // Whatever the panel list says first (an error, or no panels) ends the refresh before
    // the store list counts.
    m_lists = new TdcOrderedFetch(m_client, {ServerApi::UserReportList(m_options.userId), ServerApi::StoreShortList()},
                                  std::min(2, m_options.maxInFlight), m_context);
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

void TdcDashboardRefresh::cancel()
{
    if (m_ended)
        return;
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

template <typename Step>
bool TdcDashboardRefresh::Run(Step step)
{
    if (m_ended)
        return false;
    bool goOn = false;
    try {
        goOn = step();
    } catch (const std::exception &error) {
        End(QString::fromUtf8(error.what()));
    } catch (...) {
        End(u"An unexpected error occurred."_s);
    }
    if (!m_ended)
        return goOn;
    // Outside the try: what onFinished throws is the caller's, not this refresh's.
    if (m_endPending) {
        m_endPending = false;
        if (onFinished)
            onFinished(m_error);
    }
    return false;
}

void TdcDashboardRefresh::End(const QString &sError)
{
    if (m_ended)
        return;
    cancel();
    m_error = sError;
    m_endPending = true;
}

bool TdcDashboardRefresh::PanelListArrived(const RestReply &reply)
{
    if (reply.statusCode != 200) {
        End();
        return false;
    }
    // Text that is not JSON is an unreadable reply and ends the refresh with its reason;
    // JSON of another shape is an empty list.
    TdcRefreshPanelList list{PanelListFromReply(parseJson(reply.body)), reply.body};
    m_panels = list.lines;
    if (onPanelList)
        onPanelList(list);
    if (m_ended)
        return false;
    if (m_panels.isEmpty()) {
        End();
        return false;
    }
    return true;
}

bool TdcDashboardRefresh::StoresArrived(const RestReply &reply)
{
    if (reply.statusCode != 200) {
        End();
        return false;
    }
    TdcRefreshStores stores;
    // Not JSON, or rows without "Code" and "Short Name": an unreadable reply.
    const bool any = StoreListFromReply(parseJson(reply.body), stores.table);
    stores.lateLines = LateLines(stores.table);
    stores.raw = reply.body;
    if (onStores)
        onStores(stores);
    if (m_ended)
        return false;
    if (!any) {
        End();
        return false;
    }
    FetchReports();
    return true;
}

void TdcDashboardRefresh::FetchReports()
{
    QList<RestRequest> requests;
    requests.reserve(m_panels.size());
    for (int i = 0; i < m_panels.size(); ++i)
        requests.append(ServerApi::Reports(i, m_options.businessDay));
    m_reports = new TdcOrderedFetch(m_client, std::move(requests), m_options.maxInFlight, m_context);
    m_reports->start(
        [this](int index, const TdcOrderedFetch::Outcome &outcome) {
            return Run([&] {
                if (!outcome.ok)
                    throw TransportError(outcome.error);
                ReportArrived(index, outcome.reply);
                return true;
            });
        },
        [this] {
            Run([this] {
                End();
                return false;
            });
        });
}

void TdcDashboardRefresh::ReportArrived(int index, const RestReply &reply)
{
    if (reply.statusCode != 200)
        return;
    TdcRefreshReport report;
    report.index = index;
    report.line = m_panels.value(index);
    report.raw = reply.body;
    JsonValue json;
    try {
        json = parseJson(reply.body);
    } catch (const JsonError &error) {
        // The panel list line names the panel the server failed to describe.
        report.title = report.line.section(u'(', 0, 0).trimmed();
        report.reason = QString::fromUtf8(error.what());
        if (onReport)
            onReport(report);
        return;
    }
    TdcReportData data;
    try {
        data.LoadFromReply(json);
    } catch (const JsonError &) {
        // JSON, but not a report: the panel is left out.
        return;
    }
    report.data = std::move(data);
    if (onReport)
        onReport(report);
}

void TdcDashboardRefresh::RunDemo()
{
    // Local files are quick: the whole page in one turn, with no paint between panels.
    while (Run([this] { return ReadDemoStep(); })) {
    }
}

bool TdcDashboardRefresh::ReadDemoStep()
{
    const QDir folder(m_options.demoDataPath);
    if (m_demoNext == -2) {
        m_panels = DemoPanelList();
        if (onPanelList)
            onPanelList(TdcRefreshPanelList{m_panels, {}});
    } else if (m_demoNext == -1) {
        EnsureDemoData(m_options.demoDataPath);
        TdcRefreshStores stores;
        stores.table.loadImageFile(folder.filePath(u"StoreList.tb"_s));
        if (onStores)
            onStores(stores);
    } else if (m_demoNext < m_panels.size()) {
        TdcRefreshReport report;
        report.index = m_demoNext;
        report.line = m_panels[m_demoNext];
        TdcReportData data;
        data.LoadFromFile(folder.filePath(u"ReportPanel"_s + QString::number(m_demoNext)));
        report.data = std::move(data);
        if (onReport)
            onReport(report);
    } else {
        End();
        return false;
    }
    ++m_demoNext;
    return true;
}
