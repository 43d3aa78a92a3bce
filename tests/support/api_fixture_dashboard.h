#pragma once

// The dashboard's routes on top of the generic test server: a user's panel list, the
// company's store short list and the reports. By default report i answers with the panel
// type and stores of line i of the user's "Panels" text and plausible rows for that type;
// a test may replace any answer and delay any route.

#include "test_api_server.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

struct FixtureStore
{
    QString code;
    QString shortName;
    QString lateMinutes; // empty: sent as JSON null
};

class DashboardApiFixture
{
public:
    // Adds the routes to `server`, which must outlive the fixture's use.
    explicit DashboardApiFixture(TestApiServer &server);
    ~DashboardApiFixture();
    DashboardApiFixture(const DashboardApiFixture &) = delete;
    DashboardApiFixture &operator=(const DashboardApiFixture &) = delete;

    // "api/userreportlist/<userId>": [{"Panels": <text>}], or "Panels": null when unset.
    void setPanels(const QString &userId, const std::optional<QString> &panelsText);
    // Any answer for that user's list, replacing the one built from the panels.
    void setPanelListReply(const QString &userId, TestApiServer::Response response);
    void setStores(const QList<FixtureStore> &stores);
    void setStoreListReply(TestApiServer::Response response);
    // Report `number` answers with this instead of the one built from the panel list.
    void setReportReply(int number, TestApiServer::Response response);
    // ... for that business day only (before any reply set for every day).
    void setReportReply(int number, const QDate &day, TestApiServer::Response response);
    // Added to every answer of a route ("/api/reports", "/api/storeshortlist",
    // "/api/userreportlist/<id>"), and to one report only.
    void setRouteDelay(const QByteArray &path, std::chrono::milliseconds delay);
    void setReportDelay(int number, std::chrono::milliseconds delay);

    // Stores "S001", "S002", ... named "Store 1", ...; none late.
    static QList<FixtureStore> company(int storeCount);
    static QByteArray storeListJson(const QList<FixtureStore> &stores);
    // A report reply for a panel type over these stores, with rows of the members that
    // type's panel reads.
    static QByteArray reportJson(const QString &reportName, int number, const QStringList &storeCodes);
    // "type  (S001,S002)" lines joined as a "Panels" text.
    static QString panelsText(const QStringList &definitions);

private:
    struct State;
    std::shared_ptr<State> m_state;
    TestApiServer &m_server;
};
