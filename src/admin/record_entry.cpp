/*
 * Runs the life of one record in an entry form: fetch, show in bound line edits, validate, save or
 * delete. Replies are read into FTableIn; the user works on row 0 of FTable, while row 1 keeps an
 * existing record as it was loaded. Saving an existing record fetches it again and sends it only
 * if it still equals row 1. Requests answer through callbacks, and SetCall records which one is
 * running and locks the form meanwhile. DefineFields must run before Bind, and BuildFrame before
 * BuildRows; EditRecord needs all of them.
 */
#include "admin/record_entry.h"

#include "admin/admin_controls.h"
#include "admin/edit_validation.h"
#include "platform/dialogs.h"
#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/record_json.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The id of an add reply: an object whose "insertId" is a JSON number holding a whole
// positive id. Anything else is no id (0).
int InsertedId(const QByteArray &body)
{
    try {
        const JsonValue reply = parseJson(body);
        const JsonValue *id = reply.isObject() ? reply.find(u"insertId") : nullptr;
        if (!id || !id->isNumber())
            return 0;
        bool whole = false;
        const qlonglong value = id->text().toLongLong(&whole);
        // A whole number may be written so that toLongLong refuses it: "12.0" or "1.2e1" still
        // gives 12 through the double. The range is checked before the cast, because converting a
        // double that does not fit an int is undefined; "12.5" gives 0.
        if (!whole) {
            const double number = id->text().toDouble(&whole);
            if (!whole || number != std::floor(number) || std::fabs(number) > 2147483647.0)
                return 0;
            return number > 0 ? int(number) : 0;
        }
        return value > 0 && value <= 2147483647 ? int(value) : 0;
    } catch (const JsonError &) {
        return 0;
    }
}

} // namespace

// Replaces the table's content. With firstOnly an array stands for its first element, and an empty
// array leaves the table empty without an error, so the caller has to check for that. Throws when
// the source is neither object nor array; the table is already cleared by then.
void LoadRecords(MemTable &table, const JsonValue &reply, bool firstOnly)
{
    table.clear();
    const JsonValue *source = &reply;
    if (firstOnly && reply.isArray()) {
        if (reply.size() == 0)
            return;
        source = &reply.at(0);
    }
    if (!source->isObject() && !source->isArray())
        throw JsonError(QCoreApplication::translate("Admin", "The server's reply is not a record."));
    NewConverter()->JSON(source)->ToDataSet(&table);
    table.first();
}

// Returns the message of a failure, or nullopt on success. An empty array with firstOnly counts as
// success and leaves an empty table.
std::optional<QString> LoadReply(MemTable &table, const QByteArray &body, bool firstOnly)
{
    if (body.trimmed().isEmpty())
        return QCoreApplication::translate("Admin", "The server's reply is empty.");
    JsonValue reply;
    try {
        reply = parseJson(body);
    } catch (const JsonError &error) {
        return QCoreApplication::translate("Admin", "The server's reply is not JSON: ") + QString::fromUtf8(error.what());
    }
    if (!reply.isObject() && !reply.isArray())
        return QCoreApplication::translate("Admin", "The server's reply is not a record.");
    // Loaded into a copy, which brings the field definitions along. The caller's table is replaced
    // only after the whole reply has converted, so a failure halfway leaves it as it was.
    MemTable incoming(table);
    incoming.clear();
    try {
        LoadRecords(incoming, reply, firstOnly);
    } catch (const std::runtime_error &error) {
        // The converter's own errors and JsonError; the table's refusals come as the
        // converter's.
        return QCoreApplication::translate("Admin", "The server's reply does not fit the record: ") + QString::fromUtf8(error.what());
    }
    table = std::move(incoming);
    return std::nullopt;
}

