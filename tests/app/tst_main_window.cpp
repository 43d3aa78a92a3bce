#include "app_test_support.h"
#include "app_users.h"

#include "app/screen_placeholders.h"
#include "platform/dialogs.h"

#include <QPointer>
#include <QRegularExpression>
#include <QPointingDevice>

using namespace AppTest;
using namespace Qt::StringLiterals;

class tst_MainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void menuFollowsLoginEvents_data();
    void menuFollowsLoginEvents();
    void switchFromLoginHandler_waitsUntilHandlerReturns();
    void drawerChoice_switchesAtOnce_data();
    void drawerChoice_switchesAtOnce();
    void pendingSwitch_consumedByDrawerChoice();
    void automaticSignIn_data();
    void automaticSignIn();
    void geometry_restoredOnNextStart_data();
    void geometry_restoredOnNextStart();
    void close_unwritableSettings_reportedAndClosed();
    void drawerGestures_data();
    void drawerGestures();
    void becomingActive_refreshesShownDashboard_data();
    void becomingActive_refreshesShownDashboard();
};

void tst_MainWindow::init()
{
    FreshModule();
}

void tst_MainWindow::cleanup()
{
    DropModule();
}

void tst_MainWindow::menuFollowsLoginEvents_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("screen");

    const QStringList signedOut{u"Account"_s, u"About"_s};
    const QStringList ordinary{u"Account"_s, u"Dashboard"_s, u"About"_s};
    const QStringList administrator{u"Account"_s, u"Dashboard"_s, u"Store List"_s, u"User List"_s, u"About"_s};

    QTest::newRow("signed out at start") << QStringList() << signedOut << u"Account"_s << u"formAccount"_s;
    QTest::newRow("administrator") << QStringList{u"login admin"_s} << administrator << u"Harbor Cafe"_s
                                   << u"formDashboard"_s;
    QTest::newRow("ordinary user, no company name")
        << QStringList{u"login clerk"_s} << ordinary << u"Dashboard"_s << u"formDashboard"_s;
    QTest::newRow("demo mode") << QStringList{u"demo on"_s} << ordinary << u"Uptown Bistro"_s << u"formDashboard"_s;
    QTest::newRow("demo mode left") << QStringList{u"demo on"_s, u"demo off"_s} << signedOut << u"Account"_s
                                    << u"formAccount"_s;
    QTest::newRow("administrator in demo mode")
        << QStringList{u"login admin"_s, u"demo on"_s} << ordinary << u"Uptown Bistro"_s << u"formDashboard"_s;
    QTest::newRow("administrator signed out")
        << QStringList{u"login admin"_s, u"logout"_s} << signedOut << u"Account"_s << u"formAccount"_s;
    QTest::newRow("administrator, then ordinary user")
        << QStringList{u"login admin"_s, u"login clerk"_s} << ordinary << u"Dashboard"_s << u"formDashboard"_s;
    QTest::newRow("ordinary user, then administrator")
        << QStringList{u"login clerk"_s, u"login admin"_s} << administrator << u"Harbor Cafe"_s
        << u"formDashboard"_s;
    QTest::newRow("type 1 refused while signed out")
        << QStringList{u"login legacy"_s} << signedOut << u"Account"_s << u"formAccount"_s;
    QTest::newRow("type 1 refused while administrator")
        << QStringList{u"login admin"_s, u"login legacy"_s} << administrator << u"Harbor Cafe"_s
        << u"formDashboard"_s;
}

