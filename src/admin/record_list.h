#pragma once

#include "platform/mem_table.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
#include <QStackedWidget>
class QToolButton;
struct RestReply;
struct RestRequest;
class QAction;
class TcvRecordEntry;

// The list half that the store list and the user list share: the table of records fetched
// from the server, the list view showing one field of each, the "No data found" label and
// the id to select after the next fetch. The list is fetched and read in the background:
// the view keeps what it shows, under a "Loading...", until the records are in.
class TcvRecordList : public QObject
{
    Q_OBJECT

public:
    ~TcvRecordList() override;

    // Starts the fetch of the list, dropping one under way, and selects the record with
    // that id when the list arrives (0: none).
    void LoadList(int nNumber);
    bool Loading() const { return FLoading; }
    // Drops the fetch under way: the list keeps what it shows.
    void CancelLoad();
    // The current record's id (false), or that of its neighbour (true): the next record,
    // or the previous one when it is the last; 0 for a table of at most one record.
    int GetRecordNumber(bool neighbour);

    const MemTable &Table() const { return FTable; }
    QStackedWidget *TabControl() const { return FTabControl; }

protected:
    TcvRecordList(QObject *owner, const QString &formName, const QString &displayField);

    // Builds the list tab: the list view, its empty label and the bottom tool bar with the
    // add button bound to `addAction`.
    QWidget *BuildListTab(const QString &tabName, const QString &listName, QAction *addAction);
    void ReparentInto(QWidget *layoutDetail);
    virtual RestRequest ListRequest() const = 0;
    virtual QAction *EditAction() const = 0;
    // The entry the records open in; null before the first show.
    virtual TcvRecordEntry *Entry() const = 0;
    virtual void ShowListTab() = 0;

    // The list follows the entry's outcomes: a record that could not be opened brings the
    // list back, a finished save shows the list with that record selected, a deletion the
    // list with its neighbour selected.
    void FollowEntry(TcvRecordEntry *entry);
    // Cancel: the edit closes at once. A save or delete dropped on its way may have reached
    // the server, so the list is asked for again.
    void CancelEdit();
    // Leaving the screen: nothing asked for reaches it any more.
    void DropPendingCalls();

    QPointer<QStackedWidget> FTabControl;
    QListWidget *FList = nullptr;
    QLabel *labNoRecords = nullptr;
    QLabel *labLoading = nullptr;
    QToolButton *btnAdd = nullptr;
    QToolButton *btnEdit = nullptr;
    MemTable FTable;
    int FNumber = 0;

private:
    void ListArrived(const RestReply &reply);
    void ListLoaded(MemTable table);
    void ShowLoading(bool loading);
    void EntryOpened(bool opened);
    void EntrySaved(int number);
    void EntryDeleted(int number);
    void ShowList();
    void ItemClicked(int row);

    QString FDisplayField;
    bool FLoading = false;
    QObject *FReading = nullptr; // the reading of the latest reply, while it runs
    bool FShownEmpty = false; // the last list shown had no record
};
