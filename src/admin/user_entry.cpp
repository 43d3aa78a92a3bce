/*
 * Edits one user record: four bound text edits and an ordered list of panel lines. The base class
 * drives opening, saving and deleting, and calls the overrides here for the requests, the checks
 * and the panel list. The Panels memo has no bound control: RecordOpened splits it into list
 * lines, and PrepareRecord joins the lines again in their current order. Until then adding,
 * replacing, deleting and moving lines changes only the list widget. PanelData and SetPanelData
 * exchange a single line with the panel editor, and FNewPanel tells whether the answer is a new
 * line or replaces the selected one.
 */
#include "admin/user_entry.h"

#include "admin/admin_controls.h"
#include "admin/edit_validation.h"
#include "panels/scheme_colours.h"
#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/data_services.h"
#include "service/panel_definition.h"
#include "service/server_api.h"

#include <QCoreApplication>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLabelWidth = 120;

// The text also serves as tool tip and accessible name, so an arrow button that shows no word can
// still be identified. A text button designed as 34 by 31 whose word needs a width of 50 becomes
// 50 by 31; an arrow button keeps its given size.
QToolButton *NewToolButton(QWidget *parent, const QString &name, const QString &text, QSize size,
                           Qt::ArrowType arrow = Qt::NoArrow)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setAutoRaise(true);
    if (arrow != Qt::NoArrow)
        button->setArrowType(arrow);
    // A word wider in the user's language than the designed size widens its button.
    button->setFixedSize(arrow == Qt::NoArrow ? size.expandedTo({button->sizeHint().width(), 0}) : size);
    return button;
}

// Both sheets keep the same minimum row height; only the rule under each row differs, drawn in the
// scheme's colour.
QString ItemLines(bool boLines, const TcvSchemeColours &c)
{
    return boLines ? u"QListWidget::item { min-height: 30px; border-bottom: 1px solid %1; }"_s.arg(c.ItemRule.name())
                   : u"QListWidget::item { min-height: 30px; }"_s;
}

} // namespace

// The field names are also the keys used by the bindings, the checks and PrepareRecord, and the
// user list leaves out Panels by name. A renamed field has to be changed in those places too.
QList<FieldDef> UserRecordFields()
{
    return {{u"id"_s, FieldType::Integer, 0},       {u"Login Name"_s, FieldType::String, 20},
            {u"User Name"_s, FieldType::String, 50}, {u"Company Code"_s, FieldType::String, 10},
            {u"Email"_s, FieldType::String, 60},     {u"Password"_s, FieldType::String, 200},
            {u"Type"_s, FieldType::Integer, 0},      {u"Panels"_s, FieldType::Memo, 0}};
}

void MoveSelectedItem(QListWidget *list, int direction)
{
    const int row = list->currentRow();
    const int target = row + direction;
    // A list can have a current row that is not selected, so both are tested. The target test
    // stops the first line from moving up and the last from moving down.
    if (row < 0 || !list->currentItem() || !list->currentItem()->isSelected() || target < 0
        || target >= list->count())
        return;
    // takeItem hands the item over and insertItem gives it back to the list. The target index
    // stays right although the rows close up: in A, B, C, D, moving B down leaves A, C, D, and
    // inserting at 2 gives A, C, B, D.
    QListWidgetItem *item = list->takeItem(row);
    list->insertItem(target, item);
    // Taking the item out made another row current, so the moved one is selected again; repeated
    // clicks then keep moving the same line.
    list->setCurrentItem(item);
    list->scrollToItem(item);
}

