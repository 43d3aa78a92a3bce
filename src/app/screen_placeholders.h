#pragma once

class QWidget;

// The dashboard, store list and user list screens as the main window drives them. Their
// contents come with later work; until then each shows an empty center with the
// lifecycle the main window relies on: the dashboard is destroyed and built anew on every
// visit, the store and user lists are created once and only hidden between visits.

void ShowDashboard(QWidget *aLayout);
void ReleaseDashboard();
bool DashboardShowing();
void RefreshDashboard();

void ShowStoreCenter(QWidget *formMain, QWidget *layoutDetail, QWidget *toolBarMain);
void HideStoreCenter();

void ShowUserCenter(QWidget *formMain, QWidget *layoutDetail, QWidget *toolBarMain);
void HideUserCenter();
