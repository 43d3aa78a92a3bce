// The administration screens inside the real main window, against the test server: what a
// session leaves behind when it ends, and the texts of real message boxes.

#include "../app/app_test_support.h"

#include "api_fixture_admin.h"

#include "admin/store_center.h"
#include "admin/user_center.h"
#include "app/message_box_presenter.h"
#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

using namespace AppTest;
using namespace Qt::StringLiterals;

namespace {

// A second account in the same company as the fixture's administrator, so that a test can sign out
// and come back as somebody else.
const ApiUser kSecondAdmin{u"admin2"_s, u"other"_s, u"901"_s, u"Blake Admin"_s,
                           QString::fromLatin1(AdminApiFixture::companyCode), u"Uptown Bistro"_s, u"2"_s};

// Every line edit of the program holding `text`, shown or not.
QList<QLineEdit *> EditsHolding(const QString &text)
{
    // allWidgets() also returns hidden widgets and those outside the main window. Matching is by
    // substring, so "Half typed" finds both "Half typed store" and "Half typed user".
    QList<QLineEdit *> found;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && edit->text().contains(text))
            found.append(edit);
    }
    return found;
}

// Joins the recorded texts for a failure message, so that an unexpected box shows what it said.
QString BoxTexts(const RecordingDialogs &dialogs)
{
    QStringList texts;
    for (const auto &box : dialogs.shown)
        texts.append(box.text);
    return texts.join(u'|');
}

// Opens the first record once the list is in, and waits for it.
void OpenFirst(QListWidget *list, const TcvRecordEntry *entry)
{
    // A failed check ends this helper only; the calling test continues after the call.
    QVERIFY(list);
    QTRY_VERIFY(list->count() > 0);
    // Emitting the signal opens the record without depending on where the row is drawn.
    Q_EMIT list->itemClicked(list->item(0));
    QTRY_VERIFY(!entry->Busy());
}

} // namespace

// Every test gets its own data module, test server and main window from init(), so nothing typed
// or saved in one test reaches the next. The tests then drive the real screens and compare what
// they show with what the server received.
class tst_AdminInWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void signOut_releasesEveryAdministrationScreen();
    void selectedListRow_keepsReadableText_data();
    void selectedListRow_keepsReadableText();
    void listOnItsWay_windowStaysUsable();
    void serverMessageJoinedWithCR_showsOneLinePerPart_data();
    void serverMessageJoinedWithCR_showsOneLinePerPart();

private:
    void signIn(const ApiUser &user);

    // Declared before the window, so that the window is destroyed first even without cleanup().
    std::unique_ptr<AdminApiFixture> m_api;
    std::unique_ptr<TformMain> m_window;
};

void tst_AdminInWindow::init()
{
    FreshModule();
    m_api = std::make_unique<AdminApiFixture>();
    m_api->addUser(kSecondAdmin);
    // The sign-out test reads these two records back as store 1 and user 1 and expects the old
    // passwords unchanged. They are added before the window starts, so the first list fetched
    // already contains them.
    m_api->addStoreRecord(u"001"_s, u"Airport Grill"_s, {{u"Upload Password"_s, u"store-old"_s}});
    m_api->addUserRecord(u"kim"_s, u"Kim Lee"_s, {{u"Password"_s, u"user-old"_s}, {u"Type"_s, 3}});
    m_window = StartMainWindow(m_api->baseUrl());
    QVERIFY(m_window);
}

void tst_AdminInWindow::cleanup()
{
    // The window goes first because its screens use the data module, and the module goes before
    // the server it talks to.
    m_window.reset();
    DropModule();
    m_api.reset();
}

// Signing in makes the main window change screens; waiting for that switch keeps a later Choose
// from meeting one still pending.
void tst_AdminInWindow::signIn(const ApiUser &user)
{
    QVERIFY(TdcDataServices::DataService().LoginUser(user.loginName, user.password));
    QTRY_VERIFY(!SwitchPending(*m_window));
}

