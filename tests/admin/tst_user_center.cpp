// The user list and the user entry against the test server: validation, the fields set at
// save, the panel list and its trip through the panel editor, the concurrent change, and
// the store list arriving in the background while a user is opened.

#include "admin_test_support.h"

#include "admin/user_center.h"
#include "platform/json.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace AdminTest;
using namespace Qt::StringLiterals;

// Qt Test runs init() and cleanup() around each test function and each data row, so no user,
// request or dialog carries over. A test seeds users through m_api, calls show(), usually open(),
// works the actions and waits with SETTLE(). It then checks three things: the dialogs recorded,
// the requests the server received, and the state of the widgets.
class tst_UserCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void emptyList_showsNoDataFound();
    void newUser_reportsAllProblemsInOrder_data();
    void newUser_reportsAllProblemsInOrder();
    void save_setsCompanyTypeAndPanels_data();
    void save_setsCompanyTypeAndPanels();
    void newUser_savedWithServerIdSelected();
    void changePassword_sendsExactlyWhatIsTyped_data();
    void changePassword_sendsExactlyWhatIsTyped();
    void concurrentChange_warnsAndSendsNothing();
    void unusableUserReply_returnsToTheList();
    void panelEditor_addsReplacesAndRemovesLines();
    void editPanelWithoutSelection_addsComposedPanel();
    void panelMoves_thenCancel_leaveServerOrder();
    void actionStates_followTheTab_data();
    void actionStates_followTheTab();
    void delete_sendsNoParameter();
    void storeListArrivingWhileUserOpens();
    void slowOpen_cancelGoesBackAndDropsTheUser();

private:
    void show();
    void open(int row);
    // This and the two accessors below go through m_center, so they may be called only after
    // show() has created the screen. The list is looked up by object name on each call, so
    // renaming the widget would make this return null.
    QListWidget *list() const { return m_center->TabControl()->findChild<QListWidget *>(u"lvUsers"_s); }
    TfrUserEntry *entry() const { return m_center->UserEntry(); }
    TfrUserEntryPanel *editor() const { return m_center->UserEntryPanel(); }
    JsonValue lastBody(QByteArrayView path);

    // Members are destroyed in reverse order, so the server fixture, declared first, goes last
    // even if cleanup() did not run. Keep it ahead of the objects that may still talk to it.
    std::unique_ptr<AdminApiFixture> m_api;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<RecordingDialogs> m_dialogs;
    // A QPointer turns null by itself if something else deletes the screen first, so cleanup() can
    // delete it without risking a double delete.
    QPointer<TformUserCenter> m_center;
};

void tst_UserCenter::init()
{
    // The stores have to exist before show(), because attaching the screen starts the fetch of the
    // store list. Users are left to the tests, which add them before show() so that they are in
    // the first list loaded.
    m_api = std::make_unique<AdminApiFixture>();
    m_api->addStoreRecord(u"001"_s, u"North"_s);
    m_api->addStoreRecord(u"002"_s, u"East"_s);
    SignIn(*m_api);
    m_dialogs = std::make_unique<RecordingDialogs>();
    m_host = std::make_unique<Host>();
}

void tst_UserCenter::cleanup()
{
    // Teardown runs from the user of a service to its provider: the screen before the host it was
    // put into, the module after the screen, the server last. Deleting a null pointer is harmless,
    // so a test that fails before show() passes through here too.
    delete m_center.data();
    m_host.reset();
    m_dialogs.reset();
    TestModule::DropModule();
    m_api.reset();
}

// Lets the event loop run until the screen waits for no reply (the panel editor's store
// list aside).
#define SETTLE() QTRY_VERIFY(!m_center->Loading() && !entry()->Busy())

void tst_UserCenter::show()
{
    m_center = new TformUserCenter(m_host->layoutDetail);
    m_center->AttachToHost(&m_host->formMain, m_host->layoutDetail, m_host->toolBarMain);
    // On a timeout the macro records the failure and returns from this helper only, not from the
    // test that called it. It leaves the store list out, so a test that needs stores must also
    // wait for HasStoreList().
    SETTLE();
}

