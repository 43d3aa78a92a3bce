#pragma once
// Request building and outcome reading shared by the REST client's tests.

#include "platform/rest_client.h"

#include <QObject>
#include <QString>
#include <QTest>

#include <utility>

namespace rest_test {

using Params = QList<std::pair<QString, QString>>;

inline RestRequest makeRequest(HttpMethod method, const QString &resource, const Params &params = {},
                               const QByteArray &jsonBody = {})
{
    RestRequest request;
    request.method = method;
    request.resource = resource;
    request.params = params;
    request.jsonBody = jsonBody;
    return request;
}

// "status N, M bytes" for a reply, the error's text for a failure; blocking or background.
inline QString outcomeOf(RestClient &client, const RestRequest &request, bool inBackground)
{
    auto describe = [](const RestReply &reply) {
        return QStringLiteral("status %1, %2 bytes").arg(reply.statusCode).arg(reply.body.size());
    };
    if (!inBackground) {
        try {
            return describe(client.execute(request));
        } catch (const TransportError &error) {
            return QString::fromUtf8(error.what());
        }
    }
    QObject context;
    QString outcome;
    client.executeInBackground(
        request, &context, [&](const RestReply &reply) { outcome = describe(reply); },
        [&](const QString &error) { outcome = error; });
    (void)QTest::qWaitFor([&] { return !outcome.isEmpty(); }, 10000); // a miss shows as ""
    return outcome;
}

} // namespace rest_test
