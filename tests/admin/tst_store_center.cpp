// The store list and the store entry against the test server: the editing cycle, the
// concurrent change, the validation message, adding, deleting and the neighbour selected.

#include "admin_test_support.h"

#include "admin/store_center.h"
#include "admin/store_entry.h"
#include "platform/json.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

using namespace AdminTest;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Runs the store list and the store entry in a host window against a local test server, then
// checks the screen, the recorded dialogs and the requests that arrived. SHOW_CENTER builds and
// attaches the screen and waits for the list; open() clicks a row and waits for the entry; the
// actions then save, cancel or delete. Replies come through the event loop, so SETTLE stands
// between an action and the checks on its outcome, except where a test looks at the call under
// way. The fixture, host, dialogs and screen are shared by the helpers and made anew for each
// test.
class tst_StoreCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void emptyList_showsNoDataFound();
    void newStore_reportsBlankFieldsTogether_data();
    void newStore_reportsBlankFieldsTogether();
    void newStore_savedWithServerIdSelected();
    void addReplyWithoutNumericId_keepsEditOpen_data();
    void addReplyWithoutNumericId_keepsEditOpen();
    void existingStore_savesWithoutUploadPassword();
    void resaveWithoutChanges_sendsRecordAgain();
    void concurrentChange_warnsAndSendsNothing();
    void storeRemovedMeanwhile_reportsAndSendsNothing();
    void unusableRecordReply_opensNothing_data();
    void unusableRecordReply_opensNothing();
    void unreadableList_keepsListAndTableInStep_data();
    void unreadableList_keepsListAndTableInStep();
    void existingStore_locksCodeAndOffersChangePassword();
    void changePassword_sendsExactlyWhatIsTyped_data();
    void changePassword_sendsExactlyWhatIsTyped();
    void cancel_makesNoServerCall();
    void delete_selectsNeighbour_data();
    void delete_selectsNeighbour();
    void declinedDelete_sendsNothing();
    void delete_sendsCodeAsOneQueryValue();
    void entryBar_coversTitleOnlyWhileEditing();
    void layoutMain_keepsRowsNarrowOnWideScreens();
    void hideAndShow_keepsEditAndFetchesAgain();
    void list_loadsWhileTheWindowServesEvents();
    void slowWrite_secondClickSendsNothing_data();
    void slowWrite_secondClickSendsNothing();
    void leavingDuringACall_dropsItsOutcome_data();
    void leavingDuringACall_dropsItsOutcome();
    void transportFailure_showsItsTextAndKeepsTheScreen_data();
    void transportFailure_showsItsTextAndKeepsTheScreen();

private:
    void open(int row);
    // Looks the list up by object name through m_center, so it must not be called once the screen
    // is deleted.
    QListWidget *list() const { return m_center->TabControl()->findChild<QListWidget *>(u"lvStores"_s); }
    bool onEntryTab() const { return m_center->TabControl()->currentWidget() == m_center->tabStoreEntry; }

    std::unique_ptr<AdminApiFixture> m_api;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<RecordingDialogs> m_dialogs;
    // Becomes null when the screen is destroyed, also by a test itself, so the delete in cleanup
    // then does nothing.
    QPointer<TformStoreCenter> m_center;
};

void tst_StoreCenter::init()
{
    m_api = std::make_unique<AdminApiFixture>();
    SignIn(*m_api);
    // In place before a screen exists, so that a message box is recorded instead of waiting for a
    // click.
    m_dialogs = std::make_unique<RecordingDialogs>();
    m_host = std::make_unique<Host>();
}

// The screen goes before the host whose layout and tool bar it uses, and the server goes last,
// after the module that sends requests to it.
void tst_StoreCenter::cleanup()
{
    delete m_center.data();
    m_host.reset();
    m_dialogs.reset();
    TestModule::DropModule();
    m_api.reset();
}

// Lets the event loop run until the screen waits for no reply.
#define SETTLE() QTRY_VERIFY(!m_center->Loading() && !m_center->StoreEntry()->Busy())

// Shows the screen as the main window does, with the stores already on the server, and
// waits for the list.
#define SHOW_CENTER()                                                                              \
    do {                                                                                           \
        m_center = new TformStoreCenter(m_host->layoutDetail);                                     \
        m_center->AttachToHost(&m_host->formMain, m_host->layoutDetail, m_host->toolBarMain);      \
        SETTLE();                                                                                  \
    } while (false)

// A failed check in here returns from this helper alone, and the calling test goes on. The waiting
// steps above are macros for that reason: in a test body they end the test itself.
void tst_StoreCenter::open(int row)
{
    QListWidgetItem *item = list()->item(row);
    QVERIFY(item);
    // Emitting the signal stands for the click and needs no row position on the screen. The fetch
    // it starts is asynchronous, so the entry tab is checked after the wait.
    Q_EMIT list()->itemClicked(item);
    SETTLE();
    QVERIFY(onEntryTab());
}

void tst_StoreCenter::emptyList_showsNoDataFound()
{
    SHOW_CENTER();
    auto *label = m_center->TabControl()->findChild<QLabel *>(u"labNoRecords"_s);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), u"No data found"_s);
    // The label covers the whole list rather than taking space beside it.
    QCOMPARE(label->geometry(), list()->rect());
    QVERIFY(!m_center->actEditStore->isEnabled());

    m_api->addStoreRecord(u"001"_s, u"Main Street"_s);
    // A record put straight into the fixture is unknown to the screen until the list is fetched
    // again.
    m_center->LoadList(0);
    SETTLE();
    QVERIFY(label->isHidden());
    QVERIFY(m_center->actEditStore->isEnabled());
    QCOMPARE(list()->item(0)->text(), u"Main Street"_s);
}