void tst_UserCenter::open(int row)
{
    QListWidgetItem *item = list()->item(row);
    QVERIFY(item);
    // Emitting the signal stands in for a mouse click and does not itself move the list's current
    // row. The helper insists on ending at the edit tab, so tests that expect the opening to fail
    // or stall emit the signal themselves.
    Q_EMIT list()->itemClicked(item);
    SETTLE();
    QCOMPARE(m_center->TabControl()->currentWidget(), m_center->tabEdit);
}

JsonValue tst_UserCenter::lastBody(QByteArrayView path)
{
    // Takes the newest POST to the path, so earlier saves in the same test do not matter. With no
    // such request a default value is returned, since last() must not be called on an empty list.
    const auto requests = m_api->requestsTo("POST", path);
    return requests.isEmpty() ? JsonValue() : parseJson(requests.last().body);
}

void tst_UserCenter::emptyList_showsNoDataFound()
{
    show();
    QVERIFY(m_center->TabControl()->findChild<QLabel *>(u"labNoRecords"_s)->isVisible());
    // Being on the list tab is not enough to enable this action: with one user present,
    // actionStates_followTheTab expects it enabled on the same tab.
    QVERIFY(!m_center->actEditUser->isEnabled());
}

void tst_UserCenter::newUser_reportsAllProblemsInOrder_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("message"); // empty: saved

    // The problems come in a fixed order, login name, user name, email, password, joined by a
    // carriage return. The test never types a user name or password, so those two lines appear in
    // each row, while the login and email lines depend on the data.
    QTest::newRow("four lines") << QString() << u"no-at-sign"_s
                                << u"\"Login Name\" cannot be blank\r\"User Name\" cannot be blank\r"
                                   "\"no-at-sign\" is not a valid email address\r\"Password\" cannot be blank"_s;
    QTest::newRow("plus sign in the domain") << u"kim"_s << u"kim@mail+1.com"_s
                                             << u"\"User Name\" cannot be blank\r\"kim@mail+1.com\" is not a valid "
                                                "email address\r\"Password\" cannot be blank"_s;
    QTest::newRow("plus sign in the name passes") << u"kim"_s << u"kim+1@mail.com"_s
                                                  << u"\"User Name\" cannot be blank\r\"Password\" cannot be blank"_s;
    QTest::newRow("empty email passes") << u"kim"_s << QString()
                                        << u"\"User Name\" cannot be blank\r\"Password\" cannot be blank"_s;
}

void tst_UserCenter::newUser_reportsAllProblemsInOrder()
{
    QFETCH(QString, login);
    QFETCH(QString, email);
    QFETCH(QString, message);

    show();
    m_center->actAddUser->trigger();
    Type(entry()->edLoginName, login);
    Type(entry()->edEmail, email);
    m_center->actSaveRecord->trigger();
    SETTLE();
    // Comparing the whole list also proves that there was exactly one dialog: all problems are
    // gathered into a single message instead of one box each.
    QCOMPARE(ListTexts(m_dialogs->shown), QStringList{message});
    QCOMPARE(m_dialogs->shown.first().kind, DialogKind::Message);
    QVERIFY(m_api->requestsTo("POST", "/api/user/add").isEmpty());
}

void tst_UserCenter::save_setsCompanyTypeAndPanels_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("panels");
    QTest::addColumn<int>("typeSent");
    QTest::addColumn<QString>("panelsSent");

    // Types 0 and 1 are sent as 3, while 2 and 5 go out unchanged. An empty panel text stays empty
    // and does not become a lone line break.
    QTest::newRow("type 0, no panels") << 0 << QString() << 3 << QString();
    QTest::newRow("type 1, one panel without break")
        << 1 << u"Hourly Sales  (001)"_s << 3 << u"Hourly Sales  (001)\r\n"_s;
    // Lone \n, lone \r and \r\n are each read as one line break, and each line is sent ending in
    // \r\n. The break that ends the text does not start a further empty line, so two panels stay
    // two.
    QTest::newRow("type 2 kept, two panels")
        << 2 << u"Hourly Sales  (001)\nCategory Sales Chart  (002,001)\r\n"_s << 2
        << u"Hourly Sales  (001)\r\nCategory Sales Chart  (002,001)\r\n"_s;
    // Two carriage returns in a row enclose an empty line, and it is kept: a, empty, b becomes
    // three lines, each with its own \r\n.
    QTest::newRow("type 5 kept") << 5 << u"a\r\rb"_s << 5 << u"a\r\n\r\nb\r\n"_s;
}

