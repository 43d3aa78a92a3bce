/*
 * Joins the store list and the store entry as two pages of one tab control and keeps a single such
 * screen per session. The actions made in the constructor drive the entry, whose outcomes return
 * through the base class and choose the page to show. AttachToHost runs at each show and
 * HideScreen at each hide; the entry outlives the hiding, so an open edit is still there at the
 * next show. Which actions are enabled is worked out in one place, from the page shown and whether
 * the entry is waiting for the server.
 */
#include "admin/store_center.h"

#include "admin/admin_controls.h"
#include "admin/store_entry.h"
#include "platform/rest_client.h"
#include "service/server_api.h"

#include <QCoreApplication>
#include <QAction>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The screen is a child of the layout widget it was first shown in. If that widget goes, this
// turns null and the next show builds a new screen.
QPointer<TformStoreCenter> gStoreCenter;

} // namespace

TformStoreCenter::TformStoreCenter(QObject *AOwner)
    : TcvRecordList(AOwner, u"formStoreCenter"_s, u"Name"_s)
{
    // The fields must stand before the first load, as each reply is read into a copy of this
    // table's definition.
    FTable.addField(u"id"_s, FieldType::Integer);
    FTable.addField(u"Code"_s, FieldType::String, 10);
    FTable.addField(u"Name"_s, FieldType::String, 30);

    auto *alStoreCenter = new QObject(this);
    alStoreCenter->setObjectName(u"alStoreCenter"_s);
    actAddStore = Admin::NewAction(alStoreCenter, u"actAddStore"_s, QString());
    actEditStore = Admin::NewAction(alStoreCenter, u"actEditStore"_s, QString());
    actSaveRecord = Admin::NewAction(alStoreCenter, u"actSaveRecord"_s, QCoreApplication::translate("Admin", "Save"));
    actCancelRecord = Admin::NewAction(alStoreCenter, u"actCancelRecord"_s, QCoreApplication::translate("Admin", "Cancel"));
    actDeleteRecord = Admin::NewAction(alStoreCenter, u"actDeleteRecord"_s, QCoreApplication::translate("Admin", "Delete Store"));
    connect(actAddStore, &QAction::triggered, this, ReportingSlot(this, &TformStoreCenter::actAddStoreExecute));
    connect(actEditStore, &QAction::triggered, this, ReportingSlot(this, &TformStoreCenter::actEditStoreExecute));
    connect(actSaveRecord, &QAction::triggered, this, ReportingSlot(this, &TformStoreCenter::actSaveRecordExecute));
    connect(actCancelRecord, &QAction::triggered, this,
            ReportingSlot(this, &TformStoreCenter::actCancelRecordExecute));
    connect(actDeleteRecord, &QAction::triggered, this,
            ReportingSlot(this, &TformStoreCenter::actDeleteRecordExecute));

    FTabControl->setObjectName(u"tabControlStores"_s);
    tabStoreList = BuildListTab(u"tabStoreList"_s, u"lvStores"_s, actAddStore);
    tabStoreList->findChild<QWidget *>(u"lvStores"_s)->setAccessibleName(QCoreApplication::translate("Admin", "Stores"));
    tabStoreList->setWindowTitle(QCoreApplication::translate("Admin", "Store List"));
    tabStoreEntry = new QWidget;
    tabStoreEntry->setObjectName(u"tabStoreEntry"_s);
    tabStoreEntry->setWindowTitle(QCoreApplication::translate("Admin", "Store Entry"));
    auto *entryLayout = new QVBoxLayout(tabStoreEntry);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    FTabControl->addWidget(tabStoreList);
    FTabControl->addWidget(tabStoreEntry);
    connect(FTabControl, &QStackedWidget::currentChanged, this, &TformStoreCenter::tabControlStoresChange);
    FTabControl->setCurrentWidget(tabStoreList);
    // The list page is already current once it is added first, so setCurrentWidget emits nothing
    // and the actions need this first call.
    tabControlStoresChange();
}

TformStoreCenter::~TformStoreCenter()
{
    // The entry's parent is the host form, not this object, so it would otherwise outlive the
    // screen. If the host went first, the pointer is null.
    delete FStoreEntry.data();
}