void tst_MainWindow::menuFollowsLoginEvents()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, menu);
    QFETCH(QString, title);
    QFETCH(QString, screen);

    RecordingDialogs dialogs;
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    TdcDataServices &module = TdcDataServices::DataService();
    for (const QString &step : std::as_const(steps)) {
        if (step.startsWith(u"login ")) {
            const ApiUser &user = UserNamed(step.mid(6));
            module.LoginUser(user.loginName, user.password);
        } else if (step == u"logout") {
            QVERIFY(module.LogoutUser());
        } else {
            module.SetDemoMode(step == u"demo on");
        }
        QTRY_VERIFY(!SwitchPending(*window));
    }

    QCOMPARE(Menu(*window), menu);
    QCOMPARE(Title(*window), title);
    QVERIFY(Screen(*window, screen));
    QCOMPARE(window->findChildren<QObject *>(QRegularExpression(u"^form"_s)).size(), 1);
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_MainWindow::switchFromLoginHandler_waitsUntilHandlerReturns()
{
    RecordingDialogs dialogs;
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    QPointer<QObject> account = Screen(*window, u"formAccount"_s);
    QVERIFY(account);

    QTest::keyClicks(Find(window.get(), u"edLoginName"_s), kAdmin.loginName);
    QTest::keyClicks(Find(window.get(), u"edPassword"_s), kAdmin.password);
    QTest::mouseClick(Find<QAbstractButton>(window.get(), u"btnLogin"_s), Qt::LeftButton);

    // The login event has run inside the click; the account screen outlives its handler.
    QCOMPARE(Menu(*window).size(), 5);
    QVERIFY(account);
    QCOMPARE(Title(*window), u"Account"_s);
    QCOMPARE(window->NextCenter(), u"Dashboard"_s);

    QTRY_VERIFY(!account);
    QCOMPARE(Title(*window), u"Harbor Cafe"_s);
    QVERIFY(Screen(*window, u"formDashboard"_s));
    QVERIFY(window->NextCenter().isEmpty());
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_MainWindow::drawerChoice_switchesAtOnce_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("listContent"); // kept between visits; empty: rebuilt

    QTest::newRow("Account") << u"lbiAccount"_s << u"formAccount"_s << u"Account"_s << QString();
    QTest::newRow("Dashboard") << u"lbiDashboard"_s << u"formDashboard"_s << u"Harbor Cafe"_s << QString();
    QTest::newRow("Store List") << u"lbiStoreList"_s << u"formStoreCenter"_s << u"Store List"_s
                                << u"tabControlStores"_s;
    QTest::newRow("User List") << u"lbiUserList"_s << u"formUserCenter"_s << u"User List"_s << u"tabControlUsers"_s;
    QTest::newRow("About") << u"lbiAbout"_s << u"formAbout"_s << u"About"_s << QString();
}

void tst_MainWindow::drawerChoice_switchesAtOnce()
{
    QFETCH(QString, entry);
    QFETCH(QString, screen);
    QFETCH(QString, title);
    QFETCH(QString, listContent);

    RecordingDialogs dialogs;
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    QVERIFY(TdcDataServices::DataService().LoginUser(kAdmin.loginName, kAdmin.password));
    QTRY_VERIFY(!SwitchPending(*window));

    // No event runs between the tap and the checks: the switch is not deferred.
    Choose(*window, entry);
    QPointer<QObject> first = Screen(*window, screen);
    QVERIFY(first);
    QCOMPARE(Title(*window), title);
    QVERIFY(!Drawer(*window)->isOpen());
    QVERIFY(!SwitchPending(*window));

    Choose(*window, entry);
    QPointer<QObject> second = Screen(*window, screen);
    QVERIFY(second);
    QCOMPARE(window->findChildren<QObject *>(screen).size(), 1);
    if (listContent.isEmpty())
        QVERIFY(!first);
    else
        QCOMPARE(second, first);

    Choose(*window, entry == u"lbiAbout" ? u"lbiAccount"_s : u"lbiAbout"_s);
    if (listContent.isEmpty()) {
        QVERIFY(!second);
    } else {
        QVERIFY(second);
        QVERIFY(Find(window.get(), listContent)->isHidden());
        Choose(*window, entry);
        QCOMPARE(Screen(*window, screen), second.data());
        QVERIFY(!Find(window.get(), listContent)->isHidden());
    }
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_MainWindow::pendingSwitch_consumedByDrawerChoice()
{
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);

    window->SetNextCenter(u"Account"_s);
    Choose(*window, u"lbiAbout"_s);
    QVERIFY(Screen(*window, u"formAbout"_s));
    QTRY_VERIFY(!SwitchPending(*window));
    QCoreApplication::processEvents();
    QVERIFY(Screen(*window, u"formAbout"_s));
    QVERIFY(!Screen(*window, u"formAccount"_s));
    QCOMPARE(Title(*window), u"About"_s);
}

