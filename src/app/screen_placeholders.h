#pragma once

// The dashboard's ShowDashboard, ReleaseDashboard, DashboardShowing and RefreshDashboard.
#include "dashboard/dashboard_panel.h"

class QWidget;

// The store list and user list screens as the main window drives them. Their contents
// come with later work; until then each shows an empty center with the lifecycle the main
// window relies on: they are created once and only hidden between visits.

void ShowStoreCenter(QWidget *formMain, QWidget *layoutDetail, QWidget *toolBarMain);
void HideStoreCenter();

void ShowUserCenter(QWidget *formMain, QWidget *layoutDetail, QWidget *toolBarMain);
void HideUserCenter();
