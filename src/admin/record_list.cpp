/*
 * Fetches a list of records, reads it off the window's thread and shows one text per record, so
 * that row n of the view is record n of the table. LoadList sends the request, ListArrived hands
 * the body to a pool thread, and ListLoaded takes the finished table and refills the view. A click
 * makes the record current and triggers the edit action; the entry's signals then switch the tabs
 * and start the next fetch. BuildListTab has to run before the first load, as the view and its
 * labels are null until then.
 */
#include "admin/record_list.h"

#include "admin/admin_controls.h"
#include "admin/record_entry.h"
#include "panels/scheme_colours.h"
#include "platform/dialogs.h"
#include "platform/json.h"
#include "platform/rest_client.h"

#include <QCoreApplication>
#include <QAction>
#include <QEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPromise>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Keeps a label over the whole of the list view it sits in.
class FillParent : public QObject
{
public:
    // The filter is a child of the label and goes with it. The label needs its parent beforehand,
    // since that is the widget watched.
    FillParent(QWidget *child)
        : QObject(child)
        , m_child(child)
    {
        child->parentWidget()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_child->parentWidget())
            m_child->setGeometry(m_child->parentWidget()->rect());
        // False lets the list view handle its own resize as well.
        return false;
    }

private:
    QWidget *m_child;
};

} // namespace

TcvRecordList::TcvRecordList(QObject *owner, const QString &formName, const QString &displayField)
    : QObject(owner)
    , FDisplayField(displayField)
{
    setObjectName(formName);
    FTabControl = new QStackedWidget;
}

// The tab control is handed to a host's layout and may be destroyed with it. The QPointer is null
// by then, and the delete does nothing.
TcvRecordList::~TcvRecordList()
{
    delete FTabControl.data();
}

QWidget *TcvRecordList::BuildListTab(const QString &tabName, const QString &listName, QAction *addAction)
{
    auto *tab = new QWidget;
    tab->setObjectName(tabName);
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    FList = new QListWidget(tab);
    FList->setObjectName(listName);
    FList->setUniformItemSizes(true);
    FList->setFrameShape(QFrame::NoFrame);
    // A rule for the items takes their drawing over from the style, the selected state's
    // too: without its own colours a selected row draws its text in the highlight's text
    // colour on a pale background, which hides it.
    SetSchemeStyleSheet(FList, [](const TcvSchemeColours &c) {
        return u"QListWidget::item { min-height: 40px; border-bottom: 1px solid %1; padding-left: 8px; }"
               "QListWidget::item:selected { background: palette(highlight); color: palette(highlighted-text); }"_s.arg(
                   c.ItemRule.name());
    });
    connect(FList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { RunReportingErrors([&] { ItemClicked(FList->row(item)); }); });
    column->addWidget(FList, 1);

    labNoRecords = Admin::NewPlainLabel(QCoreApplication::translate("Admin", "No data found"), FList, u"labNoRecords"_s);
    labNoRecords->setAlignment(Qt::AlignCenter);
    labNoRecords->hide();
    new FillParent(labNoRecords);
    labLoading = Admin::NewBusyBox(FList, u"labLoading"_s);

    auto *toolBarBottom = new QWidget(tab);
    toolBarBottom->setObjectName(u"toolBarBottom"_s);
    toolBarBottom->setFixedHeight(40);
    toolBarBottom->setAttribute(Qt::WA_StyledBackground);
    SetBarStyle(toolBarBottom, Qt::TopEdge);
    auto *bar = new QHBoxLayout(toolBarBottom);
    bar->setContentsMargins(0, 0, 0, 0);
    btnAdd = new QToolButton(toolBarBottom);
    btnAdd->setObjectName(u"btnAdd"_s);
    btnAdd->setFixedSize(42, 40);
    btnAdd->setAutoRaise(true);
    Admin::BindButton(btnAdd, addAction);
    btnAdd->setText(u"+"_s);
    btnAdd->setToolTip(QCoreApplication::translate("Admin", "Add"));
    btnAdd->setAccessibleName(QCoreApplication::translate("Admin", "Add"));
    QFont plus = btnAdd->font();
    // Relative to the style's font: 10 points become 18.
    plus.setPointSizeF(plus.pointSizeF() * 1.8);
    btnAdd->setFont(plus);
    btnEdit = new QToolButton(toolBarBottom);
    btnEdit->setObjectName(u"btnEdit"_s);
    btnEdit->setText(QCoreApplication::translate("Admin", "Edit"));
    btnEdit->hide();
    bar->addWidget(btnAdd);
    bar->addStretch(1);
    bar->addWidget(btnEdit);
    column->addWidget(toolBarBottom);
    return tab;
}

