// The data service module against the real test server: sign-in and its failure table,
// sign-out, demo mode, the server identity, the guarded construction and the wire.

#include "service_test_helpers.h"

#include "api_fixture.h"
#include "platform/rest_client.h"

#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace ServiceTest;
using namespace std::chrono_literals;

namespace {

// LoginUser leaves this text after an empty argument. ModuleWithStoredUser plants it that way, so
// finding it later means that the call under test did not touch the error text.
const QString kNotValid = u"The login name or password are not valid"_qs;

// The password holds & and =, which separate form fields: sent without escaping it would arrive
// broken. The type is "2" because type 1 is denied sign-in.
const ApiUser kAnn{u"ann"_qs, u"pw&=1"_qs, u"17"_qs, u"Ann Smith"_qs, u"C1"_qs, u"Uptown Diner"_qs, u"2"_qs};

// Refused is a false result without an exception; Throws is an exception, thrown to the caller or
// handed to the callback.
enum class Outcome { Accepted, Refused, Throws };

// How a sign-in ended, in one shape for both ways. With an error set, the result stays false in
// the blocking case.
struct Attempt
{
    bool result = false;
    std::exception_ptr error;
};

// One sign-in, made the blocking way or in the background; both must end alike.
Attempt SignIn(TdcDataServices &module, const QString &name, const QString &password, bool background)
{
    Attempt attempt;
    if (!background) {
        try {
            attempt.result = module.LoginUser(name, password);
        } catch (...) {
            // Any exception is kept, whatever its type, so the blocking way can be compared with
            // the background one, which hands over an exception_ptr.
            attempt.error = std::current_exception();
        }
        return attempt;
    }
    // The outcome is dropped once the context is destroyed, so it has to live until the wait below
    // is over.
    QObject context;
    bool ended = false;
    module.LoginUserInBackground(name, password, &context, [&](bool accepted, std::exception_ptr error) {
        attempt.result = accepted;
        attempt.error = error;
        ended = true;
    });
    // The wait runs the event loop that delivers the callback. Its 20 seconds lie well above the
    // 5-second limits set by ModuleWithStoredUser, so running out means a lost callback and not a
    // slow server.
    if (!QTest::qWaitFor([&] { return ended; }, 20000))
        qFatal("the background sign-in never ended");
    return attempt;
}

bool Throws(const Attempt &attempt)
{
    return bool(attempt.error);
}

// Runs the construction and gives the text of its ServiceError, or a marker if nothing was thrown.
// Exceptions of other types pass through and fail the test.
QString ServiceErrorText(const std::function<void()> &construct)
{
    try {
        construct();
    } catch (const ServiceError &error) {
        return QString::fromUtf8(error.what());
    }
    return u"<no error>"_qs;
}

} // namespace

// The macro has to stand at global scope, so it follows the end of the unnamed namespace.
Q_DECLARE_METATYPE(Outcome)

class tst_DataServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void construction_isGuarded();
    void delete_forgetsTheInstance();

    void wire_loginLogoutAbout();
    void login_accepted();
    void login_emptyArgument_sendsNothing_data();
    void login_emptyArgument_sendsNothing();
    void login_failureTable_data();
    void login_failureTable();
    void login_transportError_reachesCaller_data();
    void login_transportError_reachesCaller();
    void loginInBackground_windowKeepsServingEvents();
    void loginInBackground_contextGone_dropsOutcome();

    void logout_accepted();
    void logout_refused_givesStatusText();

    void demoMode_raisesLoginEvent();

    void serverInfo_askedOncePerRunInBackground_data();
    void serverInfo_askedOncePerRunInBackground();

private:
    // A module whose settings hold a signed-in user, pointed at the test server, with a
    // known previous error text.
    TdcDataServices &ModuleWithStoredUser();

    // Made anew for each row, so routes set by one row and its request count do not reach the
    // next.
    std::unique_ptr<ApiFixture> m_api;
    // What the login handler was told, in order: true for a sign-in or entering demo mode, false
    // for the way out.
    QList<bool> m_events;
};

