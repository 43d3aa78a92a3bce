#include "dashboard/dashboard_page.h"

#include "panels/report_base.h"
#include "panels/report_message.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGestureEvent>
#include <QPinchGesture>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTapAndHoldGesture>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Panels place themselves this far in from the page's left edge.
constexpr float kPanelLeft = 10;
constexpr float kPagePadding = 3;
constexpr float kPageFoot = 21;
constexpr float kPanelGap = 1;
// Panels side by side stand this far apart.
constexpr float kColumnGap = 16;
// Panels flow side by side from this width of the view on: a desk's and a wall's screen.
// Narrower windows keep one column.
constexpr float kFlowFrom = 1200;
// Panels never get narrower than this, however narrow the window.
constexpr float kLeastPanelWidth = 200;
// A pinch changes the scale by one step each time it spreads (or closes) by this factor.
constexpr qreal kPinchStep = 1.25;

} // namespace

// The page's touch handling, on the scroll box's view: kinetic scrolling through
// QScroller, pinch zoom and long press from Qt's gestures, and the view's width.
class TdcPageTouch final : public QObject
{
public:
    TdcPageTouch(TdcDashboardPage *aPage, QScrollArea *aScrollBox)
        : QObject(aScrollBox), FPage(aPage), FViewport(aScrollBox->viewport())
    {
        QScroller::grabGesture(FViewport, QScroller::TouchGesture);
        // The page moves under the finger only up and down.
        QScrollerProperties props = QScroller::scroller(FViewport)->scrollerProperties();
        props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                              QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
        QScroller::scroller(FViewport)->setScrollerProperties(props);
        FViewport->setAttribute(Qt::WA_AcceptTouchEvents);
        FViewport->grabGesture(Qt::PinchGesture);
        FViewport->grabGesture(Qt::TapAndHoldGesture);
        FViewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != FViewport)
            return false;
        if (event->type() == QEvent::Resize)
            FPage->SetViewWidth(float(FViewport->width()));
        else if (event->type() == QEvent::Gesture)
            return Gesture(static_cast<QGestureEvent *>(event));
        return false;
    }

private:
    bool Gesture(QGestureEvent *event)
    {
        if (auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture))) {
            event->accept(pinch);
            if (pinch->state() == Qt::GestureStarted)
                FPinchBase = 1;
            const qreal total = pinch->totalScaleFactor();
            // One step per factor passed; a slow pinch and a quick one end alike.
            while (FPage->onZoomStep && total >= FPinchBase * kPinchStep) {
                FPinchBase *= kPinchStep;
                FPage->onZoomStep(+1);
            }
            while (FPage->onZoomStep && total <= FPinchBase / kPinchStep) {
                FPinchBase /= kPinchStep;
                FPage->onZoomStep(-1);
            }
        }
        if (auto *hold = static_cast<QTapAndHoldGesture *>(event->gesture(Qt::TapAndHoldGesture))) {
            event->accept(hold);
            if (hold->state() == Qt::GestureFinished)
                ContextMenuAt(hold->position().toPoint());
        }
        return true;
    }

    // What a right click at that place would open.
    void ContextMenuAt(const QPoint &globalPos) const
    {
        QWidget *page = FPage->layoutDetail;
        QWidget *target = page->childAt(page->mapFromGlobal(globalPos));
        if (!target)
            target = page;
        QContextMenuEvent menu(QContextMenuEvent::Other, target->mapFromGlobal(globalPos), globalPos);
        QApplication::sendEvent(target, &menu);
    }

    TdcDashboardPage *FPage;
    QWidget *FViewport;
    qreal FPinchBase = 1;
};

TdcDashboardPage::TdcDashboardPage(QWidget *layoutDetail)
    : layoutDetail(layoutDetail)
{
    layoutDetail->setGeometry(0, 0, 10, 10);
}

