/*
 * Drives the account screen inside a running main window against a local test API server and
 * checks sign-in, sign-out, demo mode and the placing of the columns. A test creates the server
 * first and then the window on its base URL, and works the screen through widgets found by object
 * name. The data module is a singleton shared with the window, so a test can also sign in or enter
 * demo mode through it and see the screen follow. Screen changes are queued and finished by the
 * event loop, so tests wait for them before reading the new screen. RecordingDialogs collects the
 * message boxes for comparison.
 */
#include "app_test_support.h"
#include "app_users.h"

#include "dashboard/page_cache.h"
#include "platform/dialogs.h"

#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

using namespace std::chrono_literals;

using namespace AppTest;
using namespace Qt::StringLiterals;

namespace {

// Names the page by its object name, so tests tell tabLogin from tabLogout without relying on the
// order of pages. The stack has to exist, so the account screen must be the one on show.
QString Page(const TformMain &window)
{
    return Find<QStackedWidget>(&window, u"TabControlAccount"_s)->currentWidget()->objectName();
}

// Searches again on every call. A screen change deletes the account screen and may build another,
// so a pointer kept from an earlier call could dangle.
QLineEdit *Edit(const TformMain &window, const QString &name)
{
    return Find<QLineEdit>(&window, name);
}

QPushButton *Button(const TformMain &window, const QString &name)
{
    return Find<QPushButton>(&window, name);
}

// Keeps the order in which the boxes appeared. A box that is not an error gets a prefix, so one
// comparison with a list of expected texts checks number, order, kind and wording together.
QStringList Texts(const RecordingDialogs &dialogs)
{
    QStringList texts;
    for (const RecordingDialogs::Shown &box : dialogs.shown) {
        if (box.kind != DialogKind::Error)
            texts.append(u"not an error box: "_s + box.text);
        else
            texts.append(box.text);
    }
    return texts;
}

} // namespace

class tst_AccountScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this pair around each data row, not just around each test function, so a row
    // that signs in or enters demo mode does not share its module with the next row.
    void init();
    void cleanup();

    void shownState_data();
    void shownState();
    void signIn_data();
    void signIn();
    void signIn_transportError_reachesTopLevelHandler();
    void signIn_silentServer_showsItIsSigningIn();
    void signIn_windowClosedMeanwhile_losesNothing();
    void logout_data();
    void logout();
    void demoMode_togglesAndFollowsTheModule();
    void columns_stayCentred_data();
    void columns_stayCentred();
};

void tst_AccountScreen::init()
{
    FreshModule();
}

void tst_AccountScreen::cleanup()
{
    DropModule();
}

// The state strings are matched by hand in shownState(); a new state needs a branch there, or its
// row runs as if nobody had signed in.
void tst_AccountScreen::shownState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("focus"); // empty: not checked
    QTest::addColumn<QString>("demoButton");
    QTest::addColumn<bool>("signInEnabled");
    QTest::addColumn<QString>("user");

    QTest::newRow("nobody signed in") << u"signed out"_s << u"tabLogin"_s << u"edLoginName"_s
                                      << u"Enter Demo Mode"_s << true << QString();
    QTest::newRow("demo mode") << u"demo"_s << u"tabLogin"_s << QString() << u"Exit Demo Mode"_s << false
                               << QString();
    QTest::newRow("user signed in") << u"signed in"_s << u"tabLogout"_s << u"btnLogout"_s << u"Enter Demo Mode"_s
                                    << true << u"User: Ada Admin"_s;
    // Demo mode wins over a signed-in user: the sign-in page is shown with its fields disabled,
    // and the user's name is gone from the label.
    QTest::newRow("demo mode over a user's name") << u"demo over user"_s << u"tabLogin"_s << QString()
                                                  << u"Exit Demo Mode"_s << false << QString();
}