void tst_DataServices::initTestCase()
{
    // This must come before the first module is made, or the settings path would lie in the real
    // profile.
    UseTestFolders();
}

void tst_DataServices::init()
{
    m_api = std::make_unique<ApiFixture>();
    m_api->addUser(kAnn);
    m_events.clear();
}

void tst_DataServices::cleanup()
{
    // DataService() makes a module if there is none, so this also works after a test that deleted
    // its own. The module goes before the server it points at.
    delete &TdcDataServices::DataService();
    m_api.reset();
}

TdcDataServices &tst_DataServices::ModuleWithStoredUser()
{
    FreshModule();
    // The file is written between the two module starts: the restarted module must find the stored
    // user when it loads its settings.
    WriteSettings("[id]\nLogin Name=stored\nUser Name=Stored User\nUser ID=3\nUser Password=stored pw\n");
    TdcDataServices &module = RestartedModule();
    module.SetServerURL(m_api->baseUrl());
    // Bounds the time a stuck request can take, below the 20 seconds that SignIn waits.
    module.RESTClient().setTimeouts(5s, 5s);
    module.SetOnLoginEvent([this](bool boLogin) { m_events.append(boLogin); });
    // Empty arguments are refused without a request or a login event, so this sets the text and
    // leaves the event list and the server's request count at zero.
    module.LoginUser(QString(), QString()); // leaves a known previous error text
    return module;
}

void tst_DataServices::construction_isGuarded()
{
    // No instance may exist here, or the next line would meet the "already initialized" error
    // instead of the one it looks for.
    delete &TdcDataServices::DataService();
    QCOMPARE(ServiceErrorText([] { TdcDataServices outside(nullptr); }),
             u"Call the DataService function to reference this class."_qs);

    TdcDataServices &module = TdcDataServices::DataService();
    QCOMPARE(&TdcDataServices::DataService(), &module);
    // The application object owns the module and deletes it at the end unless someone does so
    // earlier.
    QCOMPARE(module.parent(), QCoreApplication::instance());
    // The parent is the one DataService() itself uses, so the refusal comes from the existing
    // instance and not from a wrong parent.
    QCOMPARE(ServiceErrorText([] { TdcDataServices second(QCoreApplication::instance()); }),
             u"TdcDataServices class already initialized."_qs);
    // The failed second construction must neither replace nor forget the first instance.
    QCOMPARE(&TdcDataServices::DataService(), &module);
}

void tst_DataServices::delete_forgetsTheInstance()
{
    TdcDataServices &first = TdcDataServices::DataService();
    // Demo mode serves as a mark. The address cannot tell the two modules apart, as the new one
    // may be given the memory of the old.
    first.SetDemoMode(true);
    delete &first;
    QVERIFY(!QCoreApplication::instance()->children().contains(&first));

    TdcDataServices &second = TdcDataServices::DataService();
    QVERIFY(!second.DemoMode());
    QCOMPARE(second.CompanyName(), QString());
}