TdcDashboardPage::~TdcDashboardPage()
{
    FreePanels(FReportPanels);
    FreePanels(FHiddenPanels);
}

void TdcDashboardPage::FreePanels(std::vector<std::unique_ptr<TcvReportBase>> &panels)
{
    while (!panels.empty())
        panels.pop_back();
}

void TdcDashboardPage::PlacePanel(std::unique_ptr<TcvReportBase> panel)
{
    if (FStoreOpener)
        panel->SetStoreOpener(FStoreOpener);
    if (!FViewShowing) {
        Stack(std::move(panel));
        return;
    }
    if (FMenuFiller)
        panel->SetMenuFiller(FMenuFiller);
    panel->MainLayout()->hide();
    FHiddenPanels.push_back(std::move(panel));
}

void TdcDashboardPage::PlaceViewPanel(std::unique_ptr<TcvReportBase> panel)
{
    if (FViewShowing)
        Stack(std::move(panel));
}

void TdcDashboardPage::PlaceFirst(std::unique_ptr<TcvReportBase> panel)
{
    EndView();
    ApplyViewWidth(*panel);
    if (FMenuFiller)
        panel->SetMenuFiller(FMenuFiller);
    FReportPanels.insert(FReportPanels.begin(), std::move(panel));
    Restack();
}

void TdcDashboardPage::BeginView()
{
    if (FViewShowing) {
        FreePanels(FReportPanels);
    } else {
        for (const auto &panel : FReportPanels)
            panel->MainLayout()->hide();
        FHiddenPanels = std::move(FReportPanels);
        FReportPanels.clear();
        FViewShowing = true;
    }
    Restack();
}

void TdcDashboardPage::EndView()
{
    if (!FViewShowing)
        return;
    FreePanels(FReportPanels);
    FReportPanels = std::move(FHiddenPanels);
    FHiddenPanels.clear();
    FViewShowing = false;
    QWidget *before = FScrollBox;
    for (const auto &panel : FReportPanels) {
        // The view may have been zoomed or narrowed meanwhile.
        ApplyViewWidth(*panel);
        panel->MainLayout()->show();
        // Panels placed while the view showed have no place in the tab order yet.
        before = TabAfter(before, *panel);
    }
    Restack();
}

void TdcDashboardPage::Stack(std::unique_ptr<TcvReportBase> panel)
{
    ApplyViewWidth(*panel);
    // Tab goes from the page to its panels in page order.
    QWidget *before = FScrollBox;
    for (auto it = FReportPanels.rbegin(); it != FReportPanels.rend(); ++it)
        if (QWidget *previous = FocusWidget(**it)) {
            before = previous;
            break;
        }
    TabAfter(before, *panel);
    Flow(*panel);
    panel->ReplaceWithImage();
    if (FMenuFiller)
        panel->SetMenuFiller(FMenuFiller);
    const float width = panel->Width();
    const float height = panel->Height();
    FReportPanels.push_back(std::move(panel));
    AddToPage(width, height);
}

void TdcDashboardPage::ClearReports()
{
    FPageWidth = 0;
    FPageHeight = 0;
    ResetFlow();
    FreePanels(FReportPanels);
    FreePanels(FHiddenPanels);
    layoutDetail->setGeometry(0, 0, 10, 10);
}

void TdcDashboardPage::SetScaleFactor(float Value)
{
    FPageWidth = 0;
    FPageHeight = 0;
    // The hidden page is placed again when it shows.
    for (const auto &panel : FHiddenPanels) {
        panel->ClearImage();
        panel->SetScaleFactor(Value);
    }
    ResetFlow();
    for (const auto &panel : FReportPanels) {
        panel->ClearImage();
        panel->SetScaleFactor(Value);
        ApplyViewWidth(*panel);
        Flow(*panel);
        FPageWidth = std::max(FPageWidth, panel->Width());
        FPageHeight += panel->Height();
        panel->ReplaceWithImage();
    }
    UpdatePageSize();
}

