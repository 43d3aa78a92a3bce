#pragma once

// The service's routes on top of the generic test server: a login that checks its form
// fields against a small user table and hands out the session cookie, the logout and the
// about request. Later fixtures add the dashboard and administration routes.

#include "test_api_server.h"

#include <QString>

#include <memory>

struct ApiUser
{
    QString loginName;
    QString password;
    QString id; // sent as a JSON number when it is one, as a string otherwise
    QString userName;
    QString companyCode;
    QString companyName;
    QString type; // "2" administrator, "1" refused by the client, anything else ordinary
};

class ApiFixture
{
public:
    static constexpr const char *aboutName = "Tallymere Cloud Service";
    static constexpr const char *aboutVersion = "3.2.1";

    // Listening at once; every route but login and about needs the session cookie.
    ApiFixture();
    ~ApiFixture();
    ApiFixture(const ApiFixture &) = delete;
    ApiFixture &operator=(const ApiFixture &) = delete;

    TestApiServer &server() { return *m_server; }
    QString baseUrl() const { return m_server->baseUrl(); }

    void addUser(const ApiUser &user);
    // The answer to a login whose fields match no user; 401 with a "message" by default.
    void setLoginRefusal(TestApiServer::Response response);

    // The user object a login answers with: "id" a number where it is one.
    static QByteArray userJson(const ApiUser &user);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<TestApiServer> m_server;
};
