// The dashboard-panel editor: definitions opened and written back, moving stores, the
// one-store panel type, and the store list fetched in the background.

#include "admin_test_support.h"

#include "admin/user_entry_panel.h"
#include "service/panel_definition.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <atomic>

using namespace AdminTest;
using namespace Qt::StringLiterals;

// Drives the panel editor through its own widgets and compares the definition text given to
// EditPanel with the text CloseEditPanel returns. The store list comes from a test server in the
// background, so tests that need store names call loadStores first, and those about a late or
// repeated fetch call LoadStoreList themselves. The shared fixture and editor are built anew by
// init and taken down by cleanup. Between opening and closing, a test may tick, move or retype,
// and the helper items() turns the list into strings that show ticks and order together.
class tst_PanelEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void typeList_offersTheFourteenEditorTypes();
    void definition_roundTrip_data();
    void definition_roundTrip();
    void keptTypeAndCodes_yieldToTheAdministratorsChoice();
    void emptyStoreList_keepsTheDefinition();
    void productSales_takesFirstTickedStoreOnly();
    void moves_changeStoreOrder_data();
    void moves_changeStoreOrder();
    void deletePanel_closesWithEmptyDefinition();
    void storeNameWithParentheses_keepsItsCode();
    void beforeStoreListArrives_definitionIsKept();
    void laterFetch_replacesOnlyAtItsCompletion();

private:
    // Waits for the list by running the event loop. A timeout fails the test but returns from this
    // helper alone, so the caller's next lines still run.
    void loadStores();
    QStringList items() const; // "x" ticked or "-" unticked, then the item text

    std::unique_ptr<AdminApiFixture> m_api;
    std::unique_ptr<TfrUserEntryPanel> m_editor;
};

void tst_PanelEditor::init()
{
    m_api = std::make_unique<AdminApiFixture>();
    // Added out of code order: the editor offers them in code order.
    m_api->addStoreRecord(u"003"_s, u"South"_s);
    m_api->addStoreRecord(u"001"_s, u"North"_s);
    m_api->addStoreRecord(u"002"_s, u"East"_s);
    SignIn(*m_api);
    // No parent is passed, so the unique_ptr is the sole owner and cleanup decides when the editor
    // goes.
    m_editor = std::make_unique<TfrUserEntryPanel>(nullptr);
}

// Qt Test calls this after a failed test too. The editor goes before the module and the fixture,
// so the service it fetches through and the server it asks are still there while it is destroyed.
void tst_PanelEditor::cleanup()
{
    m_editor.reset();
    TestModule::DropModule();
    m_api.reset();
}

void tst_PanelEditor::loadStores()
{
    m_editor->LoadStoreList();
    QTRY_VERIFY(m_editor->HasStoreList());
}

QStringList tst_PanelEditor::items() const
{
    QStringList texts;
    for (int i = 0; i < m_editor->lbStores->count(); ++i) {
        const QListWidgetItem *item = m_editor->lbStores->item(i);
        // Tick and text go into one string, so a single list comparison covers ticks, names and
        // order at once.
        texts.append((item->checkState() == Qt::Checked ? u"x"_s : u"-"_s) + item->text());
    }
    return texts;
}

// Neither a store list nor an open panel is needed here: the types are in the box once the editor
// is built.
void tst_PanelEditor::typeList_offersTheFourteenEditorTypes()
{
    QStringList offered;
    for (int i = 0; i < m_editor->cbPanelType->count(); ++i)
        offered.append(m_editor->cbPanelType->itemText(i));
    QCOMPARE(offered, EditorPanelTypeNames());
    QCOMPARE(offered.first(), u"Hourly Sales"_s);
    QCOMPARE(offered.last(), u"Hourly Sales Bar Chart"_s);
    // This type can still stand in a definition; the round trip below shows that it is then kept.
    QVERIFY(!offered.contains(u"Sales Detail - Yesterday"_s));
}

