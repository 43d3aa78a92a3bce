/*
 * Supplies the store's side of the shared record-editing cycle: its fields, its form, its server
 * requests and its required fields. The constructor defines the fields, builds the rows and binds
 * each edit to a field by name; after that the base class calls the overrides as a record is
 * opened, checked, sent or deleted. The code identifies a store and can be typed only while the
 * store is new, which decides the enabled edits, the first focus and what a delete request
 * carries.
 */
#include "admin/store_entry.h"

#include "admin/admin_controls.h"
#include "admin/edit_validation.h"
#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/server_api.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the rows so that their edits start at the same left edge.
constexpr int kLabelWidth = 140;

} // namespace

// The names, spaces included, are the keys by which Bind, CheckBlank and DeleteRequest find a
// field. A name changed here has to change there too.
QList<FieldDef> StoreRecordFields()
{
    return {{u"id"_s, FieldType::Integer, 0},         {u"Code"_s, FieldType::String, 10},
            {u"Name"_s, FieldType::String, 30},       {u"Street 1"_s, FieldType::String, 30},
            {u"Street 2"_s, FieldType::String, 30},   {u"City"_s, FieldType::String, 20},
            {u"State"_s, FieldType::String, 2},       {u"Postal Code"_s, FieldType::String, 10},
            {u"Phone"_s, FieldType::String, 20},      {u"Contact Name"_s, FieldType::String, 30},
            {u"Upload Password"_s, FieldType::String, 200}, {u"Short Name"_s, FieldType::String, 12}};
}

TfrStoreEntry::TfrStoreEntry(QWidget *AOwner)
    : TcvRecordEntry(AOwner, u"frStoreEntry"_s,
                     {QCoreApplication::translate("Admin", "This store record cannot be edited."), QCoreApplication::translate("Admin", "Store record cannot be deleted."), u"Name"_s})
{
    // Fields come first, then the frame, then the rows, since the rows are built on LayoutMain and
    // the bindings at the end refer to the fields.
    DefineFields(StoreRecordFields());
    BuildFrame(QCoreApplication::translate("Admin", "Store Entry"));

    QVBoxLayout *rows = BuildRows(0);

    edCode = NewEdit(u"edCode"_s);
    edName = NewEdit(u"edName"_s);
    edShortName = NewEdit(u"edShortName"_s);
    edStreet1 = NewEdit(u"edStreet1"_s);
    edStreet2 = NewEdit(u"edStreet2"_s);
    edCity = NewEdit(u"edCity"_s);
    edState = NewEdit(u"edState"_s);
    edPostalCode = NewEdit(u"edPostalCode"_s);
    // The hint steers an on-screen keyboard only; text from other keyboards or the clipboard is
    // left to the validation attached below.
    edPhone = NewEdit(u"edPhone"_s, Qt::ImhDialableCharactersOnly);
    edContact = NewEdit(u"edContact"_s);
    edPassword = NewEdit(u"edPassword"_s, Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    edPassword->setEchoMode(QLineEdit::Password);

    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Code"), kLabelWidth, edCode, 82, 37, 10));
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Name"), kLabelWidth, edName, 0, 32));
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Short Name"), kLabelWidth, edShortName, 87, 32));
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Street 1"), kLabelWidth, edStreet1, 0, 32));
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Street 2"), kLabelWidth, edStreet2, 0, 32));
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "City"), kLabelWidth, edCity, 0, 32));
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "State"), kLabelWidth, edState, 41, 32));
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Postal Code"), kLabelWidth, edPostalCode, 94, 32));
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Phone"), kLabelWidth, edPhone, 0, 32));
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Contact Name"), kLabelWidth, edContact, 0, 32));
    QWidget *passwordRow = Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Upload Password"), kLabelWidth, edPassword, 0, 45, 5, 18);
    // "Change Password" takes the edit's place for an existing store.
    AddChangePasswordButton(passwordRow, {});
    rows->addWidget(passwordRow);

    auto *deleteRow = new QWidget(LayoutMain);
    deleteRow->setFixedHeight(32);
    auto *deleteLayout = new QHBoxLayout(deleteRow);
    deleteLayout->setContentsMargins(5, 5, 10, 5);
    btnDelete = new QPushButton(deleteRow);
    btnDelete->setObjectName(u"btnDelete"_s);
    btnDelete->setFixedSize(175, 22);
    // In a dialog, Return can press an auto-default button; a delete must not start that way.
    btnDelete->setAutoDefault(false);
    deleteLayout->addWidget(btnDelete, 0, Qt::AlignCenter);
    rows->addWidget(deleteRow);
    LayoutMain->adjustSize();

    // Cleaning is attached before the bindings, so the record receives the cleaned text.
    EditValidation::Attach(edCode, &TcvValidation::ValidateCode, TcvValidateOn::ChangeAndCommit);
    // Short name, postal code and contact are left out of the cleaning and reach the record as
    // typed.
    for (QLineEdit *edit : {edName, edStreet1, edStreet2, edCity})
        EditValidation::Attach(edit, &TcvValidation::MakeWordCap, TcvValidateOn::Commit);
    EditValidation::Attach(edState, &TcvValidation::MakeUppercase, TcvValidateOn::Commit);
    EditValidation::Attach(edPhone, &TcvValidation::ValidatePhone, TcvValidateOn::Commit);

    Bind(edCode, u"Code"_s);
    Bind(edName, u"Name"_s);
    Bind(edShortName, u"Short Name"_s);
    Bind(edStreet1, u"Street 1"_s);
    Bind(edStreet2, u"Street 2"_s);
    Bind(edCity, u"City"_s);
    Bind(edState, u"State"_s);
    Bind(edPostalCode, u"Postal Code"_s);
    Bind(edPhone, u"Phone"_s);
    Bind(edContact, u"Contact Name"_s);
    Bind(edPassword, u"Upload Password"_s);
}

RestRequest TfrStoreEntry::FetchRequest(int id) const
{
    return ServerApi::StoreGet(QString::number(id));
}

RestRequest TfrStoreEntry::SendRequest(const JsonValue &record, bool isNew) const
{
    // The same working copy goes out either way; only the request differs, adding a new store or
    // saving an existing one.
    return isNew ? ServerApi::StoreAdd(record) : ServerApi::StoreSave(record);
}

RestRequest TfrStoreEntry::DeleteRequest() const
{
    // The request names the store by id and code. The code comes from the working copy, where it
    // is still the fetched one, because its edit is disabled for an existing store.
    return ServerApi::StoreDelete(QString::number(Number()), FTable.text(u"Code"_s));
}

void TfrStoreEntry::ShowToolBar()
{
    // The bar sits in the main window's tool bar, apart from this hidden frame, so it has to be
    // shown by itself and raised above what else lies there.
    tbButtons->show();
    tbButtons->raise();
}

void TfrStoreEntry::EnableKeyFields()
{
    edCode->setEnabled(IsNewRecord());
}

// The problems are gathered, not stopped at the first: a new store with all three fields blank
// gets three lines. An existing store may leave the password empty, as it then keeps the one it
// was fetched with.
void TfrStoreEntry::ValidateRecord()
{
    CheckBlank(u"Code"_s);
    CheckBlank(u"Name"_s);
    if (IsNewRecord())
        CheckBlank(u"Upload Password"_s);
}

// For an existing store the code edit is disabled and could not take the focus, so the name edit
// gets it.
void TfrStoreEntry::SetFirstControl()
{
    (IsNewRecord() ? edCode : edName)->setFocus();
}
