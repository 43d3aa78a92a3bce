#pragma once
// What makes a panel usable without sight: screen readers see a grid as a table and a
// chart by its figures, read through the small interfaces of panel_access.h. Internal
// to the panels library.

class QWidget;

namespace tdc::panels {

// Installs the accessibility factory, once: grid areas become tables, chart views are
// named by their panel's title and described by their figures.
void InstallPanelAccessibility();

// Tells screen readers that the grid's current cell moved, while the grid area has the focus.
void NotifyCurrentCell(QWidget *aGridArea, int nChildIndex);

} // namespace tdc::panels