// Messages for several blank fields are joined with a carriage return, with none after the last
// one.
void tst_StoreCenter::newStore_reportsBlankFieldsTogether_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");

    QTest::newRow("all three") << QString() << QString() << QString()
                               << u"\"Code\" cannot be blank\r\"Name\" cannot be blank\r"
                                  "\"Upload Password\" cannot be blank"_s;
    QTest::newRow("name only") << u"A1"_s << QString() << u"pw"_s << u"\"Name\" cannot be blank"_s;
    // A code of punctuation alone is cleaned to nothing.
    QTest::newRow("code cleaned away") << u"--"_s << u"Pier"_s << u"pw"_s << u"\"Code\" cannot be blank"_s;
}

void tst_StoreCenter::newStore_reportsBlankFieldsTogether()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);

    SHOW_CENTER();
    m_center->actAddStore->trigger();
    TfrStoreEntry *entry = m_center->StoreEntry();
    Type(entry->edCode, code);
    // Leaving the field or pressing Return would send this signal. It sets off the cleaning of the
    // code, which turns "--" into nothing before the save checks it.
    Q_EMIT entry->edCode->editingFinished();
    Type(entry->edName, name);
    Type(entry->edPassword, password);
    m_center->actSaveRecord->trigger();
    SETTLE();

    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown.first().kind, DialogKind::Message);
    QCOMPARE(m_dialogs->shown.first().text, message);
    // The blank fields are found in the client, so no request goes out and the entry stays open.
    QVERIFY(m_api->requestsTo("POST", "/api/store/add").isEmpty());
    QVERIFY(onEntryTab());
}

void tst_StoreCenter::newStore_savedWithServerIdSelected()
{
    m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    m_api->addStoreRecord(u"002"_s, u"Zoo Road"_s);
    SHOW_CENTER();
    m_center->actAddStore->trigger();
    TfrStoreEntry *entry = m_center->StoreEntry();
    // A new store has no stored password to change and no record to delete, so the password edit
    // takes the place of the button and Delete is hidden.
    QVERIFY(entry->edPassword->isVisible());
    QVERIFY(entry->btnChangePassword->isHidden());
    QVERIFY(entry->btnDelete->isHidden());
    QCOMPARE(entry->edPassword->echoMode(), QLineEdit::Password);
    // The code is cleaned when editing ends: "b-7" loses its hyphen and is put in capitals, which
    // gives the "B7" checked in the request below.
    Type(entry->edCode, u"b-7"_s);
    Q_EMIT entry->edCode->editingFinished();
    // Names get a capital at the start of each word when editing ends, here "Harbour Front".
    Type(entry->edName, u"harbour front"_s);
    Q_EMIT entry->edName->editingFinished();
    Type(entry->edPassword, u"up-secret"_s);
    m_center->actSaveRecord->trigger();
    SETTLE();

    QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(ListTexts(m_dialogs->shown).join(u'|')));
    const auto adds = m_api->requestsTo("POST", "/api/store/add");
    QCOMPARE(adds.size(), 1);
    const JsonValue body = parseJson(adds.first().body);
    QStringList keys;
    for (const JsonMember &member : body.members())
        keys.append(member.name);
    // A list comparison, so the member names must match in number, spelling and order.
    QCOMPARE(keys, (QStringList{u"id"_s, u"Code"_s, u"Name"_s, u"Street 1"_s, u"Street 2"_s, u"City"_s, u"State"_s,
                                u"Postal Code"_s, u"Phone"_s, u"Contact Name"_s, u"Upload Password"_s,
                                u"Short Name"_s}));
    // text() gives "0" for a string as well, so the type is checked apart from the value.
    QVERIFY(body.member(u"id").isNumber());
    QCOMPARE(body.member(u"id").text(), u"0"_s);
    QCOMPARE(body.member(u"Code").text(), u"B7"_s);
    QCOMPARE(body.member(u"Name").text(), u"Harbour Front"_s);

    QVERIFY(!onEntryTab());
    QCOMPARE(list()->count(), 3);
    // The new store is selected wherever the list puts it. Two stores came before, so the server
    // gave it id 3, and the table stands on that record too.
    QCOMPARE(list()->currentItem()->text(), u"Harbour Front"_s);
    QCOMPARE(m_center->Table().value(u"id"_s).toInt(), 3);
    QVERIFY(entry->tbButtons->isHidden());
}

// Replies without a whole number as insertId. The client then cannot tell which id the new store
// has and must not treat the save as done.
void tst_StoreCenter::addReplyWithoutNumericId_keepsEditOpen_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("id as text") << QByteArray(R"({"insertId":"5"})");
    QTest::newRow("no id") << QByteArray(R"({"ok":true})");
    QTest::newRow("array") << QByteArray(R"([5])");
    QTest::newRow("not json") << QByteArray("inserted");
    QTest::newRow("fraction") << QByteArray(R"({"insertId":5.5})");
}

