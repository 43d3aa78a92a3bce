/*
 * Runs the main window against a local test API server and checks its menu, title, center screen,
 * automatic sign-in, stored geometry, drawer and dashboard refresh. A typical test creates the
 * server, opens the window on its address, signs in through the shared TdcDataServices module and
 * compares what the window then shows. A login event only requests a screen switch, which runs
 * later from the event loop, so tests wait until SwitchPending is false; a drawer choice switches
 * at once. Settings files must be prepared before the window is created. Dialogs are either
 * recorded or shown as real boxes that a timer answers.
 */
#include "app_test_support.h"
#include "app_users.h"

#include "app/message_box_presenter.h"
#include "app/screen_placeholders.h"
#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPointingDevice>

#include <climits>
#include <functional>

namespace {

using namespace std::chrono_literals;

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // Returning false lets the widget handle each event as usual, so counting does not change what
    // is painted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Shows real message boxes, each running its own event loop; `whileOpen` runs in that
// loop after several turns of it, then the box is answered with OK.
class AnsweringBoxes : public QObject
{
public:
    // The constructor puts a real presenter in place for all dialogs and polls every 5 ms. The
    // tenth tick that finds a box answers it, so about 50 ms pass in which deferred work could
    // run. A tick without a box sets the count back to 0, which gives the next box its own ten
    // turns.
    explicit AnsweringBoxes(std::function<void(const QString &text)> whileOpen)
        : m_whileOpen(std::move(whileOpen))
    {
        Dialogs::setPresenter(&m_presenter);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                m_turns = 0;
                return;
            }
            if (++m_turns < 10) // the box's own loop has run timers meanwhile
                return;
            m_turns = 0;
            texts.append(box->text());
            // This runs before the click, so the box is still the active modal widget and the
            // callback may inspect it.
            m_whileOpen(box->text());
            box->button(QMessageBox::Ok)->click();
        });
        m_poll.start(5);
    }
    // The presenter is a member and dies with this object, so it must be unregistered first.
    ~AnsweringBoxes() override { Dialogs::setPresenter(nullptr); }

    QStringList texts;

private:
    MessageBoxPresenter m_presenter;
    std::function<void(const QString &)> m_whileOpen;
    QTimer m_poll;
    int m_turns = 0;
};

} // namespace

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
    void automaticSignIn_silentServer_windowKeepsServing();
    void automaticSignIn_closedMeanwhile_losesNothing();
    void automaticSignIn_clearingFails_accountStillOpens();
    void messageBox_plainTextAndCut();
    void settingsNotices_shownBeforeSignIn();
    void switchWaitsForHandlerUnderRealBox_data();
    void switchWaitsForHandlerUnderRealBox();
    void serverTexts_shownAsPlainText_data();
    void serverTexts_shownAsPlainText();
    void geometry_restoredOnNextStart_data();
    void geometry_restoredOnNextStart();
    void geometry_restorable_data();
    void geometry_restorable();
    void geometry_insaneStoredValues_giveDefault_data();
    void geometry_insaneStoredValues_giveDefault();
    void close_unwritableSettings_reportedAndClosed();
    void drawerGestures_data();
    void drawerGestures();
    void becomingActive_refreshesShownDashboard_data();
    void becomingActive_refreshesShownDashboard();
};

