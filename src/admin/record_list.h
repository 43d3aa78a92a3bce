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

// The list half that the store list and the user list share: the table of records fetched
// from the server, the list view showing one field of each, the "No data found" label and
// the id to select after the next fetch. The list is fetched in the background: the view
// keeps what it shows, under a "Loading...", until the reply comes.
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

    QPointer<QStackedWidget> FTabControl;
    QListWidget *FList = nullptr;
    QLabel *labNoRecords = nullptr;
    QLabel *labLoading = nullptr;
    QToolButton *btnAdd = nullptr;
    QToolButton *btnEdit = nullptr;
    MemTable FTable;
    int FNumber = 0;

private:
    void ListLoaded(const RestReply &reply);
    void ShowLoading(bool loading);
    void ShowList();
    void ItemClicked(int row);

    QString FDisplayField;
    bool FLoading = false;
    bool FShownEmpty = false; // the last list shown had no record
};
