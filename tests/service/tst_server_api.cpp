// Every request of the client is addressed and encoded by one builder; these rows pin
// method, resource, parameters and body of each, so no later screen can drift.

#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/server_api.h"

#include <QDate>
#include <QTest>

// Checks the requests that the ServerApi builders return; the test itself sends nothing. The data
// function calls each builder with fixed arguments while it fills the table and puts the expected
// method, resource, parameters and JSON body beside the result. The test function then compares
// the stored request with those values, once per row. Two small record helpers feed the add and
// save rows, and two more turn parts of a request into text that compares and prints easily. A
// RestRequest can only sit in a table column as a known metatype, hence this declaration.
Q_DECLARE_METATYPE(RestRequest)

namespace {

// Gives the method as text, so a mismatch reads as GET against POST instead of bare enum values.
QString MethodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get: return QStringLiteral("GET");
    case HttpMethod::Post: return QStringLiteral("POST");
    case HttpMethod::Delete: return QStringLiteral("DELETE");
    }
    return QStringLiteral("?");
}

// Flattens the parameters to name=value strings in their given order and without encoding:
// username with "ann b" becomes "username=ann b". The order of parameters therefore counts in the
// comparison.
QStringList ParamList(const RestRequest &request)
{
    QStringList list;
    for (const auto &[name, value] : request.params)
        list << name + u'=' + value;
    return list;
}

JsonValue StoreRecord()
{
    JsonValue record = JsonValue::makeObject();
    record.insert(QStringLiteral("id"), JsonValue::makeNumber(QStringLiteral("0")));
    record.insert(QStringLiteral("Code"), JsonValue::makeString(QStringLiteral("ST1")));
    // The inner quotes make the body show its escaping: each must come out as \" in the JSON text.
    record.insert(QStringLiteral("Street 1"), JsonValue::makeString(QStringLiteral("1 \"Main\" St")));
    return record;
}

JsonValue UserRecord()
{
    JsonValue record = JsonValue::makeObject();
    // Numbers are handed over as text and must appear bare in the body, as 12 and not "12".
    record.insert(QStringLiteral("id"), JsonValue::makeNumber(QStringLiteral("12")));
    record.insert(QStringLiteral("Login Name"), JsonValue::makeString(QStringLiteral("ann")));
    record.insert(QStringLiteral("Type"), JsonValue::makeNumber(QStringLiteral("2")));
    record.insert(QStringLiteral("Panels"), JsonValue::makeString(QStringLiteral("Hourly Sales  (ST1,ST2)")));
    return record;
}

} // namespace

class tst_ServerApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builders_data();
    void builders();
};

