/*
 * Drives the user administration screen, a stack of three tabs: the user list, the entry for one
 * user and the editor for one of that user's panel lines. ShowUserCenter creates the single
 * instance or shows it again, and AttachToHost then places the frames, lends their tool bars to
 * the main tool bar and loads the lists. The action handlers pass work to the frames and switch
 * the tab, and tabControlUsersChange works out which actions are enabled. A panel line goes to the
 * editor as text and comes back through actBackExecute. The handlers use the frames without a null
 * test, so AttachToHost has to run before an action can fire.
 */
#include "admin/user_center.h"

#include "admin/admin_controls.h"
#include "platform/rest_client.h"
#include "service/server_api.h"

#include <QCoreApplication>
#include <QAction>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Becomes null by itself when the object is deleted, so the next show builds a new one instead of
// using a stale pointer.
QPointer<TformUserCenter> gUserCenter;

QWidget *NewTab(const QString &name, const QString &text)
{
    auto *tab = new QWidget;
    tab->setObjectName(name);
    tab->setWindowTitle(text);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    return tab;
}

} // namespace

TformUserCenter::TformUserCenter(QObject *AOwner)
    : TcvRecordList(AOwner, u"formUserCenter"_s, u"User Name"_s)
{
    // The list's table goes without the Panels memo; the entry frame has its own table with all
    // fields and reads the memo there.
    for (const FieldDef &field : UserRecordFields()) {
        if (field.name != u"Panels")
            FTable.addField(field.name, field.type, field.size);
    }

    auto *alUserCenter = new QObject(this);
    alUserCenter->setObjectName(u"alUserCenter"_s);
    actAddUser = Admin::NewAction(alUserCenter, u"actAddUser"_s, QString());
    actEditUser = Admin::NewAction(alUserCenter, u"actEditUser"_s, QString());
    actAddPanel = Admin::NewAction(alUserCenter, u"actAddPanel"_s, QCoreApplication::translate("Admin", "Add"));
    actEditPanel = Admin::NewAction(alUserCenter, u"actEditPanel"_s, QCoreApplication::translate("Admin", "Edit"));
    actSaveRecord = Admin::NewAction(alUserCenter, u"actSaveRecord"_s, QCoreApplication::translate("Admin", "Save"));
    actSaveRecord->setShortcut(QKeySequence(Qt::Key_F3));
    // F3 works only while the focus is in a widget that holds the action or in a child of it,
    // hence the addAction on the tab control below.
    actSaveRecord->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actCancelRecord = Admin::NewAction(alUserCenter, u"actCancelRecord"_s, QCoreApplication::translate("Admin", "Cancel"));
    actBack = Admin::NewAction(alUserCenter, u"actBack"_s, QCoreApplication::translate("Admin", "Back"));
    actDeleteRecord = Admin::NewAction(alUserCenter, u"actDeleteRecord"_s, QCoreApplication::translate("Admin", "Delete User"));
    const auto wire = [this](QAction *action, void (TformUserCenter::*handler)()) {
        connect(action, &QAction::triggered, this, ReportingSlot(this, handler));
    };
    wire(actAddUser, &TformUserCenter::actAddUserExecute);
    wire(actEditUser, &TformUserCenter::actEditUserExecute);
    wire(actAddPanel, &TformUserCenter::actAddPanelExecute);
    wire(actEditPanel, &TformUserCenter::actEditPanelExecute);
    wire(actSaveRecord, &TformUserCenter::actSaveRecordExecute);
    wire(actCancelRecord, &TformUserCenter::actCancelRecordExecute);
    wire(actBack, &TformUserCenter::actBackExecute);
    wire(actDeleteRecord, &TformUserCenter::actDeleteRecordExecute);

    FTabControl->setObjectName(u"tabControlUsers"_s);
    FTabControl->addAction(actSaveRecord);
    tabList = BuildListTab(u"tabList"_s, u"lvUsers"_s, actAddUser);
    tabList->findChild<QWidget *>(u"lvUsers"_s)->setAccessibleName(QCoreApplication::translate("Admin", "Users"));
    tabList->setWindowTitle(QCoreApplication::translate("Admin", "List"));
    tabEdit = NewTab(u"tabEdit"_s, QCoreApplication::translate("Admin", "Edit"));
    tabPanelEdit = NewTab(u"tabPanelEdit"_s, QCoreApplication::translate("Admin", "Panel Edit"));
    // The order fixes the indexes that tabControlUsersChange tests: 0 is the list, 1 the entry, 2
    // the panel editor.
    FTabControl->addWidget(tabList);
    FTabControl->addWidget(tabEdit);
    FTabControl->addWidget(tabPanelEdit);
    connect(FTabControl, &QStackedWidget::currentChanged, this, &TformUserCenter::tabControlUsersChange);
    FTabControl->setCurrentWidget(tabList);
    // With the list tab already current the call above emits no signal, so the first enabled
    // states are set directly.
    tabControlUsersChange();
}