void TcvRecordList::ReparentInto(QWidget *layoutDetail)
{
    Admin::MoveInto(FTabControl, layoutDetail);
}

void TcvRecordList::LoadList(int nNumber)
{
    // The later fetch wins: an earlier reply must not overwrite what it brings.
    Admin::DropCalls(this);
    // A reading already on the pool thread is not stopped by this. It runs to its end, and its
    // watcher then finds that FReading no longer points to it and discards the result.
    FReading = nullptr;
    FNumber = nNumber;
    ShowLoading(true);
    Admin::Send(
        this, ListRequest(),
        [this](const RestReply &reply) { ListArrived(reply); },
        [this](const QString &error) {
            ShowLoading(false);
            Dialogs::ShowError(error);
        });
}

void TcvRecordList::CancelLoad()
{
    Admin::DropCalls(this);
    FReading = nullptr;
    ShowLoading(false);
}

void TcvRecordList::ShowLoading(bool loading)
{
    FLoading = loading;
    // Meanwhile the empty-list label would tell what is not known yet; a failed fetch
    // puts back what the list showed.
    labNoRecords->setVisible(!loading && FShownEmpty);
    // Both labels lie over the same view, so the loading box has to be brought to the front.
    if (loading)
        labLoading->raise();
    labLoading->setVisible(loading);
}

namespace {

struct ReadList
{
    MemTable table;
    std::optional<QString> failure;
};

} // namespace

// Any status but 200 ends the load here with the table untouched. Otherwise the loading box stays
// up until the reading has finished too.
void TcvRecordList::ListArrived(const RestReply &reply)
{
    if (reply.statusCode != 200) {
        ShowLoading(false);
        Dialogs::ShowError(reply.statusText);
        return;
    }
    // Reading thousands of records takes several frames: it runs beside the window, into a
    // table of its own.
    MemTable shape(FTable);
    // The copy is wanted for its field definitions only. It is made here, on the window's thread,
    // so the pool thread does not touch FTable.
    shape.clear();
    auto *watcher = new QFutureWatcher<ReadList>(this);
    FReading = watcher;
    // Connected before setFuture, so that the finished signal cannot be missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // Comes before the check below, so that the watcher of a dropped reading is freed too.
        watcher->deleteLater();
        if (FReading != watcher)
            return; // a later fetch, or the screen was left
        FReading = nullptr;
        ReadList read = watcher->result();
        ShowLoading(false);
        RunReportingErrors([&] {
            // A reply that cannot be read in full leaves the list and its table as they were.
            if (read.failure)
                Dialogs::ShowError(QCoreApplication::translate("Admin", "The list cannot be shown.\r") + *read.failure);
            else
                ListLoaded(std::move(read.table));
        });
    });
    // QPromise can be moved but not copied. Behind a shared pointer the task stays copyable, and
    // the promise lives until the task lets go of it.
    auto promise = std::make_shared<QPromise<ReadList>>();
    watcher->setFuture(promise->future());
    promise->start();
    // The task holds its own table and body and no pointer to this object, so the list may be
    // destroyed while the reading still runs.
    QThreadPool::globalInstance()->start([promise, shape = std::move(shape), body = reply.body]() mutable {
        ReadList read{std::move(shape), std::nullopt};
        // An exception leaving a pool task would end the program, so it travels back as the
        // failure text instead.
        try {
            read.failure = LoadReply(read.table, body);
        } catch (const std::exception &error) {
            read.failure = QString::fromUtf8(error.what());
        }
        promise->addResult(std::move(read));
        promise->finish();
    });
}

