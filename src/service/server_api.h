#pragma once

#include <QString>

class JsonValue;
class QDate;
struct RestReply;
struct RestRequest;

// One builder per request the client sends. Callers execute the request through the
// data service module's client; nothing here touches the network.
namespace ServerApi {
RestRequest Login(const QString &username, const QString &password);
RestRequest Logout();
RestRequest About();
RestRequest UserReportList(const QString &userId);
RestRequest StoreShortList();
RestRequest Reports(int reportNumber, const QDate &businessDay);
RestRequest StoreList();
RestRequest StoreGet(const QString &id);
RestRequest StoreAdd(const JsonValue &storeRecord);
RestRequest StoreSave(const JsonValue &storeRecord);
RestRequest StoreDelete(const QString &id, const QString &storeCode);
RestRequest UserList();
RestRequest UserGet(const QString &id);
RestRequest UserAdd(const JsonValue &userRecord);
RestRequest UserSave(const JsonValue &userRecord);
RestRequest UserDelete(const QString &id);

// A reply's status as a person reads it: "503 Service Unavailable", or the number alone
// when the reply has no reason phrase.
QString StatusLine(const RestReply &reply);
} // namespace ServerApi
