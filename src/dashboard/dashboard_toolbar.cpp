// The tool bar at the text size: what one reads across the room (the date, "As of") grows
// with the panels instead of staying the smallest text on screen.

#include "dashboard/dashboard_panel.h"

#include <QAbstractButton>
#include <QLayout>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {

const char *const kBasePoints = "tdcBasePoints";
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
    if (fixed.width() >= 0)
        w->setFixedWidth(Scaled(fixed.width(), x));
    if (fixed.height() >= 0)
        w->setFixedHeight(Scaled(fixed.height(), x));
    if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->icon().isNull()) {
        const QSize icon = Base<QSize>(w, kBaseIcon, button->iconSize());
        button->setIconSize(QSize(Scaled(icon.width(), x), Scaled(icon.height(), x)));
    }
}

} // namespace

void TformDashboard::ScaleToolBar(float x)
{
    if (!ToolBarDashboard)
        return;
    const int height = Base<int>(ToolBarDashboard, kBaseSize, ToolBarDashboard->maximumHeight());
    ToolBarDashboard->setFixedHeight(Scaled(height, x));
    QLayout *bar = ToolBarDashboard->layout();
    for (int i = 0; i < bar->count(); ++i)
        if (QWidget *w = bar->itemAt(i)->widget())
            ScaleWidget(w, x);
    FitStoreChooser();
}