void tst_StoreCenter::addReplyWithoutNumericId_keepsEditOpen()
{
    QFETCH(QByteArray, reply);
    SHOW_CENTER();
    // Set before the save, since it applies to the next add request.
    m_api->setNextAddReply(TestApiServer::Response::json(reply));
    m_center->actAddStore->trigger();
    TfrStoreEntry *entry = m_center->StoreEntry();
    Type(entry->edCode, u"A1"_s);
    Type(entry->edName, u"Pier"_s);
    Type(entry->edPassword, u"pw"_s);
    m_center->actSaveRecord->trigger();
    SETTLE();

    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown.first().kind, DialogKind::Warning);
    // Just the start is compared, because the reason after it differs from reply to reply.
    QVERIFY(m_dialogs->shown.first().text.startsWith(u"The record could not be saved.\r"_s));
    QVERIFY(onEntryTab());
    // With the bar still there the user can try again or cancel, and what was typed is not lost.
    QVERIFY(!entry->tbButtons->isHidden());
    QCOMPARE(entry->WorkingTable().recNo(), 0);
}

// The record has no upload password. That would stop a new store, but an existing one saves
// without a message and the value stays empty.
void tst_StoreCenter::existingStore_savesWithoutUploadPassword()
{
    const int id = m_api->addStoreRecord(u"001"_s, u"Airport"_s, {{u"City"_s, u"Springfield"_s}});
    SHOW_CENTER();
    open(0);
    TfrStoreEntry *entry = m_center->StoreEntry();
    QCOMPARE(entry->edCity->text(), u"Springfield"_s);
    Type(entry->edContact, u"Dana"_s);
    m_center->actSaveRecord->trigger();
    SETTLE();

    QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(ListTexts(m_dialogs->shown).join(u'|')));
    QCOMPARE(m_api->store(id)->value(u"Contact Name").toString(), u"Dana"_s);
    QCOMPARE(m_api->store(id)->value(u"Upload Password").toString(), QString());
    QVERIFY(!onEntryTab());
    QCOMPARE(list()->currentItem()->text(), u"Airport"_s);
}

// Saving does not depend on a change having been typed: the full record is sent again, with the
// stored password in it.
void tst_StoreCenter::resaveWithoutChanges_sendsRecordAgain()
{
    const int id = m_api->addStoreRecord(u"001"_s, u"Airport"_s, {{u"Upload Password"_s, u"kept"_s}});
    SHOW_CENTER();
    open(0);
    m_center->actSaveRecord->trigger();
    SETTLE();

    const auto saves = m_api->requestsTo("POST", "/api/store/save");
    QCOMPARE(saves.size(), 1);
    const JsonValue body = parseJson(saves.first().body);
    QCOMPARE(body.member(u"id").text(), QString::number(id));
    QCOMPARE(body.member(u"Upload Password").text(), u"kept"_s);
    // Fetched once to open and once more to compare before sending.
    QCOMPARE(m_api->requestsTo("GET", QByteArray("/api/store/" + QByteArray::number(id))).size(), 2);
}

// Before sending, a save fetches the record anew and compares it with the one opened. A difference
// ends the edit with a warning instead of overwriting the other change.
void tst_StoreCenter::concurrentChange_warnsAndSendsNothing()
{
    const int id = m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    SHOW_CENTER();
    open(0);
    Type(m_center->StoreEntry()->edName, u"Mine"_s);
    // Comes after the open, so the entry holds "Airport" as the fetched name while the server
    // already has "Theirs".
    m_api->changeStore(id, u"Name"_s, u"Theirs"_s); // the other administrator saves first
    m_center->actSaveRecord->trigger();
    SETTLE();

    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown.first().kind, DialogKind::Warning);
    QCOMPARE(m_dialogs->shown.first().text, u"This record was changed by another user while you were editing it.  "
                                             "Your changes will not be saved."_s);
    QVERIFY(m_api->requestsTo("POST", "/api/store/save").isEmpty());
    QVERIFY(!onEntryTab());
    // The list is fetched again after the warning and shows the other administrator's name.
    QCOMPARE(list()->currentItem()->text(), u"Theirs"_s);
}

void tst_StoreCenter::storeRemovedMeanwhile_reportsAndSendsNothing()
{
    const int first = m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    const int second = m_api->addStoreRecord(u"002"_s, u"Beach"_s);
    SHOW_CENTER();

    // Gone before the save: the check fetch fails, the edit stays open.
    open(0);
    m_api->removeStore(first);
    m_center->actSaveRecord->trigger();
    SETTLE();
    // The part after the carriage return is the reason phrase of the server's reply.
    QCOMPARE(ListTexts(m_dialogs->shown), QStringList{u"Server: \rNot Found"_s});
    QCOMPARE(m_dialogs->shown.first().kind, DialogKind::Error);
    QVERIFY(onEntryTab());
    QVERIFY(m_api->requestsTo("POST", "/api/store/save").isEmpty());
    // Leaves the open edit, so that the next click starts from the list. Nothing was sent, so the
    // list is not fetched again and still has the row for the second store.
    m_center->actCancelRecord->trigger();

    // Gone before the open: the entry says so, opens nothing, and the list stays.
    m_api->removeStore(second);
    Q_EMIT list()->itemClicked(list()->item(1));
    SETTLE();
    QCOMPARE(m_dialogs->shown.last().text, u"This store record cannot be edited.\rNot Found"_s);
    QVERIFY(!onEntryTab());
    QVERIFY(m_center->StoreEntry()->tbButtons->isHidden());
    // Calls the entry directly to see what it reports to its owner: one signal with false, and no
    // editing bar.
    QSignalSpy opened(m_center->StoreEntry(), &TcvRecordEntry::recordOpened);
    m_center->StoreEntry()->EditRecord(second);
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toBool(), false);
    QVERIFY(m_center->StoreEntry()->tbButtons->isHidden());
}