// Puts the module into the wanted state by direct calls, not through the screen, so the test
// covers how the screen reads a state and not how the user reached it.
void tst_AccountScreen::shownState()
{
    QFETCH(QString, state);
    QFETCH(QString, page);
    QFETCH(QString, focus);
    QFETCH(QString, demoButton);
    QFETCH(bool, signInEnabled);
    QFETCH(QString, user);

    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    TdcDataServices &module = TdcDataServices::DataService();
    // "signed out" matches no branch on purpose: the window then stays on the screen it started
    // with, and the account entry is not chosen below either.
    if (state == u"demo")
        module.SetDemoMode(true);
    else if (state == u"signed in")
        QVERIFY(module.LoginUser(kAdmin.loginName, kAdmin.password));
    else if (state == u"demo over user") {
        // The sign-in comes first so that demo mode is laid over an existing user, which is the
        // case this row is about.
        QVERIFY(module.LoginUser(kAdmin.loginName, kAdmin.password));
        module.SetDemoMode(true);
    }
    // Signing in or entering demo mode can queue a screen change. Choosing the account entry
    // before it has run could let it take the account screen away again.
    QTRY_VERIFY(!SwitchPending(*window));
    if (state != u"signed out")
        Choose(*window, u"lbiAccount"_s);

    QCOMPARE(Page(*window), page);
    // Retried because focus arrives through window events, later than the page itself.
    if (!focus.isEmpty())
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(Button(*window, u"btnDemoMode"_s)->text(), demoButton);
    // One flag serves both edits and the Login button, as they must be enabled or disabled
    // together.
    QCOMPARE(Edit(*window, u"edLoginName"_s)->isEnabled(), signInEnabled);
    QCOMPARE(Edit(*window, u"edPassword"_s)->isEnabled(), signInEnabled);
    QCOMPARE(Button(*window, u"btnLogin"_s)->isEnabled(), signInEnabled);
    QCOMPARE(Find<QLabel>(window.get(), u"labUser"_s)->text(), user);
    QCOMPARE(Edit(*window, u"edPassword"_s)->echoMode(), QLineEdit::Password);
}

// trigger is either "click" or the object name of the edit that receives the Return key.
// storedLogin tells two failures apart: a refused password leaves an empty login name, while the
// other two failing rows expect "<missing>".
void tst_AccountScreen::signIn_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<int>("loginRequests");
    QTest::addColumn<QString>("storedLogin");

    const QStringList none;
    QTest::newRow("accepted, Login clicked")
        << u"admin"_s << u"secret"_s << u"click"_s << none << 1 << u"admin"_s;
    QTest::newRow("accepted, Enter in the login name")
        << u"admin"_s << u"secret"_s << u"edLoginName"_s << none << 1 << u"admin"_s;
    QTest::newRow("accepted, Enter in the password")
        << u"admin"_s << u"secret"_s << u"edPassword"_s << none << 1 << u"admin"_s;
    QTest::newRow("password refused") << u"admin"_s << u"wrong"_s << u"click"_s
                                      << QStringList{u"Login Error: Invalid login name or password."_s} << 1
                                      << QString();
    // Return is pressed in the password field, yet no request is expected: an empty password is
    // turned down before anything is sent.
    QTest::newRow("empty password, no request")
        << u"admin"_s << QString() << u"edPassword"_s
        << QStringList{u"Login Error: The login name or password are not valid"_s} << 0 << u"<missing>"_s;
    QTest::newRow("user type 1") << u"legacy"_s << u"secret"_s << u"click"_s
                                 << QStringList{u"Login Error: Access denied."_s} << 1 << u"<missing>"_s;
}

