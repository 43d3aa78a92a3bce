/*
 * Builds and wires the small widgets that the administration's screens share, and passes their
 * server calls on. The factories hand back widgets owned by the parent they are given, so callers
 * delete nothing themselves. A frame typically builds its entry bar, binds the bar's buttons to
 * actions, and lends the bar to the main tool bar, where it stays hidden until shown. Calls are
 * tied to a context object: the pointer given when sending is the key for dropping them later. The
 * only state kept between calls is the bound action, stored as a property on its button.
 */
#include "admin/admin_controls.h"

#include "panels/scheme_colours.h"
#include "platform/rest_client.h"
#include "service/data_services.h"

#include <QCoreApplication>
#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Keeps a widget centred over its parent.
class CentreInParent : public QObject
{
public:
    // The child owns this filter, so both go together. The child must already have a parent, since
    // that is the widget watched.
    explicit CentreInParent(QWidget *child)
        : QObject(child)
        , m_child(child)
    {
        child->parentWidget()->installEventFilter(this);
        centre();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_child->parentWidget())
            centre();
        // Returning false lets the parent still handle its own resize.
        return false;
    }

private:
    void centre()
    {
        // For a 400 by 300 parent, center() is (199, 149); a 165 by 61 child then moves to (117,
        // 119).
        const QRect area = m_child->parentWidget()->rect();
        m_child->move(area.center() - QPoint(m_child->width() / 2, m_child->height() / 2));
    }

    QWidget *m_child;
};

} // namespace

namespace Admin {

void MoveInto(QWidget *control, QWidget *host)
{
    // Read before setParent, which itself hides the widget; afterwards a deliberate hide could not
    // be told from that one.
    const bool hiddenOnPurpose = control->testAttribute(Qt::WA_WState_ExplicitShowHide)
        && control->testAttribute(Qt::WA_WState_Hidden);
    control->setParent(host);
    // A control already in this layout keeps its place instead of being added again.
    if (auto *box = qobject_cast<QBoxLayout *>(host->layout()); box && box->indexOf(control) < 0)
        box->addWidget(control);
    if (!hiddenOnPurpose)
        control->show();
}

void AttachToToolBar(QWidget *toolBar, QWidget *mainToolBar)
{
    toolBar->setParent(mainToolBar);
    if (auto *grid = qobject_cast<QGridLayout *>(mainToolBar->layout()))
        grid->addWidget(toolBar, 0, 0, 1, qMax(1, grid->columnCount()));
    else
        toolBar->setGeometry(mainToolBar->rect());
    // An explicit hide also keeps the layout and a later show of the main tool bar from bringing
    // the bar up.
    toolBar->hide();
}

void BindButton(QAbstractButton *button, QAction *action)
{
    // The property keeps the binding replaceable: the old connections go with it.
    if (auto *old = button->property("tdcBoundAction").value<QAction *>()) {
        // Each connection has the other object as its receiver, so these two calls remove exactly
        // that pair's links and leave the button's other click handlers alone.
        QObject::disconnect(button, &QAbstractButton::clicked, old, nullptr);
        QObject::disconnect(old, &QAction::changed, button, nullptr);
    }
    button->setProperty("tdcBoundAction", QVariant::fromValue(action));
    if (!action)
        return;
    // An action without text leaves the button's own caption in place. A null action never gets
    // here: the button is unbound and keeps its last caption and state.
    const auto follow = [button, action] {
        if (!action->text().isEmpty())
            button->setText(action->text());
        button->setEnabled(action->isEnabled());
    };
    follow();
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}

QAction *NewAction(QObject *owner, const QString &name, const QString &text)
{
    auto *action = new QAction(text, owner);
    action->setObjectName(name);
    return action;
}

QLabel *NewPlainLabel(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QWidget *NewSilverLine(QWidget *parent, bool vertical)
{
    auto *line = new QWidget(parent);
    line->setAttribute(Qt::WA_StyledBackground);
    SetSchemeStyleSheet(line, [](const TcvSchemeColours &c) { return u"background: %1;"_s.arg(c.Rule.name()); });
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

// Both out pointers must be non-null. The buttons come without captions, which BindButton can
// supply from an action; their equal widths keep the stretched title centred.
QWidget *NewEntryToolBar(QWidget *owner, const QString &title, QAbstractButton **cancel, QAbstractButton **save)
{
    auto *bar = new QWidget(owner);
    bar->setObjectName(u"tbButtons"_s);
    bar->setMinimumHeight(29);
    // Opaque, so it covers the main window's title while an edit is open.
    bar->setAttribute(Qt::WA_StyledBackground);
    SetBarStyle(bar);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 0, 6, 0);
    auto *btnCancel = new QPushButton(bar);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setFixedWidth(80);
    btnCancel->setAutoDefault(false);
    auto *labTitle = NewPlainLabel(title, bar, u"labEntryTitle"_s);
    labTitle->setAlignment(Qt::AlignCenter);
    QFont font = labTitle->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    labTitle->setFont(font);
    auto *btnSave = new QPushButton(bar);
    btnSave->setObjectName(u"btnSave"_s);
    btnSave->setFixedWidth(80);
    btnSave->setAutoDefault(false);
    row->addWidget(btnCancel);
    row->addWidget(labTitle, 1);
    row->addWidget(btnSave);
    *cancel = btnCancel;
    *save = btnSave;
    return bar;
}

QWidget *NewEditRow(QWidget *parent, const QString &caption, int labelWidth, QLineEdit *edit, int editWidth,
                    int height, int topPadding, int bottomPadding)
{
    auto *row = new QWidget(parent);
    row->setFixedHeight(height);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(5, topPadding, 10, bottomPadding);
    layout->setSpacing(5);
    auto *label = NewPlainLabel(caption, row);
    label->setFixedWidth(labelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With a buddy, an "&" in the caption marks a shortcut key that moves the focus to the edit.
    label->setBuddy(edit);
    layout->addWidget(label);
    edit->setParent(row);
    if (editWidth > 0) {
        edit->setFixedWidth(editWidth);
        layout->addWidget(edit);
        // The stretch takes the spare width, so a fixed-width edit stays beside its caption.
        layout->addStretch(1);
    } else {
        layout->addWidget(edit, 1);
    }
    return row;
}

QLabel *NewBusyBox(QWidget *host, const QString &name)
{
    // The look of the dashboard's own "Loading..." box.
    QLabel *box = NewPlainLabel(QCoreApplication::translate("Admin", "Loading..."), host, name);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedSize(165, 61);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setStyleSheet(u"background: rgba(0, 0, 0, 128); color: white; border-radius: 10px;"_s);
    QFont font = box->font();
    font.setBold(true);
    font.setPixelSize(16);
    box->setFont(font);
    box->hide();
    // Comes after setFixedSize, because centring uses the box's size at once.
    new CentreInParent(box);
    return box;
}

void Send(QObject *context, const RestRequest &request, std::function<void(const RestReply &)> done,
          std::function<void(const QString &error)> failed)
{
    // The callbacks are moved into the call and run after Send has returned, so whatever they
    // capture by reference must still exist then.
    TdcDataServices::DataService().ExecuteInSession(
        request, context, [done = std::move(done)](const RestReply &reply) { RunReportingErrors([&] { done(reply); }); },
        [failed = std::move(failed)](const QString &error) { RunReportingErrors([&] { failed(error); }); });
}

void DropCalls(QObject *context)
{
    TdcDataServices::DataService().CancelSessionCalls(context);
}

} // namespace Admin