// The column "reason" is compared with the start of the message. Where it ends in a colon, details
// of the reading error follow.
void tst_StoreCenter::unusableRecordReply_opensNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty") << 200 << QByteArray() << u"The server's reply is empty."_s;
    QTest::newRow("null") << 200 << QByteArray("null") << u"The server's reply is not a record."_s;
    QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << u"The server's reply is not JSON: "_s;
    QTest::newRow("number in array") << 200 << QByteArray("[7]") << u"The server's reply does not fit the record: "_s;
    // 99999999999 is greater than 2147483647, the largest 32-bit int, so the id cannot be stored
    // and the record is refused as a whole.
    QTest::newRow("id out of range") << 200 << QByteArray(R"({"id":99999999999,"Code":"001"})")
                                     << u"The server's reply does not fit the record: "_s;
    // An array is accepted as a wrapper around the record. An empty one therefore means that
    // nothing was found, not that the reply is malformed.
    QTest::newRow("empty array") << 200 << QByteArray("[]") << u"The record was not found on the server."_s;
    // For a failed status the user sees its reason phrase and not the body "boom".
    QTest::newRow("server error") << 500 << QByteArray("boom") << u"Internal Server Error"_s;
}

void tst_StoreCenter::unusableRecordReply_opensNothing()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);

    const int id = m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    SHOW_CENTER();
    const QByteArray path = "/api/store/" + QByteArray::number(id);
    // The content type says JSON for all rows, so the body and the status alone decide how the
    // reply is taken.
    const TestApiServer::Response bad = TestApiServer::Response::text(status, body, "application/json");

    // Opening: an error box, and the user stays on the list with nothing half open.
    m_api->server().route("GET", path, bad);
    Q_EMIT list()->itemClicked(list()->item(0));
    SETTLE();
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown.first().kind, DialogKind::Error);
    QVERIFY2(m_dialogs->shown.first().text.startsWith(u"This store record cannot be edited.\r"_s + reason),
             qPrintable(m_dialogs->shown.first().text));
    QVERIFY(!onEntryTab());
    QVERIFY(m_center->StoreEntry()->tbButtons->isHidden());
    // A failed open must leave the list usable, so adding a store is still possible.
    QVERIFY(m_center->actAddStore->isEnabled());

    // Saving: the check fetch gets the same reply; the edit stays open and nothing is sent.
    m_api->removeStore(id);
    // The first store's path now answers badly, so a second store with its own id is needed for an
    // open that works.
    const int again = m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    m_center->LoadList(0);
    SETTLE();
    open(0);
    Type(m_center->StoreEntry()->edName, u"Mine"_s);
    // Replaced after the open, so the bad reply meets the fetch that a save makes for its
    // comparison.
    m_api->server().route("GET", QByteArray("/api/store/" + QByteArray::number(again)), bad);
    m_center->actSaveRecord->trigger();
    SETTLE();
    // One box from the failed open and one from the failed save.
    QCOMPARE(m_dialogs->shown.size(), 2);
    QVERIFY2(m_dialogs->shown.last().text.startsWith(u"Server: \r"_s + reason), qPrintable(m_dialogs->shown.last().text));
    QVERIFY(onEntryTab());
    QCOMPARE(m_center->StoreEntry()->edName->text(), u"Mine"_s);
    QVERIFY(m_api->requestsTo("POST", "/api/store/save").isEmpty());
}

void tst_StoreCenter::unreadableList_keepsListAndTableInStep_data()
{
    QTest::addColumn<QByteArray>("body");
    // The first element is readable and the second is not. A list filled while reading would show
    // "Ghost" before the error turned up.
    QTest::newRow("number after a store") << QByteArray(R"([{"id":1,"Code":"009","Name":"Ghost"},7])");
    QTest::newRow("id out of range") << QByteArray(R"([{"id":1,"Name":"Ghost"},{"id":99999999999}])");
    QTest::newRow("not json") << QByteArray("[{");
    QTest::newRow("empty") << QByteArray();
}

// A reply has to be read to its end before it replaces anything. After an error the old rows and
// the old records both remain, so a row still leads to its own store.
void tst_StoreCenter::unreadableList_keepsListAndTableInStep()
{
    QFETCH(QByteArray, body);

    m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    m_api->addStoreRecord(u"002"_s, u"Beach"_s);
    SHOW_CENTER();
    list()->setCurrentRow(1);
    m_api->server().route("GET", "/api/store", TestApiServer::Response::text(200, body, "application/json"));
    m_center->LoadList(0);
    SETTLE();

    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown.first().kind, DialogKind::Error);
    QVERIFY(m_dialogs->shown.first().text.startsWith(u"The list cannot be shown.\r"_s));
    QCOMPARE(list()->count(), 2);
    QCOMPARE(m_center->Table().recordCount(), 2);
    QCOMPARE(list()->item(1)->text(), u"Beach"_s);
    // Equal counts do not prove that rows and records belong together; opening the second row
    // does.
    open(1);
    QCOMPARE(m_center->StoreEntry()->edName->text(), u"Beach"_s);
}

