/*
 * Adds store and user administration to the test service, with records held in memory as JSON
 * objects. Both kinds run through the same code, which a member pointer directs to one of two
 * record tables. List, add and save routes exist from construction; the routes for a single record
 * are registered when it is inserted, whether by a request or by a test. Handlers and the
 * fixture's own accessors share one state and lock its mutex for each access to records, so a test
 * can prepare, alter or inspect data while the server is answering.
 */
#include "api_fixture_admin.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// One kind of record the service keeps: stores or users.
struct RecordKind
{
    QByteArray resource; // "/api/store"
    QStringList members; // wire layout, "id" first
    QString deleteParam;  // query member a delete must carry (the record's "Code"), or empty
    QList<QJsonObject> records;
    int nextId = 1;
};

// Starts every member of the layout with a default, 0 for id and Type and an empty string for the
// rest, so a record carries its full layout even when the caller supplies only a few fields.
QJsonObject Blank(const RecordKind &kind)
{
    QJsonObject record;
    for (const QString &member : kind.members)
        record.insert(member, member == u"id" || member == u"Type" ? QJsonValue(0) : QJsonValue(QString()));
    return record;
}

// Finds a record by its id, or gives -1. A missing or non-numeric id reads as 0 through toInt(),
// and since ids are handed out from 1, a save body with "id":"3" finds nothing. The caller must
// hold the mutex, and the index is valid only while it does.
qsizetype IndexOf(const RecordKind &kind, int id)
{
    for (qsizetype i = 0; i < kind.records.size(); ++i) {
        if (kind.records.at(i).value(u"id").toInt() == id)
            return i;
    }
    return -1;
}

