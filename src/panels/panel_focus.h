#pragma once
// What makes a panel usable without a mouse: the focused panel shows a frame and scrolls
// into view; wheels a panel does not use go on to the page. Internal to the panels
// library.

#include <QObject>

class QRect;
class QWheelEvent;
class QWidget;

namespace tdc::panels {

// Draws a frame around the panel while its focus widget has the focus, and scrolls the
// panel into the page's view when the focus arrives by keyboard.
void AttachFocusFrame(QWidget *aMainLayout, QWidget *aFocusWidget);

// Scrolls the nearest page (a QScrollArea holding w) so that aRect of w is in view.
void EnsureVisibleInPage(QWidget *w, const QRect &aRect);

// The rows of nRowHeight that one screen of the page holds (Page Up and Page Down).
int PageRows(const QWidget *w, float nRowHeight);

// Hands a wheel event over to the page's view (which scrolls), or ignores it without one.
void PassWheelToPage(QWidget *w, QWheelEvent *e);

// Passes wheel events on to the parents of the watched widget (the page scrolls).
class WheelPassThrough final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tdc::panels
