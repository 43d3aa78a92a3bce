#pragma once

#include "admin/record_list.h"

class QAction;
#include "admin/store_entry.h"

// The company administrator's store list. Never a window of its own: its tab control
// lives in the main window's center and its entry's tool bar in the main tool bar.
class TformStoreCenter : public TcvRecordList
{
    Q_OBJECT

public:
    explicit TformStoreCenter(QObject *AOwner); // FormCreate
    ~TformStoreCenter() override;               // FormDestroy

    void AttachToHost(QWidget *hostForm, QWidget *layoutDetail, QWidget *toolBarMain);

    void actAddStoreExecute();
    void actEditStoreExecute();
    void actSaveRecordExecute();
    void actCancelRecordExecute();
    void actDeleteRecordExecute();
    void tabControlStoresChange();

    TfrStoreEntry *StoreEntry() const { return FStoreEntry; }

    QWidget *tabStoreList = nullptr;
    QWidget *tabStoreEntry = nullptr;
    QAction *actAddStore = nullptr;
    QAction *actEditStore = nullptr;
    QAction *actSaveRecord = nullptr;
    QAction *actCancelRecord = nullptr;
    QAction *actDeleteRecord = nullptr;

    // Hiding the screen also takes the entry's bar off the main tool bar; the next show
    // puts it back while the edit is still open.
    void HideScreen();

protected:
    RestRequest ListRequest() const override;
    QAction *EditAction() const override { return actEditStore; }
    TcvRecordEntry *Entry() const override { return FStoreEntry; }
    void ShowListTab() override;

private:
    void ShowEntryTab();

    QPointer<TfrStoreEntry> FStoreEntry;
    QPointer<QWidget> FHostForm;
    bool FBarWasShown = false;
};

// The one store list of a session, as the main window drives it. ReleaseStoreCenter ends
// it with the session: the screen, its entry frame, their records and whatever was typed
// go, and the next ShowStoreCenter starts from a fresh list.
void ShowStoreCenter(QWidget *formMain, QWidget *layoutDetail, QWidget *toolBarMain);
void HideStoreCenter();
void ReleaseStoreCenter();
TformStoreCenter *StoreCenter(); // nullptr before the first show