void tst_DataServices::wire_loginLogoutAbout()
{
    TdcDataServices &module = ModuleWithStoredUser();
    QVERIFY(module.LoginUser(kAnn.loginName, kAnn.password));
    module.RequestServerInfo();
    // The about request runs in the background. Waiting for it before signing out fixes the order
    // of the three requests checked below.
    QTRY_VERIFY(module.ServerInfoKnown());
    QCOMPARE(module.ServerProductName(), QString::fromUtf8(ApiFixture::aboutName));
    QVERIFY(module.LogoutUser());

    const QList<TestApiServer::Request> requests = m_api->server().requests();
    QCOMPARE(requests.size(), 3);
    const QByteArray session = m_api->server().sessionId();
    const QByteArray expected[][2] = {{"POST", "/api/login"}, {"GET", "/api/about"}, {"GET", "/api/logout"}};
    for (int i = 0; i < 3; ++i) {
        const TestApiServer::Request &request = requests[i];
        QCOMPARE(request.method, expected[i][0]);
        QCOMPARE(request.path, expected[i][1]);
        // Nothing travels in the address, least of all the name and password, which belong in the
        // body.
        QVERIFY2(!request.hasQuery, request.query.constData());
        // The headers are compared to the byte, including the comma at the end of this one.
        QCOMPARE(request.header("accept"), QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,"));
        QCOMPARE(request.header("accept-charset"), QByteArray("UTF-8, *;q=0.8"));
        // Identity asks the server for an uncompressed reply.
        QCOMPARE(request.header("accept-encoding"), QByteArray("identity"));
        QVERIFY(!request.hasHeader("user-agent"));
        QVERIFY(!request.hasHeader("authorization"));
        if (i == 0) {
            QVERIFY(request.header("content-type").startsWith("application/x-www-form-urlencoded"));
            const QList<std::pair<QString, QString>> fields{{u"username"_qs, kAnn.loginName},
                                                            {u"password"_qs, kAnn.password}};
            // The fields are compared after decoding, so the password "pw&=1" must come back whole
            // and in second place.
            QCOMPARE(request.formFields(), fields);
            // No session exists before the sign-in. The later requests must carry the one its
            // reply gave.
            QVERIFY(!request.hasHeader("cookie"));
        } else {
            QVERIFY(request.body.isEmpty());
            QCOMPARE(request.cookie(TestApiServer::sessionCookieName), session);
        }
    }
}

void tst_DataServices::login_accepted()
{
    for (const bool background : {false, true}) {
        m_events.clear();
        // Each pass starts again from the stored user, so the background sign-in cannot pass on
        // values the blocking one left.
        TdcDataServices &module = ModuleWithStoredUser();
        const QByteArray before = SettingsBytes();

        const Attempt attempt = SignIn(module, kAnn.loginName, kAnn.password, background);
        QVERIFY(attempt.result && !attempt.error);

        QCOMPARE(module.UserID(), u"17"_qs); // a JSON number, taken as its digits
        QCOMPARE(module.UserName(), kAnn.userName);
        QCOMPARE(module.LoginName(), kAnn.loginName);
        QCOMPARE(module.UserPassword(), kAnn.password);
        QCOMPARE(module.CompanyCode(), kAnn.companyCode);
        QCOMPARE(module.CompanyName(), kAnn.companyName);
        QCOMPARE(module.UserType(), u"2"_qs);
        // A successful sign-in does not clear the error text. Callers have to look at the result
        // and not at the message.
        QCOMPARE(module.LastErrorMessage(), kNotValid);
        QCOMPARE(m_events, QList<bool>{true});
        QCOMPARE(SettingsBytes(), before); // saving is the account screen's business
    }
}

void tst_DataServices::login_emptyArgument_sendsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("empty password") << kAnn.loginName << QString();
    QTest::newRow("empty name") << QString() << kAnn.password;
}

void tst_DataServices::login_emptyArgument_sendsNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    TdcDataServices &module = ModuleWithStoredUser();
    module.RESTClient().setBaseUrl(u"http://127.0.0.1:1"_qs); // any request would fail loudly

    QVERIFY(!module.LoginUser(name, password));
    QCOMPARE(module.LastErrorMessage(), kNotValid);
    // Refused arguments do not replace the stored user in memory.
    QCOMPARE(module.LoginName(), u"stored"_qs);
    QCOMPARE(module.UserPassword(), u"stored pw"_qs);
    QCOMPARE(m_api->server().requestCount(), 0);
    QVERIFY(m_events.isEmpty());
}