// Compares the current rows of both tables, field by field as listed in incoming; the caller
// positions them first. Two nulls are equal, but a null and an empty string differ.
bool SameRecord(const MemTable &working, const MemTable &incoming)
{
    for (const FieldDef &field : incoming.fields()) {
        if (working.fieldIndex(field.name) < 0)
            return false;
        const QVariant mine = working.value(field.name);
        const QVariant theirs = incoming.value(field.name);
        if (mine.isValid() != theirs.isValid() || (mine.isValid() && mine != theirs))
            return false;
    }
    return true;
}

TcvRecordEntry::TcvRecordEntry(QWidget *parent, const QString &frameName, Texts texts)
    : QWidget(parent)
    , FTexts(std::move(texts))
{
    setObjectName(frameName);
}

TcvRecordEntry::~TcvRecordEntry()
{
    // Parts lent to other widgets still belong to this frame.
    delete tbButtons.data();
    delete VertScrollBox.data();
}

// Both tables get the same layout, because RecordFetched copies values between them by field name.
void TcvRecordEntry::DefineFields(const QList<FieldDef> &fields)
{
    FFields = fields;
    for (MemTable *table : {&FTable, &FTableIn}) {
        table->reset();
        for (const FieldDef &field : fields)
            table->addField(field.name, field.type, field.size);
    }
}

// Ties an edit to a field in both directions: ShowRecord fills it, leaving it writes it back.
// Throws std::out_of_range if DefineFields has not declared the field. edPassword must be assigned
// before it is bound, or it would be treated as an ordinary edit and show the stored password.
void TcvRecordEntry::Bind(QLineEdit *edit, const QString &field)
{
    FBindings.append({edit, field});
    EditValidation::LimitToField(edit, FTable, field);
    if (edit == edPassword) {
        FPasswordField = field;
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (FTable.recNo() == 0)
                WritePassword();
        });
        return;
    }
    // Row 0 is the working copy; on another row the write would alter the loaded values that
    // SaveChecked compares against. Slots run in the order they were connected, so handlers
    // attached before Bind clean the text first; WriteEdits copies the edits once more on saving.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
        if (FTable.recNo() == 0)
            FTable.setValue(field, edit->text());
    });
}

void TcvRecordEntry::BuildFrame(const QString &title)
{
    tbButtons = Admin::NewEntryToolBar(this, title, &btnCancel, &btnSave);
    tbButtons->hide();

    VertScrollBox = new QScrollArea(this);
    VertScrollBox->setObjectName(u"VertScrollBox"_s);
    VertScrollBox->setAccessibleName(QCoreApplication::translate("Admin", "Entry form"));
    VertScrollBox->setFrameShape(QFrame::NoFrame);
    VertScrollBox->setWidgetResizable(true);
    VertScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    labBusy = Admin::NewBusyBox(VertScrollBox, u"labBusy"_s);

    // Return saves and Escape cancels while the focus is anywhere in the form.
    const auto press = [this](QAbstractButton *const *button) {
        return [button] {
            if (*button && (*button)->isEnabled())
                (*button)->click();
        };
    };
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), VertScrollBox);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, press(&btnSave));
    }
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), VertScrollBox);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, press(&btnCancel));
}

void TcvRecordEntry::SetOnSave(QAction *action)
{
    Admin::BindButton(btnSave, action);
}

void TcvRecordEntry::SetOnCancel(QAction *action)
{
    Admin::BindButton(btnCancel, action);
}

void TcvRecordEntry::SetOnDelete(QAction *action)
{
    Admin::BindButton(btnDelete, action);
}