void tst_UserCenter::save_setsCompanyTypeAndPanels()
{
    QFETCH(int, type);
    QFETCH(QString, panels);
    QFETCH(int, typeSent);
    QFETCH(QString, panelsSent);

    // The record is seeded with a foreign company code so that the last check can tell a code set
    // at save from one merely passed through.
    const int id = m_api->addUserRecord(u"kim"_s, u"Kim Lee"_s,
                                        {{u"Type"_s, type}, {u"Panels"_s, panels}, {u"Company Code"_s, u"OTHER"_s}});
    show();
    open(0);
    QVERIFY(entry()->edPassword->isHidden());
    QVERIFY(entry()->btnChangePassword->isVisible());
    m_center->actSaveRecord->trigger();
    SETTLE();

    QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(ListTexts(m_dialogs->shown).join(u'|')));
    const JsonValue body = lastBody("/api/user/save");
    QCOMPARE(body.member(u"id").text(), QString::number(id));
    // The text comparison that follows looks only at the digits, so the JSON type is checked
    // separately: the value must be sent as a number, not as a quoted string.
    QVERIFY(body.member(u"Type").isNumber());
    QCOMPARE(body.member(u"Type").text(), QString::number(typeSent));
    QCOMPARE(body.member(u"Panels").text(), panelsSent);
    QCOMPARE(body.member(u"Company Code").text(), QString::fromLatin1(AdminApiFixture::companyCode));
}

void tst_UserCenter::newUser_savedWithServerIdSelected()
{
    // A second user in the list gives the selection another row to land on, so the check of the
    // current item proves that the newly saved user was picked.
    m_api->addUserRecord(u"amy"_s, u"Amy"_s);
    show();
    m_center->actAddUser->trigger();
    Type(entry()->edLoginName, u"zed"_s);
    Type(entry()->edUserName, u"zed o'neil"_s);
    Type(entry()->edEmail, u"z@ab.io"_s);
    Type(entry()->edPassword, u"pw"_s);
    m_center->actSaveRecord->trigger();
    SETTLE();

    QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(ListTexts(m_dialogs->shown).join(u'|')));
    const JsonValue body = lastBody("/api/user/add");
    // A new user is posted with id 0, and the server assigns the real one. The name typed as "zed
    // o'neil" arrives with a capital at the start of each word, but the letter after the
    // apostrophe stays small.
    QCOMPARE(body.member(u"id").text(), u"0"_s);
    QCOMPARE(body.member(u"User Name").text(), u"Zed O'neil"_s);
    QCOMPARE(body.member(u"Type").text(), u"3"_s);
    QCOMPARE(body.member(u"Panels").text(), QString());
    QCOMPARE(list()->currentItem()->text(), u"Zed O'neil"_s);
    QCOMPARE(m_center->TabControl()->currentWidget(), m_center->tabList);
}

void tst_UserCenter::changePassword_sendsExactlyWhatIsTyped_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    QTest::newRow("typed after Change Password") << true << u"n3w-pw"_s << u"n3w-pw"_s;
    // Pressing the button without typing must not blank the password: the stored one is sent back,
    // just as when the button was never pressed.
    QTest::newRow("Change Password, nothing typed") << true << QString() << u"old-secret"_s;
    QTest::newRow("no Change Password") << false << QString() << u"old-secret"_s;
}