void TcvRecordList::ListLoaded(MemTable table)
{
    FTable = std::move(table);
    const bool empty = FTable.isEmpty();
    EditAction()->setEnabled(!empty);
    FShownEmpty = empty;
    labNoRecords->setGeometry(FList->rect());
    labNoRecords->setVisible(empty);
    bool selected = false;
    if (FNumber > 0) {
        // Makes the wanted record current before ShowList, which keeps the current record. An id
        // that is no longer in the list leaves no row selected.
        selected = FTable.locate(u"id"_s, QString::number(FNumber));
        // The id serves for one load only.
        FNumber = 0;
    }
    ShowList();
    if (selected) {
        // Rows and record numbers both count from 0: a record found third has recNo 2 and selects
        // row 2.
        FList->setCurrentRow(FTable.recNo());
        FList->scrollToItem(FList->currentItem());
    } else {
        FList->setCurrentRow(-1);
    }
}

void TcvRecordList::ShowList()
{
    QStringList texts;
    texts.reserve(FTable.recordCount());
    // The walk below moves the table's current record, so it is remembered and put back. A
    // negative number means there was none.
    const int current = FTable.recNo();
    for (FTable.first(); !FTable.eof(); FTable.next())
        texts.append(FTable.text(FDisplayField));
    if (current >= 0)
        FTable.setRecNo(current);
    FList->setUpdatesEnabled(false);
    FList->clear();
    FList->addItems(texts);
    FList->setUpdatesEnabled(true);
}

void TcvRecordList::ItemClicked(int row)
{
    // QListWidget::row gives -1 for an item it does not hold.
    if (row < 0 || row >= FTable.recordCount())
        return;
    // Has to come before the trigger, because the edit action opens whichever record is current. A
    // disabled action ignores the trigger.
    FTable.setRecNo(row);
    EditAction()->trigger();
}

// To be called once per entry; a second call would connect the signals again and run each outcome
// twice.
void TcvRecordList::FollowEntry(TcvRecordEntry *entry)
{
    connect(entry, &TcvRecordEntry::recordOpened, this, &TcvRecordList::EntryOpened);
    connect(entry, &TcvRecordEntry::editClosed, this, &TcvRecordList::EntrySaved);
    connect(entry, &TcvRecordEntry::recordDeleted, this, &TcvRecordList::EntryDeleted);
}

void TcvRecordList::EntryOpened(bool opened)
{
    // A record that cannot be fetched is not opened (the entry said why).
    if (opened)
        Entry()->SetFirstControl();
    else
        ShowListTab();
}

void TcvRecordList::EntrySaved(int number)
{
    // Without a valid id the tabs and the list stay as they are.
    if (number > 0) {
        ShowListTab();
        LoadList(number);
    }
}

void TcvRecordList::EntryDeleted(int number)
{
    // The neighbour is that of the deleted record, also when the list was fetched again
    // while the record was open.
    FTable.locate(u"id"_s, QString::number(number));
    // With ids 4, 7 and 9, deleting 7 selects 9, and deleting 9 selects 7. Deleting the only
    // record gives 0, so nothing is selected.
    LoadList(GetRecordNumber(true));
    Entry()->CloseEdit(false);
    ShowListTab();
}

void TcvRecordList::CancelEdit()
{
    TcvRecordEntry *entry = Entry();
    // Call and number are read first, because CloseEdit drops the call and there would be nothing
    // left to tell a lost save from a plain cancel.
    const TcvEntryCall dropped = entry->PendingCall();
    const int number = entry->Number();
    entry->CloseEdit(false);
    ShowListTab();
    if (dropped == TcvEntryCall::Save || dropped == TcvEntryCall::Delete)
        LoadList(number);
}

void TcvRecordList::DropPendingCalls()
{
    CancelLoad();
    if (TcvRecordEntry *entry = Entry())
        entry->DropCall();
}

// Asking for the neighbour also makes it the current record, so a second call with true moves on
// once more. Without fields or a current record the answer is 0.
int TcvRecordList::GetRecordNumber(bool neighbour)
{
    if (FTable.fields().isEmpty() || FTable.recNo() < 0)
        return 0;
    if (!neighbour)
        return FTable.value(u"id"_s).toInt();
    const int current = FTable.recNo();
    if (current + 1 < FTable.recordCount())
        FTable.setRecNo(current + 1);
    else if (current > 0)
        FTable.setRecNo(current - 1);
    if (FTable.recordCount() <= 1)
        return 0;
    return FTable.value(u"id"_s).toInt();
}