// Opens record nNumber, or a new one when it is 0 or less. A new record is ready on return and
// calls only RecordOpened; an existing one arrives later and ends in the recordOpened signal, true
// or false.
void TcvRecordEntry::EditRecord(int nNumber)
{
    // Calls of the previous record go first, so that a late reply cannot land in the tables
    // cleared below.
    Admin::DropCalls(this);
    FNumber = nNumber;
    FNewRecord = nNumber <= 0;
    FTable.clear();
    FTableIn.clear();
    ShowToolBar();
    BeforeOpen();
    EnableKeyFields();
    ShowPasswordEdit(FNewRecord);
    btnDelete->setVisible(!FNewRecord);
    if (FNewRecord) {
        FTable.append();
        ShowRecord();
        SetCall(TcvEntryCall::None);
        RecordOpened();
        return;
    }
    // Empty edits under "Loading..." until the record is in: nothing can be typed that
    // the record would then overwrite.
    ShowRecord();
    SetCall(TcvEntryCall::Open);
    Admin::Send(
        this, FetchRequest(nNumber), [this](const RestReply &reply) { RecordFetched(reply); },
        [this](const QString &error) { OpenFailed(error); });
}

void TcvRecordEntry::RecordFetched(const RestReply &reply)
{
    if (const std::optional<QString> failure = TakeRecord(reply)) {
        OpenFailed(FTexts.cannotEdit + u'\r' + *failure);
        return;
    }
    // FTable ends up with two rows: row 0, the copy the user edits, and an appended row with the
    // same values, which stays untouched for SaveChecked. Null fields are skipped and so stay null
    // there. first() goes back to row 0, which ShowRecord needs.
    FTable.copyFrom(FTableIn);
    FTable.append();
    for (const FieldDef &field : FFields) {
        const QVariant value = FTableIn.value(field.name);
        if (value.isValid())
            FTable.setValue(field.name, value);
    }
    FTable.first();
    ShowRecord();
    SetCall(TcvEntryCall::None);
    RecordOpened();
    Q_EMIT recordOpened(true);
}

void TcvRecordEntry::OpenFailed(const QString &message)
{
    // Closed before the box, so the list is what the user sees behind it.
    SetCall(TcvEntryCall::None);
    CloseToolBar();
    FNumber = 0;
    Q_EMIT recordOpened(false);
    Dialogs::ShowError(message);
}

// Used both on opening and before saving. On any failure FTableIn keeps its former record, and the
// returned text is the reason to show.
std::optional<QString> TcvRecordEntry::TakeRecord(const RestReply &reply)
{
    if (reply.statusCode != 200)
        return reply.statusText;
    MemTable incoming(FTableIn);
    if (std::optional<QString> failure = LoadReply(incoming, reply.body, true))
        return failure;
    // 200 without the record: it is no longer there.
    if (incoming.isEmpty())
        return QCoreApplication::translate("Admin", "The record was not found on the server.");
    FTableIn = std::move(incoming);
    return std::nullopt;
}

// Every change of the running call goes through here, so the locked rows, the busy label and FCall
// stay in step. busyChanged is emitted only when the form passes between idle and busy, not on a
// repeated None. LayoutMain is used unchecked, so BuildRows must have run.
void TcvRecordEntry::SetCall(TcvEntryCall call)
{
    const bool wasBusy = Busy();
    FCall = call;
    LayoutMain->setEnabled(!Busy());
    switch (call) {
    case TcvEntryCall::Open:
        labBusy->setText(QCoreApplication::translate("Admin", "Loading..."));
        break;
    case TcvEntryCall::Save:
        labBusy->setText(QCoreApplication::translate("Admin", "Saving..."));
        break;
    case TcvEntryCall::Delete:
        labBusy->setText(QCoreApplication::translate("Admin", "Deleting..."));
        break;
    case TcvEntryCall::None:
        break;
    }
    if (Busy())
        labBusy->raise();
    labBusy->setVisible(Busy());
    if (wasBusy != Busy())
        Q_EMIT busyChanged(Busy());
}

void TcvRecordEntry::DropCall()
{
    const TcvEntryCall dropped = FCall;
    Admin::DropCalls(this);
    SetCall(TcvEntryCall::None);
    // What was dropped decides what is left: without its record an opening edit has nothing to
    // show and is closed, whereas after a save or delete the edit stays open on the working copy.
    if (dropped == TcvEntryCall::Open) {
        CloseToolBar();
        FNumber = 0;
        Q_EMIT recordOpened(false);
    } else if (dropped != TcvEntryCall::None) {
        FTable.first();
    }
}