// Qt Test calls init and cleanup around each data row, not just once per test function, so rows do
// not build on one another.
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
    // Demo mode outranks the signed-in administrator: the two list entries disappear and the title
    // changes to the demo company.
    QTest::newRow("administrator in demo mode")
        << QStringList{u"login admin"_s, u"demo on"_s} << ordinary << u"Uptown Bistro"_s << u"formDashboard"_s;
    QTest::newRow("administrator signed out")
        << QStringList{u"login admin"_s, u"logout"_s} << signedOut << u"Account"_s << u"formAccount"_s;
    // The second login replaces the first without a logout between them, so nothing of the
    // administrator's menu or title may remain.
    QTest::newRow("administrator, then ordinary user")
        << QStringList{u"login admin"_s, u"login clerk"_s} << ordinary << u"Dashboard"_s << u"formDashboard"_s;
    QTest::newRow("ordinary user, then administrator")
        << QStringList{u"login clerk"_s, u"login admin"_s} << administrator << u"Harbor Cafe"_s
        << u"formDashboard"_s;
    QTest::newRow("type 1 refused while signed out")
        << QStringList{u"login legacy"_s} << signedOut << u"Account"_s << u"formAccount"_s;
    // A refused login must leave the current user alone; the menu, title and screen stay those of
    // the administrator.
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
            // The prefix "login " is six characters long, so "login admin" looks up the user
            // "admin".
            const ApiUser &user = UserNamed(step.mid(6));
            // The result is not checked, because the rows with a refused user come this way too;
            // the menu and title tell the outcome.
            module.LoginUser(user.loginName, user.password);
        } else if (step == u"logout") {
            QVERIFY(module.LogoutUser());
        } else {
            // Whatever is neither a login nor a logout ends here, and only the exact text "demo
            // on" turns demo mode on.
            module.SetDemoMode(step == u"demo on");
        }
        // Each step is left to settle before the next, so a switch still pending from one step
        // cannot mix with the following one.
        QTRY_VERIFY(!SwitchPending(*window));
    }

    QCOMPARE(Menu(*window), menu);
    QCOMPARE(Title(*window), title);
    QVERIFY(Screen(*window, screen));
    // The center screens have names that begin with "form". A count of one shows that the previous
    // screen was destroyed and not just covered.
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

    // What the window looks like once the login event, raised inside the sign-in's
    // outcome handler of the account screen, has returned.
    TdcDataServices &module = TdcDataServices::DataService();
    const TLoginNotification mainWindowHandler = module.OnLoginEvent();
    QStringList afterEvent;
    // The window's own handler is wrapped and called first. The samples are thus taken after the
    // window has reacted, but while the account screen's sign-in handler is still on the call
    // stack.
    module.SetOnLoginEvent([&](bool boLogin) {
        mainWindowHandler(boLogin);
        afterEvent << QString::number(Menu(*window).size()) << (account ? u"account alive"_s : u"account gone"_s)
                   << Title(*window) << window->NextCenter();
    });
    QTest::keyClicks(Find(window.get(), u"edLoginName"_s), kAdmin.loginName);
    QTest::keyClicks(Find(window.get(), u"edPassword"_s), kAdmin.password);
    QTest::mouseClick(Find<QAbstractButton>(window.get(), u"btnLogin"_s), Qt::LeftButton);

    // The account screen outlives the handler that asked for the switch.
    QTRY_COMPARE(afterEvent, (QStringList{u"5"_s, u"account alive"_s, u"Account"_s, u"Dashboard"_s}));
    // The old screen may go only once control is back in the event loop. Destroying it earlier
    // would pull the object away from under its own running handler.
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
    // The QPointer becomes null when the screen is destroyed. A plain pointer could mislead here,
    // since a rebuilt screen may get the address of the old one.
    QPointer<QObject> first = Screen(*window, screen);
    QVERIFY(first);
    QCOMPARE(Title(*window), title);
    QVERIFY(!Drawer(*window)->isOpen());
    QVERIFY(!SwitchPending(*window));

    Choose(*window, entry);
    QPointer<QObject> second = Screen(*window, screen);
    QVERIFY(second);
    QCOMPARE(window->findChildren<QObject *>(screen).size(), 1);
    // Choosing the shown entry again rebuilds a simple screen, which destroys the first one. The
    // two list screens are kept, so both pointers must name the same object.
    if (listContent.isEmpty())
        QVERIFY(!first);
    else
        QCOMPARE(second, first);

    // Leaving needs a different entry to go to: About leaves for Account, the others leave for
    // About.
    Choose(*window, entry == u"lbiAbout" ? u"lbiAccount"_s : u"lbiAbout"_s);
    if (listContent.isEmpty()) {
        QVERIFY(!second);
    } else {
        QVERIFY(second);
        // A kept list is hidden while another screen is shown, and the next visit brings back the
        // same object instead of a new one.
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

    // This requests a switch to Account that has not run when the drawer choice is made. The
    // choice must cancel it, or the user would be taken away from About a moment later.
    window->SetNextCenter(u"Account"_s);
    Choose(*window, u"lbiAbout"_s);
    QVERIFY(Screen(*window, u"formAbout"_s));
    QTRY_VERIFY(!SwitchPending(*window));
    // One more pass through the event loop gives a leftover switch the chance to run before the
    // screen is checked again.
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
    QTest::addColumn<QStringList>("errors"); // the start of each box's text
    QTest::addColumn<int>("loginRequests");
    QTest::addColumn<QString>("storedLoginAfter");

    // "<missing>" stands for a value that is not in the settings at all, while an empty string
    // means that it was stored and then cleared.
    QTest::newRow("no settings file")
        << QString() << QString() << true << u"formAccount"_s << u"Account"_s << QStringList() << 0 << u"<missing>"_s;
    QTest::newRow("stored administrator") << u"admin"_s << u"secret"_s << true << u"formDashboard"_s
                                          << u"Harbor Cafe"_s << QStringList() << 1 << u"admin"_s;
    // A refused password clears the stored user without showing a box, so the next start does not
    // try the same password again.
    QTest::newRow("stored password refused")
        << u"admin"_s << u"changed"_s << true << u"formAccount"_s << u"Account"_s << QStringList() << 1 << QString();
    // The server is asked once and the account screen opens, yet the stored name stays, unlike
    // after a refused password.
    QTest::newRow("stored type 1 user") << u"legacy"_s << u"secret"_s << true << u"formAccount"_s << u"Account"_s
                                        << QStringList() << 1 << u"legacy"_s;
    // Not a refusal: the stored user stays for the next start.
    QTest::newRow("server unreachable") << u"admin"_s << u"secret"_s << false << u"formAccount"_s << u"Account"_s
                                        << QStringList{u"Login Problem - "_s} << 0 << u"admin"_s;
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

    // The user must be stored before the window is started, since the settings are read when the
    // window is created.
    if (!storedLogin.isEmpty())
        StoreUser(storedLogin, storedPassword);
    RecordingDialogs dialogs;
    const auto api = NewApi();
    // The unreachable address is not that of the test server, which is why that row expects 0
    // login requests there.
    const auto window = StartMainWindow(serverReachable ? api->baseUrl() : UnreachableUrl());
    QVERIFY(window);

    QVERIFY(Screen(*window, screen));
    QCOMPARE(Title(*window), title);
    // A mismatch ends the test here, so the loop below cannot index past the recorded dialogs.
    QCOMPARE(dialogs.shown.size(), errors.size());
    for (qsizetype i = 0; i < errors.size(); ++i) {
        const RecordingDialogs::Shown &box = dialogs.shown.at(i);
        QCOMPARE(box.kind, DialogKind::Error);
        QVERIFY2(box.text.startsWith(errors.at(i)), qPrintable(box.text));
        // The transport's own words follow the dash: here a refused connection and its address.
        if (errors.at(i) == u"Login Problem - ")
            QVERIFY2(box.text.contains(u"127.0.0.1"), qPrintable(box.text));
    }
    QCOMPARE(api->server().requestsTo("/api/login").size(), loginRequests);
    QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), storedLoginAfter);
    // When the name is cleared, the password must go with it.
    if (storedLoginAfter.isEmpty())
        QCOMPARE(StoredValue(u"id"_s, u"User Password"_s), QString());
}

