/*
 * Turns the text of one panel line into a chosen panel type and a list of ticked stores, and
 * composes the text again when the editor closes. EditPanel fills the controls, and CloseEditPanel
 * reads them back through PanelData; an empty result means that there is no panel. The stores are
 * fetched separately and may arrive before or after a panel is opened, so FEditing, FHasStoreList
 * and FFilledWithoutStores decide whether a late reply has to refill the list. The order of the
 * ticked rows is the order of the codes in the text. GetPanelType has to run before GetStoreCodes,
 * because it sets FOneStoreOnly.
 */
#include "admin/user_entry_panel.h"

#include "admin/admin_controls.h"
#include "admin/user_entry.h"
#include "panels/scheme_colours.h"
#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/data_services.h"
#include "service/panel_definition.h"
#include "service/server_api.h"

#include <QCoreApplication>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The item's own role for the store code, apart from the roles Qt uses for the text and the check
// mark.
constexpr int kCodeRole = Qt::UserRole;
// Compared with the text of the combo box, so it has to match the offered name exactly, upper and
// lower case included.
const QString kProductSales = u"Product Sales by Category"_s;

QLabel *NewHeader(const QString &text, QWidget *parent)
{
    auto *header = Admin::NewPlainLabel(text, parent);
    header->setFixedHeight(30);
    header->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    header->setContentsMargins(10, 0, 0, 3);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    return header;
}

// A missing member and a JSON null both give an empty text, so a store without a name is still
// listed by its code.
QString MemberText(const JsonValue &object, QStringView name)
{
    const JsonValue *value = object.find(name);
    return value && !value->isNull() ? value->text() : QString();
}

} // namespace