// QJsonDocument is built from an array or an object only, so the two cases are told apart here;
// any other value would come out as an empty object.
QByteArray Compact(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

struct AdminApiFixture::AdminState
{
    mutable std::mutex mutex;
    RecordKind stores{"/api/store",
                      {u"id"_s, u"Code"_s, u"Name"_s, u"Street 1"_s, u"Street 2"_s, u"City"_s,
                       u"State"_s, u"Postal Code"_s, u"Phone"_s, u"Contact Name"_s,
                       u"Upload Password"_s, u"Short Name"_s},
                      u"StoreCode"_s,
                      {},
                      1};
    // The empty delete parameter switches off the query check, so a user is deleted by id alone.
    RecordKind users{"/api/user",
                     {u"id"_s, u"Login Name"_s, u"User Name"_s, u"Company Code"_s, u"Email"_s,
                      u"Password"_s, u"Type"_s, u"Panels"_s},
                     {},
                     {},
                     1};
    // When set, replaces the reply to the next accepted add, whichever kind it concerns.
    std::optional<TestApiServer::Response> nextAddReply;
    std::chrono::milliseconds latency{0};
};

namespace {

using Kind = RecordKind AdminApiFixture::AdminState::*;

} // namespace

// The handler's answer, sent once the fixture's latency has passed.
static TestApiServer::Handler Delayed(const std::shared_ptr<AdminApiFixture::AdminState> &state,
                                      TestApiServer::Handler handler)
{
    return [state, handler = std::move(handler)](const TestApiServer::Request &request) {
        // The handler runs before the lock is taken because it locks the same mutex itself, and
        // std::mutex is not recursive; swapping these two lines would deadlock.
        TestApiServer::Response response = handler(request);
        std::lock_guard lock(state->mutex);
        // The longer delay wins: a reply that already asks for 500 ms keeps it under a latency of
        // 200 ms.
        response.delay = std::max(response.delay, state->latency);
        return response;
    };
}

// The per-record routes are exact paths, registered when a record comes into being.
static void RouteRecord(TestApiServer *server, const std::shared_ptr<AdminApiFixture::AdminState> &state,
                        Kind which, int id);

// Stores a new record and then opens its routes. The caller must not hold the mutex, since it is
// locked here.
static int Insert(TestApiServer *server, const std::shared_ptr<AdminApiFixture::AdminState> &state, Kind which,
                  QJsonObject record)
{
    int id = 0;
    {
        std::lock_guard lock(state->mutex);
        RecordKind &kind = (*state).*which;
        // Ids only count up, so the id of a deleted record is never given out again and its old
        // routes cannot reach a newer record.
        id = kind.nextId++;
        QJsonObject stored = Blank(kind);
        // Only members of the layout are copied; others in the input are dropped without an error.
        for (const QString &member : kind.members) {
            if (record.contains(member))
                stored.insert(member, record.value(member));
        }
        // Written after the copy so that the assigned id replaces one sent by the caller, such as
        // the 0 of a record not yet stored.
        stored.insert(u"id"_s, id);
        kind.records.append(stored);
    }
    // Called outside the locked block, so the server is never entered with the state's mutex held.
    RouteRecord(server, state, which, id);
    return id;
}

static void RouteRecord(TestApiServer *server, const std::shared_ptr<AdminApiFixture::AdminState> &state,
                        Kind which, int id)
{
    // Read without the lock, which works because the resource does not change after construction.
    const QByteArray path = ((*state).*which).resource + '/' + QByteArray::number(id);
    // The handlers keep the id and not a position, because removals shift the list. They look the
    // record up on every request, so the routes of a deleted record remain and answer 404.
    server->route("GET", path, Delayed(state, [state, which, id](const TestApiServer::Request &) {
        std::lock_guard lock(state->mutex);
        const RecordKind &kind = (*state).*which;
        const qsizetype at = IndexOf(kind, id);
        if (at < 0)
            return TestApiServer::Response::text(404, "No such record.");
        return TestApiServer::Response::json(Compact(kind.records.at(at)));
    }));
    server->route("DELETE", path, Delayed(state, [state, which, id](const TestApiServer::Request &request) {
        std::lock_guard lock(state->mutex);
        RecordKind &kind = (*state).*which;
        const qsizetype at = IndexOf(kind, id);
        if (at < 0)
            return TestApiServer::Response::text(404, "No such record.");
        if (!kind.deleteParam.isEmpty()) {
            const auto items = request.queryItems();
            const QString code = kind.records.at(at).value(u"Code").toString();
            // The query must hold exactly one item, the expected name with the record's current
            // Code. For a store coded ST1 only StoreCode=ST1 passes; an extra item, or a code
            // changed in the meantime, gives 400 and leaves the record in place.
            if (items.size() != 1 || items.first().first != kind.deleteParam || items.first().second != code)
                return TestApiServer::Response::text(400, "Store code does not match.");
        }
        kind.records.removeAt(at);
        return TestApiServer::Response::text(200, "Deleted");
    }));
}

AdminApiFixture::AdminApiFixture()
    : m_admin(std::make_shared<AdminState>())
{
    // This account goes into the login table of the base fixture, not into the user records, so
    // users() is still empty after construction.
    addUser(ApiUser{QString::fromLatin1(adminLogin), QString::fromLatin1(adminPassword), u"900"_s,
                    u"Alex Admin"_s, QString::fromLatin1(companyCode), u"Uptown Bistro"_s, u"2"_s});

    TestApiServer *srv = &server();
    const std::shared_ptr<AdminState> state = m_admin;
    for (Kind which : {&AdminState::stores, &AdminState::users}) {
        const QByteArray resource = ((*state).*which).resource;
        srv->route("GET", resource, Delayed(state, [state, which](const TestApiServer::Request &) {
            std::lock_guard lock(state->mutex);
            QJsonArray list;
            for (const QJsonObject &record : std::as_const(((*state).*which).records))
                list.append(record);
            return TestApiServer::Response::json(Compact(list));
        }));
        srv->route("POST", QByteArray(resource + "/add"), Delayed(state, [srv, state, which](const TestApiServer::Request &request) {
            const QJsonDocument body = QJsonDocument::fromJson(request.body);
            // The content type is compared as a whole, so a value with a charset suffix is refused
            // as well. Nothing is stored and a prepared reply is not used up in that case.
            if (!body.isObject() || request.header("content-type") != "application/json")
                return TestApiServer::Response::text(400, "Body is no JSON record.");
            // The record is stored before the prepared reply is considered, so it exists even when
            // the client is then told something else.
            const int id = Insert(srv, state, which, body.object());
            std::optional<TestApiServer::Response> bent;
            {
                std::lock_guard lock(state->mutex);
                // The swap takes the reply and clears it under one lock, so exactly one add
                // receives it and the next gets the usual insertId.
                bent.swap(state->nextAddReply);
            }
            return bent.value_or(
                TestApiServer::Response::json("{\"insertId\":" + QByteArray::number(id) + '}'));
        }));
        srv->route("POST", QByteArray(resource + "/save"), Delayed(state, [state, which](const TestApiServer::Request &request) {
            const QJsonDocument body = QJsonDocument::fromJson(request.body);
            if (!body.isObject() || request.header("content-type") != "application/json")
                return TestApiServer::Response::text(400, "Body is no JSON record.");
            std::lock_guard lock(state->mutex);
            RecordKind &kind = (*state).*which;
            const qsizetype at = IndexOf(kind, body.object().value(u"id").toInt());
            if (at < 0)
                return TestApiServer::Response::text(404, "No such record.");
            QJsonObject &stored = kind.records[at];
            // Saving merges: members absent from the body keep their stored value, and members
            // outside the layout are ignored.
            for (const QString &member : kind.members) {
                if (body.object().contains(member))
                    stored.insert(member, body.object().value(member));
            }
            return TestApiServer::Response::text(200, "Saved");
        }));
    }
}

AdminApiFixture::~AdminApiFixture() = default;

int AdminApiFixture::addStoreRecord(const QString &code, const QString &name, const QJsonObject &fields)
{
    // Code and name are set after the copy and so win over the same members in the given fields.
    QJsonObject record = fields;
    record.insert(u"Code"_s, code);
    record.insert(u"Name"_s, name);
    return Insert(&server(), m_admin, &AdminState::stores, record);
}

int AdminApiFixture::addUserRecord(const QString &loginName, const QString &userName, const QJsonObject &fields)
{
    QJsonObject record = fields;
    record.insert(u"Login Name"_s, loginName);
    record.insert(u"User Name"_s, userName);
    // The fixture's company is only a default; a code in the given fields is kept, even an empty
    // one.
    if (!record.contains(u"Company Code"))
        record.insert(u"Company Code"_s, QString::fromLatin1(companyCode));
    return Insert(&server(), m_admin, &AdminState::users, record);
}

// Returns a copy made under the lock, so later requests do not alter what the test holds; an
// unknown id gives nullopt.
std::optional<QJsonObject> AdminApiFixture::store(int id) const
{
    std::lock_guard lock(m_admin->mutex);
    const qsizetype at = IndexOf(m_admin->stores, id);
    return at < 0 ? std::nullopt : std::optional(m_admin->stores.records.at(at));
}

std::optional<QJsonObject> AdminApiFixture::user(int id) const
{
    std::lock_guard lock(m_admin->mutex);
    const qsizetype at = IndexOf(m_admin->users, id);
    return at < 0 ? std::nullopt : std::optional(m_admin->users.records.at(at));
}

QList<QJsonObject> AdminApiFixture::stores() const
{
    std::lock_guard lock(m_admin->mutex);
    return m_admin->stores.records;
}

QList<QJsonObject> AdminApiFixture::users() const
{
    std::lock_guard lock(m_admin->mutex);
    return m_admin->users.records;
}

// Changes the stored record directly, as if someone else had edited it between two requests.
// Unlike a save, it does not check the member against the layout; an unknown id is ignored.
void AdminApiFixture::changeStore(int id, const QString &member, const QJsonValue &value)
{
    std::lock_guard lock(m_admin->mutex);
    const qsizetype at = IndexOf(m_admin->stores, id);
    if (at >= 0)
        m_admin->stores.records[at].insert(member, value);
}

void AdminApiFixture::changeUser(int id, const QString &member, const QJsonValue &value)
{
    std::lock_guard lock(m_admin->mutex);
    const qsizetype at = IndexOf(m_admin->users, id);
    if (at >= 0)
        m_admin->users.records[at].insert(member, value);
}

void AdminApiFixture::removeStore(int id)
{
    std::lock_guard lock(m_admin->mutex);
    const qsizetype at = IndexOf(m_admin->stores, id);
    if (at >= 0)
        m_admin->stores.records.removeAt(at);
}

// Applies to the routes wrapped by Delayed, not to login, logout or about. It is read after the
// handler has run, so a change can still affect a request in progress.
void AdminApiFixture::setLatency(std::chrono::milliseconds latency)
{
    std::lock_guard lock(m_admin->mutex);
    m_admin->latency = latency;
}

// Holds one reply at a time: a second call before the next add replaces the first. Records added
// by the test directly do not use it up.
void AdminApiFixture::setNextAddReply(TestApiServer::Response response)
{
    std::lock_guard lock(m_admin->mutex);
    m_admin->nextAddReply = std::move(response);
}

// Method and path must match exactly, so a search for "/api/store" leaves out "/api/store/17"; the
// recorded order is kept.
QList<TestApiServer::Request> AdminApiFixture::requestsTo(QByteArrayView method, QByteArrayView path)
{
    QList<TestApiServer::Request> found;
    for (const TestApiServer::Request &request : server().requests()) {
        if (request.method == method && request.path == path)
            found.append(request);
    }
    return found;
}