void tst_AdminInWindow::signOut_releasesEveryAdministrationScreen()
{
    // Records message boxes instead of showing them, so none blocks the test. The last check
    // requires that there were none, not even when a half edited record is left.
    RecordingDialogs dialogs;
    signIn({QString::fromLatin1(AdminApiFixture::adminLogin), QString::fromLatin1(AdminApiFixture::adminPassword)});

    // The first administrator leaves a store and a user half edited, passwords included.
    Choose(*m_window, u"lbiStoreList"_s);
    // A QPointer becomes null when its object is destroyed, which is how the test can see below
    // that a screen is really gone and not merely hidden.
    QPointer<TformStoreCenter> stores = StoreCenter();
    QVERIFY(stores);
    QPointer<TfrStoreEntry> storeEntry = stores->StoreEntry();
    OpenFirst(stores->TabControl()->findChild<QListWidget *>(u"lvStores"_s), storeEntry);
    storeEntry->edName->setText(u"Half typed store"_s);
    storeEntry->btnChangePassword->click();
    storeEntry->edPassword->setText(u"typed-store-secret"_s);

    // Switches screens with the store still unsaved, so two unfinished edits are open at sign-out.
    Choose(*m_window, u"lbiUserList"_s);
    QPointer<TformUserCenter> users = UserCenter();
    QVERIFY(users);
    QPointer<TfrUserEntry> userEntry = users->UserEntry();
    OpenFirst(users->TabControl()->findChild<QListWidget *>(u"lvUsers"_s), userEntry);
    QPointer<TfrUserEntryPanel> panelEditor = users->UserEntryPanel();
    userEntry->edUserName->setText(u"Half typed user"_s);
    userEntry->btnChangePassword->click();
    userEntry->edPassword->setText(u"typed-user-secret"_s);

    // Signing out on the account screen ends the session and everything it opened.
    Choose(*m_window, u"lbiAccount"_s);
    auto *logout = Find<QAbstractButton>(m_window.get(), u"btnLogout"_s);
    QVERIFY(logout);
    logout->click();
    // Only the store screen and the pending switch are waited for. The other screens are then
    // checked without waiting, so they must be gone by the time the switch is over.
    QTRY_VERIFY(!stores); // the sign-out may wait for the server without blocking
    QTRY_VERIFY(!SwitchPending(*m_window));
    QVERIFY(Screen(*m_window, u"formAccount"_s));
    QVERIFY(!storeEntry);
    QVERIFY(!users);
    QVERIFY(!userEntry);
    QVERIFY(!panelEditor);
    QVERIFY(!StoreCenter());
    QVERIFY(!UserCenter());
    // Searches every line edit in the program, because a typed password could survive in a hidden
    // field even after its screen has closed.
    for (const QString &typed : {u"Half typed"_s, u"typed-store-secret"_s, u"typed-user-secret"_s})
        QVERIFY2(EditsHolding(typed).isEmpty(), qPrintable(typed));

    // The next administrator starts from fresh lists; Save has nothing to send.
    signIn(kSecondAdmin);
    Choose(*m_window, u"lbiStoreList"_s);
    QVERIFY(StoreCenter());
    // A new session must begin on the list tab with an empty entry form, not where the previous
    // administrator stopped.
    QCOMPARE(StoreCenter()->TabControl()->currentWidget(), StoreCenter()->tabStoreList);
    QVERIFY(StoreCenter()->StoreEntry()->tbButtons->isHidden());
    QCOMPARE(StoreCenter()->StoreEntry()->edName->text(), QString());
    // Triggers the action and clicks the button directly, although the entry's buttons are hidden,
    // to show that neither sends a record when none is open.
    StoreCenter()->actSaveRecord->trigger();
    StoreCenter()->StoreEntry()->btnSave->click();

    Choose(*m_window, u"lbiUserList"_s);
    QVERIFY(UserCenter());
    QCOMPARE(UserCenter()->TabControl()->currentWidget(), UserCenter()->tabList);
    QVERIFY(UserCenter()->UserEntry()->tbButtons->isHidden());
    UserCenter()->actSaveRecord->trigger();

    // Checks the server's side too: no save request arrived, and both stored passwords still have
    // the values from init().
    QVERIFY(m_api->requestsTo("POST", "/api/store/save").isEmpty());
    QVERIFY(m_api->requestsTo("POST", "/api/user/save").isEmpty());
    QCOMPARE(m_api->store(1)->value(u"Upload Password").toString(), u"store-old"_s);
    QCOMPARE(m_api->user(1)->value(u"Password").toString(), u"user-old"_s);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(BoxTexts(dialogs)));
}

// Two screens, each with and without keyboard focus, because a style may draw a selected row
// differently in the two states.
void tst_AdminInWindow::selectedListRow_keepsReadableText_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("focused"); // the list has the focus, or the saved record is shown
    QTest::newRow("store list after a save") << u"Store List"_s << false;
    QTest::newRow("store list, focused") << u"Store List"_s << true;
    QTest::newRow("user list after a save") << u"User List"_s << false;
    QTest::newRow("user list, focused") << u"User List"_s << true;
}

