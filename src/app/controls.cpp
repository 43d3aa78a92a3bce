/*
 * Joins plain Qt widgets through parents, event filters and signals: a control is moved into a
 * host's layout, a child is centred by a filter on its parent, a button drives an action, and a
 * label turns a press and release into a click.
 */
#include "app/controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>

namespace {

class HorizontalCentring : public QObject
{
public:
    // Owned by the child, so the filter goes away with it and m_child stays valid.
    HorizontalCentring(QWidget *child, QWidget *parent)
        : QObject(child)
        , m_child(child)
    {
        parent->installEventFilter(this);
        place(parent);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_child->parentWidget())
            place(m_child->parentWidget());
        return false;
    }

private:
    void place(QWidget *parent)
    {
        // A parent 300 wide and a child 400 wide give x = -50.
        m_child->setGeometry((parent->width() - m_child->width()) / 2, 0, m_child->width(),
                             parent->height());
    }

    QWidget *m_child;
};

} // namespace

void MoveIntoLayout(QWidget *control, QWidget *host)
{
    // Read before setParent, which itself hides the widget.
    const bool hiddenOnPurpose = control->testAttribute(Qt::WA_WState_ExplicitShowHide)
        && control->testAttribute(Qt::WA_WState_Hidden);
    control->setParent(host);
    if (auto *box = qobject_cast<QBoxLayout *>(host->layout()); box && box->indexOf(control) < 0)
        box->addWidget(control);
    if (!hiddenOnPurpose)
        control->show();
}

void KeepCentredHorizontally(QWidget *child)
{
    Q_ASSERT(child->parentWidget());
    new HorizontalCentring(child, child->parentWidget());
}

void BindAction(QAbstractButton *button, QAction *action)
{
    button->setText(action->text());
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
}

ClickableLabel::ClickableLabel(QWidget *parent)
    : QLabel(parent)
{
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt delivers the release to the pressed label even when the pointer has left it, hence the
    // check of the position.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tapped)
        Q_EMIT clicked();
}
