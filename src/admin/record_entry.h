#pragma once

#include "platform/dialogs.h"
#include "platform/mem_table.h"

#include <QList>
#include <optional>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QAction;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
struct RestReply;
struct RestRequest;

class QLabel;

// The server call an entry is waiting for.
enum class TcvEntryCall { None, Open, Save, Delete };

// The record-editing cycle that the store and the user entry share: the record is fetched
// into an incoming table and copied into the working table twice, as the working copy the
// edits write to (first record) and as an untouched snapshot (last record). Save validates,
// fetches the record again and compares it with the snapshot, and sends the working copy
// only when nobody changed the record meanwhile.
//
// Every server call runs in the background, one at a time. While one is under way the form
// is disabled under a box that says what it waits for, Save and Delete do nothing, and
// closing the edit drops the call; its outcome then never arrives.
class TcvRecordEntry : public QWidget
{
    Q_OBJECT

public:
    ~TcvRecordEntry() override;

    // Opens a new record at once for 0 or less. An existing record is fetched first; the
    // frame shows "Loading..." meanwhile, and recordOpened tells how the fetch ended (on a
    // failure the user has been told why, and the edit is closed again).
    void EditRecord(int nNumber);
    // false: discards the edit, dropping a call under way. true: validates at once (a
    // problem is told and nothing is sent), then checks and sends in the background;
    // editClosed(id) when that finishes the edit (saved, or closed over another user's
    // change). Otherwise, or while a call is under way, the edit stays open.
    void CloseEdit(bool boSaveRecord);
    // Asks, then deletes the open record in the background; recordDeleted(id) when the
    // server deleted it. False when nothing was sent (a new record, a call under way, No).
    bool DeleteRecord();
    // Drops the call under way, as leaving the screen does: an open that was waiting is
    // closed (recordOpened(false)), a save or a delete leaves the edit open as it was.
    void DropCall();
    TcvEntryCall PendingCall() const { return FCall; }
    bool Busy() const { return FCall != TcvEntryCall::None; }
    virtual void SetFirstControl() = 0;

    int Number() const { return FNumber; }
    void SetNumber(int value) { FNumber = value; }
    bool IsNewRecord() const { return FNewRecord; }
    QString ValidationError() const { return FValidationError; }

    void SetOnSave(QAction *action);
    void SetOnCancel(QAction *action);
    void SetOnDelete(QAction *action);

    void btnChangePasswordClick();

    // The working table: working copy first, snapshot last while an existing record is open.
    const MemTable &WorkingTable() const { return FTable; }

    QPointer<QScrollArea> VertScrollBox;
    QWidget *LayoutMain = nullptr;
    QPointer<QWidget> tbButtons;
    QAbstractButton *btnCancel = nullptr;
    QAbstractButton *btnSave = nullptr;
    QPushButton *btnDelete = nullptr;
    QLineEdit *edPassword = nullptr;
    QPushButton *btnChangePassword = nullptr;

Q_SIGNALS:
    void recordOpened(bool opened);
    void editClosed(int number);
    void recordDeleted(int number);
    void busyChanged(bool busy);

protected:
    // Rows no wider than this on wide screens, left-aligned; otherwise as wide as the box.
    static constexpr int kMaxRowsWidth = 350;

    // LayoutMain at the content's width, at most nMaxWidth, and as high as its rows; the
    // content grows with it so the scroll box scrolls rather than squeezes the rows.
    void FitRowsToWidth(int nMaxWidth);
    // The scroll box's content holding LayoutMain, which follows the content's width; the
    // column that the entry's rows go into.
    QVBoxLayout *BuildRows(int bottomMargin);
    // An edit named for its control, with the on-screen keyboard hints of its field.
    static QLineEdit *NewEdit(const QString &name, Qt::InputMethodHints hints = Qt::ImhNone);
    // edPassword's row with "Change Password" in the edit's cell, hidden until an existing
    // record opens.
    void AddChangePasswordButton(QWidget *passwordRow, Qt::Alignment alignment);
    bool eventFilter(QObject *watched, QEvent *event) override;