void tst_MainWindow::automaticSignIn_data()
{
    QTest::addColumn<QString>("storedLogin");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<bool>("serverReachable");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<int>("loginRequests");
    QTest::addColumn<QString>("storedLoginAfter");

    QTest::newRow("no settings file")
        << QString() << QString() << true << u"formAccount"_s << u"Account"_s << QStringList() << 0 << u"<missing>"_s;
    QTest::newRow("stored administrator") << u"admin"_s << u"secret"_s << true << u"formDashboard"_s
                                          << u"Harbor Cafe"_s << QStringList() << 1 << u"admin"_s;
    QTest::newRow("stored password refused")
        << u"admin"_s << u"changed"_s << true << u"formAccount"_s << u"Account"_s << QStringList() << 1 << QString();
    QTest::newRow("stored type 1 user") << u"legacy"_s << u"secret"_s << true << u"formAccount"_s << u"Account"_s
                                        << QStringList() << 1 << u"legacy"_s;
    QTest::newRow("server unreachable") << u"admin"_s << u"secret"_s << false << u"formAccount"_s << u"Account"_s
                                        << QStringList{u"Login Problem - "_s} << 0 << QString();
}

void tst_MainWindow::automaticSignIn()
{
    QFETCH(QString, storedLogin);
    QFETCH(QString, storedPassword);
    QFETCH(bool, serverReachable);
    QFETCH(QString, screen);
    QFETCH(QString, title);
    QFETCH(QStringList, errors);
    QFETCH(int, loginRequests);
    QFETCH(QString, storedLoginAfter);

    if (!storedLogin.isEmpty())
        StoreUser(storedLogin, storedPassword);
    RecordingDialogs dialogs;
    const auto api = NewApi();
    const auto window = StartMainWindow(serverReachable ? api->baseUrl() : UnreachableUrl());
    QVERIFY(window);

    QVERIFY(Screen(*window, screen));
    QCOMPARE(Title(*window), title);
    QStringList shown;
    for (const RecordingDialogs::Shown &box : std::as_const(dialogs.shown)) {
        QCOMPARE(box.kind, DialogKind::Error);
        shown.append(box.text);
    }
    QCOMPARE(shown, errors);
    QCOMPARE(api->server().requestsTo("/api/login").size(), loginRequests);
    QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), storedLoginAfter);
    if (storedLoginAfter.isEmpty())
        QCOMPARE(StoredValue(u"id"_s, u"User Password"_s), QString());
}

void tst_MainWindow::geometry_restoredOnNextStart_data()
{
    QTest::addColumn<QRect>("closedAt");
    QTest::addColumn<bool>("restored");

    QTest::newRow("closed away from the left edge") << QRect(150, 90, 640, 480) << true;
    QTest::newRow("closed at the left edge") << QRect(0, 90, 640, 480) << false;
}

void tst_MainWindow::geometry_restoredOnNextStart()
{
    QFETCH(QRect, closedAt);
    QFETCH(bool, restored);

    const auto api = NewApi();
    auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    window->move(closedAt.topLeft());
    window->resize(closedAt.size());
    QTRY_COMPARE(window->pos(), closedAt.topLeft());
    QVERIFY(window->close());
    QCOMPARE(StoredValue(u"main"_s, u"Left"_s), QString::number(closedAt.left()));
    QCOMPARE(StoredValue(u"main"_s, u"Top"_s), QString::number(closedAt.top()));
    QCOMPARE(StoredValue(u"main"_s, u"Height"_s), QString::number(closedAt.height()));
    QCOMPARE(StoredValue(u"main"_s, u"Width"_s), QString::number(closedAt.width()));

    window.reset();
    DropModule();
    window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    if (restored) {
        QCOMPARE(window->pos(), closedAt.topLeft());
        QCOMPARE(window->size(), closedAt.size());
    } else {
        QCOMPARE(window->size(), QSize(791, 590));
        QVERIFY(window->pos() != closedAt.topLeft());
    }
}

void tst_MainWindow::close_unwritableSettings_reportedAndClosed()
{
    RecordingDialogs dialogs;
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    // A folder where the file should be: the write fails even for root.
    QFile::remove(SettingsPath());
    QVERIFY(QDir().mkpath(SettingsPath()));

    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().kind, DialogKind::Error);
    QCOMPARE(dialogs.shown.first().text, u"Unable to write to "_s + SettingsPath());
}

