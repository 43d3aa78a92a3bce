#pragma once
// The titled panel every dashboard report is shown in.

#include "panels/model/figures.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPoint;
class QWidget;
namespace tdc::panels {
class TcvRectangle;
}

// A panel is a plain object: it shows a built panel's figures, which it owns, in a
// small tree of widgets, parents its root (MainLayout) to the container given at
// construction, and frees that tree when it is destroyed. Sizes are device-independent
// units; every size and font size the panel sets itself is multiplied by its scale
// factor.
class TcvReportBase
{
public:
    TcvReportBase(QWidget *aLayout, float nScaleFactor, std::unique_ptr<TcvFigures> figures);
    virtual ~TcvReportBase();
    TcvReportBase(const TcvReportBase &) = delete;
    TcvReportBase &operator=(const TcvReportBase &) = delete;

    // What the panel shows, for everything that reads figures rather than pixels.
    const TcvFigures &Figures() const { return *FFigures; }
    const QString &Title() const { return FFigures->Title(); }
    void SetTitle(const QString &sTitle);
    QWidget *MainLayout() const;
    float Top() const { return FTop; }
    void SetTop(float nTop);
    // How far right of the page's left margin the panel stands: 0 in one column, more
    // where panels flow side by side.
    float Left() const { return FLeft; }
    void SetLeft(float nLeft);
    float Width() const { return FWidth; }
    void SetWidth(float nWidth);
    float Height() const { return FHeight; }
    float ScaleFactor() const { return FScaleFactor; }

    virtual void SetScaleFactor(float x);
    // Called by the dashboard after it has filled a panel and after each re-scale.
    virtual void ReplaceWithImage() = 0;
    // Called by the dashboard before a re-scale; a grid shows its grid area again.
    virtual void ClearImage() {}
    // The width the panel may take on the page; 0 = its own width. A grid wider than
    // that scrolls sideways inside the panel, a chart narrows; a message keeps its width.
    virtual void SetViewWidth(float nWidth) { Q_UNUSED(nWidth); }
    // The widget that takes the panel's keyboard focus; nullptr for none.
    virtual QWidget *FocusWidget() const;

    // The context menu (a right click, the menu key or a long press). Whoever places the
    // panel gives the entries every panel has through SetMenuFiller; a panel kind adds
    // its own after them in AddMenuActions. The menu belongs to the window and may
    // outlive the panel: an entry must not reach the panel once it is gone.
    using MenuFiller = std::function<void(TcvReportBase &panel, QMenu &menu)>;
    void SetMenuFiller(MenuFiller filler) { FMenuFiller = std::move(filler); }
    // A menu with every entry, owned by aParent; the caller shows or deletes it.
    QMenu *NewMenu(QWidget *aParent);
    // Opens the menu at a point on the screen; it deletes itself when it closes.
    void ShowMenu(const QPoint &globalPos);

    // One store's view, opened from a store's column header, row label, legend entry or
    // notice line. Whoever places the panel gives the way to it; without one (a panel of
    // that view itself) nothing opens.
    using StoreOpener = std::function<void(const QString &sCode)>;
    void SetStoreOpener(StoreOpener opener)
    {
        FStoreOpener = std::move(opener);
        StoreOpenerSet();
    }
    bool OpensStores() const { return bool(FStoreOpener); }
    // Does nothing for an empty code.
    void OpenStore(const QString &sCode) const
    {
        if (FStoreOpener && !sCode.isEmpty())
            FStoreOpener(sCode);
    }
    // What a screen reader offers for a store: "Show Airport only".
    static QString OpenStoreText(const QString &sStoreName);

    // The title band and its label, for the panels' own layout and for tests.
    QWidget *TitleRect() const;
    QLabel *TitleLabel() const { return FTitleLabel; }

protected:
    TcvFigures &MutableFigures() const { return *FFigures; }
    // Entries of this kind of panel, after the common ones.
    virtual void AddMenuActions(QMenu &menu);
    // The panel may now offer its stores to open (look, focus, names).
    virtual void StoreOpenerSet() {}
    void SetHeight(float nHeight);
    // Both at once: one re-layout of the children.
    void SetSize(float nWidth, float nHeight);
    // The band's scaled height, shown or not; TitleDockHeight is the room it takes
    // at the top of the panel: 0 while it is hidden.
    float TitleBandHeight() const { return FTitleHeight; }
    float TitleDockHeight() const;
    void SetTitleVisible(bool boVisible);
    // False once the container took the widget tree down with it; the panel must
    // then not touch or free any of its widgets.
    bool WidgetsAlive() const { return !FMainLayout.isNull(); }
    // Places the children after a size change. Overrides call the base first.
    virtual void AlignControls();
    // Lowest point any child paints at, when it reaches below Height().
    virtual float PaintedBottom() const { return 0; }
    // Re-applies the panel's position and size to its root widget, then AlignControls.
    void ApplyGeometry();

private:
    std::unique_ptr<TcvFigures> FFigures;
    tdc::panels::TcvRectangle *FTitleRect = nullptr;
    QLabel *FTitleLabel = nullptr;
    QPointer<QWidget> FMainLayout;
    MenuFiller FMenuFiller;
    StoreOpener FStoreOpener;
    float FScaleFactor = 1;
    float FTitleHeight = 40;
    float FTop = 0;
    float FLeft = 0;
    float FWidth = 200;
    float FHeight = 100;
};