void tst_StoreCenter::existingStore_locksCodeAndOffersChangePassword()
{
    m_api->addStoreRecord(u"001"_s, u"Airport"_s, {{u"Upload Password"_s, u"s3cret"_s}});
    SHOW_CENTER();
    open(0);
    TfrStoreEntry *entry = m_center->StoreEntry();
    // The code is fixed once a store exists.
    QVERIFY(!entry->edCode->isEnabled());
    QVERIFY(entry->edPassword->isHidden());
    QVERIFY(entry->btnChangePassword->isVisible());
    QVERIFY(entry->btnDelete->isVisible());
    QCOMPARE(entry->btnDelete->text(), u"Delete Store"_s);
    // The fetched password is not put into the edit: typing there starts a new one.
    QCOMPARE(entry->edPassword->text(), QString());
    entry->btnChangePassword->click();
    QVERIFY(entry->edPassword->isVisible());
    QVERIFY(entry->btnChangePassword->isHidden());
    QCOMPARE(entry->edPassword->echoMode(), QLineEdit::Password);
    // Showing the edit does not put the stored password into it either.
    QCOMPARE(entry->edPassword->text(), QString());
}

// An untouched or empty password edit leaves the stored value alone, so a password cannot be
// cleared by way of Change Password.
void tst_StoreCenter::changePassword_sendsExactlyWhatIsTyped_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    QTest::newRow("typed after Change Password") << true << u"n3w-pw"_s << u"n3w-pw"_s;
    QTest::newRow("Change Password, nothing typed") << true << QString() << u"old-secret"_s;
    QTest::newRow("no Change Password") << false << QString() << u"old-secret"_s;
}

void tst_StoreCenter::changePassword_sendsExactlyWhatIsTyped()
{
    QFETCH(bool, change);
    QFETCH(QString, typed);
    QFETCH(QString, sent);

    const int id = m_api->addStoreRecord(u"001"_s, u"Airport"_s, {{u"Upload Password"_s, u"old-secret"_s}});
    SHOW_CENTER();
    open(0);
    TfrStoreEntry *entry = m_center->StoreEntry();
    if (change) {
        entry->btnChangePassword->click();
        // Sends real key events to the edit, so what is tested is what a user's typing gives.
        QTest::keyClicks(entry->edPassword, typed);
    }
    m_center->actSaveRecord->trigger();
    SETTLE();

    QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(ListTexts(m_dialogs->shown).join(u'|')));
    const auto saves = m_api->requestsTo("POST", "/api/store/save");
    QCOMPARE(saves.size(), 1);
    QCOMPARE(parseJson(saves.first().body).member(u"Upload Password").text(), sent);
    // Checked twice: above in the request that was sent, and here in the record the server stored.
    QCOMPARE(m_api->store(id)->value(u"Upload Password").toString(), sent);
}

void tst_StoreCenter::cancel_makesNoServerCall()
{
    m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    SHOW_CENTER();
    open(0);
    Type(m_center->StoreEntry()->edName, u"Changed"_s);
    // Taken after open() has waited, so the requests for the list and the record are already
    // counted.
    const qsizetype before = m_api->server().requestCount();
    m_center->actCancelRecord->trigger();
    QCOMPARE(m_api->server().requestCount(), before);
    QVERIFY(!onEntryTab());
    QCOMPARE(list()->item(0)->text(), u"Airport"_s);
    QVERIFY(m_center->StoreEntry()->tbButtons->isHidden());
    QVERIFY(m_center->actAddStore->isEnabled());
    // The list's actions are back and the entry's are off, although no reply had a part in it.
    QVERIFY(!m_center->actSaveRecord->isEnabled());
}

void tst_StoreCenter::delete_selectsNeighbour_data()
{
    QTest::addColumn<int>("stores");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("selected"); // empty: none

    // Store 2 goes and Store 3 moves up into its row, so the selection stays at the same place.
    QTest::newRow("middle") << 3 << 1 << u"Store 3"_s;
    QTest::newRow("first") << 3 << 0 << u"Store 2"_s;
    // Nothing follows the last row, so the selection falls back to the one before it.
    QTest::newRow("last") << 3 << 2 << u"Store 2"_s;
    QTest::newRow("only") << 1 << 0 << QString();
}

void tst_StoreCenter::delete_selectsNeighbour()
{
    QFETCH(int, stores);
    QFETCH(int, row);
    QFETCH(QString, selected);

    for (int i = 1; i <= stores; ++i)
        m_api->addStoreRecord(u"S%1"_s.arg(i), u"Store %1"_s.arg(i));
    SHOW_CENTER();
    open(row);
    // The recorded dialogs answer yes unless told otherwise, so the delete goes ahead.
    m_center->actDeleteRecord->trigger();
    SETTLE();

    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->shown.first().kind, DialogKind::Confirmation);
    // Rows count from 0 and the names from 1, so row 1 asks about "Store 2".
    QCOMPARE(m_dialogs->shown.first().text, u"Are you sure \"Store %1\" should be deleted?"_s.arg(row + 1));
    QCOMPARE(m_api->stores().size(), stores - 1);
    QVERIFY(!onEntryTab());
    QCOMPARE(list()->count(), stores - 1);
    // With no row left there is no current item. The empty text stands for that and avoids reading
    // through a null pointer.
    QCOMPARE(list()->currentItem() ? list()->currentItem()->text() : QString(), selected);
    // The "No data found" label comes back exactly when the only store was deleted.
    QCOMPARE(m_center->TabControl()->findChild<QLabel *>(u"labNoRecords"_s)->isVisible(), stores == 1);
}