void TdcDashboardPage::FollowView(QScrollArea *aScrollBox)
{
    FScrollBox = aScrollBox;
    aScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    new TdcPageTouch(this, aScrollBox);
    SetViewWidth(float(aScrollBox->viewport()->width()));
}

void TdcDashboardPage::SetViewWidth(float nWidth)
{
    if (nWidth == FViewWidth)
        return;
    FViewWidth = nWidth;
    for (const auto &panel : FReportPanels)
        ApplyViewWidth(*panel);
    Restack();
}

void TdcDashboardPage::ApplyViewWidth(TcvReportBase &panel) const
{
    if (FViewWidth <= 0)
        return;
    panel.SetViewWidth(std::max(kLeastPanelWidth, FViewWidth - kPanelLeft - kPagePadding));
}

QWidget *TdcDashboardPage::FocusWidget(const TcvReportBase &panel)
{
    return panel.FocusWidget();
}

QWidget *TdcDashboardPage::TabAfter(QWidget *before, const TcvReportBase &panel)
{
    QWidget *focus = FocusWidget(panel);
    if (!focus)
        return before;
    if (before && before->window() == focus->window())
        QWidget::setTabOrder(before, focus);
    return focus;
}

void TdcDashboardPage::Restack()
{
    // A grid's height changes as its sideways bar comes and goes.
    FPageWidth = 0;
    FPageHeight = 0;
    ResetFlow();
    for (const auto &panel : FReportPanels) {
        Flow(*panel);
        FPageWidth = std::max(FPageWidth, panel->Width());
        FPageHeight += panel->Height();
    }
    UpdatePageSize();
}

void TdcDashboardPage::ResetFlow()
{
    FRowTop = FRowLeft = FRowHeight = FFlowBottom = FFlowRight = 0;
    FRowAlone = true;
}

bool TdcDashboardPage::Flows() const
{
    return FFlowAllowed && FViewWidth >= kFlowFrom;
}

void TdcDashboardPage::SetFlowAllowed(bool boAllowed)
{
    FFlowAllowed = boAllowed;
    Restack();
}

void TdcDashboardPage::Flow(TcvReportBase &panel)
{
    const float room = FViewWidth - kPanelLeft - kPagePadding;
    // A notice is about the whole page; a grid as wide as the view has no room beside it.
    const bool alone = !Flows() || dynamic_cast<TcvReportMessage *>(&panel) || panel.Width() + kColumnGap > room / 2;
    if (FRowHeight > 0 && !alone && !FRowAlone && FRowLeft + panel.Width() <= room) {
        panel.SetLeft(FRowLeft);
    } else {
        if (FRowHeight > 0)
            FRowTop += FRowHeight + kPanelGap;
        FRowLeft = 0;
        FRowHeight = 0;
        panel.SetLeft(0);
    }
    panel.SetTop(FRowTop);
    FRowAlone = alone;
    FRowLeft += panel.Width() + kColumnGap;
    FRowHeight = std::max(FRowHeight, panel.Height());
    FFlowBottom = FRowTop + FRowHeight;
    FFlowRight = std::max(FFlowRight, panel.Left() + panel.Width());
}

void TdcDashboardPage::AddToPage(float aWidth, float aHeight)
{
    if (FPageWidth < aWidth)
        FPageWidth = aWidth;
    FPageHeight += aHeight;
    UpdatePageSize();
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
    float width = kPanelLeft + FFlowRight + kPagePadding;
    float height = FFlowBottom + kPageFoot;
    for (const auto &panel : FReportPanels) {
        if (const QWidget *root = panel->MainLayout()) {
            width = std::max(width, float(root->geometry().right() + 1) + kPagePadding);
            height = std::max(height, float(root->geometry().bottom() + 1) + kPageFoot);
        }
    }
    layoutDetail->resize(int(std::ceil(width)), int(std::ceil(height)));
}