void tst_MainWindow::drawerGestures_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("opens");

    QTest::newRow("menu button") << u"button"_s << true;
    QTest::newRow("mouse swipe from the edge") << u"mouse swipe"_s << true;
    QTest::newRow("touch swipe from the edge") << u"touch swipe"_s << true;
    QTest::newRow("press at the edge without a drag") << u"mouse press"_s << false;
    QTest::newRow("drag shorter than the drag distance") << u"mouse nudge"_s << false;
}

void tst_MainWindow::drawerGestures()
{
    QFETCH(QString, gesture);
    QFETCH(bool, opens);

    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    NavigationDrawer *drawer = Drawer(*window);
    QWidget *edge = drawer->edgeStrip();
    QCOMPARE(edge->geometry(), QRect(0, 0, 1, window->height()));
    const int y = window->height() / 2;
    const int dragDistance = QApplication::startDragDistance();

    if (gesture == u"button") {
        QTest::mouseClick(Find<QToolButton>(window.get(), u"btnMV"_s), Qt::LeftButton);
    } else if (gesture == u"touch swipe") {
        const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice());
        QTest::touchEvent(window.get(), touch.get()).press(0, {0, y});
        QTest::touchEvent(window.get(), touch.get()).move(0, {dragDistance * 4, y});
        QTest::touchEvent(window.get(), touch.get()).release(0, {dragDistance * 4, y});
    } else {
        const int dx = gesture == u"mouse swipe" ? dragDistance * 4 : gesture == u"mouse nudge" ? dragDistance / 2 : 0;
        QTest::mousePress(edge, Qt::LeftButton, {}, {0, y});
        if (dx > 0)
            QTest::mouseMove(edge, {dx, y});
        QTest::mouseRelease(edge, Qt::LeftButton, {}, {dx, y});
    }

    QCOMPARE(drawer->isOpen(), opens);
    if (!opens)
        return;
    // It slides in over the content, below nothing, at its own width.
    QTRY_COMPARE(drawer->geometry(), QRect(0, 0, 166, window->height()));
    QVERIFY(drawer->isAncestorOf(window->childAt(80, y)) || window->childAt(80, y) == drawer);
    QCOMPARE(window->childAt(400, y), drawer->shade());

    // A tap outside closes it and leaves the center as it was.
    QTest::mouseClick(drawer->shade(), Qt::LeftButton, {}, {400, y});
    QVERIFY(!drawer->isOpen());
    QTRY_VERIFY(drawer->isHidden() && drawer->shade()->isHidden());
    QCOMPARE(Title(*window), u"Account"_s);
}

void tst_MainWindow::becomingActive_refreshesShownDashboard_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<Qt::ApplicationState>("state");
    QTest::addColumn<bool>("refreshes");

    QTest::newRow("dashboard, active") << u"lbiDashboard"_s << Qt::ApplicationActive << true;
    QTest::newRow("dashboard, inactive") << u"lbiDashboard"_s << Qt::ApplicationInactive << false;
    QTest::newRow("about, active") << u"lbiAbout"_s << Qt::ApplicationActive << false;
}

void tst_MainWindow::becomingActive_refreshesShownDashboard()
{
    QFETCH(QString, entry);
    QFETCH(Qt::ApplicationState, state);
    QFETCH(bool, refreshes);

    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    QVERIFY(TdcDataServices::DataService().LoginUser(kClerk.loginName, kClerk.password));
    QTRY_VERIFY(!SwitchPending(*window));
    Choose(*window, entry);
    QTRY_VERIFY(!DashboardShowing() || !Find<QTimer>(window.get(), u"TimerRefresh"_s)->isActive());

    Q_EMIT qGuiApp->applicationStateChanged(state);
    const QTimer *refresh = window->findChild<QTimer *>(u"TimerRefresh"_s);
    QCOMPARE(refresh && refresh->isActive(), refreshes);
}

TDC_APP_TEST_MAIN(tst_MainWindow)
#include "tst_main_window.moc"