    struct Texts
    {
        QString cannotEdit;   // first line of a failed fetch for editing
        QString cannotDelete; // first line of a failed delete
        QString nameField;    // the field that names the record in the delete question
    };

    TcvRecordEntry(QWidget *parent, const QString &frameName, Texts texts);

    // The record's fields, in wire order; both tables are built from them.
    void DefineFields(const QList<FieldDef> &fields);
    // Binds an edit to a field of the working copy: the record's value shows in the edit
    // when a record opens, and the edit's text is written when the edit is left. The
    // password edit is the exception: it never shows the record's password, and what is
    // typed into it after Change Password (or for a new record) replaces the password;
    // left empty, the record keeps the password it was fetched with.
    void Bind(QLineEdit *edit, const QString &field);
    // The bar of Cancel, title and Save; the scroll box with LayoutMain; Return and Escape.
    void BuildFrame(const QString &title);

    virtual RestRequest FetchRequest(int id) const = 0;
    virtual RestRequest SendRequest(const JsonValue &record, bool isNew) const = 0;
    virtual RestRequest DeleteRequest() const = 0;

    // Steps the two entries do differently.
    virtual void BeforeOpen() {}
    virtual void ShowToolBar() = 0;
    virtual void EnableKeyFields() {}
    virtual void RecordOpened() {}
    virtual void ValidateRecord() = 0;
    virtual void PrepareRecord() {}
    virtual void ShowPasswordEdit(bool show);

    // Appends the blank-field line for `field` when its text is empty.
    void CheckBlank(const QString &field);
    // Appends a line to FValidationError, after a carriage return when it is not empty.
    void AddValidationLine(const QString &line);
    QString FieldText(const QString &field) const; // "" without a current record

    MemTable FTable;   // working copy and snapshot
    MemTable FTableIn; // the record as the server has it now

private:
    struct Binding
    {
        QLineEdit *edit;
        QString field;
    };

    // The reply to a GET of the record: the incoming table is replaced only by a reply that
    // holds the record. Otherwise the reason: the status text, or why the reply is no record.
    std::optional<QString> TakeRecord(const RestReply &reply);
    void RecordFetched(const RestReply &reply);
    void OpenFailed(const QString &message);
    void SaveRecord();
    void SaveChecked(const RestReply &reply);
    void SendRecord();
    void RecordSent(const RestReply &reply);
    void SaveFailed(DialogKind kind, const QString &message);
    void FinishEdit();
    void SetCall(TcvEntryCall call);
    void WriteEdits();
    void WritePassword();
    void ShowRecord();
    void CloseToolBar();

    QList<FieldDef> FFields;
    QList<Binding> FBindings;
    QString FPasswordField;    // the field edPassword is bound to
    QVariant FPasswordFetched; // its value when the record opened (null for a new one)
    bool FPasswordEditShown = false;
    Texts FTexts;
    int FNumber = 0;
    bool FNewRecord = false;
    QString FValidationError;
    TcvEntryCall FCall = TcvEntryCall::None;
    QLabel *labBusy = nullptr;
};

// Fills `table` (its fields stay as defined) with the records of a reply: one record per
// object of an array, or the object itself. Values that do not fit their field give 0.
void LoadRecords(MemTable &table, const JsonValue &reply, bool firstOnly = false);

// LoadRecords from a reply body, into a new table with the fields of `table`; `table` takes
// the records only when the whole body was read. Otherwise `table` stays as it was and the
// result says why (an empty body, no JSON, no record, a value that does not fit its field).
std::optional<QString> LoadReply(MemTable &table, const QByteArray &body, bool firstOnly = false);

// Field by field of `incoming`, its value against the same-named field of `working` at
// its current record; exact, text case-sensitive.
bool SameRecord(const MemTable &working, const MemTable &incoming);