void TcvRecordEntry::ShowRecord()
{
    const bool hasRecord = FTable.recNo() == 0;
    // Remembered so that WritePassword can put the stored password back when no new one is typed.
    FPasswordFetched = hasRecord && !FPasswordField.isEmpty() ? FTable.value(FPasswordField) : QVariant();
    for (const Binding &binding : std::as_const(FBindings)) {
        // The password edit starts empty: what is typed there replaces, never extends.
        const bool shown = hasRecord && binding.edit != edPassword;
        // setText also clears the edit's modified flag, so the commit handlers leave loaded text
        // alone until the user changes it.
        binding.edit->setText(shown ? FTable.text(binding.field) : QString());
    }
}

void TcvRecordEntry::WriteEdits()
{
    if (FTable.recNo() != 0)
        return;
    for (const Binding &binding : std::as_const(FBindings)) {
        if (binding.edit == edPassword)
            WritePassword();
        else
            FTable.setValue(binding.field, binding.edit->text());
    }
}

// A typed password wins; otherwise the fetched one is restored, or null if there was none.
// Restoring matters when the user types a password, leaves the edit and then empties it again: the
// first visit had already written the typed text to the table.
void TcvRecordEntry::WritePassword()
{
    const QString typed = edPassword->text();
    if (FPasswordEditShown && !typed.isEmpty())
        FTable.setValue(FPasswordField, typed);
    else if (FPasswordFetched.isValid())
        FTable.setValue(FPasswordField, FPasswordFetched);
    else
        FTable.setNull(FPasswordField);
}

void TcvRecordEntry::CloseToolBar()
{
    if (tbButtons)
        tbButtons->hide();
}

// With false the edit is abandoned, including a request still running, and no editClosed is
// emitted. With true the edit closes only once the save has succeeded, or once the record turns
// out to have been changed by someone else.
void TcvRecordEntry::CloseEdit(bool boSaveRecord)
{
    if (!boSaveRecord) {
        Admin::DropCalls(this);
        SetCall(TcvEntryCall::None);
        CloseToolBar();
        FNumber = 0;
        return;
    }
    // A second click while the first is on its way sends nothing.
    if (!Busy())
        SaveRecord();
}

// Order matters: the commit handlers clean the edits, WriteEdits copies them to the table, and
// only then does ValidateRecord judge the table. Any line in FValidationError stops the save
// before a request is sent.
void TcvRecordEntry::SaveRecord()
{
    // What is being typed reaches the working copy, as if the focus had moved to Save.
    btnSave->setFocus();
    EditValidation::CommitEdits(VertScrollBox);
    WriteEdits();

    FValidationError.clear();
    ValidateRecord();
    // Needed although typing is bounded: an edit with handlers has its own limit lifted, so text
    // loaded by setText can be wider than the field.
    for (const Binding &binding : std::as_const(FBindings)) {
        const int size = FTable.fields().at(FTable.fieldIndex(binding.field)).size;
        const QString tooLong = TcvValidation::CheckWidth(binding.field, binding.edit->text(), size);
        if (!tooLong.isEmpty())
            AddValidationLine(tooLong);
    }
    if (!FValidationError.isEmpty()) {
        Dialogs::ShowMessage(FValidationError);
        return;
    }
    if (FTable.isEmpty())
        return;

    FTable.first();
    PrepareRecord();
    SetCall(TcvEntryCall::Save);
    if (FNewRecord) {
        SendRecord();
        return;
    }
    // An existing record is fetched again first, to see whether it still is what the user started
    // from. A new one has nothing to compare with.
    Admin::Send(
        this, FetchRequest(FNumber), [this](const RestReply &reply) { SaveChecked(reply); },
        [this](const QString &error) { SaveFailed(DialogKind::Error, error); });
}

