#pragma once

#include "admin/record_entry.h"

class QListWidget;
class QToolButton;

// One user of the company with the ordered list of that user's dashboard panels. The
// panel lines are edited one at a time in the panel editor; this frame holds the list,
// reorders it and writes it into the user record on save.
class TfrUserEntry : public TcvRecordEntry
{
    Q_OBJECT

public:
    explicit TfrUserEntry(QWidget *AOwner);

    void SetFirstControl() override; // edLoginName; no panel line selected

    // The selected panel line, or "" without a selection.
    QString PanelData() const;
    // The panel editor's result: replacing the selected line, or deleting it when empty,
    // when an existing panel was edited; otherwise (a new panel, or no line selected)
    // added as the last line and selected, unless it is empty.
    void SetPanelData(const QString &value);
    bool NewPanel() const { return FNewPanel; }
    void SetNewPanel(bool value) { FNewPanel = value; }
    bool UseItemLines() const { return FUseItemLines; }
    void SetUseItemLines(bool value);
    QStringList PanelLines() const;

    void SetOnAddPanel(QAction *action);
    void SetOnEditPanel(QAction *action);

    void btnMoveUpClick();
    void btnMoveDownClick();
    void lbPanelsDblClick();

    QLineEdit *edLoginName = nullptr;
    QLineEdit *edUserName = nullptr;
    QLineEdit *edEmail = nullptr;
    QListWidget *lbPanels = nullptr;
    QToolButton *btnMoveUp = nullptr;
    QToolButton *btnMoveDown = nullptr;
    QToolButton *btnAddPanel = nullptr;
    QToolButton *btnEditPanel = nullptr;

protected:
    RestRequest FetchRequest(int id) const override;
    RestRequest SendRequest(const JsonValue &record, bool isNew) const override;
    RestRequest DeleteRequest() const override;
    void BeforeOpen() override;
    void ShowToolBar() override;
    void RecordOpened() override;
    void ValidateRecord() override;
    void PrepareRecord() override;

private:
    void UpdatePanelActions();
    void CheckEmail(const QString &field);

    bool FNewPanel = false;
    bool FUseItemLines = false;
    QPointer<QAction> FEditPanelAction;
};

// The user record as the client's tables hold it, in wire order.
QList<FieldDef> UserRecordFields();

// Exchanges the selected line of a list with its neighbour above (-1) or below (+1); the
// moved line stays selected and in view. Nothing without a selection or at the end.
void MoveSelectedItem(QListWidget *list, int direction);
