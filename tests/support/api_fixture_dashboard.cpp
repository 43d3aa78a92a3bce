/*
 * Answers the panel list, store list and report routes from one State, which the setters fill on
 * the test's side and the route handlers read under its mutex. A report request looks for a reply
 * set for its number and day, then one set for its number, and otherwise takes that line of the
 * panel text, splits it into type and store codes and builds rows for the type. The figures come
 * from hashes of codes and salts, so a repeated request gets the same numbers. Each answer passes
 * through the delay sum before it leaves.
 */
#include "api_fixture_dashboard.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

using namespace Qt::StringLiterals;

struct DashboardApiFixture::State
{
    // Guards all the members below; it is not recursive, so a method that holds it must not call a
    // setter that takes it.
    std::mutex mutex;
    // An entry without text still has a route, which sends null, and the report route skips it.
    QHash<QString, std::optional<QString>> panels;          // by user id
    QHash<QString, TestApiServer::Response> panelReplies;   // by user id
    // Three stores to begin with, so the store route has an answer before a test sets its own.
    QList<FixtureStore> stores = DashboardApiFixture::company(3);
    std::optional<TestApiServer::Response> storeReply;
    QHash<int, TestApiServer::Response> reportReplies;
    QHash<QString, TestApiServer::Response> dayReplies; // by "<number>/<business day>"
    QHash<QByteArray, std::chrono::milliseconds> routeDelays;
    QHash<int, std::chrono::milliseconds> reportDelays;

    // The caller must hold the mutex, as the delay maps are read here. Delays add up: a reply with
    // 20 ms of its own, on a route with 100 ms and for a report with 50 ms, leaves after 170 ms. A
    // report of -1 means the route has no report number and only the route's delay counts.
    TestApiServer::Response delayed(TestApiServer::Response response, const QByteArray &path, int report = -1)
    {
        std::chrono::milliseconds delay = routeDelays.value(path, std::chrono::milliseconds(0));
        if (report >= 0)
            delay += reportDelays.value(report, std::chrono::milliseconds(0));
        if (delay.count() > 0)
            response.delay += delay;
        return response;
    }
};