void tst_UserCenter::changePassword_sendsExactlyWhatIsTyped()
{
    QFETCH(bool, change);
    QFETCH(QString, typed);
    QFETCH(QString, sent);

    const int id = m_api->addUserRecord(u"kim"_s, u"Kim"_s, {{u"Password"_s, u"old-secret"_s}, {u"Type"_s, 3}});
    show();
    open(0);
    // The stored password is never put into the field, so an empty field means "unchanged" for an
    // existing user. For a new user the same empty field is an error.
    QCOMPARE(entry()->edPassword->text(), QString());
    if (change) {
        entry()->btnChangePassword->click();
        QVERIFY(entry()->edPassword->isVisible());
        // Real key events go to the field the button has just revealed. For the row with nothing
        // typed the string is empty and no key is sent.
        QTest::keyClicks(entry()->edPassword, typed);
    }
    m_center->actSaveRecord->trigger();
    SETTLE();

    QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(ListTexts(m_dialogs->shown).join(u'|')));
    QCOMPARE(lastBody("/api/user/save").member(u"Password").text(), sent);
    QCOMPARE(m_api->user(id)->value(u"Password").toString(), sent);
}

void tst_UserCenter::concurrentChange_warnsAndSendsNothing()
{
    const int id = m_api->addUserRecord(u"kim"_s, u"Kim"_s, {{u"Panels"_s, u"Hourly Sales  (001)\r\n"_s}});
    show();
    open(0);
    // Changes the record on the server behind the open entry, as a second user would. Since no
    // save may be posted afterwards, the difference has to be noticed before the POST, and the
    // edit is then given up with a return to the list.
    m_api->changeUser(id, u"Panels"_s, u"Hourly Sales  (002)\r\n"_s);
    m_center->actSaveRecord->trigger();
    SETTLE();
    QCOMPARE(ListTexts(m_dialogs->shown),
             QStringList{u"This record was changed by another user while you were editing it.  "
                         "Your changes will not be saved."_s});
    QVERIFY(m_api->requestsTo("POST", "/api/user/save").isEmpty());
    QCOMPARE(m_center->TabControl()->currentWidget(), m_center->tabList);
}

void tst_UserCenter::unusableUserReply_returnsToTheList()
{
    m_api->addUserRecord(u"amy"_s, u"Amy"_s, {{u"Panels"_s, u"Hourly Sales  (001)\r\n"_s}});
    const int id = m_api->addUserRecord(u"kim"_s, u"Kim"_s);
    show();
    // Opening and cancelling Amy first means the entry has already held a user with panels when
    // the bad reply for Kim comes in.
    open(0);
    m_center->actCancelRecord->trigger();

    // Status 200 and a JSON content type make the reply look successful, so the failure arises in
    // parsing the body and not in the HTTP handling.
    m_api->server().route("GET", QByteArray("/api/user/" + QByteArray::number(id)),
                          TestApiServer::Response::text(200, "not a record", "application/json"));
    Q_EMIT list()->itemClicked(list()->item(1));
    SETTLE();
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown.first().kind, DialogKind::Error);
    QVERIFY(m_dialogs->shown.first().text.startsWith(u"User record cannot be edited.\rThe server's reply is not JSON: "_s));
    QCOMPARE(m_center->TabControl()->currentWidget(), m_center->tabList);
    // isHidden() reports the widget's own hidden state, whereas isVisible() would also be false
    // merely because a parent is not shown.
    QVERIFY(entry()->tbButtons->isHidden());
    QVERIFY(m_center->actAddUser->isEnabled());
    QVERIFY(!m_center->actSaveRecord->isEnabled());
}

