/*
 * Builds a panel's widget tree (a root holding a title band with its label) and keeps it in step
 * with the stored position, size and scale. The position and size setters store their value and go
 * through ApplyGeometry, which places the root and then calls the virtual AlignControls for the
 * children. The container may delete the tree first, so layout, menu and destructor check
 * WidgetsAlive. Menus are put together anew for each request.
 */
#include "panels/report_base.h"

#include "panels/panel_controls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <algorithm>

using tdc::panels::PixelRect;
using tdc::panels::TcvRectangle;

namespace {
constexpr float kLeft = 10;
constexpr float kTitleBandHeight = 40;
constexpr float kTitleFontSize = 13;
constexpr float kTitleBottomMargin = 2;
} // namespace

// The virtual calls made through ApplyGeometry here reach this class's own versions, as the
// derived part does not exist yet. A derived class must lay out its own children from its
// constructor.
TcvReportBase::TcvReportBase(QWidget *aLayout, float nScaleFactor, std::unique_ptr<TcvFigures> figures)
    : FFigures(std::move(figures)), FScaleFactor(nScaleFactor)
{
    FMainLayout = new QWidget(aLayout);
    FMainLayout->setObjectName(QStringLiteral("MainLayout"));
    FMainLayout->setAttribute(Qt::WA_TransparentForMouseEvents);
    FMainLayout->lower();

    FTitleRect = new TcvRectangle(FMainLayout);
    FTitleRect->setObjectName(QStringLiteral("TitleRect"));
    FTitleHeight = kTitleBandHeight * nScaleFactor;

    FTitleLabel = new tdc::panels::TcvSchemeLabel(FTitleRect, &TcvSchemeColours::Text);
    FTitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    // Titles come from report data: never read them as markup.
    FTitleLabel->setTextFormat(Qt::PlainText);
    FTitleLabel->setWordWrap(true);
    FTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QFont font = FTitleLabel->font();
    font.setBold(true);
    font.setPointSizeF(tdc::panels::PointSize(kTitleFontSize * nScaleFactor, FTitleLabel));
    FTitleLabel->setFont(font);
    FTitleLabel->setText(FFigures->Title());

    ApplyGeometry();
    FTitleLabel->show();
    FTitleRect->show();
    FMainLayout->show();
}

TcvReportBase::~TcvReportBase()
{
    // The root is held by a QPointer, which turns null when the container deletes it; the label
    // and band died with it, so their plain pointers must not be used then.
    if (!WidgetsAlive())
        return;
    FMainLayout->hide();
    delete FTitleLabel;
    delete FTitleRect;
    delete FMainLayout.data();
}

void TcvReportBase::SetTitle(const QString &sTitle)
{
    FFigures->SetTitle(sTitle);
    FTitleLabel->setText(sTitle);
}

QWidget *TcvReportBase::FocusWidget() const
{
    QWidget *root = MainLayout();
    return root && root->focusPolicy() != Qt::NoFocus ? root : nullptr;
}

QMenu *TcvReportBase::NewMenu(QWidget *aParent)
{
    auto *menu = new QMenu(aParent);
    menu->setObjectName(QStringLiteral("PanelMenu"));
    // The filler runs first, so AddMenuActions can tell from the menu whether common entries
    // precede its own.
    if (FMenuFiller)
        FMenuFiller(*this, *menu);
    AddMenuActions(*menu);
    return menu;
}

void TcvReportBase::ShowMenu(const QPoint &globalPos)
{
    if (!WidgetsAlive())
        return;
    // Owned by the window: the panel may be rebuilt while its menu is open.
    QMenu *menu = NewMenu(FMainLayout->window());
    // An empty menu is never shown and so never closes; WA_DeleteOnClose would not free it.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void TcvReportBase::AddMenuActions(QMenu &)
{
}

QWidget *TcvReportBase::TitleRect() const
{
    return FTitleRect;
}

QWidget *TcvReportBase::MainLayout() const
{
    return FMainLayout.data();
}

void TcvReportBase::SetTop(float nTop)
{
    FTop = nTop;
    ApplyGeometry();
}

void TcvReportBase::SetLeft(float nLeft)
{
    FLeft = nLeft;
    ApplyGeometry();
}

void TcvReportBase::SetWidth(float nWidth)
{
    FWidth = nWidth;
    ApplyGeometry();
}

void TcvReportBase::SetHeight(float nHeight)
{
    FHeight = nHeight;
    ApplyGeometry();
}

void TcvReportBase::SetSize(float nWidth, float nHeight)
{
    FWidth = nWidth;
    FHeight = nHeight;
    ApplyGeometry();
}

// Width and height stay as they are; a derived class that scales its size sets it after calling
// this.
void TcvReportBase::SetScaleFactor(float x)
{
    FScaleFactor = x;
    FTitleHeight = kTitleBandHeight * x;
    QFont font = FTitleLabel->font();
    font.setPointSizeF(tdc::panels::PointSize(kTitleFontSize * x, FTitleLabel));
    FTitleLabel->setFont(font);
    AlignControls();
}

float TcvReportBase::TitleDockHeight() const
{
    // isHidden tells whether the band itself was hidden, while isVisible would also be false as
    // long as a parent is not shown.
    return FTitleRect->isHidden() ? 0 : FTitleHeight;
}

void TcvReportBase::SetTitleVisible(bool boVisible)
{
    FTitleRect->setVisible(boVisible);
    AlignControls();
}

void TcvReportBase::AlignControls()
{
    if (!WidgetsAlive())
        return;
    FTitleRect->setGeometry(PixelRect(QRectF(0, 0, FWidth, FTitleHeight)));
    // A band of 40 gives a label 38 high, which lifts the bottom-aligned text off the band's edge.
    FTitleLabel->setGeometry(PixelRect(QRectF(0, 0, FWidth, std::max(0.0f, FTitleHeight - kTitleBottomMargin))));
}

void TcvReportBase::ApplyGeometry()
{
    if (!WidgetsAlive())
        return;
    // With a height of 100 and a child painting down to 130, the root becomes 130 high so the
    // child is not clipped, while Height() still returns 100.
    const float painted = std::max(FHeight, PaintedBottom());
    FMainLayout->setGeometry(PixelRect(QRectF(kLeft + FLeft, FTop, FWidth, painted)));
    AlignControls();
}

QString TcvReportBase::OpenStoreText(const QString &sStoreName)
{
    return QCoreApplication::translate("TcvReportBase", "Show %1 only").arg(sStoreName);
}