void tst_MainWindow::automaticSignIn_silentServer_windowKeepsServing()
{
    StoreUser(kAdmin.loginName, kAdmin.password);
    RecordingDialogs dialogs;
    const auto api = NewApi();
    // The request arrives but gets no answer, so the sign-in stays open until its time-out.
    api->server().route("POST", "/api/login", TestApiServer::Response::silent(), TestApiServer::Access::Public);
    // The window is built by hand because the address and the time-outs have to be set after its
    // creation but before it is shown.
    const auto window = std::make_unique<TformMain>();
    PointAt(api->baseUrl());
    // The time-outs must outlast the checks made while the request is open, and still end well
    // within the 10 seconds allowed for the box further down.
    TdcDataServices::DataService().RESTClient().setTimeouts(2s, 1500ms);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    const QWidget *busy = Find(window.get(), u"layoutSigningIn"_s);
    QTRY_VERIFY(busy->isVisible());
    QVERIFY(Find<QProgressBar>(window.get(), u"pbAutoSignIn"_s)->isVisible());
    // Waiting, the window repaints, runs timers and keeps its title bar at the top.
    PaintCounter painted(window.get());
    window->update();
    QTRY_VERIFY(painted.paints > 0);
    // Five ticks of 10 ms need a freely running event loop. A sign-in that blocked the GUI thread
    // would hold back both these ticks and the repaint above.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(10);
    QTRY_VERIFY(ticks >= 5);
    QCOMPARE(Find(window.get(), u"toolBarMain"_s)->geometry().top(), 0);
    QVERIFY(!Screen(*window, u"formAccount"_s));
    QVERIFY(dialogs.shown.isEmpty());
    // One request has gone out and no dialog has come up, so the checks above did run during the
    // wait.
    QCOMPARE(api->server().requestsTo("/api/login").size(), 1);

    // Then the time-out is told, with its own words, and the account screen opens.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 1, 10000);
    QCOMPARE(dialogs.shown.first().kind, DialogKind::Error);
    QVERIFY2(dialogs.shown.first().text.startsWith(u"Login Problem - The server sent no reply"_s),
             qPrintable(dialogs.shown.first().text));
    QTRY_VERIFY(Screen(*window, u"formAccount"_s));
    QVERIFY(!busy->isVisible());
    // A time-out is no refusal: the stored user stays for the next start.
    QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), u"admin"_s);
}