void tst_UserCenter::panelEditor_addsReplacesAndRemovesLines()
{
    m_api->addUserRecord(u"kim"_s, u"Kim"_s, {{u"Panels"_s, u"Hourly Sales  (001)\r\n"_s}});
    show();
    // The editor's store rows are needed below, and item(1) would be null until the background
    // fetch has filled them.
    QTRY_VERIFY(editor()->HasStoreList());
    open(0);
    QCOMPARE(entry()->PanelLines(), QStringList{u"Hourly Sales  (001)"_s});

    // Add: a new panel with a store ticked becomes the last line, selected.
    entry()->btnAddPanel->click();
    QCOMPARE(m_center->TabControl()->currentWidget(), m_center->tabPanelEdit);
    QVERIFY(!m_center->actSaveRecord->isEnabled());
    editor()->cbPanelType->setCurrentText(u"Hourly Order Count"_s);
    editor()->lbStores->item(1)->setCheckState(Qt::Checked);
    editor()->btnBack->click();
    QCOMPARE(m_center->TabControl()->currentWidget(), m_center->tabEdit);
    QCOMPARE(entry()->PanelLines(), (QStringList{u"Hourly Sales  (001)"_s, u"Hourly Order Count  (002)"_s}));
    QCOMPARE(entry()->PanelData(), u"Hourly Order Count  (002)"_s);

    // A new panel without stores adds nothing.
    entry()->btnAddPanel->click();
    editor()->btnBack->click();
    QCOMPARE(entry()->PanelLines().size(), 2);

    // Double click edits the selected line; the result replaces it.
    entry()->lbPanels->setCurrentRow(0);
    // The emitted signal does not select the line as a real double click would, so the current row
    // is set just before it.
    Q_EMIT entry()->lbPanels->itemDoubleClicked(entry()->lbPanels->item(0));
    QCOMPARE(m_center->TabControl()->currentWidget(), m_center->tabPanelEdit);
    editor()->lbStores->item(1)->setCheckState(Qt::Checked);
    editor()->btnBack->click();
    // The line opened with store 001 ticked; adding the second row, store 002, gives "(001,002)"
    // in place of the old line.
    QCOMPARE(entry()->PanelLines().first(), u"Hourly Sales  (001,002)"_s);

    // Delete Panel removes the line it was opened on.
    entry()->lbPanels->setCurrentRow(1);
    m_center->actEditPanel->trigger();
    editor()->btnDeletePanel->click();
    QCOMPARE(entry()->PanelLines(), QStringList{u"Hourly Sales  (001,002)"_s});

    m_center->actSaveRecord->trigger();
    SETTLE();
    QCOMPARE(lastBody("/api/user/save").member(u"Panels").text(), u"Hourly Sales  (001,002)\r\n"_s);
}

void tst_UserCenter::editPanelWithoutSelection_addsComposedPanel()
{
    m_api->addUserRecord(u"kim"_s, u"Kim"_s, {{u"Panels"_s, u"Hourly Sales  (001)\r\nHourly Sales  (002)\r\n"_s}});
    show();
    QTRY_VERIFY(editor()->HasStoreList());
    open(0);
    // Opening a user selects no panel line, yet editing is still allowed. The editor must then
    // treat the result as an addition, because there is no line to replace.
    QVERIFY(entry()->lbPanels->selectedItems().isEmpty());
    QVERIFY(m_center->actEditPanel->isEnabled());

    // Nothing composed: nothing changes.
    m_center->actEditPanel->trigger();
    QCOMPARE(editor()->cbPanelType->currentIndex(), 0);
    editor()->btnBack->click();
    QCOMPARE(entry()->PanelLines(), (QStringList{u"Hourly Sales  (001)"_s, u"Hourly Sales  (002)"_s}));

    // A panel composed without a line to replace becomes a line of its own.
    m_center->actEditPanel->trigger();
    editor()->cbPanelType->setCurrentText(u"Category Sales Chart"_s);
    editor()->lbStores->item(1)->setCheckState(Qt::Checked);
    editor()->btnBack->click();
    QCOMPARE(entry()->PanelLines(), (QStringList{u"Hourly Sales  (001)"_s, u"Hourly Sales  (002)"_s,
                                                 u"Category Sales Chart  (002)"_s}));
    QCOMPARE(entry()->PanelData(), u"Category Sales Chart  (002)"_s);

    m_center->actSaveRecord->trigger();
    SETTLE();
    QCOMPARE(lastBody("/api/user/save").member(u"Panels").text(),
             u"Hourly Sales  (001)\r\nHourly Sales  (002)\r\nCategory Sales Chart  (002)\r\n"_s);
}