// The column "shown" is what items() gives after opening, and "back" is what closing returns
// without any change by the user.
void tst_PanelEditor::definition_roundTrip_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("back");

    // Item text is two spaces, the name, a space and the code in brackets. A code with no known
    // store has an empty name, which leaves three spaces, as in "   (009)".
    const QString north = u"  North (001)"_s, east = u"  East (002)"_s, south = u"  South (003)"_s;
    // With no store ticked the result is empty, although the type box stands on its first entry.
    QTest::newRow("new panel") << QString() << u"Hourly Sales"_s
                               << QStringList{u"-"_s + north, u"-"_s + east, u"-"_s + south} << QString();
    // The ticked stores lead in the order of the definition, 003 before 001, and the unticked rest
    // follows in code order. Closing reads the ticks from top to bottom, so the order survives.
    QTest::newRow("own stores first, in order")
        << u"Hourly Sales  (003,001)"_s << u"Hourly Sales"_s
        << QStringList{u"x"_s + south, u"x"_s + north, u"-"_s + east} << u"Hourly Sales  (003,001)"_s;
    // Reading stops at the empty code between the commas: 003 is taken, 001 is not, and the text
    // written back is shorter than the one opened.
    QTest::newRow("doubled comma ends the codes")
        << u"Hourly Sales  (003,,001)"_s << u"Hourly Sales"_s
        << QStringList{u"x"_s + south, u"-"_s + north, u"-"_s + east} << u"Hourly Sales  (003)"_s;
    // What the lists do not offer is kept as it was.
    QTest::newRow("unknown code kept")
        << u"Sales Chart - Week to Date  (009,002)"_s << u"Sales Chart - Week to Date"_s
        << QStringList{u"x   (009)"_s, u"x"_s + east, u"-"_s + north, u"-"_s + south}
        << u"Sales Chart - Week to Date  (009,002)"_s;
    QTest::newRow("type the editor does not offer")
        << u"Sales Detail - Yesterday  (002)"_s << u"Sales Detail - Yesterday"_s
        << QStringList{u"x"_s + east, u"-"_s + north, u"-"_s + south} << u"Sales Detail - Yesterday  (002)"_s;
    // Types match without regard to case, and the offered spelling is the one written back.
    QTest::newRow("type in other case")
        << u"hourly labor costs  (001)"_s << u"Hourly Labor Costs"_s
        << QStringList{u"x"_s + north, u"-"_s + east, u"-"_s + south} << u"Hourly Labor Costs  (001)"_s;
    QTest::newRow("unknown type") << u"Weekly Sales  (001)"_s << u"Weekly Sales"_s
                                  << QStringList{u"x"_s + north, u"-"_s + east, u"-"_s + south}
                                  << u"Weekly Sales  (001)"_s;
    // Without a type before the bracket the codes are dropped as well, and the editor opens as for
    // a new panel.
    QTest::newRow("bracket first") << u"(001)"_s << u"Hourly Sales"_s
                                   << QStringList{u"-"_s + north, u"-"_s + east, u"-"_s + south} << QString();
    // The codes run to the end of the text, and closing adds the missing bracket.
    QTest::newRow("no closing bracket")
        << u"Hourly Sales  (001,002"_s << u"Hourly Sales"_s
        << QStringList{u"x"_s + north, u"x"_s + east, u"-"_s + south} << u"Hourly Sales  (001,002)"_s;
}

void tst_PanelEditor::definition_roundTrip()
{
    QFETCH(QString, definition);
    QFETCH(QString, type);
    QFETCH(QStringList, shown);
    QFETCH(QString, back);

    loadStores();
    m_editor->EditPanel(definition);
    // The test never shows the editor, and isVisible depends on the ancestors being shown, so the
    // bar's own state is read with isHidden.
    QVERIFY(!m_editor->tbButtons->isHidden());
    QCOMPARE(m_editor->cbPanelType->currentText(), type);
    QCOMPARE(items(), shown);
    // Ticking the definition's stores must not select a row, or the move buttons would have a
    // target the user did not choose.
    QVERIFY(m_editor->lbStores->selectedItems().isEmpty());
    QCOMPARE(m_editor->CloseEditPanel(), back);
    QVERIFY(m_editor->tbButtons->isHidden());
}