void TformStoreCenter::AttachToHost(QWidget *hostForm, QWidget *layoutDetail, QWidget *toolBarMain)
{
    ReparentInto(layoutDetail);
    if (!FHostForm)
        FHostForm = hostForm;
    // Built at the first show only. Its scroll box and its buttons are placed in other widgets,
    // while the frame itself stays hidden and keeps the edit's state.
    if (!FStoreEntry) {
        FStoreEntry = new TfrStoreEntry(FHostForm);
        FStoreEntry->hide(); // only its parts show, in the places lent to them
        Admin::MoveInto(FStoreEntry->VertScrollBox, tabStoreEntry);
        Admin::AttachToToolBar(FStoreEntry->tbButtons, toolBarMain);
        FStoreEntry->SetOnSave(actSaveRecord);
        FStoreEntry->SetOnCancel(actCancelRecord);
        FStoreEntry->SetOnDelete(actDeleteRecord);
        FollowEntry(FStoreEntry);
        connect(FStoreEntry, &TcvRecordEntry::busyChanged, this, &TformStoreCenter::tabControlStoresChange);
    } else if (FBarWasShown && FStoreEntry->tbButtons) {
        FStoreEntry->tbButtons->show();
        FStoreEntry->tbButtons->raise();
    }
    FBarWasShown = false;
    // Each show asks for a fresh list with nothing selected, even while an edit is still open on
    // the other page.
    LoadList(0);
}

void TformStoreCenter::HideScreen()
{
    // Nothing that was asked for reaches a screen the user has left; the next show fetches
    // the list again, and an edit whose save was dropped is still open there.
    DropPendingCalls();
    if (FTabControl)
        FTabControl->setVisible(false);
    // isHidden tells whether the bar itself was hidden, whereas isVisible would also be false
    // under a hidden parent. At a second hide in a row the bar is already hidden, and FBarWasShown
    // keeps its value.
    if (FStoreEntry && FStoreEntry->tbButtons && !FStoreEntry->tbButtons->isHidden()) {
        FBarWasShown = true;
        FStoreEntry->tbButtons->hide();
    }
}

RestRequest TformStoreCenter::ListRequest() const
{
    return ServerApi::StoreList();
}

void TformStoreCenter::actAddStoreExecute()
{
    // A new record opens at once, so the entry already knows it is new when ShowEntryTab sets the
    // focus, and the code edit gets it.
    FStoreEntry->EditRecord(0);
    ShowEntryTab();
}

void TformStoreCenter::actEditStoreExecute()
{
    // A tab change enables the edit action without looking at the table, so an empty list has to
    // be caught here.
    if (FTable.isEmpty())
        return;
    // The entry shows at once and waits for the store there; Cancel goes back meanwhile.
    const int number = GetRecordNumber(false);
    if (number > 0) {
        // The page is switched before the fetch starts, so that the return to the list after a
        // failure comes later and is not undone.
        ShowEntryTab();
        FStoreEntry->EditRecord(number);
    }
}

void TformStoreCenter::ShowEntryTab()
{
    FTabControl->setCurrentWidget(tabStoreEntry);
    FStoreEntry->SetFirstControl();
}

void TformStoreCenter::ShowListTab()
{
    FTabControl->setCurrentWidget(tabStoreList);
}

void TformStoreCenter::actSaveRecordExecute()
{
    // Only starts the save. The page changes in EntrySaved, once the entry reports that the edit
    // has closed.
    FStoreEntry->CloseEdit(true);
}

void TformStoreCenter::actCancelRecordExecute()
{
    CancelEdit();
}

void TformStoreCenter::actDeleteRecordExecute()
{
    if (!FTable.isEmpty())
        FStoreEntry->DeleteRecord();
}

// Runs at construction, at each page change and whenever the entry's busy state changes. During a
// save on the entry page, for example, only Cancel stays enabled; before the entry exists, nothing
// counts as waiting.
void TformStoreCenter::tabControlStoresChange()
{
    const bool entry = FTabControl->currentWidget() == tabStoreEntry;
    // Nothing more is sent while the entry waits for the server; Cancel still goes back.
    const bool waiting = FStoreEntry && FStoreEntry->Busy();
    actAddStore->setEnabled(!entry);
    actEditStore->setEnabled(!entry);
    actSaveRecord->setEnabled(entry && !waiting);
    actCancelRecord->setEnabled(entry);
    actDeleteRecord->setEnabled(!waiting);
}

void ShowStoreCenter(QWidget *formMain, QWidget *layoutDetail, QWidget *toolBarMain)
{
    if (!gStoreCenter)
        gStoreCenter = new TformStoreCenter(layoutDetail);
    else
        gStoreCenter->TabControl()->setVisible(true);
    gStoreCenter->AttachToHost(formMain, layoutDetail, toolBarMain);
}

void HideStoreCenter()
{
    if (gStoreCenter)
        gStoreCenter->HideScreen();
}

void ReleaseStoreCenter()
{
    // The delete also clears the QPointer, so StoreCenter() gives nullptr afterwards and a second
    // release does nothing.
    delete gStoreCenter.data();
}

TformStoreCenter *StoreCenter()
{
    return gStoreCenter;
}