// The selected row of a list, drawn in the real window: its text must stand out from the
// row's own background as well as the text of an unselected row does from its own.
void tst_AdminInWindow::selectedListRow_keepsReadableText()
{
    QFETCH(QString, screen);
    QFETCH(bool, focused);

    RecordingDialogs dialogs;
    // Adds a second record to each list, so that there is an unselected row to compare with the
    // selected one.
    m_api->addStoreRecord(u"002"_s, u"Beach Hut"_s);
    m_api->addUserRecord(u"amy"_s, u"Amy Stone"_s);
    signIn({QString::fromLatin1(AdminApiFixture::adminLogin), QString::fromLatin1(AdminApiFixture::adminPassword)});
    const bool stores = screen == u"Store List";
    Choose(*m_window, stores ? u"lbiStoreList"_s : u"lbiUserList"_s);
    // Both branches of the conditional need one type. Casting the first to the base class lets the
    // second convert by itself; the same is done for the entry below.
    TcvRecordList *center = stores ? static_cast<TcvRecordList *>(StoreCenter()) : UserCenter();
    auto *list = center->TabControl()->findChild<QListWidget *>(stores ? u"lvStores"_s : u"lvUsers"_s);
    const TcvRecordEntry *entry = stores ? static_cast<TcvRecordEntry *>(StoreCenter()->StoreEntry())
                                         : UserCenter()->UserEntry();
    OpenFirst(list, entry);
    if (stores)
        StoreCenter()->actSaveRecord->trigger();
    else
        UserCenter()->actSaveRecord->trigger();
    // Waits for the save and for the list to finish loading, since the row may be rebuilt in
    // between. The record was opened from row 0, so that row must be current and selected
    // afterwards.
    QTRY_VERIFY(!entry->Busy() && !center->Loading());
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(BoxTexts(dialogs)));
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->currentItem()->isSelected());
    if (focused) {
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
    }

    // The drawer must be out of the way before the window is grabbed, or it could cover the rows
    // being measured.
    QTRY_VERIFY(Drawer(*m_window)->isHidden());
    const QImage shot = m_window->grab().toImage();
    shot.save(u"%1/selected_row_%2%3.png"_s.arg(QCoreApplication::applicationDirPath(),
                                               stores ? u"stores"_s : u"users"_s,
                                               focused ? u"_focused"_s : QString()));
    // How far the text of a row stands out: the largest difference in lightness between
    // its background (taken right of the text) and any pixel of the text's area.
    const auto contrast = [&](int row) {
        const QRect item = list->visualItemRect(list->item(row));
        // The row's rectangle is relative to the list's viewport and the picture covers the whole
        // window, so the corner is mapped first. At most 160 pixels of the row count as its text
        // area.
        const QRect text(list->viewport()->mapTo(m_window.get(), item.topLeft()),
                         QSize(qMin(item.width(), 160), item.height()));
        // Samples the row's middle 200 pixels beyond the text area. For a row starting at 0 the
        // area ends at 159 and the sample lies at 359, which must be inside the row and free of
        // text.
        const int background = qGray(shot.pixel(text.right() + 200, text.center().y()));
        int most = 0;
        // Leaves out 4 pixels at the top, bottom and left, so that a frame around the row is not
        // taken for text.
        for (int y = text.top() + 4; y < text.bottom() - 4; ++y)
            for (int x = text.left() + 4; x < text.right(); ++x)
                most = qMax(most, qAbs(qGray(shot.pixel(x, y)) - background));
        return most;
    };
    const int selected = contrast(0);
    const int plain = contrast(1);
    // The unselected row is checked first: if it fails, the measurement is off and says nothing
    // about the selection. Grey values run from 0 to 255, so text of 120 on a background of 200
    // differs by 80 and fails.
    QVERIFY2(plain > 100, qPrintable(QString::number(plain)));
    QVERIFY2(selected > 100, qPrintable(u"selected row: %1, other row: %2"_s.arg(selected).arg(plain)));
}