void tst_UserCenter::panelMoves_thenCancel_leaveServerOrder()
{
    const QString panels = u"A  (001)\r\nB  (001)\r\nC  (001)\r\n"_s;
    const int id = m_api->addUserRecord(u"kim"_s, u"Kim"_s, {{u"Panels"_s, panels}});
    show();
    open(0);
    QListWidget *lines = entry()->lbPanels;
    lines->setCurrentRow(0);
    entry()->btnMoveUp->click(); // first up: nothing
    QCOMPARE(entry()->PanelLines().first(), u"A  (001)"_s);
    entry()->btnMoveDown->click();
    // Moving A down from row 0 swaps it with B, and the selection travels with A to row 1, so
    // repeated clicks keep moving the same line.
    QCOMPARE(entry()->PanelLines(), (QStringList{u"B  (001)"_s, u"A  (001)"_s, u"C  (001)"_s}));
    QCOMPARE(lines->currentRow(), 1);
    lines->setCurrentRow(2);
    entry()->btnMoveDown->click(); // last down: nothing
    QCOMPARE(entry()->PanelLines().last(), u"C  (001)"_s);

    // The store list fetched in the background at show() may reach the server late.
    QTRY_COMPARE(TdcDataServices::DataService().RESTClient().pendingBackgroundRequests(), 0);
    // The count is taken only once no background request is pending; a late store fetch would
    // otherwise be mistaken for something cancel had sent.
    const qsizetype before = m_api->server().requestCount();
    m_center->actCancelRecord->trigger();
    QCOMPARE(m_api->server().requestCount(), before);
    QCOMPARE(m_api->user(id)->value(u"Panels").toString(), panels);
    // Reopening reads the user again. A, B, C in server order shows that the moves lived only in
    // the entry and went away with the cancel.
    open(0);
    QCOMPARE(entry()->PanelLines(), (QStringList{u"A  (001)"_s, u"B  (001)"_s, u"C  (001)"_s}));
}

void tst_UserCenter::actionStates_followTheTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("listActions");
    QTest::addColumn<bool>("editActions");
    QTest::newRow("list") << 0 << true << false;
    QTest::newRow("edit") << 1 << false << true;
    QTest::newRow("panel edit") << 2 << false << false;
}

void tst_UserCenter::actionStates_followTheTab()
{
    QFETCH(int, tab);
    QFETCH(bool, listActions);
    QFETCH(bool, editActions);

    m_api->addUserRecord(u"kim"_s, u"Kim"_s);
    show();
    // Setting the index a tab control already has signals no change. Going to tab 2 first makes
    // sure that each row, including the list tab shown at the start, goes through a real switch.
    m_center->TabControl()->setCurrentIndex(2);
    m_center->TabControl()->setCurrentIndex(tab);
    QCOMPARE(m_center->actAddUser->isEnabled(), listActions);
    QCOMPARE(m_center->actEditUser->isEnabled(), listActions);
    QCOMPARE(m_center->actSaveRecord->isEnabled(), editActions);
    QCOMPARE(m_center->actCancelRecord->isEnabled(), editActions);
}

void tst_UserCenter::delete_sendsNoParameter()
{
    m_api->addUserRecord(u"amy"_s, u"Amy"_s);
    const int id = m_api->addUserRecord(u"kim"_s, u"Kim"_s);
    show();
    open(1);
    m_center->actDeleteRecord->trigger();
    SETTLE();
    QCOMPARE(ListTexts(m_dialogs->shown), QStringList{u"Are you sure \"Kim\" should be deleted?"_s});
    const auto deletes = m_api->requestsTo("DELETE", QByteArray("/api/user/" + QByteArray::number(id)));
    QCOMPARE(deletes.size(), 1);
    // The id travels in the path alone, so the request must have no query part. Kim was on row 1;
    // after the delete the selection falls on the remaining Amy.
    QVERIFY(!deletes.first().hasQuery);
    QCOMPARE(list()->currentItem()->text(), u"Amy"_s);
}