TfrUserEntryPanel::TfrUserEntryPanel(QWidget *AOwner)
    : QWidget(AOwner)
{
    setObjectName(u"frUserEntryPanel"_s);

    tbButtons = new QWidget(this);
    tbButtons->setObjectName(u"tbButtons"_s);
    tbButtons->setMinimumHeight(29);
    // Lets a style sheet paint the background of this plain widget.
    tbButtons->setAttribute(Qt::WA_StyledBackground);
    SetBarStyle(tbButtons);
    auto *bar = new QHBoxLayout(tbButtons);
    bar->setContentsMargins(6, 0, 6, 0);
    btnBack = new QToolButton(tbButtons);
    btnBack->setObjectName(u"btnBack"_s);
    btnBack->setText(QCoreApplication::translate("Admin", "Back"));
    btnBack->setMinimumSize(62, 29);
    btnBack->setArrowType(Qt::LeftArrow);
    btnBack->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnBack->setAutoRaise(true);
    bar->addWidget(btnBack);
    bar->addStretch(1);
    // An explicitly hidden widget stays hidden when its parent is shown, so the bar can be lent to
    // the main tool bar and appear only in EditPanel.
    tbButtons->hide();

    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    VertScrollBox = new QScrollArea(this);
    VertScrollBox->setAccessibleName(QCoreApplication::translate("Admin", "Dashboard panel"));
    VertScrollBox->setObjectName(u"VertScrollBox"_s);
    VertScrollBox->setFrameShape(QFrame::NoFrame);
    VertScrollBox->setWidgetResizable(true);
    frameLayout->addWidget(VertScrollBox);

    auto *layoutMain = new QWidget;
    layoutMain->setObjectName(u"layoutMain"_s);
    // The scroll area takes ownership of the page, which was created without a parent.
    VertScrollBox->setWidget(layoutMain);
    auto *blocks = new QVBoxLayout(layoutMain);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(0);

    auto *layoutPanelType = new QWidget(layoutMain);
    layoutPanelType->setObjectName(u"layoutPanelType"_s);
    layoutPanelType->setFixedHeight(88);
    auto *typeLayout = new QVBoxLayout(layoutPanelType);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(NewHeader(QCoreApplication::translate("Admin", "Select Panel Type"), layoutPanelType));
    cbPanelType = new QComboBox(layoutPanelType);
    cbPanelType->setObjectName(u"cbPanelType"_s);
    cbPanelType->setAccessibleName(QCoreApplication::translate("Admin", "Panel Type"));
    cbPanelType->setMaxVisibleItems(25);
    // The offered names fill the first indexes. SelectPanelType relies on this when it selects by
    // panelTypeIndex and when it adds a kept type behind them.
    cbPanelType->addItems(EditorPanelTypeNames());
    auto *typeRow = new QHBoxLayout;
    typeRow->setContentsMargins(10, 0, 10, 0);
    typeRow->addWidget(cbPanelType);
    typeLayout->addLayout(typeRow);
    typeLayout->addStretch(1);
    blocks->addWidget(layoutPanelType);

    auto *layoutStoreList = new QWidget(layoutMain);
    layoutStoreList->setObjectName(u"LayoutStoreList"_s);
    layoutStoreList->setFixedHeight(260);
    auto *storeLayout = new QVBoxLayout(layoutStoreList);
    storeLayout->setContentsMargins(0, 0, 0, 0);
    storeLayout->setSpacing(0);
    storeLayout->addWidget(NewHeader(QCoreApplication::translate("Admin", "Select Stores to Include"), layoutStoreList));
    storeLayout->addWidget(Admin::NewSilverLine(layoutStoreList, false));
    auto *storeRow = new QHBoxLayout;
    storeRow->setContentsMargins(10, 0, 10, 0);
    storeRow->setSpacing(0);
    lbStores = new QListWidget(layoutStoreList);
    lbStores->setObjectName(u"lbStores"_s);
    lbStores->setAccessibleName(QCoreApplication::translate("Admin", "Stores to Include"));
    lbStores->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and use its size for the rest, which holds because each row is
    // a single line of text.
    lbStores->setUniformItemSizes(true);
    storeRow->addWidget(lbStores, 1);
    storeRow->addWidget(Admin::NewSilverLine(layoutStoreList, true));
    auto *moveColumn = new QVBoxLayout;
    moveColumn->setContentsMargins(2, 0, 0, 0);
    btnMoveUp = new QToolButton(layoutStoreList);
    btnMoveUp->setObjectName(u"btnMoveUp"_s);
    btnMoveUp->setArrowType(Qt::UpArrow);
    btnMoveUp->setToolTip(QCoreApplication::translate("Admin", "Move Up"));
    btnMoveUp->setAccessibleName(QCoreApplication::translate("Admin", "Move Up"));
    btnMoveUp->setFixedSize(35, 40);
    btnMoveUp->setAutoRaise(true);
    btnMoveDown = new QToolButton(layoutStoreList);
    btnMoveDown->setObjectName(u"btnMoveDown"_s);
    btnMoveDown->setArrowType(Qt::DownArrow);
    btnMoveDown->setToolTip(QCoreApplication::translate("Admin", "Move Down"));
    btnMoveDown->setAccessibleName(QCoreApplication::translate("Admin", "Move Down"));
    btnMoveDown->setFixedSize(35, 40);
    btnMoveDown->setAutoRaise(true);
    moveColumn->addWidget(btnMoveUp);
    moveColumn->addWidget(btnMoveDown);
    moveColumn->addStretch(1);
    storeRow->addLayout(moveColumn);
    storeLayout->addLayout(storeRow, 1);
    blocks->addWidget(layoutStoreList);

    auto *layoutDeletePanel = new QWidget(layoutMain);
    layoutDeletePanel->setObjectName(u"layoutDeletePanel"_s);
    layoutDeletePanel->setFixedHeight(40);
    auto *deleteLayout = new QVBoxLayout(layoutDeletePanel);
    deleteLayout->setContentsMargins(0, 0, 0, 0);
    deleteLayout->addWidget(Admin::NewSilverLine(layoutDeletePanel, false));
    btnDeletePanel = new QPushButton(QCoreApplication::translate("Admin", "Delete Panel"), layoutDeletePanel);
    btnDeletePanel->setObjectName(u"btnDeletePanel"_s);
    btnDeletePanel->setFixedSize(109, 24);
    btnDeletePanel->setAutoDefault(false);
    deleteLayout->addSpacing(9);
    deleteLayout->addWidget(btnDeletePanel, 0, Qt::AlignHCenter | Qt::AlignTop);
    blocks->addWidget(layoutDeletePanel);
    blocks->addStretch(1);

    connect(btnMoveUp, &QToolButton::clicked, this, &TfrUserEntryPanel::btnMoveUpClick);
    connect(btnMoveDown, &QToolButton::clicked, this, &TfrUserEntryPanel::btnMoveDownClick);
    connect(btnDeletePanel, &QPushButton::clicked, this,
            ReportingSlot(this, &TfrUserEntryPanel::btnDeletePanelClick));
}

TfrUserEntryPanel::~TfrUserEntryPanel()
{
    delete tbButtons.data(); // lent to the main tool bar, still ours
}