void tst_MainWindow::automaticSignIn_closedMeanwhile_losesNothing()
{
    StoreUser(kAdmin.loginName, kAdmin.password);
    RecordingDialogs dialogs;
    const auto api = NewApi();
    api->server().route("POST", "/api/login", TestApiServer::Response::silent(), TestApiServer::Access::Public);
    auto window = std::make_unique<TformMain>();
    PointAt(api->baseUrl());
    TdcDataServices::DataService().RESTClient().setTimeouts(2s, 500ms);
    window->show();
    QTRY_VERIFY(Find(window.get(), u"layoutSigningIn"_s)->isVisible());

    // Closing ends the program's event loop and destroys the window.
    QVERIFY(window->close());
    // The window is destroyed while its request is still open. Waiting for the background work and
    // then processing events delivers a late result, which must neither touch the destroyed window
    // nor raise a box.
    window.reset();
    TdcDataServices::DataService().RESTClient().waitForBackgroundWork();
    QCoreApplication::processEvents();

    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(StoredValue(u"id"_s, u"Login Name"_s), kAdmin.loginName);
    // Dropping the module forgets the values held in memory, so the name and password compared
    // below can only come from the settings.
    DropModule();
    TdcDataServices &next = TdcDataServices::DataService();
    // The key store is chosen before loading, because the load has to read the protected password
    // back.
    next.SetPasswordKeyStore(PasswordProtector::KeyStore::File);
    next.LoadLocalSettings();
    QCOMPARE(next.LoginName(), kAdmin.loginName);
    QCOMPARE(next.UserPassword(), kAdmin.password);
}