void tst_UserCenter::storeListArrivingWhileUserOpens()
{
    // A slow store list: the user list and the user open meanwhile on their own connection.
    m_api->server().route("GET", "/api/store",
                          TestApiServer::Response::json(R"([{"Code":"002","Name":"East"},{"Code":"001","Name":"North"}])")
                              .withDelay(std::chrono::milliseconds(400)));
    m_api->addUserRecord(u"kim"_s, u"Kim"_s, {{u"Panels"_s, u"Hourly Sales  (002,001)\r\n"_s}});
    show();
    open(0);
    QCOMPARE(entry()->edLoginName->text(), u"kim"_s);
    // This holds only while loading the list and opening the user together take less than the 400
    // ms delay of the store reply.
    QVERIFY(!editor()->HasStoreList());
    QTRY_VERIFY(editor()->HasStoreList());
    // The reply lists 002 before 001, but the editor keeps its stores in code order.
    QCOMPARE(editor()->Stores().first().code, u"001"_s);

    entry()->lbPanels->setCurrentRow(0);
    m_center->actEditPanel->trigger();
    // For an existing panel the tick list puts the panel's own stores first, in the panel's order:
    // "(002,001)" shows East above North although the store list itself begins with 001.
    QCOMPARE(editor()->lbStores->item(0)->text(), u"  East (002)"_s);
    QCOMPARE(editor()->lbStores->item(1)->text(), u"  North (001)"_s);

    // Every show starts a new fetch.
    const qsizetype fetches = m_api->requestsTo("GET", "/api/store").size();
    m_center->HideScreen();
    QVERIFY(editor()->tbButtons->isHidden());
    m_center->TabControl()->setVisible(true);
    // Attaching again is what brings the editor's buttons back and starts the new fetch. The fetch
    // runs in the background, so its request is waited for and not expected at once.
    m_center->AttachToHost(&m_host->formMain, m_host->layoutDetail, m_host->toolBarMain);
    QVERIFY(!editor()->tbButtons->isHidden());
    QTRY_COMPARE(m_api->requestsTo("GET", "/api/store").size(), fetches + 1);
}

void tst_UserCenter::slowOpen_cancelGoesBackAndDropsTheUser()
{
    m_api->addUserRecord(u"kim"_s, u"Kim"_s, {{u"Panels"_s, u"Hourly Sales  (001)\r\n"_s}});
    show();
    QTRY_VERIFY(editor()->HasStoreList());
    // The delay is set only after the list and the stores have arrived, so it slows down nothing
    // but the opening of the user.
    m_api->setLatency(std::chrono::milliseconds(300));
    Q_EMIT list()->itemClicked(list()->item(0));

    // The entry waits for the user: nothing can be typed, saved or composed meanwhile.
    QCOMPARE(m_center->TabControl()->currentWidget(), m_center->tabEdit);
    // No event loop runs between the click and these checks, so the reply cannot have been handled
    // yet and the waiting state is seen reliably.
    QVERIFY(entry()->Busy());
    QVERIFY(!entry()->LayoutMain->isEnabled());
    QVERIFY(!m_center->actSaveRecord->isEnabled());
    QVERIFY(!entry()->btnAddPanel->isEnabled());
    m_center->actAddPanel->trigger();
    QCOMPARE(m_center->TabControl()->currentWidget(), m_center->tabEdit);

    entry()->btnCancel->click();
    QCOMPARE(m_center->TabControl()->currentWidget(), m_center->tabList);
    QVERIFY(entry()->tbButtons->isHidden());
    QVERIFY(!entry()->Busy());
    QTRY_COMPARE(TdcDataServices::DataService().RESTClient().pendingBackgroundRequests(), 0);
    // Twice the 300 ms latency is enough for the dropped reply to arrive. The checks after it show
    // that it neither fills the entry, nor raises a dialog, nor switches the tab.
    QTest::qWait(600); // the dropped reply's time comes and goes
    QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(ListTexts(m_dialogs->shown).join(u'|')));
    QCOMPARE(entry()->edLoginName->text(), QString());
    QCOMPARE(entry()->PanelLines(), QStringList());
    QCOMPARE(m_center->TabControl()->currentWidget(), m_center->tabList);

    // The next open is whole.
    open(0);
    // The latency is still in force here, so this open waits through a slow reply as well and must
    // end with both the fields and the panel lines filled.
    QCOMPARE(entry()->edLoginName->text(), u"kim"_s);
    QCOMPARE(entry()->PanelLines(), QStringList{u"Hourly Sales  (001)"_s});
}

QTEST_MAIN(tst_UserCenter)
#include "tst_user_center.moc"
