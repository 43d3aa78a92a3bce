#pragma once

#include "admin/record_list.h"
#include "admin/user_entry.h"
#include "admin/user_entry_panel.h"

class QAction;

// The company administrator's user list, with the user entry and the panel editor on the
// second and third tab. Built like the store list: its tab control lives in the main
// window's center, the frames' tool bars in the main tool bar.
class TformUserCenter : public TcvRecordList
{
    Q_OBJECT

public:
    explicit TformUserCenter(QObject *AOwner); // FormCreate
    ~TformUserCenter() override;

    void AttachToHost(QWidget *hostForm, QWidget *layoutDetail, QWidget *toolBarMain);
    void HideScreen();

    void actAddUserExecute();
    void actEditUserExecute();
    void actAddPanelExecute();
    void actEditPanelExecute();
    void actSaveRecordExecute();
    void actCancelRecordExecute();
    void actBackExecute();
    void actDeleteRecordExecute();
    void tabControlUsersChange();

    TfrUserEntry *UserEntry() const { return FUserEntry; }
    TfrUserEntryPanel *UserEntryPanel() const { return FUserEntryPanel; }

    QWidget *tabList = nullptr;
    QWidget *tabEdit = nullptr;
    QWidget *tabPanelEdit = nullptr;
    QAction *actAddUser = nullptr;
    QAction *actEditUser = nullptr;
    QAction *actAddPanel = nullptr;
    QAction *actEditPanel = nullptr;
    QAction *actSaveRecord = nullptr;
    QAction *actCancelRecord = nullptr;
    QAction *actBack = nullptr;
    QAction *actDeleteRecord = nullptr;

protected:
    RestRequest ListRequest() const override;
    QAction *EditAction() const override { return actEditUser; }
    TcvRecordEntry *Entry() const override { return FUserEntry; }
    void ShowListTab() override;

private:
    void ShowEntryTab();

    QPointer<TfrUserEntry> FUserEntry;
    QPointer<TfrUserEntryPanel> FUserEntryPanel;
    QPointer<QWidget> FHostForm;
    QList<QPointer<QWidget>> FHiddenBars;
};

// The one user list of a session; ReleaseUserCenter ends it with the session, as
// ReleaseStoreCenter does for the store list.
void ShowUserCenter(QWidget *formMain, QWidget *layoutDetail, QWidget *toolBarMain);
void HideUserCenter();
void ReleaseUserCenter();
TformUserCenter *UserCenter(); // nullptr before the first show