void tst_DataServices::login_failureTable_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("message");  // empty: the previous text stays
    QTest::addColumn<QString>("loginName"); // in memory afterwards
    QTest::addColumn<bool>("cleared");      // stored user removed from memory and file

    const QString stored = u"stored"_qs;
    const QByteArray tenMegabytes(10 * 1024 * 1024, 'a');

    // The denied user's name does land in memory, while the file keeps the stored one. The reply
    // lacks CompanyName and still does not throw, so the type is judged before that member is
    // needed; compare "200, a member missing", where type 2 throws.
    QTest::newRow("type 1 is denied")
        << 200 << QByteArray(R"({"id":5,"UserName":"T","LoginName":"t1","CompanyCode":"C","Type":"1"})")
        << Outcome::Refused << u"Access denied."_qs << u"t1"_qs << false;
    // The type counts the same as a number or as text.
    QTest::newRow("type 1 as a number")
        << 200 << QByteArray(R"({"id":5,"UserName":"T","LoginName":"t1","CompanyCode":"C","Type":1,"CompanyName":"X"})")
        << Outcome::Refused << u"Access denied."_qs << u"t1"_qs << false;
    QTest::newRow("401 with a message")
        << 401 << QByteArray(R"({"message":"Your account is locked."})")
        << Outcome::Refused << u"Your account is locked."_qs << QString() << true;
    QTest::newRow("message read as text")
        << 403 << QByteArray(R"({"message":42})") << Outcome::Refused << u"42"_qs << QString() << true;
    // A 4xx object without a message throws, and the stored user is removed all the same.
    QTest::newRow("object without message")
        << 401 << QByteArray(R"({"error":"nope"})") << Outcome::Throws << QString() << QString() << true;
    // Only a 4xx answer refuses the credentials; any other status is the server being
    // unavailable, and the stored user stays for the next try.
    QTest::newRow("status other than 200 with a user")
        << 201 << ApiFixture::userJson(kAnn) << Outcome::Throws << QString() << stored << false;
    // The body's raw error is replaced by a short text. The next row finds ECONNREFUSED behind the
    // first < as well, since some text stands before it.
    QTest::newRow("ECONNREFUSED before the first <")
        << 500 << QByteArray("Error: connect ECONNREFUSED 127.0.0.1:3306<br>at TCP")
        << Outcome::Refused << u"Connection was refused."_qs << stored << false;
    QTest::newRow("ECONNREFUSED after the first <")
        << 502 << QByteArray("Bad Gateway<pre>connect ECONNREFUSED</pre>")
        << Outcome::Refused << u"Connection was refused."_qs << stored << false;
    QTest::newRow("text before the first <")
        << 503 << QByteArray("Service down for maintenance<html><body>later</body></html>")
        << Outcome::Refused << u"Service down for maintenance"_qs << stored << false;
    // Nothing stands before the first <, so the body gives no text, not even for ECONNREFUSED. The
    // message is built from the status instead.
    QTest::newRow("page starting with <")
        << 500 << QByteArray("<html>ECONNREFUSED</html>") << Outcome::Refused
        << u"The server is unavailable (HTTP 500 Internal Server Error)."_qs << stored << false;
    // Without a < the body is not taken as a message, and the status text is used here too.
    QTest::newRow("text without <")
        << 502 << QByteArray("Internal Server Error") << Outcome::Refused
        << u"The server is unavailable (HTTP 502 Bad Gateway)."_qs << stored << false;
    // A server error may supply the message, but it says nothing about the credentials, so the
    // stored user stays.
    QTest::newRow("a server error's message")
        << 503 << QByteArray(R"({"message":"Down for maintenance."})") << Outcome::Refused
        << u"Down for maintenance."_qs << stored << false;
    // A 4xx without usable text leaves the previous message in place and still removes the stored
    // user.
    QTest::newRow("empty body") << 404 << QByteArray() << Outcome::Refused << QString() << QString() << true;
    // Valid JSON that is not an object is treated as plain text: ["a<b"] cut at its first < leaves
    // ["a.
    QTest::newRow("JSON array with <")
        << 400 << QByteArray(R"(["a<b"])") << Outcome::Refused << u"[\"a"_qs << QString() << true;
    // Ten million open brackets would exhaust the stack of a parser that recurses without a limit.
    // There is no < either, so no message results.
    QTest::newRow("10 MB of nesting")
        << 400 << QByteArray(10 * 1024 * 1024, '[') << Outcome::Refused << QString() << QString() << true;
    // Cut for display: laid out whole it froze the window.
    QTest::newRow("10 MB before the first <")
        << 500 << tenMegabytes + "<p>" << Outcome::Refused << QString(499, u'a') + QChar(0x2026) << stored << false;
    // The shown text is 500 characters long: 499 letters and the ellipsis.
    QTest::newRow("10 MB message")
        << 401 << QByteArray("{\"message\":\"" + tenMegabytes + "\"}") << Outcome::Refused
        << QString(499, u'a') + QChar(0x2026) << QString() << true;
    // The name has 501 characters. The reply is otherwise complete, so its length alone makes it
    // unusable.
    QTest::newRow("200, a login name no account has")
        << 200
        << QByteArray(R"({"id":5,"UserName":"T","LoginName":")" + QByteArray(501, 'n')
                      + R"(","CompanyCode":"C","Type":"2","CompanyName":"X"})")
        << Outcome::Throws << QString() << stored << false;
    QTest::newRow("200, not JSON") << 200 << QByteArray("Welcome!") << Outcome::Throws << QString() << stored << false;
    QTest::newRow("200, 10 MB not JSON") << 200 << tenMegabytes << Outcome::Throws << QString() << stored << false;
    // An empty array parses well, yet a sign-in reply has to be an object.
    QTest::newRow("200, an array") << 200 << QByteArray("[]") << Outcome::Throws << QString() << stored << false;
    QTest::newRow("200, a member missing")
        << 200 << QByteArray(R"({"id":5,"UserName":"T","LoginName":"t2","CompanyCode":"C","Type":"2"})")
        << Outcome::Throws << QString() << stored << false;
}

