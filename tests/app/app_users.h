/*
 * Defines three fixed accounts, loads them into a new test server and finds one again by its login
 * name.
 */
#pragma once

// The users the application-shell tests sign in with.

#include "api_fixture.h"

#include <memory>

namespace AppTest {

inline const ApiUser kAdmin{QStringLiteral("admin"), QStringLiteral("secret"), QStringLiteral("17"),
                            QStringLiteral("Ada Admin"), QStringLiteral("C100"), QStringLiteral("Harbor Cafe"),
                            QStringLiteral("2")};
inline const ApiUser kClerk{QStringLiteral("clerk"), QStringLiteral("secret"), QStringLiteral("18"),
                            QStringLiteral("Carl Clerk"), QStringLiteral("C100"), QString(), QStringLiteral("0")};
inline const ApiUser kLegacy{QStringLiteral("legacy"), QStringLiteral("secret"), QStringLiteral("19"),
                             QStringLiteral("Lee Legacy"), QStringLiteral("C100"), QStringLiteral("Harbor Cafe"),
                             QStringLiteral("1")};

// The caller owns the server and must keep it for as long as a window talks to it.
inline std::unique_ptr<ApiFixture> NewApi()
{
    auto api = std::make_unique<ApiFixture>();
    for (const ApiUser &user : {kAdmin, kClerk, kLegacy})
        api->addUser(user);
    // The administration lists answer, empty, so their screens open without an error box.
    api->server().route("GET", "/api/store", TestApiServer::Response::json("[]"));
    api->server().route("GET", "/api/user", TestApiServer::Response::json("[]"));
    return api;
}

inline const ApiUser &UserNamed(const QString &loginName)
{
    // The list holds pointers because the function returns a reference: a list of ApiUser values
    // would hold copies that are gone after the loop.
    for (const ApiUser *user : {&kAdmin, &kClerk, &kLegacy}) {
        if (user->loginName == loginName)
            return *user;
    }
    // qFatal ends the program, so no return value is needed for an unknown name.
    qFatal("unknown test user");
}

} // namespace AppTest