void tst_ServerApi::builders_data()
{
    // The column names must match the QFETCH names in builders(), and each row streams its values
    // in this column order.
    QTest::addColumn<RestRequest>("request");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QByteArray>("body");

    const QByteArray storeJson = R"({"id":0,"Code":"ST1","Street 1":"1 \"Main\" St"})";
    // The text contains a closing parenthesis followed by a quote, which would end a plain R"(
    // literal early; the j delimiter prevents that.
    const QByteArray userJson = R"j({"id":12,"Login Name":"ann","Type":2,"Panels":"Hourly Sales  (ST1,ST2)"})j";

    QTest::newRow("login: form fields, as typed")
        << ServerApi::Login(QStringLiteral("ann b"), QStringLiteral("p&w=1"))
        << u"POST"_qs << u"api/login"_qs << QStringList{u"username=ann b"_qs, u"password=p&w=1"_qs} << QByteArray();
    QTest::newRow("logout") << ServerApi::Logout() << u"GET"_qs << u"api/logout"_qs << QStringList() << QByteArray();
    QTest::newRow("about") << ServerApi::About() << u"GET"_qs << u"api/about"_qs << QStringList() << QByteArray();
    QTest::newRow("user report list")
        << ServerApi::UserReportList(QStringLiteral("42")) << u"GET"_qs << u"api/userreportlist/42"_qs << QStringList() << QByteArray();
    // Slashes become %2F, the question mark %3F and the equals sign %3D, while the dots stay, so
    // the whole id remains one segment after userreportlist.
    QTest::newRow("user report list: id cannot leave its path segment")
        << ServerApi::UserReportList(QStringLiteral("7/../admin?x=1"))
        << u"GET"_qs << u"api/userreportlist/7%2F..%2Fadmin%3Fx%3D1"_qs
        << QStringList() << QByteArray();
    QTest::newRow("store short list")
        << ServerApi::StoreShortList() << u"GET"_qs << u"api/storeshortlist"_qs << QStringList() << QByteArray();
    // The report number goes out unchanged, and the date is padded to ISO form: 5 March gives
    // 03-05.
    QTest::newRow("third panel on 5 March 2016")
        << ServerApi::Reports(2, QDate(2016, 3, 5))
        << u"GET"_qs << u"api/reports"_qs << QStringList{u"reportnumber=2"_qs, u"businessday=2016-03-05"_qs} << QByteArray();
    QTest::newRow("report 11 on 31 December 1999")
        << ServerApi::Reports(11, QDate(1999, 12, 31))
        << u"GET"_qs << u"api/reports"_qs << QStringList{u"reportnumber=11"_qs, u"businessday=1999-12-31"_qs} << QByteArray();
    QTest::newRow("store list") << ServerApi::StoreList() << u"GET"_qs << u"api/store"_qs << QStringList() << QByteArray();
    QTest::newRow("store get") << ServerApi::StoreGet(QStringLiteral("17")) << u"GET"_qs << u"api/store/17"_qs << QStringList() << QByteArray();
    // Add and save must encode a record identically and differ only in the resource, so both rows
    // share one expected body.
    QTest::newRow("store add") << ServerApi::StoreAdd(StoreRecord()) << u"POST"_qs << u"api/store/add"_qs << QStringList() << storeJson;
    QTest::newRow("store save") << ServerApi::StoreSave(StoreRecord()) << u"POST"_qs << u"api/store/save"_qs << QStringList() << storeJson;
    QTest::newRow("delete store 17 coded ST1")
        << ServerApi::StoreDelete(QStringLiteral("17"), QStringLiteral("ST1"))
        << u"DELETE"_qs << u"api/store/17"_qs << QStringList{u"StoreCode=ST1"_qs} << QByteArray();
    QTest::newRow("user list") << ServerApi::UserList() << u"GET"_qs << u"api/user"_qs << QStringList() << QByteArray();
    QTest::newRow("user get") << ServerApi::UserGet(QStringLiteral("5")) << u"GET"_qs << u"api/user/5"_qs << QStringList() << QByteArray();
    QTest::newRow("user add") << ServerApi::UserAdd(UserRecord()) << u"POST"_qs << u"api/user/add"_qs << QStringList() << userJson;
    QTest::newRow("user save") << ServerApi::UserSave(UserRecord()) << u"POST"_qs << u"api/user/save"_qs << QStringList() << userJson;
    QTest::newRow("user delete: no parameters")
        << ServerApi::UserDelete(QStringLiteral("5")) << u"DELETE"_qs << u"api/user/5"_qs << QStringList() << QByteArray();
}

void tst_ServerApi::builders()
{
    QFETCH(RestRequest, request);
    QFETCH(QString, method);
    QFETCH(QString, resource);
    QFETCH(QStringList, params);
    QFETCH(QByteArray, body);

    // QCOMPARE leaves the function at its first mismatch, so a row with a wrong method says
    // nothing yet about its resource, parameters or body.
    QCOMPARE(MethodName(request.method), method);
    QCOMPARE(request.resource, resource);
    QCOMPARE(ParamList(request), params);
    QCOMPARE(request.jsonBody, body);
}

QTEST_MAIN(tst_ServerApi)
#include "tst_server_api.moc"
