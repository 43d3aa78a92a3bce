#pragma once

#include "admin/record_entry.h"

// One store record: created, edited or deleted by a company administrator. The store list
// lends this frame's scroll box a tab and its tool bar the main window's tool bar.
class TfrStoreEntry : public TcvRecordEntry
{
    Q_OBJECT

public:
    explicit TfrStoreEntry(QWidget *AOwner);

    void SetFirstControl() override; // edCode for a new store, edName for an existing one

    QLineEdit *edCode = nullptr;
    QLineEdit *edName = nullptr;
    QLineEdit *edShortName = nullptr;
    QLineEdit *edStreet1 = nullptr;
    QLineEdit *edStreet2 = nullptr;
    QLineEdit *edCity = nullptr;
    QLineEdit *edState = nullptr;
    QLineEdit *edPostalCode = nullptr;
    QLineEdit *edPhone = nullptr;
    QLineEdit *edContact = nullptr;

protected:
    RestRequest FetchRequest(int id) const override;
    RestRequest SendRequest(const JsonValue &record, bool isNew) const override;
    RestRequest DeleteRequest() const override;
    void ShowToolBar() override;
    void EnableKeyFields() override;
    void ValidateRecord() override;
};

// The store record as the client's tables hold it, in wire order.
QList<FieldDef> StoreRecordFields();
