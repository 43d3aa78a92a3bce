#pragma once

// The screens the main window places in its center besides its own: the dashboard's
// ShowDashboard, ReleaseDashboard, DashboardShowing and RefreshDashboard, and the store and
// user lists' ShowStoreCenter, HideStoreCenter, ShowUserCenter and HideUserCenter.
#include "admin/store_center.h"
#include "admin/user_center.h"
#include "dashboard/dashboard_panel.h"