void tst_StoreCenter::declinedDelete_sendsNothing()
{
    m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    SHOW_CENTER();
    open(0);
    // Answers no to the next question, which has to end the delete before a request is made.
    m_dialogs->setNextAnswer(false);
    m_center->actDeleteRecord->trigger();
    SETTLE();
    QCOMPARE(m_dialogs->shown.size(), 1);
    QVERIFY(m_api->requestsTo("DELETE", "/api/store/1").isEmpty());
    QVERIFY(onEntryTab());

    // A new store has nothing to delete and nobody is asked.
    m_center->actCancelRecord->trigger();
    m_center->actAddStore->trigger();
    // DeleteRecord returns false at once for a new store. The dialog count is still 1 from the
    // question above, so no second one was asked.
    QVERIFY(!m_center->StoreEntry()->DeleteRecord());
    QCOMPARE(m_dialogs->shown.size(), 1);
}

void tst_StoreCenter::delete_sendsCodeAsOneQueryValue()
{
    // Codes typed in the client are letters and digits, but the server may hold others.
    const int id = m_api->addStoreRecord(u"A&B=C #1"_s, u"Odd Code"_s);
    SHOW_CENTER();
    open(0);
    m_center->actDeleteRecord->trigger();
    SETTLE();
    const auto deletes = m_api->requestsTo("DELETE", QByteArray("/api/store/" + QByteArray::number(id)));
    QCOMPARE(deletes.size(), 1);
    // Put into the address as it is, the code would fall apart: "&" would end the value after "A",
    // "B=C" would become a second item and "#" would cut off the rest. One pair with the full code
    // shows that it was escaped.
    QCOMPARE(deletes.first().queryItems(), (QList<std::pair<QString, QString>>{{u"StoreCode"_s, u"A&B=C #1"_s}}));
    QVERIFY(!m_api->store(id));
}

void tst_StoreCenter::entryBar_coversTitleOnlyWhileEditing()
{
    SHOW_CENTER();
    QWidget *bar = m_center->StoreEntry()->tbButtons;
    // The bar belongs to the entry but lies in the host's tool bar, so hiding the form alone would
    // not hide it.
    QCOMPARE(bar->parentWidget(), m_host->toolBarMain);
    QVERIFY(bar->isHidden());
    m_center->actAddStore->trigger();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->geometry(), m_host->toolBarMain->rect());
    QCOMPARE(m_center->StoreEntry()->btnSave->text(), u"Save"_s);
    QCOMPARE(m_center->StoreEntry()->btnCancel->text(), u"Cancel"_s);
    // childAt gives the topmost child at a point. In the middle of the title that must now be the
    // bar or something inside it, so the title is covered and takes no clicks.
    QCOMPARE(m_host->toolBarMain->childAt(m_host->labTitle->geometry().center())->window(), &m_host->formMain);
    QVERIFY(bar->isAncestorOf(m_host->toolBarMain->childAt(m_host->labTitle->geometry().center()))
            || m_host->toolBarMain->childAt(m_host->labTitle->geometry().center()) == bar);
    m_center->StoreEntry()->btnCancel->click();
    QVERIFY(bar->isHidden());
}

void tst_StoreCenter::layoutMain_keepsRowsNarrowOnWideScreens()
{
    SHOW_CENTER();
    m_center->actAddStore->trigger();
    TfrStoreEntry *entry = m_center->StoreEntry();
    m_host->formMain.resize(900, 600);
    // Rows stop growing at 350 pixels and stay at the left edge. The layout follows the resize
    // through events, hence the waiting compare.
    QTRY_COMPARE(entry->LayoutMain->width(), 350);
    QCOMPARE(entry->LayoutMain->x(), 0);
    m_host->formMain.resize(300, 600);
    // Below that limit the rows take the full width of the scroll area.
    QTRY_COMPARE(entry->LayoutMain->width(), entry->VertScrollBox->viewport()->width());
}

void tst_StoreCenter::hideAndShow_keepsEditAndFetchesAgain()
{
    m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    SHOW_CENTER();
    open(0);
    Type(m_center->StoreEntry()->edName, u"Half typed"_s);
    m_center->HideScreen();
    QVERIFY(m_center->TabControl()->isHidden());
    // The bar lies in the host's tool bar and must go with the screen, even though an edit is
    // still open.
    QVERIFY(m_center->StoreEntry()->tbButtons->isHidden());

    m_api->addStoreRecord(u"002"_s, u"Beach"_s);
    m_center->TabControl()->setVisible(true);
    // Attaching again fetches the list, which is how Beach gets in, but leaves the open edit and
    // its typed text as they are.
    m_center->AttachToHost(&m_host->formMain, m_host->layoutDetail, m_host->toolBarMain);
    SETTLE();
    QCOMPARE(list()->count(), 2);
    QVERIFY(onEntryTab());
    QVERIFY(m_center->StoreEntry()->tbButtons->isVisible());
    QCOMPARE(m_center->StoreEntry()->edName->text(), u"Half typed"_s);

    // The list fetched meanwhile stands on its first store; the delete still selects the
    // neighbour of the store that was open.
    m_api->addStoreRecord(u"003"_s, u"Canal"_s);
    m_center->actCancelRecord->trigger();
    m_center->LoadList(0);
    SETTLE();
    // Row 1 is Beach. The fetch that follows moves the list off it while it stays open in the
    // entry.
    open(1);
    m_center->LoadList(0);
    SETTLE();
    m_center->actDeleteRecord->trigger();
    SETTLE();
    QCOMPARE(list()->count(), 2);
    // Of Airport, Beach and Canal the middle one is deleted, and Canal takes its place. Going by
    // the list's own position, the first row, would not lead there.
    QCOMPARE(list()->currentItem()->text(), u"Canal"_s);
}

