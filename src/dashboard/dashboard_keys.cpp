// The dashboard without a mouse: keys for the text size and the business day, names
// for screen readers, and the page's touch gestures.

#include "dashboard/dashboard_page.h"
#include "dashboard/dashboard_panel.h"
#include "service/business_day.h"
#include "service/data_services.h"

#include <QCoreApplication>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QAction *NewKeyAction(TformDashboard *form, QWidget *toolBar, QWidget *scrollBox, const QString &name,
                      const QList<QKeySequence> &keys)
{
    auto *action = new QAction(form);
    action->setObjectName(name);
    action->setShortcuts(keys);
    // Wherever the focus is on the dashboard, as for F5.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    toolBar->addAction(action);
    scrollBox->addAction(action);
    return action;
}

} // namespace

void TformDashboard::InstallKeys()
{
    QWidget *scrollBox = ScrollBox.data();
    QWidget *toolBar = ToolBarDashboard.data();
    // Ctrl+Plus also as Ctrl+= and Ctrl+Shift+=, since keyboards put the plus on a
    // shifted key.
    connect(NewKeyAction(this, toolBar, scrollBox, u"actZoomIn"_s,
                         // A US keyboard gives Ctrl+Plus as Ctrl+Shift with the plus.
                         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus),
                          QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal)}),
            &QAction::triggered, this, [this] { StepScale(+1); });
    connect(NewKeyAction(this, toolBar, scrollBox, u"actZoomOut"_s,
                         {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus)}),
            &QAction::triggered, this, [this] { StepScale(-1); });
    connect(NewKeyAction(this, toolBar, scrollBox, u"actZoomReset"_s, {QKeySequence(Qt::CTRL | Qt::Key_0)}),
            &QAction::triggered, this, [this] { StepScale(0); });
    connect(NewKeyAction(this, toolBar, scrollBox, u"actPreviousDay"_s, {QKeySequence(Qt::ALT | Qt::Key_Left)}),
            &QAction::triggered, this, [this] { ChangeDay(-1); });
    connect(NewKeyAction(this, toolBar, scrollBox, u"actNextDay"_s, {QKeySequence(Qt::ALT | Qt::Key_Right)}),
            &QAction::triggered, this, [this] { ChangeDay(+1); });

    // Names for screen readers; the date button says which day it shows.
    const auto nameDateButton = [this] {
        btnChangeDate->setAccessibleName(QCoreApplication::translate("TformDashboard", "Business day: ") + actChangeDate->text());
    };
    connect(actChangeDate, &QAction::changed, btnChangeDate, nameDateButton);
    nameDateButton();
    btnChangeDate->setToolTip(QCoreApplication::translate("TformDashboard", "Business day (Alt+Left, Alt+Right: the day before, the day after)"));
    btnScaleText->setAccessibleName(QCoreApplication::translate("TformDashboard", "Text size"));
    btnScaleText->setToolTip(QCoreApplication::translate("TformDashboard", "Text size (Ctrl+Plus, Ctrl+Minus, Ctrl+0)"));
    btnRefresh->setAccessibleName(QCoreApplication::translate("TformDashboard", "Refresh"));
    btnRefresh->setToolTip(QCoreApplication::translate("TformDashboard", "Refresh (F5)"));
    btnSmaller->setAccessibleName(QCoreApplication::translate("TformDashboard", "Smaller text"));
    btnLarger->setAccessibleName(QCoreApplication::translate("TformDashboard", "Larger text"));
    scrollBox->setAccessibleName(QCoreApplication::translate("TformDashboard", "Dashboard"));
    layoutLoading->setAccessibleName(QCoreApplication::translate("TformDashboard", "Loading..."));

    scrollBox->addAction(actAllStores);
    cbStores->setToolTip(QCoreApplication::translate("TformDashboard", "Show every store, or one store alone (type its name to find it)"));
    btnAllStores->setToolTip(QCoreApplication::translate("TformDashboard", "Back to every store (Esc)"));

    FPage->onZoomStep = [this](int step) { StepScale(step); };
    FPage->FollowView(ScrollArea());
}

void TformDashboard::StepScale(int nStep)
{
    // While a refresh runs the text-size buttons are disabled; so are these.
    if (Refreshing())
        return;
    const float before = FScaleFactor;
    if (nStep > 0)
        actLargerExecute();
    else if (nStep < 0)
        actSmallerExecute();
    else if (FScaleFactor != 1)
        SetScaleFactor(1);
    // Stored as the pop-up stores it when it closes.
    if (FScaleFactor != before)
        PopupScaleClosePopup();
}

void TformDashboard::ChangeDay(int nDays)
{
    // No business day after the current one has figures yet.
    const QDate day = ReportDate().addDays(nDays);
    if (Refreshing() || day > CurrentBusinessDay())
        return;
    SetReportDate(day);
    StartRefresh();
}
