// The tool bar at the text size: what one reads across the room (the date, "As of") grows
// with the panels instead of staying the smallest text on screen.

#include "dashboard/dashboard_panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QLayout>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Compare on a bar too narrow for its words: the sign of setting two things side by side.
const QString kCompareSign = QStringLiteral("\u21C4");
const char *const kBasePoints = "tdcBasePoints";
// Room beside the date's text in its button: its padding and a margin.
constexpr int kDatePadding = 20;
const char *const kBaseSize = "tdcBaseSize";
const char *const kBaseIcon = "tdcBaseIcon";

// What a widget was made with at text size 1, kept on it the first time it is scaled.
template <typename T>
T Base(QWidget *w, const char *name, const T &now)
{
    const QVariant kept = w->property(name);
    if (kept.isValid())
        return kept.value<T>();
    w->setProperty(name, QVariant::fromValue(now));
    return now;
}

int Scaled(int n, float x)
{
    return int(std::lround(float(n) * x));
}

void ScaleWidget(QWidget *w, float x)
{
    const bool ownWidth = w->objectName() == QLatin1String("btnChangeDate"); // follows its text
    QFont font = w->font();
    const qreal points = Base<qreal>(w, kBasePoints, font.pointSizeF());
    if (points > 0) {
        font.setPointSizeF(points * x);
        w->setFont(font);
    }
    // Fixed sizes (the buttons, the date) and fixed heights grow with the text.
    const QSize fixed = Base<QSize>(w, kBaseSize,
                                    QSize(w->minimumWidth() == w->maximumWidth() ? w->minimumWidth() : -1,
                                          w->minimumHeight() == w->maximumHeight() ? w->minimumHeight() : -1));
    if (fixed.width() >= 0 && !ownWidth)
        w->setFixedWidth(Scaled(fixed.width(), x));
    if (fixed.height() >= 0)
        w->setFixedHeight(Scaled(fixed.height(), x));
    if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->icon().isNull()) {
        const QSize icon = Base<QSize>(w, kBaseIcon, button->iconSize());
        button->setIconSize(QSize(Scaled(icon.width(), x), Scaled(icon.height(), x)));
    }
}

} // namespace

void TformDashboard::FitToolBar()
{
    if (!ToolBarDashboard || !labAsOf || !cbStores || !btnCompare || !btnDayBefore)
        return;
    ApplyBarScale();
    ShowDayButtons();
    // A text is shown whole or not at all: on a narrow bar the Stores chooser gives way
    // first (a store's header, legend entry or notice line still opens its view), then
    // "As of" moves into the date's tooltip and description, then Compare keeps only its
    // sign. The date, the text size and Refresh always stay.
    QLayout *bar = ToolBarDashboard->layout();
    const QString asOf = labAsOf->text();
    const QString compareText = CompareText();
    bool compare = true;
    const auto widthOf = [&](bool chooser, bool showAsOf, bool fullCompare) {
        int needed = bar->contentsMargins().left() + bar->contentsMargins().right();
        for (int i = 0; i < bar->count(); ++i) {
            QWidget *w = bar->itemAt(i)->widget();
            if (!w)
                needed += bar->itemAt(i)->minimumSize().width();
            else if (w == cbStores)
                needed += chooser ? w->minimumSizeHint().width() : 0;
            else if (w == labAsOf)
                needed += showAsOf && !asOf.isEmpty() ? labAsOf->fontMetrics().horizontalAdvance(asOf) + 12 : 0;
            else if (w == btnCompare)
                needed += compare ? btnCompare->fontMetrics().horizontalAdvance(fullCompare ? compareText : kCompareSign) + 24 : 0;
            else if (w->isVisibleTo(ToolBarDashboard))
                needed += std::max(w->minimumSize().width(), w->sizeHint().width());
        }
        return needed;
    };
    const int room = ToolBarDashboard->width();
    bool chooser = true, showAsOf = true, fullCompare = true;
    if (widthOf(chooser, showAsOf, fullCompare) > room)
        chooser = false;
    if (widthOf(chooser, showAsOf, fullCompare) > room)
        showAsOf = false;
    if (widthOf(chooser, showAsOf, fullCompare) > room)
        fullCompare = false;
    // A phone at a large text size: the comparison stays as chosen, set from a wider window.
    if (widthOf(chooser, showAsOf, fullCompare) > room)
        compare = false;
    cbStores->setVisible(chooser);
    btnCompare->setVisible(compare);
    labAsOf->setVisible(showAsOf && btnChangeDate->isVisibleTo(ToolBarDashboard));
    btnCompare->setText(fullCompare ? compareText : kCompareSign);
    btnCompare->setToolTip(fullCompare ? QCoreApplication::translate("TformDashboard", "Compare every panel with the same day last week or last year")
                                       : compareText);
    const QString dateTip = QCoreApplication::translate("TformDashboard", "Business day (Alt+Left, Alt+Right: the day before, the day after)");
    btnChangeDate->setToolTip(showAsOf || asOf.isEmpty() ? dateTip : asOf + u'\n' + dateTip);
    QStringList description;
    if (btnChangeDate->property("pastDay").toBool())
        description << QCoreApplication::translate("TformDashboard", "Past day");
    if (!showAsOf && !asOf.isEmpty())
        description << asOf;
    btnChangeDate->setAccessibleDescription(description.join(u", "));
}

void TformDashboard::ShowDayButtons()
{
    const QDate day = ReportDate();
    const bool past = day < CurrentBusinessDay();
    btnDayAfter->setEnabled(past);
    if (btnChangeDate->property("pastDay").toBool() != past) {
        btnChangeDate->setProperty("pastDay", past);
        btnChangeDate->style()->unpolish(btnChangeDate);
        btnChangeDate->style()->polish(btnChangeDate);
    }
    // As wide as the date needs at the bar's size.
    btnChangeDate->setFixedWidth(btnChangeDate->fontMetrics().horizontalAdvance(btnChangeDate->text()) + kDatePadding);
}

void TformDashboard::ScaleToolBar(float x)
{
    FBarScaleWanted = x;
    FitToolBar();
}

void TformDashboard::ApplyBarScale()
{
    QLayout *bar = ToolBarDashboard->layout();
    // The date, the day buttons, the text size and Refresh must fit the bar: on a narrow
    // window the bar grows only as far as they allow.
    int essential = bar->contentsMargins().left() + bar->contentsMargins().right()
                    + int(float(btnChangeDate->fontMetrics().horizontalAdvance(btnChangeDate->text())) / FBarScale) + kDatePadding;
    for (QWidget *w : {static_cast<QWidget *>(btnDayBefore), static_cast<QWidget *>(btnDayAfter),
                       static_cast<QWidget *>(btnScaleText), static_cast<QWidget *>(btnRefresh)})
        essential += Base<QSize>(w, kBaseSize, QSize(w->minimumWidth(), w->minimumHeight())).width();
    const float room = float(ToolBarDashboard->width()) / float(std::max(1, essential));
    const float x = std::min(FBarScaleWanted, std::max(1.0f, room));
    if (x == FBarScale)
        return;
    FBarScale = x;
    const int height = Base<int>(ToolBarDashboard, kBaseSize, ToolBarDashboard->maximumHeight());
    ToolBarDashboard->setFixedHeight(Scaled(height, x));
    for (int i = 0; i < bar->count(); ++i)
        if (QWidget *w = bar->itemAt(i)->widget())
            ScaleWidget(w, x);
}
