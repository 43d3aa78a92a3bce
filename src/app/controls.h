#pragma once

#include <QLabel>
#include <QObject>

class QAbstractButton;
class QAction;

// Small widget helpers that give Qt the behaviour the screens rely on: re-parenting a
// screen's content into a host, horizontally centred columns, tappable labels and
// buttons driven by actions.

// Moves a control into a host widget; when the host has a box layout the control joins
// it at the end. A control keeps its visibility, unless it was never shown on purpose
// (then it becomes visible, as a freshly built control would).
void MoveIntoLayout(QWidget *control, QWidget *host);

// Keeps a child horizontally centred in its parent and as high as the parent; its x may
// become negative when the parent is narrower than the child.
void KeepCentredHorizontally(QWidget *child);

// A button that shows an action's text and triggers it when clicked. The button's own
// text and enabled state may then be changed independently of the action.
void BindAction(QAbstractButton *button, QAction *action);

// A label that reports taps (a press and release inside it, by mouse or by touch).
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
