#pragma once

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
struct RestReply;
struct RestRequest;

// The record-editing cycle that the store and the user entry share: the record is fetched
// into an incoming table and copied into the working table twice, as the working copy the
// edits write to (first record) and as an untouched snapshot (last record). Save validates,
// fetches the record again and compares it with the snapshot, and sends the working copy
// only when nobody changed the record meanwhile. Every server call blocks for real.
class TcvRecordEntry : public QWidget
{
    Q_OBJECT

public:
    ~TcvRecordEntry() override;

    // Opens the record with that id, or a new record for 0 or less. False when the fetch of
    // an existing record failed: the user has been told why, and nothing was opened.
    bool EditRecord(int nNumber);
    // Discards the edit (false) and returns 0, or saves it (true) and returns the record's
    // id when the edit is finished (saved, or closed over another user's change) and 0
    // when it stays open.
    int CloseEdit(bool boSaveRecord);
    // Asks, then deletes the open record on the server; true when it was deleted.
    bool DeleteRecord();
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

protected:
    // LayoutMain at the content's width, at most nMaxWidth, and as high as its rows; the
    // content grows with it so the scroll box scrolls rather than squeezes the rows.
    void FitRowsToWidth(int nMaxWidth);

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

    // GET of record `id`; the incoming table is replaced only by a reply that holds the
    // record. Otherwise the reason: the status text, or why the reply is no record.
    std::optional<QString> FetchRecord(int id);
    bool SaveRecord();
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