// Types the row's credentials, triggers the sign-in and waits for its end. An accepted attempt
// must store the login and replace the screen; a failed one must leave screen, menu and typed text
// as they were.
void tst_AccountScreen::signIn()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, trigger);
    QFETCH(QStringList, errors);
    QFETCH(int, loginRequests);
    QFETCH(QString, storedLogin);

    RecordingDialogs dialogs;
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    // A QPointer turns null when its object is deleted. That is how the checks below tell a
    // replaced screen from one that stayed.
    const QPointer<QObject> account = Screen(*window, u"formAccount"_s);
    const QStringList menuBefore = Menu(*window);

    // keyClicks() adds to what a field already holds, so the exact comparisons further down also
    // need the fields to start empty.
    QTest::keyClicks(Edit(*window, u"edLoginName"_s), login);
    QTest::keyClicks(Edit(*window, u"edPassword"_s), password);
    if (trigger == u"click")
        QTest::mouseClick(Button(*window, u"btnLogin"_s), Qt::LeftButton);
    else
        QTest::keyClick(Edit(*window, trigger), Qt::Key_Return);
    // Runs the event loop until the attempt is over. Reading the boxes, the requests or the
    // settings earlier would catch a half-finished sign-in.
    QTRY_VERIFY(!TdcDataServices::DataService().SigningIn());

    QCOMPARE(Texts(dialogs), errors);
    QCOMPARE(api->server().requestsTo("/api/login").size(), loginRequests);
    QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), storedLogin);
    if (errors.isEmpty()) {
        // Saved before the switch; the password only in its protected form.
        const QString storedPassword = StoredValue(u"id"_s, u"User Password"_s);
        // Checked first because an empty string does not contain the password either, and would
        // pass the next check without anything having been stored.
        QVERIFY(!storedPassword.isEmpty());
        QVERIFY(!storedPassword.contains(password));
        // The old screen is deleted by the queued switch, so its end is awaited before the title
        // and the new screen are read.
        QTRY_VERIFY(!account);
        QCOMPARE(Title(*window), u"Harbor Cafe"_s);
        QVERIFY(Screen(*window, u"formDashboard"_s));
    } else {
        // Here no change is expected, so there is nothing to wait for. One round of events gives a
        // wrongly queued switch the chance to run and show itself in the next two checks.
        QCoreApplication::processEvents();
        QVERIFY(!SwitchPending(*window));
        QVERIFY(account);
        QCOMPARE(Page(*window), u"tabLogin"_s);
        // The typed text stays, so the user can correct it and try again.
        QCOMPARE(Edit(*window, u"edLoginName"_s)->text(), login);
        QCOMPARE(Edit(*window, u"edPassword"_s)->text(), password);
        QCOMPARE(Menu(*window), menuBefore);
    }
}

// The window starts on a working server and is then pointed at an unreachable address, so the
// sign-in fails in the connection and not through a server's answer.
void tst_AccountScreen::signIn_transportError_reachesTopLevelHandler()
{
    RecordingDialogs dialogs;
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    PointAt(UnreachableUrl());

    QTest::keyClicks(Edit(*window, u"edLoginName"_s), kAdmin.loginName);
    QTest::keyClicks(Edit(*window, u"edPassword"_s), kAdmin.password);
    // The attempt number is also the expected total of boxes: 1 after the first click, 2 after the
    // second. A button left disabled by the first failure would ignore the second click, and the
    // wait would run out.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QTest::mouseClick(Button(*window, u"btnLogin"_s), Qt::LeftButton);
        QTRY_COMPARE(dialogs.shown.size(), attempt);
        QCOMPARE(dialogs.shown.last().kind, DialogKind::Error);
        QVERIFY(!dialogs.shown.last().text.isEmpty());
        // The prefix marks errors the account screen words itself, as for a refused password. Its
        // absence shows that the failure was reported elsewhere.
        QVERIFY(!dialogs.shown.last().text.startsWith(u"Login Error: "));
    }
    QVERIFY(Screen(*window, u"formAccount"_s));
    QCOMPARE(Page(*window), u"tabLogin"_s);
}