void tst_PanelEditor::keptTypeAndCodes_yieldToTheAdministratorsChoice()
{
    loadStores();
    // The plain number of types, taken before a definition can add an extra one to the box.
    const int offered = int(EditorPanelTypeNames().size());
    m_editor->EditPanel(u"Sales Detail - Yesterday  (009,002)"_s);
    QCOMPARE(m_editor->cbPanelType->count(), offered + 1);
    m_editor->cbPanelType->setCurrentText(u"Hourly Sales"_s);
    // Row 0 is 009 because the definition's own codes lead the list. Once unticked it is left out,
    // and 002 remains.
    m_editor->lbStores->item(0)->setCheckState(Qt::Unchecked); // 009
    QCOMPARE(m_editor->CloseEditPanel(), u"Hourly Sales  (002)"_s);

    // The next definition offers only its own extra type, or none.
    m_editor->EditPanel(u"Hourly Labor Costs  (001)"_s);
    QCOMPARE(m_editor->cbPanelType->count(), offered);
    QCOMPARE(m_editor->CloseEditPanel(), u"Hourly Labor Costs  (001)"_s);
    m_editor->EditPanel(u"Weekly Sales  (001)"_s);
    QCOMPARE(m_editor->cbPanelType->count(), offered + 1);
    // An extra type goes after the offered ones, so its index equals their number.
    QCOMPARE(m_editor->cbPanelType->itemText(offered), u"Weekly Sales"_s);
}

void tst_PanelEditor::emptyStoreList_keepsTheDefinition()
{
    // Replaces the fixture's answer, which would hold the three stores from init. It has to be in
    // place before the fetch.
    m_api->server().route("GET", "/api/store", TestApiServer::Response::json("[]"));
    loadStores();
    // A list that arrived empty still counts as fetched: HasStoreList is true while Stores has no
    // entry.
    QVERIFY(m_editor->Stores().isEmpty());
    m_editor->EditPanel(u"Hourly Sales  (003,001)"_s);
    QCOMPARE(items(), (QStringList{u"x   (003)"_s, u"x   (001)"_s}));
    QCOMPARE(m_editor->CloseEditPanel(), u"Hourly Sales  (003,001)"_s);
}

// For a one-store type the highest ticked row counts. After the move the rows are 002, 001, 003
// with the first two ticked, and 002 alone is written.
void tst_PanelEditor::productSales_takesFirstTickedStoreOnly()
{
    loadStores();
    m_editor->EditPanel(QString());
    m_editor->cbPanelType->setCurrentText(u"Product Sales by Category"_s);
    m_editor->lbStores->item(1)->setCheckState(Qt::Checked); // 002
    m_editor->lbStores->item(0)->setCheckState(Qt::Checked); // 001
    m_editor->lbStores->setCurrentRow(1);
    m_editor->btnMoveUpClick(); // 002 above 001
    QCOMPARE(m_editor->CloseEditPanel(), u"Product Sales by Category  (002)"_s);
    QVERIFY(m_editor->OneStoreOnly());
}

// The definition opened has 001 and 003, so the rows are 001, 003 and the unticked 002. Direction
// -1 clicks the up button and +1 the down button.
void tst_PanelEditor::moves_changeStoreOrder_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("back");
    QTest::addColumn<int>("selectedAfter");

    // Row 1 is 003. It changes places with 001, and the selection goes with it to row 0, so that a
    // further click would move the same store.
    QTest::newRow("second up") << 1 << -1 << u"Hourly Sales  (003,001)"_s << 0;
    QTest::newRow("first down") << 0 << +1 << u"Hourly Sales  (003,001)"_s << 1;
    QTest::newRow("first up: nothing") << 0 << -1 << u"Hourly Sales  (001,003)"_s << 0;
    QTest::newRow("last down: nothing") << 2 << +1 << u"Hourly Sales  (001,003)"_s << 2;
    // Row -1 clears the current row, so the button has nothing to move.
    QTest::newRow("no selection: nothing") << -1 << -1 << u"Hourly Sales  (001,003)"_s << -1;
}

void tst_PanelEditor::moves_changeStoreOrder()
{
    QFETCH(int, row);
    QFETCH(int, direction);
    QFETCH(QString, back);
    QFETCH(int, selectedAfter);

    loadStores();
    m_editor->EditPanel(u"Hourly Sales  (001,003)"_s);
    m_editor->lbStores->setCurrentRow(row);
    if (direction < 0)
        m_editor->btnMoveUp->click();
    else
        m_editor->btnMoveDown->click();
    QCOMPARE(m_editor->lbStores->currentRow(), selectedAfter);
    QCOMPARE(m_editor->CloseEditPanel(), back);
}

