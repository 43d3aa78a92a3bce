/*
 * Turns calls into request values for the server's REST resources, and a reply's status into one
 * readable line. Each builder sets a method and a relative resource path, then adds named
 * parameters or a compact JSON body where the request needs them, and returns the result by value.
 * Two local helpers carry the common parts, and no state is shared, so builders can be called in
 * any order.
 */
#include "service/server_api.h"

#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/display_text.h"

#include <QDate>

namespace {

RestRequest Request(HttpMethod method, const QString &resource)
{
    RestRequest request;
    request.method = method;
    request.resource = resource;
    return request;
}

// Serialises the record at once, so changing it afterwards does not alter the request.
RestRequest JsonPost(const QString &resource, const JsonValue &record)
{
    RestRequest request = Request(HttpMethod::Post, resource);
    request.jsonBody = record.toCompactJson();
    return request;
}

} // namespace

namespace ServerApi {

RestRequest Login(const QString &username, const QString &password)
{
    RestRequest request = Request(HttpMethod::Post, QStringLiteral("api/login"));
    request.addParam(QStringLiteral("username"), username)
        .addParam(QStringLiteral("password"), password);
    return request;
}

RestRequest Logout()
{
    return Request(HttpMethod::Get, QStringLiteral("api/logout"));
}

RestRequest About()
{
    return Request(HttpMethod::Get, QStringLiteral("api/about"));
}

RestRequest UserReportList(const QString &userId)
{
    return Request(HttpMethod::Get, resourceWithId(QStringLiteral("api/userreportlist/"), userId));
}

RestRequest StoreShortList()
{
    return Request(HttpMethod::Get, QStringLiteral("api/storeshortlist"));
}

RestRequest Reports(int reportNumber, const QDate &businessDay)
{
    RestRequest request = Request(HttpMethod::Get, QStringLiteral("api/reports"));
    // The fixed pattern keeps the user's regional format out of the request: the fifth of March
    // ends in "03-05" everywhere. An invalid date formats as an empty text.
    request.addParam(QStringLiteral("reportnumber"), QString::number(reportNumber))
        .addParam(QStringLiteral("businessday"), businessDay.toString(u"yyyy-MM-dd"));
    return request;
}

RestRequest StoreList()
{
    return Request(HttpMethod::Get, QStringLiteral("api/store"));
}

RestRequest StoreGet(const QString &id)
{
    return Request(HttpMethod::Get, resourceWithId(QStringLiteral("api/store/"), id));
}

RestRequest StoreAdd(const JsonValue &storeRecord)
{
    return JsonPost(QStringLiteral("api/store/add"), storeRecord);
}

RestRequest StoreSave(const JsonValue &storeRecord)
{
    return JsonPost(QStringLiteral("api/store/save"), storeRecord);
}

RestRequest StoreDelete(const QString &id, const QString &storeCode)
{
    // The id selects the record through the path, while the store code travels as a parameter,
    // capitalised unlike those of Login and Reports.
    RestRequest request = Request(HttpMethod::Delete, resourceWithId(QStringLiteral("api/store/"), id));
    request.addParam(QStringLiteral("StoreCode"), storeCode);
    return request;
}

RestRequest UserList()
{
    return Request(HttpMethod::Get, QStringLiteral("api/user"));
}

RestRequest UserGet(const QString &id)
{
    return Request(HttpMethod::Get, resourceWithId(QStringLiteral("api/user/"), id));
}

RestRequest UserAdd(const JsonValue &userRecord)
{
    return JsonPost(QStringLiteral("api/user/add"), userRecord);
}

RestRequest UserSave(const JsonValue &userRecord)
{
    return JsonPost(QStringLiteral("api/user/save"), userRecord);
}

RestRequest UserDelete(const QString &id)
{
    return Request(HttpMethod::Delete, resourceWithId(QStringLiteral("api/user/"), id));
}

QString StatusLine(const RestReply &reply)
{
    // simplified() turns line breaks and runs of blanks into single spaces, so the result stays on
    // one line. A phrase made only of blanks counts as no phrase.
    const QString reason = ShortenedText(reply.statusText.simplified());
    return reason.isEmpty() ? QString::number(reply.statusCode) : QString::number(reply.statusCode) + u' ' + reason;
}

} // namespace ServerApi