void tst_MainWindow::automaticSignIn_clearingFails_accountStillOpens()
{
    // The stored password is not the administrator's, so the server refuses it and the window
    // tries to clear the stored user.
    StoreUser(kAdmin.loginName, u"changed"_s);
    const auto api = NewApi();
    auto window = std::make_unique<TformMain>();
    PointAt(api->baseUrl());
    // Read at creation; gone when the refused sign-in clears the stored user.
    QVERIFY(QFile::remove(SettingsPath()));
    QVERIFY(QDir().mkpath(SettingsPath()));
    // Behind the box the center holds nothing, and the title bar stays at the top.
    QStringList behindBoxes;
    AnsweringBoxes boxes([&](const QString &) {
        behindBoxes << QString::number(Find(window.get(), u"toolBarMain"_s)->geometry().top())
                    << (Screen(*window, u"formAccount"_s) ? u"account"_s : u"empty"_s);
    });
    window->show();

    QTRY_VERIFY(Screen(*window, u"formAccount"_s));
    QCOMPARE(Title(*window), u"Account"_s);
    QCOMPARE(boxes.texts, QStringList{u"Login Problem - Unable to write to "_s + SettingsPath()});
    // A single entry shows that just one box came up. "0" is the top of the title bar, and "empty"
    // says that the account screen had not been opened while the box was waiting.
    QCOMPARE(behindBoxes, (QStringList{u"0"_s, u"empty"_s}));
    QVERIFY(QDir(SettingsPath()).removeRecursively());
}

void tst_MainWindow::messageBox_plainTextAndCut()
{
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    Qt::TextFormat format = Qt::AutoText;
    AnsweringBoxes boxes([&](const QString &) {
        format = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())->textFormat();
    });

    // ShowError returns only after the box is answered, so the text and format are already
    // collected on the next lines.
    Dialogs::ShowError(u"<h1>"_s + QString(4 * 1024 * 1024, u'x'));
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(format, Qt::PlainText);
    // The text is cut to 4000 characters: 4 for "<h1>", 3995 times "x" and 1 for the ellipsis. The
    // tag counts like any other text, because the box shows it literally.
    QCOMPARE(boxes.texts.first(), u"<h1>"_s + QString(3995, u'x') + QChar(0x2026));
}

void tst_MainWindow::settingsNotices_shownBeforeSignIn()
{
    // Too large to be read: the user is told, the file is kept as it stands.
    const QByteArray content = "[id]\nLogin Name=admin\n" + QByteArray(IniFile::maxFileSize, ';');
    QDir().mkpath(DataFolder());
    QFile file(SettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    RecordingDialogs dialogs;
    const auto api = NewApi();
    auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);

    QVERIFY(Screen(*window, u"formAccount"_s));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().kind, DialogKind::Warning);
    QVERIFY2(dialogs.shown.first().text.startsWith(u"The settings file "_s + SettingsPath()
                                                   + u" cannot be read: it is larger than 1 MB."_s),
             qPrintable(dialogs.shown.first().text));
    // No request means that the login name in the oversized file was not used.
    QCOMPARE(api->server().requestsTo("/api/login").size(), 0);
    window->close();
    QCOMPARE(dialogs.shown.size(), 2); // the close could not save either
    QFile kept(SettingsPath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so a close that replaced or shortened the user's file would
    // show up here.
    QCOMPARE(kept.readAll(), content);
}

void tst_MainWindow::switchWaitsForHandlerUnderRealBox_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("nextScreen");

    QTest::newRow("sign-in, then the settings cannot be saved") << u"btnLogin"_s << u"formDashboard"_s;
    QTest::newRow("sign-out, then the settings cannot be saved") << u"btnLogout"_s << u"formAccount"_s;
}