namespace {

// Deterministic, plausible figures: a few thousand a store, more at lunch and dinner.
double Figure(const QString &key, int salt, double scale)
{
    // The salt goes into the seed, so one key gives unrelated figures for different columns. The
    // remainder is 0 to 99999, which keeps the result from 0 up to but not including scale: a
    // remainder of 25000 with scale 900 gives 225.
    const size_t h = qHash(key, size_t(salt) * 2654435761u);
    return double(h % 100000) / 100000.0 * scale;
}

// Rounds to whole cents: 12.346 becomes 1234.6, then 1235, then 12.35.
double Money(double value)
{
    return double(qRound64(value * 100)) / 100;
}

const QStringList &Categories()
{
    static const QStringList names{u"Appetizers"_s, u"Entrees"_s, u"Desserts"_s, u"Beverages"_s, u"Bar"_s};
    return names;
}

// The panel name picks the members of the rows, by full name or by prefix. A name that matches no
// branch gives an empty array, so its report is still a valid reply without data.
QJsonArray Rows(const QString &name, const QStringList &codes)
{
    QJsonArray rows;
    // Fifteen rows a store, for hours 11 to 25; the hour counts on past 23 instead of wrapping to
    // 0.
    const auto hourly = [&](const QString &hourField, const QString &valueField, double scale, bool whole) {
        for (const QString &code : codes) {
            for (int hour = 11; hour <= 25; ++hour) {
                const double peak = (hour == 12 || hour == 13 || hour == 18 || hour == 19) ? 2.5 : 1.0;
                // The hour is the salt, so sales and labor of one store and hour share the same
                // fraction: 360 of 900 in sales goes with 100 of 250 in labor. The peak factor
                // comes after scaling, so a peak hour of sales can reach almost 2250.
                const double value = Figure(code, hour, scale) * peak;
                rows.append(QJsonObject{{u"Store Code"_s, code},
                                        {hourField, hour},
                                        {valueField, whole ? double(qRound(value)) : Money(value)}});
            }
        }
    };
    if (name == u"Hourly Sales" || name == u"Hourly Sales Line Graph" || name == u"Hourly Sales Bar Chart") {
        hourly(u"Order Hour"_s, u"Net Sales"_s, 900, false);
    } else if (name == u"Hourly Labor Costs" || name == u"Labor Costs Line Graph") {
        hourly(u"Work Hour"_s, u"Labor Costs"_s, 250, false);
    } else if (name == u"Hourly Order Count") {
        hourly(u"Order Hour"_s, u"Order Count"_s, 60, true);
    } else if (name.startsWith(u"Sales Detail - ")) {
        // Each column needs a salt of its own; with a shared one, all columns of a store would
        // rise and fall together.
        for (const QString &code : codes)
            rows.append(QJsonObject{{u"Store Code"_s, code},
                                    {u"Net Sales"_s, Money(Figure(code, 1, 1500000))},
                                    {u"Order Count"_s, qRound(Figure(code, 2, 40000))},
                                    {u"Voids"_s, qRound(Figure(code, 3, 300))},
                                    {u"Discounts"_s, Money(Figure(code, 4, 20000))}});
    } else if (name.startsWith(u"Historic Data - ")) {
        for (const QString &code : codes)
            rows.append(QJsonObject{{u"Store Code"_s, code},
                                    {u"LW Sales"_s, Money(Figure(code, 5, 400000))},
                                    {u"LY Sales"_s, Money(Figure(code, 6, 400000))},
                                    {u"LW Count"_s, qRound(Figure(code, 7, 9000))},
                                    {u"LY Count"_s, qRound(Figure(code, 8, 9000))}});
    } else if (name == u"Product Sales by Category") {
        // This panel covers one store, so codes after the first are ignored. With no codes at all
        // the key is the category alone and the five rows are still made.
        const QString code = codes.value(0);
        for (const QString &category : Categories())
            rows.append(QJsonObject{{u"Category"_s, category},
                                    {u"Yesterday"_s, Money(Figure(code + category, 9, 8000))},
                                    {u"LW Sales"_s, Money(Figure(code + category, 10, 50000))},
                                    {u"LM Sales"_s, Money(Figure(code + category, 11, 200000))}});
    } else if (name.startsWith(u"Sales Chart - ")) {
        for (const QString &code : codes)
            rows.append(QJsonObject{{u"Store Code"_s, code}, {u"Net Sales"_s, Money(Figure(code, 12, 300000))}});
    } else if (name == u"Category Sales Chart") {
        for (const QString &code : codes)
            for (const QString &category : Categories())
                rows.append(QJsonObject{{u"Store Code"_s, code},
                                        {u"Category"_s, category},
                                        {u"Sales"_s, Money(Figure(code + category, 13, 30000))}});
    }
    return rows;
}

// A line of the "Panels" text as the server reads it: type, then the codes in brackets.
std::pair<QString, QStringList> ParseLine(const QString &line)
{
    // "Sales Chart - Week  (S001,S002)" gives "Sales Chart - Week" and the two codes. A line
    // without a bracket is all type and has no codes.
    const qsizetype open = line.indexOf(u'(');
    if (open < 0)
        return {line.trimmed(), {}};
    // The closing bracket may be absent. Codes are not trimmed, so a blank after a comma stays
    // part of the code.
    QString inner = line.mid(open + 1);
    if (inner.endsWith(u')'))
        inner.chop(1);
    // Splitting an empty string would give one empty code, so "()" is turned into an empty list
    // first.
    return {line.left(open).trimmed(), inner.isEmpty() ? QStringList() : inner.split(u',')};
}

QStringList Lines(const QString &text)
{
    QString normal = text;
    // The pair has to go first: replacing the single carriage return before it would make two line
    // ends out of one and shift every later report number.
    normal.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    // Only one final line end is dropped. Blank lines elsewhere stay, because a line's position is
    // its report number.
    if (normal.endsWith(u'\n'))
        normal.chop(1);
    return normal.isEmpty() ? QStringList() : normal.split(u'\n');
}

} // namespace

DashboardApiFixture::DashboardApiFixture(TestApiServer &server)
    : m_state(std::make_shared<State>())
    , m_server(server)
{
    // The handlers capture this pointer and not the fixture, so the state lives as long as a
    // handler that uses it.
    const std::shared_ptr<State> state = m_state;
    m_server.route("GET", "/api/storeshortlist", [state](const TestApiServer::Request &) {
        std::lock_guard lock(state->mutex);
        TestApiServer::Response response =
            state->storeReply ? *state->storeReply : TestApiServer::Response::json(storeListJson(state->stores));
        return state->delayed(response, "/api/storeshortlist");
    });
    m_server.route("GET", "/api/reports", [state](const TestApiServer::Request &request) {
        // Stays -1 when the request names no report, which ends in the 404 below unless a reply
        // was set for -1. Text that is not a number becomes 0, the first line.
        int number = -1;
        QString day;
        for (const auto &[name, value] : request.queryItems()) {
            if (name == u"reportnumber")
                number = value.toInt();
            else if (name == u"businessday")
                day = value;
        }
        std::lock_guard lock(state->mutex);
        // Must match the key that setReportReply builds for a day, such as "2/2024-05-01".
        const QString dayKey = QString::number(number) + u'/' + day;
        if (state->dayReplies.contains(dayKey))
            return state->delayed(state->dayReplies.value(dayKey), "/api/reports", number);
        if (state->reportReplies.contains(number))
            return state->delayed(state->reportReplies.value(number), "/api/reports", number);
        // The report of line `number` of the one user with panels (tests sign in one user).
        QStringList lines;
        // With several users who have text, the last one in the hash's unspecified order would
        // win.
        for (const std::optional<QString> &text : std::as_const(state->panels))
            if (text)
                lines = Lines(*text);
        // Numbers start at 0: a text of two lines has reports 0 and 1, and 2 gets the 404.
        if (number < 0 || number >= lines.size())
            return state->delayed(TestApiServer::Response::json(R"({"message":"No such report."})", 404),
                                  "/api/reports", number);
        const auto [type, codes] = ParseLine(lines.at(number));
        return state->delayed(TestApiServer::Response::json(reportJson(type, number, codes)), "/api/reports", number);
    });
}