void tst_DataServices::login_failureTable()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(Outcome, outcome);
    QFETCH(QString, message);
    QFETCH(QString, loginName);
    QFETCH(bool, cleared);
    // Set once for both passes, this takes the place of the fixture's own sign-in, so kAnn's
    // correct password does not matter here.
    m_api->server().route("POST", "/api/login", TestApiServer::Response::text(status, body),
                          TestApiServer::Access::Public);
    for (const bool background : {false, true}) {
        m_events.clear();
        TdcDataServices &module = ModuleWithStoredUser();

        const Attempt attempt = SignIn(module, kAnn.loginName, kAnn.password, background);
        // The table describes both ways of signing in, so a difference between them fails the
        // second pass.
        QCOMPARE(Throws(attempt), outcome == Outcome::Throws);
        QCOMPARE(attempt.result, outcome == Outcome::Accepted);
        QCOMPARE(module.SigningIn(), false);
        QCOMPARE(module.LastErrorMessage(), message.isEmpty() ? kNotValid : message);
        QCOMPARE(module.LoginName(), loginName);
        QVERIFY(m_events.isEmpty());
        // Clearing writes an empty value and keeps the key in the file. Had the key been removed,
        // RawValue would give "<missing>".
        QCOMPARE(RawValue(u"id"_qs, u"Login Name"_qs), cleared ? QString() : u"stored"_qs);
        // Status 200 and the 4xx range are the server's verdict on the sign-in; anything else
        // counts as unavailable. So 201 and 503 give true, 401 and 200 give false, even where a
        // 200 reply could not be read.
        QCOMPARE(module.LastLoginUnavailable(), status != 200 && (status < 400 || status >= 500));
        QVERIFY(!module.SignedIn());
        if (cleared) {
            QCOMPARE(module.UserPassword(), QString());
            QCOMPARE(module.UserID(), QString());
            QCOMPARE(RawValue(u"id"_qs, u"User Password"_qs), QString());
        } else if (loginName == u"stored") {
            QCOMPARE(module.UserID(), u"3"_qs); // a failed reply leaves no trace
            QCOMPARE(module.UserPassword(), u"stored pw"_qs);
        }
    }
}