void TcvRecordEntry::SaveChecked(const RestReply &reply)
{
    if (const std::optional<QString> failure = TakeRecord(reply)) {
        SaveFailed(DialogKind::Error, QCoreApplication::translate("Admin", "Server: \r") + *failure);
        return;
    }
    // The last row holds the record as loaded. Comparing that row, not the working copy, keeps the
    // user's own edits from counting as a foreign change.
    FTable.setRecNo(FTable.recordCount() - 1);
    if (!SameRecord(FTable, FTableIn)) {
        FTable.first();
        SetCall(TcvEntryCall::None);
        Dialogs::ShowWarning(QCoreApplication::translate("Admin", "This record was changed by another user while you were editing it.  "
                                                             "Your changes will not be saved."));
        FinishEdit();
        return;
    }
    SendRecord();
}

void TcvRecordEntry::SendRecord()
{
    // SaveChecked leaves the table on the loaded row; without this step the old values would be
    // sent in place of the edited ones.
    FTable.first();
    const std::unique_ptr<JsonValue> record = NewConverter()->DataSet()->Source(&FTable)->AsJSONObject();
    Admin::Send(
        this, SendRequest(*record, FNewRecord), [this](const RestReply &reply) { RecordSent(reply); },
        [this](const QString &error) { SaveFailed(DialogKind::Error, error); });
}

void TcvRecordEntry::RecordSent(const RestReply &reply)
{
    if (reply.statusCode != 200) {
        SaveFailed(DialogKind::Warning, QCoreApplication::translate("Admin", "The record could not be saved.\r") + reply.bodyText());
        return;
    }
    // The new id goes into FNumber before FinishEdit, so editClosed reports the number the server
    // gave. A 200 without a usable id counts as a failed save.
    if (FNewRecord) {
        const int id = InsertedId(reply.body);
        if (id <= 0) {
            SaveFailed(DialogKind::Warning, QCoreApplication::translate("Admin", "The record could not be saved.\r"
                                                                        "The server's reply does not give the new record's id."));
            return;
        }
        FNumber = id;
    }
    SetCall(TcvEntryCall::None);
    FinishEdit();
}

// The edit stays open on the working copy, for the user to correct and try again.
void TcvRecordEntry::SaveFailed(DialogKind kind, const QString &message)
{
    FTable.first();
    SetCall(TcvEntryCall::None);
    if (kind == DialogKind::Warning)
        Dialogs::ShowWarning(message);
    else
        Dialogs::ShowError(message);
}

void TcvRecordEntry::FinishEdit()
{
    CloseToolBar();
    // FNumber is reset before the signal, not after: a slot may open another record through
    // EditRecord, and its number must not be wiped on return.
    const int number = FNumber;
    FNumber = 0;
    Q_EMIT editClosed(number);
}

// Returns the empty layout for the form to fill with its rows. LayoutMain sits in the content
// widget without a layout of its own around it, so its size is set by hand in FitRowsToWidth
// whenever the content is resized.
QVBoxLayout *TcvRecordEntry::BuildRows(int bottomMargin)
{
    auto *content = new QWidget;
    content->setObjectName(u"VertScrollBoxContent"_s);
    VertScrollBox->setWidget(content);
    content->installEventFilter(this);
    LayoutMain = new QWidget(content);
    LayoutMain->setObjectName(u"LayoutMain"_s);
    auto *rows = new QVBoxLayout(LayoutMain);
    rows->setContentsMargins(0, 0, 0, bottomMargin);
    rows->setSpacing(0);
    return rows;
}

// The edit has no parent yet; it belongs to the caller until it is put into a widget's layout.
QLineEdit *TcvRecordEntry::NewEdit(const QString &name, Qt::InputMethodHints hints)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setInputMethodHints(hints);
    return edit;
}