void tst_MainWindow::switchWaitsForHandlerUnderRealBox()
{
    QFETCH(QString, action);
    QFETCH(QString, nextScreen);

    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    // The sign-in for the sign-out case happens before the settings path is blocked, so only the
    // sign-out itself meets the write error. It leads to the dashboard, hence the way back to the
    // account screen for its button.
    if (action == u"btnLogout") {
        QVERIFY(TdcDataServices::DataService().LoginUser(kAdmin.loginName, kAdmin.password));
        QTRY_VERIFY(!SwitchPending(*window));
        Choose(*window, u"lbiAccount"_s);
    } else {
        QTest::keyClicks(Find(window.get(), u"edLoginName"_s), kAdmin.loginName);
        QTest::keyClicks(Find(window.get(), u"edPassword"_s), kAdmin.password);
    }
    const QPointer<QObject> account = Screen(*window, u"formAccount"_s);
    QVERIFY(account);
    QFile::remove(SettingsPath());
    QVERIFY(QDir().mkpath(SettingsPath()));

    bool aliveWhileOpen = false;
    // This runs in the box's nested event loop after several turns. A switch that waited only for
    // the next event would have run by then and destroyed the screen whose click handler is still
    // active.
    AnsweringBoxes boxes([&](const QString &) { aliveWhileOpen = account && Title(*window) == u"Account"; });
    QTest::mouseClick(Find<QAbstractButton>(window.get(), action), Qt::LeftButton);

    QTRY_COMPARE(boxes.texts, QStringList{u"Unable to write to "_s + SettingsPath()});
    QVERIFY(aliveWhileOpen);
    // After a sign-out the next screen is an account screen too, so its name alone proves nothing.
    // The null pointer shows that the old one was replaced.
    QTRY_VERIFY(!account);
    QVERIFY(Screen(*window, nextScreen));
    QVERIFY(QDir(SettingsPath()).removeRecursively());
}

void tst_MainWindow::serverTexts_shownAsPlainText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("companyName");
    QTest::addColumn<QString>("shown");

    const QString huge(4 * 1024 * 1024, u'H');
    // Server names are cut to 500 characters: 499 of the text and the ellipsis.
    const QString cut = QString(499, u'H') + QChar(0x2026);
    QTest::newRow("company name in the title")
        << u"labTitle"_s << u"Ann"_s << u"<i>Harbor</i> <u>Cafe</u>"_s << u"<i>Harbor</i> <u>Cafe</u>"_s;
    QTest::newRow("user name on the account screen")
        << u"labUser"_s << u"<font size=7>Eve</font>"_s << u"Co"_s << u"User: <font size=7>Eve</font>"_s;
    QTest::newRow("huge company name") << u"labTitle"_s << u"Ann"_s << huge << cut;
    // The label's own "User: " is not counted in the cut, so the whole text comes to 506
    // characters.
    QTest::newRow("huge user name") << u"labUser"_s << huge << u"Co"_s << u"User: "_s + cut;
}

void tst_MainWindow::serverTexts_shownAsPlainText()
{
    QFETCH(QString, label);
    QFETCH(QString, userName);
    QFETCH(QString, companyName);
    QFETCH(QString, shown);

    RecordingDialogs dialogs;
    ApiFixture api;
    api.addUser({u"eve"_s, u"pw"_s, u"9"_s, userName, u"C1"_s, companyName, u"0"_s});
    const auto window = StartMainWindow(api.baseUrl());
    QVERIFY(window);
    QVERIFY(TdcDataServices::DataService().LoginUser(u"eve"_s, u"pw"_s));
    // Saving here makes sure that the size check at the end sees settings written after the
    // sign-in with these names.
    TdcDataServices::DataService().SaveLocalSettings();
    QTRY_VERIFY(!SwitchPending(*window));
    // The title can be read on whichever screen is shown, but the user label belongs to the
    // account screen.
    if (label == u"labUser")
        Choose(*window, u"lbiAccount"_s);

    const QLabel *shownBy = Find<QLabel>(window.get(), label);
    QCOMPARE(shownBy->textFormat(), Qt::PlainText);
    QCOMPARE(shownBy->text(), shown);
    // Nor is a huge text written into the settings.
    QVERIFY(QFileInfo(SettingsPath()).size() < 4096);
}

