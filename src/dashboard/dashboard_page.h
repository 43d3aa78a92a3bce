#pragma once

#include "panels/report_base.h"

#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class QWidget;
class TdcPageTouch;

// The dashboard's page: the panels of one refresh from the top, in the panel list's order,
// and the page widget sized to hold them all. In one column each stands 1 below the one
// before it; a window wide enough for more (a desk, a wall display) fills each row left
// to right with as many panels as its width holds at their own widths, a notice and a
// grid as wide as the window taking a row of their own. It owns the panels, not the
// page widget (the scroll box does); clear it before the page widget goes.
class TdcDashboardPage
{
public:
    explicit TdcDashboardPage(QWidget *layoutDetail);
    ~TdcDashboardPage();
    TdcDashboardPage(const TdcDashboardPage &) = delete;
    TdcDashboardPage &operator=(const TdcDashboardPage &) = delete;

    QWidget *Widget() const { return layoutDetail; }
    const std::vector<std::unique_ptr<TcvReportBase>> &Panels() const { return FReportPanels; }
    // The widest panel and the sum of the panels' heights, gaps not counted.
    float PageWidth() const { return FPageWidth; }
    float PageHeight() const { return FPageHeight; }

    // The common entries of every panel's context menu, from now on.
    void SetPanelMenuFiller(TcvReportBase::MenuFiller filler) { FMenuFiller = std::move(filler); }
    // How the page's own panels open a store's view; a view's panels open none.
    void SetStoreOpener(TcvReportBase::StoreOpener opener) { FStoreOpener = std::move(opener); }

    // Adds a filled panel (parented to the page) below the last one; while a view shows,
    // to the hidden page.
    void PlacePanel(std::unique_ptr<TcvReportBase> panel);
    // Frees every panel, the last first (a view's too, which stays open for the panels
    // placed next), and shrinks the page to 10 x 10.
    void ClearReports();

    // A view of the page (one store's): the page's panels hide, kept as they are, and the
    // view's panels show in their place; ending the view frees its panels and shows the
    // page again. Panels() are the view's while it shows.
    bool ViewShowing() const { return FViewShowing; }
    // Opens a view, or empties the one showing.
    void BeginView();
    void PlaceViewPanel(std::unique_ptr<TcvReportBase> panel);
    // Adds a panel above every other one (a line about the page itself); the page shows.
    void PlaceFirst(std::unique_ptr<TcvReportBase> panel);
    void EndView();
    // The page's own panels, hidden or not.
    const std::vector<std::unique_ptr<TcvReportBase>> &PagePanels() const
    {
        return FViewShowing ? FHiddenPanels : FReportPanels;
    }
    // Every panel at the new scale, stacked again from the top.
    void SetScaleFactor(float Value);

    // The page follows the width of the scroll area's view: a grid wider than the view
    // scrolls sideways inside its panel, a chart is narrowed to it, and the page itself
    // scrolls only up and down. A finger scrolls the page (kinetic), a pinch asks for a
    // zoom step, and a long press opens the context menu of what is under it.
    void FollowView(QScrollArea *aScrollBox);
    // The width panels may take; 0 = their own widths (no view followed).
    float ViewWidth() const { return FViewWidth; }
    void SetViewWidth(float nWidth);
    // Off: one column at any width (a page pictured whole for a file).
    void SetFlowAllowed(bool boAllowed);
    // Called with +1 or -1 for each step a pinch spreads or closes.
    std::function<void(int)> onZoomStep;
    // The widget that takes a panel's keyboard focus; nullptr for none.
    static QWidget *FocusWidget(const TcvReportBase &panel);
    // Tab goes from `before` to the panel; the widget Tab goes on from.
    static QWidget *TabAfter(QWidget *before, const TcvReportBase &panel);

private:
    friend class TdcPageTouch;
    void ApplyViewWidth(TcvReportBase &panel) const;
    void Stack(std::unique_ptr<TcvReportBase> panel);
    static void FreePanels(std::vector<std::unique_ptr<TcvReportBase>> &panels);
    void Restack();
    void AddToPage(float aWidth, float aHeight);
    void UpdatePageSize();

    QWidget *layoutDetail;
    QScrollArea *FScrollBox = nullptr;
    float FViewWidth = 0;
    std::vector<std::unique_ptr<TcvReportBase>> FReportPanels; // the ones shown
    std::vector<std::unique_ptr<TcvReportBase>> FHiddenPanels;  // the page's, while a view shows
    bool FViewShowing = false;
    TcvReportBase::MenuFiller FMenuFiller;
    TcvReportBase::StoreOpener FStoreOpener;
    // Where the next panel goes: the row being filled, its top, how far it is filled and
    // how high it is, whether its panel stands alone, and how far the rows reach.
    void ResetFlow();
    void Flow(TcvReportBase &panel);
    bool Flows() const;
    float FRowTop = 0;
    float FRowLeft = 0;
    float FRowHeight = 0;
    bool FRowAlone = true;
    bool FFlowAllowed = true;
    float FFlowBottom = 0;
    float FFlowRight = 0;
    float FPageWidth = 0;
    float FPageHeight = 0;
};