TfrUserEntry::TfrUserEntry(QWidget *AOwner)
    : TcvRecordEntry(AOwner, u"frUserEntry"_s,
                     {QCoreApplication::translate("Admin", "User record cannot be edited."), QCoreApplication::translate("Admin", "User record cannot be deleted."), u"User Name"_s})
{
    // The fields come first because the bindings at the end of the constructor refer to them by
    // name.
    DefineFields(UserRecordFields());
    BuildFrame(QCoreApplication::translate("Admin", "User Entry"));
    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(VertScrollBox);

    QVBoxLayout *rows = BuildRows(15);

    edLoginName = NewEdit(u"edLoginName"_s);
    edUserName = NewEdit(u"edUserName"_s);
    edEmail = NewEdit(u"edEmail"_s, Qt::ImhEmailCharactersOnly);
    edPassword = NewEdit(u"edPassword"_s, Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // The hints above only advise the input method; this is what hides the typed characters.
    edPassword->setEchoMode(QLineEdit::Password);

    rows->addSpacing(10);
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Login Name"), kLabelWidth, edLoginName, 0, 39, 12));
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "User Name"), kLabelWidth, edUserName, 0, 32));
    rows->addWidget(Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Email"), kLabelWidth, edEmail, 0, 32));
    QWidget *passwordRow = Admin::NewEditRow(LayoutMain, QCoreApplication::translate("Admin", "Password"), kLabelWidth, edPassword, 0, 32);
    // In the edit's cell, at its left end.
    AddChangePasswordButton(passwordRow, Qt::AlignLeft | Qt::AlignVCenter);
    btnChangePassword->setFixedSize(138, 22);
    rows->addWidget(passwordRow);
    rows->addSpacing(20);

    // The panel block: header, list with the move column on its right, add/edit bar below.
    auto *panels = new QWidget(LayoutMain);
    panels->setObjectName(u"layoutPanels"_s);
    // A fixed height makes a long panel list scroll inside its block instead of stretching the
    // page.
    panels->setFixedHeight(251);
    auto *panelsLayout = new QVBoxLayout(panels);
    panelsLayout->setContentsMargins(0, 0, 0, 0);
    panelsLayout->setSpacing(0);
    auto *header = Admin::NewPlainLabel(QCoreApplication::translate("Admin", "User's Dashboard Panels"), panels, u"labPanels"_s);
    header->setFixedHeight(30);
    header->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    header->setContentsMargins(10, 0, 0, 3);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    panelsLayout->addWidget(header);
    panelsLayout->addWidget(Admin::NewSilverLine(panels, false));
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(10, 0, 4, 0);
    middle->setSpacing(0);
    lbPanels = new QListWidget(panels);
    lbPanels->setObjectName(u"lbPanels"_s);
    lbPanels->setAccessibleName(header->text());
    lbPanels->setFrameShape(QFrame::NoFrame);
    // The sheet is given as a function of the colours, not as finished text. SetUseItemLines later
    // replaces it with its own choice of rules.
    SetSchemeStyleSheet(lbPanels, [](const TcvSchemeColours &c) { return ItemLines(false, c); });
    middle->addWidget(lbPanels, 1);
    middle->addWidget(Admin::NewSilverLine(panels, true));
    auto *moveColumn = new QVBoxLayout;
    moveColumn->setContentsMargins(0, 0, 0, 0);
    btnMoveUp = NewToolButton(panels, u"btnMoveUp"_s, QCoreApplication::translate("Admin", "Move Up"), {34, 33}, Qt::UpArrow);
    btnMoveDown = NewToolButton(panels, u"btnMoveDown"_s, QCoreApplication::translate("Admin", "Move Down"), {34, 33}, Qt::DownArrow);
    moveColumn->addWidget(btnMoveUp);
    moveColumn->addWidget(btnMoveDown);
    moveColumn->addStretch(1);
    middle->addLayout(moveColumn);
    panelsLayout->addLayout(middle, 1);
    panelsLayout->addWidget(Admin::NewSilverLine(panels, false));
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 1, 0, 1);
    bottom->setSpacing(10);
    btnAddPanel = NewToolButton(panels, u"btnAddPanel"_s, QCoreApplication::translate("Admin", "Add"), {34, 31});
    btnEditPanel = NewToolButton(panels, u"btnEditPanel"_s, QCoreApplication::translate("Admin", "Edit"), {42, 31});
    bottom->addWidget(btnAddPanel);
    bottom->addWidget(btnEditPanel);
    bottom->addStretch(1);
    panelsLayout->addLayout(bottom);
    rows->addWidget(panels);

    auto *deleteRow = new QWidget(LayoutMain);
    deleteRow->setFixedHeight(39);
    auto *deleteLayout = new QVBoxLayout(deleteRow);
    deleteLayout->setContentsMargins(0, 0, 0, 0);
    deleteLayout->addWidget(Admin::NewSilverLine(deleteRow, false));
    btnDelete = new QPushButton(deleteRow);
    btnDelete->setObjectName(u"btnDelete"_s);
    btnDelete->setFixedSize(147, 23);
    // In a dialog an auto-default button can be pressed by Enter; deleting a user should take a
    // deliberate click.
    btnDelete->setAutoDefault(false);
    deleteLayout->addWidget(btnDelete, 0, Qt::AlignCenter);
    rows->addSpacing(8);
    rows->addWidget(deleteRow);
    rows->addSpacing(10);
    LayoutMain->adjustSize();

    connect(btnMoveUp, &QToolButton::clicked, this, &TfrUserEntry::btnMoveUpClick);
    connect(btnMoveDown, &QToolButton::clicked, this, &TfrUserEntry::btnMoveDownClick);
    connect(lbPanels, &QListWidget::itemDoubleClicked, this, &TfrUserEntry::lbPanelsDblClick);

    EditValidation::Attach(edUserName, &TcvValidation::MakeWordCap, TcvValidateOn::Commit);
    // Only these four fields have an edit. Company Code, Type and Panels are set in PrepareRecord.
    Bind(edLoginName, u"Login Name"_s);
    Bind(edUserName, u"User Name"_s);
    Bind(edEmail, u"Email"_s);
    Bind(edPassword, u"Password"_s);
}