void tst_MainWindow::geometry_restoredOnNextStart_data()
{
    QTest::addColumn<QRect>("closedAt");
    QTest::addColumn<bool>("restored");

    QTest::newRow("closed away from the left edge") << QRect(150, 90, 640, 480) << true;
    // The values are written as for any other position, but a left edge of 0 counts as nothing
    // stored, so the next start uses the default.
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
    // The window system may apply a move later, so the position is waited for; closing earlier
    // could save the old one.
    QTRY_COMPARE(window->pos(), closedAt.topLeft());
    QVERIFY(window->close());
    QCOMPARE(StoredValue(u"main"_s, u"Left"_s), QString::number(closedAt.left()));
    QCOMPARE(StoredValue(u"main"_s, u"Top"_s), QString::number(closedAt.top()));
    QCOMPARE(StoredValue(u"main"_s, u"Height"_s), QString::number(closedAt.height()));
    QCOMPARE(StoredValue(u"main"_s, u"Width"_s), QString::number(closedAt.width()));

    // The window goes first, then the module. With both gone, the next window can learn its
    // geometry only from the settings file.
    window.reset();
    DropModule();
    window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    if (restored) {
        QCOMPARE(window->pos(), closedAt.topLeft());
        QCOMPARE(window->size(), closedAt.size());
    } else {
        // This is the default size, used when no stored geometry can be restored.
        QCOMPARE(window->size(), QSize(791, 590));
        QVERIFY(window->pos() != closedAt.topLeft());
    }
}

void tst_MainWindow::geometry_restorable_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("restored");

    // Two screens: 1920 x 1040 available, and one of 1600 x 900 to its left.
    QTest::newRow("on the first screen") << 150 << 90 << 640 << 480 << true;
    QTest::newRow("on the left screen") << -1500 << 100 << 800 << 600 << true;
    // The window spans x from -300 to 499, so 300 columns lie on the left screen and 500 on the
    // first.
    QTest::newRow("across both screens") << -300 << 100 << 800 << 600 << true;
    // The screen ends at 1920, so 1920 - 1600 = 320 of the 640 columns are showing, which is
    // enough.
    QTest::newRow("half off the right edge") << 1600 << 100 << 640 << 480 << true;
    QTest::newRow("left edge 0: not stored") << 0 << 90 << 640 << 480 << false;
    QTest::newRow("no sizes") << 33 << 0 << 0 << 0 << false;
    // A width of 99 is refused, while the next row is accepted with 100 in both directions;
    // together they fix the lower limit.
    QTest::newRow("too narrow to use") << 33 << 40 << 99 << 480 << false;
    QTest::newRow("smallest restored") << 33 << 40 << 100 << 100 << true;
    QTest::newRow("larger than all screens") << 10 << 10 << 32767 << 32767 << false;
    QTest::newRow("largest int sizes") << 10 << 10 << INT_MAX << INT_MAX << false;
    QTest::newRow("left at the lowest int") << INT_MIN << 10 << 640 << 480 << false;
    // Here left + width would be 540 past INT_MAX. Signed overflow is undefined in C++, so a plain
    // int sum cannot be used to find the right edge. The next row does the same for the bottom
    // edge.
    QTest::newRow("right edge past the largest int") << INT_MAX - 100 << 10 << 640 << 480 << false;
    QTest::newRow("bottom edge past the largest int") << 100 << INT_MAX - 100 << 640 << 480 << false;
    QTest::newRow("below every screen") << 100 << 5000 << 640 << 480 << false;
    // Only 1920 - 1890 = 30 columns would show, against 320 in the row that is half off the edge,
    // so the window counts as lost.
    QTest::newRow("a sliver showing") << 1890 << 100 << 640 << 480 << false;
}

void tst_MainWindow::geometry_restorable()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, restored);
    const QList<QRect> screens{QRect(0, 0, 1920, 1040), QRect(-1600, 0, 1600, 900)};

    // The screens are passed in as rectangles, so arrangements can be tested that the machine
    // running the test does not have.
    const std::optional<QRect> result = RestorableGeometry(left, top, width, height, screens);
    // If the results differ, the test ends here, so the optional is dereferenced only when it
    // holds a value.
    QCOMPARE(result.has_value(), restored);
    if (restored)
        QCOMPARE(*result, QRect(left, top, width, height));
}