void tst_StoreCenter::list_loadsWhileTheWindowServesEvents()
{
    for (int i = 1; i <= 3; ++i)
        m_api->addStoreRecord(u"S%1"_s.arg(i), u"Store %1"_s.arg(i));
    // Long enough that the list cannot arrive while the test looks at the window.
    m_api->setLatency(2s);
    // Written out instead of using SHOW_CENTER, which would wait until the list is there.
    m_center = new TformStoreCenter(m_host->layoutDetail);
    m_center->AttachToHost(&m_host->formMain, m_host->layoutDetail, m_host->toolBarMain);
    QVERIFY(m_center->Loading());
    auto *loading = m_center->TabControl()->findChild<QLabel *>(u"labLoading"_s);
    QVERIFY(loading->isVisible());
    QCOMPARE(loading->text(), u"Loading..."_s);
    // While loading it is not yet known whether there are stores, so the empty message must not
    // show.
    QVERIFY(m_center->TabControl()->findChild<QLabel *>(u"labNoRecords"_s)->isHidden());

    // Timers run and the window paints while the list is on its way.
    PaintCounter paints(list()->viewport());
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(10);
    // Asks for a repaint, which takes place only if the event loop is running.
    list()->viewport()->update();
    // Five ticks of 10 ms take about 50 ms, far less than the latency of two seconds, so the list
    // must still be on its way in the next lines.
    QTRY_VERIFY(ticks >= 5 && paints.count > 0);
    QVERIFY(m_center->Loading());
    QCOMPARE(list()->count(), 0);

    // The waiting compare allows five seconds by default, which covers the latency.
    QTRY_COMPARE(list()->count(), 3);
    QVERIFY(!m_center->Loading());
    QVERIFY(loading->isHidden());
    QVERIFY(m_dialogs->shown.isEmpty());
}

void tst_StoreCenter::slowWrite_secondClickSendsNothing_data()
{
    QTest::addColumn<bool>("remove"); // delete, or save
    QTest::newRow("save") << false;
    QTest::newRow("delete") << true;
}

void tst_StoreCenter::slowWrite_secondClickSendsNothing()
{
    QFETCH(bool, remove);

    const int id = m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    SHOW_CENTER();
    open(0);
    TfrStoreEntry *entry = m_center->StoreEntry();
    // Set after the open, so that the call under test is slow and the preparation is not.
    m_api->setLatency(300ms);
    QAction *action = remove ? m_center->actDeleteRecord : m_center->actSaveRecord;
    // The cast gives both branches of the conditional a common type.
    QAbstractButton *button = remove ? static_cast<QAbstractButton *>(entry->btnDelete) : entry->btnSave;
    action->trigger();
    QVERIFY(entry->Busy());
    QVERIFY(!action->isEnabled());
    QVERIFY(!button->isEnabled());
    QVERIFY(!m_center->actSaveRecord->isEnabled());
    QVERIFY(!m_center->actDeleteRecord->isEnabled());
    // Cancel stays available, so that a slow server cannot hold the user in the form.
    QVERIFY(m_center->actCancelRecord->isEnabled());
    QCOMPARE(entry->VertScrollBox->findChild<QLabel *>(u"labBusy"_s)->text(), remove ? u"Deleting..."_s : u"Saving..."_s);
    // Every way of asking again: the action, the button, Return in the form, the frame.
    action->trigger();
    button->click();
    QTest::keyClick(entry->edName, Qt::Key_Return);
    // This way in does not pass through an action or a button, so disabled controls would not stop
    // it: the entry itself has to refuse while it is busy.
    entry->CloseEdit(true);
    QVERIFY(!entry->DeleteRecord());
    SETTLE();

    const QByteArray path = "/api/store/" + QByteArray::number(id);
    if (remove) {
        // One question in all: the repeated requests were turned down before the user was asked
        // again.
        QCOMPARE(ListTexts(m_dialogs->shown), QStringList{u"Are you sure \"Airport\" should be deleted?"_s});
        QCOMPARE(m_api->requestsTo("DELETE", path).size(), 1);
        QCOMPARE(list()->count(), 0);
    } else {
        QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(ListTexts(m_dialogs->shown).join(u'|')));
        QCOMPARE(m_api->requestsTo("GET", path).size(), 2); // the open and the one check
        QCOMPARE(m_api->requestsTo("POST", "/api/store/save").size(), 1);
        QCOMPARE(list()->currentItem()->text(), u"Airport"_s);
    }
    QVERIFY(!onEntryTab());
    QVERIFY(m_center->actAddStore->isEnabled());
    // The disabling lasts no longer than the call.
    QVERIFY(m_center->actDeleteRecord->isEnabled());
}

// Three calls with three ways to leave make nine rows. For a list fetch there is no entry to
// cancel, so it adds just hide and release.
void tst_StoreCenter::leavingDuringACall_dropsItsOutcome_data()
{
    QTest::addColumn<QString>("call"); // what is on its way
    QTest::addColumn<QString>("leave"); // how the user leaves it

    for (const QString &call : {u"open"_s, u"save"_s, u"delete"_s}) {
        for (const QString &leave : {u"cancel"_s, u"hide"_s, u"release"_s})
            QTest::addRow("%s, %s", qPrintable(call), qPrintable(leave)) << call << leave;
    }
    QTest::newRow("list, hide") << u"list"_s << u"hide"_s;
    QTest::newRow("list, release") << u"list"_s << u"release"_s;
}