void TfrUserEntryPanel::LoadStoreList()
{
    // Each request takes the next number, so replies can be told apart. If 1 and 2 are under way
    // and 2 arrives first, FApplied becomes 2 and the late reply 1 is dropped; if 2 fails, reply 1
    // is still used.
    const quint64 generation = ++FRequested;
    TdcDataServices::DataService().ExecuteInSession(
        ServerApi::StoreList(), this,
        [this, generation](const RestReply &reply) { StoreListLoaded(generation, reply); },
        [](const QString &) {
            // A failed fetch reports nothing: the editor keeps the stores it had.
        });
}

void TfrUserEntryPanel::CancelStoreList()
{
    // Only the pending calls go. The stores already loaded stay and serve the next panel until a
    // newer list arrives.
    Admin::DropCalls(this);
}

void TfrUserEntryPanel::StoreListLoaded(quint64 generation, const RestReply &reply)
{
    if (generation <= FApplied || reply.statusCode != 200)
        return;
    // Collected in a local list, so a reply that fails to parse leaves the stores in use
    // untouched.
    QList<Store> stores;
    try {
        const JsonValue list = parseJson(reply.body);
        if (!list.isArray())
            return;
        stores.reserve(list.size());
        for (const JsonValue &item : list.items()) {
            // An array element that is not an object is skipped, and the rest of the list still
            // counts.
            if (item.isObject())
                stores.append({MemberText(item, u"Code"), MemberText(item, u"Name")});
        }
    } catch (const JsonError &) {
        return;
    }
    // Codes are compared as text, so 10 comes before 2. Stores with equal codes keep the order of
    // the reply.
    std::stable_sort(stores.begin(), stores.end(), [](const Store &a, const Store &b) { return a.code < b.code; });
    FStores = std::move(stores);
    // Set for an empty list as well: a company without stores is different from a list that has
    // not arrived.
    FHasStoreList = true;
    FApplied = generation;

    // An editor opened before any store list arrived shows its codes alone; now they can
    // be looked up, and the other stores offered.
    if (FEditing && FFilledWithoutStores) {
        // Ticks and their order are carried over as they are now, not as the definition had them.
        // If 12 and 7 were shown and 7 has been unticked since, 12 stays on top and 7 returns
        // among the other stores, unticked. An editor filled from a store list is not refilled, so
        // rows do not jump under the administrator's hands.
        QStringList ticked;
        for (int i = 0; i < lbStores->count(); ++i) {
            if (lbStores->item(i)->checkState() == Qt::Checked)
                ticked.append(lbStores->item(i)->data(kCodeRole).toString());
        }
        FillStoreList(ticked);
    }
}

void TfrUserEntryPanel::EditPanel(const QString &sPanelData)
{
    tbButtons->show();
    tbButtons->raise();
    // From here until CloseEditPanel a late store list may refill the rows. An empty text opens
    // the editor for a new panel.
    FEditing = true;
    SetPanelData(sPanelData);
}

QString TfrUserEntryPanel::CloseEditPanel()
{
    tbButtons->hide();
    // A store list arriving after this only updates FStores; the rows are rebuilt from it when the
    // next panel is opened.
    FEditing = false;
    return PanelData();
}

void TfrUserEntryPanel::SetPanelData(const QString &value)
{
    // Read as the dashboard reads a panel line, but a type and codes that the lists do not offer are kept:
    // Back writes them as they were unless the administrator changes them.
    const TPanelDefinition definition = ReadPanelDefinition(value);
    SelectPanelType(definition);
    FillStoreList(definition.storeCodes);
}

void TfrUserEntryPanel::SelectPanelType(const TPanelDefinition &definition)
{
    // The type kept for the previous definition is not offered for this one.
    const int offered = int(EditorPanelTypeNames().size());
    // Removing at the same index again and again strips whatever follows the offered names. With 5
    // names offered, a type kept from before sits at index 5 and goes.
    while (cbPanelType->count() > offered)
        cbPanelType->removeItem(offered);
    // An empty type text has nothing worth keeping, so it follows panelTypeIndex just as an
    // offered type does.
    if (definition.panelTypeOffered || definition.panelTypeText.isEmpty()) {
        cbPanelType->setCurrentIndex(definition.panelTypeIndex);
        return;
    }
    // The added item lands at index offered, directly behind the regular names. Its text is what
    // GetPanelType returns, so an unchanged type goes back into the line as it was read.
    cbPanelType->addItem(definition.panelTypeText);
    cbPanelType->setItemData(offered, QCoreApplication::translate("Admin", "Not offered by the editor; kept as the panel list has it."),
                             Qt::ToolTipRole);
    cbPanelType->setCurrentIndex(offered);
}