void tst_AdminInWindow::listOnItsWay_windowStaysUsable()
{
    RecordingDialogs dialogs;
    signIn({QString::fromLatin1(AdminApiFixture::adminLogin), QString::fromLatin1(AdminApiFixture::adminPassword)});
    constexpr auto latency = std::chrono::milliseconds(1000);
    // Set after the sign-in, so that only the requests from here on are slow.
    m_api->setLatency(latency);
    Choose(*m_window, u"lbiStoreList"_s);
    QPointer<TformStoreCenter> stores = StoreCenter();
    // Choosing the screen must return while the list is still loading; a blocking fetch would
    // already be finished here.
    QVERIFY(stores && stores->Loading());
    auto *list = stores->TabControl()->findChild<QListWidget *>(u"lvStores"_s);
    QTRY_VERIFY(Drawer(*m_window)->isHidden());
    m_window->grab().save(QCoreApplication::applicationDirPath() + u"/store_list_loading.png"_s);

    // The drawer opens and another screen can be chosen while the list is on its way;
    // leaving the screen drops the fetch.
    QTest::mouseClick(Find<QToolButton>(m_window.get(), u"btnMV"_s), Qt::LeftButton);
    QTRY_VERIFY(Drawer(*m_window)->isOpen());
    QVERIFY(stores->Loading());
    QTest::mouseClick(Find<MenuListItem>(m_window.get(), u"lbiAbout"_s), Qt::LeftButton);
    QVERIFY(Screen(*m_window, u"formAbout"_s));
    QVERIFY(!stores->Loading());
    QVERIFY(stores->TabControl()->isHidden());
    // Waits 1500 ms, longer than the 1000 ms delay. The list is then empty because the reply was
    // dropped, not because it is still to come.
    QTest::qWait(int(latency.count() * 3 / 2)); // the dropped reply's time comes and goes
    QCOMPARE(list->count(), 0);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(BoxTexts(dialogs)));

    // Coming back asks again, and the list arrives.
    m_api->setLatency(std::chrono::milliseconds(0));
    Choose(*m_window, u"lbiStoreList"_s);
    // One row: the store added in init().
    QTRY_COMPARE(list->count(), 1);
    QVERIFY(!stores->Loading());
}

void tst_AdminInWindow::serverMessageJoinedWithCR_showsOneLinePerPart_data()
{
    // The same two messages with each kind of line break; all three must produce the same lines in
    // the box.
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("CR") << QByteArray("Code 001 is taken.\rName is too long.");
    QTest::newRow("CR LF") << QByteArray("Code 001 is taken.\r\nName is too long.");
    QTest::newRow("LF") << QByteArray("Code 001 is taken.\nName is too long.");
}

void tst_AdminInWindow::serverMessageJoinedWithCR_showsOneLinePerPart()
{
    QFETCH(QByteArray, reply);

    // The real box, answered once it has shown its text.
    MessageBoxPresenter presenter;
    Dialogs::setPresenter(&presenter);
    QStringList lines;
    int labelHeight = 0;
    int lineHeight = 0;
    QTimer answering;
    // A modal box holds up the code that opened it, so a timer reads and answers it from within
    // the event loop. Every 10 ms it looks for an active box and returns if there is none yet.
    connect(&answering, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Qt itself gives the text label of a message box this object name.
        auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
        lines = label->text().split(u'\n');
        labelHeight = label->sizeHint().height();
        lineHeight = label->fontMetrics().lineSpacing();
        box->button(QMessageBox::Ok)->click();
    });
    answering.start(10);

    signIn({QString::fromLatin1(AdminApiFixture::adminLogin), QString::fromLatin1(AdminApiFixture::adminPassword)});
    // Replaces the save route after the sign-in, so that saving is refused with 409 while the list
    // and the record still load normally.
    m_api->server().route("POST", "/api/store/save", TestApiServer::Response::text(409, reply));
    Choose(*m_window, u"lbiStoreList"_s);
    OpenFirst(StoreCenter()->TabControl()->findChild<QListWidget *>(u"lvStores"_s), StoreCenter()->StoreEntry());
    StoreCenter()->StoreEntry()->btnSave->click();
    QTRY_VERIFY(!lines.isEmpty());
    // The presenter is local to this test, so it is taken out of use before it goes out of scope.
    Dialogs::setPresenter(nullptr);

    // The client's own sentence comes first, then one line per server message. If CR LF counted as
    // two breaks, an empty line would make four.
    QCOMPARE(lines, (QStringList{u"The record could not be saved."_s, u"Code 001 is taken."_s,
                                 u"Name is too long."_s}));
    // Checks the drawn height as well as the text: with a line spacing of 17 the label must be at
    // least 51 high, which a box showing everything on one line would not reach.
    QVERIFY2(labelHeight >= 3 * lineHeight, qPrintable(u"%1 < 3 x %2"_s.arg(labelHeight).arg(lineHeight)));
}

TDC_APP_TEST_MAIN(tst_AdminInWindow)
#include "tst_admin_in_window.moc"