// Replaces the login route with one that never answers, looks at the screen while the request is
// open, and then again after it has timed out.
void tst_AccountScreen::signIn_silentServer_showsItIsSigningIn()
{
    RecordingDialogs dialogs;
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    api->server().route("POST", "/api/login", TestApiServer::Response::silent(), TestApiServer::Access::Public);
    // Shortened so that the request gives up well inside the 10000 ms allowed for the box below.
    TdcDataServices::DataService().RESTClient().setTimeouts(2s, 1500ms);
    const QStringList controls{u"edLoginName"_s, u"edPassword"_s, u"btnLogin"_s, u"btnDemoMode"_s};

    QTest::keyClicks(Edit(*window, u"edLoginName"_s), kAdmin.loginName);
    QTest::keyClicks(Edit(*window, u"edPassword"_s), kAdmin.password);
    QTest::keyClick(Edit(*window, u"edPassword"_s), Qt::Key_Return);

    // Checked without waiting: the controls must go off while the key press is still being
    // handled, before another event could start a second sign-in.
    for (const QString &name : controls)
        QVERIFY2(!Find(window.get(), name)->isEnabled(), qPrintable(name));
    QVERIFY(Find<QProgressBar>(window.get(), u"pbSigningIn"_s)->isVisible());
    QVERIFY(Find<QLabel>(window.get(), u"labSigningIn"_s)->isVisible());
    // Enter again while waiting sends nothing more.
    QTest::keyClick(Edit(*window, u"edPassword"_s), Qt::Key_Return);
    // The window keeps serving paint and timer events while it waits.
    int ticks = 0;
    // With a 10 ms interval, five ticks can only arrive if the event loop keeps running while the
    // request is open; a blocking call would hold them all back.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(10);
    QTRY_VERIFY(ticks >= 5);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Still no box, so the ticks were counted before the time-out was reported.
    QVERIFY(dialogs.shown.isEmpty());

    // The time-out goes to the top-level report; the screen is usable again.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 1, 10000);
    QVERIFY2(dialogs.shown.first().text.startsWith(u"The server sent no reply"_s),
             qPrintable(dialogs.shown.first().text));
    for (const QString &name : controls)
        QVERIFY2(Find(window.get(), name)->isEnabled(), qPrintable(name));
    QVERIFY(!Find<QProgressBar>(window.get(), u"pbSigningIn"_s)->isVisible());
    QCOMPARE(Edit(*window, u"edPassword"_s)->text(), kAdmin.password);
    // Counted after the time-out, so a request sent by the second Return would be included.
    QCOMPARE(api->server().requestsTo("/api/login").size(), 1);
}