void TfrUserEntryPanel::AddStoreItem(const QString &code, const QString &name, bool ticked)
{
    // A store named Main with code 12 reads "Main (12)" after two leading spaces; without a name
    // only the code in parentheses remains.
    auto *item = new QListWidgetItem(u"  "_s + name + u" ("_s + code + u')');
    // The code travels beside the text, so a name with parentheses cannot be mistaken for it.
    item->setData(kCodeRole, code);
    // Without ItemIsUserCheckable the box would be drawn but could not be clicked.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    lbStores->addItem(item);
}

void TfrUserEntryPanel::FillStoreList(const QStringList &codes)
{
    // Holds back painting while the rows are replaced; it is switched on again below.
    lbStores->setUpdatesEnabled(false);
    lbStores->clear();
    // Maps a code to its index in FStores, so each lookup avoids a search through the list. If a
    // code occurs twice, the later store supplies the name.
    QHash<QString, qsizetype> byCode;
    byCode.reserve(FStores.size());
    for (qsizetype i = 0; i < FStores.size(); ++i)
        byCode.insert(FStores.at(i).code, i);
    QSet<QString> listed;
    // The panel's own stores come first, in the order of the definition, and the others follow by
    // code. With stores 1, 2, 3, 4 and the codes 3, 1 the rows are 3, 1, 2, 4, the first two
    // ticked.
    for (const QString &code : codes) {
        // A code the store list does not have (or not yet) stays ticked, without a name.
        const auto found = byCode.constFind(code);
        AddStoreItem(code, found != byCode.cend() ? FStores.at(*found).name : QString(), true);
        listed.insert(code);
    }
    for (const Store &store : std::as_const(FStores)) {
        if (!listed.contains(store.code))
            AddStoreItem(store.code, store.name, false);
    }
    lbStores->setCurrentRow(-1);
    lbStores->clearSelection();
    lbStores->setUpdatesEnabled(true);
    // Remembers that the rows lack names and further stores, so that StoreListLoaded fills them
    // again.
    FFilledWithoutStores = !FHasStoreList;
}

// Besides returning the type it sets FOneStoreOnly, which GetStoreCodes reads. Without a current
// entry the type is empty and the limit is off.
QString TfrUserEntryPanel::GetPanelType()
{
    const QString type = cbPanelType->currentIndex() >= 0 ? cbPanelType->currentText() : QString();
    FOneStoreOnly = type == kProductSales;
    return type;
}

QStringList TfrUserEntryPanel::GetStoreCodes()
{
    QStringList codes;
    for (int i = 0; i < lbStores->count(); ++i) {
        const QListWidgetItem *item = lbStores->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        codes.append(item->data(kCodeRole).toString());
        // A type limited to one store takes the topmost ticked row: with 3 and 1 ticked in that
        // order, only 3 is written. The other ticks stay in the list and count again if another
        // type is chosen.
        if (FOneStoreOnly)
            break;
    }
    return codes;
}

QString TfrUserEntryPanel::PanelData()
{
    // Read before the codes because this call decides whether one store or all ticked ones are
    // taken.
    const QString type = GetPanelType();
    const QStringList codes = GetStoreCodes();
    // With no store ticked there is no panel. The user entry answers the empty text by deleting
    // the edited line, or by adding none.
    if (codes.isEmpty())
        return QString();
    const QString definition = PanelDefinitionText(type, codes);
    // A text with an empty pair of parentheses is treated as no panel too.
    return definition.contains(u"()") ? QString() : definition;
}

void TfrUserEntryPanel::SetOnBack(QAction *action)
{
    // Kept because Delete Panel triggers it as well as the button.
    FBackAction = action;
    Admin::BindButton(btnBack, action);
}

void TfrUserEntryPanel::SetUseItemLines(bool value)
{
    FUseItemLines = value;
    SetSchemeStyleSheet(lbStores, [value](const TcvSchemeColours &c) {
        // Without lines the sheet is empty and the rows keep their normal look.
        return value ? u"QListWidget::item { border-bottom: 1px solid %1; }"_s.arg(c.ItemRule.name()) : QString();
    });
}

void TfrUserEntryPanel::btnMoveUpClick()
{
    // The item moves with its code and tick, so this changes the order of the codes in the panel
    // line and, for a type limited to one store, which store is used.
    MoveSelectedItem(lbStores, -1);
}

void TfrUserEntryPanel::btnMoveDownClick()
{
    MoveSelectedItem(lbStores, +1);
}

void TfrUserEntryPanel::btnDeletePanelClick()
{
    // With no rows left PanelData returns an empty text. Back then closes the editor as usual, and
    // the user entry removes the edited line, or adds nothing for a new panel.
    lbStores->clear();
    if (FBackAction)
        FBackAction->trigger();
}
