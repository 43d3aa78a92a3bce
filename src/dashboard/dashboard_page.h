#pragma once

#include <memory>
#include <vector>

class QWidget;
class TcvReportBase;

// The dashboard's page: the panels of one refresh stacked from the top, each 1 below the
// one before it, and the page widget sized to hold them all. It owns the panels, not the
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

    // Adds a filled panel (parented to the page) below the last one.
    void PlacePanel(std::unique_ptr<TcvReportBase> panel);
    // Frees every panel, the last first, and shrinks the page to 10 x 10.
    void ClearReports();
    // Every panel at the new scale, stacked again from the top.
    void SetScaleFactor(float Value);

private:
    void AddToPage(float aWidth, float aHeight);
    void UpdatePageSize();

    QWidget *layoutDetail;
    std::vector<std::unique_ptr<TcvReportBase>> FReportPanels;
    float FLastLayoutTop = 0;
    float FPageWidth = 0;
    float FPageHeight = 0;
};