DashboardApiFixture::~DashboardApiFixture() = default;

void DashboardApiFixture::setPanels(const QString &userId, const std::optional<QString> &panelsText)
{
    {
        // The text is stored before the route exists, so its first request finds it, and the lock
        // is released before the server is called.
        std::lock_guard lock(m_state->mutex);
        m_state->panels.insert(userId, panelsText);
    }
    const QByteArray path = "/api/userreportlist/" + userId.toUtf8();
    const std::shared_ptr<State> state = m_state;
    m_server.route("GET", path, [state, userId, path](const TestApiServer::Request &) {
        std::lock_guard lock(state->mutex);
        if (state->panelReplies.contains(userId))
            return state->delayed(state->panelReplies.value(userId), path);
        // No text is sent as null, while an empty text is sent as an empty string.
        const std::optional<QString> text = state->panels.value(userId);
        QJsonObject element{{u"id"_s, userId}, {u"Panels"_s, text ? QJsonValue(*text) : QJsonValue()}};
        return state->delayed(
            TestApiServer::Response::json(QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact)), path);
    });
}

// The reply set here keeps its precedence even if setPanels is called for the user afterwards.
void DashboardApiFixture::setPanelListReply(const QString &userId, TestApiServer::Response response)
{
    // Only setPanels adds the user's route, so an unknown user is entered without text. This comes
    // before the lock because setPanels takes the same mutex and would deadlock under it.
    if (!m_state->panels.contains(userId))
        setPanels(userId, std::nullopt);
    std::lock_guard lock(m_state->mutex);
    m_state->panelReplies.insert(userId, std::move(response));
}

void DashboardApiFixture::setStores(const QList<FixtureStore> &stores)
{
    std::lock_guard lock(m_state->mutex);
    m_state->stores = stores;
    // A reply set earlier would hide the new list, so the later of the two calls wins.
    m_state->storeReply.reset();
}

void DashboardApiFixture::setStoreListReply(TestApiServer::Response response)
{
    std::lock_guard lock(m_state->mutex);
    m_state->storeReply = std::move(response);
}

void DashboardApiFixture::setReportReply(int number, TestApiServer::Response response)
{
    std::lock_guard lock(m_state->mutex);
    m_state->reportReplies.insert(number, std::move(response));
}

void DashboardApiFixture::setReportReply(int number, const QDate &day, TestApiServer::Response response)
{
    std::lock_guard lock(m_state->mutex);
    // The day's format is that of the request's businessday value, which the handler compares as
    // text.
    m_state->dayReplies.insert(QString::number(number) + u'/' + day.toString(u"yyyy-MM-dd"), std::move(response));
}

// A second call for a path replaces its delay, and zero takes it away. The path is without the
// query.
void DashboardApiFixture::setRouteDelay(const QByteArray &path, std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_state->mutex);
    m_state->routeDelays.insert(path, delay);
}

void DashboardApiFixture::setReportDelay(int number, std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_state->mutex);
    m_state->reportDelays.insert(number, delay);
}

// Numbers are padded to three digits: 7 gives "S007", while 1000 gives "S1000". A count of zero or
// less gives an empty list.
QList<FixtureStore> DashboardApiFixture::company(int storeCount)
{
    QList<FixtureStore> stores;
    for (int i = 1; i <= storeCount; ++i)
        stores.append({u"S%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"Store %1"_s.arg(i), u"0"_s});
    return stores;
}

QByteArray DashboardApiFixture::storeListJson(const QList<FixtureStore> &stores)
{
    QJsonArray rows;
    for (const FixtureStore &store : stores) {
        // The text decides the JSON type: "" is sent as null, "15" as the number 15 and "abc" as a
        // string, so a test can also send a value of the wrong type.
        bool isNumber = false;
        const int minutes = store.lateMinutes.toInt(&isNumber);
        rows.append(QJsonObject{{u"Code"_s, store.code},
                                {u"Short Name"_s, store.shortName},
                                {u"Late Minutes"_s, store.lateMinutes.isEmpty() ? QJsonValue()
                                                    : isNumber                  ? QJsonValue(minutes)
                                                                                : QJsonValue(store.lateMinutes)}});
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

QByteArray DashboardApiFixture::reportJson(const QString &reportName, int number, const QStringList &storeCodes)
{
    const QJsonObject reply{{u"ReportNumber"_s, number},
                            {u"ReportName"_s, reportName},
                            {u"StoreOrder"_s, storeCodes.join(u',')},
                            {u"theData"_s, Rows(reportName, storeCodes)}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The last line ends in a line break too, which Lines drops again, so two definitions come back as
// two lines.
QString DashboardApiFixture::panelsText(const QStringList &definitions)
{
    QString text;
    for (const QString &line : definitions)
        text += line + u"\r\n"_s;
    return text;
}