void tst_MainWindow::geometry_insaneStoredValues_giveDefault_data()
{
    QTest::addColumn<QStringList>("values"); // Left, Top, Width, Height; empty: not stored

    QTest::newRow("lowest left edge") << QStringList{u"-2147483648"_s, u"10"_s, u"640"_s, u"480"_s};
    // The sizes are the largest int, written in hexadecimal, so they must survive both the reading
    // of the number and the arithmetic on the edges.
    QTest::newRow("largest sizes") << QStringList{u"100"_s, u"10"_s, u"0x7FFFFFFF"_s, u"0x7FFFFFFF"_s};
    QTest::newRow("left edge without sizes") << QStringList{u"33"_s, {}, {}, {}};
}

void tst_MainWindow::geometry_insaneStoredValues_giveDefault()
{
    QFETCH(QStringList, values);
    const QStringList keys{u"Left"_s, u"Top"_s, u"Width"_s, u"Height"_s};
    for (int i = 0; i < 4; ++i) {
        // An empty value leaves its key out of the settings altogether. The keys stand in the same
        // order as the values in the rows.
        if (!values.at(i).isEmpty())
            StoreSetting(u"main"_s, keys.at(i), values.at(i));
    }
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(791, 590));
    // The right size is not enough: a default window placed off the screen would be out of the
    // user's reach.
    QVERIFY(window->screen()->availableGeometry().intersects(window->frameGeometry()));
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

    // The failed save is reported but must not keep the window open, or a user with a broken
    // settings path could not leave the program.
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
    // The distances follow the platform's setting. With Qt's default of 10 pixels a swipe covers
    // 40 and the nudge 5, which stays below the threshold.
    const int dragDistance = QApplication::startDragDistance();

    if (gesture == u"button") {
        QTest::mouseClick(Find<QToolButton>(window.get(), u"btnMV"_s), Qt::LeftButton);
    } else if (gesture == u"touch swipe") {
        const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice());
        // Each statement sends one touch event, because the temporary sequence commits its points
        // when it is destroyed at the end of the line. The events go to the window itself, not to
        // the edge strip.
        QTest::touchEvent(window.get(), touch.get()).press(0, {0, y});
        QTest::touchEvent(window.get(), touch.get()).move(0, {dragDistance * 4, y});
        QTest::touchEvent(window.get(), touch.get()).release(0, {dragDistance * 4, y});
    } else {
        // A plain press has dx 0, so no move is sent and the release comes at the same point.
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
    // The drawer is 166 wide, so x = 80 must hit it or one of its children, and x = 400 must hit
    // the shade that covers the rest of the window.
    QVERIFY(drawer->isAncestorOf(window->childAt(80, y)) || window->childAt(80, y) == drawer);
    QCOMPARE(window->childAt(400, y), drawer->shade());

    // A tap outside closes it and leaves the center as it was.
    QTest::mouseClick(drawer->shade(), Qt::LeftButton, {}, {400, y});
    QVERIFY(!drawer->isOpen());
    // Closing works the same way: isOpen changes immediately, and both widgets are hidden only
    // after the slide has ended.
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
    // The dashboard may start its timer when it opens. Waiting until that has stopped makes sure
    // that a timer found running below was started by the state change. Without a dashboard there
    // is nothing to wait for.
    QTRY_VERIFY(!DashboardShowing() || !Find<QTimer>(window.get(), u"TimerRefresh"_s)->isActive());

    // The signal is emitted by hand, so the application's real state does not matter. The timer is
    // checked on the next lines without running events, so the reaction has to be immediate.
    Q_EMIT qGuiApp->applicationStateChanged(state);
    // The timer may not exist while About is shown; a null pointer then counts as no refresh.
    const QTimer *refresh = window->findChild<QTimer *>(u"TimerRefresh"_s);
    QCOMPARE(refresh && refresh->isActive(), refreshes);
}

TDC_APP_TEST_MAIN(tst_MainWindow)
#include "tst_main_window.moc"
