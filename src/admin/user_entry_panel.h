#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QListWidget;
class QScrollArea;
class QToolButton;
class QPushButton;
struct RestReply;
struct TPanelDefinition;

// The editor of one dashboard panel of a user: its type and the stores it covers, in the
// order the panel shows them. It edits one definition line and hands it back; the
// company's stores come from a fetch in the background.
class TfrUserEntryPanel : public QWidget
{
    Q_OBJECT

public:
    struct Store
    {
        QString code;
        QString name;
    };

    explicit TfrUserEntryPanel(QWidget *AOwner);
    ~TfrUserEntryPanel() override;

    // Starts the fetch of the company's stores in the background. Its reply replaces the
    // store list when it arrives, unless a later fetch's reply was taken first.
    void LoadStoreList();
    // Drops the fetch under way; the editor keeps the stores it has.
    void CancelStoreList();
    void EditPanel(const QString &sPanelData); // "" opens a new panel
    QString CloseEditPanel();

    // The definition built from the controls ("" when no store is ticked), and back. A
    // type or a code that the lists do not offer is kept (shown as an extra type, or as a
    // ticked code without a name) until the administrator changes it.
    QString PanelData();
    void SetPanelData(const QString &value);

    void SetOnBack(QAction *action);
    bool UseItemLines() const { return FUseItemLines; }
    void SetUseItemLines(bool value);
    bool OneStoreOnly() const { return FOneStoreOnly; }

    // The stores received last, in code order; empty before the first successful fetch.
    const QList<Store> &Stores() const { return FStores; }
    bool HasStoreList() const { return FHasStoreList; }

    void btnMoveUpClick();
    void btnMoveDownClick();
    void btnDeletePanelClick();

    QPointer<QWidget> tbButtons;
    QToolButton *btnBack = nullptr;
    QPointer<QScrollArea> VertScrollBox;
    QComboBox *cbPanelType = nullptr;
    QListWidget *lbStores = nullptr;
    QToolButton *btnMoveUp = nullptr;
    QToolButton *btnMoveDown = nullptr;
    QPushButton *btnDeletePanel = nullptr;

private:
    void StoreListLoaded(quint64 generation, const RestReply &reply);
    void SelectPanelType(const TPanelDefinition &definition);
    void FillStoreList(const QStringList &codes);
    void AddStoreItem(const QString &code, const QString &name, bool ticked);
    QString GetPanelType();
    QStringList GetStoreCodes();

    bool FOneStoreOnly = false;
    bool FUseItemLines = false;
    QList<Store> FStores;
    bool FHasStoreList = false;
    bool FEditing = false;
    bool FFilledWithoutStores = false;
    quint64 FRequested = 0; // fetches started
    quint64 FApplied = 0;   // the latest fetch whose reply was taken
    QPointer<QAction> FBackAction;
};
