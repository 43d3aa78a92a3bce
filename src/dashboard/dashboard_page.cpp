#include "dashboard/dashboard_page.h"

#include "panels/report_base.h"
#include "panels/report_grid.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Panels place themselves this far in from the page's left edge.
constexpr float kPanelLeft = 10;
constexpr float kPagePadding = 3;
constexpr float kPageFoot = 21;
constexpr float kPanelGap = 1;

} // namespace

TdcDashboardPage::TdcDashboardPage(QWidget *layoutDetail)
    : layoutDetail(layoutDetail)
{
    layoutDetail->setGeometry(0, 0, 10, 10);
}

TdcDashboardPage::~TdcDashboardPage()
{
    while (!FReportPanels.empty())
        FReportPanels.pop_back();
}

void TdcDashboardPage::PlacePanel(std::unique_ptr<TcvReportBase> panel)
{
    panel->SetTop(FLastLayoutTop);
    panel->ReplaceWithImage();
    const float width = panel->Width();
    const float height = panel->Height();
    FReportPanels.push_back(std::move(panel));
    AddToPage(width, height);
}

void TdcDashboardPage::ClearReports()
{
    FPageWidth = 0;
    FPageHeight = 0;
    FLastLayoutTop = 0;
    while (!FReportPanels.empty())
        FReportPanels.pop_back();
    layoutDetail->setGeometry(0, 0, 10, 10);
}

void TdcDashboardPage::SetScaleFactor(float Value)
{
    // The next refresh starts from the top again, so FLastLayoutTop is left alone.
    FPageWidth = 0;
    FPageHeight = 0;
    float top = 0;
    for (const auto &panel : FReportPanels) {
        auto *grid = dynamic_cast<TcvReportGrid *>(panel.get());
        if (grid)
            grid->ClearImage();
        panel->SetScaleFactor(Value);
        panel->SetTop(top);
        FPageWidth = std::max(FPageWidth, panel->Width());
        FPageHeight += panel->Height();
        panel->ReplaceWithImage();
        top += panel->Height() + kPanelGap;
    }
    UpdatePageSize();
}

void TdcDashboardPage::AddToPage(float aWidth, float aHeight)
{
    if (FPageWidth < aWidth)
        FPageWidth = aWidth;
    FPageHeight += aHeight;
    UpdatePageSize();
    FLastLayoutTop += aHeight + kPanelGap;
}

void TdcDashboardPage::UpdatePageSize()
{
    if (FReportPanels.empty() && FPageWidth == 0 && FPageHeight == 0) {
        layoutDetail->setGeometry(0, 0, 10, 10);
        return;
    }
    // Panels stand kPanelLeft in from the page's edge and kPanelGap apart, and a panel may
    // paint a little below its height: a page only FPageWidth wide and FPageHeight + 21
    // high would clip the widest panel's right edge and, past 21 panels, the last one's
    // foot. The page therefore reaches past every panel's painted area.
    const float gaps = FReportPanels.empty() ? 0 : kPanelGap * float(FReportPanels.size() - 1);
    float width = kPanelLeft + FPageWidth + kPagePadding;
    float height = FPageHeight + gaps + kPageFoot;
    for (const auto &panel : FReportPanels) {
        if (const QWidget *root = panel->MainLayout()) {
            width = std::max(width, float(root->geometry().right() + 1) + kPagePadding);
            height = std::max(height, float(root->geometry().bottom() + 1) + kPageFoot);
        }
    }
    layoutDetail->resize(int(std::ceil(width)), int(std::ceil(height)));
}