TformUserCenter::~TformUserCenter()
{
    delete FUserEntryPanel.data();
    delete FUserEntry.data();
}

// Runs on each show. The frames are built and wired when they do not exist yet; later calls only
// move the tab control, bring back hidden bars and reload both lists.
void TformUserCenter::AttachToHost(QWidget *hostForm, QWidget *layoutDetail, QWidget *toolBarMain)
{
    ReparentInto(layoutDetail);
    if (!FHostForm)
        FHostForm = hostForm;
    if (!FUserEntry) {
        FUserEntry = new TfrUserEntry(tabEdit);
        tabEdit->layout()->addWidget(FUserEntry);
        Admin::AttachToToolBar(FUserEntry->tbButtons, toolBarMain);
        FUserEntry->SetOnSave(actSaveRecord);
        FUserEntry->SetOnCancel(actCancelRecord);
        FUserEntry->SetOnDelete(actDeleteRecord);
        FUserEntry->SetOnAddPanel(actAddPanel);
        FUserEntry->SetOnEditPanel(actEditPanel);
        FUserEntry->SetUseItemLines(false);
        FollowEntry(FUserEntry);
        // The entry can become busy or idle without a tab change, so this signal has to update the
        // actions as well.
        connect(FUserEntry, &TcvRecordEntry::busyChanged, this, &TformUserCenter::tabControlUsersChange);
    }
    if (!FUserEntryPanel) {
        FUserEntryPanel = new TfrUserEntryPanel(tabPanelEdit);
        tabPanelEdit->layout()->addWidget(FUserEntryPanel);
        Admin::AttachToToolBar(FUserEntryPanel->tbButtons, toolBarMain);
        FUserEntryPanel->SetOnBack(actBack);
        FUserEntryPanel->SetUseItemLines(false);
    }
    // Only bars that HideScreen took away come back. The list is cleared afterwards, so a bar
    // closed in the meantime does not reappear at a later show.
    for (const QPointer<QWidget> &bar : std::as_const(FHiddenBars)) {
        if (bar) {
            bar->show();
            bar->raise();
        }
    }
    FHiddenBars.clear();
    LoadList(0);
    FUserEntryPanel->LoadStoreList();
}

void TformUserCenter::HideScreen()
{
    // As the store list: whatever is still on its way is dropped.
    DropPendingCalls();
    if (FUserEntryPanel)
        FUserEntryPanel->CancelStoreList();
    if (FTabControl)
        FTabControl->setVisible(false);
    // An open edit keeps its state, but its bar leaves the main tool bar with the screen.
    for (QWidget *bar : {FUserEntry ? FUserEntry->tbButtons.data() : nullptr,
                         FUserEntryPanel ? FUserEntryPanel->tbButtons.data() : nullptr}) {
        // isHidden looks at the bar's own state, not at its parents. A second HideScreen finds the
        // bars hidden already and records nothing twice.
        if (bar && !bar->isHidden()) {
            FHiddenBars.append(bar);
            bar->hide();
        }
    }
}

