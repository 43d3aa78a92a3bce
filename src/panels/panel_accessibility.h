#pragma once
// What makes a panel usable without a mouse or without sight: screen readers see a grid
// as a table and a chart by its figures; the focused panel shows a frame and scrolls
// into view. Internal to the panels library.

#include <QObject>

class QRect;
class QWheelEvent;
class QWidget;
class TcvReportGrid;
class TcvReportGraph;

namespace tdc::panels {

// Installs the accessibility factory, once: grid areas become tables, chart views are
// named by their panel's title and described by their figures.
void InstallPanelAccessibility();

// Tells screen readers that the grid's current cell moved, while the grid area has the focus.
void NotifyCurrentCell(QWidget *aGridArea, int nChildIndex);

// Draws a frame around the panel while its focus widget has the focus, and scrolls the
// panel into the page's view when the focus arrives by keyboard.
void AttachFocusFrame(QWidget *aMainLayout, QWidget *aFocusWidget);

// Scrolls the nearest page (a QScrollArea holding w) so that aRect of w is in view.
void EnsureVisibleInPage(QWidget *w, const QRect &aRect);

// The rows of nRowHeight that one screen of the page holds (Page Up and Page Down).
int PageRows(const QWidget *w, float nRowHeight);

// Shows a chart's figures as a grid in a dialog of their own.
void ShowChartAsTable(const TcvReportGraph &aGraph);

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