void tst_DataServices::login_transportError_reachesCaller_data()
{
    QTest::addColumn<bool>("silentServer");
    QTest::newRow("nobody listening") << false;
    QTest::newRow("server never answers") << true;
}

void tst_DataServices::login_transportError_reachesCaller()
{
    QFETCH(bool, silentServer);
    TdcDataServices &module = ModuleWithStoredUser();
    // Listening first lets the system pick a free port. Closing it again leaves a port where a
    // connection is refused.
    QTcpServer closedPort;
    QVERIFY(closedPort.listen(QHostAddress::LocalHost));
    if (silentServer) {
        m_api->server().route("POST", "/api/login", TestApiServer::Response::silent(), TestApiServer::Access::Public);
    } else {
        module.SetServerURL(u"http://127.0.0.1:"_qs + QString::number(closedPort.serverPort()));
        closedPort.close();
    }
    // Replaces the helper's 5-second limits, so the row with the silent server ends quickly.
    module.RESTClient().setTimeouts(2s, 300ms);

    QVERIFY_THROWS_EXCEPTION(TransportError, module.LoginUser(kAnn.loginName, kAnn.password));
    // A transport error reaches the caller as an exception alone; the error text and the stored
    // user stay as they were.
    QCOMPARE(module.LastErrorMessage(), kNotValid);
    QCOMPARE(module.LoginName(), u"stored"_qs);
    QCOMPARE(RawValue(u"id"_qs, u"Login Name"_qs), u"stored"_qs);
    // The silent server saw exactly one request, so a timeout is not followed by a second try.
    QCOMPARE(m_api->server().requestsTo("/api/login").size(), silentServer ? 1 : 0);
}

void tst_DataServices::loginInBackground_windowKeepsServingEvents()
{
    TdcDataServices &module = ModuleWithStoredUser();
    m_api->server().route("POST", "/api/login", TestApiServer::Response::silent(), TestApiServer::Access::Public);
    // The time limit must leave room for the ticks below, 5 of them at 10 ms, and still end the
    // sign-in within the test's wait.
    module.RESTClient().setTimeouts(2s, 1s);
    QList<bool> signingIn;
    connect(&module, &TdcDataServices::signingInChanged, this, [&](bool running) { signingIn.append(running); });

    QObject context;
    int ended = 0;
    std::exception_ptr failure;
    module.LoginUserInBackground(kAnn.loginName, kAnn.password, &context, [&](bool accepted, std::exception_ptr error) {
        // Inside the lambda a failed QVERIFY returns from the lambda alone. The count below then
        // stays at 0, and the test stops there too.
        QVERIFY(!accepted);
        failure = error;
        ++ended;
    });
    // The callback must not run inside the call itself; it comes later, through the event loop.
    QCOMPARE(ended, 0);
    QVERIFY(module.SigningIn());
    // Timers keep firing while the server stays silent.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(10);
    QTRY_VERIFY(ticks >= 5);
    // The ticks count as proof only if the sign-in was still running while they came.
    QCOMPARE(ended, 0);

    QTRY_COMPARE(ended, 1);
    // The exception is kept and rethrown here, as one that left the callback would travel through
    // the event loop.
    QVERIFY_THROWS_EXCEPTION(TransportError, std::rethrow_exception(failure));
    // One change at the start and one at the end, also when the sign-in fails.
    QCOMPARE(signingIn, (QList<bool>{true, false}));
    QVERIFY(!module.SigningIn());
    QCOMPARE(module.LoginName(), u"stored"_qs);
    QCOMPARE(RawValue(u"id"_qs, u"Login Name"_qs), u"stored"_qs);
    QVERIFY(m_events.isEmpty());
}