void TcvRecordEntry::AddChangePasswordButton(QWidget *passwordRow, Qt::Alignment alignment)
{
    btnChangePassword = new QPushButton(QCoreApplication::translate("Admin", "Change Password"), passwordRow);
    btnChangePassword->setObjectName(u"btnChangePassword"_s);
    btnChangePassword->setAutoDefault(false);
    btnChangePassword->hide();
    // The row's layout must be a QHBoxLayout, as the cast is not checked. Index 2 puts the button
    // behind the row's first two items.
    static_cast<QHBoxLayout *>(passwordRow->layout())->insertWidget(2, btnChangePassword, 1, alignment);
    connect(btnChangePassword, &QPushButton::clicked, this, &TcvRecordEntry::btnChangePasswordClick);
}

bool TcvRecordEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && VertScrollBox && watched == VertScrollBox->widget())
        FitRowsToWidth(kMaxRowsWidth);
    return QWidget::eventFilter(watched, event);
}

// Rows fill the content up to nMaxWidth: with a limit of 600, a content 900 wide gives 600 and one
// 400 wide gives 400. The minimum height makes the scroll area scroll when the rows are taller
// than the view.
void TcvRecordEntry::FitRowsToWidth(int nMaxWidth)
{
    QWidget *content = VertScrollBox->widget();
    const int height = LayoutMain->sizeHint().height();
    LayoutMain->setGeometry(0, 0, qMin(content->width(), nMaxWidth), height);
    content->setMinimumHeight(height);
}

// True means that the request was sent, not that the record is gone; recordDeleted tells that
// later. False means nothing was sent: no stored record is open, a call is running, or the user
// declined.
bool TcvRecordEntry::DeleteRecord()
{
    if (FNumber <= 0 || Busy())
        return false;
    // The edits are written first so that the question names the record as the form shows it.
    EditValidation::CommitEdits(VertScrollBox);
    WriteEdits();
    FTable.first();
    if (!Dialogs::Confirm(u"Are you sure \""_s + FieldText(FTexts.nameField) + u"\" should be deleted?"_s))
        return false;
    const int number = FNumber;
    SetCall(TcvEntryCall::Delete);
    Admin::Send(
        this, DeleteRequest(),
        [this, number](const RestReply &reply) {
            SetCall(TcvEntryCall::None);
            if (reply.statusCode == 200)
                Q_EMIT recordDeleted(number);
            else
                Dialogs::ShowError(FTexts.cannotDelete + u'\r' + reply.statusText);
        },
        [this](const QString &error) {
            SetCall(TcvEntryCall::None);
            Dialogs::ShowError(error);
        });
    return true;
}

void TcvRecordEntry::ShowPasswordEdit(bool show)
{
    // Kept as a flag for WritePassword, since isVisible() is also false while a parent widget is
    // hidden.
    FPasswordEditShown = show;
    btnChangePassword->setVisible(!show);
    edPassword->setVisible(show);
    if (show)
        edPassword->setFocus();
}

void TcvRecordEntry::btnChangePasswordClick()
{
    edPassword->clear();
    ShowPasswordEdit(true);
}

// Reads the working copy, not the edit, so WriteEdits must have run. A password left untyped
// therefore passes when the record already has one.
void TcvRecordEntry::CheckBlank(const QString &field)
{
    if (FieldText(field).isEmpty())
        AddValidationLine(QCoreApplication::translate("Admin", "\"%1\" cannot be blank")
                              .arg(QCoreApplication::translate("Admin", field.toUtf8().constData())));
}

// Lines are joined by a carriage return: "A" and then "B" give "A\rB". An empty FValidationError
// means no problem was found.
void TcvRecordEntry::AddValidationLine(const QString &line)
{
    if (!FValidationError.isEmpty())
        FValidationError += u'\r';
    FValidationError += line;
}

QString TcvRecordEntry::FieldText(const QString &field) const
{
    return FTable.recNo() >= 0 ? FTable.text(field) : QString();
}