RestRequest TfrUserEntry::FetchRequest(int id) const
{
    return ServerApi::UserGet(QString::number(id));
}

RestRequest TfrUserEntry::SendRequest(const JsonValue &record, bool isNew) const
{
    return isNew ? ServerApi::UserAdd(record) : ServerApi::UserSave(record);
}

RestRequest TfrUserEntry::DeleteRequest() const
{
    return ServerApi::UserDelete(QString::number(Number()));
}

void TfrUserEntry::BeforeOpen()
{
    // RecordOpened appends lines, so without this the panels of the previous user would stay in
    // front of those of the next.
    lbPanels->clear();
}

void TfrUserEntry::ShowToolBar()
{
    tbButtons->show();
    tbButtons->raise(); // over the main window's title
}

void TfrUserEntry::RecordOpened()
{
    if (!IsNewRecord())
        lbPanels->addItems(SplitPanelsText(FTable.text(u"Panels"_s)));
    // Needed for a new user too: the list is empty then, and Edit has to be disabled.
    UpdatePanelActions();
}

// An existing user may be saved with a blank password field; only a new one must have a password.
void TfrUserEntry::ValidateRecord()
{
    CheckBlank(u"Login Name"_s);
    CheckBlank(u"User Name"_s);
    CheckEmail(u"Email"_s);
    if (IsNewRecord())
        CheckBlank(u"Password"_s);
}

void TfrUserEntry::CheckEmail(const QString &field)
{
    const QString address = FieldText(field);
    // The email is optional: an empty one passes, and CheckBlank is not called for it. A malformed
    // address adds a line to the validation result, and the checks after it still run.
    if (!address.isEmpty() && !TcvValidation::IsValidEmail(address))
        AddValidationLine(QCoreApplication::translate("Admin", "\"%1\" is not a valid email address").arg(address));
}