RestRequest TformUserCenter::ListRequest() const
{
    return ServerApi::UserList();
}

void TformUserCenter::actAddUserExecute()
{
    // Number 0 opens a new user; existing users are opened with numbers above 0.
    FUserEntry->EditRecord(0);
    ShowEntryTab();
}

void TformUserCenter::actEditUserExecute()
{
    if (FTable.isEmpty())
        return;
    // The entry tab shows before the record arrives; Cancel goes back meanwhile.
    const int number = GetRecordNumber(false);
    // Without a usable row the list stays in front. Passing 0 on would open a new user instead.
    if (number > 0) {
        ShowEntryTab();
        FUserEntry->EditRecord(number);
    }
}

void TformUserCenter::ShowEntryTab()
{
    // The tab comes first so that the edit is visible when it receives the focus.
    FTabControl->setCurrentWidget(tabEdit);
    FUserEntry->SetFirstControl();
}

void TformUserCenter::ShowListTab()
{
    FTabControl->setCurrentWidget(tabList);
}

void TformUserCenter::actAddPanelExecute()
{
    if (FUserEntry->Busy())
        return;
    // The flag decides what Back does with the text. With three lines and the second selected, Add
    // ends in a fourth line, while Edit changes the second.
    FUserEntry->SetNewPanel(true);
    FUserEntryPanel->EditPanel(QString());
    FTabControl->setCurrentWidget(tabPanelEdit);
}

void TformUserCenter::actEditPanelExecute()
{
    // tabControlUsersChange does not switch the two panel actions, so their handlers test for a
    // waiting entry themselves.
    if (FUserEntry->Busy())
        return;
    FUserEntry->SetNewPanel(false);
    // Without a selected line this is an empty text: the editor opens as for a new panel, and Back
    // adds a line.
    FUserEntryPanel->EditPanel(FUserEntry->PanelData());
    FTabControl->setCurrentWidget(tabPanelEdit);
}

void TformUserCenter::actBackExecute()
{
    // Closing the editor yields the composed text, which changes only the entry's list. The server
    // sees it when the user is saved.
    FUserEntry->SetPanelData(FUserEntryPanel->CloseEditPanel());
    FTabControl->setCurrentWidget(tabEdit);
}

void TformUserCenter::actSaveRecordExecute()
{
    FUserEntry->CloseEdit(true);
}

void TformUserCenter::actCancelRecordExecute()
{
    CancelEdit();
}

void TformUserCenter::actDeleteRecordExecute()
{
    if (!FTable.isEmpty())
        FUserEntry->DeleteRecord();
}

// Also called from the constructor, before the entry exists, hence the null test. On the entry tab
// a waiting entry leaves Cancel enabled and Save disabled; on the panel tab both are disabled, so
// F3 does not save from there.
void TformUserCenter::tabControlUsersChange()
{
    const int tab = FTabControl->currentIndex();
    // Nothing more is sent while the entry waits for the server; Cancel still goes back.
    const bool waiting = FUserEntry && FUserEntry->Busy();
    actAddUser->setEnabled(tab == 0);
    actEditUser->setEnabled(tab == 0);
    actSaveRecord->setEnabled(tab == 1 && !waiting);
    actCancelRecord->setEnabled(tab == 1);
    actDeleteRecord->setEnabled(!waiting);
}

void ShowUserCenter(QWidget *formMain, QWidget *layoutDetail, QWidget *toolBarMain)
{
    if (!gUserCenter)
        gUserCenter = new TformUserCenter(layoutDetail);
    else
        gUserCenter->TabControl()->setVisible(true);
    gUserCenter->AttachToHost(formMain, layoutDetail, toolBarMain);
}

void HideUserCenter()
{
    if (gUserCenter)
        gUserCenter->HideScreen();
}

void ReleaseUserCenter()
{
    // Deleting null does nothing, so this may be called without a screen. Afterwards UserCenter
    // returns nullptr.
    delete gUserCenter.data();
}

TformUserCenter *UserCenter()
{
    return gUserCenter;
}