void tst_AccountScreen::signIn_windowClosedMeanwhile_losesNothing()
{
    // A known value to look for at the end: if the late reply were still stored, the user name
    // would no longer be "Kept".
    StoreSetting(u"id"_s, u"User Name"_s, u"Kept"_s);
    RecordingDialogs dialogs;
    const auto api = NewApi();
    // Not const, unlike in the other tests, because the window is destroyed halfway through.
    auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    api->server().route("POST", "/api/login", TestApiServer::Response::json(ApiFixture::userJson(kAdmin)).withDelay(500ms),
                        TestApiServer::Access::Public);
    QTest::keyClicks(Edit(*window, u"edLoginName"_s), kAdmin.loginName);
    QTest::keyClicks(Edit(*window, u"edPassword"_s), kAdmin.password);
    QTest::keyClick(Edit(*window, u"edPassword"_s), Qt::Key_Return);
    QVERIFY(TdcDataServices::DataService().SigningIn());

    // Closed while the reply is on its way: the window's own save happens, the late reply
    // is dropped with the screen, and nothing is shown or written afterwards.
    QVERIFY(window->close());
    // Taken after close() has saved and before the reply is let in. QVERIFY cannot be used in a
    // lambda that returns a value, so a file that does not open gives an empty array; the QVERIFY
    // on the second open keeps a missing file from counting as unchanged.
    const QByteArray saved = [] {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The order matters: the window goes first, then the request is allowed to finish, then its
    // queued result is delivered. With the window still alive, the test would not show that a late
    // reply finds no screen.
    window.reset();
    TdcDataServices::DataService().RESTClient().waitForBackgroundWork();
    QCoreApplication::processEvents();

    QVERIFY(!TdcDataServices::DataService().SigningIn());
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(StoredValue(u"id"_s, u"User Name"_s), u"Kept"_s);
    QFile file(SettingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Comparing all bytes catches a change to any setting, not only to the user name.
    QCOMPARE(file.readAll(), saved);
}

void tst_AccountScreen::logout_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("accepted") << 200 << QStringList();
    // The text after the prefix is the standard reason phrase of status 503.
    QTest::newRow("refused") << 503 << QStringList{u"Logout Error: Service Unavailable"_s};
}

// Signs in through the module, leaves kept pages for two users, then signs out by button. An
// accepted sign-out clears the user's data and rebuilds the screen; a refused one must change
// nothing.
void tst_AccountScreen::logout()
{
    QFETCH(int, status);
    QFETCH(QStringList, errors);

    RecordingDialogs dialogs;
    const auto api = NewApi();
    // Slow enough that the window is seen serving input while the sign-out is on its way.
    api->server().route("GET", "/api/logout", TestApiServer::Response::text(status, "{}").withDelay(300ms));
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    QVERIFY(TdcDataServices::DataService().LoginUser(kAdmin.loginName, kAdmin.password));
    QTRY_VERIFY(!SwitchPending(*window));
    // Pages kept for this user and for another one on the same machine.
    TdcKeptPage kept;
    kept.fetchedAt = QDateTime::currentDateTimeUtc();
    // The two keys share server and date and differ only in the user id, so which page survives
    // depends on the user alone.
    const TdcPageKey adminPage{api->baseUrl(), kAdmin.id, QDate(2016, 3, 5)};
    const TdcPageKey clerkPage{api->baseUrl(), kClerk.id, QDate(2016, 3, 5)};
    // Each call uses a TdcPageCache of its own, so a page must outlast the object that saved it.
    TdcPageCache().Save(adminPage, kept);
    TdcPageCache().Save(clerkPage, kept);
    Choose(*window, u"lbiAccount"_s);
    const QPointer<QObject> account = Screen(*window, u"formAccount"_s);
    const QStringList menuBefore = Menu(*window);

    QTest::mouseClick(Button(*window, u"btnLogout"_s), Qt::LeftButton);
    // Pending: the button is off, a second click sends nothing, the screen stays.
    QVERIFY(!Button(*window, u"btnLogout"_s)->isEnabled());
    QTest::mouseClick(Button(*window, u"btnLogout"_s), Qt::LeftButton);
    QVERIFY(Texts(dialogs).isEmpty());
    QCOMPARE(Page(*window), u"tabLogout"_s);
    // Waits for either outcome: a refusal enables the button again, an acceptance moves to the
    // sign-in page. Waiting for one alone would run out in the other row.
    QTRY_VERIFY(Button(*window, u"btnLogout"_s)->isEnabled() || Page(*window) == u"tabLogin"_s);
    QCOMPARE(Texts(dialogs), errors);
    QCOMPARE(api->server().requestsTo("/api/logout").size(), 1);
    if (status == 200) {
        QCOMPARE(Page(*window), u"tabLogin"_s);
        QCOMPARE(Find<QLabel>(window.get(), u"labUser"_s)->text(), QString());
        // The page is compared before and after this wait, because the screen that handled the
        // sign-out is deleted and a new one takes its place.
        QTRY_VERIFY(!account);
        QVERIFY(Screen(*window, u"formAccount"_s));
        QCOMPARE(Page(*window), u"tabLogin"_s);
        // The extra parentheses keep the commas of the braced list from being read as separators
        // of the macro's arguments.
        QCOMPARE(Menu(*window), (QStringList{u"Account"_s, u"About"_s}));
        QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), QString());
        // Signing out takes the user's kept pages, and only theirs.
        QVERIFY(!TdcPageCache().Load(adminPage));
        QVERIFY(TdcPageCache().Load(clerkPage));
    } else {
        QCOMPARE(Page(*window), u"tabLogout"_s);
        QCOMPARE(Find<QLabel>(window.get(), u"labUser"_s)->text(), u"User: Ada Admin"_s);
        QCOMPARE(Menu(*window), menuBefore);
        QVERIFY(TdcPageCache().Load(adminPage));
        QCoreApplication::processEvents();
        QVERIFY(!SwitchPending(*window));
        QVERIFY(account);
    }
}

