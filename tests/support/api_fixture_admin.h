#pragma once

// The administration's routes on top of the service fixture: stores and users kept in
// memory on the server side, listed, fetched, added, saved and deleted the way the
// service does it. The test itself may change a record between a client's fetch and its
// save (a second administrator), or bend the next add reply.

#include "api_fixture.h"

#include <QJsonObject>
#include <QList>

#include <chrono>
#include <memory>
#include <optional>

class AdminApiFixture : public ApiFixture
{
public:
    // An administrator of company "C1" is signed in with these.
    static constexpr const char *adminLogin = "admin";
    static constexpr const char *adminPassword = "secret";
    static constexpr const char *companyCode = "C1";

    AdminApiFixture();
    ~AdminApiFixture();

    // A store record with every member of the wire layout; `fields` overrides members by
    // name. Returns the id the server gave it.
    int addStoreRecord(const QString &code, const QString &name, const QJsonObject &fields = {});
    int addUserRecord(const QString &loginName, const QString &userName, const QJsonObject &fields = {});

    std::optional<QJsonObject> store(int id) const;
    std::optional<QJsonObject> user(int id) const;
    QList<QJsonObject> stores() const; // in list order
    QList<QJsonObject> users() const;

    // What another administrator does meanwhile: one member of a stored record changes.
    void changeStore(int id, const QString &member, const QJsonValue &value);
    void changeUser(int id, const QString &member, const QJsonValue &value);
    void removeStore(int id);

    // The answer to the next add (store or user) instead of {"insertId": n}; the record is
    // still stored.
    void setNextAddReply(TestApiServer::Response response);

    // A slow server: every answer of the administration's routes leaves this long after
    // its request came (the record changes at once).
    void setLatency(std::chrono::milliseconds latency);

    // Requests whose method and path match, in order.
    QList<TestApiServer::Request> requestsTo(QByteArrayView method, QByteArrayView path);

    struct AdminState; // shared with the handlers on the server's thread

private:
    std::shared_ptr<AdminState> m_admin;
};
