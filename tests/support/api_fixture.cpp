/*
 * Sets up a test server with login, logout and about routes, backed by a user table that tests can
 * extend while it runs. A login handler looks the form fields up in that table and answers with
 * either the user object and a new session cookie or the configured refusal. Table and refusal sit
 * in one shared state under a mutex, because tests change them from another thread than the one
 * that reads them.
 */
#include "api_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

// Shared with the handlers, which run on the server's thread.
struct ApiFixture::State
{
    std::mutex mutex;
    QList<ApiUser> users;
    TestApiServer::Response refusal =
        TestApiServer::Response::json(R"({"message":"Invalid login name or password."})", 401);
};

namespace {

// Text that parses wholly as an integer becomes a number, so "42" gives 42, while "12a" and an
// empty string stay strings.
QJsonValue NumberOrText(const QString &text)
{
    bool isNumber = false;
    const qint64 number = text.toLongLong(&isNumber);
    return isNumber ? QJsonValue(double(number)) : QJsonValue(text);
}

} // namespace

ApiFixture::ApiFixture()
    : m_state(std::make_shared<State>())
    , m_server(std::make_unique<TestApiServer>())
{
    // The handler captures these two locals and not the fixture itself; its copy of the shared
    // pointer keeps the state alive as long as the handler exists.
    TestApiServer *server = m_server.get();
    const std::shared_ptr<State> state = m_state;

    m_server->setRequireSession(true);
    m_server->route(
        "POST", "/api/login",
        [server, state](const TestApiServer::Request &request) {
            QString username;
            QString password;
            // A field that occurs twice counts with its last value, and a missing one stays empty.
            for (const auto &[name, value] : request.formFields()) {
                if (name == u"username")
                    username = value;
                else if (name == u"password")
                    password = value;
            }
            // One lock covers both the search and the copy of the refusal.
            std::lock_guard lock(state->mutex);
            for (const ApiUser &user : std::as_const(state->users)) {
                if (user.loginName == username && user.password == password)
                    return TestApiServer::Response::json(userJson(user))
                        .withHeader("Set-Cookie", server->startSession());
            }
            return state->refusal;
        },
        TestApiServer::Access::Public);
    // Without Access::Public this route falls under the session requirement set above.
    m_server->route("GET", "/api/logout", TestApiServer::Response::text(200, QByteArray()));
    m_server->route("GET", "/api/about",
                    TestApiServer::Response::json(QByteArray(R"({"name":")") + aboutName
                                                  + R"(","version":")" + aboutVersion + R"("})"),
                    TestApiServer::Access::Public);
}

ApiFixture::~ApiFixture() = default;

void ApiFixture::addUser(const ApiUser &user)
{
    std::lock_guard lock(m_state->mutex);
    m_state->users.append(user);
}

void ApiFixture::setLoginRefusal(TestApiServer::Response response)
{
    std::lock_guard lock(m_state->mutex);
    m_state->refusal = std::move(response);
}

// The password is left out, and the type is sent as a string even when it looks like a number,
// unlike the id.
QByteArray ApiFixture::userJson(const ApiUser &user)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), NumberOrText(user.id));
    object.insert(QStringLiteral("UserName"), user.userName);
    object.insert(QStringLiteral("LoginName"), user.loginName);
    object.insert(QStringLiteral("CompanyCode"), user.companyCode);
    object.insert(QStringLiteral("Type"), user.type);
    object.insert(QStringLiteral("CompanyName"), user.companyName);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