void tst_DataServices::loginInBackground_contextGone_dropsOutcome()
{
    TdcDataServices &module = ModuleWithStoredUser();
    // The reply is a valid sign-in, so taking it would be visible in the login name. The delay
    // keeps it on the way until the context is gone.
    m_api->server().route("POST", "/api/login",
                          TestApiServer::Response::json(ApiFixture::userJson(kAnn)).withDelay(300ms),
                          TestApiServer::Access::Public);
    bool ran = false;
    {
        // The inner block exists to destroy the context while the request is still running.
        QObject context;
        module.LoginUserInBackground(kAnn.loginName, kAnn.password, &context, [&](bool, std::exception_ptr) {
            ran = true;
        });
        QVERIFY(module.SigningIn());
    }
    // Its end is no longer awaited, and nothing of the reply is taken.
    QVERIFY(!module.SigningIn());
    // The request itself is not cut short by the lost context. Waiting for it and then delivering
    // queued events gives a late reply its chance to do harm before the checks.
    module.RESTClient().waitForBackgroundWork();
    QCoreApplication::processEvents();
    QVERIFY(!ran);
    QCOMPARE(module.LoginName(), u"stored"_qs);
    QVERIFY(m_events.isEmpty());
}

void tst_DataServices::logout_accepted()
{
    TdcDataServices &module = ModuleWithStoredUser();
    QVERIFY(module.LoginUser(kAnn.loginName, kAnn.password));
    QString typeDuringEvent;
    // Replaces the helper's handler after the sign-in, so the first event in the list comes from
    // the old one and the second from this one.
    module.SetOnLoginEvent([&](bool boLogin) {
        m_events.append(boLogin);
        typeDuringEvent = TdcDataServices::DataService().UserType();
    });

    QVERIFY(module.LogoutUser());

    QCOMPARE(m_events, (QList<bool>{true, false}));
    // The event is raised before the user is cleared, so a handler can still see who is signing
    // out.
    QCOMPARE(typeDuringEvent, u"2"_qs);
    for (const QString &value : {module.UserName(), module.LoginName(), module.UserID(), module.CompanyCode(),
                                 module.CompanyName(), module.UserType()})
        QCOMPARE(value, QString());
    // The password stays in memory after signing out, unlike the other user values, while the
    // login name in the file is emptied.
    QCOMPARE(module.UserPassword(), kAnn.password);
    QCOMPARE(RawValue(u"id"_qs, u"Login Name"_qs), QString());
}

void tst_DataServices::logout_refused_givesStatusText()
{
    TdcDataServices &module = ModuleWithStoredUser();
    // Body and reason phrase differ on purpose, to show which of them becomes the error text.
    m_api->server().route("GET", "/api/logout", TestApiServer::Response::text(503, "down").withReason("Try Later"));
    QVERIFY(module.LoginUser(kAnn.loginName, kAnn.password));
    const QByteArray before = SettingsBytes();

    QVERIFY(!module.LogoutUser());

    QCOMPARE(module.LastErrorMessage(), u"Try Later"_qs);
    // A refused sign-out changes nothing: the user stays signed in, no false event is raised and
    // the file is left alone.
    QCOMPARE(module.LoginName(), kAnn.loginName);
    QCOMPARE(module.CompanyName(), kAnn.companyName);
    QCOMPARE(m_events, QList<bool>{true});
    QCOMPARE(SettingsBytes(), before);
}

void tst_DataServices::demoMode_raisesLoginEvent()
{
    TdcDataServices &module = ModuleWithStoredUser();

    module.SetDemoMode(true);
    QVERIFY(module.DemoMode());
    // Demo mode brings its own company name. Leaving it gives an empty one, as the stored user has
    // none.
    QCOMPARE(module.CompanyName(), u"Uptown Bistro"_qs);
    module.SetDemoMode(false);
    QVERIFY(!module.DemoMode());
    QCOMPARE(module.CompanyName(), QString());

    // Demo mode reports through the same handler as a real sign-in, without a request and without
    // touching the stored login name.
    QCOMPARE(m_events, (QList<bool>{true, false}));
    QCOMPARE(module.LoginName(), u"stored"_qs);
    QCOMPARE(m_api->server().requestCount(), 0);
}