// Enters and leaves demo mode with the same button. Each click changes the button at once and
// replaces the screen later, and the whole round trip must not send a single request.
void tst_AccountScreen::demoMode_togglesAndFollowsTheModule()
{
    RecordingDialogs dialogs;
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    TdcDataServices &module = TdcDataServices::DataService();
    QPointer<QObject> account = Screen(*window, u"formAccount"_s);

    QTest::mouseClick(Button(*window, u"btnDemoMode"_s), Qt::LeftButton);
    QVERIFY(module.DemoMode());
    // The screen must outlive the click: deleting it inside the handler would destroy the button
    // while it is still emitting its signal.
    QVERIFY(account);
    QCOMPARE(Button(*window, u"btnDemoMode"_s)->text(), u"Exit Demo Mode"_s);
    QVERIFY(!Button(*window, u"btnLogin"_s)->isEnabled());
    QTRY_VERIFY(!account);
    QCOMPARE(Title(*window), u"Uptown Bistro"_s);
    QCOMPARE(Menu(*window), (QStringList{u"Account"_s, u"Dashboard"_s, u"About"_s}));

    Choose(*window, u"lbiAccount"_s);
    // The pointer became null with the first screen, so it is set to the new one for the second
    // half.
    account = Screen(*window, u"formAccount"_s);
    QCOMPARE(Button(*window, u"btnDemoMode"_s)->text(), u"Exit Demo Mode"_s);
    QTest::mouseClick(Button(*window, u"btnDemoMode"_s), Qt::LeftButton);
    QVERIFY(!module.DemoMode());
    QCOMPARE(module.CompanyName(), QString());
    QCOMPARE(Button(*window, u"btnDemoMode"_s)->text(), u"Enter Demo Mode"_s);
    // Read before the next wait: the fields come back on the present screen, not only on the one
    // that replaces it.
    QVERIFY(Edit(*window, u"edLoginName"_s)->isEnabled());
    QTRY_VERIFY(!account);
    QVERIFY(Screen(*window, u"formAccount"_s));
    QCOMPARE(Title(*window), u"Account"_s);
    QCOMPARE(Menu(*window), (QStringList{u"Account"_s, u"About"_s}));
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(api->server().requests().isEmpty());
}

void tst_AccountScreen::columns_stayCentred_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("columnWidth");

    QTest::newRow("sign-in page, designed width") << 791 << false << u"Layout1"_s << 262;
    // A column wider than its page keeps its width and sticks out equally on both sides: (200 -
    // 262) / 2 gives a left edge of -31.
    QTest::newRow("sign-in page, narrower than the column") << 200 << false << u"Layout1"_s << 262;
    QTest::newRow("sign-out page, narrower than the column") << 200 << true << u"Layout2"_s << 240;
}

void tst_AccountScreen::columns_stayCentred()
{
    QFETCH(int, windowWidth);
    QFETCH(bool, signedIn);
    QFETCH(QString, column);
    QFETCH(int, columnWidth);

    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    if (signedIn) {
        QVERIFY(TdcDataServices::DataService().LoginUser(kAdmin.loginName, kAdmin.password));
        QTRY_VERIFY(!SwitchPending(*window));
        Choose(*window, u"lbiAccount"_s);
    }
    window->resize(windowWidth, 500);

    const QWidget *shown = Find(window.get(), column);
    const QWidget *page = shown->parentWidget();
    // resize() reaches the layouts through events, so the column's place is only meaningful once
    // the page has the new width.
    QTRY_COMPARE(page->width(), windowWidth);
    // The division drops the half pixel: at 791 the left edge is (791 - 262) / 2 = 264, leaving
    // 265 pixels on the right.
    QCOMPARE(shown->geometry(), QRect((windowWidth - columnWidth) / 2, 0, columnWidth, page->height()));
}

TDC_APP_TEST_MAIN(tst_AccountScreen)
#include "tst_account_screen.moc"