void tst_PanelEditor::deletePanel_closesWithEmptyDefinition()
{
    loadStores();
    QAction back(u"Back"_s);
    // A text that no definition has, so that a Back action that never fires is told apart from an
    // empty result.
    QString result = u"<not closed>"_s;
    // Plays the part of the host screen: Delete Panel triggers the Back action, and its handler
    // closes the editor. The result is compared right after the click, so all of this has to
    // happen within it.
    connect(&back, &QAction::triggered, this, [&] { result = m_editor->CloseEditPanel(); });
    m_editor->SetOnBack(&back);
    QCOMPARE(m_editor->btnBack->text(), u"Back"_s);
    m_editor->EditPanel(u"Hourly Sales  (001,003)"_s);
    m_editor->btnDeletePanel->click();
    QCOMPARE(result, QString());
}

void tst_PanelEditor::storeNameWithParentheses_keepsItsCode()
{
    // Added before the fetch, so the list includes it. Brackets and markup in the name have to
    // stay plain text, and the code is the last bracketed part.
    m_api->addStoreRecord(u"004"_s, u"Joe's (Main) <b>Bar</b>"_s);
    loadStores();
    m_editor->EditPanel(u"Hourly Sales  (004)"_s);
    QCOMPARE(items().first(), u"x  Joe's (Main) <b>Bar</b> (004)"_s);
    QCOMPARE(m_editor->CloseEditPanel(), u"Hourly Sales  (004)"_s);
}

void tst_PanelEditor::beforeStoreListArrives_definitionIsKept()
{
    m_api->server().route("GET", "/api/store",
                          TestApiServer::Response::json(R"([{"id":1,"Code":"002","Name":"East"},)"
                                                        R"({"id":2,"Code":"001","Name":"North"}])")
                              .withDelay(std::chrono::milliseconds(300)));
    m_editor->LoadStoreList();
    m_editor->EditPanel(u"Hourly Sales  (002,001)"_s);
    // The reply is held back 300 ms, so opening the panel comes first and the list has to do with
    // codes and blank names.
    QVERIFY(!m_editor->HasStoreList());
    QCOMPARE(items(), (QStringList{u"x   (002)"_s, u"x   (001)"_s}));

    // The list arrives while the editor is open: the same stores, now with their names.
    QTRY_VERIFY(m_editor->HasStoreList());
    // The arriving list fills in names but keeps the ticks and the order 002, 001.
    QCOMPARE(items(), (QStringList{u"x  East (002)"_s, u"x  North (001)"_s}));
    QCOMPARE(m_editor->CloseEditPanel(), u"Hourly Sales  (002,001)"_s);
}

void tst_PanelEditor::laterFetch_replacesOnlyAtItsCompletion()
{
    // The first fetch is slow and answers with the old list; the second is quick.
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The handler holds its own share of the counter, since the route outlives this function: the
    // server goes in cleanup.
    m_api->server().route("GET", "/api/store", [calls](const TestApiServer::Request &) {
        // fetch_add returns the value before the addition, so the first request sees 0 and gets
        // the slow, old list.
        if (calls->fetch_add(1) == 0)
            return TestApiServer::Response::json(R"([{"Code":"OLD","Name":"Old"}])")
                .withDelay(std::chrono::milliseconds(400));
        return TestApiServer::Response::json(R"([{"Code":"NEW","Name":"New"}])");
    });
    m_editor->LoadStoreList();
    // The first request must have reached the server before the second starts, or the second could
    // take the slow answer.
    QTRY_COMPARE(calls->load(), 1);
    m_editor->LoadStoreList();
    TdcDataServices::DataService().RESTClient().waitForBackgroundWork();
    // Both replies are in, but only the user-interface thread hands them over.
    QVERIFY(!m_editor->HasStoreList());
    // A further round of events follows the wait, so that a completion still queued for the old
    // list gets its chance to do harm before the store is checked.
    QTRY_VERIFY(m_editor->HasStoreList());
    QCoreApplication::processEvents();
    QCOMPARE(m_editor->Stores().size(), 1);
    QCOMPARE(m_editor->Stores().first().code, u"NEW"_s);
}

QTEST_MAIN(tst_PanelEditor)
#include "tst_panel_editor.moc"