void tst_StoreCenter::leavingDuringACall_dropsItsOutcome()
{
    QFETCH(QString, call);
    QFETCH(QString, leave);

    m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    m_api->addStoreRecord(u"002"_s, u"Beach"_s);
    SHOW_CENTER();
    constexpr auto latency = 300ms;
    TfrStoreEntry *entry = m_center->StoreEntry();
    if (call == u"save" || call == u"delete") {
        open(1);
        Type(entry->edName, u"Mine"_s);
    }
    // Slow from here on, so the user leaves while the reply is still out.
    m_api->setLatency(latency);
    if (call == u"list")
        m_center->LoadList(0);
    else if (call == u"open")
        Q_EMIT list()->itemClicked(list()->item(1));
    else
        (call == u"save" ? m_center->actSaveRecord : m_center->actDeleteRecord)->trigger();
    // Makes sure that a call is really under way; otherwise the rest would prove nothing.
    QVERIFY(m_center->Loading() || entry->Busy());

    if (leave == u"cancel") {
        // Takes effect within the click: the list is back at once, without waiting for the reply.
        entry->btnCancel->click();
        QVERIFY(!onEntryTab());
        QVERIFY(entry->tbButtons->isHidden());
    } else if (leave == u"hide") {
        m_center->HideScreen();
        // Hiding clears both waiting states immediately, so a later show does not start out
        // blocked.
        QVERIFY(!m_center->Loading() && !entry->Busy());
    } else {
        // The entry goes with the screen, so the pointer held above is not used after this. That
        // is why the test returns early for this case.
        delete m_center.data();
    }
    QTRY_COMPARE(TdcDataServices::DataService().RESTClient().pendingBackgroundRequests(), 0);
    // Time for an answer that nobody waits for any more to come and go unnoticed.
    QTest::qWait(2 * latency.count());

    // The question comes before the request, so it is the one box allowed. It names the store as
    // typed, "Mine", and not "Beach" as stored. A dropped outcome adds neither an error nor a
    // warning.
    const QStringList asked = call == u"delete" ? QStringList{u"Are you sure \"Mine\" should be deleted?"_s}
                                                : QStringList{};
    QCOMPARE(ListTexts(m_dialogs->shown), asked);
    if (leave == u"release")
        return;
    QVERIFY(!m_center->Loading() && !entry->Busy());
    // Cancel asks for the list again after a write that may have reached the server.
    QCOMPARE(list()->count(), leave == u"cancel" ? m_api->stores().size() : 2);
    if (leave == u"hide" && (call == u"save" || call == u"delete")) {
        // The edit stays open with what was typed, for the next show.
        QVERIFY(onEntryTab());
        QCOMPARE(entry->edName->text(), u"Mine"_s);
        // The form is locked during a call, so dropping the call must unlock it too.
        QVERIFY(entry->LayoutMain->isEnabled());
    } else if (leave == u"hide" || leave == u"cancel") {
        QVERIFY(!onEntryTab());
        // No record is open in the entry any more, which the number 0 stands for.
        QCOMPARE(entry->Number(), 0);
    }
}

void tst_StoreCenter::transportFailure_showsItsTextAndKeepsTheScreen_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("list") << u"list"_s;
    QTest::newRow("open") << u"open"_s;
    QTest::newRow("save") << u"save"_s;
    QTest::newRow("delete") << u"delete"_s;
}

// Without an answer from a server the screen stays where the call began: on the list for a fetch
// or an open, in the entry for a save or a delete.
void tst_StoreCenter::transportFailure_showsItsTextAndKeepsTheScreen()
{
    QFETCH(QString, call);

    m_api->addStoreRecord(u"001"_s, u"Airport"_s);
    SHOW_CENTER();
    TfrStoreEntry *entry = m_center->StoreEntry();
    if (call == u"save" || call == u"delete") {
        // Opened while the server can still be reached, because the save and the delete need a
        // record in the entry.
        open(0);
        Type(entry->edName, u"Mine"_s);
    }
    TdcDataServices::DataService().SetServerURL(u"http://127.0.0.1:1"_s); // refused at once
    if (call == u"list")
        m_center->LoadList(0);
    else if (call == u"open")
        Q_EMIT list()->itemClicked(list()->item(0));
    else
        (call == u"save" ? m_center->actSaveRecord : m_center->actDeleteRecord)->trigger();
    SETTLE();

    const qsizetype boxes = call == u"delete" ? 2 : 1; // the question first
    QCOMPARE(m_dialogs->shown.size(), boxes);
    QCOMPARE(m_dialogs->shown.last().kind, DialogKind::Error);
    // The wording comes from the network layer and can differ by system, so the test asks just for
    // some text.
    QVERIFY(!m_dialogs->shown.last().text.isEmpty());
    QCOMPARE(list()->count(), 1);
    QCOMPARE(onEntryTab(), call == u"save" || call == u"delete");
    if (onEntryTab()) {
        // The typed name is kept and the form is usable again, so the user can repeat the save
        // once the server is back.
        QCOMPARE(entry->edName->text(), u"Mine"_s);
        QVERIFY(entry->LayoutMain->isEnabled());
        QVERIFY(m_center->actSaveRecord->isEnabled());
    }
}

QTEST_MAIN(tst_StoreCenter)
#include "tst_store_center.moc"