void tst_DataServices::serverInfo_askedOncePerRunInBackground_data()
{
    QTest::addColumn<QByteArray>("reply"); // "-" for a server that is down
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");

    const QString about = QString::fromUtf8(ApiFixture::aboutName);
    const QString notFound = u"Server not found"_qs;
    const QString noVersion = u"Cannot get server version."_qs;
    // An empty reply cell leaves the fixture's own about route in place.
    QTest::newRow("answered")
        << QByteArray() << 200 << about << u"Version "_qs + QString::fromUtf8(ApiFixture::aboutVersion);
    // The version is a JSON number whose digits are kept as written; read as a double, 7.10 would
    // show as 7.1.
    QTest::newRow("status not examined")
        << QByteArray(R"({"name":"N","version":7.10})") << 500 << u"N"_qs << u"Version 7.10"_qs;
    QTest::newRow("version missing") << QByteArray(R"({"name":"N"})") << 200 << u"N"_qs << noVersion;
    // Without a name the whole answer is dropped, so the version given here is not shown either.
    QTest::newRow("name missing") << QByteArray(R"({"version":"1"})") << 200 << notFound << noVersion;
    // An empty name is still an answer. This row fails if the module tells from an empty name that
    // it has not asked yet.
    QTest::newRow("empty name still asks once") << QByteArray(R"({"name":"","version":"1"})") << 200
                                                << QString() << u"Version 1"_qs;
    QTest::newRow("not an object") << QByteArray(R"(["N"])") << 200 << notFound << noVersion;
    QTest::newRow("error page") << QByteArray("<html>oops</html>") << 502 << notFound << noVersion;
    QTest::newRow("10 MB of text") << QByteArray(10 * 1024 * 1024, 'x') << 200 << notFound << noVersion;
    // No request reaches the test server in this row, so the status is not used.
    QTest::newRow("server down") << QByteArray("-") << 0 << notFound << noVersion;
}

void tst_DataServices::serverInfo_askedOncePerRunInBackground()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QString, name);
    QFETCH(QString, version);
    TdcDataServices &module = ModuleWithStoredUser();
    if (reply == "-")
        module.SetServerURL(u"http://127.0.0.1:1"_qs);
    else if (!reply.isEmpty())
        m_api->server().route("GET", "/api/about", TestApiServer::Response::text(status, reply).withDelay(100ms),
                              TestApiServer::Access::Public);
    int changes = 0;
    connect(&module, &TdcDataServices::serverInfoChanged, this, [&] { ++changes; });

    module.RequestServerInfo();
    module.RequestServerInfo(); // already asking: no second request
    QVERIFY(!module.ServerInfoKnown());
    // Nothing waits for the answer: the texts are empty until it comes.
    QCOMPARE(module.ServerProductName(), QString());
    QCOMPARE(module.ServerVersion(), QString());
    QTRY_VERIFY(module.ServerInfoKnown());
    // The signal comes once, also for a failed request, so a waiting window learns that the texts
    // are final.
    QCOMPARE(changes, 1);
    QCOMPARE(module.ServerProductName(), name);
    QCOMPARE(module.ServerVersion(), version);
    // Asking again after the answer sends nothing and signals nothing, and that holds when the
    // answer was a failure.
    module.RequestServerInfo();
    QCOMPARE(m_api->server().requestsTo("/api/about").size(), reply == "-" ? 0 : 1);
    QCOMPARE(changes, 1);
}

QTEST_MAIN(tst_DataServices)
#include "tst_data_services.moc"