void TfrUserEntry::PrepareRecord()
{
    // The company code comes from the current session and overwrites whatever the record held.
    FTable.setValue(u"Company Code"_s, TdcDataServices::DataService().CompanyCode());
    FTable.setValue(u"Panels"_s, JoinPanelsText(PanelLines()));
    // A Type that reads as 0 or 1 becomes 3, which includes a new record with no value yet; 2 and
    // above are kept as they are.
    if (FTable.value(u"Type"_s).toInt() < 2)
        FTable.setValue(u"Type"_s, 3);
}

// The row order is the order in which the panels are saved, so moving a line changes the record.
QStringList TfrUserEntry::PanelLines() const
{
    QStringList lines;
    for (int i = 0; i < lbPanels->count(); ++i)
        lines.append(lbPanels->item(i)->text());
    return lines;
}

void TfrUserEntry::SetFirstControl()
{
    edLoginName->setFocus();
    lbPanels->clearSelection();
    // Clearing the selection can leave a current row behind. Without one, PanelData returns an
    // empty text and the move buttons do nothing.
    lbPanels->setCurrentRow(-1);
}

QString TfrUserEntry::PanelData() const
{
    QListWidgetItem *item = lbPanels->currentItem();
    // The current line counts only while it is selected, the same test as in SetPanelData, so both
    // methods agree on which line is being edited.
    return item && item->isSelected() ? item->text() : QString();
}

void TfrUserEntry::SetPanelData(const QString &value)
{
    QListWidgetItem *item = lbPanels->currentItem();
    const bool replace = !FNewPanel && item && item->isSelected();
    // Reset only after replace has been worked out from it. A later call then counts as an edit
    // unless SetNewPanel(true) comes first.
    FNewPanel = false;
    if (replace) {
        // takeItem gives up the list's ownership, so the item has to be deleted here.
        if (value.isEmpty())
            delete lbPanels->takeItem(lbPanels->row(item));
        else
            item->setText(value);
    } else if (!value.isEmpty()) {
        // A new panel, or one composed while no line was selected: it is a line of its own.
        lbPanels->addItem(value);
        // The new line becomes the selected one, ready to be edited or moved.
        lbPanels->setCurrentRow(lbPanels->count() - 1);
    }
    // The line count may have dropped to 0 or risen from it, and Edit depends on that.
    UpdatePanelActions();
}

void TfrUserEntry::SetUseItemLines(bool value)
{
    FUseItemLines = value;
    // The value is captured by copy because the function may be called again after this method has
    // returned.
    SetSchemeStyleSheet(lbPanels, [value](const TcvSchemeColours &c) { return ItemLines(value, c); });
}

void TfrUserEntry::SetOnAddPanel(QAction *action)
{
    Admin::BindButton(btnAddPanel, action);
    // Set after the binding, so the button ends up with the sign and not with a word.
    btnAddPanel->setText(u"+"_s);
}

void TfrUserEntry::SetOnEditPanel(QAction *action)
{
    // Kept besides the button because a double click triggers it and UpdatePanelActions switches
    // it. The user list owns the action, hence the guarded pointer.
    FEditPanelAction = action;
    Admin::BindButton(btnEditPanel, action);
}

void TfrUserEntry::UpdatePanelActions()
{
    // Edit depends on there being lines, not on a selection; without a selection it leads to an
    // added line.
    if (FEditPanelAction)
        FEditPanelAction->setEnabled(lbPanels->count() > 0);
}

void TfrUserEntry::lbPanelsDblClick()
{
    // Takes the same path as the button. A disabled action ignores the trigger.
    if (FEditPanelAction)
        FEditPanelAction->trigger();
}

void TfrUserEntry::btnMoveUpClick()
{
    // The number of lines stays the same, so the panel actions need no update.
    MoveSelectedItem(lbPanels, -1);
}

void TfrUserEntry::btnMoveDownClick()
{
    MoveSelectedItem(lbPanels, +1);
}
